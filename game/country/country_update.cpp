// A country's day, month and year: the ruler's death test and succession, the monthly bookkeeping in its
// binding order, and the yearly direct taxes.
#include "engine/core/random.h"
#include "engine/session/session.h"
#include "game/commands/economycommands.h"
#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/country/leader.h"
#include "game/country/monarch.h"
#include "game/country/succession.h"
#include "game/history/historyentry.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/rules/government.h"
#include "game/rules/modifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/world/defines.h"
#include "game/war/war.h"
#include "game/world/gamestate.h"
#include "game/world/revoltmanager.h"
#include "game/world/rz5idler.h"

namespace
{
constexpr CRandom::EDebugRandom RANDOM_MONARCH = 13;
constexpr int32_t DEATH_MODULUS = 91250;
constexpr int32_t REGENCY_END_MODULUS = 500;
constexpr int32_t REGENCY_MIN_YEARS = 3;
constexpr int32_t SUCCESSION_MODULUS = 1000;
// Outcomes of the succession draw k (0..999).
constexpr int32_t LAST_ORDINARY = 809;
constexpr int32_t LAST_REGENCY = 949;
constexpr int32_t LAST_INHERITANCE = 952;
constexpr int32_t FIRST_SUCCESSION_WAR = 970;
// Modifier kinds read here that have no built-in name.
constexpr ModifierType MODIFIER_WAR_EXHAUSTION = 53;
constexpr ModifierType MODIFIER_MAX_WAR_EXHAUSTION = 54;
constexpr ModifierType MODIFIER_PRESTIGE_DECAY = 76;
constexpr int32_t UPDATE_MONTHS_PER_YEAR = 12;
constexpr int32_t MAX_INFLATION = 1000;
CFixedPoint const COMPUTER_INFLATION_FACTOR(0.33);
CFixedPoint const LEAST_ESTIMATED_INCOME(0.001);
CFixedPoint const HELP_TREASURY_LIMIT(100);
// Above this game difficulty the computer-run countries' inflation grows slower.
constexpr int32_t EASY_DIFFICULTY = 1;

// Without the defines the value is zero, so the death base and battle terms drop out.
CFixedPoint UpdateCountryDefine(CDefines::CountryDefines index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint();
}

// For example, a yearly 24 gives 2 a month.
CFixedPoint Monthly(CFixedPoint yearly)
{
    return yearly / CFixedPoint(UPDATE_MONTHS_PER_YEAR);
}

CFixedPoint UpdateClamp(CFixedPoint value, CFixedPoint low, CFixedPoint high)
{
    if (value < low)
    {
        return low;
    }
    return value > high ? high : value;
}
} // namespace

void CCountry::DailyUpdate()
{
    CRZ5Date const today = CCurrentGameState::Today();

    // 1. to 3.
    ValidateCapital();
    SettleDueLoans();
    CheckLeaderDeaths();

    // 4. The ruler.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    auto const isEmperor = [this, pGame]() {
        return pGame != nullptr && pGame->AccessEmpire().GetEmperor().IsValid() &&
               pGame->AccessEmpire().GetEmperor() == m_Tag;
    };
    // Whether the line that may hold the imperial crown changed today.
    bool changed = isEmperor();
    if (!m_OwnedProvinces.IsEmpty())
    {
        changed = false;
        if (CheckMonarchDeath())
        {
            CreateNewMonarch();
            changed = true;
        }
        if (m_pCurrentMonarch != nullptr && m_pCurrentMonarch->IsRegent())
        {
            changed = true;
            CRZ5Date end = m_MonarchDate;
            end.AddYears(REGENCY_MIN_YEARS);
            // The random draw comes last in the condition, so it is taken only when the other
            // tests pass. That keeps the random sequence tied to the game state alone.
            if (end.GetYear() > 100 && end < today && !IsSuccessionWarTarget() &&
                CRandom::GetInteger(RANDOM_MONARCH) % REGENCY_END_MODULUS == 0)
            {
                CreateNewMonarch();
            }
        }
    }
    // 5. A republic holding the crown, or a new ruler's line, calls an election.
    bool const republic = m_pGovernment != nullptr && m_pGovernment->IsRepublicanName();
    if ((republic || changed) && isEmperor())
    {
        pGame->AccessEmpire().ElectNewEmperor();
    }
    // 6. and 7. Stale proposals come with diplomatic actions; each unit
    //    takes its day (a copy: a day may load armies on fleets).
    CUnitList const units = m_Units;
    for (CUnit* pUnit : units)
    {
        pUnit->DailyUpdate();
    }
}

