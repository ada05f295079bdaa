// The GUI root: types, creation by name, the input pass, focus and clearing.
#include "graphics/gui/gui.h"

#include <algorithm>

#include "engine/app/windowsinput.h"
#include "engine/data/discfile.h"
#include "engine/data/keywordids.h"
#include "engine/data/lexer.h"
#include "engine/data/parser.h"
#include "engine/system/directorysettings.h"
#include "engine/system/exception.h"
#include "engine/system/log.h"
#include "engine/text/textbuffer.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/buttontype.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/listboxtype.h"
#include "graphics/gui/radioscrollbargroup.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/scrollbartype.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/resizeablewindow.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"

namespace
{
// The session name handed to the reader of each interface file.
char const GUI_SESSION[] = "gui";
// Used twice: to collect files from the interface directory, and again to check that each
// collected name ends in exactly these four characters.
char const INTERFACE_EXTENSION[] = ".gui";

// The screen resolution as a vector. Most creators below pass it as the area that a new object's
// orientation is measured in.
CVector2<int> ScreenArea(CGraphicsObject const& Graphics)
{
    CPoint<int> const Resolution = Graphics.GetResolution();
    return CVector2<int>(Resolution.x, Resolution.y);
}

// A log stream under the GUI's error key. Missing types, resolution problems and file errors all
// go through it.
CLogStream GuiErrorLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}
} // namespace

// The single root pointer. The last CGui constructed takes it, and the destructor clears it only
// if it still points at that root.
CGui* CGui::_pGui = nullptr;

CGui::CGui(CGraphicsObject& Graphics, CGUISettings& Settings) : m_pGraphics(&Graphics), m_pSettings(&Settings)
{
    _pGui = this;
}

// Every live object is killed before any is deleted, so each KillObject runs while the other
// objects still exist. Objects cleared during the last pass are deleted next. The name tree is
// emptied before m_OwnedTypes, which holds the types, lets them go.
CGui::~CGui()
{
    for (CGuiObject* pObject : Snapshot())
    {
        pObject->KillObject();
    }
    for (CGuiObject* pObject : Snapshot())
    {
        delete pObject;
    }
    m_Objects.RemoveAll();
    for (CGuiObject* pObject : m_Cleared)
    {
        delete pObject;
    }
    m_Cleared.clear();
    m_pFocused = nullptr;
    m_pMouseOver = nullptr;
    m_Types.RemoveAll();
    m_OwnedTypes.clear();
    // An older root being destroyed must not clear the pointer to a newer one.
    if (_pGui == this)
    {
        _pGui = nullptr;
    }
}

// Copies the entries not marked removed, in list order. Loops that walk this copy stay intact
// while handlers insert, remove or reorder entries in m_Objects. The const_cast is there only to
// reach GetHead.
CArray<CGuiObject*> CGui::Snapshot() const
{
    CArray<CGuiObject*> Objects;
    Objects.reserve(static_cast<size_t>(m_Objects.GetCount()));
    for (auto it = const_cast<CList<CGuiObject*>&>(m_Objects).GetHead(); it.IsValid(); ++it)
    {
        if (!it.IsRemoved())
        {
            Objects.push_back(*it);
        }
    }
    return Objects;
}

// The same snapshot, returned as a std::vector for callers outside the GUI.
std::vector<CGuiObject*> CGui::GetObjects() const
{
    CArray<CGuiObject*> const Objects = Snapshot();
    return std::vector<CGuiObject*>(Objects.begin(), Objects.end());
}

// Input

void CGui::HandelInput(CMouse* pMouse, CKeyBoard* pKeyBoard, CKeyEvent KeyEvent)
{
    // A single key event goes through the list form of HandelInput. m_OwnEvents is emptied first
    // so no event from an earlier call is offered again.
    m_OwnEvents.RemoveAll();
    m_OwnEvents.Append(CInputEvent(KeyEvent));
    HandelInput(pMouse, pKeyBoard, m_OwnEvents);
}

