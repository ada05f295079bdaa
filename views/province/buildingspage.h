// CBuildBuildingsView: page 2 of the province panel: a picture button per building, manufactory and the next fort
// level, with an overlay telling what stands in the way; CConfirmBuilding: the question before a marked building.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/text.h"
#include "graphics/gui/widgetobservers.h"
#include "views/gameui/rz5dialog.h"
#include "views/province/subprovinceview.h"

class CBuilding;
class CButtonStandard;
class CCountry;
class CRZIcon;
class CRZ5Idler;

class CBuildBuildingsView : public CSubProvinceView
{
public:
    static constexpr char BACK_BUTTON[] = "Back_Button";
    static constexpr char BUTTON_TYPE[] = "build_building_button";
    static constexpr char OVERLAY_TYPE[] = "building_overlay";
    static constexpr char FIRST_MANUFACTORY[] = "refinery";
    static constexpr char FIRST_FORT[] = "fort1";
    // What the overlay of a slot shows.
    enum EOverlay : int32_t
    {
        OVERLAY_NO_TECHNOLOGY = 1,
        OVERLAY_BUILT = 2,
        OVERLAY_UNDER_WAY = 3,
        OVERLAY_AVAILABLE = 4
    };
    // One slot: the building it stands for (the fort slot: FORT_SLOT), its button and overlay when there is a screen.
    static constexpr int32_t FORT_SLOT = -1;
    struct SSlot
    {
        int32_t m_nBuilding = 0;
        int32_t m_nRow = 0;
        CButtonStandard* m_pButton = nullptr; // the page window's
        CRZIcon* m_pOverlay = nullptr;        // the page window's
        // As the last Update left them.
        int32_t m_nShown = -1;
        bool m_bEnabled = false;
        int32_t m_nOverlay = OVERLAY_AVAILABLE;
    };

    CBuildBuildingsView(CProviceView& panel, TWindow* pWindow);
    ~CBuildBuildingsView() override;

    void Show() override;
    void SetProvince(CProvince* pProvince) override { m_pProvince = pProvince; }
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;

    void Back();
    // A build button clicked: the slot under the mouse orders its building.
    void Build();
    // Orders the building of a slot: its command, or the question first where the building asks for it.
    void BuildSlot(size_t slot);

    // The slots' buildings row by row: ordinary buildings split into two rows (the first of (R - 1) / 2 or R / 2),
    // the fort slot closing the second row, the manufactories the third; R the first manufactory, F the first fort.
    static std::vector<SSlot> LayOut(int32_t firstManufactory, int32_t firstFort);
    std::vector<SSlot> const& GetSlots() const { return m_Slots; }
    // The building a slot stands for now; null without one.
    CBuilding const* SlotBuilding(SSlot const& slot) const;
    // The tooltip of a building for the shown province.
    CToolTip BuildingTip(CBuilding const* pBuilding) const;

private:
    CCountry* Player() const;
    CCountry* Owner() const;
    void MakeSlots();
    void UpdateSlot(SSlot& slot);

    CButtonObserverGlue<CBuildBuildingsView> m_BackGlue;
    CButtonObserverGlue<CBuildBuildingsView> m_BuildGlue;
    std::vector<SSlot> m_Slots;
};

// "DefaultConfirm" asking whether to build a building in a province; yes posts the command.
class CConfirmBuilding : public CRZ5Dialog
{
public:
    CConfirmBuilding(CRZ5Idler& idler, CBuilding const* pBuilding, CProvince* pProvince, CRZ5Gui* pGui,
                     CGraphicsSet& set);

    void OnAccept() override;
    bool IsValid() override { return m_pBuilding != nullptr && m_pProvince != nullptr; }

    CString const& GetDescriptionText() const { return m_Description; }

private:
    CRZ5Idler& m_Idler;
    CBuilding const* m_pBuilding; // not owned
    CProvince* m_pProvince;       // not owned
    CString m_Description;
};
