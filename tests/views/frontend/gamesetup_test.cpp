// The game setup screen's rules: the start date's span and steps, where a bookmark's shields stand, when a game may
// start, the date widget and the bookmarks moving the game's date through the session, the chosen country's panel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/session.h"
#include "engine/session/sessionconfiguration.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/settings/gametext.h"
#include "game/world/bookmark.h"
#include "graphics/gui/widgets3d.h"
#include "views/outliner/tooltips.h"
#include "views/frontend/frontendscreen.h"

namespace
{
using frontendscreen::front_end_on_sample_world;

// Parses the dotted year.month.day text the cases are written in, so each case reads as the date
// it means.
CRZ5Date Date(char const* pText)
{
    return CRZ5Date(CString(pText));
}

std::string SetupText(CString const& text)
{
    return text.GetCharPtr();
}

// Gives a date back in the same dotted form, so a result compares directly with the text of its
// case.
std::string Text(CRZ5Date const& date)
{
    return date.GetRz5String().GetCharPtr();
}

// The span runs from 1453.5.30 to 1789.7.14 with both ends kept as they are; one day past either
// end is pulled back to it, so 1453.5.29 becomes 1453.5.30 and 1789.7.15 becomes 1789.7.14.
TEST(game_setup_dates, a_start_date_is_capped_to_the_span_a_new_game_may_start_in)
{
    struct SCase
    {
        char const* pDate;
        char const* pCapped;
    };
    for (SCase const& c : {SCase{"1400.1.1", "1453.5.30"}, SCase{"1453.5.29", "1453.5.30"},
                           SCase{"1453.5.30", "1453.5.30"}, SCase{"1600.2.3", "1600.2.3"},
                           SCase{"1789.7.14", "1789.7.14"}, SCase{"1789.7.15", "1789.7.14"},
                           SCase{"1850.1.1", "1789.7.14"}})
    {
        EXPECT_EQ(Text(CGameSetup::CapDate(Date(c.pDate))), c.pCapped) << c.pDate;
    }
}

// The three year buttons step by 100, 10 and 1 years. Months and days carry into the next unit, so
// 1750.12.5 plus a month is 1751.1.5. A name that is no step, such as "play_button", leaves the
// date unchanged, and stepping alone never caps.
TEST(game_setup_dates, each_date_button_moves_the_date_by_its_step)
{
    struct SCase
    {
        char const* pButton;
        char const* pFrom;
        char const* pTo;
    };
    for (SCase const& c : {SCase{"year_up1", "1750.1.1", "1850.1.1"}, SCase{"year_down1", "1750.1.1", "1650.1.1"},
                           SCase{"year_up2", "1750.1.1", "1760.1.1"}, SCase{"year_down2", "1750.1.1", "1740.1.1"},
                           SCase{"year_up3", "1750.1.1", "1751.1.1"}, SCase{"year_down3", "1750.1.1", "1749.1.1"},
                           SCase{"month_up", "1750.12.5", "1751.1.5"}, SCase{"month_down", "1750.1.5", "1749.12.5"},
                           SCase{"day_up", "1750.1.31", "1750.2.1"}, SCase{"day_down", "1453.5.30", "1453.5.29"},
                           SCase{"play_button", "1750.1.1", "1750.1.1"}})
    {
        EXPECT_EQ(Text(CGameSetup::StepDate(Date(c.pFrom), c.pButton)), c.pTo) << c.pButton;
    }
    // A hundred years on from 1750 asks for 1850, which a new game starts at the latest date instead.
    EXPECT_EQ(Text(CGameSetup::CapDate(CGameSetup::StepDate(Date("1750.1.1"), "year_up1"))), "1789.7.14");
}

TEST(game_setup_shields, the_shortcut_shields_are_centred_on_the_screen)
{
    struct SCase
    {
        int32_t nCountries;
        int32_t nOffset;
        int32_t nWidth;
        int32_t nExpectedX;
    };
    CVector2<int32_t> const position(30, -90);
    // The first shield's x is the position's x plus half the width, less half the row of shields.
    // For 5 shields at 40 pixels that is 30 + 512 - 100. For 3 at 45 it is 30 + 640 - 67, since
    // half of 135 is truncated. With no shields it is the plain centre.
    for (SCase const& c : {SCase{5, 40, 1024, 30 + 512 - 100}, SCase{1, 40, 1024, 30 + 512 - 20},
                           SCase{3, 45, 1280, 30 + 640 - 67}, SCase{0, 40, 1024, 30 + 512}})
    {
        CVector2<int32_t> const first =
            CGameSetup::FirstShortcutShield(position, CVector2<int32_t>(c.nOffset, 0), c.nWidth, 768, c.nCountries);
        EXPECT_EQ(first.x, c.nExpectedX) << c.nCountries << " x " << c.nOffset;
        // A negative y counts up from the bottom: the screen height is added to it, so -90 lands
        // at 678 on a 768-high screen.
        EXPECT_EQ(first.y, -90 + 768);
    }
}

TEST(game_setup_start, a_game_starts_only_with_every_human_on_a_country_that_exists)
{
    CCountryTag const serrane("SRN", 5);
    CCountryTag const carvale("CRV", 6);
    CCountryTag const gone("GON", 7);
    // Whether a country still exists is passed to CanStart; here every tag but GON exists, so no
    // world is needed.
    auto exists = [&](CCountryTag const& tag) { return !tag.IsTag("GON"); };
    struct SCase
    {
        char const* pName;
        bool bBusy;
        bool bMultiplayer;
        std::vector<CCountryTag> humans;
        bool bCanStart;
    };
    // Each case removes one condition. Being busy, having no humans, a human with the empty tag or
    // the "XXX" tag, or a country that is gone each blocks the start. In multiplayer a single
    // human is also too few.
    SCase const cases[] = {
        {"one human alone", false, false, {serrane}, true},
        {"nobody", false, false, {}, false},
        {"busy", true, false, {serrane}, false},
        {"a human without a country", false, false, {CCountryTag()}, false},
        {"the unset country", false, false, {CCountryTag("XXX", 9)}, false},
        {"a country that no longer exists", false, false, {gone}, false},
        {"one human in multiplayer", false, true, {serrane}, false},
        {"two humans in multiplayer", false, true, {serrane, carvale}, true},
        {"two humans, one country gone", false, true, {serrane, gone}, false},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(CGameSetup::CanStart(c.bBusy, c.bMultiplayer, c.humans, exists), c.bCanStart) << c.pName;
    }
}

// The date widget posts the capped date; the screen shows the game's date once the session has executed it, and the
// game launches on that date.
TEST_F(front_end_on_sample_world, the_date_widget_moves_the_game_date_through_the_session)
{
    // The suite shares one loaded game, so its date is kept here and put back at the end for the
    // tests that follow.
    CRZ5Date const before = CCurrentGameState::AccessInstance()->GetDate();
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    // Lets the local player join the single-player lobby before a bookmark or shield is picked.
    m_pFrontEnd->Idle();
    PickBookmark("BM_BREVAINE_WAR");
    PickShield("SRN");
    TWindow* const pDates = Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::DATE_WIDGET));
    ASSERT_NE(pDates, nullptr);
    CGameSetup* const pSetup = SetupScreen();
    struct SCase
    {
        char const* pButton;
        char const* pShown;
    };
    // The steps build on one another from the bookmark's 1453.5.30: up 100, then 10, then 100
    // twice more reaches 1763.5.30. The next 100 asks for 1863 and is capped to 1789.7.14. Going
    // down one year from there gives 1788.7.14.
    for (SCase const& c : {SCase{"year_up1", "1553.5.30"}, SCase{"year_up2", "1563.5.30"}, SCase{"year_up1", "1663.5.30"},
                           SCase{"year_up1", "1763.5.30"}, SCase{"year_up1", "1789.7.14"},
                           SCase{"year_down3", "1788.7.14"}})
    {
        TButton* const pButton = pDates->GetButton(CString(c.pButton));
        ASSERT_NE(pButton, nullptr) << c.pButton;
        pButton->NotifyClicked(pButton);
        // The click only posts the capped date. The game and the screen show it only after the
        // session has run what was posted.
        m_pFrontEnd->Idle();
        m_pFrontEnd->Idle();
        EXPECT_EQ(Text(CCurrentGameState::AccessInstance()->GetDate()), c.pShown) << c.pButton;
        EXPECT_EQ(Text(pSetup->GetChosenDate()), c.pShown) << c.pButton;
        // The year box shows only the first four characters of the date, its year.
        EXPECT_EQ(std::string(pDates->GetInstantTextBox(CString(CGameSetup::YEAR_TEXT))->GetText().GetCharPtr()),
                  std::string(c.pShown).substr(0, 4));
    }
    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::START_BUTTON);
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    // The launch takes the last date the session executed, not the date the screen started with.
    ASSERT_TRUE(m_pFrontEnd->IsHandOverDue());
    EXPECT_EQ(Text(m_pFrontEnd->GetLaunchDate()), "1788.7.14");
    // The suite's game goes back to its date.
    s_pGame->AccessSession().Post(new CSetHistoryDate(before));
    s_pGame->AccessSession().Update();
    EXPECT_EQ(Text(CCurrentGameState::AccessInstance()->GetDate()), Text(before));
}
} // namespace

