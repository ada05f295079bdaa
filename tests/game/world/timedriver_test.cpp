// The time driver: posting daily ticks, the computer opponents' turns, a day's order of updates, the seed and draw check, natives and unit deletion.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/system/mswinsystem.h"
#include "engine/text/internationalizedtext.h"
#include "game/ai/rz5ai.h"
#include "game/commands/timecommands.h"
#include "game/country/country.h"
#include "game/country/monarch.h"
#include "game/map/provincetemplate.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/nativetype.h"
#include "game/war/war.h"
#include "game/world/gamelog.h"
#include "gamefixture.h"
#include "port/platform/backend.h"
#include "port/platform/headlessbackend.h"
#include "support/logrecorder.h"

using testgame::game_on_sample_world;

namespace
{
// The notice as the recording idler notes it, in the loaded language.
std::string OutOfSyncDialog()
{
    // Looks up the title and description by their keys OOS_TITLE and OOS_DESC, which makes the
    // expected notice follow whatever language is loaded.
    CCreateText const text(__FILE__, __LINE__);
    return std::string("dialog DefaultInfoDialog ") + text("OOS_TITLE").GetString().GetCharPtr() + " " +
           text("OOS_DESC").GetString().GetCharPtr();
}

// The days the game state has run since 1453.5.30.
int64_t DaysSinceStart()
{
    // Gives 0 before any tick, and each day that is posted and run adds 1.
    return CCurrentGameState::AccessInstance()->GetDate().GetJulianDay() - CRZ5Date(1453, 4, 29).GetJulianDay();
}

// Holds the game speed, one frame's length in seconds, the days expected to be posted and the
// accumulator left afterwards.
struct STickCase
{
    int32_t m_nSpeed;
    float m_fFrameSeconds;
    int32_t m_nDaysPosted;
    float m_fAccumulatorAfter;
};

class tick : public game_on_sample_world, public ::testing::WithParamInterface<STickCase>
{
};
} // namespace

TEST_P(tick, PostsAtMostOneDayAFrameAndOwesAtMostOneDay)
{
    m_pGame->SetGamespeed(GetParam().m_nSpeed);
    // Tick only posts the day; Update runs the posted command, and only then does the date move.
    m_pGame->Tick(GetParam().m_fFrameSeconds);
    m_pSession->Update();
    EXPECT_EQ(GetParam().m_nDaysPosted, DaysSinceStart());
    EXPECT_FLOAT_EQ(GetParam().m_fAccumulatorAfter, m_pGame->GetTickAccumulator());
}

// By these cases, a day lasts 0.05 s at speed 4, 1 s at speed 3 and 10 s at speed 0. A frame posts
// at most one day and cuts what is left to one day's length. For example, at speed 4 a 0.3 s frame
// posts one day and its 0.25 s remainder is cut to 0.05; at speed 0, 30 s posts one day and the 20
// s left is cut to 10.
INSTANTIATE_TEST_SUITE_P(Frames, tick,
                         ::testing::Values(STickCase{ 4, 0.3f, 1, 0.05f },  // six days due, one posted
                                           STickCase{ 3, 5.0f, 1, 1.0f },   // a long frame
                                           STickCase{ 3, 1.0f, 1, 0.0f },   // exactly one day
                                           STickCase{ 2, 1.5f, 0, 1.5f },   // not yet due
                                           STickCase{ 0, 30.0f, 1, 10.0f }, // the slowest speed
                                           STickCase{ 1, 0.0f, 0, 0.0f }));

TEST_F(game_on_sample_world, AClientNeverPostsADay)
{
    // On a client the accumulator still fills and is still held to one day, 0.05 at speed 4, but
    // no day is posted.
    UseClient();
    m_pGame->SetGamespeed(4);
    for (int frame = 0; frame < 10; ++frame)
    {
        m_pGame->Tick(1.0f);
    }
    EXPECT_EQ(0, DaysSinceStart());
    EXPECT_FLOAT_EQ(0.05f, m_pGame->GetTickAccumulator());
}

