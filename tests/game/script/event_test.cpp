// Events and their files: the statements of an event and its options, the manager's reading with its log lines, refused events, the folders and the computer opponent's choice of option.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/system/directorysettings.h"
#include "game/commands/countrycommands.h"
#include "support/scratchfolder.h"
#include "tests/game/script/eventfixture.h"

namespace
{
using eventtest::sample_world_events;

// Names the tests on reading event files; it adds nothing to the sample-world event fixture.
class event_file : public sample_world_events
{
};

// One event with two titles, two trigger blocks and two options; the second option carries a
// weight and two effects. The first two tests both read it.
char const SYNOD[] = R"(
country_event = {
	id = 7101
	title = "FIRST_TITLE"
	desc = "SYNOD_DESC"
	title = "SYNOD_TITLE"
	trigger = { tag = CRV }
	trigger = { owns = 19 }
	mean_time_to_happen = { months = 48 }
	option = {
		name = "SYNOD_A"
		treasury = -40
	}
	option = {
		name = "SYNOD_B"
		ai_chance = { factor = 0.2 }
		stability = -1
		prestige = 0.05
	}
}
)";
} // namespace

TEST_F(event_file, AnEventKeepsItsStatementsAndItsOptionsInFileOrder)
{
    // Read under the default file name test.txt, which the load line checked at the end of the
    // test names.
    ReadEvents(SYNOD);
    ASSERT_EQ(Manager().GetCountryEvents().size(), 1u);
    EXPECT_TRUE(Manager().GetProvinceEvents().empty());
    CEvent const& event = FirstCountryEvent();
    EXPECT_EQ(event.GetEventId(), 7101);
    // The generic id is the event number under the event id type, and Find looks the event up by
    // that number alone.
    EXPECT_EQ(event.GetID(), CID(CEvent::EVENT_ID_TYPE, 7101));
    EXPECT_EQ(CEvent::Find(7101), &event);
    // The last title counts.
    EXPECT_EQ(support::TextOf(event.GetTitle()), "SYNOD_TITLE");
    EXPECT_EQ(support::TextOf(event.GetDesc()), "SYNOD_DESC");
    // A month counts as 30 days: 48 months give 1440 days.
    EXPECT_EQ(event.GetMeanTimeToHappen().GetDays(), 48 * 30);
    ASSERT_EQ(event.GetNoOfOptions(), 2);
    EXPECT_EQ(support::TextOf(event.GetOptions()[0]->GetName()), "SYNOD_A");
    EXPECT_EQ(support::TextOf(event.GetOptions()[1]->GetName()), "SYNOD_B");
    // The option block's other statements are its effects, name and weight excluded.
    EXPECT_EQ(event.GetOptions()[0]->GetEffect().GetCount(), 1);
    EXPECT_EQ(event.GetOptions()[1]->GetEffect().GetCount(), 2);
    CEventScope scope;
    Place(scope, "CRV");
    // Without ai_chance an option weighs 1.
    EXPECT_EQ(event.GetOptions()[0]->GetAIChance(scope), 1.0f);
    // A float comparison, because 0.2 is not exact in binary.
    EXPECT_FLOAT_EQ(event.GetOptions()[1]->GetAIChance(scope), 0.2f);
    // The load line carries the count of events read from the file: one here.
    EXPECT_TRUE(Logged(GameSetup, "Events loaded test.txt' #1") == 1);
}

TEST_F(event_file, ASecondTriggerAddsItsConditionsToTheFirst)
{
    ReadEvents(SYNOD);
    CEvent const& event = FirstCountryEvent();
    // The two trigger blocks become two children of one trigger, and both must hold: the tag and
    // the ownership.
    EXPECT_EQ(event.GetTrigger().GetNoOfChildren(), 2);
    // Corvalle owns Castrelle (19) at the start; Brevaine is not Corvalle.
    CEventScope scope;
    Place(scope, "CRV");
    ASSERT_TRUE(m_pGame->GetProvince(19)->GetOwner().GetID() == Tag("CRV").GetID());
    EXPECT_TRUE(event.IsValid(scope));
    Place(scope, "BRV");
    // For Brevaine the tag condition fails, so the event is invalid even though Castrelle's
    // ownership has not changed.
    EXPECT_FALSE(event.IsValid(scope));
}

