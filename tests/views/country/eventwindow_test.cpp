// The event window on the sample game played as SRN: its option buttons and their scopes, the growing background,
// the player's and the automatic choice (one per window), the event texts' placeholders and the option tooltips.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/text/textdatabase.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/advisortype.h"
#include "game/world/advisor.h"
#include "game/script/event.h"
#include "game/script/eventmanager.h"
#include "game/session/headlessgame.h"
#include "game/world/digest.h"
#include "game/world/gamestate.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicalobject.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "support/samplegame.h"
#include "views/country/eventwindow.h"
#include "views/gameui/gameuiworld.h"
#include "views/ingame/ingameidler.h"
#include "views/outliner/interfacetooltips.h"

namespace
{
// WINDOW_HEIGHT matches the window's size y of 200 and OFFSET_Y the event_option_offset y of 30 in
// the interface below.
constexpr int32_t WINDOW_HEIGHT = 200;
constexpr int32_t OFFSET_Y = 30;

// Only what the window uses: the window with its texts, the option button and the buttons' two positions.
constexpr char const* EVENT_WINDOW_INTERFACE =
    "guitypes = {\n"
    " windowType = { name = \"EventWindow\" background = \"EventWindow_bg\" position = { x = 100 y = 100 }\n"
    "  size = { x = 300 y = 200 }\n"
    "  guiButtonType = { name = \"EventWindow_bg\" quadTextureSprite = \"big\" }\n"
    "  textBoxType = { name = \"Title\" font = \"test\" maxWidth = 280 maxHeight = 20 format = left }\n"
    "  textBoxType = { name = \"Description\" font = \"test\" position = { x = 0 y = 30 } maxWidth = 280 maxHeight = 80"
    " format = left }\n"
    " }\n"
    " guiButtonType = { name = \"EventOptionButton\" quadTextureSprite = \"btn\" }\n"
    " positionType = { name = \"event_option_start\" position = { x = 20 y = 120 } }\n"
    " positionType = { name = \"event_option_offset\" position = { x = 0 y = 30 } }\n"
    "}\n";

// Test events, read once for the suite: 3001 with five options (one of them draws a random province), and events
// of one, two and three options; none is ever rolled, as no day passes in these tests.
constexpr char const* TEST_EVENTS = R"(
country_event = {
	id = 3001
	title = "EVWIN_TITLE"
	desc = "EVWIN_DESC"
	option = { name = "EVWIN_A" treasury = 10 }
	option = { name = "EVWIN_B" random_owned = { base_tax = 1 } }
	option = { name = "EVWIN_C" stability = 1 }
	option = { name = "EVWIN_D" prestige = 0.05 }
	option = { name = "EVWIN_E" treasury = -5 }
}
country_event = { id = 3002 title = "EVWIN_TITLE" desc = "EVWIN_DESC" option = { name = "EVWIN_A" treasury = 1 } }
country_event = {
	id = 3003 title = "EVWIN_TITLE" desc = "EVWIN_DESC"
	option = { name = "EVWIN_A" treasury = 1 }
	option = { name = "EVWIN_B" treasury = 2 }
}
country_event = {
	id = 3004 title = "EVWIN_TITLE" desc = "EVWIN_DESC"
	option = { name = "EVWIN_A" treasury = 1 }
	option = { name = "EVWIN_B" treasury = 2 }
	option = { name = "EVWIN_C" treasury = 3 }
}
)";

