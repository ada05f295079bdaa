// CAIDecisions: the court and the economy (advisors, government, policies, ideas, budget) and the driver's plumbing.
#include "game/ai/aidecisions.h"

#include <ostream>
#include <utility>
#include <vector>

#include "engine/session/command.h"
#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/ai/aidecisionrules.h"
#include "game/ai/airandom.h"
#include "game/commands/countrycommands.h"
#include "game/commands/economycommands.h"
#include "game/commands/policycommands.h"
#include "game/country/country.h"
#include "game/country/distribution.h"
#include "game/country/ledger.h"
#include "game/diplomacy/incomingactions.h"
#include "game/province/province.h"
#include "game/rules/advisortype.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/script/eventmanager.h"
#include "game/world/advisor.h"
#include "game/world/defines.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Scales an idea's quality before the bonuses and the random score are applied.
constexpr float PERCENT = 100.0F;
// An explorer must own more than this many provinces.
constexpr int32_t MANY_PROVINCES = 3;
// An explorer's inland sea port ratio must stay below this.
constexpr float INLAND_PORT_LIMIT = 0.6F;
// An explorer's technology group modifier must be above this.
constexpr float RESEARCH_COST_LIMIT = 0.8F;
// Each point of religion power adds this much worth to an idea that allows attacking religious
// enemies.
constexpr float RELIGIOUS_WAR_WEIGHT = 100.0F;

float Decimal(CFixedPoint value)
{
    // Converts through Get(), giving the float form used by the scoring rules.
    return value.Get();
}

// The statistics of the ideas' worths, shared by every opponent of the
// game and read only by the log: the number of evaluations and one sum
// per idea of the database (counted across the groups).
struct SIdeaStatistics
{
    // A value of -1 marks statistics that no evaluation has touched yet. The first AddSomeIdeas
    // call sets it to 1.
    int32_t m_nEvaluations = -1;
    std::vector<float> m_Sums;
};

SIdeaStatistics& IdeaStatistics()
{
    // A function-local static is created on first use, and every CAIDecisions instance shares this
    // one copy.
    static SIdeaStatistics s_Statistics;
    return s_Statistics;
}

bool IsNavalTable(CTechnologyTable const& table)
{
    // A table is judged only by its first technology. An empty table, where this is null, is never
    // naval.
    CTechnology const* const pFirst = table.GetTech(0);
    return pFirst != nullptr && (pFirst->GetBigshipShock() > CFixedPoint(0) ||
                                 pFirst->GetLightshipShock() > CFixedPoint(0) ||
                                 pFirst->GetGalleyShock() > CFixedPoint(0));
}
} // namespace

CAIDecisions::CAIDecisions(CCountryTag const& country, CAIRandom& random)
    : m_Country(country)
    , m_Random(random)
{
}

CAIDecisions::~CAIDecisions() = default;

CCountry* CAIDecisions::AccessCountry() const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Without a current game state there is no country.
    return pGame != nullptr ? eventworld::CountryOfGame(*pGame, m_Country) : nullptr;
}

