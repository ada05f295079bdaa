// CScrollbarType: a scroll bar as an interface definition file declares it, with the button types of its four parts.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/core/ternary.h"
#include "engine/data/persistent.h"
#include "graphics/gui/guitype.h"

class C2dObject;
class CButtonDrag;
class CButtonStandard;
class CButtonType;
class CGraphicsObject;
class CScrollbar;
class CTrack;

// Read from a "scrollbarType" block. Members left at 0 or empty are filled
// from the parent chain once every file is read; the button types written
// inside the block are the type's own and are searched before the parent's.
class CScrollbarType : public CGuiType, public CFactory
{
public:
    CScrollbarType(CGraphicsObject& Graphics, CGui& Gui);
    CScrollbarType(CScrollbarType const&) = delete;
    CScrollbarType& operator=(CScrollbarType const&) = delete;
    ~CScrollbarType() override;

    void ReadMember(CReader& Reader, int nKey) override;
    // "guiButtonType" only; any other key is the reader's error.
    std::unique_ptr<CPersistent> Create(CReader& Reader, int nKey) override;
    using CFactory::Create;
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    CString GetParent() override { return m_Parent; }
    char const* GetClassName() const override { return "scrollbarType"; }

    // A new hidden scroll bar the caller registers with the root; null
    // (logged) when a part's button type cannot be found or makes nothing.
    CScrollbar* Instantiate(CGraphicsObject& Graphics, CGui& Gui);

    // The parts, made under the object and handed to the root; null (logged)
    // for a name found neither among the own button types nor the parent's.
    CButtonStandard* CreateButtonStandard(CString const& Name, C2dObject* pParent);
    CButtonDrag* CreateButtonDrag(CString const& Name, C2dObject* pParent);
    CTrack* CreateTrack(CString const& Name, C2dObject* pParent);
    // The own button type of the name, else the parent scroll bar type's.
    CButtonType* FindButtonType(CString const& Name);

    CString const& GetSliderName() const { return m_Slider; }
    CString const& GetTrackName() const { return m_Track; }
    CString const& GetIncreaseName() const { return m_RightButton; }
    CString const& GetDecreaseName() const { return m_LeftButton; }
    CPoint<int> const& GetPosition() const { return m_Position; }
    CPoint<int> const& GetSize() const { return m_Size; }
    CPoint<int> const& GetBorderSize() const { return m_BorderSize; }
    float GetMaxValue() const { return m_fMaxValue; }
    float GetMinValue() const { return m_fMinValue; }
    float GetStepSize() const { return m_fStepSize; }
    float GetStartValue() const { return m_fStartValue; }
    float GetPriority() const { return m_fPriority; }
    int32_t GetHorizontal() const { return m_nHorizontal; }
    bool IsLockable() const { return m_bLockable; }
    bool IsDrag() const { return m_bDrag; }

private:
    // Whether the member of the key counts as set: a point with both
    // components non-zero, a string not empty, a float not 0.
    bool IsSet(int nKey) const;
    bool MemberLeft() const;
    void CopyMember(int nKey, CScrollbarType const& From);

    CString m_Slider;
    CString m_Track;
    CString m_RightButton;
    CString m_LeftButton;
    CString m_Parent;
    CPoint<int> m_Position{0, 0};
    CPoint<int> m_Size{0, 0};
    CPoint<int> m_BorderSize{0, 0};
    float m_fMaxValue = 0.0f;
    float m_fMinValue = 0.0f;
    float m_fStepSize = 0.0f;
    float m_fStartValue = 0.0f;
    float m_fPriority = 0.0f;
    CGraphicsObject* m_pGraphics;
    CGui* m_pGui;
    CTernary<CGuiType*> m_ButtonTypes;
    std::vector<std::unique_ptr<CButtonType>> m_OwnedButtonTypes;
    int32_t m_nHorizontal = 0;
    CArray<int> m_Members;
    bool m_bLockable = false;
    bool m_bDrag = true;
};
