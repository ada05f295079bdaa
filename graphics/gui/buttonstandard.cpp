// CButtonStandard and CMultiSpriteButton: pictures, anchoring, sounds and tooltips of push buttons.
#include "graphics/gui/buttonstandard.h"

#include "engine/app/sound.h"
#include "engine/core/functors.h"
#include "engine/system/system.h"
#include "graphics/gui/buttontype.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/textbox.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"
#include "graphics/text/maptext.h"

namespace
{
// Same hover timing as the drag buttons: the tooltip text after 0.5 s over the button, the delayed
// text after 2 s.
constexpr float TOOLTIP_DELAY = 0.5f;
constexpr float DELAYED_TOOLTIP_DELAY = 2.0f;
// Pixel offset of the tooltip box from the button's unanchored position.
constexpr short TOOLTIP_OFFSET_X = 30;
constexpr short TOOLTIP_OFFSET_Y = 10;

bool IsTooltipBoxType(CString const& Name)
{
    return !Name.IsEmpty() && Name != CString(CButtonType::NO_TOOLTIP);
}
} // namespace

// Moves a top-left position to the point that the orientation names within Area. With position
// (100, 50) and area (80, 20), CENTER gives (140, 60) and LOWER_RIGHT gives (180, 70). Odd sizes
// halve toward zero, so 81 gives 40. Any other orientation returns the position unchanged.
CVector2<int> AnchoredPoint(CVector2<int> Position, EGuiOrientation eOrientation, CVector2<int> Area)
{
    int const nHalfWidth = Area.x / 2;
    int const nHalfHeight = Area.y / 2;
    switch (eOrientation)
    {
    case UPPER_RIGHT:
        return CVector2<int>(Position.x + Area.x, Position.y);
    case LOWER_LEFT:
        return CVector2<int>(Position.x, Position.y + Area.y);
    case LOWER_RIGHT:
        return CVector2<int>(Position.x + Area.x, Position.y + Area.y);
    case CENTER:
        return CVector2<int>(Position.x + nHalfWidth, Position.y + nHalfHeight);
    case CENTER_UP:
        return CVector2<int>(Position.x + nHalfWidth, Position.y);
    case CENTER_DOWN:
        return CVector2<int>(Position.x + nHalfWidth, Position.y + Area.y);
    default:
        return Position;
    }
}

CButtonStandard::CButtonStandard(CButtonType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                                 CVector2<short> Position, CString /*ParentTypeName*/, CString TooltipBoxType,
                                 CString TooltipText, CString DelayedTooltipText, C2dObject* pParent, CString Text,
                                 CString FontName, EGuiOrientation eOrientation, CVector2<int> Area,
                                 CPoint<int> Size)
    : CButton(pType, &Gui),
      m_pGraphics(&Graphics),
      m_Position(Position),
      m_StartPosition(Position),
      m_TooltipBoxType(TooltipBoxType),
      m_TooltipText(TooltipText),
      m_DelayedTooltipText(DelayedTooltipText),
      m_Text(Text),
      m_pParent(pParent),
      m_eOrientation(eOrientation),
      m_Area(Area),
      m_Size(Size),
      m_pButtonType(pType)
{
    // The shortcut key is resolved by the gui from the type's shortcut name. It is left as it is
    // when the name is empty.
    if (pType != nullptr && !pType->GetShortcutName().IsEmpty())
    {
        m_ShortcutKey = Gui.GetEventFromName(pType->GetShortcutName());
    }
    FontFormatting const eFormat = pType != nullptr ? pType->GetFormat() : FONT_CENTRE;
    // Text and font with no sprite name give a text object placed at Position and laid out with
    // Size, orientation and area. It is attached to the parent, or to the origin when there is
    // none. MoveTo is not called in this case.
    if (!Text.IsEmpty() && !FontName.IsEmpty() && SpriteName.IsEmpty())
    {
        CVector2<int> TextArea = Area;
        auto* const pText = new CInstantTextObject(Graphics, FontName, CVector2<int>(Position.x, Position.y), Size.x,
                                                   Size.y, Text, CVector2<int>(0, 0), eFormat, eOrientation, TextArea,
                                                   false, false);
        if (pParent != nullptr)
        {
            pText->AttachTo(pParent);
        }
        else
        {
            Graphics.AppendToOrigo(pText);
        }
        m_pSprite = pText;
    }
    else if (!Text.IsEmpty() && !FontName.IsEmpty())
    {
        m_pSprite = Graphics.CreateTextSprite(SpriteName, Text, FontName, CString(), 0, 0, CVector2<unsigned int>(0, 0),
                                              pParent, FONT_CENTRE, true);
        MoveTo(Position);
    }
    else if (!SpriteName.IsEmpty())
    {
        CString NoText = FontName;
        m_pSprite = Graphics.CreateVisible2dObj(SpriteName, pParent, false, NoText);
        MoveTo(Position);
    }
    // Whichever picture was made starts on frame 1 and reports collisions to this button.
    if (m_pSprite != nullptr)
    {
        Graphics.Attach2dCollisionObserver(m_pSprite, *this);
        m_pSprite->SetState(1);
    }
    if (pType != nullptr)
    {
        // An empty name maps to -1, which PlaySound treats as no sound.
        auto const SoundOf = [](CString const& Name) { return Name.IsEmpty() ? -1 : CSound::GetIdFromName(Name, true); };
        m_nOverSound = SoundOf(pType->GetOverSoundName());
        m_nUpSound = SoundOf(pType->GetUpSoundName());
        m_nDownSound = SoundOf(pType->GetDownSoundName());
        m_nClickSound = SoundOf(pType->GetClickSoundName());
    }
    // Without a click sound from the type, the sprite's own default click sound is used if it
    // names one.
    if (m_nClickSound < 0 && m_pSprite != nullptr && !m_pSprite->GetDefaultClickSound().IsEmpty())
    {
        m_nClickSound = CSound::GetIdFromName(m_pSprite->GetDefaultClickSound(), true);
    }
    if (IsTooltipBoxType(TooltipBoxType))
    {
        m_pTooltipBox = Gui.CreateTextBox(TooltipBoxType);
        if (m_pTooltipBox != nullptr)
        {
            m_pTooltipBox->Deactivate();
            m_pTooltipBox->MoveTo(CVector2<short>(static_cast<short>(Position.x + TOOLTIP_OFFSET_X),
                                                  static_cast<short>(Position.y + TOOLTIP_OFFSET_Y)));
            m_pTooltipBox->ChangeString(TooltipText);
        }
    }
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
    // m_pFont stays null without a font name. SetText then only stores the text, and ChangeSprite
    // builds a plain picture.
    if (!FontName.IsEmpty())
    {
        m_pFont = Graphics.GetFont(FontName);
    }
}

