// CInstantTextBox and its type: the cheapest text widget, a text drawn straight through its font every frame.
#pragma once

#include <cstdint>

#include "engine/core/colour.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/guitype.h"
#include "graphics/render/objecttype.h"

class C2dObject;
class CGraphicsObject;
class CInstantTextObject;

// Takes no input; views change its text with ChangeString, which rebuilds
// nothing: the text object draws the current text at render time.
class CInstantTextBox : public CGuiObject
{
public:
    // Every value comes from the type's Instantiate; the graphics object and the root are kept but
    // not owned, and the text object is made here and deleted in the destructor.
    CInstantTextBox(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CString const& Text,
                    CString const& FontName, CVector2<int> const& Position, int nMaxWidth, int nMaxHeight,
                    CVector2<int> const& Border, FontFormatting eFormat, EGuiOrientation eOrientation,
                    CVector2<int>& Area, bool bFixedSize, bool bAllwaysTransparent);
    ~CInstantTextBox() override;

    // Answers false to every event, so none is taken here.
    bool ProcessInput(CInputEvent&, CMouse*) override { return false; }
    // Nothing to do in a pass; the text object draws the current text itself.
    void Update(CMouse*) override {}
    void Show() override;
    void Hide() override;
    CVector2<short> GetPositionAtScreen() override;
    void AttachTo(C2dObject* pParent) override;
    char const* GetKindName() const override { return "instanttextbox"; }

    // Leaves the text object without a parent until AttachTo is called.
    virtual void Detach();
    virtual void MoveTo(CVector2<int> const& Position);
    // Beside CGuiObject::MoveToFront: the text leaves its parent and draws last.
    virtual void MoveToFront();
    using CGuiObject::MoveToFront;
    // The text object's size, not the maximum width and height.
    virtual CVector2<short> GetSize();

    void ChangeString(CString const& Text);
    void SetColor(CColor const& Colour);
    // Both limit setters keep the box's copy and the text object's limit in step.
    void SetMaxWidth(int nWidth);
    void SetMaxHeight(int nHeight);
    int GetMaxWidth() const { return m_nMaxWidth; }
    int GetMaxHeight() const { return m_nMaxHeight; }
    CString const& GetFontName() const { return m_FontName; }
    CString const& GetText() const { return m_Text; }
    CColor const& GetColor() const { return m_Colour; }
    CInstantTextObject* GetTextObject() const { return m_pTextObject; }

private:
    CGraphicsObject* m_pGraphics;
    CString m_FontName;
    int32_t m_nMaxWidth;
    int32_t m_nMaxHeight;
    // Made by the constructor and released through the graphics object in the destructor; not null
    // in between.
    CInstantTextObject* m_pTextObject;
    CColor m_Colour;
    CString m_Text;
    // Kept as given; the constructor uses the parameter to decide on picking.
    bool m_bAllwaysTransparent;
};

class CInstantTextBoxType : public CGuiType
{
public:
    CInstantTextBoxType(CGraphicsObject& Graphics, CGui& Gui);

    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    CString GetParent() override { return CString(); }
    char const* GetClassName() const override { return "instantTextBoxType"; }

    // A new box, hidden; the caller registers it with the root.
    CInstantTextBox* Instantiate(CGui& Gui, C2dObject* pParent, CVector2<int> Area);

    CString const& GetText() const { return m_Text; }
    // The width limit as read; it is widened to int when a box is made.
    unsigned short GetMaxWidth() const { return m_nMaxWidth; }
    FontFormatting GetFormat() const { return m_eFormat; }
    EGuiOrientation GetOrientation() const { return m_eOrientation; }
    bool IsAllwaysTransparent() const { return m_bAllwaysTransparent; }

private:
    CGraphicsObject* m_pGraphics;
    // Used at read time to localise the text in the root's language.
    CGui* m_pGui;
    CString m_FontName;
    CString m_Text;
    // 0 until the file sets them; as unsigned short they hold only 0 to 65535.
    unsigned short m_nMaxWidth = 0;
    unsigned short m_nMaxHeight = 0;
    // Points as read, turned into vectors for each new box.
    CPoint<int> m_Position{0, 0};
    CPoint<int> m_Border{0, 0};
    bool m_bFixedSize = false;
    // Holds UPPER_LEFT until InitPostRead turns the word below into a value.
    EGuiOrientation m_eOrientation = UPPER_LEFT;
    CString m_OrientationName;
    // FONT_LEFT unless a known format word is read.
    FontFormatting m_eFormat = FONT_LEFT;
    bool m_bAllwaysTransparent = false;
};
