// CCombatView and CSiegeView: the battle and siege windows.
#include "views/province/combatview.h"

#include "game/military/combat.h"
#include "game/province/province.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/window.h"

namespace
{
void ShowFightName(CFixedWindow* pWindow, char const* pText, CString const& Name)
{
    CInstantTextBox* const pBox = pWindow != nullptr ? pWindow->GetInstantTextBox(CString(pText)) : nullptr;
    if (pBox != nullptr && pBox->GetText() != Name)
    {
        pBox->ChangeString(Name);
    }
}
} // namespace

CCombatView::CCombatView(std::shared_ptr<CCombat> const& pCombat, SViewWindows const& Windows)
    : m_pCombat(pCombat.get())
    , m_Combat(pCombat)
    , m_Window(Windows, WINDOW_TYPE)
{
    m_Window.Show();
    Update();
}

void CCombatView::Update()
{
    if (std::shared_ptr<CCombat> const pCombat = m_Combat.lock())
    {
        ShowFightName(m_Window.Get(), NAME_TEXT, pCombat->GetName());
    }
}

CSiegeView::CSiegeView(std::shared_ptr<CCombat> const& pSiege, SViewWindows const& Windows)
    : m_pSiege(pSiege.get())
    , m_Siege(pSiege)
    , m_Window(Windows, WINDOW_TYPE)
{
    m_Window.Show();
    Update();
}

bool CSiegeView::Update()
{
    std::shared_ptr<CCombat> const pSiege = m_Siege.lock();
    if (pSiege == nullptr)
    {
        return false;
    }
    CProvince const* const pProvince = pSiege->GetLocation();
    if (pProvince == nullptr || pProvince->GetSiege() != pSiege || pSiege->GetAttacker().GetUnits().IsEmpty())
    {
        return false;
    }
    ShowFightName(m_Window.Get(), NAME_TEXT, pSiege->GetName());
    return true;
}
