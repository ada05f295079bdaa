// The common folder of the rule files: the game's own, and the active mod's that replaces or extends it.
#pragma once

#include <memory>

#include "engine/core/array.h"
#include "engine/core/text.h"

class CReader;

struct SCommonFolders
{
    enum EModAction : int32_t
    {
        MOD_NONE = 0,
        // Every rule file comes from the mod's folder.
        MOD_REPLACE = 1,
        // A rule file comes from the mod's folder when the mod holds it, else from the game's.
        MOD_EXTEND = 2,
    };
    CString m_GameCommon = "common";
    CString m_ModCommon;
    EModAction m_eModAction = MOD_NONE;
};

// The folders every rule database reads from; the game's own folder until set.
void SetCommonFolders(SCommonFolders const& folders);
SCommonFolders const& GetCommonFolders();

// A file name from data stays inside the common folder: absolute names, drive
// letters and ".." are refused, so that no data file can make the game read elsewhere.
bool IsNameInsideCommonFolder(CString const& name);
// The paths the file is looked for at, in order (the mod's first).
CArray<CString> GetCommonFileCandidates(CString const& name);
// A reader with the context "UNNAMED_SESSION" over the first candidate that opens;
// raises the file exception of the last one when none does, or when the name leaves the folder.
std::unique_ptr<CReader> OpenCommonFile(CString const& name);
