// The country's rule objects and their setters, its history link, capital, ideas, policies and the booking of money.
#include "game/ai/rz5ai.h"
#include "engine/data/keywordids.h"
#include "game/country/country.h"
#include "game/country/countryhistoryhooks.h"
#include "game/country/monarch.h"
#include "game/rules/building.h"
#include "game/rules/culture.h"
#include "game/rules/government.h"
#include "game/rules/idea.h"
#include "game/rules/policy.h"
#include "game/rules/religion.h"
#include "game/rules/technology.h"
#include "game/rules/technologystatus.h"
#include "game/rules/tradegoods.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"

namespace
{
// Shared by every country, not held per country. It stays null until SetHistoryHooks is called,
// and until then Record and InitRuleTables skip it.
SCountryHistoryHooks const* _pHistoryHooks = nullptr;

// AddIncome adds the listed types to m_CurrentIncome. Every other type returns false here, and
// AddIncome puts it into the treasury at once through ChangeTreasury.
bool IsMonthsIncome(IncomeType type)
{
    switch (type)
    {
    case INCOME_TAX:
    case INCOME_TRADE:
    case INCOME_MANUFACTORY:
    case INCOME_GOLD:
    case INCOME_PRODUCTION:
    case INCOME_VASSAL:
    case INCOME_EXPORT_DUTIES:
    case INCOME_HARBOR_FEES:
        return true;
    default:
        return false;
    }
}
} // namespace

// Replaces the hooks for all countries at once. The pointer is stored as given, so the hooks
// object must stay valid for as long as countries record or are initialised.
void CCountry::SetHistoryHooks(SCountryHistoryHooks const* pHooks)
{
    _pHistoryHooks = pHooks;
}

SCountryHistoryHooks const* CCountry::GetHistoryHooks()
{
    return _pHistoryHooks;
}

// Does nothing unless hooks are set and carry a record function. The entry is stamped with today's
// game date, and the hook sees the country as it is at the moment of the call.
void CCountry::Record(int key, CString const& value)
{
    if (_pHistoryHooks != nullptr && _pHistoryHooks->m_pRecord != nullptr)
    {
        _pHistoryHooks->m_pRecord(*this, key, value, CCurrentGameState::Today());
    }
}

// Each table is sized from its rule database, and a missing database leaves that table empty. The
// history object is made first, when the hooks offer a create function.
void CCountry::InitRuleTables()
{
    if (_pHistoryHooks != nullptr && _pHistoryHooks->m_pCreate != nullptr)
    {
        m_pHistory = _pHistoryHooks->m_pCreate(*this);
    }
    if (CPolicyDataBase const* pPolicies = CPolicyDataBase::GetInstance())
    {
        for (int32_t index = 0; index < pPolicies->GetNumberOfPolicies(); ++index)
        {
            // Adds one new policy per definition, in database order, each at position 0.
            // GetPolicy(index) relies on this order.
            m_Policies.push_back(new CPolicy(pPolicies->GetPolicy(index), 0));
        }
    }
    m_pTechnologyStatus = new CTechnologyStatus(this);
    CreateDistribution();
    CIdeaDataBase const* const pIdeas = CIdeaDataBase::GetInstance();
    // Slots are indexed by an idea's GetIndex and all start as the shared null idea. AddIdea and
    // RemoveIdea keep it that way, so a free slot holds the null idea rather than nullptr.
    m_Ideas.assign(static_cast<size_t>(pIdeas != nullptr ? pIdeas->GetIndexLimit() : 0), CNullIdea::GetNullIdea());
    CReligionDataBase const* const pReligions = CReligionDataBase::GetInstance();
    size_t const religions = static_cast<size_t>(pReligions != nullptr ? pReligions->GetNumberOfReligions() : 0);
    // Tolerance and the province count by religion both use one slot per religion, starting at
    // zero.
    m_Tolerance.assign(religions, CFixedPoint());
    m_NumOfReligionProvinces.assign(religions, 0);
    CBuildingDataBase const* const pBuildings = CBuildingDataBase::GetInstance();
    size_t const buildings = static_cast<size_t>(pBuildings != nullptr ? pBuildings->GetNumberOfBuildings() : 0);
    m_NumOfBuildings.assign(buildings, 0);
    m_NumOfBuildingsUnderConstruction.assign(buildings, 0);
    CTradeGoodsDataBase const* const pGoods = CTradeGoodsDataBase::GetInstance();
    m_NumOfTradeGoodsProducingProvinces.assign(
        static_cast<size_t>(pGoods != nullptr ? pGoods->GetNumberOfTradeGoods() : 0), 0);
}

