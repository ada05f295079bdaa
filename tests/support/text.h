// Test support: the engine's strings and blobs as standard strings, for comparing in expectations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/text.h"
#include "engine/data/blob.h"

namespace support
{
// Every byte of the string, zero bytes included.
inline std::string TextOf(CString const& Text)
{
    return std::string(Text.GetCharPtr(), static_cast<std::size_t>(Text.GetSize()));
}

inline std::string BytesOf(CBlob const& Blob)
{
    return Blob.GetSize() == 0 ? std::string() : std::string(Blob.GetData(), Blob.GetSize());
}

// A blob holding every byte of the string.
inline CBlob BlobOf(std::string const& Bytes)
{
    CBlob Blob;
    Blob.Append(Bytes.data(), static_cast<uint32_t>(Bytes.size()));
    return Blob;
}
} // namespace support
