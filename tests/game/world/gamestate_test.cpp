// The game state: speed, humans and controllers, clearing, the computer opponents' start and the state's save form.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/id.h"
#include "engine/data/keywordids.h"
#include "engine/data/writer.h"
#include "game/ai/aiking.h"
#include "game/ai/airouter.h"
#include "game/ai/rz5ai.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/war/war.h"
#include "game/world/digest.h"
#include "game/world/gamelog.h"
#include "game/world/revoltmanager.h"
#include "gamefixture.h"
#include "support/logrecorder.h"

using testgame::game_on_sample_world;

namespace
{
// One speed case: the value handed to SetGamespeed and the value expected back.
struct SSpeedCase
{
    int32_t m_nAsked;
    int32_t m_nStored;
};

class game_speed : public game_on_sample_world, public ::testing::WithParamInterface<SSpeedCase>
{
};
} // namespace

TEST_P(game_speed, IsKeptWithinZeroToFour)
{
    m_pGame->SetGamespeed(GetParam().m_nAsked);
    EXPECT_EQ(GetParam().m_nStored, m_pGame->GetGamespeed());
}

// Worked: 7 becomes 4, -2 becomes 0, and the two int32 extremes become 0 and 4; values inside the
// range are kept.
INSTANTIATE_TEST_SUITE_P(Speeds, game_speed,
                         ::testing::Values(SSpeedCase{ 7, 4 }, SSpeedCase{ -2, 0 }, SSpeedCase{ 0, 0 },
                                           SSpeedCase{ 4, 4 }, SSpeedCase{ 2, 2 }, SSpeedCase{ INT32_MIN, 0 },
                                           SSpeedCase{ INT32_MAX, 4 }));

TEST_F(game_on_sample_world, IsSetUpOnTheCountryDatabaseWithEveryCountryComputerRun)
{
    // Each database country is the same object the game returns for its tag. With no map loaded
    // there are no provinces, and the player is the default tag "---".
    ASSERT_EQ(CCountryDataBase::AccessInstance()->GetCount(), NumberOfCountries());
    for (int32_t index = 0; index < NumberOfCountries(); ++index)
    {
        CCountryTag const tag = CCountryDataBase::AccessInstance()->IDToTag(index);
        EXPECT_EQ(CCountryDataBase::AccessInstance()->GetCountries()[static_cast<size_t>(index)], m_pGame->GetCountry(tag));
        EXPECT_TRUE(m_pGame->IsControllerAI(tag)) << tag.GetTag();
    }
    EXPECT_EQ(0, m_pGame->GetMaxNumberOfProvinces());
    EXPECT_STREQ("---", m_pGame->GetPlayer().GetTag());
}

TEST_F(game_on_sample_world, UnknownSessionIdGivesTheDefaultHuman)
{
    m_pGame->AddHuman(CHuman(CString("Anna"), 3));
    // Session 4 has no human, so a default comes back: empty name, session ID -1, empty tag.
    CHuman const& human = m_pGame->GetHuman(4);
    EXPECT_EQ(CString(), human.GetName());
    EXPECT_EQ(-1, human.GetSessionID());
    EXPECT_STREQ("---", human.GetCountryTag().GetTag());
    EXPECT_EQ(CString("Anna"), m_pGame->GetHuman(3).GetName());
}

TEST_F(game_on_sample_world, HumansAreFoundAndRemovedBySessionIdAlone)
{
    m_pGame->AddHuman(CHuman(CString("Anna"), 3));
    m_pGame->AddHuman(CHuman(CString("Bert"), 5));
    // HasHumansChanged reports the change and resets it, so a second call gives false.
    EXPECT_TRUE(m_pGame->HasHumansChanged());
    EXPECT_FALSE(m_pGame->HasHumansChanged());
    // Only the session ID is matched: a human with a different name but session 3 removes the one
    // added with 3.
    m_pGame->RemoveHuman(CHuman(CString("someone else"), 3));
    EXPECT_TRUE(m_pGame->HasHumansChanged());
    ASSERT_EQ(1, m_pGame->GetHumans().GetCount());
    EXPECT_EQ(CString("Bert"), m_pGame->GetHumans().GetHead()->GetName());
    // ResetHumanId sets the stored human's session ID to -1. Asking for 5 afterwards gives -1 as
    // well.
    m_pGame->ResetHumanId(5);
    EXPECT_EQ(-1, m_pGame->GetHumans().GetHead()->GetSessionID());
    EXPECT_EQ(-1, m_pGame->GetHuman(5).GetSessionID());
}