// The sample game and the test events are loaded once for the suite. Each test reads the small
// interface again and records the event choices posted.
class EventWindowScreen : public gameuitest::CGameGuiWorld
{
protected:
    static void SetUpTestSuite()
    {
        // The load result is kept so that every test's SetUp fails its assertion, instead of
        // running against a missing game.
        s_bReady = samplegame::LoadAndStartGame(s_pGame, "SRN", CRZ5Date(1453, 5, 30));
        if (s_bReady)
        {
            support::CMemoryReader reader(TEST_EVENTS);
            CEventManager::AccessInstance().ReadEvents(*reader, CString("window_test.txt"));
        }
    }
    static void TearDownTestSuite() { samplegame::EndGame(s_pGame); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bReady);
        ASSERT_NE(CEvent::Find(3001), nullptr);
        gameuitest::CGameGuiWorld::SetUp();
        ASSERT_TRUE(ReadGui(EVENT_WINDOW_INTERFACE));
        // Tests move the game date, so today's date is kept and restored in TearDown.
        m_Today = Game()->GetDate();
        s_pGame->SetPostHook(
            [this](CCommand const& command)
            {
                if (auto const* const pChoice = dynamic_cast<CSelectEventOptionCommand const*>(&command))
                {
                    m_Posted.push_back(pChoice->GetOption());
                }
                // Kept out: the choices are looked at, never executed.
                return false;
            });
    }
    void TearDown() override
    {
        // The hook is cleared and the date restored before the base teardown, so the next test
        // starts on the same day.
        s_pGame->SetPostHook({});
        Game()->SetDate(m_Today);
        gameuitest::CGameGuiWorld::TearDown();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }
    static CCountry* Player() { return Game()->GetCountry(Game()->GetLocalHuman().GetCountryTag()); }
    static CRZ5Idler& Idler() { return s_pGame->AccessIdler(); }
    // A fixed seed gives a repeatable scope. For example, seed 7 makes option 1 of 3001 take the
    // scope "3001_1_7_0".
    static CEventScope CountryScope(uint32_t seed)
    {
        CEventScope scope;
        scope.SetCountry(Player()->GetCountryTag());
        scope.SetSeed(seed);
        scope.ResetRandom();
        return scope;
    }
    // Opens a window for the event id in the country scope of the given seed, on the test root and
    // the game's idler.
    std::unique_ptr<CEventWindow> Open(int32_t id, uint32_t seed = 7)
    {
        CEvent const* const pEvent = CEvent::Find(id);
        EXPECT_NE(pEvent, nullptr) << id;
        return std::make_unique<CEventWindow>(*m_pRZ5Gui, m_Set, Idler(), *pEvent, CountryScope(seed));
    }
    // Presses and releases the mouse over the button, as the player clicks it.
    void ClickOn(CGuiObject& button)
    {
        CVector2<short> const At = button.GetPositionAtScreen();
        // Five pixels in from the button's corner lies inside it.
        int const x = At.x + 5;
        int const y = At.y + 5;
        // A frame with the mouse moved but no button pressed comes first, so the hover is in place
        // before the press.
        Frame(x, y);
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
        Frame(x, y, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    }
    // The option tooltip of a button of the given scope, asked as the chain asks it.
    static CString OptionTooltip(CGuiObject& button)
    {
        // The request carries the button and the player, so the tooltip is built the same way the
        // interface asks for it.
        STooltipRequest request;
        request.m_pObject = &button;
        request.m_pPlayer = Player();
        return interfacetooltips::EventOptionTooltip(request).m_MainText;
    }

    static inline bool s_bReady = false;
    static inline CHeadlessGame* s_pGame = nullptr;
    CRZ5Date m_Today;
    std::vector<int32_t> m_Posted;
};