TEST_F(game_on_sample_world, TheTickCarriesWhatTheMasterRecordedAtItsPreviousDay)
{
    // At speed 4 a frame of 0.05 s is exactly one day.
    m_pGame->SetGamespeed(4);
    // Draws made since the last record travel with the tick after next.
    CRandom::GetInteger(1);
    CRandom::GetInteger(1);
    m_pGame->Tick(0.05f);
    support::CLogRecorder log;
    m_pSession->Update();
    EXPECT_EQ(1, DaysSinceStart());
    EXPECT_EQ(0, log.Count(GameError.GetKey(), "Games out of synch"));
    // After the first day, the recorded count is the two draws made before it. Neither tick logs a
    // mismatch, because each tick carries what was recorded at the day before.
    EXPECT_EQ(2, m_pGame->GetRecordedDrawCount());
    m_pGame->Tick(0.05f);
    m_pSession->Update();
    EXPECT_EQ(2, DaysSinceStart());
    EXPECT_EQ(0, log.Count(GameError.GetKey(), "Games out of synch"));
}

namespace
{
// A world whose countries own a province each, so that they exist and
// their opponents take turns.
class running_opponents : public game_on_sample_world
{
protected:
    // Countries 1 and up each get the province with their own index, and StartAI runs only once
    // they own land; country 0 owns nothing.
    void SetUp() override
    {
        game_on_sample_world::SetUp();
        for (int32_t index = 1; index < NumberOfCountries(); ++index)
        {
            m_pGame->GetCountries()[static_cast<size_t>(index)]->AddOwnedProvince(index);
        }
        m_pGame->StartAI();
    }
    void TearDown() override
    {
        // Takes the provinces back before the base teardown, in the reverse order of SetUp.
        for (int32_t index = 1; index < NumberOfCountries(); ++index)
        {
            m_pGame->GetCountries()[static_cast<size_t>(index)]->RemoveOwnedProvince(index);
        }
        game_on_sample_world::TearDown();
    }
};
} // namespace

TEST_F(running_opponents, EveryExistingOpponentIsQueuedByTheDailyUpdate)
{
    m_pGame->DailyUpdate();
    // The placeholder country owns nothing and has no turn.
    EXPECT_EQ(NumberOfCountries() - 1, m_pGame->GetComputerOpponentQueue().GetCount());
    // After the daily update, random draws are allowed again.
    EXPECT_FALSE(CRandom::IsForbidden());
}

TEST_F(running_opponents, NoDayIsPostedWhileOpponentsStillWait)
{
    // A 0.05 s frame at speed 4 would be one day, but no day is posted while opponents are queued.
    // ProcessAI empties the queue, and then the next frame posts the day.
    m_pGame->SetGamespeed(4);
    m_pGame->DailyUpdate();
    m_pGame->Tick(0.05f);
    m_pSession->Update();
    EXPECT_EQ(0, DaysSinceStart());
    m_pGame->ProcessAI();
    EXPECT_TRUE(m_pGame->GetComputerOpponentQueue().IsEmpty());
    m_pGame->Tick(0.05f);
    m_pSession->Update();
    EXPECT_EQ(1, DaysSinceStart());
}

TEST_F(running_opponents, TheTutorialQueuesNoOpponent)
{
    // In the tutorial the daily update queues no opponent, even though countries own provinces.
    m_pGame->SetTutorial(true);
    m_pGame->DailyUpdate();
    EXPECT_TRUE(m_pGame->GetComputerOpponentQueue().IsEmpty());
}

namespace
{
// The platform system on a manual clock that moves on 15 ms at every reading.
class opponents_on_a_clock : public running_opponents
{
protected:
    void SetUp() override
    {
        // The headless clock advances 15000 per reading, which is the 15 ms named above. The
        // platform system is installed before the base SetUp so the game reads this clock;
        // TearDown undoes the steps in reverse order.
        CHeadlessBackend& backend = UseHeadlessBackend(true);
        backend.SetAdvancePerReading(15000);
        CSystem::SetInstance(new CMSWIN_DX_System());
        running_opponents::SetUp();
    }
    void TearDown() override
    {
        running_opponents::TearDown();
        CSystem::UninitialiseInstance();
        SetPlatformBackend(nullptr);
    }
};
} // namespace

TEST_F(opponents_on_a_clock, BelowTheFastestSpeedTurnsStopAfterTheirSlice)
{
    m_pGame->SetGamespeed(3);
    m_pGame->DailyUpdate();
    int32_t const queued = m_pGame->GetComputerOpponentQueue().GetCount();
    m_pGame->ProcessAI();
    // 15 ms after the first turn, 30 ms after the second: the slice of 20 ms is over.
    EXPECT_EQ(queued - 2, m_pGame->GetComputerOpponentQueue().GetCount());
    // The second call takes two more turns, so each call starts a new slice.
    m_pGame->ProcessAI();
    EXPECT_EQ(queued - 4, m_pGame->GetComputerOpponentQueue().GetCount());
}

