// The shell's own diagnostics: one logger per source unit with a level from the preferences, and the shell's exceptions.
#include "shell/desktop/kitlog.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "shell/desktop/preferences.h"

namespace Mvask
{
namespace
{
// Formatted text longer than 3999 characters is cut off by vsnprintf.
constexpr size_t LINE_TEXT_SIZE = 4000;
// A '.' this close to the end of the name is the point of a file extension.
constexpr size_t EXTENSION_REACH = 4;

void WriteToStandardError(char const* pLine)
{
    std::fprintf(stderr, "%s\n", pLine);
}

// Each line loads the sink once, so a new sink takes effect from the next line on; it starts as
// standard error.
std::atomic<KitLogSink> s_Sink{&WriteToStandardError};

char const* LevelWord(Logging::Level eLevel)
{
    switch (eLevel)
    {
    case Logging::LEVEL_DEBUG:
        return "DEBUG";
    case Logging::LEVEL_INFO:
        return "INFO";
    case Logging::LEVEL_WARNING:
        return "WARNING";
    // Any level not listed, LEVEL_ERROR included, prints as ERROR.
    default:
        return "ERROR";
    }
}

void Emit(std::string const& Line)
{
    s_Sink.load()(Line.c_str());
}
} // namespace

void SetKitLogSink(KitLogSink pSink)
{
    // A null sink restores writing to standard error.
    s_Sink.store(pSink != nullptr ? pSink : &WriteToStandardError);
}

std::string sourceFileBaseName(char const* pPath)
{
    if (pPath == nullptr)
    {
        return std::string();
    }
    // Only '/' separates directories: "a/b/c.cpp" gives "c.cpp", a name with no slash is kept
    // whole, and null gives an empty string.
    char const* const pSlash = std::strrchr(pPath, '/');
    return pSlash != nullptr ? std::string(pSlash + 1) : std::string(pPath);
}

Logging::Logging(char const* pName, char const* pSubName, int32_t nDefaultLevel)
    : m_pName(pName),
      m_pSubName(pSubName),
      m_nDefaultLevel(nDefaultLevel)
{
}

void Logging::SetupEnabled()
{
    // Marked first: the preference lookups below may log a missing key
    // through a logger that is being set up, which then stays silent.
    m_bSetupDone = true;
    // "code" and "gamewindow.cpp" make "code.gamewindow.cpp".
    m_FullName = m_pName != nullptr ? m_pName : "";
    if (m_pSubName != nullptr)
    {
        m_FullName += ".";
        m_FullName += m_pSubName;
    }
    m_ModuleName = m_FullName;
    size_t nPoint = m_FullName.rfind('.');
    // A last '.' within four characters of the end is taken as an extension, so the one before it
    // is used: in "code.gamewindow.cpp" the last '.' is 4 from the end, the one after "code" is
    // found, and the module is "gamewindow.cpp".
    if (nPoint != std::string::npos && m_FullName.size() - nPoint <= EXTENSION_REACH)
    {
        // A leading '.' leaves no earlier one to find, so the whole name serves as the module
        // name.
        nPoint = nPoint == 0 ? std::string::npos : m_FullName.rfind('.', nPoint - 1);
    }
    if (nPoint != std::string::npos)
    {
        m_ModuleName = m_FullName.substr(nPoint + 1);
    }

    // All flags start off, so a level from the preferences outside LEVEL_DEBUG to LEVEL_ERROR
    // leaves the logger silent.
    m_bDebug = m_bInfo = m_bWarning = m_bError = false;
    int32_t nDefault = 0;
    // The preferences' logging default, else the logger's own level, becomes the fallback for the
    // module's own key.
    Prefs::me().get("logging", "default", nDefault, m_nDefaultLevel, true);
    int32_t nLevel = 0;
    Prefs::me().get("logging", m_ModuleName.c_str(), nLevel, nDefault, true);
    if (nLevel >= LEVEL_DEBUG && nLevel <= LEVEL_ERROR)
    {
        // Each level enables itself and every level above it; LEVEL_WARNING turns on warnings and
        // errors only.
        m_bDebug = nLevel <= LEVEL_DEBUG;
        m_bInfo = nLevel <= LEVEL_INFO;
        m_bWarning = nLevel <= LEVEL_WARNING;
        m_bError = true;
    }
}

std::string const& Logging::GetFullName()
{
    if (!m_bSetupDone)
    {
        SetupEnabled();
    }
    return m_FullName;
}

std::string const& Logging::GetModuleName()
{
    if (!m_bSetupDone)
    {
        SetupEnabled();
    }
    return m_ModuleName;
}

bool Logging::IsEnabled(Level eLevel)
{
    if (!m_bSetupDone)
    {
        SetupEnabled();
    }
    switch (eLevel)
    {
    case LEVEL_DEBUG:
        return m_bDebug;
    case LEVEL_INFO:
        return m_bInfo;
    case LEVEL_WARNING:
        return m_bWarning;
    case LEVEL_ERROR:
        return m_bError;
    default:
        return false;
    }
}

void Logging::Reset()
{
    // The next query reads the name and levels again, picking up changed preferences.
    m_bSetupDone = false;
}

void Logging::Write(Level eLevel, char const* pFormat, va_list Arguments)
{
    // IsEnabled runs the setup on first use, so m_ModuleName below is already filled in.
    if (!IsEnabled(eLevel) || pFormat == nullptr)
    {
        return;
    }
    char Text[LINE_TEXT_SIZE];
    // The text is formatted before the prefix is added; the line reads like "ERROR
    // [gamewindow.cpp] message".
    std::vsnprintf(Text, sizeof(Text), pFormat, Arguments);
    Emit(std::string(LevelWord(eLevel)) + " [" + m_ModuleName + "] " + Text);
}

void Logging::WriteException(Level eLevel, std::exception const& Exception)
{
    if (!IsEnabled(eLevel))
    {
        return;
    }
    // The type name comes from typeid, whose form depends on the compiler, followed by what().
    Emit(std::string(LevelWord(eLevel)) + " [" + m_ModuleName + "] " + typeid(Exception).name() + ":" +
         Exception.what());
}

#define RZ5_KIT_LOG_LINE(eLevel)                                                                                      \
    va_list Arguments;                                                                                                 \
    va_start(Arguments, pFormat);                                                                                      \
    Write(eLevel, pFormat, Arguments);                                                                                 \
    va_end(Arguments)

void Logging::debug(char const* pFormat, ...)
{
    RZ5_KIT_LOG_LINE(LEVEL_DEBUG);
}

void Logging::info(char const* pFormat, ...)
{
    RZ5_KIT_LOG_LINE(LEVEL_INFO);
}

void Logging::warn(char const* pFormat, ...)
{
    RZ5_KIT_LOG_LINE(LEVEL_WARNING);
}

void Logging::error(char const* pFormat, ...)
{
    RZ5_KIT_LOG_LINE(LEVEL_ERROR);
}

#undef RZ5_KIT_LOG_LINE

void Logging::warn(std::exception const& Exception)
{
    WriteException(LEVEL_WARNING, Exception);
}

void Logging::error(std::exception const& Exception)
{
    WriteException(LEVEL_ERROR, Exception);
}

osExcept::osExcept(char const* pMessage, int32_t nCode, char const* pFile, int32_t nLine)
    : m_pMessage(pMessage),
      m_nCode(nCode),
      m_File(sourceFileBaseName(pFile)),
      m_nLine(nLine)
{
    // The message "Cannot find a fullscreen display mode!" with code -1 from gamewindow.cpp at 386
    // reads "Cannot find a fullscreen display mode! (-1) gamewindow.cpp:386".
    m_What = std::string(m_pMessage != nullptr ? m_pMessage : "") + " (" + std::to_string(m_nCode) + ")";
    // With no file the code ends the text.
    if (pFile != nullptr)
    {
        m_What += " " + m_File + ":" + std::to_string(m_nLine);
    }
}

char const* osExcept::what() const noexcept
{
    return m_What.c_str();
}

char const* RegException::what() const noexcept
{
    return "Registry missing item";
}
} // namespace Mvask
