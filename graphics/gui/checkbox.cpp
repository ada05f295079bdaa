// Check boxes and radio button groups.
#include "graphics/gui/checkbox.h"

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/system/log.h"
#include "engine/system/system.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/buttontype.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/textbox.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/drawingfont.h"

namespace
{
// Hover times in seconds. The short tooltip shows between 0.5 s and 2.0 s over the box, and the
// delayed one after 2.0 s.
constexpr double CHECKBOX_TOOLTIP_DELAY = 0.5;
constexpr double CHECKBOX_DELAYED_TOOLTIP_DELAY = 2.0;
// Offset of the tooltip box from the box's stored, unanchored position.
constexpr short CHECKBOX_TOOLTIP_X = 30;
constexpr short CHECKBOX_TOOLTIP_Y = 10;
} // namespace

// The sprite may be null, for example when creation fails, and every method checks for that before
// touching it.
CCheckBox::CCheckBox(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                     CVector2<short> Position, CString /*ParentTypeName*/, CString TooltipBoxType, CString TooltipText,
                     CString DelayedTooltipText, C2dObject* pParent, CString Text, CString FontName,
                     EGuiOrientation eOrientation, CVector2<int> Area)
    : CGuiObject(pType, &Gui),
      m_pGraphics(&Graphics),
      m_Position(Position),
      m_TooltipBoxType(TooltipBoxType),
      m_TooltipText(TooltipText),
      m_DelayedTooltipText(DelayedTooltipText),
      m_eOrientation(eOrientation),
      m_Area(Area)
{
    // With a font, the picture is a text sprite with its text left-aligned. Without a font, it is
    // a plain sprite and the text argument is unused.
    if (!FontName.IsEmpty())
    {
        m_pSprite = Graphics.CreateTextSprite(SpriteName, Text, FontName, CString(), 0, 0, CVector2<unsigned int>(0, 0),
                                              pParent, FONT_LEFT, true);
        m_pFont = Graphics.GetFont(FontName);
    }
    else
    {
        CString NoText;
        m_pSprite = Graphics.CreateVisible2dObj(SpriteName, pParent, false, NoText);
    }
    // MoveTo stores the position and places the sprite, so it must come after the sprite exists.
    MoveTo(Position);
    if (m_pSprite != nullptr)
    {
        m_pSprite->Activate();
        // The registration made here is undone in the destructor before the sprite is deleted.
        Graphics.Attach2dCollisionObserver(m_pSprite, *this);
        // Frame 1 is the up frame, matching the initial state.
        m_pSprite->SetState(1);
    }
    if (!TooltipBoxType.IsEmpty())
    {
        m_pTooltipBox = Gui.CreateTextBox(TooltipBoxType);
        if (m_pTooltipBox != nullptr)
        {
            // The tooltip box stays hidden until hovering has lasted long enough for
            // ActivateCurrentState to show it.
            m_pTooltipBox->Deactivate();
            m_pTooltipBox->MoveTo(CVector2<short>(static_cast<short>(Position.x + CHECKBOX_TOOLTIP_X),
                                                  static_cast<short>(Position.y + CHECKBOX_TOOLTIP_Y)));
            m_pTooltipBox->SetPriority(10.0f);
            m_pTooltipBox->ChangeString(TooltipText);
        }
    }
    // The clock times how long the mouse stays over the box, for the two tooltip delays.
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetTexture(CString("CheckBox"));
    }
}

CCheckBox::~CCheckBox()
{
    if (m_pSprite != nullptr)
    {
        // Undoes the constructor's observer registration, then detaches and deletes the sprite.
        // The tooltip box is not deleted here.
        m_pGraphics->Detach2dCollisionObserver(m_pSprite, *this);
        m_pSprite->Detach();
        m_pGraphics->Delete2dObject(m_pSprite, false);
    }
}

