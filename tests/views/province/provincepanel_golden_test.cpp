// The province panel on the overview page of the capital of the sample game played as SRN, drawn through the system's
// OpenGL at 1280 x 1024 and compared with a reference picture of the panel.
#include <gtest/gtest.h>

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/graphicalculturetype.h"
#include "game/trade/trademanagement.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/render/camera.h"
#include "graphics/render/light.h"
#include "shell/d3dx/goldensupport.h"
#include "views/ingame/ingameidler.h"
#include "views/province/cityscene.h"
#include "views/province/provinceview.h"
#include "views/support/ingamegolden.h"

namespace
{
using ingamegolden::Crop;

class ProvincePanelOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    ProvincePanelOnScreen() : CInGameOnScreen("province") {}
    void SetUp() override
    {
        CInGameOnScreen::SetUp();
        if (IsSkipped() || HasFatalFailure())
        {
            return;
        }
        ASSERT_NE(m_pIdler->GetProvinceView(), nullptr);
    }
};
} // namespace

// Where the scene's window shows a locator's point, raised by a height, on the screen.
CPoint<int> SeenOnScreen(CCityView const& scene, char const* pLocator, float height)
{
    // Reads the locator's matrix in the scene's current culture, takes its translation row (row
    // 3), lifts it by the height along y, and projects it with the camera. It then maps the result
    // to pixels of the scene's window, offset by the window's own position. The EXPECT only
    // records a missing locator; the projection still runs on whatever matrix came back.
    CMatrix4<float> matrix;
    EXPECT_TRUE(scene.GetLocator(CString(pLocator), matrix, scene.GetCurrentCulture()));
    CCamera const& camera = scene.GetWindow()->GetCamera();
    // Row 3 holds the translation because points are row vectors here. Adding the height to y
    // lifts the point straight up from the locator's base.
    CVector4<float> const point(matrix(3, 0), matrix(3, 1) + height, matrix(3, 2), 1.0f);
    // Row-vector order: the point is multiplied by view first and projection second, so the
    // product must be view times projection and not the reverse.
    CVector4<float> const seen = point * (camera.GetViewMatrix() * camera.GetProjectionMatrix());
    CDisplayWindow const& window = *scene.GetWindow();
    // Perspective divide, then from the range -1..1 to 0..width. Example: seen.x / seen.w = 0.5 in
    // a 1280-wide window gives (1.5) * 0.5 * 1280 = 960.
    float const x = (seen.x / seen.w + 1.0f) * 0.5f * static_cast<float>(window.GetWidth());
    // Screen y grows downward while projected y grows upward, hence 1 minus. Example: seen.y /
    // seen.w = 0.5 in a 1024-high window gives 0.5 * 0.5 * 1024 = 256, in the upper half.
    float const y = (1.0f - seen.y / seen.w) * 0.5f * static_cast<float>(window.GetHeight());
    // The casts truncate toward zero, so a fractional pixel falls to the one on its left or above.
    return CPoint<int>(static_cast<int>(window.GetX()) + static_cast<int>(x),
                       static_cast<int>(window.GetY()) + static_cast<int>(y));
}

TEST_F(ProvincePanelOnScreen, TheOverviewPageOfTheCapital)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // The player's tag leads to the country, its capital tag to the province; the sample game is
    // expected to give the player a capital.
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    m_pIdler->SelectProvince(pCapital);
    CProviceView const& Panel = *m_pIdler->GetProvinceView();
    ASSERT_TRUE(Panel.IsShown());
    // The town of the player's culture stands in the panel.
    ASSERT_NE(Panel.GetCityView(), nullptr);
    EXPECT_TRUE(Panel.IsSceneShown());
    EXPECT_TRUE(Panel.GetCityView()->IsShow());
    EXPECT_EQ(Panel.GetPage(), CProviceView::PAGE_OVERVIEW);
    // An empty list means every name the panel looked up while opening was found.
    EXPECT_TRUE(Panel.GetMissingNames().empty());
    CVector2<short> position;
    CVector2<short> size;
    // The whole screen is drawn first. The panel's rectangle is read afterwards and used to crop,
    // so only the panel is compared with the reference.
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_overview", "views/province");
}

TEST_F(ProvincePanelOnScreen, TheBuildingsPageOfTheCapital)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    m_pIdler->SelectProvince(pCapital);
    CProviceView& Panel = *m_pIdler->GetProvinceView();
    // The page is switched by call, not by its button, so only the drawing of the page is under
    // test.
    Panel.ShowBuildBuildingsView();
    ASSERT_EQ(Panel.GetPage(), CProviceView::PAGE_BUILD_BUILDINGS);
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_buildings", "views/province");
}

