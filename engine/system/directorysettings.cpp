// CDirectorySettings: the mod file, the one-file and collecting rules, and the texture-name rule.
#include "engine/system/directorysettings.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "port/platform/files.h"

namespace
{
// This table is indexed by DIRECTORIES, so its order must match the enum; index 2 (GFX) is "gfx".
// A mod file's folder words are matched against these lower-case names.
char const* const GAME_FOLDER_NAMES[CDirectorySettings::NUMBER_OF_DIRECTORIES] = {
    "common", "events", "gfx", "history", "interface", "localisation", "map", "sound",
};
// Mod paths are built with backslashes. Mod "m" gives the file "mod\m.mod" and, for GFX, the
// folder "mod\m\gfx".
char const MOD_FOLDER[] = "mod\\";
char const MOD_FILE_EXTENSION[] = ".mod";
char const MOD_SESSION_NAME[] = "UNNAMED_SESSION";

// This holds the single instance between Init and Deinit. While it is null, Current falls back to
// a static default.
std::unique_ptr<CDirectorySettings> _pDirectorySettings;

// Only ASCII A to Z are changed. Every other byte, including non-ASCII ones, passes through
// unchanged, so the comparisons that use this function stay byte-wise.
std::string LowerCased(std::string text)
{
    for (char& c : text)
    {
        if (c >= 'A' && c <= 'Z')
        {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return text;
}

// As the platform system's FileExists answers, also before a system is installed.
bool DoesFileExist(CString const& Path)
{
    // A path counts as existing only when it opens for reading. The handle is closed straight
    // away.
    FILE* const pFile = fopen_fixed(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fclose(pFile);
    return true;
}

// The folder's entries whose names contain the pattern (with their own case),
// sorted by lower-cased name. A folder that cannot be opened lists nothing.
std::vector<CDirectorySettings::SCollectedFile> ListMatching(CString const& Folder, CString const& Pattern)
{
    std::vector<CDirectorySettings::SCollectedFile> Files;
    DIR* const pDirectory = opendir_fixed(Folder.GetCharPtr());
    if (pDirectory == nullptr)
    {
        return Files;
    }
    std::string const Filter = Pattern.GetCharPtr();
    std::string const FolderText = Folder.GetCharPtr();
    // A folder that already ends in either separator gets none added. Both "gfx" and "gfx/" give
    // "gfx/a.dds" for the entry "a.dds".
    bool const bEndsInSeparator = !FolderText.empty() && (FolderText.back() == '/' || FolderText.back() == '\\');
    CString const Separator(bEndsInSeparator ? "" : "/");
    while (dirent const* const pEntry = readdir(pDirectory))
    {
        std::string const Name = pEntry->d_name;
        // The pattern is a case-sensitive substring test, so ".txt" also matches "a.txt.bak". An
        // empty pattern matches every entry except the two dot entries.
        if (Name == "." || Name == ".." || Name.find(Filter) == std::string::npos)
        {
            continue;
        }
        // The listed name is opened: on a file system that tells case apart,
        // the lower-cased name may name nothing.
        Files.push_back({ CString(LowerCased(Name).c_str()), Folder + Separator + CString(Name.c_str()) });
    }
    closedir(pDirectory);
    // Comparing lower-cased bytes puts "B.txt" after "a.txt". stable_sort keeps readdir's order
    // for names that differ only in case.
    std::stable_sort(Files.begin(), Files.end(), [](auto const& A, auto const& B) {
        return std::string(A.m_Name.GetCharPtr()) < std::string(B.m_Name.GetCharPtr());
    });
    return Files;
}
} // namespace

// With no mod loaded, every action is NONE and each game folder is its fixed name. The mod folders
// stay default until LoadMod or ForgetMod fills them.
CDirectorySettings::CDirectorySettings()
    : m_bError(false)
{
    for (int32_t i = 0; i < NUMBER_OF_DIRECTORIES; ++i)
    {
        m_Actions[i] = MOD_NONE;
        m_GameFolders[i] = GAME_FOLDER_NAMES[i];
    }
}

CDirectorySettings::~CDirectorySettings() = default;

void CDirectorySettings::Init()
{
    // Calling Init again replaces the instance, which discards any mod loaded into the previous
    // one.
    _pDirectorySettings = std::make_unique<CDirectorySettings>();
}

void CDirectorySettings::Deinit()
{
    _pDirectorySettings.reset();
}

CDirectorySettings* CDirectorySettings::AccessInstance()
{
    return _pDirectorySettings.get();
}

CDirectorySettings const& CDirectorySettings::Current()
{
    // This is built once, on first use, by the default constructor. While no instance exists, the
    // loaders therefore see the game folders with every action NONE.
    static CDirectorySettings const GameFoldersOnly;
    return _pDirectorySettings != nullptr ? *_pDirectorySettings : GameFoldersOnly;
}

CString CDirectorySettings::GetOriginalDirectory(int32_t nDirectory) const
{
    return IsDirectory(nDirectory) ? m_GameFolders[nDirectory] : CString();
}

CString CDirectorySettings::GetModDirectory(int32_t nDirectory) const
{
    return IsDirectory(nDirectory) ? m_ModFolders[nDirectory] : CString();
}

int32_t CDirectorySettings::GetModAction(int32_t nDirectory) const
{
    return IsDirectory(nDirectory) ? m_Actions[nDirectory] : MOD_NONE;
}

bool CDirectorySettings::IsPlainModName(CString const& Name)
{
    std::string const Text = Name.GetCharPtr();
    // For example, "", ".", "a..b" and "..x" are rejected, while "my_mod" passes.
    if (Text.empty() || Text == "." || Text.find("..") != std::string::npos)
    {
        return false;
    }
    return std::none_of(Text.begin(), Text.end(), [](char c) {
        unsigned char const Byte = static_cast<unsigned char>(c);
        // Bytes below 0x20, and 0x7f, are the ASCII control characters. Bytes of 0x80 and above,
        // as in UTF-8 names, are allowed.
        return c == '/' || c == '\\' || c == ':' || Byte < 0x20 || Byte == 0x7f;
    });
}

// The mod folders are reset to the game folders rather than emptied. After a failed load,
// GetModDirectory therefore returns the game's folder name.
void CDirectorySettings::ForgetMod()
{
    m_ModFolderName = CString();
    m_ModName = CString();
    for (int32_t i = 0; i < NUMBER_OF_DIRECTORIES; ++i)
    {
        m_Actions[i] = MOD_NONE;
        m_ModFolders[i] = m_GameFolders[i];
    }
}

bool CDirectorySettings::LoadMod(CString const& Name)
{
    Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "Loading mod " << Name << std::endl;
    // This reset runs before the name is checked. As a result, a folder without an action points
    // at the game's folder whether the load succeeds or not.
    for (int32_t i = 0; i < NUMBER_OF_DIRECTORIES; ++i)
    {
        m_ModFolders[i] = m_GameFolders[i];
    }
    CString const Path = CString(MOD_FOLDER) + Name + MOD_FILE_EXTENSION;
    // The || short-circuits, so a name that fails IsPlainModName, such as "a\b", never reaches
    // DoesFileExist.
    if (!IsPlainModName(Name) || !DoesFileExist(Path))
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "Modfile " << Path << " couldn't be opened." << std::endl;
        ForgetMod();
        return false;
    }
    m_ModFolderName = Name;
    // The flag is cleared for each load. ReadFolderAction sets it on an unknown folder word
    // without stopping the read.
    m_bError = false;
    try
    {
        // A CFileException raised while opening or reading the file is caught below and treated
        // like a missing file.
        CReader Reader(new CTextLexer(Path), CString(MOD_SESSION_NAME));
        Read(Reader);
        // Read completes the object only when the reader saw no error; the
        // folders follow the statements that were read in any case.
        InitPostRead();
    }
    catch (CFileException const&)
    {
        Log(__FILE__, __LINE__, KorvenhaldError.GetKey()) << "Modfile " << Path << " couldn't be opened." << std::endl;
        ForgetMod();
        return false;
    }
    // An unknown word fails the whole load only after reading has finished. For example, a replace
    // of "gfx" followed by an extend of "maps" sets the flag, and ForgetMod then drops the gfx
    // action as well.
    if (m_bError)
    {
        ForgetMod();
        return false;
    }
    return true;
}

void CDirectorySettings::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_NAME:
        Reader.Read(m_ModName);
        break;
    case KEYWORD_REPLACE:
        ReadFolderAction(Reader, MOD_REPLACE);
        break;
    case KEYWORD_EXTEND:
        ReadFolderAction(Reader, MOD_EXTEND);
        break;
    default:
        // Other keys mean nothing to the folders.
        Reader.SkipToken();
        break;
    }
}