// Only a left-button press over an enabled box is handled. An up or over box goes down and
// notifies both downed and selected. A down box goes back up only outside a radio group, so
// clicking the selected radio member changes nothing but still takes the event.
bool CCheckBox::ProcessInput(CInputEvent& Event, CMouse* /*pMouse*/)
{
    if (m_nState == CHECKBOX_DISABLED || !m_bMouseOver || Event.GetType() != CInputEvent::MOUSE_EVENT ||
        Event.GetMouseType() != CInputEvent::MOUSE_BUTTON_PRESSED ||
        Event.GetMouseButton() != CInputEvent::MOUSE_BUTTON_LEFT)
    {
        return false;
    }
    if (m_nState == CHECKBOX_UP || m_nState == CHECKBOX_OVER)
    {
        m_nState = CHECKBOX_DOWN;
        NotifyDowned();
        NotifySelected(this);
    }
    else if (!m_bRadioMember)
    {
        m_nState = CHECKBOX_UP;
        NotifyUpped();
    }
    Event.Take();
    return true;
}

// Hovering turns up into over, and leaving turns anything but down back into up. A down box stays
// down whatever the mouse does, and a disabled one never changes here. The matching frame is then
// applied on every update.
void CCheckBox::Update(CMouse* pMouse)
{
    if (m_nState != CHECKBOX_DISABLED)
    {
        if (m_nState == CHECKBOX_UP && m_bMouseOver)
        {
            m_nState = CHECKBOX_OVER;
        }
        else if (m_nState != CHECKBOX_DOWN && !m_bMouseOver)
        {
            m_nState = CHECKBOX_UP;
        }
    }
    ActivateCurrentState(pMouse);
}

// Frames used: 1 for up and over, 2 for down, 4 for disabled. The over state shows no frame of its
// own.
void CCheckBox::ActivateCurrentState(CMouse* /*pMouse*/)
{
    auto const Frame = [this](unsigned short nFrame) {
        if (m_pSprite != nullptr)
        {
            m_pSprite->SetState(nFrame);
        }
    };
    auto const HideTooltip = [this] {
        if (m_pTooltipBox != nullptr)
        {
            m_pTooltipBox->Deactivate();
        }
    };
    switch (m_nState)
    {
    case CHECKBOX_UP:
    case CHECKBOX_DOWN:
        Frame(m_nState == CHECKBOX_UP ? 1 : 2);
        HideTooltip();
        m_pClock->Stop();
        break;
    case CHECKBOX_OVER:
    {
        Frame(1);
        // The clock starts only when it reads zero, so hover time keeps counting across updates
        // while the mouse stays over the box.
        if (m_pClock->GetTime() == 0.0)
        {
            m_pClock->Start();
        }
        double const fTime = m_pClock->GetTime();
        CString const* pText = nullptr;
        // For example, at 1.0 s the short text shows and at 2.5 s the delayed text shows. At
        // exactly 0.5 s or 2.0 s neither branch matches, and the box is left as it was.
        if (fTime > CHECKBOX_TOOLTIP_DELAY && fTime < CHECKBOX_DELAYED_TOOLTIP_DELAY)
        {
            pText = &m_TooltipText;
        }
        else if (fTime > CHECKBOX_DELAYED_TOOLTIP_DELAY)
        {
            pText = &m_DelayedTooltipText;
        }
        if (pText != nullptr && m_pTooltipBox != nullptr)
        {
            m_pTooltipBox->ChangeString(*pText);
            m_pTooltipBox->UpdateTextSprite();
            // The tooltip box is placed again each time from the current stored position, so a box
            // moved since construction still gets its tooltip beside it.
            m_pTooltipBox->MoveTo(CVector2<short>(static_cast<short>(m_Position.x + CHECKBOX_TOOLTIP_X),
                                                  static_cast<short>(m_Position.y + CHECKBOX_TOOLTIP_Y)));
            m_pTooltipBox->Activate();
        }
        break;
    }
    default:
        Frame(4);
        m_pClock->Stop();
        HideTooltip();
        break;
    }
}