TEST_F(game_on_sample_world, TheLocalHumanSitsAtThisMachine)
{
    m_pGame->AddHuman(CHuman(CString("Remote"), 2));
    EXPECT_EQ(-1, m_pGame->GetLocalHuman().GetSessionID());
    // The local human is the one whose session ID equals this session's internal ID. Until one
    // exists, the default with -1 comes back.
    m_pGame->AddHuman(CHuman(CString("Here"), static_cast<int32_t>(m_pSession->GetInternalSessionID())));
    EXPECT_EQ(CString("Here"), m_pGame->GetLocalHuman().GetName());
}

namespace
{
// One controller case: the controller type to set, and whether it should make SRN the player.
struct SControllerCase
{
    ControllerType m_eType;
    bool m_bBecomesPlayer;
};

class controller : public game_on_sample_world, public ::testing::WithParamInterface<SControllerCase>
{
};
} // namespace

TEST_P(controller, IsStoredAndMarksTheHumansChanged)
{
    // QSH is made the player first, and the changed mark is read once so that it starts cleared.
    m_pGame->SetPlayer(Tag("QSH"));
    m_pGame->HasHumansChanged();
    m_pGame->SetController(Tag("SRN"), GetParam().m_eType);
    EXPECT_EQ(GetParam().m_eType, m_pGame->GetControllerType(Tag("SRN")));
    EXPECT_EQ(GetParam().m_eType == CONTROLLER_COMPUTER, m_pGame->IsControllerAI(Tag("SRN")));
    // Only a local player takes over the player's seat; a remote or computer controller leaves QSH
    // as the player.
    EXPECT_STREQ(GetParam().m_bBecomesPlayer ? "SRN" : "QSH", m_pGame->GetPlayer().GetTag());
    EXPECT_TRUE(m_pGame->HasHumansChanged());
    EXPECT_FALSE(m_pGame->HasHumansChanged());
}

INSTANTIATE_TEST_SUITE_P(Types, controller,
                         ::testing::Values(SControllerCase{ CONTROLLER_LOCAL_PLAYER, true },
                                           SControllerCase{ CONTROLLER_REMOTE_PLAYER, false },
                                           SControllerCase{ CONTROLLER_COMPUTER, false }));

TEST_F(game_on_sample_world, ClearHumansLeavesEveryCountryToTheComputer)
{
    m_pGame->AddHuman(CHuman(CString("Anna"), 1));
    m_pGame->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    m_pGame->SetController(Tag("HRN"), CONTROLLER_REMOTE_PLAYER);
    m_pGame->ClearHumans();
    EXPECT_TRUE(m_pGame->GetHumans().IsEmpty());
    EXPECT_STREQ("---", m_pGame->GetPlayer().GetTag());
    for (int32_t index = 0; index < NumberOfCountries(); ++index)
    {
        EXPECT_TRUE(m_pGame->IsControllerAI(CCountryDataBase::AccessInstance()->IDToTag(index)));
    }
}

