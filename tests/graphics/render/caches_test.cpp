// The texture and effect caches over a recorded device: sharing, the ".dds" twin, slot reuse, a full cache, the report and effect keys.
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "graphics/render/effecthandler.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/texturebuckets.h"
#include "graphics/render/texturehandler.h"
#include "rendersupport.h"
#include "shell/d3dx/d3dx9.h"

namespace
{
using rendertest::APPLICATION_DEBUG;
using rendertest::ERROR_CATEGORY;

// Smallest effect that compiles: one matrix parameter and one technique with one pass; written
// into files for AddEffect to load.
char const kPlainEffect[] = R"(float4x4 WorldViewProjectionMatrix;
technique up
{
    pass p0
    {
        AlphaBlendEnable = true;
    }
}
)";

// Texture-cache fixture over a recorded device; slot numbers asserted below assume a fresh cursor
// for each test.
class texture_cache : public rendertest::CRecordedRenderDevice
{
protected:
    void SetUp() override
    {
        CRecordedRenderDevice::SetUp();
        // nLastSpot is static and shared by every handler, so without this reset slot numbers
        // would depend on earlier tests.
        CTextureHandler::nLastSpot = 0;
        // The device must be set before any AddTexture call loads a file.
        m_Cache.SetDevice(m_pDevice);
    }
    void TearDown() override
    {
        // Cached textures are released while the recorded device still exists.
        m_Cache.ClearAll();
        CRecordedRenderDevice::TearDown();
    }

    CTextureHandler m_Cache;
};

class effect_cache : public rendertest::CRecordedRenderDevice
{
protected:
    void TearDown() override
    {
        // Effects are released before the recorded device is torn down.
        m_Cache.ReleaseAll();
        CRecordedRenderDevice::TearDown();
    }

    CEffectHandler m_Cache;
};
} // namespace

TEST_F(texture_cache, AFileAddedTwiceIsLoadedOnceAndCountedTwice)
{
    Write("gfx/flag.tga", rendertest::TgaBytes(3, 5, 0xFF00FF00u));
    int const nSlot = m_Cache.AddTexture("gfx/flag.tga", true);
    // With the cursor reset, the first texture takes slot 0.
    ASSERT_EQ(nSlot, 0);
    EXPECT_EQ(m_Cache.AddTexture("gfx/flag.tga", true), nSlot);
    EXPECT_EQ(m_Cache.GetReferences(nSlot), 2);
    EXPECT_NE(m_Cache.GetTexture(nSlot), nullptr);
    EXPECT_EQ(m_Cache.GetTexture(CString("gfx/flag.tga")), m_Cache.GetTexture(nSlot));
    EXPECT_EQ(m_Cache.GetSize(nSlot), CVector2<int>(3, 5)) << "the file's own size";
    EXPECT_EQ(m_Cache.GetTextureCount(), 1);
    // Memory is width × height × 4 bytes: 3 × 5 × 4 = 60.
    EXPECT_EQ(m_Cache.GetMemoryCount(), 3 * 5 * 4);

    // Removal by slot and by name each drop one reference; the texture is freed only when the
    // count reaches zero.
    m_Cache.RemoveTexture(nSlot);
    EXPECT_NE(m_Cache.GetTexture(nSlot), nullptr) << "one reference is left";
    m_Cache.RemoveTexture(CString("gfx/flag.tga"));
    EXPECT_EQ(m_Cache.GetTexture(nSlot), nullptr);
    EXPECT_EQ(m_Cache.GetTextureNumber(CString("gfx/flag.tga")), -1) << "the name is gone";
    EXPECT_EQ(m_Cache.GetTextureCount(), 0);
    EXPECT_EQ(m_Cache.GetMemoryCount(), 0);
}

