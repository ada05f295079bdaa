// The programs' shared start-up and shutdown.
#include "programs/startup/startup.h"

#include <atomic>
#include <cstdio>
#include <ostream>

#include "engine/data/id.h"
#include "engine/data/lexer.h"
#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"
#include "engine/system/system.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "port/platform/debugoutput.h"
#include "port/platform/files.h"

namespace
{
char const DEBUG_LOG[] = "logs\\debug.log";
char const LOCALISATION_FOLDER[] = "localisation";

// The interface language of the settings as a column of the localisation tables.
int LanguageOf(CString const& Language)
{
    struct SLanguage
    {
        char const* m_pKey;
        STextFormatCondition::ELanguage m_eLanguage;
    };
    SLanguage const Languages[] = {
        { "l_english", STextFormatCondition::ENGLISH },
        { "l_french", STextFormatCondition::FRENCH },
        { "l_german", STextFormatCondition::GERMAN },
        { "l_swedish", STextFormatCondition::SWEDISH },
        { "l_spanish", STextFormatCondition::SPANISH },
        { "l_italian", STextFormatCondition::ITALIAN },
        { "l_hungarian", STextFormatCondition::HUNGARIAN },
    };
    for (SLanguage const& Entry : Languages)
    {
        if (Language == Entry.m_pKey)
        {
            return Entry.m_eLanguage;
        }
    }
    return STextFormatCondition::ENGLISH;
}

// The debug output (every log category without a file of its own) goes to
// logs/debug.log, so that the console keeps to what the player needs.
FILE* _pDebugLog = nullptr;

void WriteToDebugLog(char const* pText)
{
    std::fputs(pText, _pDebugLog);
    std::fflush(_pDebugLog);
}

void OpenDebugLog()
{
    _pDebugLog = fopen_fixed(DEBUG_LOG, "w");
    if (_pDebugLog != nullptr)
    {
        SetDebugOutputSink(&WriteToDebugLog);
    }
}

void CloseDebugLog()
{
    if (_pDebugLog != nullptr)
    {
        SetDebugOutputSink(nullptr);
        std::fclose(_pDebugLog);
        _pDebugLog = nullptr;
    }
}

// The game's error category goes to the debug output as every category
// without a file does, counted on the way: a program tells its user how many
// problems the data showed, and where to read them.
class CCountingLogger : public CLogger
{
public:
    using CLogger::Log;
    void Log(int nCategory, CString const& File, int nLine, CString const& Text) override
    {
        ++m_nLines;
        m_DebugOutput.Log(nCategory, File, nLine, Text);
    }
    int32_t GetLines() const { return m_nLines.load(); }

private:
    CDebugWindowLogger m_DebugOutput;
    std::atomic<int32_t> m_nLines{0};
};

// Routed while the standard logs are open; the routing does not own it.
CCountingLogger _GameErrorLogger;
} // namespace

char const program::LOG_FOLDER[] = "logs\\";

void program::StartServices(int32_t machineId)
{
    // The platform system first: installing it starts the system clock.
    auto* const pSystem = new CMSWIN_DX_System();
    CSystem::SetInstance(pSystem);
    pSystem->CreatePath(LOG_FOLDER);
    if (!CStandardLogs::Open(LOG_FOLDER))
    {
        std::fprintf(stderr, "The log files could not be opened; logging goes to the debug output.\n");
    }
    else
    {
        OpenDebugLog();
        CFilterLogger::SetLogger(LOG_KEY_ERROR, &_GameErrorLogger);
    }
    CReferenceObject::TotalInit(0, machineId);
    InitOrders();
}

bool program::StartDataFolders(CString const& modName)
{
    CDirectorySettings::Init();
    if (modName.IsEmpty())
    {
        return true;
    }
    if (!CDirectorySettings::AccessInstance()->LoadMod(modName))
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "\tFailed to load mod: " << modName << std::endl;
        return false;
    }
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "\tMod: " << modName << std::endl;
    return true;
}

bool program::LoadLocalisation(CString const& language)
{
    if (!CTextDatabase::InitFromFolder(LOCALISATION_FOLDER, LanguageOf(language)))
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "No localisation tables found." << std::endl;
        return false;
    }
    return true;
}

int32_t program::GetGameErrorLines()
{
    return _GameErrorLogger.GetLines();
}

std::string program::GetDebugLogPath()
{
    std::string path = DEBUG_LOG;
    ConvertBackslashToSlash(path.data());
    return GetDataFolder() + "/" + path;
}

void program::StopServices()
{
    CTextDatabase::SetInstance(nullptr);
    DeInitOrders();
    CReferenceObject::TotalCleanup();
    CLexer::DestroyTokens();
    CDirectorySettings::Deinit();
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Shut down" << std::endl;
    CStandardLogs::Close();
    CloseDebugLog();
    CSystem::Destroy();
}
