// The screen's idler as its selection and unit views see it: the hosts it hands them.
#pragma once

#include "views/ingame/ingameidler.h"

// The selection's view of the screen.
class CInGameIdler::CSelectionHost : public TSelectionHost
{
public:
    explicit CSelectionHost(CInGameIdler& idler) : m_Idler(idler) {}

    CCountryTag GetPlayer() override { return m_Idler.GetPlayer(); }
    CVector3<float> GetMouseMapPoint() override { return m_Idler.MouseMapPoint(); }
    SMapPick PickUnderMouse() override { return m_Idler.PickUnderMouse(); }
    bool HasUnitViews() const override
    {
        return m_Idler.m_pUnitViews != nullptr && !m_Idler.m_pUnitViews->GetUnitViews().empty();
    }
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
    // The province panel comes with the city and province views.
    void SetCityView(CProvince* /*pProvince*/) override {}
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
    void PlaceProposalIconsBeside(int32_t width) override { m_Idler.PlaceDiploIcons(width); }
    void HideViewsForFight() override
    {
        if (m_Idler.IsDomesticPanelOpen())
        {
            m_Idler.ToggleCountry();
        }
        m_Idler.HideHRE();
        m_Idler.HidePapacy();
        m_Idler.CloseIngameMenu();
    }

private:
    CInGameIdler& m_Idler;
};
