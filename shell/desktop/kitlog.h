// The shell's own diagnostics: one logger per source unit with a level from the preferences, and the shell's exceptions.
#pragma once

#include <cstdarg>
#include <cstdint>
#include <exception>
#include <string>

namespace Mvask
{
// Receives one finished line; by default the standard error stream.
using KitLogSink = void (*)(char const* pLine);
// Redirects the lines (tests capture them); null restores the standard error stream.
void SetKitLogSink(KitLogSink pSink);

// The text after the last '/' of the path, or the whole path without one.
std::string sourceFileBaseName(char const* pPath);

// A named logger. Its level comes from the preferences on its first line:
// "logging"/"default" (the logger's default level when missing), then
// "logging"/the module name (the "default" result when missing). A level
// enables its own kind of line and every more severe one: 1 all, 2 info and
// up, 3 warnings and errors, 4 errors only; any other number nothing.
class Logging
{
public:
    enum Level
    {
        LEVEL_DEBUG = 1,
        LEVEL_INFO = 2,
        LEVEL_WARNING = 3,
        LEVEL_ERROR = 4,
        LEVEL_NONE = 5,
    };

    // The texts are kept by pointer and must outlive the logger (literals do).
    Logging(char const* pName, char const* pSubName, int32_t nDefaultLevel);

    // printf-style; each line is "LEVEL [module] text", cut at 3999 characters.
    void debug(char const* pFormat, ...) __attribute__((format(printf, 2, 3)));
    void info(char const* pFormat, ...) __attribute__((format(printf, 2, 3)));
    void warn(char const* pFormat, ...) __attribute__((format(printf, 2, 3)));
    void error(char const* pFormat, ...) __attribute__((format(printf, 2, 3)));
    // "LEVEL [module] type:what" for an exception.
    void warn(std::exception const& Exception);
    void error(std::exception const& Exception);

    // "name" or "name.subname", and the module name derived from it.
    std::string const& GetFullName();
    std::string const& GetModuleName();
    bool IsEnabled(Level eLevel);
    // Forgets the level, so that the next line reads the preferences again.
    void Reset();

private:
    void SetupEnabled();
    void Write(Level eLevel, char const* pFormat, va_list Arguments);
    void WriteException(Level eLevel, std::exception const& Exception);

    bool m_bSetupDone = false;
    std::string m_FullName;
    std::string m_ModuleName;
    bool m_bDebug = false;
    bool m_bInfo = false;
    bool m_bWarning = false;
    bool m_bError = false;
    char const* m_pName;
    char const* m_pSubName;
    int32_t m_nDefaultLevel;
};

// The shell's exception: a message, a code and where it was raised.
class osExcept : public std::exception
{
public:
    // The message is kept by pointer (a literal); the file may be null.
    osExcept(char const* pMessage, int32_t nCode, char const* pFile, int32_t nLine);
    // "message (code)", then " file:line" when a file is set.
    char const* what() const noexcept override;
    int32_t GetCode() const { return m_nCode; }

private:
    char const* m_pMessage;
    int32_t m_nCode;
    std::string m_File;
    int32_t m_nLine;
    std::string m_What;
};

// A preference that is not there.
class RegException : public std::exception
{
public:
    char const* what() const noexcept override;
};
} // namespace Mvask