TEST_F(EventWindowScreen, TheOptionButtonsStandInOrderWithTheirScopes)
{
    // The scope string is built from the event id, the option index and the seed, followed by a 0.
    EXPECT_EQ(CEventWindow::OptionScope(*CEvent::Find(3001), 1, CountryScope(7)), CString("3001_1_7_0"));
    std::unique_ptr<CEventWindow> const pWindow = Open(3001);
    CFixedWindow* const pFrame = pWindow->GetWindow();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->IsShownObject());
    EXPECT_EQ(pFrame->GetTextBox(CString("Title"))->GetText(), CString("EVWIN_TITLE"));
    ASSERT_EQ(pWindow->GetOptionButtons().size(), 5u);
    // Sprites know their places once drawn.
    Frame(0, 0);
    for (int32_t n = 0; n < 5; ++n)
    {
        CButtonStandard* const pButton = pWindow->GetOptionButtons()[static_cast<size_t>(n)];
        EXPECT_EQ(pFrame->GetGuiObject(CString(("event_option" + std::to_string(n)).c_str())), pButton) << n;
        EXPECT_EQ(pButton->GetScope(), CString(("3001_" + std::to_string(n) + "_7_0").c_str()));
        EXPECT_EQ(pButton->GetName(), CString("EventOptionButton"));
        // Each button sits at the window's position plus event_option_start plus n offsets. For
        // example, n = 2 gives (120, 280).
        EXPECT_EQ(pButton->GetPositionAtScreen(), CVector2<short>(static_cast<short>(100 + 20),
                                                                  static_cast<short>(100 + 120 + n * OFFSET_Y)))
            << n;
    }
}

// The background's growth needs a sprite that takes a size: the drawn window's test checks it with the game's frame.
TEST_F(EventWindowScreen, EveryOptionGetsItsButtonAndTheWindowKeepsItsSize)
{
    // The events run from one option to five, and the window's own size stays 300 by 200 for every
    // count.
    for (int32_t const nEvent : {3002, 3003, 3004, 3001})
    {
        std::unique_ptr<CEventWindow> const pWindow = Open(nEvent);
        CFixedWindow* const pFrame = pWindow->GetWindow();
        ASSERT_NE(pFrame, nullptr);
        EXPECT_EQ(pWindow->GetOptionButtons().size(), static_cast<size_t>(CEvent::Find(nEvent)->GetNoOfOptions()));
        EXPECT_EQ(pFrame->GetSize(), CVector2<int>(300, WINDOW_HEIGHT)) << "the window's own size stays: " << nEvent;
    }
}

TEST_F(EventWindowScreen, TheFirstOptionIsPostedOnceAtTheFirstUpdateAfterTwoMonths)
{
    std::unique_ptr<CEventWindow> const pWindow = Open(3001);
    CRZ5Date due = m_Today;
    due.AddMonths(2);
    // The automatic choice falls due two calendar months after the window opens.
    EXPECT_EQ(pWindow->GetAutoChoiceDate(), due);
    // The loop stops at any day past the due date, since 61 days may reach beyond two months
    // depending on the months involved.
    for (int32_t nDays : {0, 30, 61})
    {
        CRZ5Date day = m_Today;
        day.AddDays(nDays);
        if (day > due)
        {
            break;
        }
        Game()->SetDate(day);
        EXPECT_TRUE(pWindow->Update()) << nDays;
    }
    Game()->SetDate(due);
    EXPECT_TRUE(pWindow->Update()) << "the day two months on still waits";
    EXPECT_TRUE(m_Posted.empty());
    CRZ5Date after = due;
    after.AddDays(1);
    Game()->SetDate(after);
    // The day after the due date, the window posts option 0 and reports that it is finished.
    EXPECT_FALSE(pWindow->Update());
    // A click that arrives before the idler deletes the window posts nothing more.
    ClickOn(*pWindow->GetOptionButtons()[2]);
    EXPECT_FALSE(pWindow->Update());
    EXPECT_EQ(m_Posted, std::vector<int32_t>{0});
}