TEST_F(opponents_on_a_clock, AtTheFastestSpeedEveryTurnRunsInOneCall)
{
    // At speed 4 no slice applies, and one call empties the queue.
    m_pGame->SetGamespeed(4);
    m_pGame->DailyUpdate();
    m_pGame->ProcessAI();
    EXPECT_TRUE(m_pGame->GetComputerOpponentQueue().IsEmpty());
}

TEST_F(game_on_sample_world, ProcessAIWithAnEmptyQueueReturnsAtOnce)
{
    m_pGame->ProcessAI();
    EXPECT_TRUE(m_pGame->GetComputerOpponentQueue().IsEmpty());
}

namespace
{
// Holds the date set before the tick and the idler events expected from it.
struct SDayCase
{
    CRZ5Date m_Today;
    std::vector<std::string> m_Events;
};

class day_order : public game_on_sample_world, public ::testing::WithParamInterface<SDayCase>
{
};
} // namespace

TEST_P(day_order, TheDailyUpdateComesFirstThenTheMonthThenTheYear)
{
    m_pGame->SetDate(GetParam().m_Today);
    // A seed and count of 0 match the fresh machine, so the only events are the updates, each
    // named with the new date.
    m_pGame->HandleDailyTick(0, 0);
    EXPECT_EQ(GetParam().m_Events, m_pIdler->m_Events);
}

// CRZ5Date counts month and day from zero. 1453.5.30 moves to 5.31 and gets only a day. 5.31 moves
// to 6.1 and gets a day then a month. 1453.12.31 moves to 1454.1.1 and gets a day, a month and a
// year, in that order.
INSTANTIATE_TEST_SUITE_P(
    Days, day_order,
    ::testing::Values(SDayCase{ CRZ5Date(1453, 4, 29), { "day 1453.5.31" } },
                      SDayCase{ CRZ5Date(1453, 4, 30), { "day 1453.6.1", "month 1453.6.1" } },
                      SDayCase{ CRZ5Date(1453, 11, 30), { "day 1454.1.1", "month 1454.1.1", "year 1454.1.1" } }));

TEST_F(game_on_sample_world, TheYearlyUpdateAddsOnePointPerCountryAndYear)
{
    // Two year ends, reaching 1454.1.1 and then 1455.1.1, each add one point per country, dated
    // with the new year.
    m_pGame->SetDate(CRZ5Date(1453, 11, 30));
    m_pGame->HandleDailyTick(0, 0);
    m_pGame->SetDate(CRZ5Date(1454, 11, 30));
    m_pGame->HandleDailyTick(0, 0);
    CGraphStatistics const& sizes = m_pGame->GetNationSizeStatistics();
    for (int32_t index = 0; index < NumberOfCountries(); ++index)
    {
        // Each series is keyed by the country's tag string, and country 0 is included in the loop.
        CString const key = CCountryDataBase::AccessInstance()->IDToTag(index).GetTagString();
        ASSERT_EQ(2U, sizes.GetDateByKey(key).size()) << key.GetCharPtr();
        EXPECT_EQ(1454, sizes.GetDateByKey(key)[0]);
        EXPECT_EQ(1455, sizes.GetDateByKey(key)[1]);
        // In this world the first point of every country's nation size is 0.
        EXPECT_EQ(0, sizes.GetValueByKey(key)[0]);
    }
}

TEST_F(game_on_sample_world, ATickThatAgreesLogsOnlyTheDay)
{
    support::CLogRecorder log;
    m_pGame->HandleDailyTick(0, 0);
    ASSERT_EQ(1U, log.Lines().size());
    EXPECT_EQ(RandomDebug.GetKey(), log.Lines()[0].m_nCategory);
    // The first 23 characters are exactly "Daily tick on " followed by the new date; the rest of
    // the line is not checked.
    EXPECT_EQ("Daily tick on 1453.5.31", log.Lines()[0].m_Text.substr(0, 23));
    EXPECT_FALSE(m_pGame->HasShownOutOfSync());
}

