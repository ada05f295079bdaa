// The spy minister: whom it spies on, the random spread against bad neighbours, the budget of twice the direct
// taxes, and the spy action it posts in the sample world.
#include <gtest/gtest.h>

#include "agentworld.h"
#include "game/ai/aiministers.h"
#include "game/ai/airandom.h"
#include "game/ai/aispy.h"
#include "game/commands/countrycommands.h"
#include "game/diplomacy/relation.h"
#include "game/map/map.h"
#include "game/rules/technology.h"
#include "game/province/province_countryfacts.h"
#include "game/rules/building.h"
#include "game/rules/spyaction.h"

// The cases fit a spread of 100, plus 5 per badboy point, minus the relation, floored at 1. For
// example, (4, 0) gives 120, (0, -101) gives 201 and (10, -50) gives 200. Relations of 99 and
// above give 1, and extreme inputs clamp to CAIRandom::MAX_VALUE instead of overflowing.
TEST(SpyTargetSpread, GrowsWithBadboyAndAWorseRelationAndIsAtLeastOne)
{
    struct SCase
    {
        int32_t m_nBadboy;
        int32_t m_nRelation;
        int32_t m_nSpread;
    };
    SCase const cases[] = {
        {0, 0, 100}, {0, -101, 201}, {4, 0, 120}, {10, -50, 200}, {0, 99, 1}, {0, 100, 1}, {0, 200, 1},
        {1000000000, -1000000000, CAIRandom::MAX_VALUE},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.m_nSpread, aispying::TargetSpread(c.m_nBadboy, c.m_nRelation))
            << "badboy " << c.m_nBadboy << ", relation " << c.m_nRelation;
    }
}

// An action is affordable when its cost is at most twice the direct taxes. Cost 40 passes against
// 20.0 but fails against 19.99, and 41 fails against 20.0. Zero cost against zero taxes passes,
// while any positive cost fails against zero or negative taxes.
TEST(SpyBudget, AnActionCostsAtMostTwiceTheDirectTaxes)
{
    struct SCase
    {
        int32_t m_nCost;
        float m_fDirectTaxes;
        bool m_bAffordable;
    };
    SCase const cases[] = {
        {40, 20.0f, true}, {41, 20.0f, false}, {40, 19.99f, false}, {0, 0.0f, true}, {1, 0.0f, false}, {30, -5.0f, false},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(c.m_bAffordable, aispying::IsAffordable(c.m_nCost, c.m_fDirectTaxes))
            << c.m_nCost << " against direct taxes of " << c.m_fDirectTaxes;
    }
}

namespace
{
class spy_world : public agenttest::agent_world
{
protected:
    // The spy minister held by the country's king. It is dereferenced directly, so the king must
    // have one.
    CAISpyMinister& Minister(char const* tag) { return *King(tag).GetSpyMinister(); }
    // A neighbour of the country that is neither at war with it nor a super-badboy.
    CCountry* QuietNeighbour(char const* tag)
    {
        // Neighbours are tried in the order GetNeighbours lists them, and the first that qualifies
        // is returned.
        for (CCountryTag const& neighbour : Country(tag)->GetNeighbours())
        {
            CCountry* const pNeighbour = m_pGame->GetCountry(neighbour);
            // The pointer is checked before Exists is called. IsReal leaves out tags that do not
            // stand for a real country.
            if (pNeighbour != nullptr && pNeighbour->Exists() && neighbour.IsReal() &&
                !Country(tag)->IsEnemy(neighbour) && !pNeighbour->IsSuperBadboy())
            {
                return pNeighbour;
            }
        }
        return nullptr;
    }
    void SetRelation(char const* tag, CCountryTag const& other, int32_t value)
    {
        // When the two countries have no diplomacy status, nothing is set and the call does
        // nothing.
        if (CDiplomacyStatus* const pStatus = Country(tag)->GetRelation(other))
        {
            pStatus->SetValue(CFixedPoint(value));
        }
    }
    // Every relation of the country put to 0: nobody is hated.
    void ForgiveEverybody(char const* tag)
    {
        for (CCountry* pOther : m_pGame->GetCountries())
        {
            // Null slots and the country itself are skipped; only relations towards others are
            // reset.
            if (pOther != nullptr && pOther != Country(tag))
            {
                SetRelation(tag, pOther->GetCountryTag(), 0);
            }
        }
    }
    // The sample world's rules levy no direct taxes: the granary levies them here, placed in every province of the
    // country, at the rate that makes twice the direct taxes the budget wanted. False when the country has no tax
    // income to levy them on.
    bool SetSpyBudget(char const* tag, float budget)
    {
        CCountry& country = *Country(tag);
        CBuilding* const pLevy = CBuildingDataBase::GetInstance()->GetBuilding(CString("granary"));
        float income = 0.0f;
        // Each owned province gets the granary once, and its current tax income is summed to give
        // the base for the rate.
        for (int32_t const id : country.GetOwnedProvinces())
        {
            if (!Province(id).HasBuilding(pLevy))
            {
                Province(id).AddBuilding(pLevy, false);
            }
            income += static_cast<float>(Province(id).GetCurrentTaxIncome().Get());
        }
        // Written as a negated comparison so that a NaN income also returns false, just as zero or
        // negative income does.
        if (!(income > 0.0f))
        {
            return false;
        }
        // Rate = budget / (2 * income). For example, a budget of 1000 over an income of 50 gives a
        // rate of 10, direct taxes of 500, and twice that is the 1000 asked for.
        pLevy->SetValue(provincekind::DIRECT_TAX_PERCENTAGE, CFixedPoint(static_cast<double>(budget / (2.0f * income))));
        for (int32_t const id : country.GetOwnedProvinces())
        {
            // Recomputed in every owned province so that the granary's new value reaches each
            // province's figures.
            Province(id).CalculateModifier();
        }
        return true;
    }
};
} // namespace

