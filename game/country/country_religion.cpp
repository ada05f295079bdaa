// The country's state religion: whether and why not it may convert, the defender of the faith's price and claim,
// and the rules of the conversion and claim commands.
#include <cstdint>

#include "engine/text/internationalizedtext.h"
#include "game/commands/religioncommands.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/rules/modifier.h"
#include "game/rules/religion.h"
#include "game/world/defines.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"

namespace
{
// The kind of the country modifier that prices missionaries and the defender's title alike.
constexpr ModifierType MISSIONARY_COST_KIND = 28;

CText Text(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key));
}

bool InConversionList(CReligion const* pFrom, CReligion const* pTo)
{
    if (pFrom == nullptr || pTo == nullptr)
    {
        return false;
    }
    for (CReligion const* pReligion : pFrom->GetConversionList())
    {
        if (pReligion == pTo)
        {
            return true;
        }
    }
    return false;
}

CCountry* CountryOf(CCountryTag const& tag)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !tag.IsValid() || tag.GetID() < 0 ||
        static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}

CReligion* ReligionNamed(CString const& name)
{
    CReligionDataBase* const pDatabase = CReligionDataBase::GetInstance();
    return pDatabase != nullptr && !name.IsEmpty() ? pDatabase->GetReligion(name) : nullptr;
}
} // namespace

bool CCountry::CanConvertToReligion(CReligion const* pReligion) const
{
    if (pReligion == nullptr || !pReligion->IsValid() || m_bForceConverted || pReligion == m_pReligion || m_bAtWar ||
        m_Stability < CFixedPoint())
    {
        return false;
    }
    bool const isDefender = m_pReligion != nullptr && m_pReligion->HasDefender() &&
                            m_pReligion->GetDefender().GetID() == m_Tag.GetID();
    return InConversionList(m_pReligion, pReligion) && !isDefender;
}

CString CCountry::CanConvertToReligionDescription(CReligion const* pReligion) const
{
    if (m_bForceConverted)
    {
        return Text("CONVREL_KINGFORCED").GetString();
    }
    if (pReligion == m_pReligion)
    {
        return Text("CONVREL_SAME").GetString();
    }
    if (m_bAtWar)
    {
        return Text("CONVREL_WAR").GetString();
    }
    if (m_Stability < CFixedPoint())
    {
        return Text("CONVREL_STAB").GetString();
    }
    if (pReligion != nullptr && pReligion->IsValid() && InConversionList(m_pReligion, pReligion))
    {
        if (m_pReligion->HasDefender() && m_pReligion->GetDefender().GetID() == m_Tag.GetID())
        {
            return Text("CONVREL_DEF").GetString();
        }
        return CString();
    }
    CText text = Text("CONVREL_NONLEGAL");
    text.Set(CString("NEW"), pReligion != nullptr ? pReligion->GetName() : CString());
    text.Set(CString("OLD"), m_pReligion != nullptr ? m_pReligion->GetName() : CString());
    return text.GetString();
}

CFixedPoint CCountry::GetDefenderOfFaithCost() const
{
    return CDefines::AccessInstance()->GetValue(CDefines::DEFENDER_OF_FAITH_COST) *
           (CFixedPoint(1) + GetGlobalModifier().GetValue(MISSIONARY_COST_KIND));
}

bool CCountry::CanClaimDefenderOfFaith() const
{
    // The null religion is shared by every country without a faith: it has no title to claim.
    return m_pReligion != nullptr && m_pReligion->IsValid() && !m_pReligion->HasDefender() &&
           m_Treasury >= GetDefenderOfFaithCost();
}

void CCountry::ExecuteClaimDefenderOfFaith()
{
    // The price is the one the claim was checked against, before the title's own modifier applies.
    CFixedPoint const cost = GetDefenderOfFaithCost();
    m_pReligion->SetDefender(m_Tag);
    CalculateModifier();
    CalcMaxManpower();
    if (!IsComputerRun())
    {
        AddExpense(EXPENSE_MISSIONARIES, cost);
    }
}

void CCountry::ExecuteConvert(CReligion* pReligion)
{
    SetReligion(pReligion, true);
    CalculateModifier();
    CalcMaxManpower();
    if (CCurrentGameState* const pGame = CCurrentGameState::GetInstance())
    {
        pGame->AccessPapacy().DetermineController();
    }
}

// The commands

bool CClaimDefender::IsValid() const
{
    CCountry const* const pCountry = CountryOf(GetCountry());
    return pCountry != nullptr && pCountry->CanClaimDefenderOfFaith();
}

void CClaimDefender::Execute()
{
    CountryOf(GetCountry())->ExecuteClaimDefenderOfFaith();
}

bool CConvert::IsValid() const
{
    CCountry const* const pCountry = CountryOf(GetCountry());
    return pCountry != nullptr && pCountry->CanConvertToReligion(ReligionNamed(GetReligion()));
}

void CConvert::Execute()
{
    CountryOf(GetCountry())->ExecuteConvert(ReligionNamed(GetReligion()));
}