namespace
{
using frontendscreen::Tag;

TEST(game_setup_shields, war_shields_close_up_until_256_pixels_hold_them_all)
{
    struct SCase
    {
        int32_t nOffset;
        int32_t nShields;
        int32_t nSpacing;
    };
    // The spacing halves, in integer steps, until all shields fit in 256 pixels. For 9 shields at
    // 32, 288 is too wide, so the spacing becomes 16. At 40 pixels, 7 shields take 280, so the
    // spacing becomes 20. The spacing stops at 1 however many shields there are, so 3 halves
    // straight to 1 for 300 shields. With no shields, or an offset of 0, the offset stays as it
    // is.
    for (SCase const& c : {SCase{32, 20, 8}, SCase{32, 8, 32}, SCase{32, 9, 16}, SCase{32, 0, 32}, SCase{40, 7, 20},
                           SCase{1, 500, 1}, SCase{3, 300, 1}, SCase{0, 5, 0}})
    {
        EXPECT_EQ(CGameSetup::WarShieldSpacing(c.nOffset, c.nShields), c.nSpacing) << c.nOffset << " / " << c.nShields;
    }
    // Twenty enemies at 8 pixels span 160.
    EXPECT_EQ(CGameSetup::WarShieldSpacing(32, 20) * 20, 160);
}

// Shields closed up shrink with their spacing: at half the offset half as large, so that each stands whole.
TEST(game_setup_shields, war_shields_shrink_as_they_close_up)
{
    struct SCase
    {
        float fTypeScale;
        int32_t nOffset;
        int32_t nShields;
        float fScale;
    };
    // The scale is the type's scale times spacing over offset. For 0.5 at 40 pixels with 7
    // shields, the spacing is 20, giving 0.25. With 15 shields it is 10, giving 0.125. An offset
    // of 0 leaves the type's scale unchanged instead of dividing by zero.
    for (SCase const& c : {SCase{0.5f, 40, 2, 0.5f}, SCase{0.5f, 40, 6, 0.5f}, SCase{0.5f, 40, 7, 0.25f},
                           SCase{0.5f, 40, 15, 0.125f}, SCase{1.0f, 32, 20, 0.25f}, SCase{1.0f, 32, 8, 1.0f},
                           SCase{0.5f, 0, 20, 0.5f}})
    {
        int32_t const spacing = CGameSetup::WarShieldSpacing(c.nOffset, c.nShields);
        EXPECT_FLOAT_EQ(CGameSetup::RelationShieldScale(c.fTypeScale, c.nOffset, spacing), c.fScale)
            << c.nOffset << " / " << c.nShields;
    }
}

// The bookmark's date is set by the machine that chose the bookmark only: a select-bookmark command that this
// machine did not ask for (another machine's) shows the countries but leaves the date to its sender.
TEST_F(front_end_on_sample_world, only_the_machine_that_chose_a_bookmark_sets_its_date)
{
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    m_pFrontEnd->Idle();
    CGameSetup* const pSetup = SetupScreen();
    CBookmark const* const pSails = CBookmarkDatabase::AccessInstance()->Find(CString("BM_SAILS_OVER_THE_DEEP"));
    ASSERT_NE(pSails, nullptr);
    CRZ5Date const before = pGame->GetDate();
    // Posting the command straight to the session, without a row click, is what this machine sees
    // when another machine picks a bookmark.
    s_pGame->AccessSession().Post(new CSelectBookmark(MakeBookmarkBlock(*pSails)));
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    EXPECT_EQ(SetupText(pSetup->GetBookMarkNameSelected()), "BM_SAILS_OVER_THE_DEEP");
    // One shortcut shield stands for each country of the bookmark.
    EXPECT_EQ(pSetup->GetShortcutShields().size(), pSails->GetCountries().GetCount());
    EXPECT_EQ(Text(pGame->GetDate()), Text(before));

    PickBookmark("BM_SAILS_OVER_THE_DEEP");
    // Picking the row on this machine sets the bookmark's own date.
    EXPECT_EQ(Text(pGame->GetDate()), "1501.3.14");
    // A date button clears the bookmark with its shields on every machine.
    TWindow* const pDates = Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::DATE_WIDGET));
    TButton* const pDayUp = pDates->GetButton(CString("day_up"));
    pDayUp->NotifyClicked(pDayUp);
    m_pFrontEnd->Idle();
    // A single idle is enough here: the date step executes and drops the bookmark in the same
    // pass.
    EXPECT_EQ(Text(pGame->GetDate()), "1501.3.15");
    EXPECT_TRUE(pSetup->GetShortcutShields().empty());
    EXPECT_TRUE(pSetup->GetBookMarkNameSelected().IsEmpty());
    s_pGame->AccessSession().Post(new CSetHistoryDate(before));
    s_pGame->AccessSession().Update();
}