// A nullptr becomes the null culture, so this setter never leaves the field null. The record is
// written before the assignment, so a hook reading the country still sees the old culture.
void CCountry::SetPrimaryCulture(CCulture const* pCulture, bool record)
{
    if (pCulture == nullptr)
    {
        pCulture = CNullCulture::GetNullCulture();
    }
    if (record)
    {
        Record(KEYWORD_PRIMARY_CULTURE, pCulture->GetTag());
    }
    m_pPrimaryCulture = pCulture;
}

void CCountry::AddAcceptedCulture(CCulture const* pCulture, bool record)
{
    // A missing culture or the null culture is neither recorded nor stored.
    if (pCulture == nullptr || pCulture == CNullCulture::GetNullCulture())
    {
        return;
    }
    if (record)
    {
        Record(KEYWORD_ACCEPTED_CULTURE, pCulture->GetTag());
    }
    m_AcceptedCultures.Append(pCulture);
}

void CCountry::RemoveAcceptedCulture(CCulture const* pCulture, bool record)
{
    // A culture that is not accepted leaves no history entry, so only real removals are recorded.
    if (pCulture == nullptr || !m_AcceptedCultures.Find(pCulture).IsValid())
    {
        return;
    }
    if (record)
    {
        Record(KEYWORD_REMOVE_ACCEPTED_CULTURE, pCulture->GetTag());
    }
    m_AcceptedCultures.Remove(pCulture);
}

// Follows the same pattern as SetPrimaryCulture, but the history value is the religion's key
// rather than a tag.
void CCountry::SetReligion(CReligion* pReligion, bool record)
{
    if (pReligion == nullptr)
    {
        pReligion = CNullReligion::GetNullReligion();
    }
    if (record)
    {
        Record(KEYWORD_RELIGION, pReligion->GetKey());
    }
    m_pReligion = pReligion;
}

void CCountry::SetTechnologyGroup(CTechnologyGroup const* pGroup, bool record)
{
    if (pGroup == nullptr)
    {
        pGroup = CNullTechnologyGroup::GetNullTechnologyGroup();
    }
    if (record)
    {
        Record(KEYWORD_TECHNOLOGY_GROUP, pGroup->GetKey());
    }
    m_pTechnologyGroup = pGroup;
}

void CCountry::SetGovernment(CGovernment const* pGovernment, bool record)
{
    if (pGovernment == nullptr)
    {
        pGovernment = CNullGovernment::GetNullGovernment();
    }
    if (record)
    {
        Record(KEYWORD_GOVERNMENT, pGovernment->GetKey());
    }
    m_pGovernment = pGovernment;
}

bool CCountry::AddIdea(CIdea const* pIdea, bool record)
{
    // A rejected idea returns false and records nothing. In a 10-slot table an idea with index 3
    // goes to slot 3, while index 10 or -1 is refused. Any idea already in the slot is replaced.
    if (pIdea == nullptr || pIdea == CNullIdea::GetNullIdea() || pIdea->GetIndex() < 0 ||
        static_cast<size_t>(pIdea->GetIndex()) >= m_Ideas.size())
    {
        return false;
    }
    if (record)
    {
        // The idea's own keyword is the history key, with "yes" here and "no" in RemoveIdea.
        Record(pIdea->GetKeywordId(), CString("yes"));
    }
    m_Ideas[static_cast<size_t>(pIdea->GetIndex())] = pIdea;
    return true;
}

void CCountry::RemoveIdea(CIdea const* pIdea, bool record)
{
    // HasIdea also proves two things for the write below: the index is in range, and this very
    // idea fills the slot rather than another idea with the same index.
    if (!HasIdea(pIdea))
    {
        return;
    }
    if (record)
    {
        Record(pIdea->GetKeywordId(), CString("no"));
    }
    m_Ideas[static_cast<size_t>(pIdea->GetIndex())] = CNullIdea::GetNullIdea();
}

