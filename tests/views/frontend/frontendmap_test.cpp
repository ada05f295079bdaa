// The world map behind the front end on the sample interface, drawn through the system's OpenGL: its colours and
// options while the front end shows it, a click on a province of the setup screen choosing the owner's country, the
// tooltip of a province, and the one map passed between the front end and the game's screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

#include "engine/session/session.h"
#include "game/commands/setupcommands.h"
#include "game/map/map.h"
#include "game/province/province.h"
#include "game/settings/maprenderingoptions.h"
#include "game/settings/settings.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/textbox.h"
#include "views/frontend/frontend.h"
#include "views/frontend/frontendpicture.h"
#include "views/frontend/gamesetup.h"
#include "views/ingame/ingameidler.h"
#include "views/map/graphicalmap.h"
#include "views/map/mapcolours.h"
#include "views/map/provinceinterface.h"
#include "views/map/rz5camera.h"
#include "views/map/screentomap.h"

namespace
{
// Points of the screen beside the setup screen's window, where the map shows.
std::vector<CPoint<int>> PointsBesideTheWindows()
{
    std::vector<CPoint<int>> points;
    for (int32_t y = 40; y < frontendpicture::SCREEN_HEIGHT - 40; y += 24)
    {
        for (int32_t x = 40; x < 300; x += 24)
        {
            points.emplace_back(x, y);
            points.emplace_back(frontendpicture::SCREEN_WIDTH - x, y);
        }
    }
    return points;
}

class FrontEndMap : public frontendpicture::FrontEndPicture
{
protected:
    FrontEndMap() : FrontEndPicture("frontendmap", true) {}

    CGameSetup* OpenSetup()
    {
        m_pFrontEnd->SetLobbyState(CFrontEndView::LOBBY_SINGLE_PLAYER);
        m_pFrontEnd->ResetScreen(CFrontEndView::VIEW_GAME_SETUP);
        m_pFrontEnd->ChangeState(CFrontEndView::VIEW_GAME_SETUP);
        Frame();
        return dynamic_cast<CGameSetup*>(m_pFrontEnd->GetView(CFrontEndView::VIEW_GAME_SETUP));
    }
    // The first point beside the windows over a province the test takes.
    template <typename Wanted>
    bool FindPoint(Wanted wanted, CPoint<int>& found) const
    {
        for (CPoint<int> const& point : PointsBesideTheWindows())
        {
            CProvince const* const pProvince = m_pFrontEnd->ProvinceAt(point);
            if (pProvince != nullptr && wanted(*pProvince))
            {
                found = point;
                return true;
            }
        }
        return false;
    }
    // Every owned province's record in its owner's colour, whether the front end's player discovered it or not; the
    // count of owned provinces its player has not discovered.
    int32_t ExpectOwnersColours() const
    {
        int32_t undiscovered = 0;
        CCountryTag const nobody;
        for (CProvince const* pProvince : CCurrentGameState::AccessInstance()->GetProvinces())
        {
            if (pProvince == nullptr || !CGameSetup::IsCountrySet(pProvince->GetOwner()))
            {
                continue;
            }
            CProvinceInterface const* const pRecord = m_pMap->GetProvince(pProvince->GetID());
            if (pRecord == nullptr)
            {
                ADD_FAILURE() << "no record of province " << pProvince->GetID();
                continue;
            }
            SProvinceColourFacts facts = ProvinceColourFacts(*pProvince, nobody, nobody);
            undiscovered += facts.bDiscovered ? 0 : 1;
            facts.bDiscovered = true;
            EXPECT_EQ(pRecord->GetColor(), MapModeColours(EMapColouring::COUNTRY, facts).first) << pProvince->GetID();
            EXPECT_NE(pRecord->GetColor(), MAP_COLOUR_UNDISCOVERED) << pProvince->GetID();
        }
        return undiscovered;
    }
    // A click at the point, and a frame for what it posted to execute.
    void ClickAndExecute(CPoint<int> const& point)
    {
        ClickAt(point);
        m_pFrontEnd->Idle();
    }
};
} // namespace

