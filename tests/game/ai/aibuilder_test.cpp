// The builder: worth per cost, manufactories only on their bonus goods, the building plan's waiting, building and
// giving up, and a war cancelling it.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "agentworld.h"
#include "game/ai/aibuilder.h"
#include "game/ai/aiministers.h"
#include "game/commands/constructioncommands.h"
#include "game/diplomacy/relation.h"
#include "game/rules/building.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/rules/tradegoods.h"
#include "game/war/war.h"

namespace
{
// Harnwald is at peace when the sample world starts; Serrane is at war.
constexpr char BUILDER_TAG[] = "HRN";

// Fixture around HRN's builder; HRN must start at peace, since several tests rely on its plan not
// being canceled by a war.
class builder_world : public agenttest::agent_world
{
protected:
    void TearDown() override
    {
        // Ends any war a test set between HRN and EBH while the world still exists, before the
        // base fixture tears it down.
        SetWar(nullptr);
        agenttest::agent_world::TearDown();
    }

    void SetUp() override
    {
        agenttest::agent_world::SetUp();
        // The war tests depend on this starting peace, and the build tests need a capital with a
        // positive ID to build in.
        ASSERT_FALSE(Country(BUILDER_TAG)->IsAtWar());
        m_nCapital = Country(BUILDER_TAG)->GetCapital();
        ASSERT_GT(m_nCapital, 0);
    }

    CAIBuilder& Builder() { return *King(BUILDER_TAG).GetBuilder(); }
    // The country's production technology at its last level: every manufactory may be built.
    void LearnAllProduction()
    {
        CTechnologyTable const* const pProduction =
            CTechnologyDataBase::AccessInstance()->GetTable(CString("production_tech"));
        ASSERT_NE(nullptr, pProduction);
        CTechnologyStatus* const pStatus = Country(BUILDER_TAG)->GetTechnologyStatus();
        // Levels are counted from zero, so GetNumberOfLevels() - 1 is the last level;
        // ApplyAllTechnologies then brings the new level into effect.
        pStatus->SetLevel(*pProduction, pProduction->GetNumberOfLevels() - 1);
        pStatus->ApplyAllTechnologies();
    }
    static CBuilding* BuildingNamed(char const* name)
    {
        return CBuildingDataBase::GetInstance()->GetBuilding(CString(name));
    }
    // The builder without a plan: the one its start chose is given up.
    CAIBuilder& IdleBuilder()
    {
        CAIBuilder& builder = Builder();
        // Cancels again until the builder reports no plan, so it ends with none however many plans
        // were held.
        while (CAIBuildBuildingPlan* const pPlan = builder.GetBuildPlan())
        {
            pPlan->Cancel();
        }
        return builder;
    }
    CAIBuildBuildingPlan& StartedBuildPlan(char const* building, int32_t province)
    {
        CAIBuilder& builder = IdleBuilder();
        auto* const pPlan = new CAIBuildBuildingPlan(King(BUILDER_TAG));
        // Create, then AddAgent, then Start: the plan gets its province and building, joins the
        // builder, and only then starts.
        pPlan->Create(builder, Province(province), *BuildingNamed(building));
        builder.AddAgent(*pPlan);
        pPlan->Start();
        return *pPlan;
    }
    // The builder's country and Ebersholt at war (pWar) or at peace (null), as their relations tell it.
    void SetWar(CWar* pWar)
    {
        // Both sides' relations are set, and both countries' war flags are refreshed, so IsAtWar
        // and the war notices see the same state.
        Country(BUILDER_TAG)->GetRelation(Tag("EBH"))->SetWar(pWar);
        Country("EBH")->GetRelation(Tag(BUILDER_TAG))->SetWar(pWar);
        Country(BUILDER_TAG)->RefreshWarFlags();
        Country("EBH")->RefreshWarFlags();
    }
    void SetTreasury(char const* tag, int32_t ducats)
    {
        // Moves the treasury by the difference; for example, 120 with a target of 100 changes it
        // by -20.
        Country(tag)->ChangeTreasury(CFixedPoint(ducats) - Country(tag)->GetTreasury());
    }

