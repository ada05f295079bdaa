// The city scene on a recorded device over the sample scenes: its rules, loading every culture, hostile scene files,
// picking and camera flights, activity, forts and water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/app/input.h"
#include "graphics/render/camera.h"
#include "graphics/render/rendersupport.h"
#include "support/scratchfolder.h"
#include "views/province/cityscene.h"

namespace
{
using cityscene::KindOf;

// Log category counted as an error by ErrorLines and the Count checks.
constexpr int ERROR_KEY = LOG_KEY_ERROR;
// A culture's number in the scene is its place in this list, so Load(0) loads dozavere and Load(3)
// isquenic.
char const* const CULTURES[] = {"dozavere", "skerrin", "qesharic", "isquenic"};
// Building kinds the recording host treats as clickable and Overview switches on; every sample
// scene must hold a "_0" locator for each.
char const* const BUILDINGS[] = {"temple",   "courthouse", "customs_house", "shipyard", "drill_yard", "granary",
                                 "refinery", "weapons",    "warf",          "textile",  "fine_arts_academy",
                                 "university"};

// The scene is given all four culture names in list order.
std::vector<CString> CultureNames()
{
    return std::vector<CString>(std::begin(CULTURES), std::end(CULTURES));
}

// A mouse the test places.
class CSceneMouse : public CNullMouse
{
public:
    CPoint<int> GetAbsPos() const override { return m_At; }
    bool IsPressedLeft() const override { return m_bLeft; }
    // Starts off the window, so the mouse points at nothing until a test moves it.
    CPoint<int> m_At{-10, -10};
    bool m_bLeft = false;
};

// The panel's part: the sample buildings are clickable; what the scene told it is kept.
class CRecordingHost : public CCityViewHost
{
public:
    // Linear search of the building list by exact name.
    bool IsClickable(CString const& name) const override
    {
        return std::find_if(std::begin(BUILDINGS), std::end(BUILDINGS),
                            [&name](char const* pName) { return name == CString(pName); }) != std::end(BUILDINGS);
    }
    void SetMouseOver(CString const& name) override { m_Over = name.GetString(); }
    void ResetMouseOver() override { m_Over.clear(); }
    void BuildingClicked(CString const& name) override { m_Clicked.push_back(name.GetString()); }
    // Counts the scene's requests to return the panel to its overview.
    void ResetCityView() override { ++m_nResets; }

