// The regiment and ship pages: their texts and frames, which rows show, what a disabled banner explains, and the one
// command a banner posts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/commands/constructioncommands.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/session/commandlog.h"
#include "game/world/digest.h"
#include "game/world/mercenarygenerator.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "views/ingame/ingamesample.h"
#include "views/province/buildarmyview.h"
#include "views/province/buildnavyview.h"
#include "views/province/provinceview.h"
#include "views/province/recruitrows.h"

namespace
{
std::string Text(CString const& text)
{
    return text.GetCharPtr();
}

TEST(recruit_texts, CostsTimesValuesAndFrames)
{
    struct SCost
    {
        CFixedPoint cost;
        char const* pShown;
    };
    // Each pair fixes how CostText prints a cost: always one decimal place and the same trailing
    // character, so 0 prints as "0.0" and 7.25 as "7.2".
    for (SCost const& c : {SCost{CFixedPoint(12.5), "12.5\xA4"}, SCost{CFixedPoint(0), "0.0\xA4"},
                           SCost{CFixedPoint(7.25), "7.2\xA4"}, SCost{CFixedPoint(100), "100.0\xA4"}})
    {
        EXPECT_EQ(Text(recruitrows::CostText(c.cost)), c.pShown);
    }
    // The time text is the number of days, a space, then the localised DAYS word.
    EXPECT_EQ(Text(recruitrows::BuildTimeText(30)), std::string("30 ") + Text(KeyString("DAYS")));
    // The cost parameter is cut to whole units: 12.9 gives 12.
    CText expected = KeyText("AFFORD_REGIMENT");
    expected.Set(CString("COST"), CString("12"));
    // The reason text is the keyed template with its COST parameter filled in by CostReason from
    // the given amount.
    EXPECT_EQ(Text(recruitrows::CostReason("AFFORD_REGIMENT", CFixedPoint(12.9))), Text(TextString(expected)));
    struct SFrame
    {
        int32_t (*pFrame)(int32_t);
        int32_t value;
        int32_t frame;
    };
    // Each triple fixes the frame index that a static frame function picks for a value. Each
    // function's lower value here maps to frame 1 and its higher value to a larger frame.
    for (SFrame const& c : {SFrame{&CBuildNavyView::HullFrame, 25, 3}, SFrame{&CBuildNavyView::HullFrame, 9, 1},
                            SFrame{&CBuildNavyView::CannonFrame, 40, 3}, SFrame{&CBuildNavyView::CannonFrame, 19, 1},
                            SFrame{&CBuildNavyView::SpeedFrame, 7, 4}, SFrame{&CBuildNavyView::SpeedFrame, 0, 1}})
    {
        EXPECT_EQ(c.pFrame(c.value), c.frame) << c.value;
    }
}

// Fixture on the in-game sample screen. It reaches the province panel and its two recruitment
// pages through the idler, and reads the player, capital and ports from the game-state singleton.
// Tests change money and manpower only through Save and Restore, so the shared game is the same
// for the next test.
class recruit_pages : public ingamesample::sample_screen
{
protected:
    CProviceView& Panel() const { return *m_pIdler->GetProvinceView(); }
    CBuildArmyView& Army() const
    {
        // The army page is looked up by its page id and cast to its concrete view type.
        return *dynamic_cast<CBuildArmyView*>(Panel().GetPageView(CProviceView::PAGE_BUILD_ARMY));
    }
    CBuildNavyView& Navy() const
    {
        return *dynamic_cast<CBuildNavyView*>(Panel().GetPageView(CProviceView::PAGE_BUILD_NAVY));
    }
    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountry* Player() { return Game()->GetCountry(Game()->GetPlayer()); }
    static CProvince* Capital() { return Game()->GetProvince(Player()->GetCapital()); }
    // One of the player's own ports; null for none.
    static CProvince* Port()
    {
        // Returns the first province in the game's order that the player owns and that can build
        // at least one ship type.
        for (CProvince* pProvince : Game()->GetProvinces())
        {
            if (pProvince != nullptr && pProvince->GetOwner() == Player()->GetCountryTag() &&
                !pProvince->GetBuildableShips().IsEmpty())
            {
                return pProvince;
            }
        }
        return nullptr;
    }
    void OpenArmy(CProvince* pProvince)
    {
        // A province must be selected before the panel switches page. Idle then lets the interface
        // lay out and fill the page's rows.
        m_pIdler->SelectProvince(pProvince);
        Panel().ShowBuildArmyView();
        m_pIdler->Idle();
    }
    void OpenNavy(CProvince* pProvince)
    {
        m_pIdler->SelectProvince(pProvince);
        Panel().ShowBuildNavyView();
        m_pIdler->Idle();
    }
    static CString RowText(CFixedWindow* pRow, char const* pName)
    {
        return pRow->GetTextBox(CString(pName))->GetText();
    }
    // Commands of a kind posted while the action runs, kept out of the game; the others counted.
    template <class T, class F>
    std::vector<T> Posted(F action, int32_t& others)
    {
        std::vector<T> posted;
        // The hook sees every command posted during the action. Matching commands are copied, and
        // the rest only increase the caller's counter. The counter is never reset here, so one
        // counter can sum over several calls.
        s_pMenuGame->SetPostHook(
            [&](CCommand const& command)
            {
                if (auto const* pCommand = dynamic_cast<T const*>(&command))
                {
                    posted.push_back(*pCommand);
                }
                else
                {
                    ++others;
                }
                return false; // refused: the shared game stays as it is
            });
        action();
        // An empty hook restores normal posting once the action is over.
        s_pMenuGame->SetPostHook({});
        return posted;
    }
    // Money, manpower and a construction set for a test and put back after it.
    struct SSaved
    {
        CFixedPoint treasury;
        CFixedPoint manpower;
    };
    SSaved Save() const { return SSaved{Player()->GetTreasury(), Player()->GetManpower()}; }
    static void Restore(SSaved const& saved)
    {
        // The treasury is only changed by a delta, so the gap between the saved amount and the
        // current amount is applied. For example, saved 40 and current 5000 gives a change of
        // -4960.
        Player()->ChangeTreasury(saved.treasury - Player()->GetTreasury());
        Player()->SetManpower(saved.manpower);
    }
    static std::unique_ptr<CMilitaryConstruction> Construction(CProvince* pProvince, SubUnitType kind)
    {
        // The construction uses the player's preferred subunit type of the given kind. The
        // province keeps only the raw pointer, so the caller must call RemoveConstruction before
        // the returned owner is destroyed.
        auto pConstruction = std::make_unique<CMilitaryConstruction>();
        pConstruction->SetUnit(Player()->GetSubunitTypePreferred(kind));
        pConstruction->SetCountry(Player()->GetCountryTag());
        pProvince->AddConstruction(pConstruction.get());
        return pConstruction;
    }
};

TEST_F(recruit_pages, TheRegimentRowsShowTheCapitalsTypesAndHideTheRestAlsoAfterShow)
{
    Build();
    OpenArmy(Capital());
    ASSERT_EQ(Panel().GetPage(), CProviceView::PAGE_BUILD_ARMY);
    CBuildArmyView& page = Army();
    // The page has a fixed pool of four regiment rows and two mercenary rows, whatever the
    // province offers.
    ASSERT_EQ(page.GetUnitRows().size(), 4u);
    ASSERT_EQ(page.GetMercenaryRows().size(), 2u);
    std::vector<CSubUnitDefinition const*> expected;
    for (CSubUnitDefinition const* pType : Capital()->GetBuildableUnits())
    {
        expected.push_back(pType);
    }
    ASSERT_FALSE(expected.empty());
    // The offered types must match the capital's buildable units one for one and in the same
    // order, because row i shows type i.
    EXPECT_EQ(page.GetOfferedTypes(), expected);
    // The second pass repeats every check after Hide, Show and Update. Showing the window again
    // must not bring back the rows beyond the offered count.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (size_t row = 0; row < page.GetUnitRows().size(); ++row)
        {
            CFixedWindow* const pRow = page.GetUnitRows()[row];
            ASSERT_NE(pRow, nullptr);
            EXPECT_EQ(pRow->IsShown(), row < expected.size()) << row << " pass " << pass;
            if (row >= expected.size())
            {
                continue;
            }
            CSubUnitDefinition const& type = *expected[row];
            EXPECT_EQ(RowText(pRow, "unit_name"), type.GetName());
            // Regiment rows use the non-mercenary cost, so the second argument is false.
            EXPECT_EQ(RowText(pRow, "unit_cost"), recruitrows::CostText(Player()->GetBuildCost(type.GetType(), false)));
            EXPECT_EQ(RowText(pRow, "unit_buildtime"),
                      recruitrows::BuildTimeText(Player()->GetBuildTime(type.GetType(), Capital())));
            // A banner is disabled exactly when the player cannot build that type in the capital.
            EXPECT_EQ(recruitrows::IsBannerDisabled(pRow), !Player()->CanBuild(Capital(), &type));
        }
        // Showing again: the page window shows its rows, the page hides the unused ones again.
        page.Hide();
        page.Show();
        page.Update();
    }
    // An empty missing-names list means every widget name the panel looked up was found in the
    // loaded interface.
    EXPECT_TRUE(Panel().GetMissingNames().empty());
}

