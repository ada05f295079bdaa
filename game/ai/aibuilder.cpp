// CAIBuilder and CAIBuildBuildingPlan: choosing the building worth most per ducat, saving for it and ordering it.
#include "game/ai/aibuilder.h"

#include <limits>

#include "game/ai/aiking.h"
#include "game/commands/constructioncommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/modifier.h"
#include "game/world/gamestate.h"

namespace
{
// Below every real score, so the first admissible building always becomes the choice.
constexpr float BUILDER_SCORE_FLOOR = -1.0e11f;
// A fort_level of at least this marks a fort for the plan's value.
constexpr int32_t BUILDER_FORT_LEVEL = 1;

// Turns a fixed-point value into a float by casting what Get() returns, so build costs can be
// divided and compared as plain floats.
float BuilderDecimal(CFixedPoint const& value)
{
    return static_cast<float>(value.Get());
}
} // namespace

// ---------------------------------------------------------------------------------------------------------------------
// Choosing

float aibuilding::WorthPerCost(float quality, float cost)
{
    // Only a positive cost divides. For example, quality 50 and cost 200 give 0.25.
    if (cost > 0.0f)
    {
        return quality / cost;
    }
    // Any cost of zero or below lands here. Quality 5 gives the largest float, so that building
    // beats every divided score, while quality -3 stays -3.
    return quality > 0.0f ? std::numeric_limits<float>::max() : quality;
}

bool aibuilding::IsCandidate(CCountry const& country, CProvince const& province, CBuilding const& building)
{
    // A building the province already has is never chosen again.
    if (province.HasBuilding(&building))
    {
        return false;
    }
    // A manufactory counts only in a province whose trade goods are one of its bonus goods.
    if (building.IsManufactory() && !building.IsBonus(province.GetTradeGoods()))
    {
        return false;
    }
    return country.IsBuildingAllowed(&building, &province);
}

SBuildingChoice aibuilding::ChooseBuilding(CCountry const& country)
{
    SBuildingChoice choice;
    // With the floor as the starting score, the first candidate always replaces the empty choice.
    // The pointers stay null only when no province and building pair passes.
    choice.m_fScore = BUILDER_SCORE_FLOOR;
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    if (pBuildings == nullptr)
    {
        return choice;
    }
    CCountryTag const tag = country.GetCountryTag();
    for (int32_t const id : country.GetOwnedProvinces())
    {
        CProvince* const pProvince = ProvinceOfCurrentGame(id);
        // Provinces the country owns but does not control, such as occupied ones, are skipped.
        if (pProvince == nullptr || pProvince->GetController().GetID() != tag.GetID())
        {
            continue;
        }
        for (CBuilding* pBuilding : pBuildings->GetBuildings())
        {
            if (pBuilding == nullptr || !IsCandidate(country, *pProvince, *pBuilding))
            {
                continue;
            }
            float const score =
                WorthPerCost(pBuilding->GetAIQuality(), BuilderDecimal(country.GetBuildCost(pBuilding)));
            // The strict comparison keeps the earlier of two equal scores.
            if (score > choice.m_fScore)
            {
                choice.m_fScore = score;
                choice.m_pProvince = pProvince;
                choice.m_pBuilding = pBuilding;
            }
        }
    }
    return choice;
}

// ---------------------------------------------------------------------------------------------------------------------
// The plan

CAIBuildBuildingPlan::CAIBuildBuildingPlan(CAIKing& king)
    : CAIPlan(king)
{
}

void CAIBuildBuildingPlan::Create(CAIAgent& parent, CProvince& location, CBuilding& building)
{
    // The base Create runs first. The targets are then stored as borrowed pointers.
    CAIPlan::Create(parent);
    m_pLocation = &location;
    m_pBuilding = &building;
}

CCountry* CAIBuildBuildingPlan::OwnCountry() const
{
    return CountryOfCurrentGame(GetCountry());
}

void CAIBuildBuildingPlan::Start()
{
    CAIPlan::Start();
    DefinePriority();
    CCountry const* const pCountry = OwnCountry();
    // The cost is fixed once, here, and CheckForExecute compares the saved money against it.
    // Without a country or building it is 0.
    m_fCost = pCountry != nullptr && m_pBuilding != nullptr ? BuilderDecimal(pCountry->GetBuildCost(m_pBuilding)) : 0.0f;
    if (CAIKing* const pKing = GetKing())
    {
        // The cost must be set before this call, because it is the amount asked of the king.
        pKing->RequestMoney(*this, m_fCost);
    }
    // From now on a war involving the country reaches NotifyWar. Cleanup removes this
    // subscription.
    Subscribe(AI_NOTIFY_WAR);
}

void CAIBuildBuildingPlan::DefinePriority()
{
    CCountry const* const pCountry = OwnCountry();
    // War outranks the building kind: any building gets PRIORITY_AT_WAR while the country fights.
    if (pCountry != nullptr && pCountry->IsAtWar())
    {
        SetValue(PRIORITY_AT_WAR);
        return;
    }
    bool const fort = m_pBuilding != nullptr &&
                      m_pBuilding->GetValue(MODIFIER_FORT_LEVEL) >= CFixedPoint(BUILDER_FORT_LEVEL);
    bool const manufactory = m_pBuilding != nullptr && m_pBuilding->IsManufactory();
    SetValue(fort || manufactory ? PRIORITY_FORT_OR_MANUFACTORY : PRIORITY_OTHER);
}