    std::string m_Over;
    std::vector<std::string> m_Clicked;
    int m_nResets = 0;
};

class CityScene : public rendertest::CRecordedGraphics
{
protected:
    void SetUp() override
    {
        CRecordedGraphics::SetUp();
        // A fatal failure in the base set-up leaves no graphics to prepare.
        if (HasFatalFailure())
        {
            return;
        }
        // The scene reads its files from the fixture's folder, so the sample cityview tree, its
        // two effects and the scene's type definitions are copied there before graphics are
        // initialised.
        std::filesystem::path const data = std::filesystem::path(RZ5_SOURCE_DIR) / "data";
        std::filesystem::create_directories(m_Folder / "gfx" / "fx");
        std::filesystem::create_directories(m_Folder / "interface");
        std::filesystem::copy(data / "gfx" / "cityview", m_Folder / "gfx" / "cityview",
                              std::filesystem::copy_options::recursive);
        for (char const* pEffect : {"highlight.fx", "citywater.fx"})
        {
            std::filesystem::copy_file(data / "gfx" / "fx" / pEffect, m_Folder / "gfx" / "fx" / pEffect);
        }
        // The scene's light and water types: their block of the map's definitions.
        std::string const map = support::ReadWholeFile(data / "interface" / "map.gfx");
        // The copy runs from the start marker up to, but not including, the end marker; both must
        // be found before substr is taken.
        std::size_t const first = map.find("# The city scene's types");
        std::size_t const last = map.find("# End of the city scene's types.");
        ASSERT_NE(first, std::string::npos);
        ASSERT_NE(last, std::string::npos);
        Write("interface/cityview.gfx", map.substr(first, last - first));
        // The block is written as its own definition file and read before InitGraphics so the
        // scene's types exist when a scene loads.
        ASSERT_TRUE(m_pGraphics->ReadGraphicsDefinitionFile(CString("interface/cityview.gfx")));
        m_pGraphics->InitGraphics();
    }
    void TearDown() override
    {
        // The scene is built over the fixture's graphics, so it is destroyed before the base
        // tear-down.
        m_pScene.reset();
        CRecordedGraphics::TearDown();
    }
    std::filesystem::path ScenePath(char const* pCulture) const
    {
        return m_Folder / "gfx" / "cityview" / "scenes" / pCulture / "positions.x";
    }
    std::string SceneBytes(char const* pCulture) const { return support::ReadWholeFile(ScenePath(pCulture)); }
    void Load(int32_t culture)
    {
        // Each load builds a fresh scene whose clock is the test's m_fNow, so flight timing
        // follows that value; the host is attached before the views load.
        m_pScene = std::make_unique<CCityView>(*m_pGraphics, CultureNames());
        m_pScene->SetTimeSource([this]() { return m_fNow; });
        m_pScene->SetProvinceView(&m_Host);
        m_pScene->LoadViews(culture);
        m_pScene->SetCurrentCulture(culture);
    }
    // Counts error lines in the recorded log since it was last cleared.
    int ErrorLines() const
    {
        int count = 0;
        for (support::SLoggedLine const& line : m_pLog->Lines())
        {
            count += line.m_nCategory == ERROR_KEY ? 1 : 0;
        }
        return count;
    }
    // The window pixel where a locator's point (raised by the height) is seen.
    CPoint<int> SeenAt(char const* pLocator, float height) const
    {
        // The locator's translation is its row 3, which is taken through view and projection as a
        // row vector.
        CMatrix4<float> matrix;
        EXPECT_TRUE(m_pScene->GetLocator(CString(pLocator), matrix, m_pScene->GetCurrentCulture()));
        CCamera const& camera = m_pScene->GetWindow()->GetCamera();
        CVector4<float> const point(matrix(3, 0), matrix(3, 1) + height, matrix(3, 2), 1.0f);
        CVector4<float> const seen = point * (camera.GetViewMatrix() * camera.GetProjectionMatrix());
        CDisplayWindow const& window = *m_pScene->GetWindow();
        // Clip space to pixels: x = (ndc + 1) / 2 × width and y is flipped, so ndc (0, 0) lands at
        // the centre, (400, 300) in an 800 × 600 window, before the window's origin is added.
        float const x = (seen.x / seen.w + 1.0f) * 0.5f * static_cast<float>(window.GetWidth());
        float const y = (1.0f - seen.y / seen.w) * 0.5f * static_cast<float>(window.GetHeight());
        return CPoint<int>(static_cast<int>(window.GetX()) + static_cast<int>(x),
                           static_cast<int>(window.GetY()) + static_cast<int>(y));
    }
    void Point(CPoint<int> at, bool bLeft)
    {
        m_Mouse.m_At = at;
        m_Mouse.m_bLeft = bLeft;
        // Only a move event is sent; whether the left button is down is read from the mouse, so a
        // press is a move with m_bLeft set.
        CInputEvent const event(&m_Mouse, CInputEvent::MOUSE_MOVED, CInputEvent::MOUSE_BUTTON_NONE);
        m_pScene->ProcessInput(event, &m_Mouse);
    }
    // The overview, shown, with every building standing.
    void Overview()
    {
        for (char const* pBuilding : BUILDINGS)
        {
            // Every building is switched on so any of them can be pointed at, and the camera is
            // reset to the overview before the first update.
            m_pScene->ActivateBuilding(CString(pBuilding));
        }
        m_pScene->Show();
        m_pScene->ResetCamera();
        m_pScene->Update(0.0f);
    }
    void Land()
    {
        // One second on the test clock; the flight tests expect any flight to have landed after
        // it.
        m_fNow += 1.0;
        m_pScene->Update(static_cast<float>(m_fNow));
    }

    std::unique_ptr<CCityView> m_pScene;
    CRecordingHost m_Host;
    CSceneMouse m_Mouse;
    double m_fNow = 100.0;
};

int CountActive(std::vector<CGraphicalObject*> const& objects)
{
    return static_cast<int>(std::count_if(objects.begin(), objects.end(),
                                          [](CGraphicalObject* pObject) { return pObject->IsActive(); }));
}

// A set rather than a count, so tests can compare which objects are on and not just how many.
std::set<CGraphicalObject*> ActiveSet(std::vector<CGraphicalObject*> const& objects)
{
    std::set<CGraphicalObject*> active;
    for (CGraphicalObject* pObject : objects)
    {
        if (pObject->IsActive())
        {
            active.insert(pObject);
        }
    }
    return active;
}
} // namespace