TEST_F(recruit_pages, ADisabledBannerTellsWhatStandsInTheWay)
{
    Build();
    SSaved const saved = Save();
    OpenArmy(Capital());
    CBuildArmyView& page = Army();
    ASSERT_FALSE(page.GetOfferedTypes().empty());
    CFixedWindow* const pRow = page.GetUnitRows()[0];
    TButton* const pBanner = recruitrows::Banner(pRow);
    CGuiObject* const pName = pRow->GetTextBox(CString("unit_name"));
    SubUnitType const kind = page.GetOfferedTypes()[0]->GetType();
    // Builds the expected money reason from the first offered type's regular build cost, with the
    // cost truncated as the CostText test shows.
    auto cost = [kind](char const* pKey)
    { return Text(recruitrows::CostReason(pKey, Player()->GetBuildCost(kind, false))); };
    struct SCase
    {
        char const* pName;
        CFixedPoint treasury;
        CFixedPoint manpower;
        int construction; // 0 none, 1 a regiment, 2 a ship
        std::string banner;
        std::string name;
    };
    // The treasury is 0 in every case, yet only the second case reports money. Too little manpower
    // (0.5) and a construction already under way both take precedence over money. With a ship
    // under way, the banner names the ship but the name tooltip names a regiment, which is the
    // kind this page builds.
    std::vector<SCase> const cases = {
        {"too little manpower", CFixedPoint(0), CFixedPoint(0.5), 0, Text(KeyString("NOMANPOWER")),
         Text(KeyString("NOMANPOWER"))},
        {"too little money", CFixedPoint(0), CFixedPoint(3), 0, cost("AFFORD_REGIMENT"), cost("AFFORD_REGIMENT")},
        {"a regiment under way", CFixedPoint(0), CFixedPoint(3), 1, Text(KeyString("INPROG_REGIMENT")),
         Text(KeyString("INPROG_REGIMENT"))},
        {"a ship under way", CFixedPoint(0), CFixedPoint(3), 2, Text(KeyString("INPROG_SHIP")),
         Text(KeyString("INPROG_REGIMENT"))},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.pName);
        Player()->ChangeTreasury(c.treasury - Player()->GetTreasury());
        Player()->SetManpower(c.manpower);
        std::unique_ptr<CMilitaryConstruction> pConstruction;
        if (c.construction != 0)
        {
            // Case 1 queues an infantry regiment and case 2 a big ship, both as constructions in
            // the capital.
            pConstruction = Construction(Capital(), c.construction == 1 ? SUBUNIT_INFANTRY : SUBUNIT_BIG_SHIP);
        }
        page.Update();
        EXPECT_EQ(pBanner->GetState(), BUTTON_DISABLED);
        EXPECT_EQ(Text(page.GetToolTip(pBanner).m_MainText), c.banner);
        EXPECT_EQ(Text(page.GetToolTip(pName).m_MainText), c.name);
        // Removing the construction before the owner goes out of scope keeps the capital free of
        // it for the next case and free of a freed pointer.
        if (pConstruction != nullptr)
        {
            Capital()->RemoveConstruction(pConstruction.get());
        }
    }
    // Money and men: the banner is enabled and offers the regiment with its time and cost.
    Player()->ChangeTreasury(CFixedPoint(5000) - Player()->GetTreasury());
    Player()->SetManpower(CFixedPoint(20));
    page.Update();
    EXPECT_NE(pBanner->GetState(), BUTTON_DISABLED);
    CToolTip const tip = page.GetToolTip(pBanner);
    EXPECT_EQ(Text(tip.m_MainText), Text(KeyString("RECRUIT_REGIMENT")));
    EXPECT_EQ(tip.m_SecondText, Player()->GetBuildTimeCostString(page.GetOfferedTypes()[0], Capital(), false));
    EXPECT_EQ(page.GetToolTip(pName).m_MainText, page.GetOfferedTypes()[0]->GetDescription());
    // The interface's tooltip chain hands the page's widgets to the page.
    EXPECT_EQ(m_pIdler->GetInterfaceToolTip(pBanner).m_MainText, tip.m_MainText);
    // The value icons and labels.
    CToolTip const fire = page.GetToolTip(pRow->GetIcon(CString("shock_offensive")));
    // Value icons show the keyed label with the type's value, and the shock description as their
    // second line.
    EXPECT_EQ(fire.m_MainText, recruitrows::ValueText("OFFENSESHOCK", page.GetOfferedTypes()[0]->GetOffensiveShock()));
    EXPECT_EQ(Text(fire.m_SecondText), Text(KeyString("SHOCKDESCR")));
    auto* const pPage = dynamic_cast<CFixedWindow*>(page.GetWindow());
    EXPECT_EQ(Text(page.GetToolTip(pPage->GetTextBox(CString("label_morale"))).m_MainText),
              Text(KeyString("MORALEDESCR")));
    Restore(saved);
}

