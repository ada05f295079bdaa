// A country's idea slots: the ideas it holds, in the order of their indices, fill its first slots; the
// technology's allowance of ideas sets how many slots there are.
#pragma once

#include <cstdint>

class CCountry;
class CIdea;

namespace ideaslots
{
// The technology's allowance of ideas, or the ideas held when the country
// holds more (a history may give more than the allowance).
int32_t CountSlots(CCountry const& country);
// The idea in the slot; null for an empty slot or one outside the slots.
CIdea const* GetIdeaInSlot(CCountry const& country, int32_t slot);
} // namespace ideaslots
