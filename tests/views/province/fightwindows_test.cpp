// The battle and siege windows: their bars, markers, frames and sounds by table; a siege of Castrelle and a battle
// there, brought about by move orders in the Brevaine War, shown without changing the game; the assault's command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/commands/unitcommands.h"
#include "game/country/country.h"
#include "game/military/combat.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "views/ingame/ingamesample.h"
#include "views/province/combatview.h"
#include "views/province/navyoption.h"

namespace
{
// Copying into std::string makes EXPECT_EQ compare contents rather than pointers.
std::string FightText(CString const& text)
{
    return text.GetCharPtr();
}

TEST(fight_window_rules, MoraleBarsMarkersAndTownFrames)
{
    struct SMorale
    {
        float fAverage;
        float fMaximum;
        int32_t nFrame;
    };
    // The cases show MoraleFrame's rules: 2 of 4 gives 50, morale above the maximum stops at 100,
    // a maximum of 0 gives 50, 0.999 of 1 gives 99 (not rounded up), and no morale gives 0.
    for (SMorale const& c : {SMorale{2.0f, 4.0f, 50}, SMorale{5.0f, 4.0f, 100}, SMorale{0.5f, 0.0f, 50},
                             SMorale{0.999f, 1.0f, 99}, SMorale{0.0f, 3.0f, 0}})
    {
        EXPECT_EQ(CCombatView::MoraleFrame(c.fAverage, c.fMaximum), c.nFrame) << c.fAverage << " of " << c.fMaximum;
    }
    // Defender frames follow the same proportion: 1 of 2 gives 50, and morale at or above the
    // maximum gives 100.
    for (SMorale const& c : {SMorale{1.0f, 2.0f, 50}, SMorale{3.0f, 2.0f, 100}, SMorale{2.0f, 2.0f, 100},
                             SMorale{0.0f, 2.0f, 0}})
    {
        EXPECT_EQ(CSiegeView::DefenderMoraleFrame(c.fAverage, c.fMaximum), c.nFrame) << "defenders " << c.fAverage;
    }
    // The three points fit 0.2 plus 0.8 times strength, so an empty or zero-strength marker still
    // shows faintly at 0.2.
    EXPECT_FLOAT_EQ(CCombatView::MarkerAlpha(CFixedPoint(0)), 0.2f);
    EXPECT_FLOAT_EQ(CCombatView::MarkerAlpha(CFixedPoint(1)), 1.0f);
    EXPECT_FLOAT_EQ(CCombatView::MarkerAlpha(CFixedPoint(0.5)), 0.6f);
    // The town frame is the siege result plus one, capped at 8. For example, 6 gives 7, and both 7
    // and 14 give 8.
    for (auto const& c : std::vector<std::pair<int32_t, int32_t>>{{0, 1}, {6, 7}, {7, 8}, {14, 8}})
    {
        EXPECT_EQ(CSiegeView::TownFrame(c.first), c.second) << c.first;
    }
    // The percentage is the strength times 100, between the same leading and trailing markers.
    // 0.004 shows 0%, so tiny strengths are not rounded up.
    EXPECT_EQ(FightText(CNavyOption::StrengthText(CFixedPoint(0.85))), "\xA7Y" "85%\xA7W");
    EXPECT_EQ(FightText(CNavyOption::StrengthText(CFixedPoint(1))), "\xA7Y" "100%\xA7W");
    EXPECT_EQ(FightText(CNavyOption::StrengthText(CFixedPoint(0.004))), "\xA7Y" "0%\xA7W");
}

TEST(fight_window_rules, TheAssaultButtonAndTheSounds)
{
    using SCase = CSiegeView::SAssaultCase;
    // This open case allows an assault; each blocked case below changes one field of it.
    SCase open;
    open.m_fInfantry = 3.0f;
    open.m_bPlayerLeads = true;
    open.m_fMorale = 0.5f;
    EXPECT_TRUE(CSiegeView::CanAssault(open)) << "a morale of exactly 0.5 is enough";
    struct SBlocked
    {
        char const* pWhy;
        SCase c;
    };
    // Five copies of the open case, each broken in a single way, so a failure message names the
    // one condition that did not block.
    std::vector<SBlocked> blocked(5, SBlocked{"", open});
    blocked[0].pWhy = "already assaulting";
    blocked[0].c.m_bAssault = true;
    blocked[1].pWhy = "no infantry";
    // An infantry count of 0.005 still counts as none.
    blocked[1].c.m_fInfantry = 0.005f;
    blocked[2].pWhy = "the player holds the province";
    blocked[2].c.m_bPlayerControls = true;
    blocked[3].pWhy = "another leads the siege";
    blocked[3].c.m_bPlayerLeads = false;
    blocked[4].pWhy = "morale below one half";
    blocked[4].c.m_fMorale = 0.49f;
    for (SBlocked const& b : blocked)
    {
        EXPECT_FALSE(CSiegeView::CanAssault(b.c)) << b.pWhy;
    }
    struct SSound
    {
        int32_t nDraw;
        bool bAssault;
        char const* pName;
    };
    // With an assault, draws 1 to 14 give cannon, 15 to 34 sword hits, 35 to 49 muskets, and 50
    // gives no sound. Without an assault, only low draws such as 3 and 4 give cannon, and 5 is
    // already silent.
    for (SSound const& c :
         {SSound{1, true, "battle_event_cannon_1"}, SSound{14, true, "battle_event_cannon_0"},
          SSound{15, true, "battle_event_swordhit_3"}, SSound{34, true, "battle_event_swordhit_4"},
          SSound{35, true, "battle_event_musket_5"}, SSound{49, true, "battle_event_musket_1"}, SSound{50, true, ""},
          SSound{3, false, "battle_event_cannon_1"}, SSound{4, false, "battle_event_cannon_0"},
          SSound{5, false, ""}})
    {
        EXPECT_EQ(FightText(CSiegeView::EventSoundName(c.nDraw, c.bAssault)), c.pName) << c.nDraw << c.bAssault;
    }
    struct SBattle
    {
        int32_t nDraw;
        bool bNaval;
        int32_t nPhase;
        char const* pName;
    };
    // Battle sounds depend on the draw, on whether the battle is naval, and on the phase. Draw 5
    // on land and draw 49 in a naval second phase give no sound.
    for (SBattle const& c : {SBattle{0, true, 0, "battle_event_cannon_1"}, SBattle{4, false, 1, "battle_event_swordhit_5"},
                             SBattle{2, false, 0, "battle_event_musket_3"}, SBattle{5, false, 0, ""},
                             SBattle{49, true, 1, ""}})
    {
        EXPECT_EQ(FightText(CCombatView::EventSoundName(c.nDraw, c.bNaval, c.nPhase)), c.pName) << c.nDraw;
    }
}

// The sample game with Corvallan troops marched into Castrelle, which Serrane holds: a siege; with bBattle Serrane's
// army follows them there: a battle.
class fights_in_castrelle : public ingamesample::sample_screen
{
protected:
    // The same province id as the golden tests: the place where both fights are made.
    static constexpr int32_t CASTRELLE = 19;

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountryTag Tag(char const* pTag) { return samplegame::TagOf(pTag); }
    static CProvince* Castrelle() { return Game()->GetProvince(CASTRELLE); }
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
    // This is static because MakeFights calls it from the static suite setup, where no fixture
    // object exists.
    static void March(char const* pTag)
    {
        if (CUnit* const pArmy = FirstArmy(pTag))
        {
            s_pMenuGame->AccessSession().Post(new CMoveOrderCommand(CRef<CUnit>(pArmy), CASTRELLE, true), false);
        }
    }
    // Days run, ten at a time, until the condition holds or half a year went by.
    template <class F>
    static bool RunUntil(F condition)
    {
        for (int32_t day = 0; day < 180 && !condition(); day += 10)
        {
            s_pMenuGame->RunDays(10);
        }
        return condition();
    }
    // Runs once per suite, after the sample game's own suite setup. If the menu game did not come
    // up, s_bFightReady keeps its last value.
    static void MakeFights(bool bBattle)
    {
        sample_screen::SetUpTestSuite();
        if (!s_bMenuReady)
        {
            return;
        }
        March("CRV");
        s_bFightReady = RunUntil([] { return Castrelle()->GetSiege() != nullptr; });
        if (bBattle && s_bFightReady)
        {
            March("SRN");
            s_bFightReady = RunUntil([] { return Castrelle()->GetCombat() != nullptr; });
        }
    }
    // Asserting first means a test fails clearly instead of building views for a fight that never
    // formed.
    void Open()
    {
        ASSERT_TRUE(s_bFightReady);
        Build();
    }
    // Bundles this test's GUI and set, which every view constructor below takes.
    SViewWindows Windows()
    {
        SViewWindows windows;
        windows.m_pGui = m_pGui.get();
        windows.m_pSet = &m_Set;
        return windows;
    }

