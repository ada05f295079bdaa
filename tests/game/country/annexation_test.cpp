// Annexation, inheritance and break-up on the prepared sample world: what passes to the annexing country, what
// ends with the annexed one, the badboy of each way, the return of occupied land and the countries one could release.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/province/construction.h"
#include "game/province/province.h"
#include "game/rules/culture.h"
#include "game/rules/religion.h"
#include "game/trade/trademanagement.h"
#include "game/war/war.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/digest.h"
#include "game/world/empire.h"
#include "game/world/papacy.h"
#include "game/world/preparedworld.h"
#include "tests/game/world/savefolder.h"

namespace
{
// A construction that only remembers for whom it goes on.
class CRememberingConstruction : public CConstruction
{
public:
    // Every override but SetCountry returns a fixed value or does nothing. The game can only
    // affect this construction through SetCountry, and the tests read m_Country to see which
    // country the game last handed it to.
    int32_t GetToken() const override { return KEYWORD_BUILDING_CONSTRUCTION; }
    bool OnCreation() override { return true; }
    bool OnFinish() override { return true; }
    bool IsMilitary() const override { return false; }
    CToolTip GetTooltip(CProvince* /*pProvince*/) const override { return CToolTip(); }
    void SetCountry(CCountryTag const& tag) override { m_Country = tag; }

    // Build sets this to the province owner. Each later SetCountry call replaces it. It is public
    // so the tests can compare it directly.
    CCountryTag m_Country;
};

// Builds on the prepared world and adds constructions placed in provinces. The fixture owns those
// constructions and takes them out of their provinces again before the world is torn down.
class annexation : public preparedworld::prepared_world
{
protected:
    // The removal runs while m_Constructions still holds the objects. They are destroyed only with
    // the fixture, after TearDown has run.
    void TearDown() override
    {
        for (auto const& [id, pConstruction] : m_Placed)
        {
            // The province id recorded at Build is used, not the current owner, so removal still
            // finds the construction after a conquest or annexation has changed who owns the
            // province.
            Province(id)->RemoveConstruction(pConstruction);
        }
        prepared_world::TearDown();
    }

    // A construction under way in the province, going on for its owner.
    CRememberingConstruction& Build(int32_t id)
    {
        // Each construction lives in its own heap object behind a unique_ptr. When the vector
        // grows it moves pointers, not constructions, so references returned earlier stay valid.
        m_Constructions.push_back(std::make_unique<CRememberingConstruction>());
        CRememberingConstruction& construction = *m_Constructions.back();
        // The construction starts out going on for the present owner. For example, a construction
        // built in province 28 starts with CRV, which a test asserts before the conquest.
        construction.m_Country = Province(id)->GetOwner();
        // The province receives only the address; ownership stays with m_Constructions.
        Province(id)->AddConstruction(&construction);
        // The province id is kept beside the pointer because a construction cannot tell TearDown
        // where it was placed.
        m_Placed.emplace_back(id, &construction);
        return construction;
    }

    // Every country but the tag's sees it as a stranger: no value, no treaty, no war, nothing to save.
    void ExpectForgottenByAll(CCountryTag const& tag)
    {
        // Null slots in the country list are skipped, and so is the tag's own country.
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            if (pCountry == nullptr || pCountry->GetCountryTag() == tag)
            {
                continue;
            }
            // An ASSERT inside a helper only returns from the helper. A missing relation therefore
            // ends the checks for the remaining countries but not the test.
            CDiplomacyStatus const* const pStatus = pCountry->FindRelation(tag);
            ASSERT_NE(nullptr, pStatus);
            // The country's tag is streamed into each failure so the message names the country
            // that still remembers the tag.
            CString const name = pCountry->GetCountryTag().GetTagString();
            EXPECT_TRUE(pStatus->IsSaveEmpty()) << name.GetCharPtr();
            EXPECT_EQ(CFixedPoint(), pStatus->GetValue()) << name.GetCharPtr();
            // A single expectation covers every kind of tie: war, alliance, marriage, dependency,
            // trade agreement, guarantee and warning.
            EXPECT_FALSE(pStatus->HasWar() || pStatus->HasAlliance() || pStatus->HasRoyalMarriage() ||
                         pStatus->HasDependency() || pStatus->HasTradeAgreement() ||
                         pStatus->GetGuarantee() != nullptr || pStatus->GetWarning() != nullptr)
                << name.GetCharPtr();
        }
        // The tag must also be absent from both sides of every war still under way, not just from
        // the relations.
        for (CWar const* pWar : m_pGame->GetCurrentWars())
        {
            EXPECT_FALSE(pWar->GetAttackers().Find(tag).IsValid());
            EXPECT_FALSE(pWar->GetDefenders().Find(tag).IsValid());
        }
    }

