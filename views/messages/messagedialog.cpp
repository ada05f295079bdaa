// CMessageDialog: the popup's texts, layout, buttons, shields, placement and settings window.
#include "views/messages/messagedialog.h"

#include <algorithm>
#include <array>

#include "engine/text/internationalizedtext.h"
#include "engine/text/textdatabase.h"
#include "game/messages/messagehandler.h"
#include "game/settings/gametext.h"
#include "game/settings/settings.h"
#include "graphics/gui/button.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/textbox.h"
#include "views/gameui/rz5gui.h"
#include "views/gameui/screenplacement.h"
#include "views/ingame/ingameidler.h"
#include "views/messages/messagesettings.h"

namespace
{
// The boxes the texts fill, in order: index 0 is the header and the other six are the lines;
// LayOut treats index 0 and index 2 specially.
constexpr std::array<char const*, 7> TEXT_BOXES = {"Header", "Line1", "Line2", "Line3", "Line4", "Line5", "Line6"};
// Paired by index with TEXT_BOXES: each suffix is appended to the type's name to make that box's
// text key, so "Line2" takes the key name + "_2".
constexpr std::array<char const*, 7> TEXT_SUFFIXES = {"_HEADER", "_1", "_2", "_3", "_4", "_5", "_6"};
// Type names whose popups come to the front; ComesToFront compares them by exact string equality.
constexpr std::array<char const*, 4> FRONT_TYPES = {"WECARDINALBRIBE", "WEFCARDINABRIBE", "CURIACONTROLLER",
                                                    "CARDINALBRIBE"};
} // namespace

// m_ActionGlue fills only the first handler slot, with OnMessageAction. m_SettingsGlue fills only
// the last slot, with OnSettingChange.
CMessageDialog::CMessageDialog(CInGameIdler& Idler, std::unique_ptr<CMessage> pMessage)
    : CRZ5Dialog(Idler.GetGui(), Idler.GetSet(), CString(WINDOW_TYPE)),
      m_pIdler(&Idler),
      m_pMessage(std::move(pMessage)),
      m_ActionGlue(*this, &CMessageDialog::OnMessageAction, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                   nullptr),
      m_SettingsGlue(*this, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &CMessageDialog::OnSettingChange)
{
    CRZ5DialogGui* const pWindow = GetWindow();
    if (pWindow == nullptr)
    {
        // Without the window nothing is filled, placed or shown, and m_nNudge stays 0.
        return;
    }
    if (CButtonDrag* const pBackground = pWindow->GetBackground())
    {
        pBackground->Attach(&m_SettingsGlue);
    }
    // The settings glue goes on all three buttons before ChooseButtons runs, so buttons it later
    // hides still carry it.
    for (char const* pName : {AGREE_BUTTON, DECLINE_BUTTON, CENTER_BUTTON})
    {
        if (TButton* const pButton = pWindow->GetButton(CString(pName)))
        {
            pButton->Attach(&m_SettingsGlue);
        }
    }
    // The order matters: LayOut tests which lines came out empty, so FillTexts must come first.
    // LayOut also sets the height that GetSize reads for placement below.
    FillTexts();
    LayOut();
    ChooseButtons();
    SetShields();
    // Each dialog takes its own nudge from the handler, which lets successive popups be stepped
    // apart.
    m_nNudge = CMessageHandler::AccessInstance().GetNextNudge();
    CVector2<int> const Size = pWindow->GetSize();
    CVector2<short> const Made = GetPosition();
    CVector2<int> const Screen = Idler.GetScreenSize();
    // For a window made at (500, 300) with nudge 2, Place starts from (500 + 20 - 200, 300 + 20 -
    // 50) = (320, 270) before keeping it inside the screen.
    CPoint<int> const At = Place(CPoint<int>(Made.x, Made.y), m_nNudge, CPoint<int>(Size.x, Size.y),
                                 CPoint<int>(Screen.x, Screen.y));
    // The placed point is narrowed to short for the window position.
    MoveTo(CVector2<short>(static_cast<short>(At.x), static_cast<short>(At.y)));
    if (ComesToFront(m_pMessage->GetType()->GetName()))
    {
        MoveToFront();
    }
    else
    {
        MoveToBack();
    }
}

