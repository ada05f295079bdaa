// The screen's idler as its selection and unit views see it: the hosts it hands them.
#pragma once

#include "views/ingame/ingameidler.h"
#include "views/ingame/unitviews.h"
#include "views/province/provinceview.h"

// The selection's view of the screen.
class CInGameIdler::CSelectionHost : public TSelectionHost
{
public:
    // Holds a reference, so the idler must outlive the host. Every method forwards to the idler's
    // members or methods.
    explicit CSelectionHost(CInGameIdler& idler) : m_Idler(idler) {}

    CCountryTag GetPlayer() override { return m_Idler.GetPlayer(); }
    CVector3<float> GetMouseMapPoint() override { return m_Idler.MouseMapPoint(); }
    SMapPick PickUnderMouse() override { return m_Idler.PickUnderMouse(); }
    // False both when there is no unit-views object and when it holds no views.
    bool HasUnitViews() const override
    {
        return m_Idler.m_pUnitViews != nullptr && !m_Idler.m_pUnitViews->GetUnitViews().empty();
    }
    // Closes the domestic panel through ToggleCountry only when it is open, since the toggle would
    // otherwise open it.
    void ClearSelectionViews() override
    {
        if (m_Idler.m_pUnitViews != nullptr)
        {
            m_Idler.m_pUnitViews->DeleteAllUnitViews();
        }
        m_Idler.HidePeace();
        if (m_Idler.IsDomesticPanelOpen())
        {
            m_Idler.ToggleCountry();
        }
    }
    void AddUnitView(CUnit* pUnit) override { m_Idler.AddUnitView(pUnit); }
    void RemoveUnitView(CUnit* pUnit) override { m_Idler.RemoveUnitView(pUnit); }
    void SetCityView(CProvince* pProvince) override { m_Idler.SetCityView(pProvince); }
    // This calls the idler's static sound helper. It plays only a known sound that is not already
    // playing.
    void PlayInterfaceSound(char const* pName) override { CInGameIdler::PlayInterfaceSound(pName); }

private:
    CInGameIdler& m_Idler;
};

// The unit views' view of the screen.
class CInGameIdler::CUnitViewsHost : public TUnitViewsHost
{
public:
    explicit CUnitViewsHost(CInGameIdler& idler) : m_Idler(idler) {}

    CSession* GetSession() override { return m_Idler.GetSession(); }
    void CenterToProvince(CProvince const* pProvince) const override { m_Idler.CenterToProvince(pProvince); }
    void PlayInterfaceSound(char const* pName) override { CInGameIdler::PlayInterfaceSound(pName); }
    // The chat list keeps its place until the chat is built.
    void MoveChatListBesideUnits(bool /*beside*/) override {}
    void PlaceProposalIcons() override { m_Idler.PlaceDiploIcons(); }
    // The icons are placed with the ICONS_BESIDE layout, offset by the units' panel width.
    void PlaceProposalIconsBeside(int32_t width) override
    {
        m_Idler.PlaceDiploIconsBy(CInGameIdler::ICONS_BESIDE, width);
    }
    // Clears the screen for a battle. The province view, domestic panel, empire and papacy windows
    // and in-game menu all close. The domestic panel is toggled only if it is open.
    void HideViewsForFight() override
    {
        m_Idler.HideProvinceView();
        if (m_Idler.IsDomesticPanelOpen())
        {
            m_Idler.ToggleCountry();
        }
        m_Idler.HideHRE();
        m_Idler.HidePapacy();
        m_Idler.CloseIngameMenu();
    }
    CCountryTag GetPlayer() override { return m_Idler.GetPlayer(); }
    void AddUpdateable(CUpdateable* pUpdateable) override { m_Idler.AddUpdateable(pUpdateable); }
    void ResetView() override { m_Idler.ResetView(); }

private:
    CInGameIdler& m_Idler;
};

// The map tooltip's view of the screen: the interface under the mouse, the province panel, the map and the minimap.
class CInGameIdler::CMapTooltipHost : public TMapTooltipHost
{
public:
    explicit CMapTooltipHost(CInGameIdler& idler) : m_Idler(idler) {}

