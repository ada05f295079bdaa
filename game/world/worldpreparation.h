// The steps that bring a world set up from its history, or loaded from a save, into a playable state before its first day.
#pragma once

#include <cstdint>

class CProvince;
class CRZ5Date;

namespace worldpreparation
{
// How many steps a new game raises a province's winter: by the climate's severity (1 mild, 2 normal,
// 3 severe) and the start's month, counted from 0 for January.
int32_t WinterSteps(int32_t severity, int32_t month);

// A province the rebels hold at the start: the latest change of its history that gave them control, and the
// dated entry that holds it, move to the date. False when its history holds no such change.
bool RedateRebelControl(CProvince& province, CRZ5Date const& date);
} // namespace worldpreparation
