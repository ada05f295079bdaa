// C3dGuiType and C3dGuiObject, CRZIconType and CRZIcon, C3DButtonType and C3DButton.
#include "graphics/gui/widgets3d.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "graphics/gui/buttontype.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/textbox.h"
#include "graphics/gui/ownedtypelookup.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/text/drawingfont.h"

namespace
{
// Passed as the third argument to Log with the one error this file reports, which is a 3D icon
// made without a graphics set.
constexpr int WIDGETS_3D_ERROR_LOG = 4096;
// Pixel offset of a 3D button's tooltip from the button's 2D position. With the Y offset below, a
// button at (100, 50) puts its tooltip at (130, 60).
constexpr short WIDGETS_3D_TOOLTIP_OFFSET_X = 30;
constexpr short WIDGETS_3D_TOOLTIP_OFFSET_Y = 10;

// Narrows to 16 bits for the short-based vector types. Coordinates are expected to lie within
// -32768..32767, and values outside that range do not survive the cast.
int16_t Short16(int nValue)
{
    return static_cast<int16_t>(nValue);
}

// Gives the screen size in the form the 2D callback object takes: the resolution narrowed to
// unsigned short.
CVector2<unsigned short> ScreenOf(CGraphicsObject const& Graphics)
{
    CPoint<int> const Resolution = Graphics.GetResolution();
    return CVector2<unsigned short>(static_cast<unsigned short>(Resolution.x),
                                    static_cast<unsigned short>(Resolution.y));
}

// A tooltip box is made only for a named, non-default box type. InitPostRead puts
// DEFAULT_TOOLTIP_BOX into any button type left without one, so such buttons get no tooltip box.
bool Names3dTooltipBox(CString const& Name)
{
    return !Name.IsEmpty() && Name != CString(C3DButtonType::DEFAULT_TOOLTIP_BOX);
}
} // namespace

// C3dGuiType

