// The sample world's game on the system's OpenGL at 1280 x 720 near a capital: its city, the controller's rippling flag, the start armies standing and one walking with its arrow and shield; a reference picture at a fixed camera and clock.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/graphics/graphicssettings.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "engine/session/session.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "game/world/human.h"
#include "game/settings/maprenderingoptions.h"
#include "graphics/models/particles.h"
#include "graphics/models/vqxatype.h"
#include "port/d3d/d3dxmath.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3dx/goldensupport.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "mapscreen.h"
#include "support/gldriver.h"
#include "support/samplegame.h"
#include "views/map/graphicalmap.h"
#include "views/map/mapaxes.h"
#include "views/map/rz5camera.h"
#include "views/map/rz5graphics.h"
#include "views/map/rz5smallavatar.h"
#include "views/map/figurepick.h"
#include "views/map/projection.h"
#include "views/map/selectionmarkers.h"
#include "views/map/unitfigures.h"

namespace
{
// Frames are drawn at 1280 x 720 and shrunk by 4 in each direction before the golden comparison,
// which gives a 320 x 180 picture.
constexpr int32_t kFiguresScreenWidth = 1280;
constexpr int32_t kFiguresScreenHeight = 720;
constexpr int32_t kFiguresReduction = 4;

// Averages each 4 x 4 block per channel into one pixel, rounding to nearest by adding half the
// count. A block summing 2040 gives (2040 + 8) / 16 = 128. Rows and columns left over when a size
// is not a multiple of 4 are dropped.
Mvask::SPicture FiguresReduced(Mvask::SPicture const& Full)
{
    Mvask::SPicture Out{Full.m_nWidth / kFiguresReduction, Full.m_nHeight / kFiguresReduction, {}};
    Out.m_Rgb.assign(static_cast<size_t>(Out.m_nWidth * Out.m_nHeight * 3), 0);
    for (int32_t y = 0; y < Out.m_nHeight; ++y)
    {
        for (int32_t x = 0; x < Out.m_nWidth; ++x)
        {
            for (int32_t c = 0; c < 3; ++c)
            {
                int32_t nSum = 0;
                for (int32_t dy = 0; dy < kFiguresReduction; ++dy)
                {
                    for (int32_t dx = 0; dx < kFiguresReduction; ++dx)
                    {
                        // Rows are stored one after another at three bytes per pixel; this reads
                        // source pixel (x * 4 + dx, y * 4 + dy), channel c.
                        nSum += Full.m_Rgb[static_cast<size_t>(
                            ((y * kFiguresReduction + dy) * Full.m_nWidth + x * kFiguresReduction + dx) * 3 + c)];
                    }
                }
                int32_t const nCount = kFiguresReduction * kFiguresReduction;
                Out.m_Rgb[static_cast<size_t>((y * Out.m_nWidth + x) * 3 + c)] =
                    static_cast<uint8_t>((nSum + nCount / 2) / nCount);
            }
        }
    }
    return Out;
}

// The game, its map and figures on a 1280 x 720 window, made once for the program.
class SampleGameFiguresOnScreen : public testing::Test
{
protected:
    // Runs once. Without video or a driver it returns early and leaves s_pGraphicalMap null, which
    // SetUp turns into a skip for every test.
    static void SetUpTestSuite()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0 || !support::KeepDriverLoaded())
        {
            return;
        }
        // Preferences live in a folder named after the process ID, so runs in parallel do not
        // share files. An empty user file is written before the preferences are pointed at it.
        std::filesystem::path const Folder =
            std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / ("figures-prefs-" + std::to_string(getpid()));
        std::filesystem::create_directories(Folder);
        std::ofstream(Folder / "preferences.txt") << "";
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        // The flag atlas goes to a cache place of this run's own.
        setenv("RZ5_CACHE_DIR", (Folder / "cache").c_str(), 1);
        // The sample world is loaded before the game, window, graphics and map that are made from
        // it.
        ASSERT_TRUE(samplegame::LoadWorldAndMap());
        s_pGame = new CHeadlessGame(CRZ5Date(1453, 4, 29));
        s_pWindow = new Mvask::BasicHWNDImpOBJC(kFiguresScreenWidth, kFiguresScreenHeight, "figures", 0);
        s_pSettings = new CGraphicsSettings();
        s_pSettings->SetFullscreen(false);
        s_pSettings->SetSize(kFiguresScreenWidth, kFiguresScreenHeight);
        s_pSettings->UseShadows(false);
        // Graphics are built for the window's size with shadows off. The device must exist before
        // any graphics data is read.
        s_pGraphics = new CRZ5Graphics(Direct3DCreate9(32), nullptr, *s_pSettings);
        ASSERT_TRUE(s_pGraphics->HasDevice());
        // The avatar folder is read into a local repository before the graphics definitions, whose
        // read is expected to return 4 for the sample data.
        CRZ5SmallAvatarRepository Repository;
        Repository.ReadFromFolder(CString("gfx\\anims\\"), *s_pGraphics);
        ASSERT_EQ(s_pGraphics->ReadGraphicsDefinitions(CString("interface")), 4);
        s_pGraphics->InitGraphics();
        s_pGraphics->LoadFlagTextures();
        // The flags' gusts and the particles draw from the effects' one
        // generator: seeded as at the program's start, whatever ran before.
        EffectRandom().Seed(42);
        // The graphical map is made after the flag textures are loaded and the generator is
        // seeded. It then gets its flags and the figures that draw the units.
        s_pGraphicalMap = new CRZ5GraphicalMap(*s_pGraphics, *CMap::AccessInstance());
        ASSERT_TRUE(s_pGraphicalMap->IsLoaded());
        s_pGraphicalMap->InitialiseFlags();
        s_pFigures = new CUnitFigures(*s_pGraphicalMap);
        s_pGraphicalMap->SetUnitAvatars(s_pFigures);
        // Fixed clocks for the passes and the text keep frames from depending on wall time.
        s_pGraphicalMap->GetPasses().SetClock([] { return 12.5; });
        s_pGraphicalMap->SetTextClock([] { return 40.0; });
        s_pOptions = new CMapRenderingOptions();
        // Terrain mode with every map option switched on.
        s_pOptions->SetMode(CMapRenderingOptions::MODE_TERRAIN);
        s_pOptions->SetMapOptions(CMapRenderingOptions::ALL_OPTIONS);
        s_pGraphicalMap->SetOptions(s_pOptions);
        s_pCamera = new CRZ5Camera(kFiguresScreenWidth, kFiguresScreenHeight);
        // The display window covers the whole screen and uses the camera's field of view, clip
        // planes and a 1280 / 720 aspect. DrawFrame hands it the camera each frame.
        s_pDisplay = s_pGraphics->CreateDisplayWindow(
            CRect<unsigned short>(0, 0, kFiguresScreenWidth, kFiguresScreenHeight), CVector3<float>(0, 110, 0),
            CVector3<float>(0, 0, 30), CVector3<float>(0, 0, 1), false, CRZ5Camera::FIELD_OF_VIEW,
            static_cast<float>(kFiguresScreenWidth) / kFiguresScreenHeight, CRZ5Camera::NEAR_PLANE,
            CRZ5Camera::FAR_PLANE, true);
    }
    // The figures are deleted before the graphical map they were built on. The display window is
    // handed back to the graphics object before ReleaseMapScreen takes down the graphics, settings
    // and window. The game goes before the world is unloaded.
    static void TearDownTestSuite()
    {
        delete s_pFigures;
        s_pFigures = nullptr;
        delete s_pGraphicalMap;
        s_pGraphicalMap = nullptr;
        delete s_pCamera;
        s_pCamera = nullptr;
        delete s_pOptions;
        s_pOptions = nullptr;
        if (s_pGraphics != nullptr)
        {
            s_pGraphics->DeleteDisplayWindow(s_pDisplay);
        }
        s_pDisplay = nullptr;
        maptest::ReleaseMapScreen(s_pGraphics, s_pSettings, s_pWindow);
        delete s_pGame;
        s_pGame = nullptr;
        samplegame::UnloadWorldAndMap();
    }
    void SetUp() override
    {
        // s_pGraphicalMap is null whenever the suite setup stopped early, so each test is skipped
        // instead.
        if (s_pGraphicalMap == nullptr)
        {
            GTEST_SKIP() << "no display for an OpenGL context";
        }
    }

    // Sets the camera's height and ground focus and hands the camera to the display window. Within
    // one scene, the map is updated and then rendered.
    static void DrawFrame(float fHeight, CVector2<float> const& Focus)
    {
        s_pCamera->SetHeight(fHeight);
        s_pCamera->Set2dFocus(Focus);
        s_pDisplay->SetCamera(s_pCamera->GetCamera());
        s_pGraphics->BeginScene(true);
        s_pGraphicalMap->Update(*s_pCamera, *s_pDisplay);
        s_pGraphicalMap->Render(*s_pCamera, *s_pDisplay);
        s_pGraphics->EndScene();
    }
    // Reads the frame into tightly packed RGB bytes; pack alignment 1 keeps rows free of padding,
    // matching the vector's size. The start row is the resolution height minus 720, so with a
    // taller buffer the top 720 rows are read, since GL counts rows from the bottom.
    static Mvask::SPicture Screen()
    {
        Mvask::SPicture Picture{kFiguresScreenWidth, kFiguresScreenHeight,
                                std::vector<uint8_t>(static_cast<size_t>(kFiguresScreenWidth * kFiguresScreenHeight * 3))};
        Mvask::gGL.PixelStorei(GL_PACK_ALIGNMENT, 1);
        Mvask::gGL.ReadPixels(0, s_pGraphics->GetResolution().y - kFiguresScreenHeight, kFiguresScreenWidth,
                              kFiguresScreenHeight, GL_RGB, GL_UNSIGNED_BYTE, Picture.m_Rgb.data());
        return Picture;
    }

    // Shared by every test, made in SetUpTestSuite and freed in TearDownTestSuite. A test that
    // changes one, such as hiding a figure, puts it back.
    static CHeadlessGame* s_pGame;
    static Mvask::BasicHWNDImpOBJC* s_pWindow;
    static CGraphicsSettings* s_pSettings;
    static CRZ5Graphics* s_pGraphics;
    static CRZ5GraphicalMap* s_pGraphicalMap;
    static CUnitFigures* s_pFigures;
    static CMapRenderingOptions* s_pOptions;
    static CRZ5Camera* s_pCamera;
    static CDisplayWindow* s_pDisplay;
};
CHeadlessGame* SampleGameFiguresOnScreen::s_pGame = nullptr;
Mvask::BasicHWNDImpOBJC* SampleGameFiguresOnScreen::s_pWindow = nullptr;
CGraphicsSettings* SampleGameFiguresOnScreen::s_pSettings = nullptr;
CRZ5Graphics* SampleGameFiguresOnScreen::s_pGraphics = nullptr;
CRZ5GraphicalMap* SampleGameFiguresOnScreen::s_pGraphicalMap = nullptr;
CUnitFigures* SampleGameFiguresOnScreen::s_pFigures = nullptr;
CMapRenderingOptions* SampleGameFiguresOnScreen::s_pOptions = nullptr;
CRZ5Camera* SampleGameFiguresOnScreen::s_pCamera = nullptr;
CDisplayWindow* SampleGameFiguresOnScreen::s_pDisplay = nullptr;

