// The set-up and session-control commands: who joins, who leads what, who is primary, what goes back to the computer;
// the start, bookmarks, the save to load, the lobby, the difficulty, the start date, the seed, pause and autosave.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <climits>
#include <functional>

#include "engine/core/random.h"
#include "engine/data/blob.h"
#include "engine/data/wellknownids.h"
#include "engine/session/session.h"
#include "engine/system/system.h"
#include "game/commands/lobby.h"
#include "game/commands/setupcommands.h"
#include "game/session/commandauthority.h"
#include "game/session/headlessgame.h"
#include "tests/game/commands/commandfiller.h"
#include "tests/game/commands/commandgame.h"
#include "game/world/gamelog.h"
#include "game/world/human.h"
#include "support/logrecorder.h"
#include "support/text.h"

#include "../world/sampleworldgame.h"

namespace
{
class setup_commands : public worldgame::game_with_map
{
protected:
    // Runs the command on this machine as a session would: only when it is valid.
    static bool Run(CCommand& command)
    {
        if (!command.IsValid())
        {
            return false;
        }
        command.Execute();
        return true;
    }
    // The third argument true makes the command a join, and false makes it a leave. The
    // ASSERT_TRUE here ends only this helper on failure, so the calling test goes on after a
    // refused join.
    void Seat(char const* pName, int32_t nMachine)
    {
        CAddPlayer add{ CString(pName), nMachine, true };
        ASSERT_TRUE(Run(add));
    }
    // pOther names the country the machine gives up. The tests pass "---" when nothing is given
    // up. The result is false only when the command is invalid and so never ran.
    bool Assign(char const* pCountry, char const* pOther, int32_t nMachine)
    {
        CSetCountryControllerCommand command(Tag(pCountry), Tag(pOther), nMachine);
        return Run(command);
    }
    // A machine without a player still yields a record here: after a leave, the record of that
    // machine reports CHuman::NO_SESSION_ID instead of the lookup failing.
    CHuman const& Human(int32_t nMachine) const { return m_pGame->GetHuman(nMachine); }
    ControllerType ControllerOf(char const* pTag) const { return m_pGame->GetControllerType(Tag(pTag)); }

