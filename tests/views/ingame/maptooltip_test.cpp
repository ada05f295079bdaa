// The map tooltip on a single-player game of the sample world: interface tooltips and the city view's building,
// map tooltips above the minimap or the province panel, land without usable terrain, terra incognita, the quiet
// tutorial chapters and what the tooltip remembers.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/world/gamestate.h"
#include "graphics/gui/guiobject.h"
#include "support/samplegame.h"
#include "views/ingame/maptooltip.h"

namespace
{
// An interface object that is only ever pointed at.
class CTooltipProbeObject : public CGuiObject
{
public:
    // Every override does nothing or answers false, so this object only serves as a pointer the
    // host reports under the mouse and the tooltip may remember.
    CTooltipProbeObject() : CGuiObject(nullptr, nullptr) {}
    void Update(CMouse* /*pMouse*/) override {}
    void Show() override {}
    void Hide() override {}
    char const* GetKindName() const override { return "probe"; }
    void OnCollideWithMouseLine() override {}
    bool ProcessInput(CInputEvent& /*Event*/, CMouse* /*pMouse*/) override { return false; }
    bool IsExclusive() override { return false; }
};

// A map object whose tooltip names the province it was asked for.
class CTooltipProbeSelectable : public CSelectable
{
public:
    int32_t GetType() const override { return 0; }
    bool IsSelectable() const override { return true; }
    CToolTip GetTooltip(CProvince* pProvince) const override
    {
        // Each call is recorded, so a test can check that the map object was asked exactly once
        // per tooltip and with which province pointer, including null.
        m_Asked.push_back(pProvince);
        // The main text carries the province's name, or "nowhere" for null, so comparing texts
        // shows which province the tooltip resolved.
        return CToolTip{CString("army in ") + (pProvince != nullptr ? pProvince->GetName() : CString("nowhere")),
                        CString("second")};
    }
    void OnSelect(CSelectionList& /*selection*/) override {}
    void OnDeSelect() override {}
    bool PerformAction(CProvince* /*pProvince*/, bool /*bAppend*/) override { return false; }
    CString GetName() const override { return CString("probe army"); }

    // The list is mutable because GetTooltip is const yet must record its argument.
    mutable std::vector<CProvince*> m_Asked;
};

// The screen as the test sets it: 1280 x 1024, the minimap near the lower right, the province panel at the right.
class CScriptedTooltipHost : public TMapTooltipHost
{
public:
    // The default mouse (412.7, 288.2) becomes AT_THE_MOUSE (412, 288) when the tooltip stands at
    // the mouse, so the expected position drops the fractions.
    CVector2<float> GetMouseScreenPosition() const override { return m_Mouse; }
    CGuiObject* GetGuiObjectUnderMouse() const override { return m_pUnderMouse; }
    // Each asked object is logged; an empty log proves the interface tooltip was skipped, as
    // happens when the city view's building takes over.
    CToolTip GetInterfaceToolTipOf(CGuiObject* pObject) override
    {
        m_AskedInterface.push_back(pObject);
        return m_InterfaceTip;
    }
    bool HasProvinceView() const override { return m_bHasProvinceView; }
    bool IsProvinceViewShown() const override { return m_bProvinceViewShown; }
    bool IsMouseOverCityBuilding() const override { return m_bOverBuilding; }
    CToolTip GetCityViewToolTip() override { return CToolTip{CString("Marketplace"), CString("trade")}; }
    // The position and size are written even when the result is false, so the tests check that the
    // tooltip ignores them unless the function returns true.
    bool GetProvincePanelBackground(CVector2<short>& Position, CVector2<short>& Size) const override
    {
        Position = CVector2<short>(900, 300);
        Size = CVector2<short>(301, 500);
        return m_bHasPanelBackground;
    }
    // The call count and mouse are kept so tests can prove when the map was or was not queried and
    // that it received the unaltered mouse position.
    CSelectable* GetSelectableUnderMouse(CVector2<float> const& Mouse, bool& bNoUsableTerrain) override
    {
        ++m_nMapAsked;
        m_MapMouse = Mouse;
        bNoUsableTerrain = m_bNoUsableTerrain;
        return m_pSelectable;
    }
    CProvinceTemplate const* GetProvinceTemplateUnderMouse() override { return m_pTemplate; }
    // The minimap corner is (1050, 820); the tests expect map tooltips 60 to the left and 20 above
    // it, at ABOVE_MINIMAP (990, 800).
    bool GetMinimapScreenPosition(CVector2<short>& Position) const override
    {
        Position = CVector2<short>(1050, 820);
        return m_bHasMinimap;
    }
    bool InTutorial() const override { return m_bTutorial; }