TEST_F(recruit_pages, ARegimentBannerPostsOneCommandAndHoveringPostsNone)
{
    Build();
    SSaved const saved = Save();
    Player()->ChangeTreasury(CFixedPoint(5000) - Player()->GetTreasury());
    Player()->SetManpower(CFixedPoint(20));
    OpenArmy(Capital());
    CBuildArmyView& page = Army();
    ASSERT_FALSE(page.GetOfferedTypes().empty());
    // The digest taken before hovering must still match afterwards. Reading tooltips and updating
    // the page must not change the game.
    uint64_t const digest = ComputeDigest(*Game());
    int32_t others = 0;
    std::vector<CConstructUnitCommand> const hovered = Posted<CConstructUnitCommand>(
        [&]
        {
            for (CFixedWindow* pRow : page.GetUnitRows())
            {
                page.GetToolTip(recruitrows::Banner(pRow));
                page.GetToolTip(pRow->GetTextBox(CString("unit_name")));
                page.GetToolTip(pRow->GetIcon(CString("icon_type")));
                page.GetToolTip(pRow->GetIcon(CString("fire_offensive")));
            }
            page.Update();
            // Recruit acts on the banner under the mouse. No banner is under the mouse in this
            // test, so it posts nothing.
            page.Recruit(); // no banner under the mouse: nothing
        },
        others);
    EXPECT_TRUE(hovered.empty());
    EXPECT_EQ(ComputeDigest(*Game()), digest);
    std::vector<CConstructUnitCommand> const posted =
        Posted<CConstructUnitCommand>([&] { page.RecruitRow(0); }, others);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetCountry(), Player()->GetCountryTag());
    EXPECT_EQ(posted[0].GetProvince(), Capital()->GetID());
    EXPECT_EQ(posted[0].GetUnitType(), page.GetOfferedTypes()[0]->GetKey());
    // A mercenary province of -1 marks a regular recruitment rather than a hire.
    EXPECT_EQ(posted[0].GetMercenaryProvince(), -1);
    // The command carries a fresh, non-null identity for the new unit and a different one for its
    // subunit.
    EXPECT_NE(posted[0].GetUnitIdentity(), posted[0].GetSubUnitIdentity());
    EXPECT_FALSE(posted[0].GetUnitIdentity().IsNull());
    // others has summed over both Posted calls, so this also checks that hovering posted no other
    // kind of command.
    EXPECT_EQ(others, 0);
    Restore(saved);
}

