// CBuildArmyView: page 3 of the province panel ("regimental_camp"): the regiments a province can raise, with their
// values, cost and time, two mercenary offers, and the recruitment command of the banner clicked.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/text.h"
#include "engine/data/id.h"
#include "graphics/gui/widgetobservers.h"
#include "views/province/recruitrows.h"

class CCountry;
class CFixedWindow;
class CSubUnitDefinition;

class CBuildArmyView : public CRecruitPage
{
public:
    static constexpr char PAGE_WINDOW[] = "regimental_camp";
    static constexpr char UNIT_ROW[] = "unit";
    static constexpr char MERCENARY_ROW[] = "merc";
    static constexpr char MERCENARY_POSITION[] = "build_merc_offset";
    static constexpr int32_t NUMBER_OF_MERCENARY_ROWS = 2;

    CBuildArmyView(CProviceView& panel, TWindow* pWindow);
    ~CBuildArmyView() override;

    void Show() override;
    void SetProvince(CProvince* pProvince) override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;

    // The banner under the mouse hires its mercenary row's offer.
    void RecruitMerc();
    // The hire of a mercenary row's offer; nothing for a row without one.
    void HireRow(size_t row);
    void UpdateMercs();

    std::vector<CFixedWindow*> const& GetUnitRows() const { return m_Rows; }
    std::vector<CFixedWindow*> const& GetMercenaryRows() const { return m_MercenaryRows; }
    std::vector<CSubUnitDefinition const*> const& GetMercenaryTypes() const { return m_MercenaryTypes; }
    // A hire posted and not yet seen through: the mercenary rows stay hidden meanwhile.
    bool IsHirePending() const;

private:
    CCountry* Player() const;
    CCountry* Owner() const;
    void MakeRows();
    void FillRow(CFixedWindow* pRow, CSubUnitDefinition const& type, CString const& cost, CString const& time) const;
    void ShowRow(CFixedWindow* pRow, bool bShown);
    // What the mercenary offer depends on, compared each frame to refill the rows when it changes.
    int64_t OfferSignature() const;
    CToolTip RowTip(CFixedWindow* pRow, CSubUnitDefinition const* pType, CGuiObject const* pObject,
                    bool bMercenary) const;

    CButtonObserverGlue<CBuildArmyView> m_MercenaryGlue;
    std::vector<float> m_ShownCosts;
    std::vector<CFixedWindow*> m_MercenaryRows; // the page window's
    std::vector<CSubUnitDefinition const*> m_MercenaryTypes;
    std::vector<CFixedWindow*> m_ShownRows;      // re-hidden after the page window shows all its rows
    int64_t m_nOfferSignature = -1;
    // The pending hire: the unit it names, the offers and the day at the click.
    CID m_PendingUnit;
    int32_t m_nPendingOffers = 0;
    int32_t m_nPendingDay = 0;
};
