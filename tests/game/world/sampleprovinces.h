// Provinces of the bundled sample world by their ids, for the tests that play in it.
#pragma once

#include <cstdint>

namespace sampleprovinces
{
constexpr int32_t CORVALLAN_LAND = 12;
constexpr int32_t VAUMARRE = 18;
constexpr int32_t CASTRELLE = 19;
// Corvalle's capital.
constexpr int32_t CORVAY = 20;
// Serrane's capital.
constexpr int32_t SERRANCE = 26;
constexpr int32_t BREVAUX = 27;
constexpr int32_t ANSARNE = 28;
constexpr int32_t LUNESSE = 34;
constexpr int32_t ARDEVAINE = 35;
// Vellise's capital, a fort.
constexpr int32_t VELLISE = 36;
constexpr int32_t OSSAMAR = 54;
// Unowned native lands of Isquen.
constexpr int32_t NATIVE_LAND = 60;
// The merchant republic's colony.
constexpr int32_t REPUBLICS_COLONY = 69;
constexpr int32_t SAFFA = 69;
// The sea zone off Serrance.
constexpr int32_t WESTERING_SEA = 73;
} // namespace sampleprovinces
