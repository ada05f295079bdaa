// The opponents' court and economy decisions on the sample world, each checked by the commands it posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../world/sampleworldgame.h"

#include "engine/session/command.h"
#include "game/ai/aidecisions.h"
#include "game/ai/airandom.h"
#include "game/commands/constructioncommands.h"
#include "game/commands/countrycommands.h"
#include "game/commands/economycommands.h"
#include "game/commands/policycommands.h"
#include "game/country/distribution.h"
#include "game/military/subunit.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/advisor.h"
#include "support/logrecorder.h"

namespace
{
class court_on_sample_world : public worldgame::game_with_map
{
protected:
    // The decisions of the country, its commands kept here instead of posted.
    std::unique_ptr<CAIDecisions> DecisionsOf(char const* tag)
    {
        // Every decision object shares the fixture's m_Random, so a test that seeds it fixes every
        // draw the decisions make afterwards.
        auto pDecisions = std::make_unique<CAIDecisions>(Tag(tag), m_Random);
        // The poster captures the fixture, so commands collect in m_Posted in the order they are
        // made. A decision object must not outlive the fixture that built it.
        pDecisions->SetPoster([this](std::unique_ptr<CCommand> command) { m_Posted.push_back(std::move(command)); });
        // The technology weights are computed before the object is handed back. Every test then
        // reads or uses weights that are already set, as the weights test and the advisor worth
        // lambda do.
        pDecisions->CalcTechWeights();
        return pDecisions;
    }

    // Keeps the posting order and returns only the commands of the one type asked for.
    template<class TCommand>
    std::vector<TCommand const*> PostedOf() const
    {
        // The pointers still belong to m_Posted and stay valid only until it is cleared.
        std::vector<TCommand const*> found;
        for (auto const& command : m_Posted)
        {
            // The dynamic_cast yields null for commands of other types, so these are skipped.
            if (auto const* pCommand = dynamic_cast<TCommand const*>(command.get()))
            {
                found.push_back(pCommand);
            }
        }
        return found;
    }

    // A table counts as naval when its first technology gives any of the three ship kinds a
    // positive shock. This expects every table to hold a technology at index 0.
    static bool IsNaval(CTechnologyTable const& table)
    {
        CTechnology const* const pFirst = table.GetTech(0);
        return pFirst->GetBigshipShock() > CFixedPoint(0) || pFirst->GetLightshipShock() > CFixedPoint(0) ||
               pFirst->GetGalleyShock() > CFixedPoint(0);
    }

    CAIRandom m_Random;
    std::vector<std::unique_ptr<CCommand>> m_Posted;
};
} // namespace

// Naval tables, landlocked countries and coastal countries are all required to exist, so neither
// half of the check can pass with nothing to check.
TEST_F(court_on_sample_world, ALandlockedCountryWeighsNavalResearchAtZeroAndEverythingElseAtOne)
{
    int32_t navalTables = 0;
    for (CTechnologyTable const* pTable : CTechnologyDataBase::AccessInstance()->GetTables())
    {
        navalTables += IsNaval(*pTable) ? 1 : 0;
    }
    ASSERT_GT(navalTables, 0);
    int32_t landlocked = 0;
    int32_t coastal = 0;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        if (pCountry == nullptr || !pCountry->Exists())
        {
            continue;
        }
        std::unique_ptr<CAIDecisions> const pDecisions = DecisionsOf(pCountry->GetCountryTag().GetTag());
        bool const hasPort = pCountry->GetNumOfPorts() > 0;
        (hasPort ? coastal : landlocked) += 1;
        // Collects the modifier entry indices whose weight must be 0. These are the cost and speed
        // entries of every naval table, and only for a country without ports.
        std::vector<int32_t> zeroed;
        for (CTechnologyTable const* pTable : CTechnologyDataBase::AccessInstance()->GetTables())
        {
            if (!hasPort && IsNaval(*pTable))
            {
                // For example, if a naval table had cost entry 7 and speed entry 8, a portless
                // country expects weights[7] and weights[8] to be 0 and every other entry to be 1.
                zeroed.push_back(pTable->GetCostModifier());
                zeroed.push_back(pTable->GetSpeedModifier());
            }
        }
        CModifier const& weights = pDecisions->GetTechWeights();
        // The weights must cover every modifier entry, so the loop below checks all of them.
        ASSERT_EQ(CModifier::GetNumberOfEntries(), weights.GetEntryCount());
        for (int32_t kind = 0; kind < weights.GetEntryCount(); ++kind)
        {
            bool const isZeroed = std::find(zeroed.begin(), zeroed.end(), kind) != zeroed.end();
            EXPECT_EQ(isZeroed ? CFixedPoint(0) : CFixedPoint(1), weights.GetValue(kind))
                << pCountry->GetCountryTag().GetTag() << " kind " << kind;
        }
    }
    EXPECT_GT(landlocked, 0);
    EXPECT_GT(coastal, 0);
}

