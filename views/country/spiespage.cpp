// CSpyView, CSpyActionItem, CStandadSpyDialogue: the espionage page's rows, its dialog and the spy it sends.
#include "views/country/spiespage.h"

#include <ostream>

#include "engine/session/session.h"
#include "engine/system/log.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/spyaction.h"
#include "game/settings/gametext.h"
#include "game/world/gamelog.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/gamelookups.h"
#include "views/gameui/rz5gui.h"
#include "views/province/provinceview.h"

namespace
{
// The suffix that CostText appends to every cost.
constexpr char SPY_CURRENCY[] = "\xA4";

// Every caller checks the result, which is null when the window is absent or is not a
// CFixedWindow, the type that looks up named child widgets.
CFixedWindow* SpyWindowOf(TWindow* pWindow)
{
    return dynamic_cast<CFixedWindow*>(pWindow);
}
} // namespace

// A row

CSpyActionItem::CSpyActionItem(CGui& gui, CGraphicsSet& set, CSpyAction const& action, CSpyView& page)
    : CStandardlistboxItem(gui, &set, CString(WINDOW_TYPE)),
      m_Glue(*this, &CSpyActionItem::Choose, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_Action(action),
      m_Page(page)
{
    CFixedWindow* const pWindow = SpyWindowOf(GetWindow());
    // A row whose window has the wrong type logs the missing window once and stops, so it gets no
    // button hookup and no texts.
    if (pWindow == nullptr)
    {
        page.NoteMissing(WINDOW_TYPE);
        return;
    }
    CCountry const* const pPlayer = page.GetPlayerCountry();
    CProvince const* const pProvince = page.GetProvince();
    // The button is enabled only when the player's country and the province are both known and
    // CanSendSpy accepts this action there; in every other case it is disabled.
    if (TButton* const pButton = GetButton())
    {
        pButton->SetText(action.GetName(), pButton->GetFont());
        pButton->Attach(&m_Glue);
        bool const canSend = pPlayer != nullptr && pProvince != nullptr && pPlayer->CanSendSpy(&action, *pProvince);
        pButton->SetState(canSend ? BUTTON_UP : BUTTON_DISABLED);
    }
    else
    {
        page.NoteMissing(std::string(WINDOW_TYPE) + "/" + ACTION_BUTTON);
    }
    // Each pair names a text box and the string it receives. Without a player the cost reads 0,
    // and without the player or the province the chance reads 0.
    std::pair<char const*, CString> const texts[] = {
        {COST_TEXT, CostText(pPlayer != nullptr ? pPlayer->GetSpyCost(action) : 0)},
        {CHANCE_TEXT, ChanceText(pPlayer != nullptr && pProvince != nullptr
                                     ? pPlayer->GetSpySuccessChance(action, *pProvince)
                                     : 0)},
    };
    for (auto const& [pBox, text] : texts)
    {
        if (CTextBox* const pText = pWindow->GetTextBox(CString(pBox)))
        {
            pText->ChangeString(text);
        }
        else
        {
            page.NoteMissing(std::string(WINDOW_TYPE) + "/" + pBox);
        }
    }
}

TButton* CSpyActionItem::GetButton() const
{
    CFixedWindow* const pWindow = SpyWindowOf(GetWindow());
    return pWindow != nullptr ? pWindow->GetButton(CString(ACTION_BUTTON)) : nullptr;
}

CString CSpyActionItem::CostText(int32_t cost)
{
    // The int becomes a float so that CString's precision argument applies; CostText passes 1
    // where ChanceText passes 0.
    return CString(static_cast<float>(cost), 1) + CString(SPY_CURRENCY);
}

CString CSpyActionItem::ChanceText(int32_t chance)
{
    return CString(static_cast<float>(chance), 0) + CString("%");
}

void CSpyActionItem::Choose()
{
    // The glue calls this when the row's button is pressed, and the page then opens the
    // confirmation dialog for this action.
    m_Page.ActionSelected(m_Action);
}

bool CSpyActionItem::HasObject(CGuiObject const* pObject) const
{
    CFixedWindow* const pWindow = SpyWindowOf(GetWindow());
    if (pObject == nullptr || pWindow == nullptr)
    {
        return false;
    }
    // The page uses this to find which row a hovered widget belongs to. It matches the row's
    // button, its banner icon and both of its text boxes.
    return pObject == GetButton() || pObject == pWindow->GetIcon(CString(BANNER)) ||
           pObject == pWindow->GetTextBox(CString(COST_TEXT)) || pObject == pWindow->GetTextBox(CString(CHANCE_TEXT));
}

CToolTip CSpyActionItem::GetToolTip() const
{
    CToolTip tip;
    CCountry const* const pPlayer = m_Page.GetPlayerCountry();
    CProvince const* const pProvince = m_Page.GetProvince();
    if (pPlayer != nullptr && pProvince != nullptr)
    {
        // The main text comes only when the player and province are known, while the effect text
        // is always filled in.
        tip.m_MainText = pPlayer->CanSendSpyDescription(&m_Action, *pProvince);
    }
    tip.m_SecondText = m_Action.GetDescriptionOfEffect();
    return tip;
}

// The page

CSpyView::CSpyView(CProviceView& panel, TWindow* pWindow)
    : m_BackGlue(*this, &CSpyView::Cancel, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pWindow(pWindow),
      m_Panel(panel)
{
    // A page without a window has no back button and no list, and its later methods check for this
    // before using either.
    if (m_pWindow == nullptr)
    {
        return;
    }
    m_pBackButton = m_pWindow->GetButton(CString(BACK_BUTTON));
    if (m_pBackButton != nullptr)
    {
        m_pBackButton->Attach(&m_BackGlue);
    }
    else
    {
        NoteMissing(BACK_BUTTON);
    }
    // The missing list is only logged here, because the rows are built later by RefreshActionList.
    if (GetList() == nullptr)
    {
        NoteMissing(LIST);
    }
}

CSpyView::~CSpyView()
{
    // The rows go before the page they call back, while the panel's window is still there.
    if (CStandardlistbox* const pList = m_Panel.GetWindow().Exists() ? GetList() : nullptr)
    {
        // Deleting the rows also deletes the items that hold references to this page.
        pList->DeleteAndRemoveAll();
    }
}

CStandardlistbox* CSpyView::GetList() const
{
    CFixedWindow* const pWindow = SpyWindowOf(m_pWindow);
    return pWindow != nullptr ? pWindow->GetListbox(CString(LIST)) : nullptr;
}

CProvince* CSpyView::GetProvince() const
{
    return m_Panel.GetProvince();
}

CCountry* CSpyView::GetPlayerCountry() const
{
    // This can be null, and every caller checks it before use.
    return gamelookups::CountryOf(m_Panel.GetOwner().GetPlayer());
}

void CSpyView::NoteMissing(std::string const& name) const
{
    std::string const full = std::string(CProviceView::SPY_WINDOW) + "/" + name;
    // The set's insert returns true only the first time a name is seen. Each missing widget is
    // therefore logged once per page, even when every row reports the same one.
    if (m_MissingNames.insert(full).second)
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface lacks " << full << "." << std::endl;
    }
}

void CSpyView::SetCountry(CCountryTag const& tag)
{
    // The target is stored first because the title, the shield and any dialog opened later
    // (through GetTarget) read it.
    m_Target = tag;
    RefreshActionList(tag);
    if (m_pWindow == nullptr)
    {
        return;
    }
    if (CTextBox* const pTitle = m_pWindow->GetTextBox(CString(TITLE_TEXT)))
    {
        CProvince const* const pProvince = GetProvince();
        CText text = KeyText("SPY_SEND_TITLE");
        // The WHO field joins the province name and the target's name with ", ", and the province
        // part is empty when there is no province.
        text.Set(CString("WHO"), (pProvince != nullptr ? pProvince->GetName() : CString()) + CString(", ") +
                                     tag.GetName());
        pTitle->ChangeString(TextString(text));
    }
    else
    {
        NoteMissing(TITLE_TEXT);
    }
    CFixedWindow* const pWindow = SpyWindowOf(m_pWindow);
    if (CRZIcon* const pShield = pWindow != nullptr ? pWindow->GetIcon(CString(SHIELD)) : nullptr)
    {
        // The shield shows the target through the target's id, passed as the icon's custom value.
        pShield->SetCustomValue(tag.GetID());
    }
    else
    {
        NoteMissing(SHIELD);
    }
    m_pWindow->SetScope(CString(SCOPE));
}

void CSpyView::RefreshActionList(CCountryTag const& /*tag*/)
{
    CStandardlistbox* const pList = GetList();
    CGui* const pGui = m_Panel.GetGui();
    CGraphicsSet* const pSet = m_Panel.GetSet();
    // Without a list, gui or graphics set nothing changes and the old rows stay.
    if (pList == nullptr || pGui == nullptr || pSet == nullptr)
    {
        return;
    }
    pList->SetAutoHide(true);
    // The old rows are deleted first, so repeated refreshes never stack duplicates.
    pList->DeleteAndRemoveAll();
    if (CSpyActionDataBase const* const pActions = CSpyActionDataBase::GetInstance())
    {
        for (CSpyAction* pAction : pActions->GetSpyActions())
        {
            if (pAction == nullptr)
            {
                continue;
            }
            auto* const pRow = new CSpyActionItem(*pGui, *pSet, *pAction, *this);
            // Without its window (logged by the row) no row can be shown.
            if (pRow->GetWindow() == nullptr)
            {
                delete pRow;
                // All rows share the same WINDOW_TYPE, so once one row lacks its window every
                // later row would too; the loop stops instead of logging the rest.
                break;
            }
            pList->Add(pRow, true);
        }
    }
    m_pWindow->SetScope(CString(SCOPE));
    // Rebuilding must not reveal the list while the page itself is hidden.
    if (!m_bShown)
    {
        pList->Hide();
    }
}

void CSpyView::ActionSelected(CSpyAction const& action)
{
    // The dialog is heap-allocated and handed to the owner's updateables; the page keeps no
    // pointer to it.
    auto* const pDialog = new CStandadSpyDialogue(m_Panel.GetOwner(), action, *this);
    CVector2<short> position;
    // The dialog moves only when the panel reports a main window position, and otherwise keeps its
    // default place.
    if (m_Panel.GetMainWindowPosition(position))
    {
        pDialog->MoveTo(position);
    }
    pDialog->MoveToFront();
    m_Panel.GetOwner().AddUpdateable(pDialog);
}

void CSpyView::Show()
{
    // RefreshActionList reads this flag to decide whether to hide the rebuilt list.
    m_bShown = true;
    if (m_pWindow != nullptr)
    {
        m_pWindow->Show();
    }
}

void CSpyView::Hide()
{
    m_bShown = false;
    if (m_pWindow != nullptr)
    {
        m_pWindow->Hide();
    }
}

void CSpyView::Cancel()
{
    // The back button's glue calls this, and control returns to the province panel.
    m_Panel.Back();
}

CToolTip CSpyView::GetToolTip(CGuiObject const* pObject) const
{
    CStandardlistbox* const pList = GetList();
    // Only action buttons carry row tooltips; every other object gets an empty tip.
    if (pObject == nullptr || pList == nullptr || pObject->GetName() != CString(CSpyActionItem::ACTION_BUTTON))
    {
        return CToolTip();
    }
    for (CStandardlistboxItem* pRow : pList->GetRows())
    {
        auto const* const pItem = dynamic_cast<CSpyActionItem const*>(pRow);
        if (pItem != nullptr && pItem->HasObject(pObject))
        {
            return pItem->GetToolTip();
        }
    }
    return CToolTip();
}

// The dialog

CStandadSpyDialogue::CStandadSpyDialogue(CRZ5Idler& idler, CSpyAction const& action, CSpyView& page)
    : CRZ5Dialog(dynamic_cast<CRZ5Gui*>(page.GetPanel().GetGui()), *page.GetPanel().GetSet(), CString(DIALOG_TYPE)),
      m_Idler(idler),
      m_Action(action)
{
    // The player goes on the left and the page's current target on the right.
    SetLeftCountry(idler.GetPlayer());
    SetRightCountry(page.GetTarget());
    SetTitle(action.GetName());
    CCountry const* const pPlayer = page.GetPlayerCountry();
    CProvince const* const pProvince = page.GetProvince();
    if (pPlayer != nullptr && pProvince != nullptr)
    {
        SetDescription(pPlayer->GetSpyDescription(action, *pProvince));
    }
    if (CRZ5DialogGui* const pWindow = GetWindow())
    {
        pWindow->SetMovable(false);
    }
}

// The page is looked up through the idler on each call instead of being kept. This gives null
// whenever the province panel or its spy page is absent, and every caller checks for that.
CSpyView* CStandadSpyDialogue::Page() const
{
    CProviceView* const pPanel = m_Idler.GetProvinceView();
    return pPanel != nullptr ? pPanel->GetSpyView() : nullptr;
}

bool CStandadSpyDialogue::IsValid()
{
    CSpyView const* const pPage = Page();
    CCountry const* const pPlayer = pPage != nullptr ? pPage->GetPlayerCountry() : nullptr;
    CProvince const* const pProvince = pPage != nullptr ? pPage->GetProvince() : nullptr;
    // This is checked again on each call and becomes false once the page is gone or the spy can no
    // longer be sent to the province.
    return pPlayer != nullptr && pProvince != nullptr && pPlayer->CanSendSpy(&m_Action, *pProvince);
}

void CStandadSpyDialogue::OnAccept()
{
    CSpyView* const pPage = Page();
    CProvince const* const pProvince = pPage != nullptr ? pPage->GetProvince() : nullptr;
    CSession* const pSession = m_Idler.GetSession();
    // The command is posted only with both a province and a session, but the base accept still
    // runs, and the page is hidden afterwards either way.
    if (pProvince != nullptr && pSession != nullptr)
    {
        auto* const pCommand = new CSpyCommand();
        // The command carries the player, the province's id and the action's key.
        pCommand->Set(m_Idler.GetPlayer(), pProvince->GetID(), m_Action.GetKey());
        pSession->Post(pCommand, false);
    }
    CRZ5Dialog::OnAccept();
    if (pPage != nullptr)
    {
        pPage->Hide();
    }
}

void CStandadSpyDialogue::OnDecline()
{
    if (CSpyView* const pPage = Page())
    {
        // Declining rebuilds the rows, so their enabled states, costs and chances reflect the
        // current game.
        pPage->RefreshActionList(pPage->GetTarget());
    }
    CRZ5Dialog::OnDecline();
}
