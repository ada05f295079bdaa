// A computer opponent's daily and monthly turns: who takes them, war taxes, the answers to requests, the technology
// weights, and the synchronised generator left alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "agentworld.h"
#include "engine/session/command.h"
#include "engine/system/system.h"
#include "game/ai/aidecisions.h"
#include "game/ai/airandom.h"
#include "game/commands/economycommands.h"
#include "game/rules/technology.h"

namespace
{
// A request whose computer recipient accepts with a fixed score.
class CScoredRequest : public CDiplomaticAction
{
public:
    // Builds a request dated today with type REQUEST, whose computer answer depends only on the
    // fixed acceptance score and on whether it asks for an answer at all.
    CScoredRequest(CCountryTag const& actor, CCountryTag const& recipient, int32_t acceptance, bool answered = true)
        : CDiplomaticAction(actor, recipient, CCurrentGameState::Today(), REQUEST, false)
        , m_nAcceptance(acceptance)
        , m_bAnswered(answered)
    {
    }
    // These overrides do nothing or return empty values; IsValid always reports true, so only the
    // score and the answer flag shape how the request is handled.
    void Execute() override {}
    CString GetDescription() const override { return CString(); }
    CString GetRequestDescription() const override { return CString(); }
    bool IsValid() const override { return true; }
    int GetToken() const override { return 0; }
    // The copy carries the actor, recipient, score, flag and the current type, so a request
    // already set to DECLINED stays declined when cloned.
    std::unique_ptr<CDiplomaticAction> Clone() const override
    {
        auto pCopy = std::make_unique<CScoredRequest>(GetActor(), GetRecipient(), m_nAcceptance, m_bAnswered);
        pCopy->SetType(GetType());
        return pCopy;
    }
    // The answering test expects acceptance when the opponent's draw modulo 100 is below this
    // score, e.g. draw 29 against 30 accepts and draw 30 declines.
    int32_t GetAIAcceptance() const override { return m_nAcceptance; }
    // False marks a request that needs no answer; the answering test expects such a request to be
    // dropped without posting a command.
    bool RequireAcceptance() const override { return m_bAnswered; }
    CString GetTag() const override { return CString("SCORED"); }

private:
    int32_t m_nAcceptance;
    bool m_bAnswered;
};

// Counts the days of the tree it hangs in.
class CDayCounter : public CAIPeon
{
public:
    // Hung in a king's tree, it shows whether a daily turn actually ran the tree.
    explicit CDayCounter(CAIKing& king)
        : CAIPeon(king)
    {
    }
    // Each Update of the tree adds one day.
    void Update() override { ++m_nDays; }
    int32_t m_nDays = 0;
};

// Every test starts from the agent world with computer decisions switched on, so monthly turns
// take their decisions unless a test turns them off.
class opponent_turns : public agenttest::agent_world
{
protected:
    void SetUp() override
    {
        agenttest::agent_world::SetUp();
        m_pGame->SetAIDecisions(true);
    }

    // Dereferences the country's opponent unchecked, so the tag must name a country that has one.
    CRZ5AI& Opponent(char const* tag) const { return *Country(tag)->GetAI(); }
    // The counter is created against the king before being added to it, and the returned reference
    // is read after later turns to count the updates.
    CDayCounter& CountDays(char const* tag)
    {
        CAIKing& king = King(tag);
        auto* const pCounter = new CDayCounter(king);
        pCounter->Create(king);
        king.AddAgent(*pCounter);
        return *pCounter;
    }
    // Sets an absolute treasury by changing it by the difference, e.g. from 150 to 100 by a change
    // of -50.
    void SetTreasury(char const* tag, CFixedPoint treasury)
    {
        CCountry* const pCountry = Country(tag);
        pCountry->ChangeTreasury(treasury - pCountry->GetTreasury());
    }
};
} // namespace

