// CNavyOption: one ship's row in a naval battle's ship lists: its name, type picture and strength.
#pragma once

#include "engine/core/reference.h"
#include "engine/gui/tooltip.h"
#include "graphics/gui/standardlistbox.h"

class CGraphicsSet;
class CGui;
class CGuiObject;
class CSubUnit;

// The row keeps its ship by identity: a ship that sank is never read again.
class CNavyOption : public CStandardlistboxItem
{
public:
    static constexpr char WINDOW_TYPE[] = "ship_unit";
    static constexpr char SCOPE[] = "navy_option";

    CNavyOption(CSubUnit const* pShip, CGui& gui, CGraphicsSet& set);
    ~CNavyOption() override;

    using CStandardlistboxItem::Update;
    // The strength text of the ship as it stands; left as it was once the ship is gone.
    void Update() override;
    // True for the row's "ship_name" and "navy_icon" alone.
    bool HasGuiObject(CGuiObject const* pObject) const;
    CToolTip GetToolTip() const;
    CSubUnit* GetShip() const { return m_Ship.GetPtr(); }

    // "\xA7Y", the strength in percent without decimals, "%\xA7W": 0.85 gives "\xA7Y85%\xA7W".
    static CString StrengthText(CFixedPoint strength);

private:
    CRef<CSubUnit> m_Ship;
};
