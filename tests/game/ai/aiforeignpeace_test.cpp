// The foreign minister's peace: the will of a losing and of a winning side, who may make peace, the annexation it
// always proposes, the patience with an undecided young war, the stages of a demand and of suing for peace, gold
// within the payer's means, and what a computer-run recipient's minister hears of the terms it is offered.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "agentworld.h"
#include "game/ai/aiforeign.h"
#include "game/ai/aiministers.h"
#include "game/diplomacy/requestpeaceaction.h"
#include "game/war/peaceoffer.h"
#include "game/war/war.h"
#include "tests/game/war/peacefixture.h"

namespace
{
using sampleprovinces::CASTRELLE;
using sampleprovinces::CORVAY;
using sampleprovinces::BREVAUX;

// Corvalle's lands in the sample world: Corvallan land, its capital, Ansarne and Castrelle (held by Serrane).
using sampleprovinces::ANSARNE;
using sampleprovinces::CORVALLAN_LAND;

// The Brevaine War of the sample world: Serrane and Skervold against Corvalle and its vassal Vellise.
class foreign_peace_world : public agenttest::agent_world
{
protected:
    CAIForeignMinister& Foreign(char const* tag) const { return *King(tag).GetForeignMinister(); }

    void SetTreasury(char const* tag, int32_t amount) const
    {
        CCountry& country = *Country(tag);
        country.ChangeTreasury(CFixedPoint(amount) - country.GetTreasury());
    }

    // A war between the two begun on the date, with nothing fought yet.
    CWar& NewWar(char const* attacker, char const* defender, CRZ5Date const& start) const
    {
        m_pGame->SetDate(start);
        auto* const pWar = new CWar();
        m_pGame->GetCurrentWars().Append(pWar);
        pWar->AddAttacker(Tag(attacker), true, false);
        pWar->AddDefender(Tag(defender), true, false);
        pWar->SetLastAction(start);
        return *pWar;
    }

    static CRequestPeaceAction Request(char const* actor, char const* recipient, CPeaceOffer const& terms)
    {
        return CRequestPeaceAction(Tag(actor), Tag(recipient), terms, CCurrentGameState::Today());
    }

    static CPeaceOffer GoldTerms(bool demand, int32_t gold)
    {
        CPeaceOffer terms;
        terms.SetIsDemanding(demand);
        terms.SetGold(gold);
        return terms;
    }

    bool SameGenerator(CAIRandom const& expected) const
    {
        return expected.GetState() == m_pGame->GetAIRandom().GetState();
    }

    static std::vector<int32_t> Ids(CList<CProvince*> const& provinces)
    {
        std::vector<int32_t> ids;
        for (CProvince const* pProvince : provinces)
        {
            ids.push_back(pProvince->GetID());
        }
        return ids;
    }
};

SPeaceFacts PeaceLosingFacts(int32_t warScore, int32_t capacity, int32_t monthsSinceAction, int32_t ownOccupied)
{
    SPeaceFacts facts;
    facts.m_nWarScore = warScore;
    facts.m_nCapacity = capacity;
    facts.m_nMonthsSinceLastAction = monthsSinceAction;
    facts.m_nOwnOccupied = ownOccupied;
    return facts;
}
} // namespace

TEST_F(foreign_peace_world, TheWillOfALosingSide)
{
    struct SCase
    {
        SPeaceFacts m_Facts;
        int32_t m_nWill;
    };
    SCase const cases[] = {
        { PeaceLosingFacts(-10, 60, 0, 0), 40 },
        { PeaceLosingFacts(-50, 60, 2, 10), 40 + 20 + 10 },
        { PeaceLosingFacts(-51, 60, 0, 0), 65 },          // 40 + 25.5, truncated
        { PeaceLosingFacts(-100, 100, 0, 0), 50 },
        { PeaceLosingFacts(-20, 60, 0, 98), 40 + 98 },    // up to 98 % the share itself
        { PeaceLosingFacts(-20, 60, 0, 99), 40 + 200 },   // above 98 %, 200
        { PeaceLosingFacts(-20, 60, 0, 100), 40 + 200 },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(testing::Message() << "score " << test.m_Facts.m_nWarScore << " occupied "
                                        << test.m_Facts.m_nOwnOccupied);
        EXPECT_EQ(test.m_nWill, CAIForeignMinister::LosingPeaceWill(test.m_Facts));
    }
}