TEST_F(recruit_pages, TheShipRowsFollowThePortAndAPriceEqualToTheTreasuryDisables)
{
    Build();
    SSaved const saved = Save();
    CProvince* const pPort = Port();
    ASSERT_NE(pPort, nullptr);
    OpenNavy(pPort);
    CBuildNavyView& page = Navy();
    std::vector<CSubUnitDefinition const*> expected;
    for (CSubUnitDefinition const* pType : pPort->GetBuildableShips())
    {
        expected.push_back(pType);
    }
    EXPECT_EQ(page.GetOfferedTypes(), expected);
    ASSERT_FALSE(expected.empty());
    CFixedWindow* const pRow = page.GetShipRows()[0];
    CSubUnitDefinition const& type = *expected[0];
    for (size_t row = 0; row < page.GetShipRows().size(); ++row)
    {
        EXPECT_EQ(page.GetShipRows()[row]->IsShown(), row < expected.size()) << row;
    }
    // The price is the regular ship cost. The cases show that the banner is enabled only when the
    // treasury is strictly greater than the price: price and price minus 1 disable it, and price
    // plus 1 enables it.
    CFixedPoint const price = Player()->GetBuildCost(type.GetType(), false);
    struct SCase
    {
        CFixedPoint treasury;
        bool bEnabled;
    };
    for (SCase const& c : {SCase{price, false}, SCase{price + CFixedPoint(1), true}, SCase{price - 1, false}})
    {
        Player()->ChangeTreasury(c.treasury - Player()->GetTreasury());
        page.Update();
        EXPECT_EQ(!recruitrows::IsBannerDisabled(pRow), c.bEnabled) << c.treasury.Get();
    }
    // Enabled: the name shows the name, the type in parentheses and the description below.
    Player()->ChangeTreasury(price + CFixedPoint(1) - Player()->GetTreasury());
    page.Update();
    // The enabled name tooltip is the name, the type name in parentheses, a newline, then the
    // description.
    EXPECT_EQ(Text(page.GetToolTip(pRow->GetTextBox(CString("unit_name"))).m_MainText),
              Text(type.GetName()) + " (" + Text(type.GetTypeName()) + ")\n" + Text(type.GetDescription()));
    EXPECT_EQ(page.GetToolTip(pRow->GetIcon(CString("size_value"))).m_MainText,
              recruitrows::ValueText("HULL", type.GetHullSize()));
    // A regiment under way: the banner names it, the name the ship.
    std::unique_ptr<CMilitaryConstruction> pConstruction = Construction(pPort, SUBUNIT_INFANTRY);
    page.Update();
    EXPECT_TRUE(recruitrows::IsBannerDisabled(pRow));
    EXPECT_EQ(Text(page.GetToolTip(recruitrows::Banner(pRow)).m_MainText), Text(KeyString("INPROG_REGIMENT")));
    EXPECT_EQ(Text(page.GetToolTip(pRow->GetTextBox(CString("unit_name"))).m_MainText),
              Text(KeyString("INPROG_SHIP")));
    // With the construction gone, the first row recruits again and posts one command for the port.
    pPort->RemoveConstruction(pConstruction.get());
    int32_t others = 0;
    std::vector<CConstructUnitCommand> const posted =
        Posted<CConstructUnitCommand>([&] { page.RecruitRow(0); }, others);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].GetProvince(), pPort->GetID());
    EXPECT_EQ(posted[0].GetUnitType(), type.GetKey());
    EXPECT_EQ(posted[0].GetMercenaryProvince(), -1);
    Restore(saved);
}

