// CMilitaryView: the domestic panel's military tab: the forces by unit type, totals against the force limits,
// morale, the two maintenance sliders and the choice of the preferred land unit types (CSelectNewUnitType rows).
#pragma once

#include <array>
#include <cstdint>

#include "engine/core/text.h"
#include "game/military/subunit.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/country/countryview.h"

class CCountry;
class CFixedWindow;
class CScrollbar;

namespace militarytab
{
// The icon frame of a morale: 0.85 of it, truncated, at most 6.
int32_t MoraleFrame(CFixedPoint morale);
// A maintenance figure as the tab writes it ("%.1f" of the cost at the slider's position / 100).
CString MaintenanceText(CFixedPoint cost);
// The "MIL_VIEW_MAINT" tooltip's extra cost: the factor times 100, one decimal.
CString ExtraCostText(CFixedPoint factor);
} // namespace militarytab

class CMilitaryView;

// A row of the unit type selection ("domesticpanel_unit_selection_entry"): one definition the player may prefer.
class CSelectNewUnitType : public CStandardlistboxItem
{
public:
    CSelectNewUnitType(CInGameIdler& idler, CSubUnitDefinition const* pDefinition);
    ~CSelectNewUnitType() override = default;

    // Posts the definition as the player's preferred one of its type.
    void Select() override;
    // The row's name box or one of its six rating icons (not its button).
    bool HasGuiObject(CGuiObject const* pObject) const;
    CToolTip GetToolTip(CGuiObject const* pObject) const;
    CSubUnitDefinition const* GetDefinition() const { return m_pDefinition; }

private:
    CButtonObserverGlue<CSelectNewUnitType> m_Glue;
    CSubUnitDefinition const* m_pDefinition;
    CInGameIdler* m_pIdler;
};

class CMilitaryView : public CCountryView
{
public:
    static constexpr char SCOPE[] = "military_view";

    explicit CMilitaryView(CInGameIdler& idler);
    ~CMilitaryView() override;

    void Show() override;
    void Hide() override;
    // Posts the maintenance sliders when the player moved one since the tab was shown.
    void AtClose() override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;
    char const* GetName() const override { return "MILITARY"; }

    // A land type button: the selection of that type's definitions; back to the tab.
    void UnitChange();
    void BackFromUnitChange();

    CFixedWindow* Window() const;
    CFixedWindow* SelectionWindow() const;
    bool IsShownFlag() const { return m_bShown; }

private:
    CCountry* Player() const;
    CScrollbar* Slider(char const* pName) const;
    void Bind(CFixedWindow* pWindow, char const* pWindowName, char const* pButton,
              CButtonObserverGlue<CMilitaryView>& glue);
    CToolTip MaintenanceTooltip(bool bLand) const;

    CButtonObserverGlue<CMilitaryView> m_UnitChangeGlue;
    CButtonObserverGlue<CMilitaryView> m_BackGlue;
    std::array<CSubUnitDefinition const*, NO_OF_SUBUNIT_TYPES> m_Preferred{};
    bool m_bShown = false;
    // The slider positions Show set: a close with the sliders there changes nothing.
    float m_fShownLand = 0.0f;
    float m_fShownNaval = 0.0f;
};