void CDirectorySettings::ReadFolderAction(CReader& Reader, EModAction eAction)
{
    CString Word;
    Reader.Read(Word);
    // Only the word from the file is lower-cased, so "GFX" and "Gfx" both set index 2. A later
    // statement for the same folder overwrites an earlier one, so the last replace or extend wins.
    std::string const Lower = LowerCased(Word.GetCharPtr());
    for (int32_t i = 0; i < NUMBER_OF_DIRECTORIES; ++i)
    {
        if (Lower == GAME_FOLDER_NAMES[i])
        {
            m_Actions[i] = eAction;
            return;
        }
    }
    Log(__FILE__, __LINE__, KorvenhaldError.GetKey())
        << "Error in modfile. Token \"" << Word << "\" is not recognised." << std::endl;
    m_bError = true;
}

void CDirectorySettings::InitPostRead()
{
    for (int32_t i = 0; i < NUMBER_OF_DIRECTORIES; ++i)
    {
        // Only folders with an action get a mod path: mod "m" with GFX gives "mod\m\gfx", with no
        // trailing separator. Every other folder keeps the game folder copied in LoadMod.
        if (m_Actions[i] != MOD_NONE)
        {
            m_ModFolders[i] = CString(MOD_FOLDER) + m_ModFolderName + "\\" + GAME_FOLDER_NAMES[i];
        }
    }
}