void C3dGuiType::ReadMember(CReader& Reader, int nKey)
{
    // Keys not handled here go to CGuiType::ReadMember, so the common members keep their own
    // parsing.
    switch (nKey)
    {
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_ORIENTATION:
        // The orientation is kept as its name and is only compared, exactly, in
        // Instantiate3dGuiType.
        m_OrientationName = guitype::ReadString(Reader);
        break;
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

C3dGuiObject* C3dGuiType::Instantiate3dGuiType(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent)
{
    CPoint<int> const Screen = Graphics.GetResolution();
    // An orientation name other than LOWER_LEFT and CENTRE leaves the rectangle at (0, 0).
    int x = 0;
    int y = 0;
    // The rectangle's placement measures y upward from the middle of the screen.
    if (m_OrientationName == CString("LOWER_LEFT"))
    {
        // For LOWER_LEFT on an 800 x 600 screen with position (10, 20): x = 10 + 400 = 410 and y =
        // 300 - 600 + 20 = -280.
        x = m_Position.x + Screen.x / 2;
        y = Screen.y / 2 - Screen.y + m_Position.y;
    }
    if (m_OrientationName == CString("CENTRE"))
    {
        x = m_Position.x;
        y = 2 * Screen.y;
    }
    // The size is passed through as read; only the position depends on the orientation and the
    // resolution.
    return new C3dGuiObject(this, Gui, Graphics, pParent, CVector2<int>(m_Size.x, m_Size.y), CVector2<int>(x, y));
}

// C3dGuiObject

C3dGuiObject::C3dGuiObject(CGuiType* pType, CGui& Gui, CGraphicsObject& Graphics, C2dObject* pParent,
                           CVector2<int> Size, CVector2<int> Position)
    : CGuiObject(pType, &Gui),
      m_pParent(pParent),
      m_pRectangle(new C2dCallBackObject<C3dGuiObject>(ScreenOf(Graphics))),
      m_pGraphics(&Graphics),
      m_Size(Size),
      m_Position(Position)
{
    // A null parent hangs the rectangle on the graphics 2D root, as AttachTo does later.
    m_pRectangle->AttachTo(pParent != nullptr ? pParent : &Graphics.Get2dRoot());
    m_pRectangle->SetOwnSize(CVector2<short>(Short16(Size.x), Short16(Size.y)));
    m_pRectangle->MoveTo(CPoint<int>(Position.x, Position.y));
    // The destructor takes this collision observer off again before it deletes the rectangle.
    Graphics.Attach2dCollisionObserver(m_pRectangle, *this);
    m_pRectangle->Activate();
}

C3dGuiObject::~C3dGuiObject()
{
    // Teardown runs in reverse of construction: deactivate, leave the 2D tree, drop the collision
    // observer, and only then delete. This way the graphics object keeps no registration for the
    // freed rectangle.
    m_pRectangle->Deactivate();
    m_pRectangle->Detach();
    m_pGraphics->Detach2dCollisionObserver(m_pRectangle, *this);
    delete m_pRectangle;
}

bool C3dGuiObject::ProcessInput(CInputEvent& Event, CMouse* pMouse)
{
    // Input reaches observers only while m_bMouseOver is set. The return is always false, so
    // callers never see the event as handled here.
    if (m_bMouseOver)
    {
        NotifyProcessInput(Event, pMouse);
    }
    return false;
}

void C3dGuiObject::Show()
{
    // Show and Hide change the rectangle and m_bShown. Enable and Disable below change only the
    // rectangle's activation.
    m_pRectangle->Activate();
    m_bMouseOver = true;
    m_bShown = true;
}

void C3dGuiObject::Hide()
{
    m_pRectangle->Deactivate();
    m_bMouseOver = true;
    m_bShown = false;
}

void C3dGuiObject::AttachTo(C2dObject* pParent)
{
    // Leaves the current parent before joining the new one. A null parent again means the 2D root,
    // while m_pParent records the null as given.
    m_pRectangle->Detach();
    m_pRectangle->AttachTo(pParent != nullptr ? pParent : &m_pGraphics->Get2dRoot());
    m_pParent = pParent;
}

CVector2<short> C3dGuiObject::GetPosition()
{
    // Returns the position passed at construction, not the rectangle's, narrowed to short.
    return CVector2<short>(Short16(m_Position.x), Short16(m_Position.y));
}

void C3dGuiObject::Enable()
{
    m_pRectangle->Activate();
}

void C3dGuiObject::Disable()
{
    m_pRectangle->Deactivate();
}

// CRZIconType

void CRZIconType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    // Both keywords fill the same sprite name, so whichever appears last in the data wins.
    case KEYWORD_SPRITE_TYPE:
    case KEYWORD_BUTTON_MESH:
        m_SpriteName = guitype::ReadString(Reader);
        break;
    case KEYWORD_3DPOSITION:
        Reader.Read(m_3dPosition);
        // POSITION and 3DPOSITION each decide whether the icon is 2D, and the one read last sets
        // m_bIs2d.
        m_bIs2d = false;
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        m_bIs2d = true;
        break;
    case KEYWORD_SCALE:
        Reader.Read(m_fScale);
        break;
    case KEYWORD_ORIENTATION:
        m_eOrientation = StringToOrientation(guitype::ReadString(Reader));
        break;
    case KEYWORD_FRAME:
        Reader.Read(m_nFrame);
        break;
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

CRZIcon* CRZIconType::Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet, C2dObject* pParent,
                                  CVector2<int> Area)
{
    if (!m_bIs2d)
    {
        // A 3D icon cannot be made without a graphics set: the error is logged and null is
        // returned.
        if (pSet == nullptr)
        {
            Log(__FILE__, __LINE__, WIDGETS_3D_ERROR_LOG)
                << "Icon " << m_Name << " is 3D and needs a graphics set; it is not made.";
            return nullptr;
        }
        // The 3D path ignores the read orientation and frame. It passes UPPER_LEFT with a zero
        // area.
        return new CRZIcon(this, Graphics, Gui, m_SpriteName, pSet, m_3dPosition, false, pParent, m_fScale, UPPER_LEFT,
                           CVector2<int>(0, 0));
    }
    // The 2D position travels in the 3D slot with z = 0, and MakeSprite reads x and y back from
    // it.
    auto* const pIcon = new CRZIcon(this, Graphics, Gui, m_SpriteName, pSet,
                                    CVector3<float>(static_cast<float>(m_Position.x),
                                                    static_cast<float>(m_Position.y), 0.0f),
                                    true, pParent, m_fScale, m_eOrientation, Area);
    // The frame is applied after the constructor's MakeSprite has made the sprite. SetFrame does
    // nothing when there is no sprite.
    pIcon->SetFrame(m_nFrame);
    return pIcon;
}

// CRZIcon

CRZIcon::CRZIcon(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                 CGraphicsSet* pSet, CVector3<float> Position, bool bIs2d, C2dObject* pParent, float fScale,
                 EGuiOrientation eOrientation, CVector2<int> Area)
    : CButton(pType, &Gui),
      m_pParent(pParent),
      m_pGraphics(&Graphics),
      m_pSet(pSet),
      m_Position3d(Position),
      m_bIs2d(bIs2d),
      m_fScale(fScale),
      m_eOrientation(eOrientation),
      m_Area(Area)
{
    MakeSprite(SpriteName);
    // This clock times the sprite animation in UpdateInner; Show starts it and Hide stops it.
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
}

void CRZIcon::MakeSprite(CString const& SpriteName)
{
    if (!m_bIs2d)
    {
        // A 3D sprite is made only when a set exists. It takes its world position and scale
        // through the 3D MoveTo.
        m_pSprite = m_pSet != nullptr ? m_pGraphics->CreateVisible3dObj(SpriteName, *m_pSet) : nullptr;
        if (m_pSprite != nullptr)
        {
            m_pGraphics->Attach3dCollisionObserver(m_pSprite, *this);
            MoveTo(m_Position3d);
        }
        return;
    }
    CString NoText;
    // A 2D sprite is made under m_pParent with empty text. The position below is applied even if
    // creation failed, so m_Position2d is always set.
    m_pSprite = m_pGraphics->CreateVisible2dObj(SpriteName, m_pParent, false, NoText);
    if (m_pSprite != nullptr)
    {
        m_pSprite->TransparanceCheck(false);
        m_pGraphics->Attach2dCollisionObserver(m_pSprite, *this);
        m_pSprite->SetScale(m_fScale);
    }
    // The anchor offsets the read position inside Area. With position (10, 20) and Area 800 x 600:
    // CENTER gives (410, 320), LOWER_RIGHT gives (810, 620), and CENTER_UP gives (410, 20).
    // UPPER_LEFT and any other value keep (10, 20).
    int const x0 = static_cast<int>(m_Position3d.x);
    int const y0 = static_cast<int>(m_Position3d.y);
    int const W = m_Area.x;
    int const H = m_Area.y;
    CVector2<int> Point(x0, y0);
    switch (m_eOrientation)
    {
    case UPPER_RIGHT:
        Point = CVector2<int>(x0 + W, y0);
        break;
    case LOWER_LEFT:
        Point = CVector2<int>(x0, y0 + H);
        break;
    case LOWER_RIGHT:
        Point = CVector2<int>(x0 + W, y0 + H);
        break;
    case CENTER:
        // Integer halves round down, so a width of 801 gives W / 2 = 400.
        Point = CVector2<int>(x0 + W / 2, y0 + H / 2);
        break;
    case CENTER_UP:
        Point = CVector2<int>(x0 + W / 2, y0);
        break;
    case CENTER_DOWN:
        Point = CVector2<int>(x0 + W / 2, y0 + H);
        break;
    default:
        break;
    }
    MoveTo(CVector2<short>(Short16(Point.x), Short16(Point.y)));
}

CRZIcon::~CRZIcon()
{
    // Without a sprite nothing was created or registered, so there is nothing to undo.
    if (m_pSprite == nullptr)
    {
        return;
    }
    // Both kinds are detached without checking m_bIs2d, although MakeSprite and ChangeSprite
    // attach only the kind matching the icon.
    m_pGraphics->Detach3dCollisionObserver(m_pSprite, *this);
    m_pGraphics->Detach2dCollisionObserver(m_pSprite, *this);
    // The sprite is released the way it was made: 2D sprites through Delete2dObject, 3D sprites
    // back into their set.
    if (m_bIs2d)
    {
        m_pGraphics->Delete2dObject(m_pSprite, false);
    }
    else if (m_pSet != nullptr)
    {
        m_pGraphics->Delete3dObject(m_pSprite, *m_pSet);
    }
}

void CRZIcon::OnCollideWithMouseLine()
{
    // Sets the flag that ColourStep reads; the base handler still runs after it.
    m_bMouseOver = true;
    CGuiObject::OnCollideWithMouseLine();
}

void CRZIcon::ColourStep()
{
    // The highlight is cleared first, so an icon without a modulate colour never counts as
    // highlighted.
    m_bHighlighted = false;
    if (!m_bHasColour)
    {
        return;
    }
    m_bHighlighted = m_bMouseOver;
    if (m_pSprite != nullptr)
    {
        // While the mouse is over the icon, the sprite is modulated with plain white. Otherwise it
        // gets the colour last given to SetModulateColor.
        m_pSprite->SetModulateColor(m_bHighlighted ? CColor(1.0f, 1.0f, 1.0f, 1.0f) : m_Colour, true);
    }
}

void CRZIcon::Update(CMouse* pMouse)
{
    ColourStep();
    CButton::Update(pMouse);
}

void CRZIcon::UpdateInner(CMouse* pMouse)
{
    // Advances the sprite's animation by the seconds since the previous call. Show and Hide reset
    // m_fLastTime to 0, so the first step after Show is the clock time since Start.
    double const fNow = m_pClock->GetTime();
    if (m_pSprite != nullptr)
    {
        m_pSprite->AdvanceTime(static_cast<float>(fNow - m_fLastTime));
    }
    m_fLastTime = fNow;
    // ColourStep runs before the base update both here and in Update, so the colour reflects
    // m_bMouseOver as it stood before the base step.
    ColourStep();
    CButton::UpdateInner(pMouse);
}

void CRZIcon::KillObject()
{
    // Takes the sprite out of its tree and deactivates it; the sprite itself is deleted only in
    // the destructor.
    if (m_pSprite != nullptr)
    {
        m_pSprite->Detach();
        m_pSprite->Deactivate();
    }
    CGuiObject::KillObject();
}

void CRZIcon::Show()
{
    // Once StayHidden has been called no Show takes effect, and nothing in these methods clears
    // m_bStayHidden.
    if (m_bStayHidden)
    {
        return;
    }
    m_bShown = true;
    m_fLastTime = 0.0;
    m_pClock->Start();
    if (m_pSprite != nullptr)
    {
        m_pSprite->Activate();
    }
}

void CRZIcon::Hide()
{
    m_bShown = false;
    m_fLastTime = 0.0;
    // Stopping the clock pairs with the Start in Show, so animation time does not build up while
    // the icon is hidden.
    m_pClock->Stop();
    if (m_pSprite != nullptr)
    {
        m_pSprite->Deactivate();
    }
}

void CRZIcon::StayHidden()
{
    Hide();
    // The flag is set after Hide, so the Hide itself runs in full.
    m_bStayHidden = true;
}

void CRZIcon::SetFrame(int nFrame)
{
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetSuperState(static_cast<short>(nFrame));
    }
}