TEST_F(opponent_turns, AnOpponentsDayRunsItsTreeOnlyForARealCountryThatExists)
{
    CDayCounter& serrane = CountDays("SRN");
    Opponent("SRN").DailyUpdate();
    EXPECT_EQ(1, serrane.m_nDays);

    // A country without provinces keeps its opponent, idle.
    CCountry* const pSerrane = Country("SRN");
    // Works on a copy, so removing provinces does not alter the list the loop walks, and the same
    // provinces can be given back afterwards.
    CList<int32_t> const owned(pSerrane->GetOwnedProvinces());
    for (int32_t const province : owned)
    {
        pSerrane->RemoveOwnedProvince(province);
    }
    // With no provinces left the country no longer exists, and its turn must leave the counter at
    // one.
    ASSERT_FALSE(pSerrane->Exists());
    Opponent("SRN").DailyUpdate();
    EXPECT_EQ(1, serrane.m_nDays);
    for (int32_t const province : owned)
    {
        pSerrane->AddOwnedProvince(province);
    }

    // The rebels never take a turn, even with an opponent and a province.
    CCountry* const pRebels = Country("REB");
    ASSERT_NE(nullptr, pRebels);
    // Rebels may start without an opponent, so one is started for them before the tree is checked.
    if (pRebels->GetAI() == nullptr)
    {
        m_pGame->StartAIAfterDrop(Tag("REB"));
    }
    ASSERT_NE(nullptr, pRebels->GetAI());
    CDayCounter& rebels = CountDays("REB");
    // Gives the rebels a province so they exist, leaving their being rebels as the only reason for
    // the count to stay at zero; falls back to province 1 when SRN owned none.
    pRebels->AddOwnedProvince(owned.IsEmpty() ? 1 : *owned.begin());
    ASSERT_TRUE(pRebels->Exists());
    pRebels->GetAI()->DailyUpdate();
    EXPECT_EQ(0, rebels.m_nDays);
    // Takes the province back so the rebels end with the same holdings as before.
    pRebels->RemoveOwnedProvince(owned.IsEmpty() ? 1 : *owned.begin());
}

TEST_F(opponent_turns, WarTaxesAreRaisedAtWarBelowAHundredOnly)
{
    ASSERT_TRUE(Country("SRN")->IsAtWar());
    ASSERT_TRUE(Country("SRN")->CanTakeWartaxes());
    struct SCase
    {
        CFixedPoint m_Treasury;
        size_t m_nRaised;
    };
    // The cases bracket the limit: exactly 100 raises nothing, while 99.999 and 0 each raise once,
    // so only a treasury strictly below a hundred counts.
    for (SCase const& test : { SCase{ CFixedPoint(100), 0 }, SCase{ CFixedPoint(99.999), 1 }, SCase{ CFixedPoint(0), 1 } })
    {
        m_Posted.clear();
        SetTreasury("SRN", test.m_Treasury);
        Opponent("SRN").ConsiderWarTaxes(*Country("SRN"));
        EXPECT_EQ(test.m_nRaised, Posted<CTakeWartaxesCommand>().size()) << test.m_Treasury.Get();
    }
    ASSERT_FALSE(Country("HRN")->IsAtWar());
    m_Posted.clear();
    SetTreasury("HRN", CFixedPoint(0));
    Opponent("HRN").ConsiderWarTaxes(*Country("HRN"));
    EXPECT_TRUE(Posted<CTakeWartaxesCommand>().empty()) << "only at war";
}

