// CProviceView: the province panel's pages, its province and its windows.
#include "views/province/provinceview.h"

#include "game/country/country.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"

namespace
{
// The country of a set tag in the current game; null for none.
CCountry const* CountryOf(CCountryTag const& tag)
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || !tag.IsValid() || tag.GetID() < 0 ||
        static_cast<size_t>(tag.GetID()) >= pGame->GetCountries().size())
    {
        return nullptr;
    }
    return pGame->GetCountry(tag);
}
} // namespace

CProviceView::CProviceView(CRZ5Idler& idler, CGui* pGui, CGraphicsSet* pSet)
    : m_Idler(idler), m_Window(pGui, pSet, PANEL_WINDOW)
{
    if (pGui != nullptr && !m_Window.Exists())
    {
        NoteMissing(PANEL_WINDOW);
    }
}

void CProviceView::Show()
{
    m_Window.Show();
    m_Window.MoveToFront();
    RefreshTexts();
    ShowWindows();
}

void CProviceView::PreformHide()
{
    m_Window.Hide();
    m_bCityShown = false;
    ShowWindows();
}

void CProviceView::ChangeProvince(CProvince* pProvince)
{
    m_pProvince = pProvince;
    m_bCityShown = false;
    if (pProvince == nullptr)
    {
        m_ePage = PAGE_NONE;
    }
    else if (CountryOf(pProvince->GetOwner()) == nullptr || pProvince->IsColony())
    {
        m_ePage = PAGE_COLONY;
    }
    else if (pProvince->GetOwner().GetID() == m_Idler.GetPlayer().GetID())
    {
        m_ePage = PAGE_OVERVIEW;
        m_bCityShown = true;
    }
    else
    {
        m_ePage = PAGE_DIPLOMACY;
    }
    RefreshTexts();
    ShowWindows();
}

void CProviceView::Update(double time)
{
    m_fLastUpdate = time;
    if (IsShown() && m_pProvince != nullptr && m_pProvince->GetOwner().GetID() != m_ShownOwner.GetID())
    {
        RefreshTexts();
    }
}

bool CProviceView::GetMainWindowPosition(CVector2<short>& position) const
{
    CVector2<short> size;
    return GetMainWindowPositionSize(position, size);
}

bool CProviceView::GetMainWindowPositionSize(CVector2<short>& position, CVector2<short>& size) const
{
    // The background is the panel's frame (or a button of that name): it covers the whole window.
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr ||
        (pWindow->GetBackground() == nullptr && pWindow->GetButton(CString(BACKGROUND)) == nullptr))
    {
        return false;
    }
    position = pWindow->GetScreenPosition();
    CVector2<int> const whole = pWindow->GetSize();
    size = CVector2<short>(static_cast<short>(whole.x), static_cast<short>(whole.y));
    return true;
}

void CProviceView::SwitchToPage(EPage page)
{
    m_ePage = page;
    // The city scene belongs to the overview of an own province.
    if (page != PAGE_OVERVIEW)
    {
        m_bCityShown = false;
    }
    ShowWindows();
}

void CProviceView::ShowWindows()
{
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    bool const shown = m_Window.IsShown();
    for (size_t page = 1; page < PAGE_WINDOWS.size(); ++page)
    {
        if (TWindow* const pPage = PanelPart(PAGE_WINDOWS[page]))
        {
            if (shown && static_cast<size_t>(m_ePage) == page)
            {
                pPage->Show();
            }
            else
            {
                pPage->Hide();
            }
        }
    }
    if (TWindow* const pCity = PanelPart(CITY_WINDOW))
    {
        if (shown && m_bCityShown)
        {
            pCity->Show();
        }
        else
        {
            pCity->Hide();
        }
    }
}

void CProviceView::RefreshTexts()
{
    m_NameText = m_pProvince != nullptr ? m_pProvince->GetName() : CString();
    m_ShownOwner = m_pProvince != nullptr ? m_pProvince->GetOwner() : CCountryTag();
    CCountry const* const pOwner = CountryOf(m_ShownOwner);
    m_OwnerText = pOwner != nullptr ? pOwner->GetName() : CString();
    SetText(NAME_TEXT, m_NameText);
    SetText(OWNER_TEXT, m_OwnerText);
}

TWindow* CProviceView::PanelPart(char const* pName)
{
    CFixedWindow* const pWindow = m_Window.Get();
    TWindow* const pPart = pWindow != nullptr ? pWindow->GetSubWindow(CString(pName)) : nullptr;
    if (pWindow != nullptr && pPart == nullptr)
    {
        NoteMissing(std::string(PANEL_WINDOW) + "/" + pName);
    }
    return pPart;
}

void CProviceView::SetText(char const* pBox, CString const& text)
{
    CFixedWindow* const pWindow = m_Window.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    if (CTextBox* const pFound = pWindow->GetTextBox(CString(pBox)))
    {
        pFound->ChangeString(text);
    }
    else
    {
        NoteMissing(std::string(PANEL_WINDOW) + "/" + pBox);
    }
}

void CProviceView::NoteMissing(std::string const& name)
{
    for (std::string const& known : m_MissingNames)
    {
        if (known == name)
        {
            return;
        }
    }
    m_MissingNames.push_back(name);
    if (m_ReportMissing)
    {
        m_ReportMissing(name);
    }
}