TEST_F(game_on_sample_world, ClearKeepsHumansAndControllersButDeletesWarsOpponentsAndStatistics)
{
    CHuman anna(CString("Anna"), 1);
    anna.SetCountryTag(Tag("SRN"));
    m_pGame->AddHuman(anna);
    m_pGame->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    m_pGame->StartAI();
    auto* const pWar = new CWar();
    pWar->AddAttacker(Tag("HRN"), false, false);
    pWar->AddDefender(Tag("CRV"), false, false);
    m_pGame->GetCurrentWars().Append(pWar);
    m_pGame->GetPreviousWars().Append(new CWar());
    // A yearly update fills the statistics, and speed 3 is set so that Clear has something to
    // reset.
    m_pGame->YearlyUpdate();
    m_pGame->SetGamespeed(3);
    ASSERT_TRUE(m_pGame->GetIncomeStatistics().HasData());
    ASSERT_FALSE(m_pGame->GetComputerOpponents().empty());

    m_pGame->Clear();

    // Humans, SRN's local controller and the player survive Clear. Wars, opponents and their
    // queue, all three statistics and the speed are emptied, the speed back to 0.
    EXPECT_EQ(1, m_pGame->GetHumans().GetCount());
    EXPECT_EQ(CONTROLLER_LOCAL_PLAYER, m_pGame->GetControllerType(Tag("SRN")));
    EXPECT_STREQ("SRN", m_pGame->GetPlayer().GetTag());
    EXPECT_TRUE(m_pGame->GetCurrentWars().IsEmpty());
    EXPECT_TRUE(m_pGame->GetPreviousWars().IsEmpty());
    EXPECT_TRUE(m_pGame->GetComputerOpponents().empty());
    EXPECT_TRUE(m_pGame->GetComputerOpponentQueue().IsEmpty());
    EXPECT_FALSE(m_pGame->GetIncomeStatistics().HasData());
    EXPECT_FALSE(m_pGame->GetNationSizeStatistics().HasData());
    EXPECT_FALSE(m_pGame->GetInflationStatistics().HasData());
    EXPECT_EQ(0, m_pGame->GetGamespeed());
}

TEST_F(game_on_sample_world, ClearNumbersTheNextGamesIdentitiesAndRebelsFromTheStart)
{
    CID const first = CReferenceObject::GetUniqueID();
    CReferenceObject::GetUniqueID();
    CRevoltManager::AccessInstance().SetRebelIDIndex(7);

    m_pGame->Clear();

    // After Clear, the next unique ID has the same type and sequence number 1, and the rebel index
    // restarts at 1.
    EXPECT_EQ(CID(first.GetType(), 1), CReferenceObject::GetUniqueID());
    EXPECT_EQ(1U, CRevoltManager::AccessInstance().GetRebelIDIndex());
}

TEST_F(game_on_sample_world, ALoadedGameNumbersItsIdentitiesWhateverWasHandedOutBefore)
{
    std::string const bytes = m_pGame->SaveToBytes();
    CString problem;
    ASSERT_TRUE(m_pGame->LoadFromBytes(bytes, CString("numbers.sav"), problem)) << problem.GetCharPtr();
    CID const afterFirstLoad = CReferenceObject::GetUniqueID();
    for (int32_t i = 0; i < 5; ++i)
    {
        CReferenceObject::GetUniqueID();
    }
    ASSERT_TRUE(m_pGame->LoadFromBytes(bytes, CString("numbers.sav"), problem)) << problem.GetCharPtr();
    // Loading restarts the ID numbering. The five IDs drawn between the two loads leave no trace:
    // the second load hands out the same next ID as the first.
    EXPECT_EQ(afterFirstLoad, CReferenceObject::GetUniqueID());
}

TEST_F(game_on_sample_world, AGameLoadedInTheSameProcessReadsAsNotYetStartedLikeAFreshOne)
{
    // What is read while loading (a battle's regiments joining their sides) must not take the running game's turn.
    m_pGame->SetGameStarted(true);
    m_pGame->Clear();
    EXPECT_FALSE(m_pGame->HasGameStarted());

    m_pGame->SetGameStarted(true);
    std::string const bytes = m_pGame->SaveToBytes();
    CString problem;
    ASSERT_TRUE(m_pGame->LoadFromBytes(bytes, CString("started.sav"), problem)) << problem.GetCharPtr();
    EXPECT_FALSE(m_pGame->HasGameStarted()) << "play starts again only when the loaded game is started";

    // A save that fails to load leaves the game as it was, started or not.
    m_pGame->SetGameStarted(true);
    // Half of the save's bytes cannot load, so the started mark set just before survives.
    EXPECT_FALSE(m_pGame->LoadFromBytes(bytes.substr(0, bytes.size() / 2), CString("cut.sav"), problem));
    EXPECT_TRUE(m_pGame->HasGameStarted());
    // Resets the started mark so the fixture's teardown sees a game that is not started.
    m_pGame->SetGameStarted(false);
}

TEST_F(game_on_sample_world, TheOwnerAreasGoWithTheGameState)
{
    CString problem;
    ASSERT_TRUE(m_pGame->LoadFromBytes(m_pGame->SaveToBytes(), CString("areas.sav"), problem)) << problem.GetCharPtr();
    // The owner areas are built by loading.
    ASSERT_TRUE(COwnerArea::IsBuilt());

    // They go away with the game state. m_pGame is fetched again because TearDown still uses it.
    CCurrentGameState::UninitialiseInstance();

    EXPECT_FALSE(COwnerArea::IsBuilt());
    m_pGame = CCurrentGameState::AccessInstance();
}