TEST_F(EventWindowScreen, AClickPostsTheOptionUnderTheMouseAndTheWindowChoosesNoMore)
{
    std::unique_ptr<CEventWindow> const pWindow = Open(3001);
    // A click between the buttons: nothing under the mouse, nothing chosen.
    pWindow->Select();
    // x = 110 lies left of the buttons, which start at x = 120, so no button is under the mouse.
    Frame(110, 235, {MouseEvent(CInputEvent::MOUSE_BUTTON_PRESSED)});
    Frame(110, 235, {MouseEvent(CInputEvent::MOUSE_BUTTON_RELEASED)});
    EXPECT_TRUE(pWindow->IsOpen());
    EXPECT_TRUE(pWindow->Update());
    EXPECT_TRUE(m_Posted.empty());
    ClickOn(*pWindow->GetOptionButtons()[3]);
    // Clicking option 3 twice posts it only once.
    ClickOn(*pWindow->GetOptionButtons()[3]);
    EXPECT_FALSE(pWindow->IsOpen());
    // The automatic choice falls due before the idler's next pass: the click was the window's one choice.
    CRZ5Date after = pWindow->GetAutoChoiceDate();
    after.AddDays(1);
    Game()->SetDate(after);
    EXPECT_FALSE(pWindow->Update());
    EXPECT_EQ(m_Posted, std::vector<int32_t>{3});
}

TEST_F(EventWindowScreen, EventTextsFillTheirPlaceholdersFromTheScope)
{
    CTextDatabase& Database = *CTextDatabase::AccessInstance();
    struct SCase
    {
        char const* m_pKey;
        char const* m_pText;
    };
    // The country text asks for a province name the country scope cannot fill. The province text
    // asks for a country and a year the province scope must supply.
    std::vector<SCase> const Cases = {
        {"EVWIN_COUNTRY_TEXT", "$COUNTRY$ in $YEAR$; $PROVINCENAME$"},
        {"EVWIN_PROVINCE_TEXT", "$PROVINCENAME$ of $COUNTRY$ in $YEAR$"},
    };
    for (SCase const& Case : Cases)
    {
        CConditionalTextFormat Format(Database);
        Format.AddLanguageAlternative(CString(Case.m_pText), STextFormatCondition::ENGLISH);
        Database.AddFormat(CString(Case.m_pKey), Format);
    }
    support::CLogRecorder Log;
    CString const Year = CString(std::to_string(m_Today.GetYear()).c_str());
    // An unfillable placeholder is replaced by "NO_TEXT_FOR_KEY" and its name, and a line is
    // written to the log.
    EXPECT_EQ(CEventWindow::GetString(CountryScope(7), CString("EVWIN_COUNTRY_TEXT")),
              Player()->GetName() + CString(" in ") + Year + CString("; NO_TEXT_FOR_KEY PROVINCENAME"));
    bool bLogged = false;
    for (auto const& Line : Log.Lines())
    {
        bLogged = bLogged || Line.m_Text.find("Failed to find text key PROVINCENAME") != std::string::npos;
    }
    EXPECT_TRUE(bLogged) << "the missing parameter is logged";

    // A province event: the province, and the country of its controller.
    int32_t const nCapital = Player()->GetCapital();
    CEventScope Province;
    Province.SetProvince(nCapital);
    CProvince const* const pCapital = Game()->GetProvince(nCapital);
    ASSERT_NE(pCapital, nullptr);
    // In a province scope, $COUNTRY$ is filled from the capital's controller, which here is the
    // player.
    EXPECT_EQ(CEventWindow::GetString(Province, CString("EVWIN_PROVINCE_TEXT")),
              pCapital->GetName() + CString(" of ") + Player()->GetName() + CString(" in ") + Year);
}

TEST_F(EventWindowScreen, TwoHoversOverAnOptionGiveTheSameTextAndLeaveTheGameAsItWas)
{
    // A seed of its own ties the random option's preview to the scope that opened this window.
    std::unique_ptr<CEventWindow> const pWindow = Open(3001, 12345);
    uint64_t const nDigest = ComputeDigest(*Game());
    for (CButtonStandard* pButton : pWindow->GetOptionButtons())
    {
        CString const First = OptionTooltip(*pButton);
        // Asking twice must give the same text, so building a tooltip must not advance the scope's
        // random draw.
        CString const Second = OptionTooltip(*pButton);
        EXPECT_FALSE(First.IsEmpty()) << pButton->GetScope();
        EXPECT_EQ(First, Second) << pButton->GetScope();
    }
    // The random option's preview is what the option will do in the window's own scope.
    CEventScope Same = CountryScope(12345);
    EXPECT_EQ(OptionTooltip(*pWindow->GetOptionButtons()[1]), CEvent::Find(3001)->GetEffectDescription(Same, 1));
    // The game's digest is unchanged and nothing was posted: a preview only reads.
    EXPECT_EQ(ComputeDigest(*Game()), nDigest);
    EXPECT_TRUE(m_Posted.empty());
}

