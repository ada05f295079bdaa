// CCountryView: the domestic panel's tab views, each a page of the panel's window: the base shows and hides the page,
// names the tab and answers no tooltip; the tabs fill their pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui/tooltip.h"

class CGuiObject;
class CInGameIdler;
class TWindow;

// A tab of the domestic panel: its page is the sub-window of "domesticpanel" with the view's name, looked up each
// time it is used (a page the interface lacks is left alone).
class CCountryView
{
public:
    CCountryView(char const* pWindowName, CInGameIdler& idler) : m_WindowName(pWindowName), m_pIdler(&idler) {}
    virtual ~CCountryView() = default;
    CCountryView(CCountryView const&) = delete;
    CCountryView& operator=(CCountryView const&) = delete;

    virtual void Show();
    virtual void Hide();
    // The tab is left: what it changed is handed over (nothing here but counting the handovers).
    virtual void AtClose() { ++m_nClosings; }
    int32_t GetClosings() const { return m_nClosings; }
    // Once per frame while the panel is open (nothing here).
    virtual void Update() {}
    // The tooltip of one of the tab's widgets (none here).
    virtual CToolTip GetToolTip(CGuiObject const* /*pObject*/) const { return CToolTip(); }
    // The tab's name key.
    virtual char const* GetName() const = 0;
    std::string const& GetWindowName() const { return m_WindowName; }

protected:
    TWindow* Page() const;
    CInGameIdler& Idler() const { return *m_pIdler; }

private:
    std::string m_WindowName;
    CInGameIdler* m_pIdler;
    int32_t m_nClosings = 0;
};

// The other tabs in their index order (the overview, policies, military and religion tabs are in
// overviewtab.h, policiestab.h, militarytab.h and religiontab.h).
class CEconomyView : public CCountryView
{
public:
    explicit CEconomyView(CInGameIdler& idler) : CCountryView("domesticpanel_economy", idler) {}
    char const* GetName() const override { return "ECONOMY"; }
};
class CCourtView : public CCountryView
{
public:
    explicit CCourtView(CInGameIdler& idler) : CCountryView("domesticpanel_court", idler) {}
    char const* GetName() const override { return "COURT"; }
};
class CLeadersView : public CCountryView
{
public:
    explicit CLeadersView(CInGameIdler& idler) : CCountryView("domesticpanel_leaders", idler) {}
    char const* GetName() const override { return "LEADER"; }
};
