// The screen's selection never changes the game by itself: a session of clicks, boxes, groups and deselections that
// posts nothing ends with the digest of the same game left alone, and the orders it posts end where a command-log
// replay of them ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "game/session/commandlog.h"
#include "game/world/digest.h"
#include "support/scratchfolder.h"
#include "views/ingame/unitscreen.h"

namespace
{
using unitscreen::CScriptedUnitScreen;

// Each run lasts this many days; the order test runs twice as many in its plain game, because its
// recorded session is two runs of this length back to back.
constexpr int32_t UNIT_SESSION_DAYS = 40;

// Unlike unit_screen_world, games are started on demand, so one test can play several games from
// the same start and compare their digests.
class unit_session_games : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(samplegame::LoadWorldAndMap()); }
    static void TearDownTestSuite() { samplegame::UnloadWorldAndMap(); }
    // Ends whatever game the test left running, so the next test starts with no current game
    // state.
    void TearDown() override { EndGame(); }

    void NewGame()
    {
        // Any earlier game is ended first, so each new game starts from its start date with no
        // state left from the last one.
        EndGame();
        m_pHeadless = std::make_unique<CHeadlessGame>(CRZ5Date(1453, 4, 29));
        m_pGame = CCurrentGameState::AccessInstance();
        m_pScreen = std::make_unique<CScriptedUnitScreen>(Tag("SRN"), &m_pHeadless->AccessSession());
    }
    void EndGame()
    {
        // The screen goes first because it holds the session pointer taken from the headless game.
        m_pScreen.reset();
        m_pHeadless.reset();
        CCurrentGameState::UninitialiseInstance();
        // Cleared with the game state it pointed into.
        m_pGame = nullptr;
    }
    // The days run and the game's digest at their end.
    uint64_t RunAndDigest(int32_t nDays)
    {
        // The digest is taken only after all the days have run, so it covers every order executed
        // in them.
        m_pHeadless->RunDays(nDays);
        return ComputeDigest(*m_pGame);
    }

    static CCountryTag Tag(char const* pTag) { return CCountryDataBase::AccessInstance()->GetTag(pTag); }
    std::vector<CUnit*> Units(char const* pTag, bool bArmies) const
    {
        std::vector<CUnit*> Found;
        for (CUnit* pUnit : m_pGame->GetCountry(Tag(pTag))->GetUnits())
        {
            if (pUnit->IsArmy() == bArmies)
            {
                Found.push_back(pUnit);
            }
        }
        return Found;
    }
    // A neighbour of the unit's province that it may move to; null for none.
    CProvince* Destination(CUnit const* pUnit) const
    {
        CProvinceTemplate const* const pTemplate = pUnit->GetLocation()->GetTemplate();
        // Returns the first neighbour, in adjacency order, that exists and that the unit can move
        // to.
        for (int32_t i = 0; i < pTemplate->GetNumberOfAdjacencies(); ++i)
        {
            CProvince* const pNeighbour = m_pGame->GetProvince(pTemplate->GetNeighbour(i));
            if (pNeighbour != nullptr && pUnit->CanMoveTo(pNeighbour))
            {
                return pNeighbour;
            }
        }
        return nullptr;
    }
    static SMapPick PickOf(CProvince* pProvince, std::vector<CUnit*> Units = {})
    {
        SMapPick Pick;
        Pick.m_pProvince = pProvince;
        Pick.m_Units = std::move(Units);
        return Pick;
    }

    // One frame's worth of the player's idle hands: every kind of selection the screen makes, none of which orders.
    void Fidget(int32_t nFrame)
    {
        CInGameSelection& Selection = m_pScreen->Selection();
        CUnitViews& Views = m_pScreen->Views();
        std::vector<CUnit*> const Armies = Units("SRN", true);
        std::vector<CUnit*> const Foreign = Units("CRV", true);
        // Six cases cycle by frame number; frame 8 gives 8 % 6 = 2, the foreign clicks, so every
        // case recurs every six frames.
        switch (nFrame % 6)
        {
        case 0:
            // Box-selects from the map origin to (2000, 0, 2000), then stores what was shown in
            // group 1, which cases 3 and 5 recall later.
            m_pScreen->Drag(CVector3<float>(0.0f, 0.0f, 0.0f), CVector3<float>(2000.0f, 0.0f, 2000.0f));
            Views.PerformGroupAction(1, true);
            break;
        case 1:
            if (!Armies.empty())
            {
                // The same pick clicked twice, so a repeated click on an already selected stack is
                // exercised too.
                m_pScreen->Click(PickOf(Armies[0]->GetLocation(), Armies));
                m_pScreen->Click(PickOf(Armies[0]->GetLocation(), Armies));
            }
            Views.Reorg();
            break;
        case 2:
            if (!Foreign.empty())
            {
                // Another country's armies, first shift-clicked and then clicked plainly;
                // selecting units the player does not own must not order them either.
                m_pScreen->Click(PickOf(Foreign[0]->GetLocation(), Foreign), true);
                m_pScreen->Click(PickOf(Foreign[0]->GetLocation(), Foreign));
            }
            // Only queues the deselection; ApplyPendingDeselections below carries it out in the
            // same frame.
            Selection.DeselectAsSoonAsPossible(nullptr);
            break;
        case 3:
            // A second recall of the same group centres the view instead of reselecting, and that
            // centring only changes the scripted screen.
            Views.PerformGroupAction(1, false);
            Views.PerformGroupAction(1, false);
            Views.HideReorganise();
            break;
        case 4:
            Selection.Deselect(nullptr);
            m_pScreen->Click(PickOf(nullptr));
            break;
        default:
            Views.PerformGroupAction(1, false);
            Selection.DeselectAll();
            break;
        }
        // The frame's own steps.
        Selection.ApplyPendingDeselections();
        Selection.DropVanishedUnits();
        Views.UpdatePanels();
        Views.EnableReorganiseBySelection();
        Views.UpdateUnitViewsAndButtons(m_pGame->GetCountry(Tag("SRN")));
        Views.CloseSiegeViewWhenNothingSelected();
    }

    std::unique_ptr<CHeadlessGame> m_pHeadless;
    CCurrentGameState* m_pGame = nullptr;
    std::unique_ptr<CScriptedUnitScreen> m_pScreen;
};
} // namespace

