// The unit panels' widget helpers.
#include "views/province/panelwidgets.h"

#include <string>

#include "game/settings/gametext.h"
#include "graphics/gui/button.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"

namespace
{
// Lookup tries the fixed window's icons first, then its instant text boxes, then its list boxes,
// then its general objects, and returns the first match for the name. A window that is not a
// CFixedWindow, null included, yields null. Nothing is reported here, so the Get and Is helpers
// use it for silent queries.
CGuiObject* Lookup(TWindow* pWindow, char const* pName)
{
    auto* const pFixed = dynamic_cast<CFixedWindow*>(pWindow);
    if (pFixed == nullptr)
    {
        return nullptr;
    }
    // The name is converted once and then reused for all four searches.
    CString const Name(pName);
    if (CRZIcon* const pIcon = pFixed->GetIcon(Name))
    {
        return pIcon;
    }
    if (CInstantTextBox* const pBox = pFixed->GetInstantTextBox(Name))
    {
        return pBox;
    }
    if (CStandardlistbox* const pList = pFixed->GetListbox(Name))
    {
        return pList;
    }
    return pFixed->GetGuiObject(Name);
}

// The reported key is the window's name, a slash and the widget's name; for example, window
// "panel" and widget "close" give "panel/close". Nothing is reported when either the GUI or the
// window is null.
void Report(CGui* pGui, TWindow* pWindow, char const* pName)
{
    if (pGui != nullptr && pWindow != nullptr)
    {
        pGui->ReportMissingName(pWindow->GetName() + "/" + pName);
    }
}
} // namespace

namespace panelwidgets
{
// Find does the same search as Lookup and returns the same result, but also reports to the GUI
// when nothing matches.
CGuiObject* Find(CGui* pGui, TWindow* pWindow, char const* pName)
{
    CGuiObject* const pFound = Lookup(pWindow, pName);
    if (pFound == nullptr)
    {
        Report(pGui, pWindow, pName);
    }
    return pFound;
}

bool SetText(CGui* pGui, TWindow* pWindow, char const* pName, CString const& Text)
{
    // The found object may be any kind of widget. Only text boxes and instant text boxes take
    // text, so a found icon or list box returns false without a report.
    CGuiObject* const pFound = Find(pGui, pWindow, pName);
    if (auto* const pBox = dynamic_cast<CTextBox*>(pFound))
    {
        // Comparing first means that writing an unchanged text does not call ChangeString.
        if (pBox->GetText() != Text)
        {
            pBox->ChangeString(Text);
        }
        return true;
    }
    if (auto* const pInstant = dynamic_cast<CInstantTextBox*>(pFound))
    {
        if (pInstant->GetText() != Text)
        {
            pInstant->ChangeString(Text);
        }
        return true;
    }
    return false;
}

CString GetText(TWindow* pWindow, char const* pName)
{
    // Reading a missing box neither reports nor fails. The empty result cannot be told apart from
    // a box that really shows empty text.
    CGuiObject* const pFound = Lookup(pWindow, pName);
    if (auto const* const pBox = dynamic_cast<CTextBox const*>(pFound))
    {
        return pBox->GetText();
    }
    if (auto const* const pInstant = dynamic_cast<CInstantTextBox const*>(pFound))
    {
        return pInstant->GetText();
    }
    return CString();
}

bool SetFrame(CGui* pGui, TWindow* pWindow, char const* pName, int32_t nFrame)
{
    CGuiObject* const pFound = Find(pGui, pWindow, pName);
    if (pFound == nullptr)
    {
        return false;
    }
    // The frame is set on whatever object matched the name, whatever its kind.
    pFound->SetFrame(nFrame);
    return true;
}

int32_t GetFrame(TWindow* pWindow, char const* pName)
{
    CGuiObject* const pFound = Lookup(pWindow, pName);
    // -1 stands for a missing widget, so a caller must not read it as a frame.
    return pFound != nullptr ? pFound->GetFrame() : -1;
}

bool EnableButton(CGui* pGui, TWindow* pWindow, char const* pName, bool bEnable)
{
    // A widget that matches the name but is not a TButton also gives false, yet it is not
    // reported, because Find only reports when nothing matches at all.
    auto* const pButton = dynamic_cast<TButton*>(Find(pGui, pWindow, pName));
    if (pButton == nullptr)
    {
        return false;
    }
    if (bEnable)
    {
        pButton->Enable();
    }
    else
    {
        pButton->Disable();
    }
    return true;
}

bool SetCaption(CGui* pGui, TWindow* pWindow, char const* pName, char const* pKey)
{
    auto* const pButton = dynamic_cast<TButton*>(Find(pGui, pWindow, pName));
    if (pButton == nullptr)
    {
        return false;
    }
    // Only the text changes: the key goes through KeyString, and the button keeps the font it
    // already had.
    pButton->SetText(KeyString(pKey), pButton->GetFont());
    return true;
}

bool IsButtonEnabled(TWindow* pWindow, char const* pName)
{
    auto* const pButton = dynamic_cast<TButton*>(Lookup(pWindow, pName));
    // Every state other than BUTTON_DISABLED counts as enabled. A widget that is missing or is not
    // a button counts as disabled.
    return pButton != nullptr && pButton->GetState() != BUTTON_DISABLED;
}

bool ShowWidget(CGui* pGui, TWindow* pWindow, char const* pName, bool bShow)
{
    CGuiObject* const pFound = Find(pGui, pWindow, pName);
    if (pFound == nullptr)
    {
        return false;
    }
    if (bShow)
    {
        pFound->Show();
    }
    else
    {
        pFound->Hide();
    }
    return true;
}

bool IsWidgetShown(TWindow* pWindow, char const* pName)
{
    CGuiObject const* const pFound = Lookup(pWindow, pName);
    return pFound != nullptr && pFound->IsShownObject();
}
} // namespace panelwidgets

// Set searches linearly and overwrites the first entry with the same name, or else appends one.
// Each name therefore appears at most once, and entries keep the order they were first written in.
void panelwidgets::CWrittenTexts::Set(char const* pBox, CString const& Text)
{
    for (auto& [Name, Written] : m_Texts)
    {
        if (Name == CString(pBox))
        {
            Written = Text;
            return;
        }
    }
    m_Texts.emplace_back(CString(pBox), Text);
}

// Get uses the same linear search as Set. A box that was never written returns the same empty text
// as a box that was set to empty.
CString panelwidgets::CWrittenTexts::Get(char const* pBox) const
{
    for (auto const& [Name, Written] : m_Texts)
    {
        if (Name == CString(pBox))
        {
            return Written;
        }
    }
    return CString();
}
