// CDefines: the game's tunable numbers, four arrays of fixed-point values read by position from defines.txt.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"

class CReader;

class CDefines : public CPersistent
{
public:
    enum CountryDefines : int32_t
    {
        ADVISOR_DEATH_YEARS = 0,
        ADVISOR_MAX_AGE = 1,
        CULTURE_LOSS_SHARE = 2,
        CULTURE_GAIN_SHARE = 3,
        MONARCH_DEATH_BASE = 4,
        BADBOY_LIMIT_BASE = 5,
        START_INFLATION_FACTOR = 6,
        CORE_LOSS_YEARS = 7,
        CORE_GAIN_YEARS = 8,
        MONARCH_DEATH_BATTLE = 9,
        TECH_SPREAD_PER_LEVEL = 10,
        TECH_SPREAD_MAX = 11,
        POPULATION_GROWTH = 12,
        NO_OF_COUNTRY_DEFINES = 13,
    };
    enum EconomyDefines : int32_t
    {
        ADVISOR_COST = 0,
        MERCHANT_ARRIVAL_VALUE = 1,
        MONOPOLY_MERCHANTS = 2,
        MAX_MERCHANTS = 3,
        ECONOMY_DEFINE_4 = 4,
        PROVINCES_PER_CENTER = 5,
        GOLD_SHARE_THRESHOLD = 6,
        GOLD_INFLATION_FACTOR = 7,
        BANKRUPTCY_YEARS = 8,
        WAR_TAX_MONTHS = 9,
        BANK_LOAN_MIN_INTEREST = 10,
        LAND_MAINTENANCE_FACTOR = 11,
        NAVAL_MAINTENANCE_FACTOR = 12,
        MERCHANT_COST = 13,
        MERCHANT_TIME_PER_DISTANCE = 14,
        MERCHANT_PLACEMENT_CHANCE = 15,
        MERCHANT_COMPETE_CHANCE = 16,
        PROVINCE_SALE_FACTOR = 17,
        BUILDING_DESCRIPTION_VALUE = 18,
        COLONIST_COST = 19,
        COLONIST_COST_DISTANCE = 20,
        COLONIST_TIME_PER_DISTANCE = 21,
        COLONIST_CHANCE = 22,
        MISSIONARY_COST = 23,
        MISSIONARY_TIME_BASE = 24,
        MISSIONARY_TIME_PER_DISTANCE = 25,
        NO_OF_ECONOMY_DEFINES = 26,
    };
    // Sub-unit types in index order: infantry, cavalry, artillery, big ship,
    // light ship, galley, transport.
    enum MilitaryDefines : int32_t
    {
        GARRISON_PER_FORT_LEVEL = 0,
        SIEGE_DEFENDER_FACTOR = 1,
        SIEGE_ATTACKER_FACTOR = 2,
        SIEGE_PHASE = 3,
        MANPOWER_PER_REGIMENT = 4,
        MAX_MANPOWER_FACTOR = 5,
        SPEED_INFANTRY = 6,
        SPEED_CAVALRY = 7,
        SPEED_ARTILLERY = 8,
        SPEED_BIG_SHIP = 9,
        SPEED_LIGHT_SHIP = 10,
        SPEED_GALLEY = 11,
        SPEED_TRANSPORT = 12,
        COST_INFANTRY = 13,
        COST_CAVALRY = 14,
        COST_ARTILLERY = 15,
        COST_BIG_SHIP = 16,
        COST_LIGHT_SHIP = 17,
        COST_GALLEY = 18,
        COST_TRANSPORT = 19,
        TIME_INFANTRY = 20,
        TIME_CAVALRY = 21,
        TIME_ARTILLERY = 22,
        TIME_BIG_SHIP = 23,
        TIME_LIGHT_SHIP = 24,
        TIME_GALLEY = 25,
        TIME_TRANSPORT = 26,
        LAND_MAINTENANCE_DIVISOR = 27,
        REINFORCE_RATE = 28,
        REPAIR_RATE = 29,
        COMBAT_RESULT_FACTOR = 30,
        LEADER_FACTOR = 31,
        NO_OF_MILITARY_DEFINES = 32,
    };
    enum DiplomacyDefines : int32_t
    {
        DEFENDER_OF_FAITH_COST = 0,
        BRIBE_FAIL_PRESTIGE = 1,
        BRIBE_SUCCESS_PRESTIGE = 2,
        BRIBE_PRICE_BASE = 3,
        BRIBE_PRICE_2 = 4,
        BRIBE_PRICE_3 = 5,
        CARDINAL_DEATH_ODDS = 6,
        NO_OF_DIPLOMACY_DEFINES = 7,
    };

    // Every position at its default.
    CDefines();

    // The singleton, made with the defaults on first use.
    static CDefines* AccessInstance();
    static void UninitialiseInstance();

    // Reads the file at the path over the values; raises CFileException when
    // it cannot be opened.
    void Init(CString const& path);

    // The value at the index; an index outside the array gives 0.
    CFixedPoint GetValue(CountryDefines index) const;
    CFixedPoint GetValue(EconomyDefines index) const;
    CFixedPoint GetValue(MilitaryDefines index) const;
    CFixedPoint GetValue(DiplomacyDefines index) const;

    // "country", "economy", "military" and "diplomacy": each a list that
    // overwrites its array from index 0; values past the end are dropped.
    // Other keys are passed over.
    void ReadMember(CReader& reader, int key) override;

private:
    static CFixedPoint At(CArray<CFixedPoint> const& values, int32_t index);

    CArray<CFixedPoint> m_Economy;
    CArray<CFixedPoint> m_Military;
    CArray<CFixedPoint> m_Diplomacy;
    CArray<CFixedPoint> m_Country;

    static std::unique_ptr<CDefines> _pInstance;
};
