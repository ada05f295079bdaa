// The defines: their defaults, reading defines.txt and looking values up.
#include "game/world/defines.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "game/rules/datafilereader.h"

// Empty until AccessInstance first runs, and emptied again by UninitialiseInstance.
std::unique_ptr<CDefines> CDefines::_pInstance;

namespace
{
// A default written as a decimal becomes thousandths as a float converts.
CFixedPoint Decimal(float value)
{
    return CFixedPoint(value);
}
} // namespace

// Each array is sized by its NO_OF_ count, one slot per named index. A slot not assigned below
// keeps the value the array's construction gives it.
CDefines::CDefines()
    : m_Economy(NO_OF_ECONOMY_DEFINES)
    , m_Military(NO_OF_MILITARY_DEFINES)
    , m_Diplomacy(NO_OF_DIPLOMACY_DEFINES)
    , m_Country(NO_OF_COUNTRY_DEFINES)
{
    m_Country[ADVISOR_DEATH_YEARS] = 20;
    m_Country[ADVISOR_MAX_AGE] = 30;
    m_Country[CULTURE_LOSS_SHARE] = Decimal(0.1f);
    m_Country[CULTURE_GAIN_SHARE] = Decimal(0.2f);
    m_Country[MONARCH_DEATH_BASE] = 10;
    m_Country[BADBOY_LIMIT_BASE] = 30;
    m_Country[START_INFLATION_FACTOR] = Decimal(0.1f);
    m_Country[CORE_LOSS_YEARS] = 50;
    m_Country[CORE_GAIN_YEARS] = 25;
    m_Country[MONARCH_DEATH_BATTLE] = 100;
    m_Country[TECH_SPREAD_PER_LEVEL] = Decimal(0.125f);
    m_Country[TECH_SPREAD_MAX] = 100;
    m_Country[POPULATION_GROWTH] = Decimal(0.03f);

    m_Economy[ADVISOR_COST] = Decimal(0.1f);
    m_Economy[MERCHANT_ARRIVAL_VALUE] = Decimal(-0.01f);
    m_Economy[MONOPOLY_MERCHANTS] = 6;
    m_Economy[MAX_MERCHANTS] = 20;
    m_Economy[ECONOMY_DEFINE_4] = 100;
    m_Economy[PROVINCES_PER_CENTER] = 35;
    m_Economy[GOLD_SHARE_THRESHOLD] = Decimal(0.4f);
    m_Economy[GOLD_INFLATION_FACTOR] = Decimal(0.003f);
    m_Economy[BANKRUPTCY_YEARS] = 5;
    m_Economy[WAR_TAX_MONTHS] = 12;
    m_Economy[BANK_LOAN_MIN_INTEREST] = 5;
    m_Economy[LAND_MAINTENANCE_FACTOR] = Decimal(0.1f);
    m_Economy[NAVAL_MAINTENANCE_FACTOR] = Decimal(0.025f);
    m_Economy[MERCHANT_COST] = 10;
    m_Economy[MERCHANT_TIME_PER_DISTANCE] = Decimal(0.25f);
    m_Economy[MERCHANT_PLACEMENT_CHANCE] = Decimal(0.35f);
    m_Economy[MERCHANT_COMPETE_CHANCE] = Decimal(0.5f);
    // PROVINCE_SALE_FACTOR has no default: it is 0 unless the file sets it.
    m_Economy[BUILDING_DESCRIPTION_VALUE] = 6;
    m_Economy[COLONIST_COST] = 50;
    m_Economy[COLONIST_COST_DISTANCE] = 400;
    m_Economy[COLONIST_TIME_PER_DISTANCE] = Decimal(0.6f);
    m_Economy[COLONIST_CHANCE] = Decimal(0.35f);
    m_Economy[MISSIONARY_COST] = 100;
    m_Economy[MISSIONARY_TIME_BASE] = 720;
    m_Economy[MISSIONARY_TIME_PER_DISTANCE] = 2;

    m_Military[GARRISON_PER_FORT_LEVEL] = 1000;
    m_Military[SIEGE_DEFENDER_FACTOR] = Decimal(0.1f);
    m_Military[SIEGE_ATTACKER_FACTOR] = Decimal(0.01f);
    m_Military[SIEGE_PHASE] = 4;
    m_Military[MANPOWER_PER_REGIMENT] = 1;
    m_Military[MAX_MANPOWER_FACTOR] = 2;
    m_Military[SPEED_INFANTRY] = 1;
    m_Military[SPEED_CAVALRY] = Decimal(1.5f);
    m_Military[SPEED_ARTILLERY] = Decimal(0.75f);
    m_Military[SPEED_BIG_SHIP] = 1;
    m_Military[SPEED_LIGHT_SHIP] = Decimal(1.5f);
    m_Military[SPEED_GALLEY] = Decimal(0.75f);
    m_Military[SPEED_TRANSPORT] = 1;
    // Listed in the sub-unit order of MilitaryDefines: entry k goes to COST_INFANTRY + k and to
    // TIME_INFANTRY + k.
    int const costs[] = {9, 21, 30, 50, 20, 10, 12};
    int const times[] = {60, 90, 120, 365, 180, 180, 180};
    // The bound 7 matches both lists and the seven sub-unit slots of each kind. For example, type
    // 3 writes COST_BIG_SHIP (16) = 50 and TIME_BIG_SHIP (23) = 365.
    for (int32_t type = 0; type < 7; ++type)
    {
        m_Military[COST_INFANTRY + type] = costs[type];
        m_Military[TIME_INFANTRY + type] = times[type];
    }
    m_Military[LAND_MAINTENANCE_DIVISOR] = 2;
    m_Military[REINFORCE_RATE] = Decimal(0.05f);
    m_Military[REPAIR_RATE] = Decimal(0.1f);
    m_Military[COMBAT_RESULT_FACTOR] = Decimal(0.3f);
    m_Military[LEADER_FACTOR] = Decimal(0.2f);

    m_Diplomacy[DEFENDER_OF_FAITH_COST] = 1000;
    m_Diplomacy[BRIBE_FAIL_PRESTIGE] = Decimal(0.01f);
    m_Diplomacy[BRIBE_SUCCESS_PRESTIGE] = Decimal(0.01f);
    m_Diplomacy[BRIBE_PRICE_BASE] = 50;
    m_Diplomacy[BRIBE_PRICE_2] = 10;
    m_Diplomacy[BRIBE_PRICE_3] = 5;
    m_Diplomacy[CARDINAL_DEATH_ODDS] = 3000;
}

