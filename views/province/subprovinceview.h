// CSubProvinceView: one page of the province panel, drawn in the panel's page area on its own sub-window.
#pragma once

#include "engine/gui/tooltip.h"

class CGuiObject;
class CProviceView;
class CProvince;
class TWindow;

// A page knows its sub-window (null when the interface lacks it: the page keeps its state and draws nothing), the
// panel it belongs to and the province it was last given. Show and Hide show and hide the sub-window; the pages add
// their own work.
class CSubProvinceView
{
public:
    CSubProvinceView(CProviceView& panel, TWindow* pWindow) : m_Panel(panel), m_pWindow(pWindow) {}
    virtual ~CSubProvinceView() = default;
    CSubProvinceView(CSubProvinceView const&) = delete;
    CSubProvinceView& operator=(CSubProvinceView const&) = delete;

    virtual void Show();
    virtual void Hide();
    virtual void SetProvince(CProvince* pProvince) = 0;
    virtual void Update() = 0;
    virtual CToolTip GetToolTip(CGuiObject const* pObject) const = 0;

    bool IsShown() const { return m_bShown; }
    CProvince* GetProvince() const { return m_pProvince; }
    TWindow* GetWindow() const { return m_pWindow; }

protected:
    CProviceView& m_Panel;
    TWindow* m_pWindow;            // belongs to the panel window
    CProvince* m_pProvince = nullptr; // not owned

private:
    bool m_bShown = false;
};