TEST_F(foreign_peace_world, TheWillOfAWinningSide)
{
    struct SCase
    {
        char const* m_Name;
        SPeaceFacts m_Facts;
        int32_t m_nWill;
        bool m_bSoft;
    };
    auto const facts = [](int32_t score, int32_t capacity) {
        SPeaceFacts made;
        made.m_nWarScore = score;
        made.m_nCapacity = capacity;
        return made;
    };
    SPeaceFacts longWar = facts(30, 60);
    longWar.m_nMonthsSinceStart = 25;
    longWar.m_nMonthsSinceLastAction = 3;
    SPeaceFacts longWarNeighbour = longWar;
    longWarNeighbour.m_bEnemyNeighbour = true;
    SPeaceFacts justLong = longWar;
    justLong.m_nMonthsSinceStart = 24;
    SPeaceFacts overrun = facts(30, 60);
    overrun.m_nEnemyOccupied = 99;
    SPeaceFacts nearlyOverrun = facts(30, 60);
    nearlyOverrun.m_nEnemyOccupied = 98;
    SPeaceFacts cores = facts(30, 60);
    cores.m_nOwnCoresOfEnemy = 3;
    cores.m_nOwnCoresEnemyHolds = 2;
    SCase const cases[] = {
        { "undecided and soft", facts(0, 40), 65, true },
        { "soft at exactly 50", facts(10, 40), 65, true },
        { "not soft above 50", facts(11, 40), 60, false },
        { "a great win", facts(51, 60), 91, false },
        { "a whole win", facts(100, 60), 100, false },
        { "a long war far away", longWar, 40 + 30, false },
        { "a long war next door", longWarNeighbour, 40 + 15, false },
        { "24 months are not long", justLong, 40, false },
        { "the enemy overrun", overrun, 1040, false },
        { "98 % is not overrun", nearlyOverrun, 40, false },
        { "own cores the enemy still holds", cores, 40 - 80 / 3, false },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_Name);
        EXPECT_EQ(test.m_nWill, CAIForeignMinister::WinningPeaceWill(test.m_Facts));
        EXPECT_EQ(test.m_bSoft, CAIForeignMinister::IsSoftWin(test.m_Facts));
    }
}

TEST_F(foreign_peace_world, NoTermsWhenNeitherSideLeadsItsWar)
{
    // Skervold follows Serrane, Vellise follows Corvalle.
    CAIForeignMinister& minister = Foreign("SKV");
    CAIRandom const before = m_pGame->GetAIRandom();
    for (int32_t turn = 0; turn < 10; ++turn)
    {
        minister.ConsiderPeace(Tag("VLS"));
    }
    EXPECT_EQ(nullptr, minister.GetBestCandidate());
    EXPECT_TRUE(SameGenerator(before)) << "nothing drawn";
    // Nor with a country it is not at war with.
    minister.ConsiderPeace(Tag("HLV"));
    EXPECT_EQ(nullptr, minister.GetBestCandidate());
}

TEST_F(foreign_peace_world, AnAnnexationIsAlwaysProposedWhenItIsPossible)
{
    for (int32_t id : CList<int32_t>(Country("CRV")->GetOwnedProvinces()))
    {
        Province(id).SetController(Tag("SRN"));
    }
    peacetest::LeaveAnnexable(*m_pGame, Tag("CRV"));
    ASSERT_TRUE(Country("SRN")->CanAnnexFromWar(Tag("CRV")));
    CAIForeignMinister& minister = Foreign("SRN");
    for (int32_t seed = 0; seed < 8; ++seed)
    {
        SCOPED_TRACE(seed);
        m_pGame->AccessAIRandom().Seed(seed, 0);
        minister.ClearBestCandidate();
        minister.ConsiderPeace(Tag("CRV"));
        auto const* const pRequest = dynamic_cast<CRequestPeaceAction const*>(minister.GetBestCandidate());
        ASSERT_NE(nullptr, pRequest);
        EXPECT_TRUE(pRequest->GetTerms().IsAnnex());
        EXPECT_TRUE(pRequest->GetTerms().IsDemanding());
        EXPECT_FLOAT_EQ(99999.0f, minister.GetBestScore());
        EXPECT_EQ(Tag("CRV").GetID(), pRequest->GetRecipient().GetID());
    }
}

