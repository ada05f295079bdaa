// CButtonType: a button as an interface definition file declares it, from which every button kind is made.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "graphics/gui/guitype.h"
#include "graphics/render/objecttype.h"

class C2dObject;
class CButtonDrag;
class CButtonDragResizeable;
class CButtonStandard;
class CCheckBox;
class CGraphicsObject;
class CMultiSpriteButton;
class CTrack;

// One record serves every button kind: the container that lists it decides
// what is made from it. Missing sprite and tooltip keys come from the parent
// chain; the position never does.
class CButtonType : public CGuiType
{
public:
    static constexpr char NO_TOOLTIP[] = "NOTOOLTIP";
    static constexpr char MISSING_TOOLTIP[] = "Please add Text";
    static constexpr char MISSING_DELAYED_TOOLTIP[] = "Please add Text To the delayTooltip";

    CButtonType(CGraphicsObject& Graphics, CGui& Gui);

    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    CString GetParent() override { return m_Parent; }
    char const* GetClassName() const override { return "guiButtonType"; }

    CString const& GetOverSoundName() const { return m_OverSound; }
    CString const& GetUpSoundName() const { return m_UpSound; }
    CString const& GetDownSoundName() const { return m_DownSound; }
    CString const& GetClickSoundName() const { return m_ClickSound; }
    // The keys localised in the root's current language; empty for an empty key.
    CString GetTooltipTextString(CGui& Gui) const;
    CString GetDelayedTooltipTextString(CGui& Gui) const;

    // The parent resolution's access by key id.
    bool Valid(int nKey) const;
    void SetStringValue(int nKey, void const* pValue);
    void const* GetStringValue(int nKey) const;
    bool ElementLeft() const;

    // Each makes a new object the caller registers with the root; the area is
    // what the orientation refers to. A standard button with neither a sprite
    // nor a text with a font is not made (logged): null.
    CButtonStandard* InstantiateStandardButton(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent,
                                               CVector2<int> Area);
    CCheckBox* InstansiateCheckBox(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CVector2<int> Area);
    CMultiSpriteButton* InstantiateMultiSpriteButton(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent,
                                                     CVector2<int> Area);
    CButtonDrag* InstantiateButtonDrag(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CVector2<int> Area);
    CButtonDragResizeable* InstantiateButtonDragResizeable(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent,
                                                           CVector2<int> Area);
    CTrack* InstantiateTrack(CGraphicsObject& Graphics, CGui& Gui, C2dObject* pParent, CVector2<int> Area);

    CString const& GetSpriteName() const { return m_SpriteName; }
    CString const& GetFontName() const { return m_FontName; }
    CString const& GetText() const { return m_Text; }
    CString const& GetTooltipBoxType() const { return m_TooltipBox; }
    CString const& GetTooltipTextKey() const { return m_TooltipText; }
    CString const& GetDelayedTooltipTextKey() const { return m_DelayedTooltipText; }
    CString const& GetShortcutName() const { return m_Shortcut; }
    CPoint<int> const& GetPosition() const { return m_Position; }
    CPoint<int> const& GetSize() const { return m_Size; }
    EGuiOrientation GetOrientation() const { return m_eOrientation; }
    FontFormatting GetFormat() const { return m_eFormat; }

private:
    CString* StringField(int nKey);
    CString const* StringField(int nKey) const;
    bool CanMakeStandardButton() const;

    CGui* m_pGui;
    CArray<int> m_InheritedKeys;
    CString m_UpSprite;
    CString m_DownSprite;
    CString m_FontName;
    CString m_OverSprite;
    CString m_DisabledSprite;
    CString m_SpriteName;
    CString m_TooltipBox;
    CString m_Parent;
    CString m_OverSound;
    CString m_ClickSound;
    CString m_DownSound;
    CString m_UpSound;
    CString m_ClickScript;
    CString m_Shortcut;
    CString m_Text;
    CString m_TooltipText;
    CString m_DelayedTooltipText;
    CPoint<int> m_Position{0, 0};
    CString m_OrientationName{"UPPER_LEFT"};
    EGuiOrientation m_eOrientation = UPPER_LEFT;
    CGraphicsObject* m_pGraphics;
    CPoint<int> m_Size{0, 0};
    FontFormatting m_eFormat = FONT_CENTRE;
};