// First deletes the objects ClearObjects set aside during the last pass; by now no handler of
// theirs is still running. Then it takes out and deletes every killed object still listed, with
// the list locked for the walk and removed entries skipped.
void CGui::DeleteKilledObjects()
{
    for (CGuiObject* pObject : m_Cleared)
    {
        delete pObject;
    }
    m_Cleared.clear();
    m_Objects.Lock();
    for (auto it = m_Objects.GetHead(); it.IsValid(); ++it)
    {
        if (it.IsRemoved() || !(*it)->IsKilled())
        {
            continue;
        }
        CGuiObject* const pObject = *it;
        // Dropping the focus pointer here keeps m_pFocused from pointing at the object about to be
        // deleted.
        if (pObject == m_pFocused)
        {
            m_pFocused = nullptr;
        }
        m_Objects.Remove(it);
        delete pObject;
    }
    m_Objects.Unlock();
}

// Shown objects get the key in list order, front first. The offer ends at the first object that
// takes it, or as soon as a handler has cleared the GUI, since the remaining snapshot entries are
// then killed.
void CGui::OfferKeyEvent(CInputEvent& Event, CMouse* pMouse)
{
    for (CGuiObject* pObject : Snapshot())
    {
        if (m_bCleared)
        {
            return;
        }
        if (!pObject->IsShownObject())
        {
            continue;
        }
        pObject->ProcessInput(Event, pMouse);
        if (Event.IsTaken())
        {
            return;
        }
    }
}

// Mouse events go only to the observers picked under the cursor in this pass, in the order the
// graphics object returned them. Hidden observers are skipped.
void CGui::OfferMouseEvent(CInputEvent& Event, CMouse* pMouse)
{
    for (TCollisionObserver* pObserver : m_Picked)
    {
        if (m_bCleared)
        {
            return;
        }
        if (!pObserver->IsShown())
        {
            continue;
        }
        pObserver->ProcessInput(Event, pMouse);
        if (Event.IsTaken())
        {
            return;
        }
    }
}

// One input pass runs in this order: store the devices for later lookups, delete killed objects,
// redo the mouse-over pick, offer the events to objects, apply root handling to what is left,
// update shown objects, then grant focus requests.
void CGui::HandelInput(CMouse* pMouse, CKeyBoard* pKeyBoard, CList<CInputEvent>& Events)
{
    m_pKeyBoard = pKeyBoard;
    m_pMouse = pMouse;
    DeleteKilledObjects();

    // No flag outlives the pass that set it: the pick below sets them afresh.
    for (CGuiObject* pObject : Snapshot())
    {
        pObject->ClearMouseOver();
    }
    m_pMouseOver = nullptr;
    // With no mouse, the pick is done at (-1, -1), left of and above the screen.
    CPoint<int> const Position = pMouse != nullptr ? pMouse->GetAbsPos() : CPoint<int>(-1, -1);
    m_Picked.clear();
    for (auto const& pRecord :
         m_pGraphics->CheckMouseOver(CVector2<float>(static_cast<float>(Position.x), static_cast<float>(Position.y))))
    {
        m_Picked.push_back(pRecord->GetObserver());
    }

    // The event list is locked across both walks. Taken events are removed, so the second walk and
    // the caller see only events that no one took.
    Events.Lock();
    for (auto it = Events.GetHead(); it.IsValid(); ++it)
    {
        if (it.IsRemoved())
        {
            continue;
        }
        CInputEvent& Event = *it;
        if (Event.GetType() == CInputEvent::KEY_EVENT)
        {
            OfferKeyEvent(Event, pMouse);
        }
        else
        {
            OfferMouseEvent(Event, pMouse);
        }
        if (Event.IsTaken())
        {
            Events.Remove(it);
        }
    }
    // Root handling for events no object took. A left click elsewhere drops the focus, and Tab
    // moves it on.
    for (auto it = Events.GetHead(); it.IsValid(); ++it)
    {
        if (it.IsRemoved())
        {
            continue;
        }
        HandleGuiEvent(*it);
        if ((*it).IsTaken())
        {
            Events.Remove(it);
        }
    }
    Events.Unlock();

    // If a handler cleared the GUI, the update step is skipped: the snapshot would hold only
    // killed objects.
    if (!m_bCleared)
    {
        for (CGuiObject* pObject : Snapshot())
        {
            if (m_bCleared)
            {
                break;
            }
            if (pObject->IsShownObject())
            {
                pObject->GuiUpdate(pMouse);
            }
        }
    }
    // Focus requests are granted after the updates, so requests raised anywhere in this pass are
    // counted. m_bCleared is reset last, and the next pass starts by deleting the cleared objects.
    GrantFocusRequests();
    m_bCleared = false;
}