TEST_F(foreign_peace_world, AnUndecidedYoungWarWaitsSixToNineMonths)
{
    CRZ5Date const start(1460, 0, 0);
    NewWar("QSH", "VSR", start);
    CAIForeignMinister& minister = Foreign("QSH");
    for (int32_t months = 0; months <= 10; ++months)
    {
        for (int32_t seed = 0; seed < 6; ++seed)
        {
            SCOPED_TRACE(testing::Message() << months << " months, seed " << seed);
            CRZ5Date today = start;
            today.AddMonths(months);
            m_pGame->SetDate(today);
            ASSERT_EQ(0, peace::WarBetween(Tag("QSH"), Tag("VSR"))->GetWarScore(Tag("QSH"), Tag("VSR")));
            m_pGame->AccessAIRandom().Seed(seed, months);
            CAIRandom afterPatience = m_pGame->GetAIRandom();
            int32_t const patience = afterPatience.Draw(4);
            CAIRandom afterChance = afterPatience;
            int32_t const chance = afterChance.Draw(100);
            minister.ClearBestCandidate();
            minister.ConsiderPeace(Tag("VSR"));
            if (months < 6 + patience)
            {
                EXPECT_TRUE(SameGenerator(afterPatience)) << "only the patience drawn";
                EXPECT_EQ(nullptr, minister.GetBestCandidate());
                EXPECT_LT(months, 9);
                continue;
            }
            EXPECT_TRUE(SameGenerator(afterChance)) << "then the chance";
            SPeaceFacts const facts = minister.GatherPeaceFacts(Tag("VSR"));
            bool const proposed = chance < CAIForeignMinister::WinningPeaceWill(facts) / 2;
            EXPECT_EQ(proposed, minister.GetBestCandidate() != nullptr);
        }
    }
}

TEST_F(foreign_peace_world, ADemandsStagesComeInOrderWithinTheBudget)
{
    // Serrane holds no Corvallan province and has no core in Corvalle's land; it owns Brevaux, which is Corvalle's
    // core (a war value of 11: 5 to renounce). Corvalle may be made a vassal for 74, and frees Vellise for 20.
    Province(CASTRELLE).SetController(Tag("CRV"));
    SetTreasury("CRV", 1000);
    CAIForeignMinister& minister = Foreign("SRN");
    ASSERT_EQ(74, CPeaceOffer().GetVassalCost(Tag("CRV")));
    ASSERT_EQ(11, Province(BREVAUX).GetWarValue());
    struct SCase
    {
        int32_t m_nWarScore;
        bool m_bClaim;
        bool m_bVassal;
        bool m_bFreesVellise;
        int32_t m_nGold;
    };
    SCase const cases[] = {
        { -20, false, false, false, 0 },       // no budget at all
        { -15, true, false, false, 0 },         // 5: the claim, then nothing left
        { 20, true, false, false, 35 * 25 },    // 40: no vassal, and vassals go free only above 20
        { 21, true, false, true, 16 * 25 },     // 41
        { 59, true, true, false, 0 },           // 79: claim and vassal spend it all
        { 60, true, true, true, 0 },            // 80: 1 left for a vassal to free, below 0 afterwards
        { 100, true, true, true, 21 * 25 },     // 120
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_nWarScore);
        CPeaceOffer const terms = minister.MakeDemandTerms(Tag("CRV"), test.m_nWarScore, false);
        EXPECT_TRUE(terms.IsDemanding());
        EXPECT_TRUE(terms.GetProvinces().IsEmpty());
        EXPECT_EQ(test.m_bClaim ? std::vector<int32_t>{ BREVAUX } : std::vector<int32_t>{}, Ids(terms.GetCoreClaims()));
        EXPECT_EQ(test.m_bVassal, terms.GetBecomeVassal());
        EXPECT_EQ(test.m_bFreesVellise, terms.ContainsVassalToCancel(Tag("VLS")));
        EXPECT_EQ(test.m_nGold, terms.GetGold());
        EXPECT_FALSE(terms.GetUnion()) << "no union is ever asked for";
        EXPECT_TRUE(terms.GetCountriesToRelease().IsEmpty());
        // A union is for a war of succession only, whatever the flag.
        CPeaceOffer const allowed = minister.MakeDemandTerms(Tag("CRV"), test.m_nWarScore, true);
        EXPECT_FALSE(allowed.GetUnion());
        EXPECT_EQ(terms.GetGold(), allowed.GetGold());
        EXPECT_EQ(terms.GetBecomeVassal(), allowed.GetBecomeVassal());
    }
}

