// The game's interface root, its dialog window and type with their shields, and the root's two creators.
#include "views/gameui/rz5gui.h"

#include <algorithm>

#include "engine/app/input.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/render/graphicsobject.h"
#include "views/map/rz5minimap.h"

namespace
{
// A log stream for dialog faults, under the error key this file uses.
CLogStream DialogLog()
{
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}
} // namespace

// CRZ5DialogGui

CRZ5DialogGui::CRZ5DialogGui(CRZ5DialogGuiType& Type, CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet,
                             CVector2<int> ParentArea, C2dObject* pParent)
    : CFixedWindow(Type, Graphics, Gui, pSet, ParentArea, pParent),
      m_ShieldNames(Type.GetShieldNames()),
      m_FrontGlue(*this, nullptr, &CRZ5DialogGui::RaiseOnPress, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // Shields are made in the type's name order, and a failed one is stored as null. m_Shields
    // therefore stays index-aligned with m_ShieldNames, which GetShield relies on.
    for (CString const& Name : m_ShieldNames)
    {
        CRZIcon* const pShield = Type.CreateShield(Name, GetOrigo(), pSet);
        m_Shields.push_back(pShield);
        if (pShield != nullptr)
        {
            pShield->Show();
            // A shield beyond the window is still shown: the check only logs.
            CheckComponentBoundaries(pShield);
        }
    }
    // The background takes the type's full size, so a press anywhere on the window reaches
    // m_FrontGlue and raises it.
    if (CButtonDrag* const pBackground = GetBackground())
    {
        CVector2<int> const Size = Type.GetSize();
        pBackground->SetSize(CVector2<short>(static_cast<short>(Size.x), static_cast<short>(Size.y)));
        pBackground->Attach(&m_FrontGlue);
    }
    // Moves to its own position once the shields exist and the background is sized.
    MoveTo(GetPosition());
}

CRZ5DialogGui::~CRZ5DialogGui() = default;

// The base window gets the event first. The wheel is handled only when a handler is set, there is
// a mouse, the window is shown and the event is a wheel event.
bool CRZ5DialogGui::ProcessInput(CInputEvent& Event, CMouse* pMouse)
{
    if (CFixedWindow::ProcessInput(Event, pMouse))
    {
        return true;
    }
    if (!m_OnWheel || pMouse == nullptr || !IsShownObject() || Event.GetType() != CInputEvent::MOUSE_EVENT ||
        Event.GetMouseButton() != CInputEvent::MOUSE_BUTTON_WHEEL)
    {
        return false;
    }
    CPoint<int> const Mouse = pMouse->GetAbsPos();
    CVector2<short> const Corner = GetScreenPosition();
    CVector2<int> const Size = GetSize();
    // The bounds are half-open: a window at (100, 50) of size 200x100 takes x from 100 to 299 and
    // y from 50 to 149.
    if (Mouse.x < Corner.x || Mouse.y < Corner.y || Mouse.x >= Corner.x + Size.x || Mouse.y >= Corner.y + Size.y)
    {
        return false;
    }
    // The event is taken, so no object behind the window also reacts to this wheel turn.
    m_OnWheel(static_cast<int32_t>(pMouse->GetRelMouseWheel()));
    Event.Take();
    return true;
}

// The index found among the names is used directly in m_Shields, which holds the shields in the
// same order. A shield whose creation failed comes back null.
CRZIcon* CRZ5DialogGui::GetShield(CString const& Name) const
{
    for (size_t i = 0; i < m_ShieldNames.size(); ++i)
    {
        if (m_ShieldNames[i] == Name)
        {
            return m_Shields[i];
        }
    }
    return nullptr;
}

// The base window is shown first, then the shields over it.
void CRZ5DialogGui::Show()
{
    CFixedWindow::Show();
    for (CRZIcon* pShield : m_Shields)
    {
        if (pShield != nullptr)
        {
            pShield->Show();
        }
    }
}

void CRZ5DialogGui::Hide()
{
    CFixedWindow::Hide();
    for (CRZIcon* pShield : m_Shields)
    {
        if (pShield != nullptr)
        {
            pShield->Hide();
        }
    }
}

void CRZ5DialogGui::MoveToFront() const
{
    // The window first in the root's input order, its drawing on top, then its shields over it.
    m_pGui->MoveToFront(this);
    CFixedWindow::MoveToFront();
    for (CRZIcon* pShield : m_Shields)
    {
        if (pShield != nullptr)
        {
            m_pGui->MoveToFront(pShield);
            pShield->MoveToFront();
        }
    }
}

void CRZ5DialogGui::RaiseOnPress()
{
    MoveToFront();
}

// The shields are killed and nulled before the window, so later Show, Hide or MoveToFront calls
// skip them and a second KillWindow does not kill them again.
void CRZ5DialogGui::KillWindow()
{
    for (CRZIcon*& pShield : m_Shields)
    {
        if (pShield != nullptr)
        {
            pShield->KillObject();
            pShield = nullptr;
        }
    }
    CFixedWindow::KillWindow();
}

