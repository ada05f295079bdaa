// CWindowType and CFixedWindow: reading window types, building their windows, and showing, moving and killing them.
#include "graphics/gui/window.h"

#include <algorithm>

#include "engine/app/sound.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/buttontype.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/editbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/listboxtype.h"
#include "graphics/gui/ownedtypelookup.h"
#include "graphics/gui/resizeablewindow.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/scrollbartype.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"

namespace
{
// Log channel ids passed to Log: the first is used only by GetSubWindow, the second by
// Create3dButton and CheckComponentBoundaries.
constexpr int WINDOW_KERNEL_DEBUG_LOG = 0;
constexpr int WINDOW_SYSTEM_INTERFACE_LOG = 263;

// A point counts as given only when both coordinates are nonzero, so (640, 0) counts as unset just
// like (0, 0). MemberLeft and the inheritance merge in InitPostRead both test size and position
// this way.
bool WindowPointSet(CPoint<int> const& Point)
{
    return Point.x != 0 && Point.y != 0;
}

// The current resolution narrowed to unsigned short per axis; it becomes the size of each window's
// origin object.
CVector2<unsigned short> WindowScreenSize(CGraphicsObject& Graphics)
{
    CPoint<int> const Screen = Graphics.GetResolution();
    return CVector2<unsigned short>(static_cast<unsigned short>(Screen.x), static_cast<unsigned short>(Screen.y));
}
} // namespace

// CWindowType

CWindowType::CWindowType(CGraphicsObject& Graphics, CGui& Gui) : m_pGraphics(&Graphics), m_pGui(&Gui) {}

// m_OwnedChildren holds the unique_ptrs of every child type, so they die with the window type;
// m_Children only keeps raw pointers into them.
CWindowType::~CWindowType() = default;

// Every child type is owned here, even one without a name. A named one becomes findable through
// m_Children and, unless it is the background, goes into its kind's name list and, when bInAll is
// set, into the all-children list. CFixedWindow builds its widgets from the kind lists and its
// front-ordering list from the all-children list.
void CWindowType::AddChild(std::unique_ptr<CGuiType> pType, EChildKind eKind, bool bInAll, bool bUnlessBackground)
{
    CString const Name = pType->GetName();
    if (!Name.IsEmpty())
    {
        // A later type of a name replaces the earlier.
        m_Children.Add(Name, pType.get());
        // The test uses m_Background as read so far. A button block read before the "background"
        // key, or a background inherited later in InitPostRead, is still listed and so is also
        // built as a standard button.
        bool const bBackground = bUnlessBackground && Name == m_Background;
        if (!bBackground)
        {
            if (bInAll)
            {
                m_AllChildren.push_back(Name);
            }
            m_Names[eKind].push_back(Name);
        }
    }
    // Moved last because pType.get() and the name above are used while the pointer is still held
    // here.
    m_OwnedChildren.push_back(std::move(pType));
}

// Findable by name through the Create methods, but in no list, so a window built from this type
// never makes it on its own.
void CWindowType::AddUnlistedChild(std::unique_ptr<CGuiType> pType)
{
    CString const Name = pType->GetName();
    if (!Name.IsEmpty())
    {
        m_Children.Add(Name, pType.get());
    }
    m_OwnedChildren.push_back(std::move(pType));
}