CButtonStandard::~CButtonStandard()
{
    if (m_pSprite != nullptr)
    {
        m_pGraphics->Detach2dCollisionObserver(m_pSprite, *this);
        m_pSprite->Detach();
        m_pGraphics->Delete2dObject(m_pSprite, false);
    }
}

void CButtonStandard::PlaySound(int32_t nSound)
{
    if (nSound >= 0)
    {
        CSound::AccessInstance()->Play(nSound);
    }
}

// The tooltip box is killed and forgotten. The sprite is only detached and hidden; the destructor
// deletes it.
void CButtonStandard::KillObject()
{
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
        m_pTooltipBox->KillObject();
        m_pTooltipBox = nullptr;
    }
    if (m_pSprite != nullptr)
    {
        m_pSprite->Detach();
        m_pSprite->Deactivate();
    }
    CButton::KillObject();
}

void CButtonStandard::Show()
{
    m_bShown = true;
    if (m_pSprite != nullptr)
    {
        m_pSprite->Activate();
    }
    // The tooltip box waits for the pointer to rest on the button: shown
    // here, it would stand at the type's place until the next update, and
    // for good over a button held in its over state.
}

void CButtonStandard::Hide()
{
    m_bShown = false;
    if (m_pSprite != nullptr)
    {
        m_pSprite->Deactivate();
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
    }
}

void CButtonStandard::SetFrame(int nFrame)
{
    // Remembered so ChangeSprite can restore the super state on a new picture. GetFrame reads it
    // back only when there is no sprite.
    m_nFrame = nFrame;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetSuperState(static_cast<short>(nFrame));
    }
}

int CButtonStandard::GetFrame()
{
    return m_pSprite != nullptr ? m_pSprite->GetSuperState() : m_nFrame;
}

CVector2<short> CButtonStandard::GetPositionAtScreen()
{
    if (m_pSprite == nullptr)
    {
        return CVector2<short>(0, 0);
    }
    CVector2<float> const Screen = m_pSprite->GetScreenPosition();
    return CVector2<short>(static_cast<short>(static_cast<int>(Screen.x)), static_cast<short>(static_cast<int>(Screen.y)));
}

void CButtonStandard::AttachTo(C2dObject* pParent)
{
    m_pParent = pParent;
    if (m_pSprite != nullptr)
    {
        m_pSprite->Detach();
        m_pSprite->AttachTo(pParent);
    }
}

