// CPort: where the fleets standing in a coastal land province lie, opening on one sea zone.
#pragma once

#include <cstdint>

#include "game/military/unit.h"
#include "game/province/selectable.h"

class CPort : public CSelectable, public CUnitList
{
public:
    explicit CPort(int32_t seaZone) : m_nSeaZone(seaZone) {}

    int32_t GetSeaZone() const { return m_nSeaZone; }
    void Enter(CUnit* pUnit);
    void Leave(CUnit* pUnit);

    int32_t GetType() const override { return 3; }
    // Something to select: the first fleet.
    bool IsSelectable() const override;
    // The first fleet's tooltip, else "PORT".
    CToolTip GetTooltip(CProvince* pProvince) const override;
    // The port never stays selected: a click selects its next fleet, the local player's first.
    void OnSelect(CSelectionList& selection) override;
    void OnDeSelect() override {}
    bool PerformAction(CProvince*, bool) override { return false; }
    CString GetName() const override { return CString("port"); }

private:
    int32_t m_nSeaZone;
};
