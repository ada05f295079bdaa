// CSelectable: what the player can click on the map, its tooltip, and the list of what is selected.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"

class CProvince;

class CSelectionList;

// Kinds: 0 army, 1 fleet, 2 province, 3 port, 4 centre of trade, 5 construction.
class CSelectable
{
public:
    virtual ~CSelectable() = default;
    virtual int32_t GetType() const = 0;
    virtual bool IsSelectable() const = 0;
    virtual CToolTip GetTooltip(CProvince* pProvince) const = 0;
    virtual void OnSelect(CSelectionList& selection) = 0;
    virtual void OnDeSelect() = 0;
    // Orders the object to act on the province (append: add to the orders it
    // has); true when it took the order.
    virtual bool PerformAction(CProvince* pProvince, bool bAppend) = 0;
    virtual CString GetName() const = 0;

    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool selected) { m_bSelected = selected; }

private:
    bool m_bSelected = false;
};

// What the player has selected, in selection order; it owns nothing. An
// object is selected exactly while it is in the list.
class CSelectionList : public CList<CSelectable*>
{
public:
    // Marks the object, appends it and tells it; CanSelect is the caller's
    // check. An object already in the list is left where it is.
    void Select(CSelectable* pSelectable)
    {
        if (pSelectable == nullptr || Find(pSelectable).IsValid())
        {
            return;
        }
        pSelectable->SetSelected(true);
        Append(pSelectable);
        pSelectable->OnSelect(*this);
    }
    // Takes the object out, clears its mark and tells it, also when it was not in the list.
    void DeSelect(CSelectable* pSelectable)
    {
        if (pSelectable == nullptr)
        {
            return;
        }
        Remove(pSelectable);
        pSelectable->SetSelected(false);
        pSelectable->OnDeSelect();
    }
    void DeselectAll()
    {
        while (!IsEmpty())
        {
            DeSelect(*GetHead());
        }
    }
    // Only selectable objects not yet selected, and only of the kind already
    // selected: armies and fleets are never ordered together.
    bool CanSelect(CSelectable const* pSelectable) const
    {
        if (pSelectable == nullptr || pSelectable->IsSelected() || !pSelectable->IsSelectable())
        {
            return false;
        }
        return IsEmpty() || pSelectable->GetType() == (*GetHead())->GetType();
    }
    // Every selected object acts, first to last. An object may leave the
    // selection in its own action, or take others out: each acts only while
    // it is still selected, and the walk never touches a removed entry.
    void PerformAction(CProvince* pProvince, bool bAppend)
    {
        std::vector<CSelectable*> Acting;
        for (CSelectable* pSelectable : *this)
        {
            Acting.push_back(pSelectable);
        }
        for (CSelectable* pSelectable : Acting)
        {
            if (Find(pSelectable).IsValid())
            {
                pSelectable->PerformAction(pProvince, bAppend);
            }
        }
    }
};