// The shields stand centred along the bottom of the screen, one offset apart, each showing its country; a shield
// naming no country is refused, and so is a province without an owner.
TEST_F(front_end_on_sample_world, bookmark_shields_line_up_and_only_real_countries_are_taken)
{
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    m_pFrontEnd->Idle();
    CGameSetup* const pSetup = SetupScreen();
    // A bookmark with the empty tag between two real countries. It is handed to the screen
    // directly, without the session.
    SBookmarkBlock odd;
    odd.m_NameKey = CString("ODD");
    odd.m_Date = CRZ5Date(1453, 5, 30);
    odd.m_Countries.Append(Tag("CRV"));
    odd.m_Countries.Append(CCountryTag());
    odd.m_Countries.Append(Tag("SRN"));
    pSetup->OnBookMarkSelected(odd);
    // The empty entry still gets a shield, so shields and countries stay in step by index.
    ASSERT_EQ(pSetup->GetShortcutShields().size(), 3u);
    CPoint<int> const screen = m_pFrontEnd->GetScreenSize();
    // The sample interface's "shield_position" and "shield_offset".
    CVector2<int32_t> const position(0, -136);
    CVector2<int32_t> const offset(70, 0);
    CVector2<int32_t> const first = CGameSetup::FirstShortcutShield(position, offset, screen.x, screen.y, 3);
    for (size_t i = 0; i < 3; ++i)
    {
        CButtonStandard* const pShield = pSetup->GetShortcutShields()[i];
        // Each shield stands one offset further right than the one before, all on the first
        // shield's line.
        EXPECT_EQ(pShield->GetPosition().x, first.x + offset.x * static_cast<int32_t>(i)) << i;
        EXPECT_EQ(pShield->GetPosition().y, first.y) << i;
        EXPECT_EQ(pShield->GetScope(), CString(CGameSetup::SCOPE));
    }
    // The shortcut countries keep the bookmark's order.
    EXPECT_STREQ(pSetup->GetShortcutCountries()[0].GetTag(), "CRV");

    // The empty entry's shield, found under "---", chooses no country.
    PickShield("---");
    EXPECT_FALSE(pSetup->GetChosenCountry().IsValid());
    // A null province is taken without choosing anything.
    pSetup->OnProvinceClicked(nullptr);
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // The first province whose owner is no set country is clicked. If every province has an owner,
    // nothing is clicked, and the check below still holds.
    for (CProvince const* pProvince : pGame->GetProvinces())
    {
        if (pProvince != nullptr && !CGameSetup::IsCountrySet(pProvince->GetOwner()))
        {
            pSetup->OnProvinceClicked(pProvince);
            break;
        }
    }
    m_pFrontEnd->Idle();
    EXPECT_FALSE(pSetup->GetChosenCountry().IsValid());
    PickShield("CRV");
    EXPECT_STREQ(pSetup->GetChosenCountry().GetTag(), "CRV");
}