TEST_F(game_on_sample_world, AnOutOfStepMachineLogsAdoptsAndShowsTheNoticeOnce)
{
    support::CLogRecorder log;
    // The fresh machine has seed 0 and count 0, so the tick's 5 and 7 disagree with it.
    m_pGame->HandleDailyTick(5, 7);
    std::string const line = "Games out of synch: Seed is 0, should be 5 Count is 0, should be 7 on 1453.5.31";
    // The same mismatch line goes to both the error log and the random debug log.
    EXPECT_EQ(1, log.Count(GameError.GetKey(), line));
    EXPECT_EQ(1, log.Count(RandomDebug.GetKey(), line));
    EXPECT_EQ(5, CSystem::_nSeed);
    EXPECT_EQ(7, CSystem::_nRandomCount);
    // The machine adopts the received values and moves its generator to the state reached by 7
    // steps from seed 5. The recorded pair takes them too.
    EXPECT_EQ(static_cast<int32_t>(random_rules::StepMany(5, 7)), CRandom::GetState());
    EXPECT_EQ(5, m_pGame->GetRecordedSeed());
    EXPECT_EQ(7, m_pGame->GetRecordedDrawCount());
    // The notice comes before the day's event.
    EXPECT_EQ(std::vector<std::string>({ OutOfSyncDialog(), "day 1453.5.31" }), m_pIdler->m_Events);

    m_pIdler->m_Events.clear();
    m_pGame->HandleDailyTick(9, 9);
    // A second mismatch is logged again but shows no second notice.
    EXPECT_EQ(1, log.Count(GameError.GetKey(), "Seed is 5, should be 9 Count is 7, should be 9 on 1453.6.1"));
    EXPECT_EQ(std::vector<std::string>({ "day 1453.6.1", "month 1453.6.1" }), m_pIdler->m_Events);
    EXPECT_TRUE(m_pGame->HasShownOutOfSync());
}

TEST_F(game_on_sample_world, AnAbsurdDrawCountIsAJumpNotBillionsOfSteps)
{
    int32_t const count = -2; // 4294967294 draws as the generator counts them
    m_pGame->HandleDailyTick(12345, count);
    EXPECT_EQ(count, CSystem::_nRandomCount);
    // The count is taken as unsigned, so -2 stands for 4294967294 steps, and StepMany reaches that
    // state directly.
    EXPECT_EQ(static_cast<int32_t>(random_rules::StepMany(12345, 4294967294u)), CRandom::GetState());
    // One more step from there is the next draw.
    uint32_t const next = random_rules::Step(random_rules::StepMany(12345, 4294967294u));
    EXPECT_EQ(random_rules::ToInteger(next), CRandom::GetInteger(1));
}

TEST_F(game_on_sample_world, ClearingTheGameAllowsTheNoticeAgain)
{
    m_pGame->HandleDailyTick(5, 7);
    // Clear resets the shown flag, so the next mismatch shows the notice again.
    m_pGame->Clear();
    m_pIdler->m_Events.clear();
    m_pGame->HandleDailyTick(6, 8);
    ASSERT_FALSE(m_pIdler->m_Events.empty());
    EXPECT_EQ(OutOfSyncDialog(), m_pIdler->m_Events.front());
}

TEST_F(game_on_sample_world, SpeedCommandsStopAtTheEnds)
{
    struct SSpeedStep
    {
        int32_t m_nFrom;
        bool m_bIncrease;
        int32_t m_nTo;
    };
    // Speeds run from 0 to 4; increasing at 4 or decreasing at 0 leaves the speed unchanged.
    SSpeedStep const steps[] = { { 0, true, 1 }, { 3, true, 4 }, { 4, true, 4 },
                                 { 4, false, 3 }, { 1, false, 0 }, { 0, false, 0 } };
    for (SSpeedStep const& step : steps)
    {
        m_pGame->SetGamespeed(step.m_nFrom);
        if (step.m_bIncrease)
        {
            m_pSession->Post(new CIncreaseGameSpeedCommand(), false);
        }
        else
        {
            m_pSession->Post(new CDecreaseGameSpeedCommand(), false);
        }
        m_pSession->Update();
        EXPECT_EQ(step.m_nTo, m_pGame->GetGamespeed()) << step.m_nFrom << (step.m_bIncrease ? " up" : " down");
    }
}

