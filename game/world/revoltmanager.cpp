// CRevoltManager: the identity counter of rebel and native forces.
#include "game/world/revoltmanager.h"

CRevoltManager& CRevoltManager::AccessInstance()
{
    static CRevoltManager _Instance;
    return _Instance;
}

CID CRevoltManager::GetNewRebelID()
{
    return CID(IDENTITY_TYPE, m_nRebelIDIndex++);
}