TEST_F(EventWindowScreen, AMalformedOrUnknownOptionScopeGivesNoTooltip)
{
    std::unique_ptr<CEventWindow> const pWindow = Open(3001);
    CButtonStandard* const pButton = pWindow->GetOptionButtons()[0];
    ASSERT_FALSE(OptionTooltip(*pButton).IsEmpty());
    // Each string breaks the scope in one way: missing or extra parts, an option out of range (5,
    // -1), a prefix, an unknown event or 0, numbers too large for their field, an empty field, or
    // a trailing space.
    for (char const* pScope : {"", "3001", "3001_0_7", "3001_0_7_0_1", "3001_5_7_0", "3001_-1_7_0", "x3001_0_7_0",
                               "99999_0_7_0", "0_0_7_0", "3001_0_7_99999999", "3001_0_99999999999_0",
                               "4294967296_0_7_0", "3001__7_0", "3001_0_7_0 "})
    {
        pButton->SetScope(CString(pScope));
        EXPECT_TRUE(OptionTooltip(*pButton).IsEmpty()) << '"' << pScope << '"';
    }
}

TEST_F(EventWindowScreen, HostileEventTextsAndManyOptionsKeepTheWindowWhole)
{
    std::string Options;
    for (int32_t n = 0; n < 40; ++n)
    {
        Options += "option = { name = \"EVWIN_MANY\" treasury = 1 } ";
    }
    // Event 3005 has forty options. Event 3006 has none at all.
    support::CMemoryReader reader("country_event = { id = 3005 title = \"EVWIN_HOSTILE\" desc = \"EVWIN_HOSTILE\" " +
                                  Options + "}\ncountry_event = { id = 3006 title = T desc = D }\n");
    CEventManager::AccessInstance().ReadEvents(*reader, CString("hostile_window_test.txt"));
    CTextDatabase& Database = *CTextDatabase::AccessInstance();
    CConditionalTextFormat Format(Database);
    // A 64 KiB text with non-ASCII bytes and an unknown placeholder serves as both the title and
    // the description.
    Format.AddLanguageAlternative(CString((std::string(64 * 1024, 'x') + "\xA7 $NOSUCH$ \xA7").c_str()),
                                  STextFormatCondition::ENGLISH);
    Database.AddFormat(CString("EVWIN_HOSTILE"), Format);

    std::unique_ptr<CEventWindow> const pMany = Open(3005);
    ASSERT_EQ(pMany->GetOptionButtons().size(), 40u);
    int32_t const nScreen = m_pGraphics->GetResolution().y;
    // The background grows with the options but never past the taller of the screen and the window
    // itself.
    EXPECT_LE(pMany->GetWindow()->GetBackground()->GetPicture()->GetSize().y, std::max(nScreen, WINDOW_HEIGHT))
        << "the background stops at the screen's height";
    ASSERT_NE(CEvent::Find(3006), nullptr) << "an event without options is read, with a log line";
    std::unique_ptr<CEventWindow> const pNone = Open(3006);
    EXPECT_TRUE(pNone->GetOptionButtons().empty());
    Frame(0, 0);
    CRZ5Date after = pNone->GetAutoChoiceDate();
    after.AddDays(1);
    Game()->SetDate(after);
    // With no option to post, the window still reports that it is finished once its date has
    // passed.
    EXPECT_FALSE(pNone->Update()) << "an event without options still ends";
}
} // namespace

