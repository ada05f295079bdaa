// Peace offers on the sample world's Brevaine War (Serrane and Skervold against Corvalle and its vassal Vellise):
// givers and takers, the price of the terms, the better flag, the candidates of each term, the text and the save form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/province/province.h"
#include "game/war/peaceoffer.h"
#include "game/war/war.h"
#include "support/logrecorder.h"
#include "support/memoryio.h"
#include "tests/engine/data/fuzzfixture.h"
#include "tests/game/war/peacefixture.h"
#include "tests/game/world/sampleprovinces.h"
#include "tests/game/world/sampleworldgame.h"

namespace
{
// Serrane's fortress of Castrelle (owned by Corvalle, held by Serrane), Brevaux (Serrane's, a core of Corvalle and
// of Brevaine), Corvay (Corvalle's capital), Ardevaine (Vellise's, held by rebels) and Skervold's capital.
using sampleprovinces::CASTRELLE;
using sampleprovinces::CORVAY;
using sampleprovinces::BREVAUX;
using sampleprovinces::ANSARNE;
using sampleprovinces::ARDEVAINE;
using peacetest::Letters;
using peacetest::Text;

// Provinces become their ids, in list order, so whole lists compare with EXPECT_EQ.
std::vector<int32_t> Ids(CList<CProvince*> const& provinces)
{
    std::vector<int32_t> ids;
    for (CProvince const* pProvince : provinces)
    {
        ids.push_back(pProvince->GetID());
    }
    return ids;
}

// Writes the offer as a KEYWORD_TERMS statement in text or binary form and returns the bytes; the
// save tests compare these bytes for a round trip.
std::string Written(CPeaceOffer const& offer, bool binary)
{
    support::COutput output(binary);
    output->Write(KEYWORD_TERMS, offer);
    return output.Bytes();
}

CPeaceOffer ReadBack(std::string const& bytes, bool binary)
{
    support::CMemoryReader reader(bytes, binary);
    // Reads the statement head that Written puts before the block, so that Read starts at the
    // terms themselves.
    reader->ReadSimpleStatement();
    CPeaceOffer offer;
    offer.Read(*reader);
    return offer;
}

// Uses the sample world's war between Serrane and Corvalle; SetUp checks which sides hold which
// countries, because every case below relies on them.
class peace_offer : public worldgame::game_with_map
{
protected:
    void SetUp() override
    {
        game_with_map::SetUp();
        // SetUp stops here if the base fixture failed, because the war lookup would run on a
        // broken world.
        ASSERT_FALSE(HasFatalFailure());
        m_pWar = peace::WarBetween(Tag("SRN"), Tag("CRV"));
        ASSERT_NE(m_pWar, nullptr);
        // Order matters: the leader of each side comes first, and the givers and takers lists
        // repeat this order.
        ASSERT_EQ(Letters(m_pWar->GetAttackers()), (std::vector<std::string>{"SRN", "SKV"}));
        ASSERT_EQ(Letters(m_pWar->GetDefenders()), (std::vector<std::string>{"CRV", "VLS"}));
    }

public:
    // These are public because the case lambdas receive the fixture as peace_offer& and are not
    // members, so they could not call protected members through it.
    CProvince* Province(int32_t id) const { return m_pGame->GetProvince(id); }
    static CCountryTag TagOf(char const* text) { return Tag(text); }

protected:
    // Every city Corvalle owns falls to Serrane: a complete victory.
    void ConquerCorvalle()
    {
        // The owned provinces are copied to a list before the loop changes controllers.
        CList<int32_t> const owned(Country("CRV")->GetOwnedProvinces());
        for (int32_t id : owned)
        {
            Province(id)->SetController(Tag("SRN"));
        }
        // Every owned province held by Serrane must give the full war score of 100; the tests that
        // call this rely on that number.
        ASSERT_EQ(m_pWar->GetWarScore(Tag("SRN"), Tag("CRV")), 100);
    }

