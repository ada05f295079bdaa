// CCountryView: the domestic panel's tab views, each a page of the panel's window: the base shows and hides the page,
// names the tab and answers no tooltip; the tabs fill their pages.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/gui/tooltip.h"

class CFixedWindow;
class CGuiObject;
class CString;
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
    // The tab's page; null when the interface lacks it.
    TWindow* GetPage() const { return Page(); }

protected:
    TWindow* Page() const;
    CInGameIdler& Idler() const { return *m_pIdler; }

private:
    std::string m_WindowName;
    CInGameIdler* m_pIdler;
    int32_t m_nClosings = 0;
};

// Each tab has a header of its own: overviewtab.h, policiestab.h, economytab.h, courttab.h, militarytab.h,
// religiontab.h and leaderstab.h.

namespace countryview
{
// Writes the text into the window's instant text box of that name; nothing for a window or box that is missing.
void SetBoxText(CFixedWindow* pWindow, char const* pBox, CString const& text);
} // namespace countryview
