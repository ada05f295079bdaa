// The foreign minister's diplomacy: its turns, the peace levels it keeps per country, the turn without a diplomat,
// the declaration of war that takes the best candidate's place, the posting bound, the spam penalty, war targets and
// the rating of a war, the candidates at peace and at war, occupation shares and the access the country needs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiforeign.h"
#include "game/ai/aiministers.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/allianceaction.h"
#include "game/diplomacy/diplomacy.h"
#include "game/diplomacy/embargoaction.h"
#include "game/diplomacy/militaryaccessaction.h"
#include "game/diplomacy/relation.h"
#include "game/province/ownerarea.h"

namespace
{
using sampleprovinces::CASTRELLE;

// The sample world's provinces the tests move between owners.
constexpr int32_t HARNWALD_INLAND = 13;

// The requests the ministers send, kept with their actions; every other command as the agents' tests keep them.
class foreign_world : public agenttest::agent_world
{
protected:
    void SetUp() override
    {
        agent_world::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        m_pHeadless->SetPostHook([this](CCommand const& command) {
            if (auto const* const pDiplomatic = dynamic_cast<CDiplomaticActionCommand const*>(&command))
            {
                m_Sent.push_back(pDiplomatic->GetAction().Clone());
                return false;
            }
            m_Posted.push_back(command.Clone(CString("game")));
            return false;
        });
    }

    CAIForeignMinister& Foreign(char const* tag) const { return *King(tag).GetForeignMinister(); }

    void SetDiplomats(char const* tag, int32_t diplomats) const
    {
        CCountry& country = *Country(tag);
        country.AddEnvoy(ENVOY_DIPLOMATS, CFixedPoint(diplomats) - country.GetAmountOfEnvoys(ENVOY_DIPLOMATS));
    }

    void Marry(char const* first, char const* second) const
    {
        auto pMarriage = std::make_unique<CRoyalMarriage>();
        pMarriage->Init(Tag(first), Tag(second), CCurrentGameState::Today());
        m_pGame->AccessDiplomacy().AddOwnedActive(std::move(pMarriage));
    }

    // The generator's next draw of the range, drawn from a copy.
    int32_t NextDraw(int32_t range) const
    {
        CAIRandom copy = m_pGame->GetAIRandom();
        return copy.Draw(range);
    }

    std::vector<std::unique_ptr<CDiplomaticAction>> m_Sent;
};

// Facts of a war that nothing rules out: a neighbour of equal strength, unrelated, of another faith of the group.
SWarFacts ForeignOpenWar()
{
    SWarFacts facts;
    facts.m_bNeighbour = true;
    facts.m_bBothHavePorts = true;
    facts.m_nTargetOwned = 8;
    facts.m_nTargetControlled = 8;
    facts.m_nOwnOwned = 8;
    facts.m_fOwnSidePower = 100.0f;
    facts.m_fTargetSidePower = 100.0f;
    facts.m_fDiplomaticDistance = 10.0f;
    return facts;
}

// A draw that must not be taken.
int32_t ForeignNoDraw(int32_t range)
{
    ADD_FAILURE() << "drew from a range of " << range;
    return 0;
}
} // namespace

TEST_F(foreign_world, TheFirstTurnComesWithinThreeDaysAndEachNextInTenToTwentyFour)
{
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        if (pCountry == nullptr || pCountry->GetAI() == nullptr || pCountry->GetAI()->GetKing() == nullptr)
        {
            continue;
        }
        CAIForeignMinister const* const pMinister = pCountry->GetAI()->GetKing()->GetForeignMinister();
        ASSERT_NE(nullptr, pMinister);
        EXPECT_GE(pMinister->GetCountdown(), 1) << pCountry->GetCountryTag().GetTag();
        EXPECT_LE(pMinister->GetCountdown(), 3) << pCountry->GetCountryTag().GetTag();
    }
    CAIForeignMinister& minister = Foreign("SRN");
    EXPECT_EQ(CString("Foreign minister"), minister.GetName());
    for (int32_t seed = 0; seed < 20; ++seed)
    {
        m_pGame->AccessAIRandom().Seed(seed, 0);
        int32_t const expected = NextDraw(15) + 10;
        minister.SetNextTick();
        EXPECT_EQ(expected, minister.GetCountdown()) << "seed " << seed;
        EXPECT_GE(minister.GetCountdown(), 10);
        EXPECT_LE(minister.GetCountdown(), 24);
    }
}