void CButtonStandard::SetExclusive(bool bExclusive)
{
    m_bExclusive = bExclusive;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetExclusiveFlag(bExclusive);
    }
}

void CButtonStandard::MoveTo(CVector2<short> Position)
{
    // m_Position keeps the unanchored point that tooltips and ChangeSprite use. With a zero area,
    // every orientation places the sprite at the position itself.
    m_Position = Position;
    if (m_pSprite != nullptr)
    {
        CVector2<int> const Point = AnchoredPoint(CVector2<int>(Position.x, Position.y), m_eOrientation, m_Area);
        m_pSprite->MoveTo(CPoint<int>(Point.x, Point.y));
    }
}

void CButtonStandard::SetText(CString const& Text, CFont* pFont)
{
    m_Text = Text;
    // An explicit font wins over the button's own. With neither font nor sprite, only m_Text
    // changes.
    CFont* const pUsed = pFont != nullptr ? pFont : m_pFont;
    if (pUsed != nullptr && m_pSprite != nullptr)
    {
        FontFormatting const eFormat = m_pButtonType != nullptr ? m_pButtonType->GetFormat() : FONT_CENTRE;
        m_pSprite->SetText(*m_pGraphics, Text, pUsed, eFormat);
        m_pSprite->UpdateTextSprite();
    }
}

CFont* CButtonStandard::GetFont()
{
    return m_pFont;
}

void CButtonStandard::SetCustomValue(int nValue)
{
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetCustomValue(nValue);
    }
}

void CButtonStandard::ChangeSprite(CString const& Name)
{
    // A name the graphics object does not know leaves the current picture in place.
    if (m_pGraphics->GetSpriteType(Name) == nullptr || m_pSprite == nullptr)
    {
        return;
    }
    // The new picture is built from scratch. So activity, shown frame, super state and position
    // are captured or kept beforehand and restored after.
    bool const bActive = m_pSprite->IsActive();
    m_pGraphics->Detach2dCollisionObserver(m_pSprite, *this);
    m_pSprite->Detach();
    m_pGraphics->Delete2dObject(m_pSprite, false);
    // A text sprite is rebuilt only when the button has text, a font and a type to name the font.
    // Otherwise a plain picture replaces it.
    if (!m_Text.IsEmpty() && m_pFont != nullptr && m_pButtonType != nullptr)
    {
        m_pSprite = m_pGraphics->CreateTextSprite(Name, m_Text, m_pButtonType->GetFontName(), CString(), 0, 0,
                                                  CVector2<unsigned int>(0, 0), m_pParent, FONT_CENTRE, true);
    }
    else
    {
        CString NoText;
        m_pSprite = m_pGraphics->CreateVisible2dObj(Name, m_pParent, false, NoText);
    }
    if (m_pSprite == nullptr)
    {
        return;
    }
    m_pGraphics->Attach2dCollisionObserver(m_pSprite, *this);
    // m_nShownFrame is the frame the last OnUp, OnDown, OnOver or OnDisable set.
    m_pSprite->SetState(static_cast<unsigned short>(m_nShownFrame));
    m_pSprite->SetSuperState(static_cast<short>(m_nFrame));
    if (bActive)
    {
        m_pSprite->Activate();
    }
    MoveTo(m_Position);
}

CVector2<short> CButtonStandard::GetSize()
{
    return m_pSprite != nullptr ? m_pSprite->GetSize() : CVector2<short>(0, 0);
}

void CButtonStandard::SetAlpha(float fAlpha)
{
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetAlpha(fAlpha);
    }
}

void CButtonStandard::OnClick()
{
    PlaySound(m_nClickSound);
}

// Other states change no picture, but m_nLastShownState still records them.
void CButtonStandard::ActivateCurrentState(CMouse* /*pMouse*/)
{
    switch (m_eState)
    {
    case BUTTON_UP:
        OnUp();
        break;
    case BUTTON_DOWN:
        OnDown();
        break;
    case BUTTON_OVER:
        OnOver();
        break;
    case BUTTON_DISABLED:
        OnDisable();
        break;
    default:
        break;
    }
    m_nLastShownState = m_eState;
}

void CButtonStandard::OnUp()
{
    // The up and down sounds mark entering the state, as the over sound marks arriving.
    if (m_nShownFrame != 1)
    {
        // Going from down to up plays the up sound once; later updates that stay up are silent.
        PlaySound(m_nUpSound);
    }
    m_nShownFrame = 1;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetState(1);
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
    }
    m_pClock->Stop();
}

