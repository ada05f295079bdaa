// CSelectable: what the player can click on the map, its tooltip, and the list of what is selected.
#pragma once

#include <cstdint>

#include "engine/core/list.h"
#include "engine/core/text.h"

class CProvince;

// A tooltip: the main text and a second text shown under it.
struct CToolTip
{
    CString m_MainText;
    CString m_SecondText;
};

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
    virtual void PerformAction() = 0;
    virtual CString GetName() const = 0;

    bool IsSelected() const { return m_bSelected; }
    void SetSelected(bool selected) { m_bSelected = selected; }

private:
    bool m_bSelected = false;
};

// What the player has selected, in selection order; it owns nothing.
class CSelectionList : public CList<CSelectable*>
{
public:
    // Adds the object once and marks it selected.
    void Select(CSelectable* pSelectable)
    {
        if (pSelectable != nullptr && !Find(pSelectable).IsValid())
        {
            Append(pSelectable);
            pSelectable->SetSelected(true);
        }
    }
    // Takes the object out and clears its mark.
    void Deselect(CSelectable* pSelectable)
    {
        if (pSelectable != nullptr)
        {
            Remove(pSelectable);
            pSelectable->SetSelected(false);
        }
    }
};
