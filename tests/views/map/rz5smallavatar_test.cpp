// The game's unit figures without a device: the shield zoomed out, the animation asked for while zoomed out, the idle shield facing the map, and the repository's type text and textures from the animation folders.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "engine/system/directorysettings.h"
#include "engine/system/log.h"
#include "graphics/render/graphicsset.h"
#include "support/logrecorder.h"
#include "support/scratchfolder.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"
#include "views/map/shieldobject.h"

namespace
{
// Each test gets a logger that keeps lines, a scratch data folder and a graphics object without a
// device. TearDown undoes these in reverse order.
class UnitFigures : public testing::Test
{
protected:
    void SetUp() override
    {
        CLogger::SetInstance(new support::CLineKeeper());
        m_Folder = support::MakeScratchDataFolder();
        m_pGraphics = std::make_unique<CRZ5Graphics>(nullptr, nullptr, m_Settings);
    }
    void TearDown() override
    {
        // The figure goes first, because deleting it takes its objects out of both sets; only then
        // are the sets emptied. The data folder is pointed back at the source data so that later
        // tests read the real files.
        m_pFigure.reset();
        m_Figures.DeleteAndRemoveAll();
        m_Shields.DeleteAndRemoveAll();
        CSmallAvatarRepository::UninitialiseInstance();
        m_pGraphics.reset();
        CDirectorySettings::Deinit();
        CLogger::UninitialiseInstance();
        SetDataFolder(RZ5_SOURCE_DIR "/data");
    }
    void ReadTypes(std::string const& Text)
    {
        // Writes the type definitions into the scratch folder's interface file, and fails the test
        // unless the graphics object reads them.
        support::WriteWholeFile(m_Folder / "interface" / "figures.gfx", Text);
        ASSERT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString((m_Folder / "interface" / "figures.gfx").c_str())));
    }
    // A mod "m" whose graphics folder acts as the test says.
    static void UseMod(int32_t nAction)
    {
        // Calling Deinit before Init starts the settings afresh on each call, so each pass of the
        // loop over mod actions sees only the action given now.
        CDirectorySettings::Deinit();
        CDirectorySettings::Init();
        CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::GFX, CString("gfx"), CString("mod/m/gfx"),
                                                           nAction);
    }
    // A foot soldier shown on the map: active and in view.
    CRZ5SmallAvatar& Soldier()
    {
        // Defines three animated types: knight with idle, walk and fire. A figure created from the
        // name knight gets one object per type in the first set.
        ReadTypes("objectTypes = { animatedType = { name = \"knight_idle\" } animatedType = { name = \"knight_walk\" } "
                  "animatedType = { name = \"knight_fire\" } }");
        m_pFigure.reset(m_pGraphics->CreateRZ5SmallAvatar(CString("knight"), m_Figures, m_Shields));
        // Puts the figure in view and active, so the show and hide rules in the tests act on
        // visible objects.
        m_pFigure->SetInFrustum(true);
        m_pFigure->Activate();
        return *m_pFigure;
    }

    std::filesystem::path m_Folder;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
    CGraphicsSet m_Figures;
    CGraphicsSet m_Shields;
    std::unique_ptr<CRZ5SmallAvatar> m_pFigure;
};
} // namespace

// The shield sits in the second set and is linked to a previous object. It stays hidden until
// zoomed out, with SHIELD_HEIGHT in the translation row of its world matrix. A render mask set on
// the figure reaches the shield and the animations.
TEST_F(UnitFigures, TheShieldHangsAboveTheFigureInTheSecondSetHidden)
{
    CRZ5SmallAvatar& Figure = Soldier();
    CShield3dObject* const pShield = Figure.GetShield();
    ASSERT_NE(pShield, nullptr);
    EXPECT_EQ(pShield->GetGraphicsSet(), &m_Shields);
    EXPECT_EQ(pShield->GetPrevious() != nullptr, true);
    EXPECT_FALSE(pShield->IsActive());
    EXPECT_FLOAT_EQ(pShield->GetWorld()(3, 1), CRZ5SmallAvatar::SHIELD_HEIGHT);
    EXPECT_EQ(m_Figures.Get3dObjects().size(), 3u) << "idle, walk and fire";
    EXPECT_TRUE(Figure.GetIdle()->IsActive()) << "idle shows first";
    Figure.SetRenderMask(2);
    EXPECT_EQ(pShield->GetRenderMask(), 2u);
    EXPECT_EQ(Figure.GetWalk()->GetRenderMask(), 2u);
    // Deleting the figure takes its shield out of the second set.
    m_pFigure.reset();
    EXPECT_TRUE(m_Shields.Get3dObjects().empty());
    EXPECT_TRUE(m_Figures.Get3dObjects().empty());
}