    // Collects the log lines written during the test, so that a test can count how often a given
    // text appeared on a given log key.
    support::CLogRecorder m_Log;
};

// Joining needs a non-empty name and a machine number above zero. Leaving skips the machine check
// but still needs the name.
TEST_F(setup_commands, APlayerNeedsANameAndAMachineToJoin)
{
    struct SCase
    {
        char const* m_Name;
        int32_t m_nMachine;
        bool m_bAdd;
        bool m_bValid;
    };
    // Read the rows as name, machine, join-or-leave, expected validity. A machine of -1 is refused
    // for a join but accepted for a leave. An empty name is refused either way.
    for (SCase const& Case : { SCase{ "Anna", 2, true, true }, SCase{ "", 2, true, false },
                               SCase{ "Anna", -1, true, false }, SCase{ "Anna", 0, true, false },
                               SCase{ "Anna", -7, true, false }, SCase{ "Anna", -1, false, true },
                               SCase{ "", -1, false, false } })
    {
        CAddPlayer const command(CString(Case.m_Name), Case.m_nMachine, Case.m_bAdd);
        // Streaming the row's fields into the failure message shows which of the seven rows
        // failed, since the loop has no trace of its own.
        EXPECT_EQ(Case.m_bValid, command.IsValid()) << Case.m_Name << " " << Case.m_nMachine << " " << Case.m_bAdd;
    }
}

// A joining player starts with no valid country, is not primary and is active in chat. A leave
// removes him from the player list.
TEST_F(setup_commands, AJoiningPlayerLeadsNothingUntilGivenACountryAndLeavingRemovesHim)
{
    Seat("Anna", 1);
    Seat("Bo", 2);
    ASSERT_EQ(2, m_pGame->GetHumans().GetCount());
    CHuman const& bo = Human(2);
    EXPECT_EQ(std::string("Bo"), bo.GetName().GetCharPtr());
    EXPECT_FALSE(bo.GetCountryTag().IsValid());
    EXPECT_FALSE(bo.IsPrimary());
    EXPECT_TRUE(bo.IsActiveInchat());

    CAddPlayer leave(CString("Bo"), 2, false);
    ASSERT_TRUE(Run(leave));
    ASSERT_EQ(1, m_pGame->GetHumans().GetCount());
    // The removed player's record has lost its session ID, while the remaining player's session ID
    // still equals his machine number, 1.
    EXPECT_EQ(CHuman::NO_SESSION_ID, Human(2).GetSessionID());
    EXPECT_EQ(1, Human(1).GetSessionID());
}

TEST_F(setup_commands, TheLocalMachinesPlayerLeadsHisCountryHereAndOthersLeadTheirsFromAfar)
{
    // Machine 1 is this machine. So the player seated on 1 leads his country locally, the player
    // on 2 leads his remotely, and a country nobody was given, VLS, stays with the computer.
    ASSERT_EQ(1u, m_pHeadless->AccessSession().GetInternalSessionID());
    Seat("Anna", 1);
    Seat("Bo", 2);
    ASSERT_TRUE(Assign("SRN", "---", 1));
    ASSERT_TRUE(Assign("CRV", "---", 2));

    EXPECT_EQ(Tag("SRN").GetID(), Human(1).GetCountryTag().GetID());
    EXPECT_EQ(Tag("CRV").GetID(), Human(2).GetCountryTag().GetID());
    EXPECT_TRUE(Human(1).IsPrimary());
    EXPECT_TRUE(Human(2).IsPrimary());
    EXPECT_EQ(CONTROLLER_LOCAL_PLAYER, ControllerOf("SRN"));
    EXPECT_EQ(CONTROLLER_REMOTE_PLAYER, ControllerOf("CRV"));
    EXPECT_EQ(CONTROLLER_COMPUTER, ControllerOf("VLS"));
    // The game's own player country follows the local primary human, not the remote one.
    EXPECT_EQ(Tag("SRN").GetID(), m_pGame->GetPlayer().GetID());
    // Each count is exactly 1. The primary mark is logged only for the local player, and each
    // controller line is logged once per assignment.
    EXPECT_EQ(1, m_Log.Count(GameRelease.GetKey(), "Human Anna set as primary local"));
    EXPECT_EQ(1, m_Log.Count(GameAI.GetKey(), "Local player will control Anna"));
    EXPECT_EQ(1, m_Log.Count(GameAI.GetKey(), "Remote player will control Bo"));
}

// Both players end up holding CRV, but only the one assigned first becomes primary.
TEST_F(setup_commands, OfTwoPlayersOfOneCountryOnlyTheFirstAssignedIsPrimary)
{
    Seat("Bo", 2);
    Seat("Cy", 3);
    ASSERT_TRUE(Assign("CRV", "---", 2));
    ASSERT_TRUE(Assign("CRV", "---", 3));
    EXPECT_TRUE(Human(2).IsPrimary());
    EXPECT_FALSE(Human(3).IsPrimary());
    EXPECT_EQ(Tag("CRV").GetID(), Human(3).GetCountryTag().GetID());
    // Assigned again, the primary player loses the mark for a moment and takes it back: nobody else had it.
    ASSERT_TRUE(Assign("CRV", "---", 2));
    EXPECT_TRUE(Human(2).IsPrimary());
    EXPECT_FALSE(Human(3).IsPrimary());
    // The unset line comes from the reassignment just above. The earlier first assignment produced
    // no unset line.
    EXPECT_EQ(1, m_Log.Count(GameRelease.GetKey(), "Human Bo unset as primary local"));
}

TEST_F(setup_commands, ACountryGivenUpGoesToTheComputerOnlyWhenNoOtherMachineLeadsIt)
{
    Seat("Anna", 1);
    Seat("Bo", 2);
    Seat("Cy", 3);
    ASSERT_TRUE(Assign("SRN", "---", 1));
    ASSERT_TRUE(Assign("CRV", "---", 2));
    // From here CRV is led from two machines, 2 and 3.
    ASSERT_TRUE(Assign("CRV", "---", 3));

    // Cy still leads Corvalle from machine 3: it keeps its human controller when Bo moves on.
    ASSERT_TRUE(Assign("VLS", "CRV", 2));
    EXPECT_EQ(CONTROLLER_REMOTE_PLAYER, ControllerOf("CRV"));
    EXPECT_EQ(CONTROLLER_REMOTE_PLAYER, ControllerOf("VLS"));
    // No hand-over to the computer is logged when the country given up still has another leader.
    EXPECT_EQ(0, m_Log.Count(GameAI.GetKey(), "AI will control "));

    // Only Anna's own machine led Serrane: the computer takes it.
    ASSERT_TRUE(Assign("HRN", "SRN", 1));
    EXPECT_EQ(CONTROLLER_COMPUTER, ControllerOf("SRN"));
    EXPECT_EQ(CONTROLLER_LOCAL_PLAYER, ControllerOf("HRN"));
    // The log names the country by its display name, not by its tag, so the expected text is built
    // from the country's name.
    EXPECT_EQ(1, m_Log.Count(GameAI.GetKey(), "AI will control " + std::string(Country("SRN")->GetName().GetCharPtr())));
}

TEST_F(setup_commands, AMachineWithoutAPlayerGetsNoCountryButStillGivesUpTheOther)
{
    Seat("Bo", 2);
    ASSERT_TRUE(Assign("CRV", "---", 2));
    // The command is still valid and runs, although no player sits at machine 9. The error is
    // logged and EBH stays with the computer.
    ASSERT_TRUE(Assign("EBH", "CRV", 9));
    EXPECT_EQ(1, m_Log.Count(GameError.GetKey(), "Attempted to assign EBH to nonextistant human 9"));
    EXPECT_EQ(CONTROLLER_COMPUTER, ControllerOf("EBH"));
    // Bo's machine is another one: Corvalle stays his.
    EXPECT_EQ(CONTROLLER_REMOTE_PLAYER, ControllerOf("CRV"));
    // No player record was created for the unknown machine.
    EXPECT_EQ(1, m_pGame->GetHumans().GetCount());
}

// The country to take must be a valid tag the game holds. The country given up may be an empty
// tag, but if given it must also be one the game holds.
TEST_F(setup_commands, OnlyCountriesOfTheGameCanBeTakenOrGivenUp)
{
    // A well-formed tag whose ID the game does not hold, so validity must check membership and not
    // just form.
    CCountryTag const stranger("ZZZ", 999);
    struct SCase
    {
        CCountryTag m_Country;
        CCountryTag m_Other;
        bool m_bValid;
    };
    for (SCase const& Case : { SCase{ Tag("SRN"), CCountryTag(), true }, SCase{ CCountryTag(), CCountryTag(), false },
                               SCase{ Tag("XXX"), Tag("SRN"), false }, SCase{ stranger, CCountryTag(), false },
                               SCase{ Tag("SRN"), stranger, false }, SCase{ Tag("SRN"), Tag("CRV"), true } })
    {
        CSetCountryControllerCommand const command(Case.m_Country, Case.m_Other, 1);
        EXPECT_EQ(Case.m_bValid, command.IsValid())
            << Case.m_Country.GetTagString().GetCharPtr() << " " << Case.m_Other.GetTagString().GetCharPtr();
    }
}

// Clearing returns every country to the computer but keeps the players: both stay seated, and
// neither holds a valid country afterwards.
TEST_F(setup_commands, ClearingAllControllersHandsEveryCountryToTheComputer)
{
    Seat("Anna", 1);
    Seat("Bo", 2);
    ASSERT_TRUE(Assign("SRN", "---", 1));
    ASSERT_TRUE(Assign("CRV", "---", 2));
    CClearAllControllersCommand clear;
    ASSERT_TRUE(Run(clear));
    for (CCountry const* pCountry : m_pGame->GetCountries())
    {
        // The country list may hold empty slots, so they are skipped rather than dereferenced.
        if (pCountry != nullptr)
        {
            EXPECT_EQ(CONTROLLER_COMPUTER, m_pGame->GetControllerType(pCountry->GetCountryTag()))
                << pCountry->GetCountryTag().GetTagString().GetCharPtr();
        }
    }
    EXPECT_EQ(2, m_pGame->GetHumans().GetCount());
    for (CHuman const& human : m_pGame->GetHumans())
    {
        EXPECT_FALSE(human.GetCountryTag().IsValid()) << human.GetName().GetCharPtr();
    }
}

TEST_F(setup_commands, PostedThroughTheSessionTheyRunInOrderAndAreKeptForJoiningMachines)
{
    CSession& session = m_pHeadless->AccessSession();
    // The session may already keep commands from setting up the fixture, so the counts below are
    // taken relative to this starting number.
    int32_t const keptBefore = session.GetKeptCommands().GetCount();
    session.Post(new CAddPlayer(CString("Anna"), 1, true));
    session.Post(new CSetCountryControllerCommand(Tag("SRN"), CCountryTag(), 1));
    session.Post(new CAddPlayer(CString(""), 1, true));
    // Nothing runs until Update, and it runs the posted commands in posting order. That is why the
    // country assignment finds the player the first command added.
    session.Update();

    EXPECT_EQ(CONTROLLER_LOCAL_PLAYER, ControllerOf("SRN"));
    EXPECT_EQ(Tag("SRN").GetID(), Human(1).GetCountryTag().GetID());
    // The invalid one is neither run nor kept.
    std::vector<CCommand const*> kept;
    for (CCommand const* pCommand : session.GetKeptCommands())
    {
        kept.push_back(pCommand);
    }
    // Exactly two commands are added: the join and the assignment, and not the refused empty-name
    // join.
    ASSERT_EQ(static_cast<size_t>(keptBefore) + 2, kept.size());
    // The casts check both the kind and the order of the kept commands, which a machine joining
    // later would replay in this order.
    EXPECT_NE(nullptr, dynamic_cast<CAddPlayer const*>(kept[static_cast<size_t>(keptBefore)]));
    EXPECT_NE(nullptr, dynamic_cast<CSetCountryControllerCommand const*>(kept[static_cast<size_t>(keptBefore) + 1]));
}

// A lobby registered as the set-up screen or the in-game lobby: it notes what it hears.
class CNotingLobby : public CLobbyInterface, public CIngameLobby
{
public:
    // The lobby interface base takes the ID it is known by; the in-game lobby base needs no
    // arguments. One object can therefore stand in for either role.
    explicit CNotingLobby(CID const& id)
        : CLobbyInterface(id, CString())
    {
    }