// The stored position stays unanchored. Only the sprite goes to the anchored point within m_Area,
// and the tooltip offset is measured from the stored value.
void CCheckBox::MoveTo(CVector2<short> Position)
{
    m_Position = Position;
    if (m_pSprite != nullptr)
    {
        CVector2<int> const Point = AnchoredPoint(CVector2<int>(Position.x, Position.y), m_eOrientation, m_Area);
        m_pSprite->MoveTo(CPoint<int>(Point.x, Point.y));
    }
}

CVector2<short> CCheckBox::GetSize()
{
    return m_pSprite != nullptr ? m_pSprite->GetSize() : CVector2<short>(0, 0);
}

CVector2<short> CCheckBox::GetPositionAtScreen()
{
    if (m_pSprite == nullptr)
    {
        return CVector2<short>(0, 0);
    }
    CVector2<float> const Screen = m_pSprite->GetScreenPosition();
    // Truncates the float screen position toward zero, then narrows the result to short.
    return CVector2<short>(static_cast<short>(static_cast<int>(Screen.x)), static_cast<short>(static_cast<int>(Screen.y)));
}

// The parent is stored even without a sprite. A sprite is detached from its current parent before
// being attached to the new one.
void CCheckBox::AttachTo(C2dObject* pParent)
{
    m_pParent = pParent;
    if (m_pSprite != nullptr)
    {
        m_pSprite->Detach();
        m_pSprite->AttachTo(pParent);
    }
}

// SetUp and SetDown notify observers. The WithoutNotify pair below change the state silently.
void CCheckBox::SetUp()
{
    m_nState = CHECKBOX_UP;
    NotifyUpped();
}

void CCheckBox::SetDown()
{
    m_nState = CHECKBOX_DOWN;
    // Marks this member as set down, for the group's OnClick. WasRadioClicked clears the mark
    // again.
    if (m_bRadioMember)
    {
        m_bRadioClicked = true;
    }
    NotifyDowned();
}

void CCheckBox::SetUpWithoutNotify()
{
    // A disabled radio member stays disabled when its group resets the other members. A disabled
    // box outside a group becomes up.
    if (m_bRadioMember && m_nState == CHECKBOX_DISABLED)
    {
        return;
    }
    m_nState = CHECKBOX_UP;
}

void CCheckBox::SetDownWithoutNotify()
{
    m_nState = CHECKBOX_DOWN;
}

void CCheckBox::Dissable()
{
    m_nState = CHECKBOX_DISABLED;
    // Shows the disabled frame at once instead of waiting for the next Update. The mouse argument
    // is unused there.
    ActivateCurrentState(nullptr);
}

void CCheckBox::Enable()
{
    m_nState = CHECKBOX_UP;
    ActivateCurrentState(nullptr);
}

bool CCheckBox::WasRadioClicked()
{
    // Reads and clears the mark: a second call returns false until SetDown runs again.
    bool const bClicked = m_bRadioClicked;
    m_bRadioClicked = false;
    return bClicked;
}

void CCheckBox::SetText(CString const& Text, CFont* pFont)
{
    m_Text = Text;
    // Falls back to the font from construction. A box built without a font and given none here
    // only keeps the new text.
    CFont* const pUsed = pFont != nullptr ? pFont : m_pFont;
    if (pUsed != nullptr && m_pSprite != nullptr)
    {
        // The text is centred here, while construction uses left alignment.
        m_pSprite->SetText(*m_pGraphics, Text, pUsed, FONT_CENTRE);
        m_pSprite->UpdateTextSprite();
    }
}

void CCheckBox::SetCustomValue(int nValue)
{
    if (m_pSprite != nullptr)
    {
        m_pSprite->SetCustomValue(nValue);
    }
}

void CCheckBox::Show()
{
    m_bShown = true;
    if (m_pSprite != nullptr)
    {
        m_pSprite->Activate();
    }
}

void CCheckBox::Hide()
{
    m_bShown = false;
    if (m_pSprite != nullptr)
    {
        m_pSprite->Deactivate();
    }
}

