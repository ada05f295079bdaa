// The flag atlas's build from the flag files and its cache: what is written where, when it is rebuilt, and hostile flag and cache files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "game/country/countrydatabase.h"
#include "graphics/render/rendersupport.h"
#include "shell/d3d9/d3d9.h"
#include "support/memoryio.h"
#include "views/map/flagatlascache.h"
#include "views/map/flagtexturemap.h"
#include "views/map/rz5graphics.h"

namespace
{
namespace fs = std::filesystem;

// The flag folder in the game's backslash form; CacheFolder maps each such folder string to a
// cache folder of its own.
constexpr char const* ATLAS_FLAG_FOLDER = "gfx\\flags";
// The colour of a cell whose flag did not load, and of the cells past the last country.
constexpr uint32_t ATLAS_WHITE = 0xFFFFFFFFu;

// A flag of one colour with a block of the second in its upper-left quarter.
std::string TwoColourFlagTga(int32_t nWidth, int32_t nHeight, uint32_t nColour, uint32_t nCorner)
{
    // The pixels follow an 18-byte header at four bytes each, so pixel (x, y) starts at 18 + 4 *
    // (y * width + x); for a 64 by 64 flag the block is 32 by 32.
    std::string Bytes = rendertest::TgaBytes(nWidth, nHeight, nColour);
    for (int32_t y = 0; y < nHeight / 2; ++y)
    {
        for (int32_t x = 0; x < nWidth / 2; ++x)
        {
            size_t const nAt = 18 + 4 * (static_cast<size_t>(y) * nWidth + x);
            for (int32_t i = 0; i < 4; ++i)
            {
                // Writes the colour lowest byte first, so 0xAARRGGBB lands in the file as blue,
                // green, red, alpha, the order of a 32-bit TGA pixel.
                Bytes[nAt + i] = static_cast<char>((nCorner >> (8 * i)) & 0xFF);
            }
        }
    }
    return Bytes;
}

uint32_t AtlasTexel(std::vector<uint32_t> const& Image, int32_t nWidth, int32_t x, int32_t y)
{
    // Row-major lookup in an image of nWidth texels per row.
    return Image[static_cast<size_t>(y) * nWidth + x];
}

// The texels of a texture's level 0, read back through a read-only lock.
std::vector<uint32_t> ReadBackAtlasTexels(IDirect3DTexture9* pTexture, int32_t nWidth, int32_t nHeight)
{
    std::vector<uint32_t> Texels;
    D3DLOCKED_RECT Locked{};
    // Returns an empty vector when there is no texture or the lock fails, which the size checks in
    // the tests then report.
    if (pTexture == nullptr || pTexture->LockRect(0, &Locked, nullptr, D3DLOCK_READONLY) != 0)
    {
        return Texels;
    }
    for (int32_t y = 0; y < nHeight; ++y)
    {
        // Rows are stepped by the lock's pitch, which can exceed width times four, so only the
        // first nWidth texels of each row are copied.
        auto const* pRow = reinterpret_cast<uint32_t const*>(static_cast<unsigned char const*>(Locked.pBits) +
                                                             static_cast<size_t>(y) * static_cast<size_t>(Locked.Pitch));
        Texels.insert(Texels.end(), pRow, pRow + nWidth);
    }
    // Reached only after a successful lock, since the early return skips it.
    pTexture->UnlockRect(0);
    return Texels;
}

// The game graphics object over a scripted card, a country database of the
// test's tags, flags in the scratch data folder, the cache in its own folder.
class FlagAtlas : public rendertest::CRecordedGraphics
{
protected:
public:
    void SetUp() override
    {
        rendertest::CRecordedGraphics::SetUp();
        // Points the cache at a folder inside the scratch folder before the game object is made,
        // so every cache path the tests see starts with m_CacheBase.
        m_CacheBase = m_Folder / "usercache";
        setenv("RZ5_CACHE_DIR", m_CacheBase.c_str(), 1);
        // Drops the base's graphics object; the game graphics built next over a fresh device is
        // what these tests drive.
        m_pGraphics.reset();
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        m_pGame = std::make_unique<CRZ5Graphics>(pDirect3D, nullptr, m_Settings);
        // Three countries by default; with the placeholder that makes four cells, a 2 by 2 grid of
        // 64-texel cells, 128 by 128 texels.
        SetCountries("SRN = { } CRV = { } PAP = { }\n");
    }
protected:
    void TearDown() override
    {
        // The game goes before the country database and the environment variable it was made with.
        m_pGame.reset();
        CCountryDataBase::UninitialiseInstance();
        unsetenv("RZ5_CACHE_DIR");
        std::error_code Error;
        // Gives the owner back all rights on gfx, which the read-only test takes away, before the
        // base tear-down runs; the error_code form keeps a missing folder from throwing.
        fs::permissions(m_Folder / "gfx", fs::perms::owner_all, fs::perm_options::add, Error);
        rendertest::CRecordedGraphics::TearDown();
    }
public:
    void SetCountries(std::string const& Text)
    {
        support::CMemoryReader Countries(Text);
        // Uninitialises before reading, so each call replaces the set of countries; the
        // country-removed case depends on this.
        CCountryDataBase::UninitialiseInstance();
        CCountryDataBase::AccessInstance()->InitFromFile(Countries.get(), nullptr);
    }
    CCountryDataBase const& Countries() const { return *CCountryDataBase::AccessInstance(); }
    fs::path FlagPath(std::string const& Tag) const { return m_Folder / "gfx" / "flags" / (Tag + ".tga"); }
    // Flags written a minute in the past, so a cache written now is newer.
    void WriteFlag(std::string const& Tag, std::string const& Bytes)
    {
        Write("gfx/flags/" + Tag + ".tga", Bytes);
        // Sixty seconds back, so a list written during the next build is newer than every flag.
        SetAge(FlagPath(Tag), std::chrono::seconds(-60));
    }
    static void SetAge(fs::path const& Path, std::chrono::seconds Offset)
    {
        // Sets the time relative to now, so a negative offset makes the file older.
        fs::last_write_time(Path, fs::file_time_type::clock::now() + Offset);
    }
    void WriteSampleFlags()
    {
        // SRN and CRV carry a corner block so their cells show two colours; PAP is 32 by 16 and is
        // stretched into its 64 by 64 cell.
        WriteFlag("SRN", TwoColourFlagTga(64, 64, 0xFF1E5AC8u, 0xFFFFFFFFu));
        WriteFlag("CRV", TwoColourFlagTga(64, 64, 0xFFC83228u, 0xFF000000u));
        WriteFlag("PAP", rendertest::TgaBytes(32, 16, 0xFFF5EB96u));
    }
protected:
    CFlagTexturemap& Atlas() { return m_pGame->GetFlagTexturemap(); }
    // Builds the atlas, from the cache when it is up to date, from the flag files otherwise;
    // WasRebuilt tells which happened.
    void Build() { Atlas().CreatTexturesFromDisc(ATLAS_FLAG_FOLDER, Countries(), *m_pGame); }
    // Asks whether a build would rebuild, without building.
    bool NeedsRebuild() const { return m_pGame->GetFlagTexturemap().NeedsUpdade(ATLAS_FLAG_FOLDER, Countries()); }
public:
    // Both paths go through the current directory settings, so a mod folder changes them.
    std::string ListPath() const { return CFlagTexturemap::GetListPath(ATLAS_FLAG_FOLDER); }
    std::string AtlasPath() const { return CFlagTexturemap::GetAtlasPath(ATLAS_FLAG_FOLDER); }

protected:

    std::unique_ptr<CRZ5Graphics> m_pGame;
    fs::path m_CacheBase;
};

TEST_F(FlagAtlas, ABuildWritesTheAtlasAndTheListIntoTheCachePlaceAndTheNextStartLoadsThem)
{
    WriteSampleFlags();
    // No cache exists yet in the fresh cache folder.
    ASSERT_TRUE(NeedsRebuild());
    Build();
    EXPECT_TRUE(Atlas().WasRebuilt());
    ASSERT_NE(Atlas().GetTexture(), nullptr);
    ASSERT_EQ(Atlas().GetMatrixDimesions(), std::make_pair(2, 2)) << "four countries with the placeholder";
    int32_t const nWidth = Atlas().GetImageWidth();
    ASSERT_EQ(nWidth, 128);
    ASSERT_EQ(Atlas().GetImageHeight(), 128);

    // The cache lies in the user's cache place, none of it in the data folder.
    EXPECT_EQ(ListPath().rfind(m_CacheBase.string(), 0), 0u) << ListPath();
    EXPECT_EQ(AtlasPath().rfind(m_CacheBase.string(), 0), 0u) << AtlasPath();
    // Only folders and the flag files themselves may be under gfx after the build.
    for (fs::directory_entry const& Entry : fs::recursive_directory_iterator(m_Folder / "gfx"))
    {
        EXPECT_TRUE(Entry.is_directory() || Entry.path().extension() == ".tga") << Entry.path();
    }
    // The list names each flag file in country order, each followed by one space.
    EXPECT_EQ(support::ReadWholeFile(ListPath()), "SRN.tga CRV.tga PAP.tga ");
    std::vector<uint32_t> const Built = Atlas().GetBuiltImage();
    ASSERT_EQ(Built.size(), 128u * 128u);
    // The atlas on disk is exactly the built image in the layout DdsFileBytes makes, and no .part
    // file is left behind.
    EXPECT_EQ(support::ReadWholeFile(AtlasPath()), flagatlascache::DdsFileBytes(Built, 128, 128));
    EXPECT_FALSE(fs::exists(AtlasPath() + ".part"));
    EXPECT_FALSE(fs::exists(ListPath() + ".part"));

    // Cells: SRN (id 1) upper left, CRV right of it, PAP (32 x 16) stretched below, the fourth cell white.
    struct SCase
    {
        int32_t x;
        int32_t y;
        uint32_t nColour;
    };
    // Opposite corners of each colour region: SRN's corner block up to 31, its ground from 32,
    // CRV's block at x 64 to 95, its ground from 96, PAP's one colour over the whole lower-left
    // cell, and the empty fourth cell.
    SCase const Cases[] = {
        {0, 0, 0xFFFFFFFFu},   {31, 31, 0xFFFFFFFFu}, {32, 32, 0xFF1E5AC8u},  {63, 63, 0xFF1E5AC8u},
        {64, 0, 0xFF000000u},  {95, 31, 0xFF000000u}, {96, 0, 0xFFC83228u},   {127, 63, 0xFFC83228u},
        {0, 64, 0xFFF5EB96u},  {63, 127, 0xFFF5EB96u}, {64, 64, ATLAS_WHITE}, {127, 127, ATLAS_WHITE},
    };
    // Checks the uploaded texture as well as the CPU image, so the two agree cell by cell.
    std::vector<uint32_t> const Texels = ReadBackAtlasTexels(Atlas().GetTexture(), 128, 128);
    ASSERT_EQ(Texels.size(), Built.size());
    for (SCase const& Case : Cases)
    {
        EXPECT_EQ(AtlasTexel(Built, nWidth, Case.x, Case.y), Case.nColour) << Case.x << ", " << Case.y;
        EXPECT_EQ(AtlasTexel(Texels, nWidth, Case.x, Case.y), Case.nColour) << Case.x << ", " << Case.y;
    }

    // The next start takes the cache and shows the same picture.
    EXPECT_FALSE(NeedsRebuild());
    Build();
    EXPECT_FALSE(Atlas().WasRebuilt());
    // Loading from the cache leaves the built image empty, yet the texture read back still matches
    // the first build's image.
    EXPECT_TRUE(Atlas().GetBuiltImage().empty());
    EXPECT_EQ(ReadBackAtlasTexels(Atlas().GetTexture(), 128, 128), Built);
    // All three flags loaded, so no missing-flag line was logged.
    EXPECT_EQ(Count(LOG_KEY_ERROR, "Missing flag"), 0);
}

// What happens to the flags, the countries or the cache after a build, and whether the next start rebuilds.
TEST_F(FlagAtlas, EveryChangeThatMattersRebuildsAndNothingElseDoes)
{
    struct SCase
    {
        char const* pWhat;
        std::function<void(FlagAtlas&)> Change;
        bool bRebuild;
        // Whether the start's rebuild makes the cache good again (a missing flag or an atlas that cannot be written keep it stale).
        bool bSettles = true;
    };
    // The cases show the check goes by file times and names, not contents: a changed flag dated
    // older than the list is not rebuilt and the same names in another order and spacing pass,
    // while a lowercase pap.tga, an empty, damaged or overlong list, or an atlas cut, resized, not
    // a DDS or turned into a directory all force a rebuild.
    std::vector<SCase> const Cases = {
        {"nothing", [](FlagAtlas&) {}, false},
        {"a flag deleted", [](FlagAtlas& t) { fs::remove(t.FlagPath("CRV")); }, true, false},
        {"a flag touched",
         [](FlagAtlas& t)
         {
             // List 30 s back, CRV 10 s back: the flag is newer than the list, so the next start
             // rebuilds.
             SetAge(t.ListPath(), std::chrono::seconds(-30));
             SetAge(t.FlagPath("CRV"), std::chrono::seconds(-10));
         },
         true},
        {"a flag a second older than the list",
         [](FlagAtlas& t)
         {
             // CRV 31 s back against a list 30 s back: older, so nothing is rebuilt.
             SetAge(t.ListPath(), std::chrono::seconds(-30));
             SetAge(t.FlagPath("CRV"), std::chrono::seconds(-31));
         },
         false},
        {"an older flag written", [](FlagAtlas& t) { t.WriteFlag("CRV", rendertest::TgaBytes(64, 64, 0xFF00FF00u)); }, false},
        {"a country added", [](FlagAtlas& t) { t.SetCountries("SRN = { } CRV = { } PAP = { } HLV = { }\n"); }, true, false},
        {"a country added with its flag",
         [](FlagAtlas& t)
         {
             t.SetCountries("SRN = { } CRV = { } PAP = { } HLV = { }\n");
             t.WriteFlag("HLV", rendertest::TgaBytes(64, 64, 0xFF00FF00u));
         },
         true},
        {"a country removed", [](FlagAtlas& t) { t.SetCountries("SRN = { } CRV = { }\n"); }, true},
        {"the list deleted", [](FlagAtlas& t) { fs::remove(t.ListPath()); }, true},
        {"the atlas deleted", [](FlagAtlas& t) { fs::remove(t.AtlasPath()); }, true},
        {"the list short", [](FlagAtlas& t) { support::WriteWholeFile(t.ListPath(), "SRN.tga CRV.tga "); }, true},
        {"the list renamed", [](FlagAtlas& t) { support::WriteWholeFile(t.ListPath(), "SRN.tga CRV.tga pap.tga "); }, true},
        {"the list damaged", [](FlagAtlas& t) { support::WriteWholeFile(t.ListPath(), std::string("\0\xff{}=\"", 6)); }, true},
        {"the list empty", [](FlagAtlas& t) { support::WriteWholeFile(t.ListPath(), ""); }, true},
        {"the list too long",
         [](FlagAtlas& t) { support::WriteWholeFile(t.ListPath(), std::string(flagatlascache::MAX_LIST_BYTES + 1, ' ')); },
         true},
        {"the list rewritten without its spaces' order",
         [](FlagAtlas& t)
         {
             // The same three names, reordered, with tabs, newlines and doubled spaces.
             support::WriteWholeFile(t.ListPath(), "\n PAP.tga\tSRN.tga  CRV.tga");
             SetAge(t.ListPath(), std::chrono::seconds(0));
         },
         false},
        {"the atlas cut",
         [](FlagAtlas& t)
         {
             std::string const Bytes = support::ReadWholeFile(t.AtlasPath());
             // One byte short of the full atlas.
             support::WriteWholeFile(t.AtlasPath(), Bytes.substr(0, Bytes.size() - 1));
         },
         true},
        {"the atlas cut in its header",
         [](FlagAtlas& t) { support::WriteWholeFile(t.AtlasPath(), support::ReadWholeFile(t.AtlasPath()).substr(0, 100)); },
         true},
        {"the atlas of another size",
         [](FlagAtlas& t) { support::WriteWholeFile(t.AtlasPath(), rendertest::DdsBytes(64, 128, 0xFFFFFFFFu)); },
         true},
        {"the atlas not a DDS",
         [](FlagAtlas& t)
         {
             std::string Bytes = support::ReadWholeFile(t.AtlasPath());
             // Spoils the first byte of the "DDS " magic.
             Bytes[0] = 'X';
             support::WriteWholeFile(t.AtlasPath(), Bytes);
         },
         true},
        {"the atlas a directory",
         [](FlagAtlas& t)
         {
             fs::remove(t.AtlasPath());
             // A directory at the atlas path makes writing the atlas fail, so this case does not
             // settle.
             fs::create_directories(t.AtlasPath());
         },
         true, false},
    };
    for (SCase const& Case : Cases)
    {
        // Each case starts from the sample flags and countries and an empty cache, and the first
        // build must leave a good cache.
        SetCountries("SRN = { } CRV = { } PAP = { }\n");
        WriteSampleFlags();
        fs::remove_all(m_CacheBase);
        Build();
        ASSERT_TRUE(Atlas().WasRebuilt()) << Case.pWhat;
        ASSERT_FALSE(NeedsRebuild()) << Case.pWhat;
        Case.Change(*this);
        EXPECT_EQ(NeedsRebuild(), Case.bRebuild) << Case.pWhat;
        Build();
        EXPECT_EQ(Atlas().WasRebuilt(), Case.bRebuild) << Case.pWhat;
        EXPECT_NE(Atlas().GetTexture(), nullptr) << Case.pWhat;
        // After the start's own build, a rebuild is still due only where bSettles is false.
        EXPECT_EQ(NeedsRebuild(), !Case.bSettles) << Case.pWhat << ": after the start";
        fs::remove(FlagPath("HLV"));
        // remove_all also takes away the directory the last case puts at the atlas path.
        fs::remove_all(AtlasPath());
    }
}

TEST_F(FlagAtlas, FlagsThatDoNotLoadLeaveWhiteCellsAndALogLine)
{
    std::string const Good = rendertest::TgaBytes(64, 64, 0xFF102030u);
    struct SCase
    {
        char const* pWhat;
        std::string Bytes;
        bool bShows;
    };
    // Each bad CRV file must leave only CRV's cell white; "cut in the pixels" keeps the header and
    // 10 of 64 rows, 2578 bytes, while a 7 by 3 flag is stretched and a single pixel fills the
    // cell.
    SCase const Cases[] = {
        {"a good flag", Good, true},
        {"an empty file", "", false},
        {"cut in the header", Good.substr(0, 10), false},
        {"cut in the pixels", Good.substr(0, 18 + 64 * 4 * 10), false},
        {"damaged header", std::string("\x00\x00\x7f\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\xff\x20\x28", 18) +
                               Good.substr(18), false},
        {"random bytes", std::string(4096, '\x5a'), false},
        {"wrong size, stretched", rendertest::TgaBytes(7, 3, 0xFF102030u), true},
        {"one pixel", rendertest::TgaBytes(1, 1, 0xFF102030u), true},
    };
    for (SCase const& Case : Cases)
    {
        // Clears the log so the missing-flag count belongs to this case alone.
        m_pLog->Lines().clear();
        // An empty cache makes each build read the flags.
        fs::remove_all(m_CacheBase);
        WriteFlag("SRN", rendertest::TgaBytes(64, 64, 0xFF00FF00u));
        WriteFlag("CRV", Case.Bytes);
        WriteFlag("PAP", rendertest::TgaBytes(64, 64, 0xFF0000FFu));
        Build();
        ASSERT_NE(Atlas().GetTexture(), nullptr) << Case.pWhat;
        std::vector<uint32_t> const& Built = Atlas().GetBuiltImage();
        ASSERT_EQ(Built.size(), 128u * 128u) << Case.pWhat;
        uint32_t const nExpected = Case.bShows ? 0xFF102030u : ATLAS_WHITE;
        // CRV is country 2, the upper-right cell, so (64, 0) and (127, 63) are its opposite
        // corners.
        EXPECT_EQ(AtlasTexel(Built, 128, 64, 0), nExpected) << Case.pWhat;
        EXPECT_EQ(AtlasTexel(Built, 128, 127, 63), nExpected) << Case.pWhat;
        EXPECT_EQ(AtlasTexel(Built, 128, 0, 0), 0xFF00FF00u) << Case.pWhat << ": the neighbours keep their flags";
        EXPECT_EQ(AtlasTexel(Built, 128, 0, 64), 0xFF0000FFu) << Case.pWhat;
        EXPECT_EQ(Count(LOG_KEY_ERROR, "Missing flag for CRV"), Case.bShows ? 0 : 1) << Case.pWhat;
    }
}

TEST_F(FlagAtlas, AnUnwritableCacheIsLoggedAndTheAtlasStillBuilt)
{
    WriteSampleFlags();
    // The cache place is a file: no folder can be made under it.
    support::WriteWholeFile(m_CacheBase, "in the way");
    Build();
    EXPECT_TRUE(Atlas().WasRebuilt());
    ASSERT_NE(Atlas().GetTexture(), nullptr);
    // (127, 63) lies in CRV's ground, so the texture shows the built atlas although nothing was
    // saved.
    EXPECT_EQ(AtlasTexel(ReadBackAtlasTexels(Atlas().GetTexture(), 128, 128), 128, 127, 63), 0xFFC83228u);
    EXPECT_EQ(Count(LOG_KEY_ERROR, "could not be written"), 1);
    // With no cache written, the next start rebuilds again.
    EXPECT_TRUE(NeedsRebuild());
    Build();
    EXPECT_NE(Atlas().GetTexture(), nullptr);
}

TEST_F(FlagAtlas, AReadOnlyDataFolderStillStartsAndGetsNothingWritten)
{
    WriteSampleFlags();
    // Takes write access off flags and gfx for everyone.
    fs::permissions(m_Folder / "gfx" / "flags", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::permissions(m_Folder / "gfx", fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    Build();
    ASSERT_NE(Atlas().GetTexture(), nullptr);
    // The list exists because the cache lives under m_CacheBase, not in the read-only data folder.
    EXPECT_TRUE(fs::exists(ListPath()));
    Build();
    // The cache from the first build is taken.
    EXPECT_FALSE(Atlas().WasRebuilt());
    // TearDown restores gfx as well, in case the assertion above ends the test early.
    fs::permissions(m_Folder / "gfx", fs::perms::owner_all, fs::perm_options::add);
    fs::permissions(m_Folder / "gfx" / "flags", fs::perms::owner_all, fs::perm_options::add);
    int32_t nFiles = 0;
    for (fs::directory_entry const& Entry : fs::recursive_directory_iterator(m_Folder / "gfx"))
    {
        nFiles += Entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(nFiles, 3) << "the three flags and nothing else";
}

TEST_F(FlagAtlas, ACacheThatPassesTheChecksButDoesNotLoadIsBuiltAfterAll)
{
    WriteSampleFlags();
    Build();
    // A header that claims 16 levels of a mipmapped texture over one level's pixels: the size checks pass,
    // the texture loader refuses it.
    std::string Bytes = support::ReadWholeFile(AtlasPath());
    Bytes[28] = 16;
    Bytes[108] = static_cast<char>(Bytes[108] | 0x08);
    Bytes[110] = static_cast<char>(Bytes[110] | 0x40);
    support::WriteWholeFile(AtlasPath(), Bytes);
    SetAge(ListPath(), std::chrono::seconds(0));
    // The altered header still passes the size checks, so the cache counts as up to date.
    ASSERT_FALSE(NeedsRebuild());
    m_pLog->Lines().clear();
    // The build logs "could not be read" once, rebuilds and writes a good cache, so the last check
    // needs no rebuild.
    Build();
    EXPECT_TRUE(Atlas().WasRebuilt());
    EXPECT_EQ(Count(LOG_KEY_ERROR, "could not be read"), 1);
    ASSERT_NE(Atlas().GetTexture(), nullptr);
    // (96, 0) is in CRV's ground.
    EXPECT_EQ(AtlasTexel(ReadBackAtlasTexels(Atlas().GetTexture(), 128, 128), 128, 96, 0), 0xFFC83228u);
    EXPECT_FALSE(NeedsRebuild());
}

TEST_F(FlagAtlas, AModThatExtendsTheGraphicsFolderLendsItsFlagsAndKeepsItsOwnCache)
{
    WriteSampleFlags();
    Build();
    std::string const GameList = ListPath();
    // The mod gives only CRV, in one colour, dated a minute back like the game's flags.
    Write("mod/m/gfx/flags/CRV.tga", rendertest::TgaBytes(64, 64, 0xFF00FF00u));
    SetAge(m_Folder / "mod" / "m" / "gfx" / "flags" / "CRV.tga", std::chrono::seconds(-60));
    struct SCase
    {
        int32_t nAction;
        uint32_t nCrv;
        uint32_t nSrn;
    };
    // Extend: the mod's CRV, the game's SRN; replace: the mod's CRV, no SRN in the mod's folder.
    SCase const Cases[] = {{CDirectorySettings::MOD_EXTEND, 0xFF00FF00u, 0xFF1E5AC8u},
                           {CDirectorySettings::MOD_REPLACE, 0xFF00FF00u, ATLAS_WHITE}};
    for (SCase const& Case : Cases)
    {
        // Fresh directory settings for each case, so EXTEND and REPLACE do not mix.
        CDirectorySettings::Deinit();
        CDirectorySettings::Init();
        CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::GFX, CString("gfx"), CString("mod/m/gfx"),
                                                           Case.nAction);
        // The mod's folder setting gives the cache a path of its own.
        EXPECT_NE(ListPath(), GameList) << Case.nAction;
        Build();
        EXPECT_TRUE(Atlas().WasRebuilt()) << Case.nAction;
        std::vector<uint32_t> const& Built = Atlas().GetBuiltImage();
        ASSERT_EQ(Built.size(), 128u * 128u);
        // (96, 0) is CRV's ground, (63, 63) SRN's; with REPLACE, SRN's flag is not found and its
        // cell stays white.
        EXPECT_EQ(AtlasTexel(Built, 128, 96, 0), Case.nCrv) << Case.nAction;
        EXPECT_EQ(AtlasTexel(Built, 128, 63, 63), Case.nSrn) << Case.nAction;
        EXPECT_EQ(fs::exists(m_Folder / "mod" / "m" / "gfx" / "flags" / flagatlascache::LIST_FILE), false);
        // Removes this mod cache so the next case builds afresh.
        fs::remove_all(flagatlascache::CacheFolder(ATLAS_FLAG_FOLDER));
    }
    CDirectorySettings::Deinit();
    // Without the mod setting the paths return to the game's own.
    EXPECT_EQ(ListPath(), GameList);
    EXPECT_FALSE(NeedsRebuild()) << "the game's own cache is left as it was";
}

TEST_F(FlagAtlas, AGameWithoutADeviceKeepsTheGridAndLeavesTheCacheAlone)
{
    WriteSampleFlags();
    CGraphicsSettings Settings;
    // A second graphics object with no device, on default settings.
    CRZ5Graphics NoDevice(nullptr, nullptr, Settings);
    NoDevice.GetFlagTexturemap().CreatTexturesFromDisc(ATLAS_FLAG_FOLDER, Countries(), NoDevice);
    // The grid is still worked out: four cells, 2 by 2.
    EXPECT_EQ(NoDevice.GetFlagTexturemap().GetMatrixDimesions(), std::make_pair(2, 2));
    EXPECT_EQ(NoDevice.GetFlagTexturemap().GetTexture(), nullptr);
    // No texture is made and no cache is written.
    EXPECT_FALSE(fs::exists(ListPath()));
    m_pGame.reset();
}

TEST_F(FlagAtlas, TheSampleWorldHasAFlagForEveryCountry)
{
    // Seventeen tags; with the placeholder 18 cells, which the 8 by 4 grid of 64-texel cells holds
    // in 512 by 256 texels.
    SetCountries("REB = { } SRN = { } CRV = { } VLS = { } HRN = { } EBH = { } KLV = { } PAP = { } SKV = { }"
                 " HLV = { } VRK = { } QSH = { } VSR = { } YSK = { } BRV = { } NAT = { } PIR = { }\n");
    // Reads the sample flags kept in the source tree, not the scratch folder.
    CString const Folder = (std::string(RZ5_SOURCE_DIR) + "/data/gfx/flags").c_str();
    Atlas().CreatTexturesFromDisc(Folder, Countries(), *m_pGame);
    ASSERT_EQ(Atlas().GetMatrixDimesions(), std::make_pair(8, 4));
    std::vector<uint32_t> const Texels = ReadBackAtlasTexels(Atlas().GetTexture(), 512, 256);
    ASSERT_EQ(Texels.size(), 512u * 256u);
    EXPECT_EQ(Count(LOG_KEY_ERROR, "Missing flag"), 0);
    // Country ids start at 1 and id n sits in cell n - 1, counted along rows of eight: id 10 is at
    // x 64, y 64.
    for (int32_t nId = 1; nId < Countries().GetCount(); ++nId)
    {
        int32_t const x0 = (nId - 1) % 8 * 64;
        int32_t const y0 = (nId - 1) / 8 * 64;
        std::set<uint32_t> Colours;
        // Every fourth texel, 16 by 16 samples per cell; each cell must show exactly two colours,
        // neither the empty-cell white, all fully opaque.
        for (int32_t y = 0; y < 64; y += 4)
        {
            for (int32_t x = 0; x < 64; x += 4)
            {
                Colours.insert(AtlasTexel(Texels, 512, x0 + x, y0 + y));
            }
        }
        EXPECT_EQ(Colours.size(), 2u) << "ground and emblem of " << Countries().IDToTag(nId).GetTag();
        EXPECT_EQ(Colours.count(ATLAS_WHITE), 0u) << Countries().IDToTag(nId).GetTag();
        for (uint32_t const nColour : Colours)
        {
            EXPECT_EQ(nColour >> 24, 0xFFu) << Countries().IDToTag(nId).GetTag();
        }
    }
    // Cell 31, the last of 32, holds no country.
    EXPECT_EQ(AtlasTexel(Texels, 512, 511, 255), ATLAS_WHITE) << "the cells past the last country";
}

TEST(flag_atlas_cache_files, TheCacheFolderFollowsTheFlagFolderAndTheDdsCheckReadsItsHeader)
{
    // The base need not exist for CacheFolder to name a folder under it.
    setenv("RZ5_CACHE_DIR", "/nonexistent/cachebase", 1);
    std::string const First = flagatlascache::CacheFolder("gfx\\flags");
    EXPECT_EQ(First.rfind("/nonexistent/cachebase/", 0), 0u) << First;
    // The same flag folder gives the same cache folder each time; another flag folder gives
    // another.
    EXPECT_EQ(flagatlascache::CacheFolder("gfx\\flags"), First);
    EXPECT_NE(flagatlascache::CacheFolder("othergfx\\flags"), First);
    unsetenv("RZ5_CACHE_DIR");

    std::vector<uint32_t> const Pixels(8 * 4, 0xFF123456u);
    std::string const Dds = flagatlascache::DdsFileBytes(Pixels, 8, 4);
    // 128 header bytes, then four bytes for each of the 8 by 4 pixels: 128 more, 256 in all.
    ASSERT_EQ(Dds.size(), 128u + 8u * 4u * 4u);
    EXPECT_EQ(Dds.substr(0, 4), "DDS ");
    // Every name gets a trailing space; no names give an empty string.
    EXPECT_EQ(flagatlascache::ListText({"A.tga", "B.tga"}), "A.tga B.tga ");
    EXPECT_EQ(flagatlascache::ListText({}), "");

    fs::path const Folder = support::FreshTestFolder();
    // Turns the header's pixel format into DXT1 blocks; for 8 by 4 pixels that is 2 by 1 blocks of
    // 8 bytes, 16 after the header, so 15 falls short.
    std::string const Dxt1Header = [&]
    {
        std::string Bytes = Dds.substr(0, 128);
        Bytes[80] = 0x4;
        Bytes.replace(84, 4, "DXT1");
        return Bytes;
    }();
    struct SCase
    {
        char const* pWhat;
        std::string Bytes;
        bool bFits;
    };
    // Extra bytes after the pixels are accepted; a short file, a header alone, an empty file,
    // other dimensions, 16-bit pixels or a wrong header size are not.
    SCase const Cases[] = {
        {"whole", Dds, true},
        {"longer", Dds + "tail", true},
        {"one byte short", Dds.substr(0, Dds.size() - 1), false},
        {"header only", Dds.substr(0, 128), false},
        {"empty", "", false},
        {"other width", flagatlascache::DdsFileBytes(std::vector<uint32_t>(16 * 4), 16, 4), false},
        {"other height", flagatlascache::DdsFileBytes(std::vector<uint32_t>(8 * 8), 8, 8), false},
        {"DXT1 blocks", Dxt1Header + std::string(2 * 1 * 8, '\0'), true},
        {"DXT1 short", Dxt1Header + std::string(15, '\0'), false},
        {"16-bit pixels", [&] { std::string b = Dds; b[88] = 16; return b; }(), false},
        {"bad header size", [&] { std::string b = Dds; b[4] = 100; return b; }(), false},
    };
    for (SCase const& Case : Cases)
    {
        std::string const Path = (Folder / "atlas.dds").string();
        support::WriteWholeFile(Path, Case.Bytes);
        EXPECT_EQ(flagatlascache::DdsHasSize(Path, 8, 4), Case.bFits) << Case.pWhat;
    }
    // A missing file and a zero width both fail.
    EXPECT_FALSE(flagatlascache::DdsHasSize((Folder / "none.dds").string(), 8, 4));
    EXPECT_FALSE(flagatlascache::DdsHasSize((Folder / "atlas.dds").string(), 0, 4));
}
} // namespace