TEST_F(event_file, AnEventWithoutConditionsHoldsInEveryScopeAndWithoutDaysIsCertain)
{
    // A province event with no trigger and no mean time to happen.
    ReadEvents("province_event = { id = 7102 title = T desc = D option = { name = A } }");
    ASSERT_EQ(Manager().GetProvinceEvents().size(), 1u);
    CEvent const& event = *Manager().GetProvinceEvents().front();
    EXPECT_TRUE(Manager().IsProvinceEvent(&event));
    for (char const* tag : { "CRV", "PAP" })
    {
        CEventScope scope;
        Place(scope, tag, 7);
        EXPECT_TRUE(event.IsValid(scope)) << tag;
        // With no mean time, the chance over one roll's span of days is exactly 1, for a country
        // and for the Papacy alike.
        EXPECT_EQ(event.GetChance(scope, CEventManager::DAYS_PER_ROLL), 1.0f) << tag;
    }
    CEventScope none;
    // Even a scope with neither country nor province passes.
    EXPECT_TRUE(event.IsValid(none));
}

TEST_F(event_file, UnknownKeysOfAnEventArePassedOverSilentlyBlocksWhole)
{
    // The block of an unknown key holds statements that would otherwise
    // become the event's: another title and an option.
    ReadEvents(R"(country_event = {
		id = 7103
		title = KEPT_TITLE
		desc = KEPT_DESC
		picture = { title = STRAY_TITLE option = { name = STRAY } }
		sound = bells
		option = { name = KEPT }
	}
	country_event = { id = 7104 title = NEXT desc = NEXT option = { name = NEXT } })");
    // Both events are kept: skipping the unknown blocks does not swallow the event that follows
    // them.
    ASSERT_EQ(Manager().GetCountryEvents().size(), 2u);
    CEvent const& event = FirstCountryEvent();
    EXPECT_EQ(support::TextOf(event.GetTitle()), "KEPT_TITLE");
    ASSERT_EQ(event.GetNoOfOptions(), 1);
    EXPECT_EQ(support::TextOf(event.GetOptions()[0]->GetName()), "KEPT");
    EXPECT_EQ(Manager().GetCountryEvents()[1]->GetEventId(), 7104);
    // Skipping unknown keys writes no error line naming the event and none reporting a corrupt
    // entry.
    EXPECT_EQ(Logged(GameError, "7103"), 0);
    EXPECT_EQ(Logged(GameError, "Corrupt"), 0);
}

TEST_F(event_file, TheManagerReportsWhatAnEventLacksAndKeepsIt)
{
    // Event 7105 lacks a title, a desc and options; 7106 lacks only a desc; the third event lacks
    // an id and options.
    ReadEvents(R"(country_event = { id = 7105 }
	province_event = { id = 7106 title = T option = { name = A } }
	country_event = { desc = D title = T })",
               "lacking.txt");
    // Events that lack parts are still kept: two country events and one province event.
    EXPECT_EQ(Manager().GetCountryEvents().size(), 2u);
    EXPECT_EQ(Manager().GetProvinceEvents().size(), 1u);
    EXPECT_EQ(Logged(GameError, "Event #7105 is missing a title in lacking.txt"), 1);
    EXPECT_EQ(Logged(GameError, "Event #7105 is missing a desc in lacking.txt"), 1);
    EXPECT_EQ(Logged(GameError, "Event #7105 has no options in lacking.txt"), 1);
    // 7106 has a title, so no missing-title line is written for it.
    EXPECT_EQ(Logged(GameError, "Event #7106 is missing a title"), 0);
    EXPECT_EQ(Logged(GameError, "Event #7106 is missing a desc in lacking.txt"), 1);
    // An event without id has the number 0 and no identity.
    EXPECT_EQ(Logged(GameError, "Event #0 has no options in lacking.txt"), 1);
    EXPECT_TRUE(Manager().GetCountryEvents()[1]->GetID().IsNull());
    // The loaded count of 3 includes every event that lacked something.
    EXPECT_EQ(Logged(GameSetup, "Events loaded lacking.txt' #3"), 1);
}

TEST_F(event_file, CorruptTopLevelEntriesAreLoggedAndReadingGoesOn)
{
    // Top-level entries: an unknown key with a block, a stray closing brace, a country_event
    // holding a number instead of a block, and finally a well-formed event.
    ReadEvents(R"(event = { id = 7107 title = T desc = D option = { name = A } }
	}
	country_event = 12
	country_event = { id = 7108 title = T desc = D option = { name = A } })",
               "corrupt.txt");
    // Only the last, well-formed event is kept.
    ASSERT_EQ(Manager().GetCountryEvents().size(), 1u);
    EXPECT_EQ(FirstCountryEvent().GetEventId(), 7108);
    // The block of the unknown key is not read as events.
    EXPECT_EQ(CEvent::Find(7107), nullptr);
    // Each corrupt entry logs one line that names its key, or the stray brace, together with the
    // file.
    EXPECT_EQ(Logged(GameError, "Corrupt Event Table Entry - event in corrupt.txt"), 1);
    EXPECT_EQ(Logged(GameError, "Corrupt Event Table Entry - } in corrupt.txt"), 1);
    EXPECT_EQ(Logged(GameError, "Corrupt Event Table Entry - country_event in corrupt.txt"), 1);
    EXPECT_EQ(Logged(GameSetup, "Events loaded corrupt.txt' #1"), 1);
}

