// Finding a rule file of the common folder: the game's own, or the active mod's that replaces or extends it (CDirectorySettings).
#pragma once

#include <memory>

#include "engine/core/array.h"
#include "engine/core/text.h"

class CReader;

// A file name from data stays inside the common folder: absolute names, drive
// letters and ".." are refused, so that no data file can make the game read elsewhere.
bool IsNameInsideCommonFolder(CString const& name);
// The paths the file is looked for at, in order (the mod's first), as the data folders say.
CArray<CString> GetCommonFileCandidates(CString const& name);
// A reader with the context "UNNAMED_SESSION" over the first candidate that opens;
// raises the file exception of the last one when none does, or when the name leaves the folder.
std::unique_ptr<CReader> OpenCommonFile(CString const& name);