    // An advisor of the tag's group, taken from its pool into the tag's court.
    CAdvisor* SeatAdvisor(CCountryTag const& tag)
    {
        // The advisor is searched for in pool-group order, and the head of the first pool that is
        // neither null nor empty is taken.
        CAdvisorManagement& advisors = m_pGame->AccessAdvisorManagement();
        CAdvisor* pAdvisor = nullptr;
        // The loop stops at the first advisor found, so at most one pool gives one up.
        for (int32_t group = 0; group < advisors.GetNumberOfPools() && pAdvisor == nullptr; ++group)
        {
            CAdvisorPool* const pPool = advisors.GetAvailable(group);
            pAdvisor = pPool != nullptr && !pPool->IsEmpty() ? *pPool->GetHead() : nullptr;
        }
        // The pools may all be empty at the start: then a courtier of another country moves.
        for (CCountry* pCountry : m_pGame->GetCountries())
        {
            // Once pAdvisor is set, the condition fails for every later country. At most one other
            // court, the first non-empty one that is not the tag's, gives up its head advisor.
            if (pAdvisor == nullptr && pCountry != nullptr && pCountry->GetCountryTag() != tag &&
                !pCountry->GetCourt().IsEmpty())
            {
                pAdvisor = *pCountry->GetCourt().GetHead();
                // The courtier leaves its old court before joining the new one, so it sits in only
                // one court.
                pCountry->RemoveAdvisor(pAdvisor);
            }
        }
        // The helper returns null when neither the pools nor any other court had an advisor; the
        // calling test asserts against this.
        if (pAdvisor == nullptr)
        {
            return nullptr;
        }
        // The advisor is taken out of the management before it joins the court. A later
        // IsAvailable check can then only pass if the annexation returned it.
        advisors.RemoveAdvisor(pAdvisor);
        m_pGame->GetCountry(tag)->AddAdvisor(pAdvisor);
        return pAdvisor;
    }

    // This vector owns every construction built by the test.
    std::vector<std::unique_ptr<CRememberingConstruction>> m_Constructions;
    // This records the province id and the construction for each Build call, in build order, for
    // TearDown.
    std::vector<std::pair<int32_t, CRememberingConstruction*>> m_Placed;
};

// Each case names an annexer, a target, and whether the target's religion reports CanBeAnnexed.
struct SBadboyCase
{
    char const* m_Annexer;
    char const* m_Target;
    bool m_bFreelyAnnexable;
};

// Adds the parameter to the annexation fixture. Each case runs every TEST_P below with the same
// helpers.
class annexation_badboy : public annexation, public ::testing::WithParamInterface<SBadboyCase>
{
};
} // namespace

