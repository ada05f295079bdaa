// The running numbers of historical leader, advisor and set-up unit identities.
#include "game/world/historicalindices.h"

namespace
{
int32_t _nLeaderIndex = 1;
int32_t _nAdvisorIndex = 1;
int32_t _nStartUnitIndex = 1;
} // namespace

namespace historicalindices
{
int32_t GetLeaderIndex() { return _nLeaderIndex; }
void SetLeaderIndex(int32_t index) { _nLeaderIndex = index; }
int32_t GetAdvisorIndex() { return _nAdvisorIndex; }
void SetAdvisorIndex(int32_t index) { _nAdvisorIndex = index; }
int32_t GetStartUnitIndex() { return _nStartUnitIndex; }
void SetStartUnitIndex(int32_t index) { _nStartUnitIndex = index; }

void Reset()
{
    _nLeaderIndex = 1;
    _nAdvisorIndex = 1;
    _nStartUnitIndex = 1;
}
} // namespace historicalindices