TEST_F(game_on_sample_world, ClearEmptiesTheRouterAndNumbersTheNextOpponentsAgentsFromTheStart)
{
    m_pGame->StartAI();
    CID const king = m_pGame->GetCountry(Tag("CRV"))->GetAI()->GetKing()->GetID();
    // StartAI registers AI entries in the router, war notifications among them.
    ASSERT_GT(CAIRouter::CountEntries(AI_NOTIFY_WAR), 0);

    m_pGame->Clear();

    // After Clear, every notification kind has zero entries.
    for (int32_t kind = 0; kind < NO_OF_AI_NOTIFICATIONS; ++kind)
    {
        EXPECT_EQ(0, CAIRouter::CountEntries(static_cast<CAINotificationType>(kind))) << kind;
    }
    m_pGame->StartAI();
    // IDs restart after Clear, so the restarted AI gives CRV's king the same ID as before.
    EXPECT_EQ(king, m_pGame->GetCountry(Tag("CRV"))->GetAI()->GetKing()->GetID());
}

TEST_F(game_on_sample_world, StartAIOnTheMasterGivesEveryComputerRunCountryAnOpponent)
{
    m_pGame->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    support::CLogRecorder log;
    m_pGame->StartAI();
    // SRN is human, so every country but one gets an opponent, and each opponent is the AI stored
    // on its own country.
    ASSERT_EQ(static_cast<size_t>(NumberOfCountries() - 1), m_pGame->GetComputerOpponents().size());
    for (CRZ5AI const* pAI : m_pGame->GetComputerOpponents())
    {
        EXPECT_NE(Tag("SRN"), pAI->GetCountry());
        EXPECT_EQ(pAI, m_pGame->GetCountry(pAI->GetCountry())->GetAI());
    }
    EXPECT_EQ(nullptr, m_pGame->GetCountry(Tag("SRN"))->GetAI());
    EXPECT_EQ(1, log.Count(GameAI.GetKey(), "Starting AI"));
    EXPECT_EQ(1, log.Count(GameAI.GetKey(), "Human takes control or Serrane"));
    EXPECT_EQ(1, log.Count(GameAI.GetKey(), "AI takes control or Qeshar"));
    // Starting the AI leaves random draws allowed.
    EXPECT_FALSE(CRandom::IsForbidden());
}

TEST_F(game_on_sample_world, StartAIOnAClientMakesNoOpponentAndLogsNothing)
{
    // A joined session is not the master: StartAI makes no opponent and writes no log line.
    UseClient();
    support::CLogRecorder log;
    m_pGame->StartAI();
    EXPECT_TRUE(m_pGame->GetComputerOpponents().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(game_on_sample_world, ADroppedHumansCountryGoesToTheComputerOnce)
{
    m_pGame->SetController(Tag("SRN"), CONTROLLER_REMOTE_PLAYER);
    // SRN is remote, so StartAI gives it no opponent.
    m_pGame->StartAI();
    size_t const before = m_pGame->GetComputerOpponents().size();
    // The drop turns SRN over to the computer and appends one opponent for it at the end of the
    // list.
    m_pGame->StartAIAfterDrop(Tag("SRN"));
    EXPECT_TRUE(m_pGame->IsControllerAI(Tag("SRN")));
    ASSERT_EQ(before + 1, m_pGame->GetComputerOpponents().size());
    EXPECT_EQ(Tag("SRN"), m_pGame->GetComputerOpponents().back()->GetCountry());
    // A second drop of the same country adds nothing.
    m_pGame->StartAIAfterDrop(Tag("SRN"));
    EXPECT_EQ(before + 1, m_pGame->GetComputerOpponents().size());
}

TEST_F(game_on_sample_world, ADroppedHumanOnAClientMakesNoOpponent)
{
    UseClient();
    // On a client the drop still turns SRN over to the computer, but no opponent is made.
    m_pGame->SetController(Tag("SRN"), CONTROLLER_REMOTE_PLAYER);
    m_pGame->StartAIAfterDrop(Tag("SRN"));
    EXPECT_TRUE(m_pGame->IsControllerAI(Tag("SRN")));
    EXPECT_TRUE(m_pGame->GetComputerOpponents().empty());
}

TEST_F(game_on_sample_world, AControllerWithoutItsHumanGoesBackToTheComputer)
{
    CHuman anna(CString("Anna"), 1);
    anna.SetCountryTag(Tag("HRN"));
    m_pGame->AddHuman(anna);
    m_pGame->SetController(Tag("HRN"), CONTROLLER_LOCAL_PLAYER);
    m_pGame->SetController(Tag("SKV"), CONTROLLER_REMOTE_PLAYER);
    support::CLogRecorder log;
    // HRN's human carries HRN's tag, so HRN stays local. No human stands behind SKV, so it goes to
    // the computer, and that error is the only log line.
    m_pGame->SynchControllers();
    EXPECT_EQ(CONTROLLER_LOCAL_PLAYER, m_pGame->GetControllerType(Tag("HRN")));
    EXPECT_TRUE(m_pGame->IsControllerAI(Tag("SKV")));
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "Human controller set for Skervold, human does not exist. AI takes over"));
    EXPECT_EQ(1, static_cast<int>(log.Lines().size()));
}