TEST(CitySceneRules, LocatorsArePlacedUnlessTheyAreTheToolsViewsOrTheBareWater)
{
    struct SCase
    {
        char const* m_pName;
        bool m_bPlaced;
    };
    // Case matters: water_0 is the bare water and is not placed while Water_0 is; the tool views
    // persp, top, front and side, perspShape_1, the scene root and the ground plane's transform
    // are not placed either, while camera locators are.
    SCase const cases[] = {{"temple_0", true},      {"generichouse_12", true}, {"antiwater_0", true},
                           {"water_0", false},      {"SCENE_ROOT", false},     {"groundPlane_transform", false},
                           {"persp", false},        {"top", false},            {"front", false},
                           {"side", false},         {"perspShape_1", false},   {"Water_0", true},
                           {"camera_main", true}};
    for (SCase const& c : cases)
    {
        EXPECT_EQ(cityscene::IsPlaced(CString(c.m_pName)), c.m_bPlaced) << c.m_pName;
    }
    // KindOf drops the last underscore and what follows, keeping inner underscores; a name with no
    // underscore has no kind.
    EXPECT_EQ(KindOf(CString("generichouse_12")), CString("generichouse"));
    EXPECT_EQ(KindOf(CString("fine_arts_academy_0")), CString("fine_arts_academy"));
    EXPECT_EQ(KindOf(CString("nounderscore")), CString());
}

TEST(CitySceneRules, ConversionNegatesTheXZCouplingAndTheDepthOfTheTranslation)
{
    CMatrix4<float> file;
    // Entries 1 to 16 row by row, so each expected value names its own cell.
    for (int i = 0; i < 16; ++i)
    {
        file(i / 4, i % 4) = static_cast<float>(i + 1);
    }
    CMatrix4<float> const game = cityscene::ConvertLocator(file);
    for (int i = 0; i < 16; ++i)
    {
        // Cells 2, 8 and 14 are (0, 2), (2, 0) and (3, 2): the two X-Z couplings and the
        // translation's depth.
        bool const negated = i == 2 || i == 8 || i == 14;
        EXPECT_EQ(game(i / 4, i % 4), negated ? -file(i / 4, i % 4) : file(i / 4, i % 4)) << i;
    }
}

TEST(CitySceneRules, ActivityFortsCloseUpsAndFog)
{
    struct SLit
    {
        int32_t m_nHouses;
        float m_fLevel;
        int32_t m_nLit;
    };
    // Towns of fewer than five houses light what they have.
    SLit const lit[] = {{40, 0.0f, 5}, {40, 0.5f, 22}, {40, 1.0f, 40}, {40, 2.0f, 40}, {3, 0.0f, 3},
                        {3, 1.0f, 3},  {0, 0.5f, 0},   {5, 0.5f, 5},   {6, 1.0f, 6}};
    // The cases fit 5 + level × (houses − 5) rounded down with the level capped at 1: 40 houses at
    // 0.5 give 5 + 17.5, so 22, and at 2.0 still 40.
    for (SLit const& c : lit)
    {
        EXPECT_EQ(cityscene::LitHouseCount(c.m_nHouses, c.m_fLevel), c.m_nLit) << c.m_nHouses << " " << c.m_fLevel;
    }
    // A fort's scale is its level over three: 3 gives 1, 1 gives 0.667, 6 gives 1.5.
    EXPECT_FLOAT_EQ(cityscene::FortScale(3), 1.0f);
    EXPECT_NEAR(cityscene::FortScale(1), 0.667f, 0.001f);
    EXPECT_FLOAT_EQ(cityscene::FortScale(6), 1.5f);
    struct SCloseUp
    {
        char const* m_pBuilding;
        char const* m_pBase;
        char const* m_pSound;
    };
    // The manufactories and the university share the university's close-up; each sound is the
    // building's own name, except the temple, whose sound carries the culture.
    SCloseUp const closeUps[] = {{"textile", "university", "textile"},
                                 {"refinery", "university", "refinery"},
                                 {"warf", "university", "warf"},
                                 {"weapons", "university", "weapons"},
                                 {"fine_arts_academy", "university", "fine_arts_academy"},
                                 {"university", "university", "university"},
                                 {"temple", "temple", "temple_skerrin"},
                                 {"granary", "granary", "granary"}};
    for (SCloseUp const& c : closeUps)
    {
        EXPECT_EQ(cityscene::CloseUpBase(CString(c.m_pBuilding)), CString(c.m_pBase)) << c.m_pBuilding;
        EXPECT_EQ(cityscene::CloseUpSound(CString(c.m_pBuilding), CString("skerrin")), CString(c.m_pSound));
    }
    float start = 0.0f;
    float end = 0.0f;
    cityscene::FogRange(true, 1.0f, start, end);
    EXPECT_FLOAT_EQ(start, 2500.0f);
    EXPECT_FLOAT_EQ(end, 8000.0f);
    cityscene::FogRange(false, 1.0f, start, end);
    EXPECT_FLOAT_EQ(start, 400.0f);
    EXPECT_FLOAT_EQ(end, 4000.0f);
    // A factor of 0.5 lands half way between the two ranges: start 400 + 0.5 × (2500 − 400) = 1450
    // and end 4000 + 0.5 × (8000 − 4000) = 6000.
    cityscene::FogRange(true, 0.5f, start, end);
    EXPECT_FLOAT_EQ(start, 1450.0f);
    EXPECT_FLOAT_EQ(end, 6000.0f);
}

