// CTutorialPage: reading a page block, and showing, updating and hiding the page.
#include "views/frontend/tutorialpage.h"

#include <ostream>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/text/internationalizedtext.h"
#include "engine/text/textformatcondition.h"
#include "game/script/eventscope.h"
#include "game/script/scriptreader.h"
#include "game/settings/gametext.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"
#include "game/world/rz5idler.h"
#include "graphics/gui/button.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/window.h"
#include "views/ingame/panelwindow.h"

namespace
{
// These are the words passed to the idler's TutorialAction, along with two strings and a number.
constexpr char TUTORIAL_PAGE_YES[] = "yes";
constexpr char TUTORIAL_PAGE_NO[] = "no";
constexpr char TUTORIAL_CLOSE_ALL_ENTRY[] = "all";
// An entry of close_window equal to "all" sends this request. Other entries send nothing.
constexpr char TUTORIAL_CLOSE_ALL[] = "close_all";
constexpr char TUTORIAL_PROVINCE[] = "province";
constexpr char TUTORIAL_PROVINCE_OPEN[] = "open";
constexpr char TUTORIAL_PROVINCE_TAB[] = "tab";
constexpr char TUTORIAL_ZOOM[] = "zoom";
constexpr char TUTORIAL_MAPMODE[] = "mapmode";
constexpr char TUTORIAL_UNITS[] = "units";
constexpr char TUTORIAL_EXCLUSIVE[] = "exclusive";

// Panel entries that are requests of their own name, and those that open a page of the province panel.
constexpr char const* TUTORIAL_PANEL_REQUESTS[] = {"overview", "economy",  "policies", "court",       "military",
                                                   "religion", "leader",   "hre",      "papacy",      "peace",
                                                   "message_log", "outliner", "ledger"};
// These entries go as a "province" request with "tab" and the entry itself as its two strings.
constexpr char const* TUTORIAL_PROVINCE_TABS[] = {"build_army", "build_navy", "build_buildings", "cot", "send_spies"};

using CTutorialPageGlue = CButtonObserverGlue<CTutorialPage>;

// Only the click handler is set; the glue's other handler slots stay null.
CTutorialPageGlue MakeTutorialPageGlue(CTutorialPage& page, void (CTutorialPage::*pOnClick)())
{
    return CTutorialPageGlue(page, pOnClick, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

// Only the exact text "yes" is true.
bool IsTutorialYes(CReader const& reader)
{
    return reader.GetValue().GetString() == CString(TUTORIAL_PAGE_YES);
}

bool TutorialValueIsBlock(CReader const& reader)
{
    return reader.GetValue().Match(TOKEN_OPEN_BRACE);
}

// The window's text box of the name, of either kind, given the text; false without one.
bool PutTutorialText(CFixedWindow& window, CString const& name, CString const& text)
{
    // The instant text box is tried first. If a window has boxes of both kinds with the same name,
    // only the instant one gets the text.
    if (CInstantTextBox* const pInstant = window.GetInstantTextBox(name))
    {
        pInstant->ChangeString(text);
        return true;
    }
    if (CTextBox* const pBox = window.GetTextBox(name))
    {
        pBox->ChangeString(text);
        return true;
    }
    return false;
}

bool HasTutorialTextBox(CFixedWindow& window, CString const& name)
{
    return window.GetInstantTextBox(name) != nullptr || window.GetTextBox(name) != nullptr;
}

CString TutorialTextBoxName(int32_t number)
{
    // For example, number 3 gives the TEXT_BOX_PREFIX followed by "3".
    return CString(CTutorialPage::TEXT_BOX_PREFIX) + CString(std::to_string(number).c_str());
}

// Positions and sizes go to windows as 16-bit values.
short TutorialShort(int32_t value)
{
    return static_cast<short>(value);
}
} // namespace

// The chapter's values are only the page's starting values. The glues send the button clicks to
// Next and Hint on this page.
CTutorialPage::CTutorialPage(CString const& tutorialWindow, bool exclusive, bool interactive,
                             CCountryTag const& country)
    : m_TutorialWindow(tutorialWindow),
      m_bInteractive(interactive),
      m_bExclusive(exclusive),
      m_Country(country),
      m_NextGlue(MakeTutorialPageGlue(*this, &CTutorialPage::Next)),
      m_HintGlue(MakeTutorialPageGlue(*this, &CTutorialPage::Hint))
{
}

CTutorialPage::~CTutorialPage()
{
    // Hide releases every window the page still holds.
    Hide();
}

// Reading

void CTutorialPage::Refuse(CReader const& reader, char const* pReason)
{
    // Only the first refusal is kept and logged. Any refusal makes the chapter drop the page.
    if (!m_Refusal.IsEmpty())
    {
        return;
    }
    m_Refusal = CString(pReason);
    Log(__FILE__, __LINE__, GameError.GetKey()) << "Tutorial page refused: " << pReason << " in "
                                                << reader.GetFileName() << " line " << reader.GetLineNumber()
                                                << std::endl;
}

CString CTutorialPage::ReadWord(CReader& reader)
{
    if (TutorialValueIsBlock(reader))
    {
        scriptreader::LogError(reader, CString("A tutorial value is a block"));
        reader.SkipToken();
        return CString();
    }
    return reader.GetValue().GetString();
}

// On any error the pair keeps its previous value, and a plain word as the value is not consumed
// here.
void CTutorialPage::ReadNumberPair(CReader& reader, std::array<int32_t, 2>& pair)
{
    if (!TutorialValueIsBlock(reader))
    {
        scriptreader::LogError(reader, CString("A tutorial position or size is not a block of two numbers"));
        return;
    }
    // Everything up to the block's own closing brace is taken, nested blocks included, so that a short or long
    // block never swallows the statement after it.
    std::array<int32_t, 2> read = {0, 0};
    int32_t numbers = 0;
    bool wellFormed = true;
    int32_t depth = 0;
    // ReadToken returning 0 means the input has ended, so an unclosed block stops the loop there.
    while (reader.ReadToken() != 0)
    {
        CToken const token = reader.GetLast();
        if (token.Match(TOKEN_OPEN_BRACE))
        {
            ++depth;
            wellFormed = false;
            continue;
        }
        if (token.Match(TOKEN_CLOSE_BRACE))
        {
            if (depth == 0)
            {
                break;
            }
            --depth;
            continue;
        }
        int value = 0;
        bool const isNumber = token.Match(TOKEN_NUMBER) && token.ReadValue(value);
        // For example, "{ 10 20 30 }" has one number too many and "{ 10 { 5 } 20 }" has a nested
        // block. Both are read through their closing brace, logged, and leave the pair unchanged.
        if (depth > 0 || !isNumber || numbers >= 2)
        {
            wellFormed = false;
            continue;
        }
        read[static_cast<size_t>(numbers)] = value;
        ++numbers;
    }
    if (!wellFormed || numbers != 2)
    {
        scriptreader::LogError(reader, CString("A tutorial position or size is not a block of two numbers"));
        return;
    }
    pair = read;
}

void CTutorialPage::ReadTextKey(CReader& reader, int32_t index)
{
    // The index runs from 0 for text1 to 9 for text10. The value is kept as a text key, not as
    // shown text.
    m_Texts[static_cast<size_t>(index)] = ReadWord(reader);
}

void CTutorialPage::ReadWindowPart(CReader& reader, int key)
{
    if (key == KEYWORD_WINDOW)
    {
        // The word is read before the limit check, so it is consumed even when the page is
        // refused.
        CString const type = ReadWord(reader);
        if (m_nWindowCount >= MAX_WINDOWS)
        {
            Refuse(reader, "more than ten windows");
            return;
        }
        m_Windows[static_cast<size_t>(m_nWindowCount)].m_Type = type;
        ++m_nWindowCount;
        return;
    }
    // Text, position and size belong to the window named last: none before the first.
    SWindowSlot* const pSlot =
        m_nWindowCount > 0 && m_nWindowCount <= MAX_WINDOWS ? &m_Windows[static_cast<size_t>(m_nWindowCount - 1)]
                                                            : nullptr;
    // This receives values that have no window to go to, so the block is still consumed.
    std::array<int32_t, 2> ignored = {0, 0};
    switch (key)
    {
    case KEYWORD_TEXT:
    {
        CString const text = ReadWord(reader);
        if (pSlot != nullptr)
        {
            pSlot->m_Text = text;
        }
        break;
    }
    case KEYWORD_WINDOW_POSITION:
        ReadNumberPair(reader, pSlot != nullptr ? pSlot->m_Position : ignored);
        break;
    // The only key that reaches this branch is KEYWORD_WINDOW_SIZE, since ReadMember passes just
    // these four.
    default:
        ReadNumberPair(reader, pSlot != nullptr ? pSlot->m_Size : ignored);
        break;
    }
    // The refusal comes after the value has been read, so the reader stays aligned with the next
    // statement.
    if (pSlot == nullptr)
    {
        Refuse(reader, "a window's text, position or size before the first window");
    }
}

void CTutorialPage::ReadArgs(CReader& reader)
{
    if (!TutorialValueIsBlock(reader))
    {
        scriptreader::LogError(reader, CString("Tutorial args are not a block"));
        return;
    }
    // Each statement gives a name and a value, and the loop stops at the block's closing brace.
    while (!reader.IsAtListEnd())
    {
        reader.ReadSimpleStatement();
        CString const name = reader.GetKey().GetString();
        CString const value = ReadWord(reader);
        // Args beyond the limit are still read, so the block is consumed in full; only the first
        // refusal is logged.
        if (static_cast<int32_t>(m_Args.size()) >= MAX_ARGS)
        {
            Refuse(reader, "more than ten args");
            continue;
        }
        m_Args.push_back(SStringPair{name, value});
    }
    // This consumes the args block's closing brace.
    reader.ReadToken();
}

void CTutorialPage::ReadMember(CReader& reader, int key)
{
    // This relies on KEYWORD_TEXT1 to KEYWORD_TEXT10 being consecutive ids.
    if (key >= KEYWORD_TEXT1 && key <= KEYWORD_TEXT10)
    {
        ReadTextKey(reader, key - KEYWORD_TEXT1);
        return;
    }
    switch (key)
    {
    case KEYWORD_TUTORIAL_WINDOW:
        m_TutorialWindow = ReadWord(reader);
        return;
    case KEYWORD_TUTORIAL_WINDOW_POSITION:
        ReadNumberPair(reader, m_TutorialPosition);
        return;
    case KEYWORD_TUTORIAL_WINDOW_SIZE:
        ReadNumberPair(reader, m_TutorialSize);
        return;
    case KEYWORD_EXCLUSIVE:
        // The value is tested before ReadWord consumes it. A block gives false and is then skipped
        // by ReadWord with a logged error.
        m_bExclusive = !TutorialValueIsBlock(reader) && IsTutorialYes(reader);
        ReadWord(reader);
        return;
    case KEYWORD_INTERACTIVE:
        m_bInteractive = !TutorialValueIsBlock(reader) && IsTutorialYes(reader);
        ReadWord(reader);
        return;
    case KEYWORD_WINDOW:
    case KEYWORD_TEXT:
    case KEYWORD_WINDOW_POSITION:
    case KEYWORD_WINDOW_SIZE:
        ReadWindowPart(reader, key);
        return;
    case KEYWORD_CLOSE_WINDOW:
        m_CloseWindows.push_back(ReadWord(reader));
        return;
    case KEYWORD_PANEL:
    case KEYWORD_DOMESTIC_PANEL:
    case KEYWORD_PROVINCE_PANEL:
        m_Panels.push_back(ReadWord(reader));
        return;
    case KEYWORD_SELECT_PROVINCE:
    case KEYWORD_GOTO:
    case KEYWORD_ZOOM:
    case KEYWORD_SELECT_UNITS:
    {
        // A block value is logged and skipped by ReadWord and leaves the field unchanged.
        if (TutorialValueIsBlock(reader))
        {
            ReadWord(reader);
            return;
        }
        int value = 0;
        reader.Read(value);
        // For example, "zoom = 3" sets m_nZoom to 3.
        int32_t& target = key == KEYWORD_SELECT_PROVINCE ? m_nSelectProvince
                          : key == KEYWORD_GOTO          ? m_nGoto
                          : key == KEYWORD_ZOOM          ? m_nZoom
                                                         : m_nSelectUnits;
        target = value;
        return;
    }
    case KEYWORD_MAPMODE:
        m_MapMode = ReadWord(reader);
        return;
    case KEYWORD_TRIGGER:
        // A trigger or effect that is a single word instead of a block falls through to the skip
        // below.
        if (TutorialValueIsBlock(reader))
        {
            m_Trigger.Read(reader);
            return;
        }
        break;
    case KEYWORD_EFFECT:
        if (TutorialValueIsBlock(reader))
        {
            m_Effect.Read(reader);
            return;
        }
        break;
    case KEYWORD_ARGS:
        ReadArgs(reader);
        return;
    default:
        break;
    }
    // Keys the page does not know, and known keys with a value of the wrong form, are passed over whole.
    reader.SkipToken();
}

// Showing

CFixedWindow* CTutorialPage::GetTutorialWindowObject() const
{
    // This is null before the page is shown, after it is hidden, and when the window could not be
    // opened.
    return m_pTutorialWindow != nullptr ? m_pTutorialWindow->Get() : nullptr;
}

CFixedWindow* CTutorialPage::GetOpenedWindow(int32_t index) const
{
    if (index < 0 || index >= MAX_WINDOWS || m_Opened[static_cast<size_t>(index)] == nullptr)
    {
        return nullptr;
    }
    return m_Opened[static_cast<size_t>(index)]->Get();
}

// Without an idler, every request is silently dropped.
void CTutorialPage::Act(char const* pWord, CString const& first, CString const& second, int32_t number) const
{
    if (m_Screen.m_pIdler != nullptr)
    {
        m_Screen.m_pIdler->TutorialAction(CString(pWord), first, second, number);
    }
}

std::unique_ptr<CPanelWindow> CTutorialPage::OpenWindow(CString const& type) const
{
    // An unused window slot has an empty type, so it opens nothing and is not logged.
    if (m_Screen.m_pGui == nullptr || type.IsEmpty())
    {
        return nullptr;
    }
    auto pWindow = std::make_unique<CPanelWindow>(m_Screen.m_pGui, m_Screen.m_pSet, type.GetCharPtr());
    // A type the interface does not define is logged and opens nothing, and the page goes on
    // without it.
    if (!pWindow->Exists())
    {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "The interface has no tutorial window " << type << std::endl;
        return nullptr;
    }
    return pWindow;
}

void CTutorialPage::Place(CPanelWindow& window, std::array<int32_t, 2> const& position,
                          std::array<int32_t, 2> const& size, bool usePosition)
{
    CFixedWindow* const pWindow = window.Get();
    if (pWindow == nullptr)
    {
        return;
    }
    // Zero values mean the interface's own position and size stay. For example, a position of {0,
    // 0} is never applied, while {0, 5} is.
    if (usePosition && (position[0] != 0 || position[1] != 0))
    {
        pWindow->MoveToOriented(CVector2<short>(TutorialShort(position[0]), TutorialShort(position[1])));
    }
    if (size[0] != 0 || size[1] != 0)
    {
        pWindow->SetSize(CVector2<short>(TutorialShort(size[0]), TutorialShort(size[1])));
    }
}

TButton* CTutorialPage::ButtonOf(CPanelWindow const* pWindow, char const* pName) const
{
    CFixedWindow* const pFixed = pWindow != nullptr ? pWindow->Get() : nullptr;
    return pFixed != nullptr ? pFixed->GetButton(CString(pName)) : nullptr;
}

void CTutorialPage::Show()
{
    // Clearing the flag lets a page shown again run until its next Next or trigger.
    m_bDone = false;
    // The effect runs in the chapter's country, once each time the page is shown.
    CEventScope scope;
    scope.SetCountry(m_Country);
    m_Effect.Execute(scope);
    // Only the entry "all" has an effect here.
    for (CString const& entry : m_CloseWindows)
    {
        if (entry == CString(TUTORIAL_CLOSE_ALL_ENTRY))
        {
            Act(TUTORIAL_CLOSE_ALL, CString(), CString(), 0);
        }
    }
    // Only provinces 1 up to the province count minus one are centred. A negative m_nGoto skips
    // this, and 0 is ignored.
    if (m_nGoto >= 0 && m_Screen.m_pIdler != nullptr)
    {
        CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
        if (pGame != nullptr && m_nGoto > 0 && m_nGoto < static_cast<int32_t>(pGame->GetProvinces().size()))
        {
            m_Screen.m_pIdler->CenterToProvince(pGame->GetProvince(m_nGoto));
        }
    }
    // An interactive page uses its window slots for instruction, hint and completion windows and
    // never opens the tutorial window.
    if (m_bInteractive)
    {
        ShowInteractive();
    }
    else
    {
        ShowPlain();
    }
}

void CTutorialPage::ShowPlain()
{
    m_pTutorialWindow = OpenWindow(m_TutorialWindow);
    if (m_pTutorialWindow != nullptr)
    {
        Place(*m_pTutorialWindow, m_TutorialPosition, m_TutorialSize, true);
        CFixedWindow* const pWindow = m_pTutorialWindow->Get();
        // Boxes are numbered from 1, while m_Texts counts from 0. Text i goes to the box named
        // with the prefix and i, and only when that box exists.
        for (int32_t i = 1; i <= MAX_TEXTS; ++i)
        {
            CString const name = TutorialTextBoxName(i);
            if (HasTutorialTextBox(*pWindow, name))
            {
                PutTutorialText(*pWindow, name, KeyString(m_Texts[static_cast<size_t>(i - 1)]));
            }
        }
        m_pTutorialWindow->Bind(NEXT_BUTTON, m_NextGlue);
        pWindow->SetExclusive(m_bExclusive);
        m_pTutorialWindow->Show();
    }
    // Screen requests are sent after the tutorial window opens and before the extra windows.
    SteerScreen();
    // Each window is shown before Place moves and sizes it.
    for (int32_t i = 0; i < MAX_WINDOWS; ++i)
    {
        SWindowSlot const& slot = m_Windows[static_cast<size_t>(i)];
        std::unique_ptr<CPanelWindow>& pOpened = m_Opened[static_cast<size_t>(i)];
        pOpened = OpenWindow(slot.m_Type);
        if (pOpened != nullptr)
        {
            pOpened->Show();
            Place(*pOpened, slot.m_Position, slot.m_Size, true);
        }
    }
    // Raising the tutorial window last keeps it above the extra windows opened after it.
    if (m_pTutorialWindow != nullptr)
    {
        m_pTutorialWindow->MoveToFront();
    }
    // The page's exclusive state is sent on every show, including "no", so an earlier page's
    // setting does not carry over.
    Act(TUTORIAL_EXCLUSIVE, CString(m_bExclusive ? TUTORIAL_PAGE_YES : TUTORIAL_PAGE_NO), CString(), 0);
}

void CTutorialPage::SteerScreen() const
{
    // The view is centred only for a valid province, but the "open" request is sent for any
    // non-negative number, 0 included.
    if (m_nSelectProvince >= 0)
    {
        CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
        if (m_Screen.m_pIdler != nullptr && pGame != nullptr && m_nSelectProvince > 0 &&
            m_nSelectProvince < static_cast<int32_t>(pGame->GetProvinces().size()))
        {
            m_Screen.m_pIdler->CenterToProvince(pGame->GetProvince(m_nSelectProvince));
        }
        Act(TUTORIAL_PROVINCE, CString(TUTORIAL_PROVINCE_OPEN), CString(), m_nSelectProvince);
    }
    if (m_nZoom > 0)
    {
        Act(TUTORIAL_ZOOM, CString(), CString(), m_nZoom);
    }
    if (!m_MapMode.IsEmpty())
    {
        Act(TUTORIAL_MAPMODE, m_MapMode, CString(), 0);
    }
    if (m_nSelectUnits > 0)
    {
        Act(TUTORIAL_UNITS, CString(), CString(), m_nSelectUnits);
    }
    // Each entry is compared with both lists. An entry in neither list sends nothing, and one in
    // both would send two requests.
    for (CString const& entry : m_Panels)
    {
        for (char const* pRequest : TUTORIAL_PANEL_REQUESTS)
        {
            if (entry == CString(pRequest))
            {
                Act(pRequest, CString(), CString(), 0);
            }
        }
        for (char const* pTab : TUTORIAL_PROVINCE_TABS)
        {
            if (entry == CString(pTab))
            {
                Act(TUTORIAL_PROVINCE, CString(TUTORIAL_PROVINCE_TAB), entry, 0);
            }
        }
    }
}

CString CTutorialPage::InteractiveText(CString const& key) const
{
    // Each arg with a name fills that name with the text of its value key. Args with an empty name
    // are skipped.
    CText text = KeyText(key);
    for (SStringPair const& arg : m_Args)
    {
        if (!arg.m_First.IsEmpty())
        {
            text.Set(arg.m_First, KeyString(arg.m_Second));
        }
    }
    // The neutral condition: no language, numerus, clause or gender of its own.
    return text.GetString(STextFormatCondition());
}

void CTutorialPage::ShowInteractive()
{
    // Slot 0 is the instruction, 1 the hint and 2 the completion window. All are opened hidden and
    // only get their size; the position is left to the interface.
    for (int32_t i = 0; i < INTERACTIVE_WINDOWS; ++i)
    {
        SWindowSlot const& slot = m_Windows[static_cast<size_t>(i)];
        std::unique_ptr<CPanelWindow>& pOpened = m_Opened[static_cast<size_t>(i)];
        pOpened = OpenWindow(slot.m_Type);
        if (pOpened == nullptr)
        {
            continue;
        }
        Place(*pOpened, slot.m_Position, slot.m_Size, false);
        CFixedWindow* const pWindow = pOpened->Get();
        CString const firstBox = TutorialTextBoxName(1);
        // Only the first text box of each window is filled, from the slot's text key with the args
        // applied.
        if (HasTutorialTextBox(*pWindow, firstBox) && !slot.m_Text.IsEmpty())
        {
            PutTutorialText(*pWindow, firstBox, InteractiveText(slot.m_Text));
        }
        pOpened->Hide();
    }
    // Only the instruction window starts visible. Its hint button toggles the hint window through
    // Hint.
    CPanelWindow* const pInstruction = m_Opened[0].get();
    if (pInstruction != nullptr)
    {
        pInstruction->Show();
        pInstruction->Bind(NEXT_BUTTON, m_NextGlue);
        pInstruction->Bind(HINT_BUTTON, m_HintGlue);
    }
    if (CPanelWindow* const pHint = m_Opened[1].get())
    {
        pHint->Bind(CLOSE_BUTTON, m_HintGlue);
    }
    // On an interactive page, only the completion window's next button ends the page.
    if (CPanelWindow* const pCompletion = m_Opened[2].get())
    {
        pCompletion->Bind(NEXT_BUTTON, m_NextGlue);
    }
}

// Running

bool CTutorialPage::TriggerHolds()
{
    // An empty trigger never holds. A plain page then ends only through Next, and an interactive
    // page only through its completion window.
    if (m_Trigger.IsEmpty())
    {
        return false;
    }
    CEventScope scope;
    scope.SetCountry(m_Country);
    return m_Trigger.Evaluate(scope);
}

bool CTutorialPage::Update()
{
    // An exclusive interactive page has no tutorial window, so it takes the interactive branch.
    if (m_bExclusive && m_pTutorialWindow != nullptr)
    {
        m_pTutorialWindow->MoveToFront();
    }
    else if (m_bInteractive)
    {
        for (int32_t i = 0; i < INTERACTIVE_WINDOWS; ++i)
        {
            if (m_Opened[static_cast<size_t>(i)] != nullptr)
            {
                m_Opened[static_cast<size_t>(i)]->MoveToFront();
            }
        }
    }
    // When the trigger holds, an interactive page swaps the instruction and hint windows for the
    // completion window but keeps running. A plain page ends at once.
    if (TriggerHolds())
    {
        if (m_bInteractive)
        {
            for (int32_t i = 0; i < 2; ++i)
            {
                if (m_Opened[static_cast<size_t>(i)] != nullptr)
                {
                    m_Opened[static_cast<size_t>(i)]->Hide();
                }
            }
            if (m_Opened[2] != nullptr)
            {
                m_Opened[2]->Show();
            }
        }
        else
        {
            m_bDone = true;
        }
    }
    // This returns true while the page still runs.
    return !m_bDone;
}

void CTutorialPage::Next()
{
    m_bDone = true;
    // On an interactive page there is no tutorial window, so nothing is detached.
    if (TButton* const pNext = ButtonOf(m_pTutorialWindow.get(), NEXT_BUTTON))
    {
        pNext->Detach(&m_NextGlue);
    }
}

void CTutorialPage::Hint()
{
    if (CPanelWindow* const pHint = m_Opened[1].get())
    {
        // This toggles the hint window, so the same glue both opens and closes it.
        pHint->IsShown() ? pHint->Hide() : pHint->Show();
    }
    // The instruction window's hint button is enabled again after each toggle.
    if (TButton* const pHintButton = ButtonOf(m_Opened[0].get(), HINT_BUTTON))
    {
        pHintButton->Enable();
    }
}

void CTutorialPage::Hide()
{
    // A window the GUI already killed is only forgotten.
    m_pTutorialWindow.reset();
    for (std::unique_ptr<CPanelWindow>& pOpened : m_Opened)
    {
        pOpened.reset();
    }
}