TEST_F(foreign_world, ThePeaceLevelsHoldOneEntryPerCountryOfTheDatabaseAndIgnoreOtherIds)
{
    CAIForeignMinister& minister = Foreign("SRN");
    int32_t const count = CCountryDataBase::AccessInstance()->GetCount();
    ASSERT_EQ(count, minister.GetNumberOfPeaceLevels());
    minister.SetDesiredPeaceLevel(Tag("CRV"), 35);
    minister.SetLastPeaceOffer(Tag("CRV"), 12);
    EXPECT_EQ(35, minister.GetDesiredPeaceLevel(Tag("CRV")));
    EXPECT_EQ(12, minister.GetLastPeaceOffer(Tag("CRV")));
    EXPECT_EQ(0, minister.GetDesiredPeaceLevel(Tag("VLS")));
    for (int32_t const id : { -1, count, count + 1, 1 << 30 })
    {
        SCOPED_TRACE(id);
        CCountryTag const stranger("XYZ", id);
        minister.SetDesiredPeaceLevel(stranger, 77);
        minister.SetLastPeaceOffer(stranger, 78);
        EXPECT_EQ(0, minister.GetDesiredPeaceLevel(stranger));
        EXPECT_EQ(0, minister.GetLastPeaceOffer(stranger));
    }
    EXPECT_EQ(count, minister.GetNumberOfPeaceLevels());
    EXPECT_EQ(35, minister.GetDesiredPeaceLevel(Tag("CRV")));
}

TEST_F(foreign_world, WithoutADiplomatNothingIsSentButAWarTargetGoneOrAtWarIsForgotten)
{
    struct SCase
    {
        char const* m_Target;
        bool m_bForgotten;
    };
    // Serrane fights Corvalle; Brevaine holds no province; Halmvik is at peace with Serrane.
    for (SCase const& test : { SCase{ "CRV", true }, SCase{ "BRV", true }, SCase{ "HLV", false } })
    {
        SCOPED_TRACE(test.m_Target);
        CAIForeignMinister& minister = Foreign("SRN");
        SetDiplomats("SRN", 0);
        King("SRN").PrepareWar(Tag("QSH"), 60.0f);
        minister.SetWarTarget(Tag(test.m_Target), 70.0f);
        minister.NotifyTick();
        EXPECT_TRUE(m_Sent.empty()) << "neither a proposal nor a declaration";
        EXPECT_EQ(test.m_bForgotten ? 0 : Tag(test.m_Target).GetID(), minister.GetWarTarget().GetID());
        EXPECT_FLOAT_EQ(test.m_bForgotten ? 0.0f : 70.0f, minister.GetWarTargetScore());
        EXPECT_GE(minister.GetCountdown(), 10) << "the next turn is asked for all the same";
        EXPECT_EQ(1, King("SRN").GetWarTargets().GetCount()) << "the king is handed nothing";
        King("SRN").CancelPrepareWar(Tag("QSH"));
    }
}

TEST_F(foreign_world, ADeclarationOnAReadyWarTargetTakesThePlaceOfTheBestCandidate)
{
    CAIForeignMinister& minister = Foreign("SRN");
    CRZ5Date const today = CCurrentGameState::Today();
    SetDiplomats("SRN", 3);
    // Qeshar borders no province of Serrane's: the garrison is ready for it.
    King("SRN").PrepareWar(Tag("QSH"), 60.0f);
    ASSERT_TRUE(King("SRN").GetGarrisonMinister()->AreWeReadyForWarWith(Tag("QSH")));
    minister.Propose(std::make_unique<CAllianceAction>(Tag("SRN"), Tag("HLV"), today), 500.0f);
    minister.PostDecision(false);
    ASSERT_EQ(1U, m_Sent.size());
    EXPECT_EQ(CString("WAR"), m_Sent[0]->GetTag());
    EXPECT_EQ(Tag("QSH").GetID(), m_Sent[0]->GetRecipient().GetID());
    EXPECT_EQ(Tag("SRN").GetID(), m_Sent[0]->GetActor().GetID());

    // At war the king's targets wait: the best candidate goes.
    m_Sent.clear();
    minister.PostDecision(true);
    ASSERT_EQ(1U, m_Sent.size());
    EXPECT_EQ(CString("ALLIANCE"), m_Sent[0]->GetTag());

    // Married into the target's house, without a claim on it and with more than two diplomats: the throne is claimed.
    struct SCase
    {
        int32_t m_nDiplomats;
        bool m_bCasusBelli;
        char const* m_Sent;
    };
    Marry("SRN", "QSH");
    for (SCase const& test : { SCase{ 3, false, "CLAIM" }, SCase{ 2, false, "WAR" }, SCase{ 3, true, "WAR" } })
    {
        SCOPED_TRACE(testing::Message() << test.m_nDiplomats << " diplomats, claim " << test.m_bCasusBelli);
        SetDiplomats("SRN", test.m_nDiplomats);
        if (test.m_bCasusBelli)
        {
            Country("SRN")->AddCasusBelli(Tag("QSH"));
        }
        m_Sent.clear();
        minister.PostDecision(false);
        ASSERT_EQ(1U, m_Sent.size());
        EXPECT_EQ(CString(test.m_Sent), m_Sent[0]->GetTag());
    }

    // Without a war target the best candidate goes at peace too.
    King("SRN").CancelPrepareWar(Tag("QSH"));
    m_Sent.clear();
    minister.PostDecision(false);
    ASSERT_EQ(1U, m_Sent.size());
    EXPECT_EQ(CString("ALLIANCE"), m_Sent[0]->GetTag());
}