TEST_F(event_file, ARepeatedIdIsRefusedWithALogLine)
{
    // The same id is used first by a country event and then by a province event.
    ReadEvents(R"(country_event = { id = 7109 title = FIRST desc = D option = { name = A } }
	province_event = { id = 7109 title = SECOND desc = D option = { name = A } })",
               "twice.txt");
    // The second is dropped, so there is no province event and the first event keeps its title.
    EXPECT_EQ(Manager().GetCountryEvents().size(), 1u);
    EXPECT_TRUE(Manager().GetProvinceEvents().empty());
    ASSERT_NE(CEvent::Find(7109), nullptr);
    EXPECT_EQ(support::TextOf(CEvent::Find(7109)->GetTitle()), "FIRST");
    EXPECT_EQ(Logged(GameError, "Event #7109 in twice.txt repeats the id of an event read before"), 1);
    EXPECT_EQ(Logged(GameSetup, "Events loaded twice.txt' #1"), 1);
    // A later file cannot take the id either.
    ReadEvents("country_event = { id = 7109 title = THIRD desc = D option = { name = A } }", "later.txt");
    EXPECT_EQ(support::TextOf(CEvent::Find(7109)->GetTitle()), "FIRST");
    EXPECT_EQ(Manager().GetCountryEvents().size(), 1u);
}

TEST_F(event_file, AnEventCutOffByTheEndOfItsFileIsLeftOut)
{
    std::string const whole = "country_event = { id = 7110 title = T desc = D option = { name = A treasury = 5 } }";
    // Every cut leaves the manager whole: nothing crashes, a cut event never joins.
    for (size_t length = 0; length < whole.size(); ++length)
    {
        SCOPED_TRACE(length);
        ReadEvents(whole.substr(0, length), "cut.txt");
        // No cut text ever leaves an event behind, whether in the list or through Find.
        EXPECT_TRUE(Manager().GetCountryEvents().empty());
        EXPECT_EQ(CEvent::Find(7110), nullptr);
    }
    // The whole text reads as one event, which shows that the cut texts failed only because they
    // were cut.
    ReadEvents(whole, "whole.txt");
    EXPECT_EQ(Manager().GetCountryEvents().size(), 1u);
}

TEST_F(event_file, AnOptionOutOfRangeExecutesAndDescribesNothing)
{
    // The event has a single option, so only index 0 is in range.
    ReadEvents("country_event = { id = 7111 title = T desc = D option = { name = A treasury = 25 } }");
    CEvent const& event = FirstCountryEvent();
    CCountry* const pCorvalle = Country("CRV");
    CFixedPoint const before = pCorvalle->GetTreasury();
    CEventScope scope;
    Place(scope, "CRV");
    // Below zero, one past the end, and far past it.
    for (int32_t option : { -1, 1, 1000 })
    {
        event.Execute(scope, option);
        // An out-of-range option describes as an empty string, and its execution leaves the
        // treasury unchanged.
        EXPECT_EQ(support::TextOf(event.GetEffectDescription(scope, option)), "") << option;
    }
    EXPECT_EQ(pCorvalle->GetTreasury(), before);
    event.Execute(scope, 0);
    EXPECT_EQ(pCorvalle->GetTreasury(), before + CFixedPoint(25));
    // The in-range option both pays the 25 and has a description.
    EXPECT_NE(support::TextOf(event.GetEffectDescription(scope, 0)), "");
}

