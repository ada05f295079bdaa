// CEconomyView: the domestic panel's economy tab: last month's income, expenses, balance and inflation, the bank loan
// and war tax buttons, and one budget slider (CEconomySlider) per budget setting, rebalanced every frame so that the
// sliders share out the whole estimated income; the shares are handed over when the player leaves the tab after
// moving a slider.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "graphics/gui/widgetobservers.h"
#include "views/country/countryview.h"

class CCountry;
class CDistributionSetting;
class CFixedWindow;
class CScrollbar;

// One budget setting's slider: a window of its own on the tab's page, named by the setting's tag. Its value is money
// a month: the part of the income that goes to the setting.
class CEconomySlider
{
public:
    static constexpr char WINDOW_TYPE[] = "domesticpanel_slider";
    static constexpr char SCROLLBAR[] = "actual_slider";

    // pWindow: the slider's window, made by the tab; it must hold the scrollbar.
    CEconomySlider(CInGameIdler& idler, CDistributionSetting& setting, CFixedWindow& window);
    CEconomySlider(CEconomySlider const&) = delete;
    CEconomySlider& operator=(CEconomySlider const&) = delete;

    float GetValue() const;
    // Snaps to the scrollbar's steps and marks the slider changed for the next frame.
    void SetValue(float fValue);
    // The scrollbar's maximum rounded to one decimal.
    float GetMax() const;
    void SetMax(float fMax);
    // The handle is locked by the player or for good.
    bool IsLocked() const;
    bool WasChanged() const;
    void CheckWasChanged();
    // Whether the value moved since the tab last wrote or looked at it: what the player did. The value is taken as
    // seen.
    bool TakePlayerMove();

    void UpdateProgress();
    // The value from the setting's share; a maxed setting locked at 0, its amount kept as the released value.
    void Reset();
    void Boost();
    void HideBoost();

    float GetReleasedValue() const { return m_fReleasedValue; }
    CDistributionSetting& GetSetting() const { return *m_pSetting; }
    CFixedWindow& GetWindow() const { return *m_pWindow; }

private:
    CScrollbar& Scrollbar() const;

    CButtonObserverGlue<CEconomySlider> m_BoostGlue;
    CFixedWindow* m_pWindow;
    CDistributionSetting* m_pSetting;
    CInGameIdler* m_pIdler;
    bool m_bChanged = false;
    float m_fReleasedValue = 0.0f;
    // The value the tab last wrote or saw.
    float m_fKnownValue = 0.0f;
};

class CEconomyView : public CCountryView
{
public:
    static constexpr int32_t BOOST_TREASURY = 200;

    explicit CEconomyView(CInGameIdler& idler);
    ~CEconomyView() override;

    void Show() override;
    void Hide() override;
    void AtClose() override;
    void Update() override;
    char const* GetName() const override { return "ECONOMY"; }

    // The value of the slider of the setting at the index of the country's settings; 0 for none.
    float GetSliderPosition(int32_t n) const;
    // Writes every figure and keeps the sliders' maximum at the estimated income.
    void SetTexts();
    // Moves the slider by the change rounded to one decimal, within 0 and its maximum; answers what it moved.
    float ModifySlider(CEconomySlider& slider, float fChange);
    void TakeLoan();
    void RaiseTaxes();

    int32_t GetNumberOfSliders() const { return static_cast<int32_t>(m_Sliders.size()); }
    // The slider of the setting at the index of the country's settings.
    CEconomySlider* GetSlider(int32_t n) const;
    // Whether the player moved a slider since the tab was shown.
    bool WasMovedByPlayer() const { return m_bPlayerMoved; }

    // x rounded to one decimal, halves away from zero.
    static float RoundToTenth(float x);
    // What one rebalancing pass gives each movable slider of the difference r among n: at least 0.1 either way
    // while the difference is above 0.005.
    static float RebalanceStep(float r, int32_t n);
    // A change d (rounded to one decimal) applied to a value within 0 and the maximum: the new value and what moved.
    struct SMove
    {
        float fValue;
        float fApplied;
    };
    static SMove Move(float fValue, float fMax, float fChange);
    // The shares of slider values listed from the last technology table to the treasury, as the country orders its
    // settings (treasury first), the running total capped at 1. False, with nothing made, without income to share.
    static bool Shares(std::vector<float> const& headToTail, float fIncome, CArray<CFixedPoint>& shares);
    // The figures' formats: "%.1f" and the modifiers' "(%.0f%%)".
    static CString Figure(float fValue);
    static CString Percentage(float fValue);

private:
    CFixedWindow* Window() const;
    CCountry* Player() const;
    void MakeSliders(CCountry& country);
    void Rebalance();

    CButtonObserverGlue<CEconomyView> m_LoanGlue;
    CButtonObserverGlue<CEconomyView> m_WarTaxGlue;
    // In the country's order: the treasury first, the last technology table last.
    std::vector<std::unique_ptr<CEconomySlider>> m_Sliders;
    float m_fIncomeMaximum = 0.0f;
    bool m_bPlayerMoved = false;
};