int CRZIcon::GetFrame()
{
    // -1 stands for "no sprite".
    return m_pSprite != nullptr ? m_pSprite->GetSuperState() : -1;
}

CVector2<short> CRZIcon::GetPositionAtScreen()
{
    if (m_pSprite == nullptr)
    {
        // Without a sprite, the last position stored by the 2D MoveTo is returned. Otherwise the
        // sprite's screen position is returned, truncated toward zero.
        return m_Position2d;
    }
    CVector2<float> const Screen = m_pSprite->GetScreenPosition();
    return CVector2<short>(Short16(static_cast<int>(Screen.x)), Short16(static_cast<int>(Screen.y)));
}

void CRZIcon::AttachTo(C2dObject* pParent)
{
    // m_pParent is updated for both kinds, so a 2D sprite made later by ChangeSprite uses the new
    // parent.
    m_pParent = pParent;
    // A 3D icon stays in its graphics set: the 2D tree does not draw 3D objects.
    if (m_pSprite != nullptr && m_bIs2d)
    {
        m_pSprite->Detach();
        m_pSprite->AttachTo(pParent != nullptr ? pParent : &m_pGraphics->Get2dRoot());
    }
}

void CRZIcon::SetModulateColor(CColor Colour)
{
    // Turns on highlighting in ColourStep. The colour is also the one ColourStep applies whenever
    // m_bMouseOver is false.
    m_bHasColour = true;
    m_Colour = Colour;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetModulateColor(Colour, true);
    }
}