TEST_P(annexation_badboy, AnnexingCostsOneBadboyPerCityUnlessTheFaithMayBeAnnexedAndInheritingCostsNone)
{
    SBadboyCase const& c = GetParam();
    CCountry& annexer = *Country(c.m_Annexer);
    CCountry& target = *Country(c.m_Target);
    // The flag is checked against the world first, so a world whose faiths changed fails as a
    // setup error rather than as a wrong badboy.
    ASSERT_EQ(c.m_bFreelyAnnexable, target.GetReligion()->CanBeAnnexed());
    // The city count is taken before the annexation, which empties the target.
    int32_t const cities = target.GetNumOfCities();
    ASSERT_GT(cities, 0);
    CFixedPoint const before = annexer.GetBadboy();

    annexer.Annex(Tag(c.m_Target));

    // For example, a target with 3 cities that may not be freely annexed adds 3 badboy, while a
    // freely annexable one adds 0.
    EXPECT_EQ(before + CFixedPoint(c.m_bFreelyAnnexable ? 0 : cities), annexer.GetBadboy());
    EXPECT_TRUE(target.GetOwnedProvinces().IsEmpty());
    EXPECT_TRUE(target.GetControlledProvinces().IsEmpty());
    EXPECT_TRUE(target.GetUnits().IsEmpty());
    // The annexed country no longer counts as lucky.
    EXPECT_FALSE(target.IsLucky());
}

TEST_P(annexation_badboy, AnInheritanceAddsNoBadboyAndMakesEveryProvinceACoreOfTheHeir)
{
    SBadboyCase const& c = GetParam();
    CCountry& heir = *Country(c.m_Annexer);
    CCountry& inherited = *Country(c.m_Target);
    CFixedPoint const before = heir.GetBadboy();
    // The province list is copied before the inheritance, which empties the inherited country's
    // list.
    CList<int32_t> const lands(inherited.GetOwnedProvinces());
    std::vector<int32_t> known;
    for (CProvince* pProvince : m_pGame->GetProvinces())
    {
        // Only provinces with an id above 0 that the inherited country has discovered are
        // recorded, so the test can check that the heir now knows each of them.
        if (pProvince->GetID() > 0 && pProvince->IsDiscovered(Tag(c.m_Target)))
        {
            known.push_back(pProvince->GetID());
        }
    }

    inherited.GetInheritedBy(Tag(c.m_Annexer));

    EXPECT_EQ(before, heir.GetBadboy());
    for (int32_t id : lands)
    {
        EXPECT_EQ(Tag(c.m_Annexer), Province(id)->GetOwner()) << id;
        // Every former province passes to the heir and becomes one of its cores, not only its old
        // cores.
        EXPECT_TRUE(Province(id)->IsCore(Tag(c.m_Annexer))) << id;
    }
    for (int32_t id : known)
    {
        EXPECT_TRUE(Province(id)->IsDiscovered(Tag(c.m_Annexer))) << id;
    }
    EXPECT_TRUE(inherited.GetOwnedProvinces().IsEmpty());
}

// The suite has three cases: two targets that may not be freely annexed and one that may. Each
// case runs both tests.
INSTANTIATE_TEST_SUITE_P(Faiths, annexation_badboy,
                         ::testing::Values(SBadboyCase{ "SRN", "VRK", false }, SBadboyCase{ "VSR", "YSK", true },
                                           SBadboyCase{ "HRN", "EBH", false }));

TEST_F(annexation, AConqueredProvincesConstructionsGoOnForTheConqueror)
{
    // Two constructions are placed in the same province, so the test checks that each one is
    // handed over, not just the first.
    CRememberingConstruction& first = Build(28);
    CRememberingConstruction& second = Build(28);
    // This precondition confirms that Build took the province's owner, CRV, as the starting
    // country.
    ASSERT_EQ(Tag("CRV"), first.m_Country);

    Province(28)->Conquer(Tag("SRN"), m_pGame->GetDate(), true);

    EXPECT_EQ(Tag("SRN"), first.m_Country);
    EXPECT_EQ(Tag("SRN"), second.m_Country);
}

TEST_F(annexation, TheAnnexedCountrysConstructionsGoOnForTheAnnexerNotForTheDeadCountry)
{
    // The province list is copied before Annex, because the annexation empties the country's own
    // list.
    CList<int32_t> const lands(Country("VRK")->GetOwnedProvinces());
    ASSERT_FALSE(lands.IsEmpty());
    std::vector<CRememberingConstruction*> built;
    for (int32_t id : lands)
    {
        built.push_back(&Build(id));
    }

    Country("SRN")->Annex(Tag("VRK"));

    for (CRememberingConstruction const* pConstruction : built)
    {
        EXPECT_EQ(Tag("SRN"), pConstruction->m_Country);
    }
}