TEST_F(court_on_sample_world, AnEmptyCourtHiresTheBestCandidateOfItsPoolIntoSeatZero)
{
    // Removing the first advisor until the court is empty leaves every seat free, so the hire is
    // expected in seat 0.
    CCountry* const pCountry = Country("SRN");
    while (!pCountry->GetCourt().IsEmpty())
    {
        pCountry->RemoveAdvisor(*pCountry->GetCourt().begin());
    }
    std::unique_ptr<CAIDecisions> const pDecisions = DecisionsOf("SRN");
    pDecisions->HireAdvisors();
    std::vector<CChangeAdvisorCommand const*> const hired = PostedOf<CChangeAdvisorCommand>();
    // Exactly one command is expected, and it must be an advisor change.
    ASSERT_EQ(1U, m_Posted.size());
    ASSERT_EQ(1U, hired.size());
    EXPECT_EQ(Tag("SRN").GetID(), hired[0]->GetCountry().GetID());
    EXPECT_EQ(0, hired[0]->GetSeat());
    // Nobody the country may hire is worth more, at home or abroad.
    CAdvisorPool const* const pPool = m_pGame->AccessAdvisorManagement().GetAvailable(Tag("SRN"));
    ASSERT_NE(nullptr, pPool);
    // Scores an advisor the way the test expects the decision to. The advisor's modifier is
    // weighed by the technology weights and rated for SRN, then gets 10 percent more when it lives
    // in a province SRN owns. A location of 0 or below counts as no home.
    auto const worth = [&](CAdvisor const& advisor) {
        CModifier weighed(advisor.GetModifier());
        weighed *= pDecisions->GetTechWeights();
        float const quality = weighed.GetQualityFor(Tag("SRN")).Get();
        CProvince const* const pHome =
            advisor.GetLocation() > 0 ? m_pGame->GetProvince(advisor.GetLocation()) : nullptr;
        // For example, a quality of 2.0 becomes 2.2 for an advisor living in an SRN province.
        return pHome != nullptr && pHome->GetOwner().GetID() == Tag("SRN").GetID() ? quality * 1.1F : quality;
    };
    CAdvisor const* pChosen = nullptr;
    // Finds the hired advisor in the pool by ID, so the chosen advisor is known to be one SRN
    // could pick.
    for (CAdvisor const* pAdvisor : *pPool)
    {
        if (pAdvisor->GetID() == hired[0]->GetAdvisor().GetID())
        {
            pChosen = pAdvisor;
        }
    }
    ASSERT_NE(nullptr, pChosen);
    EXPECT_TRUE(pChosen->CanHire(Tag("SRN")));
    // Every advisor SRN may hire is checked, and none may score above the chosen one. Ties are
    // allowed.
    for (CAdvisor const* pAdvisor : *pPool)
    {
        if (pAdvisor->CanHire(Tag("SRN")))
        {
            EXPECT_LE(worth(*pAdvisor), worth(*pChosen));
        }
    }
}

TEST_F(court_on_sample_world, AnUnstableCountryKeepsItsGovernmentAndAStableOneMovesOnlyToAMoreEfficientOne)
{
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        // Countries without a government are skipped because the checks below read its fields.
        if (pCountry == nullptr || !pCountry->Exists() || pCountry->GetGovernment() == nullptr)
        {
            continue;
        }
        std::unique_ptr<CAIDecisions> const pDecisions = DecisionsOf(pCountry->GetCountryTag().GetTag());
        // At stability -1 the decision is expected to post nothing at all.
        pCountry->SetStability(CFixedPoint(-1));
        pDecisions->ImproveGovernment();
        EXPECT_TRUE(m_Posted.empty()) << pCountry->GetCountryTag().GetTag();
        // At stability 1 the same decision object may post at most one government change.
        pCountry->SetStability(CFixedPoint(1));
        pDecisions->ImproveGovernment();
        ASSERT_LE(m_Posted.size(), 1U);
        for (CChangeFoG const* pChange : PostedOf<CChangeFoG>())
        {
            CGovernment const* const pNew = CGovernmentDataBase::AccessInstance()->GetGovernment(pChange->GetGovernment());
            ASSERT_NE(nullptr, pNew);
            EXPECT_NE(pCountry->GetGovernment(), pNew);
            // The new government must differ from the current one and report a lower
            // administrative efficiency value. It must also keep the same republican naming and be
            // available to the country's technology.
            EXPECT_LT(pNew->GetAdministrativeEfficiency(), pCountry->GetGovernment()->GetAdministrativeEfficiency());
            EXPECT_EQ(pCountry->GetGovernment()->IsRepublicanName(), pNew->IsRepublicanName());
            EXPECT_TRUE(pCountry->GetTechnologyStatus()->IsGovernmentAvailable(pNew->GetIndex()));
        }
        // m_Posted is shared across the loop, so it is cleared here. Otherwise the next country's
        // empty check at stability -1 would see this country's command.
        m_Posted.clear();
    }
}