// Scalar keys overwrite, so a key given twice keeps its last value. Child blocks build a typed
// child, read it whole, and file it with AddChild.
void CWindowType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_PARENT:
        m_Parent = guitype::ReadString(Reader);
        break;
    case KEYWORD_BACKGROUND:
        m_Background = guitype::ReadString(Reader);
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_VERTICAL_SCROLLBAR:
        m_VerticalScrollbar = guitype::ReadString(Reader);
        break;
    case KEYWORD_HORIZONTAL_SCROLLBAR:
        m_HorizontalScrollbar = guitype::ReadString(Reader);
        break;
    case KEYWORD_HORIZONTAL_BORDER:
        m_HorizontalBorder = guitype::ReadString(Reader);
        break;
    case KEYWORD_VERTICAL_BORDER:
        m_VerticalBorder = guitype::ReadString(Reader);
        break;
    case KEYWORD_PRIORITY:
        Reader.Read(m_fPriority);
        break;
    case KEYWORD_MOVEABLE:
        Reader.Read(m_nMoveable);
        break;
    case KEYWORD_FULL_SCREEN:
        Reader.Read(m_bFullScreen);
        break;
    case KEYWORD_ORIENTATION:
        m_eOrientation = StringToOrientation(guitype::ReadString(Reader));
        break;
    case KEYWORD_UPSOUND:
        m_ShowSound = guitype::ReadString(Reader);
        break;
    case KEYWORD_DOWNSOUND:
        m_HideSound = guitype::ReadString(Reader);
        break;
    case KEYWORD_GUI_BUTTON_TYPE:
    case KEYWORD_MULTI_SPRITE_BUTTON_TYPE:
    case KEYWORD_CHECKBOX_TYPE: {
        // One type class serves three kinds; only the flags differ. Standard buttons are listed in
        // all children and skip the background, multi-sprite buttons stay out of the all-children
        // list, and check boxes are listed even when their name is the background's.
        auto pType = std::make_unique<CButtonType>(*m_pGraphics, *m_pGui);
        Reader.Read(*pType);
        if (nKey == KEYWORD_GUI_BUTTON_TYPE)
        {
            AddChild(std::move(pType), KIND_BUTTON, true, true);
        }
        else if (nKey == KEYWORD_MULTI_SPRITE_BUTTON_TYPE)
        {
            AddChild(std::move(pType), KIND_MULTI_SPRITE_BUTTON, false, true);
        }
        else
        {
            AddChild(std::move(pType), KIND_CHECK_BOX, true, false);
        }
        break;
    }
    case KEYWORD_TEXT_BOX_TYPE: {
        auto pType = std::make_unique<CTextBoxType>(*m_pGraphics, *m_pGui);
        Reader.Read(*pType);
        AddChild(std::move(pType), KIND_TEXT_BOX, true, false);
        break;
    }
    case KEYWORD_INSTANT_TEXT_BOX_TYPE: {
        auto pType = std::make_unique<CInstantTextBoxType>(*m_pGraphics, *m_pGui);
        Reader.Read(*pType);
        AddChild(std::move(pType), KIND_INSTANT_TEXT_BOX, true, false);
        break;
    }
    case KEYWORD_SCROLLBAR_TYPE: {
        auto pType = std::make_unique<CScrollbarType>(*m_pGraphics, *m_pGui);
        Reader.Read(*pType);
        AddChild(std::move(pType), KIND_SCROLLBAR, true, false);
        break;
    }
    case KEYWORD_WINDOW_TYPE: {
        auto pType = std::make_unique<CWindowType>(*m_pGraphics, *m_pGui);
        Reader.Read(*pType);
        AddChild(std::move(pType), KIND_SUB_WINDOW, true, false);
        break;
    }
    case KEYWORD_EDIT_BOX_TYPE:
    case KEYWORD_ICON_TYPE:
    case KEYWORD_3D_BUTTON_TYPE:
    case KEYWORD_THREE_DGUI_TYPE:
        ReadLaterKind(Reader, nKey);
        break;
    case KEYWORD_LIST_BOX_TYPE: {
        auto pType = std::make_unique<CListboxType>(*m_pGraphics, *m_pGui);
        Reader.Read(*pType);
        AddChild(std::move(pType), KIND_LIST_BOX, true, false);
        break;
    }
    // Any key not handled above goes to the base type's reader.
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

// A gui button type key yields a button type bound to this window's graphics and gui; every other
// key is left to the base factory.
std::unique_ptr<CPersistent> CWindowType::Create(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_GUI_BUTTON_TYPE)
    {
        return std::make_unique<CButtonType>(*m_pGraphics, *m_pGui);
    }
    return CFactory::Create(Reader, nKey);
}

// True while any of the five inheritable members is still missing: size or position with a zero
// coordinate, or an empty background or border name. It both starts the ancestor walk and tells it
// when to stop.
bool CWindowType::MemberLeft() const
{
    return !WindowPointSet(m_Size) || !WindowPointSet(m_Position) || m_Background.IsEmpty() ||
           m_VerticalBorder.IsEmpty() || m_HorizontalBorder.IsEmpty();
}

// Children are collected into an array first, and each is then initialised against this window's
// own lookup, so their parents resolve among their sibling types. The calls run outside the
// ForEach traversal.
void CWindowType::InitPostRead(CTernary<CGuiType*>* pTypes)
{
    CArray<CGuiType*> Nested;
    m_Children.ForEach(m_Children.GetRoot(), [&Nested](CGuiType* pType) { Nested.push_back(pType); });
    for (CGuiType* pType : Nested)
    {
        pType->InitPostRead(&m_Children);
    }
    // The walk runs only when something is missing, a parent is named and a type lookup is given.
    // Its callbacks look ancestors up by name, continue while MemberLeft holds, and merge each
    // ancestor.
    if (MemberLeft() && !m_Parent.IsEmpty() && pTypes != nullptr)
    {
        guitype::WalkAncestors<CWindowType>(
            *this, m_Parent, *m_pGui, [pTypes](CString const& Name) { return pTypes->Get(Name); },
            [this] { return MemberLeft(); },
            [this](CWindowType& Ancestor) {
                // Only missing members are filled, and a nearer ancestor wins. With own size
                // (0,0), own position (100,50) and an ancestor with size (300,200) and position
                // (10,10), the size becomes (300,200) and the position stays (100,50).
                if (!WindowPointSet(m_Size))
                {
                    m_Size = Ancestor.m_Size;
                }
                if (!WindowPointSet(m_Position))
                {
                    m_Position = Ancestor.m_Position;
                }
                for (auto [pOwn, pTheirs] : {std::pair{&m_Background, &Ancestor.m_Background},
                                             std::pair{&m_VerticalBorder, &Ancestor.m_VerticalBorder},
                                             std::pair{&m_HorizontalBorder, &Ancestor.m_HorizontalBorder}})
                {
                    if (pOwn->IsEmpty())
                    {
                        *pOwn = *pTheirs;
                    }
                }
            });
    }
    // Runs after inheritance, so a full-screen window always takes the resolution, whatever size
    // was read or inherited.
    if (m_bFullScreen)
    {
        m_Size = m_pGraphics->GetResolution();
    }
}

// Looks the name up among this window's child types through the shared owned-type helper, with
// this type's parent and the gui for the fallback and the log text for a miss. Classes used only
// in this file are instantiated by their calls below.
template<class T>
T* CWindowType::FindChildType(CString const& Name)
{
    return guitype::FindOwnedType<T>(*this, &CWindowType::m_Children, m_Parent, *m_pGui, Name, "names the unknown child");
}

