// CEditBox and CEditBoxType: the one-line text input, a GUI object joined to a text buffer, drawn through a text sprite with a blinking cursor.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/list.h"
#include "engine/system/system.h"
#include "engine/text/textbuffer.h"
#include "graphics/gui/guiobject.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/interfacenames.h"
#include "graphics/render/objecttype.h"

class C2dObject;
class CGraphicsObject;

// Read from an "editBoxType" block; it has no parent.
class CEditBoxType : public CGuiType
{
public:
    CEditBoxType(CGraphicsObject& Graphics, CGui& Gui);

    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    CString GetParent() override { return CString(); }
    char const* GetClassName() const override { return "editBoxType"; }

    // A new hidden box in the area (W, H) its orientation is measured in; the caller registers it with the root.
    class CEditBox* Instantiate(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CVector2<int> Area);

    CString const& GetText() const { return m_Text; }
    CString const& GetFontName() const { return m_FontName; }
    CPoint<int> const& GetPosition() const { return m_Position; }
    CPoint<int> const& GetSize() const { return m_Size; }
    CPoint<int> const& GetBorder() const { return m_Border; }
    EGuiOrientation GetOrientation() const { return m_eOrientation; }
    // "password = yes": the box shows a mask character for each character typed.
    bool IsPassword() const { return m_bPassword; }

private:
    CGui* m_pGui;
    CPoint<int> m_Border{0, 0};
    CString m_TextureFile;
    CString m_FontName;
    CString m_Text;
    CPoint<int> m_Position{0, 0};
    CPoint<int> m_Size{0, 0};
    EGuiOrientation m_eOrientation = UPPER_LEFT;
    CString m_OrientationName;
    bool m_bPassword = false;
};

// The edit box as views hold it.
class TEditBox : public CGuiObject
{
public:
    TEditBox(CGuiType* pType, CGui* pGui) : CGuiObject(pType, pGui) {}
    // Focused without touching the cursor or the root.
    virtual void Activate() = 0;
};

// Keys reach the buffer only while the box is shown and focused; Tab, Up,
// Down and the exception characters pass on to the next object.
class CEditBox : public TEditBox, public CTextBuffer
{
public:
    static constexpr int32_t MAX_CHARACTERS = 250;
    // The boxes that lay their text out with the emulation's half-height frames.
    static constexpr char const* CONSOLE_EDIT = interfacenames::CONSOLE_EDIT_BOX;
    static constexpr char const* CHAT_EDIT = interfacenames::CHAT_EDIT_BOX;
    // The blink: visible for the first half of each period.
    static constexpr double BLINK_HALF = 0.5;
    static constexpr double BLINK_PERIOD = 1.0;
    // What a masked box shows in place of each character of its text.
    static constexpr char MASK_CHARACTER = '*';

    CEditBox(CGuiType* pType, CGraphicsObject& Graphics, CGui& Gui, CString const& TextureName,
             CString const& FontName, CVector2<unsigned int> Border, CVector2<short> Position, CString const& Text,
             CString const& TypeName, CVector2<short> Size, C2dObject* pParent, EGuiOrientation eOrientation,
             CVector2<int> Area);
    ~CEditBox() override;

    // CGuiObject
    bool ProcessInput(CInputEvent& Event, CMouse* pMouse) override;
    void Update(CMouse* pMouse) override;
    void KillObject() override;
    void Show() override;
    void Hide() override;
    CVector2<short> GetPosition() override { return m_Position; }
    CVector2<short> GetPositionAtScreen() override;
    void GiveFocus() override;
    void RemoveFocus() override;
    bool CanTakeFocus() override { return m_bShown; }
    void AttachTo(C2dObject* pParent) override;
    char const* GetKindName() const override { return "editbox"; }
    int32_t GetStateForDump() override { return m_bFocused ? 1 : 0; }

    // TEditBox
    void Activate() override { m_bFocused = true; }
    virtual void UpdateInner(CMouse* pMouse);
    virtual CVector2<short> GetOriginalPosition() { return m_StartPosition; }

    void MoveTo(CVector2<short> Position);
    // Lays the cursor's row out again in the text sprite.
    void UpdateEditSprite();
    void SetException(char Character) { m_Exceptions.Append(Character); }
    // A masked box (a password) shows one mask character for each character of its text.
    void SetMasked(bool bMasked);
    bool IsMasked() const { return m_bMasked; }
    // The text as the box draws it: the text itself, or a mask character for each character but line ends.
    CString ShownText(CString const& Text) const;
    void MoveToFront();
    using CGuiObject::MoveToFront;
    CString const& GetFontName() const { return m_FontName; }

    bool IsFocused() const { return m_bFocused; }
    bool IsCursorShown() const;
    C2dObject* GetTextSprite() const { return m_pTextSprite; }
    C2dObject* GetCursor() const { return m_pCursor; }
    // Where the cursor was placed last, in pixels from the parent's corner.
    CVector2<int> GetCursorPlace() const { return m_CursorPlace; }
    // Where the text sprite was placed last, in pixels from the parent's corner.
    CVector2<int> GetTextPlace() const { return m_TextPlace; }

private:
    // Phase 0 in the first half of the period, 1 in the second; the clock restarts at the end.
    int Blink();
    void PlaceCursor();
    CVector2<int> OrientationOffset() const;
    bool IsException(int nKey) const;

    CGraphicsObject* m_pGraphics;
    C2dObject* m_pTextSprite = nullptr;
    C2dObject* m_pCursor = nullptr;
    CString m_FontName;
    CString m_TextureName;
    CVector2<unsigned int> m_Border;
    CVector2<short> m_StartPosition;
    CVector2<short> m_Position;
    CVector2<short> m_Size;
    bool m_bFocused = false;
    int m_nBlinkPhase = 0;
    int m_nPreviousBlinkPhase = 1;
    std::unique_ptr<CClock> m_pClock;
    EGuiOrientation m_eOrientation;
    CVector2<int> m_Area;
    C2dObject* m_pParent;
    bool m_bTextChanged = false;
    bool m_bMasked = false;
    CList<char> m_Exceptions;
    CString m_TypeName;
    CVector2<int> m_CursorPlace{0, 0};
    CVector2<int> m_TextPlace{0, 0};
};
