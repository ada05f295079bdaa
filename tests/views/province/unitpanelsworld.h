// The unit panels on the sample interface over a new game of the sample world per test: the scripted unit screen
// with windows, the commands it posts (kept as copies), and small makers of armies, fleets and leaders.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/session/command.h"
#include "game/country/leader.h"
#include "game/military/subunit.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/window.h"
#include "port/platform/files.h"
#include "views/gameui/gameuiworld.h"
#include "views/ingame/unitscreen.h"
#include "views/province/panelwidgets.h"

namespace unitpanels
{
using unitscreen::CScriptedUnitScreen;

class unit_panels_world : public gameuitest::CGameGuiWorld
{
protected:
    // The world and the map are loaded once for the whole suite and unloaded after its last test.
    static void SetUpTestSuite() { ASSERT_TRUE(samplegame::LoadWorldAndMap()); }
    static void TearDownTestSuite() { samplegame::UnloadWorldAndMap(); }

    void SetUp() override
    {
        gameuitest::CGameGuiWorld::SetUp();
        // The data folder, the graphics definitions and the GUI are set up once per test, before
        // the first game is made.
        ASSERT_TRUE(SetDataFolder(RZ5_SOURCE_DIR "/data"));
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
        // At least one interface file must be read, or the panels would have no windows to build.
        ASSERT_GE(m_pGui->ReadInterfaceFiles(), 1);
        m_pGui->InitGUI();
        NewGame();
    }
    // A new game of the sample world with its screen, in place of the one before.
    void NewGame()
    {
        // The screen is released before the game it was built on. The global state is
        // uninitialised before a new headless game makes a new one.
        m_pScreen.reset();
        m_Posted.clear();
        m_pHeadless.reset();
        CCurrentGameState::UninitialiseInstance();
        m_pHeadless = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
        m_pGame = CCurrentGameState::AccessInstance();
        // Every post is kept as a copy and let through by returning true, so tests can inspect
        // commands after they have run.
        m_pHeadless->SetPostHook(
            [this](CCommand const& Command)
            {
                m_Posted.push_back(Command.Clone(CString()));
                return true;
            });
        SViewWindows Windows;
        Windows.m_pGui = m_pGui.get();
        Windows.m_pSet = &m_Set;
        m_pScreen = std::make_unique<CScriptedUnitScreen>(Tag("SRN"), &m_pHeadless->AccessSession(), Windows);
    }
    void TearDown() override
    {
        m_pScreen.reset();
        m_Posted.clear();
        m_pHeadless.reset();
        CCurrentGameState::UninitialiseInstance();
        gameuitest::CGameGuiWorld::TearDown();
    }

    static CCountryTag Tag(char const* pTag) { return CCountryDataBase::AccessInstance()->GetTag(pTag); }
    CCountry* Country(char const* pTag) const { return m_pGame->GetCountry(Tag(pTag)); }
    CProvince* Province(int32_t nId) const { return m_pGame->GetProvince(nId); }

