// The country modifier: the sum of its sources, the scaled copies kept for tooltips, triggered and
// temporary modifiers, and the court whose changes rebuild it.
#include <array>
#include <memory>
#include <vector>

#include "game/commands/setupcommands.h"
#include "game/country/country.h"
#include "game/country/loan.h"
#include "game/messages/worldnews.h"
#include "game/province/province.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/modifier.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/staticmodifier.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/country/countrydatabase.h"
#include "game/country/monarch.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"

// The global modifier and every modifier added into it that the country
// itself makes, so the sum's list of sources stays valid.
struct SCountryModifiers
{
    CModifier m_Global;
    CModifier m_GovernmentLimits;
    CModifier m_CatchUp;
    CModifier m_DiplomatFloor;
    std::array<std::unique_ptr<CStaticModifier>, NO_OF_FIXED_STATIC_MODIFIERS> m_Scaled;
};

// Defined here, where SCountryModifiers is a complete type, so the owning smart pointer in
// CCountry can be declared against an incomplete type elsewhere.
void SCountryModifiersDeleter::operator()(SCountryModifiers* pModifiers) const
{
    delete pModifiers;
}

namespace
{
// Upper bound on m_Court enforced by AddAdvisor: a fourth advisor is refused.
constexpr int32_t MAX_COURT = 3;

// Returns null when the static modifier database is absent; both AddFixed and AddScaled then skip
// the addition entirely.
CStaticModifier const* Fixed(EFixedStaticModifier which)
{
    CStaticModifierDataBase* const pDatabase = CStaticModifierDataBase::AccessInstance();
    return pDatabase != nullptr ? pDatabase->GetFixed(which) : nullptr;
}

// Falls back to a default-constructed CFixedPoint when no defines are loaded, so the tech catch-up
// values below take that default.
CFixedPoint CountryDefine(CDefines::CountryDefines index)
{
    CDefines* const pDefines = CDefines::AccessInstance();
    return pDefines != nullptr ? pDefines->GetValue(index) : CFixedPoint();
}

// Modifiers are made with one entry per kind known then: remade when kinds were added since.
void Refresh(CModifier& modifier)
{
    if (modifier.GetEntryCount() != CModifier::GetNumberOfEntries())
    {
        modifier = CModifier();
    }
}
} // namespace

// Creates the modifier block lazily on first access, even from const getters, so every caller gets
// a valid reference without a prior CalculateModifier.
SCountryModifiers& CCountry::AccessModifiers() const
{
    if (m_pModifiers == nullptr)
    {
        m_pModifiers.reset(new SCountryModifiers());
    }
    return *m_pModifiers;
}

CModifier const& CCountry::GetGlobalModifier() const
{
    return AccessModifiers().m_Global;
}

namespace
{
// The country's copy of a fixed static modifier times the factor, added to the sum.
void AddScaled(SCountryModifiers& modifiers, EFixedStaticModifier which, CFixedPoint factor)
{
    // The index `which` must be below NO_OF_FIXED_STATIC_MODIFIERS, since it selects the slot in
    // m_Scaled.
    CStaticModifier const* const pSource = Fixed(which);
    if (pSource == nullptr)
    {
        return;
    }
    // The slot's copy is reused and overwritten from the database each call, so its address stays
    // stable for the sum's source list and the factor never compounds across recalculations.
    std::unique_ptr<CStaticModifier>& pCopy = modifiers.m_Scaled[static_cast<size_t>(which)];
    if (pCopy == nullptr)
    {
        pCopy = std::make_unique<CStaticModifier>(*pSource);
    }
    else
    {
        *pCopy = *pSource;
    }
    *pCopy *= factor;
    modifiers.m_Global += *pCopy;
}

void AddFixed(SCountryModifiers& modifiers, EFixedStaticModifier which)
{
    if (CStaticModifier const* const pSource = Fixed(which))
    {
        modifiers.m_Global += *pSource;
    }
}

// Hands tooltip code the last scaled copy, or, before any CalculateModifier has filled that slot,
// a modifier carrying only the fixed modifier's name.
CStaticModifier ScaledCopy(SCountryModifiers const& modifiers, EFixedStaticModifier which)
{
    CStaticModifier const* const pCopy = modifiers.m_Scaled[static_cast<size_t>(which)].get();
    if (pCopy != nullptr)
    {
        return *pCopy;
    }
    return CStaticModifier(CString(CStaticModifierDataBase::GetFixedName(which)));
}
} // namespace

