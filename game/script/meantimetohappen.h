// CMeanTimeToHappen: a mean waiting time in days, stretched by conditional factors, turned into a chance within some days; CAIMTTHChance, the computer opponent's weight of an event option.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/data/persistent.h"
#include "game/script/trigger.h"

class CEventScope;
class CReader;

// A factor of the mean time that applies when every condition of its block
// holds (always, without conditions).
class CMTTHModifier : public CAndTrigger
{
public:
    // `factor` sets the factor; every other key is a condition.
    void ReadMember(CReader& reader, int key) override;

    CFixedPoint const& GetFactor() const { return m_Factor; }

private:
    CFixedPoint m_Factor = CFixedPoint(1);
};

// The days are a half-life: the chance that the thing happens within n days
// is 1 - 0.5^(n/D), D being the days times the factors whose conditions hold.
class CMeanTimeToHappen : public CPersistent
{
public:
    CMeanTimeToHappen();
    CMeanTimeToHappen(CMeanTimeToHappen const&) = delete;
    CMeanTimeToHappen& operator=(CMeanTimeToHappen const&) = delete;
    ~CMeanTimeToHappen() override;

    // `days`, `months` (30 days), `years` (365 days) and the integer `factor`
    // each replace the days; `modifier` appends a factor. Anything else is
    // logged and passed over, a block whole.
    void ReadMember(CReader& reader, int key) override;

    // The chance, 0 to 1, that the thing happens within the days. Without
    // days, or with a factor 0 that applies, it is 1.
    float GetChance(CEventScope& scope, int32_t days) const;

    int32_t GetDays() const { return m_nDays; }
    std::vector<std::unique_ptr<CMTTHModifier>> const& GetModifiers() const { return m_Modifiers; }

protected:
    // Reads the days of the keys that set them; false for any other key.
    bool ReadDays(CReader& reader, int key);
    void ReadModifier(CReader& reader);
    void ReportUnknown(CReader& reader) const;

private:
    int32_t m_nDays = 0;
    std::vector<std::unique_ptr<CMTTHModifier>> m_Modifiers;
};

// The computer opponent's weight of an event option: its own factor times
// the chance within one day. A block that gives only `factor` weighs exactly
// that factor, whatever its modifiers say, because without days the chance is 1.
class CAIMTTHChance : public CMeanTimeToHappen
{
public:
    // `factor` is the chance's own decimal factor here, not days.
    void ReadMember(CReader& reader, int key) override;

    float GetChance(CEventScope& scope, int32_t days) const;
    float GetFactor() const { return m_fFactor; }

private:
    float m_fFactor = 1.0f;
};
