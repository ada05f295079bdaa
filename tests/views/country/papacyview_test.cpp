// The papacy window on a game of the sample world and a small interface of known layout: entries centred on the named
// position and filled for the player, a second show leaving one set, bribe buttons and their tooltips following the
// player's purse, a bribe posting one command for its cardinal, shields that centre on capitals (not on a country
// without one), an unchanged game, and interfaces that lack the window's names.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/staticmodifier.h"
#include "game/session/headlessgame.h"
#include "game/settings/gametext.h"
#include "game/world/date.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"
#include "graphics/gui/button.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "support/samplegame.h"
#include "views/country/papacyview.h"
#include "views/gameui/gameuiworld.h"
#include "views/ingame/ingameidler.h"
#include "views/ingame/ingamescreen.h"
#include "views/map/rz5camera.h"

namespace
{
// The layout the interface text places and the tests expect: the cardinal row is centred on x 400,
// and each entry sits 60 to the right of and 2 below the one before it.
constexpr int32_t ENTRY_X = 400;
constexpr int32_t ENTRY_Y = 90;
constexpr int32_t ENTRY_DX = 60;
constexpr int32_t ENTRY_DY = 2;

// The window's types, leaving out the names given.
std::string PapacyInterface(std::set<std::string> const& leftOut = {})
{
    // A name is kept unless the caller listed it. Each test leaves out one name at most, but any
    // number works.
    auto kept = [&](char const* pName) { return leftOut.count(pName) == 0; };
    std::ostringstream gui;
    gui << "guitypes = {\n";
    // Leaving out papacy_window also drops everything nested in it: close_button,
    // controller_shield and curia_label.
    if (kept("papacy_window"))
    {
        gui << "windowType = { name = \"papacy_window\" position = { x = 0 y = 0 } size = { x = 640 y = 360 }\n";
        for (char const* pButton : {"close_button", "controller_shield"})
        {
            if (kept(pButton))
            {
                gui << " guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" }\n";
            }
        }
        if (kept("curia_label"))
        {
            gui << " textBoxType = { name = \"curia_label\" font = \"test\" maxWidth = 400 maxHeight = 20 }\n";
        }
        gui << "}\n";
    }
    if (kept("cardinal_window"))
    {
        // cardinal_window is the template each cardinal's entry is built from. It has no position
        // of its own; entries get theirs from the two positionType entries below.
        gui << "windowType = { name = \"cardinal_window\" size = { x = 56 y = 160 }\n";
        for (char const* pButton : {"cardinal_vote_shield", "bribe_button"})
        {
            if (kept(pButton))
            {
                gui << " guiButtonType = { name = \"" << pButton << "\" quadTextureSprite = \"btn\" }\n";
            }
        }
        for (char const* pText :
             {"cardinal_title", "cardinal_name", "cardinal_location", "cardinal_chance", "cardinal_cost"})
        {
            if (kept(pText))
            {
                gui << " textBoxType = { name = \"" << pText << "\" font = \"test\" maxWidth = 56 maxHeight = 18 }\n";
            }
        }
        gui << "}\n";
    }
    // Both positions sit at the top level of guitypes, outside either window, so each can be left
    // out alone.
    if (kept("cardinal_shield_position"))
    {
        gui << "positionType = { name = \"cardinal_shield_position\" position = { x = " << ENTRY_X
            << " y = " << ENTRY_Y << " } }\n";
    }
    if (kept("cardinal_shield_offset"))
    {
        gui << "positionType = { name = \"cardinal_shield_offset\" position = { x = " << ENTRY_DX
            << " y = " << ENTRY_DY << " } }\n";
    }
    gui << "}\n";
    return gui.str();
}