// A capital where one of its country's start armies stands, with a land
// neighbour of the same owner to walk to: the army that will walk.
struct SFiguresScene
{
    // Stays 0 when FindFiguresScene found nothing; the tests assert it is above 0.
    int32_t nCapital = 0;
    int32_t nNeighbour = 0;
    // The army standing in the capital that one test orders to walk.
    CArmy* pWalker = nullptr;
};

// The camera's ground focus 6 pixels south of a map point (world z counts up from the south edge).
CVector2<float> SouthOf(CPixel const& Point)
{
    // For a unit point in row 100, the focus is at the world z of row 100 minus 6, with x
    // unchanged.
    int32_t const nHeight = CMap::AccessInstance()->GetHeight();
    return CVector2<float>(static_cast<float>(Point.x),
                           mapaxes::WorldZOfRow(static_cast<float>(Point.y), nHeight) - 6.0f);
}

// Returns the first country, in database order, whose capital holds an army of the capital's owner
// and has a land neighbour with the same owner. The fields stay 0 and null when no country
// qualifies.
SFiguresScene FindFiguresScene()
{
    SFiguresScene Scene;
    CMap* const pMap = CMap::AccessInstance();
    for (CCountry* pCountry : CCountryDataBase::AccessInstance()->GetCountries())
    {
        CProvince* const pCapital =
            pCountry != nullptr && pCountry->GetCapital() > 0 ? pMap->GetProvince(pCountry->GetCapital()) : nullptr;
        if (pCapital == nullptr || pCapital->GetTemplate() == nullptr)
        {
            continue;
        }
        CArmy* pArmy = nullptr;
        for (CUnit* pUnit : pCapital->GetUnits())
        {
            // The pArmy == nullptr test keeps the first matching army of the capital.
            if (pArmy == nullptr && pUnit != nullptr && pUnit->IsArmy() && pUnit->GetCountry() == pCapital->GetOwner())
            {
                pArmy = static_cast<CArmy*>(pUnit);
            }
        }
        CProvinceTemplate const* const pTemplate = pCapital->GetTemplate();
        // Runs only when an army was found; the first qualifying neighbour ends the whole search.
        for (int32_t i = 0; pArmy != nullptr && i < pTemplate->GetNumberOfAdjacencies(); ++i)
        {
            CProvince* const pNext = pMap->GetProvince(pTemplate->GetNeighbour(i));
            if (pNext != nullptr && pNext->GetTemplate() != nullptr && pNext->GetTemplate()->IsLand() &&
                pNext->GetOwner() == pCapital->GetOwner())
            {
                Scene.nCapital = pCapital->GetID();
                Scene.nNeighbour = pNext->GetID();
                Scene.pWalker = pArmy;
                return Scene;
            }
        }
    }
    return Scene;
}
} // namespace

