// The game setup screen's rules: the start date's span and steps, where a bookmark's shortcut shields begin, when a
// game may start, and the date widget moving the game's date through the session.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/session/session.h"
#include "game/country/country.h"
#include "views/frontend/frontendscreen.h"

namespace
{
using frontendscreen::front_end_on_sample_world;

CRZ5Date Date(char const* pText)
{
    return CRZ5Date(CString(pText));
}

std::string Text(CRZ5Date const& date)
{
    return date.GetRz5String().GetCharPtr();
}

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
    for (SCase const& c : {SCase{5, 40, 1024, 30 + 512 - 100}, SCase{1, 40, 1024, 30 + 512 - 20},
                           SCase{3, 45, 1280, 30 + 640 - 67}, SCase{0, 40, 1024, 30 + 512}})
    {
        CVector2<int32_t> const first =
            CGameSetup::FirstShortcutShield(position, CVector2<int32_t>(c.nOffset, 0), c.nWidth, 768, c.nCountries);
        EXPECT_EQ(first.x, c.nExpectedX) << c.nCountries << " x " << c.nOffset;
        EXPECT_EQ(first.y, -90 + 768);
    }
}

TEST(game_setup_start, a_game_starts_only_with_every_human_on_a_country_that_exists)
{
    CCountryTag const serrane("SRN", 5);
    CCountryTag const carvale("CRV", 6);
    CCountryTag const gone("GON", 7);
    auto exists = [&](CCountryTag const& tag) { return !tag.IsTag("GON"); };
    struct SCase
    {
        char const* pName;
        bool bBusy;
        bool bMultiplayer;
        std::vector<CCountryTag> humans;
        bool bCanStart;
    };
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
    CRZ5Date const before = CCurrentGameState::AccessInstance()->GetDate();
    Build();
    Click(CFrontEnd::MAIN_MENU_WINDOW, "single_player_button");
    m_pFrontEnd->Idle();
    PickBookmark("BM_BREVAINE_WAR");
    PickShield("SRN");
    TWindow* const pDates = Window(CFrontEnd::SETUP_WINDOW)->GetSubWindow(CString(CGameSetup::DATE_WIDGET));
    ASSERT_NE(pDates, nullptr);
    CGameSetup* const pSetup = Setup();
    struct SCase
    {
        char const* pButton;
        char const* pShown;
    };
    for (SCase const& c : {SCase{"year_up1", "1553.5.30"}, SCase{"year_up2", "1563.5.30"}, SCase{"year_up1", "1663.5.30"},
                           SCase{"year_up1", "1763.5.30"}, SCase{"year_up1", "1789.7.14"},
                           SCase{"year_down3", "1788.7.14"}})
    {
        TButton* const pButton = pDates->GetButton(CString(c.pButton));
        ASSERT_NE(pButton, nullptr) << c.pButton;
        pButton->NotifyClicked(pButton);
        m_pFrontEnd->Idle();
        m_pFrontEnd->Idle();
        EXPECT_EQ(Text(CCurrentGameState::AccessInstance()->GetDate()), c.pShown) << c.pButton;
        EXPECT_EQ(Text(pSetup->GetChosenDate()), c.pShown) << c.pButton;
        EXPECT_EQ(std::string(pDates->GetInstantTextBox(CString(CGameSetup::YEAR_TEXT))->GetText().GetCharPtr()),
                  std::string(c.pShown).substr(0, 4));
    }
    Click(CFrontEnd::SETUP_WINDOW, CGameSetup::START_BUTTON);
    m_pFrontEnd->Idle();
    m_pFrontEnd->Idle();
    ASSERT_TRUE(m_pFrontEnd->IsHandOverDue());
    EXPECT_EQ(Text(m_pFrontEnd->GetLaunchDate()), "1788.7.14");
    // The suite's game goes back to its date.
    s_pGame->AccessSession().Post(new CSetHistoryDate(before));
    s_pGame->AccessSession().Update();
    EXPECT_EQ(Text(CCurrentGameState::AccessInstance()->GetDate()), Text(before));
}
} // namespace