// The screen's suite game. Each test seats its own college, builds the screen on the papacy interface and leaves the
// college, the player's treasury and the capitals as it found them.
class PapacyWindow : public ingamescreen::IngameScreen
{
protected:
    // The treasury is read after the base SetUp, so TearDown restores the value the screen started
    // with.
    void SetUp() override
    {
        ingamescreen::IngameScreen::SetUp();
        m_Treasury = Player().GetTreasury();
    }
    void TearDown() override
    {
        // Tests hook lambdas that capture their own locals by reference. The hook is cleared so no
        // later posting calls into a finished test's frame.
        s_pGame->SetPostHook({});
        // ChangeTreasury takes only a difference, so the difference from the saved value is what
        // brings the treasury back.
        Player().ChangeTreasury(m_Treasury - Player().GetTreasury());
        // Each capital RemoveCapital took away is put back, in the order it was taken.
        for (auto const& [pCountry, capital] : m_Capitals)
        {
            pCountry->SetCapital(capital, false);
        }
        m_Capitals.clear();
        ingamescreen::IngameScreen::TearDown();
    }

    // A fatal failure inside ASSERT_NO_FATAL_FAILURE returns only from Build. The calling test
    // then goes on with whatever view exists.
    void Build(std::string const& interfaceText = PapacyInterface())
    {
        ASSERT_NO_FATAL_FAILURE(BuildOn(interfaceText));
        ASSERT_NE(View(), nullptr);
    }
    // The college anew: one cardinal per controller, each born in a province of the controller's, in order.
    static void SeatCollege(std::vector<char const*> const& controllers)
    {
        CPapacy& papacy = Game()->AccessPapacy();
        papacy.Clear();
        int32_t n = 0;
        for (char const* pController : controllers)
        {
            auto* const pCardinal = new CCardinal();
            CCountry const* const pCountry = Game()->GetCountry(samplegame::TagOf(pController));
            // The cardinal's home is the controller's capital province. That controller therefore
            // needs a capital when the college is seated, which is why RemoveCapital comes after
            // SeatCollege.
            pCardinal->SetHome(Game()->GetProvince(pCountry->GetCapital()));
            pCardinal->SetName(CString(("Cardinal " + std::to_string(++n)).c_str()));
            pCardinal->SetHistoricalID();
            pCardinal->SetNewController(samplegame::TagOf(pController));
            papacy.AddCardinal(pCardinal);
        }
        // Called once all cardinals are in. With PAP, SRN, PAP, CRV, HRN the tests expect PAP,
        // holding two seats, to be named curia controller.
        papacy.DetermineController();
    }
    static std::vector<CCardinal*> Cardinals()
    {
        std::vector<CCardinal*> list;
        for (CCardinal* pCardinal : Game()->AccessPapacy().GetCardinals())
        {
            list.push_back(pCardinal);
        }
        return list;
    }
    // Moves the treasury to an exact value through the same difference trick TearDown uses.
    void SetTreasury(int32_t value) const { Player().ChangeTreasury(CFixedPoint(value) - Player().GetTreasury()); }
    void RemoveCapital(char const* pTag)
    {
        CCountry* const pCountry = Game()->GetCountry(samplegame::TagOf(pTag));
        // The old capital is saved before it is cleared to 0, so TearDown can restore it.
        m_Capitals.emplace_back(pCountry, pCountry->GetCapital());
        pCountry->SetCapital(0, false);
    }

    static CCountry& Player() { return *Game()->GetCountry(Game()->GetPlayer()); }
    CPapacyView* View() const { return m_pIdler->GetPapacyView(); }
    CFixedWindow* Window() const { return View()->GetWindow().Get(); }
    CFixedWindow* Entry(size_t i) const
    {
        // Entries hang on the window under the names Cardinal_0, Cardinal_1 and so on. The
        // dynamic_cast gives null for an index with no entry, which the tests use to check counts.
        return dynamic_cast<CFixedWindow*>(Window()->GetGuiObject(CString(("Cardinal_" + std::to_string(i)).c_str())));
    }
    static std::string Text(CFixedWindow* pWindow, char const* pBox)
    {
        CTextBox* const pText = pWindow->GetTextBox(CString(pBox));
        // A missing box yields "(none)" instead of a null dereference. The comparison then simply
        // fails.
        return pText != nullptr ? pText->GetText().GetCharPtr() : "(none)";
    }
    CVector2<float> Camera() const { return m_pIdler->GetCamera()->Get2dPosition(); }