// While the front end runs, the map is its: its camera and view, the front end's options, and every owned province in
// its owner's colour though the front end's player has discovered nothing; leaving gives the terrain mode's options
// back and the map keeps nothing of the front end.
TEST_F(FrontEndMap, TheMapBehindTheMenusIsTheFrontEndsAndShowsEveryOwnerUntilTheFrontEndLeaves)
{
    Frame();
    ASSERT_NE(m_pFrontEnd->GetDisplayWindow(), nullptr);
    EXPECT_EQ(m_pMap->GetRZ5Camera(), &m_pFrontEnd->GetCamera());
    EXPECT_EQ(m_pMap->GetDisplayWindow(), m_pFrontEnd->GetDisplayWindow());
    EXPECT_EQ(m_pMap->GetSelectedProvince(), 0);
    CMapRenderingOptions const& options = CSettings::AccessInstance().GetMapRenderOptions();
    SMapModeSettings const frontEnd = FrontendMapModeSettings();
    EXPECT_EQ(options.GetMode(), frontEnd.nRenderMode);
    EXPECT_EQ(options.GetOptions(), options.GetUserOptions() & frontEnd.nOptionMask);

    EXPECT_GT(ExpectOwnersColours(), 0) << "the front end's player has discovered no province";

    m_pFrontEnd->FreeDeviceObjects();
    EXPECT_EQ(m_pMap->GetRZ5Camera(), nullptr);
    EXPECT_EQ(m_pMap->GetDisplayWindow(), nullptr);
    SMapModeSettings const terrain = MapModeSettings(0);
    EXPECT_EQ(options.GetMode(), terrain.nRenderMode);
    EXPECT_EQ(options.GetOptions(), options.GetUserOptions() & terrain.nOptionMask);
    m_pFrontEnd.reset();
}

// A new start date on the setup screen colours the map with that date's owners.
TEST_F(FrontEndMap, ANewStartDateShowsThatDatesOwners)
{
    CGameSetup* const pSetup = OpenSetup();
    ASSERT_NE(pSetup, nullptr);
    std::vector<uint32_t> before;
    for (CProvince const* pProvince : CCurrentGameState::AccessInstance()->GetProvinces())
    {
        CProvinceInterface const* const pRecord = pProvince != nullptr ? m_pMap->GetProvince(pProvince->GetID()) : nullptr;
        before.push_back(pRecord != nullptr ? pRecord->GetColor() : 0u);
    }
    m_pGame->AccessSession().Post(new CSetHistoryDate(CRZ5Date(CString("1588.9.1"))));
    Frame();
    ASSERT_EQ(CCurrentGameState::AccessInstance()->GetDate(), CRZ5Date(CString("1588.9.1")));
    ExpectOwnersColours();
    int32_t changed = 0;
    CArray<CProvince*> const& provinces = CCurrentGameState::AccessInstance()->GetProvinces();
    for (size_t i = 0; i < provinces.size() && i < before.size(); ++i)
    {
        CProvinceInterface const* const pRecord = provinces[i] != nullptr ? m_pMap->GetProvince(provinces[i]->GetID()) : nullptr;
        changed += pRecord != nullptr && pRecord->GetColor() != before[i] ? 1 : 0;
    }
    EXPECT_GT(changed, 0) << "the history to 1588 changes no owner of the sample world";
}