TEST_F(event_file, TheSampleWorldsEventsLoadWithoutErrors)
{
    // Reads the sample world's own event folder instead of text.
    Manager().ReadEvents();
    // Seven country events and three province events make up the 10 in the load line.
    EXPECT_EQ(Manager().GetCountryEvents().size(), 7u);
    EXPECT_EQ(Manager().GetProvinceEvents().size(), 3u);
    EXPECT_EQ(Logged(GameSetup, "Events loaded events/known_shores.txt' #10"), 1);
    // The only errors are the effects still to come with war and diplomacy;
    // every other statement, revolts and pirates included, is read.
    for (support::SLoggedLine const& line : m_pRecorder->Lines())
    {
        // Only GameError lines are checked here; setup lines may be anything.
        if (line.m_nCategory != GameError.GetKey())
        {
            continue;
        }
        // The find must return position 0, so the line has to start with this text.
        bool const toCome = line.m_Text.find("Effect 'relation' is not available yet") == 0;
        EXPECT_TRUE(toCome) << line.m_Text;
    }
    EXPECT_EQ(Logged(GameSetup, "Effect 'create_revolt' is not available yet"), 0);
    EXPECT_EQ(Logged(GameSetup, "Effect 'create_pirate' is not available yet"), 0);
    // The sample events 5001 through 5009 each exist, with a title built from the id and at least
    // one option.
    for (int32_t id = 5001; id <= 5009; ++id)
    {
        CEvent const* const pEvent = CEvent::Find(id);
        ASSERT_NE(pEvent, nullptr) << id;
        EXPECT_EQ(support::TextOf(pEvent->GetTitle()), "EVT" + std::to_string(id) + "_TITLE");
        EXPECT_GE(pEvent->GetNoOfOptions(), 1);
        // Of these, only 5003, 5004 and 5009 are province events.
        EXPECT_EQ(Manager().IsProvinceEvent(pEvent), id == 5003 || id == 5004 || id == 5009) << id;
    }
}

namespace
{
// Writes event files into a fresh folder with game and mod subfolders, so the directory settings
// decide which files are read and in which order.
class event_folders : public sample_world_events
{
protected:
    void SetUp() override
    {
        sample_world_events::SetUp();
        m_Root = support::FreshTestFolder();
        m_Game = CString((m_Root / "game").c_str());
        m_Mod = CString((m_Root / "mod").c_str());
        // Initialised after the paths are built and deinitialised in teardown before the base
        // fixture's teardown.
        CDirectorySettings::Init();
    }
    void TearDown() override
    {
        CDirectorySettings::Deinit();
        sample_world_events::TearDown();
    }

    void Write(char const* folder, char const* name, int32_t id)
    {
        // Each file holds one complete country event with the given id, so the ids read reveal
        // which files were read and in which order.
        support::WriteWholeFile(m_Root / folder / name, "country_event = { id = " + std::to_string(id) +
                                                            " title = T desc = D option = { name = A } }");
    }

    // The ids of the events read, in reading order.
    std::vector<int32_t> ReadIds(int32_t action)
    {
        // The action is passed along with both folders; the test below shows that 0 reads the
        // game's files, 1 the mod's, and 2 both.
        CDirectorySettings::AccessInstance()->SetDirectory(CDirectorySettings::EVENTS, m_Game, m_Mod, action);
        // Each read starts from an empty manager; otherwise the repeated ids would be refused as
        // events read before.
        CEventManager::UninitialiseInstance();
        Manager().ReadEvents();
        std::vector<int32_t> ids;
        for (auto const& pEvent : Manager().GetCountryEvents())
        {
            ids.push_back(pEvent->GetEventId());
        }
        return ids;
    }

    std::filesystem::path m_Root;
    CString m_Game;
    CString m_Mod;
};
} // namespace

TEST_F(event_folders, FilesAreReadByNameTheGamesFirstAModFileReplacingItsNamesake)
{
    Write("game", "main.txt", 7201);
    Write("game", "Beta.txt", 7202);
    // old.txt.bak is read because its name holds ".txt"; notes.md is not read.
    Write("game", "old.txt.bak", 7203);
    Write("game", "notes.md", 7204);
    Write("mod", "Main.txt", 7301);
    Write("mod", "extra.txt", 7302);
    // Beta, main, old.txt.bak by lower-cased name; a name merely holding ".txt" counts.
    EXPECT_EQ(ReadIds(0), (std::vector<int32_t>{ 7202, 7201, 7203 }));
    // Mod only: extra, then Main, by lower-cased name.
    EXPECT_EQ(ReadIds(1), (std::vector<int32_t>{ 7302, 7301 }));
    // Both folders: first the game's files that have no namesake in the mod (Beta, old.txt.bak),
    // then the mod's files; main.txt is replaced by Main.txt even though the case differs.
    EXPECT_EQ(ReadIds(2), (std::vector<int32_t>{ 7202, 7203, 7302, 7301 }));
    // A folder that is not there gives nothing.
    m_Game = CString((m_Root / "missing").c_str());
    // Only the game folder is moved to a missing path, and action 0 reads the game folder alone.
    EXPECT_TRUE(ReadIds(0).empty());
}

