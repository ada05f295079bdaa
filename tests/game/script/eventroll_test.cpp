// The daily roll of events over the sample world: which days roll which list, one draw per event and subject whose condition holds, and the computer opponents' choices carried by the select-event-option command and executed.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/session/command.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "game/commands/countrycommands.h"
#include "game/map/map.h"
#include "game/world/gamelog.h"
#include "game/world/human.h"
#include "game/world/rz5idler.h"
#include "support/logrecorder.h"
#include "support/messagerecorder.h"
#include "tests/game/script/eventfixture.h"

namespace
{
using eventtest::sample_world_events;

// Sample-world event fixture with a test-controlled clock for option choices, and helpers that
// step the date and count one day's draws and firings.
class event_roll : public sample_world_events
{
protected:
    void SetUp() override
    {
        sample_world_events::SetUp();
        // Choices by a clock of the test's own.
        Manager().SetChoiceClock([this]() { return m_nClock; });
    }

    // Moves the game to the next day whose Julian day number is odd (or even).
    void MoveToDay(bool odd)
    {
        CRZ5Date date = m_pGame->GetDate();
        date.AddDays(1);
        // After one day, a wrong parity is fixed by one more day, so the move is always one or two
        // days.
        if ((date.GetJulianDay() % 2 != 0) != odd)
        {
            date.AddDays(1);
        }
        m_pGame->SetDate(date);
    }

    // The draws and the events fired by one day's roll.
    struct SRolled
    {
        int64_t m_nDraws;
        int64_t m_nFired;
    };
    SRolled Roll()
    {
        // The global random count before and after the daily processing gives the number of draws
        // made that day.
        int64_t const draws = CSystem::_nRandomCount;
        int64_t const fired = Manager().GetNoOfFiredEvents();
        Manager().ProcessDaily();
        // The fired count is taken the same way, as a difference around the one call.
        return { CSystem::_nRandomCount - draws, Manager().GetNoOfFiredEvents() - fired };
    }

    // Executes the commands posted so far, as the session's next update does.
    void ExecutePosted() { m_pHeadless->AccessSession().Update(); }

    int32_t ExistingCountries() const
    {
        int32_t count = 0;
        // The country list may hold null entries, so those count as not existing.
        for (CCountry const* pCountry : m_pGame->GetCountries())
        {
            count += pCountry != nullptr && pCountry->Exists() ? 1 : 0;
        }
        return count;
    }

    int32_t OwnedLandProvinces() const
    {
        int32_t count = 0;
        // Provinces below the sea start are land; only those whose owner is a present tag are
        // counted.
        for (int32_t id = 0; id < CMap::AccessInstance()->GetSeaStart(); ++id)
        {
            count += IsPresentTag(m_pGame->GetProvince(id)->GetOwner()) ? 1 : 0;
        }
        return count;
    }

    bool HasFlag(char const* tag, char const* flag) const { return Country(tag)->GetFlags().IsFlagSet(CString(flag)); }

    // Returned by the choice clock; it stays 0 until a test sets it.
    uint32_t m_nClock = 0;
};

// A country event with no trigger that flags every country it runs in.
char const EVERY_COUNTRY[] =
    "country_event = { id = 7501 title = T desc = D option = { name = A set_country_flag = rolled } }";
// A province event whose option switches to the owner and flags it, so the owners show which
// provinces rolled.
char const EVERY_PROVINCE[] =
    "province_event = { id = 7502 title = T desc = D option = { name = A owner = { set_country_flag = owning } } }";
} // namespace

TEST_F(event_roll, CountryEventsRollOnOddDaysOverTheCountriesThatExist)
{
    ReadEvents(std::string(EVERY_COUNTRY) + EVERY_PROVINCE);
    int32_t const countries = ExistingCountries();
    // More than three countries exist, yet fewer than the database holds, so checking the count
    // shows that only existing countries roll.
    ASSERT_GT(countries, 3);
    ASSERT_LT(countries, CCountryDataBase::AccessInstance()->GetCount());
    // An odd Julian day rolls country events.
    MoveToDay(true);
    SRolled const odd = Roll();
    // One draw and one firing for each existing country; the province event is not rolled.
    EXPECT_EQ(odd.m_nDraws, countries);
    EXPECT_EQ(odd.m_nFired, countries);
    // Firing posts commands; the flags appear only once those execute.
    ExecutePosted();
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        // Only real tags are checked, and each has the flag exactly when it exists.
        if (pCountry != nullptr && pCountry->GetCountryTag().IsReal())
        {
            EXPECT_EQ(pCountry->GetFlags().IsFlagSet(CString("rolled")), pCountry->Exists())
                << pCountry->GetCountryTag().GetTagString().GetCharPtr();
        }
    }
    // No province event ran on the odd day.
    EXPECT_FALSE(HasFlag("CRV", "owning"));
}

