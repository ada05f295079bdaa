// CScrollbar: geometry, value changes, end-button repeat, slider drag and the lock toggle.
#include "graphics/gui/scrollbar.h"

#include "engine/app/input.h"
#include "engine/system/system.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/buttonstandard.h"
#include "graphics/gui/gui.h"
#include "graphics/gui/scrollbartype.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"

namespace
{
// Shift scales an end button's step by this fixed-point factor.
constexpr float SCROLLBAR_FINE_STEP = 0.010f;

// Truncates toward zero through int: 3.9 gives 3 and -2.7 gives -2.
short TruncateToShort(float fValue)
{
    return static_cast<short>(static_cast<int>(fValue));
}

// Part geometry as floats, so layout and length sums are done in float before truncating back.
CVector2<float> PositionOf(TButton* pButton)
{
    CVector2<short> const Position = pButton->GetPosition();
    return CVector2<float>(Position.x, Position.y);
}

CVector2<float> SizeOf(TButton* pButton)
{
    CVector2<short> const Size = pButton->GetSize();
    return CVector2<float>(Size.x, Size.y);
}
} // namespace

// Builds the four parts under a screen-sized origo, creating the track only when the increase
// button exists. When IsComplete fails the constructor stops after making the clock: no layout,
// glue or slider placement happens, and the bar keeps fStart as its value. Otherwise the parts are
// laid out, the slider is placed from the start value, and everything is hidden until Show.
CScrollbar::CScrollbar(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CScrollbarType& ScrollbarType,
                       CString const& SliderName, CString const& TrackName, CString const& IncreaseName,
                       CString const& DecreaseName, CVector2<short> Position, CVector2<unsigned short> Size,
                       CVector2<unsigned short> BorderSize, float fMax, float fMin, float fStart, float fStep,
                       CString const& /*ParentName*/, int16_t nHorizontal, bool bLockable, bool bDrag)
    : CGuiObject(pType, &Gui),
      m_pGraphics(&Graphics),
      m_pScrollbarType(&ScrollbarType),
      m_Position(Position.x, Position.y),
      m_TrackGlue(*this, &CScrollbar::SliderMoved, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_SliderGlue(*this, &CScrollbar::SliderClicked, nullptr, &CScrollbar::SliderReleased, nullptr, nullptr,
                   &CScrollbar::SliderDblClicked, nullptr, &CScrollbar::SliderRightClicked),
      m_IncreaseGlue(*this, &CScrollbar::IncClicked, &CScrollbar::IncDown, &CScrollbar::IncButtonUp, nullptr, nullptr,
                     nullptr, nullptr, nullptr),
      m_DecreaseGlue(*this, &CScrollbar::DecClicked, &CScrollbar::DecDown, &CScrollbar::DecButtonUp, nullptr, nullptr,
                     nullptr, nullptr, nullptr),
      m_Size(static_cast<short>(Size.x), static_cast<short>(Size.y)),
      m_BorderSize(BorderSize),
      m_fValue(fStart),
      m_Range(CFixedPoint(fMin), CFixedPoint(fMax), CFixedPoint(fStep)),
      m_nHorizontal(nHorizontal),
      m_bLockable(bLockable),
      m_bDrag(bDrag)
{
    CPoint<int> const Screen = Graphics.GetResolution();
    m_pOrigo = std::make_unique<C2dObject>(
        CVector2<unsigned short>(static_cast<unsigned short>(Screen.x), static_cast<unsigned short>(Screen.y)));
    m_pOrigo->AttachTo(&Graphics.Get2dRoot());
    m_pIncrease = ScrollbarType.CreateButtonStandard(IncreaseName, m_pOrigo.get());
    m_pDecrease = ScrollbarType.CreateButtonStandard(DecreaseName, m_pOrigo.get());
    m_pSlider = ScrollbarType.CreateButtonDrag(SliderName, m_pOrigo.get());
    m_pTrack = m_pIncrease != nullptr ? ScrollbarType.CreateTrack(TrackName, m_pOrigo.get()) : nullptr;
    m_pClock.reset(CSystem::AccessInstance()->CreateClock());
    if (!IsComplete())
    {
        return;
    }
    m_pIncrease->Show();
    m_pDecrease->Show();
    m_pSlider->Show();
    m_pTrack->Show();
    // Lays out at the given position and stores the results as the parts' original positions.
    LayOutParts(m_Position, true);
    // The start value is kept as given, neither clamped nor snapped.
    if (IsHorizontal())
    {
        // The offset's cross-axis part is the bar's own position; the along-axis part comes from
        // the start value.
        m_Offset = CVector2<float>(GetPosFromValue(m_fValue).x, m_Position.y);
    }
    else
    {
        m_Offset = CVector2<float>(m_Position.x, GetPosFromValue(m_fValue).y);
    }
    m_pIncrease->Attach(&m_IncreaseGlue);
    m_pDecrease->Attach(&m_DecreaseGlue);
    MoveSlider();
    // The slider and track glues are attached only for draggable bars; m_bTrackGlueAttached lets
    // DisallowJumps detach the track glue exactly once.
    if (m_bDrag)
    {
        m_pSlider->Attach(&m_SliderGlue);
        m_pTrack->Attach(&m_TrackGlue);
        m_bTrackGlueAttached = true;
    }
    m_pSlider->Hide();
    m_pTrack->Hide();
    m_pDecrease->Hide();
    m_pIncrease->Hide();
    m_pSlider->MoveToFront();
}

CScrollbar::~CScrollbar()
{
    // The parts are the root's; a bar is killed, and its parts with it, before it is deleted.
    if (m_pOrigo != nullptr)
    {
        m_pOrigo->Detach();
    }
}

// Horizontal bars put the decrease button at the left, the increase button at the right end and
// the track between; vertical bars put the increase button on top and the decrease button at the
// bottom. Both ends use the increase button's size: a horizontal bar 200 by 20 at (0, 0) with a
// 20-wide increase button gets decrease at 0, increase at 180 and a track at 20 that is 160 wide.
void CScrollbar::LayOutParts(CVector2<float> const& At, bool bOriginal)
{
    CVector2<float> const Increase = SizeOf(m_pIncrease);
    CVector2<float> const Size(m_Size.x, m_Size.y);
    CVector2<float> DecreaseAt;
    CVector2<float> IncreaseAt;
    CVector2<float> TrackAt;
    CVector2<float> TrackSize;
    if (IsHorizontal())
    {
        DecreaseAt = At;
        IncreaseAt = CVector2<float>(At.x + Size.x - Increase.x, At.y);
        TrackAt = CVector2<float>(At.x + Increase.x, At.y);
        TrackSize = CVector2<float>(Size.x - 2.0f * Increase.x, Size.y);
    }
    else
    {
        DecreaseAt = CVector2<float>(At.x, At.y + Size.y - Increase.y);
        IncreaseAt = At;
        TrackAt = CVector2<float>(At.x, At.y + Increase.y);
        TrackSize = CVector2<float>(Size.x, Size.y - 2.0f * Increase.y);
    }
    auto Place = [bOriginal](auto* pButton, CVector2<float> const& Where) {
        CVector2<short> const Point(TruncateToShort(Where.x), TruncateToShort(Where.y));
        pButton->MoveTo(Point);
        if (bOriginal)
        {
            pButton->SetOriginalPosition(Point);
        }
    };
    m_pTrack->SetSize(TruncateToShort(TrackSize.x), TruncateToShort(TrackSize.y));
    Place(m_pIncrease, IncreaseAt);
    Place(m_pDecrease, DecreaseAt);
    Place(m_pTrack, TrackAt);
}

// Values

void CScrollbar::Notify()
{
    // Value-set observers get the value first, then the plain change notice.
    NotifyValueSet(this, CFixedPoint(m_fValue));
    NotifyValueChange();
}

// Adds the delta in fixed point, clamps to the range ends without snapping and snaps values inside
// to the range's closest step: in 0 to 10, a value of 9 plus 3 becomes 10. Observers are notified
// even for a zero delta, which SetValue and SetValueFromPos use to announce a value set directly.
void CScrollbar::ChangeValue(CFixedPoint Delta, bool bMark)
{
    CFixedPoint const New = CFixedPoint(m_fValue) + Delta;
    if (New > m_Range.GetMax())
    {
        m_fValue = m_Range.GetMax().Get();
    }
    else if (New < m_Range.GetMin())
    {
        m_fValue = m_Range.GetMin().Get();
    }
    else
    {
        m_fValue = m_Range.GetClosest(CFixedPoint(New.Get())).Get();
    }
    // The changed flag is only set here and cleared by WasChanged.
    if (bMark)
    {
        m_bChanged = true;
    }
    Notify();
}

float CScrollbar::UsableLength() const
{
    return IsHorizontal() ? GetActualWidth() : GetActualHeight();
}

// Slider travel: the gap between the decrease button's right edge and the increase button's left
// edge, less the slider width. Decrease at 0 with width 20, increase at 180 and a slider 10 wide
// give 150. Zero when the bar is incomplete.
float CScrollbar::GetActualWidth() const
{
    if (!IsComplete())
    {
        return 0.0f;
    }
    return PositionOf(m_pIncrease).x - PositionOf(m_pDecrease).x - SizeOf(m_pDecrease).x - SizeOf(m_pSlider).x;
}

// Same along y: from the increase button's bottom to the decrease button's top, less the slider
// height.
float CScrollbar::GetActualHeight() const
{
    if (!IsComplete())
    {
        return 0.0f;
    }
    return PositionOf(m_pDecrease).y - PositionOf(m_pIncrease).y - SizeOf(m_pIncrease).y - SizeOf(m_pSlider).y;
}

// Maps an offset along the travel to a value: range 0 to 100 with 150 pixels of travel turns
// offset 75 into 50, then snaps it to a step. The closing ChangeValue marks the bar changed,
// clamps and notifies.
void CScrollbar::SetValueFromPos(float fOffset)
{
    float const fLength = UsableLength();
    CFixedPoint const Span = m_Range.GetMax() - m_Range.GetMin();
    // Without a span or a usable length every offset means the minimum.
    float fValue = 0.0f;
    if (fLength != 0.0f && Span != CFixedPoint(0))
    {
        fValue = Span.Get() * (fOffset / fLength);
    }
    fValue = (m_Range.GetMin() + CFixedPoint(fValue)).Get();
    m_fValue = m_Range.GetClosest(CFixedPoint(fValue)).Get();
    ChangeValue(CFixedPoint(0), true);
}

// Inverse of SetValueFromPos: value 50 in 0 to 100 over 150 pixels gives 75. Equal ends give 0.
// The other axis is copied from m_Offset.
CVector2<float> CScrollbar::GetPosFromValue(float fValue) const
{
    float const fMin = m_Range.GetMin().Get();
    float const fMax = m_Range.GetMax().Get();
    float fAlong = 0.0f;
    if (fMax != fMin)
    {
        fAlong = UsableLength() * ((fValue - fMin) / (fMax - fMin));
    }
    return IsHorizontal() ? CVector2<float>(fAlong, m_Offset.y) : CVector2<float>(m_Offset.x, fAlong);
}

float CScrollbar::GetPosFromValue() const
{
    return Along(GetPosFromValue(m_fValue));
}

// Adds the start of the travel, the decrease button's right edge or the increase button's bottom,
// turning a travel offset into the parts' coordinates.
CVector2<float> CScrollbar::GetWindowPositionFromValue(float fValue) const
{
    CVector2<float> Position = GetPosFromValue(fValue);
    if (!IsComplete())
    {
        return Position;
    }
    if (IsHorizontal())
    {
        Position.x += PositionOf(m_pDecrease).x + SizeOf(m_pDecrease).x;
    }
    else
    {
        Position.y += PositionOf(m_pIncrease).y + SizeOf(m_pIncrease).y;
    }
    return Position;
}

// Snaps the value, then rederives the slider offset. Horizontal bars also run the value back
// through SetValueFromPos, whose ChangeValue marks the bar changed whatever bMark says, so they
// notify twice.
void CScrollbar::SetValue(CFixedPoint Value, bool bMark)
{
    m_fValue = m_Range.GetClosest(CFixedPoint(Value.Get())).Get();
    if (IsHorizontal())
    {
        m_Offset.x = GetPosFromValue();
        SetValueFromPos(m_Offset.x);
    }
    else
    {
        m_Offset.y = GetPosFromValue();
    }
    MoveSlider();
    ChangeValue(CFixedPoint(0), bMark);
}

// Horizontal bars also reset the cross-axis offset to the bar's position y; vertical bars leave x
// alone.
void CScrollbar::OffsetFromValue()
{
    if (IsHorizontal())
    {
        m_Offset.x = GetPosFromValue();
        m_Offset.y = m_Position.y;
    }
    else
    {
        m_Offset.y = GetPosFromValue();
    }
}

// The current value is clamped into the new range, not snapped, and the slider moves to match;
// nothing is notified and the changed flag stays. A value of 300 under a new range 0 to 200
// becomes 200.
void CScrollbar::SetRange(CDiscreteRange const& Range)
{
    m_Range = Range;
    if (m_fValue > m_Range.GetMax().Get())
    {
        m_fValue = m_Range.GetMax().Get();
    }
    else if (m_fValue < m_Range.GetMin().Get())
    {
        m_fValue = m_Range.GetMin().Get();
    }
    OffsetFromValue();
    MoveSlider();
}

void CScrollbar::SetPos()
{
    OffsetFromValue();
    MoveSlider();
}

void CScrollbar::MoveSlider(CVector2<float> const&)
{
    if (!IsComplete())
    {
        return;
    }
    // The offset is relative to the start of the travel, so that start, after the decrease button
    // or below the increase button, is added to get the slider's place among the parts. The
    // argument is ignored.
    CVector2<short> Place;
    if (IsHorizontal())
    {
        Place = CVector2<short>(TruncateToShort(m_Offset.x + PositionOf(m_pDecrease).x + SizeOf(m_pDecrease).x),
                                TruncateToShort(m_Offset.y));
    }
    else
    {
        Place = CVector2<short>(TruncateToShort(m_Offset.x),
                                TruncateToShort(m_Offset.y + PositionOf(m_pIncrease).y + SizeOf(m_pIncrease).y));
    }
    // The drag button's own placing; the by-value overload of the base does nothing.
    void (CButtonDrag::*const pPlace)(CVector2<short> const&) = &CButtonDrag::MoveTo;
    (m_pSlider->*pPlace)(Place);
}

// Read-and-clear: a second call with no change in between returns false.
bool CScrollbar::WasChanged()
{
    bool const bChanged = m_bChanged;
    m_bChanged = false;
    return bChanged;
}

// Locks

bool CScrollbar::IsLocked() const
{
    // The lock is the slider's disabled state; a bar without a slider is never locked.
    return m_pSlider != nullptr && m_pSlider->GetState() == BUTTON_DISABLED;
}

void CScrollbar::Lock()
{
    if (m_pSlider != nullptr)
    {
        m_pSlider->Disable();
    }
}

// Perma-locked bars stay disabled through double clicks, which only re-enable a bar that is not
// perma-locked.
void CScrollbar::PermaLock()
{
    m_bPermaLock = true;
    Lock();
}

// Enables the slider only if it was perma-locked; a plain Lock stays in place, and the flag clears
// either way.
void CScrollbar::PeramUnlock()
{
    if (m_bPermaLock && m_pSlider != nullptr)
    {
        m_pSlider->Enable();
    }
    m_bPermaLock = false;
}

// Toggles the lock on lockable bars that have a slider; on a perma-locked bar every double click
// leaves the slider disabled.
void CScrollbar::SliderDblClicked()
{
    if (!m_bLockable || m_pSlider == nullptr)
    {
        return;
    }
    if (IsLocked() && !m_bPermaLock)
    {
        m_pSlider->SetState(BUTTON_UP);
    }
    else
    {
        m_pSlider->SetState(BUTTON_DISABLED);
    }
}

// Once detached, the track no longer runs SliderMoved, so clicking the track no longer moves the
// slider there.
void CScrollbar::DisallowJumps()
{
    if (m_bTrackGlueAttached)
    {
        m_pTrack->Detach(&m_TrackGlue);
        m_bTrackGlueAttached = false;
    }
}

// The parts' events

void CScrollbar::EndButtonClicked(bool bIncrease)
{
    if (IsLocked())
    {
        return;
    }
    // Shift multiplies the step by SCROLLBAR_FINE_STEP in fixed point: a step of 2 becomes 0.02.
    CFixedPoint Step = m_Range.GetStep();
    CKeyBoard* const pKeyBoard = m_pGui != nullptr ? m_pGui->GetKeyBoard() : nullptr;
    if (pKeyBoard != nullptr && pKeyBoard->IsShiftDown())
    {
        Step = Step * CFixedPoint(SCROLLBAR_FINE_STEP);
    }
    // Each end button moves the slider towards itself.
    bool const bRaises = IsHorizontal() ? bIncrease : !bIncrease;
    ChangeValue(bRaises ? Step : -Step, true);
    // The offset follows the clamped and snapped value, not the raw step, so the slider lands on a
    // step.
    if (IsHorizontal())
    {
        m_Offset.x = GetPosFromValue();
    }
    else
    {
        m_Offset.y = GetPosFromValue();
    }
    MoveSlider();
}

// The first call only starts the clock and moves nothing; later calls take the clock's time as the
// held time and fire one click for each whole repeat interval in it. Locked bars ignore holding
// entirely.
void CScrollbar::EndButtonHeld(bool bIncrease)
{
    if (IsLocked())
    {
        return;
    }
    auto const fTime = static_cast<float>(m_pClock->GetTime());
    if (fTime == 0.0f)
    {
        m_pClock->Start();
    }
    else
    {
        m_fHeldTime = fTime;
    }
    float const fRepeat = REPEAT_SHARE * m_fRepeatDelay;
    while (m_fHeldTime > fRepeat)
    {
        m_fHeldTime -= fRepeat;
        EndButtonClicked(bIncrease);
    }
}

// Stopping and zeroing makes the next hold start over with a fresh clock.
void CScrollbar::StopHolding()
{
    m_pClock->Stop();
    m_fHeldTime = 0.0f;
}

// A click on the slider is handled like a drag to the mouse, which needs the mouse stored by
// Update.
void CScrollbar::SliderClicked()
{
    if (m_pMouse != nullptr)
    {
        SliderMoved();
    }
}

// Measures the mouse from the start of the travel on screen, after the decrease button for
// horizontal bars and below the increase button for vertical ones. A distance of exactly 0 or the
// full length is ignored; beyond either end the value goes to the minimum or maximum: with 150
// pixels of travel, a distance of 200 sets the value from 150, the maximum. The offset is then
// rederived from the snapped value, so the slider jumps to the step.
void CScrollbar::SliderMoved()
{
    if (m_pMouse == nullptr || IsLocked() || !IsComplete())
    {
        return;
    }
    CPoint<int> const Mouse = m_pMouse->GetAbsPos();
    int nLength = 0;
    int nDistance = 0;
    if (IsHorizontal())
    {
        nLength = static_cast<int>(GetActualWidth());
        nDistance = Mouse.x - m_pDecrease->GetPositionAtScreen().x - m_pDecrease->GetSize().x;
    }
    else
    {
        nLength = static_cast<int>(GetActualHeight());
        nDistance = Mouse.y - m_pIncrease->GetPositionAtScreen().y - m_pIncrease->GetSize().y;
    }
    if (nDistance == 0 || nDistance == nLength)
    {
        return;
    }
    if (nDistance > 0 && nDistance < nLength)
    {
        (IsHorizontal() ? m_Offset.x : m_Offset.y) = static_cast<float>(nDistance);
        SetValueFromPos(static_cast<float>(nDistance));
    }
    else
    {
        SetValueFromPos(nDistance < 0 ? 0.0f : static_cast<float>(nLength));
    }
    (IsHorizontal() ? m_Offset.x : m_Offset.y) = GetPosFromValue();
    MoveSlider();
}

// CGuiObject

void CScrollbar::Update(CMouse* pMouse)
{
    // The stored mouse is what SliderClicked and SliderMoved read; without a mouse they do
    // nothing.
    m_pMouse = pMouse;
    // An end button released away from itself sends no up: the next press
    // must start a new hold, not continue the old one.
    if (pMouse != nullptr && !pMouse->IsPressedLeft() && m_pClock->IsRunning())
    {
        StopHolding();
    }
}

// Kills the parts present; the origo stays until the destructor detaches it.
void CScrollbar::KillObject()
{
    m_bKilled = true;
    for (CGuiObject* pPart : {static_cast<CGuiObject*>(m_pSlider), static_cast<CGuiObject*>(m_pTrack),
                              static_cast<CGuiObject*>(m_pDecrease), static_cast<CGuiObject*>(m_pIncrease)})
    {
        if (pPart != nullptr)
        {
            pPart->KillObject();
        }
    }
}

void CScrollbar::Show()
{
    m_bShown = true;
    if (!IsComplete())
    {
        return;
    }
    m_pSlider->Show();
    m_pTrack->Show();
    m_pDecrease->Show();
    m_pIncrease->Show();
    // Re-places the slider from the current value, using the range and size as they are now.
    SetPos();
}

void CScrollbar::Hide()
{
    m_bShown = false;
    if (!IsComplete())
    {
        return;
    }
    m_pSlider->Hide();
    m_pTrack->Hide();
    m_pDecrease->Hide();
    m_pIncrease->Hide();
}

CVector2<short> CScrollbar::GetPosition()
{
    return CVector2<short>(TruncateToShort(m_Position.x), TruncateToShort(m_Position.y));
}

// The first part along the bar: the decrease button on the left of horizontal bars, the increase
// button on top of vertical ones.
CVector2<short> CScrollbar::GetPositionAtScreen()
{
    if (!IsComplete())
    {
        return GetPosition();
    }
    return IsHorizontal() ? m_pDecrease->GetPositionAtScreen() : m_pIncrease->GetPositionAtScreen();
}

// Only the origo moves, to the screen centre plus the position; the parts move with it and keep
// their own positions. On a 1024 by 768 screen, position (10, -20) puts the origo at (522, 364).
void CScrollbar::MoveTo(CVector2<short> Position)
{
    m_Position = CVector2<float>(Position.x, Position.y);
    CPoint<int> const Screen = m_pGraphics->GetResolution();
    m_pOrigo->MoveTo(CPoint<int>(Screen.x / 2 + Position.x, Screen.y / 2 + Position.y));
}

// -1 keeps a dimension; an unchanged size returns early; any other negative value becomes 40, so
// SetSize(-5, -1) sets the width to 40. The parts are laid out again at (0, 0) as their new
// original positions, and vertical bars reset the offset's x to 0 before the slider is re-placed.
void CScrollbar::SetSize(short nWidth, short nHeight)
{
    short const nNewWidth = nWidth == -1 ? m_Size.x : nWidth;
    short const nNewHeight = nHeight == -1 ? m_Size.y : nHeight;
    if (nNewWidth == m_Size.x && nNewHeight == m_Size.y)
    {
        return;
    }
    m_Size = CVector2<short>(nNewWidth < 0 ? 40 : nNewWidth, nNewHeight < 0 ? 40 : nNewHeight);
    if (!IsComplete())
    {
        return;
    }
    LayOutParts(CVector2<float>(0.0f, 0.0f), true);
    if (!IsHorizontal())
    {
        m_Offset.x = 0.0f;
    }
    SetPos();
}

// Detaching first keeps the origo under a single parent; a null parent leaves it detached.
void CScrollbar::AttachTo(C2dObject* pParent)
{
    m_pOrigo->Detach();
    if (pParent != nullptr)
    {
        m_pOrigo->AttachTo(pParent);
    }
}

void CScrollbar::Detach()
{
    m_pOrigo->Detach();
}

// The parts move first, in this order, then the bar itself through the gui; an incomplete bar
// still moves itself.
void CScrollbar::MoveToFront() const
{
    if (IsComplete())
    {
        m_pTrack->MoveToFront();
        m_pSlider->MoveToFront();
        m_pDecrease->MoveToFront();
        m_pIncrease->MoveToFront();
    }
    m_pGui->MoveToFront(this);
}

void CScrollbar::MoveToBack() const
{
    if (IsComplete())
    {
        m_pTrack->MoveToBack();
        m_pSlider->MoveToBack();
        m_pDecrease->MoveToBack();
        m_pIncrease->MoveToBack();
    }
    m_pGui->MoveToBack(this);
}

// The scope reaches every part that exists.
void CScrollbar::SetScope(CString const& Scope)
{
    CGuiObject::SetScope(Scope);
    for (CGuiObject* pPart : {static_cast<CGuiObject*>(m_pSlider), static_cast<CGuiObject*>(m_pTrack),
                              static_cast<CGuiObject*>(m_pDecrease), static_cast<CGuiObject*>(m_pIncrease)})
    {
        if (pPart != nullptr)
        {
            pPart->SetScope(Scope);
        }
    }
}