    CFixedPoint m_Treasury;
    // Pairs of country and former capital, filled by RemoveCapital and emptied by TearDown.
    std::vector<std::pair<CCountry*, int32_t>> m_Capitals;
};
} // namespace

// Checks the view's static formatters with no screen.
TEST(PapacyWindowLayout, RowsAreCentredOnTheirPositionAndPricesWrittenAsTheyShow)
{
    struct SCase
    {
        int32_t nCount, nX0, nDx, nStart;
    };
    for (SCase const c : {SCase{5, 400, 60, 280}, SCase{1, 400, 60, 400}, SCase{2, 400, 61, 369},
                          SCase{4, 0, 7, -10}, SCase{0, 100, 10, 105}})
    {
        // The cases match x0 minus half of (count−1)·dx, with a half dropped toward zero.
        // 400−4·60/2 = 280; 400−61/2 = 369.5 gives 369; 0−21/2 = −10.5 gives −10; with count 0,
        // 100+5 = 105.
        EXPECT_EQ(CPapacyView::RowStart(c.nX0, c.nCount, c.nDx), c.nStart) << c.nCount << " " << c.nX0;
    }
    struct SPrice
    {
        int32_t nRaw;
        char const* pCost;
        char const* pCash;
    };
    for (SPrice const p : {SPrice{150600, "150.6\xA4", "151"}, SPrice{50000, "50.0\xA4", "50"},
                           SPrice{1234, "1.2\xA4", "1"}, SPrice{0, "0.0\xA4", "0"}})
    {
        CFixedPoint price;
        // The raw value is set directly. As the cases read, 150600 is 150.6: cost keeps one
        // decimal and a sign byte, cash rounds to a whole, so 150.6 becomes 151 and 1.234 becomes
        // 1.
        price.SetUnderlyingValue(p.nRaw);
        EXPECT_STREQ(CPapacyView::CostText(price).GetCharPtr(), p.pCost) << p.nRaw;
        EXPECT_STREQ(CPapacyView::CashText(price).GetCharPtr(), p.pCash) << p.nRaw;
    }
    EXPECT_STREQ(CPapacyView::ChanceText(37).GetCharPtr(), "37%");
}