    CVector2<float> m_Mouse = CVector2<float>(412.7f, 288.2f);
    CGuiObject* m_pUnderMouse = nullptr;
    CToolTip m_InterfaceTip;
    std::vector<CGuiObject*> m_AskedInterface;
    bool m_bHasProvinceView = true;
    bool m_bProvinceViewShown = false;
    bool m_bOverBuilding = false;
    bool m_bHasPanelBackground = true;
    CSelectable* m_pSelectable = nullptr;
    bool m_bNoUsableTerrain = false;
    CProvinceTemplate const* m_pTemplate = nullptr;
    bool m_bHasMinimap = true;
    bool m_bTutorial = false;
    // The count starts at zero on each host, so a delta or an exact count tells how many map
    // queries a case made.
    int32_t m_nMapAsked = 0;
    CVector2<float> m_MapMouse;
};

// Where the screen above puts things.
CVector2<short> const ABOVE_MINIMAP(1050 - 60, 820 - 20);
// The panel is 301 wide; integer halving gives 150, so its top centre is (1050, 300).
CVector2<short> const PANEL_TOP_CENTRE(900 + 150, 300);
CVector2<short> const AT_THE_MOUSE(412, 288);

// Converting to std::string makes EXPECT_EQ compare contents rather than pointers.
std::string TooltipText(CString const& Text)
{
    return Text.GetCharPtr();
}

// The sample world's game as SRN, made once: the tooltip looks provinces up in it and reads its tutorial chapter.
class MapTooltipSample : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The game is loaded once for the whole suite; a failed load is recorded rather than
        // thrown, so each test fails in SetUp instead of crashing.
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 5, 30));
    }
    static void TearDownTestSuite()
    {
        samplegame::EndGame(s_pGame);
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        // The interface tip carries its own position (17, 33), which the tests expect to survive
        // unchanged when a button is under the mouse.
        m_InterfaceTip.m_MainText = CString("Open the ledger");
        m_InterfaceTip.m_SecondText = CString("F1");
        m_InterfaceTip.m_Position = CVector2<short>(17, 33);
        m_Host.m_InterfaceTip = m_InterfaceTip;
        // SetUp runs after the suite's load, so this lookup sees the loaded game.
        m_pLand = FirstLandProvince();
        ASSERT_NE(m_pLand, nullptr);
    }
    void TearDown() override
    {
        // The game is shared by every test, so the chapter set by the tutorial test must be reset
        // to 0 to leave the others outside the quiet chapters.
        Game()->SetTutorialChapter(0);
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CProvince* FirstLandProvince()
    {
        // The scan starts at 1; the lookup test expects a template with id 0 to map to no
        // province.
        for (int32_t i = 1; i < Game()->GetMaxNumberOfProvinces(); ++i)
        {
            CProvince* const pProvince = Game()->GetProvince(i);
            if (pProvince != nullptr && pProvince->GetTemplate() != nullptr && pProvince->GetTemplate()->IsLand())
            {
                return pProvince;
            }
        }
        return nullptr;
    }

    static bool s_bReady;
    static CHeadlessGame* s_pGame;
    CToolTip m_InterfaceTip;
    CScriptedTooltipHost m_Host;
    // m_Host is declared before m_Tooltip, so it is constructed first and the tooltip's reference
    // is valid from the start.
    CMapTooltip m_Tooltip{m_Host};
    CTooltipProbeObject m_Button;
    CTooltipProbeSelectable m_Army;
    CProvince* m_pLand = nullptr;
};
bool MapTooltipSample::s_bReady = false;
CHeadlessGame* MapTooltipSample::s_pGame = nullptr;
} // namespace