TEST_F(game_on_sample_world, WarNamesAreFoundAmongCurrentAndPreviousWars)
{
    auto* const pCurrent = new CWar();
    pCurrent->SetName(CString("The Brevaine War"));
    auto* const pPrevious = new CWar();
    pPrevious->SetName(CString("The Old War"));
    m_pGame->GetCurrentWars().Append(pCurrent);
    m_pGame->GetPreviousWars().Append(pPrevious);
    // War names are matched case by case, so "the old war" is not found.
    EXPECT_TRUE(m_pGame->DoesWarNameExist(CString("The Brevaine War")));
    EXPECT_TRUE(m_pGame->DoesWarNameExist(CString("The Old War")));
    EXPECT_FALSE(m_pGame->DoesWarNameExist(CString("the old war")));
    // Deleting the war takes it out of the current list, and its name is then gone as well.
    delete pCurrent;
    EXPECT_TRUE(m_pGame->GetCurrentWars().IsEmpty());
    EXPECT_FALSE(m_pGame->DoesWarNameExist(CString("The Brevaine War")));
}

TEST_F(game_on_sample_world, ProvincesComeFromTheMapWithTheirEmpireMembership)
{
    CArray<CProvince*> provinces;
    CProvince dummy(0, nullptr);
    CProvince member(1, nullptr);
    CProvince outsider(2, nullptr);
    for (CProvince* pProvince : { &dummy, &member, &outsider })
    {
        provinces.push_back(pProvince);
    }
    // Membership is read when provinces are assigned: the second call, after AddToEmpire, counts
    // province 1 as a member.
    m_pGame->AssignProvincesFromMap(provinces);
    member.AddToEmpire(false);
    m_pGame->AssignProvincesFromMap(provinces);
    EXPECT_EQ(3, m_pGame->GetMaxNumberOfProvinces());
    EXPECT_EQ(&outsider, m_pGame->GetProvince(2));
    EXPECT_TRUE(m_pGame->AccessEmpire().IsMemberProvince(&member));
    EXPECT_FALSE(m_pGame->AccessEmpire().IsMemberProvince(&outsider));
    EXPECT_EQ(1, m_pGame->AccessEmpire().GetNumberOfMemberProvinces());
    // Assigning an empty array means the game state no longer refers to these local provinces once
    // they go out of scope.
    m_pGame->AssignProvincesFromMap(CArray<CProvince*>());
}

TEST_F(game_on_sample_world, TheDigestFollowsTheStateAndNothingElse)
{
    uint64_t const first = ComputeDigest(*m_pGame);
    EXPECT_EQ(first, ComputeDigest(*m_pGame));
    CRZ5Date const today = m_pGame->GetDate();
    m_pGame->SetDate(CRZ5Date(CString("1460.1.1")));
    // Changing the date changes the digest, and restoring the date restores it.
    EXPECT_NE(first, ComputeDigest(*m_pGame));
    m_pGame->SetDate(today);
    EXPECT_EQ(first, ComputeDigest(*m_pGame));
    // The country played on this machine is this machine's own: machines of one game play different ones.
    m_pGame->SetPlayer(Tag("SRN"));
    EXPECT_EQ(first, ComputeDigest(*m_pGame));
    m_pGame->SetPlayer(CCountryTag());
    // A 64-bit digest prints as 16 characters.
    EXPECT_EQ(16, FormatDigest(first).GetSize());
}

