// CListboxType and CDropDownMenuType: list boxes and drop-down menus as interface definition files declare them.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/maths.h"
#include "engine/core/ternary.h"
#include "engine/data/persistent.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/ownedtypelookup.h"
#include "graphics/render/objecttype.h"

class CGraphicsObject;
class CStandardlistbox;

// Read from a "listBoxType" block. An unset background, position, size or
// border size (a point counts as unset when x or y is 0) is filled from the
// parent chain; "orientation" always counts as set and "step" is not inherited.
class CListboxType : public CGuiType, public CFactory
{
public:
    CListboxType(CGraphicsObject& Graphics, CGui& Gui) : m_pGraphics(&Graphics), m_pGui(&Gui) {}
    CListboxType(CListboxType const&) = delete;
    CListboxType& operator=(CListboxType const&) = delete;
    ~CListboxType() override;

    // "step" and "spacing" are two names of one value.
    void ReadMember(CReader& Reader, int nKey) override;
    using CFactory::Create;
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    CString GetParent() override { return m_Parent; }
    char const* GetClassName() const override { return "listBoxType"; }

    // A new hidden list box the caller registers with the root.
    CStandardlistbox* InstantiateStandardListbox(CGraphicsObject& Graphics, CGui& Gui);
    // A type of the name among the own types, else the parent list box type's; null (logged) without one.
    template<class T>
    T* FindChildType(CString const& Name)
    {
        return guitype::FindOwnedType<T>(*this, &CListboxType::m_Types, m_Parent, *m_pGui, Name,
                                         "names the unknown child");
    }

    CPoint<int> const& GetPosition() const { return m_Position; }
    CString const& GetBackground() const { return m_Background; }
    CPoint<int> const& GetSize() const { return m_Size; }
    CPoint<int> const& GetBorderSize() const { return m_BorderSize; }
    CPoint<int> const& GetScrollbarOffset() const { return m_ScrollbarOffset; }
    EGuiOrientation GetOrientation() const { return StringToOrientation(m_Orientation); }
    // False for a list box the mouse passes through.
    bool CheckMouseOver() const { return !m_bAlwaysTransparent; }
    int32_t GetStep() const { return m_nStep; }
    bool IsHorizontal() const { return m_bHorizontal; }
    CString const& GetScrollbarType() const { return m_ScrollbarType; }
    CString const& GetMemberName() const { return m_MemberName; }
    CString const& GetDropDown() const { return m_DropDown; }
    CString const& GetHeading() const { return m_Heading; }
    // 0 when the file gives none.
    float GetPriority() const { return m_fPriority; }
    CGraphicsObject& GetGraphics() const { return *m_pGraphics; }
    // Whether some inheritable member is still unset.
    bool MemberLeftForParents() const;

private:
    CString m_Orientation;
    CString m_Parent;
    CString m_Background;
    CString m_DropDown;
    CString m_Heading;
    CPoint<int> m_Position{0, 0};
    CPoint<int> m_ScrollbarOffset{0, 0};
    CPoint<int> m_Size{0, 0};
    CPoint<int> m_BorderSize{0, 0};
    float m_fPriority = 0.0f;
    CGraphicsObject* m_pGraphics;
    CGui* m_pGui;
    // Nothing files a type here; kept so that the look-up is the other types' one.
    CTernary<CGuiType*> m_Types;
    int32_t m_nStep = 1;
    bool m_bHorizontal = false;
    CString m_ScrollbarType;
    CString m_MemberName;
    bool m_bAlwaysTransparent = false;
};

// Read from a "dropDownMenuType" block and resolved like the list box type;
// the size and background come only from a parent. Nothing is made from it.
class CDropDownMenuType : public CGuiType, public CFactory
{
public:
    CDropDownMenuType(CGraphicsObject& Graphics, CGui& Gui) : m_pGraphics(&Graphics), m_pGui(&Gui) {}
    CDropDownMenuType(CDropDownMenuType const&) = delete;
    CDropDownMenuType& operator=(CDropDownMenuType const&) = delete;
    ~CDropDownMenuType() override;

    void ReadMember(CReader& Reader, int nKey) override;
    using CFactory::Create;
    // The parent chain, then the orientation name is converted.
    void InitPostRead(CTernary<CGuiType*>* pTypes) override;
    using CGuiType::InitPostRead;
    CString GetParent() override { return m_Parent; }
    char const* GetClassName() const override { return "dropDownMenuType"; }

    template<class T>
    T* FindChildType(CString const& Name)
    {
        return guitype::FindOwnedType<T>(*this, &CDropDownMenuType::m_Types, m_Parent, *m_pGui, Name,
                                         "names the unknown child");
    }

    CString const& GetBackground() const { return m_Background; }
    CString const& GetDropDown() const { return m_DropDown; }
    CString const& GetHeading() const { return m_Heading; }
    CPoint<int> const& GetPosition() const { return m_Position; }
    CPoint<int> const& GetSize() const { return m_Size; }
    float GetPriority() const { return m_fPriority; }
    EGuiOrientation GetOrientation() const { return m_eOrientation; }
    CGraphicsObject& GetGraphics() const { return *m_pGraphics; }
    bool MemberLeftForParents() const;

private:
    CString m_Parent;
    CString m_Background;
    CString m_DropDown;
    CString m_Heading;
    CPoint<int> m_Position{0, 0};
    CPoint<int> m_Size{0, 0};
    float m_fPriority = 0.0f;
    CGraphicsObject* m_pGraphics;
    CGui* m_pGui;
    CTernary<CGuiType*> m_Types;
    CString m_Orientation{"UPPER_LEFT"};
    EGuiOrientation m_eOrientation = UPPER_LEFT;
};