TEST_F(PapacyWindow, FiveEntriesStandCentredAndShowThePlayersChanceAndPrice)
{
    Build();
    SeatCollege({"PAP", "SRN", "PAP", "CRV", "HRN"});
    SetTreasury(100000);
    View()->Show();
    ASSERT_TRUE(View()->IsShown());
    std::vector<CCardinal*> const cardinals = Cardinals();
    // One entry per seated cardinal, in college order.
    ASSERT_EQ(View()->GetEntries().size(), 5U);
    CCountryTag const player = Game()->GetPlayer();
    for (size_t i = 0; i < 5; ++i)
    {
        CFixedWindow* const pEntry = Entry(i);
        ASSERT_NE(pEntry, nullptr) << i;
        EXPECT_EQ(pEntry, View()->GetEntries()[i]);
        // Entry i stands at RowStart(400, 5, 60) = 280 plus i·60, so at 280, 340, 400, 460 and
        // 520. Its y rises by 2 per entry from 90.
        EXPECT_EQ(pEntry->GetPosition().x, 280 + static_cast<int32_t>(i) * ENTRY_DX) << i;
        EXPECT_EQ(pEntry->GetPosition().y, ENTRY_Y + static_cast<int32_t>(i) * ENTRY_DY) << i;
        EXPECT_TRUE(pEntry->IsShown()) << i;
        CCardinal const& cardinal = *cardinals[i];
        EXPECT_EQ(Text(pEntry, "cardinal_title"), KeyString("CARDINAL_TITLE").GetCharPtr());
        EXPECT_EQ(Text(pEntry, "cardinal_name"), cardinal.GetName().GetCharPtr());
        EXPECT_EQ(Text(pEntry, "cardinal_location"), cardinal.GetHome()->GetName().GetCharPtr());
        EXPECT_EQ(Text(pEntry, "cardinal_chance"), std::to_string(cardinal.GetBribeChance(player)) + "%");
        EXPECT_EQ(Text(pEntry, "cardinal_cost"), CPapacyView::CostText(cardinal.GetBribePrice(player)).GetCharPtr());
        // The bribe button inside each entry reports the papacy window as its scope, not the
        // entry.
        EXPECT_EQ(pEntry->GetButton(CString("bribe_button"))->GetScope(), CString("papacy_window"));
        // The player's own cardinal cannot be bribed; the others can, with the treasury full.
        bool const own = i == 1;
        // Index 1 is the SRN cardinal, which the test takes as the player's own. It is the only
        // disabled button while the treasury holds 100000.
        EXPECT_EQ(View()->GetBribeButtons()[i]->GetState() == BUTTON_DISABLED, own) << i;
        std::string const tip = View()->GetToolTip(View()->GetBribeButtons()[i]).m_MainText.GetCharPtr();
        if (own)
        {
            EXPECT_EQ(tip, KeyString("CARDINAL_ALREADY_OURS").GetCharPtr());
        }
        else
        {
            CText expected = KeyText("BRIBE_CARDINAL");
            expected.Set(CString("CASH"), CPapacyView::CashText(cardinal.GetBribePrice(player)));
            EXPECT_EQ(tip, TextString(expected).GetCharPtr()) << i;
        }
        // Every bribe button has a second tooltip text, whether it is the player's own or not.
        EXPECT_FALSE(View()->GetToolTip(View()->GetBribeButtons()[i]).m_SecondText.IsEmpty());
        // A vote shield names the cardinal's controller.
        std::string const vote = View()->GetToolTip(View()->GetVoteShields()[i]).m_MainText.GetCharPtr();
        EXPECT_NE(vote.find(cardinal.GetController().GetName().GetCharPtr()), std::string::npos) << i;
        // Texts and costs carry no tooltip of the window.
        EXPECT_TRUE(View()->GetToolTip(pEntry->GetTextBox(CString("cardinal_cost"))).m_MainText.IsEmpty());
    }
    // No sixth entry exists for a college of five.
    EXPECT_EQ(Entry(5), nullptr);
    // The curia's controller: two cardinals of PAP.
    CText label = KeyText("CURR_CURIA_CONTROLLER");
    label.Set(CString("WHO"), samplegame::TagOf("PAP").GetName());
    EXPECT_EQ(Text(Window(), "curia_label"), TextString(label).GetCharPtr());
    CToolTip const controller = View()->GetToolTip(Window()->GetButton(CString("controller_shield")));
    EXPECT_NE(std::string(controller.m_MainText.GetCharPtr()).find(samplegame::TagOf("PAP").GetName().GetCharPtr()),
              std::string::npos);
    // The sample world has the curia's modifier: its line follows the benefit's heading.
    ASSERT_NE(CStaticModifierDataBase::AccessInstance()->GetStaticModifier(CString("curia_controller")), nullptr);
    // find returning 0 means the second text starts with the benefit heading, not merely contains
    // it.
    EXPECT_EQ(std::string(controller.m_SecondText.GetCharPtr()).find(KeyString("CURIA_BENEFIT").GetCharPtr()), 0U);
    // Without money the bribes are out of reach, and the tooltip says why.
    SetTreasury(0);
    // Update alone, with no new Show, must re-evaluate the buttons against the emptied treasury.
    View()->Update();
    CText poor = KeyText("CANT_AFFORD_BRIBE");
    poor.Set(CString("CASH"), CPapacyView::CashText(cardinals[0]->GetBribePrice(player)));
    EXPECT_EQ(View()->GetBribeButtons()[0]->GetState(), BUTTON_DISABLED);
    EXPECT_STREQ(View()->GetToolTip(View()->GetBribeButtons()[0]).m_MainText.GetCharPtr(),
                 TextString(poor).GetCharPtr());
}