// CheckWantFocus is asked of every shown object, and the last one in list order that answers yes
// wins. For example, if A is in front of B and both want focus, B gets it. A focused object
// holding a lock keeps the focus.
void CGui::GrantFocusRequests()
{
    CGuiObject* pCandidate = nullptr;
    for (CGuiObject* pObject : Snapshot())
    {
        if (m_bCleared)
        {
            return;
        }
        if (pObject->IsShownObject() && pObject->CheckWantFocus())
        {
            pCandidate = pObject;
        }
    }
    if (pCandidate == nullptr || pCandidate->IsKilled())
    {
        return;
    }
    if (m_pFocused != nullptr && m_pFocused->HasLock())
    {
        return;
    }
    if (m_pFocused != nullptr)
    {
        m_pFocused->RemoveFocus();
    }
    m_pFocused = pCandidate;
    pCandidate->GiveFocus();
}

// A mouse event reaches here only if no object took it. If the left button is down at that moment,
// the focus is dropped.
void CGui::HandleGuiEvent(CInputEvent& Event)
{
    if (Event.GetType() == CInputEvent::MOUSE_EVENT)
    {
        if (m_pFocused != nullptr && m_pMouse != nullptr && m_pMouse->IsPressedLeft())
        {
            m_pFocused->RemoveFocus();
            m_pFocused = nullptr;
        }
    }
    else if (Event.GetType() == CInputEvent::KEY_EVENT && Event.GetKeyEvent().IsTab())
    {
        // Tab is taken only when the focus actually moved. Otherwise it stays in the list for the
        // caller.
        if (AdvanceFocus())
        {
            Event.Take();
        }
    }
}

// Gives focus to the first object in list order that is shown, can take focus and is not the
// current one. For example, with A and B able to take focus and A focused, Tab gives B; from B it
// gives A again. A lock on the focused object blocks the move.
bool CGui::AdvanceFocus()
{
    if (m_pFocused != nullptr && m_pFocused->HasLock())
    {
        return false;
    }
    for (CGuiObject* pObject : Snapshot())
    {
        if (m_bCleared)
        {
            return false;
        }
        if (pObject->CanTakeFocus() && pObject != m_pFocused && pObject->IsShownObject())
        {
            SetFocus(pObject);
            return true;
        }
    }
    return false;
}

// Passing null just drops the focus. Unlike AdvanceFocus, this does not check for a lock.
void CGui::SetFocus(CGuiObject* pObject)
{
    if (m_pFocused != nullptr)
    {
        m_pFocused->RemoveFocus();
    }
    m_pFocused = pObject;
    if (pObject != nullptr)
    {
        pObject->GiveFocus();
    }
}

// Sets m_bCleared so the loops still running in this pass stop. The objects are moved to m_Cleared
// and deleted by DeleteKilledObjects at the start of the next pass.
void CGui::ClearObjects()
{
    m_pGraphics->Clear2dCollisionObservers();
    m_pGraphics->Clear3dCollisionObservers();
    m_bCleared = true;
    m_pFocused = nullptr;
    m_pMouseOver = nullptr;
    // The handler that called may belong to one of these objects: they are
    // killed and taken out now, and deleted when the next pass starts.
    for (CGuiObject* pObject : Snapshot())
    {
        pObject->KillObject();
        m_Cleared.push_back(pObject);
        m_Objects.Remove(pObject);
    }
}