// A war of succession over this country holds its regency.
bool CCountry::IsSuccessionWarTarget() const
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return false;
    }
    for (CWar const* pWar : pGame->GetCurrentWars())
    {
        // The succession target is compared by ID.
        if (pWar->IsSuccessionWar() && pWar->GetSuccessionTarget().GetID() == m_Tag.GetID())
        {
            return true;
        }
    }
    return false;
}

// Returns true when an ordinary new monarch is due. Regency, inheritance, union and war outcomes
// act inside and return false when they succeed.
bool CCountry::CheckMonarchDeath()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CRZ5Date const today = CCurrentGameState::Today();
    // With no monarch set, the null monarch is used, so the calls below need no null check.
    CMonarch* const pMonarch = m_pCurrentMonarch != nullptr ? m_pCurrentMonarch : CNullMonarch::GetNullMonarch();

    // 1.
    if (m_MonarchDate == CRZ5Date())
    {
        // The inauguration date is looked up once, while the date is still the default.
        m_MonarchDate = FindInauguration(pMonarch, dynamic_cast<CHistoryEntry const*>(m_pHistory.get()));
    }
    // 2.
    if (pMonarch->IsRegent())
    {
        return false;
    }
    // 3.
    int32_t battle = 0;
    if (CLeader const* const pLeader = pMonarch->GetLeader())
    {
        if (pLeader->GetUnit() != nullptr && pLeader->GetUnit()->InCombat())
        {
            // The battle term applies only while the monarch leads a unit in combat.
            battle = UpdateCountryDefine(CDefines::MONARCH_DEATH_BATTLE).GetTruncated();
        }
    }
    int32_t const threshold = succession::DeathThreshold(UpdateCountryDefine(CDefines::MONARCH_DEATH_BASE).GetTruncated(),
                                                         battle, today.GetYear() - m_MonarchDate.GetYear());
    // 4.
    if (CRandom::GetInteger(RANDOM_MONARCH) % DEATH_MODULUS >= threshold)
    {
        return !pMonarch->IsValid();
    }
    // 5. Unions and royal marriages are asked of the statuses as they stand
    //    today, not of counts kept since the last refresh.
    bool const inUnion = IsInUnion();
    // A lesser partner in a union never changes its ruler here.
    if (inUnion && IsLesserPartnerInUnion())
    {
        return false;
    }
    // 6.
    CRZ5Date firstYear = m_MonarchDate;
    firstYear.AddYears(1);
    // No succession happens in the first year of a reign.
    if (firstYear > today)
    {
        return false;
    }
    // 7.
    if (m_pGovernment != nullptr && m_pGovernment->IsRepublicanName())
    {
        // A republic always gets an ordinary new ruler, without the second draw.
        return true;
    }
    // 8.
    int32_t const k = CRandom::GetInteger(RANDOM_MONARCH) % SUCCESSION_MODULUS;
    succession::SFacts facts;
    facts.m_bInUnion = inUnion;
    facts.m_bReligious = m_pGovernment != nullptr && m_pGovernment->IsReligious();
    facts.m_bLucky = m_bLucky;
    // Inheritance is possible only for a computer-run country that is at peace and is not the
    // emperor.
    facts.m_bMayBeInherited = IsComputerRun() && !m_bAtWar &&
                              !(pGame != nullptr && pGame->AccessEmpire().GetEmperor().GetID() != 0 &&
                                pGame->AccessEmpire().GetEmperor() == m_Tag);
    facts.m_bSubject = m_bSubject || IsLesserPartnerInUnion();
    facts.m_nRoyalMarriages = CountRoyalMarriages();
    switch (succession::ChooseOutcome(k, facts))
    {
    case succession::OUTCOME_REGENCY:
        BreakOldRoyalMarriages();
        CreateRegent();
        return false;
    // A country with no relative to pass to has an ordinary succession.
    case succession::OUTCOME_INHERITANCE:
        // When no inheritance happens, true makes the caller create an ordinary new monarch; the
        // union and war cases below work the same way.
        return !PassByInheritance();
    case succession::OUTCOME_UNION:
        return !EnterPersonalUnion();
    case succession::OUTCOME_WAR:
        return !ClaimSuccessionWar();
    case succession::OUTCOME_ORDINARY:
    default:
        return true;
    }
}