TEST_F(annexation, CoresAwayFromTheHeartlandOrOfAnotherCultureGroupAreGivenUpAndTheCapitalKeepsItsCore)
{
    CCountry& varkand = *Country("VRK");
    CCultureDataBase const& cultures = *CCultureDataBase::GetInstance();
    // 3: the same group on the same continent; 20: another group; 55: the same group on another continent.
    Province(55)->SetCulture(cultures.GetCulture(CString("varkandi")), false);
    ASSERT_NE(CMap::AccessInstance()->GetProvinceContinent(55),
              CMap::AccessInstance()->GetProvinceContinent(varkand.GetCapital()));
    // AddAsCore is called only where the core is absent, so no province gets the core twice.
    for (int32_t id : { 3, 20, 55 })
    {
        if (!Province(id)->IsCore(Tag("VRK")))
        {
            Province(id)->AddAsCore(Tag("VRK"), false);
        }
    }
    // A capital of another group still keeps its core.
    Province(varkand.GetCapital())->SetCulture(cultures.GetCulture(CString("corvallan")), false);

    Country("SRN")->Annex(Tag("VRK"));

    EXPECT_TRUE(Province(varkand.GetCapital())->IsCore(Tag("VRK")));
    EXPECT_TRUE(Province(3)->IsCore(Tag("VRK")));
    EXPECT_FALSE(Province(20)->IsCore(Tag("VRK")));
    EXPECT_FALSE(Province(55)->IsCore(Tag("VRK")));
    // The country's own list of cores is checked as well as the province's flag.
    EXPECT_EQ(varkand.GetCoreProvinces().Find(20).IsValid(), false);
}

TEST_F(annexation, EveryCountryForgetsTheAnnexedOneAndItLeavesItsWarsAndTreaties)
{
    // Vellise is at war beside Corvalle, a vassal of Corvalle and married into Harnwald.
    CCountryTag const vellise = Tag("VLS");
    ASSERT_TRUE(Country("VLS")->IsAtWar());
    ASSERT_TRUE(Country("CRV")->FindRelation(vellise)->HasDependency());
    ASSERT_TRUE(Country("HRN")->FindRelation(vellise)->HasRoyalMarriage());
    // A nonzero relation value is set, so the check that every value ends at zero covers a case
    // that was not zero already.
    Country("KLV")->GetRelation(vellise)->SetValue(CFixedPoint(120));

    Country("CRV")->Annex(vellise);

    ExpectForgottenByAll(vellise);
    EXPECT_FALSE(Country("VLS")->IsAtWar());
    // No active relation may name Vellise on either side after the annexation.
    for (CRelation const* pRelation : m_pGame->AccessDiplomacy().GetActiveRelations())
    {
        EXPECT_NE(vellise, pRelation->GetFirst());
        EXPECT_NE(vellise, pRelation->GetSecond());
    }
}

TEST_F(annexation, TheAnnexedCourtGoesBackToThePoolsAndItsMerchantsLeaveEveryCentre)
{
    CAdvisor* const pAdvisor = SeatAdvisor(Tag("VRK"));
    ASSERT_NE(nullptr, pAdvisor);
    CTradeManagement& trade = m_pGame->AccessTrade();
    ASSERT_FALSE(trade.GetCenters().IsEmpty());
    for (CCenterOfTrade* pCenter : trade.GetCenters())
    {
        // The test asserts that every centre has a merchant for VRK. Each merchant is given level
        // 2 and one trip en route, so the annexation has something to clear.
        CCoTMerchant* const pMerchant = pCenter->GetMerchant(Tag("VRK"));
        ASSERT_NE(nullptr, pMerchant);
        pMerchant->SetLevel(2);
        pMerchant->AddEnroute(CRZ5Date(1453, 6, 1));
    }

    Country("SRN")->Annex(Tag("VRK"));

    EXPECT_TRUE(Country("VRK")->GetCourt().IsEmpty());
    EXPECT_TRUE(m_pGame->AccessAdvisorManagement().IsAvailable(pAdvisor));
    for (CCenterOfTrade* pCenter : trade.GetCenters())
    {
        EXPECT_EQ(0, pCenter->GetLevel(Tag("VRK")));
        // GetMerchant is dereferenced without a null check, so the merchant object must still
        // exist, emptied, after the annexation.
        EXPECT_EQ(0, pCenter->GetMerchant(Tag("VRK"))->GetNumberEnroute());
    }
}