TEST_F(UnitFigures, ZoomedOutOnlyTheShieldShowsAndTheLastAskedAnimationComesBack)
{
    CRZ5SmallAvatar& Figure = Soldier();
    Figure.SetZoomedOut(true);
    EXPECT_TRUE(Figure.IsZoomedOut());
    EXPECT_TRUE(Figure.GetShield()->IsActive());
    EXPECT_FALSE(Figure.GetIdle()->IsActive());
    EXPECT_EQ(Figure.GetShownObject(), Figure.GetShield());

    // A known name returns true. While zoomed out the animation is only remembered, and a repeated
    // SetZoomedOut(true) keeps the shield showing.
    EXPECT_TRUE(Figure.SetAnimation(CString("walk"), true));
    EXPECT_TRUE(Figure.GetShield()->IsActive()) << "walk while zoomed out keeps the shield";
    EXPECT_FALSE(Figure.GetWalk()->IsActive());
    Figure.SetZoomedOut(true);
    EXPECT_TRUE(Figure.GetShield()->IsActive());

    // Zooming in brings back the last animation asked for, walk, rather than idle.
    Figure.SetZoomedOut(false);
    EXPECT_FALSE(Figure.IsZoomedOut());
    EXPECT_TRUE(Figure.GetWalk()->IsActive()) << "zooming in shows walk";
    EXPECT_FALSE(Figure.GetShield()->IsActive());
    EXPECT_FALSE(Figure.GetIdle()->IsActive());
    EXPECT_EQ(Figure.GetShownObject(), Figure.GetWalk());

    // Out of view nothing shows; back in view the shown object again.
    Figure.SetInFrustum(false);
    // Each SetZoomedOut call works out again what shows from the frustum flag, so these calls
    // refresh the figure after the frustum changes.
    Figure.SetZoomedOut(false);
    EXPECT_FALSE(Figure.GetWalk()->IsActive());
    Figure.SetInFrustum(true);
    Figure.SetZoomedOut(false);
    EXPECT_TRUE(Figure.GetWalk()->IsActive());

    // An unknown animation shows nothing and says so.
    EXPECT_FALSE(Figure.SetAnimation(CString("dance"), false));
    EXPECT_FALSE(Figure.GetWalk()->IsActive());
    EXPECT_FALSE(Figure.GetShield()->IsActive());
}

// Idle sets the shield's own turn to minus the figure's: 0.7 gives -0.7 and -2.0 gives 2.0. Walk
// and fire leave it at zero, so the shield turns with the figure.
TEST_F(UnitFigures, AnIdleFiguresShieldTurnsBackAWalkingOnesTurnsWithIt)
{
    CRZ5SmallAvatar& Figure = Soldier();
    struct SCase
    {
        char const* pAnimation;
        float fAngle;
        float fShieldAngle;
    };
    for (SCase const& Case : {SCase{"idle", 0.7f, -0.7f}, SCase{"idle", -2.0f, 2.0f}, SCase{"walk", 0.7f, 0.0f},
                              SCase{"fire", 1.2f, 0.0f}})
    {
        Figure.SetAnimation(CString(Case.pAnimation), true);
        Figure.SetYRotate(Case.fAngle);
        // The expected local matrix is translated up by SHIELD_HEIGHT, then turned by the case's
        // shield angle, and compared with the shield entry by entry within 1e-6.
        C3dObject Expected;
        Expected.SetTranslation(CVector3<float>(0.0f, CRZ5SmallAvatar::SHIELD_HEIGHT, 0.0f));
        Expected.SetYRotate(Case.fShieldAngle);
        for (int32_t r = 0; r < 4; ++r)
        {
            for (int32_t c = 0; c < 4; ++c)
            {
                EXPECT_NEAR(Figure.GetShield()->GetWorld()(r, c), Expected.GetWorld()(r, c), 1e-6)
                    << Case.pAnimation << " " << Case.fAngle << " (" << r << ", " << c << ")";
            }
        }
        EXPECT_NEAR(Figure.GetWorld()(0, 0), std::cos(Case.fAngle), 1e-6);
    }
}

