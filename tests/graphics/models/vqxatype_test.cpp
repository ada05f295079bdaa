// Frame-animated meshes on a recorded device: loading from text, cache and stale cache, choosing frames from the clock, play-once, textures and team colours with balanced references, and locators.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "graphics/models/particles.h"
#include "graphics/models/vqxatype.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/texturehandler.h"
#include "modelsupport.h"

namespace
{
using rendertest::ERROR_CATEGORY;

// Fixture over modeltest::CModelGraphics; every helper works on the one type "foot" stored at
// gfx/anims/foot.vqxa, so each test defines at most that one animated type.
class FrameAnimatedMeshes : public modeltest::CModelGraphics
{
protected:
    // Rewrites the model file, then registers an animatedType named foot that points at it; the
    // result is null when the type found under that name is not a CVqxaType.
    CVqxaType* ReadFoot(std::string const& Model)
    {
        Write("gfx/anims/foot.vqxa", Model);
        ReadDefinitions("objectTypes = { animatedType = { name = \"foot\" xFile = \"gfx/anims/foot.vqxa\" } }");
        return dynamic_cast<CVqxaType*>(m_pGraphics->GetType(CString("foot")));
    }
    CVqxaObject* MakeFoot(CGraphicsSet& Set)
    {
        // Null when the created object is not a CVqxaObject; the new instance is placed in Set.
        return dynamic_cast<CVqxaObject*>(m_pGraphics->CreateVisible3dObj(CString("foot"), Set));
    }
    // Sets the file's time some seconds away from now.
    void Age(std::filesystem::path const& Path, int nSeconds)
    {
        // A negative count dates the file in the past, for example -100 makes it 100 seconds older
        // than a cache written just now.
        std::filesystem::last_write_time(Path, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(nSeconds));
    }
    std::filesystem::path CachePath() const
    {
        // The cache location comes from VqxaCachePath rather than from m_Folder, so the test
        // checks the file where the loader really writes it.
        return std::filesystem::path(VqxaCachePath(CString("gfx/anims/foot.vqxa")).GetCharPtr());
    }
    // Draws the object as the 3D pass does after a new frame began.
    void DrawFrame(CGraphicalObject* pObject)
    {
        // PresentScene opens a new frame; without it Render keeps the time the instance took on an
        // earlier frame, as the clock test below relies on.
        m_pGraphics->PresentScene();
        pObject->Render(m_pGraphics.get(), m_pDevice, pObject->GetAbsolute(), 0.0f, 0, nullptr);
    }
    CTextureHandler& Textures() { return m_pGraphics->GetTextureHandler(); }
};

TEST_F(FrameAnimatedMeshes, AModelLoadsFromTextThenFromItsCacheUntilTheTextIsEdited)
{
    // Eight frames at speed 10 with one texture; the first load parses the text and writes the
    // binary cache.
    CVqxaType* const pType = ReadFoot(modeltest::ModelText(8, 10.0f, "foot.tga"));
    ASSERT_NE(pType, nullptr);
    ASSERT_EQ(pType->GetModel().GetFrames().size(), 8u);
    ASSERT_TRUE(std::filesystem::exists(CachePath())) << "written to the user's cache folder";
    EXPECT_FALSE(std::filesystem::exists(m_Folder / "gfx/anims/foot.vqxab")) << "never beside the data";

    // The text is replaced by one of 2 frames, dated before the cache: the cache counts.
    Write("gfx/anims/foot.vqxa", modeltest::ModelText(2, 10.0f, "foot.tga"));
    // Dated 100 seconds back, the text is older than the cache, so the reload below takes the
    // cache and still sees 8 frames although the text now holds 2.
    Age(m_Folder / "gfx/anims/foot.vqxa", -100);
    // DeInitForDevice then InitForDevice is the reload; the model is read again only on
    // InitForDevice.
    pType->DeInitForDevice(*m_pGraphics);
    pType->InitForDevice(*m_pGraphics);
    EXPECT_EQ(pType->GetModel().GetFrames().size(), 8u);

    // Dated after the cache, the edit counts and the cache is rebuilt.
    Age(m_Folder / "gfx/anims/foot.vqxa", 100);
    pType->DeInitForDevice(*m_pGraphics);
    pType->InitForDevice(*m_pGraphics);
    EXPECT_EQ(pType->GetModel().GetFrames().size(), 2u);
    CVqxaReader Cached;
    ASSERT_TRUE(Cached.ReadBinFile(CString(CachePath().c_str())));
    EXPECT_EQ(Cached.GetFrames().size(), 2u);

    // A cut cache falls back to the text and is written anew.
    std::string const Whole = support::ReadWholeFile(CachePath());
    // The cache is cut to half its bytes and dated 200 seconds ahead, newer than the text at 100,
    // so on dates alone it would win; the load must notice the cut itself.
    support::WriteWholeFile(CachePath(), Whole.substr(0, Whole.size() / 2));
    Age(CachePath(), 200);
    pType->DeInitForDevice(*m_pGraphics);
    pType->InitForDevice(*m_pGraphics);
    EXPECT_EQ(pType->GetModel().GetFrames().size(), 2u);
    // The rebuilt cache matches, byte for byte, the whole 2-frame cache saved before the cut.
    EXPECT_EQ(support::ReadWholeFile(CachePath()), Whole);
}

TEST_F(FrameAnimatedMeshes, AModelThatCannotBeDrawnIsRefusedAndLogged)
{
    // A speed with no frames: the type is still created but holds an empty model.
    CVqxaType* const pType = ReadFoot("model = { speed = 10 }");
    ASSERT_NE(pType, nullptr);
    EXPECT_TRUE(pType->GetModel().GetFrames().empty());
    EXPECT_EQ(Count(ERROR_CATEGORY, "is refused: it has no frames"), 1);
    // A refused model leaves no cache behind.
    EXPECT_FALSE(std::filesystem::exists(CachePath()));
    CGraphicsSet Set;
    CVqxaObject* const pFoot = MakeFoot(Set);
    ASSERT_NE(pFoot, nullptr);
    pFoot->Activate();
    // Activation uploads nothing for an empty model.
    EXPECT_FALSE(pType->IsInVideoMemory());
    // Cleared so only the calls made by the draw below are counted.
    m_Recording.Clear();
    DrawFrame(pFoot);
    EXPECT_EQ(m_Recording.Count("glDrawRangeElements"), 0) << "nothing to draw, and no crash";
}

TEST_F(FrameAnimatedMeshes, TheFrameIsTheClockTimesTheSpeedWrappingOverTheFrames)
{
    CVqxaType* const pType = ReadFoot(modeltest::ModelText(8, 10.0f, "foot.tga"));
    ASSERT_NE(pType, nullptr);
    CGraphicsSet Set;
    MakeFoot(Set)->Activate();
    struct SFrameCase
    {
        float fTime;
        int32_t nFrame;
    } const Cases[] = {{0.05f, 0}, {0.35f, 3}, {1.25f, 4}, {-3.0f, 0}, {0.099f, 0}, {0.1f, 1}, {0.79f, 7}, {0.8f, 0}};
    for (SFrameCase const& Case : Cases)
    {
        pType->SetTime(Case.fTime);
        EXPECT_EQ(pType->GetLastFrameNumber(), Case.nFrame) << Case.fTime;
        // Only frame 7, the last of 8, counts as the last frame.
        EXPECT_EQ(pType->AtLastFrame(), Case.nFrame == 7) << Case.fTime;
    }
}

TEST_F(FrameAnimatedMeshes, AnInstancesTimeIsItsOffsetPlusTheClockTakenOncePerFrame)
{
    ASSERT_NE(ReadFoot(modeltest::ModelText(8, 10.0f, "foot.tga")), nullptr);
    CGraphicsSet Set;
    CVqxaObject* const pFirst = MakeFoot(Set);
    CVqxaObject* const pSecond = MakeFoot(Set);
    ASSERT_NE(pSecond, nullptr);
    // Each instance gets its own offset, so instances of one type do not move in step.
    EXPECT_NE(pFirst->GetTimeOffset(), pSecond->GetTimeOffset());
    for (CVqxaObject* pFoot : {pFirst, pSecond})
    {
        EXPECT_GE(pFoot->GetTimeOffset(), 0.0f);
        EXPECT_LT(pFoot->GetTimeOffset(), 5.0f);
        pFoot->Activate();
    }
    // Instance time is offset plus clock: at clock 20 the first foot shows offset + 20.
    SetNow(20.0);
    DrawFrame(pFirst);
    EXPECT_FLOAT_EQ(pFirst->GetTime(), pFirst->GetTimeOffset() + 20.0f);
    SetNow(21.0);
    // Render without PresentScene stays inside the same frame, so the clock set to 21 is not read.
    pFirst->Render(m_pGraphics.get(), m_pDevice, pFirst->GetAbsolute(), 0.0f, 0, nullptr);
    EXPECT_FLOAT_EQ(pFirst->GetTime(), pFirst->GetTimeOffset() + 20.0f) << "the same frame reads the clock once";
}

TEST_F(FrameAnimatedMeshes, APlayOnceInstanceLeavesItsSetAfterItsLastFrame)
{
    ASSERT_NE(ReadFoot(modeltest::ModelText(8, 10.0f, "foot.tga")), nullptr);
    CGraphicsSet Set;
    CVqxaObject* const pFoot = MakeFoot(Set);
    pFoot->Activate();
    pFoot->PlayOnce(1u);
    // Clock set so the instance time is 0.65, that is 6.5 scaled, frame 6: not yet the last.
    SetNow(0.65 - pFoot->GetTimeOffset());
    DrawFrame(pFoot);
    EXPECT_FALSE(pFoot->IsFinished()) << "frame 6";
    EXPECT_EQ(Set.Get3dObjects().count(pFoot), 1u);
    // Instance time 0.75 scales to 7.5, frame 7, the last of 8, which ends the single play.
    SetNow(0.75 - pFoot->GetTimeOffset());
    DrawFrame(pFoot);
    EXPECT_TRUE(pFoot->IsFinished()) << "frame 7 is the last";
    EXPECT_FALSE(pFoot->IsActive());
    EXPECT_EQ(Set.Get3dObjects().count(pFoot), 0u);
    // The set no longer lists the finished instance, so the test deletes it itself.
    delete pFoot;
}

TEST_F(FrameAnimatedMeshes, ColourMasksAreNamedAfterTheTexture)
{
    struct SMaskCase
    {
        char const* pTexture;
        char const* pMask;
    } const Cases[] = {
        {"units/foot.tga", "units/foot_color.tga"},
        {"foot.dds", "foot.ddsor.tga"},
        {"a.tga.tga", "a_col.tgaor.tga"},
        {"", "or.tga"},
    };
    for (SMaskCase const& Case : Cases)
    {
        // The cases fix the exact strings returned, including names without a .tga ending and the
        // empty name; the texture name is printed on failure.
        EXPECT_EQ(ColourMaskName(CString(Case.pTexture)), CString(Case.pMask)) << Case.pTexture;
    }
}

TEST_F(FrameAnimatedMeshes, TextureReferencesStayBalancedThroughTextureAndColourChanges)
{
    for (char const* pName : {"foot.tga", "red.tga", "red_color.tga"})
    {
        // Three 4×4 grey images, so each name loads and takes a slot of its own.
        Write(pName, rendertest::TgaBytes(4, 4, 0xFF808080u));
    }
    ASSERT_NE(ReadFoot(modeltest::ModelText(8, 10.0f, "foot.tga")), nullptr);
    CGraphicsSet Set;
    CVqxaObject* const pFoot = MakeFoot(Set);
    pFoot->Activate();
    int const nFoot = Textures().GetTextureNumber(CString("foot.tga"));
    ASSERT_GE(nFoot, 0);
    // Activation holds exactly one reference on the base texture.
    EXPECT_EQ(Textures().GetReferences(nFoot), 1);
    EXPECT_NE(pFoot->GetCurrentTexture(), nullptr);

    // An empty name is refused and the current texture is kept.
    EXPECT_FALSE(pFoot->SetTexture(CString()));
    ASSERT_TRUE(pFoot->SetTexture(CString("red.tga")));
    int const nRed = Textures().GetTextureNumber(CString("red.tga"));
    EXPECT_EQ(Textures().GetReferences(nRed), 1);
    // After the swap the new texture holds one reference and the old one none.
    EXPECT_EQ(Textures().GetReferences(nFoot), 0) << "the old texture given back";
    EXPECT_EQ(pFoot->GetCurrentTexture(), Textures().GetTexture(nRed));

    // Setting colours loads the mask named after the current texture, here red_color.tga from
    // red.tga.
    pFoot->SetColors(CColor(1, 0, 0, 1), CColor(0, 1, 0, 1), CColor(0, 0, 1, 1));
    int const nMask = Textures().GetTextureNumber(CString("red_color.tga"));
    ASSERT_GE(nMask, 0);
    EXPECT_EQ(Textures().GetReferences(nRed), 1) << "the colour mode's own reference";
    EXPECT_EQ(Textures().GetReferences(nMask), 1);

    // Deactivation gives back both the texture and the mask.
    pFoot->Deactivate();
    EXPECT_EQ(Textures().GetReferences(nRed), 0);
    EXPECT_EQ(Textures().GetReferences(nMask), 0);
    pFoot->Activate();
    // Slots are looked up again because a texture freed to zero references may come back in a
    // different slot.
    int const nRedAgain = Textures().GetTextureNumber(CString("red.tga"));
    int const nMaskAgain = Textures().GetTextureNumber(CString("red_color.tga"));
    EXPECT_EQ(Textures().GetReferences(nRedAgain), 1);
    EXPECT_EQ(Textures().GetReferences(nMaskAgain), 1);
    // Deleting the instance through the set also drops the references it took on activation.
    Set.DeleteAndRemoveAll();
    EXPECT_EQ(Textures().GetReferences(nRedAgain), 0);
    EXPECT_EQ(Textures().GetReferences(nMaskAgain), 0);
}

TEST_F(FrameAnimatedMeshes, WithoutTheEffectColourModeDrawsTheBaseTexture)
{
    Write("foot.tga", rendertest::TgaBytes(4, 4, 0xFF808080u));
    CVqxaType* const pType = ReadFoot(modeltest::ModelText(8, 10.0f, "foot.tga"));
    ASSERT_NE(pType, nullptr);
    EXPECT_EQ(pType->GetSpecularEffect(), nullptr) << "no effect file in this folder";
    CGraphicsSet Set;
    CVqxaObject* const pFoot = MakeFoot(Set);
    // Colours are set before activation, so the colour mode is already chosen when the model is
    // uploaded.
    pFoot->SetColors(CColor(1, 0, 0, 1), CColor(0, 1, 0, 1), CColor(0, 0, 1, 1));
    pFoot->Activate();
    ASSERT_TRUE(pType->IsInVideoMemory());
    m_Recording.Clear();
    DrawFrame(pFoot);
    // Exactly one indexed draw of either kind, with the base texture bound, shows the mesh was
    // drawn without the effect.
    EXPECT_EQ(m_Recording.Count("glDrawRangeElements") + m_Recording.Count("glDrawElements"), 1);
    EXPECT_GE(m_Recording.Count("glBindTexture"), 1);
}

TEST_F(FrameAnimatedMeshes, ExtraObjectsHangOnLocatorsAndRestartAtTheEffectFrame)
{
    // Smoke is a flareType defined in its own file; creating it yields a CParticleObject, as
    // checked below.
    Write("interface/smoke.gfx", "objectTypes = { flareType = { name = \"smoke\" } }");
    ASSERT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString("interface/smoke.gfx")));
    // EffectStartFrame = 1 marks the frame at which attached effects restart.
    std::string Model = "model = { speed = 10 EffectStartFrame = 1 textureFile = \"foot.tga\"\n";
    for (int f = 0; f < 8; ++f)
    {
        // Each of the 8 frames carries a locator "muzzle" built from its frame number, so its
        // position differs per frame: at frame 3 the smoke ends up at x 3, y 2.
        Model += modeltest::FrameText(4, 0.0f, modeltest::LocatorText("muzzle", static_cast<float>(f)));
    }
    CVqxaType* const pType = ReadFoot(Model + "}\n");
    ASSERT_NE(pType, nullptr);
    CGraphicsSet Set;
    CVqxaObject* const pFoot = MakeFoot(Set);
    pFoot->Activate();
    // Locator names are compared with case: "Muzzle" is not found.
    EXPECT_TRUE(pFoot->HasLocatorForFistFrame(CString("muzzle")));
    EXPECT_FALSE(pFoot->HasLocatorForFistFrame(CString("Muzzle")));

    C3dVisibleObject* const pLost = m_pGraphics->CreateVisible3dObj(CString("smoke"), Set);
    // Attaching under a name no frame has leaves nothing attached to the foot.
    pFoot->AddExtraObject(CString("Muzzle"), pLost, AVATAR_EFFECT_GUN_SMOKE);
    EXPECT_EQ(pFoot->GetExtraObject(CString("Muzzle")), nullptr) << "the frame lacks that locator";
    auto* const pSmoke = dynamic_cast<CParticleObject*>(m_pGraphics->CreateVisible3dObj(CString("smoke"), Set));
    ASSERT_NE(pSmoke, nullptr);
    pFoot->AddExtraObject(CString("muzzle"), pSmoke, AVATAR_EFFECT_GUN_SMOKE);
    ASSERT_EQ(pFoot->GetExtraObject(CString("muzzle")), pSmoke);
    // Attaching with AVATAR_EFFECT_GUN_SMOKE sets up the particle object; the sprite count, effect
    // type, render mask and transparency are fixed here.
    EXPECT_EQ(pSmoke->GetSprites().size(), 72u);
    EXPECT_EQ(pSmoke->GetEffectType(), EFFECT_GUN_SMOKE);
    EXPECT_EQ(pSmoke->GetRenderMask(), 2u);
    EXPECT_TRUE(pSmoke->IsTransparent());

    // Frame 3: the locator of frame 3 carries the smoke.
    SetNow(0.35 - pFoot->GetTimeOffset());
    // Drawing the foot moves the attached smoke to the locator of the current frame.
    DrawFrame(pFoot);
    EXPECT_FLOAT_EQ(pSmoke->GetAbsolute()(3, 0), 3.0f);
    EXPECT_FLOAT_EQ(pSmoke->GetAbsolute()(3, 1), 2.0f);
    // Kill every sprite, then pass the effect frame: they come back.
    SetNow(100.0);
    // The smoke rendered alone far ahead in time lets all 72 sprites die.
    pSmoke->Render(m_pGraphics.get(), m_pDevice, pSmoke->GetAbsolute(), 0.0f, 0, nullptr);
    ASSERT_EQ(pSmoke->GetDeadSprites().size(), 72u);
    // Instance time 0.15 is frame 1, the effect start frame, so passing it revives every sprite.
    SetNow(0.15 - pFoot->GetTimeOffset());
    DrawFrame(pFoot);
    EXPECT_TRUE(pSmoke->GetDeadSprites().empty()) << "restarted at frame 1";
    // The foot leaves the set first and is then deleted by the test; its deletion also takes the
    // smoke out of the set.
    Set.DeleteObject(pFoot);
    delete pFoot;
    EXPECT_EQ(Set.Get3dObjects().count(pSmoke), 0u) << "the extra objects go with their owner";
}
} // namespace
