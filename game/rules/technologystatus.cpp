// A country's technology: levels, research, costs, the merged effects of its levels and their descriptions.
#include "game/rules/technologystatus.h"

#include <cstdio>

#include <vector>

#include "engine/data/parser.h"
#include "engine/data/token.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/military/subunit.h"
#include "game/rules/modifier.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
// Research per year between two levels.
int32_t const COST_PER_YEAR = 250;

// Wraps a raw underlying value as a fixed-point number in thousandths, so 500 stands for 0.5 and
// 100 for 0.1.
CFixedPoint TechnologyStatusThousandths(int32_t raw)
{
    CFixedPoint value;
    value.SetUnderlyingValue(raw);
    return value;
}

// Ties return b; either way the result is the same value.
CFixedPoint Larger(CFixedPoint a, CFixedPoint b)
{
    return a > b ? a : b;
}

// Without a game state the year is 1, so year-based costs and GetYearsAhead still give a number.
int32_t CurrentYear()
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    return pGameState != nullptr ? pGameState->GetDate().GetYear() : 1;
}

CString Line(char const* key)
{
    return CCreateText(__FILE__, __LINE__)(CString(key)).GetString();
}

CString LineWith(char const* key, char const* parameter, CString const& value)
{
    CText text = CCreateText(__FILE__, __LINE__)(CString(key));
    text.Set(CString(parameter), value);
    return text.GetString();
}

// The tokens of a block up to its closing brace, which is taken too; nested blocks and a cut block count as damage.
struct SBlockTokens
{
    std::vector<CToken> m_Tokens;
    bool m_bNested = false;
    bool m_bClosed = false;
};

// Reads until the list end at depth 0 or the file end. Only depth-0 tokens are kept, so anything
// inside an inner brace pair is dropped and only m_bNested records that it was there.
SBlockTokens ReadBlockTokens(CReader& reader)
{
    SBlockTokens block;
    int32_t depth = 0;
    while (!reader.IsAtFileEnd() && !(depth == 0 && reader.IsAtListEnd()))
    {
        reader.ReadToken();
        CToken const& token = reader.GetLast();
        if (token.Match(TOKEN_OPEN_BRACE))
        {
            ++depth;
            block.m_bNested = true;
        }
        else if (token.Match(TOKEN_CLOSE_BRACE))
        {
            --depth;
        }
        else if (depth == 0)
        {
            block.m_Tokens.push_back(token);
        }
    }
    // The block counts as closed only when reading stopped at the list end at depth 0, not at the
    // end of the file.
    block.m_bClosed = depth == 0 && !reader.IsAtFileEnd();
    // Consumes the closing brace so that the caller's reader continues after the block.
    reader.ReadToken();
    return block;
}

// Multiplies by 100 and prints with a sign and no decimals, so a difference of 0.05 becomes "+5%".
CString Percentage(CFixedPoint difference)
{
    char buffer[32];
    std::snprintf(buffer, sizeof(buffer), "%+.f%%", static_cast<double>(difference.Get() * 100.0f));
    return CString(buffer);
}
} // namespace

// The per-table arrays are sized to the tables the database knows now, with every level at 0 and
// no progress. A table the status was not sized for is ignored through HasTable. ClearEffects
// zeroes the flags that the base constructor sized.
CTechnologyStatus::CTechnologyStatus(CCountry* pOwner)
    : CTechnology(0, CTechnologyDataBase::AccessInstance()->GetPermissionNames())
    , m_pOwner(pOwner)
{
    int32_t const tables = CTechnologyDataBase::AccessInstance()->GetNumberOfTechnologies();
    m_Levels.assign(static_cast<size_t>(tables), 0);
    m_Progress.assign(static_cast<size_t>(tables), CFixedPoint());
    ClearEffects();
}

CTechnologyStatus::~CTechnologyStatus() = default;

// Gatekeeper for every per-table access: getters return 0 and setters do nothing for a table
// outside the arrays.
bool CTechnologyStatus::HasTable(CTechnologyTable const& table) const
{
    return table.GetIndex() >= 0 && table.GetIndex() < static_cast<int32_t>(m_Levels.size());
}

