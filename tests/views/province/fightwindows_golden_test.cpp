// The battle and siege windows of the sample game played as SRN, drawn through the system's OpenGL at 1280 x 1024
// and compared with reference pictures: the siege of Castrelle by Corvalle's army, the battle there when Serrane's
// army follows it, and a naval battle of two squadrons.
#include <gtest/gtest.h>

#include <functional>

#include "engine/session/session.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "graphics/gui/window.h"
#include "shell/d3dx/goldensupport.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/selection.h"
#include "views/ingame/unitviews.h"
#include "views/province/combatview.h"
#include "views/support/ingamegolden.h"

namespace
{
using ingamegolden::Crop;

// The province id that every move order targets and that the siege and the battle are looked up
// by.
constexpr int32_t CASTRELLE = 19;

// Each subclass sets m_nFight in its constructor, and BeforeBuild reads it to set up the game for
// that fight. m_bReady records whether the fight came about, so every test asserts it before going
// further.
class FightWindowsOnScreen : public ingamegolden::CInGameOnScreen
{
protected:
    FightWindowsOnScreen() : CInGameOnScreen("fights") {}

    // This is static so that the capture-less lambdas passed to RunUntil in BeforeBuild can call
    // it.
    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountryTag Tag(char const* pTag) { return samplegame::TagOf(pTag); }
    // Returns the first army in the country's unit list that has subunits, skipping null entries,
    // or nullptr if the country has none.
    static CUnit* FirstArmy(char const* pTag)
    {
        for (CUnit* pUnit : Game()->GetCountry(Tag(pTag))->GetUnits())
        {
            if (pUnit != nullptr && pUnit->IsArmy() && !pUnit->IsEmpty())
            {
                return pUnit;
            }
        }
        return nullptr;
    }
    void March(char const* pTag)
    {
        // If the country has no army, nothing is posted, and the RunUntil that follows spends its
        // 180 days and reports false.
        if (CUnit* const pArmy = FirstArmy(pTag))
        {
            // Posting only queues the order; game days still have to be run before the army
            // reaches Castrelle.
            m_pGame->AccessSession().Post(new CMoveOrderCommand(CRef<CUnit>(pArmy), CASTRELLE, true), false);
        }
    }
    // The condition is checked before each ten-day step, for at most 18 steps. It is checked once
    // more at the end, so a condition that first holds after the last step still counts. A
    // condition that is true at the start runs no days.
    bool RunUntil(std::function<bool()> const& condition)
    {
        for (int32_t day = 0; day < 180 && !condition(); day += 10)
        {
            m_pGame->RunDays(10);
        }
        return condition();
    }
    // The window's part of a screen.
    static Mvask::SPicture WindowPicture(Mvask::SPicture const& Full, CFixedWindow* pWindow)
    {
        // Position and size are read from the window after the frame, so the crop follows wherever
        // the view placed it.
        CVector2<short> const At = pWindow->GetScreenPosition();
        CVector2<int> const Size = pWindow->GetSize();
        return Crop(Full, At.x, At.y, Size.x, Size.y);
    }

    // What BeforeBuild prepares: 0 nothing, 1 the siege, 2 the battle, 3 the naval battle.
    int32_t m_nFight = 0;
    bool m_bReady = false;

    void BeforeBuild() override
    {
        // The siege and the battle both begin with Corvalle's march. The battle only follows once
        // the siege exists.
        if (m_nFight == 1 || m_nFight == 2)
        {
            March("CRV");
            m_bReady = RunUntil([] { return Game()->GetProvince(CASTRELLE)->GetSiege() != nullptr; });
            // If no siege formed, Serrane does not march and m_bReady stays false.
            if (m_nFight == 2 && m_bReady)
            {
                March("SRN");
                m_bReady = RunUntil([] { return Game()->GetProvince(CASTRELLE)->GetCombat() != nullptr; });
            }
        }
        if (m_nFight == 3)
        {
            m_bReady = MakeNavalBattle();
        }
    }