TEST_F(foreign_world, OnlyAStrictlyBetterCandidateReplacesTheBestAndOnlyAboveFiftyIsOneSent)
{
    CAIForeignMinister& minister = Foreign("SRN");
    CRZ5Date const today = CCurrentGameState::Today();
    minister.Propose(std::make_unique<CAllianceAction>(Tag("SRN"), Tag("HLV"), today), 40.0f);
    minister.Propose(std::make_unique<CAllianceAction>(Tag("SRN"), Tag("HRN"), today), 40.0f);
    ASSERT_NE(nullptr, minister.GetBestCandidate());
    EXPECT_EQ(Tag("HLV").GetID(), minister.GetBestCandidate()->GetRecipient().GetID()) << "the first of equals";
    minister.Propose(std::make_unique<CAllianceAction>(Tag("SRN"), Tag("EBH"), today), 39.0f);
    EXPECT_EQ(Tag("HLV").GetID(), minister.GetBestCandidate()->GetRecipient().GetID());
    minister.Propose(nullptr, 1000.0f);
    EXPECT_FLOAT_EQ(40.0f, minister.GetBestScore());

    struct SCase
    {
        float m_fScore;
        bool m_bSent;
    };
    for (SCase const& test : { SCase{ 49.0f, false }, SCase{ 50.0f, false }, SCase{ 50.5f, true }, SCase{ 51.0f, true } })
    {
        SCOPED_TRACE(test.m_fScore);
        minister.ClearBestCandidate();
        EXPECT_EQ(nullptr, minister.GetBestCandidate());
        EXPECT_FLOAT_EQ(0.0f, minister.GetBestScore());
        minister.Propose(std::make_unique<CAllianceAction>(Tag("SRN"), Tag("HLV"), today), test.m_fScore);
        m_Sent.clear();
        minister.PostDecision(true);
        EXPECT_EQ(test.m_bSent ? 1U : 0U, m_Sent.size());
    }
}

TEST_F(foreign_world, TheSpamPenaltyTowardsAPlayerFallsByTenAMonthOverTwoYears)
{
    CAIForeignMinister& minister = Foreign("SRN");
    CRZ5Date const sent = CCurrentGameState::Today();
    EXPECT_FLOAT_EQ(0.0f, minister.GetSpamPenalty(Tag("HLV"))) << "no diplomat sent yet";
    Country("SRN")->AddDiplomatEnroute(Tag("HLV"), sent);
    EXPECT_FLOAT_EQ(0.0f, minister.GetSpamPenalty(Tag("HLV"))) << "run by the computer";
    m_pGame->SetController(Tag("HLV"), CONTROLLER_REMOTE_PLAYER);
    struct SCase
    {
        int32_t m_nMonths;
        float m_fPenalty;
    };
    for (SCase const& test : { SCase{ 0, 240.0f }, SCase{ 1, 230.0f }, SCase{ 12, 120.0f }, SCase{ 23, 10.0f },
                               SCase{ 24, 0.0f }, SCase{ 30, 0.0f }, SCase{ 600, 0.0f } })
    {
        SCOPED_TRACE(test.m_nMonths);
        CRZ5Date later = sent;
        later.AddMonths(test.m_nMonths);
        m_pGame->SetDate(later);
        EXPECT_FLOAT_EQ(test.m_fPenalty, minister.GetSpamPenalty(Tag("HLV")));
    }
    m_pGame->SetDate(sent);
    EXPECT_FLOAT_EQ(0.0f, minister.GetSpamPenalty(CCountryTag("XYZ", 9999))) << "no country";
    m_pGame->SetController(Tag("HLV"), CONTROLLER_COMPUTER);
}