int32_t CTechnologyStatus::GetLevel(CTechnologyTable const& table) const
{
    return HasTable(table) ? m_Levels[static_cast<size_t>(table.GetIndex())] : 0;
}

void CTechnologyStatus::SetLevel(CTechnologyTable const& table, int32_t level)
{
    if (HasTable(table))
    {
        m_Levels[static_cast<size_t>(table.GetIndex())] = level;
    }
}

CFixedPoint CTechnologyStatus::GetProgress(CTechnologyTable const& table) const
{
    return HasTable(table) ? m_Progress[static_cast<size_t>(table.GetIndex())] : CFixedPoint();
}

void CTechnologyStatus::SetProgress(CTechnologyTable const& table, CFixedPoint progress)
{
    if (HasTable(table))
    {
        m_Progress[static_cast<size_t>(table.GetIndex())] = progress;
    }
}

// The top level is levels - 1, so in a three-level table level 2 is maxed; an empty table counts
// as maxed at any level.
bool CTechnologyStatus::IsMaxed(CTechnologyTable const& table) const
{
    return GetLevel(table) >= table.GetNumberOfLevels() - 1;
}

// Positive while the level's average year is still ahead of the current year; 0 for a level
// outside the table.
int32_t CTechnologyStatus::GetYearsAhead(CTechnologyTable const& table, int32_t level) const
{
    CTechnology const* const pLevel = table.GetTech(level);
    return pLevel != nullptr ? pLevel->GetAverageYear() - CurrentYear() : 0;
}

// A missing owner or group yields the null group, so callers never get null.
CTechnologyGroup const* CTechnologyStatus::GetOwnerGroup() const
{
    CTechnologyGroup const* const pGroup = m_pOwner != nullptr ? m_pOwner->GetTechnologyGroup() : nullptr;
    return pGroup != nullptr ? pGroup : CNullTechnologyGroup::GetNullTechnologyGroup();
}

// Without an owner, the city count is 0 and both cost modifiers keep the values the struct starts
// with.
STechnologyCostFacts CTechnologyStatus::GatherCostFacts(CTechnologyTable const& table) const
{
    STechnologyCostFacts facts;
    facts.m_GroupModifier = GetOwnerGroup()->GetModifier();
    facts.m_nCities = m_pOwner != nullptr ? m_pOwner->GetNumOfCities() : 0;
    // Whoever made the status, it is the owner's modifier that makes research dearer or cheaper.
    if (m_pOwner != nullptr)
    {
        CModifier const& global = m_pOwner->GetGlobalModifier();
        facts.m_TableCostModifier = global.GetValue(table.GetCostModifier());
        facts.m_TechnologyCostModifier = global.GetValue(MODIFIER_TECHNOLOGY_COST);
    }
    facts.m_nCurrentYear = CurrentYear();
    return facts;
}

// Below 8 cities the table gives the factor, with negatives treated as 0, so 3 cities give 0.7.
// From 8 cities on, only a tenth of the excess over 8 counts: 16 cities give 2, then 1 + 1 * 0.1 =
// 1.1. The cap of 2 is reached at 88 cities.
CFixedPoint CTechnologyStatus::ComputeSizeModifier(int32_t cities)
{
    static int32_t const SMALL_COUNTRY_FACTORS[] = { 500, 500, 600, 700, 750, 800, 900, 950 };
    if (cities < 8)
    {
        return TechnologyStatusThousandths(SMALL_COUNTRY_FACTORS[cities < 0 ? 0 : cities]);
    }
    CFixedPoint factor = CFixedPoint(cities) / CFixedPoint(8);
    if (factor > CFixedPoint(1))
    {
        factor = CFixedPoint(1) + (factor - CFixedPoint(1)) * TechnologyStatusThousandths(100);
    }
    if (factor < TechnologyStatusThousandths(500))
    {
        return TechnologyStatusThousandths(500);
    }
    return factor > CFixedPoint(2) ? CFixedPoint(2) : factor;
}

