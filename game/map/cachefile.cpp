// The map's cache files: read whole with a size limit, written beside and renamed into place.
#include "game/map/cachefile.h"

#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "engine/core/text.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"

namespace
{
// The largest cache file read back; anything longer is damage.
constexpr long MAX_CACHE_FILE = 256L * 1024L * 1024L;
} // namespace

bool ReadCacheFile(CString const& Path, std::vector<uint8_t>& Bytes)
{
    FILE* const pFile = std::fopen(Path.GetCharPtr(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    bool bOk = std::fseek(pFile, 0, SEEK_END) == 0;
    long const nSize = bOk ? std::ftell(pFile) : -1;
    bOk = bOk && nSize >= 0 && nSize <= MAX_CACHE_FILE && std::fseek(pFile, 0, SEEK_SET) == 0;
    if (bOk)
    {
        Bytes.resize(static_cast<size_t>(nSize));
        bOk = nSize == 0 || std::fread(Bytes.data(), 1, Bytes.size(), pFile) == Bytes.size();
    }
    std::fclose(pFile);
    return bOk;
}

bool WriteCacheFile(CString const& Folder, CString const& Path, std::vector<uint8_t> const& Bytes)
{
    std::error_code Error;
    std::filesystem::create_directories(Folder.GetCharPtr(), Error);
    // Written beside and renamed, so that a reader never meets half a file.
    std::string Reason;
    bool const bOk = WriteFileReplacing(
        Path.GetCharPtr(), {std::string_view(reinterpret_cast<char const*>(Bytes.data()), Bytes.size())}, Reason);
    if (!bOk)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "File exception:" << std::endl << "Could not write " << Path << std::endl;
    }
    return bOk;
}