TEST(CitySceneRules, TheWaterDriftStaysWithinItsSwingHoweverLongTheGameRuns)
{
    // Times up to 1e9 are included so the bound is checked where single-precision time grows
    // coarse.
    for (float time : {0.0f, 1.0f, 1000.0f, 3.0e6f, 1.0e9f})
    {
        for (int32_t plane = 0; plane < 2; ++plane)
        {
            CVector3<float> const drift = cityscene::WaterDrift(plane, time);
            EXPECT_LE(std::fabs(drift.x), 0.5f);
            EXPECT_EQ(drift.y, 0.0f);
            EXPECT_LE(std::fabs(drift.z), 0.74f);
        }
    }
    // At time zero plane 0 is at its full swing on both axes, and plane 1 swings less on z.
    EXPECT_FLOAT_EQ(cityscene::WaterDrift(0, 0.0f).x, 0.5f);
    EXPECT_FLOAT_EQ(cityscene::WaterDrift(0, 0.0f).z, 0.74f);
    EXPECT_FLOAT_EQ(cityscene::WaterDrift(1, 0.0f).z, 0.3f);
}

TEST(CitySceneObject, TechniquesDefaultToTheGlowPairAndTheHighlightSwitchesThem)
{
    // Empty technique names fall back to NoGlow, switching to TGlowAndTexture when highlighted.
    CCityViewObject plain(nullptr, CString(), CString());
    EXPECT_TRUE(plain.HasTec());
    EXPECT_EQ(plain.GetTec(), CString("NoGlow"));
    plain.SetHighlighted(true);
    EXPECT_EQ(plain.GetTec(), CString("TGlowAndTexture"));
    // With both techniques given as NoLighting the highlight has nothing to switch to.
    CCityViewObject sky(nullptr, CString("NoLighting"), CString("NoLighting"));
    EXPECT_EQ(sky.GetTec(), CString("NoLighting"));
    sky.SetHighlighted(true);
    EXPECT_EQ(sky.GetTec(), CString("NoLighting"));
}

TEST_F(CityScene, EveryCulturesSceneLoadsWithoutALogLineAndPlacesItsObjects)
{
    for (int32_t culture = 0; culture < 4; ++culture)
    {
        SCOPED_TRACE(CULTURES[culture]);
        // The log is cleared per culture so exactly the one loading line is counted.
        m_pLog->Lines().clear();
        Load(culture);
        ASSERT_TRUE(m_pScene->HasCulture(culture));
        EXPECT_EQ(ErrorLines(), 0);
        std::vector<support::SLoggedLine> const& lines = m_pLog->Lines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].m_Text, std::string("Loading cityscene ") + CULTURES[culture]);
        // Only the player's culture is built; the others stand empty.
        for (int32_t other = 0; other < 4; ++other)
        {
            EXPECT_EQ(m_pScene->GetObjects(other).empty(), other != culture);
        }
        // Every sample scene holds 40 generic houses and 4 forts.
        EXPECT_EQ(m_pScene->GetGenericHouses().size(), 40u);
        EXPECT_EQ(m_pScene->GetForts().size(), 4u);
        for (char const* pBuilding : BUILDINGS)
        {
            EXPECT_NE(m_pScene->FindObject(CString(pBuilding) + CString("_0")), nullptr) << pBuilding;
        }
        // The bare water locator gives no object, while its cover does.
        EXPECT_EQ(m_pScene->FindObject(CString("water_0")), nullptr);
        ASSERT_NE(m_pScene->FindObject(CString("antiwater_0")), nullptr);
        auto* const pSky = dynamic_cast<CCityViewObject*>(m_pScene->FindObject(CString("skybox_0")));
        ASSERT_NE(pSky, nullptr);
        EXPECT_EQ(pSky->GetTec(), CString("NoLighting"));
        auto* const pTemple = dynamic_cast<CCityViewObject*>(m_pScene->FindObject(CString("temple_0")));
        ASSERT_NE(pTemple, nullptr);
        EXPECT_EQ(pTemple->GetTec(), CString("NoGlow"));
        // The culture's own house kind and the shared kinds.
        EXPECT_NE(m_pGraphics->GetType(CString(CULTURES[culture]) + CString("generichouse")), nullptr);
        EXPECT_NE(m_pGraphics->GetType(CString("university")), nullptr);
        CMatrix4<float> camera;
        // Found under the upper-case name, although the other tests ask for camera_main.
        ASSERT_TRUE(m_pScene->GetLocator(CString("CAMERA_MAIN"), camera, culture));
        // The file holds the depth the other way round.
        EXPECT_GT(camera(3, 2), -5000.0f);
        EXPECT_LT(camera(3, 2), -100.0f);
        m_pScene.reset();
    }
}

