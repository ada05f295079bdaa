// CInGameIdler::OnAlertAction: what a click on an alert of the alert bar opens.
#include "views/ingame/ingameidler.h"

void CInGameIdler::OnAlertAction(int32_t /*alert*/)
{
    DeselectAll();
}