TEST_F(texture_cache, ADdsTwinLoadsUnderTheTgaName)
{
    Write("gfx/map.tga", rendertest::TgaBytes(2, 2, 0xFFFFFFFFu));
    Write("gfx/map.dds", rendertest::DdsBytes(4, 8, 0xFF0000FFu));
    Write("gfx/alone.tga", rendertest::TgaBytes(2, 2, 0xFFFFFFFFu));
    int const nTwin = m_Cache.AddTexture("gfx/map.tga", true);
    // With map.dds beside map.tga, the 4×8 .dds image is read but filed under the .tga name; the
    // .dds name gets no entry of its own.
    EXPECT_EQ(m_Cache.GetSize(nTwin), CVector2<int>(4, 8)) << "the .dds file was read";
    EXPECT_EQ(m_Cache.GetTextureNumber(CString("gfx/map.tga")), nTwin);
    EXPECT_EQ(m_Cache.GetTextureNumber(CString("gfx/map.dds")), -1);
    int const nAlone = m_Cache.AddTexture("gfx/alone.tga", true);
    // Without a twin the .tga itself is read at 2×2.
    EXPECT_EQ(m_Cache.GetSize(nAlone), CVector2<int>(2, 2));
}

TEST_F(texture_cache, AFreedSlotWaitsForTheCursorToComeRound)
{
    for (char const* pName : {"a.tga", "b.tga", "c.tga"})
    {
        // None of these files exist, so they take slots 0, 1 and 2 without textures and, with the
        // flag false, without errors.
        m_Cache.AddTexture(pName, false);
    }
    m_Cache.RemoveTexture(1);
    // The cursor moves on from the last slot used, so the freed slot 1 is skipped and d.tga lands
    // in slot 3.
    EXPECT_EQ(m_Cache.AddTexture("d.tga", false), 3);
    EXPECT_EQ(m_Cache.GetReferences(1), 0);
}

TEST_F(texture_cache, AMissingFileTakesASlotWithoutATextureAndIsReportedOnlyWhenAsked)
{
    int const nQuiet = m_Cache.AddTexture("gfx/none.tga", false);
    EXPECT_EQ(nQuiet, 0);
    EXPECT_EQ(m_Cache.GetTexture(nQuiet), nullptr);
    EXPECT_EQ(m_Cache.GetSize(nQuiet), CVector2<int>(0, 0));
    EXPECT_EQ(Count(ERROR_CATEGORY, ""), 0);
    // A second add of the same name returns its slot without loading the file again, even with
    // reporting on.
    EXPECT_EQ(m_Cache.AddTexture("gfx/none.tga", true), nQuiet) << "not tried again";

    // With reporting on, a missing file logs one error and one debug line.
    m_Cache.AddTexture("gfx/gone.tga", true);
    EXPECT_EQ(Count(ERROR_CATEGORY, "Couldn't find texture file: gfx/gone.tga."), 1);
    EXPECT_EQ(Count(APPLICATION_DEBUG, "Couldn't find texture: gfx/gone.tga"), 1);
}

TEST_F(texture_cache, AnUnreadableFileIsLoggedAndLeavesTheSlotEmpty)
{
    Write("gfx/bad.tga", "not an image at all");
    // An unreadable file still takes a slot, which stays without a texture.
    int const nSlot = m_Cache.AddTexture("gfx/bad.tga", true);
    EXPECT_EQ(m_Cache.GetTexture(nSlot), nullptr);
    EXPECT_EQ(Count(ERROR_CATEGORY, "D3DXCreateTextureFromFileEx failed for file: gfx/bad.tga with error: "), 1);
    EXPECT_EQ(Count(APPLICATION_DEBUG, "Failed to load texture: gfx/bad.tga"), 1);
}

