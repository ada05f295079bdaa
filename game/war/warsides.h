// The sides of a war as a peace sees them: who leads a side, and the party a country brings to a peace.
#pragma once

#include "engine/core/list.h"
#include "game/country/countrytag.h"

namespace warsides
{
// The country leads the side: it stands first.
inline bool Leads(CList<CCountryTag> const& side, CCountryTag const& tag)
{
    return !side.IsEmpty() && *side.GetHead() == tag;
}

// The whole side when the country leads it, else the country alone.
inline CList<CCountryTag> PartyOf(CList<CCountryTag> const& side, CCountryTag const& tag)
{
    if (Leads(side, tag))
    {
        return side;
    }
    CList<CCountryTag> alone;
    alone.Append(tag);
    return alone;
}
} // namespace warsides
