// CMissionaryConstruction: a missionary converting a province to the religion of the country that sent it.
#pragma once

#include <cstdint>

#include "game/province/construction.h"

class CMissionaryConstruction : public CConstruction
{
public:
    // The synchronised generator's call site of the missionary's outcome.
    static constexpr int32_t RANDOM_MISSIONARY = 10;

    CMissionaryConstruction();
    ~CMissionaryConstruction() override;

    // The figure of the country's religion group, "<group>_missionary".
    bool OnCreation() override;
    // One draw decides, whatever follows: success converts the province (and,
    // from a faith that may be annexed, its culture); failure raises a revolt
    // of 1 + base tax / 3. A province of the country's faith stays as it is.
    bool OnFinish() override;
    int32_t GetToken() const override;
    // "MIS_CONST_TIP" with the chance in percent and the finish date.
    CToolTip GetTooltip(CProvince* pProvince) const override;
    // A missionary read from a save works for a country of the game.
    bool IsSound() const override;

    // The country's chance in the province, in whole percent.
    static int32_t GetChancePercent(CCountryTag const& country, CProvince const* pProvince);
};