void CRZIcon::SetExclusive(bool bExclusive)
{
    // Only the flag is stored; the sprite is not touched.
    m_bExclusive = bExclusive;
}

void CRZIcon::SetState(EButtonState eState)
{
    m_eState = eState;
    if (m_pSprite != nullptr)
    {
        // Sprite states are one above the EButtonState values: a state of value 0 shows sprite
        // state 1.
        m_pSprite->SetState(static_cast<unsigned short>(eState + 1));
    }
}

void CRZIcon::MoveTo(CVector2<short> Position)
{
    // The position is kept even without a sprite, for GetPositionAtScreen.
    m_Position2d = Position;
    if (m_pSprite != nullptr)
    {
        m_pSprite->MoveTo(CPoint<int>(Position.x, Position.y));
    }
}

void CRZIcon::MoveTo(CVector3<float> Position)
{
    m_Position3d = Position;
    if (m_pSprite != nullptr)
    {
        // The world matrix is rebuilt with zero rotation, and the scale is applied again after it.
        m_pSprite->SetWorldMatrix(0.0f, 0.0f, 0.0f, Position);
        m_pSprite->SetScale(m_fScale);
    }
}

void CRZIcon::SetScale(float fScale)
{
    m_fScale = fScale;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetScale(m_fScale);
    }
}