    // Its address stands for the war between HRN and EBH; a null pointer ends that war.
    CWar m_War;
    int32_t m_nCapital = 0;
};
} // namespace

TEST(BuilderWorthPerCost, IsDefinedForEveryCost)
{
    struct SCase
    {
        float m_fQuality;
        float m_fCost;
        float m_fExpected;
    };
    // The score is quality divided by cost, e.g. 10 / 40 = 0.25; any cost at or below zero gives
    // max for a positive quality, 0 for zero quality, and the quality itself for a negative one.
    SCase const cases[] = {
        {10.0f, 40.0f, 0.25f},
        {-4.0f, 2.0f, -2.0f},
        {10.0f, 0.0f, std::numeric_limits<float>::max()}, // free and worth something: the best there is
        {10.0f, -5.0f, std::numeric_limits<float>::max()},
        {0.0f, 0.0f, 0.0f},
        {-3.0f, 0.0f, -3.0f},
    };
    for (SCase const& c : cases)
    {
        float const score = aibuilding::WorthPerCost(c.m_fQuality, c.m_fCost);
        // A zero cost must never lead to NaN, whatever the quality.
        EXPECT_FALSE(std::isnan(score)) << c.m_fQuality << " / " << c.m_fCost;
        EXPECT_FLOAT_EQ(c.m_fExpected, score) << c.m_fQuality << " / " << c.m_fCost;
    }
}

