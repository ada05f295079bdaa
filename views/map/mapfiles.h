// Where the map's drawing finds its files: the map folder's textures and models and the graphics folder's effects and pictures, through the active mod's folders.
#pragma once

#include <vector>

#include "engine/core/text.h"

// The path of a file below the map folder ("terrain/base.dds"): under a mod
// that replaces the folder the mod's, under one that extends it the mod's
// when it holds the file, else the game's.
CString FindMapFile(CString const& Name);
// The same below the graphics folder ("FX/terrain_2_0.fx").
CString FindGraphicsFile(CString const& Name);
// The paths of the files of a graphics subfolder ("loadingscreens") whose
// names end in the extension, ordered by their lower-cased names: the game's
// and the mod's under extend (a mod's file taking the place of the game's of
// that name), the mod's alone under replace.
std::vector<CString> CollectGraphicsFiles(CString const& Subfolder, char const* pExtension);