TEST_F(event_roll, ProvinceEventsRollOnEvenDaysOverOwnedLandProvinces)
{
    ReadEvents(std::string(EVERY_COUNTRY) + EVERY_PROVINCE);
    int32_t const provinces = OwnedLandProvinces();
    ASSERT_GT(provinces, 3);
    // An even Julian day rolls province events.
    MoveToDay(false);
    SRolled const even = Roll();
    // One draw and one firing for each owned land province.
    EXPECT_EQ(even.m_nDraws, provinces);
    EXPECT_EQ(even.m_nFired, provinces);
    ExecutePosted();
    // The owner of every owned province decided and took the flag; nobody rolled the country event.
    EXPECT_TRUE(HasFlag("CRV", "owning"));
    EXPECT_TRUE(HasFlag("QSH", "owning"));
    EXPECT_FALSE(HasFlag("CRV", "rolled"));
}

TEST_F(event_roll, OneDrawForEachEventAndSubjectWhoseConditionHolds)
{
    // Corvalle's two events, the Papacy's one, one for a tag nobody has, one with no options, and
    // a province event for provinces Qeshar owns.
    ReadEvents(R"(
	country_event = { id = 7503 title = T desc = D trigger = { tag = CRV } option = { name = A } }
	country_event = { id = 7504 title = T desc = D trigger = { tag = CRV } mean_time_to_happen = { years = 999999 } option = { name = A } }
	country_event = { id = 7505 title = T desc = D trigger = { tag = PAP } option = { name = A } }
	country_event = { id = 7506 title = T desc = D trigger = { tag = NOBODY } option = { name = A } }
	country_event = { id = 7507 title = T desc = D }
	province_event = { id = 7508 title = T desc = D trigger = { owned_by = QSH } option = { name = A } }
	)");
    MoveToDay(true);
    SRolled const odd = Roll();
    // Corvalle twice (one of them almost never fires) and the Lantern See once;
    // the event without options is passed over without a draw.
    EXPECT_EQ(odd.m_nDraws, 3);
    // The event with a mean time of 999999 years drew but did not fire.
    EXPECT_EQ(odd.m_nFired, 2);
    MoveToDay(false);
    int32_t qeshari = 0;
    // Qeshar's land provinces, counted for the expected draws of the province event.
    for (int32_t id = 0; id < CMap::AccessInstance()->GetSeaStart(); ++id)
    {
        qeshari += m_pGame->GetProvince(id)->GetOwner().GetID() == Tag("QSH").GetID() ? 1 : 0;
    }
    ASSERT_GT(qeshari, 0);
    SRolled const even = Roll();
    EXPECT_EQ(even.m_nDraws, qeshari);
    EXPECT_EQ(even.m_nFired, qeshari);
}