// Every class a window's children are looked up as, for the window's users too.
template CButtonType* CWindowType::FindChildType<CButtonType>(CString const&);
template CTextBoxType* CWindowType::FindChildType<CTextBoxType>(CString const&);
template CInstantTextBoxType* CWindowType::FindChildType<CInstantTextBoxType>(CString const&);
template CScrollbarType* CWindowType::FindChildType<CScrollbarType>(CString const&);
template CWindowType* CWindowType::FindChildType<CWindowType>(CString const&);
template CListboxType* CWindowType::FindChildType<CListboxType>(CString const&);

namespace
{
// Appends only non-null objects to the gui and passes the pointer through unchanged, so a failed
// Instantiate yields null without registering anything.
template<class T>
T* WindowRegister(CGui& Gui, T* pObject)
{
    if (pObject != nullptr)
    {
        Gui.AppendGuiObject(pObject);
    }
    return pObject;
}
} // namespace

// Null when no child type of that name resolves. The button is placed against this window type's
// size as its area.
CButtonStandard* CWindowType::CreateButtonStandard(CString const& Name, C2dObject* pParent)
{
    auto* const pType = FindChildType<CButtonType>(Name);
    return pType == nullptr ? nullptr
                            : WindowRegister(*m_pGui, pType->InstantiateStandardButton(*m_pGraphics, *m_pGui, pParent,
                                                                                        GetSize()));
}

CButtonDrag* CWindowType::CreateButtonDrag(CString const& Name, C2dObject* pParent)
{
    auto* const pType = FindChildType<CButtonType>(Name);
    return pType == nullptr
               ? nullptr
               : WindowRegister(*m_pGui, pType->InstantiateButtonDrag(*m_pGraphics, *m_pGui, pParent, GetSize()));
}

// Unlike its siblings, made with no parent and a zero area; the caller places it.
CButtonDragResizeable* CWindowType::CreateButtonDragResizeable(CString const& Name)
{
    auto* const pType = FindChildType<CButtonType>(Name);
    return pType == nullptr ? nullptr
                            : WindowRegister(*m_pGui, pType->InstantiateButtonDragResizeable(*m_pGraphics, *m_pGui,
                                                                                             nullptr, CVector2<int>(0, 0)));
}

// Not passed to AppendGuiObject here, unlike the Create methods.
CResizeableWindow* CWindowType::InstantiateResizeableWindow(CGraphicsObject& Graphics, CGui& Gui)
{
    return new CResizeableWindow(*this, Graphics, Gui);
}

// Made with a zero area, unlike the standard button, which gets the window type's size.
CMultiSpriteButton* CWindowType::CreateMultiSpriteButton(CString const& Name, C2dObject* pParent)
{
    auto* const pType = FindChildType<CButtonType>(Name);
    return pType == nullptr ? nullptr
                            : WindowRegister(*m_pGui, pType->InstantiateMultiSpriteButton(
                                                          *m_pGraphics, *m_pGui, pParent, CVector2<int>(0, 0)));
}

// Uses the InstansiateCheckBox spelling of the button type's method.
CCheckBox* CWindowType::CreateCheckBox(CString const& Name, C2dObject* pParent)
{
    auto* const pType = FindChildType<CButtonType>(Name);
    return pType == nullptr
               ? nullptr
               : WindowRegister(*m_pGui, pType->InstansiateCheckBox(*m_pGraphics, *m_pGui, pParent, GetSize()));
}

CTextBox* CWindowType::CreateTextBox(CString const& Name, C2dObject* pParent)
{
    auto* const pType = FindChildType<CTextBoxType>(Name);
    return pType == nullptr ? nullptr
                            : WindowRegister(*m_pGui, pType->Instantiate(*m_pGraphics, *m_pGui, pParent, GetSize()));
}

CInstantTextBox* CWindowType::CreateInstantTextBox(CString const& Name, C2dObject* pParent)
{
    auto* const pType = FindChildType<CInstantTextBoxType>(Name);
    return pType == nullptr ? nullptr : WindowRegister(*m_pGui, pType->Instantiate(*m_pGui, pParent, GetSize()));
}

// Takes no parent; CFixedWindow attaches each scrollbar to its origin itself.
CScrollbar* CWindowType::CreateScrollbar(CString const& Name)
{
    auto* const pType = FindChildType<CScrollbarType>(Name);
    return pType == nullptr ? nullptr : WindowRegister(*m_pGui, pType->Instantiate(*m_pGraphics, *m_pGui));
}

// A name that resolves to this very type is refused. Otherwise the window's constructor would
// build a sub-window of its own type, which builds another, without end.
CFixedWindow* CWindowType::CreateFixedWindow(CString const& Name, C2dObject* pParent, CGraphicsSet* pSet)
{
    auto* const pType = FindChildType<CWindowType>(Name);
    if (pType == nullptr || pType == this)
    {
        return nullptr;
    }
    return WindowRegister(*m_pGui, pType->Instantiate(*m_pGraphics, *m_pGui, pSet, GetSize(), pParent));
}

CEditBox* CWindowType::CreateEditBox(CString const& Name, C2dObject* pParent)
{
    auto* const pType = FindChildType<CEditBoxType>(Name);
    return pType == nullptr ? nullptr
                            : WindowRegister(*m_pGui, pType->Instantiate(*m_pGraphics, *m_pGui, pParent, GetSize()));
}