TEST_F(UnitFigures, AFiguresShieldShowsItsCountrysAtlasCellAndAnIdleOnesStaysSquareToTheMap)
{
    // 40 countries lay the atlas out in 8 x 8 cells of an eighth each way.
    m_pGraphics->GetFlagTexturemap().SetGrid(40);
    // The cases trace the cell from the tag's ID: index is ID - 1, column is index % 8 and row is
    // index / 8. So 27 gives index 26, column 2 and row 3, hence 0.25 and 0.375. 64 gives the last
    // cell, 0.875 both ways, and a default tag lands on the first cell.
    CRZ5SmallAvatar& Figure = Soldier();
    CShield3dObject const& Shield = *Figure.GetShield();
    struct SCase
    {
        CCountryTag Tag;
        float fLeft;
        float fTop;
    };
    for (SCase const& Case : {SCase{CCountryTag("AAA", 1), 0.0f, 0.0f}, SCase{CCountryTag("BBB", 10), 0.125f, 0.125f},
                              SCase{CCountryTag("CCC", 27), 0.25f, 0.375f}, SCase{CCountryTag("DDD", 64), 0.875f, 0.875f},
                              SCase{CCountryTag(), 0.0f, 0.0f}})
    {
        // A copy, because the figure keeps the pointer it is given, as the address check on the
        // next line shows.
        CCountryTag Tag = Case.Tag;
        Figure.SetCountryTag(&Tag);
        EXPECT_EQ(Figure.GetCountryTag(), &Tag);
        EXPECT_EQ(Shield.GetCountryTag().GetID(), Tag.GetID());
        std::array<SShieldSpriteVertex, 4> const& Plate = Shield.GetPlate();
        // The texture coordinates sit 0.001 inside each edge of the 0.125 cell.
        float const fLeft = Case.fLeft + 0.001f;
        float const fTop = Case.fTop + 0.001f;
        float const fRight = Case.fLeft + 0.125f - 0.001f;
        float const fBottom = Case.fTop + 0.125f - 0.001f;
        // Corners: near left, far left, far right, near right; the near edge shows the cell's bottom.
        std::array<std::array<float, 4>, 4> const Expected = {{{-2.5f, -1.5f, fLeft, fBottom},
                                                               {-2.5f, 1.5f, fLeft, fTop},
                                                               {2.5f, 1.5f, fRight, fTop},
                                                               {2.5f, -1.5f, fRight, fBottom}}};
        // The plate is 5 wide in x and 3 deep in z, centred on the shield.
        for (size_t i = 0; i < Plate.size(); ++i)
        {
            EXPECT_FLOAT_EQ(Plate[i].x, Expected[i][0]) << Tag.GetTag() << " corner " << i;
            EXPECT_FLOAT_EQ(Plate[i].z, Expected[i][1]) << Tag.GetTag() << " corner " << i;
            EXPECT_NEAR(Plate[i].u0, Expected[i][2], 1e-6) << Tag.GetTag() << " corner " << i;
            EXPECT_NEAR(Plate[i].v0, Expected[i][3], 1e-6) << Tag.GetTag() << " corner " << i;
        }
    }
    // Standing, the figure turns and its shield turns back: over the map the
    // plate keeps its orientation, at its height above the figure.
    Figure.SetAnimation(CString("idle"), true);
    for (float const fAngle : {0.6f, -1.9f, 3.0f})
    {
        Figure.SetYRotate(fAngle);
        CMatrix4<float> const& Own = Shield.GetWorld();
        // The shield's turn is the inverse of the figure's, so multiplying it by the figure's
        // world matrix leaves the identity plus the height offset, within 1e-5.
        EXPECT_NEAR(Own(0, 0), std::cos(-fAngle), 1e-6) << fAngle;
        EXPECT_NEAR(Own(2, 2), std::cos(-fAngle), 1e-6) << fAngle;
        EXPECT_NEAR(Own(0, 2), -Figure.GetWorld()(0, 2), 1e-6) << fAngle << ": the figure's turn undone";
        CMatrix4<float> const OverTheMap = Own * Figure.GetWorld();
        for (int32_t r = 0; r < 4; ++r)
        {
            for (int32_t c = 0; c < 4; ++c)
            {
                float const fIdentity = r == c ? 1.0f : 0.0f;
                float const fWanted = r == 3 && c == 1 ? CRZ5SmallAvatar::SHIELD_HEIGHT : fIdentity;
                EXPECT_NEAR(OverTheMap(r, c), fWanted, 1e-5) << fAngle << " (" << r << ", " << c << ")";
            }
        }
    }
}