TEST(digest, IsFnv1a64OfTheBytes)
{
    // The published FNV-1a 64 values of "" and "a".
    EXPECT_EQ(0xcbf29ce484222325ULL, HashBytes("", 0));
    EXPECT_EQ(0xaf63dc4c8601ec8cULL, HashBytes("a", 1));
    // FormatDigest writes lowercase hex, zero-padded to 16 digits: 1 becomes fifteen zeros
    // followed by 1.
    EXPECT_EQ(CString("af63dc4c8601ec8c"), FormatDigest(0xaf63dc4c8601ec8cULL));
    EXPECT_EQ(CString("0000000000000001"), FormatDigest(1));
}

TEST_F(game_on_sample_world, ChangeTagsOfAComputerRunCountrySwapsIdentitiesButNotTheOpponents)
{
    m_pGame->StartAI();
    CCountry* const pSerrane = m_pGame->GetCountry(Tag("SRN"));
    CCountry* const pCorvalle = m_pGame->GetCountry(Tag("CRV"));
    CRZ5AI* const pSerraneAI = pSerrane->GetAI();
    size_t const opponents = m_pGame->GetComputerOpponents().size();
    m_pGame->AccessEmpire().AddElector(Tag("SRN"), false);
    m_pGame->AccessEmpire().SetEmperor(Tag("SRN"), false);

    // The two country objects swap tags, both in the game and in the country database. Elector and
    // emperor follow the object, so they now read CRV.
    m_pGame->ChangeTags(Tag("SRN"), Tag("CRV"));

    EXPECT_EQ(pSerrane, m_pGame->GetCountry(Tag("CRV")));
    EXPECT_EQ(pCorvalle, m_pGame->GetCountry(Tag("SRN")));
    EXPECT_EQ(pSerrane, CCountryDataBase::AccessInstance()->GetCountry(Tag("CRV")));
    EXPECT_STREQ("CRV", pSerrane->GetCountryTag().GetTag());
    EXPECT_STREQ("SRN", pCorvalle->GetCountryTag().GetTag());
    EXPECT_TRUE(m_pGame->AccessEmpire().IsElector(Tag("CRV")));
    EXPECT_FALSE(m_pGame->AccessEmpire().IsElector(Tag("SRN")));
    EXPECT_STREQ("CRV", m_pGame->AccessEmpire().GetEmperor().GetTag());
    // The opponents are untouched: their number stays the same, and Serrane's AI keeps its object
    // but still names SRN.
    EXPECT_EQ(opponents, m_pGame->GetComputerOpponents().size());
    EXPECT_EQ(pSerraneAI, pSerrane->GetAI());
    EXPECT_STREQ("SRN", pSerraneAI->GetCountry().GetTag());
}

TEST_F(game_on_sample_world, ChangeTagsOfThePlayersCountryFollowsThePlayerAndRenewsTheOpponent)
{
    m_pGame->SetController(Tag("SRN"), CONTROLLER_LOCAL_PLAYER);
    m_pGame->StartAI();
    CCountry* const pCorvalle = m_pGame->GetCountry(Tag("CRV"));

    // The player follows its country to CRV. The object that now carries SRN gets an AI for SRN.
    m_pGame->ChangeTags(Tag("SRN"), Tag("CRV"));

    EXPECT_STREQ("CRV", m_pGame->GetPlayer().GetTag());
    EXPECT_EQ(pCorvalle, m_pGame->GetCountry(Tag("SRN")));
    ASSERT_NE(nullptr, pCorvalle->GetAI());
    EXPECT_STREQ("SRN", pCorvalle->GetAI()->GetCountry().GetTag());
    int32_t forCorvalle = 0;
    for (CRZ5AI const* pAI : m_pGame->GetComputerOpponents())
    {
        forCorvalle += pAI->GetCountry() == Tag("CRV") ? 1 : 0;
    }
    // No opponent runs the player's country, and the count stays at one fewer than the countries.
    EXPECT_EQ(0, forCorvalle);
    EXPECT_EQ(static_cast<size_t>(NumberOfCountries() - 1), m_pGame->GetComputerOpponents().size());
}