TEST_F(court_on_sample_world, APolicyChangeMovesOneSliderOneStepAndLeavesTheSlidersWhereTheyWere)
{
    int32_t changes = 0;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        if (pCountry == nullptr || !pCountry->Exists())
        {
            continue;
        }
        // The last policy change is dated back to 1300 for every country before its decision is
        // made.
        pCountry->SetLastPolicyChange(CRZ5Date(1300, 0, 0));
        std::vector<int32_t> before;
        // Records the slider positions so the test can show the decision moves none of them
        // itself.
        for (CPolicy const* pSlider : pCountry->GetPolicies())
        {
            before.push_back(pSlider->GetPosition());
        }
        std::unique_ptr<CAIDecisions> const pDecisions = DecisionsOf(pCountry->GetCountryTag().GetTag());
        pDecisions->ChangePolicies();
        std::vector<int32_t> after;
        for (CPolicy const* pSlider : pCountry->GetPolicies())
        {
            after.push_back(pSlider->GetPosition());
        }
        // The sliders are unchanged: ChangePolicies only posts a command, and the positions it
        // wants travel in that command.
        EXPECT_EQ(before, after);
        ASSERT_LE(m_Posted.size(), 1U);
        for (CChangePolicies const* pChange : PostedOf<CChangePolicies>())
        {
            ++changes;
            ASSERT_EQ(before.size(), pChange->GetPositions().size());
            int32_t moved = 0;
            for (size_t i = 0; i < before.size(); ++i)
            {
                // For example, positions 3,5,2 against a before of 3,4,2 give one moved slider
                // with a step of 1.
                int32_t const step = pChange->GetPositions()[i] - before[i];
                EXPECT_LE(std::abs(step), 1);
                moved += step != 0 ? 1 : 0;
            }
            EXPECT_EQ(1, moved);
        }
        m_Posted.clear();
    }
    // At least one country must post a change, so the per-change checks are not vacuous.
    EXPECT_GT(changes, 0);
}

TEST_F(court_on_sample_world, TheChosenIdeaIsOneNotHeldForTheNextSlotAndTheSameDrawsChooseItAgain)
{
    CCountry const* const pCountry = Country("SRN");
    std::unique_ptr<CAIDecisions> const pDecisions = DecisionsOf("SRN");
    // Seeding before each call makes both calls see the same draws.
    m_Random.Seed(11, 22);
    pDecisions->AddSomeIdeas();
    std::vector<CChangeIdea const*> const chosen = PostedOf<CChangeIdea>();
    ASSERT_EQ(1U, m_Posted.size());
    ASSERT_EQ(1U, chosen.size());
    CIdea const* const pIdea = CIdeaDataBase::AccessInstance()->GetIdea(chosen[0]->GetIdea());
    ASSERT_NE(nullptr, pIdea);
    EXPECT_FALSE(pCountry->HasIdea(pIdea));
    // The slot is the current number of ideas. With two ideas held, the new idea goes into slot 2.
    EXPECT_EQ(pCountry->GetCurrentAmountOfIdeas(), chosen[0]->GetSlot());
    m_Random.Seed(11, 22);
    pDecisions->AddSomeIdeas();
    // m_Posted was not cleared, so the first command is still there and the second call's command
    // is at index 1.
    ASSERT_EQ(2U, PostedOf<CChangeIdea>().size());
    EXPECT_EQ(chosen[0]->GetIdea(), PostedOf<CChangeIdea>()[1]->GetIdea());
}

TEST_F(court_on_sample_world, ForgottenIdeaStatisticsLogTheSameAveragesAsTheFirstEvaluation)
{
    std::unique_ptr<CAIDecisions> const pDecisions = DecisionsOf("SRN");
    // Runs one idea evaluation under a given seed and keeps only the logged lines that contain
    // "Ideas: ".
    auto ideaLines = [&](int32_t seed) {
        // The recorder lives only for this call, so it holds just the lines logged during this one
        // evaluation.
        support::CLogRecorder log;
        m_Random.Seed(seed, 0);
        pDecisions->AddSomeIdeas();
        std::vector<std::string> lines;
        for (support::SLoggedLine const& line : log.Lines())
        {
            if (line.m_Text.find("Ideas: ") != std::string::npos)
            {
                lines.push_back(line.m_Text);
            }
        }
        return lines;
    };
    // The idea statistics are kept on the class rather than on one object. They persist between
    // calls until they are forgotten.
    CAIDecisions::ForgetIdeaStatistics();
    std::vector<std::string> const first = ideaLines(5);
    ASSERT_FALSE(first.empty());
    // The run with seed 6 must log different lines. This shows the lines depend on what has been
    // evaluated, so the equality below proves that forgetting resets them.
    ASSERT_NE(first, ideaLines(6));

    CAIDecisions::ForgetIdeaStatistics();

    // After the reset, seed 5 again must log exactly the first run's lines.
    EXPECT_EQ(first, ideaLines(5));
}