void CRZIcon::SetCustomValue(int nValue)
{
    m_nCustomValue = nValue;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetCustomValue(nValue);
    }
}

int CRZIcon::GetCustomValue()
{
    return m_nCustomValue;
}

void CRZIcon::ChangeSprite(CString const& Name)
{
    // Only 2D icons can swap pictures, and only to a sprite type the graphics object knows.
    // Otherwise the current sprite stays.
    if (!m_bIs2d || m_pGraphics->GetSpriteType(Name) == nullptr)
    {
        return;
    }
    // The frame and state are read before the old sprite is deleted, and are then applied to the
    // new one.
    int const nFrame = GetFrame();
    if (m_pSprite != nullptr)
    {
        m_pGraphics->Detach2dCollisionObserver(m_pSprite, *this);
        m_pGraphics->Delete2dObject(m_pSprite, false);
    }
    CString NoText;
    m_pSprite = m_pGraphics->CreateVisible2dObj(Name, m_pParent, false, NoText);
    // If the new sprite cannot be made, the icon is left without one, and the other methods skip
    // their sprite work.
    if (m_pSprite == nullptr)
    {
        return;
    }
    m_pGraphics->Attach2dCollisionObserver(m_pSprite, *this);
    m_pSprite->SetState(static_cast<unsigned short>(m_eState + 1));
    m_pSprite->SetSuperState(static_cast<short>(nFrame));
    // The new picture shows when the icon does.
    if (m_bShown)
    {
        m_pSprite->Activate();
    }
    else
    {
        m_pSprite->Deactivate();
    }
    MoveTo(GetPosition());
}

CVector2<short> CRZIcon::GetSize()
{
    return m_pSprite != nullptr ? m_pSprite->GetSize() : CVector2<short>(0, 0);
}

void CRZIcon::MoveToFront()
{
    // A 3D sprite has no 2D drawing order, so for it only the GUI's own order changes.
    if (m_pSprite != nullptr && m_bIs2d)
    {
        m_pGraphics->Move2dObjectToFront(m_pSprite, m_pParent);
    }
    m_pGui->MoveToFront(this);
}

void CRZIcon::MoveToBack()
{
    if (m_pSprite != nullptr && m_bIs2d)
    {
        m_pGraphics->Move2dObjectToBack(m_pSprite, m_pParent);
    }
    m_pGui->MoveToBack(this);
}

// C3DButtonType

