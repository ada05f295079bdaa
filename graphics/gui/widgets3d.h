// Widgets that are not plain 2D buttons: the 3D GUI object (an invisible rectangle handing its input to views), the icon (a 2D sprite or a 3D object) and the 3D button (a mesh with a text or a texture).
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/system/system.h"
#include "graphics/gui/button.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/widgetobservers.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/objecttype.h"

class CGraphicsObject;
class CGraphicsSet;
class CTextBox;

// Read from a "threeDguiType" block inside a window.
class C3dGuiType : public CGuiType
{
public:
    C3dGuiType(CGraphicsObject& /*Graphics*/, CGui& /*Gui*/) {}

    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead(CTernary<CGuiType*>*) override {}
    using CGuiType::InitPostRead;
    // A name no type bears: a 3D GUI type never inherits.
    CString GetParent() override { return CString("\x01no parent"); }
    char const* GetClassName() const override { return "threeDguiType"; }

    // A new hidden object placed from the screen's resolution; the caller registers it.
    class C3dGuiObject* Instantiate3dGuiType(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent);

private:
    CPoint<int> m_Position{0, 0};
    CString m_OrientationName;
    CPoint<int> m_Size{0, 0};
};

// Catches the mouse over its rectangle and hands every event offered there to the attached views.
class C3dGuiObject : public CGuiObject, public C3dObjectObservable
{
public:
    C3dGuiObject(CGuiType* pType, CGui& Gui, CGraphicsObject& Graphics, C2dObject* pParent, CVector2<int> Size,
                 CVector2<int> Position);
    ~C3dGuiObject() override;

    // Only the own flag: the root's mouse-over object stays.
    void OnCollideWithMouseLine() override { m_bMouseOver = true; }
    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override;
    void Update(CMouse*) override {}
    void Show() override;
    void Hide() override;
    void AttachTo(C2dObject* pParent) override;
    void SetFrame(int) override {}
    int GetFrame() override { return -1; }
    void SetExclusive(bool) override {}
    CVector2<short> GetPosition() override;
    CVector2<short> GetPositionAtScreen() override { return GetPosition(); }
    char const* GetKindName() const override { return "3dguiobject"; }

    virtual void UpdateInner(CMouse*) {}
    virtual void Enable();
    virtual void Disable();

    C2dObject* GetRectangle() const { return m_pRectangle; }

private:
    C2dObject* m_pParent;
    // Owned; deleted through the graphics object. It draws nothing: no callback is set.
    C2dCallBackObject<C3dGuiObject>* m_pRectangle;
    CGraphicsObject* m_pGraphics;
    CVector2<int> m_Size;
    CVector2<int> m_Position;
};

// Read from an "iconType" (or "shieldtype") block.
class CRZIconType : public CGuiType
{
public:
    CRZIconType(CGraphicsObject& /*Graphics*/, CGui& /*Gui*/) {}

    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead(CTernary<CGuiType*>*) override {}
    using CGuiType::InitPostRead;
    CString GetParent() override { return CString(); }
    char const* GetClassName() const override { return "iconType"; }

    CString GetSpriteName() const { return m_SpriteName; }
    CPoint<int> const& GetPosition() const { return m_Position; }
    EGuiOrientation GetOrientation() const { return m_eOrientation; }
    // Without "position" or "3dposition" an icon is 3D.
    bool Is2d() const { return m_bIs2d; }

    // A new hidden icon; a 3D icon without a graphics set is not made (logged).
    class CRZIcon* Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet* pSet, C2dObject* pParent,
                               CVector2<int> Area);

private:
    CString m_SpriteName;
    CVector3<float> m_3dPosition{0.0f, 0.0f, 0.0f};
    CPoint<int> m_Position{0, 0};
    bool m_bIs2d = false;
    float m_fScale = 1.0f;
    EGuiOrientation m_eOrientation = UPPER_LEFT;
    int32_t m_nFrame = 1;
};

// A button shown as a 2D sprite anchored in its parent area, or as a 3D object in a graphics set.
class CRZIcon : public CButton
{
public:
    CRZIcon(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName, CGraphicsSet* pSet,
            CVector3<float> Position, bool bIs2d, C2dObject* pParent, float fScale, EGuiOrientation eOrientation,
            CVector2<int> Area);
    ~CRZIcon() override;

    void OnCollideWithMouseLine() override;
    void Update(CMouse* pMouse) override;
    void UpdateInner(CMouse* pMouse) override;
    void KillObject() override;
    void Show() override;
    void Hide() override;
    void SetFrame(int nFrame) override;
    int GetFrame() override;
    CVector2<short> GetPosition() override { return m_Position2d; }
    CVector2<short> GetPositionAtScreen() override;
    void AttachTo(C2dObject* pParent) override;
    void SetModulateColor(CColor Colour) override;
    void SetExclusive(bool bExclusive) override;
    void SetState(EButtonState eState) override;
    void MoveTo(CVector2<short> Position) override;
    void MoveTo(CVector3<float> Position) override;
    void SetCustomValue(int nValue) override;
    int GetCustomValue() override;
    void ChangeSprite(CString const& Name) override;
    CVector2<short> GetSize() override;
    void ActivateCurrentState(CMouse*) override {}
    char const* GetKindName() const override { return "icon"; }

