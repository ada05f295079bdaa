// Textures from DDS, TGA and BMP data, the image importer's rules, hostile files, and textures saved as files.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/image/bitmapfixture.h"
#include "shell/d3d9/standardtexture.h"
#include "shell/d3d9/texturefiles.h"
#include "support/scratchfolder.h"
#include "texturesupport.h"

namespace texturetest
{
namespace
{
using Bytes = std::vector<uint8_t>;

// Appends the low byte and then the next byte of n, so the value is stored little-endian and any
// bits above the sixteenth are dropped. For example, 0x1234 appends 0x34 and then 0x12.
void Put16(Bytes& Out, uint32_t n)
{
    Out.push_back(static_cast<uint8_t>(n));
    Out.push_back(static_cast<uint8_t>(n >> 8));
}

// Writes the low half and then the high half through Put16, giving four little-endian bytes as the
// DDS and BMP headers below expect.
void Put32(Bytes& Out, uint32_t n)
{
    Put16(Out, n & 0xFFFF);
    Put16(Out, n >> 16);
}

// A DDS header of the given FourCC (or RGB bit count when it is 0).
Bytes DDSHeader(uint32_t nWidth, uint32_t nHeight, uint32_t nFourCC, uint32_t nLevels, uint32_t nBits = 0)
{
    // The header is built field by field: the magic, then the 124-byte header proper, giving 128
    // bytes before any pixel data. Later code patches fixed offsets in it, such as 4 + 76 for the
    // pixel-format flags and 4 + 88 for the red mask, so the field order here must not change.
    Bytes H = {'D', 'D', 'S', ' '};
    Put32(H, 124);
    // The flags word gains an extra bit only when more than one level is asked for, so
    // single-level files carry no mip-map flag.
    Put32(H, 0x1007 | (nLevels > 1 ? 0x20000u : 0u));
    Put32(H, nHeight);
    Put32(H, nWidth);
    Put32(H, 0);
    Put32(H, 0);
    // The level count is written as given, even 1, and the hostile-file test relies on this to
    // plant a count of 40.
    Put32(H, nLevels);
    for (int32_t i = 0; i < 11; ++i)
    {
        Put32(H, 0);
    }
    // The pixel-format block starts here with its own size of 32; it begins at file offset 76.
    Put32(H, 32);
    // A zero FourCC switches the pixel format to the RGB flag, which RGBDDS later overwrites with
    // its own flags.
    Put32(H, nFourCC != 0 ? 0x4u : 0x40u);
    Put32(H, nFourCC);
    Put32(H, nBits);
    for (int32_t i = 0; i < 4; ++i)
    {
        Put32(H, 0);
    }
    // The caps word gains extra bits for multi-level files, matching the flags word above.
    Put32(H, 0x1000 | (nLevels > 1 ? 0x400008u : 0u));
    for (int32_t i = 0; i < 4; ++i)
    {
        Put32(H, 0);
    }
    return H;
}

// A DXT1 file whose every block has colour 0 <= colour 1 and all indices 3.
Bytes TransparentDXT1(uint32_t nSide, uint32_t nLevels)
{
    // Each level is written as ceil(side / 4) squared blocks of 8 bytes, halving the side down to
    // 1. A side of 128 with 8 levels gives sides 128, 64, 32, 16, 8, 4, 2 and 1, and blocks 1024,
    // 256, 64, 16, 4, 1, 1 and 1.
    Bytes File = DDSHeader(nSide, nSide, MAKEFOURCC('D', 'X', 'T', '1'), nLevels);
    uint32_t nLevelSide = nSide;
    for (uint32_t i = 0; i < nLevels; ++i, nLevelSide = std::max(nLevelSide / 2, 1u))
    {
        uint32_t const nBlocks = ((nLevelSide + 3) / 4) * ((nLevelSide + 3) / 4);
        for (uint32_t b = 0; b < nBlocks; ++b)
        {
            // Read little-endian, colour 0 is 0x001F and colour 1 is 0xF800, so colour 0 <= colour
            // 1 picks the three-colour mode. Each 0xFF index byte sets all four 2-bit indices to
            // 3.
            Bytes const Block = {0x1F, 0x00, 0x00, 0xF8, 0xFF, 0xFF, 0xFF, 0xFF};
            File.insert(File.end(), Block.begin(), Block.end());
        }
    }
    return File;
}

// Builds the 18-byte TGA header: the image type at byte 2, colour map and origin zero, width and
// height at bytes 12 and 14, then depth and descriptor. Bit 0x20 of the descriptor marks a
// top-left origin, and callers pass 0 for bottom-up rows.
Bytes TGA(uint32_t nType, uint32_t nWidth, uint32_t nHeight, uint32_t nDepth, uint32_t nDescriptor)
{
    Bytes H = {0, 0, static_cast<uint8_t>(nType), 0, 0, 0, 0, 0, 0, 0, 0, 0};
    Put16(H, nWidth);
    Put16(H, nHeight);
    H.push_back(static_cast<uint8_t>(nDepth));
    H.push_back(static_cast<uint8_t>(nDescriptor));
    return H;
}

// Fixture that loads textures from memory and can rebuild its device without S3TC support.
class TextureFiles : public TextureTest
{
protected:
    // The texture made from the data, or null with the result in m_nResult.
    ID3DXStandardTextureImp* Load(Bytes const& Data, UINT nMipLevels = 0, D3DFORMAT eFormat = D3DFMT_UNKNOWN,
                                  D3DCOLOR nColorKey = 0, D3DXIMAGE_INFO* pInfo = nullptr)
    {
        // Stays null if creation fails, so Load returns null together with the failing result.
        IDirect3DTexture9* pTexture = nullptr;
        // Widths and heights of 0 and the managed pool are fixed here. Only the level count,
        // format, colour key and info block vary per test, and the caller must Release any texture
        // returned.
        m_nResult = D3DXCreateTextureFromFileInMemoryEx(m_pDevice, Data.data(), static_cast<UINT>(Data.size()), 0, 0,
                                                        nMipLevels, 0, eFormat, D3DPOOL_MANAGED, 0, 0, nColorKey,
                                                        pInfo, nullptr, &pTexture);
        // The cast gives tests access to the level memory, GL names and chain counts of the
        // standard texture.
        return static_cast<ID3DXStandardTextureImp*>(pTexture);
    }
    void WithoutS3TC()
    {
        // The old device is torn down first, so any texture made before this call belongs to a
        // device that is gone. Callers therefore make their textures afterwards.
        TearDown();
        MakeDevice("GL_EXT_texture_compression_s3tc = -1");
    }
    // Result of the last Load call; tests compare it with 0 or with the failure code -2020.
    HRESULT m_nResult = 0;
};

// A 2 x 2 texture with four known pixels.
ID3DXStandardTextureImp* FourPixels(IDirect3DDeviceImp* pDevice)
{
    // Made directly rather than loaded, so the save tests start from known pixels that include
    // alpha values of 0x80 and 0x00.
    auto* const pTexture = new ID3DXStandardTextureImp();
    ID3DXTextureImp::SetupData Data;
    Data.Width = 2;
    Data.Height = 2;
    Data.Format = D3DFMT_A8R8G8B8;
    pTexture->SetupNewEmpty(pDevice, Data, true);
    // Row 0 holds the first two words and row 1 the last two, as A8R8G8B8 words.
    uint32_t const Pixels[4] = {0xFF102030u, 0x80405060u, 0x00708090u, 0xFFA0B0C0u};
    for (int32_t y = 0; y < 2; ++y)
    {
        // Each row is copied separately at its pitch, because the pitch may exceed the 8 bytes of
        // one row.
        std::memcpy(pTexture->Level(0, 0).data + y * pTexture->Level(0, 0).pitch, &Pixels[y * 2], 8);
    }
    return pTexture;
}

Bytes Texts(std::string const& Text)
{
    // The bitmap fixture builds files as strings, and this turns them into the byte vector Load
    // takes.
    return Bytes(Text.begin(), Text.end());
}

Bytes ReadFile(std::filesystem::path const& Path)
{
    std::ifstream In(Path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened yields an empty vector.
    return Bytes(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

TEST_F(TextureFiles, SavedFilesHaveTheirSizesAndDDSLoadsBackWithAndWithoutS3TC)
{
    std::filesystem::path const Folder = support::FreshTestFolder();
    // The second pass rebuilds the device without S3TC, which is why the source texture is made
    // inside the loop.
    for (bool const bS3TC : {true, false})
    {
        if (!bS3TC)
        {
            WithoutS3TC();
        }
        ID3DXStandardTextureImp* const pSource = FourPixels(m_pDevice);
        struct
        {
            D3DXIMAGE_FILEFORMAT eFormat;
            char const* pName;
            size_t nSize;
        } const Files[] = {{D3DXIFF_BMP, "two.bmp", 70}, {D3DXIFF_TGA, "two.tga", 34}, {D3DXIFF_DDS, "two.dds", 144}};
        for (auto const& File : Files)
        {
            std::string const Path = (Folder / File.pName).string();
            ASSERT_EQ(D3DXSaveTextureToFileA(Path.c_str(), File.eFormat, pSource, nullptr), 0);
            Bytes const Saved = ReadFile(Path);
            EXPECT_EQ(Saved.size(), File.nSize) << File.pName;
            // A successful save leaves no file with the .part suffix beside the target.
            EXPECT_FALSE(std::filesystem::exists(Path + ".part"));
            if (File.eFormat == D3DXIFF_BMP)
            {
                // Stored bottom row first, as B, G, R, A bytes; the bitmap
                // reader takes no 32-bit files, so it is read here.
                ASSERT_EQ(Saved.size(), 70u);
                // Offset 54 is the first stored pixel, which is the bottom-left pixel 0x00708090
                // written as 90 80 70 00.
                EXPECT_EQ(Bytes(Saved.begin() + 54, Saved.begin() + 58), Bytes({0x90, 0x80, 0x70, 0x00}));
                // Bytes 66 to 69 are the last pixel of the top row, 0x80405060, so alpha 0x80 is
                // kept.
                EXPECT_EQ(Bytes(Saved.begin() + 66, Saved.end()), Bytes({0x60, 0x50, 0x40, 0x80}));
                continue;
            }
            // TGA and DDS load back with the same pixels.
            ID3DXStandardTextureImp* const pLoaded = Load(Saved);
            ASSERT_NE(pLoaded, nullptr) << File.pName << " " << m_nResult;
            D3DSURFACE_DESC Desc{};
            pLoaded->GetLevelDesc(0, &Desc);
            EXPECT_EQ(Desc.Width, 2u);
            EXPECT_EQ(Desc.Height, 2u);
            uint32_t Expected[4];
            uint32_t Got[4];
            bool bOk = false;
            pSource->GetTextureDataARGB(Expected, bOk);
            ASSERT_TRUE(pLoaded->GetTextureDataARGB(Got, bOk));
            // Got[1] is printed because it is the pixel with partial alpha, the one most likely to
            // differ.
            EXPECT_EQ(std::memcmp(Expected, Got, sizeof(Got)), 0) << File.pName << " " << std::hex << Got[1];
            pLoaded->Release();
        }
        pSource->Release();
    }
}

TEST_F(TextureFiles, AFailedSaveLeavesThePreviousFile)
{
    std::filesystem::path const Path = support::FreshTestFolder() / "flagfiles.dds";
    // Seeds the target with known content so the test can show that failed saves do not touch it.
    std::ofstream(Path, std::ios::binary) << "previous";
    // A compressed texture cannot give 32-bit pixels: nothing is written.
    ID3DXStandardTextureImp* const pCompressed = Load(TransparentDXT1(8, 1));
    ASSERT_NE(pCompressed, nullptr);
    // The texture loaded here is DXT1 on an S3TC device and stays compressed, so the DDS save
    // fails with the shared failure code.
    EXPECT_EQ(D3DXSaveTextureToFileA(Path.string().c_str(), D3DXIFF_DDS, pCompressed, nullptr), -2020);
    EXPECT_EQ(ReadFile(Path), Bytes({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
    // A path into a missing folder cannot be opened.
    ID3DXStandardTextureImp* const pSource = FourPixels(m_pDevice);
    // The "nowhere" folder is never created, so opening the file fails for DDS and PNG alike.
    std::string const Missing = (Path.parent_path() / "nowhere" / "x.dds").string();
    EXPECT_EQ(D3DXSaveTextureToFileA(Missing.c_str(), D3DXIFF_DDS, pSource, nullptr), -2020);
    EXPECT_EQ(D3DXSaveTextureToFileA(Missing.c_str(), D3DXIFF_PNG, pSource, nullptr), -2020);
    // A 1024-character name also fails for BMP.
    std::string const Long(1024, 'a');
    EXPECT_EQ(D3DXSaveTextureToFileA(Long.c_str(), D3DXIFF_BMP, pSource, nullptr), -2020);
    PALETTEENTRY Palette{};
    // A non-null palette makes the save fail even though the path is writable.
    EXPECT_EQ(D3DXSaveTextureToFileA(Path.string().c_str(), D3DXIFF_BMP, pSource, &Palette), -2020);
    pSource->Release();
    pCompressed->Release();
}

TEST_F(TextureFiles, DXT1StaysCompressedWithEveryLevelOnS3TCCards)
{
    // Uses 128 x 128 with all eight levels down to 1 x 1.
    ID3DXStandardTextureImp* const pTexture = Load(TransparentDXT1(128, 8));
    ASSERT_NE(pTexture, nullptr) << m_nResult;
    EXPECT_TRUE(pTexture->IsCompressed());
    // The card gets the form with alpha, so that three-colour blocks keep
    // their transparent pixels as the software decode does.
    EXPECT_EQ(pTexture->GetGLInternalFormat(), static_cast<GLenum>(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT));
    EXPECT_EQ(CountStarting("glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 128, 128"), 1)
        << m_Recording.Text();
    // The chain reports all eight levels from the file, while GetLevelCount reports 1.
    EXPECT_EQ(pTexture->GetLevelCountInChain(), 8);
    EXPECT_EQ(pTexture->GetLevelCount(), 1u);
    // The level is 32 blocks across and 32 down at 8 bytes each, 8192 bytes, so the pitch recorded
    // here is the whole level.
    EXPECT_EQ(pTexture->Level(0, 0).pitch, 32u * 32u * 8u);
    // Level 6 is 2 x 2, still one 4 x 4 block, so its pitch is 8 bytes, and so is that of 1 x 1
    // level 7.
    EXPECT_EQ(pTexture->Level(0, 6).width, 2u);
    EXPECT_EQ(pTexture->Level(0, 6).pitch, 8u);
    EXPECT_EQ(pTexture->Level(0, 7).pitch, 8u);
    // There is one compressed upload per level, and the highest level index is 7.
    EXPECT_EQ(m_Recording.Count("glCompressedTexImage2D"), 8) << m_Recording.Text();
    EXPECT_TRUE(m_Recording.Contains("glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 7)"));
    D3DSURFACE_DESC Desc{};
    pTexture->GetLevelDesc(0, &Desc);
    EXPECT_EQ(Desc.Format, D3DFMT_DXT1);
    pTexture->Release();
}

TEST_F(TextureFiles, WithoutS3TCDXT1IsDecodedAndDXT5Refused)
{
    WithoutS3TC();
    ID3DXStandardTextureImp* const pTexture = Load(TransparentDXT1(8, 4));
    ASSERT_NE(pTexture, nullptr) << m_nResult;
    // Without S3TC the DXT1 blocks are decoded in software into 32-bit pixels.
    EXPECT_FALSE(pTexture->IsCompressed());
    // Colour 0 <= colour 1 and index 3: transparent with green and blue full.
    uint32_t const* const pTop = reinterpret_cast<uint32_t const*>(pTexture->Level(0, 0).data);
    EXPECT_EQ(pTop[0], 0x0000FFFFu);
    // The level is 8 x 8, so index 63 is the last pixel, and level 3 is the 1 x 1 level.
    EXPECT_EQ(pTop[63], 0x0000FFFFu);
    EXPECT_TRUE(pTexture->Level(0, 3).hasData);
    EXPECT_EQ(*reinterpret_cast<uint32_t const*>(pTexture->Level(0, 3).data), 0x0000FFFFu);
    pTexture->Release();

    Bytes DXT5 = DDSHeader(8, 8, MAKEFOURCC('D', 'X', 'T', '5'), 1);
    // 64 bytes is the full size of an 8 x 8 DXT5 image (four 16-byte blocks), so the refusal comes
    // from the format and not from missing data.
    DXT5.resize(DXT5.size() + 64);
    EXPECT_EQ(Load(DXT5), nullptr);
    EXPECT_EQ(m_nResult, -2020);
}

TEST(DXT1Decoding, FourColourAndThreeColourBlocks)
{
    // Colour 0 pure red (0xF800) above colour 1 pure blue (0x001F): four colours.
    uint8_t const FourColours[8] = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0x00, 0x00, 0x00};
    uint32_t Pixels[16];
    Mvask::DecodeDXT1Block(FourColours, Pixels);
    // Five bits of 1 are 255, as cards expand them.
    EXPECT_EQ(Pixels[0], 0xFFFF0000u); // index 0
    EXPECT_EQ(Pixels[1], 0xFF0000FFu); // index 1
    // Red is (2 x 255 + 0) / 3 = 170 = 0xAA and blue is 255 / 3 = 85 = 0x55.
    EXPECT_EQ(Pixels[2], 0xFFAA0055u); // index 2: (2 c0 + c1) / 3
    EXPECT_EQ(Pixels[3], 0xFF5500AAu); // index 3: (c0 + 2 c1) / 3
    EXPECT_EQ(Pixels[4], 0xFFFF0000u);
    // Green has six bits: 0x20 expands to 0x82.
    uint8_t const Green[8] = {0x00, 0x04, 0x00, 0x00, 0, 0, 0, 0};
    Mvask::DecodeDXT1Block(Green, Pixels);
    EXPECT_EQ(Pixels[0], 0xFF008200u);
    // Swapped: three colours and transparency.
    uint8_t const ThreeColours[8] = {0x1F, 0x00, 0x00, 0xF8, 0x0E, 0, 0, 0};
    Mvask::DecodeDXT1Block(ThreeColours, Pixels);
    EXPECT_EQ(Pixels[0], 0xFF7F007Fu); // index 2: (c0 + c1) / 2
    EXPECT_EQ(Pixels[1], 0x0000FFFFu); // index 3
    EXPECT_EQ(Pixels[2], 0xFF0000FFu);
}

TEST_F(TextureFiles, BottomUpTGAFillsTheTopLeftOfPowerOfTwoMemory)
{
    // Type 2 with descriptor 0: 100 x 60 pixels of 24 bits, stored bottom row first.
    Bytes File = TGA(2, 100, 60, 24, 0);
    for (uint32_t nFileRow = 0; nFileRow < 60; ++nFileRow)
    {
        for (uint32_t x = 0; x < 100; ++x)
        {
            // Blue carries the file row, green the column.
            File.insert(File.end(), {static_cast<uint8_t>(nFileRow), static_cast<uint8_t>(x), 7});
        }
    }
    ID3DXStandardTextureImp* const pTexture = Load(File);
    ASSERT_NE(pTexture, nullptr) << m_nResult;
    D3DSURFACE_DESC Desc{};
    pTexture->GetLevelDesc(0, &Desc);
    // The description keeps the file's 100 x 60, while the memory below is enlarged to the next
    // powers of two, 128 x 64.
    EXPECT_EQ(Desc.Width, 100u);
    EXPECT_EQ(Desc.Height, 60u);
    auto const& Top = pTexture->Level(0, 0);
    EXPECT_EQ(Top.width, 128u);
    EXPECT_EQ(Top.height, 64u);
    auto Pixel = [&Top](uint32_t x, uint32_t y) {
        uint32_t c = 0;
        // Reads a 4-byte pixel at the level's pitch, so the padding columns and rows can be
        // checked.
        std::memcpy(&c, Top.data + y * Top.pitch + x * 4, 4);
        return c;
    };
    // The file's last row is the top row.
    EXPECT_EQ(Pixel(0, 0), 0xFF07003Bu);
    EXPECT_EQ(Pixel(99, 59), 0xFF076300u);
    // Pixels outside the 100 x 60 image are zero in the enlarged memory.
    EXPECT_EQ(Pixel(100, 0), 0u);
    EXPECT_EQ(Pixel(5, 60), 0u);
    EXPECT_EQ(Pixel(127, 63), 0u);
    pTexture->Release();
}

TEST_F(TextureFiles, RunLengthTGAAndTheImportersTGAKinds)
{
    // 4 x 1, 32 bits, top-left origin: a run of 3 then one literal pixel.
    Bytes RunLength = TGA(10, 4, 1, 32, 0x20);
    // Packet 0x82 has its top bit set and a count of 2 + 1 = 3 copies of one pixel. Packet 0x00
    // holds one raw pixel.
    RunLength.insert(RunLength.end(), {0x82, 1, 2, 3, 4, 0x00, 5, 6, 7, 8});
    ID3DXStandardTextureImp* pTexture = Load(RunLength);
    ASSERT_NE(pTexture, nullptr) << m_nResult;
    uint32_t const* const pPixels = reinterpret_cast<uint32_t const*>(pTexture->Level(0, 0).data);
    // The bytes land in memory in file order, so 1, 2, 3, 4 reads back as the little-endian word
    // 0x04030201.
    EXPECT_EQ(pPixels[2], 0x04030201u);
    EXPECT_EQ(pPixels[3], 0x08070605u);
    pTexture->Release();

    // A grey image goes to the importer: 8 bits become 1-5-5-5 pixels.
    Bytes Grey = TGA(3, 2, 2, 8, 0x20);
    Grey.insert(Grey.end(), {0, 80, 160, 255});
    pTexture = Load(Grey);
    ASSERT_NE(pTexture, nullptr) << m_nResult;
    EXPECT_EQ(pTexture->GetGLType(), static_cast<GLenum>(GL_UNSIGNED_SHORT_1_5_5_5_REV));
    uint16_t const* const pGrey = reinterpret_cast<uint16_t const*>(pTexture->Level(0, 0).data);
    // Grey 0 gives only the alpha bit. Grey 80 keeps 80 >> 3 = 10 in each five-bit channel.
    EXPECT_EQ(pGrey[0], 0x8000u);
    EXPECT_EQ(pGrey[1], 0x8000u | (10u << 10) | (10u << 5) | 10u);
    pTexture->Release();

    // Colour-mapped, run-length coded, with the colour key cleared and GL compressing it.
    Bytes Mapped = {0, 1, 9, 0, 0, 2, 0, 24, 0, 0, 0, 0};
    Put16(Mapped, 3);
    Put16(Mapped, 1);
    // Packet 0x82 repeats index 1 three times, so every pixel is entry 1: B 0x40, G 0x50, R 0x60.
    Mapped.insert(Mapped.end(), {8, 0x20, 0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x82, 0x01});
    // The key is entry 1 reduced to five bits: R 0x60 >> 3 = 0x0C, G 0x50 >> 3 = 0x0A, B 0x40 >> 3
    // = 0x08. Every pixel therefore matches and is cleared to 0.
    pTexture = Load(Mapped, 0, D3DFMT_DXT1, 0x8000u | (0x0Cu << 10) | (0x0Au << 5) | 0x08u);
    ASSERT_NE(pTexture, nullptr) << m_nResult;
    // Asking for DXT1 picks a compressed GL format, while the level memory still holds the 16-bit
    // words checked below.
    EXPECT_EQ(pTexture->GetGLInternalFormat(), static_cast<GLenum>(GL_COMPRESSED_RGBA_S3TC_DXT1_EXT));
    uint16_t const* const pMapped = reinterpret_cast<uint16_t const*>(pTexture->Level(0, 0).data);
    EXPECT_EQ(pMapped[0], 0u);
    EXPECT_EQ(pMapped[2], 0u);
    pTexture->Release();
}

TEST_F(TextureFiles, BMPGoesThroughTheBitmapReader)
{
    Bytes File = {'B', 'M'};
    // The header gives a file size of 70 and pixel data at 62, after the 54 header bytes and the
    // 8-byte palette. The info block follows: size 40, 2 x 2, one plane, 8 bits, no compression, 8
    // image bytes and 2 palette colours.
    Put32(File, 54 + 8 + 8);
    Put32(File, 0);
    Put32(File, 54 + 8);
    Put32(File, 40);
    Put32(File, 2);
    Put32(File, 2);
    Put16(File, 1);
    Put16(File, 8);
    Put32(File, 0);
    Put32(File, 8);
    Put32(File, 0);
    Put32(File, 0);
    Put32(File, 2);
    Put32(File, 0);
    // Palette: red, blue.
    File.insert(File.end(), {0, 0, 255, 0, 255, 0, 0, 0});
    // Bottom row then top row, padded to four bytes.
    File.insert(File.end(), {1, 1, 0, 0, 0, 1, 0, 0});
    ID3DXStandardTextureImp* const pTexture = Load(File);
    ASSERT_NE(pTexture, nullptr) << m_nResult;
    uint32_t Pixels[4] = {};
    bool bOk = false;
    ASSERT_TRUE(pTexture->GetTextureDataARGB(Pixels, bOk));
    // Rows come back top first: red, blue, then the bottom row's blue. Channel value 255 reads
    // back as 0xF8, which is 255 with its low three bits cleared.
    EXPECT_EQ(Pixels[0], 0xFFF80000u);
    EXPECT_EQ(Pixels[1], 0xFF0000F8u);
    EXPECT_EQ(Pixels[2], 0xFF0000F8u);
    pTexture->Release();
}

TEST_F(TextureFiles, DescriptionOnlyFillsTheInfoAndHandsOutNothing)
{
    D3DXIMAGE_INFO Info{};
    // With this mip-level value the call succeeds without making a texture and only fills Info.
    ID3DXStandardTextureImp* pTexture = Load(TransparentDXT1(16, 1), static_cast<UINT>(-2), D3DFMT_UNKNOWN, 0, &Info);
    EXPECT_EQ(m_nResult, 0);
    EXPECT_EQ(pTexture, nullptr);
    EXPECT_EQ(Info.Width, 16u);
    EXPECT_EQ(Info.Depth, 1u);
    EXPECT_EQ(Info.ResourceType, D3DRTYPE_TEXTURE);
    // No data reaches GL in this mode.
    EXPECT_EQ(m_Recording.Count("glCompressedTexImage2D"), 0);
    Bytes Grey = TGA(3, 5, 3, 8, 0);
    // A 5 x 3 grey image needs 15 pixel bytes.
    Grey.resize(Grey.size() + 15);
    pTexture = Load(Grey, static_cast<UINT>(-2), D3DFMT_UNKNOWN, 0, &Info);
    EXPECT_EQ(m_nResult, 0);
    EXPECT_EQ(Info.Width, 5u);
    EXPECT_EQ(Info.Height, 3u);
}

TEST_F(TextureFiles, HostileFilesAreRefused)
{
    Bytes const Good = TransparentDXT1(16, 5);
    Bytes Truncated = Good;
    // One byte short of the last level.
    Truncated.resize(Good.size() - 1);
    // The sides are 2^30 each, with only 64 bytes following.
    Bytes Huge = DDSHeader(0x40000000, 0x40000000, MAKEFOURCC('D', 'X', 'T', '1'), 1);
    Huge.resize(Huge.size() + 64);
    // Forty levels is more than a 16-pixel side can halve into.
    Bytes TooManyLevels = DDSHeader(16, 16, MAKEFOURCC('D', 'X', 'T', '1'), 40);
    TooManyLevels.resize(TooManyLevels.size() + 4096);
    // 12 x 8 is 3 x 2 blocks of 8 bytes, exactly 48 bytes, so only the 12-pixel side differs from
    // the accepted files.
    Bytes OddCompressed = DDSHeader(12, 8, MAKEFOURCC('D', 'X', 'T', '1'), 1);
    OddCompressed.resize(OddCompressed.size() + 48);
    Bytes BadHeaderSize = Good;
    // The header-size field becomes 0x7D, 125 instead of 124.
    BadHeaderSize[4] = 0x7D;
    Bytes ZeroSide = DDSHeader(0, 16, MAKEFOURCC('D', 'X', 'T', '1'), 1);
    ZeroSide.resize(ZeroSide.size() + 64);
    Bytes RunPastImage = TGA(10, 2, 1, 32, 0);
    // 0xFF starts a run of 128 pixels in an image that holds only 2.
    RunPastImage.insert(RunPastImage.end(), {0xFF, 1, 2, 3, 4});
    Bytes RunPastFile = TGA(10, 4, 4, 32, 0);
    // 0x05 starts a raw packet of 6 pixels, but only one pixel's bytes follow.
    RunPastFile.insert(RunPastFile.end(), {0x05, 1, 2, 3, 4});
    Bytes ShortTGA = TGA(2, 64, 64, 32, 0);
    // 64 x 64 x 4 = 16384 pixel bytes are needed and only 100 are given.
    ShortTGA.resize(ShortTGA.size() + 100);
    Bytes WideTGA = TGA(2, 0xFFFF, 0xFFFF, 32, 0);
    WideTGA.resize(WideTGA.size() + 64);
    Bytes WideGrey = TGA(3, 0xFFFF, 0x7FFF, 8, 0);
    WideGrey.resize(WideGrey.size() + 64);
    Bytes Garbage(300);
    for (size_t i = 0; i < Garbage.size(); ++i)
    {
        Garbage[i] = static_cast<uint8_t>(i * 37 + 11);
    }
    // A BMP header whose width field is 0x7FFFFFFF, padded with zeros to 60 bytes.
    Bytes BadBMP = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    BadBMP.resize(60);
    struct
    {
        char const* pName;
        Bytes const* pData;
    } const Cases[] = {{"truncated DDS", &Truncated}, {"huge DDS", &Huge},
                       {"too many levels", &TooManyLevels}, {"odd compressed", &OddCompressed},
                       {"header size", &BadHeaderSize}, {"zero side", &ZeroSide},
                       {"run past image", &RunPastImage}, {"run past file", &RunPastFile},
                       {"short TGA", &ShortTGA}, {"wide TGA", &WideTGA},
                       {"wide grey TGA", &WideGrey},
                       {"garbage", &Garbage}, {"bad BMP", &BadBMP}};
    for (auto const& Case : Cases)
    {
        EXPECT_EQ(Load(*Case.pData), nullptr) << Case.pName;
        EXPECT_EQ(m_nResult, -2020) << Case.pName;
    }
    // Tiny data reaches no reader.
    Bytes const Tiny = {'D', 'D', 'S', ' ', 0x7C, 0, 0, 0, 1, 2};
    EXPECT_EQ(Load(Tiny), nullptr);
    // The undamaged base file still loads, so each refusal above comes from its damage.
    ID3DXStandardTextureImp* const pGood = Load(Good);
    ASSERT_NE(pGood, nullptr);
    pGood->Release();
}

// An uncompressed DDS of RGB pixels described by its pixel-format flags and
// its red, green, blue and alpha masks, followed by the pixel bytes.
Bytes RGBDDS(uint32_t nWidth, uint32_t nBits, uint32_t nFlags, std::array<uint32_t, 4> const& Masks,
             Bytes const& Pixels)
{
    // Height 1 and one level; the pixel-format flags and masks are then overwritten byte by byte,
    // little-endian.
    Bytes File = DDSHeader(nWidth, 1, 0, 1, nBits);
    for (int32_t i = 0; i < 4; ++i)
    {
        // File offset 80 is the pixel-format flags, and the four masks start at offset 92, red
        // first.
        File[4 + 76 + i] = static_cast<uint8_t>(nFlags >> (8 * i));
        for (int32_t m = 0; m < 4; ++m)
        {
            File[4 + 88 + 4 * m + i] = static_cast<uint8_t>(Masks[static_cast<size_t>(m)] >> (8 * i));
        }
    }
    File.insert(File.end(), Pixels.begin(), Pixels.end());
    return File;
}

TEST_F(TextureFiles, UncompressedDDSPixelsFollowTheirMasks)
{
    constexpr uint32_t kRGB = 0x40;       // pixel-format flags: colour
    constexpr uint32_t kRGBAlpha = 0x41;  // colour and alpha
    struct SCase
    {
        char const* pName;
        Bytes File;
        D3DFORMAT eFormat;  // 0: refused
        GLenum nInternal;
        Bytes Memory;       // the two pixels in memory, in B, G, R(, A) order
        // Cases marked false are expected to fail on the rebuilt device without S3TC.
        bool bWithoutS3TC;  // taken by the reader used where the card has no S3TC
    } const Cases[] = {
        {"X8R8G8B8", RGBDDS(2, 32, kRGB, {0xFF0000, 0xFF00, 0xFF, 0}, {1, 2, 3, 0, 4, 5, 6, 0}), D3DFMT_X8R8G8B8,
         GL_RGB, {1, 2, 3, 255, 4, 5, 6, 255}, true},
        {"alpha flag without alpha mask",
         RGBDDS(2, 32, kRGBAlpha, {0xFF0000, 0xFF00, 0xFF, 0}, {1, 2, 3, 9, 4, 5, 6, 9}), D3DFMT_X8R8G8B8, GL_RGB, {1, 2, 3, 255, 4, 5, 6, 255}, true},
        {"A8R8G8B8", RGBDDS(2, 32, kRGBAlpha, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}, {1, 2, 3, 0, 4, 5, 6, 7}),
         D3DFMT_A8R8G8B8, GL_RGBA, {1, 2, 3, 0, 4, 5, 6, 7}, true},
        {"A8B8G8R8", RGBDDS(2, 32, kRGBAlpha, {0xFF, 0xFF00, 0xFF0000, 0xFF000000}, {3, 2, 1, 0, 6, 5, 4, 7}),
         D3DFMT_A8R8G8B8, GL_RGBA, {1, 2, 3, 0, 4, 5, 6, 7}, true},
        {"X8B8G8R8", RGBDDS(2, 32, kRGB, {0xFF, 0xFF00, 0xFF0000, 0}, {3, 2, 1, 8, 6, 5, 4, 8}), D3DFMT_X8R8G8B8,
         GL_RGB, {1, 2, 3, 255, 4, 5, 6, 255}, true},
        {"alpha first", RGBDDS(2, 32, kRGBAlpha, {0xFF00, 0xFF0000, 0xFF000000, 0xFF}, {7, 3, 2, 1, 0, 6, 5, 4}),
         D3DFMT_A8R8G8B8, GL_RGBA, {1, 2, 3, 7, 4, 5, 6, 0}, true},
        {"R8G8B8", RGBDDS(2, 24, kRGB, {0xFF0000, 0xFF00, 0xFF, 0}, {1, 2, 3, 4, 5, 6}), D3DFMT_R8G8B8, GL_RGB,
         {1, 2, 3, 4, 5, 6}, false},
        {"B8G8R8", RGBDDS(2, 24, kRGB, {0xFF, 0xFF00, 0xFF0000, 0}, {3, 2, 1, 6, 5, 4}), D3DFMT_R8G8B8, GL_RGB,
         {1, 2, 3, 4, 5, 6}, false},
        {"A2B10G10R10", RGBDDS(2, 32, kRGBAlpha, {0x3FF, 0xFFC00, 0x3FF00000, 0xC0000000}, Bytes(8, 1)),
         D3DFMT_UNKNOWN, 0, {}, false},
        {"two channels in one byte", RGBDDS(2, 32, kRGB, {0xFF0000, 0xFF0000, 0xFF, 0}, Bytes(8, 1)),
         D3DFMT_UNKNOWN, 0, {}, false},
        {"R5G6B5", RGBDDS(2, 16, kRGB, {0xF800, 0x07E0, 0x001F, 0}, Bytes(4, 1)), D3DFMT_UNKNOWN, 0, {}, false},
    };
    for (bool bS3TC : {true, false})
    {
        if (!bS3TC)
        {
            WithoutS3TC();
        }
        for (SCase const& Case : Cases)
        {
            coretest::CLogLines Log;
            ID3DXStandardTextureImp* const pTexture = Load(Case.File);
            // A case is taken only if its format is known and the device has S3TC or the case is
            // marked as taken without it.
            bool const bTaken = Case.eFormat != D3DFMT_UNKNOWN && (bS3TC || Case.bWithoutS3TC);
            if (!bTaken)
            {
                EXPECT_EQ(pTexture, nullptr) << Case.pName << " S3TC " << bS3TC;
                EXPECT_EQ(m_nResult, -2020) << Case.pName;
                if (Case.eFormat == D3DFMT_UNKNOWN)
                {
                    // The line names the masks that could not be read.
                    char Masks[64];
                    // The red mask is rebuilt from its three low bytes, which hold every red mask
                    // used in the refused cases.
                    unsigned const nRed = Case.File[4 + 88] | Case.File[4 + 89] << 8 | Case.File[4 + 90] << 16;
                    std::snprintf(Masks, sizeof Masks, "masks red %08X", nRed);
                    EXPECT_EQ(coretest::CLogLines::Count("DDS pixel layout not read"), 1) << Case.pName;
                    EXPECT_EQ(coretest::CLogLines::Count(Masks), 1) << Case.pName << " " << Masks;
                }
                continue;
            }
            ASSERT_NE(pTexture, nullptr) << Case.pName << " S3TC " << bS3TC << ": " << m_nResult;
            D3DSURFACE_DESC Desc{};
            pTexture->GetLevelDesc(0, &Desc);
            EXPECT_EQ(Desc.Format, Case.eFormat) << Case.pName;
            EXPECT_EQ(pTexture->GetGLInternalFormat(), Case.nInternal) << Case.pName;
            // Only as many bytes as the case lists are compared, so the padding of wider rows is
            // ignored.
            Bytes const Memory(pTexture->Level(0, 0).data, pTexture->Level(0, 0).data + Case.Memory.size());
            EXPECT_EQ(Memory, Case.Memory) << Case.pName << " S3TC " << bS3TC;
            // Only the 32-bit GL_RGB cases are checked for the upload line.
            if (Case.nInternal == GL_RGB && Case.Memory.size() == 8)
            {
                // Opaque on the card whatever the padding byte held.
                EXPECT_EQ(CountStarting("glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 1, 0, GL_BGRA, "
                                        "GL_UNSIGNED_INT_8_8_8_8_REV"),
                          1)
                    << Case.pName << m_Recording.Text();
            }
            // Clearing the recording makes the next case's CountStarting see only its own upload.
            m_Recording.Clear();
            pTexture->Release();
        }
    }
}

TEST_F(TextureFiles, SixteenBitBMPsAreReadByTheirMasks)
{
    using bitmapfixture::BitFieldFile;
    using bitmapfixture::Bytes;
    struct SCase
    {
        char const* pName;
        std::string File;
        // Channels read back with their low three bits cleared: a full channel gives 0xF8.
        uint32_t Pixels[2]; // as read back, A8R8G8B8
    } const Cases[] = {
        {"5-6-5", BitFieldFile(2, 1, 0xF800, 0x07E0, 0x001F) + Bytes({0x00, 0xF8, 0xE0, 0x07}),
         {0xFFF80000u, 0xFF00F800u}},
        {"5-5-5 with masks", BitFieldFile(2, 1, 0x7C00, 0x03E0, 0x001F) + Bytes({0x1F, 0x00, 0x00, 0x7C}),
         {0xFF0000F8u, 0xFFF80000u}},
        {"4-4-4", BitFieldFile(2, 1, 0x0F00, 0x00F0, 0x000F) + Bytes({0x0F, 0x00, 0xF0, 0x00}),
         {0xFF0000F8u, 0xFF00F800u}},
        {"4-4-4-4", BitFieldFile(2, 1, 0x0F00, 0x00F0, 0x000F, 0xF000, 108) + Bytes({0x00, 0x0F, 0xF0, 0xF0}),
         {0x00F80000u, 0xFF00F800u}},
        {"5-5-5 without masks", bitmapfixture::Header(2, 1, 16, 0) + Bytes({0xE0, 0x03, 0x00, 0x7C}),
         {0xFF00F800u, 0xFFF80000u}},
    };
    for (auto const& Case : Cases)
    {
        ID3DXStandardTextureImp* const pTexture = Load(Texts(Case.File));
        ASSERT_NE(pTexture, nullptr) << Case.pName << ": " << m_nResult;
        uint32_t Pixels[2] = {};
        bool bOk = false;
        ASSERT_TRUE(pTexture->GetTextureDataARGB(Pixels, bOk)) << Case.pName;
        EXPECT_EQ(Pixels[0], Case.Pixels[0]) << Case.pName;
        EXPECT_EQ(Pixels[1], Case.Pixels[1]) << Case.pName;
        pTexture->Release();
    }
}

TEST_F(TextureFiles, BMPsTheBitmapReaderRefusesGiveNoTexture)
{
    using bitmapfixture::BitFieldFile;
    using bitmapfixture::Bytes;
    using bitmapfixture::Header;
    struct SCase
    {
        char const* pName;
        std::string File;
        char const* pReason;
    } const Cases[] = {
        {"run-length 24-bit", Header(2, 1, 24, 4) + std::string(8, '\0'), "compression 4"},
        {"one bit with compression 3", BitFieldFile(8, 1, 0, 0, 0, 0, 40, 1) + std::string(4, '\0'),
         "16-bit bitmaps only"},
        {"damaged run-length", Header(4, 2, 8, 1) + Bytes({4, 1, 0, 0, 9, 2, 0, 1}), "run leaves its row"},
        {"masks that overlap", BitFieldFile(2, 1, 0xFC00, 0x07E0, 0x001F) + std::string(4, '\0'),
         "red 0000FC00, green 000007E0"},
    };
    for (auto const& Case : Cases)
    {
        coretest::CLogLines Log;
        EXPECT_EQ(Load(Texts(Case.File)), nullptr) << Case.pName;
        EXPECT_EQ(m_nResult, -2020) << Case.pName;
        EXPECT_EQ(coretest::CLogLines::Count(std::string("BMP file not read: ")), 1) << Case.pName;
        EXPECT_EQ(coretest::CLogLines::Count(Case.pReason), 1) << Case.pName;
    }
}

TEST_F(TextureFiles, SixteenBitTGAColourMapsHoldAlphaOnlyWhereTheDescriptorSaysSo)
{
    // A 2 x 1 colour-mapped image of two 16-bit entries: white without its
    // top bit and red with it.
    auto Mapped = [](uint8_t nDescriptor) {
        // Type 1 is an uncompressed colour map with two 16-bit entries. The image is 2 x 1 at 8
        // bits.
        Bytes File = {0, 1, 1, 0, 0, 2, 0, 16, 0, 0, 0, 0};
        Put16(File, 2);
        Put16(File, 1);
        // The low bits of the descriptor carry the alpha bit count, and 0x20 sets the top-left
        // origin.
        File.insert(File.end(), {8, static_cast<uint8_t>(nDescriptor | 0x20)});
        Put16(File, 0x7FFF);
        Put16(File, 0x8000 | (0x1F << 10));
        File.insert(File.end(), {0, 1});
        return File;
    };
    struct
    {
        uint8_t nAlphaBits;
        uint32_t Pixels[2];
    } const Cases[] = {{0, {0xFFF8F8F8u, 0xFFF80000u}}, {1, {0x00F8F8F8u, 0xFFF80000u}}};
    for (auto const& Case : Cases)
    {
        ID3DXStandardTextureImp* const pTexture = Load(Mapped(Case.nAlphaBits));
        ASSERT_NE(pTexture, nullptr) << m_nResult;
        uint32_t Pixels[2] = {};
        bool bOk = false;
        ASSERT_TRUE(pTexture->GetTextureDataARGB(Pixels, bOk));
        EXPECT_EQ(Pixels[0], Case.Pixels[0]) << int{Case.nAlphaBits};
        EXPECT_EQ(Pixels[1], Case.Pixels[1]) << int{Case.nAlphaBits};
        pTexture->Release();
    }
}

// A cube map of 32-bit pixels: six faces of one level.
Bytes CubeFile(uint32_t nSide)
{
    // The FourCC field carries the D3DFORMAT value itself, so the pixel format uses the FourCC
    // flag.
    Bytes File = DDSHeader(nSide, nSide, D3DFMT_A8R8G8B8, 1);
    // Caps: complex; caps 2: cube map with every face.
    File[4 + 104] |= 0x08;
    File[4 + 109] = 0xFE;
    // Six faces of nSide x nSide 4-byte pixels, all set to 0x44.
    File.resize(File.size() + 6 * nSide * nSide * 4, 0x44);
    return File;
}

TEST_F(TextureFiles, CubeMapsLoadSixFacesAndOddOnesFailWhereNothingEnlargesThem)
{
    ID3DXStandardTextureImp* pTexture = Load(CubeFile(4));
    ASSERT_NE(pTexture, nullptr) << m_nResult;
    EXPECT_EQ(pTexture->GetGLTarget(), static_cast<GLenum>(GL_TEXTURE_CUBE_MAP));
    // Positive X and negative Z are the first and last cube faces, and each gets its own upload.
    EXPECT_EQ(CountStarting("glTexImage2D(GL_TEXTURE_CUBE_MAP_POSITIVE_X, 0"), 1) << m_Recording.Text();
    EXPECT_EQ(CountStarting("glTexImage2D(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0"), 1);
    pTexture->Release();

    TearDown();
    // Without non-power-of-two support, a 3-pixel cube face has no way to load, since cube maps
    // are not enlarged.
    MakeDevice("GL_ARB_texture_non_power_of_two = -1");
    coretest::CLogLines Log;
    EXPECT_EQ(Load(CubeFile(3)), nullptr);
    EXPECT_EQ(m_nResult, -2020);
    EXPECT_EQ(coretest::CLogLines::Count("Cube maps are not enlarged"), 1);
}
} // namespace
} // namespace texturetest
