// CPort, the fleets lying in a coastal province, and the province's port and strait crossings.
#include "engine/text/internationalizedtext.h"
#include "game/map/mappixel.h"
#include "game/map/provincetemplate.h"
#include "game/province/port.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Returns an empty tag when no game is running.
CCountryTag PortsLocalPlayer()
{
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->GetPlayer() : CCountryTag();
}
} // namespace

// Null units are ignored, so the head of the list is normally a real unit.
void CPort::Enter(CUnit* pUnit)
{
    if (pUnit != nullptr)
    {
        Append(pUnit);
    }
}

void CPort::Leave(CUnit* pUnit)
{
    Remove(pUnit);
}

bool CPort::IsSelectable() const
{
    return !IsEmpty() && *GetHead() != nullptr;
}

// Shows the name of the first fleet in the list, which OnSelect rotates; an empty port shows the
// localized "PORT" text instead.
CToolTip CPort::GetTooltip(CProvince* /*pProvince*/) const
{
    CToolTip tooltip;
    if (!IsEmpty() && *GetHead() != nullptr)
    {
        tooltip.m_MainText = (*GetHead())->GetName();
        return tooltip;
    }
    tooltip.m_MainText = CCreateText(__FILE__, __LINE__)(CString("PORT")).GetString();
    return tooltip;
}

void CPort::OnSelect(CSelectionList& selection)
{
    selection.DeSelect(this);
    if (IsEmpty())
    {
        return;
    }
    // With no valid player, every fleet counts as foreign, so the list is only rotated by one
    // position. Within each group, fleets keep their order.
    if (GetCount() > 1)
    {
        // The fleet just shown goes last, then every foreign fleet behind the
        // player's, so repeated clicks cycle through the player's fleets first.
        CUnit* const pFirst = *GetHead();
        RemoveHead();
        Append(pFirst);
        CCountryTag const player = PortsLocalPlayer();
        CList<CUnit*> foreign;
        for (auto position = GetHead(); position.IsValid();)
        {
            // The position is advanced before Remove, so removing the current element does not
            // leave the loop holding an invalid position.
            auto const current = position++;
            if ((*current)->GetCountry().GetID() != player.GetID() || !player.IsValid())
            {
                foreign.Append(*current);
                Remove(current);
            }
        }
        for (CUnit* pUnit : foreign)
        {
            Append(pUnit);
        }
    }
    (void)selection;
}

// A port is created only once; a later call with a different sea zone leaves the existing port
// unchanged.
void CProvince::SetPortFor(int32_t seaZone)
{
    if (m_pPort == nullptr)
    {
        m_pPort = std::make_unique<CPort>(seaZone);
    }
}

// An unowned province has no usable port, even when a port object exists.
bool CProvince::HasPort() const
{
    return m_Owner.IsValid() && m_pPort != nullptr;
}

// The list is rebuilt from the sea adjacencies on every call, as (to, through) pairs. The
// reference returned points into the province, so the next call overwrites its contents.
CList<std::pair<int32_t, int32_t>> const& CProvince::GetStraits()
{
    m_Straits.RemoveAll();
    if (m_pTemplate != nullptr)
    {
        for (SAdjacency const& adjacency : m_pTemplate->GetAdjacencies())
        {
            if (adjacency.m_eType == ADJACENCY_SEA)
            {
                m_Straits.Append(std::make_pair(adjacency.m_nTo, adjacency.m_nThrough));
            }
        }
    }
    return m_Straits;
}
