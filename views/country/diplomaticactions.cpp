// The action list of the foreign-country page, what a chosen action opens, and the standard confirmation dialog.
#include "views/country/diplomaticactions.h"

#include <vector>

#include "engine/session/session.h"
#include "engine/data/keywordids.h"
#include "game/commands/countrycommands.h"
#include "game/country/country.h"
#include "game/diplomacy/diplomaticaction.h"
#include "game/diplomacy/offerloanaction.h"
#include "game/diplomacy/sellprovinceaction.h"
#include "game/diplomacy/warsubsidyaction.h"
#include "game/settings/gametext.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "views/country/diplomacypage.h"
#include "views/country/offerdialogs.h"
#include "views/gameui/gamelookups.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/province/provinceview.h"

namespace
{
using gamelookups::CountryOf;

// The kinds whose request the standard dialog confirms.
constexpr int standardKinds[] = {
    KEYWORD_ROYAL_MARRIAGE, KEYWORD_DECLAREWAR,    KEYWORD_ALLIANCEACTION, KEYWORD_EMBARGOACTION,
    KEYWORD_TRADEAGREEMENTACTION, KEYWORD_ANNEXATIONACTION, KEYWORD_VASSALACTION, KEYWORD_GUARANTEEACTION,
    KEYWORD_WARNINGACTION, KEYWORD_MILACCESS, KEYWORD_OFFERMILACCESS, KEYWORD_INSULTACTION, KEYWORD_GIFTACTION,
    KEYWORD_CLAIMACTION};
} // namespace

namespace diplomaticactions
{
// Worked bands: a score of 15 fails the first two tests and stops at "below 20", giving the
// unlikely key; 10 is already unlikely and 75 is already very likely.
char const* ChanceKey(int32_t chance)
{
    if (chance <= 0)
    {
        return "DIPCHANCE_IMPOSSIBLE";
    }
    if (chance < 10)
    {
        return "DIPCHANCE_VUNLIKELY";
    }
    if (chance < 20)
    {
        return "DIPCHANCE_UNLIKELY";
    }
    if (chance < 50)
    {
        return "DIPCHANCE_MAYBE";
    }
    if (chance < 75)
    {
        return "DIPCHANCE_LIKELY";
    }
    return "DIPCHANCE_VLIKELY";
}

// The band's key is turned into its display text through the game's key strings.
CString ChanceTextOf(int32_t chance)
{
    return KeyString(ChanceKey(chance));
}

CString ChanceText(CDiplomaticAction const& action)
{
    // An action that needs no answer gets an empty string, so its dialog shows no estimate at all.
    return action.RequireAcceptance() ? ChanceTextOf(action.GetAIAcceptance()) : CString();
}

bool SameOffer(CDiplomaticAction const& a, CDiplomaticAction const& b)
{
    // Countries are compared by ID. Name and description are not compared, so a row whose texts
    // changed but whose four fields match is kept and only its button is refreshed.
    return a.GetToken() == b.GetToken() && a.GetRecipient().GetID() == b.GetRecipient().GetID() &&
           a.GetActor().GetID() == b.GetActor().GetID() && a.GetValue() == b.GetValue();
}

void SetDialogText(CRZ5Dialog& dialog, char const* pBox, CString const& text)
{
    // Without a dialog window nothing is written and nothing is reported.
    CRZ5DialogGui* const pWindow = dialog.GetWindow();
    if (pWindow == nullptr)
    {
        return;
    }
    // The plain text box is tried first and the instant text box second. When neither exists, the
    // name goes to the dialog's GUI reporter, if it has one.
    if (CTextBox* const pText = pWindow->GetTextBox(CString(pBox)))
    {
        pText->ChangeString(text);
    }
    else if (CInstantTextBox* const pInstant = pWindow->GetInstantTextBox(CString(pBox)))
    {
        pInstant->ChangeString(text);
    }
    else if (CRZ5Gui* const pGui = dialog.GetGui())
    {
        pGui->ReportMissingName(pBox);
    }
}

void Post(CSession* pSession, CDiplomaticAction& action)
{
    // Without a session the command is never created. With one, the pointer is released from its
    // unique_ptr, so this code never deletes it.
    if (pSession != nullptr)
    {
        pSession->Post(action.CreateCommand().release(), false);
    }
}
} // namespace diplomaticactions

// Rows

