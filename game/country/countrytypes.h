// The small enumerations of the country subsystem: leader and envoy kinds, unit colour slots.
#pragma once

#include <cstdint>

enum LeaderType : int32_t
{
    LEADER_GENERAL = 0,
    LEADER_ADMIRAL = 1,
    LEADER_CONQUISTADOR = 2,
    LEADER_EXPLORER = 3,
    NO_OF_LEADER_TYPES = 4,
};

enum EnvoyType : int32_t
{
    ENVOY_COLONISTS = 0,
    ENVOY_MERCHANTS = 1,
    ENVOY_MISSIONARIES = 2,
    ENVOY_SPIES = 3,
    ENVOY_DIPLOMATS = 4,
    NO_OF_ENVOY_TYPES = 5,
};