CMessageDialog::~CMessageDialog() = default;

void CMessageDialog::FillTexts()
{
    CCreateText const CreateText(__FILE__, __LINE__);
    STextFormatCondition const Condition = CSettings::AccessInstance().GetTextCondition();
    CTextDatabase const* const pTexts = CTextDatabase::AccessInstance();
    CString const& Name = m_pMessage->GetType()->GetName();
    for (size_t i = 0; i < TEXT_BOXES.size(); ++i)
    {
        // Each of the seven boxes gets its own key, and every value is substituted into each of
        // them.
        CText Text = CreateText(Name + TEXT_SUFFIXES[i]);
        // A value is a key of its own text, or itself when it is none, as in the log.
        for (CMessageValue const& Value : m_pMessage->m_Values)
        {
            // When there is no text database, every value is formatted through CreateText.
            if (pTexts != nullptr && !pTexts->GetFormat(Value.m_Value))
            {
                Text.Set(Value.m_Key, Value.m_Value);
            }
            else
            {
                Text.Set(Value.m_Key, CreateText(Value.m_Value).GetString(Condition));
            }
        }
        // A box the window type lacks is skipped, although its text has still been built.
        if (CTextBox* const pBox = GetWindow()->GetTextBox(CString(TEXT_BOXES[i])))
        {
            pBox->ChangeString(Text.GetString(Condition));
        }
    }
}

void CMessageDialog::LayOut()
{
    CRZ5DialogGui* const pWindow = GetWindow();
    // LINE_GAP's y is the gap above each line and its x the padding below the buttons.
    // SECOND_LINE_GAP's y is used only above "Line2". BUTTON_POSITION's y is the buttons' distance
    // from the bottom edge.
    CVector2<int> const LineGap = guitype::PositionOf(GetGui(), LINE_GAP);
    CVector2<int> const SecondGap = guitype::PositionOf(GetGui(), SECOND_LINE_GAP);
    CVector2<int> const Buttons = guitype::PositionOf(GetGui(), BUTTON_POSITION);
    int32_t nBottom = 0;
    // Without a header, the lines stack from y 0.
    if (CTextBox* const pHeader = pWindow->GetTextBox(CString(TEXT_BOXES[0])))
    {
        nBottom = pHeader->GetPosition().y + pHeader->GetSize().y;
    }
    for (size_t i = 1; i < TEXT_BOXES.size(); ++i)
    {
        CTextBox* const pLine = pWindow->GetTextBox(CString(TEXT_BOXES[i]));
        // A "*" text formats to nothing: the line is left out.
        if (pLine == nullptr || pLine->GetText().IsEmpty())
        {
            // A skipped line adds neither a gap nor its height, so the lines after it move up.
            continue;
        }
        nBottom += i == 2 ? SecondGap.y : LineGap.y;
        pLine->MoveTo(CVector2<short>(pLine->GetPosition().x, static_cast<short>(nBottom)));
        nBottom += pLine->GetSize().y;
    }
    // The height is the text bottom plus the button distance plus LineGap.x; with 84, 30 and 10
    // that gives 124.
    auto const nHeight = static_cast<short>(nBottom + Buttons.y + LineGap.x);
    pWindow->SetSize(CVector2<short>(static_cast<short>(pWindow->GetSize().x), nHeight));
    // The height is read again after SetSize, so each button keeps its x and sits Buttons.y above
    // the new bottom edge.
    for (char const* pName : {CENTER_BUTTON, AGREE_BUTTON, DECLINE_BUTTON})
    {
        if (TButton* const pButton = pWindow->GetButton(CString(pName)))
        {
            pButton->MoveTo(
                CVector2<short>(pButton->GetPosition().x, static_cast<short>(pWindow->GetSize().y - Buttons.y)));
        }
    }
}