    // Each handler appends one line to m_Heard, so a test can compare the whole sequence of
    // notifications and their order at once.
    void OnStartAccepted() override { m_Heard.push_back("start accepted"); }
    void HumanAdded(CHuman const& human) override { m_Heard.push_back("added " + Name(human)); }
    void HumanRemoved(CHuman const& human) override { m_Heard.push_back("removed " + Name(human)); }
    void ContollerSet(CHuman const& human) override
    {
        m_Heard.push_back("controller " + Name(human) + " " + human.GetCountryTag().GetTagString().GetCharPtr());
    }
    // The flag passed with the reset is kept apart in the note, so the test can tell a clearing
    // reset from a plain one.
    void ResetGame(bool clear) override { m_Heard.push_back(clear ? "reset clear" : "reset"); }
    void PlayerArrived(CString const& name, int32_t machine) override
    {
        m_Heard.push_back(std::string("arrived ") + name.GetCharPtr() + " " + std::to_string(machine));
    }
    void PlayerLeft(CString const& name, int32_t machine) override
    {
        m_Heard.push_back(std::string("left ") + name.GetCharPtr() + " " + std::to_string(machine));
    }

    std::vector<std::string> m_Heard;

private:
    static std::string Name(CHuman const& human)
    {
        // Appending the session ID shows which machine a notice was about; in the tests it equals
        // the machine number the player joined from.
        return std::string(human.GetName().GetCharPtr()) + " " + std::to_string(human.GetSessionID());
    }
};

// An idler that notes the bookmark requests.
class CBookmarkIdler : public CHeadlessIdler
{
public:
    using CHeadlessIdler::CHeadlessIdler;
    // Records the bookmark's name key, so a test can compare it with the key of the bookmark the
    // command carried.
    void ApplyBookmark(SBookmarkBlock const& bookmark) override { m_Bookmark = bookmark.m_NameKey.GetCharPtr(); }
    // "cleared" marks the clear request apart from any bookmark name, which the test requires to
    // be non-empty.
    void ClearBookmark() override { m_Bookmark = "cleared"; }
    std::string m_Bookmark;
};

class session_control : public commandtest::command_game
{
protected:
    // The dynamic_cast on a reference throws std::bad_cast if the graphics owner is not a headless
    // idler. Tests that swap the owner must therefore restore it before calling this.
    CHeadlessIdler& Idler() { return dynamic_cast<CHeadlessIdler&>(*m_pGame->GetGraphicsOwner()); }
};

TEST_F(session_control, TheStartTheSaveAndTheAutosaveReachTheIdlerThroughTheSession)
{
    Post(new CStartGame());
    EXPECT_TRUE(Idler().IsStartGiven());

    // Giving the length keeps the embedded zero byte and everything after it, which a plain
    // C-string constructor would drop. The save must cross the session byte for byte.
    std::string const save = std::string("compressed \0\xA7 save", 18);
    CBlob blob;
    blob.Append(save.data(), static_cast<uint32_t>(save.size()));
    Post(new CLoadGame(blob));
    EXPECT_EQ(Idler().GetSave(), save);
    // Without a save there is nothing to load.
    EXPECT_FALSE(CLoadGame().IsValid());
    // Posting the empty, invalid load leaves the save received before in place, because the
    // session does not run invalid commands.
    Post(new CLoadGame());
    EXPECT_EQ(Idler().GetSave(), save);

    Post(new CAutosave(true));
    EXPECT_TRUE(Idler().IsAutosaveRequested());
    Post(new CAutosave(false));
    EXPECT_FALSE(Idler().IsAutosaveRequested());
    Post(new CQuit());
}

TEST_F(session_control, BookmarksReachTheIdlerAndWithoutAnyIdlerNothingHappens)
{
    // A noting idler replaces the game's graphics owner. The original is kept in pHeadless so it
    // can be put back at the end.
    CBookmarkIdler idler(&Session());
    CRZ5Idler* const pHeadless = m_pGame->GetGraphicsOwner();
    m_pGame->SetGraphicsOwner(&idler);
    CSelectBookmark select;
    commandfiller::CFiller filler;
    // The filler visits each member of the command and gives it a value, so the bookmark is valid
    // and carries a non-empty name key.
    CSelectBookmark::VisitMembers(select, filler);
    ASSERT_TRUE(select.IsValid());
    select.Execute();
    EXPECT_EQ(idler.m_Bookmark, select.GetBookmark().m_NameKey.GetCharPtr());
    EXPECT_NE(idler.m_Bookmark, "");
    CClearBookmark clear;
    clear.Execute();
    EXPECT_EQ(idler.m_Bookmark, "cleared");
    // With no graphics owner, each of these commands must return without effect and without
    // dereferencing a missing idler.
    m_pGame->SetGraphicsOwner(nullptr);
    for (CCommand* pCommand : std::initializer_list<CCommand*>{ &select, &clear })
    {
        pCommand->Execute();
    }
    CStartGame().Execute();
    CAutosave(true).Execute();
    CPauseGame(CString("Anna"), true, false).Execute();
    // The headless idler is restored before Idler() is called again, so the cast succeeds. The
    // check confirms that the pause executed without an owner did not reach it.
    m_pGame->SetGraphicsOwner(pHeadless);
    EXPECT_FALSE(Idler().IsPaused());
}

TEST_F(session_control, PausesFollowTheRulesOfHardAndSoftRequestsAndTheGrace)
{
    struct SStep
    {
        char const* m_Name;
        bool m_bHard;
        bool m_bOnlyWhenRunning;
        int32_t m_nSecondsBefore;
        bool m_bPaused;
        bool m_bHardPaused;
    };
    // Each row is pauser, hard, only-when-running, seconds passed before the request, then the
    // expected paused and hard-paused states. The rows run in order on the same game.
    SStep const steps[] = {
        { "Anna", false, false, 0, true, false },  // a soft pause by Anna
        { "Bert", false, false, 10, true, false }, // Bert within the grace: still paused
        { "Anna", false, false, 0, false, false }, // Anna resumes her own pause
        { "Anna", false, false, 0, true, false },  // Anna pauses again
        { "Bert", false, false, 30, false, false }, // the grace has run out: Bert resumes
        { "Bert", false, true, 0, true, false },   // a pause only when running: it runs, so it pauses
        { "Anna", false, true, 0, true, false },   // already paused: nothing, whatever is asked
        { "Anna", true, true, 0, true, false },    // not even a hard request
        { "Anna", true, false, 0, true, true },    // a hard pause
        { "Bert", false, false, 60, true, true },  // a soft request leaves a hard pause alone
        { "Anna", false, false, 0, true, true },   // even from the one who paused
        { "Bert", true, false, 0, false, false },  // a hard request lifts it
        { "Bert", true, false, 0, true, true },    // and pauses hard a running game
    };
    int step = 0;
    for (SStep const& s : steps)
    {
        // The step index identifies the failing row, since every row looks alike in the failure
        // output.
        SCOPED_TRACE(step++);
        // Time passes on the pause clock before the request, so another player's soft resume fails
        // after 10 seconds but succeeds after 30 more.
        Idler().PassPausedSeconds(s.m_nSecondsBefore);
        Post(new CPauseGame(CString(s.m_Name), s.m_bHard, s.m_bOnlyWhenRunning));
        EXPECT_EQ(Idler().IsPaused(), s.m_bPaused);
        EXPECT_EQ(Idler().IsForcedPause(), s.m_bHardPaused);
    }
}

// The master's outcome travels with the request: an outcome out of range is refused, one a sender wrote in is never
// taken where no idler judged it, and a judged outcome read back is the state every machine takes.
TEST_F(session_control, APauseRequestCarriesTheOutcomeTheMasterJudged)
{
    CPauseGame judged(CString("Anna"), false, false);
    // OnOrdered judges the request with this machine's idler and writes the outcome and the pauser
    // into the command. It does not pause anything.
    judged.OnOrdered();
    EXPECT_EQ(judged.GetOutcome(), CPauseGame::OUTCOME_PAUSED);
    EXPECT_EQ(support::TextOf(judged.GetPauser()), "Anna");
    EXPECT_FALSE(Idler().IsPaused()) << "judging changes nothing before the request executes";

    commandtest::ExpectRoundTrip(judged);
    commandtest::ExpectDamagedFormsAreHarmless(judged, 60);
    // Resets the pause state to its default before the read-back part, whatever the checks above
    // left behind.
    Idler().SetPauseState(SPauseState());

    // A machine takes the outcome carried, whatever its own rules would make of the request: Bert's request, which
    // would pause the running game here, leaves it paused by Anna, and then running.
    std::unique_ptr<CCommand> const pPaused =
        commandtest::ReadBack("pausegame = { name = \"Bert\" result = 1 who = \"Anna\" }", false);
    ASSERT_NE(pPaused, nullptr);
    ASSERT_TRUE(pPaused->IsValid());
    pPaused->Execute();
    EXPECT_TRUE(Idler().IsPaused());
    EXPECT_FALSE(Idler().IsForcedPause());
    EXPECT_EQ(support::TextOf(Idler().GetPauserName()), "Anna");
    // Taking a carried paused outcome also restarts the grace countdown at its full length.
    EXPECT_EQ(Idler().GetPauseCountdown(), CGameIdler::PAUSE_GRACE_SECONDS);
    std::unique_ptr<CCommand> const pResumed =
        commandtest::ReadBack("pausegame = { name = \"Bert\" value = yes result = 0 who = \"Anna\" }", false);
    ASSERT_NE(pResumed, nullptr);
    pResumed->Execute();
    EXPECT_FALSE(Idler().IsPaused());

    struct SOutcomeCase
    {
        int32_t m_nOutcome;
        bool m_bValid;
    };
    // Outcomes from -1 to 2 read as valid. Anything outside that range, including both integer
    // extremes, makes the command invalid.
    for (SOutcomeCase const& c : { SOutcomeCase{ -1, true }, SOutcomeCase{ 0, true }, SOutcomeCase{ 2, true },
                                   SOutcomeCase{ -2, false }, SOutcomeCase{ 3, false }, SOutcomeCase{ INT_MIN, false },
                                   SOutcomeCase{ INT_MAX, false } })
    {
        SCOPED_TRACE(c.m_nOutcome);
        std::string const text = "pausegame = { name = \"Bert\" value = no option = no result = " +
                                 std::to_string(c.m_nOutcome) + " who = \"Bert\" }";
        std::unique_ptr<CCommand> const pRead = commandtest::ReadBack(text, false);
        ASSERT_NE(pRead, nullptr);
        EXPECT_EQ(pRead->IsValid(), c.m_bValid);
    }

    // Without an idler to judge it, a request keeps nothing of what its sender wrote in.
    std::unique_ptr<CCommand> const pForged =
        commandtest::ReadBack("pausegame = { name = \"Bert\" result = 2 who = \"Bert\" }", false);
    ASSERT_NE(pForged, nullptr);
    // The owner is removed only for the judging call and put back at once, so the cast in Idler()
    // still works later in this test and in teardown.
    CRZ5Idler* const pOwner = m_pGame->GetGraphicsOwner();
    m_pGame->SetGraphicsOwner(nullptr);
    pForged->OnOrdered();
    m_pGame->SetGraphicsOwner(pOwner);
    auto const& forged = dynamic_cast<CPauseGame const&>(*pForged);
    // Judging without an idler discards the outcome and pauser read from the text, rather than
    // keeping what the sender wrote.
    EXPECT_EQ(forged.GetOutcome(), CPauseGame::OUTCOME_NOT_JUDGED);
    EXPECT_TRUE(forged.GetPauser().IsEmpty());
}

TEST_F(session_control, TheDifficultyIsOneOfFive)
{
    struct SCase
    {
        int32_t m_nDifficulty;
        bool m_bValid;
    };
    for (SCase const& c : { SCase{ 0, true }, SCase{ 2, true }, SCase{ 4, true }, SCase{ -1, false },
                            SCase{ 5, false }, SCase{ INT_MIN, false }, SCase{ INT_MAX, false } })
    {
        SCOPED_TRACE(c.m_nDifficulty);
        // Each row starts from NORMAL, so a refused value can be seen leaving the difficulty
        // unchanged rather than holding the previous row's value.
        Post(new CSetDifficulty(CSetDifficulty::NORMAL));
        EXPECT_EQ(CSetDifficulty(c.m_nDifficulty).IsValid(), c.m_bValid);
        Post(new CSetDifficulty(c.m_nDifficulty));
        // Only values 0 to 4 take effect. A refused command never runs, so NORMAL remains.
        EXPECT_EQ(CSetDifficulty::GetCurrent(), c.m_bValid ? c.m_nDifficulty : CSetDifficulty::NORMAL);
    }
}

TEST_F(session_control, ASeedAndCountGiveEveryMachineTheSameGeneratorAndTheNextCheckStartsThere)
{
    struct SCase
    {
        int32_t m_nSeed;
        int32_t m_nCount;
    };
    for (SCase const& c : { SCase{ 0, 0 }, SCase{ 12345, 0 }, SCase{ 12345, 7 }, SCase{ -5, 1000000 },
                            SCase{ INT_MAX, INT_MIN } })
    {
        SCOPED_TRACE(c.m_nSeed);
        // One draw first moves the generator away from any earlier state, so the check below shows
        // the command really set it.
        CRandom::GetInteger(1);
        Post(new CSetRandomSeed(c.m_nSeed, c.m_nCount));
        EXPECT_EQ(CSystem::_nSeed, c.m_nSeed);
        EXPECT_EQ(CSystem::_nRandomCount, c.m_nCount);
        // The state must equal the seed stepped count times. Both signed values go through
        // uint32_t, so a negative seed or count is stepped as its unsigned form.
        EXPECT_EQ(static_cast<uint32_t>(CRandom::GetState()),
                  random_rules::StepMany(static_cast<uint32_t>(c.m_nSeed), static_cast<uint32_t>(c.m_nCount)));
        EXPECT_EQ(m_pGame->GetRecordedSeed(), c.m_nSeed);
        EXPECT_EQ(m_pGame->GetRecordedDrawCount(), c.m_nCount);
        // The same draws from the same seed give the same values: a second machine, by hand.
        worldgame::CHandRandom hand(CRandom::GetState());
        EXPECT_EQ(CRandom::GetInteger(2), hand.Next());
        EXPECT_EQ(CRandom::GetInteger(3), hand.Next());
    }
}

TEST_F(session_control, TheComputerTakesOverOnlyACountryOfTheGame)
{
    // SRN becomes the local player's country, so the hand-over below has a human controller to
    // replace.
    PlayAs("SRN");
    EXPECT_FALSE(CStartAICommand(CCountryTag()).IsValid());
    EXPECT_FALSE(CStartAICommand(Tag("ZZZ")).IsValid());
    // Posting the invalid empty-tag command leaves the local controller in place, because the
    // session never runs it.
    Post(new CStartAICommand(CCountryTag()));
    ASSERT_EQ(m_pGame->GetControllerType(Tag("SRN")), CONTROLLER_LOCAL_PLAYER);
    Post(new CStartAICommand(Tag("SRN")));
    EXPECT_EQ(m_pGame->GetControllerType(Tag("SRN")), CONTROLLER_COMPUTER);
    int opponents = 0;
    // Exactly one computer opponent plays SRN after the hand-over, not none and not two.
    for (CRZ5AI const* pAI : m_pGame->GetComputerOpponents())
    {
        opponents += pAI->GetCountry().GetID() == Tag("SRN").GetID() ? 1 : 0;
    }
    EXPECT_EQ(opponents, 1);
}

TEST_F(session_control, TheStartDateAppliesTheHistoryInBetweenOnlyWhenItMoves)
{
    CRZ5Date const today = m_pGame->GetDate();
    // History runs are counted by their log line, relative to the count before, since set-up may
    // already have logged some.
    int const before = Logged("Executing History");
    Post(new CSetHistoryDate(today));
    EXPECT_EQ(m_pGame->GetDate(), today);
    EXPECT_EQ(Logged("Executing History"), before);
    CRZ5Date const later(1460, 0, 0);
    Post(new CSetHistoryDate(later));
    EXPECT_EQ(m_pGame->GetDate(), later);
    EXPECT_EQ(Logged("Executing History"), before + 1);
}

TEST_F(session_control, TheLobbiesHearOfPlayersControllersAndResets)
{
    // Without a lobby the game's part still happens.
    Post(new CResetGame(true));
    Post(new CAddPlayer(CString("Anna"), 2, true));
    EXPECT_EQ(m_pGame->GetHuman(2).GetName(), CString("Anna"));

    // This lobby is created after the first join, so its notes begin with the second player.
    CNotingLobby lobby(METASERVER_LOBBYHANDLER);
    Post(new CAddPlayer(CString("Bert"), 3, true));
    Post(new CSetCountryControllerCommand(Tag("CRV"), CCountryTag(), 3));
    Post(new CAddPlayer(CString("Bert"), 3, false));
    Post(new CResetGame(false));
    Post(new CResetGame(true));
    EXPECT_EQ(lobby.m_Heard, (std::vector<std::string>{ "added Bert 3", "controller Bert 3 CRV", "removed Bert 3", "reset",
                                                        "reset clear" }));

    // The lobby object and the reference share an ID, and that is how the connected-player command
    // reaches it.
    CNotingLobby ingame(CID(0, 38));
    CRef<CIngameLobby> const reference(CID(0, 38), CString("game"));
    Post(new CPlayerConnected(CString("Carl"), 4, true, reference));
    Post(new CPlayerConnected(CString("Carl"), 4, false, reference));
    EXPECT_EQ(ingame.m_Heard, (std::vector<std::string>{ "arrived Carl 4", "left Carl 4" }));
    // A reference that resolves to nothing, or to an object that is no in-game lobby, is refused.
    EXPECT_FALSE(CPlayerConnected(CString("Carl"), 4, true, CRef<CIngameLobby>()).IsValid());
    // An object exists at this ID but is not an in-game lobby, so a reference typed as one must
    // fail to resolve.
    CReferenceObject other(CID(0, 39), CString());
    CRef<CIngameLobby> const wrong(CID(0, 39), CString("game"));
    EXPECT_FALSE(CPlayerConnected(CString("Carl"), 4, true, wrong).IsValid());
}

TEST_F(session_control, WrittenFormsRoundTripAndDamagedOnesAreHarmless)
{
    CBlob blob;
    blob.Append("save", 4);
    std::unique_ptr<CCommand> const commands[] = {
        std::make_unique<CStartGame>(),
        std::make_unique<CQuit>(),
        std::make_unique<CSelectBookmark>(),
        std::make_unique<CClearBookmark>(),
        std::make_unique<CLoadGame>(blob),
        std::make_unique<CResetGame>(true),
        std::make_unique<CSetDifficulty>(4),
        std::make_unique<CSetHistoryDate>(CRZ5Date(1460, 2, 3)),
        std::make_unique<CStartAICommand>(Tag("SRN")),
        std::make_unique<CPlayerConnected>(CString("Carl"), 4, false, CRef<CIngameLobby>()),
        std::make_unique<CSetRandomSeed>(77, 9),
        std::make_unique<CPauseGame>(CString("Anna"), true, true),
        std::make_unique<CAutosave>(true),
    };
    for (std::unique_ptr<CCommand> const& pCommand : commands)
    {
        // The token type names the failing command in the trace.
        SCOPED_TRACE(pCommand->GetSpecificTokenType());
        commandtest::ExpectRoundTrip(*pCommand);
        // The same damage count is used here as in the pause test above.
        commandtest::ExpectDamagedFormsAreHarmless(*pCommand, 60);
    }
}

// The binary form of a text, token for token: what a peer's packet of the same statements holds.
std::string BinaryOf(std::string const& text)
{
    // Each token is read until ReadToken returns 0 and is written unchanged to a binary output, so
    // the result is the binary form of the same statements.
    support::CMemoryReader reader(text);
    support::COutput output(true);
    while (reader->ReadToken() != 0)
    {
        output->Write(reader->GetLast());
    }
    return output.Bytes();
}

// A date that is not a day of the calendar (before 1 January of year 0, or with a time of day) would be written as a
// text that reads back as another date, so that the machines, or a command log replayed, would hold another command.
struct SDateOutsideTheCalendar
{
    // m_pName names the generated test. m_pText is the command in text form, which BinaryOf also
    // turns into binary form.
    char const* m_pName;
    char const* m_pText;
};

class dates_outside_the_calendar : public session_control, public ::testing::WithParamInterface<SDateOutsideTheCalendar>
{
};

TEST_P(dates_outside_the_calendar, AreRefusedWithTheirCommandInEitherForm)
{
    // Collects what the failing reads log, for the length of this test.
    support::CLogRecorder quiet;
    std::string const text = GetParam().m_pText;
    // A null command means the read failed outright, in text form and then in binary form.
    EXPECT_EQ(commandtest::ReadBack(text, false), nullptr) << text;
    EXPECT_EQ(commandtest::ReadBack(BinaryOf(text), true), nullptr) << text;
}

// The name generator takes each row's m_pName, so the names must be unique and made only of
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(
    Forms, dates_outside_the_calendar,
    ::testing::Values(
        // "0.1." reads as the day before day 0, which writes as "0.0.0", which reads back as 1.1.1.
        SDateOutsideTheCalendar{ "BookmarkDayBeforeDayZero", "selectbookmark={ bookmark={ name=\"B\" date=\"0.1.\" } }" },
        SDateOutsideTheCalendar{ "BookmarkNegativeYear", "selectbookmark={ bookmark={ date=\"-5.3.1\" } }" },
        SDateOutsideTheCalendar{ "StartDateNegativeYear", "sethistoricaldate={ date={ year=-5 month=2 day=0 } }" },
        SDateOutsideTheCalendar{ "StartDateMonthBeforeJanuary", "sethistoricaldate={ date={ year=0 day=-1 } }" },
        // The binary form's 64-bit value: one microsecond past 1 January 1453, and the day before day 0.
        SDateOutsideTheCalendar{ "StartDateWithATimeOfDay",
                                 "sethistoricaldate={ date={ lower=214851584 upper=1084410545 } }" },
        SDateOutsideTheCalendar{ "StartDateBeforeDayZeroAsValue",
                                 "sethistoricaldate={ date={ lower=3794313215 upper=1073741803 } }" },
        SDateOutsideTheCalendar{ "LeaderActivationBeforeDayZero",
                                 "create_leader={ leader={ name=\"L\" activation=\"0.1.0\" } }" }),
    [](::testing::TestParamInfo<SDateOutsideTheCalendar> const& info) { return std::string(info.param.m_pName); });

TEST_F(session_control, DatesOfTheCalendarReadAndWriteBackAsThemselves)
{
    struct SCase
    {
        char const* m_pText;
        char const* m_pDate;
    };
    // Month and day past their ends run on into the next ones, and then write as that day.
    SCase const cases[] = {
        { "selectbookmark={ bookmark={ name=\"B\" date=\"0.1.1\" } }", "0.1.1" },
        { "selectbookmark={ bookmark={ date=\"1453.13.40\" } }", "1454.2.9" },
        { "selectbookmark={ bookmark={ date=\"1453.nov.11\" } }", "1453.11.11" },
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_pText);
        for (bool const binary : { false, true })
        {
            std::unique_ptr<CCommand> const pRead =
                commandtest::ReadBack(binary ? BinaryOf(c.m_pText) : std::string(c.m_pText), binary);
            ASSERT_NE(pRead, nullptr);
            auto const& select = dynamic_cast<CSelectBookmark const&>(*pRead);
            EXPECT_EQ(std::string(select.GetBookmark().m_Date.GetRz5String().GetCharPtr()), c.m_pDate);
            // The date read must also write and read back unchanged, so it stays the same date on
            // every machine.
            commandtest::ExpectRoundTrip(*pRead);
        }
    }
    // The first day of the calendar as its 64-bit value, and as the command writes it.
    std::unique_ptr<CCommand> const pDayZero = commandtest::ReadBack(
        BinaryOf("sethistoricaldate={ date={ lower=4294967295 upper=1073741823 } }"), true);
    ASSERT_NE(pDayZero, nullptr);
    EXPECT_EQ(dynamic_cast<CSetHistoryDate const&>(*pDayZero).GetDate(), CRZ5Date(0, 0, 0));
    commandtest::ExpectRoundTrip(CSetHistoryDate(CRZ5Date(0, 0, 0)));
}