// Hides the sprite and the tooltip and detaches the sprite. The sprite itself is deleted only in
// the destructor.
void CCheckBox::KillObject()
{
    if (m_pSprite != nullptr)
    {
        m_pSprite->Detach();
        m_pSprite->Deactivate();
    }
    if (m_pTooltipBox != nullptr)
    {
        m_pTooltipBox->Deactivate();
    }
    CGuiObject::KillObject();
}

// This group starts empty, and Attach adds its members later.
CRadioButtonGroup::CRadioButtonGroup(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui)
    : CGuiObject(pType, &Gui), m_pGraphics(&Graphics)
{
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
}

CRadioButtonGroup::CRadioButtonGroup(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui,
                                     CRadioButtonGroupType& GroupType, unsigned short nPriority,
                                     CString /*ParentTypeName*/, CList<CString>& Members)
    : CGuiObject(pType, &Gui), m_pGraphics(&Graphics), m_pGroupType(&GroupType)
{
    for (CString const& Name : Members)
    {
        // Names without a matching button type are reported by CreateCheckBox and skipped, so a
        // group can hold fewer members than its names.
        CCheckBox* const pBox = GroupType.CreateCheckBox(Name);
        if (pBox == nullptr)
        {
            continue;
        }
        // Each member is set up before the group observes it, so the group gets no notification
        // from this step.
        pBox->SetUp();
        pBox->SetRadioMember(true);
        pBox->CCheckBoxObservable::Attach(this);
        m_Members.Add(Name, pBox);
    }
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
    SetPriority(static_cast<float>(nPriority));
}

CRadioButtonGroup::~CRadioButtonGroup() = default;

void CRadioButtonGroup::Attach(CCheckBox* pBox, CString Name)
{
    if (pBox == nullptr)
    {
        return;
    }
    pBox->SetUp();
    pBox->SetRadioMember(true);
    pBox->CCheckBoxObservable::Attach(this);
    m_Members.Add(Name, pBox);
}

CCheckBox* CRadioButtonGroup::GetCheckBox(CString Name)
{
    return m_Members.Get(Name);
}

CArray<CCheckBox*> CRadioButtonGroup::GetMembers() const
{
    CArray<CCheckBox*> Members;
    // The order follows the member tree's traversal from its root, not the order of the names.
    m_Members.ForEach(m_Members.GetRoot(), [&Members](CCheckBox* pBox) { Members.push_back(pBox); });
    return Members;
}

// An unknown name leaves the selection as it was. No notifications are sent, disabled members stay
// disabled, and the chosen box goes down even if it was disabled.
void CRadioButtonGroup::SetSelected(CString const& Name)
{
    CCheckBox* const pChosen = m_Members.Get(Name);
    if (pChosen == nullptr)
    {
        return;
    }
    for (CCheckBox* pBox : GetMembers())
    {
        pBox->SetUpWithoutNotify();
    }
    pChosen->SetDownWithoutNotify();
    m_pSelected = pChosen;
}

// Handles a selection from a click. All members go up silently, then the clicked box is set down,
// which marks it radio-clicked and notifies its observers. Last, the group tells its own observers
// that the selection changed.
void CRadioButtonGroup::OnSelected(TCheckBox* pBox)
{
    m_pSelected = pBox;
    for (CCheckBox* pMember : GetMembers())
    {
        pMember->SetUpWithoutNotify();
    }
    if (auto* const pCheckBox = dynamic_cast<CCheckBox*>(pBox))
    {
        pCheckBox->SetDown();
    }
    NotifyChanged();
}

// Every member not set down through SetDown since the last call is put up with notification. The
// set-down member's mark is cleared for the next round.
void CRadioButtonGroup::OnClick()
{
    for (CCheckBox* pMember : GetMembers())
    {
        if (!pMember->WasRadioClicked())
        {
            pMember->SetUp();
        }
    }
}