void CAIBuildBuildingPlan::AddMoney(float amount)
{
    m_fMoney += amount;
    // Each payment tests at once whether the plan can build, so the last payment can finish it in
    // the same call.
    CheckForExecute();
}

void CAIBuildBuildingPlan::CheckForExecute()
{
    // Money that arrives before Start, or after the plan has ended, changes nothing.
    if (!IsStarted())
    {
        return;
    }
    // The priority is recomputed on every look, so it follows the country into and out of war.
    DefinePriority();
    CCountry const* const pCountry = OwnCountry();
    if (pCountry == nullptr || m_pBuilding == nullptr || m_pLocation == nullptr)
    {
        Cancel();
        return;
    }
    // The money test uses the cost fixed at the start, the treasury test today's cost.
    bool const moneyComplete = m_fCost - m_fMoney < MONEY_COMPLETE_MARGIN;
    if (!moneyComplete || pCountry->GetTreasury() < pCountry->GetBuildCost(m_pBuilding))
    {
        return;
    }
    // Even with the money in hand, the building must still be allowed in the province. Otherwise
    // the plan ends without building.
    if (pCountry->IsBuildingAllowed(m_pBuilding, m_pLocation))
    {
        Finish();
    }
    else
    {
        Cancel();
    }
}

void CAIBuildBuildingPlan::Finish()
{
    if (m_pBuilding != nullptr && m_pLocation != nullptr)
    {
        // The construction is posted before the base Finish ends the plan.
        PostAICommand(new CConstructBuildingCommand(m_pBuilding, m_pLocation->GetID()));
    }
    CAIPlan::Finish();
}

void CAIBuildBuildingPlan::Cleanup()
{
    // This undoes the subscription made in Start, before the base cleanup runs.
    Unsubscribe(AI_NOTIFY_WAR);
    CAIPlan::Cleanup();
}

void CAIBuildBuildingPlan::NotifyWar(CCountry& first, CCountry& second)
{
    CCountryTag const own = GetCountry();
    // Only a war that has the plan's own country on either side cancels it. Countries are compared
    // by tag ID.
    if (IsStarted() && (first.GetCountryTag().GetID() == own.GetID() || second.GetCountryTag().GetID() == own.GetID()))
    {
        Cancel();
    }
}

// ---------------------------------------------------------------------------------------------------------------------
// The minister

CAIBuilder::CAIBuilder(CAIKing& king)
    : CAIMinister(king)
{
}

void CAIBuilder::Start()
{
    CAIMinister::Start();
    StartBuildPlan();
    // The first turn is scheduled one day after the start.
    Tick(1);
}

void CAIBuilder::NotifyTick()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // The next turn is scheduled before the started check, so the turns keep coming. Without a
    // game state the delay is exactly TURN_MIN_DAYS.
    Tick(pGame != nullptr ? pGame->AccessAIRandom().Draw(TURN_SPREAD) + TURN_MIN_DAYS : TURN_MIN_DAYS);
    if (!IsStarted())
    {
        return;
    }
    // A plan that builds or gives up leaves the list during its look.
    for (CAIAgent* pChild : CList<CAIAgent*>(GetChildren()))
    {
        CAIPlan* const pPlan = pChild->GetPlan();
        // The Find check skips a child that an earlier plan's look has already removed from the
        // live list.
        if (pPlan != nullptr && pPlan->GetPlanType() == AI_PLAN_BUILD_MANUFACTORY && GetChildren().Find(pChild).IsValid())
        {
            if (auto* const pBuild = dynamic_cast<CAIBuildBuildingPlan*>(pPlan))
            {
                pBuild->CheckForExecute();
            }
        }
    }
    // A new plan is chosen only when no child is left. If nothing is worth building, the builder
    // tries again on a later turn.
    if (GetChildren().IsEmpty())
    {
        StartBuildPlan();
    }
}

void CAIBuilder::StartBuildPlan()
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    CAIKing* const pKing = GetKing();
    if (pCountry == nullptr || pKing == nullptr)
    {
        return;
    }
    SBuildingChoice const choice = aibuilding::ChooseBuilding(*pCountry);
    if (choice.m_pProvince == nullptr || choice.m_pBuilding == nullptr)
    {
        return;
    }
    // Create sets the parent and targets. AddAgent makes the plan a child so NotifyTick can find
    // it. Start runs last, because it rates the plan and asks the king for money.
    auto* const pPlan = new CAIBuildBuildingPlan(*pKing);
    pPlan->Create(*this, *choice.m_pProvince, *choice.m_pBuilding);
    AddAgent(*pPlan);
    pPlan->Start();
}

CAIBuildBuildingPlan* CAIBuilder::GetBuildPlan() const
{
    for (CAIAgent* pChild : GetChildren())
    {
        CAIPlan* const pPlan = pChild->GetPlan();
        if (pPlan != nullptr && pPlan->GetPlanType() == AI_PLAN_BUILD_MANUFACTORY)
        {
            // This returns the first child of the build plan type. It is null if that child is not
            // a CAIBuildBuildingPlan.
            return dynamic_cast<CAIBuildBuildingPlan*>(pPlan);
        }
    }
    return nullptr;
}