    virtual void MoveToFront();
    virtual void MoveToBack();
    using CGuiObject::MoveToBack;
    using CGuiObject::MoveToFront;

    CGraphicalObject* GetSprite() const { return m_pSprite; }
    // The icon drawn at the scale instead of its type's.
    void SetScale(float fScale);
    float GetScale() const { return m_fScale; }
    void StayHidden();
    bool IsHighlighted() const { return m_bHighlighted; }

private:
    void MakeSprite(CString const& SpriteName);
    void ColourStep();

    CGraphicalObject* m_pSprite = nullptr;
    C2dObject* m_pParent;
    CGraphicsObject* m_pGraphics;
    CGraphicsSet* m_pSet;
    CVector2<short> m_Position2d{0, 0};
    CVector3<float> m_Position3d{0.0f, 0.0f, 0.0f};
    bool m_bIs2d;
    float m_fScale;
    EGuiOrientation m_eOrientation;
    CVector2<int> m_Area;
    std::unique_ptr<CClock> m_pClock;
    double m_fLastTime = 0.0;
    bool m_bHasColour = false;
    CColor m_Colour;
    bool m_bHighlighted = false;
    bool m_bStayHidden = false;
    int m_nCustomValue = -1;
};

// Read from a "3dButtonType" block; missing keys come from the parent chain.
class C3DButtonType : public CGuiType
{
public:
    static constexpr char DEFAULT_TOOLTIP_BOX[] = "NOTOOLTIP";
    static constexpr char DEFAULT_TOOLTIP_TEXT[] = "Please add Text";
    static constexpr char DEFAULT_DELAYED_TOOLTIP_TEXT[] = "Please add Text To the delayTooltip";

    C3DButtonType(CGraphicsObject& Graphics, CGui& Gui);

    void ReadMember(CReader& Reader, int nKey) override;
    // Copies every key not given from the ancestors; the chain ends after the
    // last ancestor (a missing or other-class parent or a loop is logged),
    // and the tooltip keys still missing then take their defaults.
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    CString GetParent() override { return m_Parent; }
    char const* GetClassName() const override { return "3dButtonType"; }

    bool Valid(int nKey) const;
    bool ElementLeft() const;
    CString GetTooltipTextString() const;
    CString GetDelayedTooltipTextString() const;
    CString GetButtonTextString() const;
    CString const& GetMeshName() const { return m_MeshName; }
    CString const& GetTooltipBoxType() const { return m_TooltipBox; }

    // A new hidden button in the set; the caller registers it.
    class C3DButton* Instantiate(CGraphicsObject& Graphics, CGui& Gui, CGraphicsSet& Set);

private:
    void CopyFrom(C3DButtonType const& Ancestor, int nKey);

    CArray<int> m_Inherited;
    CString m_Parent;
    CString m_TooltipBox;
    CString m_ButtonText;
    CString m_TooltipText;
    CString m_DelayedTooltipText;
    CString m_FontName;
    CString m_MeshName;
    CString m_TextureName;
    CPoint<int> m_Position{0, 0};
    CVector3<float> m_3dPosition{0.0f, 0.0f, 0.0f};
    bool m_b3dPositionSet = false;
    CGui* m_pGui;
};

// A button shown as a mesh in a graphics set, with a text or else a texture on it.
class C3DButton : public CButton
{
public:
    static constexpr double TOOLTIP_DELAY = 0.5;
    static constexpr double DELAYED_TOOLTIP_DELAY = 2.0;

    C3DButton(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& MeshName,
              CVector2<short> Position, CString const& TooltipBoxType, CString const& TooltipText,
              CString const& DelayedTooltipText, CString const& ButtonText, CString const& FontName,
              CGraphicsSet& Set, CVector3<float> Position3d, CString const& TextureName);
    ~C3DButton() override;

    void OnCollideWithMouseLine() override;
    void SetPriority(float) override {}
    void KillObject() override;
    void Show() override;
    void Hide() override;
    CVector2<short> GetPosition() override { return m_Position2d; }
    CVector2<short> GetPositionAtScreen() override { return m_Position2d; }
    void MoveTo(CVector2<short> Position) override;
    void MoveTo(CVector3<float> Position) override;
    CFont* GetFont() override { return m_pFont; }
    CVector2<short> GetSize() override { return CVector2<short>(0, 0); }
    void ActivateCurrentState(CMouse* pMouse) override;
    char const* GetKindName() const override { return "3dbutton"; }

    CGraphicalObject* GetMesh() const { return m_pMesh; }
    CTextBox* GetTooltipBox() const { return m_pTooltipBox; }

private:
    CGraphicsObject* m_pGraphics;
    CGraphicsSet* m_pSet;
    CVector2<short> m_Position2d;
    CVector3<float> m_Position3d;
    CGraphicalObject* m_pMesh = nullptr;
    CFont* m_pFont = nullptr;
    std::unique_ptr<CClock> m_pClock;
    CTextBox* m_pTooltipBox = nullptr;
    CString m_TooltipBoxType;
    CString m_TooltipText;
    CString m_DelayedTooltipText;
    CString m_ButtonText;
};