CString CDirectorySettings::ResolveFile(int32_t nDirectory, CString const& Name) const
{
    // GetModAction checks the index. An index out of range therefore lands in the default branch,
    // where GetOriginalDirectory returns an empty folder and only Name is returned.
    switch (GetModAction(nDirectory))
    {
    case MOD_REPLACE:
        return m_ModFolders[nDirectory] + Name;
    case MOD_EXTEND:
        // Under extend, the mod's copy wins only when it exists. REPLACE above returns the mod
        // path without looking for the file.
        if (DoesFileExist(m_ModFolders[nDirectory] + Name))
        {
            return m_ModFolders[nDirectory] + Name;
        }
        return m_GameFolders[nDirectory] + Name;
    default:
        return GetOriginalDirectory(nDirectory) + Name;
    }
}

CArray<CString> CDirectorySettings::GetFileCandidates(int32_t nDirectory, CString const& Name) const
{
    // Extend gives the mod path and then the game path, replace gives only the mod path, and none
    // gives only the game path. An index out of range gives only the bare name.
    CArray<CString> Paths;
    int32_t const nAction = GetModAction(nDirectory);
    if (nAction == MOD_REPLACE || nAction == MOD_EXTEND)
    {
        Paths.push_back(m_ModFolders[nDirectory] + Name);
    }
    if (nAction != MOD_REPLACE)
    {
        Paths.push_back(GetOriginalDirectory(nDirectory) + Name);
    }
    return Paths;
}

std::vector<CDirectorySettings::SCollectedFile> CDirectorySettings::CollectFiles(int32_t nDirectory,
                                                                                 CString const& Pattern) const
{
    return CollectFiles(nDirectory, Pattern, CString());
}

std::vector<CDirectorySettings::SCollectedFile> CDirectorySettings::CollectFiles(int32_t nDirectory,
                                                                                 CString const& Pattern,
                                                                                 CString const& Subfolder) const
{
    std::vector<SCollectedFile> Result;
    // An index out of range returns an empty list instead of listing the subfolder on its own.
    if (!IsDirectory(nDirectory))
    {
        return Result;
    }
    int32_t const nAction = m_Actions[nDirectory];
    std::vector<SCollectedFile> ModFiles;
    // An action paired with an empty mod folder, which SetDirectory can set up, lists no mod
    // files.
    if (nAction != MOD_NONE && !m_ModFolders[nDirectory].IsEmpty())
    {
        ModFiles = ListMatching(m_ModFolders[nDirectory] + Subfolder, Pattern);
    }
    if (nAction != MOD_REPLACE)
    {
        for (SCollectedFile& File : ListMatching(m_GameFolders[nDirectory] + Subfolder, Pattern))
        {
            // The comparison uses lower-cased names, so the mod's "Map.txt" hides the game's
            // "map.txt". The mod list is scanned once for each game file.
            bool const bReplaced = std::any_of(ModFiles.begin(), ModFiles.end(),
                                               [&File](SCollectedFile const& Mod) { return Mod.m_Name == File.m_Name; });
            if (!bReplaced)
            {
                Result.push_back(std::move(File));
            }
        }
    }
    // Mod files are appended after all game files rather than merged with them, so each half keeps
    // its own sorted order.
    Result.insert(Result.end(), ModFiles.begin(), ModFiles.end());
    return Result;
}

CString CDirectorySettings::GetCorrectFileName(CString const& ModFolder, CString const& GameFolder,
                                               CString const& FileName)
{
    std::string Lower = LowerCased(FileName.GetCharPtr());
    // Only the first ".tga" is replaced, and only when it is not at position 0. For example,
    // "Units/Tank.TGA" probes "units/tank.dds" in the mod folder.
    size_t const At = Lower.find(".tga");
    bool bFound = false;
    if (At != std::string::npos && At > 0)
    {
        Lower.replace(At, 4, ".dds");
        bFound = DoesFileExist(ModFolder + CString(Lower.c_str()));
    }
    // When no ".dds" twin is found, the original name is tried in the mod folder. Either hit
    // returns the mod folder joined with the original FileName, not with the ".dds" name.
    if (!bFound)
    {
        bFound = DoesFileExist(ModFolder + FileName);
    }
    return (bFound ? ModFolder : GameFolder) + FileName;
}

void CDirectorySettings::SetDirectory(int32_t nDirectory, CString const& GameFolder, CString const& ModFolder,
                                      int32_t nAction)
{
    if (!IsDirectory(nDirectory))
    {
        return;
    }
    m_GameFolders[nDirectory] = GameFolder;
    m_ModFolders[nDirectory] = ModFolder;
    // Any other action, for example 7, is stored as MOD_NONE.
    m_Actions[nDirectory] = nAction == MOD_REPLACE || nAction == MOD_EXTEND ? nAction : MOD_NONE;
}
