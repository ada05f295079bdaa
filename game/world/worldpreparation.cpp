// The world's preparation before its first day: winter at the start and the re-dating of the rebels' control.
#include "game/world/worldpreparation.h"

#include <vector>

#include "engine/data/keywordids.h"
#include "game/history/historyentry.h"
#include "game/history/provincehistory.h"
#include "game/province/province.h"
#include "game/world/date.h"

namespace worldpreparation
{
int32_t WinterSteps(int32_t severity, int32_t month)
{
    bool const january = month == 0;
    // Deep winter is December, January and February (11, 0, 1). Severity 2 gives 2 steps in
    // January, 1 in December or February, and 0 otherwise.
    bool const deepWinter = month == 0 || month == 1 || month == 11;
    switch (severity)
    {
    case 1: return january ? 1 : 0;
    case 2: return (deepWinter ? 1 : 0) + (january ? 1 : 0);
    case 3:
        // Severe climate gives no steps from April to October (3 to 9). Otherwise it gives 1, plus
        // 1 in deep winter and 1 more in January: 3 in January, 2 in February or December, 1 in
        // March or November.
        if (month >= 3 && month <= 9)
        {
            return 0;
        }
        return 1 + (deepWinter ? 1 : 0) + (january ? 1 : 0);
    // Any other severity, including 0, adds no winter.
    default: return 0;
    }
}

bool RedateRebelControl(CProvince& province, CRZ5Date const& date)
{
    auto* const pRoot = dynamic_cast<CHistoryEntry*>(province.GetHistory());
    if (pRoot == nullptr)
    {
        return false;
    }
    int32_t const controller = province.GetController().GetID();
    std::vector<CHistoryEntry*> const& entries = pRoot->GetChildren();
    // Entries are walked newest first, and within an entry changes are also walked last first, so
    // the first match found is the latest one.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
    {
        if ((*entry)->GetDate().GetYear() <= 1)
        {
            // The undated changes of the history's start are no dated entry.
            continue;
        }
        std::vector<CHistoryEntry*> const& changes = (*entry)->GetChildren();
        for (auto change = changes.rbegin(); change != changes.rend(); ++change)
        {
            auto* const pChange = dynamic_cast<CProvinceTagChange*>(*change);
            // Only controller changes naming the province's current controller count; changes of
            // owner or to another controller are passed over.
            if (pChange == nullptr || pChange->GetToken() != KEYWORD_CONTROLLER ||
                pChange->GetCountry().GetID() != controller)
            {
                continue;
            }
            // The change and its enclosing entry both take the date.
            pChange->SetDate(date);
            (*entry)->SetDate(date);
            return true;
        }
    }
    return false;
}
} // namespace worldpreparation