CRZIcon* CWindowType::CreateIcon(CString const& Name, C2dObject* pParent, CGraphicsSet* pSet)
{
    auto* const pType = FindChildType<CRZIconType>(Name);
    return pType == nullptr
               ? nullptr
               : WindowRegister(*m_pGui, pType->Instantiate(*m_pGraphics, *m_pGui, pSet, pParent, GetSize()));
}

// The set is dereferenced, so a known type without a set is logged and not made. An unknown name
// returns null with nothing logged here.
C3DButton* CWindowType::Create3dButton(CString const& Name, CGraphicsSet* pSet)
{
    auto* const pType = FindChildType<C3DButtonType>(Name);
    if (pType != nullptr && pSet == nullptr)
    {
        Log(__FILE__, __LINE__, WINDOW_SYSTEM_INTERFACE_LOG)
            << "3D button " << Name << " of window " << m_Name << " needs a graphics set; it is not made.";
        return nullptr;
    }
    return pType == nullptr ? nullptr : WindowRegister(*m_pGui, pType->Instantiate(*m_pGraphics, *m_pGui, *pSet));
}

C3dGuiObject* CWindowType::Create3dGuiObject(CString const& Name, C2dObject* pParent)
{
    auto* const pType = FindChildType<C3dGuiType>(Name);
    return pType == nullptr ? nullptr
                            : WindowRegister(*m_pGui, pType->Instantiate3dGuiType(*m_pGraphics, *m_pGui, pParent));
}

// The list box type's instantiate takes no parent, so the box is attached here before it is
// registered.
CStandardlistbox* CWindowType::CreateStandardListbox(CString const& Name, C2dObject* pParent)
{
    auto* const pType = FindChildType<CListboxType>(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CStandardlistbox* const pListbox = pType->InstantiateStandardListbox(*m_pGraphics, *m_pGui);
    pListbox->AttachTo(pParent);
    return WindowRegister(*m_pGui, pListbox);
}

// Not registered here; CreateFixedWindow and CreateSubWindow call AppendGuiObject for the windows
// they make.
CFixedWindow* CWindowType::Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet,
                                       CVector2<int> ParentArea, C2dObject* pParent)
{
    return new CFixedWindow(*this, Graphics, Gui, pSet, ParentArea, pParent);
}

// CFixedWindow

