// CButtonType: reading, parent resolution and the instantiation of every button kind.
#include "graphics/gui/buttontype.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/checkbox.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/ownedtypelookup.h"

// The inherited keys are the ones InitPostRead fills from ancestors. Position is listed, but Valid
// always reports it as set, so it is never copied from a parent, even at its default (0, 0).
CButtonType::CButtonType(CGraphicsObject& Graphics, CGui& Gui)
    : m_pGui(&Gui),
      m_InheritedKeys{KEYWORD_DELAYED_TOOLTIP_TEXT, KEYWORD_POSITION, KEYWORD_TOOLTIP_TEXT, KEYWORD_PARENT,
                      KEYWORD_QUAD_TEXTURE_SPRITE},
      m_pGraphics(&Graphics)
{
}

// String keys go through StringField, so reading, the validity test and inheritance share one map
// from key to field. Other keys are read by the switch, and unknown keys fall through to the base
// type.
void CButtonType::ReadMember(CReader& Reader, int nKey)
{
    if (CString* const pField = StringField(nKey))
    {
        *pField = guitype::ReadString(Reader);
        // Only the button text is localised when read. Tooltip fields keep their keys and are
        // localised at each instantiation through GetTooltipTextString.
        if (nKey == KEYWORD_BUTTON_TEXT)
        {
            // Fixed at load time in the language of the settings.
            m_Text = guitype::LocaliseKey(m_Text, m_pGui, "buttontype", __LINE__);
        }
        return;
    }
    switch (nKey)
    {
    case KEYWORD_ORIGO:
        m_FontName = guitype::ReadString(Reader);
        break;
    case KEYWORD_OVERSOUND:
        m_OverSound = guitype::ReadString(Reader);
        break;
    case KEYWORD_CLICKSOUND:
        m_ClickSound = guitype::ReadString(Reader);
        break;
    case KEYWORD_DOWNSOUND:
        m_DownSound = guitype::ReadString(Reader);
        break;
    case KEYWORD_UPSOUND:
        m_UpSound = guitype::ReadString(Reader);
        break;
    case KEYWORD_LUAFUNCTION_BUTTONCLICK:
        m_ClickScript = guitype::ReadString(Reader);
        break;
    case KEYWORD_SHORTCUT:
        m_Shortcut = guitype::ReadString(Reader);
        break;
    // Read as a pair of ints. Unlike the string keys, this value never inherits.
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_ORIENTATION:
        m_OrientationName = guitype::ReadString(Reader);
        break;
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_FORMAT:
        guitype::ReadFormat(Reader, m_eFormat);
        break;
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

// The non-const overload reuses the const map and strips const again. This is sound because it is
// only reached through a non-const object.
CString* CButtonType::StringField(int nKey)
{
    return const_cast<CString*>(static_cast<CButtonType const*>(this)->StringField(nKey));
}

CString const* CButtonType::StringField(int nKey) const
{
    // Returns null for every key that is not a plain string field. Valid then treats the key as
    // unset, and SetStringValue ignores it.
    switch (nKey)
    {
    case KEYWORD_UP_SPRITE:
        return &m_UpSprite;
    case KEYWORD_DOWN_SPRITE:
        return &m_DownSprite;
    case KEYWORD_DISSABLE_SPRITE:
        return &m_DisabledSprite;
    case KEYWORD_OVER_SPRITE:
        return &m_OverSprite;
    case KEYWORD_QUAD_TEXTURE_SPRITE:
        return &m_SpriteName;
    case KEYWORD_PARENT:
        return &m_Parent;
    case KEYWORD_TOOLTIP:
        return &m_TooltipBox;
    case KEYWORD_TOOLTIP_TEXT:
        return &m_TooltipText;
    case KEYWORD_DELAYED_TOOLTIP_TEXT:
        return &m_DelayedTooltipText;
    case KEYWORD_BUTTON_TEXT:
        return &m_Text;
    case KEYWORD_BUTTON_FONT:
        return &m_FontName;
    default:
        return nullptr;
    }
}

// A key counts as set when its string is non-empty. The position always counts as set, which keeps
// it out of inheritance.
bool CButtonType::Valid(int nKey) const
{
    if (nKey == KEYWORD_POSITION)
    {
        return true;
    }
    CString const* const pField = StringField(nKey);
    return pField != nullptr && !pField->IsEmpty();
}

// pValue must point at a CPoint<int> for the position key and at a CString for string keys, which
// matches what GetStringValue returns for the same key. A null value, which GetStringValue gives
// for keys without a field, changes nothing.
void CButtonType::SetStringValue(int nKey, void const* pValue)
{
    if (pValue == nullptr)
    {
        return;
    }
    if (nKey == KEYWORD_POSITION)
    {
        m_Position = *static_cast<CPoint<int> const*>(pValue);
        return;
    }
    if (CString* const pField = StringField(nKey))
    {
        *pField = *static_cast<CString const*>(pValue);
    }
}

// The type-erased pointer points into this object and stays usable only while this type lives.
void const* CButtonType::GetStringValue(int nKey) const
{
    if (nKey == KEYWORD_POSITION)
    {
        return &m_Position;
    }
    return StringField(nKey);
}

// True while any inherited key is still empty. This keeps the ancestor walk going and decides
// whether the walk starts at all.
bool CButtonType::ElementLeft() const
{
    return std::any_of(m_InheritedKeys.begin(), m_InheritedKeys.end(), [this](int nKey) { return !Valid(nKey); });
}

void CButtonType::InitPostRead(CTernary<CGuiType*>* pTypes)
{
    if (ElementLeft() && !m_Parent.IsEmpty() && pTypes != nullptr)
    {
        // Every ancestor is visited once: a loop of any length, a missing
        // parent, a parent of another class or a chain that never supplies
        // the sprite all end the walk.
        guitype::WalkAncestors<CButtonType>(
            *this, m_Parent, *m_pGui, [pTypes](CString const& Name) { return pTypes->Get(Name); },
            [this] { return ElementLeft(); },
            [this](CButtonType& Ancestor) {
                // Only keys that are still empty take the ancestor's value, so the nearest
                // ancestor that sets a key wins. For example, if the parent sets the tooltip text
                // and the grandparent sets both the text and the sprite, the text comes from the
                // parent and the sprite from the grandparent.
                for (int const nKey : m_InheritedKeys)
                {
                    if (!Valid(nKey))
                    {
                        SetStringValue(nKey, Ancestor.GetStringValue(nKey));
                    }
                }
            });
        // The placeholders apply only after a walk has run. A type with no parent keeps empty
        // tooltip keys.
        if (m_TooltipText.IsEmpty())
        {
            m_TooltipText = CString(MISSING_TOOLTIP);
        }
        if (m_DelayedTooltipText.IsEmpty())
        {
            m_DelayedTooltipText = CString(MISSING_DELAYED_TOOLTIP);
        }
    }
    // Runs whether or not inheritance happened, so the orientation name read from the file, or its
    // default "UPPER_LEFT", is always converted.
    m_eOrientation = StringToOrientation(m_OrientationName);
}

CString CButtonType::GetTooltipTextString(CGui& Gui) const
{
    return guitype::LocaliseKey(m_TooltipText, &Gui, "buttontype", __LINE__);
}

CString CButtonType::GetDelayedTooltipTextString(CGui& Gui) const
{
    return guitype::LocaliseKey(m_DelayedTooltipText, &Gui, "buttontype", __LINE__);
}

// A text alone does not qualify: the text sprite also needs a font.
bool CButtonType::CanMakeStandardButton() const
{
    return !m_SpriteName.IsEmpty() || (!m_Text.IsEmpty() && !m_FontName.IsEmpty());
}

CButtonStandard* CButtonType::InstantiateStandardButton(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent,
                                                        CVector2<int> Area)
{
    if (!CanMakeStandardButton())
    {
        Gui.ReportResolution(m_Name, "has neither a sprite nor a text with a font", CString());
        return nullptr;
    }
    // The position is narrowed to short, so stored coordinates must fit in that range to keep
    // their value.
    return new CButtonStandard(this, Graphics, Gui, m_SpriteName,
                               CVector2<short>(static_cast<short>(m_Position.x), static_cast<short>(m_Position.y)),
                               m_Parent, m_TooltipBox, GetTooltipTextString(Gui), GetDelayedTooltipTextString(Gui),
                               pParent, m_Text, m_FontName, m_eOrientation, Area, m_Size);
}

// Check boxes skip the picture test that standard buttons get, and they take no size.
CCheckBox* CButtonType::InstansiateCheckBox(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent,
                                            CVector2<int> Area)
{
    return new CCheckBox(this, Graphics, Gui, m_SpriteName,
                         CVector2<short>(static_cast<short>(m_Position.x), static_cast<short>(m_Position.y)), m_Parent,
                         m_TooltipBox, GetTooltipTextString(Gui), GetDelayedTooltipTextString(Gui), pParent, m_Text,
                         m_FontName, m_eOrientation, Area);
}

CMultiSpriteButton* CButtonType::InstantiateMultiSpriteButton(CGraphicsObject& Graphics, CGui& Gui,
                                                              C2dObject* pParent, CVector2<int> /*Area*/)
{
    // Only a sprite name qualifies here. A text with a font is not enough, and the area argument
    // is unused.
    if (m_SpriteName.IsEmpty())
    {
        Gui.ReportResolution(m_Name, "has no sprite for a multi-sprite button", CString());
        return nullptr;
    }
    return new CMultiSpriteButton(this, Graphics, Gui, m_SpriteName,
                                  CVector2<short>(static_cast<short>(m_Position.x), static_cast<short>(m_Position.y)),
                                  m_Parent, m_TooltipBox, GetTooltipTextString(Gui), GetDelayedTooltipTextString(Gui),
                                  pParent, m_Text, m_FontName);
}

CButtonDrag* CButtonType::InstantiateButtonDrag(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent,
                                                CVector2<int> /*Area*/)
{
    // A drag button gets the tooltip box type but neither tooltip text nor the button text.
    return new CButtonDrag(this, Graphics, Gui, m_SpriteName, m_TooltipBox,
                           CVector2<short>(static_cast<short>(m_Position.x), static_cast<short>(m_Position.y)), pParent);
}

CButtonDragResizeable* CButtonType::InstantiateButtonDragResizeable(CGraphicsObject& Graphics, CGui& Gui,
                                                                    C2dObject* pParent, CVector2<int> /*Area*/)
{
    return new CButtonDragResizeable(
        this, Graphics, Gui, m_SpriteName,
        CVector2<short>(static_cast<short>(m_Position.x), static_cast<short>(m_Position.y)), m_Parent, m_TooltipBox,
        GetTooltipTextString(Gui), GetDelayedTooltipTextString(Gui), pParent);
}

CTrack* CButtonType::InstantiateTrack(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CVector2<int> /*Area*/)
{
    return new CTrack(this, Graphics, Gui, m_SpriteName,
                      CVector2<short>(static_cast<short>(m_Position.x), static_cast<short>(m_Position.y)), m_Parent,
                      m_TooltipBox, GetTooltipTextString(Gui), GetDelayedTooltipTextString(Gui), pParent);
}