TEST(daily_tick_command, ThePrototypeCarriesMinusOneAndTheCopyKeepsBoth)
{
    // A default-built tick carries -1 for both seed and count.
    CDailyTickCommand const prototype;
    EXPECT_EQ(-1, prototype.GetSeed());
    EXPECT_EQ(-1, prototype.GetCount());
    CDailyTickCommand const command(17, 42);
    std::unique_ptr<CCommand> const pClone = command.Clone(CString("game"));
    auto const* const pTick = dynamic_cast<CDailyTickCommand const*>(pClone.get());
    ASSERT_NE(nullptr, pTick);
    EXPECT_EQ(17, pTick->GetSeed());
    EXPECT_EQ(42, pTick->GetCount());
    EXPECT_EQ(591, pTick->GetSpecificTokenType());
    EXPECT_FALSE(pTick->MustSynch());
    EXPECT_FALSE(pTick->IsAsynchronous());
}

namespace
{
// One land province (id 1, besides the dummy province 0) owned by a country,
// whose natives fight as infantry.
class province_with_natives : public game_on_sample_world
{
protected:
    // Province 0 has no template; province 1 takes the template whose natives rise as
    // tribal_infantry. SRN owns province 1, which holds 15 natives. The fixture owns the type,
    // unit and template, which must outlive the provinces that point to them.
    void SetUp() override
    {
        game_on_sample_world::SetUp();
        m_pNatives = std::make_unique<CNativeType>(CString("forest_tribes"), 1);
        m_pInfantry = std::make_unique<CSubUnitDefinition>(CString("tribal_infantry"), 0);
        m_pNatives->SetUnit(m_pInfantry.get());
        m_pTemplate = std::make_unique<CProvinceTemplate>(1, 0, true);
        m_pTemplate->SetNativeType(m_pNatives.get());
        CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(0, nullptr));
        CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(1, m_pTemplate.get()));
        m_pGame->AssignProvincesFromMap(CMap::AccessInstance()->GetProvinces());
        m_pProvince = m_pGame->GetProvince(1);
        m_pProvince->SetOwner(Tag("SRN"));
        m_pProvince->SetNativeSize(CFixedPoint(15), false);
    }
    void TearDown() override
    {
        // Clears the game and hands it an empty province list before the base teardown.
        m_pGame->Clear();
        m_pGame->AssignProvincesFromMap(CArray<CProvince*>());
        game_on_sample_world::TearDown();
    }

    std::unique_ptr<CNativeType> m_pNatives;
    std::unique_ptr<CSubUnitDefinition> m_pInfantry;
    std::unique_ptr<CProvinceTemplate> m_pTemplate;
    CProvince* m_pProvince = nullptr;
};
} // namespace

TEST_F(province_with_natives, AnUprisingOfFifteenMakesTwoRegimentsAndDeletingItGivesThemBack)
{
    // The 15 natives rise as two regiments for NAT, of strengths 1 and 0.5, and the province's
    // native size drops to 0. Deleting the army puts all 15 back.
    m_pGame->CreateNativeUprising(m_pProvince, true, 1);
    ASSERT_EQ(1, m_pProvince->GetUnits().GetCount());
    CUnit* const pArmy = *m_pProvince->GetUnits().GetHead();
    EXPECT_TRUE(pArmy->IsArmy());
    EXPECT_STREQ("NAT", pArmy->GetCountry().GetTag());
    EXPECT_TRUE(m_pGame->GetCountry(Tag("NAT"))->GetUnits().Find(pArmy).IsValid());
    ASSERT_EQ(2, pArmy->GetNumSubUnits());
    EXPECT_EQ(CFixedPoint(1), (*pArmy->GetSubUnits().GetHead())->GetStrength());
    EXPECT_EQ(CFixedPoint(0.5f), (*pArmy->GetSubUnits().GetTail())->GetStrength());
    EXPECT_EQ(m_pProvince, (*pArmy->GetSubUnits().GetTail())->GetHome());
    EXPECT_EQ(CFixedPoint(), m_pProvince->GetNativeSize());

    m_pGame->DeleteUnit(pArmy);
    EXPECT_EQ(CFixedPoint(15), m_pProvince->GetNativeSize());
    EXPECT_TRUE(m_pProvince->GetUnits().IsEmpty());
    EXPECT_TRUE(m_pGame->GetCountry(Tag("NAT"))->GetUnits().IsEmpty());
}