void CCountry::CalculateModifier()
{
    // Rebuilds the sum from nothing on every call; the numbered steps run in a fixed order because
    // step 20 reads the diplomat total accumulated by all earlier steps.
    SCountryModifiers& modifiers = AccessModifiers();
    CModifier& global = modifiers.m_Global;
    Refresh(global);
    // Cleared after Refresh so a freshly remade modifier and a reused one both start from the same
    // empty state.
    global.Clear();

    // 1. to 4.
    AddFixed(modifiers, STATIC_BASE_VALUES);
    // The monarch's own modifier is recomputed first so the sum uses current values rather than
    // stale ones.
    if (m_pCurrentMonarch != nullptr)
    {
        m_pCurrentMonarch->CalculateModifier();
        global += *m_pCurrentMonarch->GetModifier();
    }
    if (m_pReligion != nullptr)
    {
        global += m_pReligion->GetGlobalModifier();
    }
    if (m_pGovernment != nullptr)
    {
        global += *m_pGovernment;
        // 5.
        modifiers.m_GovernmentLimits = m_pGovernment->GetLimitApplied(*this);
        global += modifiers.m_GovernmentLimits;
    }
    // 6. and 7.
    for (CPolicy* pPolicy : m_Policies)
    {
        pPolicy->SetPosition(pPolicy->GetPosition());
        global += *pPolicy;
    }
    for (CIdea const* pIdea : m_Ideas)
    {
        if (pIdea != nullptr && pIdea != CNullIdea::GetNullIdea())
        {
            global += *pIdea;
        }
    }
    // 8.
    AddCourtModifiers(global);

    // 9.
    for (int32_t id : m_ControlledProvinces)
    {
        if (CProvince const* const pProvince = ProvinceOfCurrentGame(id))
        {
            global += pProvince->GetModifier();
        }
    }
    // 10. Bankruptcy and war taxes join once the economy keeps them.
    if (m_bLucky)
    {
        AddFixed(modifiers, STATIC_LUCK);
    }
    AddFixed(modifiers, m_bAtWar ? STATIC_WAR : STATIC_PEACE);
    // 11. and 12.
    if (CCurrentGameState* const pGame = CCurrentGameState::GetInstance())
    {
        // An emperor ID of 0 means there is no emperor, so it is tested before comparing with this
        // country's tag; the princes modifier is rebuilt before being added.
        if (pGame->AccessEmpire().GetEmperor().GetID() != 0 && pGame->AccessEmpire().GetEmperor() == m_Tag)
        {
            AddFixed(modifiers, STATIC_EMPEROR);
            pGame->AccessEmpire().SetPrincesModifier();
            global += *pGame->AccessEmpire().GetPrincesModifier();
        }
        if (m_pReligion != nullptr && m_pReligion->HasDefender() && m_pReligion->GetDefender().GetID() == m_Tag.GetID())
        {
            AddFixed(modifiers, STATIC_DEFENDER_OF_FAITH);
        }
        if (pGame->AccessPapacy().GetCuriaController().IsValid() &&
            pGame->AccessPapacy().GetCuriaController() == m_Tag)
        {
            AddFixed(modifiers, STATIC_CURIA_CONTROLLER);
        }
    }
    // 13.
    AddScaled(modifiers, STATIC_CONTROLLED_CARDINALS, CFixedPoint(m_nNumOfCardinals));
    AddScaled(modifiers, STATIC_TRADE_REFUSAL, CFixedPoint(m_nNumOfTradeEmbargoes));
    AddScaled(modifiers, STATIC_TRADE_AGREEMENT, CFixedPoint(m_nNumOfTradeAgreements));
    if (m_nNumOfMonopolies > 0)
    {
        AddFixed(modifiers, STATIC_MONOPOLY);
    }
    // 14.
    AddScaled(modifiers, STATIC_LAND_MAINTENANCE, m_LandMaintenanceSlider);
    AddScaled(modifiers, STATIC_NAVAL_MAINTENANCE, m_NavalMaintenanceSlider);
    AddScaled(modifiers, STATIC_WAR_EXHAUSTION, m_WarExhaustion);
    AddScaled(modifiers, STATIC_BADBOY, m_Badboy);
    AddScaled(modifiers, STATIC_PRESTIGE, m_Prestige);
    // 15.
    AddScaled(modifiers, STATIC_STABILITY, m_Stability);
    // Exactly zero stability adds neither the positive nor the negative modifier; stability -2
    // adds the negative one scaled by -2, on top of the general stability one.
    if (m_Stability > CFixedPoint())
    {
        AddScaled(modifiers, STATIC_POSITIVE_STABILITY, m_Stability);
    }
    else if (m_Stability < CFixedPoint())
    {
        AddScaled(modifiers, STATIC_NEGATIVE_STABILITY, m_Stability);
    }
    // 16.
    AddScaled(modifiers, STATIC_INFLATION, m_Inflation);
    // Only loans flagged as bank loans are counted toward the bank loan modifier.
    int32_t bankLoans = 0;
    for (CLoan const* pLoan : m_Loans)
    {
        bankLoans += pLoan->IsBankLoan() ? 1 : 0;
    }
    AddScaled(modifiers, STATIC_BANK_LOAN, CFixedPoint(bankLoans));
    AddScaled(modifiers, STATIC_CANCELLED_LOAN, CFixedPoint(m_nCancelledLoans));

    // 17.
    CRZ5Date const today = CCurrentGameState::Today();
    // Iterates over a copy because expired entries are removed from m_TemporaryModifiers inside
    // the loop.
    CList<CTimedModifier*> const temporary(m_TemporaryModifiers);
    for (CTimedModifier* pTimed : temporary)
    {
        // A modifier whose end date is today still applies; it is dropped and freed only on the
        // first recalculation after that date.
        if (pTimed->GetEndDate() >= today)
        {
            if (pTimed->GetModifier() != nullptr)
            {
                global += *pTimed->GetModifier();
            }
        }
        else
        {
            m_TemporaryModifiers.Remove(pTimed);
            delete pTimed;
        }
    }

    // 18.
    CModifier& catchUp = modifiers.m_CatchUp;
    Refresh(catchUp);
    catchUp.Clear();
    CTechnologyDataBase* const pTechnology = CTechnologyDataBase::AccessInstance();
    CCountryDataBase* const pCountries = CCountryDataBase::AccessInstance();
    // The catch-up modifier stays cleared, and is still added as an empty modifier, when the
    // databases or this country's tech status are missing.
    if (pTechnology != nullptr && pCountries != nullptr && m_pTechnologyStatus != nullptr)
    {
        CFixedPoint const perLevel = CountryDefine(CDefines::TECH_SPREAD_PER_LEVEL);
        CFixedPoint const most = CountryDefine(CDefines::TECH_SPREAD_MAX);
        for (CTechnologyTable const* pTable : pTechnology->GetTables())
        {
            int32_t const own = m_pTechnologyStatus->GetLevel(*pTable);
            CFixedPoint sum;
            for (CCountry const* pOther : pCountries->GetCountries())
            {
                // Only existing countries in the same technology group, with a known tech status,
                // pull this country forward.
                if (pOther == nullptr || !pOther->Exists() || pOther->m_pTechnologyGroup != m_pTechnologyGroup ||
                    pOther->m_pTechnologyStatus == nullptr)
                {
                    continue;
                }
                int32_t const level = pOther->m_pTechnologyStatus->GetLevel(*pTable);
                // Only levels above twice this country's own count: at own level 3, another
                // country at level 8 adds (8 - 6) times perLevel, while one at level 6 adds
                // nothing.
                if (level > 2 * own)
                {
                    sum += CFixedPoint(level - 2 * own) * perLevel;
                }
            }
            // The total over all qualifying countries is capped, so many advanced neighbours
            // cannot exceed TECH_SPREAD_MAX.
            if (sum > most)
            {
                sum = most;
            }
            catchUp.SetValue(pTable->GetSpeedModifier(), sum);
        }
    }
    global += catchUp;

    // 19.
    for (CTriggeredModifier const* pTriggered : m_TriggeredModifiers)
    {
        global += *pTriggered;
    }

    // 20.
    CModifier& floor = modifiers.m_DiplomatFloor;
    Refresh(floor);
    // Raises the diplomat total to at least 1: a sum of 0.4 makes the floor 0.6. The floor is
    // overwritten before each use and is added only when needed.
    CFixedPoint const diplomats = global.GetValue(MODIFIER_DIPLOMATS);
    if (diplomats < CFixedPoint(1))
    {
        floor.SetValue(MODIFIER_DIPLOMATS, CFixedPoint(1) - diplomats);
        global += floor;
    }

    // 21. The game's difficulty, the same on every machine (never the local
    // settings): the normal one has no modifier.
    CStaticModifierDataBase const* const pStatic = CStaticModifierDataBase::AccessInstance();
    if (pStatic != nullptr)
    {
        // The lookup passes whether a human runs this country, so players and computer countries
        // can receive different difficulty modifiers.
        if (CStaticModifier const* const pDifficulty =
                pStatic->GetDifficultyModifier(CSetDifficulty::GetCurrent(), !IsComputerRun()))
        {
            global += *pDifficulty;
        }
    }
}

