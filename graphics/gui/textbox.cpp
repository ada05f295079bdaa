// CTextBox and CTextBoxType: the tooltip boxes of buttons and check boxes.
#include "graphics/gui/textbox.h"

#include <algorithm>
#include <climits>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "graphics/text/maptext.h"

CTextBoxType::CTextBoxType(CGraphicsObject& Graphics, CGui& Gui) : m_pGraphics(&Graphics), m_pGui(&Gui) {}

void CTextBoxType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_FONT:
        m_FontName = guitype::ReadString(Reader);
        break;
    case KEYWORD_TEXTURE_FILE:
        m_TextureFile = guitype::ReadString(Reader);
        break;
    case KEYWORD_BORDER_SIZE:
        Reader.Read(m_Border);
        break;
    case KEYWORD_TEXT:
        // The text is localised once at read time, so every instance gets the same localised
        // string.
        m_Text = guitype::LocaliseKey(guitype::ReadString(Reader), m_pGui, "textboxtype", __LINE__);
        break;
    case KEYWORD_MAX_WIDTH:
        Reader.Read(m_nMaxWidth);
        break;
    case KEYWORD_MAX_HEIGHT:
        Reader.Read(m_nMaxHeight);
        break;
    case KEYWORD_FIXEDSIZE:
        Reader.Read(m_bFixedSize);
        break;
    case KEYWORD_FORMAT:
        guitype::ReadFormat(Reader, m_eFormat);
        break;
    case KEYWORD_ORIENTATION:
        // The name is kept as read and turned into an orientation only in InitPostRead, after
        // every file is read.
        m_OrientationName = guitype::ReadString(Reader);
        break;
    default:
        // Any other key goes to the common type reader.
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

void CTextBoxType::InitPostRead(CTernary<CGuiType*>* /*pTypes*/)
{
    // There is no parent type, so the type table is not used.
    m_eOrientation = StringToOrientation(m_OrientationName);
}

CTextBox* CTextBoxType::Instantiate(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CVector2<int> Area)
{
    // The box is created with new, and the caller owns it. The stored points are passed on as int
    // vectors.
    return new CTextBox(this, Graphics, Gui, pParent, m_Text, m_FontName, CVector2<int>(m_Position.x, m_Position.y),
                        m_nMaxWidth, m_nMaxHeight, CVector2<int>(m_Border.x, m_Border.y), m_eFormat, m_eOrientation,
                        Area, m_bFixedSize);
}

CTextBox::CTextBox(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CString const& Text,
                   CString const& FontName, CVector2<int> Position, int nMaxWidth, int nMaxHeight,
                   CVector2<int> Border, FontFormatting eFormat, EGuiOrientation eOrientation, CVector2<int> Area,
                   bool bFixedSize)
    : CGuiObject(pType, &Gui),
      m_pGraphics(&Graphics),
      m_pParent(pParent),
      m_Text(Text),
      m_Position(static_cast<short>(Position.x), static_cast<short>(Position.y)),
      m_OriginalPosition(m_Position),
      m_nMaxWidth(static_cast<uint16_t>(nMaxWidth)),
      m_eFormat(eFormat),
      m_eOrientation(eOrientation),
      m_Area(Area),
      m_Border(Border)
{
    m_pPicture = new CInstantTextObject(Graphics, FontName, Position, nMaxWidth, nMaxHeight, Text, Border, eFormat,
                                        eOrientation, Area, bFixedSize, true);
    // Without a parent the picture hangs from the screen's origin.
    if (pParent != nullptr)
    {
        m_pPicture->AttachTo(pParent);
    }
    else
    {
        Graphics.AppendToOrigo(m_pPicture);
    }
}

void CTextBox::MoveToFront() const
{
    // After KillObject the picture is detached, so a killed box must not be reattached.
    if (IsKilled())
    {
        return;
    }
    // Detaching and attaching again to the same parent places the picture last.
    m_pPicture->Detach();
    if (m_pParent != nullptr)
    {
        m_pPicture->AttachTo(m_pParent);
    }
    else
    {
        m_pGraphics->AppendToOrigo(m_pPicture);
    }
}

CTextBox::~CTextBox()
{
    m_pPicture->Detach();
    // The picture is detached before it is deleted through the graphics object, which removes it
    // from its parent first.
    m_pGraphics->Delete2dObject(m_pPicture, false);
}