// Uses the average year of the level below the given one. If that year is 1500 and the current
// year is 1495, the 5 years ahead give 1 + 0.2 * 5 = 2. Level 0, a missing level or a past year
// gives 1.
CFixedPoint CTechnologyStatus::ComputeYearsAheadFactor(CTechnologyTable const& table, int32_t level,
                                                       int32_t currentYear)
{
    CTechnology const* const pBelow = level > 0 ? table.GetTech(level - 1) : nullptr;
    if (pBelow == nullptr)
    {
        return CFixedPoint(1);
    }
    int32_t const years = pBelow->GetAverageYear() - currentYear;
    return years > 0 ? CFixedPoint(1) + TechnologyStatusThousandths(200) * CFixedPoint(years) : CFixedPoint(1);
}

// Worked example with levels dated 1450 and 1460: 10 years * 250 = 2500. Divided by group modifier
// 1 gives 2500, times size 1 (8 cities) gives 2500. Times 1 + 0.1 + (-0.05) gives 2625, and times
// a years-ahead factor of 1 the result stays 2625. It is 0 when either level is missing.
CFixedPoint CTechnologyStatus::ComputeCost(CTechnologyTable const& table, int32_t level,
                                           STechnologyCostFacts const& facts)
{
    CTechnology const* const pFrom = table.GetTech(level);
    CTechnology const* const pTo = table.GetTech(level + 1);
    if (pFrom == nullptr || pTo == nullptr)
    {
        return CFixedPoint();
    }
    float const years = static_cast<float>(pTo->GetAverageYear() - pFrom->GetAverageYear());
    CFixedPoint cost(years * static_cast<float>(COST_PER_YEAR));
    // A zero divisor cannot come from data (groups replace it) but may from a caller.
    if (facts.m_GroupModifier != CFixedPoint())
    {
        cost = cost / facts.m_GroupModifier;
    }
    cost = cost * ComputeSizeModifier(facts.m_nCities);
    cost = cost * (CFixedPoint(1) + facts.m_TableCostModifier + facts.m_TechnologyCostModifier);
    return cost * ComputeYearsAheadFactor(table, level, facts.m_nCurrentYear);
}

// A negative level means the current level. At or beyond the top level there is nothing to
// research, so the cost is 0.
CFixedPoint CTechnologyStatus::GetCost(CTechnologyTable const& table, int32_t level) const
{
    int32_t const from = level < 0 ? GetLevel(table) : level;
    if (from >= table.GetNumberOfLevels() - 1)
    {
        return CFixedPoint();
    }
    return ComputeCost(table, from, GatherCostFacts(table));
}

// An ownerless status is priced as a country of 0 cities, factor 0.5.
CFixedPoint CTechnologyStatus::GetSizeModifier() const
{
    return ComputeSizeModifier(m_pOwner != nullptr ? m_pOwner->GetNumOfCities() : 0);
}

// The cost is taken before progress grows. Progress is added even when maxed, and a maxed table
// never levels up, though its cost of 0 would always be met. At most one level is gained per call,
// and any surplus stays as progress. Only the new level's effects are merged in.
bool CTechnologyStatus::UpdateResearch(CTechnologyTable const& table, CFixedPoint amount)
{
    if (!HasTable(table))
    {
        return false;
    }
    CFixedPoint const cost = GetCost(table);
    CFixedPoint& progress = m_Progress[static_cast<size_t>(table.GetIndex())];
    progress += amount;
    if (progress < cost || IsMaxed(table))
    {
        return false;
    }
    progress -= cost;
    int32_t& level = m_Levels[static_cast<size_t>(table.GetIndex())];
    ++level;
    if (CTechnology const* const pLevel = table.GetTech(level))
    {
        ApplyTechnology(*pLevel);
    }
    return true;
}