void CAIDecisions::Post(std::unique_ptr<CCommand> command) const
{
    // When an m_Post callback is set, it receives every command and the session is bypassed.
    if (m_Post)
    {
        m_Post(std::move(command));
        return;
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CSession* const pSession = pGame != nullptr ? incoming::SessionOf(*pGame) : nullptr;
    if (pSession != nullptr)
    {
        // release hands the command to the session. With no game or session the command stays in
        // the unique_ptr and is deleted when the function returns.
        pSession->Post(command.release(), false);
    }
}

bool CAIDecisions::IsPreparingWar() const
{
    // Without a callback the country is never treated as preparing for war.
    return m_PreparingWar && m_PreparingWar();
}

bool CAIDecisions::HoldsItsForces(CCountry const& country) const
{
    return country.IsAtWar() || IsPreparingWar();
}

float CAIDecisions::FixedCosts(CCountry const& country)
{
    // The fixed costs are land and naval maintenance, each taken at argument 1, plus the ledger's
    // interest expense. SetSliders passes this sum to the budget rule.
    return Decimal(country.GetLandMaintenance(CFixedPoint(1))) + Decimal(country.GetNavalMaintenance(CFixedPoint(1))) +
           Decimal(country.GetLedger().GetExpense(EXPENSE_INTEREST));
}

void CAIDecisions::CalcTechWeights()
{
    int32_t const kinds = CModifier::GetNumberOfEntries();
    // Every weight is reset to 1 on every call, so a country that gains a port loses the zeroed
    // weights from an earlier call.
    for (int32_t kind = 0; kind < m_TechWeights.GetEntryCount() && kind < kinds; ++kind)
    {
        m_TechWeights.SetValue(kind, CFixedPoint(1));
    }
    CTechnologyDataBase const* const pTechnologies = CTechnologyDataBase::AccessInstance();
    CCountry const* const pCountry = AccessCountry();
    // Only a country with no ports goes on to zero any weights. Missing databases also leave all
    // weights at 1.
    if (pTechnologies == nullptr || pCountry == nullptr || pCountry->GetNumOfPorts() != 0)
    {
        return;
    }
    // The kinds come from the rules' data: only those the weights hold are set.
    auto const setToZero = [this](int32_t kind) {
        if (kind >= 0 && kind < m_TechWeights.GetEntryCount())
        {
            m_TechWeights.SetValue(kind, CFixedPoint(0));
        }
    };
    for (CTechnologyTable const* pTable : pTechnologies->GetTables())
    {
        if (pTable != nullptr && IsNavalTable(*pTable))
        {
            // For a landlocked country, naval research cost and speed modifiers are worth nothing
            // when advisors are weighed.
            setToZero(pTable->GetCostModifier());
            setToZero(pTable->GetSpeedModifier());
        }
    }
}

float CAIDecisions::AdvisorWorth(CCountry const& country, CAdvisor const& advisor) const
{
    CModifier weighed(advisor.GetModifier());
    // Multiplying by the technology weights drops the kinds that CalcTechWeights zeroed, before
    // the quality is taken.
    weighed *= m_TechWeights;
    float const worth = Decimal(weighed.GetQualityFor(country.GetCountryTag()));
    Log(__FILE__, __LINE__, GameAI.GetKey())
        << "Advisors: " << country.GetName() << " considers " << advisor.GetSkill() << "-"
        << (advisor.GetType() != nullptr ? advisor.GetType()->GetName() : CString()) << " to be worth " << worth
        << std::endl;
    return worth;
}

void CAIDecisions::HireAdvisors()
{
    CCountry* const pCountry = AccessCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    std::vector<float> court;
    // Seated advisors are weighed only when three or more are seated. Otherwise each filled seat
    // counts as worth 0, so any candidate can compete for it.
    if (pCountry->GetCourt().GetCount() >= 3)
    {
        for (CAdvisor const* pAdvisor : pCountry->GetCourt())
        {
            court.push_back(pAdvisor != nullptr ? AdvisorWorth(*pCountry, *pAdvisor) : 0.0F);
        }
    }
    else
    {
        // The seats filled so far; nobody there is weighed.
        court.assign(static_cast<size_t>(pCountry->GetCourt().GetCount()), 0.0F);
    }
    std::vector<CAdvisor*> candidates;
    std::vector<float> worths;
    CAdvisorPool const* const pPool = pGame->AccessAdvisorManagement().GetAvailable(m_Country);
    // The pool itself, not a copy of it: every country weighs its candidates daily.
    CAdvisorPool const noCandidates;
    for (CAdvisor* pAdvisor : pPool != nullptr ? *pPool : noCandidates)
    {
        if (pAdvisor == nullptr || !pAdvisor->CanHire(m_Country))
        {
            continue;
        }
        int32_t const location = pAdvisor->GetLocation();
        // An advisor counts as at home only when his location is a valid province index above 0
        // and that province is owned by this country.
        bool const atHome = location > 0 && location < static_cast<int32_t>(pGame->GetProvinces().size()) &&
                            pGame->GetProvince(location) != nullptr &&
                            pGame->GetProvince(location)->GetOwner().GetID() == m_Country.GetID();
        CModifier weighed(pAdvisor->GetModifier());
        weighed *= m_TechWeights;
        float const worth = airules::AdvisorWorth(Decimal(weighed.GetQualityFor(m_Country)), atHome);
        Log(__FILE__, __LINE__, GameAI.GetKey())
            << "Advisors: " << pCountry->GetName() << " considers " << pAdvisor->GetSkill() << "-"
            << (pAdvisor->GetType() != nullptr ? pAdvisor->GetType()->GetName() : CString()) << " to be worth "
            << worth << std::endl;
        // The candidates and their worths are pushed together, so one index names the same advisor
        // in both.
        candidates.push_back(pAdvisor);
        worths.push_back(worth);
    }
    airules::SAdvisorChoice const choice = airules::ChooseAdvisor(court, worths);
    // A negative candidate index means no hire beats the current court.
    if (choice.m_nCandidate < 0)
    {
        return;
    }
    auto command = std::make_unique<CChangeAdvisorCommand>();
    command->Set(m_Country, choice.m_nSeat, candidates[static_cast<size_t>(choice.m_nCandidate)]->GetID());
    Post(std::move(command));
}

void CAIDecisions::ImproveGovernment()
{
    CCountry const* const pCountry = AccessCountry();
    // A country with negative stability, or with no government, never changes its government.
    if (pCountry == nullptr || pCountry->GetStability() < CFixedPoint(0) || pCountry->GetGovernment() == nullptr)
    {
        return;
    }
    CTechnologyStatus const* const pTechnology = pCountry->GetTechnologyStatus();
    CGovernment const* const pCurrent = pCountry->GetGovernment();
    CGovernment const* pBest = pCurrent;
    // A government is scored as its quality divided by its administrative efficiency. For example,
    // quality 10 with efficiency 2 scores 5.
    float bestScore = airules::SafeDivide(Decimal(pCurrent->GetQualityFor(m_Country)),
                                          Decimal(pCurrent->GetAdministrativeEfficiency()));
    for (CGovernment const* pGovernment : CGovernmentDataBase::AccessInstance()->GetGovernments())
    {
        // Each candidate must be available by technology and convertible from the current best,
        // and must match the best on republican naming and royal marriage.
        if (pGovernment == nullptr || !pGovernment->IsValid() || pTechnology == nullptr ||
            !pTechnology->IsGovernmentAvailable(pGovernment->GetIndex()) || !pBest->IsConversionAllowed(pGovernment) ||
            pGovernment->IsRepublicanName() != pBest->IsRepublicanName() ||
            pGovernment->AllowRoyalMarriage() != pBest->AllowRoyalMarriage())
        {
            continue;
        }
        float const score = airules::SafeDivide(Decimal(pGovernment->GetQualityFor(m_Country)),
                                                Decimal(pGovernment->GetAdministrativeEfficiency()));
        // A switch needs both a higher score and a lower efficiency than the current best. Quality
        // 9 at efficiency 1.5 scores 6, so it beats 5 at efficiency 2. Because the best is updated
        // inside the loop, later governments are measured against the newest best.
        if (score > bestScore && pGovernment->GetAdministrativeEfficiency() < pBest->GetAdministrativeEfficiency())
        {
            pBest = pGovernment;
            bestScore = score;
        }
    }
    if (pBest == pCurrent)
    {
        return;
    }
    auto command = std::make_unique<CChangeFoG>();
    command->Set(m_Country, pBest->GetKey());
    Post(std::move(command));
}

void CAIDecisions::ChangePolicies()
{
    CCountry* const pCountry = AccessCountry();
    if (pCountry == nullptr || !pCountry->CanChangePolicy())
    {
        return;
    }
    // The gain must beat 0, so no policy change is posted unless some single step improves a
    // slider's quality.
    float bestGain = 0.0F;
    CPolicy const* pBestSlider = nullptr;
    int32_t bestSlider = -1;
    int32_t bestPosition = 0;
    CArray<CPolicy*> const& sliders = pCountry->GetPolicies();
    for (int32_t i = 0; i < static_cast<int32_t>(sliders.size()); ++i)
    {
        CPolicy* const pSlider = sliders[static_cast<size_t>(i)];
        if (pSlider == nullptr)
        {
            continue;
        }
        int32_t const position = pSlider->GetPosition();
        float const base = Decimal(pSlider->GetQualityFor(m_Country));
        // Only one step down and one step up from the current position are tried. A step past the
        // position limits is skipped.
        for (int32_t const trial : { position - 1, position + 1 })
        {
            if (trial < CPolicy::MIN_POSITION || trial > CPolicy::MAX_POSITION)
            {
                continue;
            }
            // The slider is moved for real so its quality can be read at the trial position.
            pSlider->SetPosition(trial);
            float const gain = Decimal(pSlider->GetQualityFor(m_Country)) - base;
            if (gain > bestGain)
            {
                bestGain = gain;
                pBestSlider = pSlider;
                bestSlider = i;
                bestPosition = trial;
            }
        }
        // The original position must be restored before the next slider is tried and before the
        // positions are collected, or the posted command would carry the trial positions.
        pSlider->SetPosition(position);
    }
    if (pBestSlider == nullptr)
    {
        return;
    }
    CArray<int> positions;
    for (CPolicy const* pSlider : sliders)
    {
        // A null slider keeps its place in the list with position 0.
        positions.push_back(pSlider != nullptr ? pSlider->GetPosition() : 0);
    }
    // The sliders stand in the order of the policy definitions; a definition
    // whose index lies outside them names its own slider instead.
    int32_t entry = pBestSlider->GetPolicyDefinition() != nullptr ? pBestSlider->GetPolicyDefinition()->GetIndex() : -1;
    if (entry < 0 || entry >= static_cast<int32_t>(positions.size()))
    {
        entry = bestSlider;
    }
    // Only the single best step across all sliders changes. Every other position is posted as it
    // is.
    positions[static_cast<size_t>(entry)] = bestPosition;
    auto command = std::make_unique<CChangePolicies>();
    command->Set(m_Country, positions);
    Post(std::move(command));
}

void CAIDecisions::AddSomeIdeas()
{
    CCountry const* const pCountry = AccessCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    float const colonial = Decimal(pCountry->CalcColonialPower());
    float const religion = Decimal(pCountry->CalcReligionPower());
    Log(__FILE__, __LINE__, GameAI.GetKey())
        << "Power: " << pCountry->GetName() << " TradePower = " << Decimal(pCountry->CalcTradePower())
        << " LandPower = " << Decimal(pCountry->CalcLandPower()) << " NavalPower = "
        << Decimal(pCountry->CalcNavalPower()) << " ProductionPower = " << Decimal(pCountry->CalcProductionPower())
        << " ReligionPower = " << religion << " ColonialPower = " << colonial
        << " UnstablePower = " << Decimal(pCountry->CalcUnstablePower()) << std::endl;

    CIdeaDataBase const* const pIdeas = CIdeaDataBase::AccessInstance();
    SIdeaStatistics& statistics = IdeaStatistics();
    if (statistics.m_nEvaluations < 0)
    {
        // The first evaluation starts the count at 1, so the first logged average divides by 1.
        statistics.m_nEvaluations = 1;
    }
    if (static_cast<int32_t>(statistics.m_Sums.size()) < pIdeas->GetNumberOfIdeas())
    {
        // The sums grow to the database's idea count, with new entries at 0.
        statistics.m_Sums.resize(static_cast<size_t>(pIdeas->GetNumberOfIdeas()), 0.0F);
    }

    // Whether the country is fit to explore, for the ideas that allow it.
    CTechnologyGroup const* const pGroup = pCountry->GetTechnologyGroup();
    CFixedPoint const colonistCost = CDefines::AccessInstance()->GetValue(CDefines::COLONIST_COST);
    // An explorer needs ports, a positive colonists modifier, more than three provinces, an inland
    // sea port ratio below 0.6, a technology group modifier above 0.8, and direct taxes of at
    // least two colonist costs.
    bool const explorer = pCountry->GetNumOfPorts() > 0 &&
                          pCountry->GetGlobalModifier().GetValue(MODIFIER_COLONISTS) > CFixedPoint(0) &&
                          pCountry->GetOwnedProvinces().GetCount() > MANY_PROVINCES &&
                          Decimal(pCountry->CalcInlandSeaPortRatio()) < INLAND_PORT_LIMIT && pGroup != nullptr &&
                          Decimal(pGroup->GetModifier()) > RESEARCH_COST_LIMIT &&
                          pCountry->GetDirectTaxes() >= colonistCost * 2;

    CIdea const* pChoice = nullptr;
    // Starting the best at 0 means an idea whose score is below 0 is never chosen.
    int32_t bestScore = 0;
    size_t entry = 0;
    for (CIdeaGroup const* pIdeaGroup : pIdeas->GetGroups())
    {
        for (CIdea const* pIdea : pIdeaGroup != nullptr ? pIdeaGroup->GetIdeas() : CList<CIdea*>())
        {
            // The index advances for every slot, including null ideas and ideas the country
            // already has, so each sum stays tied to the same database position.
            size_t const index = entry++;
            if (pIdea == nullptr || pCountry->HasIdea(pIdea))
            {
                continue;
            }
            float worth = Decimal(pIdea->GetQualityEven(m_Country)) * PERCENT;
            // The exploration bonus goes only to ideas that allow exploring, and only for an
            // explorer country.
            if (pIdea->MayExplore() && explorer)
            {
                worth += airules::ExplorationBonus(pCountry->GetNumOfPorts(), colonial);
            }
            if (pIdea->MayAttackReligiousEnemies())
            {
                worth += RELIGIOUS_WAR_WEIGHT * religion;
            }
            // The worth is turned into an integer score using the shared random source, so equal
            // worths can score differently.
            airules::SIdeaScore const score = airules::ScoreIdea(worth, m_Random);
            if (index < statistics.m_Sums.size())
            {
                statistics.m_Sums[index] += score.m_fValue;
            }
            float const sum = index < statistics.m_Sums.size() ? statistics.m_Sums[index] : 0.0F;
            Log(__FILE__, __LINE__, GameAI.GetKey())
                << "Ideas: " << pCountry->GetName() << " considers " << pIdea->GetName() << " to be worth "
                << score.m_nScore << "(" << score.m_nWhole << "+d" << score.m_nSpread
                << ")  Average = " << sum / static_cast<float>(statistics.m_nEvaluations) << std::endl;
            // With >=, a later idea that ties the best score replaces the earlier one.
            if (score.m_nScore >= bestScore)
            {
                bestScore = score.m_nScore;
                pChoice = pIdea;
            }
        }
    }
    if (pChoice != nullptr)
    {
        auto command = std::make_unique<CChangeIdea>();
        // The current number of ideas is passed along with the chosen idea's key.
        command->Set(m_Country, pChoice->GetKey(), pCountry->GetCurrentAmountOfIdeas());
        Post(std::move(command));
    }
    // The count rises once per call, not once per idea. The logged averages are therefore sums
    // divided by the number of calls.
    ++statistics.m_nEvaluations;
}

void CAIDecisions::ForgetIdeaStatistics()
{
    // After this reset the next AddSomeIdeas call starts the count at 1 again and regrows the
    // sums.
    IdeaStatistics() = SIdeaStatistics();
}

void CAIDecisions::SetSliders()
{
    CCountry const* const pCountry = AccessCountry();
    if (pCountry == nullptr)
    {
        return;
    }
    std::vector<airules::SBudgetSetting> settings;
    for (CDistributionSetting const* pSetting : pCountry->GetDistribution())
    {
        airules::SBudgetSetting setting;
        // A null setting still adds a default entry, so the settings stay aligned with the
        // distribution by index.
        if (pSetting != nullptr)
        {
            setting.m_fShare = Decimal(pSetting->GetShare());
            setting.m_nEtaYear = pSetting->GetDefaultETA().GetYear();
            setting.m_nLevel = pSetting->GetLevel();
        }
        settings.push_back(setting);
    }
    std::vector<float> const shares =
        airules::ChooseBudget(FixedCosts(*pCountry), Decimal(pCountry->GetEstimatedMonthlyIncome()),
                              Decimal(pCountry->GetTreasury()), CCurrentGameState::Today().GetMonthOfYear(), settings);
    // An empty result means the budget rule wants no change, and nothing is posted.
    if (shares.empty())
    {
        return;
    }
    CArray<CFixedPoint> fixedShares;
    for (float const share : shares)
    {
        fixedShares.push_back(CFixedPoint(share));
    }
    auto command = std::make_unique<CChangeInvestmentCommand>();
    command->Set(m_Country, fixedShares);
    Post(std::move(command));
}