void CTextBox::SetAllwaysToFront()
{
    if (m_pPicture != nullptr)
    {
        m_pGraphics->SetAllwaysToFront(m_pPicture);
    }
}

void CTextBox::KillObject()
{
    Deactivate();
    // Killing only deactivates and detaches the picture. It is deleted in the destructor.
    m_pPicture->Detach();
    CGuiObject::KillObject();
}

void CTextBox::Activate()
{
    m_pPicture->Activate();
    m_bActive = true;
    m_bShown = true;
}

void CTextBox::Deactivate()
{
    // The picture is deactivated only when it is active, so repeated Deactivate calls reach it at
    // most once.
    if (m_bActive)
    {
        m_pPicture->Deactivate();
    }
    m_bActive = false;
    m_bShown = false;
}

void CTextBox::ChangeString(CString const& Text)
{
    // An equal text skips the relayout.
    if (Text == m_Text)
    {
        return;
    }
    m_Text = Text;
    m_pPicture->ChangeString(Text);
}

void CTextBox::ChangeStringWrapped(CString const& Text, int nWrapWidth, int nHeightLimit)
{
    // The wrap width is at least 1. With no font or an empty text the needed size stays 0, so the
    // height clamps to 1. For example, a need of 45 with a limit of 30 gives 30, and a limit of 0
    // gives 1.
    int const nWidth = std::max(nWrapWidth, 1);
    CVector2<short> Needed(0, 0);
    if (CDrawingFont* const pFont = m_pPicture->GetFont(); pFont != nullptr && !Text.IsEmpty())
    {
        pFont->GetActualRequiredSize(Text, nWidth, nHeightLimit,
                                     CVector2<unsigned int>(static_cast<unsigned int>(std::max(m_Border.x, 0)),
                                                            static_cast<unsigned int>(std::max(m_Border.y, 0))),
                                     Needed);
    }
    // The box size is set before the string, so the new text is laid out in the new size.
    m_pPicture->SetMaxWidth(nWidth);
    m_pPicture->SetMaxHeight(std::clamp<int>(Needed.y, 1, std::max(nHeightLimit, 1)));
    m_Text = Text;
    m_pPicture->ChangeString(Text);
}

void CTextBox::MoveTo(CVector2<short> Position)
{
    m_Position = Position;
    m_pPicture->MoveTo(CPoint<int>(Position.x, Position.y));
}

CVector2<short> CTextBox::GetPositionAtScreen()
{
    CVector2<int> Point = AnchoredPoint(CVector2<int>(m_Position.x, m_Position.y), m_eOrientation, m_Area);
    if (m_eOrientation == CENTER && m_eFormat == FONT_CENTRE)
    {
        // For example, CENTER with the centre format and a maximum width of 200 moves x 100 to the
        // left.
        Point.x -= m_nMaxWidth >> 1;
    }
    CVector2<int> const Offset = m_pPicture->GetParentOffset();
    Point = CVector2<int>(Point.x + Offset.x, Point.y + Offset.y);
    return CVector2<short>(static_cast<short>(Point.x), static_cast<short>(Point.y));
}

CVector2<short> CTextBox::GetSize() const
{
    return m_pPicture->GetSize();
}

int32_t CTextBox::GetTextHeight() const
{
    CDrawingFont* const pFont = m_pPicture->GetFont();
    if (pFont == nullptr || m_Text.IsEmpty())
    {
        return 0;
    }
    CVector2<short> Needed(0, 0);
    // SHRT_MAX as the height limit keeps the measured height uncut.
    pFont->GetActualRequiredSize(m_Text, std::max<int>(m_pPicture->GetMaxWidth(), 1), SHRT_MAX,
                                 CVector2<unsigned int>(static_cast<unsigned int>(std::max(m_Border.x, 0)),
                                                        static_cast<unsigned int>(std::max(m_Border.y, 0))),
                                 Needed);
    return Needed.y;
}

void CTextBox::CutContent(unsigned short nRight, unsigned short nBottom, unsigned short nLeft, unsigned short nTop)
{
    m_pPicture->SetLowerRightCorner(nRight, nBottom);
    m_pPicture->SetUpperLeftCorner(nLeft, nTop);
}
