// CInstantTextBox and CInstantTextBoxType.
#include "graphics/gui/instanttextbox.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/maptext.h"

CInstantTextBox::CInstantTextBox(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent,
                                 CString const& Text, CString const& FontName, CVector2<int> const& Position,
                                 int nMaxWidth, int nMaxHeight, CVector2<int> const& Border, FontFormatting eFormat,
                                 EGuiOrientation eOrientation, CVector2<int>& Area, bool bFixedSize,
                                 bool bAllwaysTransparent)
    : CGuiObject(pType, &Gui),
      m_pGraphics(&Graphics),
      m_FontName(FontName),
      m_nMaxWidth(nMaxWidth),
      m_nMaxHeight(nMaxHeight),
      m_Text(Text),
      m_bAllwaysTransparent(bAllwaysTransparent)
{
    // The box keeps its own copies of the text, font and limits beside the text object, so its
    // getters answer without asking it.
    m_pTextObject = new CInstantTextObject(Graphics, FontName, Position, nMaxWidth, nMaxHeight, Text, Border, eFormat,
                                           eOrientation, Area, bFixedSize, bAllwaysTransparent);
    if (pParent != nullptr)
    {
        m_pTextObject->AttachTo(pParent);
    }
    else
    {
        Graphics.AppendToOrigo(m_pTextObject);
    }
    if (!bAllwaysTransparent)
    {
        // Only a box that is not always transparent is linked for mouse picking here, so a
        // transparent one is not brought to OnCollideWithMouseLine through this link.
        Graphics.Attach2dCollisionObserver(m_pTextObject, *this);
    }
}

CInstantTextBox::~CInstantTextBox()
{
    // The observer link goes first, then the object leaves its parent, and only then does the
    // graphics object delete it.
    m_pGraphics->Detach2dCollisionObserver(m_pTextObject, *this);
    m_pTextObject->Detach();
    m_pGraphics->Delete2dObject(m_pTextObject, false);
}

void CInstantTextBox::Show()
{
    // This flag is what IsShown reports to picking and what the dump prints as shown.
    m_bShown = true;
    m_pTextObject->Activate();
}

void CInstantTextBox::Hide()
{
    m_bShown = false;
    m_pTextObject->Deactivate();
}

CVector2<short> CInstantTextBox::GetPositionAtScreen()
{
    CVector2<float> const Screen = m_pTextObject->GetScreenPosition();
    // Float screen coordinates are cut toward zero through int; for example (12.7, -3.5) gives
    // (12, -3).
    return CVector2<short>(static_cast<short>(static_cast<int>(Screen.x)), static_cast<short>(static_cast<int>(Screen.y)));
}

void CInstantTextBox::AttachTo(C2dObject* pParent)
{
    // The text object is detached from wherever it hangs before it joins the new parent.
    m_pTextObject->Detach();
    m_pTextObject->AttachTo(pParent);
}

void CInstantTextBox::Detach()
{
    m_pTextObject->Detach();
}

void CInstantTextBox::MoveTo(CVector2<int> const& Position)
{
    m_pTextObject->MoveTo(CPoint<int>(Position.x, Position.y));
}

void CInstantTextBox::MoveToFront()
{
    m_pGraphics->Move2dObjectToFront(m_pTextObject, nullptr);
}

CVector2<short> CInstantTextBox::GetSize()
{
    return m_pTextObject->GetSize();
}

void CInstantTextBox::ChangeString(CString const& Text)
{
    // The box's copy changes with the text object's, so GetText answers the current text.
    m_Text = Text;
    m_pTextObject->ChangeString(Text);
}

void CInstantTextBox::SetColor(CColor const& Colour)
{
    // GetColor answers the last colour set here, and CColor's default before any call.
    m_Colour = Colour;
    m_pTextObject->ChangeColor(Colour);
}

void CInstantTextBox::SetMaxWidth(int nWidth)
{
    m_nMaxWidth = nWidth;
    m_pTextObject->SetMaxWidth(nWidth);
}

void CInstantTextBox::SetMaxHeight(int nHeight)
{
    m_nMaxHeight = nHeight;
    m_pTextObject->SetMaxHeight(nHeight);
}

CInstantTextBoxType::CInstantTextBoxType(CGraphicsObject& Graphics, CGui& Gui) : m_pGraphics(&Graphics), m_pGui(&Gui)
{
}

void CInstantTextBoxType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_FONT:
        m_FontName = guitype::ReadString(Reader);
        break;
    case KEYWORD_TEXT:
        // The text is localised as it is read, in the root's language at that moment; boxes made
        // later keep that text.
        m_Text = guitype::LocaliseKey(guitype::ReadString(Reader), m_pGui, "instanttextboxtype", __LINE__);
        break;
    case KEYWORD_MAX_WIDTH:
        Reader.Read(m_nMaxWidth);
        break;
    case KEYWORD_MAX_HEIGHT:
        Reader.Read(m_nMaxHeight);
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_BORDER_SIZE:
        Reader.Read(m_Border);
        break;
    case KEYWORD_FIXEDSIZE:
        Reader.Read(m_bFixedSize);
        break;
    case KEYWORD_ORIENTATION:
        m_OrientationName = guitype::ReadString(Reader);
        break;
    case KEYWORD_FORMAT:
        guitype::ReadFormat(Reader, m_eFormat);
        break;
    case KEYWORD_ALLWAYSTRANSPARENT:
        Reader.Read(m_bAllwaysTransparent);
        break;
    case KEYWORD_TEXTURE_FILE:
        // The texture file is read and dropped, so its value is consumed and the key has no
        // effect.
        guitype::ReadString(Reader);
        break;
    default:
        // The name and unknown keys go to the base, which skips an unknown key's value.
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

void CInstantTextBoxType::InitPostRead(CTernary<CGuiType*>* /*pTypes*/)
{
    // The orientation is kept as a word while reading and turned into its value here, after every
    // key is in; the type tree is not used.
    m_eOrientation = StringToOrientation(m_OrientationName);
}

CInstantTextBox* CInstantTextBoxType::Instantiate(CGui& Gui, C2dObject* pParent, CVector2<int> Area)
{
    // Area arrives by value, so whatever the box's constructor does through its reference stays
    // out of the caller's vector; each call makes a new box from the same stored values.
    return new CInstantTextBox(this, *m_pGraphics, Gui, pParent, m_Text, m_FontName,
                               CVector2<int>(m_Position.x, m_Position.y), m_nMaxWidth, m_nMaxHeight,
                               CVector2<int>(m_Border.x, m_Border.y), m_eFormat, m_eOrientation, Area, m_bFixedSize,
                               m_bAllwaysTransparent);
}