TEST_F(PapacyWindow, ASecondShowLeavesOneSetAndAShorterCollegeWaitsForTheNextShow)
{
    Build();
    SeatCollege({"PAP", "CRV", "HRN", "PAP", "SKV"});
    SetTreasury(100000);
    View()->Show();
    std::vector<CFixedWindow*> const first = View()->GetEntries();
    View()->Show();
    ASSERT_EQ(View()->GetEntries().size(), 5U);
    // The second Show replaced the entries rather than adding more, so the window holds exactly
    // five attached names.
    EXPECT_EQ(Window()->GetAttachedNames().size(), 5U);
    for (size_t i = 0; i < 5; ++i)
    {
        // Each entry from the first Show is killed and a distinct new one takes its index.
        EXPECT_TRUE(first[i]->IsKilled()) << i;
        EXPECT_NE(View()->GetEntries()[i], first[i]) << i;
        EXPECT_EQ(Entry(i), View()->GetEntries()[i]) << i;
    }
    // One cardinal fewer: the extra button keeps its state until the next Show takes the entry away.
    SeatCollege({"PAP", "CRV", "HRN", "PAP"});
    // Button 4 is disabled by hand. The next check proves Update leaves a button past the
    // college's end untouched, while button 0 is still re-enabled.
    View()->GetBribeButtons()[4]->Disable();
    SetTreasury(100000);
    View()->Update();
    EXPECT_EQ(View()->GetBribeButtons()[4]->GetState(), BUTTON_DISABLED);
    EXPECT_NE(View()->GetBribeButtons()[0]->GetState(), BUTTON_DISABLED);
    // Its tooltip and click find no cardinal.
    EXPECT_TRUE(View()->GetToolTip(View()->GetBribeButtons()[4]).m_MainText.IsEmpty());
    View()->Show();
    EXPECT_EQ(View()->GetEntries().size(), 4U);
    EXPECT_EQ(Entry(4), nullptr);
    // Four entries are centred anew: 400−3·60/2 = 310.
    EXPECT_EQ(Entry(0)->GetPosition().x, CPapacyView::RowStart(ENTRY_X, 4, ENTRY_DX));
}

TEST_F(PapacyWindow, ABribePostsOneCommandForItsCardinalAndLookingPostsNothing)
{
    Build();
    SeatCollege({"PAP", "CRV", "HRN"});
    SetTreasury(100000);
    std::vector<CCommand const*> posted;
    std::vector<std::pair<int32_t, uint32_t>> bribes;
    s_pGame->SetPostHook(
        [&](CCommand const& command)
        {
            // Every posted command is counted here; only bribe commands are also recorded with
            // their country and cardinal ids.
            posted.push_back(&command);
            if (auto const* const pBribe = dynamic_cast<CBribeCardinalCommand const*>(&command))
            {
                bribes.emplace_back(pBribe->GetCountry().GetID(), pBribe->GetCardinal().GetID().GetID());
            }
            return false;
        });
    // A digest of the whole game, compared after viewing, shows that opening, tooltips, Update and
    // Close changed nothing.
    uint64_t const before = ComputeDigest(*Game());
    // Opening, hovering, updating and closing post nothing and change nothing.
    View()->Show();
    for (size_t i = 0; i < 3; ++i)
    {
        View()->GetToolTip(View()->GetBribeButtons()[i]);
        View()->GetToolTip(View()->GetVoteShields()[i]);
    }
    View()->GetToolTip(Window()->GetButton(CString("controller_shield")));
    View()->Update();
    View()->Close();
    EXPECT_FALSE(View()->IsShown());
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before));
    // A bribe button: one command, the player's, for the cardinal at its place.
    View()->Show();
    std::vector<CCardinal*> const cardinals = Cardinals();
    // Button 2 is the HRN cardinal's. Exactly one bribe must be posted, naming the player and that
    // cardinal's id.
    View()->Bribe(View()->GetBribeButtons()[2]);
    ASSERT_EQ(bribes.size(), 1U);
    EXPECT_EQ(bribes[0].first, Game()->GetPlayer().GetID());
    EXPECT_EQ(bribes[0].second, cardinals[2]->GetID().GetID());
    // Anything else posts nothing.
    View()->Bribe(View()->GetVoteShields()[2]);
    View()->Bribe(nullptr);
    View()->Bribe(Window()->GetButton(CString("close_button")));
    EXPECT_EQ(posted.size(), 1U);
}