TEST_F(annexation, CardinalsPassToAnAnnexerOfThePapacysFaithElseToThePapalStateAndTheDefenderIsGone)
{
    CPapacy& papacy = m_pGame->AccessPapacy();
    // At least two cardinals are needed so that the head and the tail are different cardinals.
    ASSERT_GE(papacy.GetCardinals().GetCount(), 2);
    CCardinal* const pFirst = *papacy.GetCardinals().GetHead();
    CCardinal* const pLast = *papacy.GetCardinals().GetTail();
    pFirst->SetController(Tag("EBH"));
    pLast->SetController(Tag("KLV"));
    CReligion* const pCatholic = Country("EBH")->GetReligion();
    // EBH is made defender of its faith so the test can check that the annexation clears the
    // defender.
    pCatholic->SetDefender(Tag("EBH"));

    Country("HRN")->Annex(Tag("EBH"));
    Country("VRK")->Annex(Tag("KLV"));

    // HRN annexed EBH, so HRN receives EBH's cardinal.
    EXPECT_EQ(Tag("HRN"), pFirst->GetController());
    // KLV's cardinal goes to PAP rather than to VRK, the annexer.
    EXPECT_EQ(Tag("PAP"), pLast->GetController());
    EXPECT_FALSE(pCatholic->HasDefender());
    for (CCardinal const* pCardinal : papacy.GetCardinals())
    {
        EXPECT_NE(Tag("EBH"), pCardinal->GetController());
        EXPECT_NE(Tag("KLV"), pCardinal->GetController());
    }
}

TEST_F(annexation, AnInheritedElectorsVotePassesToTheHeir)
{
    CEmpire& empire = m_pGame->AccessEmpire();
    ASSERT_TRUE(empire.IsElector(Tag("EBH")));
    ASSERT_FALSE(empire.IsElector(Tag("CRV")));

    Country("EBH")->GetInheritedBy(Tag("CRV"));

    EXPECT_FALSE(empire.IsElector(Tag("EBH")));
    EXPECT_TRUE(empire.IsElector(Tag("CRV")));
}

TEST_F(annexation, AnAnnexationKeepsEightLuckyCountriesAmongThoseTheComputerRuns)
{
    Country("SRN")->Annex(Tag("VRK"));

    int32_t lucky = 0;
    for (CCountry const* pCountry : m_pGame->GetCountries())
    {
        if (pCountry != nullptr && pCountry->IsLucky())
        {
            ++lucky;
            EXPECT_TRUE(pCountry->Exists()) << pCountry->GetCountryTag().GetTagString().GetCharPtr();
        }
    }
    int32_t living = 0;
    for (CCountry const* pCountry : m_pGame->GetCountries())
    {
        living += pCountry != nullptr && pCountry->Exists() ? 1 : 0;
    }
    // The expected count is the smaller of the living countries and 8. For example, 12 living
    // countries expect 8 lucky ones, while 5 living expect 5.
    EXPECT_EQ(living < 8 ? living : 8, lucky);
    EXPECT_FALSE(Country("VRK")->IsLucky());
}

