// The command line of the headless simulator: what to run and where, read and checked.
#pragma once

#include <cstdint>
#include <string>

#include "game/world/date.h"

struct SSimulatorOptions
{
    // The data folder as given (relative to the folder the program started
    // in), or empty for the data folder beside the program.
    std::string m_DataFolder;
    int32_t m_nDays = 365;
    CRZ5Date m_Start = CRZ5Date(1453, 4, 29);
    // 0: no digests on the way.
    int32_t m_nDigestEvery = 0;
};

// Reads "--data DIR", "--days N", "--start DATE" and "--digest-every N".
// False, with one line saying what is wrong, for anything else.
bool ReadSimulatorOptions(int argc, char const* const* argv, SSimulatorOptions& options, std::string& problem);