CDiplomaticActionItem::CDiplomaticActionItem(CDiplomacyView& view, CDiplomaticAction const& action)
    : CStandardlistboxItem(*view.GetPanel().GetGui(), view.GetPanel().GetSet(), CString(ROW_TYPE)),
      m_Glue(*this, &CDiplomaticActionItem::Select, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pAction(action.Clone()),
      m_pView(&view)
{
    // The row's button is looked up by name inside the row's own window.
    TButton* const pButton = Button();
    if (pButton == nullptr)
    {
        // Without its button the row keeps no name, has no observer attached and is never
        // refreshed, so it stays inert.
        view.ReportMissing(std::string(ROW_TYPE) + "/" + BUTTON);
        return;
    }
    pButton->SetText(m_pAction->GetName(), pButton->GetFont());
    // The glue routes the button's clicks to Select.
    pButton->Attach(&m_Glue);
    // Sets the button's first enabled state.
    Refresh();
}

CDiplomaticActionItem::~CDiplomaticActionItem()
{
    // The button is looked up again, so the glue is detached only from a button that can still be
    // found.
    if (TButton* const pButton = Button())
    {
        pButton->Detach(&m_Glue);
    }
}

TButton* CDiplomaticActionItem::Button() const
{
    TWindow* const pWindow = GetWindow();
    // A row without a window has no button, and every caller then does nothing.
    return pWindow != nullptr ? pWindow->GetButton(CString(BUTTON)) : nullptr;
}

void CDiplomaticActionItem::Refresh()
{
    TButton* const pButton = Button();
    if (pButton == nullptr)
    {
        return;
    }
    CCountry const* const pActor = CountryOf(m_pAction->GetActor());
    // An actor country that cannot be found also disables the button, as does a diplomat already
    // travelling from the actor to the recipient.
    if (m_pAction->IsSelecable() && pActor != nullptr && !pActor->HasDiplomatEnroute(m_pAction->GetRecipient()))
    {
        pButton->Enable();
    }
    else
    {
        pButton->Disable();
    }
}

bool CDiplomaticActionItem::IsEnabled() const
{
    TButton* const pButton = Button();
    // A missing button counts as disabled; every state other than BUTTON_DISABLED counts as
    // enabled.
    return pButton != nullptr && pButton->GetState() != BUTTON_DISABLED;
}

void CDiplomaticActionItem::Select()
{
    // A disabled button sends no clicks; a row asked directly still follows its state.
    if (IsEnabled())
    {
        // The page decides which dialog, if any, the action opens.
        m_pView->ActionSelected(*m_pAction);
    }
}

bool CDiplomaticActionItem::HasObject(CGuiObject const* pObject) const
{
    // The null test keeps a row without a button from matching a null object.
    return pObject != nullptr && pObject == Button();
}

CToolTip CDiplomaticActionItem::GetToolTip() const
{
    CToolTip tip;
    // Only the main text is filled; the page sets where the tip stands.
    tip.m_MainText = m_pAction->GetDescription();
    return tip;
}

// The standard dialog

CStandadDiplomacyDialogue::CStandadDiplomacyDialogue(CRZ5Gui* pGui, CGraphicsSet& set, CSession* pSession,
                                                     CDiplomaticAction const& action, CDiplomacyView& view)
    : CRZ5Dialog(pGui, set, CString(DIALOG_TYPE)), m_pAction(action.Clone()), m_pSession(pSession), m_pView(&view)
{
    // The actor is shown on the left and the recipient on the right.
    SetLeftCountry(m_pAction->GetActor());
    SetRightCountry(m_pAction->GetRecipient());
    SetTitle(m_pAction->GetName());
    SetDescription(m_pAction->GetRequestDescription());
    // The estimate is taken once, when the dialog opens, and is not refreshed while it stays open.
    m_ChanceText = diplomaticactions::ChanceText(*m_pAction);
    diplomaticactions::SetDialogText(*this, CHANCE_BOX, m_ChanceText);
    if (CRZ5DialogGui* const pWindow = GetWindow())
    {
        pWindow->SetMovable(false);
    }
}

CStandadDiplomacyDialogue::~CStandadDiplomacyDialogue() = default;

// Turns false as soon as the page is hidden or the copied action stops being valid.
bool CStandadDiplomacyDialogue::IsValid()
{
    return m_pView->IsShow() && m_pAction->IsValid();
}

void CStandadDiplomacyDialogue::OnAccept()
{
    // A dialog that was already answered neither posts again nor refreshes again.
    if (IsAnswered())
    {
        return;
    }
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame != nullptr)
    {
        // Re-stamps the copy with today's date, keeping its actor, recipient and value. Without a
        // game state the copy is posted as it is.
        m_pAction->Prepare(m_pAction->GetActor(), m_pAction->GetRecipient(), pGame->GetDate(),
                           m_pAction->GetValue());
    }
    diplomaticactions::Post(m_pSession, *m_pAction);
    // The list is refreshed after the post, so the rows' buttons are re-evaluated before the
    // dialog closes.
    m_pView->RefreshActionList(m_pAction->GetRecipient());
    CRZ5Dialog::OnAccept();
}

