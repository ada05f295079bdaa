// CDiplomessageHandler and CDiploIcon: parking, laying out, blinking, expiring and the tooltips of proposal icons.
#include "views/messages/diplomessagehandler.h"

#include <algorithm>
#include <ostream>
#include <string>

#include "engine/app/sound.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "game/settings/settings.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5dialog.h"
#include "views/gameui/rz5gui.h"

namespace
{
// Update dims the button for one tenth of a second out of every half second. The step is the
// number of whole tenths since the handler was made. The alpha is dim when that step is a multiple
// of the period. For example, 1.03 s gives step 10, which is dim, and 1.15 s gives step 11, which
// is full.
constexpr float DIM_ALPHA = 0.1f;
constexpr float FULL_ALPHA = 1.0f;
constexpr int32_t BLINK_STEPS_PER_SECOND = 10;
constexpr int32_t BLINK_PERIOD = 5;

// The entries are indexed by kind minus ROYAL_MARRIAGE_DIALOG, so the twelve keys follow the enum
// values 1 to 12 in order. TypeKey checks that range before indexing.
constexpr char const* TYPE_KEYS[] = {"ICON_RM",    "ICON_PEACE",    "ICON_ALLIANCE",  "ICON_TRADE",
                                     "ICON_ANNEX", "ICON_VASSAL",   "ICON_ASKMIL",    "ICON_OFFACC",
                                     "ICON_CALLALLY", "ICON_OFFERLOAN", "ICON_PROVSALE", "ICON_REPAYLOAN"};

// Without a current game state, this falls back to a default-constructed date. All three dates of
// the icon then start from that date.
CRZ5Date IconToday()
{
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    return pGame != nullptr ? pGame->GetDate() : CRZ5Date();
}

// The flag box gets the country's tag string prefixed with "@".
CString IconFlagText(CCountryTag const& country)
{
    return CString("@") + country.GetTagString();
}
} // namespace

// m_BlinkDate and m_ExpiryDate are copied from m_ArrivalDate in the initializer list. This works
// only because m_ArrivalDate is declared before them in the class.
CDiploIcon::CDiploIcon(std::unique_ptr<CRZ5Dialog> pDialog, EDiplomacyDialogIndex kind, CDiplomessageHandler& owner,
                       CCountryTag const& country)
    : m_Owner(owner),
      m_pDialog(std::move(pDialog)),
      m_eKind(kind),
      m_Country(country),
      m_ArrivalDate(IconToday()),
      m_BlinkDate(m_ArrivalDate),
      m_ExpiryDate(m_ArrivalDate),
      m_ClickGlue(*this, &CDiploIcon::IconClicked, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_RightClickGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &CDiploIcon::IconRightClicked)
{
    // With arrival on day 0, the blink date is day 24 and the expiry date is day 31.
    m_BlinkDate.AddDays(BLINK_AFTER_DAYS);
    m_ExpiryDate.AddDays(EXPIRE_AFTER_DAYS);
    if (m_pDialog != nullptr)
    {
        // The dialog stays hidden while it is parked. IconClicked is the only place here that
        // shows it.
        m_pDialog->Hide();
    }
    // Without the window type or a window, the constructor returns with m_pWindow null.
    // RearrangIcons skips such icons, so they are never placed and never blink. Update still
    // declines their dialog after expiry.
    if (owner.GetGui() == nullptr || owner.GetGui()->GetGuiType(CString(WINDOW_TYPE)) == nullptr)
    {
        owner.ReportMissing(WINDOW_TYPE);
        return;
    }
    m_pWindow = owner.GetGui()->CreateFixedWindow(CString(WINDOW_TYPE), &owner.GetSet());
    if (m_pWindow == nullptr)
    {
        owner.ReportMissing(WINDOW_TYPE);
        return;
    }
    if (TButton* const pButton = m_pWindow->GetButton(CString(BUTTON)))
    {
        // The button's frame is the kind's number, for example frame 3 for ALLIANCE_DIALOG.
        pButton->SetFrame(static_cast<int>(kind));
        // Two glues are attached: one fills the click slot and the other the last slot, which
        // IconRightClicked handles.
        pButton->Attach(&m_ClickGlue);
        pButton->Attach(&m_RightClickGlue);
    }
    else
    {
        owner.ReportMissing(BUTTON);
    }
    // The flag is tried first as an instant text box, then as a plain text box. If neither exists,
    // nothing is reported.
    if (CInstantTextBox* const pFlag = m_pWindow->GetInstantTextBox(CString(FLAG_BOX)))
    {
        pFlag->ChangeString(IconFlagText(country));
    }
    else if (CTextBox* const pFlagText = m_pWindow->GetTextBox(CString(FLAG_BOX)))
    {
        pFlagText->ChangeString(IconFlagText(country));
    }
    // The window stays hidden until RearrangIcons places and shows it.
    m_pWindow->Hide();
    m_pWindow->SetScope(CString(SCOPE));
}