TEST_F(event_roll, TheComputerOpponentsChoiceTravelsInTheCommandAndIsExecuted)
{
    ReadEvents(R"(country_event = { id = 7509 title = T desc = D trigger = { tag = CRV }
		option = { name = A ai_chance = { factor = 50 } set_country_flag = chose_a }
		option = { name = B ai_chance = { factor = 50 } set_country_flag = chose_b } })");
    // Only a computer-run country gets its option chosen automatically.
    ASSERT_TRUE(Country("CRV")->IsAI());
    // Find a clock for each option: the first draw of a generator seeded with it, modulo 100.
    uint32_t clocks[2] = { 0, 0 };
    bool found[2] = { false, false };
    // Tries clocks 1, 2 and so on until each option has a clock. Each clock mirrors the manager's
    // draw: the first integer of a generator seeded with it, modulo 100, where 50 or less picks
    // option A. Weights 50 and 50 give totals 50 and 100.
    for (uint32_t clock = 1; !(found[0] && found[1]); ++clock)
    {
        CSimpleRandom local;
        local.Seed(clock);
        int32_t const option = local.GetInteger() % 100 <= 50 ? 0 : 1;
        if (!found[option])
        {
            clocks[option] = clock;
            found[option] = true;
        }
    }
    // The option is fixed by the clock at roll time and carried in the posted command.
    m_nClock = clocks[1];
    MoveToDay(true);
    EXPECT_EQ(Roll().m_nFired, 1);
    // Nothing happens before the command executes.
    EXPECT_FALSE(HasFlag("CRV", "chose_b"));
    ExecutePosted();
    EXPECT_TRUE(HasFlag("CRV", "chose_b"));
    EXPECT_FALSE(HasFlag("CRV", "chose_a"));
    // A second roll with the other clock shows option A is reachable the same way.
    m_nClock = clocks[0];
    MoveToDay(true);
    EXPECT_EQ(Roll().m_nFired, 1);
    ExecutePosted();
    EXPECT_TRUE(HasFlag("CRV", "chose_a"));
}

namespace
{
// Reads event 7601 with two options and an event without an id, for building select-event-option
// commands.
class select_event_option : public event_roll
{
protected:
    void SetUp() override
    {
        event_roll::SetUp();
        // The two string literals join into one text holding both events.
        ReadEvents("country_event = { id = 7601 title = T desc = D option = { name = A treasury = 7 } option = { name = B } }"
                   "country_event = { title = T desc = D option = { name = A treasury = 7 } }");
    }

    // The event index selects among the country events read: 0 is 7601 and 1 is the event without
    // an id.
    std::unique_ptr<CSelectEventOptionCommand> Make(int32_t option, char const* tag, int32_t province = 0,
                                                   size_t event = 0)
    {
        CEventScope scope;
        Place(scope, tag, province);
        auto pCommand = std::make_unique<CSelectEventOptionCommand>();
        pCommand->Set(*Manager().GetCountryEvents()[event], scope, option);
        return pCommand;
    }

    // The command written and read back in the form the transports use.
    static std::unique_ptr<CCommand> Sent(CCommand const& command, bool binary)
    {
        // Writes the command in text or binary form, then reads it back through a lexer of the
        // same form and the command factory.
        support::COutput output(binary);
        command.WriteCommand(*output);
        support::CInput const input(output.Bytes());
        CReader reader(input.MakeLexer(binary).release(), CString("game"));
        return CCommandFactory::ReadCommand(reader);
    }
};
} // namespace

TEST_F(select_event_option, OnlyAKnownEventOptionAndScopeOfThisGameAreValid)
{
    // The number of provinces is the first index out of range.
    int32_t const provinces = static_cast<int32_t>(m_pGame->GetProvinces().size());
    struct SCase
    {
        int32_t m_nOption;
        char const* m_Tag;
        int32_t m_nProvince;
        size_t m_nEvent;
        bool m_bValid;
    };
    // Option 2 is past the two options; a province equal to the count or a negative one is out of
    // range; a missing country with a valid province is allowed.
    SCase const cases[] = {
        { 0, "CRV", 0, 0, true },
        { 1, "CRV", 19, 0, true },
        { 0, nullptr, 19, 0, true },
        { 2, "CRV", 0, 0, false },
        { -1, "CRV", 0, 0, false },
        { 0, "CRV", provinces, 0, false },
        { 0, "CRV", -3, 0, false },
        // An event without id cannot be named.
        { 0, "CRV", 0, 1, false },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.m_nOption) + " " + std::to_string(test.m_nProvince));
        EXPECT_EQ(Make(test.m_nOption, test.m_Tag, test.m_nProvince, test.m_nEvent)->IsValid(), test.m_bValid);
    }
}

