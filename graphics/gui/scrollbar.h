// TScrollbar and CScrollbar: a value in a discrete range shown as a slider between two end buttons.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/discreterange.h"
#include "engine/core/fixedpoint.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/widgetobservers.h"

class C2dObject;
class CButtonDrag;
class CButtonStandard;
class CClock;
class CGraphicsObject;
class CScrollbarType;
class CTrack;

// A scroll bar as its users see it.
class TScrollbar : public CScrollbarObservable
{
public:
    virtual float GetValue() = 0;
    virtual void SetRange(CDiscreteRange const& Range) = 0;
    virtual CDiscreteRange GetRange() = 0;
    // The value snapped to the grid; observers always hear of it. The mark
    // sets the changed flag (a horizontal bar always sets it).
    virtual void SetValue(CFixedPoint Value, bool bMark) = 0;
    virtual void SetConstrainedValue(int nValue) = 0;
    virtual int GetConstrainedValue() = 0;
};

// The four parts are buttons the root owns; the bar itself takes no input and
// reacts to its parts through glue. Every change is announced: first the new
// value to every observer, then the change.
class CScrollbar : public CGuiObject, public TScrollbar, public CButtonObserver
{
public:
    // How long an end button is held before it repeats, as a share of the repeat delay.
    static constexpr float REPEAT_DELAY = 0.5f;
    static constexpr float REPEAT_SHARE = 0.3f;

    CScrollbar(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CScrollbarType& ScrollbarType,
               CString const& SliderName, CString const& TrackName, CString const& IncreaseName,
               CString const& DecreaseName, CVector2<short> Position, CVector2<unsigned short> Size,
               CVector2<unsigned short> BorderSize, float fMax, float fMin, float fStart, float fStep,
               CString const& ParentName, int16_t nHorizontal, bool bLockable, bool bDrag);
    ~CScrollbar() override;

    // CGuiObject
    bool ProcessInput(CInputEvent&, CMouse*) override { return false; }
    void Update(CMouse* pMouse) override;
    void KillObject() override;
    void Show() override;
    void Hide() override;
    CVector2<short> GetPosition() override;
    // The top-left end button's place on the screen.
    CVector2<short> GetPositionAtScreen() override;
    void AttachTo(C2dObject* pParent) override;
    void MoveToFront() const override;
    void MoveToBack() const override;
    void SetScope(CString const& Scope) override;
    char const* GetKindName() const override { return "scrollbar"; }
    int32_t GetStateForDump() override { return IsLocked() ? 3 : 0; }

    // TScrollbar
    float GetValue() override { return m_fValue; }
    void SetRange(CDiscreteRange const& Range) override;
    CDiscreteRange GetRange() override { return m_Range; }
    void SetValue(CFixedPoint Value, bool bMark) override;
    void SetValue(float fValue, bool bMark) { SetValue(CFixedPoint(fValue), bMark); }
    void SetConstrainedValue(int nValue) override { m_nConstrainedValue = nValue; }
    int GetConstrainedValue() override { return m_nConstrainedValue; }
    virtual void ActivateCurrentState() {}

    // The own reactions go through the glues; these do nothing.
    void OnClick() override {}
    void OnDrag() override {}
    void OnDown() override {}
    void OnUp() override {}
    void OnOver() override {}

    float GetMin() const { return m_Range.GetMin().Get(); }
    float GetMax() const { return m_Range.GetMax().Get(); }
    float GetStep() const { return m_Range.GetStep().Get(); }
    // The changed flag; clears it.
    bool WasChanged();
    void Lock();
    void PermaLock();
    void PeramUnlock();
    bool IsLocked() const;
    // Track clicks no longer move the slider.
    void DisallowJumps();
    CButtonStandard* GetIncButton() const { return m_pIncrease; }
    CButtonStandard* GetDecButton() const { return m_pDecrease; }
    CButtonDrag* GetSliderButton() const { return m_pSlider; }
    CTrack* GetTrackButton() const { return m_pTrack; }
    float GetActualWidth() const;
    float GetActualHeight() const;
    // The slider's offset for the value: along the axis the usable length's
    // share, across it the current offset. A range without span or a bar
    // without usable length maps everything to 0.
    CVector2<float> GetPosFromValue(float fValue) const;
    float GetPosFromValue() const;
    CVector2<float> GetWindowPositionFromValue(float fValue) const;
    void SetPos();
    void MoveSlider(CVector2<float> const& = CVector2<float>(0.0f, 0.0f));
    void MoveTo(CVector2<short> Position);
    void SetSize(short nWidth, short nHeight);
    CVector2<short> GetSize() const { return m_Size; }
    bool IsHorizontal() const { return m_nHorizontal != 0; }
    // Detaches the origin object; the observer overload is the observable's.
    void Detach();
    using TScrollbar::Detach;
    // False when a part could not be made; the type then discards the bar.
    bool IsComplete() const { return m_pSlider != nullptr && m_pTrack != nullptr && m_pIncrease != nullptr &&
                                     m_pDecrease != nullptr; }
    CVector2<float> const& GetSliderOffset() const { return m_Offset; }

private:
    // The glue handlers.
    void SliderMoved();
    void SliderClicked();
    void SliderReleased() {}
    void SliderDblClicked();
    void SliderRightClicked(CGuiObject*) { SliderDblClicked(); }
    void IncClicked() { EndButtonClicked(true); }
    void DecClicked() { EndButtonClicked(false); }
    void IncDown() { EndButtonHeld(true); }
    void DecDown() { EndButtonHeld(false); }
    void IncButtonUp() { StopHolding(); }
    void DecButtonUp() { StopHolding(); }

    void EndButtonClicked(bool bIncrease);
    void EndButtonHeld(bool bIncrease);
    void StopHolding();
    void ChangeValue(CFixedPoint Delta, bool bMark);
    void SetValueFromPos(float fOffset);
    void Notify();
    // The usable length along the axis.
    float UsableLength() const;
    // Places the end buttons and the track at the point; the track takes its size.
    void LayOutParts(CVector2<float> const& At, bool bOriginal);
    void OffsetFromValue();
    float Along(CVector2<float> const& Vector) const { return IsHorizontal() ? Vector.x : Vector.y; }

    CGraphicsObject* m_pGraphics;
    CScrollbarType* m_pScrollbarType;
    CVector2<float> m_Position;
    CVector2<float> m_Offset{0.0f, 0.0f};
    CButtonDrag* m_pSlider = nullptr;
    CTrack* m_pTrack = nullptr;
    CButtonStandard* m_pDecrease = nullptr;
    CButtonStandard* m_pIncrease = nullptr;
    CButtonObserverGlue<CScrollbar> m_TrackGlue;
    CButtonObserverGlue<CScrollbar> m_SliderGlue;
    CButtonObserverGlue<CScrollbar> m_IncreaseGlue;
    CButtonObserverGlue<CScrollbar> m_DecreaseGlue;
    std::unique_ptr<CClock> m_pClock;
    float m_fHeldTime = 0.0f;
    float m_fRepeatDelay = REPEAT_DELAY;
    CMouse* m_pMouse = nullptr;
    CVector2<short> m_Size;
    CVector2<unsigned short> m_BorderSize;
    float m_fValue;
    CDiscreteRange m_Range;
    int16_t m_nHorizontal;
    int32_t m_nConstrainedValue = 0;
    bool m_bLockable;
    bool m_bDrag;
    bool m_bChanged = false;
    bool m_bPermaLock = false;
    bool m_bTrackGlueAttached = false;
    std::unique_ptr<C2dObject> m_pOrigo;
};
