// A country's idea slots, filled in the order of the ideas' indices.
#include "game/country/ideaslots.h"

#include "game/country/country.h"
#include "game/rules/idea.h"
#include "game/rules/technologystatus.h"

namespace ideaslots
{
int32_t CountSlots(CCountry const& country)
{
    // Without a technology status the allowance counts as 0, so the slots are just the ideas held;
    // an allowance of 4 with 5 ideas held gives 5 slots.
    CTechnologyStatus const* const pStatus = country.GetTechnologyStatus();
    int32_t const allowed = pStatus != nullptr ? pStatus->GetAllowedIdeas() : 0;
    int32_t const held = country.GetCurrentAmountOfIdeas();
    return allowed > held ? allowed : held;
}

CIdea const* GetIdeaInSlot(CCountry const& country, int32_t slot)
{
    if (slot < 0)
    {
        return nullptr;
    }
    int32_t found = 0;
    for (CIdea const* pIdea : country.GetIdeas())
    {
        // Null and invalid ideas take no slot and are not counted, so slot n is the (n+1)-th valid
        // idea in the country's list.
        if (pIdea == nullptr || !pIdea->IsValid())
        {
            continue;
        }
        if (found == slot)
        {
            return pIdea;
        }
        ++found;
    }
    return nullptr;
}
} // namespace ideaslots
