// CBuildNavyView: page 4 of the province panel ("shipyard"): the ships a port can build, with hull, cannons, speed,
// cost and time, and the construction command of the banner clicked.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/text.h"
#include "graphics/gui/widgetobservers.h"
#include "views/province/recruitrows.h"

class CCountry;
class CFixedWindow;
class CSubUnitDefinition;

class CBuildNavyView : public CRecruitPage
{
public:
    static constexpr char PAGE_WINDOW[] = "shipyard";
    static constexpr char SHIP_ROW[] = "naval_unit";

    // The frames of the value icons: hull / 10 + 1, cannons / 20 + 1, speed / 2 + 1 (integer divisions).
    static int32_t HullFrame(int32_t hull) { return hull / 10 + 1; }
    static int32_t CannonFrame(int32_t cannons) { return cannons / 20 + 1; }
    static int32_t SpeedFrame(int32_t speed) { return speed / 2 + 1; }

    CBuildNavyView(CProviceView& panel, TWindow* pWindow);
    ~CBuildNavyView() override;

    void Show() override;
    void SetProvince(CProvince* pProvince) override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;

    std::vector<CFixedWindow*> const& GetShipRows() const { return m_Rows; }

private:
    CCountry* Player() const;
    CCountry* Owner() const;
    void MakeRows();
    CToolTip RowTip(CFixedWindow* pRow, CSubUnitDefinition const* pType, CGuiObject const* pObject) const;
    CString ShipReason(CSubUnitDefinition const& type) const;
    CString NameReason(CSubUnitDefinition const& type) const;

    std::vector<float> m_ShownCosts;
};
