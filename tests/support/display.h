// Whether the tests run with a display to open windows on: suites of windowed programs skip without one.
#pragma once

#include <cstdlib>

namespace support
{
inline bool HasDisplay()
{
    char const* const pDisplay = std::getenv("DISPLAY");
    return pDisplay != nullptr && *pDisplay != '\0';
}
} // namespace support