// The threshold is strict: -100 is not a target and -101 is.
TEST_F(spy_world, ANeighbourIsATargetBelowMinusOneHundredNotAtIt)
{
    CCountry* const pNeighbour = QuietNeighbour("HRN");
    ASSERT_NE(nullptr, pNeighbour);
    CCountryTag const neighbour = pNeighbour->GetCountryTag();
    // Without a prepared war, the relation alone decides each of the cases below.
    ASSERT_FALSE(King("HRN").IsPreparingWarWith(neighbour));
    struct SCase
    {
        int32_t m_nRelation;
        bool m_bTarget;
    };
    SCase const cases[] = {{0, false}, {-99, false}, {-100, false}, {-101, true}, {-200, true}};
    for (SCase const& c : cases)
    {
        SetRelation("HRN", neighbour, c.m_nRelation);
        // The same relation status is overwritten on each pass, so every case sees only its own
        // value.
        EXPECT_EQ(c.m_bTarget, aispying::IsSpyTarget(*Country("HRN"), *pNeighbour, &King("HRN"))) << c.m_nRelation;
    }
    // A war the king prepares makes a target of any relation.
    SetRelation("HRN", neighbour, 0);
    // A prepared war makes the neighbour a target even though the relation is back at 0.
    King("HRN").PrepareWar(neighbour, 1.0f);
    EXPECT_TRUE(aispying::IsSpyTarget(*Country("HRN"), *pNeighbour, &King("HRN")));
    King("HRN").CancelPrepareWar(neighbour);
    // With no king passed, prepared wars cannot count, and relation 0 on its own is not enough.
    EXPECT_FALSE(aispying::IsSpyTarget(*Country("HRN"), *pNeighbour, nullptr));
}

TEST_F(spy_world, ACountryAtPeaceWithNobodyHatedSpiesOnNobody)
{
    ForgiveEverybody("HRN");
    // Three spies are available, so a lack of spies cannot be why no action is chosen.
    Country("HRN")->AddEnvoy(ENVOY_SPIES, CFixedPoint(3));
    CAIRandom random;
    EXPECT_EQ(nullptr, aispying::ChooseSpyAction(*Country("HRN"), &King("HRN"), random).m_pAction);
    m_Posted.clear();
    // The tick posts nothing, but it must still restart the countdown.
    Minister("HRN").NotifyTick();
    EXPECT_TRUE(Posted<CSpyCommand>().empty());
    // The countdown must fall in the closed range TURN_MIN_DAYS to TURN_MIN_DAYS + TURN_SPREAD -
    // 1.
    EXPECT_GE(Minister("HRN").GetCountdown(), CAISpyMinister::TURN_MIN_DAYS);
    EXPECT_LE(Minister("HRN").GetCountdown(), CAISpyMinister::TURN_MIN_DAYS + CAISpyMinister::TURN_SPREAD - 1);
}

TEST_F(spy_world, AtWarASpyGoesAgainstAnEnemyProvinceOnlyWithASpyToSpare)
{
    // Serrane starts at war with Corvalle and Vellise.
    CCountry& serrane = *Country("SRN");
    ASSERT_TRUE(serrane.IsAtWar());
    serrane.UseEnvoy(ENVOY_SPIES);
    serrane.UseEnvoy(ENVOY_SPIES);
    // Spies are used until fewer than one whole spy remains, leaving Serrane unable to send any.
    while (serrane.GetAmountOfEnvoys(ENVOY_SPIES) >= CFixedPoint(1))
    {
        serrane.UseEnvoy(ENVOY_SPIES);
    }
    m_Posted.clear();
    Minister("SRN").NotifyTick();
    EXPECT_TRUE(Posted<CSpyCommand>().empty()) << "no spy to send";

    // Two spies and a budget of 1000 remove both obstacles, so exactly one command is expected.
    serrane.AddEnvoy(ENVOY_SPIES, CFixedPoint(2));
    ASSERT_TRUE(SetSpyBudget("SRN", 1000.0f));
    m_Posted.clear();
    Minister("SRN").NotifyTick();
    auto const sent = Posted<CSpyCommand>();
    ASSERT_EQ(1U, sent.size());
    CSpyCommand const& command = *sent.front();
    EXPECT_EQ(Tag("SRN").GetID(), command.GetCountry().GetID());
    EXPECT_TRUE(command.IsValid());
    CProvince const& target = Province(command.GetProvince());
    // The target province must be owned by an enemy, still controlled by that owner, and
    // discovered by Serrane.
    EXPECT_TRUE(serrane.IsEnemy(target.GetOwner()));
    EXPECT_EQ(target.GetOwner().GetID(), target.GetController().GetID());
    EXPECT_TRUE(target.IsDiscovered(Tag("SRN")));
}