    // One flag is shared by both suites. Each suite's MakeFights overwrites it with its own
    // outcome.
    static inline bool s_bFightReady = false;
};

class siege_of_castrelle : public fights_in_castrelle
{
protected:
    // Hides the base suite setup, so gtest runs this one, which makes only the siege.
    static void SetUpTestSuite() { MakeFights(false); }
};

class battle_of_castrelle : public fights_in_castrelle
{
protected:
    static void SetUpTestSuite() { MakeFights(true); }
};

TEST_F(siege_of_castrelle, TheWindowMirrorsTheSiegeAndClosingDeselectsOnTheNextFrame)
{
    Open();
    std::shared_ptr<CCombat> const pSiege = Castrelle()->GetSiege();
    ASSERT_NE(pSiege, nullptr);
    // The digest taken before the view opens is compared at the end to show that showing the view
    // changed no game state.
    uint64_t const digest = ComputeDigest(*Game());
    int32_t nDeselected = 0;
    int32_t nPosted = 0;
    // The hook counts every command posted through the game while the view is in use.
    s_pMenuGame->SetPostHook(
        [&](CCommand const&)
        {
            ++nPosted;
            return false;
        });
    SFightHost host;
    host.m_DeselectAll = [&] { ++nDeselected; };
    host.m_GetSession = [] { return &s_pMenuGame->AccessSession(); };
    {
        CSiegeView view(pSiege, Windows(), host);
        ASSERT_NE(view.GetWindow(), nullptr);
        EXPECT_TRUE(view.GetWindow()->IsShown());
        EXPECT_EQ(view.GetWindow()->GetTextBox(CString("label_siegename"))->GetText(), pSiege->GetName());
        // While the view is open, each of the five updates returns true.
        for (int32_t frame = 0; frame < 5; ++frame)
        {
            EXPECT_TRUE(view.Update());
        }
        auto const* const pCombat = dynamic_cast<CSiegeCombat const*>(pSiege.get());
        ASSERT_NE(pCombat, nullptr);
        // The shown town frame comes from the siege's own result through the same TownFrame rule
        // tested above.
        EXPECT_EQ(view.GetTownFrame(), CSiegeView::TownFrame(pCombat->GetSiegeResult()));
        EXPECT_GE(view.GetDefenderMoraleFrame(), 0);
        EXPECT_LE(view.GetDefenderMoraleFrame(), 100);
        // Serrane holds Castrelle and Corvalle leads the siege: no assault for the player.
        EXPECT_FALSE(view.IsAssaultEnabled());
        EXPECT_EQ(view.GetWindow()->GetButton(CString(CSiegeView::ASSAULT_BUTTON))->GetState(), BUTTON_DISABLED);
        // Close only marks the view. The deselect runs on the next Update, which then returns
        // false.
        view.Close();
        EXPECT_EQ(nDeselected, 0) << "a close waits for the next frame";
        EXPECT_FALSE(view.Update());
        EXPECT_EQ(nDeselected, 1);
    }
    EXPECT_EQ(nPosted, 0);
    EXPECT_EQ(ComputeDigest(*Game()), digest);
    // The assault button's command names the siege's first attacking unit.
    std::vector<CID> assaults;
    s_pMenuGame->SetPostHook(
        [&](CCommand const& command)
        {
            if (auto const* pAssault = dynamic_cast<CAssaultCommand const*>(&command))
            {
                assaults.push_back(pAssault->GetUnit().GetID());
            }
            return false;
        });
    {
        // A second view with the same host, with Assault called directly, so the hook can record
        // the unit that the command names.
        CSiegeView view(pSiege, Windows(), host);
        view.Assault();
    }
    // Clearing the hook keeps later tests in the suite from recording into this test's vector.
    s_pMenuGame->SetPostHook({});
    ASSERT_EQ(assaults.size(), 1u);
    EXPECT_EQ(assaults[0], (*pSiege->GetAttacker().GetUnits().begin())->GetID());
}

TEST_F(siege_of_castrelle, AReplacedSiegeEndsTheView)
{
    Open();
    std::shared_ptr<CCombat> const pSiege = Castrelle()->GetSiege();
    ASSERT_NE(pSiege, nullptr);
    // A new siege object on the same province, which is not the one the province holds, so the
    // view's first Update ends it.
    auto const pOther = std::make_shared<CCombat>(COMBAT_SIEGE, Castrelle());
    CSiegeView view(pOther, Windows());
    EXPECT_FALSE(view.Update()) << "the province's siege is another";
}

TEST_F(battle_of_castrelle, TheWindowShowsBothSidesWithMarkersAndPostsNothing)
{
    Open();
    std::shared_ptr<CCombat> const pBattle = Castrelle()->GetCombat();
    ASSERT_NE(pBattle, nullptr);
    ASSERT_EQ(pBattle->GetCombatType(), COMBAT_LAND);
    uint64_t const digest = ComputeDigest(*Game());
    int32_t nPosted = 0;
    s_pMenuGame->SetPostHook(
        [&](CCommand const&)
        {
            ++nPosted;
            return false;
        });
    int32_t nDeselected = 0;
    SFightHost host;
    host.m_DeselectAll = [&] { ++nDeselected; };
    {
        CCombatView view(pBattle, Windows(), host);
        ASSERT_NE(view.GetWindow(), nullptr);
        EXPECT_EQ(view.GetWindow()->GetTextBox(CString("label_battlename"))->GetText(), pBattle->GetName());
        view.Update();
        // Side 0 is the attacker and side 1 the defender, matching GetSide's index.
        for (int32_t side = 0; side < 2; ++side)
        {
            CCombatant const& combatant = side == 0 ? pBattle->GetAttacker() : pBattle->GetDefender();
            CCombatView::SSide const& shown = view.GetSide(side);
            EXPECT_EQ(shown.m_nMoraleFrame,
                      CCombatView::MoraleFrame(combatant.GetUnits().GetAverageMorale().Get(), view.GetMaxMorale()));
            auto const* const pLand = dynamic_cast<CLandCombatant const*>(&combatant);
            ASSERT_NE(pLand, nullptr);
            int32_t nOccupied = 0;
            for (int32_t slot = 0; slot < CCombatView::LINE_SLOTS; ++slot)
            {
                CSubUnit const* const pRegiment = pLand->GetFrontLine(slot);
                CCombatView::SMarker const& marker = shown.m_Front[static_cast<size_t>(slot)];
                EXPECT_NE(marker.m_pIcon, nullptr);
                // An empty slot still gets an icon, the scope regiment.0.0, and an alpha of 0.2,
                // the same as MarkerAlpha at zero strength.
                if (pRegiment == nullptr)
                {
                    EXPECT_EQ(FightText(marker.m_Scope), "regiment.0.0");
                    EXPECT_FLOAT_EQ(marker.m_Colour.GetAlpha(), 0.2f);
                    continue;
                }
                ++nOccupied;
                // The scope is built from the regiment id's type and number. The alpha follows the
                // regiment's strength.
                EXPECT_EQ(FightText(marker.m_Scope), "regiment." + std::to_string(pRegiment->GetID().GetType()) + "." +
                                                    std::to_string(pRegiment->GetID().GetID()));
                EXPECT_FLOAT_EQ(marker.m_Colour.GetAlpha(), CCombatView::MarkerAlpha(pRegiment->GetStrength()));
            }
            // Each side must have at least one regiment in its front line, or the marker checks
            // would prove nothing.
            EXPECT_GT(nOccupied, 0) << "side " << side;
        }
        // Hovering every widget of both sides gives tooltips and changes nothing.
        for (char const* pSide : {"attacker", "defender"})
        {
            auto* const pWindow = dynamic_cast<CFixedWindow*>(view.GetWindow()->GetSubWindow(CString(pSide)));
            ASSERT_NE(pWindow, nullptr);
            // Tooltips are requested only to show that they change nothing; the hook and the
            // digest check that below.
            view.GetTooltip(pWindow->GetIcon(CString("leader_icon")));
            view.GetTooltip(pWindow->GetTextBox(CString("leader_name")));
        }
        view.Close();
        // As with the siege view, the deselect happens on the Update after Close, exactly once.
        view.Update();
        EXPECT_EQ(nDeselected, 1);
    }
    s_pMenuGame->SetPostHook({});
    EXPECT_EQ(nPosted, 0);
    EXPECT_EQ(ComputeDigest(*Game()), digest);
}
} // namespace