CStaticModifier CCountry::GetStabilityModifier() const
{
    return ScaledCopy(AccessModifiers(), STATIC_STABILITY);
}

CStaticModifier CCountry::GetPosStabilityModifier() const
{
    return ScaledCopy(AccessModifiers(), STATIC_POSITIVE_STABILITY);
}

CStaticModifier CCountry::GetNegStabilityModifier() const
{
    return ScaledCopy(AccessModifiers(), STATIC_NEGATIVE_STABILITY);
}

CStaticModifier CCountry::GetPrestigeModifier() const
{
    return ScaledCopy(AccessModifiers(), STATIC_PRESTIGE);
}

void CCountry::MaintainTriggeredModifiers()
{
    // Those whose condition now holds join in the database's order; then
    // those whose condition no longer holds leave.
    CTriggeredModifierDataBase const* const pDataBase = CTriggeredModifierDataBase::AccessInstance();
    // Joining entries are announced through worldnews and appended; an entry already held is not
    // appended again.
    for (CTriggeredModifier* const pTriggered : pDataBase->GetModifiers())
    {
        if (!m_TriggeredModifiers.Find(pTriggered).IsValid() && pTriggered->IsValid(m_Tag))
        {
            worldnews::TellTriggeredModifier(*this, *pTriggered, true);
            m_TriggeredModifiers.Append(pTriggered);
        }
    }
    // Lost entries are collected first and removed afterwards so the list is not modified while it
    // is being iterated; each removal is announced before it happens.
    std::vector<CTriggeredModifier*> lost;
    for (CTriggeredModifier* const pTriggered : m_TriggeredModifiers)
    {
        if (!pTriggered->IsValid(m_Tag))
        {
            lost.push_back(pTriggered);
        }
    }
    for (CTriggeredModifier* const pTriggered : lost)
    {
        worldnews::TellTriggeredModifier(*this, *pTriggered, false);
        m_TriggeredModifiers.Remove(pTriggered);
    }
}