TEST_F(spy_world, NoSpyActionCostsMoreThanTwiceTheDirectTaxes)
{
    CCountry& serrane = *Country("SRN");
    serrane.AddEnvoy(ENVOY_SPIES, CFixedPoint(3));
    int32_t cheapest = 0;
    int32_t dearest = 0;
    for (CSpyAction const* pAction : CSpyActionDataBase::GetInstance()->GetSpyActions())
    {
        int32_t const cost = serrane.GetSpyCost(*pAction);
        // Zero marks "no cost seen yet", so the first action's cost always becomes the cheapest.
        cheapest = cheapest == 0 || cost < cheapest ? cost : cheapest;
        dearest = cost > dearest ? cost : dearest;
    }
    // Needs at least two different costs, or no budget could fall between them.
    ASSERT_LT(cheapest, dearest);
    // A budget halfway between the cheapest and dearest costs leaves the cheapest affordable and
    // the dearest not.
    ASSERT_TRUE(SetSpyBudget("SRN", 0.5f * static_cast<float>(cheapest + dearest)));
    // The budget is recomputed from the direct taxes the country actually levies, because float
    // rounding in the rate can move it slightly.
    float const budget = 2.0f * static_cast<float>(serrane.GetDirectTaxes().Get());
    EXPECT_GE(budget, static_cast<float>(cheapest));
    EXPECT_LT(budget, static_cast<float>(dearest));
    CAIRandom random;
    // A fixed seed makes the 200 draws the same on every run.
    random.Seed(7, 1);
    int32_t chosen = 0;
    for (int32_t draw = 0; draw < 200; ++draw)
    {
        aispying::SSpyChoice const choice = aispying::ChooseSpyAction(serrane, &King("SRN"), random);
        if (choice.m_pAction == nullptr)
        {
            continue;
        }
        ++chosen;
        EXPECT_LE(static_cast<float>(serrane.GetSpyCost(*choice.m_pAction)), budget)
            << choice.m_pAction->GetKey().GetCharPtr();
    }
    // Every draw must still yield an affordable action, not a null choice.
    EXPECT_EQ(200, chosen) << "the cheaper actions are still chosen";
}

TEST_F(spy_world, ATechnologyGroupOfDearResearchSpiesOnlyOnItsOwnContinent)
{
    CCountry& serrane = *Country("SRN");
    CMap const& map = *CMap::AccessInstance();
    // The home continent is taken from Serrane's capital. Candidates need a positive capital so
    // that their continent can be looked up.
    CContinent const* const pHome = map.GetProvinceContinent(serrane.GetCapital());
    CCountry* pOverseas = nullptr;
    for (CCountry* pOther : m_pGame->GetCountries())
    {
        if (pOther != nullptr && pOther->Exists() && pOther->GetCountryTag().IsReal() && pOther->GetCapital() > 0 &&
            map.GetProvinceContinent(pOther->GetCapital()) != pHome)
        {
            pOverseas = pOther;
            break;
        }
    }
    ASSERT_NE(nullptr, pOverseas);
    // The prepared war makes the overseas country a target by war, so only the technology group
    // can rule it out.
    King("SRN").PrepareWar(pOverseas->GetCountryTag(), 1.0f);
    CTechnologyDataBase const& technology = *CTechnologyDataBase::AccessInstance();
    struct SCase
    {
        char const* m_Group;
        bool m_bTarget;
    };
    SCase const cases[] = {{"heartland", false}, {"northmarch", false}, {"wildland", true}};
    for (SCase const& c : cases)
    {
        CTechnologyGroup const* const pGroup = technology.GetGroup(CString(c.m_Group));
        ASSERT_NE(nullptr, pGroup);
        // The group is switched on the same country for each case. Of the three groups, only
        // wildland may target a country on another continent.
        serrane.SetTechnologyGroup(pGroup);
        EXPECT_EQ(c.m_bTarget, aispying::IsSpyTarget(serrane, *pOverseas, &King("SRN"))) << c.m_Group;
    }
    // Leaves the king without the prepared war once the cases are done.
    King("SRN").CancelPrepareWar(pOverseas->GetCountryTag());
}