// The chosen country's panel: its name, its standing and its enemies and allies as shields, in the order of its
// relations.
TEST_F(front_end_on_sample_world, the_panel_describes_the_chosen_country_and_its_wars_and_allies)
{
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    m_pFrontEnd->Idle();
    CGameSetup* const pSetup = SetupScreen();
    // Before any country is chosen, the no-player text stands in place of the panel.
    EXPECT_TRUE(Window(CFrontEnd::SETUP_WINDOW)->GetInstantTextBox(CString(CGameSetup::NO_PLAYER))->IsShown());
    PickBookmark("BM_BREVAINE_WAR");
    PickShield("SRN");
    m_pFrontEnd->Idle();
    CCountry const* const pSerrane = CGameSetup::FindCountry(Tag("SRN"));
    ASSERT_NE(pSerrane, nullptr);
    std::vector<std::string> enemies;
    std::vector<std::string> allies;
    // The expected lists are built in the order of the country's diplomacy. A status with a war
    // counts only as an enemy, even if it is also an alliance, and null statuses are skipped.
    for (CDiplomacyStatus const* pStatus : pSerrane->GetDiplomacy())
    {
        if (pStatus != nullptr && pStatus->HasWar())
        {
            enemies.emplace_back(pStatus->GetTarget().GetTag());
        }
        else if (pStatus != nullptr && pStatus->HasAlliance())
        {
            allies.emplace_back(pStatus->GetTarget().GetTag());
        }
    }
    auto tags = [](std::vector<CCountryTag> const& countries) {
        std::vector<std::string> out;
        for (CCountryTag const& tag : countries)
        {
            out.emplace_back(tag.GetTag());
        }
        return out;
    };
    EXPECT_EQ(tags(pSetup->GetWarEnemies()), enemies);
    EXPECT_EQ(tags(pSetup->GetAllies()), allies);
    EXPECT_EQ(pSetup->GetWarShields().size(), enemies.size());
    EXPECT_EQ(pSetup->GetAllyShields().size(), allies.size());
    TWindow* const pPanel = Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::PANEL_WINDOW));
    ASSERT_NE(pPanel, nullptr);
    EXPECT_TRUE(pPanel->IsShown());
    EXPECT_FALSE(Window(CFrontEnd::SETUP_WINDOW)->GetInstantTextBox(CString(CGameSetup::NO_PLAYER))->IsShown());
    auto text = [&](char const* pName) { return SetupText(pPanel->GetInstantTextBox(CString(pName))->GetText()); };
    EXPECT_EQ(text("selected_nation_label"), SetupText(pSerrane->GetName()));
    // Each label's wording depends only on whether its list is empty.
    EXPECT_EQ(text("wars_label"), enemies.empty() ? "At peace" : "At war with");
    EXPECT_EQ(text("allies_label"), allies.empty() ? "No allies" : "Allied with");
    EXPECT_EQ(text("selected_ruler"), "Ruler: " + SetupText(pSerrane->GetCurrentMonarch()->GetName()));
}

