// Test support: the text database built from a folder of tables as CTextDatabase::InitFromFolder builds it, the
// sample world's own tables read and joined once per test process. Tests that start a world set the texts up
// again and again; the sample's tables never change while the tests run, so only their reading is shared: every
// call still builds a database of its own from the joined bytes.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/text.h"
#include "engine/data/blob.h"
#include "engine/text/textdatabase.h"

namespace support
{
// As CTextDatabase::InitFromFolder: true when the folder (relative to the current folder) holds tables, and the
// instance is then built from them for the language.
inline bool InitTextsFromFolder(CString const& folder, int language)
{
    std::error_code error;
    std::filesystem::path const sample =
        std::filesystem::weakly_canonical(std::filesystem::path(RZ5_SOURCE_DIR) / "data" / "localisation", error);
    std::filesystem::path const asked = std::filesystem::weakly_canonical(folder.GetCharPtr(), error);
    if (error || asked != sample)
    {
        return CTextDatabase::InitFromFolder(folder, language);
    }
    static CBlob joined;
    static bool bJoined = false;
    if (!bJoined)
    {
        CTextDatabase::JoinTables(CString(sample.c_str()), joined);
        bJoined = true;
    }
    // The joined tables hold at least their closing zero byte.
    if (joined.GetSize() <= 1)
    {
        return false;
    }
    CTextDatabase::InitFromBlob(joined, language);
    return true;
}
} // namespace support
