// CEditBox and CEditBoxType.
#include "graphics/gui/editbox.h"

#include <algorithm>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/graphics/font.h"
#include "engine/system/log.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/gui.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "shell/d3d9/transforms.h"

namespace
{
// Name of the 2D object type that the constructor creates for the blinking cursor.
constexpr char CURSOR_TYPE[] = "cursor";
constexpr int EDIT_BOX_ERROR_LOG = 4096;

// Looks the font up by name in the graphics object; the constructor and PlaceCursor both take it
// from here.
CFont* EditFont(CGraphicsObject& Graphics, CString const& FontName)
{
    return Graphics.GetFont(FontName);
}

// Narrows a position or size read from a definition file to the 16 bits that CVector2<short>
// holds.
int16_t EditShort(int nValue)
{
    return static_cast<int16_t>(nValue);
}
} // namespace

// The Gui is kept so that ReadMember can localise the text key while the definition is being read.
CEditBoxType::CEditBoxType(CGraphicsObject& /*Graphics*/, CGui& Gui) : m_pGui(&Gui) {}

void CEditBoxType::ReadMember(CReader& Reader, int nKey)
{
    // Keys not handled here go to CGuiType::ReadMember, so common type members are read there.
    switch (nKey)
    {
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_BORDER_SIZE:
        Reader.Read(m_Border);
        break;
    case KEYWORD_FONT:
        m_FontName = guitype::ReadString(Reader);
        break;
    case KEYWORD_TEXTURE_FILE:
        m_TextureFile = guitype::ReadString(Reader);
        break;
    case KEYWORD_TEXT:
        // The text is localised once, at read time, and every box instantiated from this type
        // starts with the localised string.
        m_Text = guitype::LocaliseKey(guitype::ReadString(Reader), m_pGui, "editboxtype", __LINE__);
        break;
    case KEYWORD_ORIENTATION:
        m_OrientationName = guitype::ReadString(Reader);
        break;
    case KEYWORD_PASSWORD:
        Reader.Read(m_bPassword);
        break;
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

void CEditBoxType::InitPostRead(CTernary<CGuiType*>* /*pTypes*/)
{
    // The orientation name is turned into the enum only after all members are read, so where
    // "orientation" appears in the definition does not matter.
    m_eOrientation = StringToOrientation(m_OrientationName);
}

CEditBox* CEditBoxType::Instantiate(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CVector2<int> Area)
{
    // A border below zero would widen the text beyond the box.
    CVector2<unsigned int> const Border(static_cast<unsigned int>(std::max(m_Border.x, 0)),
                                        static_cast<unsigned int>(std::max(m_Border.y, 0)));
    auto* const pBox = new CEditBox(this, Graphics, Gui, m_TextureFile, m_FontName, Border,
                                    CVector2<short>(EditShort(m_Position.x), EditShort(m_Position.y)), m_Text, m_Name,
                                    CVector2<short>(EditShort(m_Size.x), EditShort(m_Size.y)), pParent, m_eOrientation,
                                    Area);
    // SetMasked returns early when the flag already matches, so a type without a password setting
    // causes no extra sprite rebuild.
    pBox->SetMasked(m_bPassword);
    return pBox;
}

CEditBox::CEditBox(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& TextureName,
                   CString const& FontName, CVector2<unsigned int> Border, CVector2<short> Position,
                   CString const& Text, CString const& TypeName, CVector2<short> Size, C2dObject* pParent,
                   EGuiOrientation eOrientation, CVector2<int> Area)
    : TEditBox(pType, &Gui),
      CTextBuffer(Gui.ReturnClipboard(), EditFont(Graphics, FontName)),
      m_pGraphics(&Graphics),
      m_FontName(FontName),
      m_TextureName(TextureName),
      m_Border(Border),
      m_StartPosition(Position),
      m_Position(Position),
      m_Size(Size),
      m_eOrientation(eOrientation),
      m_Area(Area),
      m_pParent(pParent),
      m_TypeName(TypeName)
{
    SetMaxChars(MAX_CHARACTERS);
    SetString(Text);
    // The buffer wraps text within the box minus the border on both sides: a width of 100 with a
    // border of 4 leaves 92 pixels, and the result is clamped at 0.
    SetPixelSize(std::max(0, Size.x - 2 * static_cast<int>(Border.x)),
                 std::max(0, Size.y - 2 * static_cast<int>(Border.y)));
    m_pTextSprite = Graphics.CreateTextSprite(TypeName, Text, FontName, TextureName,
                                              static_cast<unsigned short>(std::max<int>(Size.x, 0)),
                                              static_cast<unsigned short>(std::max<int>(Size.y, 0)), Border, pParent,
                                              FONT_LEFT, false);
    if (m_pTextSprite != nullptr)
    {
        m_pTextSprite->SetSize(Size);
        // The sprite stays inactive until Show, and the box is registered as a 2D collision
        // observer of the sprite.
        m_pTextSprite->Deactivate();
        Graphics.Attach2dCollisionObserver(m_pTextSprite, *this);
    }
    // MoveTo has to run after the sprite exists so that m_TextPlace and the sprite's position
    // agree.
    MoveTo(Position);
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
    m_pClock->Start();
    CString NoText;
    // A missing cursor type only costs the cursor; every other method checks m_pCursor for null.
    m_pCursor = Graphics.CreateVisible2dObj(CString(CURSOR_TYPE), pParent, false, NoText);
    if (m_pCursor != nullptr)
    {
        m_pCursor->Deactivate();
    }
    else
    {
        Log(__FILE__, __LINE__, EDIT_BOX_ERROR_LOG)
            << "Edit box " << TypeName << ": no 2D type \"" << CURSOR_TYPE << "\", the box shows no cursor.";
    }
}

CEditBox::~CEditBox()
{
    if (m_pTextSprite != nullptr)
    {
        // The box is removed as observer before the sprite is deleted, so the graphics object
        // keeps no observer entry for a deleted sprite.
        m_pGraphics->Detach2dCollisionObserver(m_pTextSprite, *this);
        m_pGraphics->Delete2dObject(m_pTextSprite, false);
    }
    if (m_pCursor != nullptr)
    {
        m_pGraphics->Delete2dObject(m_pCursor, false);
    }
}

CVector2<int> CEditBox::OrientationOffset() const
{
    // The point where the origin lands in m_Area under the box's orientation; it is added to every
    // position the box works out.
    return AnchoredPoint(CVector2<int>(0, 0), m_eOrientation, m_Area);
}

void CEditBox::MoveTo(CVector2<short> Position)
{
    m_Position = Position;
    CVector2<int> const Offset = OrientationOffset();
    // Position (10,20) with border (4,2) and a zero offset places the text at (14,22).
    m_TextPlace = CVector2<int>(Position.x + static_cast<int>(m_Border.x) + Offset.x,
                                Position.y + static_cast<int>(m_Border.y) + Offset.y);
    if (m_pTextSprite != nullptr)
    {
        m_pTextSprite->MoveTo(CPoint<int>(m_TextPlace.x, m_TextPlace.y));
    }
}

CVector2<short> CEditBox::GetPositionAtScreen()
{
    CVector2<int> const Offset = OrientationOffset();
    // A parent's translation from the 2D root is its pixel offset, y upward.
    int nParentX = 0;
    int nParentY = 0;
    if (m_pParent != nullptr)
    {
        m_pParent->UpdateAbsoluteMatrix();
        // Row 3 of the parent's absolute matrix holds its translation; the matrix is updated first
        // so this frame's moves are counted.
        nParentX = static_cast<int>(m_pParent->GetAbsolute()(3, 0));
        nParentY = -static_cast<int>(m_pParent->GetAbsolute()(3, 1));
    }
    // The answer is the box's corner, without the border, unlike m_TextPlace.
    return CVector2<short>(EditShort(m_Position.x + Offset.x + nParentX), EditShort(m_Position.y + Offset.y + nParentY));
}

void CEditBox::SetMasked(bool bMasked)
{
    if (m_bMasked == bMasked)
    {
        return;
    }
    m_bMasked = bMasked;
    UpdateEditSprite();
}

CString CEditBox::ShownText(CString const& Text) const
{
    if (!m_bMasked)
    {
        return Text;
    }
    std::string Shown = Text.GetString();
    for (char& Character : Shown)
    {
        if (Character != '\n' && Character != '\r')
        {
            // Line breaks survive the masking, so the masked text wraps and splits into rows as
            // the real text does; the replacement goes byte by byte.
            Character = MASK_CHARACTER;
        }
    }
    return CString(Shown);
}

bool CEditBox::IsException(int nKey) const
{
    for (char const Character : m_Exceptions)
    {
        // Only the low byte of the key is compared, so a key of 0x141 matches an exception
        // character of 0x41.
        if ((nKey & 0xFF) == static_cast<unsigned char>(Character))
        {
            return true;
        }
    }
    return false;
}

bool CEditBox::ProcessInput(CInputEvent& Event, CMouse* pMouse)
{
    if (Event.GetType() == CInputEvent::MOUSE_EVENT && IsMouseOver())
    {
        if (pMouse != nullptr && pMouse->IsPressedLeft())
        {
            TakeFocus();
        }
        Event.Take();
        return true;
    }
    // Keys reach the buffer only while the box is both shown and focused.
    if (Event.GetType() != CInputEvent::KEY_EVENT || !m_bShown || !m_bFocused)
    {
        return false;
    }
    CKeyEvent const& Key = Event.GetKeyEvent();
    if (Key.IsEmpty())
    {
        Event.Take();
        return true;
    }
    // Besides the plain keys, their Shift and Control forms and the clipboard
    // keys reach the buffer: selecting, copying and pasting are its work too.
    bool const bEditing = Key.IsLeft() || Key.IsRight() || Key.IsUniCode() || Key.IsHome() || Key.IsEnd() ||
                          Key.IsDelete() || Key.IsLeftAndShift() || Key.IsRightAndShift() ||
                          Key.IsLeftAndControll() || Key.IsRightAndControll() || Key.IsCopy() || Key.IsPaste();
    // Tab and exception characters are returned unconsumed so that other objects can still handle
    // them.
    if (!bEditing || Key.IsTab() || (Key.IsUniCode() && IsException(Key.GetKey())))
    {
        return false;
    }
    Write(Key);
    // The flag makes the next Update hide the cursor for that frame.
    m_bTextChanged = true;
    UpdateEditSprite();
    Event.Take();
    return true;
}

void CEditBox::UpdateEditSprite()
{
    CArray<CRow> const Rows = GetWrappedTextAsRows(GetString());
    size_t const nRow = GetCursorPosition().GetRow();
    // Only the row holding the cursor is drawn; a cursor row past the wrapped rows draws an empty
    // row.
    CString const Row = ShownText(nRow < Rows.size() ? Rows[nRow].GetTextWithLinefeed() : CString());
    if (m_pTextSprite == nullptr)
    {
        return;
    }
    // For the console and chat edit types a global flag is raised just around the sprite rebuild
    // and lowered right after, so it affects this rebuild only.
    bool const bHalfHeightFrames = m_TypeName == CString(CONSOLE_EDIT) || m_TypeName == CString(CHAT_EDIT);
    if (bHalfHeightFrames)
    {
        Mvask::gRZ5UglyHack = true;
    }
    m_pTextSprite->SetTextData(Row, m_FontName, m_TextureName, static_cast<unsigned int>(std::max<int>(m_Size.x, 0)),
                               static_cast<unsigned int>(std::max<int>(m_Size.y, 0)), m_Border, FONT_LEFT, false);
    m_pTextSprite->UpdateTextSprite();
    if (bHalfHeightFrames)
    {
        Mvask::gRZ5UglyHack = false;
    }
    // A sprite is placed by its top, which moves with the height of its new text.
    MoveTo(m_Position);
}

int CEditBox::Blink()
{
    // The phase is 0 in the first half of the period and 1 in the second.
    double const fTime = m_pClock->GetTime();
    if (fTime < BLINK_HALF)
    {
        return 0;
    }
    if (fTime < BLINK_PERIOD)
    {
        return 1;
    }
    // At the end of a period the clock restarts and the previous phase is returned, so the phase
    // does not change on the frame of the restart.
    m_pClock->Stop();
    m_pClock->Start();
    return m_nBlinkPhase;
}

void CEditBox::PlaceCursor()
{
    CVector2<uint16_t> InText = GetCursorPositionInPixels();
    // The buffer measures pixel positions over the real characters, which a masked box does not
    // show, so the mask string is measured instead; without the font the buffer's measure stays.
    CFont* const pFont = m_bMasked ? EditFont(*m_pGraphics, m_FontName) : nullptr;
    if (pFont != nullptr)
    {
        // The cursor stands after the mask characters shown for the characters before it.
        std::string const Before(GetCursorPosition().GetColumn(), MASK_CHARACTER);
        InText.x = static_cast<uint16_t>(pFont->GetWidthOfString(CString(Before)) + CURSOR_OFFSET);
    }
    m_CursorPlace = CVector2<int>(m_TextPlace.x + InText.x, m_TextPlace.y + InText.y);
    if (m_pCursor != nullptr)
    {
        m_pCursor->MoveTo(CPoint<int>(m_CursorPlace.x, m_CursorPlace.y));
    }
}

// Unlike UpdateInner, this writes no key; text arrives through ProcessInput.
void CEditBox::Update(CMouse* /*pMouse*/)
{
    if (!m_bShown || !m_bFocused)
    {
        return;
    }
    m_nBlinkPhase = Blink();
    if (m_pCursor != nullptr)
    {
        // The cursor is hidden when the phase turns from 0 to 1 or the text has just changed, and
        // shown again when it turns from 1 to 0.
        if ((m_nPreviousBlinkPhase == 0 && m_nBlinkPhase == 1) || m_bTextChanged)
        {
            m_pCursor->Deactivate();
        }
        else if (m_nPreviousBlinkPhase == 1 && m_nBlinkPhase == 0)
        {
            m_pCursor->Activate();
        }
    }
    m_nPreviousBlinkPhase = m_nBlinkPhase;
    PlaceCursor();
    m_bTextChanged = false;
}

void CEditBox::UpdateInner(CMouse* pMouse)
{
    if (IsMouseOver() && pMouse != nullptr && pMouse->IsPressedLeft())
    {
        TakeFocus();
    }
    if (!m_bShown || !m_bFocused)
    {
        return;
    }
    // Copied so that the key stays the same through the whole call; a non-empty shortcut key is
    // written on every call while it stays set.
    CKeyEvent const Key = m_ShortcutKey;
    if (!Key.IsEmpty())
    {
        Write(Key);
    }
    m_nBlinkPhase = Blink();
    if (m_pCursor != nullptr)
    {
        if ((m_nPreviousBlinkPhase == 0 && m_nBlinkPhase == 1) || Key.IsUniCode())
        {
            m_pCursor->Deactivate();
        }
        else if (m_nPreviousBlinkPhase == 1 && m_nBlinkPhase == 0)
        {
            m_pCursor->Activate();
        }
    }
    if (!Key.IsEmpty())
    {
        UpdateEditSprite();
    }
    m_nPreviousBlinkPhase = m_nBlinkPhase;
    PlaceCursor();
}

void CEditBox::KillObject()
{
    if (m_pTextSprite != nullptr)
    {
        // The sprite and cursor are only detached and deactivated here; the destructor deletes
        // them.
        m_pTextSprite->Detach();
        m_pTextSprite->Deactivate();
    }
    if (m_pCursor != nullptr)
    {
        m_pCursor->Deactivate();
    }
    CGuiObject::KillObject();
}

void CEditBox::Show()
{
    m_bShown = true;
    if (m_pTextSprite != nullptr)
    {
        // Active, the sprite knows its text's size, which places its top.
        m_pTextSprite->Activate();
        MoveTo(m_Position);
    }
    // The cursor comes back only for a focused box; an unfocused one stays without it.
    if (m_bFocused && m_pCursor != nullptr)
    {
        m_pCursor->Activate();
    }
}

void CEditBox::Hide()
{
    m_bShown = false;
    if (m_pTextSprite != nullptr)
    {
        m_pTextSprite->Deactivate();
    }
    if (m_pCursor != nullptr)
    {
        m_pCursor->Deactivate();
    }
}

void CEditBox::GiveFocus()
{
    m_bFocused = true;
    if (m_pCursor != nullptr)
    {
        m_pCursor->Activate();
    }
}

void CEditBox::RemoveFocus()
{
    m_bFocused = false;
    if (m_pCursor != nullptr)
    {
        m_pCursor->Deactivate();
    }
}

bool CEditBox::IsCursorShown() const
{
    return m_pCursor != nullptr && m_pCursor->IsActive();
}

void CEditBox::AttachTo(C2dObject* pParent)
{
    m_pParent = pParent;
    for (C2dObject* pPicture : {m_pTextSprite, m_pCursor})
    {
        if (pPicture != nullptr)
        {
            pPicture->Detach();
            // Without a parent the pictures hang from the 2D root rather than staying detached.
            pPicture->AttachTo(pParent != nullptr ? pParent : &m_pGraphics->Get2dRoot());
        }
    }
}

void CEditBox::MoveToFront()
{
    if (m_pTextSprite != nullptr)
    {
        // Brings the sprite forward among its parent's children, then the box forward in the Gui's
        // order.
        m_pGraphics->Move2dObjectToFront(m_pTextSprite, m_pParent);
    }
    m_pGui->MoveToFront(this);
}