TEST_F(session_control, TheHostSetsTheGameUpAndOnlyAPlayersMachineOrTheHostHandsHisCountryToTheComputer)
{
    // Machine 1 is the host, the one whose judgement MayMachineCommand is given as master.
    constexpr uint32_t MASTER = 1;
    Post(new CAddPlayer(CString("Anna"), 2, true));
    Post(new CSetCountryControllerCommand(Tag("SRN"), CCountryTag(), 2));
    // SRN is now led from machine 2 by a player, while CRV is led by nobody.
    ASSERT_EQ(m_pGame->GetControllerType(Tag("SRN")), CONTROLLER_REMOTE_PLAYER);
    CBlob blob;
    blob.Append("save", 4);
    struct SCase
    {
        char const* m_Name;
        // A factory per row lets commands of different types sit in one vector, and each row
        // builds its own fresh command.
        std::function<std::unique_ptr<CCommand>()> m_Make;
        uint32_t m_nMachine;
        bool m_bMay;
    };
    // Returns a factory rather than a command, so each row built from it gets its own command for
    // its tag.
    auto const startAI = [](char const* tag) {
        return [tag]() -> std::unique_ptr<CCommand> { return std::make_unique<CStartAICommand>(Tag(tag)); };
    };
    // Giving a country to the computer is allowed to the machine that leads it and to the host.
    // The difficulty, the seed and a save are allowed only to the host, while a pause is allowed
    // to a player.
    std::vector<SCase> const cases = {
        { "a player gives up his country", startAI("SRN"), 2, true },
        { "another player gives it up", startAI("SRN"), 3, false },
        { "the host gives up a player's country", startAI("SRN"), MASTER, true },
        { "a player gives the computer its own country", startAI("CRV"), 2, false },
        { "the host gives the computer its own country", startAI("CRV"), MASTER, true },
        { "a player sets the difficulty", [] { return std::make_unique<CSetDifficulty>(1); }, 2, false },
        { "the host sets the difficulty", [] { return std::make_unique<CSetDifficulty>(1); }, MASTER, true },
        { "a player seeds the generator", [] { return std::make_unique<CSetRandomSeed>(5, 0); }, 2, false },
        { "the host seeds the generator", [] { return std::make_unique<CSetRandomSeed>(5, 0); }, MASTER, true },
        { "a player sends a save", [&blob] { return std::make_unique<CLoadGame>(blob); }, 2, false },
        { "the host sends a save", [&blob] { return std::make_unique<CLoadGame>(blob); }, MASTER, true },
        { "a player pauses", [] { return std::make_unique<CPauseGame>(CString("Anna"), false, false); }, 2, true },
    };
    for (SCase const& c : cases)
    {
        std::unique_ptr<CCommand> const pCommand = c.m_Make();
        // Only the permission is judged here. The command is built but never posted or executed.
        EXPECT_EQ(commandauthority::MayMachineCommand(*m_pGame, *pCommand, c.m_nMachine, MASTER), c.m_bMay) << c.m_Name;
    }
}
} // namespace