CDiploIcon::~CDiploIcon()
{
    // Both glues are detached before the window is killed, so the button keeps no pointer into
    // this icon. A dialog not released by IconClicked is destroyed afterwards with m_pDialog,
    // unanswered.
    if (m_pWindow != nullptr)
    {
        if (TButton* const pButton = m_pWindow->GetButton(CString(BUTTON)))
        {
            pButton->Detach(&m_ClickGlue);
            pButton->Detach(&m_RightClickGlue);
        }
        m_pWindow->KillWindow();
    }
}

bool CDiploIcon::Update(double seconds)
{
    // A clicked or declined icon returns false at once, so the handler drops it on its next
    // Update.
    if (m_bDone)
    {
        return false;
    }
    CRZ5Date const today = IconToday();
    // IsBlinking requires today to be before the expiry date, so a blinking icon never takes the
    // expiry branch in the same call. An icon that was never placed does not blink, and it waits
    // for expiry.
    if (IsBlinking(today))
    {
        if (m_pWindow != nullptr)
        {
            if (TButton* const pButton = m_pWindow->GetButton(CString(BUTTON)))
            {
                int64_t const step = static_cast<int64_t>(seconds * BLINK_STEPS_PER_SECOND);
                pButton->SetAlpha(step % BLINK_PERIOD == 0 ? DIM_ALPHA : FULL_ALPHA);
            }
        }
        return true;
    }
    // The comparison is strict. With expiry on day 31, the dialog is declined on the first update
    // dated day 32.
    if (today > m_ExpiryDate)
    {
        if (m_pDialog != nullptr)
        {
            m_pDialog->OnDecline();
        }
        return false;
    }
    return true;
}

void CDiploIcon::IconClicked()
{
    if (m_pDialog == nullptr)
    {
        return;
    }
    // release() hands ownership to the idler and leaves m_pDialog null. A second click then
    // returns early, and the destructor does not delete the shown dialog.
    m_pDialog->Show();
    m_pDialog->MoveToFront();
    m_Owner.GetIdler().AddUpdateable(m_pDialog.release());
    m_bDone = true;
}

void CDiploIcon::IconRightClicked(CGuiObject* /*pObject*/)
{
    if (m_pDialog == nullptr)
    {
        return;
    }
    // The declined dialog stays owned here and is deleted when the handler deletes this icon.
    m_pDialog->OnDecline();
    m_bDone = true;
}

bool CDiploIcon::Owns(CGuiObject const* pObject) const
{
    if (m_pWindow == nullptr || pObject == nullptr)
    {
        return false;
    }
    // A widget lookup that finds nothing returns null. Since pObject is non-null here, a null
    // lookup never matches.
    return pObject == m_pWindow->GetButton(CString(BUTTON)) ||
           pObject == m_pWindow->GetInstantTextBox(CString(FLAG_BOX)) ||
           pObject == m_pWindow->GetTextBox(CString(FLAG_BOX));
}

CDiplomessageHandler::CDiplomessageHandler(CRZ5Gui* pGui, CGraphicsSet& set, CRZ5Idler& idler, TWindow* pContainer,
                                           double now)
    : m_pGui(pGui),
      m_Set(set),
      m_Idler(idler),
      m_pContainer(pContainer),
      m_fStartTime(now)
{
}

// Pending icons are deleted here, and their held dialogs go with them without OnDecline.
CDiplomessageHandler::~CDiplomessageHandler()
{
    for (CDiploIcon* pIcon : m_Icons)
    {
        delete pIcon;
    }
    m_Icons.RemoveAll();
}

void CDiplomessageHandler::ReportMissing(char const* pName)
{
    // std::find compares the pointers, not the text. A name is logged once per distinct pointer,
    // which here means once per interface-name constant.
    if (std::find(m_Reported.begin(), m_Reported.end(), pName) != m_Reported.end())
    {
        return;
    }
    m_Reported.push_back(pName);
    Log(__FILE__, __LINE__, GameError.GetKey())
        << "The interface defines no \"" << pName << "\": the proposal icons leave it out." << std::endl;
}

void CDiplomessageHandler::AddMessage(std::unique_ptr<CRZ5Dialog> pDialog, EDiplomacyDialogIndex kind,
                                      CCountryTag const& country)
{
    // New icons are appended, so the newest stands at the right end after the layout.
    m_Icons.Append(new CDiploIcon(std::move(pDialog), kind, *this, country));
    RearrangIcons();
    CSound* const pSound = CSound::AccessInstance();
    int const id = CSound::GetIdFromName(CString(OFFER_SOUND), true);
    // A negative id means the sound name is unknown, and nothing plays. The sound restarts only
    // when it is fading or silent.
    if (pSound != nullptr && id >= 0 && (pSound->IsFading(id) || !pSound->IsPlaying(id)))
    {
        pSound->Play(id);
    }
}

