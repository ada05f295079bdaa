// Case-insensitive comparison of C strings.
#include "port/platform/stringcompare.h"

#include <gtest/gtest.h>

namespace
{
TEST(Stricmp, ComparesAfterLowering)
{
    struct SCase
    {
        char const* a;
        char const* b;
        int nResult;
    };
    SCase const cases[] = {
        {"yes", "YES", 0},   {"Yes", "yes", 0},  {"", "", 0},       {"a", "b", -1},
        {"B", "a", 1},       {"abc", "ab", 1},   {"ab", "abc", -1}, {"", "a", -1},
        // Lowering comes first: "A" is 'a' (97), which is above '[' (91).
        {"A", "[", 1},       {"[", "a", -1},
        // Bytes above 0x7F compare as unsigned values and are not lowered.
        {"\xE9", "a", 1},    {"\xC9", "\xE9", -1},
        {nullptr, "", 0},    {nullptr, "a", -1}, {"a", nullptr, 1},
    };
    for (SCase const& c : cases)
    {
        EXPECT_EQ(stricmp(c.a, c.b), c.nResult) << (c.a ? c.a : "(null)") << " / " << (c.b ? c.b : "(null)");
    }
}
}
