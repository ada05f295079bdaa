// The mean time to happen: reading its blocks and the chance within some days.
#include "game/script/meantimetohappen.h"

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "game/script/eventscope.h"
#include "game/script/scriptreader.h"

namespace
{
constexpr int64_t DAYS_PER_MONTH = 30;
constexpr int64_t DAYS_PER_YEAR = 365;

// The whole number a statement gives, as C's atoi reads its text, times the
// unit; kept within 32 bits, so that "years = 9999999" means a very long time
// instead of an overflow.
int32_t DaysOf(CToken const& value, int64_t unit)
{
    // atoi reads only leading digits, so text that is no number gives 0 days. The product is taken
    // in 64 bits before it is narrowed: for example "months = 12" gives 12 × 30 = 360.
    int64_t const days = static_cast<int64_t>(std::atoi(value.GetText())) * unit;
    if (days > std::numeric_limits<int32_t>::max())
    {
        return std::numeric_limits<int32_t>::max();
    }
    if (days < std::numeric_limits<int32_t>::min())
    {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(days);
}
} // namespace

void CMTTHModifier::ReadMember(CReader& reader, int key)
{
    // Only a plain `factor` value is the modifier's own factor. A `factor` block, and every other
    // key, goes to the condition reader below, which turns it into child conditions.
    if (key == KEYWORD_FACTOR && !scriptreader::HasBlockValue(reader))
    {
        CFixedPoint factor;
        // When the value does not read as a fixed-point number, the factor keeps what it had: 1,
        // unless an earlier `factor` set it.
        if (reader.GetValue().ReadValue(factor))
        {
            m_Factor = factor;
        }
        return;
    }
    CAndTrigger::ReadMember(reader, key);
}

CMeanTimeToHappen::CMeanTimeToHappen() = default;

CMeanTimeToHappen::~CMeanTimeToHappen() = default;

bool CMeanTimeToHappen::ReadDays(CReader& reader, int key)
{
    int64_t unit = 0;
    switch (key)
    {
    case KEYWORD_DAYS:
        unit = 1;
        break;
    case KEYWORD_MONTHS:
        unit = DAYS_PER_MONTH;
        break;
    case KEYWORD_YEARS:
        unit = DAYS_PER_YEAR;
        break;
    default:
        return false;
    }
    // A days key with a block is still claimed (true), so the caller does not try it as any other
    // key. The block is logged and passed over.
    if (scriptreader::HasBlockValue(reader))
    {
        ReportUnknown(reader);
        return true;
    }
    // Each days statement overwrites the one before, so "days = 10 months = 2" ends at 60 days.
    m_nDays = DaysOf(reader.GetValue(), unit);
    return true;
}

void CMeanTimeToHappen::ReadModifier(CReader& reader)
{
    if (!scriptreader::HasBlockValue(reader))
    {
        ReportUnknown(reader);
        return;
    }
    // Each modifier reads its own block, and modifiers are kept in reading order, the order in
    // which GetChance applies them.
    auto pModifier = std::make_unique<CMTTHModifier>();
    pModifier->Read(reader);
    m_Modifiers.push_back(std::move(pModifier));
}

void CMeanTimeToHappen::ReportUnknown(CReader& reader) const
{
    scriptreader::LogError(reader, CString("unknown command '") + reader.GetKey().GetText() + "' for MTTH");
    scriptreader::SkipValue(reader);
}

void CMeanTimeToHappen::ReadMember(CReader& reader, int key)
{
    // Days keys are tried first, then a plain `factor`, then `modifier`. A `factor` written with a
    // block reaches ReportUnknown.
    if (ReadDays(reader, key))
    {
        return;
    }
    if (key == KEYWORD_FACTOR && !scriptreader::HasBlockValue(reader))
    {
        // In a mean time to happen the integer factor is days.
        m_nDays = DaysOf(reader.GetValue(), 1);
        return;
    }
    if (key == KEYWORD_MODIFIER)
    {
        ReadModifier(reader);
        return;
    }
    ReportUnknown(reader);
}

float CMeanTimeToHappen::GetChance(CEventScope& scope, int32_t days) const
{
    float meanDays = static_cast<float>(m_nDays);
    for (auto const& pModifier : m_Modifiers)
    {
        // Each modifier whose conditions hold multiplies the days. For example, 100 days with
        // factors 0.5 and 2 that both hold stays at 100.
        if (pModifier->Evaluate(scope))
        {
            meanDays *= pModifier->GetFactor().Get();
        }
    }
    // This catches zero, negative and NaN days alike, since each of them fails the comparison.
    if (!(meanDays > 0.0f))
    {
        return 1.0f;
    }
    // The chance of one day, then of not happening on any of the days.
    float const perDay = static_cast<float>(1.0 - std::exp(std::log(0.5) / static_cast<double>(meanDays)));
    float const notPerDay = 1.0f - perDay;
    // For D mean days the result is 1 - (0.5^(1/D))^days, that is 1 - 0.5^(days/D). With D = 30,
    // 30 days give 0.5 and 60 days give 0.75, while 0 days give 0.
    return static_cast<float>(1.0 - std::exp(static_cast<double>(days) * std::log(static_cast<double>(notPerDay))));
}

void CAIMTTHChance::ReadMember(CReader& reader, int key)
{
    // Taking `factor` here keeps the base class from reading it as days. A `factor` block still
    // falls through and is reported as unknown.
    if (key == KEYWORD_FACTOR && !scriptreader::HasBlockValue(reader))
    {
        m_fFactor = reader.GetValue().GetFloat();
        return;
    }
    CMeanTimeToHappen::ReadMember(reader, key);
}

float CAIMTTHChance::GetChance(CEventScope& scope, int32_t days) const
{
    // Neither GetChance is virtual, so a call made through a CMeanTimeToHappen reference reaches
    // the base version without this factor.
    return m_fFactor * CMeanTimeToHappen::GetChance(scope, days);
}
