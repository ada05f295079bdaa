// CBuildNavyView: page 4 of the province panel ("shipyard"): the ships a port can build, with hull, cannons, speed,
// cost and time, and the construction command of the banner clicked.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/text.h"
#include "graphics/gui/widgetobservers.h"
#include "views/province/subprovinceview.h"

class CCountry;
class CFixedWindow;
class CSubUnitDefinition;

class CBuildNavyView : public CSubProvinceView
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

    void Back();
    // The banner under the mouse builds its row's ship.
    void Recruit();
    void RecruitRow(size_t row);

    std::vector<CFixedWindow*> const& GetShipRows() const { return m_ShipRows; }
    std::vector<CSubUnitDefinition const*> const& GetOfferedTypes() const { return m_OfferedTypes; }

private:
    CCountry* Player() const;
    CCountry* Owner() const;
    void MakeRows();
    CToolTip RowTip(CFixedWindow* pRow, CSubUnitDefinition const* pType, CGuiObject const* pObject) const;
    CString ShipReason(CSubUnitDefinition const& type) const;
    CString NameReason(CSubUnitDefinition const& type) const;

    CButtonObserverGlue<CBuildNavyView> m_BackGlue;
    CButtonObserverGlue<CBuildNavyView> m_RecruitGlue;
    std::vector<CFixedWindow*> m_ShipRows; // the page window's
    std::vector<CSubUnitDefinition const*> m_OfferedTypes;
    std::vector<float> m_ShownCosts;
};