void CCountry::AddTemporaryModifier(CString const& name, int32_t days)
{
    // The end date is today plus days, so a duration of 0 still applies for the rest of today,
    // given the >= test in CalculateModifier.
    CRZ5Date end = CCurrentGameState::Today();
    end.AddDays(days);
    CStaticModifierDataBase* const pDatabase = CStaticModifierDataBase::AccessInstance();
    // An unknown name, or a missing database, stores a timed entry with a null modifier;
    // CalculateModifier skips it, but the entry remains until it expires.
    CStaticModifier const* const pModifier = pDatabase != nullptr ? pDatabase->GetStaticModifier(name) : nullptr;
    m_TemporaryModifiers.Append(new CTimedModifier(pModifier, end));
    // Recalculates at once so the new modifier is reflected in the sum immediately.
    CalculateModifier();
}

// Checks only the temporary modifiers, matching by pointer identity rather than by name.
bool CCountry::HasModifier(CStaticModifier const* pModifier) const
{
    for (CTimedModifier const* pTimed : m_TemporaryModifiers)
    {
        if (pTimed->GetModifier() == pModifier)
        {
            return true;
        }
    }
    return false;
}

void CCountry::AddAdvisor(CAdvisor* pAdvisor)
{
    // A null advisor or a full court is ignored without recalculating.
    if (pAdvisor == nullptr || m_Court.GetCount() >= MAX_COURT)
    {
        return;
    }
    m_Court.Append(pAdvisor);
    CalculateModifier();
}

void CCountry::RemoveAdvisor(CAdvisor* pAdvisor)
{
    m_Court.Remove(pAdvisor);
    // The sum is rebuilt so the removed advisor's contribution disappears from it.
    CalculateModifier();
}

// Frees the timed entries this country owns; the sum is not recalculated, so it still contains
// their effects until the next CalculateModifier.
void CCountry::DeleteTemporaryModifiers()
{
    for (CTimedModifier* pTimed : m_TemporaryModifiers)
    {
        delete pTimed;
    }
    m_TemporaryModifiers.RemoveAll();
}