TEST_F(opponent_turns, ARequestScoredThirtyIsAcceptedOnDrawsBelowThirty)
{
    CCountry* const pSerrane = Country("SRN");
    int accepted = 0;
    int declined = 0;
    for (int32_t day = 0; day < 40; ++day)
    {
        // A fresh seed each day gives the scored request a different draw, and the copy replays
        // that draw independently of the opponent.
        m_pGame->AccessAIRandom().Seed(7, day);
        CAIRandom expected = m_pGame->GetAIRandom();
        m_Answers.clear();
        pSerrane->AddIncommingAction(std::make_unique<CScoredRequest>(Tag("CRV"), Tag("SRN"), 30));
        // Needs no answer: dropped without a command.
        pSerrane->AddIncommingAction(std::make_unique<CScoredRequest>(Tag("CRV"), Tag("SRN"), 100, false));
        // Answered already: not answered again.
        auto answered = std::make_unique<CScoredRequest>(Tag("CRV"), Tag("SRN"), 100);
        answered->SetType(CDiplomaticAction::DECLINED);
        pSerrane->AddIncommingAction(std::move(answered));

        Opponent("SRN").AnswerRequests(*pSerrane, &m_pHeadless->AccessSession());
        // The replayed first draw decides the expected answer.
        int32_t const draw = expected.Next() % 100;
        ASSERT_EQ(1U, m_Answers.size());
        int32_t const state = draw < 30 ? CDiplomaticAction::ACCEPTED : CDiplomaticAction::DECLINED;
        EXPECT_EQ(state, m_Answers[0]) << "draw " << draw;
        (state == CDiplomaticAction::ACCEPTED ? accepted : declined) += 1;
        // All three requests leave the queue: the scored one answered, the unanswerable one
        // dropped, the declined one skipped.
        EXPECT_TRUE(pSerrane->GetIncommingActions().IsEmpty());
        // Exactly one draw is spent, by the scored request alone.
        EXPECT_EQ(expected.GetState(), m_pGame->GetAIRandom().GetState()) << "one draw per answer";
    }
    // Over forty seeds both outcomes must occur, so neither branch of the comparison goes
    // unchecked.
    EXPECT_GT(accepted, 0);
    EXPECT_GT(declined, 0);
}

TEST_F(opponent_turns, ALandlockedCountryWeighsNoNavalTechnologyUntilItHasAPort)
{
    CTechnologyDataBase const* const pTechnologies = CTechnologyDataBase::AccessInstance();
    ASSERT_NE(nullptr, pTechnologies);
    // The naval tables' kinds, by the first level's shock to warships.
    std::vector<ModifierType> naval;
    // A table counts as naval when its first technology has positive shock against any ship type;
    // its cost and speed modifier kinds are then collected.
    for (CTechnologyTable const* pTable : pTechnologies->GetTables())
    {
        CTechnology const* const pFirst = pTable->GetTech(0);
        if (pFirst != nullptr && (pFirst->GetShock(SUBUNIT_BIG_SHIP) > CFixedPoint() ||
                                  pFirst->GetShock(SUBUNIT_LIGHT_SHIP) > CFixedPoint() ||
                                  pFirst->GetShock(SUBUNIT_GALLEY) > CFixedPoint()))
        {
            naval.push_back(pTable->GetCostModifier());
            naval.push_back(pTable->GetSpeedModifier());
        }
    }
    ASSERT_FALSE(naval.empty()) << "the sample world has a naval table";
    CRZ5AI* pLandlocked = nullptr;
    CRZ5AI* pCoastal = nullptr;
    for (CRZ5AI* pAI : m_pGame->GetComputerOpponents())
    {
        CCountry const* const pCountry = m_pGame->GetCountry(pAI->GetCountry());
        if (!pCountry->Exists())
        {
            continue;
        }
        (pCountry->GetNumOfPorts() == 0 ? pLandlocked : pCoastal) = pAI;
    }
    ASSERT_NE(nullptr, pLandlocked);
    ASSERT_NE(nullptr, pCoastal);
    auto const isNaval = [&](ModifierType kind) {
        return std::find(naval.begin(), naval.end(), kind) != naval.end();
    };
    // For every modifier kind the landlocked opponent weighs naval kinds at zero and everything
    // else at one, while the coastal opponent weighs every kind at one.
    for (ModifierType kind = 0; kind < CModifier::GetNumberOfEntries(); ++kind)
    {
        CFixedPoint const expected = isNaval(kind) ? CFixedPoint() : CFixedPoint(1);
        EXPECT_EQ(expected, pLandlocked->GetTechWeights().GetValue(kind)) << "kind " << kind;
        EXPECT_EQ(CFixedPoint(1), pCoastal->GetTechWeights().GetValue(kind)) << "kind " << kind;
    }
}