// A joined player can neither date the game nor pick its bookmark.
TEST_F(front_end_on_sample_world, a_joined_player_cannot_change_the_date_or_the_bookmark)
{
    Build();
    // A named local player is needed, so that the local human below reads "Alice".
    m_pFrontEnd->SetMultiplayerConfiguration(CMultiplayerConfiguration(CString("Alice"), CSessionConfiguration(), false));
    // The lobby state is static, so the screen is reset and entered again for it to be read. SetUp
    // puts the state back to single player for the next test.
    CFrontEndView::SetState(CFrontEndView::LOBBY_JOINED);
    m_pFrontEnd->ResetScreen(CFrontEndView::VIEW_GAME_SETUP);
    m_pFrontEnd->ChangeState(CFrontEndView::VIEW_GAME_SETUP);
    m_pFrontEnd->Idle();
    CGameSetup* const pSetup = SetupScreen();
    ASSERT_FALSE(pSetup->GetBookmarkRows().empty());
    for (CSetupBookmarkEntry* pRow : pSetup->GetBookmarkRows())
    {
        EXPECT_EQ(pRow->GetButton()->GetState(), BUTTON_DISABLED);
    }
    TWindow* const pDates = Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::DATE_WIDGET));
    // Every date step button is disabled, not just some of them.
    for (CGameSetup::SDateStep const& step : CGameSetup::DATE_STEPS)
    {
        EXPECT_EQ(pDates->GetButton(CString(step.m_pButton))->GetState(), BUTTON_DISABLED) << step.m_pButton;
    }
    CRZ5Date const before = CCurrentGameState::AccessInstance()->GetDate();
    // Selecting a bookmark through the screen directly is ignored too, so no name is kept and the
    // date stays as it was.
    pSetup->SelectBookmark(pSetup->GetBookmarkRows().back()->GetBookmark());
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    EXPECT_TRUE(pSetup->GetBookMarkNameSelected().IsEmpty());
    EXPECT_EQ(Text(CCurrentGameState::AccessInstance()->GetDate()), Text(before));
    // Alone in the lobby the game cannot start, even with a country.
    CCurrentGameState* const pGame = CCurrentGameState::AccessInstance();
    // Clicking the capital still chooses its country for a joined player.
    pSetup->OnProvinceClicked(pGame->GetProvince(CGameSetup::FindCountry(Tag("SRN"))->GetCapital()));
    m_pFrontEnd->Idle();
    EXPECT_EQ(SetupText(pSetup->GetLocalHuman().GetName()), "Alice");
    EXPECT_STREQ(pSetup->GetChosenCountry().GetTag(), "SRN");
    // CanStart reads the lobby state on each call, so switching to single player alone makes the
    // same setup startable.
    EXPECT_FALSE(pSetup->CanStart());
    CFrontEndView::SetState(CFrontEndView::LOBBY_SINGLE_PLAYER);
    EXPECT_TRUE(pSetup->CanStart());
}

