// CButtonStandard and CMultiSpriteButton: the push buttons of every window, with frames, sounds, tooltips, anchoring and shortcuts.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "graphics/gui/button.h"
#include "graphics/render/objecttype.h"

class C2dObject;
class CButtonType;
class CClock;
class CGraphicalObject;
class CGraphicsObject;
class CTextBox;

// The point a position measured from the orientation's anchor in the area stands for.
CVector2<int> AnchoredPoint(CVector2<int> Position, EGuiOrientation eOrientation, CVector2<int> Area);

// Shows its states as frames of one picture (1 up, 2 down, 3 over, 4
// disabled); the picture is a sprite, a text sprite or a plain text.
class CButtonStandard : public CButton
{
public:
    // A type with neither a sprite nor a text with a font makes no picture:
    // the caller checks HasPicture and drops such a button.
    CButtonStandard(CButtonType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                    CVector2<short> Position, CString ParentTypeName, CString TooltipBoxType, CString TooltipText,
                    CString DelayedTooltipText, C2dObject* pParent, CString Text, CString FontName,
                    EGuiOrientation eOrientation, CVector2<int> Area, CPoint<int> Size);
    ~CButtonStandard() override;

    void KillObject() override;
    void Show() override;
    void Hide() override;
    CVector2<short> GetPosition() override { return m_Position; }
    void SetFrame(int nFrame) override;
    int GetFrame() override;
    CVector2<short> GetPositionAtScreen() override;
    void AttachTo(C2dObject* pParent) override;
    void SetExclusive(bool bExclusive) override;
    void MoveTo(CVector2<short> Position) override;
    void MoveTo(CVector3<float>) override {}
    void SetText(CString const& Text, CFont* pFont) override;
    CFont* GetFont() override;
    void SetCustomValue(int nValue) override;
    void ChangeSprite(CString const& Name) override;
    CString const& GetString() const override { return m_Text; }
    CVector2<short> GetSize() override;
    void SetAlpha(float fAlpha) override;
    void OnClick() override;
    void ActivateCurrentState(CMouse* pMouse) override;
    char const* GetKindName() const override { return "button"; }

    virtual void OnUp();
    virtual void OnDown();
    virtual void OnOver();
    virtual void OnDisable();

    // Ordinary members: through a CGuiObject pointer the base's are called.
    void MoveToFront() const override;
    void MoveToBack() const override;

    bool HasPicture() const { return m_pSprite != nullptr; }
    CGraphicalObject* GetPicture() const { return m_pSprite; }
    CTextBox* GetTooltipBox() const { return m_pTooltipBox; }
    void SetOriginalPosition(CVector2<short> Position) { m_StartPosition = Position; }
    CVector2<short> GetOriginalPosition() const { return m_StartPosition; }
    void CutContent(unsigned short nA, unsigned short nB, unsigned short nC, unsigned short nD);
    int32_t GetShownFrame() const { return m_nShownFrame; }

protected:
    // Plays the sound unless it is none.
    static void PlaySound(int32_t nSound);
    void ShowTooltipText(CString const& Text);

    CGraphicsObject* m_pGraphics;
    CVector2<short> m_Position;
    CVector2<short> m_StartPosition;
    CGraphicalObject* m_pSprite = nullptr;
    std::unique_ptr<CClock> m_pClock;
    CTextBox* m_pTooltipBox = nullptr;
    CString m_TooltipBoxType;
    CString m_TooltipText;
    CString m_DelayedTooltipText;
    CString m_Text;
    CFont* m_pFont = nullptr;
    C2dObject* m_pParent;
    EGuiOrientation m_eOrientation;
    CVector2<int> m_Area;
    int32_t m_nOverSound = -1;
    int32_t m_nDownSound = -1;
    int32_t m_nUpSound = -1;
    int32_t m_nClickSound = -1;
    int32_t m_nShownFrame = 1;
    int32_t m_nFrame = 1;
    CPoint<int> m_Size;
    CButtonType* m_pButtonType;
};

// A standard button with extra sprites laid over its picture and switched with its state.
class CMultiSpriteButton : public CButtonStandard
{
public:
    CMultiSpriteButton(CButtonType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& SpriteName,
                       CVector2<short> Position, CString ParentTypeName, CString TooltipBoxType, CString TooltipText,
                       CString DelayedTooltipText, C2dObject* pParent, CString Text, CString FontName);
    ~CMultiSpriteButton() override;

    // "sprites": sprite type names separated by ";", laid out in columns
    // from the bottom row up.
    void SetProperties(CValueAssociativeArray<CString, CProperty> const& Properties) override;
    // The same layout from the names directly.
    void SetSprites(CString const& Names);
    // The extras show and hide with the button.
    void Show() override;
    void Hide() override;
    void OnUp() override;
    void OnDown() override;
    void OnOver() override;
    void OnDisable() override;
    char const* GetKindName() const override { return "multispritebutton"; }

    CArray<CGraphicalObject*> const& GetExtraSprites() const { return m_ExtraSprites; }
    // Where extra sprite i of k, of size w x h, lies over a main sprite of MW x MH.
    static CVector2<int> ExtraOffset(int32_t i, int32_t k, CVector2<int> Main, CVector2<int> Extra);

private:
    void SetExtraFrames(unsigned short nFrame);

    CArray<CGraphicalObject*> m_ExtraSprites;
    // Extras whose size is empty stay attached but are not switched.
    CArray<CGraphicalObject*> m_OtherSprites;
};