    CWar* m_pWar = nullptr;
};

// A leader brings its whole side and any other country only itself. With SRN demanding of VLS, the
// takers are both attackers but only VLS gives.
TEST_F(peace_offer, GiversAndTakersFollowTheDemandAndTheLeadersOfTheSides)
{
    struct SCase
    {
        char const* m_First;
        char const* m_Second;
        bool m_bDemand;
        std::vector<std::string> m_Takers;
        std::vector<std::string> m_Givers;
    };
    std::vector<SCase> const cases = {
        {"SRN", "CRV", true, {"SRN", "SKV"}, {"CRV", "VLS"}},
        {"SRN", "VLS", true, {"SRN", "SKV"}, {"VLS"}},
        {"SKV", "CRV", true, {"SKV"}, {"CRV", "VLS"}},
        // A plain offer makes the second country the taker.
        {"SRN", "CRV", false, {"CRV", "VLS"}, {"SRN", "SKV"}},
        {"VLS", "SRN", false, {"SRN", "SKV"}, {"VLS"}},
        // Not at war: nobody.
        {"SRN", "QSH", true, {}, {}},
    };
    // Each case uses a fresh offer, so no givers or takers carry over from one case to the next.
    for (SCase const& c : cases)
    {
        CPeaceOffer offer;
        offer.SetIsDemanding(c.m_bDemand);
        offer.SetGiversAndTakers(Tag(c.m_First), Tag(c.m_Second));
        EXPECT_EQ(Letters(offer.GetTakers()), c.m_Takers) << c.m_First << " " << c.m_Second;
        EXPECT_EQ(Letters(offer.GetGivers()), c.m_Givers) << c.m_First << " " << c.m_Second;
    }
}

TEST_F(peace_offer, ACededProvinceGoesToTheTakerThatHoldsItElseToTheFirstTaker)
{
    CPeaceOffer offer;
    offer.SetIsDemanding(true);
    offer.SetGiversAndTakers(Tag("SRN"), Tag("CRV"));
    // Castrelle is held by Serrane, so Serrane takes it. Once Skervold holds it, Skervold takes
    // it, and Corvay, held by nobody on the taking side, goes to the first taker, SRN.
    EXPECT_STREQ(offer.GetProvinceTaker(Province(CASTRELLE)).GetTag(), "SRN");
    Province(CASTRELLE)->SetController(Tag("SKV"));
    EXPECT_STREQ(offer.GetProvinceTaker(Province(CASTRELLE)).GetTag(), "SKV");
    EXPECT_STREQ(offer.GetProvinceTaker(Province(CORVAY)).GetTag(), "SRN");
}

TEST_F(peace_offer, TermsArePricedInWarScorePoints)
{
    int32_t const castrelle = Province(CASTRELLE)->GetWarValue();
    int32_t const corvay = Province(CORVAY)->GetWarValue();
    int32_t const brevaux = Province(BREVAUX)->GetWarValue();
    // Each province price below is a multiple of a war value, so the values must be large enough
    // for the multiples to differ; Castrelle must be occupied and Corvay not.
    ASSERT_GT(castrelle, 1);
    ASSERT_NE(Province(CASTRELLE)->GetOwner(), Province(CASTRELLE)->GetController());
    ASSERT_EQ(Province(CORVAY)->GetOwner(), Province(CORVAY)->GetController());
    struct SCase
    {
        char const* m_Name;
        void (*m_Fill)(CPeaceOffer&, peace_offer&);
        int32_t m_nExpected;
    };
    // Gold costs one point per 25: 60 gives 2.4, stored as 2, while 24 would give 0 and is raised
    // to 1. An occupied province costs twice its value, one its owner still holds four times, a
    // core claim half, and each freed vassal 20.
    std::vector<SCase> const cases = {
        {"nothing", [](CPeaceOffer&, peace_offer&) {}, 0},
        {"gold 0", [](CPeaceOffer& o, peace_offer&) { o.SetGold(0); }, 0},
        {"gold 24 is raised to one point", [](CPeaceOffer& o, peace_offer&) { o.SetGold(24); }, 1},
        {"gold 60", [](CPeaceOffer& o, peace_offer&) { o.SetGold(60); }, 2},
        {"negative gold is stored as 0", [](CPeaceOffer& o, peace_offer&) { o.SetGold(-500); }, 0},
        {"conversion", [](CPeaceOffer& o, peace_offer&) { o.SetForceReligiousConversion(true); }, 50},
        {"union", [](CPeaceOffer& o, peace_offer&) { o.SetUnion(true); }, 40},
        {"annexation is priced by the request", [](CPeaceOffer& o, peace_offer&) { o.SetIsAnnex(true); }, 0},
        {"occupied province", [](CPeaceOffer& o, peace_offer& t) { o.AddProvince(t.Province(CASTRELLE)); },
         2 * castrelle},
        {"province its owner holds", [](CPeaceOffer& o, peace_offer& t) { o.AddProvince(t.Province(CORVAY)); },
         4 * corvay},
        {"core claim", [](CPeaceOffer& o, peace_offer& t) { o.AddCoreClaim(t.Province(BREVAUX)); }, brevaux / 2},
        {"two vassals to free", [](CPeaceOffer& o, peace_offer& t)
         {
             o.AddVassalToCancel(t.TagOf("VLS"));
             o.AddVassalToCancel(t.TagOf("HLV"));
         },
         40},
    };
    for (SCase const& c : cases)
    {
        CPeaceOffer offer;
        offer.SetIsDemanding(true);
        c.m_Fill(offer, *this);
        // Givers and takers are set after the terms, and the price still counts every term.
        offer.SetGiversAndTakers(Tag("SRN"), Tag("CRV"));
        EXPECT_EQ(offer.GetPeaceScore(), c.m_nExpected) << c.m_Name;
    }
}

TEST_F(peace_offer, VassalageAndReleasedCountriesArePricedByTheFirstGiversLands)
{
    // Vassalage costs twice the war value of each province the giver owns, added up over all of
    // them.
    int32_t vassalCost = 0;
    for (int32_t id : Country("CRV")->GetOwnedProvinces())
    {
        vassalCost += 2 * Province(id)->GetWarValue();
    }
    CPeaceOffer offer;
    offer.SetIsDemanding(true);
    offer.SetBecomeVassal(true);
    offer.SetGiversAndTakers(Tag("SRN"), Tag("CRV"));
    EXPECT_EQ(offer.GetVassalCost(Tag("CRV")), vassalCost);
    EXPECT_EQ(offer.GetPeaceScore(), vassalCost);

    // Of Brevaine's cores Corvalle owns only Castrelle.
    CPeaceOffer release;
    release.SetIsDemanding(true);
    release.AddCountryToRelease(Tag("BRV"));
    release.SetGiversAndTakers(Tag("SRN"), Tag("CRV"));
    // Only provinces that are both Brevaine's cores and owned by Corvalle count, so the price is
    // twice Castrelle's value.
    EXPECT_EQ(release.GetReleaseCost(Tag("CRV"), Tag("BRV")), 2 * Province(CASTRELLE)->GetWarValue());
    EXPECT_EQ(release.GetPeaceScore(), 2 * Province(CASTRELLE)->GetWarValue());
    // Without givers computed there is no giver to price them by.
    CPeaceOffer unpriced;
    unpriced.SetBecomeVassal(true);
    // Without SetGiversAndTakers the offer has no first giver, so vassalage adds nothing to the
    // score.
    EXPECT_EQ(unpriced.GetPeaceScore(), 0);
}

TEST_F(peace_offer, WhitePeaceHoldsNothing)
{
    CPeaceOffer offer;
    offer.SetIsDemanding(true);
    EXPECT_TRUE(offer.IsWhitePeace());
    // Gold of 0 adds no term, so the offer is still a white peace; an annexation or a core claim
    // ends that.
    offer.SetGold(0);
    EXPECT_TRUE(offer.IsWhitePeace());
    offer.SetIsAnnex(true);
    EXPECT_FALSE(offer.IsWhitePeace());
    offer.SetIsAnnex(false);
    offer.AddCoreClaim(Province(BREVAUX));
    EXPECT_FALSE(offer.IsWhitePeace());
}

TEST_F(peace_offer, ADemandIsBetterOnlyWhenItAsksLessThanTheWarScoreMinusForty)
{
    ConquerCorvalle();
    struct SCase
    {
        char const* m_Name;
        bool m_bDemand;
        bool m_bAnnex;
        int32_t m_nGold;
        bool m_bBetter;
    };
    // A war score of 100 leaves a margin of 60 points.
    std::vector<SCase> const cases = {
        {"white peace", true, false, 0, false},
        {"annexation alone costs nothing", true, true, 0, true},
        {"59 points", true, false, 59 * 25, true},
        {"60 points", true, false, 60 * 25, false},
        {"an offer is never better", false, false, 25, false},
    };
    for (SCase const& c : cases)
    {
        CPeaceOffer offer;
        offer.SetIsDemanding(c.m_bDemand);
        offer.SetIsAnnex(c.m_bAnnex);
        offer.SetGold(c.m_nGold);
        offer.SetGiversAndTakers(Tag("SRN"), Tag("CRV"));
        // DetermineBetter runs after the givers and takers are set, on the same pair, and its
        // result is read through IsBetter.
        offer.DetermineBetter(Tag("SRN"), Tag("CRV"));
        EXPECT_EQ(offer.IsBetter(), c.m_bBetter) << c.m_Name;
    }
    // The loser's view of the same war is never good enough.
    CPeaceOffer loser;
    loser.SetIsDemanding(true);
    loser.SetIsAnnex(true);
    // From Corvalle's side against Serrane, even an annexation that costs nothing is not better.
    loser.DetermineBetter(Tag("CRV"), Tag("SRN"));
    EXPECT_FALSE(loser.IsBetter());
}

TEST_F(peace_offer, CessionsAreTheGiversProvincesHeldByATakerOrItsCoresHeldByRebels)
{
    CPeaceOffer offer;
    offer.SetIsDemanding(true);
    CList<CProvince*> provinces;
    // At the start only Castrelle qualifies: Corvalle owns it and Serrane holds it.
    offer.BuildEligibleProvinces(Tag("SRN"), Tag("CRV"), provinces);
    EXPECT_EQ(Ids(provinces), (std::vector<int32_t>{CASTRELLE}));

    // Ardevaine is held by rebels: once it is a core of a taker it may be ceded; held by a third country it may not.
    ASSERT_STREQ(Province(ARDEVAINE)->GetController().GetTag(), "REB");
    // A rebel-held province counts only once it is a core of a taker; giving SKV the core makes
    // Ardevaine eligible. Moving its control to QSH, which is not a taker, takes it out again.
    Province(ARDEVAINE)->AddAsCore(Tag("SKV"), false);
    CList<CProvince*> withRebels;
    offer.BuildEligibleProvinces(Tag("SRN"), Tag("CRV"), withRebels);
    EXPECT_EQ(Ids(withRebels), (std::vector<int32_t>{CASTRELLE, ARDEVAINE}));
    Province(ARDEVAINE)->SetController(Tag("QSH"));
    CList<CProvince*> withThirdCountry;
    offer.BuildEligibleProvinces(Tag("SRN"), Tag("CRV"), withThirdCountry);
    EXPECT_EQ(Ids(withThirdCountry), (std::vector<int32_t>{CASTRELLE}));

    // The capital is never offered, whoever occupies it; a province cored by a country to release is not either.
    Province(CORVAY)->SetController(Tag("SRN"));
    Province(ANSARNE)->SetController(Tag("SKV"));
    CList<CProvince*> occupied;
    offer.BuildEligibleProvinces(Tag("SRN"), Tag("CRV"), occupied);
    // Corvay is left out even when Serrane holds it, because it is the capital; Ansarne, held by
    // Skervold, is added in front of Castrelle.
    EXPECT_EQ(Ids(occupied), (std::vector<int32_t>{ANSARNE, CASTRELLE}));
    offer.AddCountryToRelease(Tag("BRV"));
    CList<CProvince*> releasing;
    // Adding BRV as a country to release removes Castrelle, a core of Brevaine, from the cessions,
    // so only Ansarne is left.
    offer.BuildEligibleProvinces(Tag("SRN"), Tag("CRV"), releasing);
    EXPECT_EQ(Ids(releasing), (std::vector<int32_t>{ANSARNE}));
}

TEST_F(peace_offer, CandidateCoresVassalsAndNations)
{
    CPeaceOffer offer;
    offer.SetIsDemanding(true);
    CList<CProvince*> cores;
    offer.BuildEligibleCores(Tag("SRN"), Tag("CRV"), cores);
    // Brevaux is Serrane's and a core of Corvalle, so it is the only claim Corvalle can be made to
    // drop.
    EXPECT_EQ(Ids(cores), (std::vector<int32_t>{BREVAUX}));
    CList<CCountryTag> vassals;
    offer.BuildEligibleVassals(Tag("SRN"), Tag("CRV"), vassals);
    EXPECT_EQ(Letters(vassals), (std::vector<std::string>{"VLS"}));
    // Brevaine's capital Brevaux is Serrane's: only Serrane can release it, and Castrelle, a core of Brevaine, is in
    // Serrane's hands.
    CList<CCountryTag> nations;
    offer.BuildEligibleNations(Tag("SRN"), Tag("CRV"), nations);
    EXPECT_TRUE(nations.IsEmpty());
    // The same list is filled again after the first call left it empty; here Corvalle as the first
    // country gets BRV.
    offer.BuildEligibleNations(Tag("CRV"), Tag("SRN"), nations);
    EXPECT_EQ(Letters(nations), (std::vector<std::string>{"BRV"}));
    // Once Brevaine's cores are ceded or held by third countries and rebels, there is nothing to release it from.
    offer.AddProvince(Province(CASTRELLE));
    Province(BREVAUX)->SetController(Tag("VSR"));
    CList<CCountryTag> none;
    // Castrelle is already ceded in the offer and Brevaux is held by VSR, so no core is left to
    // release Brevaine from.
    offer.BuildEligibleNations(Tag("CRV"), Tag("SRN"), none);
    EXPECT_TRUE(none.IsEmpty());

    // Lists are only ever appended to; a country without war builds nothing.
    CList<CCountryTag> kept;
    kept.Append(Tag("PAP"));
    // QSH is not at war with Serrane, so nothing is added and the existing PAP entry stays in
    // place.
    offer.BuildEligibleVassals(Tag("SRN"), Tag("QSH"), kept);
    EXPECT_EQ(Letters(kept), (std::vector<std::string>{"PAP"}));
}

TEST_F(peace_offer, TermsAreEligibleOnlyWhenEachStandsInItsCandidateList)
{
    struct SCase
    {
        char const* m_Name;
        void (*m_Fill)(CPeaceOffer&, peace_offer&);
        bool m_bEligible;
    };
    // Each term must appear in its candidate list for SRN against CRV. A duplicate province, the
    // capital, a taker's own province, a sea zone, someone else's vassal or a country that still
    // exists fails. Gold of 2147483 passes and one more fails.
    std::vector<SCase> const cases = {
        {"white peace", [](CPeaceOffer&, peace_offer&) {}, true},
        {"occupied province", [](CPeaceOffer& o, peace_offer& t) { o.AddProvince(t.Province(CASTRELLE)); }, true},
        {"the same province twice",
         [](CPeaceOffer& o, peace_offer& t)
         {
             o.AddProvince(t.Province(CASTRELLE));
             o.AddProvince(t.Province(CASTRELLE));
         },
         false},
        {"the capital", [](CPeaceOffer& o, peace_offer& t) { o.AddProvince(t.Province(CORVAY)); }, false},
        {"a province of the taker", [](CPeaceOffer& o, peace_offer& t) { o.AddProvince(t.Province(BREVAUX)); },
         false},
        {"a sea zone", [](CPeaceOffer& o, peace_offer& t) { o.AddProvince(t.Province(73)); }, false},
        {"core claim", [](CPeaceOffer& o, peace_offer& t) { o.AddCoreClaim(t.Province(BREVAUX)); }, true},
        {"core claim on an own province", [](CPeaceOffer& o, peace_offer& t) { o.AddCoreClaim(t.Province(CORVAY)); },
         false},
        {"vassal", [](CPeaceOffer& o, peace_offer& t) { o.AddVassalToCancel(t.TagOf("VLS")); }, true},
        {"somebody else's vassal", [](CPeaceOffer& o, peace_offer& t) { o.AddVassalToCancel(t.TagOf("HLV")); }, false},
        {"a nation the giver cannot release", [](CPeaceOffer& o, peace_offer& t) { o.AddCountryToRelease(t.TagOf("BRV")); },
         false},
        {"a living country", [](CPeaceOffer& o, peace_offer& t) { o.AddCountryToRelease(t.TagOf("QSH")); }, false},
        {"gold", [](CPeaceOffer& o, peace_offer&) { o.SetGold(300); }, true},
        {"all the gold the game's numbers hold", [](CPeaceOffer& o, peace_offer&) { o.SetGold(2147483); }, true},
        {"more gold than the game's numbers hold", [](CPeaceOffer& o, peace_offer&) { o.SetGold(2147484); }, false},
        {"annexing a giver that still holds its land", [](CPeaceOffer& o, peace_offer&) { o.SetIsAnnex(true); },
         false},
    };
    for (SCase const& c : cases)
    {
        CPeaceOffer offer;
        offer.SetIsDemanding(true);
        // No givers or takers are set here, because AreTermsEligible takes the two countries
        // itself.
        c.m_Fill(offer, *this);
        EXPECT_EQ(offer.AreTermsEligible(Tag("SRN"), Tag("CRV")), c.m_bEligible) << c.m_Name;
    }
    CPeaceOffer release;
    release.SetIsDemanding(true);
    release.AddCountryToRelease(Tag("BRV"));
    // Corvalle, as the first country facing Serrane, may release Brevaine, but the same country
    // named twice is refused.
    EXPECT_TRUE(release.AreTermsEligible(Tag("CRV"), Tag("SRN")));
    release.AddCountryToRelease(Tag("BRV"));
    EXPECT_FALSE(release.AreTermsEligible(Tag("CRV"), Tag("SRN")));
    // Without a war nothing is eligible but a white peace.
    CPeaceOffer stray;
    stray.SetIsDemanding(true);
    stray.AddProvince(Province(CASTRELLE));
    // SRN and QSH are not at war, so even an occupied province cannot be ceded.
    EXPECT_FALSE(stray.AreTermsEligible(Tag("SRN"), Tag("QSH")));
}

TEST_F(peace_offer, AnAnnexationIsEligibleOnlyWhereTheTakerCouldAnnexTheGiverFromTheWar)
{
    ConquerCorvalle();
    // Corvalle must hold none of its old occupations and follow a faith whose countries may be
    // annexed; CanAnnexFromWar is asserted so the cases below test the offer and not this setup.
    peacetest::LeaveAnnexable(*m_pGame, Tag("CRV"));
    ASSERT_TRUE(Country("SRN")->CanAnnexFromWar(Tag("CRV")));
    CPeaceOffer demand;
    demand.SetIsDemanding(true);
    demand.SetIsAnnex(true);
    CPeaceOffer surrender;
    surrender.SetIsAnnex(true);
    // The victor demands it, or the loser offers it: the victor takes.
    EXPECT_TRUE(demand.AreTermsEligible(Tag("SRN"), Tag("CRV")));
    EXPECT_TRUE(surrender.AreTermsEligible(Tag("CRV"), Tag("SRN")));
    // The loser cannot take the victor.
    EXPECT_FALSE(demand.AreTermsEligible(Tag("CRV"), Tag("SRN")));
    EXPECT_FALSE(surrender.AreTermsEligible(Tag("SRN"), Tag("CRV")));
    // A country out of the war cannot be annexed through it.
    EXPECT_FALSE(demand.AreTermsEligible(Tag("SRN"), Tag("QSH")));
    // Once the loser holds its capital again, it cannot be annexed either.
    Province(CORVAY)->SetController(Tag("CRV"));
    EXPECT_FALSE(demand.AreTermsEligible(Tag("SRN"), Tag("CRV")));
}

TEST_F(peace_offer, DescriptionTellsEachClauseFromTheGiversSide)
{
    CPeaceOffer offer;
    offer.SetIsDemanding(true);
    // An offer with no terms is described by the game's WHITE_PEACE text.
    EXPECT_EQ(offer.CreateDescription(Tag("SRN"), Tag("CRV")), Text("WHITE_PEACE"));

    offer.SetBecomeVassal(true);
    offer.AddProvince(Province(CASTRELLE));
    offer.SetGold(150);
    CString const castrelle = Province(CASTRELLE)->GetName();
    // The clauses follow a fixed order: vassalage, then cessions, then gold, each naming the
    // giver. The text comes from the sample world's language.
    std::string const expected = std::string("Corvalle becomes a vassal. Corvalle cedes ") + castrelle.GetCharPtr() +
                                 ". Corvalle pays 150 ducats.";
    EXPECT_EQ(std::string(offer.CreateDescription(Tag("SRN"), Tag("CRV")).GetCharPtr()), expected);

    // The money clause alone carries no trailing blank; the others each carry one.
    CPeaceOffer gold;
    gold.SetGold(30);
    // Here the offer is a plain offer, so the first country, Serrane, is the giver.
    EXPECT_EQ(std::string(gold.CreateDescription(Tag("CRV"), Tag("SRN")).GetCharPtr()), "Serrane pays 30 ducats.");
    CPeaceOffer cores;
    cores.AddCoreClaim(Province(BREVAUX));
    cores.AddVassalToCancel(Tag("VLS"));
    // The core claim and vassal clauses each end with a blank, so the whole text ends with one.
    EXPECT_EQ(std::string(cores.CreateDescription(Tag("SRN"), Tag("CRV")).GetCharPtr()),
              std::string("Corvalle renounces its claims on ") + Province(BREVAUX)->GetName().GetCharPtr() +
                  ". Corvalle sets Vellise free. ");
}

TEST_F(peace_offer, AnAnnexationIsToldFromTheLocalPlayersSide)
{
    CPeaceOffer offer;
    offer.SetIsDemanding(true);
    offer.SetIsAnnex(true);
    offer.SetGold(500);
    // The text depends only on the local player: the taker sees WEANNEX, the giver ANNEX, and
    // anyone else OTHERANNEX, and the gold of 500 is not mentioned.
    m_pGame->SetPlayer(Tag("SRN"));
    EXPECT_EQ(offer.CreateDescription(Tag("SRN"), Tag("CRV")), Text("WEANNEX"));
    m_pGame->SetPlayer(Tag("CRV"));
    EXPECT_EQ(offer.CreateDescription(Tag("SRN"), Tag("CRV")), Text("ANNEX"));
    m_pGame->SetPlayer(Tag("QSH"));
    EXPECT_EQ(offer.CreateDescription(Tag("SRN"), Tag("CRV")), Text("OTHERANNEX"));
}

TEST_F(peace_offer, SavedTermsReadBackWholeWithoutGiversAndTakers)
{
    CPeaceOffer offer;
    offer.SetIsDemanding(true);
    offer.SetForceReligiousConversion(true);
    offer.SetUnion(true);
    offer.SetGold(425);
    offer.AddProvince(Province(CASTRELLE));
    offer.AddProvince(Province(ANSARNE));
    offer.AddCoreClaim(Province(BREVAUX));
    offer.AddVassalToCancel(Tag("VLS"));
    offer.AddCountryToRelease(Tag("BRV"));
    // Givers and takers are set before writing, so the test shows they are not saved.
    offer.SetGiversAndTakers(Tag("SRN"), Tag("CRV"));
    ASSERT_FALSE(offer.GetGivers().IsEmpty());
    for (bool const binary : {false, true})
    {
        std::string const bytes = Written(offer, binary);
        CPeaceOffer const read = ReadBack(bytes, binary);
        // Writing what was read back gives the same bytes, so no term is lost or changed in either
        // form.
        EXPECT_EQ(Written(read, binary), bytes);
        EXPECT_TRUE(read.GetGivers().IsEmpty());
        EXPECT_TRUE(read.GetTakers().IsEmpty());
        EXPECT_EQ(Ids(read.GetProvinces()), (std::vector<int32_t>{CASTRELLE, ANSARNE}));
        EXPECT_EQ(Letters(read.GetCountriesToRelease()), (std::vector<std::string>{"BRV"}));
        EXPECT_EQ(read.GetGold(), 425);
        EXPECT_FALSE(read.HasUnreadableTerms());
    }
    std::string const text = Written(offer, false);
    // The text form keeps a fixed order of keys: union before treasury, provinces before cores,
    // freed vassals before released countries.
    EXPECT_NE(text.find("demand=yes"), std::string::npos) << text;
    EXPECT_LT(text.find("union="), text.find("treasury=425"));
    EXPECT_LT(text.find("province=19"), text.find("core=27"));
    EXPECT_LT(text.find("releasevassal=\"VLS\""), text.find("country=\"BRV\""));
}

TEST_F(peace_offer, TermsNamingNoProvinceOrCountryAreLeftOutAndMarkTheOfferUnreadable)
{
    // The recorder is built first, so it spans every read below.
    support::CLogRecorder recorder;
    struct SCase
    {
        char const* m_Text;
        bool m_bUnreadable;
        int32_t m_nGold;
    };
    // A province id outside the map, a zero or negative id, an unknown tag or a block where a
    // number is expected is left out and marks the offer unreadable. Unknown keys are skipped and
    // the rest is still read.
    std::vector<SCase> const cases = {
        {"terms={ province=19 }", false, 0},
        {"terms={ province=9999 }", true, 0},
        {"terms={ province=-3 }", true, 0},
        {"terms={ province=0 }", true, 0},
        {"terms={ core=2147483647 }", true, 0},
        {"terms={ releasevassal=\"ZZZ\" }", true, 0},
        {"terms={ country=\"---\" }", true, 0},
        {"terms={ province={ 19 } }", true, 0},
        // Gold is read as it stands: the eligibility test refuses it.
        {"terms={ treasury=-500 }", false, -500},
        {"terms={ unknown=7 treasury=12 }", false, 12},
    };
    for (SCase const& c : cases)
    {
        CPeaceOffer const offer = ReadBack(c.m_Text, false);
        EXPECT_EQ(offer.HasUnreadableTerms(), c.m_bUnreadable) << c.m_Text;
        EXPECT_EQ(offer.GetGold(), c.m_nGold) << c.m_Text;
        // Only unreadable offers and negative gold are checked against eligibility; the others
        // carry nothing eligibility could refuse.
        if (c.m_bUnreadable || c.m_nGold < 0)
        {
            EXPECT_FALSE(offer.AreTermsEligible(Tag("SRN"), Tag("CRV"))) << c.m_Text;
        }
        // Every province that was kept must be the game's own object for its id.
        for (CProvince const* pProvince : offer.GetProvinces())
        {
            EXPECT_EQ(pProvince, Province(pProvince->GetID()));
        }
    }
}

TEST_F(peace_offer, MutatedAndCutTermsNeverCrash)
{
    support::CLogRecorder recorder;
    CPeaceOffer offer;
    offer.SetIsDemanding(true);
    offer.SetGold(75);
    offer.AddProvince(Province(CASTRELLE));
    offer.AddCoreClaim(Province(BREVAUX));
    offer.AddVassalToCancel(Tag("VLS"));
    offer.AddCountryToRelease(Tag("BRV"));
    // The fixed seed makes the 300 mutations the same on every run, so a crash can be repeated.
    fuzzfixture::CFuzzRandom random(2024);
    for (bool const binary : {false, true})
    {
        std::string const bytes = Written(offer, binary);
        // Every prefix of the written bytes, from empty to all but one byte, is read back.
        for (size_t cut = 0; cut < bytes.size(); ++cut)
        {
            CPeaceOffer const read = ReadBack(bytes.substr(0, cut), binary);
            (void)read.AreTermsEligible(Tag("SRN"), Tag("CRV"));
        }
        for (int32_t round = 0; round < 300; ++round)
        {
            CPeaceOffer read = ReadBack(fuzzfixture::Mutate(bytes, random), binary);
            // Mutated offers then go through every stage of use, with givers and takers set first
            // as in play, and only the absence of a crash is checked.
            read.SetGiversAndTakers(Tag("SRN"), Tag("CRV"));
            (void)read.GetPeaceScore();
            (void)read.CreateDescription(Tag("SRN"), Tag("CRV"));
            (void)read.AreTermsEligible(Tag("SRN"), Tag("CRV"));
        }
    }
}
} // namespace