// The screen's title names the game being set up, whichever kind the screen showed before.
TEST_F(front_end_on_sample_world, the_setup_title_names_a_single_player_or_a_multiplayer_game)
{
    Build();
    m_pFrontEnd->SetMultiplayerConfiguration(CMultiplayerConfiguration(CString("Alice"), CSessionConfiguration(), true));
    struct SCase
    {
        CFrontEndView::ELobbyState eState;
        char const* pTitle;
    };
    // The kinds alternate, so each title is checked after the other kind was shown.
    for (SCase const& c : {SCase{CFrontEndView::LOBBY_HOSTING, "Multiplayer"},
                           SCase{CFrontEndView::LOBBY_SINGLE_PLAYER, "Single player"},
                           SCase{CFrontEndView::LOBBY_JOINED, "Multiplayer"},
                           SCase{CFrontEndView::LOBBY_SINGLE_PLAYER, "Single player"}})
    {
        CFrontEndView::SetState(c.eState);
        // The screen is reset and entered again for each state, then left for the main menu so the
        // next case enters it afresh.
        m_pFrontEnd->ResetScreen(CFrontEndView::VIEW_GAME_SETUP);
        m_pFrontEnd->ChangeState(CFrontEndView::VIEW_GAME_SETUP);
        m_pFrontEnd->Idle();
        CInstantTextBox* const pTitle =
            Window(CFrontEnd::SETUP_WINDOW)->GetInstantTextBox(CString(CGameSetup::TITLE_TEXT));
        ASSERT_NE(pTitle, nullptr);
        EXPECT_EQ(SetupText(pTitle->GetText()), c.pTitle) << c.eState;
        m_pFrontEnd->ChangeState(CFrontEndView::VIEW_MAIN_MENU);
        m_pFrontEnd->Idle();
    }
}
} // namespace