TEST_F(MapTooltipSample, OverTheInterfaceItIsTheInterfacesOrTheCityViewsAtTheTopOfTheProvincePanel)
{
    struct SCase
    {
        char const* pName;
        bool bHasProvinceView;
        bool bOverBuilding;
        bool bHasPanelBackground;
        char const* pMainText;
        CVector2<short> Position;
        bool bRemembered;
    };
    // A button gives its own tip and position; a city-view building gives "Marketplace" at the
    // panel's top centre, or at the mouse when the panel has no background; without a province
    // view the building is ignored.
    SCase const Cases[] = {
        {"a button", true, false, true, "Open the ledger", CVector2<short>(17, 33), true},
        {"a building of the city view", true, true, true, "Marketplace", PANEL_TOP_CENTRE, false},
        {"a building, the panel without background", true, true, false, "Marketplace", AT_THE_MOUSE, false},
        {"a building, but no province view made", false, true, true, "Open the ledger", CVector2<short>(17, 33), true},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        // A fresh host and tooltip per case keep one case's remembered state out of the next.
        CScriptedTooltipHost Host;
        Host.m_InterfaceTip = m_InterfaceTip;
        Host.m_pUnderMouse = &m_Button;
        Host.m_pSelectable = &m_Army;
        Host.m_bHasProvinceView = Case.bHasProvinceView;
        Host.m_bOverBuilding = Case.bOverBuilding;
        Host.m_bHasPanelBackground = Case.bHasPanelBackground;
        CMapTooltip Tooltip(Host);
        // A map tooltip first, so that what the interface leaves remembered shows.
        Host.m_pUnderMouse = nullptr;
        // This primes the remembered selectable with m_Army, so the else branch can show that a
        // city-view tip leaves it in place.
        Tooltip.GetCurrentTooltip();
        Host.m_pUnderMouse = &m_Button;

        CToolTip const Shown = Tooltip.GetCurrentTooltip();
        EXPECT_EQ(TooltipText(Shown.m_MainText), Case.pMainText);
        EXPECT_EQ(Shown.m_Position, Case.Position);
        // Tips under the interface stand below their anchor; map tips stand above.
        EXPECT_TRUE(Shown.m_bBelow);
        // The single query is the priming call; nothing under the interface queries the map.
        EXPECT_EQ(Host.m_nMapAsked, 1) << "the map is not asked under the interface";
        // Only the interface's own tip is remembered, replacing the selectable with the button; a
        // city-view tip asks no interface object and changes nothing remembered.
        if (Case.bRemembered)
        {
            EXPECT_EQ(Host.m_AskedInterface, std::vector<CGuiObject*>{&m_Button});
            EXPECT_EQ(Tooltip.GetLastGuiObject(), &m_Button);
            EXPECT_EQ(Tooltip.GetLastSelectable(), nullptr);
            EXPECT_EQ(TooltipText(Tooltip.GetLastTooltip().m_MainText), "Open the ledger");
        }
        else
        {
            EXPECT_TRUE(Host.m_AskedInterface.empty());
            EXPECT_EQ(Tooltip.GetLastGuiObject(), nullptr);
            EXPECT_EQ(Tooltip.GetLastSelectable(), &m_Army);
        }
    }
}

