// The map's cache files: read whole with a size limit, written beside and renamed into place.
#pragma once

#include <cstdint>
#include <vector>

class CString;

// The whole file; false when it cannot be read or is larger than any cache.
bool ReadCacheFile(CString const& Path, std::vector<uint8_t>& Bytes);

// Makes the folder, writes the bytes to a temporary file of this process
// beside the path and renames it into place, so that a reader never meets
// half a file; a failure is logged and leaves the previous file.
bool WriteCacheFile(CString const& Folder, CString const& Path, std::vector<uint8_t> const& Bytes);