TEST_F(foreign_world, AWarTargetIsKeptOnlyAboveTwentyAndMoreThanFortyAboveTheOneKept)
{
    struct SCase
    {
        float m_fEvaluation;
        float m_fKept;
        bool m_bBeats;
    };
    for (SCase const& test : { SCase{ 20.0f, -30.0f, false }, SCase{ 20.5f, -30.0f, true }, SCase{ 40.0f, 0.0f, false },
                               SCase{ 40.5f, 0.0f, true }, SCase{ 140.0f, 100.0f, false },
                               SCase{ 141.0f, 100.0f, true }, SCase{ -1.0f, -100.0f, false } })
    {
        SCOPED_TRACE(testing::Message() << test.m_fEvaluation << " against " << test.m_fKept);
        EXPECT_EQ(test.m_bBeats, CAIForeignMinister::BeatsWarTarget(test.m_fEvaluation, test.m_fKept));
    }
    // A war out of the question changes nothing: Serrane and its ally Skervold.
    CAIForeignMinister& minister = Foreign("SRN");
    minister.SetWarTarget(Tag("HLV"), -30.0f);
    EXPECT_FLOAT_EQ(-1.0f, minister.ProposeWar(Tag("SKV")));
    EXPECT_EQ(Tag("HLV").GetID(), minister.GetWarTarget().GetID());
    EXPECT_FLOAT_EQ(-30.0f, minister.GetWarTargetScore());
}

TEST_F(foreign_world, AWarIsOutOfTheQuestionForEachOfItsReasons)
{
    struct SCase
    {
        char const* m_Reason;
        void (*m_Change)(SWarFacts&);
    };
    SCase const cases[] = {
        { "war exhaustion above 0.1", [](SWarFacts& f) { f.m_fOwnWarExhaustion = 0.11f; } },
        { "stability below -2", [](SWarFacts& f) { f.m_fOwnStability = -2.5f; } },
        { "stability below 0 against no super-badboy", [](SWarFacts& f) { f.m_fOwnStability = -1.0f; } },
        { "a truce", [](SWarFacts& f) { f.m_bTruce = true; } },
        { "no declaration possible", [](SWarFacts& f) { f.m_bDeclarable = false; } },
        { "no neighbour and a side without a port",
          [](SWarFacts& f) {
              f.m_bNeighbour = false;
              f.m_bBothHavePorts = false;
          } },
        { "controls less than a quarter", [](SWarFacts& f) { f.m_nTargetControlled = 1; } },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_Reason);
        SWarFacts facts = ForeignOpenWar();
        test.m_Change(facts);
        EXPECT_TRUE(CAIForeignMinister::IsWarRuledOut(facts));
        EXPECT_FLOAT_EQ(-1.0f, CAIForeignMinister::RateWar(facts, ForeignNoDraw));
    }
    // The edges that still allow it.
    SWarFacts edges = ForeignOpenWar();
    edges.m_fOwnWarExhaustion = 0.1f;
    edges.m_nTargetOwned = 9;
    edges.m_nTargetControlled = 2;
    EXPECT_FALSE(CAIForeignMinister::IsWarRuledOut(edges));
    edges.m_fOwnStability = -1.0f;
    edges.m_bTargetSuperBadboy = true;
    EXPECT_FALSE(CAIForeignMinister::IsWarRuledOut(edges)) << "a super-badboy is fought even while unstable";
    edges.m_fOwnStability = -2.0f;
    EXPECT_FALSE(CAIForeignMinister::IsWarRuledOut(edges));
    SWarFacts overseas = ForeignOpenWar();
    overseas.m_bNeighbour = false;
    EXPECT_FALSE(CAIForeignMinister::IsWarRuledOut(overseas)) << "both have ports";
}