void CDiplomessageHandler::Update(double now)
{
    double const seconds = now - m_fStartTime;
    // Finished icons are collected first and removed afterwards, so m_Icons is not changed while
    // it is being iterated.
    CList<CDiploIcon*> finished;
    for (CDiploIcon* pIcon : m_Icons)
    {
        if (!pIcon->Update(seconds))
        {
            finished.Append(pIcon);
        }
    }
    for (CDiploIcon* pIcon : finished)
    {
        m_Icons.Remove(pIcon);
        delete pIcon;
    }
    if (!finished.IsEmpty())
    {
        RearrangIcons();
    }
}

void CDiplomessageHandler::RearrangIcons()
{
    // Without a container or GUI, nothing is shown or placed, so no icon ever blinks.
    if (m_pContainer == nullptr || m_pGui == nullptr)
    {
        return;
    }
    auto const* const pOffset = dynamic_cast<CPositionType const*>(m_pGui->GetGuiType(CString(OFFSET_POSITION)));
    if (pOffset == nullptr)
    {
        ReportMissing(OFFSET_POSITION);
    }
    // Only the offset position's x is used, as the gap between icons. If the offset position is
    // missing, the gap is 0.
    int32_t const gap = pOffset != nullptr ? pOffset->GetPosition().x : 0;
    int32_t const width = m_pContainer->GetSize().x;
    CVector2<short> const origin = m_pContainer->GetScreenPosition();
    int32_t used = 0;
    int32_t placed = 0;
    for (CDiploIcon* pIcon : m_Icons)
    {
        CFixedWindow* const pWindow = pIcon->GetWindow();
        if (pWindow == nullptr)
        {
            continue;
        }
        int32_t const iconWidth = pWindow->GetSize().x;
        // used sums the width plus gap of every earlier icon that has a window. An icon is placed
        // while its left edge is within the container, so its right edge may overflow. For
        // example, with width 100, icons of width 30 and gap 5, used takes the values 0, 35, 70
        // and 105. Three icons are placed at x offsets 0, 35 and 70, and the fourth is left alone.
        if (used <= width)
        {
            // x comes from the count of placed icons times this icon's width plus gap, not from
            // used.
            pWindow->MoveTo(CVector2<short>(static_cast<short>(origin.x + placed * (iconWidth + gap)), origin.y));
            pWindow->Show();
            pIcon->SetPlaced();
            ++placed;
        }
        // used also grows for icons that are not placed, so once it exceeds the width, no later
        // icon is placed.
        used += iconWidth + gap;
    }
}

std::vector<CDiploIcon*> CDiplomessageHandler::GetIcons() const
{
    // Returns a snapshot. Pointers in it are deleted by the handler when their icons finish.
    std::vector<CDiploIcon*> icons;
    for (CDiploIcon* pIcon : m_Icons)
    {
        icons.push_back(pIcon);
    }
    return icons;
}

char const* CDiplomessageHandler::TypeKey(int32_t kind)
{
    // Kinds 1 to 12 map to indices 0 to 11. For example, REPAY_LOAN_DIALOG (12) gives index 11.
    // Any other value gives null.
    if (kind < ROYAL_MARRIAGE_DIALOG || kind > REPAY_LOAN_DIALOG)
    {
        return nullptr;
    }
    return TYPE_KEYS[kind - ROYAL_MARRIAGE_DIALOG];
}

CToolTip CDiplomessageHandler::GetTooltip(CGuiObject const* pObject) const
{
    for (CDiploIcon const* pIcon : m_Icons)
    {
        // The first icon whose button or flag box is the object supplies the tooltip.
        if (!pIcon->Owns(pObject))
        {
            continue;
        }
        char const* const pTypeKey = TypeKey(pIcon->GetKind());
        if (pTypeKey == nullptr)
        {
            // A kind outside the table gives an empty tooltip.
            return CToolTip();
        }
        CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
        // A loan repayment whose country is the player uses the key without the nation.
        bool const ownRepayment = pIcon->GetKind() == REPAY_LOAN_DIALOG && pGame != nullptr &&
                                  pGame->GetPlayer() == pIcon->GetCountry();
        STextFormatCondition const& condition = CSettings::AccessInstance().GetTextCondition();
        CText text = CCreateText(__FILE__, __LINE__)(CString(ownRepayment ? "DIPLOICON_TIP_NONATION" : "DIPLOICON_TIP"));
        // TYPE is the formatted text of the kind's key. DATE is the expiry date, the day after
        // which the dialog is declined.
        text.Set(CString("TYPE"), CCreateText(__FILE__, __LINE__)(CString(pTypeKey)).GetString(condition));
        text.Set(CString("NATION"), pIcon->GetCountry().GetName());
        text.Set(CString("DATE"), pIcon->GetExpiryDate().GetLongRZ5String());
        CToolTip tip;
        tip.m_MainText = text.GetString(condition);
        return tip;
    }
    return CToolTip();
}