namespace
{
using frontendscreen::Tag;

TEST(game_setup_tooltips, the_start_button_names_the_first_thing_that_keeps_the_game_from_starting)
{
    CCountryTag const serrane("SRN", 5);
    CCountryTag const gone("GON", 7);
    auto exists = [&](CCountryTag const& tag) { return !tag.IsTag("GON"); };
    struct SCase
    {
        char const* pName;
        bool bMultiplayer;
        std::vector<CCountryTag> humans;
        char const* pKey;
    };
    // Too few players in a lobby is reported before anything else. After that the humans are
    // checked in order, and the first human with a problem decides the text: the empty tag gives
    // NOT_SELECT, a gone country gives NOT_EXIST.
    SCase const cases[] = {
        {"one player in a lobby", true, {serrane}, "MP_FEW_PLAYERS"},
        {"nobody in a lobby", true, {}, "MP_FEW_PLAYERS"},
        {"no country, then a gone one: the first problem wins", true, {CCountryTag(), gone}, "NOT_SELECT"},
        {"a gone country first", true, {gone, CCountryTag()}, "NOT_EXIST"},
        {"the unset country", false, {CCountryTag("XXX", 9)}, "NOT_SELECT"},
        {"single player ready", false, {serrane}, nullptr},
        {"two players ready", true, {serrane, CCountryTag("CRV", 6)}, nullptr},
    };
    for (SCase const& c : cases)
    {
        CString const text = CGameSetup::StartProblem(c.bMultiplayer, c.humans, exists);
        if (c.pKey == nullptr)
        {
            EXPECT_TRUE(text.IsEmpty()) << c.pName;
        }
        else if (std::string(c.pKey) == "NOT_EXIST")
        {
            // NOT_EXIST carries the gone country's name under TAG.
            CText expected = KeyText("NOT_EXIST");
            expected.Set("TAG", gone.GetName());
            EXPECT_EQ(SetupText(text), SetupText(TextString(expected))) << c.pName;
        }
        else
        {
            EXPECT_EQ(SetupText(text), SetupText(KeyString(c.pKey))) << c.pName;
        }
    }
}

TEST(game_setup_tooltips, front_end_tooltips_stand_at_their_object_whatever_the_producer_set)
{
    struct SCase
    {
        short nY;
        int32_t nHeight;
        short nShownY;
        bool bBelow;
    };
    // The producer's position of 300,300 is always replaced by the anchor's x. On a 1024-high
    // screen the tooltip sits 64 below up to y 819 and stays at y from 820. On a 768-high screen,
    // y 700 already stays at y.
    for (SCase const& c : {SCase{100, 1024, 164, true}, SCase{819, 1024, 883, true}, SCase{820, 1024, 820, false},
                           SCase{700, 768, 700, false}})
    {
        CToolTip produced;
        produced.m_MainText = CString("text");
        produced.m_Position = CVector2<short>(300, 300);
        CToolTip const placed =
            interfacetooltips::PlaceFrontEndTooltip(produced, CVector2<short>(40, c.nY), c.nHeight);
        EXPECT_EQ(placed.m_Position.x, 40) << c.nY;
        EXPECT_EQ(placed.m_Position.y, c.nShownY) << c.nY;
        EXPECT_EQ(placed.m_bBelow, c.bBelow) << c.nY;
        EXPECT_EQ(SetupText(placed.m_MainText), "text");
    }
}

// The setup screen's widgets explain themselves through the front end: the start button why it cannot start, a
// bookmark's shield whom it plays, the war and ally shields their countries, the ruler his skills.
TEST_F(front_end_on_sample_world, the_setup_screen_explains_its_widgets_through_the_front_end)
{
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    m_pFrontEnd->Idle();
    CGameSetup* const pSetup = SetupScreen();
    TButton* const pStart = Button(CFrontEnd::SETUP_WINDOW, CGameSetup::START_BUTTON);
    // With no country chosen, the start button explains why, and its tooltip starts at the
    // button's x on screen.
    CToolTip const notChosen = m_pFrontEnd->GetInterfaceToolTip(pStart);
    EXPECT_EQ(SetupText(notChosen.m_MainText), SetupText(KeyString("NOT_SELECT")));
    EXPECT_EQ(notChosen.m_Position.x, pStart->GetPositionAtScreen().x);
    // Objects of other screens have none.
    EXPECT_TRUE(m_pFrontEnd->GetInterfaceToolTip(Button(CFrontEnd::MAIN_MENU_WINDOW, "exit_button")).IsEmpty());
    EXPECT_TRUE(m_pFrontEnd->GetInterfaceToolTip(nullptr).IsEmpty());

    PickBookmark("BM_BREVAINE_WAR");
    PickShield("SRN");
    m_pFrontEnd->Idle();
    EXPECT_TRUE(m_pFrontEnd->GetInterfaceToolTip(pStart).m_MainText.IsEmpty());
    // The second shield of this bookmark is the country CRV; the check relies on the bookmark's
    // order of countries.
    CToolTip const shield = m_pFrontEnd->GetInterfaceToolTip(pSetup->GetShortcutShields()[1]);
    CText play = KeyText("SHORTCUT_SHIELD");
    play.Set("TAG", Tag("CRV").GetName());
    EXPECT_EQ(SetupText(shield.m_MainText), SetupText(TextString(play)));
    // War and ally shields match their lists by index, so the i-th shield names the i-th country.
    for (size_t i = 0; i < pSetup->GetWarShields().size(); ++i)
    {
        EXPECT_EQ(SetupText(m_pFrontEnd->GetInterfaceToolTip(pSetup->GetWarShields()[i]).m_MainText),
                  SetupText(pSetup->GetWarEnemies()[i].GetName()));
    }
    // An ally's shield is no war enemy's: its tooltip names the ally.
    for (size_t i = 0; i < pSetup->GetAllyShields().size(); ++i)
    {
        EXPECT_EQ(SetupText(m_pFrontEnd->GetInterfaceToolTip(pSetup->GetAllyShields()[i]).m_MainText),
                  SetupText(pSetup->GetAllies()[i].GetName()));
    }
    TWindow* const pPanel = Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::PANEL_WINDOW));
    CMonarch const* const pRuler = CGameSetup::FindCountry(Tag("SRN"))->GetCurrentMonarch();
    ASSERT_NE(pRuler, nullptr);
    // The ruler's tooltip lists the three skills as numbers, in the order administrative,
    // diplomatic, military.
    EXPECT_EQ(SetupText(pSetup->GetToolTip(pPanel->GetInstantTextBox(CString("selected_ruler"))).m_MainText),
              "Administrative skill: " + std::to_string(pRuler->GetAdministrativeSkill()) + " Diplomatic skill: " +
                  std::to_string(pRuler->GetDiplomaticSkill()) + " Military skill: " +
                  std::to_string(pRuler->GetMilitarySkill()));

    // A bookmark shield naming no country explains nothing.
    SBookmarkBlock odd;
    odd.m_NameKey = CString("ODD");
    odd.m_Countries.Append(CCountryTag());
    // The bookmark has no date set; only its single empty country matters to the shield's tooltip.
    pSetup->OnBookMarkSelected(odd);
    ASSERT_EQ(pSetup->GetShortcutShields().size(), 1u);
    EXPECT_TRUE(m_pFrontEnd->GetInterfaceToolTip(pSetup->GetShortcutShields()[0]).m_MainText.IsEmpty());
}
} // namespace
