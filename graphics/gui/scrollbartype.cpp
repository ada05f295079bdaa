// CScrollbarType: reading, parent resolution and the making of scroll bars and their parts.
#include "graphics/gui/scrollbartype.h"

#include <algorithm>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/buttontype.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/ownedtypelookup.h"
#include "graphics/gui/scrollbar.h"

// The member list holds the keys that may be inherited from an ancestor type; parent, lockable,
// drag and nested button types are not in it, so each type must set those itself.
CScrollbarType::CScrollbarType(CGraphicsObject& Graphics, CGui& Gui)
    : m_pGraphics(&Graphics),
      m_pGui(&Gui),
      m_Members{KEYWORD_TRACK,     KEYWORD_SLIDER,    KEYWORD_RIGHT_BUTTON, KEYWORD_LEFT_BUTTON, KEYWORD_POSITION,
                KEYWORD_PRIORITY,  KEYWORD_SIZE,      KEYWORD_BORDER_SIZE,  KEYWORD_MAX_VALUE,   KEYWORD_MIN_VALUE,
                KEYWORD_STEP_SIZE, KEYWORD_START_VALUE, KEYWORD_HORIZONTAL}
{
}

CScrollbarType::~CScrollbarType() = default;

void CScrollbarType::ReadMember(CReader& Reader, int nKey)
{
    // Each key reads into its own field, and keys without a case here go to the base type's
    // reader.
    switch (nKey)
    {
    case KEYWORD_SLIDER:
        m_Slider = guitype::ReadString(Reader);
        break;
    case KEYWORD_TRACK:
        m_Track = guitype::ReadString(Reader);
        break;
    case KEYWORD_RIGHT_BUTTON:
        m_RightButton = guitype::ReadString(Reader);
        break;
    case KEYWORD_LEFT_BUTTON:
        m_LeftButton = guitype::ReadString(Reader);
        break;
    case KEYWORD_PARENT:
        m_Parent = guitype::ReadString(Reader);
        break;
    case KEYWORD_POSITION:
        Reader.Read(m_Position);
        break;
    case KEYWORD_SIZE:
        Reader.Read(m_Size);
        break;
    case KEYWORD_BORDER_SIZE:
        Reader.Read(m_BorderSize);
        break;
    case KEYWORD_MAX_VALUE:
        Reader.Read(m_fMaxValue);
        break;
    case KEYWORD_MIN_VALUE:
        Reader.Read(m_fMinValue);
        break;
    case KEYWORD_STEP_SIZE:
        Reader.Read(m_fStepSize);
        break;
    case KEYWORD_START_VALUE:
        Reader.Read(m_fStartValue);
        break;
    case KEYWORD_PRIORITY:
        Reader.Read(m_fPriority);
        break;
    case KEYWORD_HORIZONTAL:
        Reader.Read(m_nHorizontal);
        break;
    case KEYWORD_LOCKABLE:
        Reader.Read(m_bLockable);
        break;
    case KEYWORD_DRAG:
        Reader.Read(m_bDrag);
        break;
    case KEYWORD_GUI_BUTTON_TYPE: {
        // A nested button type is built with the bar type's graphics and GUI, so the buttons it
        // makes later share them.
        auto pType = std::make_unique<CButtonType>(*m_pGraphics, *m_pGui);
        Reader.Read(*pType);
        // A later button type of a name replaces the earlier.
        if (!pType->GetName().IsEmpty())
        {
            m_ButtonTypes.Add(pType->GetName(), pType.get());
        }
        // The owned list keeps every type that was read alive, whether it is named or unnamed, and
        // even when a later type took its name in the table, so the raw pointers in the table stay
        // valid for as long as this type lives.
        m_OwnedButtonTypes.push_back(std::move(pType));
        break;
    }
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

// Only the nested button type keyword gets a new object here; every other key goes to the shared
// factory.
std::unique_ptr<CPersistent> CScrollbarType::Create(CReader& Reader, int nKey)
{
    if (nKey == KEYWORD_GUI_BUTTON_TYPE)
    {
        return std::make_unique<CButtonType>(*m_pGraphics, *m_pGui);
    }
    return CFactory::Create(Reader, nKey);
}

bool CScrollbarType::IsSet(int nKey) const
{
    // A point counts as set only when both coordinates are nonzero, so a size of (120, 0) counts
    // as unset and the whole size is taken from an ancestor.
    auto PointSet = [](CPoint<int> const& Point) { return Point.x != 0 && Point.y != 0; };
    switch (nKey)
    {
    case KEYWORD_TRACK:
        return !m_Track.IsEmpty();
    case KEYWORD_SLIDER:
        return !m_Slider.IsEmpty();
    case KEYWORD_RIGHT_BUTTON:
        return !m_RightButton.IsEmpty();
    case KEYWORD_LEFT_BUTTON:
        return !m_LeftButton.IsEmpty();
    case KEYWORD_POSITION:
        return PointSet(m_Position);
    case KEYWORD_SIZE:
        return PointSet(m_Size);
    case KEYWORD_BORDER_SIZE:
        return PointSet(m_BorderSize);
    case KEYWORD_PRIORITY:
        // A number counts as set only when it is nonzero, so a minimum or start value meant to be
        // 0 looks the same as a missing one and is taken from an ancestor that has it.
        return m_fPriority != 0.0f;
    case KEYWORD_MAX_VALUE:
        return m_fMaxValue != 0.0f;
    case KEYWORD_MIN_VALUE:
        return m_fMinValue != 0.0f;
    case KEYWORD_STEP_SIZE:
        return m_fStepSize != 0.0f;
    case KEYWORD_START_VALUE:
        return m_fStartValue != 0.0f;
    default:
        // "horizontal" always counts as set.
        return true;
    }
}

bool CScrollbarType::MemberLeft() const
{
    // True when at least one inheritable key still reports unset.
    return std::any_of(m_Members.begin(), m_Members.end(), [this](int nKey) { return !IsSet(nKey); });
}

void CScrollbarType::CopyMember(int nKey, CScrollbarType const& From)
{
    // Copies just the one member named by the key; keys without a case are ignored.
    switch (nKey)
    {
    case KEYWORD_TRACK:
        m_Track = From.m_Track;
        break;
    case KEYWORD_SLIDER:
        m_Slider = From.m_Slider;
        break;
    case KEYWORD_RIGHT_BUTTON:
        m_RightButton = From.m_RightButton;
        break;
    case KEYWORD_LEFT_BUTTON:
        m_LeftButton = From.m_LeftButton;
        break;
    case KEYWORD_POSITION:
        m_Position = From.m_Position;
        break;
    case KEYWORD_SIZE:
        m_Size = From.m_Size;
        break;
    case KEYWORD_BORDER_SIZE:
        m_BorderSize = From.m_BorderSize;
        break;
    case KEYWORD_PRIORITY:
        m_fPriority = From.m_fPriority;
        break;
    case KEYWORD_MAX_VALUE:
        m_fMaxValue = From.m_fMaxValue;
        break;
    case KEYWORD_MIN_VALUE:
        m_fMinValue = From.m_fMinValue;
        break;
    case KEYWORD_STEP_SIZE:
        m_fStepSize = From.m_fStepSize;
        break;
    case KEYWORD_START_VALUE:
        m_fStartValue = From.m_fStartValue;
        break;
    case KEYWORD_HORIZONTAL:
        m_nHorizontal = From.m_nHorizontal;
        break;
    default:
        break;
    }
}

void CScrollbarType::InitPostRead(CTernary<CGuiType*>* pTypes)
{
    CArray<CGuiType*> Nested;
    // The nested types are collected first and then resolved against the bar's own table, so a
    // nested button type can name a sibling as its parent.
    m_ButtonTypes.ForEach(m_ButtonTypes.GetRoot(), [&Nested](CGuiType* pType) { Nested.push_back(pType); });
    for (CGuiType* pType : Nested)
    {
        pType->InitPostRead(&m_ButtonTypes);
    }
    // Inheritance runs only when a member is missing, a parent is named and a table to search was
    // given.
    if (!MemberLeft() || m_Parent.IsEmpty() || pTypes == nullptr)
    {
        return;
    }
    // Each ancestor is visited once: the walk ends after the last one, at a
    // missing parent, a parent of another class or a loop, even when members
    // are still unset (0 stays 0).
    // A type nested in a window may name a top-level parent.
    guitype::WalkAncestors<CScrollbarType>(
        *this, m_Parent, *m_pGui,
        [this, pTypes](CString const& Name) {
            // The given table is searched before the GUI's top-level types.
            CGuiType* const pFound = pTypes->Get(Name);
            return pFound != nullptr ? pFound : m_pGui->GetGuiType(Name);
        },
        [this] { return MemberLeft(); },
        [this](CScrollbarType& Ancestor) {
            // Only members that are still unset are copied, so a value set on this type or taken
            // from a nearer ancestor is never overwritten by one from a farther ancestor.
            for (int const nKey : m_Members)
            {
                if (!IsSet(nKey))
                {
                    CopyMember(nKey, Ancestor);
                }
            }
        });
}

CButtonType* CScrollbarType::FindButtonType(CString const& Name)
{
    // The lookup gets this type's own table and parent name, along with the message used to report
    // a name that cannot be found.
    return guitype::FindOwnedType<CButtonType>(*this, &CScrollbarType::m_ButtonTypes, m_Parent, *m_pGui, Name,
                                               "names the unknown button type");
}

CButtonStandard* CScrollbarType::CreateButtonStandard(CString const& Name, C2dObject* pParent)
{
    // An unknown name yields null, and the bar's completeness check later catches it.
    CButtonType* const pType = FindButtonType(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    // The part is made at (0, 0) under the given parent, and placing it is left to the bar; each
    // part that is made is appended to the GUI's object list.
    CButtonStandard* const pButton =
        pType->InstantiateStandardButton(*m_pGraphics, *m_pGui, pParent, CVector2<int>(0, 0));
    if (pButton != nullptr)
    {
        m_pGui->AppendGuiObject(pButton);
    }
    return pButton;
}

CButtonDrag* CScrollbarType::CreateButtonDrag(CString const& Name, C2dObject* pParent)
{
    CButtonType* const pType = FindButtonType(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CButtonDrag* const pButton = pType->InstantiateButtonDrag(*m_pGraphics, *m_pGui, pParent, CVector2<int>(0, 0));
    m_pGui->AppendGuiObject(pButton);
    return pButton;
}

CTrack* CScrollbarType::CreateTrack(CString const& Name, C2dObject* pParent)
{
    CButtonType* const pType = FindButtonType(Name);
    if (pType == nullptr)
    {
        return nullptr;
    }
    CTrack* const pTrack = pType->InstantiateTrack(*m_pGraphics, *m_pGui, pParent, CVector2<int>(0, 0));
    m_pGui->AppendGuiObject(pTrack);
    return pTrack;
}

CScrollbar* CScrollbarType::Instantiate(CGraphicsObject& Graphics, CGui& Gui)
{
    // The bar receives its own type twice, once as the generic GUI type and once as the scroll bar
    // type. Position and sizes are narrowed to short and unsigned short, and any nonzero
    // horizontal value becomes 1.
    auto* const pScrollbar = new CScrollbar(
        this, Graphics, Gui, *this, m_Slider, m_Track, m_RightButton, m_LeftButton,
        CVector2<short>(static_cast<short>(m_Position.x), static_cast<short>(m_Position.y)),
        CVector2<unsigned short>(static_cast<unsigned short>(m_Size.x), static_cast<unsigned short>(m_Size.y)),
        CVector2<unsigned short>(static_cast<unsigned short>(m_BorderSize.x),
                                 static_cast<unsigned short>(m_BorderSize.y)),
        m_fMaxValue, m_fMinValue, m_fStartValue, m_fStepSize, m_Parent, static_cast<int16_t>(m_nHorizontal != 0 ? 1 : 0),
        m_bLockable, m_bDrag);
    // A bar missing any of its four parts is reported under the type's name, then killed and
    // deleted, and the caller receives null.
    if (!pScrollbar->IsComplete())
    {
        Gui.ReportResolution(m_Name, "makes no scroll bar: a part is missing", CString());
        pScrollbar->KillObject();
        delete pScrollbar;
        return nullptr;
    }
    return pScrollbar;
}