TEST_F(court_on_sample_world, TheBudgetLeavesStabilityAtZeroAndSharesOutTheWholeIncome)
{
    int32_t budgets = 0;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        if (pCountry == nullptr || !pCountry->Exists())
        {
            continue;
        }
        std::unique_ptr<CAIDecisions> const pDecisions = DecisionsOf(pCountry->GetCountryTag().GetTag());
        pDecisions->SetSliders();
        ASSERT_LE(m_Posted.size(), 1U);
        for (CChangeInvestmentCommand const* pChange : PostedOf<CChangeInvestmentCommand>())
        {
            ++budgets;
            CArray<CFixedPoint> const& shares = pChange->GetShares();
            // One share is expected for each distribution entry. Index 0 is the treasury, index 1
            // is stability, and indices 2 and up are technologies.
            ASSERT_EQ(pCountry->GetDistribution().size(), shares.size());
            // The stability share is always 0.
            EXPECT_EQ(CFixedPoint(0), shares[1]);
            float total = 0.0F;
            int32_t technologies = 0;
            for (size_t i = 0; i < shares.size(); ++i)
            {
                total += shares[i].Get();
                // Counts the technologies given a non-zero share. At most one may be funded.
                technologies += i >= 2 && shares[i] != CFixedPoint(0) ? 1 : 0;
            }
            // The shares must add up to 1 to within 0.0015, which leaves room for rounding in the
            // fixed-point shares.
            EXPECT_NEAR(1.0F, total, 0.0015F);
            EXPECT_LE(technologies, 1);
        }
        m_Posted.clear();
    }
    EXPECT_GT(budgets, 0);
}

TEST_F(court_on_sample_world, UpgradesNameEveryBetterAvailableHistoricalTypeFromTheLastEntryToTheFirst)
{
    int32_t upgrades = 0;
    for (CCountry* pCountry : m_pGame->GetCountries())
    {
        // Countries at war are left out of the upgrade check.
        if (pCountry == nullptr || !pCountry->Exists() || pCountry->IsAtWar())
        {
            continue;
        }
        // Nothing preferred yet: every available historical type is better.
        for (int32_t type = 0; type < NO_OF_SUBUNIT_TYPES; ++type)
        {
            // Every preferred type is reset to the null definition, so any available historical
            // type counts as better.
            pCountry->SetSubunitTypePreferred(static_cast<SubUnitType>(type),
                                              CNullSubUnitDefinition::GetNullSubUnitDefinition());
        }
        std::vector<CString> expected;
        std::vector<CSubUnitDefinition const*> historical;
        // Inserting at the front reverses the historical list, so the expected order runs from its
        // last entry to its first.
        for (CSubUnitDefinition const* pDefinition : pCountry->GetHistoricalSubUnits())
        {
            historical.insert(historical.begin(), pDefinition);
        }
        for (CSubUnitDefinition const* pDefinition : historical)
        {
            // Only historical types found in the country's available subunits are expected.
            if (pCountry->GetTechnologyStatus()->GetAvailableSubUnits().Find(pDefinition).IsValid())
            {
                expected.push_back(pDefinition->GetKey());
            }
        }
        std::unique_ptr<CAIDecisions> const pDecisions = DecisionsOf(pCountry->GetCountryTag().GetTag());
        pDecisions->UpgradeTroops();
        std::vector<CString> posted;
        for (CChangePreferedUnit const* pChange : PostedOf<CChangePreferedUnit>())
        {
            EXPECT_EQ(pCountry->GetCountryTag().GetID(), pChange->GetCountry().GetID());
            posted.push_back(pChange->GetUnitType());
        }
        EXPECT_EQ(expected, posted) << pCountry->GetCountryTag().GetTag();
        // No other command may be posted beside the preferred-unit changes.
        EXPECT_EQ(m_Posted.size(), posted.size());
        upgrades += static_cast<int32_t>(posted.size());
        m_Posted.clear();
    }
    // At least one upgrade must be posted across all countries, so the comparison is not vacuous.
    EXPECT_GT(upgrades, 0);
}