// SRN's offers at hand: days run until its technology group has at least the count; false when none came in a year.
bool OffersForThePlayer(CHeadlessGame& game, int32_t count)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    CCountry const* const pPlayer = pGame->GetCountry(pGame->GetPlayer());
    // The count is checked every 10 days, at day 0, 10, and so on up to 360. That makes 37 checks,
    // and the loop can advance the game by up to 370 days before it gives up.
    for (int32_t day = 0; day < 365; day += 10)
    {
        // Offers are counted per technology group, so the player's group decides which pool
        // counts.
        if (CMercenaryGenerator::AccessInstance().GetNoAvailableSubunit(pPlayer->GetTechnologyGroup()) >= count)
        {
            return true;
        }
        game.RunDays(10);
    }
    return false;
}

TEST_F(recruit_pages, AHireHidesTheOffersInTheInterfaceOnlyAndNamesTheOfferingProvince)
{
    // Runs the game forward until at least one offer exists, before the interface is built.
    ASSERT_TRUE(OffersForThePlayer(*s_pMenuGame, 1));
    Build();
    SSaved const saved = Save();
    Player()->ChangeTreasury(CFixedPoint(5000) - Player()->GetTreasury());
    OpenArmy(Capital());
    CBuildArmyView& page = Army();
    CMercenaryGenerator const& mercenaries = CMercenaryGenerator::AccessInstance();
    CTechnologyGroup const* const pGroup = Player()->GetTechnologyGroup();
    int32_t const offers = mercenaries.GetNoAvailableSubunit(pGroup);
    ASSERT_FALSE(page.GetMercenaryTypes().empty());
    // The page lists at most two offers, one for each mercenary row. For example, three offers
    // still show two types, and one offer shows one.
    EXPECT_EQ(page.GetMercenaryTypes().size(), offers >= 2 ? 2u : 1u);
    CFixedWindow* const pRow = page.GetMercenaryRows()[0];
    EXPECT_TRUE(pRow->IsShown());
    // Mercenaries show a placeholder instead of a build time, and their cost uses the mercenary
    // flag set to true.
    EXPECT_EQ(RowText(pRow, "unit_buildtime"), CString("---"));
    EXPECT_EQ(RowText(pRow, "unit_cost"),
              recruitrows::CostText(Player()->GetBuildCost(page.GetMercenaryTypes()[0]->GetType(), true)));
    page.Update();
    EXPECT_FALSE(recruitrows::IsBannerDisabled(pRow)) << "no battle, no siege, money enough";
    // A mercenary banner never speaks of manpower; its shock icons explain with the offence text.
    Player()->ChangeTreasury(CFixedPoint(0) - Player()->GetTreasury());
    Player()->SetManpower(CFixedPoint(0));
    page.Update();
    EXPECT_TRUE(recruitrows::IsBannerDisabled(pRow));
    CText afford = KeyText("AFFORD_REGIMENT");
    afford.Set(CString("COST"),
               NumberText("%d", Player()->GetBuildCost(page.GetMercenaryTypes()[0]->GetType(), true).GetTruncated()));
    EXPECT_EQ(page.GetToolTip(recruitrows::Banner(pRow)).m_MainText, TextString(afford));
    EXPECT_EQ(Text(page.GetToolTip(pRow->GetIcon(CString("shock_defensive"))).m_SecondText),
              Text(KeyString("OFFENSEDESCR")));
    // Money is restored before the hire so that the banner is enabled.
    Player()->ChangeTreasury(CFixedPoint(5000) - Player()->GetTreasury());
    page.Update();

    uint64_t const digest = ComputeDigest(*Game());
    CString const key = page.GetMercenaryTypes()[0]->GetKey();
    int32_t others = 0;
    std::vector<CConstructUnitCommand> const posted =
        Posted<CConstructUnitCommand>([&] { page.HireRow(0); }, others);
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_NE(mercenaries.GetProvince(pGroup), nullptr);
    // The hire command names the province that offers the technology group's mercenaries.
    EXPECT_EQ(posted[0].GetMercenaryProvince(), mercenaries.GetProvince(pGroup)->GetID());
    EXPECT_EQ(posted[0].GetUnitType(), key);
    // The country is not marked in the shared generator: the mark is the page's, and the game is unchanged.
    EXPECT_FALSE(mercenaries.IsRecruiting(Player()->GetCountryTag()));
    EXPECT_EQ(ComputeDigest(*Game()), digest);
    // After the hire, the page holds the pending state itself. It empties its mercenary list,
    // reuses the first row as a none-available row and hides the second row.
    EXPECT_TRUE(page.IsHirePending());
    EXPECT_TRUE(page.GetMercenaryTypes().empty());
    EXPECT_TRUE(pRow->IsShown());
    EXPECT_EQ(RowText(pRow, "unit_name"), KeyString("NONE_AVAILABLE"));
    EXPECT_FALSE(page.GetMercenaryRows()[1]->IsShown());
    // The none-available row explains itself by name alone.
    for (CGuiObject const* pWidget :
         {static_cast<CGuiObject const*>(recruitrows::Banner(pRow)), static_cast<CGuiObject const*>(
              pRow->GetIcon(CString("icon_type"))), static_cast<CGuiObject const*>(pRow->GetTextBox(CString("unit_name"))),
          static_cast<CGuiObject const*>(pRow->GetIcon(CString("morale_offensive")))})
    {
        ASSERT_NE(pWidget, nullptr);
        // Every part of the none-available row, including the banner and the icons, explains
        // itself with the same no-mercenaries text.
        EXPECT_EQ(Text(page.GetToolTip(pWidget).m_MainText), Text(KeyString("NO_MERCS_DESC"))) << Text(pWidget->GetName());
    }
    Restore(saved);
}