// Called with an object that should no longer count as under the mouse. It clears the pointer only
// if that object is the current one.
void CGui::ForgetMouseOver(CGuiObject const* pObject)
{
    if (m_pMouseOver == pObject)
    {
        m_pMouseOver = nullptr;
    }
}

// Creation

CGuiType* CGui::GetGuiType(CString const& Name)
{
    // Returns whatever the name maps to, of any class, without reporting a missing name.
    return m_Types.Get(Name);
}

// The dynamic_cast means a name bound to a type of another class gives null and is reported, just
// as an unknown name is.
template<class T>
T* CGui::FindType(CString const& Name)
{
    auto* const pType = dynamic_cast<T*>(m_Types.Get(Name));
    if (pType == nullptr)
    {
        ReportMissingName(Name);
    }
    return pType;
}

// Each name is reported once per root; later misses for it are silent.
void CGui::ReportMissingName(CString const& Name)
{
    if (std::find(m_ReportedNames.begin(), m_ReportedNames.end(), Name) != m_ReportedNames.end())
    {
        return;
    }
    m_ReportedNames.push_back(Name);
    GuiErrorLog() << "No interface type " << Name << " of the class asked for.";
}

// The space before Other is written only when Other is not empty. For example, ("a", "has no
// font", empty) logs "Interface type a has no font."
void CGui::ReportResolution(CString const& TypeName, char const* pProblem, CString const& Other)
{
    GuiErrorLog() << "Interface type " << TypeName << " " << pProblem << (Other.IsEmpty() ? "" : " ") << Other << ".";
}

// Before the first input pass stores a keyboard, names are looked up through a keyboard object
// made with null, used only for its name table.
CKeyEvent CGui::GetEventFromName(CString const& Name) const
{
    if (m_pKeyBoard != nullptr)
    {
        return m_pKeyBoard->GetEventFromName(Name);
    }
    CWindowsKeyBoard const Names(nullptr);
    return Names.GetEventFromName(Name);
}

// Insert, the call MoveToFront also uses, puts a new object at the front of the input order. Null
// is ignored.
void CGui::AppendGuiObject(CGuiObject* pObject)
{
    if (pObject != nullptr)
    {
        m_Objects.Insert(pObject);
    }
}


// Each creator follows the same steps: find the type by name and class, return null if it is
// missing (the name is reported once), instantiate with no parent, and append the result to the
// root.
CButtonStandard* CGui::CreateButtonStandard(CString const& Name)
{
    auto* const pType = FindType<CButtonType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CButtonStandard* const pButton = pType->InstantiateStandardButton(*m_pGraphics, *this, nullptr, ScreenArea(*m_pGraphics));
    AppendGuiObject(pButton);
    return pButton;
}

CMultiSpriteButton* CGui::CreateMultiSpriteButton(CString const& Name)
{
    auto* const pType = FindType<CButtonType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    // Multi-sprite and drag buttons, like instant text boxes, get a zero area; the other buttons
    // get the screen area.
    CMultiSpriteButton* const pButton =
        pType->InstantiateMultiSpriteButton(*m_pGraphics, *this, nullptr, CVector2<int>(0, 0));
    AppendGuiObject(pButton);
    return pButton;
}

CButtonDrag* CGui::CreateButtonDrag(CString const& Name)
{
    auto* const pType = FindType<CButtonType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CButtonDrag* const pButton = pType->InstantiateButtonDrag(*m_pGraphics, *this, nullptr, CVector2<int>(0, 0));
    AppendGuiObject(pButton);
    return pButton;
}