// On the setup screen a click on water chooses nothing, a click on an owned province gives the local player its owner
// through the set-controller command, and hovering names the province and, once chosen, the player; hovering and the
// frames change nothing of the game.
TEST_F(FrontEndMap, AClickOnAnOwnedProvinceChoosesItsOwnerAndHoveringNamesProvinceAndPlayer)
{
    CGameSetup* const pSetup = OpenSetup();
    ASSERT_NE(pSetup, nullptr);
    ASSERT_FALSE(CGameSetup::IsCountrySet(pSetup->GetChosenCountry()));
    CPoint<int> water;
    CPoint<int> land;
    ASSERT_TRUE(FindPoint([](CProvince const& province) { return !CGameSetup::IsCountrySet(province.GetOwner()); },
                          water));
    ASSERT_TRUE(FindPoint([](CProvince const& province) { return CGameSetup::IsCountrySet(province.GetOwner()); },
                          land));
    CProvince const* const pLand = m_pFrontEnd->ProvinceAt(land);
    ASSERT_NE(pLand, nullptr);

    // Hovering: the province's name in the floating box; nothing of the game changes.
    uint64_t const before = ComputeDigest(*CCurrentGameState::AccessInstance());
    m_Mouse.m_Position = land;
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    CToolTip const hovered = m_pFrontEnd->GetCurrentTooltip();
    EXPECT_EQ(hovered.m_MainText, pLand->GetName());
    ASSERT_NE(m_pFrontEnd->GetToolTipBox(), nullptr);
    EXPECT_TRUE(m_pFrontEnd->GetToolTipBox()->IsShown());
    EXPECT_EQ(m_pFrontEnd->GetTooltipDisplay().GetShownText(), std::string(pLand->GetName().GetCharPtr()));
    EXPECT_EQ(ComputeDigest(*CCurrentGameState::AccessInstance()), before);

    ClickAndExecute(water);
    EXPECT_FALSE(CGameSetup::IsCountrySet(pSetup->GetChosenCountry()));
    EXPECT_EQ(ComputeDigest(*CCurrentGameState::AccessInstance()), before);

    ClickAndExecute(land);
    EXPECT_EQ(pSetup->GetChosenCountry().GetID(), pLand->GetOwner().GetID());
    m_Mouse.m_Position = land;
    m_pFrontEnd->Idle();
    EXPECT_EQ(m_pFrontEnd->GetCurrentTooltip().m_MainText,
              pLand->GetName() + CString("\n\xA7YMrHuman\xA7W"));

    // Centred on the province, the camera has it in the middle of the screen.
    m_pFrontEnd->CenterToProvince(pLand);
    Frame();
    EXPECT_EQ(m_pFrontEnd->ProvinceAt(CPoint<int>(frontendpicture::SCREEN_WIDTH / 2, frontendpicture::SCREEN_HEIGHT / 2)),
              pLand);

    // Off the map's views the map explains nothing.
    m_pFrontEnd->ChangeState(CFrontEndView::VIEW_CREDITS);
    EXPECT_TRUE(m_pFrontEnd->MapTooltipAt(land).IsEmpty());
}

// The game's screen takes the one map over from the front end, and a new front end after the game takes it back: the
// old front end leaving later takes nothing away from the new one.
TEST_F(FrontEndMap, TheGamesScreenAndALaterFrontEndEachTakeTheOneMapOver)
{
    Frame();
    SInGameScreen screen;
    screen.m_pMap = m_pMap.get();
    auto pGame = std::make_unique<CInGameIdler>(&m_pGame->AccessSession(), false, screen);
    CRZ5Camera* const pGameCamera = m_pMap->GetRZ5Camera();
    ASSERT_NE(pGameCamera, &m_pFrontEnd->GetCamera());
    m_pFrontEnd->FreeDeviceObjects();
    EXPECT_EQ(m_pMap->GetRZ5Camera(), pGameCamera);
    EXPECT_EQ(m_pMap->GetDisplayWindow(), nullptr);
    pGame.reset();
    EXPECT_EQ(m_pMap->GetRZ5Camera(), nullptr);

    SFrontEndScreen again;
    again.m_pGui = m_pGui.get();
    again.m_pMap = m_pMap.get();
    std::unique_ptr<CFrontEnd> pOld = std::move(m_pFrontEnd);
    m_pFrontEnd = std::make_unique<CFrontEnd>(&m_pGame->AccessSession(), again);
    m_pFrontEnd->SetFrameClock([]() { return 1.0; });
    m_pFrontEnd->InitInput(&m_Mouse, nullptr);
    m_pFrontEnd->RestoreDeviceObjects();
    pOld.reset();
    EXPECT_EQ(m_pMap->GetRZ5Camera(), &m_pFrontEnd->GetCamera());
    EXPECT_EQ(m_pMap->GetDisplayWindow(), m_pFrontEnd->GetDisplayWindow());
    Frame();
    bool picked = false;
    for (CPoint<int> const& point : PointsBesideTheWindows())
    {
        picked = picked || m_pFrontEnd->ProvinceAt(point) != nullptr;
    }
    EXPECT_TRUE(picked);
}


