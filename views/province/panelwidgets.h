// The unit panels' widget helpers: a named widget of a window looked up, written and reported once when missing.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/text.h"

class CGui;
class CGuiObject;
class TWindow;

namespace panelwidgets
{
// The text of a text box or instant text box of the name; false when the window has neither (reported once).
bool SetText(CGui* pGui, TWindow* pWindow, char const* pName, CString const& Text);
// The text a text box or instant text box of the name shows; empty when the window has neither.
CString GetText(TWindow* pWindow, char const* pName);
// The frame of an icon (or of a button drawn from a strip); false when the window has neither.
bool SetFrame(CGui* pGui, TWindow* pWindow, char const* pName, int32_t nFrame);
// The frame an icon or button shows; -1 when the window has neither.
int32_t GetFrame(TWindow* pWindow, char const* pName);
// A button enabled or disabled; false when the window lacks it.
bool EnableButton(CGui* pGui, TWindow* pWindow, char const* pName, bool bEnable);
// Whether the button of the name is enabled; false when the window lacks it.
bool IsButtonEnabled(TWindow* pWindow, char const* pName);
// Any widget of the name shown or hidden; false when the window lacks it.
bool ShowWidget(CGui* pGui, TWindow* pWindow, char const* pName, bool bShow);
// Whether the widget of the name is shown; false when the window lacks it.
bool IsWidgetShown(TWindow* pWindow, char const* pName);
// A button's caption: the localised text of the key in the button's own font; false when the window lacks it.
bool SetCaption(CGui* pGui, TWindow* pWindow, char const* pName, char const* pKey);
// The widget of the name, reported once when missing; null then.
CGuiObject* Find(CGui* pGui, TWindow* pWindow, char const* pName);

// The texts a page wrote into its boxes, by box name, kept whether the boxes exist or not: what the page shows.
class CWrittenTexts
{
public:
    // The box's text becomes this one.
    void Set(char const* pBox, CString const& Text);
    // The box's last text; empty when none was written.
    CString Get(char const* pBox) const;

private:
    std::vector<std::pair<CString, CString>> m_Texts;
};
} // namespace panelwidgets