TEST_F(builder_world, ManufactoriesAreConsideredOnlyOnTheirBonusGoods)
{
    LearnAllProduction();
    CCountry const& country = *Country(BUILDER_TAG);
    CTradeGoodsDataBase const& goods = *CTradeGoodsDataBase::GetInstance();
    int32_t allowedBonus = 0;
    int32_t allowedElsewhere = 0;
    for (CBuilding* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
    {
        // Only manufactories that have bonus goods are tested; the first bonus goods and the first
        // goods that are not a bonus are used.
        if (pBuilding == nullptr || !pBuilding->IsManufactory() || pBuilding->GetBonusGoods().IsEmpty())
        {
            continue;
        }
        CTradeGoods const* const pBonus = *pBuilding->GetBonusGoods().GetHead();
        CTradeGoods const* pOther = nullptr;
        for (CTradeGoods const* pGoods : goods.GetAllTradeGoods())
        {
            if (pGoods != nullptr && !pBuilding->IsBonus(pGoods))
            {
                pOther = pGoods;
                break;
            }
        }
        ASSERT_NE(nullptr, pOther);
        // The loop walks a CList copy of the owned provinces, because each province's trade goods
        // are changed while the loop runs.
        for (int32_t const id : CList<int32_t>(country.GetOwnedProvinces()))
        {
            CProvince& province = Province(id);
            CTradeGoods const* const pKept = province.GetTradeGoods();
            province.SetTradeGoods(pBonus, false);
            bool const allowed = country.IsBuildingAllowed(pBuilding, &province);
            // On its bonus goods, a manufactory is a candidate exactly when the rules allow it
            // there.
            EXPECT_EQ(allowed, aibuilding::IsCandidate(country, province, *pBuilding)) << id;
            allowedBonus += allowed ? 1 : 0;
            province.SetTradeGoods(pOther, false);
            allowedElsewhere += country.IsBuildingAllowed(pBuilding, &province) ? 1 : 0;
            // On other goods it is never a candidate, even where IsBuildingAllowed would let it be
            // built.
            EXPECT_FALSE(aibuilding::IsCandidate(country, province, *pBuilding))
                << pBuilding->GetKey().GetCharPtr() << " in " << id << " without its bonus goods";
            // The province's original goods are put back, so later buildings and tests see the
            // world unchanged.
            province.SetTradeGoods(pKept, false);
        }
    }
    // These two counters show that both branches were really exercised and not skipped over.
    EXPECT_GT(allowedBonus, 0) << "some manufactory may be built on its bonus goods";
    EXPECT_GT(allowedElsewhere, 0) << "the rules alone would allow one on other goods";
}

TEST_F(builder_world, NoCountryChoosesAManufactoryOffItsBonusGoods)
{
    // Every manufactory is made the most worthwhile building there is: only the bonus goods hold it back.
    for (CBuilding* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
    {
        if (pBuilding != nullptr && pBuilding->IsManufactory())
        {
            // With this quality every manufactory outranks every other building, so only the
            // bonus-goods rule can keep one from being chosen.
            pBuilding->SetAIQuality(1.0e6f);
        }
    }
    int32_t choices = 0;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        if (pCountry == nullptr || !pCountry->Exists())
        {
            continue;
        }
        SBuildingChoice const choice = aibuilding::ChooseBuilding(*pCountry);
        if (choice.m_pBuilding == nullptr)
        {
            continue;
        }
        ++choices;
        // Every choice must be a province that the country both owns and controls.
        EXPECT_EQ(pCountry->GetCountryTag().GetID(), choice.m_pProvince->GetOwner().GetID());
        EXPECT_EQ(pCountry->GetCountryTag().GetID(), choice.m_pProvince->GetController().GetID());
        if (choice.m_pBuilding->IsManufactory())
        {
            EXPECT_TRUE(choice.m_pBuilding->IsBonus(choice.m_pProvince->GetTradeGoods()))
                << pCountry->GetCountryTag().GetTag() << " " << choice.m_pBuilding->GetKey().GetCharPtr();
        }
    }
    // Ensures that at least one country made a choice, so the checks above actually ran.
    EXPECT_GT(choices, 0);
}

TEST_F(builder_world, TheChoiceIsTheBestWorthPerCost)
{
    CCountry const& country = *Country(BUILDER_TAG);
    CBuilding* const pGranary = BuildingNamed("granary");
    ASSERT_NE(nullptr, pGranary);
    // The huge quality makes the granary the best worth per cost wherever it is a candidate.
    pGranary->SetAIQuality(1.0e6f);
    SBuildingChoice const choice = aibuilding::ChooseBuilding(country);
    ASSERT_NE(nullptr, choice.m_pBuilding);
    EXPECT_EQ(pGranary, choice.m_pBuilding);
    // The first of the provinces where it is allowed.
    for (int32_t const id : country.GetOwnedProvinces())
    {
        if (aibuilding::IsCandidate(country, Province(id), *pGranary))
        {
            EXPECT_EQ(id, choice.m_pProvince->GetID());
            break;
        }
    }
    // Where it stands already, it is no candidate.
    choice.m_pProvince->AddBuilding(pGranary, false);
    EXPECT_FALSE(aibuilding::IsCandidate(country, *choice.m_pProvince, *pGranary));
    // Once the granary stands in that province, the next choice must fall on some other province.
    EXPECT_NE(choice.m_pProvince, aibuilding::ChooseBuilding(country).m_pProvince);
}

TEST_F(builder_world, APlanWaitsBuildsOrGivesUpByMoneyTreasuryAndPermission)
{
    struct SCase
    {
        char const* m_Name;
        bool m_bMoneyComplete;
        bool m_bTreasuryHoldsCost;
        bool m_bStillAllowed;
        bool m_bBuilt;
        bool m_bCancelled;
    };
    // A plan builds only when its money is complete, the treasury holds the cost and the building
    // is still allowed; a building that is no longer allowed cancels the plan only once the
    // treasury holds the cost.
    SCase const cases[] = {
        {"money and treasury complete", true, true, true, true, false},
        {"short treasury waits", true, false, true, false, false},
        {"short money waits", false, true, true, false, false},
        {"impossible building cancels", true, true, false, false, true},
        {"impossible but short treasury still waits", true, false, false, false, false},
    };
    for (SCase const& c : cases)
    {
        SCOPED_TRACE(c.m_Name);
        // Commands posted by the previous case are cleared, so the count below sees only this
        // case's commands.
        m_Posted.clear();
        CBuilding* const pGranary = BuildingNamed("granary");
        CAIBuildBuildingPlan& plan = StartedBuildPlan("granary", m_nCapital);
        ASSERT_TRUE(Country(BUILDER_TAG)->IsBuildingAllowed(pGranary, &Province(m_nCapital)));
        int32_t const cost = Country(BUILDER_TAG)->GetBuildCost(pGranary).GetTruncated();
        EXPECT_FLOAT_EQ(static_cast<float>(Country(BUILDER_TAG)->GetBuildCost(pGranary).Get()), plan.GetCost());
        // The treasury is set one above or one below the truncated cost; for a cost of 50 that is
        // 51 or 49.
        SetTreasury(BUILDER_TAG, c.m_bTreasuryHoldsCost ? cost + 1 : cost - 1);
        if (!c.m_bStillAllowed)
        {
            // A granary already standing in the capital makes it not allowed any more; it is
            // removed again at the end so the next case starts out allowed.
            Province(m_nCapital).AddBuilding(pGranary, false);
        }
        // AddMoney is what makes the plan check whether it can build, and the missing 1.0 keeps
        // the money just short of the cost.
        plan.AddMoney(c.m_bMoneyComplete ? plan.GetCost() : plan.GetCost() - 1.0f);
        auto const built = Posted<CConstructBuildingCommand>();
        EXPECT_EQ(c.m_bBuilt ? 1U : 0U, built.size());
        if (c.m_bBuilt && !built.empty())
        {
            EXPECT_EQ(pGranary->GetIndex(), built.front()->GetBuilding());
            EXPECT_EQ(m_nCapital, built.front()->GetProvince());
        }
        EXPECT_EQ(c.m_bBuilt, plan.IsFinished());
        EXPECT_EQ(c.m_bCancelled, plan.IsCanceled());
        bool const waiting = !c.m_bBuilt && !c.m_bCancelled;
        EXPECT_EQ(waiting, Builder().GetBuildPlan() == &plan) << "a waiting plan stays with the builder";
        if (!c.m_bStillAllowed)
        {
            Province(m_nCapital).RemoveBuilding(pGranary, false);
        }
    }
}

TEST_F(builder_world, AWarOfTheCountryCancelsThePlanAndOthersWarsDoNot)
{
    CAIBuildBuildingPlan& plan = StartedBuildPlan("granary", m_nCapital);
    // A granary is neither a fort nor a manufactory, so it takes PRIORITY_OTHER.
    EXPECT_FLOAT_EQ(CAIBuildBuildingPlan::PRIORITY_OTHER, plan.GetValue());
    // CRV and SRN are at war while HRN is not involved, so the plan must not react.
    CAIRouter::Notify(AI_NOTIFY_WAR, &CAISubscriber::NotifyWar, *Country("CRV"), *Country("SRN"));
    EXPECT_FALSE(plan.IsCanceled()) << "a war of others";

    SetWar(&m_War);
    // Priority is recomputed by hand once the war is set; it then becomes PRIORITY_AT_WAR.
    plan.DefinePriority();
    EXPECT_FLOAT_EQ(CAIBuildBuildingPlan::PRIORITY_AT_WAR, plan.GetValue());
    CAIRouter::Notify(AI_NOTIFY_WAR, &CAISubscriber::NotifyWar, *Country("EBH"), *Country(BUILDER_TAG));
    // A war involving HRN cancels the plan, and the builder is left with no plan.
    EXPECT_TRUE(plan.IsCanceled());
    EXPECT_EQ(nullptr, Builder().GetBuildPlan());
}

TEST_F(builder_world, FortsAndManufactoriesRankLowAmongPlans)
{
    struct SCase
    {
        char const* m_Building;
        float m_fValue;
    };
    SCase const cases[] = {
        {"fort1", CAIBuildBuildingPlan::PRIORITY_FORT_OR_MANUFACTORY},
        {"refinery", CAIBuildBuildingPlan::PRIORITY_FORT_OR_MANUFACTORY},
        {"temple", CAIBuildBuildingPlan::PRIORITY_OTHER},
    };
    for (SCase const& c : cases)
    {
        // Each new plan first cancels the one from the previous case, so one plan at a time is
        // checked.
        CAIBuildBuildingPlan& plan = StartedBuildPlan(c.m_Building, m_nCapital);
        EXPECT_FLOAT_EQ(c.m_fValue, plan.GetValue()) << c.m_Building;
    }
}

TEST_F(builder_world, AnIdleBuilderStartsAPlanOnItsTurnAndWaitsTwoToFourDays)
{
    CAIBuilder& builder = IdleBuilder();
    ASSERT_EQ(nullptr, builder.GetBuildPlan());
    SBuildingChoice const expected = aibuilding::ChooseBuilding(*Country(BUILDER_TAG));
    ASSERT_NE(nullptr, expected.m_pBuilding);
    // Every tick either starts a plan or waits; each countdown it sets stays between TURN_MIN_DAYS
    // and TURN_MIN_DAYS + TURN_SPREAD - 1, so a minimum of 2 and a spread of 3 would give 2 to 4.
    for (int32_t turn = 0; turn < 20; ++turn)
    {
        builder.NotifyTick();
        EXPECT_GE(builder.GetCountdown(), CAIBuilder::TURN_MIN_DAYS);
        EXPECT_LE(builder.GetCountdown(), CAIBuilder::TURN_MIN_DAYS + CAIBuilder::TURN_SPREAD - 1);
    }
    CAIBuildBuildingPlan const* const pPlan = builder.GetBuildPlan();
    ASSERT_NE(nullptr, pPlan);
    EXPECT_EQ(1, builder.GetChildren().GetCount()) << "one plan at a time";
    EXPECT_EQ(expected.m_pBuilding, pPlan->GetBuilding());
    // The plan follows the choice made before the ticks, because nothing in the world changed in
    // between.
    EXPECT_EQ(expected.m_pProvince, pPlan->GetLocation());
}

TEST_F(builder_world, ACountryWithEveryBuildingItMayBuildStartsNoPlan)
{
    LearnAllProduction();
    CCountry const& country = *Country(BUILDER_TAG);
    for (int32_t const id : country.GetOwnedProvinces())
    {
        for (CBuilding* pBuilding : CBuildingDataBase::GetInstance()->GetBuildings())
        {
            if (pBuilding != nullptr && pBuilding->IsValid() && country.IsBuildingAllowed(pBuilding, &Province(id)))
            {
                Province(id).AddBuilding(pBuilding, false);
            }
        }
    }
    // A building may have opened the way to another: the rest follow until nothing is left to add.
    for (int32_t round = 0; round < 8 && aibuilding::ChooseBuilding(country).m_pBuilding != nullptr; ++round)
    {
        SBuildingChoice const choice = aibuilding::ChooseBuilding(country);
        choice.m_pProvince->AddBuilding(choice.m_pBuilding, false);
    }
    EXPECT_EQ(nullptr, aibuilding::ChooseBuilding(country).m_pBuilding);
    CAIBuilder& builder = IdleBuilder();
    // With nothing left to choose, starting a plan must add no child and leave no plan.
    builder.StartBuildPlan();
    EXPECT_EQ(nullptr, builder.GetBuildPlan());
    EXPECT_TRUE(builder.GetChildren().IsEmpty());
}