TEST_F(SampleGameFiguresOnScreen, ReferencePictureOfACapitalItsFlagAndItsArmiesOneWalking)
{
    SFiguresScene const Scene = FindFiguresScene();
    ASSERT_GT(Scene.nCapital, 0) << "no capital with a start army and a neighbour of its own";
    CSession& Session = s_pGame->AccessSession();
    // This machine plays the walker's country, so that the session takes its command.
    CCurrentGameState* const pState = CCurrentGameState::AccessInstance();
    CCountryTag const Played = Scene.pWalker->GetCountry();
    // The human joins with this session's ID and the walker's country, and that country is set as
    // the local player before the move is posted.
    CHuman Human(CString("Tester"), static_cast<int32_t>(Session.GetInternalSessionID()));
    Human.SetCountryTag(Played);
    Human.SetPrimary(true);
    pState->AddHuman(Human);
    pState->SetController(Played, CONTROLLER_LOCAL_PLAYER);
    // The order is posted, then Update processes it. The army must already be moving before any
    // frame is drawn.
    Session.Post(new CMoveOrderCommand(Scene.pWalker, Scene.nNeighbour, true), false);
    Session.Update();
    ASSERT_TRUE(Scene.pWalker->IsMoving());
    CPixel const Point = CMap::AccessInstance()->GetProvince(Scene.nCapital)->GetTemplate()->GetUnitPoint();
    // Looking north over the capital from a little south of it.
    CVector2<float> const Focus = SouthOf(Point);
    // A fixed number of frames: the flag ripples by frames, the other clocks are fixed.
    for (int32_t i = 0; i < 8; ++i)
    {
        DrawFrame(22.0f, Focus);
    }
    // After drawing, the walker's figure must play WALK and carry an arrow with parts, and the
    // capital's record must have both a flag and a city.
    CUnitFigures::SFigure const* const pWalker = s_pFigures->Find(*Scene.pWalker);
    ASSERT_NE(pWalker, nullptr);
    EXPECT_EQ(pWalker->Animation, CString(CUnitFigures::WALK));
    ASSERT_NE(pWalker->pArrow, nullptr);
    EXPECT_FALSE(pWalker->pArrow->GetParts().IsEmpty());
    CProvinceInterface const* const pRecord = s_pGraphicalMap->GetProvince(Scene.nCapital);
    ASSERT_NE(pRecord, nullptr);
    EXPECT_NE(pRecord->GetFlag(), nullptr);
    EXPECT_NE(pRecord->GetCity(), nullptr);
    // The reduced 320 x 180 frame is compared with the reference picture map_capital_figures_22.
    Mvask::ExpectGolden(FiguresReduced(Screen()), "map_capital_figures_22", "views/map");
}