TEST_F(ProvincePanelOnScreen, TheColonyFaceOfAnUnsettledProvince)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* pUnsettled = nullptr;
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        // Takes the first province with an id above zero, a template, land terrain and no valid
        // owner, in the game's province order.
        if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->GetTemplate() != nullptr &&
            pProvince->GetTemplate()->IsLand() && !pProvince->GetOwner().IsValid())
        {
            pUnsettled = pProvince;
            break;
        }
    }
    ASSERT_NE(pUnsettled, nullptr);
    m_pIdler->SelectProvince(pUnsettled);
    CProviceView const& Panel = *m_pIdler->GetProvinceView();
    // A province nobody owns opens the colony face rather than the town.
    ASSERT_TRUE(Panel.IsColonyShown());
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_colony", "views/province");
}

TEST_F(ProvincePanelOnScreen, TheCentreOfTradeWithMerchantsOfSeveralCountries)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    CCenterOfTrade* const pCenter = pCapital->GetCenterOfTrade();
    ASSERT_NE(pCenter, nullptr);
    // Merchants of six countries: one holds the monopoly, the player two, the others one each.
    int32_t placed = 0;
    // Valid records are counted in `placed`, the player's included, and those after the sixth are
    // left as they were. The first one met gets 6 unless it is the player's; the player's gets 2
    // and every other gets 1.
    for (auto const& pRecord : pCenter->GetMerchants())
    {
        if (pRecord == nullptr || !pRecord->GetCountry().IsValid() || placed == 6)
        {
            continue;
        }
        bool const player = pRecord->GetCountry().GetID() == pGame->GetPlayer().GetID();
        pRecord->SetLevel(player ? 2 : placed == 0 ? 6 : 1);
        ++placed;
    }
    // The levels were changed one record at a time, so the centre's total is recomputed before the
    // panel reads it.
    pCenter->CalculateTotalLevel();
    m_pIdler->SelectProvince(pCapital);
    CProviceView& Panel = *m_pIdler->GetProvinceView();
    // One frame is drawn before the click so the panel and its page buttons have been laid out and
    // drawn where ClickAt aims.
    Frame();
    TButton* const pCotButton = Panel.GetPageButton(CProviceView::COT_BUTTON);
    ASSERT_NE(pCotButton, nullptr);
    ClickAt(*pCotButton);
    ASSERT_EQ(Panel.GetPage(), CProviceView::PAGE_COT);
    // The trade page shows the province holding the centre, which may differ from the one
    // selected.
    EXPECT_EQ(Panel.GetProvince(), pCenter->GetLocation());
    CVector2<short> position;
    CVector2<short> size;
    Mvask::SPicture const Full = Frame();
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_cot", "views/province");
}

TEST_F(ProvincePanelOnScreen, ACapitalsBuildingPickedInTheTownIsShownCloseUpAndTheGameStaysAsItWas)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    // The digest is taken before the panel opens, so any change made by opening, hovering,
    // clicking or closing shows in the comparison at the end.
    uint64_t const before = ComputeDigest(*pGame);
    int32_t posted = 0;
    // Counts every command the game posts while the hook is set; the test expects none.
    m_pGame->SetPostHook(
        [&posted](CCommand const&)
        {
            ++posted;
            return false;
        });
    m_pIdler->SelectProvince(pCapital);
    CProviceView& Panel = *m_pIdler->GetProvinceView();
    ASSERT_TRUE(Panel.IsSceneShown());
    CCityView& Scene = *Panel.GetCityView();
    // The scene's clock reads the fixture's m_fNow, so the camera flight only moves on when the
    // test advances m_fNow.
    Scene.SetTimeSource([this]() { return m_fNow; });
    // Switches the temple on by key, whether or not the capital has one, so it stands in the scene
    // to be picked.
    Scene.ActivateBuilding(CString("temple"));
    Frame();
    // The pointer over the temple makes it glow and names it; a click flies to its close-up and tells of it.
    m_Mouse.m_Position = SeenOnScreen(Scene, "temple_0", 60.0f);
    CInputEvent moved(&m_Mouse, CInputEvent::MOUSE_MOVED, CInputEvent::MOUSE_BUTTON_NONE);
    // Input goes straight to the panel, not through the idler's queue, so the result can be
    // checked at once.
    Panel.ProcessInput(moved, &m_Mouse);
    ASSERT_NE(Scene.GetHighlighted(), nullptr);
    EXPECT_EQ(Scene.GetHighlighted()->GetTec(), CString("TGlowAndTexture"));
    EXPECT_FALSE(Panel.GetToolTip().IsEmpty());
    // The button is held only while the press is handled, as the platform's mouse would report it.
    m_Mouse.m_bLeft = true;
    CInputEvent pressed(&m_Mouse, CInputEvent::MOUSE_BUTTON_PRESSED, CInputEvent::MOUSE_BUTTON_LEFT);
    Panel.ProcessInput(pressed, &m_Mouse);
    m_Mouse.m_bLeft = false;
    EXPECT_TRUE(Scene.IsFlying());
    EXPECT_EQ(Scene.GetCameraName(), CString("temple"));
    EXPECT_TRUE(Panel.IsBuildingInfoShown());
    // Two seconds on the scene clock and one frame are expected to end the flight, so the picture
    // shows the close-up and not a point on the way.
    m_fNow += 2.0;
    Mvask::SPicture const Full = Frame();
    EXPECT_FALSE(Scene.IsFlying());
    CVector2<short> position;
    CVector2<short> size;
    ASSERT_TRUE(Panel.GetMainWindowPositionSize(position, size));
    Mvask::ExpectGolden(Crop(Full, position.x, position.y, size.x, size.y), "province_closeup", "views/province");
    // Closing the panel leaves the town hidden and the game untouched.
    m_pIdler->HideCityView();
    Frame();
    EXPECT_FALSE(Scene.IsShow());
    // The hook is removed before the count is read, so later commands are not counted.
    m_pGame->SetPostHook({});
    EXPECT_EQ(posted, 0);
    // Formatting both digests makes a mismatch readable in the failure message.
    EXPECT_EQ(FormatDigest(ComputeDigest(*pGame)), FormatDigest(before));
}