TEST_F(texture_cache, SlotsOutsideTheTableAnswerNothing)
{
    for (int const nSlot : {-1, -7, 1000, 4096})
    {
        // Negative slots and slots past the table answer null and a 0×0 size; the slot is printed
        // on failure.
        EXPECT_EQ(m_Cache.GetTexture(nSlot), nullptr) << nSlot;
        EXPECT_EQ(m_Cache.GetSize(nSlot), CVector2<int>(0, 0)) << nSlot;
    }
    // The memory total is fixed at compile time to be a 64-bit count.
    static_assert(std::is_same_v<decltype(m_Cache.GetMemoryCount()), int64_t>);
}

TEST_F(texture_cache, AFullCacheLoadsNothingAndAnswersMinusOne)
{
    for (int i = 0; i < CTextureHandler::SLOT_COUNT; ++i)
    {
        // Missing files fill every slot, each in order, without any file being read.
        ASSERT_EQ(m_Cache.AddTexture(CString(("gfx/missing" + std::to_string(i) + ".tga").c_str()), false), i);
    }
    Write("gfx/late.tga", rendertest::TgaBytes(2, 2, 0xFFFFFFFFu));
    m_Recording.Clear();
    // With every slot taken the add answers -1 before trying to load, so no upload is recorded.
    EXPECT_EQ(m_Cache.AddTexture("gfx/late.tga", true), -1);
    EXPECT_EQ(m_Recording.Count("glTexImage2D"), 0) << "nothing was loaded";
    EXPECT_EQ(m_Cache.GetTextureCount(), CTextureHandler::SLOT_COUNT);
    EXPECT_EQ(Count(ERROR_CATEGORY, "No free texture slot for: gfx/late.tga"), 1);
    EXPECT_EQ(m_Cache.GetTexture(-1), nullptr);

    // Freeing slot 500 leaves it the one free slot, and the next add finds it.
    m_Cache.RemoveTexture(500);
    EXPECT_EQ(m_Cache.AddTexture("gfx/late.tga", true), 500) << "the one free slot";
}

TEST_F(texture_cache, RemovingAFreeOrForeignSlotIsLoggedAndChangesNothing)
{
    m_Cache.AddTexture("gfx/kept.tga", false);
    for (int const nSlot : {1, -1, 1000})
    {
        // A free slot and two slots outside the table, then a name never added: each logs one
        // error mentioning RemoveTexture, four in all.
        m_Cache.RemoveTexture(nSlot);
    }
    m_Cache.RemoveTexture(CString("gfx/never.tga"));
    EXPECT_EQ(Count(ERROR_CATEGORY, "RemoveTexture"), 4);
    EXPECT_EQ(m_Cache.GetTextureCount(), 1);
    EXPECT_EQ(m_Cache.GetReferences(0), 1);
}

TEST_F(texture_cache, TheReportListsLoadedAndMissingTextures)
{
    Write("gfx/shown.tga", rendertest::TgaBytes(4, 2, 0xFFFFFFFFu));
    m_Cache.AddTexture("gfx/shown.tga", true);
    m_Cache.AddTexture("gfx/shown.tga", true);
    m_Cache.AddTexture("gfx/lost.tga", false);
    // The report counts both entries: shown.tga with 2 references at 4×2, lost.tga with 1
    // reference marked not loaded, and memory 4 × 2 × 4 = 32.
    m_Cache.OutputTextureInfo();
    EXPECT_EQ(Count(APPLICATION_DEBUG, "Texture manager info:\n--------------------\n\nNumber of textures: 2\n\n"
                                       "Textures:\ngfx/shown.tga (2)  [4x2]\n *** ERROR *** gfx/lost.tga (1)  This "
                                       "texture wasn't loaded!\n\nMemory (not very accurate): 32\n"),
              1);
}

