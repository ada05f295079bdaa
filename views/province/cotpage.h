// CCenterOfTradeView: page 1 of the province panel: who trades in the shown centre of trade, a shield per country
// in rows by its number of merchants, the centre's figures, the player's merchants on their way and the button that
// sends one; CProvComparator: the order of a centre's provinces by trade value.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "graphics/gui/widgetobservers.h"
#include "views/province/panelwidgets.h"
#include "views/province/subprovinceview.h"

class CCenterOfTrade;
class CCountry;
class CRZIcon;

// True when a's trade value is strictly lower than b's (single-precision), so that a sorted insertion from the tail
// puts the highest first and a new province behind those of equal value already in the list.
struct CProvComparator
{
    bool operator()(CProvince const* a, CProvince const* b) const;
};

class CCenterOfTradeView : public CSubProvinceView
{
public:
    static constexpr char BACK_BUTTON[] = "Back_Button";
    static constexpr char SEND_BUTTON[] = "send_merchant_button";
    static constexpr char TOTAL_VALUE[] = "totalvalueoftrade_value";
    static constexpr char OUR_VALUE[] = "valueofourtrade_value";
    static constexpr char COST[] = "merchant_cost";
    static constexpr char CHANCE[] = "merchant_successchance";
    static constexpr char FREE_SLOTS[] = "free_slots";
    static constexpr char ENROUTE_LABEL[] = "merchantsenroute_label";
    static constexpr char ENROUTE_ICON[] = "icon_enroute_merchant";
    static constexpr char SHIELD_TYPE[] = "MarketShield";
    static constexpr char ENROUTE_TYPE[] = "merchant_en_route";
    static constexpr char MONOPOLY_POSITION[] = "merchants_level_0";
    static constexpr char ROW_POSITION[] = "merchants_level_";
    static constexpr char ENROUTE_START[] = "merchant_en_route_start";
    static constexpr char ENROUTE_OFFSET[] = "merchant_en_route_offset";
    // The step between shields before any row is crowded, and for rows of 10 to 14 and of 15 or more countries.
    static constexpr int32_t WIDE_STEP = 23;
    static constexpr int32_t MIDDLE_STEP = 15;
    static constexpr int32_t NARROW_STEP = 10;
    // More rows or slots than a centre can sensibly show are refused like negative ones.
    static constexpr int32_t MAX_LEVELS = 64;
    static constexpr int32_t MAX_SLOTS = 512;
    // A centre listing more provinces than this shows LISTED_PROVINCES and sums the rest.
    static constexpr int32_t ALL_PROVINCES_BELOW = 25;
    static constexpr int32_t LISTED_PROVINCES = 20;

    // One shield: its row (row r stands for countries with L - r merchants, row 0 for the monopoly) and slot.
    struct SShield
    {
        int32_t m_nRow = 0;
        int32_t m_nSlot = 0;
        CRZIcon* m_pIcon = nullptr; // the page window's; null without a screen
        bool m_bShown = false;
        bool m_bEmbargoed = false;
        CCountryTag m_Country;
        CVector2<int> m_Position;
    };

    CCenterOfTradeView(CProviceView& panel, TWindow* pWindow);
    ~CCenterOfTradeView() override;

    void Show() override;
    void Hide() override;
    void SetProvince(CProvince* pProvince) override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;

    // Buttons, shields and figures; only while shown.
    void UpdateView();
    // The player's merchants on their way; only while the page window is visible.
    void UpdateEnroute();
    // Places the shields of rows 1 .. L - 1 by how many countries each row shows.
    void RearrangeIcons();
    // One send-merchant command for the centre, when the player may send one.
    void SendMerchant();
    // The overview of the province shown before the centre.
    void Back();

    // The number of shields of each row for L merchants at most per country and S slots: row 0 one, row r
    // trunc(S / (L - r)). Empty for L < 1, S < 0 or either past its limit.
    static std::vector<int32_t> RowSizes(int32_t monopoly, int32_t slots);
    // The step of each row from the countries it shows: 10 from 15 on, 15 from 10 on, else the step of the row
    // before (23 at first). Row 0 (the monopoly) takes no step and gives 0.
    static std::vector<int32_t> RowSteps(std::vector<int32_t> const& sizes, std::vector<int32_t> const& countries);
    // The lines of the centre's province list, highest trade value first: every province when there are fewer than
    // 25, else the first 20 and a line for the rest when their sum is above 0.
    static CString ProvinceList(CCenterOfTrade const& center);
    // The free-slot text for S slots and a total of merchants.
    static CString FreeSlotText(int32_t slots, int32_t total);

    int32_t GetMonopoly() const { return m_nMonopoly; }
    int32_t GetSlots() const { return m_nSlots; }
    std::vector<std::vector<SShield>> const& GetShields() const { return m_Shields; }
    std::vector<std::vector<CCountryTag>> const& GetCountryRows() const { return m_CountryRows; }
    std::vector<CRZIcon*> const& GetEnrouteIcons() const { return m_EnrouteIcons; }
    int32_t GetEnroute() const { return m_nEnroute; }
    int32_t GetShownEnrouteIcons() const { return m_nShownEnrouteIcons; }
    bool IsEnrouteLabelShown() const { return m_bEnrouteLabel; }
    bool IsSendEnabled() const { return m_bSendEnabled; }
    int32_t GetFreeSlotWrites() const { return m_nFreeSlotWrites; }
    // The text last written into a box of the page; empty when none was.
    CString GetWrittenText(char const* pBox) const;
    // The shield of an icon; null for another object.
    SShield const* FindShield(CGuiObject const* pObject) const;

private:
    CCenterOfTrade* Center() const;
    CCountry* Player() const;
    bool MayPlace() const;
    bool WindowVisible() const;
    void MakeShields();
    void MakeEnrouteIcons();
    void HideShields();
    void FillShields();
    void WriteFigures();
    void WriteFreeSlots(int32_t total);
    void SetSendButton(bool bEnabled);
    void SetText(char const* pBox, CString const& text);
    CToolTip ShieldTip(SShield const& shield) const;
    CToolTip SendTip() const;
    CToolTip EnrouteTip(size_t index) const;

    CButtonObserverGlue<CCenterOfTradeView> m_BackGlue;
    CButtonObserverGlue<CCenterOfTradeView> m_SendGlue;
    int32_t m_nMonopoly = 0;
    int32_t m_nSlots = 0;
    std::vector<std::vector<SShield>> m_Shields;
    std::vector<std::vector<CCountryTag>> m_CountryRows;
    std::vector<CRZIcon*> m_EnrouteIcons; // the page window's
    bool m_bPageShown = false;
    int32_t m_nEnroute = 0;
    int32_t m_nShownEnrouteIcons = 0;
    bool m_bEnrouteLabel = false;
    int32_t m_nKnownTotal = 0;
    bool m_bSendEnabled = false;
    int32_t m_nFreeSlotWrites = 0;
    panelwidgets::CWrittenTexts m_Written;
};