void CMessageDialog::ChooseButtons()
{
    CRZ5DialogGui* const pWindow = GetWindow();
    TButton* const pCenter = pWindow->GetButton(CString(CENTER_BUTTON));
    TButton* const pAgree = pWindow->GetButton(CString(AGREE_BUTTON));
    TButton* const pDecline = pWindow->GetButton(CString(DECLINE_BUTTON));
    CString const& Name = m_pMessage->GetType()->GetName();
    // With the option, the centre button is hidden, and agree and decline are labelled from name +
    // "_BTN2" and name + "_BTN3".
    if (m_pMessage->GetType()->GetOption())
    {
        if (pCenter != nullptr)
        {
            pCenter->Hide();
        }
        if (pAgree != nullptr)
        {
            pAgree->SetText(KeyString(Name + "_BTN2"), nullptr);
        }
        if (pDecline != nullptr)
        {
            pDecline->SetText(KeyString(Name + "_BTN3"), nullptr);
            // Only when the message has a function is decline's usual handler swapped for
            // m_ActionGlue, so it runs the action and then declines. Otherwise decline keeps the
            // base behaviour.
            if (m_pMessage->HasMessageFunction())
            {
                pDecline->Detach(&AccessDeclineGlue());
                pDecline->Attach(&m_ActionGlue);
            }
        }
        return;
    }
    // Without the option, agree and decline are hidden. The centre button gets the decline glue,
    // so it only closes, and is labelled name + "_BTN1".
    for (TButton* const pButton : {pAgree, pDecline})
    {
        if (pButton != nullptr)
        {
            pButton->Hide();
        }
    }
    if (pCenter != nullptr)
    {
        pCenter->Attach(&AccessDeclineGlue());
        pCenter->SetText(KeyString(Name + "_BTN1"), nullptr);
    }
}

void CMessageDialog::SetShields()
{
    CCountryTag const One = m_pMessage->GetTagOne();
    CCountryTag const Two = m_pMessage->GetTagTwo();
    bool const bOne = CMessage::IsTagSet(One);
    bool const bTwo = CMessage::IsTagSet(Two);
    // When only one tag is set, both shields show that country: One unset and Two set gives Two on
    // the left and Two on the right. With neither set, the shields are left as they are.
    if (bOne || bTwo)
    {
        SetLeftCountry(bOne ? One : Two);
        SetRightCountry(bTwo ? Two : One);
    }
}

void CMessageDialog::OnMessageAction()
{
    // The action runs first, while the dialog and its message still exist, and only then does the
    // dialog answer as a decline.
    m_pMessage->DoMessageFunction();
    CRZ5Dialog::OnDecline();
}

void CMessageDialog::OnSettingChange(CGuiObject* /*pObject*/)
{
    // A new window is made on every call, so repeated clicks open several. The idler takes
    // ownership through release below.
    auto pWindow = std::make_unique<CMessageSettingWindow>(*GetGui(), AccessSet(),
                                                           CString(CMessageSettingWindow::WINDOW_TYPE),
                                                           m_pMessage->GetType());
    CVector2<int> const Screen = m_pIdler->GetScreenSize();
    // Placement uses the window's own size, which is (0, 0) when its window type could not be
    // created.
    pWindow->MoveTo(CMessageSettingWindow::PlaceAtMouse(m_pIdler->GetMouseAbsolute(), pWindow->GetSize(),
                                                        CPoint<int>(Screen.x, Screen.y)));
    m_pIdler->AddUpdateable(pWindow.release());
}

CPoint<int> CMessageDialog::Place(CPoint<int> const& Made, int32_t nNudge, CPoint<int> const& Size,
                                  CPoint<int> const& Screen)
{
    // Each nudge steps the popup 10 pixels right and down from a start 200 left of and 50 above
    // the position the window was made at.
    int32_t const x = Made.x + 10 * nNudge - 200;
    int32_t const y = Made.y + 10 * nNudge - 50;
    return screenplacement::KeepInside(CPoint<int>(x, y), Size, Screen, SCREEN_MARGIN);
}

bool CMessageDialog::ComesToFront(CString const& TypeName)
{
    // This is false for every name not listed, including an empty one.
    return std::any_of(FRONT_TYPES.begin(), FRONT_TYPES.end(),
                       [&TypeName](char const* pName) { return TypeName == CString(pName); });
}