TEST_F(CityScene, TheFirstOfTwoLocatorsOfOneNameStaysAndTheRepeatIsLogged)
{
    std::string bytes = SceneBytes("dozavere");
    std::string const close = "\n}\n";
    std::size_t const end = bytes.rfind(close);
    ASSERT_NE(end, std::string::npos);
    // A second temple_0 frame with translation (9, 9, 9) goes in before the file's last closing
    // brace.
    bytes.insert(end, "\n Frame temple_0 {\n  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 9,9,9,1;; }\n }");
    Write("gfx/cityview/scenes/dozavere/positions.x", bytes);
    Load(0);
    ASSERT_TRUE(m_pScene->HasCulture(0));
    EXPECT_EQ(Count(ERROR_KEY, "temple_0 is named twice"), 1);
    int temples = 0;
    for (SObjectContainer const& entry : m_pScene->GetObjects(0))
    {
        temples += entry.m_Name == CString("temple_0") ? 1 : 0;
    }
    EXPECT_EQ(temples, 1);
    CMatrix4<float> matrix;
    ASSERT_TRUE(m_pScene->GetLocator(CString("temple_0"), matrix, 0));
    // The kept locator is the first one, not the repeat at x = 9.
    EXPECT_NE(matrix(3, 0), 9.0f);
}

TEST_F(CityScene, HostileSceneFilesAreLoggedAndLeaveTheCultureWithoutAScene)
{
    std::string const good = SceneBytes("dozavere");
    std::string const header = "xof 0303txt 0032\n";
    struct SCase
    {
        char const* m_pWhat;
        std::string m_Bytes;
        char const* m_pLogged;
    };
    std::string mutated = good;
    // Every 97th byte from offset 40 is overwritten with one of five characters starting at '{',
    // breaking the syntax in many places.
    for (std::size_t i = 40; i < mutated.size(); i += 97)
    {
        mutated[i] = static_cast<char>('{' + (i % 5));
    }
    std::string noCamera;
    // Copies the scene line by line, leaving out the camera_main frame.
    for (std::size_t at = 0;;)
    {
        std::size_t const next = good.find('\n', at);
        // Each line keeps its newline, and the last line, with none after it, is taken to the end
        // of the file.
        std::string const line = good.substr(at, next == std::string::npos ? std::string::npos : next - at + 1);
        if (line.find("Frame camera_main") != std::string::npos)
        {
            // Its transform and closing brace go with it.
            at = good.find(" }\n", next) + 3;
            continue;
        }
        noCamera += line;
        if (next == std::string::npos)
        {
            break;
        }
        at = next + 1;
    }
    // Each case names a piece of the error line expected; Count needs at least one such line.
    SCase const cases[] = {
        {"cut", good.substr(0, good.size() / 2), "Failed to find city for dozavere"},
        {"cut at the header", good.substr(0, 10), "Failed to find city for dozavere"},
        {"mutated", mutated, "dozavere"},
        {"empty", std::string(), "Failed to find city for dozavere"},
        {"no data", header, "Failed to find city for dozavere"},
        {"no locators", header + "Frame SCENE_ROOT { Frame persp { } }\n", "No locators in the city for dozavere"},
        {"no camera", noCamera, "Failed to find camera camera_main"},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pWhat);
        Write("gfx/cityview/scenes/dozavere/positions.x", c.m_Bytes);
        m_pLog->Lines().clear();
        Load(0);
        EXPECT_FALSE(m_pScene->HasCulture(0));
        EXPECT_GE(Count(ERROR_KEY, c.m_pLogged), 1);
        // Without a scene the panel's calls change nothing and draw nothing.
        m_pScene->SetActivityLevel(1.0f, 3);
        m_pScene->SetFortSize(3);
        m_pScene->DeactivateOcean();
        m_pScene->Show();
        m_pScene->Update(1.0f);
        m_pScene->Render();
        // Nothing is drawn even after Show, Update and Render.
        EXPECT_EQ(m_pScene->GetLastDrawnObjects(), 0);
        m_pScene.reset();
    }
    EXPECT_FALSE(HasFatalFailure());
}