C3DButtonType::C3DButtonType(CGraphicsObject& /*Graphics*/, CGui& Gui) : m_pGui(&Gui)
{
    // Lists the keys a button type may take from its ancestors. Each is inserted at the front, so
    // m_Inherited holds them in the reverse of this order.
    for (int const nKey : {KEYWORD_3DPOSITION, KEYWORD_BUTTON_FONT, KEYWORD_BUTTON_TEXT, KEYWORD_TOOLTIP,
                           KEYWORD_DELAYED_TOOLTIP_TEXT, KEYWORD_POSITION, KEYWORD_TOOLTIP_TEXT, KEYWORD_PARENT,
                           KEYWORD_BUTTON_MESH})
    {
        m_Inherited.insert(m_Inherited.begin(), nKey);
    }
}

void C3DButtonType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_PARENT:
        m_Parent = guitype::ReadString(Reader);
        break;
    case KEYWORD_TOOLTIP:
        m_TooltipBox = guitype::ReadString(Reader);
        break;
    case KEYWORD_BUTTON_TEXT:
        m_ButtonText = guitype::ReadString(Reader);
        break;
    case KEYWORD_TOOLTIP_TEXT:
        m_TooltipText = guitype::ReadString(Reader);
        break;
    case KEYWORD_DELAYED_TOOLTIP_TEXT:
        m_DelayedTooltipText = guitype::ReadString(Reader);
        break;
    case KEYWORD_BUTTON_FONT:
        m_FontName = guitype::ReadString(Reader);
        break;
    case KEYWORD_BUTTON_MESH:
        m_MeshName = guitype::ReadString(Reader);
        break;
    case KEYWORD_TEXTURE_FILE:
        m_TextureName = guitype::ReadString(Reader);
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_3DPOSITION:
        Reader.Read(m_3dPosition);
        // Records that a 3D position was read. Valid treats that key as always present, so it is
        // never inherited.
        m_b3dPositionSet = true;
        break;
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

bool C3DButtonType::Valid(int nKey) const
{
    switch (nKey)
    {
    case KEYWORD_POSITION:
        // A negative coordinate counts as unset, so a type with position (-1, 0) takes its
        // ancestor's position.
        return m_Position.x >= 0 && m_Position.y >= 0;
    case KEYWORD_3DPOSITION:
        return true;
    case KEYWORD_BUTTON_FONT:
        return !m_FontName.IsEmpty();
    case KEYWORD_BUTTON_TEXT:
        return !m_ButtonText.IsEmpty();
    case KEYWORD_TOOLTIP:
        return !m_TooltipBox.IsEmpty();
    case KEYWORD_DELAYED_TOOLTIP_TEXT:
        return !m_DelayedTooltipText.IsEmpty();
    case KEYWORD_TOOLTIP_TEXT:
        return !m_TooltipText.IsEmpty();
    case KEYWORD_PARENT:
        return !m_Parent.IsEmpty();
    case KEYWORD_BUTTON_MESH:
        return !m_MeshName.IsEmpty();
    default:
        // Keys not listed here count as unset.
        return false;
    }
}

bool C3DButtonType::ElementLeft() const
{
    // True while any inheritable key is still unset. 3DPOSITION always counts as set, and PARENT
    // is set whenever InitPostRead walks ancestors.
    return std::any_of(m_Inherited.begin(), m_Inherited.end(), [this](int nKey) { return !Valid(nKey); });
}

void C3DButtonType::CopyFrom(C3DButtonType const& Ancestor, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_POSITION:
        m_Position = Ancestor.m_Position;
        break;
    case KEYWORD_BUTTON_FONT:
        m_FontName = Ancestor.m_FontName;
        break;
    case KEYWORD_BUTTON_TEXT:
        m_ButtonText = Ancestor.m_ButtonText;
        break;
    case KEYWORD_TOOLTIP:
        m_TooltipBox = Ancestor.m_TooltipBox;
        break;
    case KEYWORD_DELAYED_TOOLTIP_TEXT:
        m_DelayedTooltipText = Ancestor.m_DelayedTooltipText;
        break;
    case KEYWORD_TOOLTIP_TEXT:
        m_TooltipText = Ancestor.m_TooltipText;
        break;
    case KEYWORD_BUTTON_MESH:
        m_MeshName = Ancestor.m_MeshName;
        break;
    default:
        // The parent name is not copied: the own chain is walked, not the ancestor's.
        break;
    }
}