TEST_F(province_with_natives, ASmallTribeStillRisesAsATenthOfARegiment)
{
    // 0.02 natives still rise as one regiment of strength 0.1.
    m_pProvince->SetNativeSize(CFixedPoint(0.02f), false);
    m_pGame->CreateNativeUprising(m_pProvince, false, 1);
    ASSERT_EQ(1, m_pProvince->GetUnits().GetCount());
    CUnit const* const pArmy = *m_pProvince->GetUnits().GetHead();
    ASSERT_EQ(1, pArmy->GetNumSubUnits());
    EXPECT_EQ(CFixedPoint(0.1f), pArmy->GetTotalStrength());
}

TEST_F(province_with_natives, NativesWithoutAUnitTypeDoNotRise)
{
    // With no unit type, nothing rises and the size stays at 15.
    m_pNatives->SetUnit(nullptr);
    m_pGame->CreateNativeUprising(m_pProvince, true, 1);
    EXPECT_TRUE(m_pProvince->GetUnits().IsEmpty());
    EXPECT_EQ(CFixedPoint(15), m_pProvince->GetNativeSize());
}

TEST_F(province_with_natives, AQueuedUnitIsDeletedAtTheEndOfTheNextDayAndAGoneOneIsSkipped)
{
    m_pGame->CreateNativeUprising(m_pProvince, true, 1);
    CUnit* const pArmy = *m_pProvince->GetUnits().GetHead();
    // Natives rising in a province without a garrison may already be queued by their own occupation.
    int32_t const queued = m_pGame->GetUnitsToDelete().GetCount();
    // Queuing the same army twice adds two entries. The day's tick deletes it once, skips the
    // second entry since the army is gone, and empties the queue.
    m_pGame->DeleteUnitNextUpdate(pArmy);
    m_pGame->DeleteUnitNextUpdate(pArmy);
    EXPECT_EQ(queued + 2, m_pGame->GetUnitsToDelete().GetCount());
    m_pGame->HandleDailyTick(0, 0);
    EXPECT_TRUE(m_pProvince->GetUnits().IsEmpty());
    EXPECT_TRUE(m_pGame->GetUnitsToDelete().IsEmpty());
    EXPECT_EQ(CFixedPoint(15), m_pProvince->GetNativeSize());
}

TEST_F(province_with_natives, TheMonthsDrawsAreRecordedForTheNextDayNotThisOne)
{
    // Every day draws the owner's death roll for its ruler; the monthly update
    // draws twice more: for the province's natives and for the owner's revolt
    // check of the one province it controls.
    CMonarch ruler;
    CCountry* const pOwner = m_pGame->GetCountry(Tag("SRN"));
    pOwner->SetCurrentMonarch(&ruler, false);
    pOwner->SetMonarchDate(CRZ5Date(1450, 0, 0));
    // CRZ5Date(1453, 4, 30) is 1453.5.31, so this tick reaches 6.1 and runs the monthly update.
    m_pGame->SetDate(CRZ5Date(1453, 4, 30));
    m_pGame->HandleDailyTick(0, 0);
    int32_t const firstOfMonth = CSystem::_nRandomCount;
    // The count recorded on 6.1 is the one from the start of that day, 0, not the month's draws.
    EXPECT_EQ(0, m_pGame->GetRecordedDrawCount());
    // The master carries what it recorded; every machine recorded the same.
    support::CLogRecorder log;
    m_pGame->HandleDailyTick(m_pGame->GetRecordedSeed(), m_pGame->GetRecordedDrawCount());
    EXPECT_EQ(0, log.Count(GameError.GetKey(), "Games out of synch"));
    EXPECT_EQ(firstOfMonth, m_pGame->GetRecordedDrawCount());
    // The 6.2 tick draws only the death roll, so 6.1 drew that many plus the two monthly draws; if
    // a day draws once, 6.1 drew three times.
    int32_t const ordinaryDay = CSystem::_nRandomCount - firstOfMonth;
    EXPECT_GE(ordinaryDay, 1);
    EXPECT_EQ(ordinaryDay + 2, firstOfMonth);
    // Detaches the monarch before the local ruler goes out of scope.
    pOwner->SetCurrentMonarch(nullptr, false);
}