namespace
{
TEST_F(EventWindowScreen, TwoAdvisorsOfOneTypeLetTheTextNameTheLaterAtCourt)
{
    CTextDatabase& Database = *CTextDatabase::AccessInstance();
    CConditionalTextFormat Format(Database);
    Format.AddLanguageAlternative(CString("[$SPYMASTER$]"), STextFormatCondition::ENGLISH);
    Database.AddFormat(CString("EVWIN_SPY_TEXT"), Format);
    CAdvisorType* const pType = CAdvisorTypeDataBase::AccessInstance()->GetAdvisorType(CString("spymaster"));
    ASSERT_NE(pType, nullptr);
    CCountry& Country = *Player();
    // The court holds three at most: the sitting advisors step aside for the two and come back after.
    std::vector<CAdvisor*> Sitting;
    // The sitting advisors are copied first, since removing them while walking the court would
    // change what is being walked.
    for (CAdvisor* pAdvisor : Country.GetCourt())
    {
        Sitting.push_back(pAdvisor);
    }
    for (CAdvisor* pAdvisor : Sitting)
    {
        Country.RemoveAdvisor(pAdvisor);
    }
    CAdvisor Earlier;
    CAdvisor Later;
    // Both advisors have the same type and start on the same day. Only their order of joining
    // tells them apart.
    Earlier.Set(CString("Anselm Vey"), pType, 3, 0, m_Today);
    Later.Set(CString("Bertrand Oll"), pType, 5, 0, m_Today);
    Country.AddAdvisor(&Earlier);
    Country.AddAdvisor(&Later);
    // The text is taken while both are at court. Afterwards the court is restored before the
    // check, so the country is back as it was whatever the result.
    CString const Text = CEventWindow::GetString(CountryScope(7), CString("EVWIN_SPY_TEXT"));
    // The two advisors live on this stack frame, so both are removed before the function returns.
    Country.RemoveAdvisor(&Later);
    Country.RemoveAdvisor(&Earlier);
    for (CAdvisor* pAdvisor : Sitting)
    {
        Country.AddAdvisor(pAdvisor);
    }
    EXPECT_EQ(Text, CString("[Bertrand Oll]"));
}

class EventWindowWithoutInterface : public EventWindowScreen
{
};

TEST_F(EventWindowWithoutInterface, AWindowTypeTheInterfaceLacksIsLoggedAndTheEventIsStillChosenInTime)
{
    // A fresh root without the window's types.
    gameuitest::CGameGuiWorld::TearDown();
    gameuitest::CGameGuiWorld::SetUp();
    ASSERT_TRUE(ReadGui("guitypes = { }\n", "empty"));
    support::CLogRecorder Log;
    std::unique_ptr<CEventWindow> const pWindow = Open(3004);
    // Without its window type, the window has no frame and no option buttons, yet it is still
    // made.
    EXPECT_EQ(pWindow->GetWindow(), nullptr);
    EXPECT_TRUE(pWindow->GetOptionButtons().empty());
    // A second window of the same kind must not log again.
    std::unique_ptr<CEventWindow> const pSecond = Open(3004);
    int nLogged = 0;
    for (auto const& Line : Log.Lines())
    {
        nLogged += Line.m_Text.find(CEventWindow::WINDOW_TYPE) != std::string::npos ? 1 : 0;
    }
    // The missing window type is logged only once.
    EXPECT_EQ(nLogged, 1) << "logged once";
    EXPECT_TRUE(pWindow->Update());
    CRZ5Date after = pWindow->GetAutoChoiceDate();
    after.AddDays(1);
    Game()->SetDate(after);
    // Even without a frame, the window posts option 0 once its date has passed.
    EXPECT_FALSE(pWindow->Update());
    EXPECT_EQ(m_Posted, std::vector<int32_t>{0});
}
} // namespace