void C3DButtonType::InitPostRead(CTernary<CGuiType*>* pTypes)
{
    // Ancestors are looked up by name through pTypes, starting from m_Parent. Each ancestor
    // visited fills only keys that are still unset, so a value once filled is not overwritten by a
    // later ancestor.
    if (ElementLeft() && !m_Parent.IsEmpty() && pTypes != nullptr)
    {
        guitype::WalkAncestors<C3DButtonType>(
            *this, m_Parent, *m_pGui, [pTypes](CString const& Name) { return pTypes->Get(Name); },
            [this] { return ElementLeft(); },
            [this](C3DButtonType& Ancestor) {
                for (int const nKey : m_Inherited)
                {
                    if (!Valid(nKey))
                    {
                        CopyFrom(Ancestor, nKey);
                    }
                }
            });
    }
    // The defaults fill what neither the type nor its ancestors set. They run after the walk, so
    // an inherited value takes precedence over a default.
    if (!Valid(KEYWORD_TOOLTIP))
    {
        m_TooltipBox = CString(DEFAULT_TOOLTIP_BOX);
    }
    if (!Valid(KEYWORD_TOOLTIP_TEXT))
    {
        m_TooltipText = CString(DEFAULT_TOOLTIP_TEXT);
    }
    if (!Valid(KEYWORD_DELAYED_TOOLTIP_TEXT))
    {
        m_DelayedTooltipText = CString(DEFAULT_DELAYED_TOOLTIP_TEXT);
    }
}

CString C3DButtonType::GetTooltipTextString() const
{
    return guitype::LocaliseKey(m_TooltipText, m_pGui, "3dbuttontype", 251);
}

CString C3DButtonType::GetDelayedTooltipTextString() const
{
    return guitype::LocaliseKey(m_DelayedTooltipText, m_pGui, "3dbuttontype", 257);
}

CString C3DButtonType::GetButtonTextString() const
{
    return guitype::LocaliseKey(m_ButtonText, m_pGui, "3dbuttontype", 244);
}

C3DButton* C3DButtonType::Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet& Set)
{
    // The position is narrowed to 16 bits, and the three texts come from the Get...String methods
    // rather than the raw read values.
    return new C3DButton(this, Graphics, Gui, m_MeshName, CVector2<short>(Short16(m_Position.x), Short16(m_Position.y)),
                         m_TooltipBox, GetTooltipTextString(), GetDelayedTooltipTextString(), GetButtonTextString(),
                         m_FontName, Set, m_3dPosition, m_TextureName);
}

// C3DButton

C3DButton::C3DButton(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& MeshName,
                     CVector2<short> Position, CString const& TooltipBoxType, CString const& TooltipText,
                     CString const& DelayedTooltipText, CString const& ButtonText, CString const& FontName,
                     CGraphicsSet& Set, CVector3<float> Position3d, CString const& TextureName)
    : CButton(pType, &Gui),
      m_pGraphics(&Graphics),
      m_pSet(&Set),
      m_Position2d(Position),
      m_Position3d(Position3d),
      m_TooltipBoxType(TooltipBoxType),
      m_TooltipText(TooltipText),
      m_DelayedTooltipText(DelayedTooltipText),
      m_ButtonText(ButtonText)
{
    // Font and texture are used only when the mesh is made. Button text takes precedence, and the
    // texture is set only for a button without text.
    m_pMesh = Graphics.CreateVisible3dObj(MeshName, Set);
    if (m_pMesh != nullptr)
    {
        if (!ButtonText.IsEmpty())
        {
            m_pFont = Graphics.GetFont(FontName);
            m_pMesh->SetText(Graphics, ButtonText, m_pFont, FONT_CENTRE);
        }
        else if (!TextureName.IsEmpty())
        {
            m_pMesh->SetTexture(TextureName);
        }
        Graphics.Attach3dCollisionObserver(m_pMesh, *this);
        m_pMesh->SetWorldMatrix(0.0f, 0.0f, 0.0f, Position3d);
        // The mesh starts hidden and appears with Show.
        m_pMesh->Deactivate();
    }
    // The tooltip box is made as the scroll bar track makes its own.
    if (Names3dTooltipBox(TooltipBoxType))
    {
        m_pTooltipBox = Gui.CreateTextBox(TooltipBoxType);
        if (m_pTooltipBox != nullptr)
        {
            m_pTooltipBox->Deactivate();
            // The box starts hidden with the plain tooltip text; ActivateCurrentState shows it and
            // swaps the texts.
            m_pTooltipBox->SetPriority(10.0f);
            m_pTooltipBox->ChangeString(TooltipText);
        }
    }
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
    // m_nLastShownState 0, together with the mesh in sprite state 1, matches the one-above
    // mapping. A first ActivateCurrentState with state value 0 therefore pushes nothing new.
    m_nLastShownState = 0;
    if (m_pMesh != nullptr)
    {
        m_pMesh->SetState(1);
    }
}