void CButtonStandard::OnDown()
{
    if (m_nShownFrame != 2)
    {
        PlaySound(m_nDownSound);
    }
    m_nShownFrame = 2;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetState(2);
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
    }
    m_pClock->Stop();
}

// Disabling plays no sound and notifies no one.
void CButtonStandard::OnDisable()
{
    m_nShownFrame = 4;
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetState(4);
    }
    m_pClock->Stop();
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
    }
}

void CButtonStandard::OnOver()
{
    m_nShownFrame = 3;
    // Compares the sprite's own frame rather than m_nShownFrame. So the over sound and NotifyOver
    // fire once per arrival, and never without a sprite.
    if (m_pSprite != nullptr && m_pSprite->GetState() != 3)
    {
        PlaySound(m_nOverSound);
        NotifyOver();
    }
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetState(3);
    }
    if (m_pClock->GetTime() == 0.0)
    {
        m_pClock->Start();
    }
    // At 1.2 s over the button the tooltip text shows; at 3 s the delayed text. At exactly 2 s
    // neither branch matches.
    double const fTime = m_pClock->GetTime();
    if (fTime > TOOLTIP_DELAY && fTime < DELAYED_TOOLTIP_DELAY)
    {
        ShowTooltipText(m_TooltipText);
    }
    else if (fTime > DELAYED_TOOLTIP_DELAY)
    {
        ShowTooltipText(m_DelayedTooltipText);
    }
}

void CButtonStandard::ShowTooltipText(CString const& Text)
{
    if (m_pTooltipBox == nullptr)
    {
        return;
    }
    m_pTooltipBox->ChangeString(Text);
    m_pTooltipBox->UpdateTextSprite();
    // Re-placed on every call from m_Position, so the box follows MoveTo between hovers.
    m_pTooltipBox->MoveTo(CVector2<short>(static_cast<short>(m_Position.x + TOOLTIP_OFFSET_X),
                                          static_cast<short>(m_Position.y + TOOLTIP_OFFSET_Y)));
    m_pTooltipBox->Activate();
}

void CButtonStandard::MoveToFront() const
{
    if (m_pSprite != nullptr)
    {
        m_pGraphics->Move2dObjectToFront(m_pSprite, m_pParent);
    }
    if (m_pGui != nullptr)
    {
        m_pGui->MoveToFront(this);
    }
}

void CButtonStandard::MoveToBack() const
{
    if (m_pSprite != nullptr)
    {
        m_pGraphics->Move2dObjectToBack(m_pSprite, m_pParent);
    }
    if (m_pGui != nullptr)
    {
        m_pGui->MoveToBack(this);
    }
}

// The first pair goes to the lower right corner, the second to the upper left.
void CButtonStandard::CutContent(unsigned short nA, unsigned short nB, unsigned short nC, unsigned short nD)
{
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetLowerRightCorner(nA, nB);
        m_pSprite->SetUpperLeftCorner(nC, nD);
    }
}

CMultiSpriteButton::CMultiSpriteButton(CButtonType* pType, CGraphicsObject& Graphics, CGui& Gui,
                                       CString const& SpriteName, CVector2<short> Position, CString ParentTypeName,
                                       CString TooltipBoxType, CString TooltipText, CString DelayedTooltipText,
                                       C2dObject* pParent, CString /*Text*/, CString FontName)
    // Built as the original does: the font's name stands as the text and no
    // font is given, so the picture is the sprite alone and never shows text.
    : CButtonStandard(pType, Graphics, Gui, SpriteName, Position, ParentTypeName, TooltipBoxType, TooltipText,
                      DelayedTooltipText, pParent, FontName, CString(), CENTER, CVector2<int>(0, 0), CPoint<int>(0, 0))
{
}

CMultiSpriteButton::~CMultiSpriteButton()
{
    // Both shown extras and zero-size ones are owned here. The main picture is deleted by the base
    // destructor.
    for (CArray<CGraphicalObject*>* pList : {&m_ExtraSprites, &m_OtherSprites})
    {
        for (CGraphicalObject* pSprite : *pList)
        {
            pSprite->Detach();
            m_pGraphics->Delete2dObject(pSprite, false);
        }
    }
}