bool CCountry::HasIdea(CIdea const* pIdea) const
{
    return pIdea != nullptr && pIdea != CNullIdea::GetNullIdea() && pIdea->GetIndex() >= 0 &&
           static_cast<size_t>(pIdea->GetIndex()) < m_Ideas.size() &&
           m_Ideas[static_cast<size_t>(pIdea->GetIndex())] == pIdea;
}

// Finds the first policy whose definition key equals name. The history entry is written under key
// 0 as "name=position", using the position read back after SetPosition. An unknown name returns
// false and records nothing.
bool CCountry::SetPolicyPosition(CString const& name, int32_t position, bool record)
{
    for (CPolicy* pPolicy : m_Policies)
    {
        if (pPolicy->GetPolicyDefinition()->GetKey() == name)
        {
            pPolicy->SetPosition(position);
            if (record)
            {
                Record(0, name + CString("=") + CString(static_cast<int>(pPolicy->GetPosition())));
            }
            return true;
        }
    }
    return false;
}

// An unknown name gives 0, the same value as a known policy at position 0.
int32_t CCountry::GetPolicyPosition(CString const& name) const
{
    for (CPolicy const* pPolicy : m_Policies)
    {
        if (pPolicy->GetPolicyDefinition()->GetKey() == name)
        {
            return pPolicy->GetPosition();
        }
    }
    return 0;
}

void CCountry::SetCurrentMonarch(CMonarch* pMonarch, bool record)
{
    // No ruler is the shared null ruler, never a null pointer: views call through it.
    if (pMonarch == nullptr)
    {
        pMonarch = CNullMonarch::GetNullMonarch();
    }
    // Passing the current ruler again, or passing record as false, writes no history entry.
    bool const changed = record && pMonarch != m_pCurrentMonarch;
    m_pCurrentMonarch = pMonarch;
    // The death test finds the day of the reign's start in the history.
    m_MonarchDate = CRZ5Date();
    if (changed)
    {
        // The history's record takes the new ruler from the country.
        Record(KEYWORD_MONARCH, CString());
    }
}

bool CCountry::SetCapital(int32_t province, bool record)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    int32_t const count = pGame != nullptr ? static_cast<int32_t>(pGame->GetProvinces().size()) : 0;
    // Province 0 always passes, meaning no capital, even without a game state. With 500 provinces,
    // 499 passes, while 500 or -1 returns false without recording.
    if (province < 0 || (province != 0 && province >= count))
    {
        return false;
    }
    if (record)
    {
        // Recorded even when the capital does not change.
        Record(KEYWORD_CAPITAL, CString(static_cast<int>(province)));
    }
    if (province != m_nCapital)
    {
        // The map shows the capital's model on the old seat and the new.
        for (int32_t const seat : {m_nCapital, province})
        {
            // A seat for which no province is returned is skipped.
            if (CProvince const* const pSeat = ProvinceOfCurrentGame(seat))
            {
                pSeat->RequestRedraw(CRZ5Idler::REDRAW_PROVINCE);
            }
        }
    }
    m_nCapital = province;
    return true;
}

void CCountry::AddIncome(IncomeType type, CFixedPoint amount)
{
    if (IsMonthsIncome(type))
    {
        m_CurrentIncome += amount;
    }
    else
    {
        ChangeTreasury(amount);
    }
    // The ledger books every income, whichever of the two paths took it.
    m_Ledger.AddIncome(type, amount);
}

void CCountry::AddExpense(ExpenseType type, CFixedPoint amount)
{
    PayExpense(type, amount);
}

void CCountry::ChangeTreasury(CFixedPoint delta)
{
    m_Treasury += delta;
    // The king's pool follows the treasury (the master's opponents only).
    if (m_pAI != nullptr)
    {
        // The AI receives the delta's raw fixed-point value from Get(), and only when an AI object
        // is attached.
        m_pAI->ChangeTreasury(delta.Get());
    }
}