TEST_F(MapTooltipSample, MapTooltipsStandAboveTheMinimapOrAboveTheShownProvincePanel)
{
    struct SCase
    {
        char const* pName;
        bool bHasProvinceView;
        bool bProvinceViewShown;
        bool bHasPanelBackground;
        bool bHasMinimap;
        CVector2<short> Position;
    };
    // The panel's top centre wins only when the province view exists, is shown and has a
    // background; otherwise the tip goes above the minimap, and without a minimap it goes at the
    // mouse.
    SCase const Cases[] = {
        {"panel hidden", true, false, true, true, ABOVE_MINIMAP},
        {"panel shown", true, true, true, true, PANEL_TOP_CENTRE},
        {"no province view made", false, true, true, true, ABOVE_MINIMAP},
        {"panel shown without background", true, true, false, true, ABOVE_MINIMAP},
        {"no minimap", true, false, true, false, AT_THE_MOUSE},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        m_Host.m_bHasProvinceView = Case.bHasProvinceView;
        m_Host.m_bProvinceViewShown = Case.bProvinceViewShown;
        m_Host.m_bHasPanelBackground = Case.bHasPanelBackground;
        m_Host.m_bHasMinimap = Case.bHasMinimap;
        // The same anchor for a unit, for land without terrain and for unknown land.
        for (int32_t nWhat = 0; nWhat < 3; ++nWhat)
        {
            // nWhat 0 is an army, 1 is land without usable terrain, and 2 is unknown land.
            m_Host.m_pSelectable = nWhat == 0 ? &m_Army : nullptr;
            m_Host.m_bNoUsableTerrain = nWhat == 1;
            CToolTip const Shown = m_Tooltip.GetCurrentTooltip();
            EXPECT_EQ(Shown.m_Position, Case.Position) << nWhat;
            EXPECT_FALSE(Shown.m_bBelow) << nWhat;
            EXPECT_FALSE(Shown.m_MainText.IsEmpty()) << nWhat;
        }
    }
    EXPECT_EQ(m_Host.m_MapMouse, m_Host.m_Mouse);
}

TEST_F(MapTooltipSample, AMapObjectSpeaksForTheProvinceUnderTheMouse)
{
    // One id lies past the last province and one is id 0; the cases expect neither to resolve to a
    // province.
    CProvinceTemplate const Outside(Game()->GetMaxNumberOfProvinces() + 5, 0u, true);
    CProvinceTemplate const Zero(0, 0u, true);
    struct SCase
    {
        char const* pName;
        CProvinceTemplate const* pTemplate;
        CProvince* pExpected;
    };
    SCase const Cases[] = {
        {"a land province", m_pLand->GetTemplate(), m_pLand},
        {"no province under the mouse", nullptr, nullptr},
        {"a template past the last province", &Outside, nullptr},
        {"template 0", &Zero, nullptr},
    };
    m_Host.m_pSelectable = &m_Army;
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(Case.pName);
        m_Army.m_Asked.clear();
        m_Host.m_pTemplate = Case.pTemplate;
        CToolTip const Shown = m_Tooltip.GetCurrentTooltip();
        // Exactly one question per tooltip: the map object is not asked again while the province
        // is resolved.
        ASSERT_EQ(m_Army.m_Asked.size(), 1u);
        EXPECT_EQ(m_Army.m_Asked[0], Case.pExpected);
        CString const Where = Case.pExpected != nullptr ? Case.pExpected->GetName() : CString("nowhere");
        EXPECT_EQ(TooltipText(Shown.m_MainText), TooltipText(CString("army in ") + Where));
        EXPECT_EQ(TooltipText(Shown.m_SecondText), "second");
        EXPECT_EQ(m_Tooltip.GetLastSelectable(), &m_Army);
        EXPECT_EQ(m_Tooltip.GetLastGuiObject(), nullptr);
        EXPECT_EQ(TooltipText(m_Tooltip.GetLastTooltip().m_MainText), TooltipText(Shown.m_MainText));
        // With the default host (minimap present, panel hidden), the remembered tip carries the
        // position above the minimap.
        EXPECT_EQ(m_Tooltip.GetLastTooltip().m_Position, ABOVE_MINIMAP);
    }
}

