// The programs' shared start-up and shutdown.
#include "programs/startup/startup.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <system_error>
#include <cstdio>
#include <ostream>

#include "engine/data/blob.h"
#include "engine/data/id.h"
#include "engine/data/lexer.h"
#include "engine/system/directorysettings.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/system/mswinsystem.h"
#include "engine/system/system.h"
#include "engine/system/systemsettings.h"
#include "engine/text/internationalizedtext.h"
#include "engine/text/textdatabase.h"
#include "engine/text/textformatcondition.h"
#include "game/commands/orders.h"
#include "port/platform/debugoutput.h"
#include "port/platform/files.h"
#include "port/platform/window.h"

namespace
{
char const DEBUG_LOG[] = "logs\\debug.log";
// Start-up's texts about the graphics hardware.
char const SHADER_CAPTION[] = "Error";
char const SHADER_TEXT[] = "This game require PixelShader 2.0 or higher to run.";
char const SHADER_LOG[] = "ERROR, this game require PixelShader 2.0 or higher to run.";
char const MEMORY_CAPTION[] = "Warning";
char const MEMORY_TEXT[] = "64MB of video memory is required to run this game!\n However the game will start but this "
                           "may cause instability and reduced graphics preformance.";
// Pixel shader versions are major * 256 + minor: 2.0 is 512.
constexpr int32_t LOWEST_PIXEL_SHADER = 512;
// Video memory of this many megabytes or less only warns.
constexpr int32_t VIDEO_MEMORY_WARNING_MEGS = 49;
// The user folder's subfolder of the files the game writes.
char const SAVE_FOLDER[] = "saves";
// The localisation keys of the message boxes' button titles: this prefix and the button's key ("ok", "yes" ...).
char const BUTTON_TITLE_PREFIX[] = "MESSAGEBOX_BUTTON_";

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

bool CanListFolder(CString const& folder)
{
    DIR* const pFolder = opendir_fixed(folder.GetCharPtr());
    if (pFolder == nullptr)
    {
        return false;
    }
    closedir(pFolder);
    return true;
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

bool program::SaveSettings(CSystemSettings& settings)
{
    try
    {
        settings.SaveSettings();
    }
    catch (CFileException const& exception)
    {
        std::fprintf(stderr, "The settings could not be written: %s\n", exception.GetInfo().GetCharPtr());
        return false;
    }
    return true;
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

bool program::LoadLocalisation(CString const& language, CString& fileProblem)
{
    fileProblem = CString();
    auto const start = std::chrono::steady_clock::now();
    CDirectorySettings const& folders = CDirectorySettings::Current();
    int32_t const action = folders.GetModAction(CDirectorySettings::LOCALISATION);
    CString const gameFolder = folders.GetOriginalDirectory(CDirectorySettings::LOCALISATION);
    CString const modFolder = folders.GetModDirectory(CDirectorySettings::LOCALISATION);
    CArray<CString> modNames;
    if (action != CDirectorySettings::MOD_NONE && CanListFolder(modFolder))
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Collecting files (GAME_NOTHING)" << std::endl;
        modNames = CTextDatabase::ListTableNames(modFolder);
    }
    CArray<CString> gameNames;
    if (action != CDirectorySettings::MOD_REPLACE && CanListFolder(gameFolder))
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Collecting files (GAME_REPLACE)" << std::endl;
        for (CString const& name : CTextDatabase::ListTableNames(gameFolder))
        {
            // A table of the mod takes the place of the game's of exactly the same name.
            if (std::find(modNames.begin(), modNames.end(), name) == modNames.end())
            {
                gameNames.push_back(name);
            }
        }
    }
    CArray<CString> paths;
    for (CString const& name : gameNames)
    {
        paths.push_back(gameFolder + "/" + name);
    }
    for (CString const& name : modNames)
    {
        paths.push_back(modFolder + "/" + name);
    }
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Blobing files" << std::endl;
    CBlob blob;
    try
    {
        CTextDatabase::JoinTableFiles(paths, blob);
    }
    catch (CFileException const& exception)
    {
        fileProblem = CString("File exception: ") + exception.GetInfo();
        Log(__FILE__, __LINE__, LOG_KEY_ERROR) << fileProblem << std::endl;
        return false;
    }
    // The blob holds at least its closing zero byte.
    if (blob.GetSize() <= 1)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "No localisation tables found." << std::endl;
        return false;
    }
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Init Text Database" << std::endl;
    CTextDatabase::InitFromBlob(blob, LanguageOf(language));
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Text Database Done" << std::endl;
    // The message boxes' buttons show their titles in the game's language from now on.
    int const textLanguage = LanguageOf(language);
    SetMessageBoxButtonTitles([textLanguage](std::string const& key) {
        CTextDatabase* const pTexts = CTextDatabase::AccessInstance();
        CString const textKey(CString(BUTTON_TITLE_PREFIX) + CString(key.c_str()));
        if (!pTexts->GetFormat(textKey))
        {
            return std::string();
        }
        STextFormatCondition condition;
        condition.m_Language = static_cast<STextFormatCondition::ELanguage>(textLanguage);
        return CCreateText(__FILE__, __LINE__)(textKey.GetCharPtr()).GetString(condition).GetString();
    });
    std::chrono::duration<double> const seconds = std::chrono::steady_clock::now() - start;
    Log(__FILE__, __LINE__, LOG_KEY_TIMING) << "Loading text.csv took " << seconds.count() << " seconds..." << std::endl;
    Log(__FILE__, __LINE__, LOG_KEY_MEMORY) << "text.csv takes 0KB memory." << std::endl;
    return true;
}

bool program::LoadLocalisation(CString const& language)
{
    CString fileProblem;
    return LoadLocalisation(language, fileProblem);
}

namespace
{
std::string& AccessUserFolder()
{
    static std::string folder;
    return folder;
}
} // namespace

void program::SetUserFolder(std::string const& folder)
{
    AccessUserFolder() = folder;
}

std::string program::GetSaveFolder()
{
    std::string const& user = AccessUserFolder();
    if (user.empty())
    {
        return std::string();
    }
    std::filesystem::path folder = std::filesystem::path(user) / SAVE_FOLDER;
    CString const mod = CDirectorySettings::Current().GetModFolderName();
    if (!mod.IsEmpty())
    {
        // A loaded mod's name is a plain name of the mod folder: it stays inside.
        folder /= mod.GetCharPtr();
    }
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!std::filesystem::is_directory(folder, error))
    {
        return std::string();
    }
    return folder.string() + "/";
}

bool program::CheckGraphicsHardware(bool deviceAvailable, int32_t videoMemoryMegs, int32_t pixelShaderVersion)
{
    if (!deviceAvailable)
    {
        return false;
    }
    if (videoMemoryMegs <= VIDEO_MEMORY_WARNING_MEGS)
    {
        // The threshold is below the 64 MB the text names: 50 MB and more pass quietly.
        Log(__FILE__, __LINE__, KernelRelease.GetKey())
            << "ERROR, 64MB of video memory is required, you have " << videoMemoryMegs << "." << std::endl;
        MessageBoxA(nullptr, MEMORY_TEXT, MEMORY_CAPTION, MB_OK);
    }
    if (pixelShaderVersion < LOWEST_PIXEL_SHADER)
    {
        Log(__FILE__, __LINE__, KernelRelease.GetKey()) << SHADER_LOG << std::endl;
        MessageBoxA(nullptr, SHADER_TEXT, SHADER_CAPTION, MB_OK);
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
    SetMessageBoxButtonTitles(nullptr);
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