CRadioButtonGroupType::CRadioButtonGroupType(CGraphicsObject& Graphics, CGui& Gui)
    : m_pGraphics(&Graphics), m_pGui(&Gui)
{
}

CRadioButtonGroupType::~CRadioButtonGroupType()
{
    // The group type owns every button type it read and deletes each one here.
    for (CGuiType* pType : m_Owned)
    {
        delete pType;
    }
}

std::unique_ptr<CPersistent> CRadioButtonGroupType::Create(CReader& Reader, int nKey)
{
    // Button types nested in a group are made by this factory. Other keys go to the base factory.
    if (nKey == KEYWORD_GUI_BUTTON_TYPE)
    {
        return std::make_unique<CButtonType>(*m_pGraphics, *m_pGui);
    }
    return CFactory::Create(Reader, nKey);
}

void CRadioButtonGroupType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_GUI_BUTTON_TYPE:
    {
        // Kept in m_Owned for deletion, and indexed by name for CreateCheckBox once Read has
        // filled in the name.
        auto* const pType = new CButtonType(*m_pGraphics, *m_pGui);
        m_Owned.push_back(pType);
        Reader.Read(*pType);
        m_OwnTypes.Add(pType->GetName(), pType);
        break;
    }
    case KEYWORD_PARENT:
        m_ParentName = guitype::ReadString(Reader);
        break;
    case KEYWORD_PRIORITY:
        Reader.Read(m_nPriority);
        break;
    case KEYWORD_RADIO_BUTTON:
    {
        CString const Name = guitype::ReadString(Reader);
        // Empty member names are dropped.
        if (!Name.IsEmpty())
        {
            m_MemberNames.Append(Name);
        }
        break;
    }
    default:
        CGuiType::ReadMember(Reader, nKey);
        break;
    }
}

void CRadioButtonGroupType::InitPostRead(CTernary<CGuiType*>* pTypes)
{
    // Owned button types resolve their parents only within this group's own table. This runs
    // before the priority check, which may return early.
    for (CGuiType* pType : m_Owned)
    {
        pType->InitPostRead(&m_OwnTypes);
    }
    // Only a zero priority inherits, and only when a parent group type is named.
    if (m_nPriority != 0 || m_ParentName.IsEmpty() || pTypes == nullptr)
    {
        return;
    }
    // A group type's own parent always reads as empty, so the search ends
    // with the named ancestor: its priority, or still 0.
    if (auto* const pAncestor = dynamic_cast<CRadioButtonGroupType*>(pTypes->Get(m_ParentName)))
    {
        m_nPriority = pAncestor->GetPriority();
    }
}

CRadioButtonGroup* CRadioButtonGroupType::Instantiate(CGraphicsObject& Graphics, CGui& Gui)
{
    return new CRadioButtonGroup(this, Graphics, Gui, *this, m_nPriority, m_ParentName, m_MemberNames);
}

CCheckBox* CRadioButtonGroupType::CreateCheckBox(CString Name)
{
    // The lookup checks this group's own button types first, then the named parent group type's
    // own types. It goes one level up only.
    auto* pType = dynamic_cast<CButtonType*>(m_OwnTypes.Get(Name));
    if (pType == nullptr && !m_ParentName.IsEmpty())
    {
        if (auto* const pParent = dynamic_cast<CRadioButtonGroupType*>(m_pGui->GetGuiType(m_ParentName)))
        {
            pType = dynamic_cast<CButtonType*>(pParent->GetOwnType(Name));
        }
    }
    if (pType == nullptr)
    {
        m_pGui->ReportMissingName(Name);
        return nullptr;
    }
    // The box is made with no parent object and a zero area, so anchoring works within an empty
    // area. It is added to the root's objects before it is returned.
    CCheckBox* const pBox = pType->InstansiateCheckBox(*m_pGraphics, *m_pGui, nullptr, CVector2<int>(0, 0));
    m_pGui->AppendGuiObject(pBox);
    return pBox;
}