TEST_F(annexation, APeaceHandsBackTheOccupiedProvincesOfTheTagOnly)
{
    // Serrane holds Castrelle (19) of Corvalle; it takes Ardevaine (35) of Vellise as well.
    ASSERT_EQ(Tag("SRN"), Province(19)->GetController());
    // Ardevaine is taken without changing its owner, so the province stays Vellise's and only its
    // controller changes.
    Province(35)->SetController(Tag("SRN"), m_pGame->GetDate(), false);

    // Only provinces owned by CRV are handed back. Castrelle returns, and Vellise's Ardevaine
    // stays with Serrane.
    Country("SRN")->GiveBackOccupiedProvinces(Tag("CRV"));

    EXPECT_EQ(Tag("CRV"), Province(19)->GetController());
    EXPECT_EQ(Tag("SRN"), Province(35)->GetController());
    EXPECT_FALSE(Country("SRN")->GetControlledProvinces().Find(19).IsValid());
}

TEST_F(annexation, APeaceMayAnnexACountryThatHoldsNothingAndWhoseCapitalTheVictorHolds)
{
    CCountry& serrane = *Country("SRN");
    CCountry& vellise = *Country("VLS");
    ASSERT_TRUE(serrane.FindRelation(Tag("VLS"))->HasWar());
    CList<int32_t> const lands(vellise.GetOwnedProvinces());
    // This is false while Vellise still holds its own lands.
    EXPECT_FALSE(serrane.CanAnnexFromWar(Tag("VLS")));
    for (int32_t id : lands)
    {
        if (id != vellise.GetCapital())
        {
            // The other provinces are occupied by SKV, not Serrane, so only the capital's
            // controller matters below.
            Province(id)->SetController(Tag("SKV"), m_pGame->GetDate(), false);
        }
    }
    // Vellise still holds its capital.
    EXPECT_FALSE(serrane.CanAnnexFromWar(Tag("VLS")));
    Province(vellise.GetCapital())->SetController(Tag("SRN"), m_pGame->GetDate(), false);
    // Its faith may not be annexed freely: only a country of one province may be taken whole.
    EXPECT_EQ(lands.GetCount() <= 1, serrane.CanAnnexFromWar(Tag("VLS")));
    for (int32_t id : lands)
    {
        if (id != vellise.GetCapital())
        {
            // Conquest hands ownership to SKV, so Vellise is left owning only its capital, which
            // Serrane holds.
            Province(id)->Conquer(Tag("SKV"), m_pGame->GetDate(), false);
        }
    }
    ASSERT_EQ(1, vellise.GetOwnedProvinces().GetCount());
    EXPECT_TRUE(serrane.CanAnnexFromWar(Tag("VLS")));
    // Not a country self is at peace with.
    EXPECT_FALSE(Country("KLV")->CanAnnexFromWar(Tag("VLS")));
}

TEST_F(annexation, ADeadCountryCanBeReleasedOnlyByTheOwnerOfItsCapitalAndNotInWartime)
{
    // Brevaine's capital is Brevaux (27), Serrane's; Corvalle holds Castrelle (19), another Brevaine core.
    ASSERT_EQ(27, Country("BRV")->GetCapital());
    ASSERT_TRUE(Province(19)->IsCore(Tag("BRV")));
    ASSERT_TRUE(Province(27)->IsCore(Tag("BRV")));

    // This is the list of countries Serrane could release.
    CList<CCountryTag> const serrane = Country("SRN")->GetPossibleVassals();
    EXPECT_TRUE(serrane.Find(Tag("BRV")).IsValid());
    EXPECT_FALSE(serrane.Find(Tag("CRV")).IsValid());
    EXPECT_FALSE(Country("CRV")->GetPossibleVassals().Find(Tag("BRV")).IsValid());
    ASSERT_TRUE(Country("SRN")->IsAtWar());
    EXPECT_FALSE(Country("SRN")->MayReleaseVassals());

    // The war over, Serrane may.
    for (CWar* pWar : CList<CWar*>(m_pGame->GetCurrentWars()))
    {
        // SRN and SKV are removed as attackers from every war in which they attack.
        for (char const* side : { "SRN", "SKV" })
        {
            if (pWar->GetAttackers().Find(Tag(side)).IsValid())
            {
                pWar->RemoveAttacker(Tag(side), true);
            }
        }
    }
    // The war flags are refreshed so IsAtWar reflects the removals; the assert that follows
    // confirms it.
    Country("SRN")->RefreshWarFlags();
    ASSERT_FALSE(Country("SRN")->IsAtWar());
    EXPECT_TRUE(Country("SRN")->MayReleaseVassals());
    // Corvalle does not own Brevaux, the capital, so it may not release Brevaine even at peace.
    EXPECT_FALSE(Country("CRV")->MayReleaseVassals());
}