// For example, base 10 with a reign of 35 gives 10 + 35 + 100 = 145, and a reign of 55 gives 1165.
// A reign of 20 or less adds nothing to base and battle.
int32_t succession::DeathThreshold(int32_t base, int32_t battle, int32_t reign)
{
    int32_t threshold = base + battle;
    if (reign > 20)
    {
        threshold += reign;
    }
    if (reign >= 31)
    {
        threshold += 100;
    }
    if (reign >= 51)
    {
        threshold += 1000;
    }
    return threshold;
}

succession::EOutcome succession::ChooseOutcome(int32_t k, SFacts const& facts)
{
    // A union or a religious government always gives an ordinary succession. Otherwise a lucky
    // country gets a regency for any k above 809.
    if (k <= LAST_ORDINARY || facts.m_bInUnion || facts.m_bReligious)
    {
        return OUTCOME_ORDINARY;
    }
    if (k <= LAST_REGENCY || facts.m_bLucky)
    {
        return OUTCOME_REGENCY;
    }
    if (k <= LAST_INHERITANCE && facts.m_bMayBeInherited)
    {
        return OUTCOME_INHERITANCE;
    }
    if (facts.m_bSubject)
    {
        return OUTCOME_ORDINARY;
    }
    if (k >= FIRST_SUCCESSION_WAR && facts.m_nRoyalMarriages > 1)
    {
        return OUTCOME_WAR;
    }
    // For example, k 960 for a country that is not a subject and has at most one royal marriage
    // gives a union, while k 980 with two marriages gives a war.
    return OUTCOME_UNION;
}

CFixedPoint CCountry::GetMonthlyInflationIncrease() const
{
    CFixedPoint inflation = Monthly(GetInflationFromBudget()) + Monthly(GetInflationFromGold());
    // The game's difficulty, which the host sets for every machine; never the
    // local settings, which differ between the machines of one game.
    if (IsComputerRun() && CSetDifficulty::GetCurrent() > EASY_DIFFICULTY)
    {
        // The factor applies only to computer-run countries above the easy difficulty.
        inflation *= COMPUTER_INFLATION_FACTOR;
    }
    return inflation;
}

