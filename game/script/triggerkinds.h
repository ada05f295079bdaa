// The condition keywords the reader knows, and the conditions it makes from the names of rule objects.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text.h"

class CTrigger;

namespace triggerkinds
{
// How a condition takes its statement: its value through Assign, or a nested block through Read.
enum EConsume : int32_t
{
    CONSUME_VALUE,
    CONSUME_BLOCK,
};

// A new condition for the keyword's text, or null when it names none.
std::unique_ptr<CTrigger> Create(char const* keyword, EConsume& consume);
// The reader's fall-back for other keys: a policy, technology table,
// building, trade goods, religion or advisor type name, tried in that order.
std::unique_ptr<CTrigger> CreateFromName(char const* name);

// The parts of the keyword table, kept with the conditions they make.
std::unique_ptr<CTrigger> CreateCountryCondition(CString const& keyword, EConsume& consume);
std::unique_ptr<CTrigger> CreateWorldCondition(CString const& keyword, EConsume& consume);
// Every keyword of the table (for tests and tools).
std::vector<CString> ListKeywords();
void ListCountryKeywords(std::vector<CString>& keywords);
void ListWorldKeywords(std::vector<CString>& keywords);
} // namespace triggerkinds
