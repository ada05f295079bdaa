// CAdvisorManagement: the pools per technology group.
#include "game/world/advisormanagement.h"

CAdvisorManagement::CAdvisorManagement(int32_t numberOfGroups)
{
    for (int32_t group = 0; group < numberOfGroups; ++group)
    {
        m_Pools.push_back(new CAdvisorPool());
    }
}

CAdvisorManagement::~CAdvisorManagement()
{
    for (CAdvisorPool* pPool : m_Pools)
    {
        delete pPool;
    }
}

void CAdvisorManagement::Clear()
{
    for (CAdvisorPool* pPool : m_Pools)
    {
        pPool->RemoveAll();
    }
}

void CAdvisorManagement::MonthlyUpdate()
{
    // Advisors die and arrive once advisors are built.
}