TEST_F(foreign_world, ThePowerRatioTermsAndAWeakTargetRuledOutAtHalfTheStrength)
{
    // Not a neighbour but of the same technology group, far enough for no distance term and never positive, so that
    // the term stands alone and nothing is drawn.
    struct SCase
    {
        float m_fOwn;
        bool m_bSuperBadboy;
        bool m_bNeighbourAtWar;
        float m_fResult;
    };
    SCase const cases[] = {
        { 50.0f, false, false, -1.0f },   // exactly 0.5
        { 40.0f, false, false, -1.0f },
        { 51.0f, false, false, -5.0f },   // above 0.5
        { 75.0f, false, false, -5.0f },   // exactly 0.75
        { 50.0f, true, false, 100.0f },   // a super-badboy is rated on: 0 for the ratio, 100 for the badboy
        { 50.0f, false, true, -10.0f },   // a neighbour at war
        { 50.0f, true, true, 90.0f },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "own " << test.m_fOwn << " badboy " << test.m_bSuperBadboy << " at war "
                                        << test.m_bNeighbourAtWar);
        SWarFacts facts = ForeignOpenWar();
        facts.m_bNeighbour = test.m_bNeighbourAtWar;
        facts.m_bSameTechnologyGroup = true;
        facts.m_bTargetAtWar = test.m_bNeighbourAtWar;
        facts.m_bTargetSuperBadboy = test.m_bSuperBadboy;
        facts.m_fOwnSidePower = test.m_fOwn;
        facts.m_fTargetSidePower = 100.0f;
        facts.m_bSameReligion = false;
        facts.m_bOtherReligionGroup = false;
        if (test.m_fResult > 0.0f)
        {
            // The value is drawn on: a draw of 0 leaves a fifth.
            EXPECT_FLOAT_EQ(test.m_fResult / 5.0f, CAIForeignMinister::RateWar(facts, [&](int32_t range) {
                                EXPECT_EQ(static_cast<int32_t>(test.m_fResult), range);
                                return 0;
                            }));
        }
        else
        {
            EXPECT_FLOAT_EQ(test.m_fResult, CAIForeignMinister::RateWar(facts, ForeignNoDraw));
        }
    }
}

TEST_F(foreign_world, TheRatingOfAWarWorkedThrough)
{
    // A neighbour of the group, a third as strong with its allies, with a claim, a threat and an enemy of the king's,
    // both large, the own ruler two points better; an other faith of the group.
    SWarFacts facts = ForeignOpenWar();
    facts.m_fTargetBadboy = 4.0f;
    facts.m_fRelation = -100.0f;
    facts.m_bCasusBelli = true;
    facts.m_fOwnSidePower = 300.0f;
    facts.m_fTargetSidePower = 100.0f;
    facts.m_bThreat = true;
    facts.m_bEnemy = true;
    facts.m_nOwnOwned = 16;
    facts.m_nTargetOwned = 16;
    facts.m_nTargetControlled = 16;
    facts.m_nMilitarySkillLead = 2;
    facts.m_bRoyalMarriage = true;
    facts.m_fTargetWarExhaustion = 3.0f;
    // 4 + 5 + 10 (claim) + 0 (ratio exactly 3) + 40 + 100 (threat) + 10 (enemy) + 400 + 300 - 10 (marriage) = 859,
    // + 6 war exhaustion = 865; V / 5 + a draw below 865.
    float const value = 865.0f;
    for (int32_t const drawn : { 0, 17, 864 })
    {
        SCOPED_TRACE(drawn);
        float const rated = CAIForeignMinister::RateWar(facts, [&](int32_t range) {
            EXPECT_EQ(865, range);
            return drawn;
        });
        EXPECT_FLOAT_EQ(static_cast<float>(drawn) + value / 5.0f, rated);
    }
    // The faith: halved for the own religion, doubled for another group.
    facts.m_bSameReligion = true;
    EXPECT_FLOAT_EQ(value / 2.0f / 5.0f, CAIForeignMinister::RateWar(facts, [](int32_t range) {
                        EXPECT_EQ(432, range);
                        return 0;
                    }));
    facts.m_bSameReligion = false;
    facts.m_bOtherReligionGroup = true;
    EXPECT_FLOAT_EQ(value * 2.0f / 5.0f, CAIForeignMinister::RateWar(facts, [](int32_t) { return 0; }));
    // Far away overseas: 5 for every point of distance above 50 (the terms of the group still apply).
    facts.m_bOtherReligionGroup = false;
    facts.m_bNeighbour = false;
    facts.m_bSameTechnologyGroup = true;
    facts.m_fDiplomaticDistance = 60.0f;
    EXPECT_FLOAT_EQ(value / 5.0f - 50.0f, CAIForeignMinister::RateWar(facts, [](int32_t) { return 0; }));
    // A neighbour six times as strong: 100 more, and the distance no longer counts.
    facts.m_bNeighbour = true;
    facts.m_fOwnSidePower = 601.0f;
    float const ratio = 601.0f / 100.0f;
    float const stronger = 4.0f + 5.0f + 10.0f + 100.0f + 40.0f + 100.0f + 10.0f + 400.0f + 100.0f * ratio - 10.0f + 6.0f;
    EXPECT_FLOAT_EQ(stronger / 5.0f, CAIForeignMinister::RateWar(facts, [](int32_t) { return 0; }));
    facts.m_bNeighbour = false;
    facts.m_fOwnSidePower = 300.0f;
    // Neither a neighbour nor of the group: only the relations and the badboy count: -10, nothing drawn.
    facts.m_bSameTechnologyGroup = false;
    EXPECT_FLOAT_EQ(-10.0f + 6.0f - 50.0f, CAIForeignMinister::RateWar(facts, ForeignNoDraw));
}