TEST_F(CityScene, TransformsOfAnotherSizeAndMissingMeshesAreRefusedAndLogged)
{
    std::string bytes = SceneBytes("skerrin");
    std::size_t const end = bytes.rfind("\n}\n");
    // odd_0 carries a three-number Vector instead of a transform, and tower_0 has a proper
    // transform but names a kind the culture has no building for.
    bytes.insert(end, "\n Frame odd_0 {\n  Vector { 1.0; 2.0; 3.0; }\n }\n Frame tower_0 {\n"
                      "  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n }");
    Write("gfx/cityview/scenes/skerrin/positions.x", bytes);
    Load(1);
    ASSERT_TRUE(m_pScene->HasCulture(1));
    EXPECT_EQ(Count(ERROR_KEY, "the transform of odd_0 is not 16 numbers"), 1);
    EXPECT_EQ(Count(ERROR_KEY, "Building tower not found for citytype skerrin"), 1);
    EXPECT_EQ(m_pScene->FindObject(CString("tower_0")), nullptr);
    // The rest of the scene still loads around the refused frames.
    EXPECT_NE(m_pScene->FindObject(CString("temple_0")), nullptr);
}

TEST_F(CityScene, PointingHighlightsAHouseAndAClickFliesToItsCloseUpAndBack)
{
    Load(0);
    ASSERT_TRUE(m_pScene->HasCulture(0));
    Overview();
    // Raised 40 units above the temple's locator before being projected to a pixel.
    CPoint<int> const temple = SeenAt("temple_0", 40.0f);
    Point(temple, false);
    EXPECT_EQ(m_Host.m_Over, "temple");
    auto* const pTemple = dynamic_cast<CCityViewObject*>(m_pScene->FindObject(CString("temple_0")));
    ASSERT_NE(pTemple, nullptr);
    EXPECT_EQ(m_pScene->GetHighlighted(), pTemple);
    EXPECT_EQ(pTemple->GetTec(), CString("TGlowAndTexture"));
    // The click flies to the temple's close-up and rings the culture's temple.
    Point(temple, true);
    ASSERT_EQ(m_Host.m_Clicked, std::vector<std::string>{"temple"});
    EXPECT_TRUE(m_pScene->IsFlying());
    EXPECT_EQ(m_pScene->GetCameraName(), CString("temple"));
    EXPECT_EQ(m_pScene->GetPlayedSounds(), std::vector<CString>{CString("temple_dozavere")});
    CMatrix4<float> closeUp;
    ASSERT_TRUE(m_pScene->GetLocator(CString("camera_temple"), closeUp, 0));
    // The flight's end is the depth of the camera_temple locator.
    EXPECT_FLOAT_EQ(m_pScene->GetCameraEnd().z, closeUp(3, 2));
    // Half way the camera is between the two places; the click is held until the flight ends.
    m_fNow += 0.5;
    m_pScene->Update(0.5f);
    CVector3<float> const half = m_pScene->GetWindow()->GetCamera().GetEye();
    CMatrix4<float> start;
    ASSERT_TRUE(m_pScene->GetLocator(CString("camera_main"), start, 0));
    EXPECT_GT(half.z, start(3, 2));
    EXPECT_LT(half.z, closeUp(3, 2));
    // The button is released and an update run so the next Point is a fresh press.
    m_Mouse.m_bLeft = false;
    m_pScene->Update(0.5f);
    Point(temple, true);
    // The press during the flight reaches neither the host nor the sound list.
    EXPECT_EQ(m_Host.m_Clicked.size(), 1u);
    EXPECT_EQ(m_pScene->GetPlayedSounds().size(), 1u);
    EXPECT_EQ(m_pScene->GetCameraName(), CString("temple"));
    Land();
    EXPECT_FALSE(m_pScene->IsFlying());
    EXPECT_FLOAT_EQ(m_pScene->GetWindow()->GetCamera().GetEye().z, closeUp(3, 2));
    // In the close-up pointing highlights nothing; a click flies back and returns the panel to its overview.
    m_Mouse.m_bLeft = false;
    m_pScene->Update(static_cast<float>(m_fNow));
    CPoint<int> const seen = SeenAt("temple_0", 40.0f);
    Point(seen, false);
    // The host is still told the name under the pointer.
    EXPECT_EQ(m_Host.m_Over, "temple");
    EXPECT_FALSE(pTemple->IsHighlighted());
    Point(seen, true);
    EXPECT_EQ(m_pScene->GetCameraName(), CString());
    // Flying back asks the host once to reset its view.
    EXPECT_EQ(m_Host.m_nResets, 1);
    Land();
    CMatrix4<float> overview;
    ASSERT_TRUE(m_pScene->GetLocator(CString("camera_main"), overview, 0));
    EXPECT_FLOAT_EQ(m_pScene->GetWindow()->GetCamera().GetEye().z, overview(3, 2));
    // Off the window the pointer leaves the house.
    m_Mouse.m_At = CPoint<int>(2000, 2000);
    m_Mouse.m_bLeft = false;
    // The update alone, with no input event, clears the host's hover once the pointer is off the
    // window.
    m_pScene->Update(static_cast<float>(m_fNow));
    EXPECT_EQ(m_Host.m_Over, "");
    // A click while a flight the panel began runs reaches the panel, but neither turns the camera nor rings.
    m_pScene->ChangeToCamera(CString("granary"));
    std::size_t const rung = m_pScene->GetPlayedSounds().size();
    Point(SeenAt("temple_0", 40.0f), true);
    EXPECT_EQ(m_Host.m_Clicked.back(), "temple");
    EXPECT_EQ(m_pScene->GetCameraName(), CString("granary"));
    EXPECT_EQ(m_pScene->GetPlayedSounds().size(), rung);
}

