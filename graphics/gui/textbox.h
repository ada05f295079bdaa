// CTextBox and CTextBoxType: the plain text box that buttons and check boxes use as their tooltip box.
#pragma once

#include <cstdint>

#include "graphics/gui/guiobject.h"
#include "graphics/gui/guitype.h"
#include "graphics/render/objecttype.h"

class C2dObject;
class CGraphicsObject;
class CInstantTextObject;

// Read from a "textBoxType" block. Only what the tooltip boxes need is made
// of it here; the text block and the texture are kept for the full text box.
class CTextBoxType : public CGuiType
{
public:
    CTextBoxType(CGraphicsObject& Graphics, CGui& Gui);

    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    CString GetParent() override { return CString(); }
    char const* GetClassName() const override { return "textBoxType"; }

    // A new box, hidden; the caller registers it with the root.
    class CTextBox* Instantiate(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CVector2<int> Area);

    CString const& GetText() const { return m_Text; }
    CString const& GetFontName() const { return m_FontName; }

private:
    CGraphicsObject* m_pGraphics;
    CGui* m_pGui;
    CPoint<int> m_Position{0, 0};
    CString m_FontName;
    CString m_TextureFile;
    CPoint<int> m_Border{0, 0};
    CString m_Text;
    int32_t m_nMaxWidth = 0;
    int32_t m_nMaxHeight = 0;
    bool m_bFixedSize = false;
    FontFormatting m_eFormat = FONT_LEFT;
    CString m_OrientationName;
    EGuiOrientation m_eOrientation = UPPER_LEFT;
};

// A box of text drawn through its font; it takes no input.
class CTextBox : public CGuiObject
{
public:
    CTextBox(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CString const& Text,
             CString const& FontName, CVector2<int> Position, int nMaxWidth, int nMaxHeight, CVector2<int> Border,
             FontFormatting eFormat, EGuiOrientation eOrientation, CVector2<int> Area, bool bFixedSize);
    ~CTextBox() override;

    bool ProcessInput(CInputEvent&, CMouse*) override { return false; }
    void Update(CMouse*) override {}
    void Show() override { Activate(); }
    void Hide() override { Deactivate(); }
    // The picture draws over every window, those made later included.
    void SetAllwaysToFront() override;
    void KillObject() override;
    // Drawn after every other picture of its parent: over the windows brought to the front before it.
    void MoveToFront() const override;
    char const* GetKindName() const override { return "textbox"; }
    int32_t GetStateForDump() override { return m_bActive ? 1 : 0; }
    CVector2<short> GetPosition() override { return m_Position; }
    // The position plus the anchor of the orientation in the parent area
    // ("CENTER" with the centre format also half the maximum width to the left).
    CVector2<short> GetPositionAtScreen() override;
    CVector2<short> GetOriginalPosition() const { return m_OriginalPosition; }
    uint16_t GetMaxWidth() const { return m_nMaxWidth; }
    // The picture's size.
    CVector2<short> GetSize() const;
    // The height the current text needs wrapped to the box's width, however tall that is; 0 without a text or font.
    int32_t GetTextHeight() const;
    // Clips that many pixels from the right, bottom, left and top.
    void CutContent(unsigned short nRight, unsigned short nBottom, unsigned short nLeft, unsigned short nTop);

    void Activate();
    void Deactivate();
    // Lays the text out again only when it differs from the current one.
    void ChangeString(CString const& Text);
    // Lays the text out wrapped to the width, the box that wide and as high as the wrapped text (at most the
    // height limit).
    void ChangeStringWrapped(CString const& Text, int nWrapWidth, int nHeightLimit);
    CVector2<int> GetBorder() const { return m_Border; }
    void UpdateTextSprite() {}
    void MoveTo(CVector2<short> Position);
    bool IsActive() const { return m_bActive; }
    CString const& GetText() const { return m_Text; }

private:
    CGraphicsObject* m_pGraphics;
    CInstantTextObject* m_pPicture;
    // The picture's parent; null for the root of the screen's pictures.
    C2dObject* m_pParent;
    CString m_Text;
    CVector2<short> m_Position{0, 0};
    CVector2<short> m_OriginalPosition{0, 0};
    bool m_bActive = false;
    uint16_t m_nMaxWidth = 0;
    FontFormatting m_eFormat = FONT_LEFT;
    EGuiOrientation m_eOrientation = UPPER_LEFT;
    CVector2<int> m_Area{0, 0};
    CVector2<int> m_Border{0, 0};
};