TEST_F(province_with_natives, AUnitMissingFromItsOwnersListIsLoggedAndStillDeleted)
{
    // A new army is placed in SRN's province without being added to SRN's unit list.
    auto* const pArmy = new CArmy();
    pArmy->SetCountry(Tag("SRN"));
    pArmy->SetLocation(m_pProvince);
    support::CLogRecorder log;
    // DeleteUnit logs the failed list check and the unit's country, type, location and regiment
    // count, then removes the unit anyway.
    m_pGame->DeleteUnit(pArmy);
    EXPECT_EQ(1, log.Count(KorvenhaldError.GetKey(), "pUnit->GetCountry().GetCountry().GetUnits().Contains(pUnit) != true"));
    EXPECT_EQ(1, log.Count(KorvenhaldError.GetKey(), "pUnit->GetCountry(): Serrane (2) "));
    EXPECT_EQ(1, log.Count(KorvenhaldError.GetKey(), "pUnit->IsArmy(): 1   pUnit->GetLocation(): Frostvik"));
    EXPECT_EQ(1, log.Count(KorvenhaldError.GetKey(), "pUnit->GetNumSubUnits(): 0"));
    EXPECT_TRUE(m_pProvince->GetUnits().IsEmpty());
}

namespace
{
// Two countries at war over a province each.
class war_at_rest : public province_with_natives
{
protected:
    void SetUp() override
    {
        province_with_natives::SetUp();
        // Province 2 has no template and belongs to CRV; the war with SRN as attacker and CRV as
        // defender is put in the current list.
        CMap::AccessInstance()->AddProvince(std::make_unique<CProvince>(2, nullptr));
        m_pGame->AssignProvincesFromMap(CMap::AccessInstance()->GetProvinces());
        m_pGame->GetProvince(2)->SetOwner(Tag("CRV"));
        m_pWar = new CWar();
        m_pWar->AddAttacker(Tag("SRN"), false, false);
        m_pWar->AddDefender(Tag("CRV"), false, false);
        m_pGame->GetCurrentWars().Append(m_pWar);
    }

    CWar* m_pWar = nullptr;
};
} // namespace

TEST_F(war_at_rest, AWarWhoseLastActionIsExactlyThreeYearsAgoEndsInWhitePeace)
{
    CRZ5Date lastAction = m_pGame->GetDate();
    lastAction.AddYears(-3);
    lastAction.AddDays(1); // today's tick moves the date on by one
    m_pWar->SetLastAction(lastAction);
    // The tick moves the date to exactly three years after the last action. The war leaves the
    // current list for the previous ones, and both sides are emptied.
    m_pGame->HandleDailyTick(0, 0);
    EXPECT_TRUE(m_pGame->GetCurrentWars().IsEmpty());
    ASSERT_EQ(1, m_pGame->GetPreviousWars().GetCount());
    EXPECT_TRUE(m_pWar->GetAttackers().IsEmpty());
    EXPECT_TRUE(m_pWar->GetDefenders().IsEmpty());
}

TEST_F(war_at_rest, AYoungerWarGoesOn)
{
    CRZ5Date lastAction = m_pGame->GetDate();
    lastAction.AddYears(-3);
    // One day later, the war is three years old only tomorrow, so it goes on.
    lastAction.AddDays(2);
    m_pWar->SetLastAction(lastAction);
    m_pGame->HandleDailyTick(0, 0);
    EXPECT_EQ(1, m_pGame->GetCurrentWars().GetCount());
}

TEST_F(war_at_rest, AnOccupationKeepsAnOldWarGoing)
{
    // The last action is long past, but SRN holds CRV's province, which keeps the war going. Once
    // CRV controls the province again, the next tick ends the war.
    m_pWar->SetLastAction(CRZ5Date(1400, 0, 0));
    m_pGame->GetProvince(2)->SetController(Tag("SRN"));
    m_pGame->HandleDailyTick(0, 0);
    EXPECT_EQ(1, m_pGame->GetCurrentWars().GetCount());
    m_pGame->GetProvince(2)->SetController(Tag("CRV"));
    m_pGame->HandleDailyTick(0, 0);
    EXPECT_TRUE(m_pGame->GetCurrentWars().IsEmpty());
}

TEST_F(war_at_rest, AWarWithoutDefendersEndsAtOnce)
{
    m_pWar->SetLastAction(m_pGame->GetDate());
    // With its only defender gone, the war ends on the next tick despite an action today.
    m_pWar->RemoveDefender(Tag("CRV"), false);
    m_pGame->HandleDailyTick(0, 0);
    EXPECT_TRUE(m_pGame->GetCurrentWars().IsEmpty());
    EXPECT_EQ(1, m_pGame->GetPreviousWars().GetCount());
}
