// The dialogs in which the player sets up an offer to the country of the foreign-country page: a loan, war subsidies
// and the sale of a province, each with a slider for the money.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/country/countrytag.h"

#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/gameui/rz5dialog.h"

class CCheckBox;
class CDiplomacyView;
class COfferLoan;
class CProvince;
class CScrollbar;
class CSellProvince;
class CSession;
class CWarSubsidy;

namespace offerdialogs
{
inline constexpr char MONEY_SLIDER[] = "money_slider";
inline constexpr char MONEY_VALUE[] = "money_value";
inline constexpr char CHANCE_BOX[] = "chance_string";
inline constexpr char DURATION_VALUE[] = "duration_value";
inline constexpr char INCREASE_DURATION[] = "increase_duration_button";
inline constexpr char DECREASE_DURATION[] = "decrease_duration_button";

// A share in percent of a sum, in single precision, truncated toward zero.
int32_t ShareOf(float sum, float percent);
// One step of a value that runs from low to high and wraps past either end: past high to low, below low to high.
int32_t WrapStep(int32_t value, int32_t step, int32_t low, int32_t high);
// A duration as the dialogs show it: the months and the localised "MONTHS".
CString MonthsText(int32_t months);
} // namespace offerdialogs

// The base of the three: the page that opened it, the session the offer goes to, the slider's value, and the text
// boxes written by name. It stays open while the page is shown.
class COfferDialog : public CRZ5Dialog
{
public:
    bool IsValid() override;

    // The slider's value; 0 without the slider.
    float SliderValue() const;
    CDiplomacyView& GetView() const { return *m_pView; }

protected:
    COfferDialog(CRZ5Gui& gui, CGraphicsSet& set, CSession* pSession, char const* pType, CDiplomacyView& view);

    void SetText(char const* pBox, CString const& text);
    // Binds the glue to the window's button of that name (reported when missing); the dialog's glues leave their
    // buttons as they go.
    template<class T>
    void Bind(char const* pButton, CButtonObserverGlue<T>& glue);
    CSession* GetSession() const { return m_pSession; }

private:
    CSession* m_pSession;    // not owned
    CDiplomacyView* m_pView; // not owned
};

// A loan of a share of the treasury ("OfferLoanDialog"): interest 1 to 20 %, starting at 10, and duration 1 to 25
// months, starting at 6, each wrapping; the chance is worked out again when the amount or a term changes. Agree is
// open only for an amount of at least 1, the least a loan may carry.
class CRequestLoanDialog final : public COfferDialog
{
public:
    static constexpr char DIALOG_TYPE[] = "OfferLoanDialog";
    static constexpr char INTEREST_VALUE[] = "intrest_value";
    static constexpr int32_t START_INTEREST = 10;
    static constexpr int32_t START_DURATION = 6;
    static constexpr int32_t MAX_INTEREST = 20;
    static constexpr int32_t MAX_DURATION = 25;

    CRequestLoanDialog(CRZ5Gui& gui, CGraphicsSet& set, CSession* pSession, COfferLoan const& offer,
                       CDiplomacyView& view);
    ~CRequestLoanDialog() override;

    bool Update() override;
    void OnAccept() override;

    void IncreaseInterest();
    void DecreaseInterest();
    void IncreaseDuration();
    void DecreaseDuration();

    int32_t GetAmount() const { return m_nAmount; }
    int32_t GetInterest() const { return m_nInterest; }
    int32_t GetDuration() const { return m_nDuration; }
    int32_t GetChance() const { return m_nChance; }
    // How often the chance was worked out.
    int32_t GetChanceCount() const { return m_nChanceCount; }
    COfferLoan const& GetOffer() const { return *m_pOffer; }

private:
    int32_t AmountNow() const;
    void WorkOutChance();
    void WriteTerms();

    std::unique_ptr<COfferLoan> m_pOffer;
    CButtonObserverGlue<CRequestLoanDialog> m_IncreaseInterestGlue;
    CButtonObserverGlue<CRequestLoanDialog> m_DecreaseInterestGlue;
    CButtonObserverGlue<CRequestLoanDialog> m_IncreaseDurationGlue;
    CButtonObserverGlue<CRequestLoanDialog> m_DecreaseDurationGlue;
    int32_t m_nAmount = 0;
    int32_t m_nInterest = START_INTEREST;
    int32_t m_nDuration = START_DURATION;
    int32_t m_nChance = 0;
    int32_t m_nChanceCount = 0;
    bool m_bDirty = true;
};

