// CCountry's court: the advisors' modifiers, their monthly wages and deaths, and their return to the pools.
#include "game/country/country.h"

#include "game/commands/countrycommands.h"
#include "game/country/ledger.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/gamestate.h"

void CCountry::AddCourtModifiers(CModifier& global)
{
    for (CAdvisor* pAdvisor : m_Court)
    {
        // An empty seat (the null advisor, shared by every game) adds nothing.
        if (!pAdvisor->IsValid())
        {
            continue;
        }
        pAdvisor->CalculateModifier();
        global += pAdvisor->GetModifier();
    }
}

void CCountry::PayCourt()
{
    CRZ5Date const today = CCurrentGameState::Today();
    // The walk goes over a copy: the dead leave the court on the way.
    CList<CAdvisor*> const court = m_Court;
    for (CAdvisor* pAdvisor : court)
    {
        if (!pAdvisor->IsValid())
        {
            continue;
        }
        if (pAdvisor->ShouldDie(today))
        {
            RemoveAdvisor(pAdvisor);
            pAdvisor->OnDeath(m_Tag);
        }
        else
        {
            AddExpense(EXPENSE_COURT, pAdvisor->GetMonthlyCost(m_Tag));
        }
    }
}

void CCountry::ReturnCourtToPools()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    while (!m_Court.IsEmpty())
    {
        CAdvisor* const pAdvisor = *m_Court.GetHead();
        RemoveAdvisor(pAdvisor);
        // An empty seat (the null advisor) belongs to no pool.
        if (pGame != nullptr && pAdvisor->IsValid())
        {
            pGame->AccessAdvisorManagement().AddAdvisor(pAdvisor);
        }
    }
}

namespace
{
// Seats of a court.
constexpr int32_t COURT_SEATS = 3;

} // namespace

bool CCountry::CanChangeAdvisor(int32_t seat, CAdvisor const* pAdvisor) const
{
    if (seat < 0 || seat >= COURT_SEATS || !Exists())
    {
        return false;
    }
    if (pAdvisor == nullptr)
    {
        return true;
    }
    if (seat >= m_Court.GetCount() && !CanAddAdvisor())
    {
        return false;
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !pAdvisor->IsValid() || m_Court.Find(const_cast<CAdvisor*>(pAdvisor)) != m_Court.end())
    {
        return false;
    }
    CAdvisorPool* const pPool = pGame->AccessAdvisorManagement().GetAvailable(m_Tag);
    return pPool != nullptr && pPool->Find(const_cast<CAdvisor*>(pAdvisor)) != pPool->end() && pAdvisor->CanHire(m_Tag);
}

void CCountry::ChangeAdvisor(int32_t seat, CAdvisor* pAdvisor)
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !CanChangeAdvisor(seat, pAdvisor))
    {
        return;
    }
    CAdvisorManagement& pools = pGame->AccessAdvisorManagement();
    // The seat's holder, counted along the court; none past its end.
    auto holder = m_Court.begin();
    for (int32_t index = 0; index < seat && holder != m_Court.end(); ++index)
    {
        ++holder;
    }
    CAdvisor* const pHolder = holder != m_Court.end() ? *holder : nullptr;
    if (pAdvisor == nullptr)
    {
        // Only an advisor leaves: an empty seat has nobody to send away.
        if (pHolder == nullptr || !pHolder->IsValid())
        {
            return;
        }
        m_Court.Remove(holder);
        pools.AddAdvisor(pHolder);
        m_Court.Append(CNullAdvisor::GetNullAdvisor());
        CalculateModifier();
        return;
    }
    pAdvisor->CalculateModifier();
    pools.RemoveAdvisor(pAdvisor);
    if (pHolder != nullptr)
    {
        m_Court.Remove(holder);
        // The empty seat's null advisor belongs to no pool.
        if (pHolder->IsValid())
        {
            pools.AddAdvisor(pHolder);
        }
    }
    m_Court.Append(pAdvisor);
    if (!pGame->IsControllerAI(m_Tag))
    {
        AddExpense(EXPENSE_ADVISOR_HIRE, pAdvisor->GetPurchaseCost(m_Tag, CCurrentGameState::Today()));
    }
    CalculateModifier();
}

bool CChangeAdvisorCommand::IsValid() const
{
    CCountry const* const pCountry = CountryOfCurrentGame(GetCountry());
    if (pCountry == nullptr)
    {
        return false;
    }
    CAdvisor const* const pAdvisor = GetAdvisor().GetID().IsNull() ? nullptr : GetAdvisor().GetPtr();
    if (!GetAdvisor().GetID().IsNull() && pAdvisor == nullptr)
    {
        return false;
    }
    return pCountry->CanChangeAdvisor(GetSeat(), pAdvisor);
}

void CChangeAdvisorCommand::Execute()
{
    if (CCountry* const pCountry = CountryOfCurrentGame(GetCountry()))
    {
        pCountry->ChangeAdvisor(GetSeat(), GetAdvisor().GetID().IsNull() ? nullptr : GetAdvisor().GetPtr());
    }
}