TEST_F(opponent_turns, AdvisorsAreWeighedOnTheDaysOfTheIndexsLastDigit)
{
    std::vector<int32_t> days;
    for (int32_t day = 0; day < 31; ++day)
    {
        // Index 13 matches the days ending in 3, which gives 3, 13 and 23 below 31.
        if (CRZ5AI::IsAdvisorDay(13, day))
        {
            days.push_back(day);
        }
    }
    EXPECT_EQ(std::vector<int32_t>({ 3, 13, 23 }), days);
    // 20 and 30 share the last digit 0; 21 ends in 1 and does not match 30.
    EXPECT_TRUE(CRZ5AI::IsAdvisorDay(20, 30));
    EXPECT_FALSE(CRZ5AI::IsAdvisorDay(21, 30));
}

TEST_F(opponent_turns, TheSynchronisedGeneratorIsTheSameBeforeAndAfterEveryTurn)
{
    for (int32_t day = 0; day < 3; ++day)
    {
        for (CRZ5AI* pAI : m_pGame->GetComputerOpponents())
        {
            // Both counters are read before each opponent's turn and compared after it, so any
            // single opponent touching the synchronised generator fails.
            int32_t const seed = CSystem::_nSeed;
            int32_t const count = CSystem::_nRandomCount;
            pAI->DailyUpdate();
            pAI->MonthlyUpdate();
            EXPECT_EQ(seed, CSystem::_nSeed);
            EXPECT_EQ(count, CSystem::_nRandomCount);
        }
    }
}

namespace
{
// The classes of the commands a poster took, in order.
CAIDecisions::CPoster NotingClasses(std::vector<std::string>& classes)
{
    // Captures the vector by reference, so it must outlive the poster; each command is destroyed
    // when the lambda returns.
    return [&classes](std::unique_ptr<CCommand> command) {
        CCommand const& posted = *command;
        // typeid on the dereferenced command names its dynamic class, not CCommand.
        classes.push_back(typeid(posted).name());
    };
}
} // namespace

TEST_F(opponent_turns, TheMonthlyTurnTakesTheCountrysDecisionsInTheirOrderOnlyWhileDecisionsAreOn)
{
    CRZ5AI& opponent = Opponent("SRN");
    std::vector<std::string> fromTurn;
    opponent.AccessDecisions().SetPoster(NotingClasses(fromTurn));

    // Off: the turn decides nothing and draws nothing.
    m_pGame->SetAIDecisions(false);
    // With decisions off, the generator's state must not move during the turn.
    uint64_t const before = m_pGame->GetAIRandom().GetState();
    opponent.MonthlyUpdate();
    EXPECT_TRUE(fromTurn.empty());
    EXPECT_EQ(before, m_pGame->GetAIRandom().GetState());

    // On: the same commands as the decisions taken one by one in the turn's order from the same draws.
    m_pGame->SetAIDecisions(true);
    // Keeps a copy of the generator so the one-by-one run can start from the same draws as the
    // turn.
    CAIRandom const drawsBefore = m_pGame->GetAIRandom();
    opponent.MonthlyUpdate();
    ASSERT_FALSE(fromTurn.empty());

    // Restores the generator, so each decision below gets the same numbers it drew during the
    // turn.
    m_pGame->AccessAIRandom() = drawsBefore;
    CAIDecisions decisions(Tag("SRN"), m_pGame->AccessAIRandom());
    std::vector<std::string> oneByOne;
    decisions.SetPoster(NotingClasses(oneByOne));
    decisions.CalcTechWeights();
    decisions.HireAdvisors();
    decisions.ImproveGovernment();
    decisions.UpgradeTroops();
    decisions.SetSliders();
    // Ideas are added only while a slot is free; the turn is expected to skip this step in the
    // same case.
    if (Country("SRN")->GetFreeIdeasSlots() > 0)
    {
        decisions.AddSomeIdeas();
    }
    decisions.ChangePolicies();
    decisions.ScuttleOldShips();
    decisions.DisbandMercenaries();
    decisions.DisbandExtras();
    // Equal class sequences show the turn posts the same commands in the same order as these
    // calls.
    EXPECT_EQ(oneByOne, fromTurn);
}