CCheckBox* CGui::CreateCheckBox(CString const& Name)
{
    auto* const pType = FindType<CButtonType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CCheckBox* const pBox = pType->InstansiateCheckBox(*m_pGraphics, *this, nullptr, ScreenArea(*m_pGraphics));
    AppendGuiObject(pBox);
    return pBox;
}

CRadioButtonGroup* CGui::CreateRadioButtonGroup(CString const& Name)
{
    auto* const pType = FindType<CRadioButtonGroupType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CRadioButtonGroup* const pGroup = pType->Instantiate(*m_pGraphics, *this);
    AppendGuiObject(pGroup);
    return pGroup;
}

CRadioScrollBarGroup* CGui::CreateRadioScrollbarGroup(CString const& Name)
{
    auto* const pType = FindType<CRadioScrollbarGroupType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CRadioScrollBarGroup* const pGroup = pType->Instantiate(*m_pGraphics, *this);
    AppendGuiObject(pGroup);
    return pGroup;
}

CTrack* CGui::CreateTrack(CString const& Name)
{
    auto* const pType = FindType<CButtonType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CTrack* const pTrack = pType->InstantiateTrack(*m_pGraphics, *this, nullptr, ScreenArea(*m_pGraphics));
    AppendGuiObject(pTrack);
    return pTrack;
}

CScrollbar* CGui::CreateScrollbar(CString const& Name)
{
    auto* const pType = FindType<CScrollbarType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CScrollbar* const pScrollbar = pType->Instantiate(*m_pGraphics, *this);
    // Only the scrollbar and icon creators test the instance before appending it; AppendGuiObject
    // skips null in any case.
    if (pScrollbar != nullptr)
    {
        AppendGuiObject(pScrollbar);
    }
    return pScrollbar;
}

CFixedWindow* CGui::CreateFixedWindow(CString const& Name, CGraphicsSet* pSet)
{
    auto* const pType = FindType<CWindowType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CPoint<int> const Screen = m_pGraphics->GetResolution();
    CFixedWindow* const pWindow = pType->Instantiate(*m_pGraphics, *this, pSet, CVector2<int>(Screen.x, Screen.y), nullptr);
    AppendGuiObject(pWindow);
    return pWindow;
}

CResizeableWindow* CGui::CreateResizeableWindow(CString const& Name)
{
    auto* const pType = FindType<CWindowType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CResizeableWindow* const pWindow = pType->InstantiateResizeableWindow(*m_pGraphics, *this);
    AppendGuiObject(pWindow);
    return pWindow;
}

CEditBox* CGui::CreateEditBox(CString const& Name)
{
    auto* const pType = FindType<CEditBoxType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CEditBox* const pBox = pType->Instantiate(*m_pGraphics, *this, nullptr, ScreenArea(*m_pGraphics));
    AppendGuiObject(pBox);
    return pBox;
}

C3DButton* CGui::Create3dButton(CString const& Name, CGraphicsSet& Set)
{
    auto* const pType = FindType<C3DButtonType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    C3DButton* const pButton = pType->Instantiate(*m_pGraphics, *this, Set);
    AppendGuiObject(pButton);
    return pButton;
}

CRZIcon* CGui::CreateIcon(CString const& Name, CGraphicsSet& Set)
{
    auto* const pType = FindType<CRZIconType>(Name);
    CRZIcon* const pIcon =
        pType != nullptr ? pType->Instantiate(*m_pGraphics, *this, &Set, nullptr, ScreenArea(*m_pGraphics)) : nullptr;
    if (pIcon != nullptr)
    {
        AppendGuiObject(pIcon);
    }
    return pIcon;
}

