// Map-mode lookup textures: texel addressing by province index, colours written unchanged, winter bytes and the redraw after a reset.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "views/map/provinceinterface.h"
#include "views/map/viewstexturemanager.h"

namespace
{
// Records 1 to n - 1 (entry 0 the placeholder), colours derived from the index.
struct SLookupRecords
{
    // Entry 0 stays null. Record i gets first colour 0xff000000 | i and second colour 0x80000000 |
    // 3i, so record 5's first colour is 0xff000005.
    explicit SLookupRecords(size_t n)
    {
        List.push_back(nullptr);
        for (size_t i = 1; i < n; ++i)
        {
            Owned.push_back(std::make_unique<CProvinceInterface>(static_cast<int32_t>(i), true, nullptr));
            Owned.back()->SetColors(0xff000000u | static_cast<uint32_t>(i), 0x80000000u | static_cast<uint32_t>(i * 3));
            List.push_back(Owned.back().get());
        }
    }
    std::vector<std::unique_ptr<CProvinceInterface>> Owned;
    std::vector<CProvinceInterface*> List;
};

uint32_t Texel(CViewsTextureManager::STexels const& Texels, int32_t nColumn, int32_t nRow)
{
    // Texels are stored row by row, TEXTURE_WIDTH to a row.
    return Texels[static_cast<size_t>(nRow * CViewsTextureManager::TEXTURE_WIDTH + nColumn)];
}
} // namespace

TEST(ViewsTextureManager, OnlyThePlaceholderGivesTransparentBlack)
{
    SLookupRecords Records(1);
    for (bool bSecond : {false, true})
    {
        CViewsTextureManager::STexels const Texels = CViewsTextureManager::ColourTexels(Records.List, bSecond);
        // With no record but the placeholder, each of the TEXELS texels is 0 in either colour set.
        EXPECT_EQ(std::count(Texels.begin(), Texels.end(), 0u), CViewsTextureManager::TEXELS);
    }
}

TEST(ViewsTextureManager, ProvinceIndexChoosesColumnAndRow)
{
    SLookupRecords Records(4100);
    Records.List[7] = nullptr; // a province without a record
    Records.List[9]->SetColors(0x00123456u, 0u);
    CViewsTextureManager::STexels const First = CViewsTextureManager::ColourTexels(Records.List, false);
    CViewsTextureManager::STexels const Second = CViewsTextureManager::ColourTexels(Records.List, true);
    EXPECT_EQ(Texel(First, 0, 0), 0u) << "index 0 is never drawn";
    // These asserts place index n at column n % 256 and row n / 256: 255 at (255, 0), 256 at (0,
    // 1), 4095 at (255, 15) and 3841 at (1, 15).
    EXPECT_EQ(Texel(First, 255, 0), 0xff0000ffu);
    EXPECT_EQ(Texel(First, 0, 1), 0xff000100u);
    EXPECT_EQ(Texel(First, 255, 15), 0xff000fffu);
    EXPECT_EQ(Texel(Second, 1, 16 - 1), 0x80000000u | (3841u * 3u));
    // Index 7 lost its record, so its texel stays 0.
    EXPECT_EQ(Texel(First, 7, 0), 0u);
    EXPECT_EQ(Texel(First, 9, 0), 0x00123456u) << "alpha 0 overwrites";
    // Record 9's second colour was set to 0 and is written as such.
    EXPECT_EQ(Texel(Second, 9, 0), 0u);
}

TEST(ViewsTextureManager, WinterBytesFollowTheLevelOnceTheGameRuns)
{
    SLookupRecords Records(300);
    auto Levels = [](int32_t nProvince) { return nProvince == 2 ? 2 : nProvince == 3 ? 3 : nProvince == 4 ? 9 : 0; };
    // Before the game runs, every winter texel is 0 whatever the levels are.
    CViewsTextureManager::STexels const Before = CViewsTextureManager::WinterTexels(Records.List, Levels, false);
    EXPECT_EQ(std::count(Before.begin(), Before.end(), 0u), CViewsTextureManager::TEXELS);
    CViewsTextureManager::STexels const Running = CViewsTextureManager::WinterTexels(Records.List, Levels, true);
    // Each byte is the level times 85: level 2 gives 170 (0xaa) and level 3 gives 255, while level
    // 9 is held at 3.
    EXPECT_EQ(Texel(Running, 2, 0), 0xaaaaaaaau) << "level 2: bytes 170";
    EXPECT_EQ(Texel(Running, 3, 0), 0xffffffffu);
    EXPECT_EQ(Texel(Running, 4, 0), 0xffffffffu) << "levels beyond 3 are held at 3";
    EXPECT_EQ(Texel(Running, 5, 0), 0u);
}

TEST(ViewsTextureManager, TheFifthFrameAfterAResetRedraws)
{
    SLookupRecords Records(20);
    // The manager keeps a pointer to the record list and a level function that reports 1 for each
    // province.
    CViewsTextureManager Manager(nullptr, &Records.List, [](int32_t) { return 1; });
    // A fresh manager has nothing pending, so plain Update calls redraw nothing.
    for (int i = 0; i < 10; ++i)
    {
        Manager.Update();
    }
    EXPECT_EQ(Manager.GetColourRedraws(), 0) << "nothing pending on a fresh manager";
    // Update with a record list redraws at once.
    Manager.Update(Records.List);
    EXPECT_EQ(Manager.GetColourRedraws(), 1);
    EXPECT_EQ(Manager.GetTexels()[5], 0xff000005u);

    Manager.OnLostDevice();
    // Losing and resetting the device leaves a deferred redraw pending.
    Manager.OnResetDevice();
    EXPECT_TRUE(Manager.IsRedrawPending());
    for (int i = 0; i < 4; ++i)
    {
        Manager.Update();
        if (i == 1)
        {
            Manager.Update(Records.List); // redraws at once, keeps the deferred redraw
            EXPECT_EQ(Manager.GetColourRedraws(), 2);
        }
    }
    EXPECT_EQ(Manager.GetColourRedraws(), 2);
    EXPECT_EQ(Manager.GetWinterRedraws(), 0);
    Records.Owned[4]->SetColors(0x01020304u, 0u);
    // The loop ran the first four frames after the reset, and this fifth one performs the deferred
    // colour and winter redraws. It reads the list kept since construction, where Owned[4] is the
    // record of index 5.
    Manager.Update();
    EXPECT_EQ(Manager.GetColourRedraws(), 3);
    EXPECT_EQ(Manager.GetWinterRedraws(), 1);
    EXPECT_EQ(Manager.GetTexels()[5], 0x01020304u) << "redrawn from the kept records";
    EXPECT_FALSE(Manager.IsRedrawPending());
    // With nothing pending, a further Update redraws nothing.
    Manager.Update();
    EXPECT_EQ(Manager.GetColourRedraws(), 3);
}