void CCountry::MonthlyUpdate()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    CModifier const& modifier = GetGlobalModifier();

    // 1. and 2.
    ClampBudgetSliders();
    // 3.
    UpdateCultures(false);
    UpdateCores(false);
    // 4.
    BookSubsidies();
    // 5.
    MaintainTriggeredModifiers();
    CalculateModifier();
    CalcMaxManpower();
    CalcBlockadedPercent();

    // 6. and 7.
    CFixedPoint const tax = Monthly(GetTaxIncome());
    // A vassal books half of its monthly tax as an expense but still books the full tax as income.
    // Its overlord, below, gets half of each vassal's monthly tax.
    if (m_Overlord.IsValid() && m_bVassal)
    {
        AddExpense(EXPENSE_VASSAL, tax / CFixedPoint(2));
    }
    AddIncome(INCOME_TAX, tax);
    if (pGame != nullptr)
    {
        for (CCountryTag const& vassal : m_Vassals)
        {
            if (CCountry const* const pVassal = CountryOfCurrentGame(vassal))
            {
                AddIncome(INCOME_VASSAL, Monthly(pVassal->GetTaxIncome()) / CFixedPoint(2));
            }
        }
    }
    // 8.
    ProcessProductionIncome();
    // 9.
    CFixedPoint duties;
    CFixedPoint fees;
    if (pGame != nullptr)
    {
        for (int32_t id : m_OwnedProvinces)
        {
            CProvince const* const pProvince = ProvinceOfCurrentGame(id);
            if (pProvince == nullptr)
            {
                continue;
            }
            duties += pProvince->GetExportDuties();
            if (pProvince->IsCenterOfTradeSeat())
            {
                fees += pProvince->GetHarborFees();
            }
        }
    }
    AddIncome(INCOME_EXPORT_DUTIES, Monthly(duties));
    AddIncome(INCOME_HARBOR_FEES, Monthly(fees));

    // 10.
    CFixedPoint growth = GetMonthlyManpower();
    // Growth is capped at the room left below the maximum. When manpower already exceeds the
    // maximum, the room is negative and nothing is added.
    if (growth > m_MaxManpower - m_Manpower)
    {
        growth = m_MaxManpower - m_Manpower;
    }
    if (growth > CFixedPoint())
    {
        AddManpower(growth);
    }
    // 11. The clamp comes after the decay.
    SetArmyTradition((m_ArmyTradition + Monthly(modifier.GetValue(MODIFIER_ARMY_TRADITION))) *
                     (CFixedPoint(1) - Monthly(modifier.GetValue(MODIFIER_ARMY_TRADITION_DECAY))));
    SetNavyTradition((m_NavyTradition + Monthly(modifier.GetValue(MODIFIER_NAVY_TRADITION))) *
                     (CFixedPoint(1) - Monthly(modifier.GetValue(MODIFIER_NAVY_TRADITION_DECAY))));
    // 12.
    m_Prestige *= CFixedPoint(1) - Monthly(modifier.GetValue(MODIFIER_PRESTIGE_DECAY));
    AddPrestige(Monthly(modifier.GetValue(MODIFIER_PRESTIGE)));
    // 13.
    AddBadboy(Monthly(modifier.GetValue(MODIFIER_BADBOY)));
    // 14.
    m_WarExhaustion += modifier.GetValue(MODIFIER_WAR_EXHAUSTION);
    m_WarExhaustion = UpdateClamp(m_WarExhaustion, CFixedPoint(), modifier.GetValue(MODIFIER_MAX_WAR_EXHAUSTION));
    // 15.
    m_Inflation += GetMonthlyInflationIncrease();
    m_Inflation -= Monthly(GetInflationReduction());
    m_Inflation = UpdateClamp(m_Inflation, CFixedPoint(), CFixedPoint(MAX_INFLATION));
    // 16.
    BookLoanInterest();
    // 17.
    PayCourt();
    // 18.
    AddExpense(EXPENSE_ARMY_MAINTENANCE, GetLandMaintenance(m_LandMaintenanceSlider));
    AddExpense(EXPENSE_FLEET_MAINTENANCE, GetNavalMaintenance(m_NavalMaintenanceSlider));
    // 19.
    m_EstimatedMonthlyIncome = m_CurrentIncome < LEAST_ESTIMATED_INCOME ? LEAST_ESTIMATED_INCOME : m_CurrentIncome;
    ChangeTreasury(ApplyBudget(m_CurrentIncome));
    m_CurrentIncome = CFixedPoint();
    m_Ledger.UpdateMonth();
    // 20.
    CFixedPoint const interest = m_Ledger.GetLastMonthsExpense(EXPENSE_INTEREST);
    // A computer-run country with a small treasury gets back twice the interest it paid last
    // month.
    if (IsComputerRun() && m_Treasury < HELP_TREASURY_LIMIT && interest > CFixedPoint())
    {
        ChangeTreasury(interest * CFixedPoint(2));
    }
    // 21. Unit pictures follow the technology once units are drawn.
    // 22.
    // Posted by the machine that gives the country's commands.
    if (pGame != nullptr && IsPostedFromThisMachine() && !m_OwnedProvinces.IsEmpty())
    {
        CForbiddenZone const zone;
        // A real country in debt takes a bank loan when it can; otherwise a bankruptcy command is
        // posted, which every machine executes. Month 0 is skipped.
        if (m_Treasury < CFixedPoint() && m_Tag.IsReal() && pGame->GetDate().GetMonthOfYear() != 0)
        {
            if (CanTakeBankLoan())
            {
                TakeBankLoan();
            }
            else if (CSession* const pSession =
                         pGame->GetGraphicsOwner() != nullptr ? pGame->GetGraphicsOwner()->GetSession() : nullptr)
            {
                // Every machine goes bankrupt when the command executes.
                auto* const pCommand = new CGoBankruptCommand();
                pCommand->SetCountry(m_Tag);
                pSession->Post(pCommand, false);
            }
        }
    }
    // 23.
    FillEnvoys();
    // 24.
    UpdateRelations();
    // 25. and 26. Units and revolts keep their own month.
    CUnitList const units = m_Units;
    for (CUnit* pUnit : units)
    {
        pUnit->MonthlyUpdate();
    }
    CRevoltManager::AccessInstance().MonthlyUpdate(this);
    // 27.
    GiveUpMaxedShares();
}

void CCountry::YearlyUpdate()
{
    // Direct taxes are booked before the ledger closes the year.
    AddIncome(INCOME_DIRECT_TAX, GetDirectTaxes());
    m_Ledger.UpdateYear();
}
