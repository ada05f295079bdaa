// The flag atlas's cache files: their place, the list, the DDS image and the checks that decide a rebuild.
#include "views/map/flagatlascache.h"

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/system/directorysettings.h"
#include "game/country/countrydatabase.h"
#include "game/country/countrytag.h"
#include "game/map/map.h"
#include "port/platform/files.h"

namespace flagatlascache
{
namespace
{
// The DDS magic plus its 124-byte header; pixel data starts at this offset.
constexpr uint32_t DDS_HEADER_BYTES = 128;
constexpr uint32_t DDS_PIXEL_FORMAT_FOURCC = 0x4;
constexpr uint32_t DDS_FOURCC_DXT1 = 0x31545844;

// Appends the value low byte first, so 124 becomes the bytes 7C 00 00 00.
void PutLittle32(std::string& Bytes, uint32_t nValue)
{
    for (int32_t i = 0; i < 4; ++i)
    {
        Bytes += static_cast<char>((nValue >> (8 * i)) & 0xFF);
    }
}

// Reads back four bytes written by PutLittle32, independent of the host byte order.
uint32_t GetLittle32(unsigned char const* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Only the replace and extend actions count as an active graphics mod; any other action falls back
// to the flag folder.
bool HasActiveGraphicsMod()
{
    int32_t const nAction = CDirectorySettings::Current().GetModAction(CDirectorySettings::GFX);
    return nAction == CDirectorySettings::MOD_REPLACE || nAction == CDirectorySettings::MOD_EXTEND;
}

std::string DataPath(CString const& Path)
{
    return PrepareFixedPath(Path.GetCharPtr());
}
} // namespace

std::vector<std::string> ExpectedNames(CCountryDataBase const& Countries)
{
    std::vector<std::string> Names;
    // Ids run from 0 to GetCount()-1, so names keep id order; a tag that is empty or starts with
    // anything but a letter gives no name.
    for (int32_t nId = 0; nId < Countries.GetCount(); ++nId)
    {
        std::string const Tag = Countries.IDToTag(nId).GetTag();
        if (!Tag.empty() && std::isalpha(static_cast<unsigned char>(Tag[0])) != 0)
        {
            Names.push_back(Tag + ".tga");
        }
    }
    return Names;
}

std::string ListText(std::vector<std::string> const& Names)
{
    // Example: {"A.tga", "B.tga"} gives "A.tga B.tga ", which ReadListNames splits back into the
    // same two names.
    std::string Text;
    for (std::string const& Name : Names)
    {
        Text += Name;
        Text += ' ';
    }
    return Text;
}

bool ReadListNames(std::string const& Path, std::vector<std::string>& Names)
{
    // Names is cleared first, so on failure it is empty rather than holding part of a list.
    Names.clear();
    std::error_code Error;
    std::uintmax_t const nSize = std::filesystem::file_size(Path, Error);
    // The size is checked before opening, so an oversize file is refused without being read; a
    // missing file fails here too.
    if (Error || nSize > static_cast<std::uintmax_t>(MAX_LIST_BYTES))
    {
        return false;
    }
    std::ifstream In(Path, std::ios::binary);
    if (!In)
    {
        return false;
    }
    std::string Name;
    char c = 0;
    // Bytes are read one at a time, and any run of white space, newlines included, separates
    // names, so no empty name is ever stored.
    while (In.get(c))
    {
        if (std::isspace(static_cast<unsigned char>(c)) != 0)
        {
            if (!Name.empty())
            {
                Names.push_back(Name);
                Name.clear();
            }
        }
        else
        {
            Name += c;
        }
    }
    // The last name needs no trailing white space. An empty file gives true with no names.
    if (!Name.empty())
    {
        Names.push_back(Name);
    }
    return true;
}

std::string CacheFolder(CString const& FlagFolder)
{
    CString Source = FlagFolder;
    // Under an active mod the key becomes the mod's flag folder, so the mod's cache and the base
    // game's stay apart.
    if (HasActiveGraphicsMod())
    {
        Source = CDirectorySettings::Current().GetModDirectory(CDirectorySettings::GFX) + CString("/flags");
    }
    return CMap::DefaultCacheFolder(Source).GetString();
}

std::string FlagImagePath(CString const& FlagFolder, std::string const& Name)
{
    if (HasActiveGraphicsMod())
    {
        // Under a mod, "/flags/" plus the name is resolved through the graphics folder's rules.
        return DataPath(CDirectorySettings::Current().ResolveFile(CDirectorySettings::GFX, CString(("/flags/" + Name).c_str())));
    }
    return DataPath(FlagFolder + CString("/") + CString(Name.c_str()));
}

bool ModificationTime(std::string const& Path, int64_t& nSeconds)
{
    std::error_code Error;
    if (Path.empty() || !std::filesystem::is_regular_file(Path, Error))
    {
        return false;
    }
    std::filesystem::file_time_type const Time = std::filesystem::last_write_time(Path, Error);
    if (Error)
    {
        return false;
    }
    // duration_cast truncates toward zero, and the epoch is the file clock's own, so these seconds
    // compare only with others from this function.
    nSeconds = std::chrono::duration_cast<std::chrono::seconds>(Time.time_since_epoch()).count();
    return true;
}

std::string DdsFileBytes(std::vector<uint32_t> const& Pixels, int32_t nWidth, int32_t nHeight)
{
    // Offsets written: magic 0, header size 4, flags 8, height 12, width 16, pitch 20, depth 24,
    // mip count 28, reserved 32 to 75, pixel format at 76 (size 32, flags 0x41 at 80, no FourCC at
    // 84, 32 bits at 88, then four masks), caps at 108 and 16 zero bytes, 128 bytes in all.
    std::string Bytes = "DDS ";
    PutLittle32(Bytes, 124);
    // Caps, height, width, pitch, pixel format, mip count.
    PutLittle32(Bytes, 0x1 | 0x2 | 0x4 | 0x8 | 0x1000 | 0x20000);
    PutLittle32(Bytes, static_cast<uint32_t>(nHeight));
    PutLittle32(Bytes, static_cast<uint32_t>(nWidth));
    // The pitch is 4 bytes per pixel times the width, so 256 pixels give 1024.
    PutLittle32(Bytes, static_cast<uint32_t>(nWidth) * 4);
    PutLittle32(Bytes, 0);
    PutLittle32(Bytes, 1);
    Bytes.append(11 * 4, '\0');
    PutLittle32(Bytes, 32);
    PutLittle32(Bytes, 0x41);
    PutLittle32(Bytes, 0);
    PutLittle32(Bytes, 32);
    // The masks come in the order red, green, blue, alpha, matching A8R8G8B8 pixels stored as
    // little-endian 32-bit values.
    PutLittle32(Bytes, 0x00FF0000u);
    PutLittle32(Bytes, 0x0000FF00u);
    PutLittle32(Bytes, 0x000000FFu);
    PutLittle32(Bytes, 0xFF000000u);
    PutLittle32(Bytes, 0x1000);
    Bytes.append(4 * 4, '\0');
    Bytes.reserve(Bytes.size() + Pixels.size() * 4);
    // Pixels follow in the given order with no row padding; DdsHasSize accepts the file only if at
    // least nWidth * nHeight values were written.
    for (uint32_t const nPixel : Pixels)
    {
        PutLittle32(Bytes, nPixel);
    }
    return Bytes;
}

bool DdsHasSize(std::string const& Path, int32_t nWidth, int32_t nHeight)
{
    if (nWidth <= 0 || nHeight <= 0)
    {
        return false;
    }
    std::error_code Error;
    std::uintmax_t const nSize = std::filesystem::file_size(Path, Error);
    // A file shorter than the header could not fill the read below, so it fails here.
    if (Error || nSize < DDS_HEADER_BYTES)
    {
        return false;
    }
    std::ifstream In(Path, std::ios::binary);
    unsigned char Header[DDS_HEADER_BYTES] = {};
    if (!In.read(reinterpret_cast<char*>(Header), DDS_HEADER_BYTES))
    {
        return false;
    }
    if (Header[0] != 'D' || Header[1] != 'D' || Header[2] != 'S' || Header[3] != ' ' || GetLittle32(Header + 4) != 124)
    {
        return false;
    }
    // Height and width are compared at offsets 12 and 16, where DdsFileBytes writes them.
    if (GetLittle32(Header + 12) != static_cast<uint32_t>(nHeight) || GetLittle32(Header + 16) != static_cast<uint32_t>(nWidth))
    {
        return false;
    }
    uint64_t nPixelBytes = 0;
    uint32_t const nFormatFlags = GetLittle32(Header + 80);
    // Offset 80 holds the pixel format flags and 84 the FourCC, and a compressed file passes only
    // as DXT1.
    if ((nFormatFlags & DDS_PIXEL_FORMAT_FOURCC) != 0)
    {
        if (GetLittle32(Header + 84) != DDS_FOURCC_DXT1)
        {
            return false;
        }
        // DXT1 stores 8 bytes per 4x4 block, rounded up, so 5 x 3 pixels take 2 x 1 blocks, which
        // is 16 bytes.
        nPixelBytes = uint64_t{(static_cast<uint32_t>(nWidth) + 3) / 4} * ((static_cast<uint32_t>(nHeight) + 3) / 4) * 8;
    }
    else
    {
        if (GetLittle32(Header + 88) != 32)
        {
            return false;
        }
        // An uncompressed file needs 32 bits per pixel at offset 88; 4 x 2 pixels need 32 bytes,
        // so the file must be at least 160 bytes.
        nPixelBytes = uint64_t{static_cast<uint32_t>(nWidth)} * static_cast<uint32_t>(nHeight) * 4;
    }
    // Bytes beyond the pixel data, such as further mip levels, are allowed.
    return nSize >= DDS_HEADER_BYTES + nPixelBytes;
}

} // namespace flagatlascache