TEST_F(PapacyWindow, TheWindowIsShownAnewWhenThePlayersBribeHasBeenExecuted)
{
    Build();
    SeatCollege({"PAP", "CRV", "HRN"});
    SetTreasury(100000);
    // TearDown restores only treasury and capitals, so prestige is saved here and set back at the
    // end.
    CFixedPoint const prestige = Player().GetPrestige();
    // Executes a bribe of the country for the cardinal at the place, as the session does.
    auto const execute = [](char const* pTag, size_t place)
    {
        CBribeCardinalCommand command;
        command.Set(pTag != nullptr ? samplegame::TagOf(pTag) : Game()->GetPlayer(),
                    CRef<CCardinal>(Cardinals()[place]));
        // An ASSERT inside the lambda returns only from the lambda. A failing command is reported
        // but not executed, and the test goes on.
        ASSERT_TRUE(command.IsValid()) << (pTag != nullptr ? pTag : "player");
        command.Execute();
    };
    View()->Show();
    std::vector<CFixedWindow*> const first = View()->GetEntries();
    // A name that changed since the window was filled shows only once it is filled again.
    Cardinals()[0]->SetName(CString("Renamed"));
    // Another country's bribe leaves the window as it is.
    execute("CRV", 2);
    ASSERT_EQ(View()->GetEntries(), first);
    EXPECT_EQ(Text(Entry(0), "cardinal_name"), "Cardinal 1");
    // The player's: the window stays open, refilled on the curia as the bribe left it.
    execute(nullptr, 1);
    EXPECT_TRUE(View()->IsShown());
    ASSERT_EQ(View()->GetEntries().size(), 3U);
    CCountryTag const player = Game()->GetPlayer();
    for (size_t i = 0; i < 3; ++i)
    {
        // The player's executed bribe rebuilt every entry, killing the old ones. Names, costs and
        // chances now match the college as the bribe left it, including the rename.
        EXPECT_TRUE(first[i]->IsKilled()) << i;
        CCardinal const& cardinal = *Cardinals()[i];
        EXPECT_EQ(Text(Entry(i), "cardinal_name"), cardinal.GetName().GetCharPtr()) << i;
        EXPECT_EQ(Text(Entry(i), "cardinal_cost"), CPapacyView::CostText(cardinal.GetBribePrice(player)).GetCharPtr())
            << i;
        EXPECT_EQ(Text(Entry(i), "cardinal_chance"), std::to_string(cardinal.GetBribeChance(player)) + "%") << i;
    }
    CText label = KeyText("CURR_CURIA_CONTROLLER");
    // The label is read from the papacy after the bribe, since the bribe may have moved the curia
    // controller.
    label.Set(CString("WHO"), Game()->AccessPapacy().GetCuriaController().GetName());
    EXPECT_EQ(Text(Window(), "curia_label"), TextString(label).GetCharPtr());
    // A closed window stays closed.
    View()->Close();
    // With the window closed, the player's next bribe must neither reopen it nor replace these
    // entries.
    std::vector<CFixedWindow*> const last = View()->GetEntries();
    SeatCollege({"PAP", "CRV", "HRN"});
    execute(nullptr, 0);
    EXPECT_FALSE(View()->IsShown());
    EXPECT_EQ(View()->GetEntries(), last);
    Player().SetPrestige(prestige);
}