TEST_F(foreign_peace_world, ADemandTakesOwnCoresAndOccupiedLandFirst)
{
    // Castrelle, held by Serrane (war value 9, 18 to cede), and Ansarne, made Serrane's core (war value 7: 28 while
    // Corvalle holds it, 14 once Serrane does).
    SetTreasury("CRV", 1000);
    Province(ANSARNE).AddAsCore(Tag("SRN"), false);
    CAIForeignMinister& minister = Foreign("SRN");
    ASSERT_EQ(9, Province(CASTRELLE).GetWarValue());
    ASSERT_EQ(7, Province(ANSARNE).GetWarValue());
    struct SCase
    {
        int32_t m_nWarScore;
        std::vector<int32_t> m_Provinces;
        bool m_bClaim;
    };
    SCase const cases[] = {
        { 0, { ANSARNE }, false },             // 20: 28 for Ansarne, below 0
        { 8, { ANSARNE }, false },             // 28: 0 left, and no other core: the terms are complete
        { 9, { ANSARNE, CASTRELLE }, false },  // 29: 1 left, Castrelle puts it below 0
        { 30, { ANSARNE, CASTRELLE }, true },  // 50: 4 left for the claim (5)
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_nWarScore);
        CPeaceOffer const terms = minister.MakeDemandTerms(Tag("CRV"), test.m_nWarScore, false);
        EXPECT_EQ(test.m_Provinces, Ids(terms.GetProvinces()));
        EXPECT_EQ(test.m_bClaim, !terms.GetCoreClaims().IsEmpty());
        EXPECT_FALSE(terms.ContainsProvince(&Province(CORVAY))) << "never the capital";
    }
    // Ansarne occupied by Serrane costs half.
    Province(ANSARNE).SetController(Tag("SRN"));
    CPeaceOffer const cheaper = minister.MakeDemandTerms(Tag("CRV"), 1, false);
    EXPECT_EQ((std::vector<int32_t>{ ANSARNE, CASTRELLE }), Ids(cheaper.GetProvinces())) << "21: 14, then 18";
}

TEST_F(foreign_peace_world, ACountryWhoseCoreIsCededIsNotReleasedToo)
{
    // Corvalle demands of Serrane: Brevaux, Corvalle's core and Brevaine's capital, is ceded first; Brevaine, which
    // Serrane could release, is not asked for as well: with it the peace could no longer cede Brevaux.
    ASSERT_TRUE(Country("SRN")->GetPossibleVassals().Find(Tag("BRV")).IsValid());
    SetTreasury("SRN", 1000);
    CPeaceOffer terms = Foreign("CRV").MakeDemandTerms(Tag("SRN"), 100, false);
    EXPECT_EQ(std::vector<int32_t>{ BREVAUX }, Ids(terms.GetProvinces()));
    EXPECT_FALSE(terms.ContainsCountryToRelease(Tag("BRV")));
    EXPECT_GT(terms.GetGold(), 0);
    EXPECT_TRUE(terms.AreTermsEligible(Tag("CRV"), Tag("SRN")));
    terms.AddCountryToRelease(Tag("BRV"));
    EXPECT_FALSE(terms.AreTermsEligible(Tag("CRV"), Tag("SRN")));
}

TEST_F(foreign_peace_world, GoldIsWithinThePayersTreasuryAndNeverBelowZero)
{
    Province(CASTRELLE).SetController(Tag("CRV"));
    CAIForeignMinister& serrane = Foreign("SRN");
    CAIForeignMinister& corvalle = Foreign("CRV");
    struct SCase
    {
        int32_t m_nTreasury;
        int32_t m_nGold;
    };
    for (SCase const& test : { SCase{ 1000, 875 }, SCase{ 30, 30 }, SCase{ 0, 0 }, SCase{ -50, 0 } })
    {
        SCOPED_TRACE(test.m_nTreasury);
        // A demand of Corvalle at war score 20: 35 points after the claim.
        SetTreasury("CRV", test.m_nTreasury);
        EXPECT_EQ(test.m_nGold, serrane.MakeDemandTerms(Tag("CRV"), 20, false).GetGold());
        // Corvalle suing at -100 with 20 points: 15 after renouncing Brevaux, all in gold.
        CPeaceOffer const offer = corvalle.MakeSuingTerms(Tag("SRN"), -100);
        EXPECT_FALSE(offer.IsDemanding());
        EXPECT_EQ(std::min(test.m_nGold, 15 * 25), offer.GetGold());
        EXPECT_GE(offer.GetGold(), 0);
    }
}

