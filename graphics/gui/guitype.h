// Widget types: the base every type of an interface definition file shares, position types, layouts, and the readers of shared value forms.
#pragma once

#include <cstdint>

#include "engine/core/maths.h"
#include "engine/core/ternary.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "graphics/render/graphicalobject.h"

class CGui;
class CReader;

// A named type read from a block of an interface definition file; resolved
// once against the root's type tree after every file is read.
class CGuiType : public CPersistent
{
public:
    CGuiType() = default;
    ~CGuiType() override;

    // Types are never written.
    void Write(CWriter&) const override {}
    // "name"; any other key is passed over without a message, a block value whole.
    void ReadMember(CReader& Reader, int nKey) override;
    using CPersistent::InitPostRead;

    virtual CString GetName() const { return m_Name; }
    // Fills what the type lacks from its parent chain in the tree.
    virtual void InitPostRead(CTernary<CGuiType*>* pTypes) = 0;
    // The parent type's name; empty without one.
    virtual CString GetParent() = 0;
    // The dump's and the log's word for the type class.
    virtual char const* GetClassName() const = 0;

    void SetName(CString const& Name) { m_Name = Name; }

protected:
    CString m_Name;
};

// A named position that views read by name.
class CPositionType : public CGuiType
{
public:
    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead(CTernary<CGuiType*>*) override {}
    CString GetParent() override { return CString(); }
    char const* GetClassName() const override { return "positionType"; }

    CPoint<int> const& GetPosition() const { return m_Position; }

private:
    CPoint<int> m_Position{0, 0};
};

// A named set of position types; owns them.
class CLayoutType : public CGuiType
{
public:
    CLayoutType() = default;
    CLayoutType(CLayoutType const&) = delete;
    CLayoutType& operator=(CLayoutType const&) = delete;
    ~CLayoutType() override;

    void ReadMember(CReader& Reader, int nKey) override;
    void InitPostRead(CTernary<CGuiType*>*) override {}
    CString GetParent() override { return CString(); }
    char const* GetClassName() const override { return "layout"; }

    CPositionType* GetPositionType(CString const& Name) const { return m_Positions.Get(Name); }

private:
    CTernary<CPositionType*> m_Positions;
    CArray<CPositionType*> m_Owned;
};

namespace guitype
{
// "left" 0, "right" 1, "centre" 2; any other value leaves the format as it was.
void ReadFormat(CReader& Reader, FontFormatting& eFormat);
// A localisation key replaced by its text in the root's language; empty stays empty.
CString LocaliseKey(CString const& Key, CGui* pGui, char const* pSource, int nLine);
// A string with line feeds not allowed.
CString ReadString(CReader& Reader);
// Whether the interface has the named position type; its point into At when it has, At untouched when not.
bool FindPosition(CGui* pGui, char const* pName, CVector2<int>& At);
// The point of the interface's named position type; (0, 0) without the interface or the type.
CVector2<int> PositionOf(CGui* pGui, char const* pName);
} // namespace guitype