namespace
{
// Builds one event whose options have the given weights, then asks the manager which option each
// draw picks.
class option_choice : public sample_world_events
{
protected:
    // The option chosen by each draw among options of the given weights.
    std::vector<int32_t> Choose(std::vector<char const*> const& weights, std::vector<int32_t> const& draws)
    {
        // The event's closing brace is added when the text is read, after the options.
        std::string text = "country_event = { id = 7400 title = T desc = D";
        for (char const* weight : weights)
        {
            text += std::string(" option = { name = A ai_chance = { factor = ") + weight + " } }";
        }
        ReadEvents(text + " }");
        CEventScope scope;
        Place(scope, "CRV");
        std::vector<int32_t> chosen;
        for (int32_t draw : draws)
        {
            // The draw is passed straight in as the number compared against the options' running
            // totals.
            chosen.push_back(CEventManager::ChooseOption(FirstCountryEvent(), scope, draw));
        }
        return chosen;
    }
};
} // namespace

TEST_F(option_choice, EachOptionTakesItsWholeHundredthsOfTheSum)
{
    struct SCase
    {
        std::vector<char const*> m_Weights;
        std::vector<int32_t> m_Draws;
        std::vector<int32_t> m_Expected;
    };
    // A draw goes to the first option whose running total of whole hundredths it does not exceed.
    // For example, weights 50, 30 and 20 give totals 50, 80 and 100, so draw 50 picks option 0 and
    // draw 51 picks option 1.
    SCase const cases[] = {
        // Totals 50, 80, 100.
        { { "50", "30", "20" }, { 0, 50, 51, 60, 80, 81, 99 }, { 0, 0, 1, 1, 1, 2, 2 } },
        // Each adds 33: totals 33, 66, 99.
        { { "1", "1", "1" }, { 33, 34, 66, 67, 99 }, { 0, 1, 1, 2, 2 } },
        // Seven of 1 add 14 each, 98 in all: a draw of 99 falls through to the first.
        { { "1", "1", "1", "1", "1", "1", "1" }, { 98, 99 }, { 6, 0 } },
        // Nothing to weigh: the first.
        { { "0", "0" }, { 0, 50, 99 }, { 0, 0, 0 } },
        { { "-1", "0.5" }, { 10 }, { 0 } },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_Weights.size());
        // Every case reuses id 7400, so the manager is emptied first to keep the new event from
        // being refused.
        CEventManager::UninitialiseInstance();
        EXPECT_EQ(Choose(test.m_Weights, test.m_Draws), test.m_Expected);
    }
}

TEST_F(event_file, MutatedEventFilesAreReadWithoutHarm)
{
    // The event uses a trigger, a mean time with a modifier, ai_chance, a province block and an
    // owner block, so the mutations reach every part the reader handles.
    std::string const whole = R"(country_event = { id = 7120 title = T desc = D trigger = { tag = CRV owns = 19 }
	mean_time_to_happen = { months = 3 modifier = { factor = 0.5 tag = CRV } }
	option = { name = A ai_chance = { factor = 2 } treasury = 5 19 = { base_tax = 1 } }
	option = { name = B owner = { stability = 1 } } })";
    // Every third character is replaced in turn by each of these: braces, equals sign, space,
    // quote, digit, minus sign and a letter.
    char const replacements[] = { '{', '}', '=', ' ', '"', '9', '-', 'x' };
    for (size_t position = 0; position < whole.size(); position += 3)
    {
        for (char replacement : replacements)
        {
            std::string mutated = whole;
            mutated[position] = replacement;
            // Emptied so the mutated text's id cannot collide with the previous read.
            CEventManager::UninitialiseInstance();
            ReadEvents(mutated, "mutated.txt");
            // Whatever was read can be rolled, chosen and executed.
            CEventScope scope;
            Place(scope, "CRV");
            for (auto const& pEvent : Manager().GetCountryEvents())
            {
                // Only events valid for Corvalle are exercised, and the chosen option must be
                // non-negative before it is described and executed.
                if (pEvent->IsValid(scope))
                {
                    (void)pEvent->GetChance(scope, CEventManager::DAYS_PER_ROLL);
                    int32_t const option = CEventManager::ChooseOption(*pEvent, scope, 50);
                    EXPECT_GE(option, 0);
                    (void)pEvent->GetEffectDescription(scope, option);
                    pEvent->Execute(scope, option);
                }
            }
        }
    }
    // After the last mutation, at most the one event remains.
    EXPECT_LE(Manager().GetCountryEvents().size(), 1u);
}