// Lays out extras in columns, each filled from the bottom row up. With a 100x60 picture, 20x20
// extras and k = 6, there are 3 rows and 2 columns. Then i = 0 gives (0, 40), i = 3 gives (40, 40)
// and i = 4 gives (40, 20). When k is below the row count, every extra stays at x = 0. SetSprites
// calls this only with a positive extra height.
CVector2<int> CMultiSpriteButton::ExtraOffset(int32_t i, int32_t k, CVector2<int> Main, CVector2<int> Extra)
{
    // An extra taller than the picture still makes one row.
    int32_t const nRows = Main.y / Extra.y > 0 ? Main.y / Extra.y : 1;
    int32_t const nColumn = i / nRows;
    int32_t const nRow = nRows - (i % nRows) - 1;
    int32_t const nColumns = k / nRows;
    int32_t const x = nColumns > 0 ? ((Main.x - Extra.x) / nColumns) * nColumn : 0;
    return CVector2<int>(x, Extra.y * nRow);
}

void CMultiSpriteButton::SetProperties(CValueAssociativeArray<CString, CProperty> const& Properties)
{
    // Only the "sprites" property is read; other keys are ignored.
    CString const Key("sprites");
    if (Properties.Contains(Key))
    {
        SetSprites(CString(Properties.Get(Key)));
    }
}

void CMultiSpriteButton::SetSprites(CString const& Names)
{
    if (m_pSprite == nullptr || Names.IsEmpty())
    {
        return;
    }
    // Names are separated by semicolons. A name that creates nothing still uses its index i, which
    // leaves a gap in the layout.
    CArray<CString> const List = Names.Split(';');
    auto const nCount = static_cast<int32_t>(List.size());
    // A picture's size is known once its texture is loaded, which activation does.
    bool const bMainActive = m_pSprite->IsActive();
    m_pSprite->Activate();
    CVector2<short> const MainSize = m_pSprite->GetSize();
    auto* const pMain = dynamic_cast<C2dObject*>(m_pSprite);
    for (int32_t i = 0; i < nCount; ++i)
    {
        CString NoText;
        C2dObject* const pExtra = m_pGraphics->CreateVisible2dObj(List[static_cast<size_t>(i)], nullptr, false, NoText);
        if (pExtra == nullptr)
        {
            continue;
        }
        pExtra->Detach();
        pExtra->AttachTo(pMain);
        pExtra->Activate();
        CVector2<short> const Size = pExtra->GetSize();
        // An extra with no size is kept hidden in m_OtherSprites. It is never shown or given
        // frames, only deleted.
        if (Size.x <= 0 || Size.y <= 0)
        {
            pExtra->Deactivate();
            m_OtherSprites.push_back(pExtra);
            continue;
        }
        CVector2<int> const Offset =
            ExtraOffset(i, nCount, CVector2<int>(MainSize.x, MainSize.y), CVector2<int>(Size.x, Size.y));
        // A child's place adds to its parent's, both measured from the screen's
        // centre: half the screen puts the extra at the picture's corner.
        CPoint<int> const Resolution = m_pGraphics->GetResolution();
        // With an 800x600 resolution, a 60-pixel-high picture and an offset of (40, 40), the extra
        // moves to (440, 280).
        pExtra->MoveTo(CPoint<int>(Offset.x + Resolution.x / 2, Offset.y + Resolution.y / 2 - MainSize.y));
        pExtra->SetState(1);
        if (!m_bShown)
        {
            // Active children of a hidden picture would still be drawn.
            pExtra->Deactivate();
        }
        m_ExtraSprites.push_back(pExtra);
    }
    // The main picture goes back to inactive if it was only activated to measure it.
    if (!bMainActive)
    {
        m_pSprite->Deactivate();
    }
}

// Extras are activated along with the picture; the zero-size ones stay hidden.
void CMultiSpriteButton::Show()
{
    CButtonStandard::Show();
    for (CGraphicalObject* pSprite : m_ExtraSprites)
    {
        pSprite->Activate();
    }
}

void CMultiSpriteButton::Hide()
{
    CButtonStandard::Hide();
    for (CGraphicalObject* pSprite : m_ExtraSprites)
    {
        pSprite->Deactivate();
    }
}

// Extras follow the main picture's frames 1 to 4 through OnUp, OnDown, OnOver and OnDisable.
void CMultiSpriteButton::SetExtraFrames(unsigned short nFrame)
{
    for (CGraphicalObject* pSprite : m_ExtraSprites)
    {
        pSprite->SetState(nFrame);
    }
}

void CMultiSpriteButton::OnUp()
{
    CButtonStandard::OnUp();
    SetExtraFrames(1);
}

void CMultiSpriteButton::OnDown()
{
    CButtonStandard::OnDown();
    SetExtraFrames(2);
}

void CMultiSpriteButton::OnOver()
{
    CButtonStandard::OnOver();
    SetExtraFrames(3);
}

void CMultiSpriteButton::OnDisable()
{
    CButtonStandard::OnDisable();
    SetExtraFrames(4);
}