CFixedWindow::CFixedWindow(CWindowType& Type, CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet,
                           CVector2<int> ParentArea, C2dObject* pParent)
    : TWindow(&Type, Gui),
      m_pGraphics(&Graphics),
      m_pCreator(&Type),
      m_MoveGlue(*this, &CFixedWindow::WindowMoved, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_DownGlue(*this, nullptr, &CFixedWindow::WindowDown, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_nMovable(static_cast<uint16_t>(Type.GetMoveable())),
      m_eOrientation(Type.GetOrientation()),
      m_pSet(pSet),
      m_Size(Type.GetSize()),
      m_ParentArea(ParentArea)
{
    // The window keeps its own copy of the per-kind name lists; Widgets, HideAllSubWindows and the
    // build loops below read this copy.
    for (int nKind = 0; nKind < CWindowType::NO_OF_KINDS; ++nKind)
    {
        m_Names[nKind] = Type.GetNames(static_cast<CWindowType::EChildKind>(nKind));
    }
    // Every widget hangs under this screen-sized origin, so moving, attaching or detaching the
    // origin carries the whole window. It starts under the 2D root and is moved under pParent once
    // the window is built.
    m_pOrigo = std::make_unique<C2dObject>(WindowScreenSize(Graphics));
    m_pOrigo->AttachTo(&Graphics.Get2dRoot());
    C2dObject* const pOrigo = m_pOrigo.get();
    // Sound ids are looked up only for named sounds; Show and Hide play only ids other than -1.
    if (!Type.GetShowSoundName().IsEmpty())
    {
        m_nShowSound = CSound::GetIdFromName(Type.GetShowSoundName(), true);
    }
    if (!Type.GetHideSoundName().IsEmpty())
    {
        m_nHideSound = CSound::GetIdFromName(Type.GetHideSoundName(), true);
    }
    m_Position = CVector2<short>(static_cast<short>(Type.GetPosition().x), static_cast<short>(Type.GetPosition().y));
    // The background is made before any child, because CheckComponentBoundaries measures children
    // against it and does nothing while it is null. It is a drag button of the child type named as
    // background, sized to the window.
    if (!Type.GetBackground().IsEmpty())
    {
        m_pBackground = Type.CreateButtonDrag(Type.GetBackground(), pOrigo);
        if (m_pBackground != nullptr)
        {
            m_pBackground->SetSize(CVector2<short>(static_cast<short>(m_Size.x), static_cast<short>(m_Size.y)));
        }
    }
    // Every child hangs under the origin at once; a name of no usable type
    // is skipped (logged by the type) and the window is still made.
    for (CString const& Name : m_Names[CWindowType::KIND_SCROLLBAR])
    {
        // Attached here because CreateScrollbar takes no parent.
        if (CScrollbar* const pBar = Type.CreateScrollbar(Name))
        {
            m_Scrollbars.Add(Name, pBar);
            pBar->AttachTo(pOrigo);
            CheckComponentBoundaries(pBar);
        }
    }
    for (CString const& Name : m_Names[CWindowType::KIND_BUTTON])
    {
        if (CButtonStandard* const pButton = Type.CreateButtonStandard(Name, pOrigo))
        {
            m_Buttons.Add(Name, pButton);
            CheckComponentBoundaries(pButton);
        }
    }
    for (CString const& Name : m_Names[CWindowType::KIND_MULTI_SPRITE_BUTTON])
    {
        if (CMultiSpriteButton* const pButton = Type.CreateMultiSpriteButton(Name, pOrigo))
        {
            m_Buttons.Add(Name, pButton);
            CheckComponentBoundaries(pButton);
        }
    }
    for (CString const& Name : m_Names[CWindowType::KIND_TEXT_BOX])
    {
        if (CTextBox* const pBox = Type.CreateTextBox(Name, pOrigo))
        {
            m_TextBoxes.Add(Name, pBox);
            CheckComponentBoundaries(pBox);
        }
    }
    for (CString const& Name : m_Names[CWindowType::KIND_INSTANT_TEXT_BOX])
    {
        if (CInstantTextBox* const pBox = Type.CreateInstantTextBox(Name, pOrigo))
        {
            m_InstantTextBoxes.Add(Name, pBox);
            CheckComponentBoundaries(pBox);
        }
    }
    // Check boxes, like list boxes and sub-windows, are not checked against the background.
    for (CString const& Name : m_Names[CWindowType::KIND_CHECK_BOX])
    {
        if (CCheckBox* const pBox = Type.CreateCheckBox(Name, pOrigo))
        {
            m_CheckBoxes.Add(Name, pBox);
        }
    }
    BuildLaterKinds(Type, pOrigo, pSet);
    for (CString const& Name : m_Names[CWindowType::KIND_LIST_BOX])
    {
        if (CStandardlistbox* const pListbox = Type.CreateStandardListbox(Name, pOrigo))
        {
            m_Listboxes.Add(Name, pListbox);
        }
    }
    // The glues make a drag of the background call WindowMoved and a press call WindowDown. The
    // member pointer picks the const-reference MoveTo overload of CButtonDrag, putting the
    // background at the origin's own (0,0).
    if (m_pBackground != nullptr)
    {
        m_pBackground->Attach(&m_MoveGlue);
        m_pBackground->Attach(&m_DownGlue);
        m_pBackground->SetIsWindow(true, this);
        void (CButtonDrag::*const pPlace)(CVector2<short> const&) = &CButtonDrag::MoveTo;
        (m_pBackground->*pPlace)(CVector2<short>(0, 0));
    }
    // The owner link makes GetScreenPosition add this window's position. A later sub-window of an
    // already used name replaces the earlier one in the map.
    for (CString const& Name : m_Names[CWindowType::KIND_SUB_WINDOW])
    {
        if (CFixedWindow* const pWindow = Type.CreateFixedWindow(Name, pOrigo, pSet))
        {
            pWindow->m_pOwner = this;
            m_SubWindows[Name.GetString()] = pWindow;
        }
    }
    // The first placement is the type's position shifted by the orientation anchor in the parent
    // area.
    CVector2<short> const Offset = OrientationOffset();
    MoveTo(CVector2<short>(static_cast<short>(m_Position.x + Offset.x), static_cast<short>(m_Position.y + Offset.y)));
    if (pParent != nullptr)
    {
        m_pOrigo->Detach();
        m_pOrigo->AttachTo(pParent);
    }
    // m_Children follows the type's all-children order. Each name takes the first match over the
    // maps in the fixed order below, and an object already present is skipped. MoveToGuiFront
    // walks this list.
    for (CString const& Name : Type.GetAllChildren())
    {
        CGuiObject* pFound = m_Scrollbars.Get(Name);
        pFound = pFound != nullptr ? pFound : m_Buttons.Get(Name);
        pFound = pFound != nullptr ? pFound : m_TextBoxes.Get(Name);
        pFound = pFound != nullptr ? pFound : m_InstantTextBoxes.Get(Name);
        pFound = pFound != nullptr ? pFound : m_3dButtons.Get(Name);
        pFound = pFound != nullptr ? pFound : m_EditBoxes.Get(Name);
        pFound = pFound != nullptr ? pFound : m_Icons.Get(Name);
        pFound = pFound != nullptr ? pFound : m_CheckBoxes.Get(Name);
        pFound = pFound != nullptr ? pFound : m_Listboxes.Get(Name);
        auto const Sub = m_SubWindows.find(Name.GetString());
        pFound = pFound != nullptr ? pFound : (Sub != m_SubWindows.end() ? Sub->second : nullptr);
        pFound = pFound != nullptr ? pFound : m_3dObjects.Get(Name);
        if (pFound != nullptr && std::find(m_Children.begin(), m_Children.end(), pFound) == m_Children.end())
        {
            m_Children.push_back(pFound);
        }
    }
    // The origin takes the window's size only once every child hangs under it.
    m_pOrigo->SetOwnSize(CVector2<short>(static_cast<short>(m_Size.x), static_cast<short>(m_Size.y)));
}

// Only detaches the origin, which the unique_ptr then deletes. Widgets are not killed here;
// KillWindow does that.
CFixedWindow::~CFixedWindow()
{
    if (m_pOrigo != nullptr)
    {
        m_pOrigo->Detach();
    }
}

// The anchor point in the parent area for the window's orientation. With a parent area of 800x600,
// CENTER gives (400,300), LOWER_RIGHT gives (800,600), CENTER_UP gives (400,0), and UPPER_LEFT or
// any unlisted orientation gives (0,0).
CVector2<short> CFixedWindow::OrientationOffset() const
{
    int const W = m_ParentArea.x;
    int const H = m_ParentArea.y;
    switch (m_eOrientation)
    {
    case UPPER_RIGHT:
        return CVector2<short>(static_cast<short>(W), 0);
    case LOWER_LEFT:
        return CVector2<short>(0, static_cast<short>(H));
    case LOWER_RIGHT:
        return CVector2<short>(static_cast<short>(W), static_cast<short>(H));
    case CENTER:
        return CVector2<short>(static_cast<short>(W / 2), static_cast<short>(H / 2));
    case CENTER_UP:
        return CVector2<short>(static_cast<short>(W / 2), 0);
    case CENTER_DOWN:
        return CVector2<short>(static_cast<short>(W / 2), static_cast<short>(H));
    default:
        return CVector2<short>(0, 0);
    }
}

// m_Position keeps the given value, and the origin is placed half a screen further. At 1024x768 a
// position of (10,-20) puts the origin at (522,364).
void CFixedWindow::MoveTo(CVector2<short> Position)
{
    m_Position = Position;
    CPoint<int> const Screen = m_pGraphics->GetResolution();
    m_pOrigo->MoveTo(CPoint<int>(Position.x + Screen.x / 2, Position.y + Screen.y / 2));
}

void CFixedWindow::MoveToOriented(CVector2<short> Position)
{
    CVector2<short> const Offset = OrientationOffset();
    MoveTo(CVector2<short>(static_cast<short>(Position.x + Offset.x), static_cast<short>(Position.y + Offset.y)));
}

// Sums m_Position up the owner chain: own (10,10) under an owner at (100,50) with no owner of its
// own gives (110,60). MoveTo's half-screen shift is not included.
CVector2<short> CFixedWindow::GetScreenPosition()
{
    CVector2<short> Screen = m_Position;
    if (m_pOwner != nullptr)
    {
        CVector2<short> const Owner = m_pOwner->GetScreenPosition();
        Screen = CVector2<short>(static_cast<short>(Screen.x + Owner.x), static_cast<short>(Screen.y + Owner.y));
    }
    return Screen;
}

// When there is a background, its size is reported instead of m_Size.
CVector2<int> CFixedWindow::GetSize()
{
    if (m_pBackground != nullptr)
    {
        CVector2<short> const Size = m_pBackground->GetSize();
        return CVector2<int>(Size.x, Size.y);
    }
    return m_Size;
}

// Sets both, so GetSize gives the same answer with or without a background.
void CFixedWindow::SetSize(CVector2<short> const& Size)
{
    if (m_pBackground != nullptr)
    {
        m_pBackground->SetSize(Size);
    }
    m_Size = CVector2<int>(Size.x, Size.y);
}

// Two-dimensional buttons are searched before 3D ones, so a name used by both returns the 2D
// button.
TButton* CFixedWindow::GetButton(CString const& Name)
{
    TButton* const pButton = m_Buttons.Get(Name);
    return pButton != nullptr ? pButton : m_3dButtons.Get(Name);
}

// Searches buttons, text boxes, edit boxes, sub-windows and attached objects, in that order.
// Scrollbars, instant text boxes, icons, check boxes, list boxes and 3D GUI objects are not found
// here.
CGuiObject* CFixedWindow::GetGuiObject(CString const& Name)
{
    if (TButton* const pButton = GetButton(Name))
    {
        return pButton;
    }
    if (CTextBox* const pBox = m_TextBoxes.Get(Name))
    {
        return pBox;
    }
    if (CGuiObject* const pBox = m_EditBoxes.Get(Name))
    {
        return pBox;
    }
    auto const Sub = m_SubWindows.find(Name.GetString());
    if (Sub != m_SubWindows.end())
    {
        return Sub->second;
    }
    return m_AttachedByName.Get(Name);
}

// Unlike GetGuiObject, a miss is logged before null is returned.
TWindow* CFixedWindow::GetSubWindow(CString const& Name)
{
    auto const Sub = m_SubWindows.find(Name.GetString());
    if (Sub == m_SubWindows.end())
    {
        Log(__FILE__, __LINE__, WINDOW_KERNEL_DEBUG_LOG)
            << MISSING_SUB_WINDOW << Name << " in window 2 " << m_pCreator->GetName();
        return nullptr;
    }
    return Sub->second;
}

// A name given by SetName overrides the one from the base.
CString CFixedWindow::GetName() const
{
    return m_Name.IsEmpty() ? CGuiObject::GetName() : m_Name;
}

// Gathers live widgets in a fixed kind order, with attached objects between icons and check boxes.
// Names whose creation failed are skipped, and a name listed twice appears twice. Sub-windows made
// by CreateSubWindow are in no kind list, so they are never gathered. Every call in this file
// passes true.
std::vector<CGuiObject*> CFixedWindow::Widgets(bool bWithMultiSprite) const
{
    std::vector<CGuiObject*> Found;
    auto Add = [&Found](CGuiObject* pObject) {
        if (pObject != nullptr)
        {
            Found.push_back(pObject);
        }
    };
    for (CString const& Name : m_Names[CWindowType::KIND_SCROLLBAR])
    {
        Add(m_Scrollbars.Get(Name));
    }
    for (CString const& Name : m_Names[CWindowType::KIND_BUTTON])
    {
        Add(m_Buttons.Get(Name));
    }
    if (bWithMultiSprite)
    {
        for (CString const& Name : m_Names[CWindowType::KIND_MULTI_SPRITE_BUTTON])
        {
            Add(m_Buttons.Get(Name));
        }
    }
    for (CString const& Name : m_Names[CWindowType::KIND_TEXT_BOX])
    {
        Add(m_TextBoxes.Get(Name));
    }
    for (CString const& Name : m_Names[CWindowType::KIND_INSTANT_TEXT_BOX])
    {
        Add(m_InstantTextBoxes.Get(Name));
    }
    for (CString const& Name : m_Names[CWindowType::KIND_SUB_WINDOW])
    {
        auto const Sub = m_SubWindows.find(Name.GetString());
        Add(Sub != m_SubWindows.end() ? Sub->second : nullptr);
    }
    for (CString const& Name : m_Names[CWindowType::KIND_3D_BUTTON])
    {
        Add(m_3dButtons.Get(Name));
    }
    for (CString const& Name : m_Names[CWindowType::KIND_EDIT_BOX])
    {
        Add(m_EditBoxes.Get(Name));
    }
    for (CString const& Name : m_Names[CWindowType::KIND_ICON])
    {
        Add(m_Icons.Get(Name));
    }
    for (CGuiObject* pObject : m_Attached)
    {
        Add(pObject);
    }
    for (CString const& Name : m_Names[CWindowType::KIND_CHECK_BOX])
    {
        Add(m_CheckBoxes.Get(Name));
    }
    for (CString const& Name : m_Names[CWindowType::KIND_3D_GUI_OBJECT])
    {
        Add(m_3dObjects.Get(Name));
    }
    for (CString const& Name : m_Names[CWindowType::KIND_LIST_BOX])
    {
        Add(m_Listboxes.Get(Name));
    }
    return Found;
}

// The flag is set first, then the background and all widgets are shown, and the sound plays only
// while sounds are enabled.
void CFixedWindow::Show()
{
    m_bShown = true;
    if (m_pBackground != nullptr)
    {
        m_pBackground->Show();
    }
    // Multi-sprite buttons hang under the origin like standard buttons and show with them.
    for (CGuiObject* pObject : Widgets(true))
    {
        pObject->Show();
    }
    if (m_nShowSound != -1 && m_bSoundEnabled)
    {
        CSound::AccessInstance()->Play(m_nShowSound);
    }
}

void CFixedWindow::Hide()
{
    m_bShown = false;
    // Observers are notified after the flag is cleared, so they already see the window hidden.
    NotifyValueChange();
    if (m_pBackground != nullptr)
    {
        m_pBackground->Hide();
    }
    for (CGuiObject* pObject : Widgets(true))
    {
        pObject->Hide();
    }
    if (m_nHideSound != -1 && m_bSoundEnabled)
    {
        CSound::AccessInstance()->Play(m_nHideSound);
    }
}

// Only sub-windows listed by the type are hidden; ones added by CreateSubWindow under other names
// stay as they are.
void CFixedWindow::HideAllSubWindows()
{
    for (CString const& Name : m_Names[CWindowType::KIND_SUB_WINDOW])
    {
        auto const Sub = m_SubWindows.find(Name.GetString());
        if (Sub != m_SubWindows.end())
        {
            Sub->second->Hide();
        }
    }
}

// Marks the window killed and kills its widgets, then the background. The maps keep their
// pointers.
void CFixedWindow::KillWindow()
{
    m_bKilled = true;
    for (CGuiObject* pObject : Widgets(true))
    {
        pObject->KillObject();
    }
    if (m_pBackground != nullptr)
    {
        m_pBackground->KillObject();
    }
}

// An unknown name is ignored. A known sub-window is killed and dropped from the map, so later
// lookups miss it.
void CFixedWindow::KillFixedWindow(CString const& Name)
{
    auto const Sub = m_SubWindows.find(Name.GetString());
    if (Sub == m_SubWindows.end())
    {
        return;
    }
    Sub->second->KillWindow();
    m_SubWindows.erase(Sub);
}

// The creator type's own child types are tried first, through CreateFixedWindow, which registers
// the window. Next come top-level gui types, instantiated against the creator's size and
// registered here. A top-level type of another class fails the dynamic_cast and is reported as
// missing.
CFixedWindow* CFixedWindow::CreateSubWindow(CString const& TypeName, CString const& Name)
{
    // The creator's own window types first, then the top-level ones.
    CFixedWindow* pWindow = nullptr;
    if (m_pCreator->GetGuiType(TypeName) != nullptr)
    {
        pWindow = m_pCreator->CreateFixedWindow(TypeName, m_pOrigo.get(), m_pSet);
    }
    else if (auto* const pType = dynamic_cast<CWindowType*>(m_pGui->GetGuiType(TypeName)))
    {
        pWindow = pType->Instantiate(*m_pGraphics, *m_pGui, m_pSet, m_pCreator->GetSize(), m_pOrigo.get());
        m_pGui->AppendGuiObject(pWindow);
    }
    else
    {
        m_pGui->ReportMissingName(TypeName);
    }
    if (pWindow == nullptr)
    {
        return nullptr;
    }
    // Any earlier sub-window of the same name is killed only after the new one exists, then
    // replaced in the map.
    pWindow->SetName(Name);
    pWindow->m_pOwner = this;
    auto const Old = m_SubWindows.find(Name.GetString());
    if (Old != m_SubWindows.end())
    {
        Old->second->KillWindow();
    }
    m_SubWindows[Name.GetString()] = pWindow;
    return pWindow;
}

// Null is ignored. The object is recorded in all three containers and hung under the origin, so it
// moves with the window and is handled by Widgets.
void CFixedWindow::AttachObject(CString const& Name, CGuiObject* pObject)
{
    if (pObject == nullptr)
    {
        return;
    }
    m_AttachedNames.push_back(Name);
    m_AttachedByName.Add(Name, pObject);
    m_Attached.push_back(pObject);
    pObject->AttachTo(m_pOrigo.get());
}

// Only forgets the objects: they stay attached under the origin and are neither hidden nor killed.
void CFixedWindow::DeAttachedObjects()
{
    m_AttachedNames.clear();
    m_AttachedByName.RemoveAll();
    m_Attached.clear();
}

// A null parent leaves the origin detached, so the window follows nothing.
void CFixedWindow::AttachTo(C2dObject* pParent)
{
    m_pOrigo->Detach();
    if (pParent != nullptr)
    {
        m_pOrigo->AttachTo(pParent);
    }
}

void CFixedWindow::SetScope(CString const& Scope)
{
    if (m_pBackground != nullptr)
    {
        m_pBackground->SetScope(Scope);
    }
    for (CGuiObject* pObject : Widgets(true))
    {
        pObject->SetScope(Scope);
    }
}

// The flag also gates the window's own show and hide sounds.
void CFixedWindow::SetEnableSound(bool bEnable)
{
    m_bSoundEnabled = bEnable;
    if (m_pBackground != nullptr)
    {
        m_pBackground->SetEnableSound(bEnable);
    }
    for (CGuiObject* pObject : Widgets(true))
    {
        pObject->SetEnableSound(bEnable);
    }
}

// Re-hangs the origin directly under the 2D root, even if it sat under a parent. The const_cast is
// needed because the gui ordering below is not const.
void CFixedWindow::MoveToFront() const
{
    m_pOrigo->Detach();
    m_pOrigo->AttachTo(&m_pGraphics->Get2dRoot());
    const_cast<CFixedWindow*>(this)->MoveToGuiFront();
}

void CFixedWindow::MoveToGuiFront()
{
    // The built children go first, then the attached objects, each moved to the gui front and
    // recursed into.
    for (auto* pList : {&m_Children, &m_Attached})
    {
        for (CGuiObject* pObject : *pList)
        {
            m_pGui->MoveToFront(pObject);
            pObject->MoveToGuiFront();
        }
    }
}

bool CFixedWindow::ProcessInput(CInputEvent& Event, CMouse* pMouse)
{
    // Stored for the glue callbacks: WindowDown and WindowMoved do nothing until an input event
    // has reached the window.
    m_pMouse = pMouse;
    // A shown exclusive window is a modal barrier.
    if (m_bShown && m_bExclusive)
    {
        Event.Take();
        return true;
    }
    return false;
}

void CFixedWindow::WindowDown()
{
    if (m_pMouse != nullptr)
    {
        // The press point becomes the anchor for the following drag steps.
        m_Anchor = m_pMouse->GetAbsPos();
    }
}

void CFixedWindow::WindowMoved()
{
    // A moveable value of 0 keeps the window still.
    if (m_nMovable == 0 || m_pMouse == nullptr)
    {
        return;
    }
    CPoint<int> const Mouse = m_pMouse->GetAbsPos();
    // An anchor at (0,0) counts as unset and is taken from the mouse, so the first step moves
    // nothing.
    if (m_Anchor.x == 0 && m_Anchor.y == 0)
    {
        m_Anchor = Mouse;
    }
    // Each step shifts by the mouse travel since the last anchor. From position (100,50) with
    // anchor (300,200) and mouse (310,195), the window goes to (110,45). Any coordinate at or
    // below zero is clamped to 0.
    auto x = static_cast<short>(m_Position.x + (Mouse.x - m_Anchor.x));
    auto y = static_cast<short>(m_Position.y + (Mouse.y - m_Anchor.y));
    m_Anchor = Mouse;
    MoveTo(CVector2<short>(x <= 0 ? 0 : x, y <= 0 ? 0 : y));
}

// Only logs and changes nothing. Just the upper bounds are tested, and a position equal to the
// size passes: with a background of (200,100), a child at (210,50) is logged and one at (200,100)
// is not.
void CFixedWindow::CheckComponentBoundaries(CGuiObject* pObject)
{
    if (m_pBackground == nullptr || pObject == nullptr)
    {
        return;
    }
    CVector2<short> const Position = pObject->GetPosition();
    CVector2<short> const Size = m_pBackground->GetSize();
    if (Position.x > Size.x || Position.y > Size.y)
    {
        Log(__FILE__, __LINE__, WINDOW_SYSTEM_INTERFACE_LOG)
            << ILLEGAL_BOUNDARIES << static_cast<int>(Position.x) << " and y: " << static_cast<int>(Position.y)
            << " in a window with size x: " << static_cast<int>(Size.x) << " and y: " << static_cast<int>(Size.y);
    }
}