// Recruitment and hire on a fresh game each, recorded, and the record replayed on another fresh game.
class recruit_replay : public recruit_pages
{
protected:
    // The number of days run after the orders, before the digest is taken.
    static constexpr int32_t DAYS = 20;
    void Restart()
    {
        // The idler holds the old game's interface, so it is released before that game ends. The
        // world is then reloaded and SRN starts again on START.
        m_pIdler.reset();
        samplegame::EndGame(s_pMenuGame);
        ASSERT_TRUE(samplegame::LoadWorldAndMap());
        s_pMenuGame = samplegame::StartGame("SRN", START);
        samplegame::ReturnToHeadless(s_pMenuGame);
    }
    uint64_t RunAndDigest()
    {
        // The idler is dropped before the days run headless, so the run is the same whether or not
        // an interface was open.
        m_pIdler.reset();
        samplegame::ReturnToHeadless(s_pMenuGame);
        s_pMenuGame->RunDays(DAYS);
        return ComputeDigest(*Game());
    }
    static inline CRZ5Date const START{1453, 5, 30};
};

TEST_F(recruit_replay, ARecruitAndAHireReplayToTheSameDigest)
{
    std::filesystem::path const log = m_SaveFolder / "recruits.txt";
    std::string problem;
    Build(); // the interface is read into the test's folder before a world load points the data elsewhere
    Restart();
    ASSERT_TRUE(OffersForThePlayer(*s_pMenuGame, 1));
    uint64_t ordered = 0;
    {
        // No post hook is set, so both orders reach the game. The recorder writes them to the log
        // until it is closed.
        commandlog::CRecorder recorder(*s_pMenuGame, false);
        ASSERT_TRUE(recorder.Open(log.string(), problem)) << problem;
        Build();
        OpenArmy(Capital());
        ASSERT_FALSE(Army().GetOfferedTypes().empty());
        ASSERT_FALSE(Army().GetMercenaryTypes().empty());
        int32_t const units = Player()->GetUnits().GetCount();
        Army().RecruitRow(0);
        Army().HireRow(0);
        ordered = RunAndDigest();
        // Exactly two commands are recorded: the recruitment and the hire.
        EXPECT_EQ(recorder.GetCount(), 2);
        EXPECT_GT(Player()->GetUnits().GetCount(), units) << "the hired band at least stands";
        ASSERT_TRUE(recorder.Close(false));
    }
    commandlog::SLog replayed;
    // The log is read back against the same start date that the replayed game begins on.
    ASSERT_TRUE(commandlog::ReadFile(log.string(), START, replayed, problem)) << problem;
    Restart();
    // The replay game is also run until an offer exists, so the recorded hire has an offer to
    // take, as it did when it was recorded.
    ASSERT_TRUE(OffersForThePlayer(*s_pMenuGame, 1));
    commandlog::CReplay replay(*s_pMenuGame, replayed);
    // The replayed game must run to the same digest as the recorded run, having posted both
    // commands.
    EXPECT_EQ(RunAndDigest(), ordered);
    EXPECT_EQ(replay.GetPosted(), 2);
}
} // namespace