TEST_F(foreign_world, AnEmperorNeverRatesAWarOnAMemberWithoutAPermanentClaim)
{
    SWarFacts facts = ForeignOpenWar();
    facts.m_bOwnIsEmperor = true;
    facts.m_bTargetCapitalInEmpire = true;
    facts.m_fOwnSidePower = 300.0f;
    EXPECT_FLOAT_EQ(-1.0f, CAIForeignMinister::RateWar(facts, ForeignNoDraw));
    facts.m_bCasusBelli = true;
    EXPECT_FLOAT_EQ(-1.0f, CAIForeignMinister::RateWar(facts, ForeignNoDraw)) << "an ordinary claim is not enough";
    facts.m_bPermanentCasusBelli = true;
    EXPECT_GT(CAIForeignMinister::RateWar(facts, [](int32_t) { return 0; }), 0.0f);
    // A super-badboy member is fair game.
    facts.m_bPermanentCasusBelli = false;
    facts.m_bTargetSuperBadboy = true;
    EXPECT_GT(CAIForeignMinister::RateWar(facts, [](int32_t) { return 0; }), 0.0f);
    // Outside the empire, 50 for every member fighting the target.
    SWarFacts outside = ForeignOpenWar();
    outside.m_bOwnIsEmperor = true;
    outside.m_nTargetsEnemiesInEmpire = 2;
    outside.m_bNeighbour = false;
    outside.m_fDiplomaticDistance = 10.0f;
    EXPECT_FLOAT_EQ(100.0f / 5.0f, CAIForeignMinister::RateWar(outside, [](int32_t range) {
                        EXPECT_EQ(100, range);
                        return 0;
                    }));
}

TEST_F(foreign_world, TheWorldsFactsOfAWar)
{
    // Harnwald, the emperor, at peace, stable and rested, allied with Corvalle and Ebersholt.
    CCountry& harnwald = *Country("HRN");
    harnwald.SetStability(CFixedPoint(1));
    harnwald.AddWarExhaustion(-harnwald.GetWarExhaustion());
    CAIForeignMinister& minister = Foreign("HRN");
    // Allied: no declaration.
    EXPECT_FALSE(minister.GatherWarFacts(Tag("EBH")).m_bDeclarable);
    EXPECT_FLOAT_EQ(-1.0f, minister.EvaluateWar(Tag("EBH")));
    // Kolvitz, a prince of the empire next door.
    SWarFacts const kolvitz = minister.GatherWarFacts(Tag("KLV"));
    ASSERT_FALSE(CAIForeignMinister::IsWarRuledOut(kolvitz));
    EXPECT_TRUE(kolvitz.m_bDeclarable);
    EXPECT_TRUE(kolvitz.m_bNeighbour);
    EXPECT_EQ(2, kolvitz.m_nTargetOwned);
    EXPECT_EQ(2, kolvitz.m_nTargetControlled);
    EXPECT_TRUE(kolvitz.m_bOwnIsEmperor);
    EXPECT_TRUE(kolvitz.m_bTargetCapitalInEmpire);
    EXPECT_FALSE(kolvitz.m_bPermanentCasusBelli);
    EXPECT_TRUE(kolvitz.m_bSameReligion);
    float allies = 0.0f;
    for (CCountryTag const& ally : harnwald.GetAllies())
    {
        allies += Country(ally.GetTag())->GetMilitaryPower().Get();
    }
    EXPECT_GE(harnwald.GetAllies().GetCount(), 2);
    EXPECT_FLOAT_EQ(harnwald.GetMilitaryPower().Get() + 1.0f + allies, kolvitz.m_fOwnSidePower);
    EXPECT_FLOAT_EQ(-1.0f, minister.EvaluateWar(Tag("KLV"))) << "the emperor spares the prince";
    // A truce after a war.
    harnwald.GetRelation(Tag("SKV"))->SetLastWar(CCurrentGameState::Today());
    EXPECT_TRUE(minister.GatherWarFacts(Tag("SKV")).m_bTruce);
    EXPECT_FLOAT_EQ(-1.0f, minister.EvaluateWar(Tag("SKV")));
    // Serrane, at war and weary of it, rates no war at all.
    ASSERT_GT(Country("SRN")->GetWarExhaustion().Get(), 0.1f);
    EXPECT_FLOAT_EQ(-1.0f, Foreign("SRN").EvaluateWar(Tag("HLV")));
}