// A name with no text box type falls back to the default text box, and the box then shows
// MISSING_TEXT_BOX followed by the name. The first lookup bypasses FindType, so only a missing
// default is logged. For example, "hud" missing gives a default box reading MISSING_TEXT_BOX +
// "hud".
CTextBox* CGui::CreateTextBox(CString const& Name)
{
    auto* pType = dynamic_cast<CTextBoxType*>(m_Types.Get(Name));
    CString ErrorText;
    if (pType == nullptr)
    {
        pType = FindType<CTextBoxType>(CString(DEFAULT_TEXT_BOX));
        ErrorText = CString(MISSING_TEXT_BOX) + Name;
        if (pType == nullptr)
        {
            return nullptr;
        }
    }
    CTextBox* const pBox = pType->Instantiate(*m_pGraphics, *this, nullptr, ScreenArea(*m_pGraphics));
    if (!ErrorText.IsEmpty())
    {
        pBox->ChangeString(ErrorText);
    }
    AppendGuiObject(pBox);
    return pBox;
}

CInstantTextBox* CGui::CreateInstantTextBox(CString const& Name)
{
    auto* const pType = FindType<CInstantTextBoxType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CInstantTextBox* const pBox = pType->Instantiate(*this, nullptr, CVector2<int>(0, 0));
    AppendGuiObject(pBox);
    return pBox;
}

// Returns -1 when there are no objects, otherwise the highest priority among them.
float CGui::GetHigestPriority()
{
    float fHighest = -1.0f;
    for (CGuiObject* pObject : Snapshot())
    {
        fHighest = std::max(fHighest, pObject->GetPriority());
    }
    return fHighest;
}

// The name is ignored. Every buffer shares the root's clipboard and the "fps" font. The root keeps
// no pointer to the new buffer.
CTextBuffer* CGui::CreateTextBuffer(CString const& /*Name*/)
{
    return new CTextBuffer(m_Clipboard, m_pGraphics->GetFont(CString("fps")));
}

// Checks list membership only. A killed object that has not yet been deleted still counts.
bool CGui::IsValid(CGuiObject* pObject) const
{
    CArray<CGuiObject*> const Objects = Snapshot();
    return std::find(Objects.begin(), Objects.end(), pObject) != Objects.end();
}

// Moves an object to the head of the list. It does nothing for objects that are not listed or
// already removed.
void CGui::MoveToFront(CGuiObject const* pObject)
{
    auto it = m_Objects.Find(const_cast<CGuiObject*>(pObject));
    if (!it.IsValid() || it.IsRemoved())
    {
        return;
    }
    m_Objects.Remove(it);
    m_Objects.Insert(const_cast<CGuiObject*>(pObject));
}

// The same as MoveToFront, but appended at the tail, last in the input order.
void CGui::MoveToBack(CGuiObject const* pObject)
{
    auto it = m_Objects.Find(const_cast<CGuiObject*>(pObject));
    if (!it.IsValid() || it.IsRemoved())
    {
        return;
    }
    m_Objects.Remove(it);
    m_Objects.Append(const_cast<CGuiObject*>(pObject));
}

// Kills every object without deleting any; DeleteKilledObjects frees them at the start of the next
// input pass.
void CGui::KillAll()
{
    for (CGuiObject* pObject : Snapshot())
    {
        pObject->KillObject();
    }
}

// Definition files

void CGui::ReadMember(CReader& Reader, int nKey)
{
    // Only the gui-types block is read here; any other key is skipped whole.
    if (nKey != KEYWORD_GUITYPES)
    {
        Reader.SkipToken();
        return;
    }
    CList<CGuiType*> Types;
    Reader.Read(Types, *this);
    // In file order: of two types of one name, in one block or in two, the later stands.
    for (CGuiType* pType : Types)
    {
        // Every type read is kept in m_OwnedTypes, including one whose name a later type has taken
        // over in m_Types.
        m_OwnedTypes.emplace_back(pType);
        m_Types.Add(pType->GetName(), pType);
    }
}