TEST_F(PapacyWindow, ShieldsCentreOnTheCapitalOfTheirCountryButNotWithoutOne)
{
    Build();
    SeatCollege({"CRV", "PAP", "PAP"});
    View()->Show();
    // Centres the camera on the country's capital the usual way and takes that camera position as
    // the reference for the shields.
    auto const centreOf = [this](char const* pTag)
    {
        m_pIdler->CenterToProvince(Game()->GetCountry(samplegame::TagOf(pTag))->GetCapital());
        return Camera();
    };
    CVector2<float> const crv = centreOf("CRV");
    CVector2<float> const pap = centreOf("PAP");
    // The two capitals must centre differently, or the shield checks below could not tell CRV from
    // PAP.
    ASSERT_FALSE(crv.x == pap.x && crv.y == pap.y);
    // A sentinel position, so a shield that does nothing leaves a camera value that can be
    // recognised.
    m_pIdler->GetCamera()->Set2dPosition(CVector2<float>(-1.0f, -1.0f));
    // Shield 0 belongs to the CRV cardinal. It centres on CRV's capital and selects that province.
    View()->OpenDiplomacy(View()->GetVoteShields()[0]);
    EXPECT_EQ(Camera().x, crv.x);
    EXPECT_EQ(Camera().y, crv.y);
    CProvince const* const pCapital = Game()->GetProvince(Game()->GetCountry(samplegame::TagOf("CRV"))->GetCapital());
    EXPECT_TRUE(m_pIdler->IsProvinceSelected(pCapital));
    // The controller shield follows the curia controller, PAP with two of the three seats.
    View()->OpenDiplomacy(Window()->GetButton(CString("controller_shield")));
    EXPECT_EQ(Camera().x, pap.x);
    EXPECT_EQ(Camera().y, pap.y);
    // A country without a capital: the map stays, the selection too.
    RemoveCapital("CRV");
    m_pIdler->GetCamera()->Set2dPosition(CVector2<float>(-1.0f, -1.0f));
    View()->OpenDiplomacy(View()->GetVoteShields()[0]);
    EXPECT_EQ(Camera().x, -1.0f);
    EXPECT_EQ(Camera().y, -1.0f);
    // Objects of no shield do nothing.
    View()->OpenDiplomacy(nullptr);
    // A bribe button is not a shield, so the camera stays at the sentinel.
    View()->OpenDiplomacy(View()->GetBribeButtons()[1]);
    EXPECT_EQ(Camera().x, -1.0f);
}

TEST_F(PapacyWindow, ANameTheInterfaceLacksIsLoggedAndItsPartLeftOut)
{
    // Each name of the interface is left out in turn. Every pass must leave the game unchanged and
    // log the missing name.
    for (char const* pMissing :
         {"papacy_window", "close_button", "controller_shield", "curia_label", "cardinal_window",
          "cardinal_vote_shield", "bribe_button", "cardinal_title", "cardinal_name", "cardinal_location",
          "cardinal_chance", "cardinal_cost", "cardinal_shield_position", "cardinal_shield_offset"})
    {
        Build(PapacyInterface({pMissing}));
        SeatCollege({"PAP", "CRV", "SRN"});
        SetTreasury(100000);
        uint64_t const before = ComputeDigest(*Game());
        // Showing twice also runs the rebuild of entries on an interface that lacks a part.
        View()->Show();
        View()->Show();
        View()->Update();
        for (TButton* pButton : View()->GetBribeButtons())
        {
            View()->GetToolTip(pButton);
        }
        for (TButton* pShield : View()->GetVoteShields())
        {
            View()->OpenDiplomacy(pShield);
        }
        View()->Close();
        EXPECT_EQ(FormatDigest(ComputeDigest(*Game())), FormatDigest(before)) << pMissing;
        std::set<std::string> const& missing = m_pIdler->GetMissingNames();
        bool logged = false;
        for (std::string const& name : missing)
        {
            // A missing name is accepted bare or as a longer logged name ending in a slash and the
            // name.
            std::string const tail = std::string("/") + pMissing;
            logged = logged || name == pMissing ||
                     (name.size() > tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0);
        }
        EXPECT_TRUE(logged) << pMissing;
        // The fixture is torn down and set up by hand, so each pass builds on a fresh screen. The
        // last SetUp pairs with the TearDown gtest runs after the test.
        TearDown();
        SetUp();
    }
}