TEST_F(select_event_option, TheCommandCarriesEventOptionAndScopeInBothForms)
{
    // Option 1 in Serrane's scope, with province 12.
    std::unique_ptr<CSelectEventOptionCommand> const pCommand = Make(1, "SRN", 12);
    for (bool binary : { false, true })
    {
        SCOPED_TRACE(binary);
        std::unique_ptr<CCommand> const pRead = Sent(*pCommand, binary);
        auto const* const pSelect = dynamic_cast<CSelectEventOptionCommand const*>(pRead.get());
        ASSERT_NE(pSelect, nullptr);
        EXPECT_EQ(pSelect->GetEvent().GetID(), CID(CEvent::EVENT_ID_TYPE, 7601));
        EXPECT_EQ(pSelect->GetOption(), 1);
        EXPECT_EQ(pSelect->GetScope().GetCountry().GetID(), Tag("SRN").GetID());
        EXPECT_EQ(pSelect->GetScope().GetProvince(), 12);
        // The scope's seed travels with the command too.
        EXPECT_EQ(pSelect->GetScope().GetSeed(), pCommand->GetScope().GetSeed());
        // The carried scope stands alone.
        EXPECT_EQ(pSelect->GetScope().GetParent(), &pSelect->GetScope());
        EXPECT_TRUE(pSelect->IsValid());
    }
    // A clone must likewise carry a scope that is its own parent.
    std::unique_ptr<CCommand> const pClone = pCommand->Clone(CString("game"));
    auto const* const pSelect = dynamic_cast<CSelectEventOptionCommand const*>(pClone.get());
    ASSERT_NE(pSelect, nullptr);
    EXPECT_EQ(pSelect->GetScope().GetParent(), &pSelect->GetScope());
}

TEST_F(select_event_option, ThePlayerHearsOfItsOwnEventsAndOfThoseOfCountriesItKnows)
{
    support::CMessageRecorder told;
    // Serrane is the player whose messages are recorded.
    m_pGame->SetPlayer(Tag("SRN"));
    std::string const serrane = Country("SRN")->GetName().GetCharPtr();
    std::string const corvalle = Country("CRV")->GetName().GetCharPtr();
    // A province event of the player's own province is the player's own.
    Make(1, nullptr, 26)->Execute();
    EXPECT_EQ(1, told.Count("EVENTHAPPENUS: COUNTRY=" + serrane + " EVENT="));
    // Another country whose capital the player knows, its event of two options.
    Make(1, "CRV")->Execute();
    EXPECT_EQ(1, told.Count("EVENTHAPPENOTHEROPTION: COUNTRY=" + corvalle + " EVENT="));
    // The second event added no EVENTHAPPENUS line, and exactly two messages were told.
    EXPECT_EQ(1, told.Count("EVENTHAPPENUS:"));
    EXPECT_EQ(2u, told.Messages().size());
}

TEST_F(select_event_option, ExecutingRunsTheCarriedOptionInTheCarriedScope)
{
    CFixedPoint const before = Country("SRN")->GetTreasury();
    CFixedPoint const corvalle = Country("CRV")->GetTreasury();
    Make(0, "SRN")->Execute();
    EXPECT_EQ(Country("SRN")->GetTreasury(), before + CFixedPoint(7));
    // Option B has no effects, so the treasury stays 7 above where it started.
    Make(1, "SRN")->Execute();
    EXPECT_EQ(Country("SRN")->GetTreasury(), before + CFixedPoint(7));
    // Only the scope's country is touched.
    EXPECT_EQ(Country("CRV")->GetTreasury(), corvalle);
}

namespace
{
// An idler with a screen of sorts: it plays a country and keeps the events it was asked to show.
class CWatchingIdler : public CRZ5Idler
{
public:
    CWatchingIdler(CSession* pSession, CCountryTag const& player)
        : m_pSession(pSession)
        , m_Player(player)
    {
    }

    CSession* GetSession() override { return m_pSession; }
    CCountryTag GetPlayer() override { return m_Player; }
    // Reports the event as open only when the test has set the flag and a real event is asked
    // about.
    bool IsEventInWindow(CEvent const* pEvent) const override { return m_bInWindow && pEvent != nullptr; }
    // Records the event id and the scope's country for each window it is asked to show, instead of
    // drawing anything.
    void ShowEventWindow(CEvent const* pEvent, CEventScope const& scope) override
    {
        m_Shown.push_back(pEvent->GetEventId());
        m_ShownCountries.push_back(scope.GetCountry().GetID());
    }