TEST_F(MapTooltipSample, LandWithoutUsableTerrainAndUnknownLandHaveTheirOwnTexts)
{
    // Remembered first: a button's tooltip, which neither of the texts below replaces.
    m_Host.m_pUnderMouse = &m_Button;
    // The button's tip is now remembered, with no selectable.
    m_Tooltip.GetCurrentTooltip();
    m_Host.m_pUnderMouse = nullptr;

    m_Host.m_bNoUsableTerrain = true;
    CToolTip const NoTerrain = m_Tooltip.GetCurrentTooltip();
    EXPECT_EQ(TooltipText(NoTerrain.m_MainText), "Impassable Terrain");
    EXPECT_EQ(TooltipText(NoTerrain.m_SecondText), "No army can enter this land.");

    m_Host.m_bNoUsableTerrain = false;
    CToolTip const Unknown = m_Tooltip.GetCurrentTooltip();
    EXPECT_EQ(TooltipText(Unknown.m_MainText), "Terra Incognita");
    EXPECT_TRUE(Unknown.m_SecondText.IsEmpty());

    // A map object wins over the terrain the ray met.
    m_Host.m_bNoUsableTerrain = true;
    m_Host.m_pSelectable = &m_Army;
    // rfind with position 0 tests for a prefix: the army's text is shown even though no usable
    // terrain was reported.
    EXPECT_EQ(TooltipText(m_Tooltip.GetCurrentTooltip().m_MainText).rfind("army in ", 0), 0u);
    m_Host.m_pSelectable = nullptr;
    // Unknown land follows the army; the checks below show it left m_Army remembered and the
    // button forgotten.
    m_Tooltip.GetCurrentTooltip();

    EXPECT_EQ(m_Tooltip.GetLastSelectable(), &m_Army);
    EXPECT_EQ(m_Tooltip.GetLastGuiObject(), nullptr);
}

TEST_F(MapTooltipSample, TutorialChaptersOneToFiveShowNoMapTooltipsButInterfaceTooltips)
{
    m_Host.m_pSelectable = &m_Army;
    struct SCase
    {
        bool bTutorial;
        int32_t nChapter;
        bool bMapTooltip;
    };
    // Map tips vanish only in a tutorial at chapters 1 to 5; chapters 0, 6 and -1 keep them, and
    // outside a tutorial the chapter is ignored.
    SCase const Cases[] = {
        {true, 0, true},   {true, 1, false},  {true, 3, false},  {true, 5, false},
        {true, 6, true},   {true, -1, true},  {false, 1, true},  {false, 5, true},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(std::string(Case.bTutorial ? "tutorial" : "no tutorial") + " chapter " +
                     std::to_string(Case.nChapter));
        m_Host.m_bTutorial = Case.bTutorial;
        Game()->SetTutorialChapter(Case.nChapter);
        // The difference shows that a quiet chapter skips the map query entirely rather than just
        // blanking its result.
        int32_t const nAskedBefore = m_Host.m_nMapAsked;

        m_Host.m_pUnderMouse = nullptr;
        CToolTip const OverMap = m_Tooltip.GetCurrentTooltip();
        EXPECT_EQ(OverMap.m_MainText.IsEmpty(), !Case.bMapTooltip);
        EXPECT_EQ(OverMap.m_SecondText.IsEmpty(), !Case.bMapTooltip);
        EXPECT_EQ(m_Host.m_nMapAsked - nAskedBefore, Case.bMapTooltip ? 1 : 0);

        m_Host.m_pUnderMouse = &m_Button;
        // Interface tips stay in every chapter.
        EXPECT_EQ(TooltipText(m_Tooltip.GetCurrentTooltip().m_MainText), "Open the ledger");
    }
}

TEST_F(MapTooltipSample, WithoutMinimapTheTooltipStandsAtTheMouseKeptInSixteenBits)
{
    m_Host.m_bHasMinimap = false;
    struct SCase
    {
        float fX;
        float fY;
        CVector2<short> Position;
    };
    // Coordinates are truncated and clamped to short: 1e7 becomes 32767, -1e7 becomes -32768, -0.5
    // becomes 0 and 40000 becomes 32767; NaN gives 0 and infinity gives 32767.
    SCase const Cases[] = {
        {412.7f, 288.2f, AT_THE_MOUSE},
        {1.0e7f, -1.0e7f, CVector2<short>(32767, -32768)},
        {-0.5f, 40000.0f, CVector2<short>(0, 32767)},
        {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), CVector2<short>(0, 32767)},
    };
    for (SCase const& Case : Cases)
    {
        SCOPED_TRACE(std::to_string(Case.fX) + ", " + std::to_string(Case.fY));
        m_Host.m_Mouse = CVector2<float>(Case.fX, Case.fY);
        CToolTip const Shown = m_Tooltip.GetCurrentTooltip();
        EXPECT_EQ(Shown.m_Position, Case.Position);
        // With no selectable and usable terrain, the host describes unknown land, so only the
        // position varies across cases.
        EXPECT_EQ(TooltipText(Shown.m_MainText), "Terra Incognita");
    }
}