void CStandadDiplomacyDialogue::OnDecline()
{
    if (IsAnswered())
    {
        return;
    }
    // Declining posts nothing but still re-evaluates the list.
    m_pView->RefreshActionList(m_pAction->GetRecipient());
    CRZ5Dialog::OnDecline();
}

// The page's action list

void CDiplomacyView::RefreshActionList(CCountryTag const& country)
{
    CFixedWindow* const pPage = Window();
    CStandardlistbox* const pList = List(pPage, ACTION_LIST);
    CCountry const* const pPlayer = gamelookups::PlayerCountry();
    // Without the list, the player's country or the panel's GUI, nothing changes, not even the
    // scope.
    if (pList == nullptr || pPlayer == nullptr || m_Panel.GetGui() == nullptr)
    {
        return;
    }
    // The player's country builds a fresh set of offers on every call.
    std::vector<std::unique_ptr<CDiplomaticAction>> const offer = pPlayer->CreateDiplomaticActions(country);
    auto row = pList->GetRows().begin();
    size_t next = 0;
    bool same = true;
    // Offers and rows are walked side by side in order, and each matching row is refreshed as the
    // walk goes.
    for (; next < offer.size(); ++next, ++row)
    {
        // Fewer rows than offers means the list must be rebuilt.
        if (row == pList->GetRows().end())
        {
            same = false;
            break;
        }
        // A row of another type also forces a rebuild.
        auto* const pItem = dynamic_cast<CDiplomaticActionItem*>(*row);
        if (pItem == nullptr || !diplomaticactions::SameOffer(pItem->GetAction(), *offer[next]))
        {
            same = false;
            break;
        }
        pItem->Refresh();
    }
    if (!same)
    {
        ++m_nActionRebuilds;
        CScrollbar* const pScrollbar = pList->GetScrollbar();
        // -1 marks that there was no scrollbar, so no position is restored.
        float const position = pScrollbar != nullptr ? pScrollbar->GetValue() : -1.0f;
        pList->DeleteAndRemoveAll();
        for (std::unique_ptr<CDiplomaticAction> const& pAction : offer)
        {
            // Each new row clones its action, so the offers can be freed when this call returns.
            pList->Add(new CDiplomaticActionItem(*this, *pAction), true);
        }
        if (pScrollbar != nullptr && position > -1.0f)
        {
            pScrollbar->SetValue(CFixedPoint(position), true);
        }
    }
    // Keeps the list hidden while the page itself is hidden.
    if (!pPage->IsShown())
    {
        pList->Hide();
    }
    pPage->SetScope(CString(SCOPE));
}

void CDiplomacyView::ActionSelected(CDiplomaticAction const& action)
{
    // Cleared first, so GetLastDialog reports null whenever this choice opens no dialog.
    m_pLastDialog = nullptr;
    if (action.GetToken() == KEYWORD_REQUESTPEACE)
    {
        // The peace window opens only when the panel's owner is the in-game idler; no dialog is
        // recorded.
        if (auto* const pIdler = dynamic_cast<CInGameIdler*>(&m_Panel.GetOwner()))
        {
            pIdler->ShowPeace();
        }
        return;
    }
    auto* const pGui = dynamic_cast<CRZ5Gui*>(m_Panel.GetGui());
    CGraphicsSet* const pSet = m_Panel.GetSet();
    // The session may be null; the standard dialog then posts nothing.
    CSession* const pSession = m_Panel.GetOwner().GetSession();
    if (pGui == nullptr || pSet == nullptr)
    {
        return;
    }
    CRZ5Dialog* pDialog = nullptr;
    if (auto const* const pSubsidy = dynamic_cast<CWarSubsidy const*>(&action))
    {
        // A war subsidy with a non-zero value gets its own dialog. With a zero value it falls back
        // to the standard confirmation.
        pDialog = pSubsidy->GetValue() ? static_cast<CRZ5Dialog*>(new CWarSubsidyDialog(*pGui, *pSet, pSession,
                                                                                        *pSubsidy, *this))
                                       : new CStandadDiplomacyDialogue(pGui, *pSet, pSession, action, *this);
    }
    else if (auto const* const pLoan = dynamic_cast<COfferLoan const*>(&action))
    {
        pDialog = new CRequestLoanDialog(*pGui, *pSet, pSession, *pLoan, *this);
    }
    else if (auto const* const pSale = dynamic_cast<CSellProvince const*>(&action))
    {
        pDialog = new CSellProvinceDialog(*pGui, *pSet, pSession, *pSale, *this);
    }
    else
    {
        // Any other kind opens a dialog only when standardKinds lists it. Every unlisted kind
        // leaves the pointer null.
        for (int const kind : standardKinds)
        {
            if (action.GetToken() == kind)
            {
                pDialog = new CStandadDiplomacyDialogue(pGui, *pSet, pSession, action, *this);
                break;
            }
        }
    }
    // The pointer may be null here.
    OpenDialog(pDialog);
}
