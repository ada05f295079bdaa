// Logging: categories, the logger singleton, log streams and the file, filter and debug-output loggers.
#pragma once

#include <cstdint>
#include <sstream>

#include "engine/core/hashtable.h"
#include "engine/core/text.h"

class CFile;
class CLogStream;

// A numbered, named category. Constructing one registers it in the category
// table; categories are global objects that live for the whole run.
class CLogCategory
{
public:
    CLogCategory(int nKey, CString const& Name);

    int GetKey() const;
    CString const& GetName() const;

private:
    int32_t m_nKey;
    CString m_Name;
};

// The registered categories by key; the table refers to them, it does not own them.
using CLogCategoryTable = CHashTable<int, CLogCategory, LiteralKeyTraits<int, CLogCategory>>;

class CLogger
{
public:
    CLogger() = default;
    CLogger(CLogger const&) = delete;
    CLogger& operator=(CLogger const&) = delete;
    virtual ~CLogger();

    // One finished line: category, source file name, line, text.
    virtual void Log(int nCategory, CString const& File, int nLine, CString const& Text) = 0;

    // A stream whose text becomes one line of this logger when it is destroyed.
    CLogStream Log(CString const& File, unsigned int nLine, int nCategory);

    // The singleton; a null logger is installed when none is set.
    static CLogger* AccessInstance();
    // Installs the logger (owned from now on) and deletes the previous one; null leaves none.
    static void SetInstance(CLogger* pLogger);
    // Deletes the singleton; the next access installs a null logger.
    static void UninitialiseInstance();

    // The category table, made on first use and kept until the process ends.
    static CLogCategoryTable& AccessCategories();
    static void AddCategory(CLogCategory& Category);
    // The registered category of the key, or null.
    static CLogCategory const* FindCategory(int nKey);

private:
    static CLogger* _pInstance;
};

// Swallows every line: the singleton until a real logger is installed.
class CNullLogger : public CLogger
{
public:
    using CLogger::Log;
    void Log(int nCategory, CString const& File, int nLine, CString const& Text) override;
};

// Collects one line with the standard stream operators and hands it to its
// logger when it goes out of scope; nothing is added to the text.
class CLogStream : public std::ostringstream
{
public:
    CLogStream(CLogger* pLogger, CString const& File, unsigned int nLine, int nCategory);
    CLogStream(CLogStream&& Other) noexcept;
    CLogStream(CLogStream const&) = delete;
    CLogStream& operator=(CLogStream const&) = delete;
    CLogStream& operator=(CLogStream&&) = delete;
    ~CLogStream() override;

    using std::ostringstream::operator<<;
    // The characters up to the first zero byte.
    CLogStream& operator<<(CString& Text);
    CLogStream& operator<<(CString const& Text);
    CLogStream& operator<<(char* pText);
    CLogStream& operator<<(char const* pText);

private:
    CLogger* m_pLogger; // not owned; null once moved from
    CString m_File;
    uint32_t m_nLine;
    int32_t m_nCategory;
};

// The usual way to log: Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "text" << std::endl;
CLogStream Log(char const* pFile, unsigned int nLine, int nCategory);

// Writes every line to one open file and flushes it at once, so that a log survives a crash.
class CFileLogger : public CLogger
{
public:
    // Takes ownership of the open file.
    explicit CFileLogger(CFile* pFile);
    ~CFileLogger() override;

    using CLogger::Log;
    void Log(int nCategory, CString const& File, int nLine, CString const& Text) override;

private:
    CFile* m_pFile; // owned
};

// Routes each category to the logger registered for it, or to the default.
// The routing and the default are shared by every filter logger.
class CFilterLogger : public CLogger
{
public:
    CFilterLogger();
    // Deletes the routing table (not the routed loggers); the default stays.
    ~CFilterLogger() override;

    using CLogger::Log;
    void Log(int nCategory, CString const& File, int nLine, CString const& Text) override;

    // Routes the category to the logger, which stays owned by the caller; a newer
    // route of the same category takes over.
    static void SetLogger(int nCategory, CLogger* pLogger);
    // Takes ownership of the default logger and deletes the previous one.
    static void SetDefault(CLogger* pLogger);
};

// Writes every line with a line end to the platform's debug output.
class CDebugWindowLogger : public CLogger
{
public:
    CDebugWindowLogger() = default;

    using CLogger::Log;
    void Log(int nCategory, CString const& File, int nLine, CString const& Text) override;
};

// The line the file and debug loggers write: "Name[file:line]: text", the file
// name cut after its last backslash; an unregistered key gives
// "UNKNOWN CATEGORY: key  [file:line]: text".
CString FormatLogLine(int nCategory, CString const& File, int nLine, CString const& Text);

// The game's routing: a filter logger becomes the singleton with the debug
// output as its default, and the release, game, engine error and setup
// categories go to files of the logs folder, opened empty. The logs that no
// category writes to are created empty beside them.
class CStandardLogs
{
public:
    // The folder ends with a separator, as "logs\\" does. False when a log file
    // cannot be opened; the logging then stays as it was.
    static bool Open(CString const& Folder = "logs\\");
    // Removes the singleton, then closes the files.
    static void Close();
};

// Categories of the engine.
extern CLogCategory KernelDebug;
extern CLogCategory KernelCoarse;
extern CLogCategory KernelFine;
extern CLogCategory KernelRelease;
extern CLogCategory MetaserverRelease;
extern CLogCategory RandomDebug;
extern CLogCategory SystemDebug;
extern CLogCategory SystemCoarse;
extern CLogCategory System;
extern CLogCategory ClockDebug;
extern CLogCategory ClockCoarse;
extern CLogCategory ClockFine;
extern CLogCategory SystemInterface;
extern CLogCategory InternationalizationTest;
extern CLogCategory MessagingDebug;
extern CLogCategory ApplicationDebug;
extern CLogCategory KorvenhaldError;

// Keys of the game's categories, which the game registers itself; the
// standard logs route some of them.
constexpr int LOG_KEY_SETUP = 65536;
constexpr int LOG_KEY_AI = 65537;
constexpr int LOG_KEY_GAME = 65538;
constexpr int LOG_KEY_ERROR = 65539;
constexpr int LOG_KEY_MEMORY = 65540;
constexpr int LOG_KEY_TIMING = 65541;