    // Squadrons of SRN and CRV of every kind of ship meet in the first sea zone: a naval battle.
    bool MakeNavalBattle()
    {
        CProvince* pSea = nullptr;
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            // Id 0 is skipped, and so is any province without a template. The first province whose
            // template is not land is taken.
            if (pProvince != nullptr && pProvince->GetID() > 0 && pProvince->GetTemplate() != nullptr &&
                !pProvince->GetTemplate()->IsLand())
            {
                pSea = pProvince;
                break;
            }
        }
        if (pSea == nullptr)
        {
            return false;
        }
        for (char const* pTag : {"CRV", "SRN"})
        {
            // One navy is built for CRV and then one for SRN, each with a default id and an empty
            // name.
            auto* const pFleet = new CNavy();
            pFleet->Create(CID(), CString());
            pFleet->SetCountry(Tag(pTag));
            int32_t nShip = 0;
            // Light ships are listed twice, so a fleet has up to five ships. A kind with no
            // preferred definition is skipped, and nShip counts only the ships actually made.
            for (SubUnitType const kind : {SUBUNIT_BIG_SHIP, SUBUNIT_LIGHT_SHIP, SUBUNIT_LIGHT_SHIP, SUBUNIT_GALLEY,
                                           SUBUNIT_TRANSPORT})
            {
                CSubUnitDefinition const* const pType = Game()->GetCountry(Tag(pTag))->GetSubunitTypePreferred(kind);
                if (pType == nullptr)
                {
                    continue;
                }
                auto* const pShip = new CShip();
                pShip->Create(CID(), CString());
                pShip->SetDefinition(pType);
                pShip->SetName(CString((std::string(pTag) + " ship " + std::to_string(++nShip)).c_str()));
                // Odd-numbered ships are at full strength and even ones at 0.85. For example, ship
                // 2 and ship 4 show 85%.
                pShip->SetStrength(CFixedPoint(nShip % 2 == 0 ? 0.85 : 1.0));
                pShip->SetMorale(CFixedPoint(2));
                pFleet->AddSubUnit(pShip);
            }
            // Each fleet is added to its country, placed, and then reported to the combat manager.
            // The second arrival, meeting the first fleet, is what the combat check below depends
            // on.
            Game()->GetCountry(Tag(pTag))->AddUnit(pFleet);
            pFleet->SetLocation(pSea);
            Game()->AccessCombatManager().NewUnitArrived(pFleet, pSea);
        }
        // The sea is stored even when no combat formed. Tests use it only after asserting
        // m_bReady.
        m_pNavalSea = pSea;
        return pSea->GetCombat() != nullptr;
    }
    CProvince* m_pNavalSea = nullptr;
};

// The three subclasses differ only in the fight they pick.
class SiegeOnScreen : public FightWindowsOnScreen
{
protected:
    SiegeOnScreen() { m_nFight = 1; }
};

class BattleOnScreen : public FightWindowsOnScreen
{
protected:
    BattleOnScreen() { m_nFight = 2; }
};

class NavalBattleOnScreen : public FightWindowsOnScreen
{
protected:
    NavalBattleOnScreen() { m_nFight = 3; }
};
} // namespace

TEST_F(SiegeOnScreen, TheSiegeOfCastrelle)
{
    ASSERT_TRUE(m_bReady);
    std::shared_ptr<CCombat> const pSiege = Game()->GetProvince(CASTRELLE)->GetSiege();
    ASSERT_NE(pSiege, nullptr);
    // The besiegers selected: their siege's window.
    m_pIdler->AccessSelection().SelectUnit(*pSiege->GetAttacker().GetUnits().begin());
    Mvask::SPicture const Full = Frame();
    CSiegeView* const pView = m_pIdler->GetSiegeView();
    ASSERT_NE(pView, nullptr);
    // The view must be bound to this very siege object, not merely to some siege.
    EXPECT_EQ(pView->GetSiege(), pSiege.get());
    ASSERT_NE(pView->GetWindow(), nullptr);
    Mvask::ExpectGolden(WindowPicture(Full, pView->GetWindow()), "siege_castrelle", "views/province");
}

TEST_F(BattleOnScreen, TheBattleOfCastrelle)
{
    ASSERT_TRUE(m_bReady);
    CUnit* const pArmy = FirstArmy("SRN");
    ASSERT_NE(pArmy, nullptr);
    // SRN's first army must itself be in the combat, because selecting it is what opens the battle
    // view.
    ASSERT_NE(pArmy->GetCombat(), nullptr);
    m_pIdler->AccessSelection().SelectUnit(pArmy);
    Mvask::SPicture const Full = Frame();
    CCombatView* const pView = m_pIdler->GetCombatView();
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pView->GetWindow(), nullptr);
    Mvask::ExpectGolden(WindowPicture(Full, pView->GetWindow()), "battle_castrelle", "views/province");
}

TEST_F(NavalBattleOnScreen, TwoSquadronsListEveryShip)
{
    ASSERT_TRUE(m_bReady);
    std::shared_ptr<CCombat> const pBattle = m_pNavalSea->GetCombat();
    ASSERT_EQ(pBattle->GetCombatType(), COMBAT_NAVAL);
    // The selected fleet is the battle's first attacking unit, whichever country's fleet that is.
    CUnit* const pFleet = *pBattle->GetAttacker().GetUnits().begin();
    m_pIdler->AccessSelection().SelectUnit(pFleet);
    Mvask::SPicture const Full = Frame();
    CCombatView* const pView = m_pIdler->GetCombatView();
    ASSERT_NE(pView, nullptr);
    ASSERT_NE(pView->GetWindow(), nullptr);
    ASSERT_NE(pView->GetShipList(true), nullptr);
    // The attacker's ship list holds one row per ship of the selected fleet, so up to five rows.
    EXPECT_EQ(pView->GetShipList(true)->GetRows().GetCount(), pFleet->GetSubUnits().GetCount());
    Mvask::ExpectGolden(WindowPicture(Full, pView->GetWindow()), "battle_naval", "views/province");
}