TEST_F(foreign_world, GivingUpTheAccessThroughACountryTheKingPreparesWarAgainstComesFirst)
{
    CAIForeignMinister& minister = Foreign("SRN");
    SetDiplomats("SRN", 3);
    Country("SRN")->GetRelation(Tag("HLV"))->SetMilitaryAccess(true);
    King("SRN").PrepareWar(Tag("HLV"), 60.0f);
    minister.GetBestPeaceProposal();
    ASSERT_NE(nullptr, minister.GetBestCandidate());
    EXPECT_FLOAT_EQ(90000.0f, minister.GetBestScore());
    EXPECT_EQ(CString("CANCELMILACC"), minister.GetBestCandidate()->GetTag());
    EXPECT_FALSE(minister.GetBestCandidate()->GetValue());
    EXPECT_EQ(Tag("HLV").GetID(), minister.GetBestCandidate()->GetRecipient().GetID());
    // Without the access nothing towards that country is proposed but the war.
    minister.ClearBestCandidate();
    Country("SRN")->GetRelation(Tag("HLV"))->SetMilitaryAccess(false);
    King("SRN").PrepareWar(Tag("HLV"), 60.0f);
    minister.GetBestPeaceProposal();
    ASSERT_NE(nullptr, minister.GetBestCandidate());
    EXPECT_NE(Tag("HLV").GetID(), minister.GetBestCandidate()->GetRecipient().GetID());
}

TEST_F(foreign_world, AtPeaceEveryVisitedCountrysPeaceLevelsStartAgain)
{
    CAIForeignMinister& minister = Foreign("HLV");
    SetDiplomats("HLV", 3);
    for (char const* tag : { "SRN", "YSK" })
    {
        minister.SetDesiredPeaceLevel(Tag(tag), 30);
        minister.SetLastPeaceOffer(Tag(tag), 20);
    }
    ASSERT_FALSE(ProvinceOfCurrentGame(Country("YSK")->GetCapital())->IsDiscovered(Tag("HLV")));
    minister.GetBestPeaceProposal();
    EXPECT_EQ(0, minister.GetDesiredPeaceLevel(Tag("SRN")));
    EXPECT_EQ(0, minister.GetLastPeaceOffer(Tag("SRN")));
    EXPECT_EQ(30, minister.GetDesiredPeaceLevel(Tag("YSK"))) << "a capital not known: not visited";
    EXPECT_EQ(20, minister.GetLastPeaceOffer(Tag("YSK")));
    // Every candidate goes from the own country to a real one that exists.
    ASSERT_NE(nullptr, minister.GetBestCandidate());
    EXPECT_EQ(Tag("HLV").GetID(), minister.GetBestCandidate()->GetActor().GetID());
    CCountry const* const pRecipient = CountryOfCurrentGame(minister.GetBestCandidate()->GetRecipient());
    ASSERT_NE(nullptr, pRecipient);
    EXPECT_TRUE(pRecipient->Exists());
    EXPECT_TRUE(minister.GetBestCandidate()->IsSelecable());
    EXPECT_TRUE(minister.GetBestCandidate()->IsValid());
}

TEST_F(foreign_world, AtWarTheEnemyIsEmbargoedByItsTradeEfficiency)
{
    CAIForeignMinister& minister = Foreign("SRN");
    SetDiplomats("SRN", 3);
    // The sample world's Serrane embargoes both its enemies.
    Country("SRN")->GetRelation(Tag("CRV"))->SetEmbargoing(false);
    Country("SRN")->GetRelation(Tag("VLS"))->SetEmbargoing(false);
    minister.SetDesiredPeaceLevel(Tag("HLV"), 30);
    minister.GetBestWarProposal();
    EXPECT_EQ(0, minister.GetDesiredPeaceLevel(Tag("HLV"))) << "not an enemy";
    ASSERT_NE(nullptr, minister.GetBestCandidate());
    EXPECT_EQ(CString("EMBARGO"), minister.GetBestCandidate()->GetTag());
    CCountryTag const enemy = minister.GetBestCandidate()->GetRecipient();
    EXPECT_TRUE(enemy == Tag("CRV") || enemy == Tag("VLS"));
    float const efficiency = std::max(Country("CRV")->GetTradeEfficiency().Get(),
                                      Country("VLS")->GetTradeEfficiency().Get());
    EXPECT_FLOAT_EQ(200.0f + 100.0f * efficiency, minister.GetBestScore());
    // An enemy already embargoed is not embargoed again.
    Country("SRN")->GetRelation(Tag("CRV"))->SetEmbargoing(true);
    Country("SRN")->GetRelation(Tag("VLS"))->SetEmbargoing(true);
    minister.ClearBestCandidate();
    minister.GetBestWarProposal();
    EXPECT_TRUE(minister.GetBestCandidate() == nullptr || minister.GetBestCandidate()->GetTag() != CString("EMBARGO"));
}