C3DButton::~C3DButton()
{
    if (m_pMesh != nullptr)
    {
        m_pGraphics->Detach3dCollisionObserver(m_pMesh, *this);
        m_pGraphics->Delete3dObject(m_pMesh, *m_pSet);
    }
}

void C3DButton::OnCollideWithMouseLine()
{
    m_bMouseOver = true;
    CGuiObject::OnCollideWithMouseLine();
}

void C3DButton::KillObject()
{
    if (m_pMesh != nullptr)
    {
        m_pMesh->Detach();
        m_pMesh->Deactivate();
        // The collision observer is taken off here as well as in the destructor.
        m_pGraphics->Detach3dCollisionObserver(m_pMesh, *this);
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
        m_pTooltipBox->KillObject();
        // Nulled so that Hide and ActivateCurrentState skip the box afterwards.
        m_pTooltipBox = nullptr;
    }
    CGuiObject::KillObject();
}

void C3DButton::Show()
{
    m_bShown = true;
    if (m_pMesh != nullptr)
    {
        m_pMesh->Activate();
    }
}

void C3DButton::Hide()
{
    m_bShown = false;
    if (m_pMesh != nullptr)
    {
        m_pMesh->Deactivate();
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
    }
}

void C3DButton::MoveTo(CVector2<short> Position)
{
    // The 2D position becomes a 3D one with z = 0. m_Position2d, which places the tooltip, is not
    // changed.
    MoveTo(CVector3<float>(static_cast<float>(Position.x), static_cast<float>(Position.y), 0.0f));
}

void C3DButton::MoveTo(CVector3<float> Position)
{
    m_Position3d = Position;
    if (m_pMesh != nullptr)
    {
        m_pMesh->SetWorldMatrix(0.0f, 0.0f, 0.0f, Position);
    }
}

void C3DButton::ActivateCurrentState(CMouse* /*pMouse*/)
{
    // The mesh state is pushed only when the button state has changed since the last call.
    if (m_eState != m_nLastShownState)
    {
        m_nLastShownState = m_eState;
        if (m_pMesh != nullptr)
        {
            m_pMesh->SetState(static_cast<unsigned short>(m_eState + 1));
        }
    }
    // Any state other than BUTTON_OVER stops the clock and hides the tooltip.
    if (m_eState != BUTTON_OVER)
    {
        m_pClock->Stop();
        if (m_pTooltipBox != nullptr)
        {
            m_pTooltipBox->Deactivate();
        }
        return;
    }
    // The clock is started only if it is not already running, so the hover time counts from the
    // first call in the over state.
    if (!m_pClock->IsRunning())
    {
        m_pClock->Start();
    }
    if (m_pTooltipBox == nullptr)
    {
        return;
    }
    double const fTime = m_pClock->GetTime();
    // Before TOOLTIP_DELAY nothing is shown; after DELAYED_TOOLTIP_DELAY the delayed text replaces
    // the plain one.
    if (fTime > TOOLTIP_DELAY)
    {
        m_pTooltipBox->ChangeString(fTime > DELAYED_TOOLTIP_DELAY ? m_DelayedTooltipText : m_TooltipText);
        m_pTooltipBox->MoveTo(CVector2<short>(static_cast<short>(m_Position2d.x + WIDGETS_3D_TOOLTIP_OFFSET_X),
                                              static_cast<short>(m_Position2d.y + WIDGETS_3D_TOOLTIP_OFFSET_Y)));
        m_pTooltipBox->Activate();
    }
}