TEST_F(CityScene, TheManufactoriesCloseUpsUseTheUniversitysCameraAndMissingCamerasAreLogged)
{
    Load(2);
    Overview();
    m_pScene->ChangeToCamera(CString("textile"));
    CMatrix4<float> university;
    ASSERT_TRUE(m_pScene->GetLocator(CString("camera_university"), university, 2));
    // A textile close-up ends at the university camera's x, while the camera keeps the name
    // textile.
    EXPECT_FLOAT_EQ(m_pScene->GetCameraEnd().x, university(3, 0));
    EXPECT_EQ(m_pScene->GetCameraName(), CString("textile"));
    EXPECT_EQ(m_pScene->GetPlayedSounds(), std::vector<CString>{CString("textile")});
    // Lets the textile flight end before the next request.
    Land();
    m_pScene->ChangeToCamera(CString("nowhere"));
    EXPECT_EQ(Count(ERROR_KEY, "Failed to find camera camera_nowhere"), 1);
    EXPECT_FALSE(m_pScene->IsFlying());
    EXPECT_EQ(m_pScene->GetCameraName(), CString("textile"));
    // Even with the camera missing, the requested name is still added to the played sounds, and
    // the last camera name is kept.
    EXPECT_EQ(m_pScene->GetPlayedSounds().back(), CString("nowhere"));
}

TEST_F(CityScene, ActivityLightsTheSameHousesForTheSameProvinceAndFortsStretchWithTheirLevel)
{
    Load(3);
    std::vector<CGraphicalObject*> const& houses = m_pScene->GetGenericHouses();
    struct SCase
    {
        float m_fLevel;
        int m_nLit;
    };
    for (SCase const c : {SCase{0.0f, 5}, SCase{0.5f, 22}, SCase{1.0f, 40}})
    {
        // With 40 houses the counts are 5, 22 and 40, matching the rule test for LitHouseCount.
        m_pScene->SetActivityLevel(c.m_fLevel, 17);
        EXPECT_EQ(CountActive(houses), c.m_nLit) << c.m_fLevel;
    }
    // The second argument picks which houses light: 17 again gives the same set, 18 another.
    m_pScene->SetActivityLevel(0.5f, 17);
    std::set<CGraphicalObject*> const first = ActiveSet(houses);
    m_pScene->SetActivityLevel(0.5f, 18);
    std::set<CGraphicalObject*> const other = ActiveSet(houses);
    // Returning to 17 brings back the earlier set.
    m_pScene->SetActivityLevel(0.5f, 17);
    EXPECT_EQ(ActiveSet(houses), first);
    EXPECT_NE(other, first);

    std::vector<CGraphicalObject*> const& forts = m_pScene->GetForts();
    // Size 0 switches no fort on.
    m_pScene->SetFortSize(0);
    EXPECT_EQ(CountActive(forts), 0);
    struct SFort
    {
        int32_t m_nLevel;
        float m_fScale;
    };
    for (SFort const c : {SFort{3, 1.0f}, SFort{6, 1.5f}, SFort{1, 0.6667f}})
    {
        m_pScene->SetFortSize(c.m_nLevel);
        EXPECT_EQ(CountActive(forts), 4);
        CMatrix4<float> locator;
        ASSERT_TRUE(m_pScene->GetLocator(CString("fort_0"), locator, 3));
        // The first fort is compared with the fort_0 locator.
        CMatrix4<float> const& world = forts[0]->GetWorld();
        // Only the vertical axis stretches: world (1, 1) follows the level while the x scale and
        // the x and z translations stay the locator's.
        EXPECT_NEAR(world(1, 1), c.m_fScale, 0.001f) << c.m_nLevel;
        EXPECT_FLOAT_EQ(world(3, 0), locator(3, 0));
        EXPECT_FLOAT_EQ(world(3, 2), locator(3, 2));
        EXPECT_FLOAT_EQ(world(0, 0), locator(0, 0));
    }
}