TEST_F(foreign_peace_world, SuingRenouncesClaimsThenCedesThePoorestLandThenPays)
{
    SetTreasury("CRV", 1000);
    CAIForeignMinister& minister = Foreign("CRV");
    struct SCase
    {
        int32_t m_nWarScore;
        bool m_bClaim;
        std::vector<int32_t> m_Provinces;
        int32_t m_nGold;
    };
    // A quarter of Corvalle is occupied: the budget is a fifth of the war score lost.
    SCase const cases[] = {
        { -4, false, {}, 0 },                  // nothing to give
        { -16, true, {}, 0 },                  // 3: Brevaux renounced (5), below 0
        { -25, true, {}, 0 },                  // 5: renounced, 0 left
        { -60, true, {}, 7 * 25 },             // 12: 7 left, too little for land
        { -100, true, { CASTRELLE }, 0 },      // 20: 15 left; Castrelle (18) puts it below 0: no gold
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_nWarScore);
        CPeaceOffer const terms = minister.MakeSuingTerms(Tag("SRN"), test.m_nWarScore);
        EXPECT_EQ(test.m_bClaim ? std::vector<int32_t>{ BREVAUX } : std::vector<int32_t>{}, Ids(terms.GetCoreClaims()));
        EXPECT_EQ(test.m_Provinces, Ids(terms.GetProvinces()));
        EXPECT_EQ(test.m_nGold, terms.GetGold());
    }
    // Half of Corvalle occupied triples the budget; the poorer of two lost provinces goes first, one without tax
    // before any.
    Province(CORVALLAN_LAND).SetController(Tag("SRN"));
    ASSERT_EQ(50, CAIForeignMinister::PercOccupied(Tag("CRV")));
    Province(CORVALLAN_LAND).SetBaseTax(CFixedPoint(3), false);
    CPeaceOffer const poorFirst = minister.MakeSuingTerms(Tag("SRN"), -50);
    ASSERT_FALSE(poorFirst.GetProvinces().IsEmpty()) << "30: 25 after the claim";
    EXPECT_EQ(CORVALLAN_LAND, (*poorFirst.GetProvinces().GetHead())->GetID());
    Province(CASTRELLE).SetBaseTax(CFixedPoint(0), false);
    Province(CORVAY).SetController(Tag("SRN"));
    CPeaceOffer const untaxedFirst = minister.MakeSuingTerms(Tag("SRN"), -50);
    ASSERT_FALSE(untaxedFirst.GetProvinces().IsEmpty());
    EXPECT_EQ(CASTRELLE, (*untaxedFirst.GetProvinces().GetHead())->GetID());
    EXPECT_FALSE(untaxedFirst.ContainsProvince(&Province(CORVAY))) << "never the own capital";
}

TEST_F(foreign_peace_world, TermsAreProposedWithTheEnemysProvincesAndFiftyAndRemembered)
{
    CAIForeignMinister& minister = Foreign("SRN");
    minister.SetDesiredPeaceLevel(Tag("CRV"), 44);
    minister.OfferWhitePeace(Tag("CRV"));
    auto const* pRequest = dynamic_cast<CRequestPeaceAction const*>(minister.GetBestCandidate());
    ASSERT_NE(nullptr, pRequest);
    EXPECT_TRUE(pRequest->GetTerms().IsWhitePeace());
    EXPECT_FALSE(pRequest->GetTerms().IsDemanding());
    EXPECT_FLOAT_EQ(4.0f + 50.0f, minister.GetBestScore());
    EXPECT_EQ(0, minister.GetDesiredPeaceLevel(Tag("CRV")));

    minister.ClearBestCandidate();
    minister.DemandPeace(Tag("CRV"), false);
    pRequest = dynamic_cast<CRequestPeaceAction const*>(minister.GetBestCandidate());
    ASSERT_NE(nullptr, pRequest);
    EXPECT_TRUE(pRequest->GetTerms().IsDemanding());
    CPeaceOffer priced(pRequest->GetTerms());
    priced.SetGiversAndTakers(Tag("SRN"), Tag("CRV"));
    EXPECT_GT(priced.GetPeaceScore(), 0);
    EXPECT_EQ(priced.GetPeaceScore(), minister.GetDesiredPeaceLevel(Tag("CRV")));
    EXPECT_TRUE(pRequest->IsSelecable()) << "terms the peace allows";

    // Vellise follows its overlord's war: terms to it could not be sent and are not proposed.
    minister.ClearBestCandidate();
    minister.OfferWhitePeace(Tag("VLS"));
    EXPECT_EQ(nullptr, minister.GetBestCandidate());
}