// CRZ5DialogGuiType

void CRZ5DialogGuiType::ReadMember(CReader& Reader, int nKey)
{
    // Only "shieldtype" is read here; every other key goes to the window type.
    if (nKey == KEYWORD_SHIELDTYPE)
    {
        ReadShield(Reader);
        return;
    }
    CWindowType::ReadMember(Reader, nKey);
}

// The whole icon block is read before its name is checked. A shield that is rejected is freed when
// the pointer leaves scope.
void CRZ5DialogGuiType::ReadShield(CReader& Reader)
{
    auto pShield = std::make_unique<CRZIconType>(m_pGui->GetGraphics(), *m_pGui);
    Reader.Read(*pShield);
    CString const Name = pShield->GetName();
    if (Name.IsEmpty())
    {
        DialogLog() << "Dialog type " << GetName() << " has a shield without a name; it is passed over.";
        return;
    }
    bool const bKnown = std::find(m_ShieldNames.begin(), m_ShieldNames.end(), Name) != m_ShieldNames.end();
    // The limit counts distinct names: with 16 names, a 17th new name is refused, but a repeat of
    // a known name is still accepted.
    if (!bKnown && static_cast<int32_t>(m_ShieldNames.size()) >= MAX_SHIELDS)
    {
        DialogLog() << "Dialog type " << GetName() << " has more than " << MAX_SHIELDS << " shields; " << Name
                    << " is passed over.";
        return;
    }
    // A later shield of a name replaces the earlier and keeps its place.
    if (!bKnown)
    {
        m_ShieldNames.push_back(Name);
    }
    // The icon type passes to the window type as an unlisted child, so the window can make icons
    // of it by name.
    AddUnlistedChild(std::move(pShield));
}

CRZIcon* CRZ5DialogGuiType::CreateShield(CString const& Name, C2dObject* pParent, CGraphicsSet* pSet)
{
    return CreateIcon(Name, pParent, pSet);
}

// The dialog is placed within the parent's size, or the screen's resolution when there is no
// parent.
CRZ5DialogGui* CRZ5DialogGuiType::Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet,
                                              TWindow* pParent)
{
    CPoint<int> const Screen = Graphics.GetResolution();
    CVector2<int> const Area = pParent != nullptr ? pParent->GetSize() : CVector2<int>(Screen.x, Screen.y);
    return new CRZ5DialogGui(*this, Graphics, Gui, pSet, Area, pParent != nullptr ? pParent->GetOrigo() : nullptr);
}

// CRZ5Gui

std::unique_ptr<CPersistent> CRZ5Gui::Create(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_RZ5DIALOGTYPE)
    {
        return std::make_unique<CRZ5DialogGuiType>(GetGraphics(), *this);
    }
    return CGui::Create(Reader, nKey);
}

template<class T>
T* CRZ5Gui::FindGameType(CString const& Name)
{
    // The cast makes a type of the right name but another class also answer null, and it is
    // reported just like a missing name.
    auto* const pType = dynamic_cast<T*>(GetGuiType(Name));
    if (pType == nullptr)
    {
        ReportMissingName(Name);
    }
    return pType;
}

CRZ5Minimap* CRZ5Gui::CreateRZ5MinimapIcon(CString const& Name, CGraphicsSet& Set)
{
    auto* const pType = FindGameType<CRZIconType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    // The minimap is registered with the root like every other object the root makes.
    auto* const pMinimap = new CRZ5Minimap(*pType, GetGraphics(), *this, Set);
    AppendGuiObject(pMinimap);
    return pMinimap;
}

CRZ5DialogGui* CRZ5Gui::CreateRZ5Dialog(CString const& Name, CGraphicsSet& Set)
{
    auto* const pType = FindGameType<CRZ5DialogGuiType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CRZ5DialogGui* const pDialog = pType->Instantiate(GetGraphics(), *this, &Set, nullptr);
    // The root's list takes new objects at its head: the new dialog gets the input before everything made earlier.
    AppendGuiObject(pDialog);
    return pDialog;
}

void CRZ5Gui::ReportMissingDialogWidget(CString const& Type, char const* pWidget)
{
    // The key joins the type and the widget with a slash, so each pair is logged once. The list is
    // searched linearly on every report.
    CString const Key = Type + CString("/") + CString(pWidget);
    if (std::find(m_ReportedDialogWidgets.begin(), m_ReportedDialogWidgets.end(), Key) !=
        m_ReportedDialogWidgets.end())
    {
        return;
    }
    m_ReportedDialogWidgets.push_back(Key);
    DialogLog() << "Dialog type " << Type << " has no " << pWidget << "; its dialog is not shown.";
}