CDefines* CDefines::AccessInstance()
{
    // Built with the defaults only; Init must run on it for the file's values to apply.
    if (_pInstance == nullptr)
    {
        _pInstance = std::make_unique<CDefines>();
    }
    return _pInstance.get();
}

void CDefines::UninitialiseInstance()
{
    // The next AccessInstance builds a fresh object with the defaults, so values read from the
    // file are gone until Init runs again.
    _pInstance.reset();
}

void CDefines::Init(CString const& path)
{
    CDataFileReader reader(path);
    // Statements read from the file overwrite the defaults the constructor set.
    Read(reader);
}

// Shared by the four GetValue overloads. The enums also hold the NO_OF_ counts, so
// GetValue(NO_OF_COUNTRY_DEFINES) asks for index 13 of 13 slots and gets a default CFixedPoint.
CFixedPoint CDefines::At(CArray<CFixedPoint> const& values, int32_t index)
{
    // Callers pass the named indices; anything else reads as no value.
    if (index < 0 || index >= static_cast<int32_t>(values.size()))
    {
        return CFixedPoint();
    }
    return values[index];
}

CFixedPoint CDefines::GetValue(CountryDefines index) const
{
    return At(m_Country, index);
}

CFixedPoint CDefines::GetValue(EconomyDefines index) const
{
    return At(m_Economy, index);
}

CFixedPoint CDefines::GetValue(MilitaryDefines index) const
{
    return At(m_Military, index);
}

CFixedPoint CDefines::GetValue(DiplomacyDefines index) const
{
    return At(m_Diplomacy, index);
}

void CDefines::ReadMember(CReader& reader, int key)
{
    CArray<CFixedPoint>* pValues = nullptr;
    // Only the four section keywords pick an array. Any other key's value is skipped as one token,
    // so reading goes on with the next statement.
    switch (key)
    {
    case KEYWORD_COUNTRY: pValues = &m_Country; break;
    case KEYWORD_ECONOMY: pValues = &m_Economy; break;
    case KEYWORD_MILITARY: pValues = &m_Military; break;
    case KEYWORD_DIPLOMACY: pValues = &m_Diplomacy; break;
    default:
        reader.SkipToken();
        return;
    }
    // Position n of the list lands on enum index n of the chosen array. For example, the third
    // number under military sets SIEGE_ATTACKER_FACTOR.
    reader.ReadUniformIntoArray(*pValues);
}