// The fire frames' particles: an army's musket smoke hangs at its figure's
// fire locator and follows the figure wherever it stands and turns.
TEST_F(SampleGameFiguresOnScreen, AnArmysMusketSmokeHangsAtItsFireLocatorAndFollowsTheFigure)
{
    SFiguresScene const Scene = FindFiguresScene();
    ASSERT_GT(Scene.nCapital, 0);
    CPixel const Point = CMap::AccessInstance()->GetProvince(Scene.nCapital)->GetTemplate()->GetUnitPoint();
    // One frame is drawn so the figures exist before they are looked up.
    DrawFrame(22.0f, SouthOf(Point));
    CUnitFigures::SFigure const* const pFigure = s_pFigures->Find(*Scene.pWalker);
    ASSERT_NE(pFigure, nullptr);
    CRZ5SmallAvatar* const pAvatar = pFigure->pAvatar;
    // The locator's name is FIRE_LOCATOR followed by 1; the name ending in 2 must carry no smoke.
    CString const Locator = CString(CUnitFigures::FIRE_LOCATOR) + CString(1);
    ASSERT_TRUE(pAvatar->HasFireFramesLocator(Locator)) << "the sample soldier fires from its musket's muzzle";
    // Smoke on locator 1 under the FIRE animation must be the army fire smoke type; under IDLE
    // there is none.
    C3dVisibleObject* const pSmoke = pAvatar->GetExtraObjectToLocator(Locator, CString(CUnitFigures::FIRE));
    ASSERT_NE(pSmoke, nullptr);
    EXPECT_EQ(pSmoke->GetType(), s_pGraphics->GetType(CString(CUnitFigures::ARMY_FIRE_SMOKE)));
    EXPECT_EQ(pAvatar->GetExtraObjectToLocator(Locator, CString(CUnitFigures::IDLE)), nullptr);
    EXPECT_EQ(pAvatar->GetExtraObjectToLocator(CString(CUnitFigures::FIRE_LOCATOR) + CString(2),
                                               CString(CUnitFigures::FIRE)),
              nullptr);
    // The avatar's fire object must be a CVqxaObject, because the test places it directly.
    auto* const pFire = dynamic_cast<CVqxaObject*>(pAvatar->GetFire());
    ASSERT_NE(pFire, nullptr);
    // The muzzle in the figure's own space, as the sample model gives it.
    CVector3<float> const Muzzle(0.25f, 1.05f, 0.45f);
    struct SPlace
    {
        float x, y, z;
        float fTurn;
    };
    // Three placements; the last turns a quarter circle about y.
    for (SPlace const& Place : {SPlace{10.0f, 2.0f, 20.0f, 0.0f}, SPlace{30.0f, 0.0f, 5.0f, 0.0f},
                                SPlace{-4.0f, 1.0f, 7.0f, 1.5707964f}})
    {
        // The placement is built for row vectors: a rotation about y in the upper 3 x 3 and the
        // position in row 3.
        CMatrix4<float> At;
        At.SetIdentity();
        At(0, 0) = std::cos(Place.fTurn);
        At(0, 2) = -std::sin(Place.fTurn);
        At(2, 0) = std::sin(Place.fTurn);
        At(2, 2) = std::cos(Place.fTurn);
        At(3, 0) = Place.x;
        At(3, 1) = Place.y;
        At(3, 2) = Place.z;
        pFire->SetAbsolute(At);
        // The smoke's matrix is read only after ConfigureType has run on the new placement.
        pFire->ConfigureType();
        CMatrix4<float> const& Got = pSmoke->GetAbsolute();
        // The muzzle is turned by the same rotation and moved by the position. For the quarter
        // turn at (-4, 1, 7), cos is 0 and sin is 1, so x = 0.45 - 4 = -3.55, y = 1.05 + 1 = 2.05
        // and z = -0.25 + 7 = 6.75.
        EXPECT_NEAR(Got(3, 0), Muzzle.x * At(0, 0) + Muzzle.z * At(2, 0) + Place.x, 1e-4f) << Place.x;
        EXPECT_NEAR(Got(3, 1), Muzzle.y + Place.y, 1e-4f) << Place.x;
        EXPECT_NEAR(Got(3, 2), Muzzle.x * At(0, 2) + Muzzle.z * At(2, 2) + Place.z, 1e-4f) << Place.x;
    }
}