// While the front end shows the map it is the game map's graphics owner: the map's screen questions are answered with
// its camera (the screen's centre gives the ground under the camera's target, wherever the camera stands) and the
// world's redraw requests reach its frame. The launch hands the map over: nothing is asked of the front end after it,
// and the game's screen that takes the map keeps it when the front end goes.
TEST_F(FrontEndMap, TheMapAsksTheFrontEndsCameraUntilTheGameIsHandedOver)
{
    Frame();
    CMap* const pMap = CMap::AccessInstance();
    ASSERT_EQ(pMap->GetGraphicsOwner(), m_pFrontEnd.get());
    ASSERT_EQ(CCurrentGameState::AccessInstance()->GetGraphicsOwner(), m_pFrontEnd.get());
    CVector2<float> const centre(frontendpicture::SCREEN_WIDTH / 2.0f, frontendpicture::SCREEN_HEIGHT / 2.0f);
    CRZ5Camera& camera = m_pFrontEnd->GetCamera();
    for (CVector2<float> const& at : {camera.Get2dPosition(), CVector2<float>(300.0f, 200.0f),
                                      CVector2<float>(pMap->GetWidth() - 2.0f, pMap->GetHeight() / 3.0f)})
    {
        camera.Set2dPosition(at);
        // The view's line through the screen's centre meets the ground 30 h / (h + 8) north of the camera.
        float const x = camera.Get2dPosition().x;
        float const z = camera.Get2dPosition().y + 30.0f * camera.GetHeight() / (camera.GetHeight() + 8.0f);
        EXPECT_EQ(pMap->GetPixelFromPosition(centre), WrapMapPixel(x, z, pMap->GetWidth(), pMap->GetHeight()))
            << at.x << "," << at.y;
        CVector3<float> const point = pMap->GetCoordinatesFromMouse(centre);
        CVector3<float> const expected = WrapMapPoint(x, z, pMap->GetWidth(), pMap->GetHeight());
        EXPECT_NEAR(point.x, expected.x, 1e-2f);
        EXPECT_NEAR(point.z, expected.z, 1e-2f);
    }
    // A province's redraw request reaches the front end's frame, which redraws it and clears the request.
    CProvince const* const pProvince = m_pFrontEnd->ProvinceAt(CPoint<int>(static_cast<int>(centre.x),
                                                                           static_cast<int>(centre.y)));
    CProvince const* const pAny = pProvince != nullptr ? pProvince : CCurrentGameState::AccessInstance()->GetProvince(1);
    ASSERT_NE(pAny, nullptr);
    pAny->RequestRedraw(CRZ5Idler::REDRAW_OWNER);
    EXPECT_EQ(m_pFrontEnd->NeedsUpdate() & CRZ5Idler::REDRAW_OWNER, CRZ5Idler::REDRAW_OWNER);
    std::deque<int> const queued = m_pFrontEnd->GetNeedsUpdateProvinces();
    EXPECT_NE(std::find(queued.begin(), queued.end(), pAny->GetID()), queued.end());
    m_pFrontEnd->Idle();
    EXPECT_EQ(m_pFrontEnd->NeedsUpdate(), 0u);

    m_pFrontEnd->LaunchGame(CCountryTag(), CCurrentGameState::AccessInstance()->GetDate());
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    ASSERT_TRUE(m_pFrontEnd->IsHandOverDue());
    EXPECT_EQ(pMap->GetGraphicsOwner(), nullptr);
    EXPECT_EQ(CCurrentGameState::AccessInstance()->GetGraphicsOwner(), nullptr);
    EXPECT_EQ(pMap->GetPixelFromPosition(centre), CPixel(0, 0));
    SInGameScreen screen;
    screen.m_pMap = m_pMap.get();
    auto pGame = std::make_unique<CInGameIdler>(&m_pGame->AccessSession(), false, screen);
    ASSERT_EQ(pMap->GetGraphicsOwner(), pGame.get());
    m_pFrontEnd->FreeDeviceObjects();
    m_pFrontEnd.reset();
    EXPECT_EQ(pMap->GetGraphicsOwner(), pGame.get());
    pGame.reset();
    EXPECT_EQ(pMap->GetGraphicsOwner(), nullptr);
    EXPECT_EQ(pMap->GetPixelFromPosition(centre), CPixel(0, 0));
}