    // A unit of the country in the province with sub-units of the kind, owned by the country as the game's are.
    template<class TUnit>
    TUnit* Raise(char const* pTag, int32_t nProvince, int32_t nCount, SubUnitType eKind, bool bMercenary = false)
    {
        auto* const pUnit = new TUnit();
        pUnit->Create();
        pUnit->SetCountry(Tag(pTag));
        // m_nRaised numbers the units across the test, giving names such as "Unit 3" and sub-unit
        // names such as "Sub 3.0".
        pUnit->SetName(CString(("Unit " + std::to_string(++m_nRaised)).c_str()));
        for (int32_t i = 0; i < nCount; ++i)
        {
            CSubUnitDefinition const* const pType = Country(pTag)->GetSubunitTypePreferred(eKind);
            CSubUnit* const pSubUnit =
                eKind < SUBUNIT_BIG_SHIP ? static_cast<CSubUnit*>(new CRegiment()) : new CShip();
            pSubUnit->Create();
            pSubUnit->SetDefinition(pType);
            pSubUnit->SetStrength(CFixedPoint(1));
            pSubUnit->SetMorale(CFixedPoint(1));
            pSubUnit->SetMercenary(bMercenary);
            pSubUnit->SetName(CString(("Sub " + std::to_string(m_nRaised) + "." + std::to_string(i)).c_str()));
            pUnit->AddSubUnit(pSubUnit);
        }
        // The country gets the unit before its location is set.
        Country(pTag)->AddUnit(pUnit);
        pUnit->SetLocation(Province(nProvince));
        return pUnit;
    }
    CArmy* Army(int32_t nProvince, int32_t nRegiments, char const* pTag = "SRN")
    {
        return Raise<CArmy>(pTag, nProvince, nRegiments, SUBUNIT_INFANTRY);
    }
    CNavy* Fleet(int32_t nProvince, int32_t nShips, char const* pTag = "SRN")
    {
        return Raise<CNavy>(pTag, nProvince, nShips, SUBUNIT_BIG_SHIP);
    }
    CLeader* Leader(char const* pName, LeaderType eType, int32_t nFire = 1, char const* pTag = "SRN")
    {
        CLeader* const pLeader = CLeader::CreateLeader();
        pLeader->SetName(CString(pName));
        pLeader->SetType(eType);
        // The fire value is chosen by the caller, and the three other values are fixed at 2, 3 and
        // 4.
        pLeader->SetValues(nFire, 2, 3, 4);
        pLeader->SetHistoricalID();
        Country(pTag)->AddLeader(pLeader, m_pGame->GetDate(), false);
        return pLeader;
    }
    // A sea zone next to the province; null for none.
    CProvince* SeaBeside(int32_t nProvince) const
    {
        CProvinceTemplate const* const pTemplate = Province(nProvince)->GetTemplate();
        // The neighbours are scanned in adjacency order, and the first one that is not land is
        // returned.
        for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
        {
            CProvince* const pNeighbour = m_pGame->GetProvince(pTemplate->GetNeighbour(i));
            if (pNeighbour != nullptr && !pNeighbour->GetTemplate()->IsLand())
            {
                return pNeighbour;
            }
        }
        return nullptr;
    }

    // The screen's frame: deferred deselections, vanished units, panels, rows and buttons.
    void Frame()
    {
        // The pending deselections and vanished units are handled first, so the panel and view
        // updates only see units that still exist.
        m_pScreen->Selection().ApplyPendingDeselections();
        m_pScreen->Selection().DropVanishedUnits();
        m_pScreen->Views().UpdatePanels();
        m_pScreen->Views().UpdateUnitViewsAndButtons(Country("SRN"));
    }
    void Select(CUnit* pUnit) { m_pScreen->Selection().SelectUnit(pUnit); }
    void Deselect(CUnit* pUnit)
    {
        // Deselection goes through the unit's selectable, looked up from the unit itself.
        m_pScreen->Selection().Deselect(m_pScreen->Selection().GetUnitSelectable(pUnit));
    }
    CUnitView* ViewOf(CUnit const* pUnit) const
    {
        for (auto const& pView : m_pScreen->Views().GetUnitViews())
        {
            if (pView->GetUnit() == pUnit)
            {
                return pView.get();
            }
        }
        return nullptr;
    }

    // The posted commands of the class, in order.
    template<class TCommand>
    std::vector<TCommand const*> PostedOf() const
    {
        std::vector<TCommand const*> Found;
        for (auto const& pCommand : m_Posted)
        {
            if (auto const* const pOf = dynamic_cast<TCommand const*>(pCommand.get()))
            {
                Found.push_back(pOf);
            }
        }
        return Found;
    }

    static std::string Text(TWindow* pWindow, char const* pName)
    {
        return panelwidgets::GetText(pWindow, pName).GetCharPtr();
    }
    static CFixedWindow* RowWindow(CStandardlistboxItem const* pRow)
    {
        return dynamic_cast<CFixedWindow*>(pRow->GetWindow());
    }

    std::unique_ptr<CHeadlessGame> m_pHeadless;
    CCurrentGameState* m_pGame = nullptr;
    std::unique_ptr<CScriptedUnitScreen> m_pScreen;
    // Copies of every posted command, in posting order. They are cleared by NewGame, by TearDown
    // and by tests before a step that is judged on its own.
    std::vector<std::unique_ptr<CCommand>> m_Posted;
    // Counts raised units across the test and is never reset, so the names stay distinct even
    // after NewGame.
    int32_t m_nRaised = 0;
};
} // namespace unitpanels