TEST_F(UnitFigures, TheRepositoryWritesOneTypePerModelFileExactly)
{
    // One model file, one texture with the same stem and an unrelated text file. The folders are
    // given with backslashes, yet the output uses forward slashes under the game's graphics
    // directory.
    support::WriteWholeFile(m_Folder / "gfx" / "anims" / "abc.vqxa", "model = { }\n");
    support::WriteWholeFile(m_Folder / "gfx" / "anims" / "abc.dds", "DDS ");
    support::WriteWholeFile(m_Folder / "gfx" / "anims" / "notes.txt", "not a model");
    auto* const pRepository = new CRZ5SmallAvatarRepository();
    CSmallAvatarRepository::SetInstance(pRepository);
    pRepository->ReadFromFolder(CString("gfx\\anims\\"), *m_pGraphics);
    pRepository->ReadTexturesFromFolder(CString("gfx\\anims\\"), *m_pGraphics);
    // The original GFX directory from the current settings; the expected xfile and texture paths
    // both start with it.
    std::string const Game = CDirectorySettings::Current().GetOriginalDirectory(CDirectorySettings::GFX).GetCharPtr();
    std::string const Expected = std::string("\nobjectTypes = {\n") + "\nanimatedType ={ \n" + "\nname = \"abc\"" +
                                 "\nxfile = \"" + Game + "/anims/abc.vqxa\"" + "\n}\n" + "\n}\n";
    // The generated text must match exactly, with one animatedType that names the model by its
    // stem.
    EXPECT_EQ(std::string(pRepository->GetGeneratedText().GetCharPtr()), Expected);
    EXPECT_NE(m_pGraphics->GetType(CString("abc")), nullptr) << "the text was read as definitions";
    EXPECT_EQ(std::string(pRepository->GetTextureForCountry(CString("abc")).GetCharPtr()), Game + "/anims/abc.dds");
    // There is no texture with the stem notes, so the lookup gives an empty string.
    EXPECT_TRUE(pRepository->GetTextureForCountry(CString("notes")).IsEmpty());
}

TEST_F(UnitFigures, AModelPathThatWouldBreakTheTextIsLeftOut)
{
    std::vector<CString> const Paths = {CString("gfx/anims/a\"b.vqxa"), CString("gfx/anims/c\nd.vqxa"),
                                        CString("gfx/anims/ok.vqxa")};
    // A path with a quote or a newline would end the quoted string or the line early, so such
    // entries are dropped and the rest are written. An empty list still gives the header and the
    // footer.
    std::string const Text = CRZ5SmallAvatarRepository::TypeText(Paths).GetCharPtr();
    EXPECT_EQ(Text, "\nobjectTypes = {\n\nanimatedType ={ \n\nname = \"ok\"\nxfile = \"gfx/anims/ok.vqxa\"\n}\n\n}\n");
    EXPECT_EQ(CRZ5SmallAvatarRepository::TypeText({}), CString("\nobjectTypes = {\n\n}\n"));
}

TEST_F(UnitFigures, TheModsAnimationFilesComeFirstAndHideTheGamesAsItsRuleSays)
{
    for (char const* pName : {"gfx/anims/x.vqxa", "gfx/anims/g.vqxa", "mod/m/gfx/anims/x.vqxa", "mod/m/gfx/anims/m.vqxa"})
    {
        support::WriteWholeFile(m_Folder / pName, "model = { }\n");
    }
    struct SCase
    {
        int32_t nAction;
        std::vector<std::string> Paths;
    };
    // MOD_NONE shows only the game's files, sorted. MOD_EXTEND lists the mod's files first and
    // then the game's, leaving out the game's x because the mod has its own. MOD_REPLACE lists
    // only the mod's files.
    for (SCase const& Case :
         {SCase{CDirectorySettings::MOD_NONE, {"gfx/anims/g.vqxa", "gfx/anims/x.vqxa"}},
          SCase{CDirectorySettings::MOD_EXTEND, {"mod/m/gfx/anims/m.vqxa", "mod/m/gfx/anims/x.vqxa", "gfx/anims/g.vqxa"}},
          SCase{CDirectorySettings::MOD_REPLACE, {"mod/m/gfx/anims/m.vqxa", "mod/m/gfx/anims/x.vqxa"}}})
    {
        UseMod(Case.nAction);
        std::vector<std::string> Paths;
        for (CString const& Path : CRZ5SmallAvatarRepository::AnimationFiles(".vqxa"))
        {
            Paths.emplace_back(Path.GetCharPtr());
        }
        EXPECT_EQ(Paths, Case.Paths) << Case.nAction;
    }
    // A replacing mod without figures: the text is the header and the footer alone.
    std::filesystem::remove_all(m_Folder / "mod" / "m" / "gfx" / "anims");
    // With the mod's animation folder gone and replacement on, no game file is read either, so the
    // type g is never defined.
    UseMod(CDirectorySettings::MOD_REPLACE);
    CRZ5SmallAvatarRepository Repository;
    Repository.ReadFromFolder(CString("gfx\\anims\\"), *m_pGraphics);
    EXPECT_EQ(Repository.GetGeneratedText(), CString("\nobjectTypes = {\n\n}\n"));
    EXPECT_EQ(m_pGraphics->GetType(CString("g")), nullptr);
}