    std::vector<int32_t> m_Shown;
    std::vector<int32_t> m_ShownCountries;
    // Set by tests to pretend the event's window is already open.
    bool m_bInWindow = false;

private:
    CSession* m_pSession;
    CCountryTag m_Player;
};

class human_event : public event_roll
{
protected:
    void SetUp() override
    {
        event_roll::SetUp();
        // Kept so that teardown can hand the game back to the headless idler.
        m_pHeadlessIdler = m_pGame->GetGraphicsOwner();
        m_pIdler = std::make_unique<CWatchingIdler>(&m_pHeadless->AccessSession(), Tag("CRV"));
        m_pGame->SetGraphicsOwner(m_pIdler.get());
        // Corvalle is played at this machine: it has no computer opponent.
        m_pAI = Country("CRV")->GetAI();
        // Without its AI, Corvalle's event is not decided automatically.
        Country("CRV")->SetAI(nullptr);
        // Registered as this session's primary player of Corvalle, which is what gets the window
        // shown here.
        CHuman human(CString("Tester"), static_cast<int32_t>(m_pHeadless->AccessSession().GetInternalSessionID()));
        human.SetCountryTag(Tag("CRV"));
        human.SetPrimary(true);
        m_pGame->AddHuman(human);
        ReadEvents("country_event = { id = 7701 title = T desc = D trigger = { tag = CRV } "
                   "option = { name = A set_country_flag = answered } }");
    }

    void TearDown() override
    {
        // Undone in reverse order of the setup.
        Country("CRV")->SetAI(m_pAI);
        m_pGame->SetGraphicsOwner(m_pHeadlessIdler);
        // The idler is reset only after the game points back to the headless one, so the game
        // never holds a pointer to a destroyed idler.
        m_pIdler.reset();
        event_roll::TearDown();
    }

    // Triggers the event for Corvalle directly, skipping the daily roll, then runs the posted
    // commands.
    void Fire()
    {
        CEventScope scope;
        Place(scope, "CRV");
        Manager().TriggerEvent(FirstCountryEvent(), scope);
        ExecutePosted();
    }

    std::unique_ptr<CWatchingIdler> m_pIdler;
    CRZ5Idler* m_pHeadlessIdler = nullptr;
    CRZ5AI* m_pAI = nullptr;
};
} // namespace

TEST_F(human_event, TheLocalPlayersEventIsShownAndNotDecidedForHim)
{
    Fire();
    EXPECT_EQ(m_pIdler->m_Shown, std::vector<int32_t>{ 7701 });
    EXPECT_EQ(m_pIdler->m_ShownCountries, std::vector<int32_t>{ Tag("CRV").GetID() });
    // No flag: the option waits for the player to choose.
    EXPECT_FALSE(HasFlag("CRV", "answered"));
    // A window of the event already open is not opened again.
    m_pIdler->m_bInWindow = true;
    Fire();
    // Still one: the open window was not shown again.
    EXPECT_EQ(m_pIdler->m_Shown.size(), 1u);
}

TEST_F(human_event, AnotherMachinesPlayerOrASecondaryPlayerIsShownNothingHere)
{
    m_pGame->ClearHumans();
    CHuman secondary(CString("Second"), static_cast<int32_t>(m_pHeadless->AccessSession().GetInternalSessionID()));
    secondary.SetCountryTag(Tag("CRV"));
    // Added without SetPrimary, so this is a secondary player of Corvalle.
    m_pGame->AddHuman(secondary);
    Fire();
    EXPECT_TRUE(m_pIdler->m_Shown.empty());
    // This machine plays Serrane: Corvalle's player is elsewhere, and nothing decides here.
    m_pGame->SetGraphicsOwner(m_pHeadlessIdler);
    CWatchingIdler elsewhere(&m_pHeadless->AccessSession(), Tag("SRN"));
    m_pGame->SetGraphicsOwner(&elsewhere);
    m_pGame->ClearHumans();
    CHuman primary(CString("Tester"), static_cast<int32_t>(m_pHeadless->AccessSession().GetInternalSessionID()));
    primary.SetCountryTag(Tag("SRN"));
    primary.SetPrimary(true);
    m_pGame->AddHuman(primary);
    Fire();
    EXPECT_TRUE(elsewhere.m_Shown.empty());
    EXPECT_FALSE(HasFlag("CRV", "answered"));
    // Points the game back at the fixture's idler before `elsewhere` leaves scope, so the game
    // does not keep a pointer to it.
    m_pGame->SetGraphicsOwner(m_pIdler.get());
}