// Merges one level into the country's totals. Flags are ORed over the shorter of the two flag
// arrays, numbers keep the larger value, booleans are ORed, and units are appended unless already
// present. Because of this, the order of application changes only the order of units.
void CTechnologyStatus::ApplyTechnology(CTechnology const& technology)
{
    for (int32_t i = 0; i < GetNumberOfBuildingFlags() && i < technology.GetNumberOfBuildingFlags(); ++i)
    {
        m_AllowedBuildings[static_cast<size_t>(i)] |= technology.m_AllowedBuildings[static_cast<size_t>(i)];
    }
    for (int32_t i = 0; i < GetNumberOfGovernmentFlags() && i < technology.GetNumberOfGovernmentFlags(); ++i)
    {
        m_AllowedGovernments[static_cast<size_t>(i)] |= technology.m_AllowedGovernments[static_cast<size_t>(i)];
    }
    m_nAllowedIdeas = technology.m_nAllowedIdeas > m_nAllowedIdeas ? technology.m_nAllowedIdeas : m_nAllowedIdeas;
    m_TradeEfficiency = Larger(m_TradeEfficiency, technology.m_TradeEfficiency);
    m_ProductionEfficiency = Larger(m_ProductionEfficiency, technology.m_ProductionEfficiency);
    m_bMonopoly = m_bMonopoly || technology.m_bMonopoly;
    m_bMerchants = m_bMerchants || technology.m_bMerchants;
    m_bBlockade = m_bBlockade || technology.m_bBlockade;
    m_bReducedNavalAttrition = m_bReducedNavalAttrition || technology.m_bReducedNavalAttrition;
    m_LandMorale = Larger(m_LandMorale, technology.m_LandMorale);
    m_NavalMorale = Larger(m_NavalMorale, technology.m_NavalMorale);
    m_nSpriteLevel = technology.m_nSpriteLevel > m_nSpriteLevel ? technology.m_nSpriteLevel : m_nSpriteLevel;
    for (int32_t category = 0; category < NO_OF_CATEGORIES; ++category)
    {
        m_Fire[category] = Larger(m_Fire[category], technology.m_Fire[category]);
        m_Shock[category] = Larger(m_Shock[category], technology.m_Shock[category]);
    }
    for (CSubUnitDefinition const* pUnit : technology.m_AvailableSubUnits)
    {
        if (m_AvailableSubUnits.Find(pUnit) == m_AvailableSubUnits.end())
        {
            m_AvailableSubUnits.Append(pUnit);
        }
    }
}

// Rebuilds the totals from scratch: every level from 0 up to and including the current one, for
// each table the database still has.
void CTechnologyStatus::ApplyAllTechnologies()
{
    ClearEffects();
    CTechnologyDataBase const* const pDatabase = CTechnologyDataBase::AccessInstance();
    for (size_t index = 0; index < m_Levels.size(); ++index)
    {
        CTechnologyTable const* const pTable = pDatabase->GetTable(static_cast<int32_t>(index));
        if (pTable == nullptr)
        {
            continue;
        }
        for (int32_t level = 0; level <= m_Levels[index]; ++level)
        {
            if (CTechnology const* const pLevel = pTable->GetTech(level))
            {
                ApplyTechnology(*pLevel);
            }
        }
    }
}

// The sprite level resets to 1, the same starting value a CTechnology has. The flag arrays keep
// their size and are only zeroed.
void CTechnologyStatus::ClearEffects()
{
    m_nAllowedIdeas = 0;
    m_TradeEfficiency = CFixedPoint();
    m_ProductionEfficiency = CFixedPoint();
    m_LandMorale = CFixedPoint();
    m_NavalMorale = CFixedPoint();
    m_bMonopoly = false;
    m_bMerchants = false;
    m_bBlockade = false;
    m_bReducedNavalAttrition = false;
    m_nSpriteLevel = 1;
    for (int32_t category = 0; category < NO_OF_CATEGORIES; ++category)
    {
        m_Fire[category] = CFixedPoint();
        m_Shock[category] = CFixedPoint();
    }
    m_AvailableSubUnits.RemoveAll();
    std::fill(m_AllowedBuildings.begin(), m_AllowedBuildings.end(), uint8_t{0});
    std::fill(m_AllowedGovernments.begin(), m_AllowedGovernments.end(), uint8_t{0});
}

