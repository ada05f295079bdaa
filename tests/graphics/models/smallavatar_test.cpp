// Small avatars on a recorded device: the three animation objects and their fallback, switching and showing, country textures, locators, and the repository's generated definitions and texture map.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "graphics/models/particles.h"
#include "graphics/models/smallavatar.h"
#include "graphics/render/graphicsset.h"
#include "modelsupport.h"

namespace
{
using rendertest::ERROR_CATEGORY;

// Fixture that writes animation model files into the scratch data, registers them as animated
// types and builds one avatar at a time on the recorded graphics set. The avatar repository
// singleton is reset before and after every test, so an instance installed by one test never
// reaches the next.
class SmallAvatars : public modeltest::CModelGraphics
{
protected:
    void SetUp() override
    {
        modeltest::CModelGraphics::SetUp();
        CSmallAvatarRepository::UninitialiseInstance();
    }
    void TearDown() override
    {
        // The avatar is destroyed first because it was built with the graphics object and the set,
        // and its destructor removes its animation objects from that set while both still exist.
        m_pAvatar.reset();
        CSmallAvatarRepository::UninitialiseInstance();
        modeltest::CModelGraphics::TearDown();
    }
    // Writes an 8-frame model textured with foot.tga and 10 as time per frame for each name. A
    // name containing "fire" gets the locator vqx_cannon_locator_1 and every other name gets
    // "hand", so only a fire animation carries the cannon locator. All names go into one
    // objectTypes block read at once. For example, {"seige_fire"} yields animatedType = { name =
    // "seige_fire" xFile = "gfx/anims/seige_fire.vqxa" }.
    void Models(std::initializer_list<char const*> Names)
    {
        std::string Text = "objectTypes = {";
        for (char const* pName : Names)
        {
            Write(std::string("gfx/anims/") + pName + ".vqxa",
                  modeltest::ModelText(8, 10.0f, "foot.tga",
                                       modeltest::LocatorText(std::string(pName).find("fire") != std::string::npos
                                                                  ? "vqx_cannon_locator_1"
                                                                  : "hand",
                                                              1.0f)));
            Text += std::string(" animatedType = { name = \"") + pName + "\" xFile = \"gfx/anims/" + pName + ".vqxa\" }";
        }
        ReadDefinitions(Text + " }");
    }
    // Replaces any earlier avatar, which is destroyed here. The returned reference stays valid
    // only until the next call or TearDown.
    CSmallAvatar& Avatar(char const* pModel)
    {
        m_pAvatar = std::make_unique<CSmallAvatar>(CString(pModel), m_pGraphics.get(), &m_Set, &m_Set);
        return *m_pAvatar;
    }
    // Yields null for a null object and for a type that is not a CVqxaType, so callers can pass a
    // missing animation.
    static CVqxaType* TypeOf(C3dVisibleObject* pObject)
    {
        return pObject != nullptr ? dynamic_cast<CVqxaType*>(pObject->GetType()) : nullptr;
    }