TEST_F(foreign_peace_world, OnlyTheAnswerTellsTheRecipientsMinisterOrDraws)
{
    m_pGame->SetAIDecisions(true);
    ASSERT_TRUE(m_pGame->DrawsAIRandom());
    CRZ5Date const start(1460, 0, 0);
    NewWar("QSH", "VSR", start);
    CRZ5Date today = start;
    today.AddMonths(7);
    m_pGame->SetDate(today);
    CAIForeignMinister& vessarah = Foreign("VSR");
    CRequestPeaceAction const request = Request("QSH", "VSR", GoldTerms(true, 250));
    // The window's chance: nothing drawn, nothing heard.
    CAIRandom const before = m_pGame->GetAIRandom();
    int32_t const preview = request.GetAIAcceptance();
    EXPECT_TRUE(SameGenerator(before));
    EXPECT_EQ(0, vessarah.GetLastPeaceOffer(Tag("QSH")));
    // Seven months in, two of the four degrees of patience let terms through: half the full chance.
    int32_t const capacity = Country("VSR")->CalcCapacityForWar();
    CFixedPoint const asked = (CFixedPoint(10) + CFixedPoint(100)) / CFixedPoint(3);
    int32_t const full = (CFixedPoint(100) - asked - CFixedPoint(capacity)).GetTruncated();
    EXPECT_EQ(std::clamp(full, 0, 100) * 2 / 4, preview);
    // The answer draws the patience once and the minister hears the price.
    CAIRandom expected = m_pGame->GetAIRandom();
    int32_t const patience = expected.Draw(4);
    int32_t const answer = request.DecideAIAcceptance();
    EXPECT_TRUE(SameGenerator(expected));
    bool const patient = 7 >= 6 + patience;
    EXPECT_EQ(patient ? full : 0, answer);
    EXPECT_EQ(patient ? 10 : 0, vessarah.GetLastPeaceOffer(Tag("QSH"))) << "an impatient answer weighs nothing";
    // A year in, every degree of patience lets the terms through: the window shows the answer's chance.
    today.AddMonths(5);
    m_pGame->SetDate(today);
    CAIRandom const later = m_pGame->GetAIRandom();
    int32_t const yearOn = request.GetAIAcceptance();
    EXPECT_TRUE(SameGenerator(later));
    EXPECT_EQ(yearOn, request.DecideAIAcceptance());
    EXPECT_FALSE(SameGenerator(later)) << "the answer still draws";
}

TEST_F(foreign_peace_world, TermsTheRecipientAskedForItselfAreAlwaysAccepted)
{
    CAIForeignMinister& corvalle = Foreign("CRV");
    struct SCase
    {
        char const* m_Name;
        bool m_bDemand;
        int32_t m_nGold;
        int32_t m_nDesired;
        bool m_bAlways;
    };
    SCase const cases[] = {
        { "a demand below the level", true, 20 * 25, 30, true },
        { "a demand at the level", true, 30 * 25, 30, false },
        { "a demand above the level", true, 40 * 25, 30, false },
        { "an offer above the level", false, 40 * 25, 30, true },
        { "an offer at the level", false, 30 * 25, 30, false },
        { "an offer below the level", false, 20 * 25, 30, false },
        { "no level kept", true, 20 * 25, 0, false },
        { "a white peace", false, 0, 30, false },
        { "beyond 100 points", false, 101 * 25, 30, false },
    };
    for (SCase const& test : cases)
    {
        SCOPED_TRACE(test.m_Name);
        corvalle.SetDesiredPeaceLevel(Tag("SRN"), test.m_nDesired);
        CRequestPeaceAction const request = Request("SRN", "CRV", GoldTerms(test.m_bDemand, test.m_nGold));
        int32_t const heardBefore = corvalle.GetLastPeaceOffer(Tag("SRN"));
        EXPECT_EQ(test.m_bAlways, request.GetAIAcceptance() == 101) << "the window shows the answer";
        EXPECT_EQ(heardBefore, corvalle.GetLastPeaceOffer(Tag("SRN")));
        int32_t const answer = request.DecideAIAcceptance();
        EXPECT_EQ(test.m_bAlways, answer == 101) << answer;
        if (test.m_nGold > 100 * 25)
        {
            EXPECT_EQ(0, answer);
            EXPECT_EQ(heardBefore, corvalle.GetLastPeaceOffer(Tag("SRN"))) << "terms beyond any price are not heard";
        }
        else
        {
            EXPECT_EQ(test.m_nGold / 25, corvalle.GetLastPeaceOffer(Tag("SRN"))) << "the price heard";
        }
    }
}