// Levels and progress go back to zero, but the merged effects are left as they are until
// ApplyAllTechnologies or ClearEffects runs.
void CTechnologyStatus::ResetLevels()
{
    std::fill(m_Levels.begin(), m_Levels.end(), 0);
    std::fill(m_Progress.begin(), m_Progress.end(), CFixedPoint());
}

// Scales every table's progress and leaves levels alone: a factor of 0.5 halves it, 0 clears it.
void CTechnologyStatus::ResetResearch(CFixedPoint factor)
{
    for (CFixedPoint& progress : m_Progress)
    {
        progress *= factor;
    }
}

// Descriptions of a level

CString CTechnology::GetEffectDesc(CTechnologyStatus const& status) const
{
    // The permission lines are shown whatever the country has. Number lines appear only where this
    // level beats the country's current totals, so a level already merged into the status shows
    // none of them.
    CString text;
    if (m_nAllowedIdeas > 0)
    {
        text += Line("NEW_IDEA");
    }
    if (m_bMonopoly)
    {
        text += Line("MAY_MONOPOLY");
    }
    if (m_bMerchants)
    {
        text += Line("MAY_MERCHANTS");
    }
    if (m_bBlockade)
    {
        text += Line("MAY_BLOCKADE");
    }
    if (m_bReducedNavalAttrition)
    {
        text += Line("MAY_LOWER_N_ATTRITION");
    }
    struct SImprovement
    {
        char const* m_pKey;
        CFixedPoint m_Level;
        CFixedPoint m_Country;
    };
    SImprovement const improvements[] = {
        { "TRADE_EFF", m_TradeEfficiency, status.GetTradeEfficiency() },
        { "PROD_EFF", m_ProductionEfficiency, status.GetProductionEfficiency() },
        { "LAND_MORALE_INCREASED", m_LandMorale, status.GetLandMorale() },
        { "NAVAL_MORALE_INCREASED", m_NavalMorale, status.GetNavalMorale() },
    };
    for (SImprovement const& improvement : improvements)
    {
        // If the level's trade efficiency is 0.3 and the country's is 0.25, the line gets "+5%".
        if (improvement.m_Level > improvement.m_Country)
        {
            text += LineWith(improvement.m_pKey, "VALUE", Percentage(improvement.m_Level - improvement.m_Country));
        }
    }
    // A unit tied to a valid group other than the country's is left out. Units of an invalid
    // group, or of the country's own group, are listed.
    CTechnologyGroup const* const pCountryGroup = status.GetOwnerGroup();
    for (CSubUnitDefinition const* pUnit : m_AvailableSubUnits)
    {
        CTechnologyGroup const* const pUnitGroup = pUnit->GetTechnologyGroup();
        if (pUnitGroup->IsValid() && pUnitGroup != pCountryGroup)
        {
            continue;
        }
        text += LineWith("ENABLES", "WHICH", pUnit->GetName());
    }
    // Without permission names no building or government lines appear. Every flag this level
    // grants is listed, including flags the country already has.
    for (int32_t i = 0; m_pNames != nullptr && i < GetNumberOfBuildingFlags(); ++i)
    {
        if (IsBuildingAvailable(i))
        {
            text += LineWith("NEW_BUILDING", "WHICH", m_pNames->GetBuildingName(i));
        }
    }
    for (int32_t i = 0; m_pNames != nullptr && i < GetNumberOfGovernmentFlags(); ++i)
    {
        if (IsGovernmentAvailable(i))
        {
            text += LineWith("NEW_GOVERNMENT", "WHICH", m_pNames->GetGovernmentName(i));
        }
    }
    return text;
}