    std::unique_ptr<CSmallAvatar> m_pAvatar;
};

// The avatar named "knight" looks up knight_idle, knight_walk and knight_fire. Only the idle
// exists here, so walk and fire are both built from the dozavere_1_walk type.
TEST_F(SmallAvatars, AMissingAnimationFallsBackToTheWalkingFootSoldier)
{
    Models({"dozavere_1_walk", "knight_idle"});
    CSmallAvatar& Knight = Avatar("knight");
    EXPECT_EQ(TypeOf(Knight.GetIdle())->GetName(), CString("knight_idle"));
    EXPECT_EQ(TypeOf(Knight.GetWalk())->GetName(), CString("dozavere_1_walk"));
    EXPECT_EQ(TypeOf(Knight.GetFire())->GetName(), CString("dozavere_1_walk"));
    // A new avatar starts on its idle animation, and none of its objects is shown until Activate.
    EXPECT_EQ(Knight.GetCurrent(), Knight.GetIdle());
    for (C3dVisibleObject* pObject : {Knight.GetIdle(), Knight.GetWalk(), Knight.GetFire()})
    {
        EXPECT_FALSE(pObject->IsActive());
        EXPECT_EQ(m_Set.Get3dObjects().count(pObject), 1u);
    }
    // Destroying the avatar must take all three objects out of the set, including the two built
    // from the fallback type.
    m_pAvatar.reset();
    EXPECT_TRUE(m_Set.Get3dObjects().empty()) << "the avatar deletes its animation objects";
}

// Without dozavere_1_walk no fallback exists, so the missing animations stay null. SetAnimation
// still reports success for the known name "walk" but leaves no current object. Activate,
// Deactivate and the locator query must all tolerate the null members.
TEST_F(SmallAvatars, WithoutTheFallbackAMissingAnimationStaysEmpty)
{
    Models({"knight_idle"});
    CSmallAvatar& Knight = Avatar("knight");
    EXPECT_NE(Knight.GetIdle(), nullptr);
    EXPECT_EQ(Knight.GetWalk(), nullptr);
    EXPECT_EQ(Knight.GetFire(), nullptr);
    Knight.Activate();
    EXPECT_TRUE(Knight.SetAnimation(CString("walk"), true));
    EXPECT_EQ(Knight.GetCurrent(), nullptr);
    EXPECT_FALSE(Knight.HasFireFramesLocator(CString("vqx_cannon_locator_1")));
    Knight.Deactivate();
}

// Only an active avatar shows anything, and then only its current animation. An unknown name such
// as "swim" returns false and is still recorded as the animation name. It keeps the old current
// pointer but hides every object.
TEST_F(SmallAvatars, SwitchingShowsExactlyTheCurrentAnimation)
{
    Models({"seige_idle", "seige_walk", "seige_fire"});
    CSmallAvatar& Cannon = Avatar("seige");
    EXPECT_TRUE(Cannon.SetAnimation(CString("fire"), false));
    EXPECT_FALSE(Cannon.GetFire()->IsActive()) << "an inactive avatar shows nothing";
    Cannon.Activate();
    EXPECT_FALSE(Cannon.GetIdle()->IsActive());
    EXPECT_FALSE(Cannon.GetWalk()->IsActive());
    EXPECT_TRUE(Cannon.GetFire()->IsActive());
    C3dVisibleObject* const pFire = Cannon.GetCurrent();
    EXPECT_FALSE(Cannon.SetAnimation(CString("swim"), false));
    EXPECT_EQ(Cannon.GetAnimationName(), CString("swim"));
    EXPECT_EQ(Cannon.GetCurrent(), pFire);
    for (C3dVisibleObject* pObject : {Cannon.GetIdle(), Cannon.GetWalk(), Cannon.GetFire()})
    {
        EXPECT_FALSE(pObject->IsActive());
    }
    EXPECT_TRUE(Cannon.SetAnimation(CString("walk"), false));
    EXPECT_TRUE(Cannon.GetWalk()->IsActive());
    // The render mask reaches the idle object too, although walk is the one shown.
    Cannon.SetRenderMask(4u);
    EXPECT_EQ(Cannon.GetIdle()->GetRenderMask(), 4u);
    Cannon.Deactivate();
    EXPECT_FALSE(Cannon.GetWalk()->IsActive());
}

// Models() gave the cannon locator only to seige_fire. A query for "hand", which the idle and walk
// models carry, is therefore false, since only the fire animation's frames are searched.
TEST_F(SmallAvatars, LocatorsOfTheFireAnimationCarryExtraObjects)
{
    Models({"seige_idle", "seige_walk", "seige_fire"});
    ReadDefinitions("objectTypes = { flareType = { name = \"gun_smoke\" } }");
    CSmallAvatar& Cannon = Avatar("seige");
    EXPECT_TRUE(Cannon.HasFireFramesLocator(CString("vqx_cannon_locator_1")));
    EXPECT_FALSE(Cannon.HasFireFramesLocator(CString("hand")));
    C3dVisibleObject* const pSmoke = m_pGraphics->CreateVisible3dObj(CString("gun_smoke"), m_Set);
    Cannon.AddExtraObjectToLocator(CString("vqx_cannon_locator_1"), pSmoke, CString("fire"),
                                   AVATAR_EFFECT_NAVAL_SMOKE);
    // An extra object is filed under both the locator and the animation name given when it was
    // added. Asking under "idle" or an unknown animation finds nothing.
    EXPECT_EQ(Cannon.GetExtraObjectToLocator(CString("vqx_cannon_locator_1"), CString("fire")), pSmoke);
    EXPECT_EQ(Cannon.GetExtraObjectToLocator(CString("vqx_cannon_locator_1"), CString("idle")), nullptr);
    EXPECT_EQ(Cannon.GetExtraObjectToLocator(CString("vqx_cannon_locator_1"), CString("swim")), nullptr);
    EXPECT_EQ(dynamic_cast<CParticleObject*>(pSmoke)->GetSprites().size(), 48u);
}

// A repository of the game's kind: reads its folders, counts its own deletion.
class CCountingRepository : public CSmallAvatarRepository
{
public:
    explicit CCountingRepository(int* pDeleted) : m_pDeleted(pDeleted) {}
    // Counts each deletion into the caller's integer, which must outlive the repository. The test
    // below reads it after SetInstance and UninitialiseInstance.
    ~CCountingRepository() override { ++*m_pDeleted; }

private:
    int* m_pDeleted;
};

// Until something is installed, AccessInstance returns the same null repository on every call.
// That repository registers no types from a folder and generates empty text.
TEST_F(SmallAvatars, TheRepositoryIsNullUntilOneIsInstalled)
{
    CSmallAvatarRepository* const pNull = CSmallAvatarRepository::AccessInstance();
    EXPECT_NE(dynamic_cast<CNullSmallAvatarRepository*>(pNull), nullptr);
    EXPECT_EQ(CSmallAvatarRepository::AccessInstance(), pNull);
    Write("gfx/anims/knight_idle.vqxa", modeltest::ModelText(2, 1.0f, "a.tga"));
    pNull->ReadFromFolder(CString("gfx/anims"), *m_pGraphics);
    EXPECT_EQ(m_pGraphics->GetType(CString("knight_idle")), nullptr);
    EXPECT_EQ(pNull->GetGeneratedText(), CString());
    int nDeleted = 0;
    // Installing a second repository deletes the first, and uninitialising deletes the second.
    // Both deletions show in the counter: 1, then 2.
    CSmallAvatarRepository::SetInstance(new CCountingRepository(&nDeleted));
    CSmallAvatarRepository::SetInstance(new CCountingRepository(&nDeleted));
    EXPECT_EQ(nDeleted, 1);
    CSmallAvatarRepository::UninitialiseInstance();
    EXPECT_EQ(nDeleted, 2);
    EXPECT_NE(dynamic_cast<CNullSmallAvatarRepository*>(CSmallAvatarRepository::AccessInstance()), nullptr);
}

// The expected text lists archer_walk before knight_idle, opposite to the write order. Each xfile
// joins the folder and file name with a backslash. Of the five files, two are refused for a quote
// or a control byte, one is skipped for not being .vqxa, and two become types.
TEST_F(SmallAvatars, TheRepositoryGeneratesOneAnimatedTypePerModelFile)
{
    Write("gfx/anims/knight_idle.vqxa", modeltest::ModelText(2, 1.0f, "a.tga"));
    Write("gfx/anims/archer_walk.vqxa", modeltest::ModelText(2, 1.0f, "a.tga"));
    Write("gfx/anims/bad\"name.vqxa", modeltest::ModelText(2, 1.0f, "a.tga"));
    Write("gfx/anims/bad\x01name.vqxa", modeltest::ModelText(2, 1.0f, "a.tga"));
    Write("gfx/anims/notes.txt", "not a model");
    CSmallAvatarRepository Repository;
    Repository.ReadFromFolder(CString("gfx/anims"), *m_pGraphics);
    EXPECT_EQ(Repository.GetGeneratedText(),
              CString("\nobjectTypes = {\n"
                      "\nanimatedType ={ \n\nname = \"archer_walk\"\nxfile = \"gfx/anims\\archer_walk.vqxa\"\n}\n"
                      "\nanimatedType ={ \n\nname = \"knight_idle\"\nxfile = \"gfx/anims\\knight_idle.vqxa\"\n}\n"
                      "\n}\n"));
    EXPECT_EQ(Count(ERROR_CATEGORY, "holds a quote or a control byte and is skipped"), 2);
    auto* const pKnight = dynamic_cast<CVqxaType*>(m_pGraphics->GetType(CString("knight_idle")));
    ASSERT_NE(pKnight, nullptr);
    EXPECT_EQ(pKnight->GetXFile(), CString("gfx/anims\\knight_idle.vqxa"));
    // Loading the graphics reads the 2 frames through the generated backslash path, and no
    // "Unexpected" error may be logged.
    m_pGraphics->InitGraphics();
    EXPECT_EQ(pKnight->GetModel().GetFrames().size(), 2u) << "the backslash path finds the file";
    EXPECT_EQ(Count(ERROR_CATEGORY, "Unexpected"), 0);
}

// A texture is keyed by its file name without the .dds extension, and non-.dds files are ignored,
// so "readme" maps to empty text. The folder joins the name with one backslash whether or not it
// already ends in one.
TEST_F(SmallAvatars, CountryTexturesMapByNameWhateverTheFoldersEnding)
{
    Write("gfx/units/kingdom.dds", rendertest::DdsBytes(4, 4, 0xFF00FF00u));
    Write("gfx/units/empire.dds", rendertest::DdsBytes(4, 4, 0xFF0000FFu));
    Write("gfx/units/readme.txt", "no texture");
    CSmallAvatarRepository Plain;
    Plain.ReadTexturesFromFolder(CString("gfx\\units"), *m_pGraphics);
    CSmallAvatarRepository Ending;
    Ending.ReadTexturesFromFolder(CString("gfx\\units\\"), *m_pGraphics);
    EXPECT_EQ(Plain.GetTextureForCountry(CString("kingdom")), CString("gfx\\units\\kingdom.dds"));
    EXPECT_EQ(Ending.GetTextureForCountry(CString("kingdom")), CString("gfx\\units\\kingdom.dds"));
    EXPECT_EQ(Plain.GetTextureForCountry(CString("empire")), Ending.GetTextureForCountry(CString("empire")));
    EXPECT_EQ(Plain.GetTextureForCountry(CString("readme")), CString());

    Models({"seige_idle", "seige_walk", "seige_fire"});
    // Ownership passes to the singleton on SetInstance, and TearDown's UninitialiseInstance
    // deletes it.
    auto* const pRepository = new CSmallAvatarRepository();
    pRepository->ReadTexturesFromFolder(CString("gfx/units"), *m_pGraphics);
    CSmallAvatarRepository::SetInstance(pRepository);
    CSmallAvatar& Cannon = Avatar("seige");
    Cannon.Activate();
    // An unknown country returns false and leaves every object on its model's own texture.
    EXPECT_FALSE(Cannon.SetTexture(CString("nowhere")));
    EXPECT_EQ(Cannon.GetIdle()->GetTexture(), CString("foot.tga")) << "unchanged";
    EXPECT_TRUE(Cannon.SetTexture(CString("kingdom")));
    for (C3dVisibleObject* pObject : {Cannon.GetIdle(), Cannon.GetWalk(), Cannon.GetFire()})
    {
        // The folder is kept as it was given, forward slash included, and only the join uses a
        // backslash.
        EXPECT_EQ(pObject->GetTexture(), CString("gfx/units\\kingdom.dds"));
    }
    EXPECT_NE(dynamic_cast<CVqxaObject*>(Cannon.GetIdle())->GetCurrentTexture(), nullptr);
}

// IntersectDistance returns -1 for a miss. Moving the view by (0.5, -0.5, 10) puts the model's box
// in the ray's path at distance 1.
TEST_F(SmallAvatars, PickingAsksTheIdleModelsBox)
{
    Models({"seige_idle", "seige_walk", "seige_fire"});
    CSmallAvatar& Cannon = Avatar("seige");
    Cannon.Activate();
    CVector3<float> Hit;
    EXPECT_FLOAT_EQ(Cannon.IntersectDistance(CVector2<float>(), CMatrix4<float>(), CVector3<float>(0, 0, 1), Hit,
                                             false),
                    -1.0f)
        << "the eye at the origin looks past the box";
    CMatrix4<float> View;
    View.TranslateWorld(0.5f, -0.5f, 10.0f);
    EXPECT_FLOAT_EQ(Cannon.IntersectDistance(CVector2<float>(), View, CVector3<float>(0, 0, 1), Hit, false), 1.0f);
}
} // namespace