TEST_F(annexation, ABrokenCountryLosesWhatItsEnemiesHoldAndRegainsWhatTheRebelsHold)
{
    CCountry& corvalle = *Country("CRV");
    // Serrane holds Castrelle (19), no core of its; rebels hold the capital and Ansarne (28); Corvalle holds
    // Serrane's Brevaux (27).
    ASSERT_EQ(Tag("SRN"), Province(19)->GetController());
    ASSERT_FALSE(Province(19)->IsCore(Tag("SRN")));
    Province(corvalle.GetCapital())->SetController(Tag("REB"), m_pGame->GetDate(), false);
    Province(28)->SetController(Tag("REB"), m_pGame->GetDate(), false);
    Province(27)->SetController(Tag("CRV"), m_pGame->GetDate(), false);
    // Stability starts at -2 so the reset to 3 after the break can be seen.
    corvalle.SetStability(CFixedPoint(-2));
    CFixedPoint const badboy = Country("SRN")->GetBadboy();

    corvalle.BreakCountry();

    EXPECT_EQ(Tag("SRN"), Province(19)->GetOwner());
    // In this setup, keeping Castrelle costs Serrane exactly 2 badboy.
    EXPECT_EQ(badboy + CFixedPoint(2), Country("SRN")->GetBadboy());
    EXPECT_EQ(Tag("CRV"), Province(corvalle.GetCapital())->GetController());
    // The rebels' other province defects or comes back: either way its owner holds it.
    EXPECT_NE(Tag("REB"), Province(28)->GetController());
    EXPECT_EQ(Province(28)->GetOwner(), Province(28)->GetController());
    EXPECT_EQ(Tag("SRN"), Province(27)->GetController());
    // Stability is checked going from -2 to 3, and war exhaustion is checked going to zero.
    EXPECT_EQ(CFixedPoint(3), corvalle.GetStability());
    EXPECT_EQ(CFixedPoint(), corvalle.GetWarExhaustion());
    EXPECT_FALSE(corvalle.IsAtWar());
    for (CWar const* pWar : m_pGame->GetCurrentWars())
    {
        EXPECT_FALSE(pWar->GetAttackers().Find(Tag("CRV")).IsValid());
        EXPECT_FALSE(pWar->GetDefenders().Find(Tag("CRV")).IsValid());
    }
}

