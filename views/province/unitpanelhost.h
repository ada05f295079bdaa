// TUnitPanelHost: what the unit panel, the single-unit, reorganisation and leader panels ask of the screen that shows
// them.
#pragma once

#include <cstdint>

#include "game/country/countrytag.h"
#include "views/province/viewwindow.h"

class CProvince;
class CSession;
class CUnit;
class CUpdateable;

// The screen behind the unit panels. Selection requests name units; a null unit stands for everything selected.
class TUnitPanelHost
{
public:
    virtual ~TUnitPanelHost() = default;

    // The GUI root and graphics set the panels make their windows on.
    virtual SViewWindows const& GetPanelWindows() const = 0;
    // The session the panels' commands are posted to; null when there is none.
    virtual CSession* GetSession() = 0;
    // The local player's country.
    virtual CCountryTag GetPlayer() = 0;
    virtual void CenterToProvince(CProvince const* pProvince) const = 0;
    // An interface sound, played unless it is already playing.
    virtual void PlayInterfaceSound(char const* pName) = 0;
    virtual void SelectUnit(CUnit* pUnit) = 0;
    virtual bool IsUnitSelected(CUnit const* pUnit) const = 0;
    // The unit (null: everything) leaves the selection at the screen's next safe point.
    virtual void DeselectUnitAsSoonAsPossible(CUnit* pUnit) = 0;
    virtual int32_t GetAmountSelected() const = 0;
    virtual void ShowReorganise() = 0;
    virtual void HideReorganise() = 0;
    // A dialog handed over: the screen updates it every frame and deletes it once it has ended.
    virtual void AddUpdateable(CUpdateable* pUpdateable) = 0;
    // The domestic panel shows its current tab again on the next frame.
    virtual void ResetView() = 0;
};
