// CEventManager: the daily test of events.
#include "game/script/eventmanager.h"

CEventManager& CEventManager::AccessInstance()
{
    static CEventManager _Instance;
    return _Instance;
}

void CEventManager::ProcessDaily()
{
    // Events fire once the event files are read.
}
