// CCountry's court: the advisors' modifiers, their monthly wages and deaths, and their return to the pools.
#include "game/country/country.h"

#include "game/country/ledger.h"
#include "game/world/advisor.h"
#include "game/world/advisormanagement.h"
#include "game/world/gamestate.h"

void CCountry::AddCourtModifiers(CModifier& global)
{
    for (CAdvisor* pAdvisor : m_Court)
    {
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
        if (pGame != nullptr)
        {
            pGame->AccessAdvisorManagement().AddAdvisor(pAdvisor);
        }
    }
}
