// The advisor pools: CAdvisorPool, the advisors waiting for a court, and CAdvisorManagement, one pool per technology group.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/data/persistent.h"

class CAdvisor;

// Does not own its advisors.
class CAdvisorPool : public CPersistent, public CList<CAdvisor*>
{
};

class CAdvisorManagement : public CPersistent
{
public:
    // One empty pool per technology group; the groups come with the technology database.
    explicit CAdvisorManagement(int32_t numberOfGroups = 0);
    CAdvisorManagement(CAdvisorManagement const&) = delete;
    CAdvisorManagement& operator=(CAdvisorManagement const&) = delete;
    ~CAdvisorManagement() override;

    int32_t GetNumberOfPools() const { return static_cast<int32_t>(m_Pools.size()); }
    // Empties every pool; the advisors stay.
    void Clear();
    // Deaths and arrivals of advisors.
    void MonthlyUpdate();

private:
    CArray<CAdvisorPool*> m_Pools; // owned
};