TEST_F(effect_cache, HandlesStartAtOneAndTheSameFileUnderOneNameIsShared)
{
    Write("gfx/fx/buttonstate.fx", kPlainEffect);
    Write("gfx/fx/arrow.fx", kPlainEffect);
    // Handle 0 never names an effect.
    EXPECT_EQ(m_Cache.GetEffect(0), nullptr);
    // The first effect gets handle 1; "gfx/FX" and the backslash form below name the same file and
    // share that handle.
    int const nFirst = m_Cache.AddEffect("gfx/FX/buttonstate.fx", "ButtonEffect", m_pDevice);
    ASSERT_EQ(nFirst, 1);
    EXPECT_EQ(m_Cache.AddEffect("gfx\\fx\\buttonstate.fx", "ButtonEffect", m_pDevice), nFirst)
        << "the same file written otherwise";
    // A different file under an existing effect name still gets a new handle, 2.
    EXPECT_EQ(m_Cache.AddEffect("gfx/fx/arrow.fx", "ButtonEffect", m_pDevice), 2)
        << "another file under the same name is its own effect";
    // Lookup by name returns the effect registered first under it.
    EXPECT_EQ(m_Cache.GetEffect(CString("ButtonEffect")), m_Cache.GetEffect(1));
    EXPECT_NE(m_Cache.GetEffect(2), m_Cache.GetEffect(1));
    EXPECT_EQ(m_Cache.GetEffects().size(), 2u);
    EXPECT_EQ(m_Cache.GetEffect(3), nullptr);
    // Lost and reset run over both cached effects on the recorded device; nothing is asserted
    // after them.
    m_Cache.OnLostDevice();
    m_Cache.OnResetDevice();
}

TEST_F(effect_cache, AFileThatDoesNotCompileAnswersZeroAndIsTriedAgain)
{
    // A missing file answers 0 and logs the compile failure.
    EXPECT_EQ(m_Cache.AddEffect("gfx/fx/late.fx", "Late", m_pDevice), 0);
    EXPECT_EQ(Count(ERROR_CATEGORY, "D3DXCreateEffectFromFile failed for file: gfx/fx/late.fx"), 1);
    Write("gfx/fx/late.fx", kPlainEffect);
    // The failure is not remembered: once the file exists the same call compiles it as handle 1.
    EXPECT_EQ(m_Cache.AddEffect("gfx/fx/late.fx", "Late", m_pDevice), 1);
}

TEST(effect_file_keys, FileNamesAreComparedAsThePathTheyName)
{
    // Normalising turns backslashes into slashes, lowers the case, collapses doubled slashes and
    // drops "./" parts; different files stay different.
    EXPECT_EQ(CEffectHandler::NormaliseFile("gfx\\FX\\Button.fx"), "gfx/fx/button.fx");
    EXPECT_EQ(CEffectHandler::NormaliseFile("gfx//fx//water.fx"), "gfx/fx/water.fx");
    EXPECT_EQ(CEffectHandler::NormaliseFile("./gfx/./fx/a.fx"), "gfx/fx/a.fx");
    EXPECT_NE(CEffectHandler::NormaliseFile("gfx/fx/a.fx"), CEffectHandler::NormaliseFile("gfx/fx/b.fx"));
}

TEST(texture_buckets, KeysAscendAndEachBucketKeepsItsOrder)
{
    C3dObject First;
    C3dObject Second;
    C3dObject Third;
    CDynamicTextureBuckets Buckets;
    // The third argument is kept with each object and read back as Entry.second.
    Buckets.Bucketing(7, &First, 1);
    Buckets.Bucketing(2, &Second, 2);
    Buckets.Bucketing(7, &Third, 3);
    std::vector<unsigned int> Order;
    for (auto const& [nKey, Bucket] : Buckets.GetBuckets())
    {
        for (CDynamicTextureBuckets::SBucketObject const& Entry : Bucket.Objects)
        {
            Order.push_back(Entry.second);
        }
    }
    // Key 2 comes before key 7; inside key 7, First precedes Third, the order they were added.
    EXPECT_EQ(Order, (std::vector<unsigned int>{2, 1, 3}));
    EXPECT_EQ(Buckets.GetBuckets().at(7).Objects.front().first, &First);
}