namespace
{
// Where a point of the drawn world shows on the figures' screen.
CVector2<float> OnFiguresScreen(CRZ5Camera const& Camera, CVector3<float> const& Point)
{
    // Multiplies view by projection in row-vector order. TransformCoord divides by w to give
    // coordinates from -1 to 1, which are scaled to pixels with y flipped: clip (0, 0) lands at
    // (640, 360) and (1, 1) at (1280, 0).
    CMatrix4<float> const ViewProjection =
        Camera.GetCamera().GetViewMatrix() * Camera.GetCamera().GetProjectionMatrix();
    D3DXMATRIX const Matrix(ViewProjection.GetElements());
    D3DXVECTOR3 const In(Point.x, Point.y, Point.z);
    D3DXVECTOR3 Clip;
    D3DXVec3TransformCoord(&Clip, &In, &Matrix);
    return CVector2<float>((Clip.x + 1.0f) * 0.5f * kFiguresScreenWidth, (1.0f - Clip.y) * 0.5f * kFiguresScreenHeight);
}
} // namespace

// The mouse over a figure finds it by the ray under the mouse; beside it, not.
TEST_F(SampleGameFiguresOnScreen, TheRayUnderTheMouseHitsTheFigureItPointsAt)
{
    SFiguresScene const Scene = FindFiguresScene();
    ASSERT_GT(Scene.nCapital, 0);
    CPixel const Point = CMap::AccessInstance()->GetProvince(Scene.nCapital)->GetTemplate()->GetUnitPoint();
    DrawFrame(22.0f, SouthOf(Point));
    CUnitFigures::SFigure const* const pFigure = s_pFigures->Find(*Scene.pWalker);
    ASSERT_NE(pFigure, nullptr);
    C3dVisibleObject* const pShown = pFigure->pAvatar->GetCurrent();
    ASSERT_NE(pShown, nullptr);
    // The middle of the shown model's box, where it is drawn.
    auto const* const pModel = dynamic_cast<CVqxaType const*>(pShown->GetObjectType());
    ASSERT_NE(pModel, nullptr);
    CVector3<float> const Min = pModel->GetBoxMinimum();
    CVector3<float> const Max = pModel->GetBoxMaximum();
    ASSERT_LT(Min.y, Max.y) << "the sample soldier's model has a size";
    // The box's middle, in the model's own space, is moved into the world by the shown object's
    // absolute matrix and then projected to give the mouse position.
    D3DXVECTOR3 const Middle((Min.x + Max.x) * 0.5f, (Min.y + Max.y) * 0.5f, (Min.z + Max.z) * 0.5f);
    D3DXMATRIX const Absolute(pShown->GetAbsolute().GetElements());
    D3DXVECTOR3 Placed;
    D3DXVec3TransformCoord(&Placed, &Middle, &Absolute);
    CVector2<float> const Mouse = OnFiguresScreen(*s_pCamera, CVector3<float>(Placed.x, Placed.y, Placed.z));
    // The mouse must fall within the screen's width, so the ray starts from a real pixel.
    ASSERT_GT(Mouse.x, 0.0f);
    ASSERT_LT(Mouse.x, static_cast<float>(kFiguresScreenWidth));

    float fDistance = 0.0f;
    // A ray from the camera through that pixel must hit the figure at a positive distance.
    figurepick::SRay const Over = figurepick::RayFromScreen(*s_pCamera, kFiguresScreenWidth, kFiguresScreenHeight, Mouse);
    EXPECT_TRUE(figurepick::RayHitsFigure(Over, *pFigure->pAvatar, fDistance));
    EXPECT_GT(fDistance, 0.0f);
    // 300 pixels to the right, the ray must miss.
    figurepick::SRay const Beside = figurepick::RayFromScreen(*s_pCamera, kFiguresScreenWidth, kFiguresScreenHeight,
                                                              CVector2<float>(Mouse.x + 300.0f, Mouse.y));
    EXPECT_FALSE(figurepick::RayHitsFigure(Beside, *pFigure->pAvatar, fDistance));
    // A hidden figure is never picked.
    pFigure->pAvatar->Deactivate();
    EXPECT_FALSE(figurepick::RayHitsFigure(Over, *pFigure->pAvatar, fDistance));
    // Activated again because the figure is shared with the other tests of the fixture.
    pFigure->pAvatar->Activate();
}

