// CCountryView: showing and hiding a tab's page of the domestic panel.
#include "views/country/countryview.h"

#include "engine/core/text.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"
#include "views/ingame/ingameidler.h"

// The page is looked up afresh on every call rather than kept, so it is null whenever the
// "domesticpanel" window or its sub-window named after this view is missing, and Show and Hide
// then do nothing.
TWindow* CCountryView::Page() const
{
    CFixedWindow* const pPanel = m_pIdler->GetWindow("domesticpanel");
    return pPanel != nullptr ? pPanel->GetSubWindow(CString(m_WindowName.c_str())) : nullptr;
}

void CCountryView::Show()
{
    if (TWindow* const pPage = Page())
    {
        pPage->Show();
    }
}

void CCountryView::Hide()
{
    if (TWindow* const pPage = Page())
    {
        pPage->Hide();
    }
}

namespace countryview
{
void SetBoxText(CFixedWindow* pWindow, char const* pBox, CString const& text)
{
    // A null window and a missing box both end here without a change.
    if (CInstantTextBox* const pText = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pBox)) : nullptr)
    {
        pText->ChangeString(text);
    }
}
} // namespace countryview