TEST_F(annexation, ABrokenCountrysTradeAgreementsEndOnBothSides)
{
    CCountry& corvalle = *Country("CRV");
    std::vector<CCountryTag> partners;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        // Null slots and Corvalle itself are skipped; partners are those with whom Corvalle has a
        // trade agreement.
        CDiplomacyStatus const* const pStatus =
            pCountry != nullptr && pCountry != &corvalle ? corvalle.FindRelation(pCountry->GetCountryTag()) : nullptr;
        if (pStatus != nullptr && pStatus->HasTradeAgreement())
        {
            partners.push_back(pCountry->GetCountryTag());
        }
    }
    // If no agreement exists, one with KLV is made so the test always has at least one agreement
    // to see ended.
    if (partners.empty())
    {
        auto pAgreement = std::make_unique<CTradeAgreement>();
        pAgreement->Init(Tag("CRV"), Tag("KLV"), m_pGame->GetDate());
        // The diplomacy takes the agreement by move and returns the pointer, which is then used to
        // enable it.
        CRelation* const pAdded = m_pGame->AccessDiplomacy().AddOwnedActive(std::move(pAgreement));
        pAdded->OnEnable();
        partners.push_back(Tag("KLV"));
    }

    corvalle.BreakCountry();

    for (CCountryTag const& partner : partners)
    {
        EXPECT_FALSE(corvalle.FindRelation(partner)->HasTradeAgreement());
        // The agreement must be gone from the partner's side as well as from Corvalle's.
        EXPECT_FALSE(m_pGame->GetCountry(partner)->FindRelation(Tag("CRV"))->HasTradeAgreement());
    }
    // No active trade agreement may still name CRV on either side.
    for (CRelation const* pRelation : m_pGame->AccessDiplomacy().GetActiveRelations())
    {
        bool const corvallan = pRelation->GetFirst() == Tag("CRV") || pRelation->GetSecond() == Tag("CRV");
        EXPECT_FALSE(corvallan && dynamic_cast<CTradeAgreement const*>(pRelation) != nullptr);
    }
}

namespace
{
// A game saved straight after a change goes on as the game that was not saved.
class annexation_save : public annexation
{
protected:
    // The save is returned as bytes, so two saves can be compared directly and loaded back.
    std::string Saved() const { return m_Saves.Save(*m_pGame, "annexed.sav"); }

    // Each daily tick is fed the seed and draw count the game records. The digest of the whole
    // game after the last day is what the comparison uses.
    uint64_t RunDays(int32_t days)
    {
        for (int32_t day = 0; day < days; ++day)
        {
            m_pGame->HandleDailyTick(m_pGame->GetRecordedSeed(), m_pGame->GetRecordedDrawCount());
        }
        return ComputeDigest(*m_pGame);
    }

    // The order matters: the game is saved first, then run 70 days for a digest, then loaded from
    // those bytes and run 70 days again. Saving later would start the loaded game from the
    // advanced state.
    void ExpectSavedGameGoesOnAlike()
    {
        std::string const saved = Saved();
        uint64_t const straight = RunDays(70);
        CString problem;
        // The assert ends the helper if loading fails and prints the reason the game reports.
        ASSERT_TRUE(m_pGame->LoadFromBytes(saved, CString("annexed.sav"), problem)) << problem.GetCharPtr();
        // Saving straight after loading must give the same bytes as the first save.
        EXPECT_EQ(saved, Saved());
        EXPECT_EQ(straight, RunDays(70));
    }

    worldgame::CSaveFolder const m_Saves;
};
} // namespace

TEST_F(annexation_save, AnAnnexedWorldSavesLoadsAndGoesOnAsTheUnsavedOne)
{
    // Both an annexation and an inheritance happen before the save, so both outcomes are written
    // and read back.
    Country("SRN")->Annex(Tag("VRK"));
    Country("EBH")->GetInheritedBy(Tag("HRN"));
    ExpectSavedGameGoesOnAlike();
}

TEST_F(annexation_save, ABrokenCountrySavesLoadsAndGoesOnAsTheUnsavedOne)
{
    // A trade agreement and a rebel-held province are added so the break-up has an agreement to
    // end and rebel land to settle before the save.
    auto pAgreement = std::make_unique<CTradeAgreement>();
    pAgreement->Init(Tag("CRV"), Tag("KLV"), m_pGame->GetDate());
    m_pGame->AccessDiplomacy().AddOwnedActive(std::move(pAgreement))->OnEnable();
    Province(28)->SetController(Tag("REB"), m_pGame->GetDate(), false);
    Country("CRV")->BreakCountry();
    ExpectSavedGameGoesOnAlike();
}

// The comparison itself: a world nobody changed goes on alike.
TEST_F(annexation_save, AnUnchangedWorldSavesLoadsAndGoesOnAsTheUnsavedOne)
{
    // This baseline separates differences caused by saving and loading alone from those caused by
    // the changes in the other tests.
    ExpectSavedGameGoesOnAlike();
}
