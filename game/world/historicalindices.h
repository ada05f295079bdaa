// The running numbers of historical identities that the save game keeps for objects not built yet: military leaders, advisors and set-up units.
#pragma once

#include <cstdint>

namespace historicalindices
{
// Each starts at 1 and goes back to 1 with Reset.
int32_t GetLeaderIndex();
void SetLeaderIndex(int32_t index);
int32_t GetAdvisorIndex();
void SetAdvisorIndex(int32_t index);
int32_t GetStartUnitIndex();
void SetStartUnitIndex(int32_t index);
void Reset();
} // namespace historicalindices
