// CProviceOverview: page 0 of the province panel: the province's figures, population, markers, core shields,
// modifier icons, the page buttons and the missionary box; CConfirmMissionary: the question before a missionary goes.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "graphics/gui/widgetobservers.h"
#include "views/gameui/rz5dialog.h"
#include "views/province/panelwidgets.h"
#include "views/province/subprovinceview.h"

class TButton;
class CCountry;
class CRZIcon;
class CTimedModifier;

class CProviceOverview : public CSubProvinceView
{
public:
    static constexpr char MISSIONARY_WINDOW[] = "send_missionary_window";
    static constexpr char ENVOY_BUTTON[] = "send_envoy_button";
    static constexpr char CORE_POSITION[] = "core_pos";
    static constexpr char CORE_SHIELD[] = "MarketShield";
    static constexpr char MODIFIER_START[] = "province_modifier_start";
    static constexpr char MODIFIER_OFFSET[] = "province_modifier_offset";
    static constexpr char MODIFIER_ICON[] = "province_modifier";
    // Core shields stand this far apart, closer from so many cores on.
    static constexpr int32_t CORE_STEP = 28;
    static constexpr int32_t CORE_STEP_CROWDED = 15;
    static constexpr int32_t CROWDED_CORES = 6;

    CProviceOverview(CProviceView& panel, TWindow* pWindow);
    ~CProviceOverview() override;

    void Show() override;
    void Hide() override;
    void SetProvince(CProvince* pProvince) override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;

    // The envoy button: the question, the button disabled until it is answered no or the page is filled again.
    void Convert();
    void CancelConvert();

    // The growth as the page writes it: "(+3%)", "(0%)", "(-2%)".
    static CString GrowthText(float growth);
    // A chance as the missionary box writes it: 0.125 gives "12.50%".
    static CString ChanceText(CFixedPoint chance);
    // Where the shield of the core at an index goes from the first one's place.
    static int32_t CoreShieldX(int32_t start, int32_t index, int32_t cores);

    CProviceView& GetPanel() const { return m_Panel; }
    // How many times the shields and modifier icons were made, for the frame's bookkeeping.
    int32_t GetRebuilds() const { return m_nRebuilds; }
    std::vector<CRZIcon*> const& GetCoreShields() const { return m_CoreShields; }
    std::vector<CCountryTag> const& GetCoreTags() const { return m_CoreTags; }
    std::vector<CRZIcon*> const& GetModifierIcons() const { return m_ModifierIcons; }
    CString const& GetOccupierName() const { return m_OccupierName; }
    // The text last written into a box of the page; empty when none was.
    CString GetWrittenText(char const* pBox) const;

private:
    bool IsOwn() const;
    bool HasOwner() const;
    bool ControlledByPlayer() const;
    CCountry* Player() const;
    void UpdateCotButton();
    void WriteFigures();
    void WriteMissionaryBox();
    void UpdateResourceA();
    void UpdateReligion();
    void WritePopulation();
    void WriteOccupation();
    bool IconsOutOfDate() const;
    void RebuildIcons();
    void ClearIcons();
    void ShowBuildButtons(bool bShow);
    void UpdateNavyButton(bool bColonyMatters);
    void SetText(char const* pBox, CString const& text);
    void ShowWidget(char const* pName, bool bShow);
    TWindow* MissionaryBox() const;
    TButton* Button(char const* pName) const;
    bool IsDisabled(char const* pButton) const;
    // The tooltips of the rules that need more than a line.
    CToolTip CotTip() const;
    CToolTip MissionaryTip() const;
    CToolTip GrowthTip() const;
    CToolTip CultureTip() const;
    CToolTip CoreTip(CGuiObject const* pObject) const;
    // "CORE_LAST_CONTROL": the latest of the core's owner change and last war with the owner, moved by the years a
    // core lasts.
    CString LastControlText(CCountryTag const& core) const;
    CToolTip ModifierTip(CGuiObject const* pObject) const;
    CToolTip StraitsTip() const;

    CButtonObserverGlue<CProviceOverview> m_EnvoyGlue;
    std::vector<CRZIcon*> m_CoreShields;   // the page window's; killed on each rebuild
    std::vector<CCountryTag> m_CoreTags;
    std::vector<CTimedModifier const*> m_ShownModifiers;
    std::vector<CRZIcon*> m_ModifierIcons; // the page window's; killed on each rebuild
    CProvince const* m_pIconsOf = nullptr; // the province the icons were made for
    CString m_OccupierName;
    int32_t m_nRebuilds = 0;
    panelwidgets::CWrittenTexts m_Written;
};

// "DefaultConfirm" asking whether to send a missionary to the province; yes posts the command, no gives the page its
// button back.
class CConfirmMissionary : public CRZ5Dialog
{
public:
    CConfirmMissionary(CProviceOverview& page, CProvince* pProvince, CRZ5Gui* pGui, CGraphicsSet& set);

    void OnAccept() override;
    void OnDecline() override;
    bool IsValid() override { return m_pProvince != nullptr; }

    CString const& GetDescriptionText() const { return m_Description; }

private:
    CProviceOverview& m_Page;
    CProvince* m_pProvince; // not owned
    CString m_Description;
};
