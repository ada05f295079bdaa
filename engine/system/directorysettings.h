// CDirectorySettings: the eight data folders, the chosen mod and what it does with each folder; every loader asks it where to read.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CReader;

// A mod is a folder "mod\<name>" beside its file "mod\<name>.mod", which says
// folder by folder whether the mod's copy replaces the game's or extends it.
// The program makes the one instance at start, loads the chosen mod once
// before any data is read, and deletes it at shutdown.
class CDirectorySettings : public CPersistent
{
public:
    enum DIRECTORIES : int32_t
    {
        COMMON = 0,
        EVENTS = 1,
        GFX = 2,
        HISTORY = 3,
        INTERFACE = 4,
        LOCALISATION = 5,
        MAP = 6,
        SOUND = 7,
        NUMBER_OF_DIRECTORIES = 8,
    };
    enum EModAction : int32_t
    {
        // Only the game's folder is read.
        MOD_NONE = 0,
        // Only the mod's folder is read.
        MOD_REPLACE = 1,
        // The mod's file where it has one, else the game's; whole-folder loads read both.
        MOD_EXTEND = 2,
    };
    // One file of a collected folder: its lower-cased name, which orders the
    // list and decides what a mod replaces, and the path that opens it.
    struct SCollectedFile
    {
        CString m_Name;
        CString m_Path;
    };

    CDirectorySettings();
    ~CDirectorySettings() override;

    static void Init();
    static void Deinit();
    // Null before Init and after Deinit.
    static CDirectorySettings* AccessInstance();
    // What the loaders read: the instance, or, while there is none, the
    // game's own folders without a mod.
    static CDirectorySettings const& Current();

    // The game's folder name of the index (a copy); empty for an index out of range.
    CString GetOriginalDirectory(int32_t nDirectory) const;
    // "mod\<name>\<folder>" for a folder with an action; for one without, the
    // game's folder once a mod file was looked for, else empty.
    CString GetModDirectory(int32_t nDirectory) const;
    // 0, 1 or 2; 0 for an index out of range.
    int32_t GetModAction(int32_t nDirectory) const;
    // The mod file's display name.
    CString const& GetName() const { return m_ModName; }
    // The name LoadMod was given, empty without a mod (or after a failed load).
    CString const& GetModFolderName() const { return m_ModFolderName; }

    // Reads "mod\<name>.mod". True when the file was read without an unknown
    // folder word. A name that is not a plain base name (a separator, "..", a
    // control character, nothing at all) is treated as a file that cannot be
    // opened. A mod that fails keeps no folder actions.
    bool LoadMod(CString const& Name);
    // Whether the name can only name a file of the mod folder.
    static bool IsPlainModName(CString const& Name);

    // The one-file rule for a name that begins with its separator ("\defines.txt").
    CString ResolveFile(int32_t nDirectory, CString const& Name) const;
    // The paths a one-file read tries, in order: under extend the mod's and then
    // the game's, so a mod lacking the file leaves it to the game.
    CArray<CString> GetFileCandidates(int32_t nDirectory, CString const& Name) const;
    // The collecting rule: every entry whose name contains the pattern, the
    // game's (less those the mod holds) and then the mod's, each in ascending
    // byte order of the lower-cased names.
    std::vector<SCollectedFile> CollectFiles(int32_t nDirectory, CString const& Pattern) const;
    // The same over a subfolder of both folders ("/Provinces/").
    std::vector<SCollectedFile> CollectFiles(int32_t nDirectory, CString const& Pattern, CString const& Subfolder) const;

    // The path for a texture or a similar file: the mod folder when it holds
    // the file, or its ".dds" twin of a ".tga" name; else the game folder.
    static CString GetCorrectFileName(CString const& ModFolder, CString const& GameFolder, CString const& FileName);

    // Points a folder elsewhere (tools and tests: a data folder's copy, a fixture).
    void SetDirectory(int32_t nDirectory, CString const& GameFolder, CString const& ModFolder, int32_t nAction);

    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead() override;

private:
    static bool IsDirectory(int32_t nDirectory) { return nDirectory >= 0 && nDirectory < NUMBER_OF_DIRECTORIES; }
    void ReadFolderAction(CReader& Reader, EModAction eAction);
    void ForgetMod();

    CString m_ModFolderName;
    bool m_bError;
    CString m_ModName;
    int32_t m_Actions[NUMBER_OF_DIRECTORIES];
    CString m_GameFolders[NUMBER_OF_DIRECTORIES];
    CString m_ModFolders[NUMBER_OF_DIRECTORIES];
};
