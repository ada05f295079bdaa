// CInGameIdler::OnAlertAction: what a click on an alert of the alert bar opens.
#include <array>

#include "views/ingame/ingameidler.h"
#include "views/messages/alertmanager.h"

// Opens the view that answers a clicked alert. The selection is cleared first, then the alert
// number is looked up in a fixed table of eight rows, each pairing an alert with a member function
// of the idler, and the first matching row's view is called. An alert with no row only clears the
// selection. Two alerts lead to the economy, two to the policies and two to the leader view.
void CInGameIdler::OnAlertAction(int32_t alert)
{
    DeselectAll();
    struct SAlertRow
    {
        int32_t m_nAlert;
        void (CInGameIdler::*m_pView)();
    };
    static constexpr std::array<SAlertRow, 8> ALERTS = {{
        {CAlertManager::ALERT_DEFICITS, &CInGameIdler::ViewEconomy},
        {CAlertManager::ALERT_CAN_CHANGE_SLIDER, &CInGameIdler::ViewPolicies},
        {CAlertManager::ALERT_LOW_MAINTENANCE, &CInGameIdler::ViewMilitary},
        {CAlertManager::ALERT_ADVISOR_SLOT, &CInGameIdler::ViewCourt},
        {CAlertManager::ALERT_IDEA_SLOT, &CInGameIdler::ViewPolicies},
        {CAlertManager::ALERT_LOAN_DUE, &CInGameIdler::ViewEconomy},
        {CAlertManager::ALERT_ARMY_TRADITION_NO_GENERAL, &CInGameIdler::ViewLeader},
        {CAlertManager::ALERT_NAVY_TRADITION_NO_ADMIRAL, &CInGameIdler::ViewLeader},
    }};
    for (SAlertRow const& row : ALERTS)
    {
        if (alert == row.m_nAlert)
        {
            (this->*row.m_pView)();
            return;
        }
    }
}
