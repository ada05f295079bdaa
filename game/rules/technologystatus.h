// CTechnologyStatus: a country's level and research in each technology table, and the best effects of every level reached.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "game/rules/technology.h"

class CCountry;
class CModifier;
class CReader;
class CWriter;
class CTechnologyTable;

// What the research cost of a level depends on besides the table.
struct STechnologyCostFacts
{
    // The divisor of the owner's technology group.
    CFixedPoint m_GroupModifier = CFixedPoint(1);
    int32_t m_nCities = 0;
    // The owner's totals of the table's cost kind and of `technology_cost`.
    CFixedPoint m_TableCostModifier;
    CFixedPoint m_TechnologyCostModifier;
    int32_t m_nCurrentYear = 1;
};

class CTechnologyStatus : public CTechnology
{
public:
    // One level 0 and no progress per table of the database; the owner is not owned and may be null.
    explicit CTechnologyStatus(CCountry* pOwner);
    ~CTechnologyStatus() override;

    CCountry* GetOwner() const { return m_pOwner; }

    // Tables outside the status answer 0 and are not changed.
    int32_t GetLevel(CTechnologyTable const& table) const;
    void SetLevel(CTechnologyTable const& table, int32_t level);
    CFixedPoint GetProgress(CTechnologyTable const& table) const;
    void SetProgress(CTechnologyTable const& table, CFixedPoint progress);
    bool IsMaxed(CTechnologyTable const& table) const;
    int32_t GetYearsAhead(CTechnologyTable const& table, int32_t level) const;
    // The research from the level (the current one when negative) to the next; 0 for a maxed level.
    CFixedPoint GetCost(CTechnologyTable const& table, int32_t level = -1) const;
    CFixedPoint GetSizeModifier() const;
    // Adds research; true when a new level was reached (at most one per call).
    bool UpdateResearch(CTechnologyTable const& table, CFixedPoint amount);
    void ApplyTechnology(CTechnology const& technology);
    void ApplyAllTechnologies();
    void ClearEffects();
    void ResetLevels();
    void ResetResearch(CFixedPoint factor);

    // The cost rules themselves, on given facts.
    static CFixedPoint ComputeCost(CTechnologyTable const& table, int32_t level, STechnologyCostFacts const& facts);
    static CFixedPoint ComputeSizeModifier(int32_t cities);
    // 1 + 0.2 per year the level below lies ahead of the current year; 1 at level 0 or when not ahead.
    static CFixedPoint ComputeYearsAheadFactor(CTechnologyTable const& table, int32_t level, int32_t currentYear);
    // The owner's values; the cost kinds come from the owner's global modifier.
    STechnologyCostFacts GatherCostFacts(CTechnologyTable const& table) const;
    CTechnologyGroup const* GetOwnerGroup() const;

    // One statement per table in table order: its name and a block of the level
    // and the progress ("land = { 2 1.500 }"; the progress as its raw thousandths
    // in the binary form).
    void WriteMembers(CWriter& writer) const override;
    // A table's name reads the level and the progress; a block that does not
    // hold exactly a level of the table and a number is refused as damage. Any
    // other key is a technology key.
    void ReadMember(CReader& reader, int key) override;

private:
    bool HasTable(CTechnologyTable const& table) const;

    CArray<int32_t> m_Levels;
    CArray<CFixedPoint> m_Progress;
    CCountry* m_pOwner; // not owned
};