TEST_F(CityScene, AHarbourUncoversTheWaterWhichDriftsByTheFrameClockAlone)
{
    Load(0);
    CGraphicalObject* const pCover = m_pScene->FindObject(CString("antiwater_0"));
    ASSERT_NE(pCover, nullptr);
    ASSERT_NE(m_pScene->GetWaterPlane(0), nullptr);
    ASSERT_NE(m_pScene->GetWaterPlane(1), nullptr);
    // The planes start hidden; the cover stands while the ocean is active, and deactivating it
    // swaps the cover for both planes.
    EXPECT_FALSE(m_pScene->GetWaterPlane(0)->IsActive());
    m_pScene->ActivateOcean();
    EXPECT_TRUE(pCover->IsActive());
    EXPECT_FALSE(m_pScene->GetWaterPlane(0)->IsActive());
    m_pScene->DeactivateOcean();
    EXPECT_FALSE(pCover->IsActive());
    EXPECT_TRUE(m_pScene->GetWaterPlane(0)->IsActive());
    EXPECT_TRUE(m_pScene->GetWaterPlane(1)->IsActive());
    CMatrix4<float> water;
    ASSERT_TRUE(m_pScene->GetLocator(CString("water_0"), water, 0));
    EXPECT_FLOAT_EQ(m_pScene->GetWaterPlane(0)->GetWorld()(3, 1), water(3, 1));
    // The second plane sits 5 above the first.
    EXPECT_FLOAT_EQ(m_pScene->GetWaterPlane(1)->GetWorld()(3, 1), water(3, 1) + 5.0f);
    // Turned half round about its own up axis.
    EXPECT_NEAR(m_pScene->GetWaterPlane(0)->GetWorld()(0, 0), std::cos(3.14f), 1e-4f);
    // A thousand frames at one time leave the planes where one frame does.
    m_pScene->Update(7.0f);
    CMatrix4<float> const once = m_pScene->GetWaterPlane(0)->GetWorld();
    for (int i = 0; i < 1000; ++i)
    {
        m_pScene->Update(7.0f);
    }
    // The position depends on the time passed to Update, not on how many updates ran.
    EXPECT_EQ(m_pScene->GetWaterPlane(0)->GetWorld()(3, 0), once(3, 0));
    EXPECT_EQ(m_pScene->GetWaterPlane(0)->GetWorld()(3, 2), once(3, 2));
    // A very large time still leaves plane 0 at its height and within 1 of its locator's x.
    m_pScene->Update(5.0e6f);
    EXPECT_NEAR(m_pScene->GetWaterPlane(0)->GetWorld()(3, 1), water(3, 1), 1e-3f);
    EXPECT_LT(std::fabs(m_pScene->GetWaterPlane(0)->GetWorld()(3, 0) - water(3, 0)), 1.0f);
}

TEST_F(CityScene, TheSceneDrawsOnlyWhileShownAndHidingTwiceIsHarmless)
{
    Load(0);
    m_pScene->Render();
    // A freshly loaded scene draws without a Show call.
    EXPECT_GT(m_pScene->GetLastDrawnObjects(), 0);
    m_pScene->Hide();
    m_pScene->Hide();
    EXPECT_FALSE(m_pScene->IsShow());
    m_pScene->Render();
    EXPECT_EQ(m_pScene->GetLastDrawnObjects(), 0);
    Overview();
    EXPECT_TRUE(m_pScene->IsShow());
    // The draw count is taken with the fewest houses lit and no forts.
    m_pScene->SetActivityLevel(0.0f, 1);
    m_pScene->SetFortSize(0);
    m_pScene->Render();
    int const quiet = m_pScene->GetLastDrawnObjects();
    m_pScene->SetActivityLevel(1.0f, 1);
    m_pScene->SetFortSize(2);
    m_pScene->Render();
    // Going from activity 0 to 1 lights 35 more houses (40 − 5), and fort size 2 adds the 4 forts.
    EXPECT_EQ(m_pScene->GetLastDrawnObjects(), quiet + 35 + 4);
}
