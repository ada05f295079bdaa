// The chronicle's local draws: a generator of its own seeded from the told object, and numbered keys drawn from it.
#pragma once

#include <cstdint>

#include "engine/core/random.h"
#include "engine/core/text.h"

namespace chronicle
{
class CDraws
{
public:
    explicit CDraws(uint32_t seed) { m_Generator.Seed(seed); }
    // n of k: the next value modulo k, plus 1.
    int Of(int k) { return m_Generator.GetInteger() % k + 1; }
    // The text of the family's key numbered n of k ("bg_time_" and 7 give one of "bg_time_1" to "bg_time_7").
    CString KeyOf(char const* prefix, int k) { return KeyOf(CString(prefix), k); }
    CString KeyOf(CString const& prefix, int k);

private:
    CSimpleRandom m_Generator;
};
} // namespace chronicle