// Monthly subsidies of a share of the estimated monthly income ("WarSubsidyDialog") for 6 to 60 months in steps of
// 6, starting at 12; the amount follows the income every frame. Agree is open only for an amount of at least 1.
class CWarSubsidyDialog final : public COfferDialog
{
public:
    static constexpr char DIALOG_TYPE[] = "WarSubsidyDialog";
    static constexpr int32_t START_DURATION = 12;
    static constexpr int32_t DURATION_STEP = 6;
    static constexpr int32_t MAX_DURATION = 60;

    CWarSubsidyDialog(CRZ5Gui& gui, CGraphicsSet& set, CSession* pSession, CWarSubsidy const& offer,
                      CDiplomacyView& view);
    ~CWarSubsidyDialog() override;

    bool Update() override;
    void OnAccept() override;

    void IncreaseDuration();
    void DecreaseDuration();

    int32_t GetAmount() const { return m_nAmount; }
    int32_t GetDuration() const { return m_nDuration; }
    CWarSubsidy const& GetOffer() const { return *m_pOffer; }

private:
    int32_t AmountNow() const;
    void WriteAmount();

    std::unique_ptr<CWarSubsidy> m_pOffer;
    CButtonObserverGlue<CWarSubsidyDialog> m_IncreaseDurationGlue;
    CButtonObserverGlue<CWarSubsidyDialog> m_DecreaseDurationGlue;
    int32_t m_nAmount = 0;
    int32_t m_nDuration = START_DURATION;
};

class CSellProvinceDialog;

// A row of the sale's province list ("sell_province_entry"): the province's name and a box that chooses it.
class CProvinceItem final : public CStandardlistboxItem
{
public:
    static constexpr char ROW_TYPE[] = "sell_province_entry";
    static constexpr char BOX[] = "sell_prov_button";
    static constexpr char NAME_BOX[] = "info_text";

    CProvinceItem(CProvince const& province, CRZ5Gui& gui, CGraphicsSet& set);
    ~CProvinceItem() override;

    // The box set up silently with the row unselected.
    void SetSelected(bool bSelected) override;
    void OnDown();
    void OnUp();
    int32_t GetProvince() const { return m_nProvince; }

private:
    CCheckBox* Box() const;

    CCheckBoxObserverGlue<CProvinceItem> m_Glue;
    int32_t m_nProvince;
};

// A province of the player's offered for a price ("SellProvDialog"): the player's provinces but the capital, by name
// in byte order, one to choose; the price a share of the economy's price base. The dialog keeps its own copy of the
// offer, which it fills as the choice and the price change. Agree is open while a province of the player's is
// chosen; a chosen province that changed hands closes it with "SELL_PROV_OWN".
class CSellProvinceDialog final : public COfferDialog
{
public:
    static constexpr char DIALOG_TYPE[] = "SellProvDialog";
    static constexpr char PROVINCE_LIST[] = "provincelist";
    static constexpr char INFO_TEXT[] = "info_text";
    // The economy define of the price base.
    static constexpr int32_t PRICE_BASE_DEFINE = 17;

    CSellProvinceDialog(CRZ5Gui& gui, CGraphicsSet& set, CSession* pSession, CSellProvince const& offer,
                        CDiplomacyView& view);
    ~CSellProvinceDialog() override;

    bool Update() override;
    void OnAccept() override;

    int32_t GetChosenProvince() const { return m_nProvince; }
    int32_t GetPrice() const { return m_nPrice; }
    CString const& GetInfoText() const { return m_InfoText; }
    CString const& GetChanceText() const { return m_ChanceText; }
    bool IsAgreeOpen() const { return m_bAgreeOpen; }
    CSellProvince const& GetOffer() const { return *m_pOffer; }
    // The provinces the list offers, in its order.
    static std::vector<int32_t> OfferedProvinces(CCountryTag const& seller);
    // The price for a slider value: the price base times the share, truncated.
    static int32_t PriceFor(float percent);

private:
    int32_t SelectedProvince() const;
    void OpenAgree(bool bOpen);
    void SetInfo(CString const& text);
    void SetChance(CString const& text);

    std::unique_ptr<CSellProvince> m_pOffer;
    int32_t m_nProvince = -1;
    int32_t m_nPrice = 0;
    CString m_InfoText;
    CString m_ChanceText;
    bool m_bAgreeOpen = false;
};