// Tag 0 and ids outside the country list fall back to a fresh ownerless status. Its totals are
// zero, so each improvement shows in full, and its group is the null group, so units of valid
// groups are left out.
CString CTechnology::GetEffectDesc(CCountryTag const& tag) const
{
    CCurrentGameState const* const pGameState = CCurrentGameState::GetInstance();
    CArray<CCountry*> const* const pCountries = pGameState != nullptr ? &pGameState->GetCountries() : nullptr;
    int32_t const id = tag.GetID();
    if (pCountries != nullptr && id > 0 && id < static_cast<int32_t>(pCountries->size()))
    {
        CCountry* const pCountry = (*pCountries)[static_cast<size_t>(id)];
        if (pCountry != nullptr && pCountry->GetTechnologyStatus() != nullptr)
        {
            return GetEffectDesc(*pCountry->GetTechnologyStatus());
        }
    }
    return GetEffectDesc(CTechnologyStatus(nullptr));
}

// Each table the status covers is written as "key = { level progress }".
void CTechnologyStatus::WriteMembers(CWriter& writer) const
{
    for (CTechnologyTable const* pTable : CTechnologyDataBase::AccessInstance()->GetTables())
    {
        if (pTable == nullptr || !HasTable(*pTable))
        {
            continue;
        }
        CFixedPoint const progress = GetProgress(*pTable);
        writer.WriteIndent();
        writer.Write(CToken(TOKEN_STRING, pTable->GetKey()));
        writer.WriteTokenType(TOKEN_EQUALS);
        writer.WriteTokenType(TOKEN_OPEN_BRACE);
        writer.WriteTokenType(TOKEN_BLANK);
        writer.Write(CToken(static_cast<int>(GetLevel(*pTable))));
        writer.WriteTokenType(TOKEN_BLANK);
        // The binary form carries the raw thousandths, so that nothing passes through a float.
        writer.Write(writer.IsBinary() ? CToken(static_cast<int>(progress.GetUnderlyingValue())) : CToken(progress));
        writer.WriteTokenType(TOKEN_BLANK);
        writer.WriteTokenType(TOKEN_CLOSE_BRACE);
        writer.WriteTokenType(TOKEN_LINE_END);
    }
}

// Keys that name no table this status covers go to the base reader. Only level and progress are
// set; the merged effects stay as they were until ApplyAllTechnologies runs.
void CTechnologyStatus::ReadMember(CReader& reader, int key)
{
    CTechnologyTable const* const pTable =
        CTechnologyDataBase::AccessInstance()->GetTable(CString(reader.GetKey().GetText()));
    if (pTable == nullptr || !HasTable(*pTable))
    {
        CTechnology::ReadMember(reader, key);
        return;
    }
    // A non-block value is reported and skipped, leaving the table's level and progress unchanged.
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        reader.ReportMalformed();
        reader.SkipToken();
        return;
    }
    SBlockTokens const block = ReadBlockTokens(reader);
    int level = -1;
    CFixedPoint progress;
    // Accepts only a closed, flat block of exactly two tokens, whose first token is a level inside
    // the table, e.g. 0 to 2 for three levels.
    bool valid = block.m_bClosed && !block.m_bNested && block.m_Tokens.size() == 2 && block.m_Tokens[0].ReadValue(level) && level >= 0 &&
                 level < pTable->GetNumberOfLevels();
    // In the binary form the second token is raw thousandths, matching what WriteMembers writes.
    if (valid && reader.IsBinary())
    {
        int raw = 0;
        valid = block.m_Tokens[1].ReadValue(raw);
        progress.SetUnderlyingValue(static_cast<int32_t>(raw));
    }
    else if (valid)
    {
        valid = block.m_Tokens[1].ReadValue(progress);
    }
    // On a bad block the level and progress stay as they were; the block's tokens have already
    // been consumed.
    if (!valid)
    {
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Technology " << pTable->GetKey() << " in " << reader.GetFileName()
            << " does not hold a level of the table and the research towards the next" << std::endl;
        reader.ReportMalformed();
        return;
    }
    SetLevel(*pTable, static_cast<int32_t>(level));
    SetProgress(*pTable, progress);
}