TEST_F(game_on_sample_world, ChangeTagsMovesTheCardinalsAndTheCuria)
{
    auto* const pCardinal = new CCardinal();
    pCardinal->SetNewController(Tag("SRN"));
    m_pGame->AccessPapacy().AddCardinal(pCardinal);
    m_pGame->AccessPapacy().DetermineController();
    ASSERT_STREQ("SRN", m_pGame->AccessPapacy().GetCuriaController().GetTag());
    // The cardinal's controller and the curia both move to HRN. The cardinal's change count stays
    // at 0, so the rename does not count as a change.
    m_pGame->ChangeTags(Tag("SRN"), Tag("HRN"));
    EXPECT_STREQ("HRN", pCardinal->GetController().GetTag());
    EXPECT_EQ(0, pCardinal->GetChanges());
    EXPECT_STREQ("HRN", m_pGame->AccessPapacy().GetCuriaController().GetTag());
    // Clear empties the cardinals.
    m_pGame->Clear();
    EXPECT_TRUE(m_pGame->AccessPapacy().GetCardinals().IsEmpty());
}

TEST_F(game_on_sample_world, ChangeTagsOutsideTheCountriesChangesNothing)
{
    CCountry* const pSerrane = m_pGame->GetCountry(Tag("SRN"));
    // Tags with out-of-range IDs (9999 and -4) are ignored on either side, so SRN keeps its object
    // and its tag.
    m_pGame->ChangeTags(Tag("SRN"), CCountryTag("ZZZ", 9999));
    m_pGame->ChangeTags(CCountryTag("ZZZ", -4), Tag("SRN"));
    EXPECT_EQ(pSerrane, m_pGame->GetCountry(Tag("SRN")));
    EXPECT_STREQ("SRN", pSerrane->GetCountryTag().GetTag());
}

TEST_F(game_on_sample_world, VerifyIntegrityLogsAnOccupationInPeaceAndAnUndiscoveredOwnProvince)
{
    CArray<CProvince*> provinces;
    CProvince dummy(0, nullptr);
    CProvince occupied(1, nullptr);
    provinces.push_back(&dummy);
    provinces.push_back(&occupied);
    m_pGame->AssignProvincesFromMap(provinces);
    // SRN owns the province, but CRV controls it while no war is under way. SRN has also not
    // discovered it, so two errors are expected.
    occupied.SetOwner(Tag("SRN"));
    occupied.SetController(Tag("CRV"));
    support::CLogRecorder log;
    m_pGame->VerifyIntegrity();
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "1453.5.30 : Inconsistency in owner/controller for #1 (PROV1 )   "
                                               "(Owner = SRN ) (Controller = CRV ) when not at war."));
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "1453.5.30 : 1 (PROV1 ) is not discovered by their owner SRN"));
    // Once the owner has discovered the province and controls it again, nothing about PROV1 is
    // logged.
    occupied.Discover(Tag("SRN"));
    occupied.SetController(Tag("SRN"));
    support::CLogRecorder second;
    m_pGame->VerifyIntegrity();
    EXPECT_EQ(0, second.Count(GameError.GetKey(), "PROV1"));
    m_pGame->AssignProvincesFromMap(CArray<CProvince*>());
}

TEST_F(game_on_sample_world, VerifyIntegrityNamesWhatARealCountryLacks)
{
    support::CLogRecorder log;
    // The sample world's new game has no culture or religion set for Serrane, and each of these
    // lacks is logged as an error.
    m_pGame->VerifyIntegrity();
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "1453.5.30 Serrane has no primary culture specified."));
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "1453.5.30 Serrane has no religion specified."));
    // Rebels, natives and pirates need none of it.
    EXPECT_EQ(0, log.Count(GameError.GetKey(), "Rebels has no"));
    EXPECT_EQ(0, log.Count(GameError.GetKey(), "Pirates has no"));
    // A country that owns nothing does not exist and needs no ruler.
    EXPECT_EQ(0, log.Count(GameError.GetKey(), "lacks a ruler."));
}