// A selected unit's marker is made under its figure and lies where the figure stands; an order's marker, legal or
// not, lies on the province it goes to; deselecting takes the unit's marker away.
TEST_F(SampleGameFiguresOnScreen, SelectedUnitsAndOrdersShowTheirMarkersOnTheMap)
{
    SFiguresScene const Scene = FindFiguresScene();
    ASSERT_GT(Scene.nCapital, 0);
    CPixel const Point = CMap::AccessInstance()->GetProvince(Scene.nCapital)->GetTemplate()->GetUnitPoint();
    DrawFrame(22.0f, SouthOf(Point));
    // Markers made on the shared graphical map; each Update takes the list of selected units.
    CSelectionMarkers Markers(*s_pGraphicalMap);
    Markers.Update({Scene.pWalker});
    ASSERT_EQ(Markers.GetUnitMarkerCount(), 1);
    // The marker must have the SELECTED type and lie on the collision object of the province the
    // unit stands in.
    CProjectionObject const* const pMarker = Markers.FindUnitMarker(*Scene.pWalker);
    ASSERT_NE(pMarker, nullptr) << "the sample world defines \"" << CSelectionMarkers::SELECTED << "\"";
    EXPECT_EQ(pMarker->GetType(), s_pGraphics->GetType(CString(CSelectionMarkers::SELECTED)));
    CProvince const* const pLocation = Scene.pWalker->GetLocation();
    EXPECT_EQ(pMarker->GetCollisionObject(), s_pGraphicalMap->GetProvince(pLocation->GetID())->GetCollisionObject());
    // Row 3 of each world matrix holds the position, so the marker must stand exactly where the
    // figure stands.
    CMatrix4<float> const& Figure = s_pFigures->Find(*Scene.pWalker)->pAvatar->GetWorld();
    for (int32_t i = 0; i < 3; ++i)
    {
        EXPECT_FLOAT_EQ(pMarker->GetWorld()(3, i), Figure(3, i)) << i;
    }
    // Updated again in the same place, the same marker stays; it draws and does not end.
    Markers.Update({Scene.pWalker});
    // A second Update with the same unit keeps the same marker object instead of making a new one.
    EXPECT_EQ(Markers.FindUnitMarker(*Scene.pWalker), pMarker);
    // A frame is drawn before IsDone is checked, so the marker has run for a frame.
    DrawFrame(22.0f, SouthOf(Point));
    EXPECT_FALSE(pMarker->IsDone());

    // The legal order goes to the neighbour and the illegal one to the capital itself. Each order
    // marker must have the matching type and lie on the target province's collision object.
    for (bool const bLegal : {true, false})
    {
        CProvince const* const pTarget = CMap::AccessInstance()->GetProvince(bLegal ? Scene.nNeighbour : Scene.nCapital);
        Markers.ShowOrder(*pTarget, bLegal);
        CProjectionObject const* const pOrder = Markers.GetOrderMarker();
        ASSERT_NE(pOrder, nullptr);
        EXPECT_EQ(pOrder->GetType(),
                  s_pGraphics->GetType(CString(bLegal ? CSelectionMarkers::LEGAL_ORDER : CSelectionMarkers::ILLEGAL_ORDER)));
        EXPECT_EQ(pOrder->GetCollisionObject(), s_pGraphicalMap->GetProvince(pTarget->GetID())->GetCollisionObject());
    }
    // An empty selection drops the unit marker, but the order marker stays until it fades; only
    // Clear removes it at once.
    Markers.Update({});
    EXPECT_EQ(Markers.GetUnitMarkerCount(), 0);
    EXPECT_EQ(Markers.FindUnitMarker(*Scene.pWalker), nullptr);
    EXPECT_NE(Markers.GetOrderMarker(), nullptr) << "an order's marker goes once it has faded";
    Markers.Clear();
    EXPECT_EQ(Markers.GetOrderMarker(), nullptr);
    // One more frame is drawn after Clear, with no markers left.
    DrawFrame(22.0f, SouthOf(Point));
}