TEST_F(foreign_world, TheShareOfOccupiedProvincesIsRounded)
{
    // Corvalle has lost Castrelle, one of four; Vellise one of two to the rebels.
    EXPECT_EQ(25, CAIForeignMinister::PercOccupied(Tag("CRV")));
    EXPECT_EQ(50, CAIForeignMinister::PercOccupied(Tag("VLS")));
    EXPECT_EQ(0, CAIForeignMinister::PercOccupied(Tag("BRV"))) << "holds nothing";
    EXPECT_EQ(0, CAIForeignMinister::PercOccupied(CCountryTag("XYZ", 9999)));
    // Skervold: one of six, then three.
    CList<int32_t> const owned(Country("SKV")->GetOwnedProvinces());
    ASSERT_EQ(6, owned.GetCount());
    auto position = owned.begin();
    Province(*position).SetController(Tag("HLV"));
    EXPECT_EQ(17, CAIForeignMinister::PercOccupied(Tag("SKV")));
    Province(*++position).SetController(Tag("HLV"));
    Province(*++position).SetController(Tag("HLV"));
    EXPECT_EQ(50, CAIForeignMinister::PercOccupied(Tag("SKV")));
    EXPECT_EQ(25, CAIForeignMinister::PercOccupied(Tag("CRV")));
    EXPECT_NE(Tag("SRN").GetID(), Province(CASTRELLE).GetOwner().GetID());
}

TEST_F(foreign_world, AccessIsNeededThroughTheLandBetweenTheHomeAndAnAreaWithoutAPort)
{
    CAIForeignMinister& minister = Foreign("SRN");
    CCountryList none;
    minister.CheckAccessNeeded(&none);
    EXPECT_TRUE(none.IsEmpty()) << "one area";
    // An inland province of Harnwald's becomes Serrane's: an area of its own, without a port.
    ASSERT_TRUE(COwnerArea::IsBuilt());
    Province(HARNWALD_INLAND).Conquer(Tag("SRN"), CCurrentGameState::Today(), false);
    ASSERT_EQ(2, Country("SRN")->GetOwnerAreaList().GetCount());
    CCountryList needed;
    minister.CheckAccessNeeded(&needed);
    ASSERT_FALSE(needed.IsEmpty());
    for (CCountryTag const& tag : needed)
    {
        SCOPED_TRACE(tag.GetTag());
        EXPECT_NE(Tag("SRN").GetID(), tag.GetID());
        EXPECT_TRUE(tag.IsValid());
        int32_t listed = 0;
        for (CCountryTag const& other : needed)
        {
            listed += other.GetID() == tag.GetID() ? 1 : 0;
        }
        EXPECT_EQ(1, listed) << "listed once";
    }
    // With access through every listed country none is listed again.
    for (CCountryTag const& tag : needed)
    {
        Country("SRN")->GetRelation(tag)->SetMilitaryAccess(true);
    }
    CCountryList again;
    minister.CheckAccessNeeded(&again);
    for (CCountryTag const& tag : again)
    {
        EXPECT_FALSE(needed.Find(tag).IsValid()) << tag.GetTag();
    }
    // Appended to what the list held.
    CCountryList kept;
    kept.Append(Tag("YSK"));
    minister.CheckAccessNeeded(&kept);
    EXPECT_EQ(Tag("YSK").GetID(), kept.GetHead()->GetID());
    minister.CheckAccessNeeded(nullptr);
}

TEST_F(foreign_world, ATurnAtPeaceAndAtWarSendsAtMostOneRequest)
{
    m_pGame->SetAIDecisions(true);
    for (char const* tag : { "SRN", "HLV", "QSH", "KLV" })
    {
        SCOPED_TRACE(tag);
        SetDiplomats(tag, 3);
        for (int32_t turn = 0; turn < 5; ++turn)
        {
            m_Sent.clear();
            Foreign(tag).NotifyTick();
            EXPECT_LE(m_Sent.size(), 1U);
            EXPECT_EQ(nullptr, Foreign(tag).GetBestCandidate()) << "the best candidate lives one turn";
            for (std::unique_ptr<CDiplomaticAction> const& pAction : m_Sent)
            {
                EXPECT_EQ(Tag(tag).GetID(), pAction->GetActor().GetID());
            }
        }
    }
}