    CVector2<float> GetMouseScreenPosition() const override { return m_Idler.MouseScreenPosition(); }
    CGuiObject* GetGuiObjectUnderMouse() const override;
    CToolTip GetInterfaceToolTipOf(CGuiObject* pObject) override;
    // Guards every province-view call below. Without the view, the tooltip calls return a default
    // CToolTip and the queries return false.
    bool HasProvinceView() const override { return m_Idler.m_pProvinceView != nullptr; }
    bool IsProvinceViewShown() const override { return HasProvinceView() && m_Idler.m_pProvinceView->IsShown(); }
    bool IsMouseOverCityBuilding() const override
    {
        return HasProvinceView() && m_Idler.m_pProvinceView->IsMouseOver();
    }
    CToolTip GetCityViewToolTip() override
    {
        return HasProvinceView() ? m_Idler.m_pProvinceView->GetToolTip() : CToolTip();
    }
    bool GetProvincePanelBackground(CVector2<short>& position, CVector2<short>& size) const override
    {
        // Short-circuiting leaves position and size untouched when there is no view. The caller
        // may read them only when true is returned.
        return HasProvinceView() && m_Idler.m_pProvinceView->GetMainWindowPositionSize(position, size);
    }
    CSelectable* GetSelectableUnderMouse(CVector2<float> const& mouse, bool& noUsableTerrain) override;
    CProvinceTemplate const* GetProvinceTemplateUnderMouse() override;
    bool GetMinimapScreenPosition(CVector2<short>& position) const override;
    bool InTutorial() const override { return m_Idler.InTutorial(); }

private:
    CInGameIdler& m_Idler;
};

// The tutorial's view of the screen: the idler's panels, windows, selection and camera; the province panel's pages go
// to the province view.
class CInGameIdler::CTutorialHost : public TTutorialViews
{
public:
    explicit CTutorialHost(CInGameIdler& idler) : m_Idler(idler) {}

    void DeselectAll() override { m_Idler.DeselectAll(); }
    void SelectProvince(CProvince* pProvince) override { m_Idler.SelectProvince(pProvince); }
    void SelectUnit(CUnit* pUnit) override { m_Idler.SelectUnit(pUnit); }
    bool IsOutlinerShown() const override;
    void ShowOutliner() override;
    void HideOutliner() override;
    void HideCityView() override { m_Idler.HideCityView(); }
    void HideHREView() override { m_Idler.HideHRE(); }
    void HidePeace() override { m_Idler.HidePeace(); }
    void HidePapacy() override { m_Idler.HidePapacy(); }
    bool IsMessageLogShown() const override;
    void OpenLog() override { m_Idler.OpenLog(); }
    bool IsCountryPanelOpen() const override { return m_Idler.IsDomesticPanelOpen(); }
    void ToggleCountry() override { m_Idler.ToggleCountry(); }
    void ViewOverview() override { m_Idler.ViewOverview(); }
    void ViewEconomy() override { m_Idler.ViewEconomy(); }
    void ViewPolicies() override { m_Idler.ViewPolicies(); }
    void ViewMilitary() override { m_Idler.ViewMilitary(); }
    void ViewCourt() override { m_Idler.ViewCourt(); }
    void ViewReligion() override { m_Idler.ViewReligion(); }
    void ViewLeader() override { m_Idler.ViewLeader(); }
    void ShowHRE() override { m_Idler.ShowHRE(); }
    void ShowPapacy() override { m_Idler.ShowPapacy(); }
    void ShowPeace() override { m_Idler.ShowPeace(); }
    void OpenStatisticsLedger() override { m_Idler.OpenStatisticsLedger(); }
    // Province-panel pages go through WithProvinceView, so a tutorial step asking for a page while
    // no province view exists does nothing.
    void ShowBuildBuildingsView() override { WithProvinceView(&CProviceView::ShowBuildBuildingsView); }
    void ShowBuildArmyView() override { WithProvinceView(&CProviceView::ShowBuildArmyView); }
    void ShowBuildNavyView() override { WithProvinceView(&CProviceView::ShowBuildNavyView); }
    void ShowCotView() override { WithProvinceView(&CProviceView::ShowCotView); }
    void ShowSendSpies() override { WithProvinceView(&CProviceView::ShowSendSpies); }
    void MapModeTerrain() override { m_Idler.MapModeTerrain(); }
    void MapModePolitical() override { m_Idler.MapModePolitical(); }
    void MapModeReligion() override { m_Idler.MapModeReligion(); }
    void MapModeEmpire() override { m_Idler.MapModeEmpire(); }
    void MapModeTrade() override { m_Idler.MapModeTrade(); }
    void MapModeDiplomacy() override { m_Idler.MapModeDiplomacy(); }
    CRZ5Camera* GetCamera() const override { return m_Idler.GetCamera(); }

private:
    // Calls the given page method on the object owned by the idler's province-view pointer, but
    // only if one exists.
    void WithProvinceView(void (CProviceView::*pPage)())
    {
        if (m_Idler.m_pProvinceView != nullptr)
        {
            (m_Idler.m_pProvinceView.get()->*pPage)();
        }
    }

    CInGameIdler& m_Idler;
};