std::unique_ptr<CPersistent> CGui::Create(CReader& Reader, int nKey)
{
    // Maps each type keyword to a new empty type for the reader to fill. Keywords not listed here
    // go to CFactory.
    switch (nKey)
    {
    case KEYWORD_GUI_BUTTON_TYPE:
        return std::make_unique<CButtonType>(*m_pGraphics, *this);
    case KEYWORD_TEXT_BOX_TYPE:
        return std::make_unique<CTextBoxType>(*m_pGraphics, *this);
    case KEYWORD_RADIO_BUTTON_GROUP_TYPE:
        return std::make_unique<CRadioButtonGroupType>(*m_pGraphics, *this);
    case KEYWORD_POSITION_TYPE:
        return std::make_unique<CPositionType>();
    case KEYWORD_LAYOUT:
        return std::make_unique<CLayoutType>();
    case KEYWORD_INSTANT_TEXT_BOX_TYPE:
        return std::make_unique<CInstantTextBoxType>(*m_pGraphics, *this);
    case KEYWORD_SCROLLBAR_TYPE:
        return std::make_unique<CScrollbarType>(*m_pGraphics, *this);
    case KEYWORD_WINDOW_TYPE:
        return std::make_unique<CWindowType>(*m_pGraphics, *this);
    case KEYWORD_EDIT_BOX_TYPE:
        return std::make_unique<CEditBoxType>(*m_pGraphics, *this);
    case KEYWORD_ICON_TYPE:
        return std::make_unique<CRZIconType>(*m_pGraphics, *this);
    case KEYWORD_3D_BUTTON_TYPE:
        return std::make_unique<C3DButtonType>(*m_pGraphics, *this);
    case KEYWORD_LIST_BOX_TYPE:
        return std::make_unique<CListboxType>(*m_pGraphics, *this);
    case KEYWORD_DROP_DOWN_MENU_TYPE:
        return std::make_unique<CDropDownMenuType>(*m_pGraphics, *this);
    case KEYWORD_SCROLLBARGROUP_TYPE:
        return std::make_unique<CRadioScrollbarGroupType>(*m_pGraphics, *this);
    case KEYWORD_RZ5DIALOGTYPE:
        // The game's dialog type: its root makes it, this one passes it over quietly.
        Reader.SkipToken();
        return nullptr;
    default:
        return CFactory::Create(Reader, nKey);
    }
}

// Reads one interface file. A CFileException is logged and turns into false; other exceptions
// propagate to the caller. The unique_ptr guards the lexer only until the reader is built.
bool CGui::ReadInterfaceFile(CString const& Path)
{
    try
    {
        auto pLexer = std::make_unique<CTextLexer>(new CBufferedInputDiscFile(Path, false));
        CReader Reader(pLexer.release(), CString(GUI_SESSION));
        Read(Reader);
        Log(__FILE__, __LINE__, LOG_KEY_SETUP) << LOADED_FILE << Path;
        return true;
    }
    catch (CFileException const& Exception)
    {
        GuiErrorLog() << Exception.GetInfo();
        return false;
    }
}

// Counts only the files that loaded. The second name check is case-sensitive: "menu.gui" is read,
// while "menu.GUI" and "a.gu" are skipped.
int32_t CGui::ReadInterfaceFiles()
{
    int32_t nRead = 0;
    for (CDirectorySettings::SCollectedFile const& File :
         CDirectorySettings::Current().CollectFiles(CDirectorySettings::INTERFACE, CString(INTERFACE_EXTENSION)))
    {
        std::string const Name = File.m_Name.GetString();
        if (Name.size() < 4 || Name.compare(Name.size() - 4, 4, INTERFACE_EXTENSION) != 0)
        {
            continue;
        }
        nRead += ReadInterfaceFile(File.m_Path) ? 1 : 0;
    }
    return nRead;
}

// Run after all files are read. Types are copied out of the tree first, so InitPostRead can look
// other types up in m_Types while the loop walks the copy.
void CGui::InitGUI()
{
    CArray<CGuiType*> Types;
    m_Types.ForEach(m_Types.GetRoot(), [&Types](CGuiType* pType) { Types.push_back(pType); });
    for (CGuiType* pType : Types)
    {
        pType->InitPostRead(&m_Types);
    }
}