TEST_F(ProvincePanelOnScreen, TheTownFollowsTheProvinceAndOnlyTheOwnNonColonyShowsIt)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CProvince* const pCapital = pGame->GetProvince(pGame->GetCountry(pGame->GetPlayer())->GetCapital());
    m_pIdler->SelectProvince(pCapital);
    CProviceView& Panel = *m_pIdler->GetProvinceView();
    ASSERT_TRUE(Panel.IsSceneShown());
    CCityView& Scene = *Panel.GetCityView();
    int32_t const culture = pGame->GetCountry(pGame->GetPlayer())->GetGraphicalCulture()->GetIndex();
    EXPECT_EQ(Scene.GetCurrentCulture(), culture);
    // Each building stands where the province has it.
    for (CBuilding const* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
    {
        // Each building's first object is named by its key with "_0"; building types without such
        // an object in the scene are skipped.
        CGraphicalObject* const pObject = Scene.FindObject(pBuilding->GetKey() + CString("_0"));
        if (pObject != nullptr)
        {
            EXPECT_EQ(pObject->IsActive(), pCapital->HasBuilding(pBuilding)) << pBuilding->GetKey().GetCharPtr();
        }
    }
    CGraphicalObject* const pCover = Scene.FindObject(CString("antiwater_0"));
    ASSERT_NE(pCover, nullptr);
    // The object named antiwater is active exactly when the capital has no port.
    EXPECT_EQ(pCover->IsActive(), !pCapital->HasPort());
    int32_t lit = 0;
    for (CGraphicalObject* pHouse : Scene.GetGenericHouses())
    {
        lit += pHouse->IsActive() ? 1 : 0;
    }
    // The number of lit houses must equal what LitHouseCount gives for the scene's house count and
    // the activity of the capital's city size.
    EXPECT_EQ(lit, cityscene::LitHouseCount(static_cast<int32_t>(Scene.GetGenericHouses().size()),
                                            CProviceView::ActivityLevel(pCapital->GetCitySize())));
    int32_t forts = 0;
    for (CGraphicalObject* pFort : Scene.GetForts())
    {
        forts += pFort->IsActive() ? 1 : 0;
    }
    // Forts are all on when the fort level is above zero and all off otherwise.
    EXPECT_EQ(forts, pCapital->GetFortLevel() > 0 ? static_cast<int32_t>(Scene.GetForts().size()) : 0);
    // The same province is lit the same way each time it is opened.
    ASSERT_NE(Panel.GetWorkingLight(), nullptr);
    // The light is saved here and compared after the scene has shown another province and come
    // back.
    D3DLIGHT9 const first = Panel.GetWorkingLight()->GetLight();
    CProvince* pForeign = nullptr;
    for (CProvince* pProvince : pGame->GetProvinces())
    {
        // The foreign province must belong to another country whose capital the player has already
        // discovered, so opening it calls for no discovery.
        if (pProvince != nullptr && pProvince->GetOwner().IsValid() &&
            pProvince->GetOwner().GetID() != pGame->GetPlayer().GetID() &&
            pGame->GetProvince(pGame->GetCountry(pProvince->GetOwner())->GetCapital()) != nullptr &&
            pGame->GetProvince(pGame->GetCountry(pProvince->GetOwner())->GetCapital())
                ->IsDiscovered(pGame->GetPlayer()))
        {
            pForeign = pProvince;
            break;
        }
    }
    ASSERT_NE(pForeign, nullptr);
    m_pIdler->SetCityView(pForeign);
    Frame();
    EXPECT_FALSE(Panel.IsSceneShown());
    EXPECT_FALSE(Scene.IsShow());
    // The capital is shown again with no frame in between, so the scene must be visible straight
    // after the call.
    m_pIdler->SetCityView(pCapital);
    EXPECT_TRUE(Scene.IsShow());
    D3DLIGHT9 const again = Panel.GetWorkingLight()->GetLight();
    // One component each of direction, diffuse and ambient is compared, exactly, since the same
    // province must give the same values.
    EXPECT_EQ(again.Direction.x, first.Direction.x);
    EXPECT_EQ(again.Diffuse.g, first.Diffuse.g);
    EXPECT_EQ(again.Ambient.b, first.Ambient.b);
}