TEST_F(unit_session_games, SelectionsThatOrderNothingLeaveTheGameAsItWas)
{
    NewGame();
    // The baseline: the same start run with no screen activity at all.
    uint64_t const nAlone = RunAndDigest(UNIT_SESSION_DAYS);

    NewGame();
    int32_t nFrame = 0;
    int32_t nPosted = 0;
    m_pHeadless->SetPostHook(
        [&nPosted](CCommand const& Command)
        {
            // Counts only commands the command log would record; returning true lets every command
            // through.
            nPosted += commandlog::IsRecorded(Command) ? 1 : 0;
            return true;
        });
    m_pHeadless->SetFrameEndHook([this, &nFrame]() { Fidget(nFrame++); });
    uint64_t const nWatched = RunAndDigest(UNIT_SESSION_DAYS);
    // The hook captures the local frame counter, so it is cleared before the test's locals go.
    m_pHeadless->SetFrameEndHook({});
    // More than six frames means each of the six cases ran at least once.
    EXPECT_GT(nFrame, 6);
    EXPECT_EQ(nPosted, 0);
    EXPECT_EQ(nWatched, nAlone);
}

TEST_F(unit_session_games, OrdersFromTheScreenEndWhereTheirCommandLogsReplayEnds)
{
    std::filesystem::path const Log = support::FreshTestFolder() / "orders.txt";
    std::string Problem;
    NewGame();
    // Twice the days, matching the two runs of the recorded session below.
    uint64_t const nAlone = RunAndDigest(2 * UNIT_SESSION_DAYS);

    NewGame();
    uint64_t nOrdered = 0;
    {
        // Scoped to this block, so the recorder is gone before the replay game starts.
        commandlog::CRecorder Recorder(*m_pHeadless, false);
        ASSERT_TRUE(Recorder.Open(Log.string(), Problem)) << Problem;
        std::vector<CUnit*> const Armies = Units("SRN", true);
        // The sample game starts Serrane with exactly two armies.
        ASSERT_EQ(Armies.size(), 2u);
        CProvince* const pTarget = Destination(Armies[1]);
        ASSERT_NE(pTarget, nullptr);
        // A move by a right click; both armies merged (refused when the game executes it, as they stand apart).
        m_pScreen->Click(PickOf(Armies[1]->GetLocation(), {Armies[1]}));
        m_pScreen->Selection().OnRightButtonUp(pTarget, false);
        m_pScreen->Drag(CVector3<float>(0.0f, 0.0f, 0.0f), CVector3<float>(2000.0f, 0.0f, 2000.0f));
        m_pScreen->Views().Merge();
        m_pHeadless->RunDays(UNIT_SESSION_DAYS);
        // Back home again, and the first army told to stay where it is.
        m_pScreen->Click(PickOf(Armies[1]->GetLocation(), {Armies[1]}));
        m_pScreen->Selection().OnRightButtonUp(Armies[0]->GetLocation(), true);
        m_pScreen->Click(PickOf(Armies[0]->GetLocation(), {Armies[0]}));
        m_pScreen->Selection().OnRightButtonUp(Armies[0]->GetLocation(), false);
        nOrdered = RunAndDigest(UNIT_SESSION_DAYS);
        // At least the two right-click moves and the merge; the stay order may add one more.
        EXPECT_GE(Recorder.GetCount(), 3);
        ASSERT_TRUE(Recorder.Close(false));
    }
    EXPECT_NE(nOrdered, nAlone) << "the orders changed the game";

    commandlog::SLog Replayed;
    // Read against the games' own start date, so the entries fall on the same days in the replay.
    ASSERT_TRUE(commandlog::ReadFile(Log.string(), CRZ5Date(1453, 4, 29), Replayed, Problem)) << Problem;
    EXPECT_TRUE(Replayed.m_Problems.empty());
    NewGame();
    commandlog::CReplay Replay(*m_pHeadless, Replayed);
    // A fresh game replaying only the log over the same days must reach the recorded session's
    // digest.
    EXPECT_EQ(RunAndDigest(2 * UNIT_SESSION_DAYS), nOrdered);
    EXPECT_EQ(Replay.GetPosted(), static_cast<int32_t>(Replayed.m_Entries.size()));
}
