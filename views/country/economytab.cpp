// CEconomyView: the economy tab's figures, buttons and budget sliders, their rebalancing and the handing over of the
// shares.
#include "views/country/economytab.h"

#include <cmath>
#include <string>

#include "engine/core/discreterange.h"
#include "engine/session/session.h"
#include "game/commands/economycommands.h"
#include "game/country/country.h"
#include "game/country/distribution.h"
#include "game/country/ledger.h"
#include "game/country/loan.h"
#include "game/rules/modifier.h"
#include "game/settings/gametext.h"
#include "game/world/advisor.h"
#include "game/world/gamestate.h"
#include "graphics/gui/button.h"
#include "graphics/gui/buttondrag.h"
#include "graphics/gui/guitype.h"
#include "graphics/gui/instanttextbox.h"
#include "graphics/gui/scrollbar.h"
#include "graphics/gui/widgets3d.h"
#include "graphics/gui/window.h"
#include "views/gameui/rz5gui.h"
#include "views/ingame/ingameidler.h"
#include "views/gameui/gamelookups.h"

namespace
{
// Widget names looked up in the tab's and the sliders' windows.
char const ECONOMY_LOAN_BUTTON[] = "button_take_loan";
char const ECONOMY_WAR_TAX_BUTTON[] = "button_raise_war_taxes";
char const ECONOMY_BOOST_BUTTON[] = "boost_button";
char const ECONOMY_PROGRESS_ICON[] = "domesticpanel_slider_progress";
// Differences below this are used up.
constexpr float ECONOMY_SETTLED = 0.005f;
// The smallest step a rebalancing pass moves a slider while the difference is not yet used up.
constexpr float ECONOMY_LEAST_STEP = 0.1f;

void ShowEconomyWidget(CGuiObject* pObject, bool bShown)
{
    // Missing widgets are ignored.
    if (pObject != nullptr)
    {
        bShown ? pObject->Show() : pObject->Hide();
    }
}

float EconomyIncomeOf(CLedger const& ledger, IncomeType type)
{
    // Last month's income of one kind, as a float.
    return ledger.GetLastMonthsIncome(type).Get();
}
} // namespace

// --- Numbers ---------------------------------------------------------------------------------------------------------

float CEconomyView::RoundToTenth(float x)
{
    // Rounds half away from zero to one decimal: -0.25 gives 3.0 before the division and then
    // -0.3, and 1.04 gives 10.9, truncated to 10, so 1.0.
    float const r = std::trunc(std::fabs(x) * 10.0f + 0.5f) / 10.0f;
    return x < 0.0f ? -r : r;
}

float CEconomyView::RebalanceStep(float r, int32_t n)
{
    // No movable sliders means no step.
    if (n <= 0)
    {
        return 0.0f;
    }
    float step = r / static_cast<float>(n);
    // A remainder of 0.3 over 5 sliders is 0.06 each, which is raised to 0.1. A remainder of 0.003
    // is already used up and keeps its tiny step.
    if (std::fabs(r) > ECONOMY_SETTLED && std::fabs(step) < ECONOMY_LEAST_STEP)
    {
        step = step >= 0.0f ? ECONOMY_LEAST_STEP : -ECONOMY_LEAST_STEP;
    }
    return step;
}

CEconomyView::SMove CEconomyView::Move(float fValue, float fMax, float fChange)
{
    // The change is rounded first, so a change of 0.04 rounds to zero and moves nothing.
    float const d = RoundToTenth(fChange);
    if (d < 0.0f)
    {
        // Falling to zero or below clamps the value at zero. From 0.3, a change of -0.5 yields
        // value 0 and applied -0.3.
        return fValue + d > 0.0f ? SMove{fValue + d, d} : SMove{0.0f, -fValue};
    }
    if (d > 0.0f)
    {
        // Reaching the maximum or beyond clamps the value there. From 4.8 with maximum 5, a change
        // of +0.3 yields value 5 and applied 0.2.
        return fMax - fValue - d > 0.0f ? SMove{fValue + d, d} : SMove{fMax, fMax - fValue};
    }
    return SMove{fValue, 0.0f};
}

bool CEconomyView::Shares(std::vector<float> const& headToTail, float fIncome, CArray<CFixedPoint>& shares)
{
    // Without income a share has no meaning: the committed shares stay.
    if (!(fIncome > 0.0f))
    {
        return false;
    }
    // The running total keeps the shares' sum at most 1.
    float fTotal = 0.0f;
    CArray<CFixedPoint> made;
    for (float const fValue : headToTail)
    {
        float share = fValue / fIncome;
        if (fTotal + share > 1.0f)
        {
            // With income 10 and values 6 then 5, the second share is cut from 0.5 to 0.4 and the
            // total becomes 1. Every later share is then 0.
            share = 1.0f - fTotal;
            fTotal = std::fmin(1.0f, fTotal + (fValue / fIncome));
        }
        else
        {
            fTotal += share;
        }
        // Inserting at the front reverses the order: values given head to tail come out tail to
        // head.
        made.insert(made.begin(), CFixedPoint(share));
    }
    // The caller's shares are replaced only when a result was made.
    shares = made;
    return true;
}

CString CEconomyView::Figure(float fValue)
{
    // One decimal, e.g. 3.25 is shown with one digit after the point.
    return NumberText("%.1f", static_cast<double>(fValue));
}

CString CEconomyView::Percentage(float fValue)
{
    // A whole percentage in parentheses, e.g. 125 becomes "(125%)".
    return NumberText("(%.0f%%)", static_cast<double>(fValue));
}

// --- A slider --------------------------------------------------------------------------------------------------------

CEconomySlider::CEconomySlider(CInGameIdler& idler, CDistributionSetting& setting, CFixedWindow& window)
    : m_BoostGlue(*this, &CEconomySlider::Boost, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_pWindow(&window),
      m_pSetting(&setting),
      m_pIdler(&idler)
{
    // The slider stays hidden until the tab's Show places it.
    m_pWindow->Hide();
    countryview::SetBoxText(m_pWindow, "title", setting.GetName());
    if (TButton* const pBoost = m_pWindow->GetButton(CString(ECONOMY_BOOST_BUTTON)))
    {
        pBoost->Attach(&m_BoostGlue);
    }
    if (CRZIcon* const pProgress = m_pWindow->GetIcon(CString(ECONOMY_PROGRESS_ICON)))
    {
        // The progress icon and the scrollbar take the setting's tag as their scope.
        pProgress->SetScope(setting.GetTag());
    }
    Scrollbar().SetScope(setting.GetTag());
    Scrollbar().DisallowJumps();
    // The starting value is the baseline; only later moves count as the player's.
    m_fKnownValue = GetValue();
}

CScrollbar& CEconomySlider::Scrollbar() const
{
    // Dereferenced without a check, so it relies on MakeSliders having made only windows that hold
    // this scrollbar.
    return *m_pWindow->GetScrollbar(CString(SCROLLBAR));
}

float CEconomySlider::GetValue() const
{
    return Scrollbar().GetValue();
}

void CEconomySlider::SetValue(float fValue)
{
    Scrollbar().SetValue(fValue, true);
    // The value is read back from the scrollbar rather than taken from the argument. What the tab
    // sets itself is therefore never taken for a player's move.
    m_fKnownValue = GetValue();
}

float CEconomySlider::GetMax() const
{
    // The maximum is rounded to a tenth, like the steps that Move makes.
    return CEconomyView::RoundToTenth(Scrollbar().GetMax());
}

void CEconomySlider::SetMax(float fMax)
{
    CDiscreteRange const range = Scrollbar().GetRange();
    // Only the maximum changes; the minimum and the step are kept.
    Scrollbar().SetRange(CDiscreteRange(range.GetMin(), CFixedPoint(fMax), range.GetStep()));
    // Changing the range may move the value, so the known value is read again.
    m_fKnownValue = GetValue();
}

bool CEconomySlider::IsLocked() const
{
    return Scrollbar().IsLocked();
}

void CEconomySlider::CheckWasChanged()
{
    // Sampled once per rebalancing pass, before WasChanged is asked.
    m_bChanged = Scrollbar().WasChanged();
}

bool CEconomySlider::WasChanged() const
{
    if (m_bChanged)
    {
        return true;
    }
    // A handle held down or being dragged counts as changed even before the scrollbar reports a
    // change.
    CButtonDrag const* const pHandle = Scrollbar().GetSliderButton();
    if (pHandle == nullptr)
    {
        return false;
    }
    EButtonState const state = const_cast<CButtonDrag*>(pHandle)->GetState();
    return state == BUTTON_DOWN || state == BUTTON_DRAGGED || state == BUTTON_PRESSED_ELSEWHERE;
}

bool CEconomySlider::TakePlayerMove()
{
    float const fValue = GetValue();
    // Reports each move only once, because the current value then becomes the known one.
    bool const bMoved = fValue != m_fKnownValue;
    m_fKnownValue = fValue;
    return bMoved;
}

void CEconomySlider::UpdateProgress()
{
    CCountry const* const pCountry = gamelookups::PlayerCountry();
    if (TButton* const pBoost = m_pWindow->GetButton(CString(ECONOMY_BOOST_BUTTON)))
    {
        // Boosting is enabled only while the treasury holds at least BOOST_TREASURY; it is
        // disabled when there is no player country.
        pCountry != nullptr && pCountry->GetTreasury() >= CFixedPoint(CEconomyView::BOOST_TREASURY) ? pBoost->Enable()
                                                                                                    : pBoost->Disable();
    }
    float const fProgress = m_pSetting->GetProgress().Get();
    CRZIcon* const pProgress = m_pWindow->GetIcon(CString(ECONOMY_PROGRESS_ICON));
    countryview::SetBoxText(m_pWindow, "value", CString(CFixedPoint(GetValue()), 1));
    // A negative progress hides the progress icon, the circle and the level text, and the level is
    // then not written.
    if (fProgress < 0.0f)
    {
        ShowEconomyWidget(pProgress, false);
        ShowEconomyWidget(m_pWindow->GetIcon(CString("tech_circle")), false);
        ShowEconomyWidget(m_pWindow->GetInstantTextBox(CString("current_tech_level")), false);
        return;
    }
    countryview::SetBoxText(m_pWindow, "current_tech_level", NumberText("%d", m_pSetting->GetLevel()));
    if (pProgress != nullptr)
    {
        pProgress->Show();
        // The frame is the progress in hundredths, truncated: 0.456 gives frame 45.
        pProgress->SetFrame(static_cast<int>(fProgress * 100.0f));
    }
    // The stability setting shows the country's stability, with a "+" when positive and no sign at
    // zero, in place of its level.
    if (m_pSetting->GetTag() == CString("stability") && pCountry != nullptr)
    {
        float const fStability = pCountry->GetStability().Get();
        countryview::SetBoxText(m_pWindow, "current_tech_level",
                CString(fStability > 0.0f ? "+" : "") + CString(CFixedPoint(fStability)));
    }
}

void CEconomySlider::Reset()
{
    // The value is the setting's committed share of the maximum: share 0.4 of a maximum of 10
    // gives 4.0.
    SetValue(CEconomyView::RoundToTenth(GetMax() * m_pSetting->GetShare().Get()));
    UpdateProgress();
    if (m_pSetting->IsMaxed())
    {
        // A maxed setting is locked at zero. Its would-be value is kept as released, and Show adds
        // it to the treasury.
        Scrollbar().PermaLock();
        m_fReleasedValue = GetValue();
        SetValue(0.0f);
    }
    else
    {
        Scrollbar().PeramUnlock();
        m_fReleasedValue = 0.0f;
    }
}

void CEconomySlider::Boost()
{
    CSession* const pSession = m_pIdler->GetSession();
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pSession == nullptr || pGame == nullptr)
    {
        return;
    }
    // The command names the player and the setting's tag; without a session or game state nothing
    // is posted.
    auto* const pCommand = new CBoostCommand();
    pCommand->Set(pGame->GetPlayer(), m_pSetting->GetTag());
    pSession->Post(pCommand, false);
}

void CEconomySlider::HideBoost()
{
    ShowEconomyWidget(m_pWindow->GetButton(CString(ECONOMY_BOOST_BUTTON)), false);
}

// --- The tab ---------------------------------------------------------------------------------------------------------

CEconomyView::CEconomyView(CInGameIdler& idler)
    : CCountryView("domesticpanel_economy", idler),
      m_LoanGlue(*this, &CEconomyView::TakeLoan, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
      m_WarTaxGlue(*this, &CEconomyView::RaiseTaxes, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)
{
    // Without the tab's window, no buttons are attached and no sliders are made.
    CFixedWindow* const pWindow = Window();
    if (pWindow == nullptr)
    {
        return;
    }
    pWindow->Hide();
    for (auto const& [pButton, pGlue] :
         {std::pair<char const*, CButtonObserverGlue<CEconomyView>*>{ECONOMY_LOAN_BUTTON, &m_LoanGlue},
          std::pair<char const*, CButtonObserverGlue<CEconomyView>*>{ECONOMY_WAR_TAX_BUTTON, &m_WarTaxGlue}})
    {
        if (TButton* const pFound = pWindow->GetButton(CString(pButton)))
        {
            pFound->Attach(pGlue);
        }
        else
        {
            // A missing button is reported as the window's name, a slash and the button's name.
            idler.ReportMissingName(GetWindowName() + "/" + pButton);
        }
    }
    if (CCountry* const pCountry = Player())
    {
        // Sliders are made only if the player's country exists when the tab is built.
        MakeSliders(*pCountry);
    }
}

void CEconomyView::MakeSliders(CCountry& country)
{
    CFixedWindow* const pWindow = Window();
    for (CDistributionSetting* pSetting : country.GetDistribution())
    {
        if (pSetting == nullptr)
        {
            continue;
        }
        // Each non-null setting gets a sub-window named by its tag.
        CFixedWindow* const pSlider = pWindow->CreateSubWindow(CString(CEconomySlider::WINDOW_TYPE), pSetting->GetTag());
        // The scrollbar is checked here because the slider dereferences it unchecked.
        if (pSlider == nullptr || pSlider->GetScrollbar(CString(CEconomySlider::SCROLLBAR)) == nullptr)
        {
            // Sliders that cannot all be made are none: shares are handed over for every setting or not at all.
            Idler().ReportMissingName(pSlider == nullptr ? std::string(CEconomySlider::WINDOW_TYPE)
                                                         : std::string(CEconomySlider::WINDOW_TYPE) + "/" +
                                                               CEconomySlider::SCROLLBAR);
            // The window that lacks the scrollbar is removed too.
            if (pSlider != nullptr)
            {
                pWindow->KillFixedWindow(pSetting->GetTag());
            }
            // Every slider made so far is removed along with its window, leaving the tab without
            // sliders.
            for (std::unique_ptr<CEconomySlider> const& pMade : m_Sliders)
            {
                pWindow->KillFixedWindow(pMade->GetSetting().GetTag());
            }
            m_Sliders.clear();
            return;
        }
        m_Sliders.push_back(std::make_unique<CEconomySlider>(Idler(), *pSetting, *pSlider));
    }
}

CEconomyView::~CEconomyView()
{
    CFixedWindow* const pWindow = Window();
    if (pWindow == nullptr)
    {
        return;
    }
    for (std::unique_ptr<CEconomySlider> const& pSlider : m_Sliders)
    {
        // Each slider's window is killed by tag; the sliders themselves go with the vector.
        pWindow->KillFixedWindow(pSlider->GetSetting().GetTag());
    }
}

CFixedWindow* CEconomyView::Window() const
{
    // Null when the page is not a fixed window.
    return dynamic_cast<CFixedWindow*>(Page());
}

CCountry* CEconomyView::Player() const
{
    return gamelookups::PlayerCountry();
}

CEconomySlider* CEconomyView::GetSlider(int32_t n) const
{
    // An index out of range gives null, and its position reads as 0.
    return n >= 0 && n < GetNumberOfSliders() ? m_Sliders[static_cast<size_t>(n)].get() : nullptr;
}

float CEconomyView::GetSliderPosition(int32_t n) const
{
    CEconomySlider const* const pSlider = GetSlider(n);
    return pSlider != nullptr ? pSlider->GetValue() : 0.0f;
}

void CEconomyView::SetTexts()
{
    CFixedWindow* const pWindow = Window();
    CCountry const* const pCountry = Player();
    if (pWindow == nullptr || pCountry == nullptr)
    {
        return;
    }
    CLedger const& ledger = pCountry->GetLedger();
    // Taxes gather tax, vassal, harbor fee and export duty income.
    float const fTaxes = EconomyIncomeOf(ledger, INCOME_TAX) + EconomyIncomeOf(ledger, INCOME_VASSAL) +
                         EconomyIncomeOf(ledger, INCOME_HARBOR_FEES) + EconomyIncomeOf(ledger, INCOME_EXPORT_DUTIES);
    float const fGoods = EconomyIncomeOf(ledger, INCOME_MANUFACTORY) + EconomyIncomeOf(ledger, INCOME_PRODUCTION);
    float const fTrade = EconomyIncomeOf(ledger, INCOME_TRADE);
    float const fGold = EconomyIncomeOf(ledger, INCOME_GOLD);
    // Subsidies are net: those received less those paid.
    float const fSubsidies =
        EconomyIncomeOf(ledger, INCOME_SUBSIDIES) - ledger.GetLastMonthsExpense(EXPENSE_SUBSIDIES).Get();
    // Total income leaves the subsidies out; they enter the balance separately.
    float const fIncome = fTaxes + EconomyIncomeOf(ledger, INCOME_MANUFACTORY) + fGold + EconomyIncomeOf(ledger, INCOME_PRODUCTION) +
                          fTrade;
    float fCourt = 0.0f;
    for (CAdvisor const* pAdvisor : pCountry->GetCourt())
    {
        if (pAdvisor != nullptr)
        {
            // Each advisor's monthly cost is taken for this country.
            fCourt += pAdvisor->GetMonthlyCost(pCountry->GetCountryTag()).Get();
        }
    }
    // Maintenance is taken at the current land and naval slider settings.
    float const fMaintenance = pCountry->GetLandMaintenance(pCountry->GetLandMaintenanceSlider()).Get() +
                               pCountry->GetNavalMaintenance(pCountry->GetNavalMaintenanceSlider()).Get();
    float fInterest = 0.0f;
    for (CLoan const* pLoan : pCountry->GetLoans())
    {
        if (pLoan != nullptr)
        {
            // An interest of 6 on an amount of 200 gives 6 / 1200 * 200 = 1.0.
            fInterest += (static_cast<float>(pLoan->GetInterest()) / 1200.0f) * static_cast<float>(pLoan->GetAmount());
        }
    }
    float const fEstimated = pCountry->GetEstimatedMonthlyIncome().Get();
    // Slider ranges are reset only when the estimate changes, not on every pass.
    if (m_fIncomeMaximum != fEstimated)
    {
        m_fIncomeMaximum = fEstimated;
        for (std::unique_ptr<CEconomySlider> const& pSlider : m_Sliders)
        {
            pSlider->SetMax(fEstimated);
        }
    }
    // Investments are whatever the first slider, the treasury, leaves of the maximum: a maximum of
    // 10 with the treasury at 4 gives 6.
    float const fInvestments = m_fIncomeMaximum - GetSliderPosition(0);
    float const fExpenses = fMaintenance + fCourt + fInterest;
    // With income 12, expenses 3, investments 6 and subsidies 1, the balance is 4.
    float const fBalance = fIncome - fExpenses - fInvestments + fSubsidies;
    struct SLabel
    {
        char const* pBox;
        char const* pKey;
    };
    SLabel const labels[] = {{"domestictext_income", "INCOME_HEADER"},
                             {"domestictext_taxes", "TAX"},
                             {"domestictext_goods", "PROD_INCOME"},
                             {"domestictext_trading", "TRADE_INCOME"},
                             {"domestictext_mines", "GOLD_INCOME"},
                             {"domestictext_subsidies", "WARSUBSIDIES_ECOVIEW"},
                             {"domestictext_fixedexpense", "EXPENSE_HEADER"},
                             {"domestictext_advisorcost", "MAINTENANCE_COURT"},
                             {"domestictext_militarymaintenance", "MAINTENANCE_EXPENSE"},
                             {"domestictext_interest", "INTERESTS_XPENSE"},
                             {"domestictext_investments", "INVESTS_EXPENSE"},
                             {"domestictext_balance", "BALANCE"},
                             {"domestictext_inflation", "INFLATION"}};
    for (SLabel const& label : labels)
    {
        // The labels are written again on every pass.
        countryview::SetBoxText(pWindow, label.pBox, KeyString(label.pKey));
    }
    float const fTaxModifier = pCountry->GetGlobalModifier().GetValue(MODIFIER_GLOBAL_TAX_MODIFIER).Get();
    countryview::SetBoxText(pWindow, "domestictext_taxes_value", Figure(fTaxes));
    // The global tax modifier is shown as 100 plus a hundred times it: 0.25 gives "(125%)".
    countryview::SetBoxText(pWindow, "domestictext_taxes_modifier", Percentage(100.0f * fTaxModifier + 100.0f));
    countryview::SetBoxText(pWindow, "domestictext_goods_value", Figure(fGoods));
    countryview::SetBoxText(pWindow, "domestictext_goods_modifier",
            Percentage(pCountry->GetProductionEfficiency().Get() * 100.0f));
    countryview::SetBoxText(pWindow, "domestictext_trading_value", Figure(fTrade));
    countryview::SetBoxText(pWindow, "domestictext_trading_modifier", Percentage(pCountry->GetTradeEfficiency().Get() * 100.0f));
    countryview::SetBoxText(pWindow, "domestictext_mines_value", Figure(fGold));
    countryview::SetBoxText(pWindow, "domestictext_subsidies_value", Figure(fSubsidies));
    countryview::SetBoxText(pWindow, "domestictext_incometotal_value", Figure(fIncome));
    countryview::SetBoxText(pWindow, "domestictext_advisorcost_value", Figure(fCourt));
    countryview::SetBoxText(pWindow, "domestictext_militarymaintenance_value", Figure(fMaintenance));
    countryview::SetBoxText(pWindow, "domestictext_interest_value", Figure(fInterest));
    countryview::SetBoxText(pWindow, "domestictext_investments_value", Figure(fInvestments));
    // The expense total includes the investments.
    countryview::SetBoxText(pWindow, "domestictext_expensetotal_value", Figure(fExpenses + fInvestments));
    countryview::SetBoxText(pWindow, "domestictext_balance_value", Figure(fBalance));
    countryview::SetBoxText(pWindow, "domestictext_inflation_value", Figure(pCountry->GetInflation().Get()));
}

void CEconomyView::Show()
{
    // The page is a part of the panel's window, which the panel brings to the front.
    CCountryView::Show();
    CFixedWindow* const pWindow = Window();
    // Without a window or a player country, the base page is shown but nothing is filled.
    if (pWindow == nullptr || Player() == nullptr)
    {
        return;
    }
    SetTexts();
    // Opening the tab counts as no move by the player.
    m_bPlayerMoved = false;
    if (m_Sliders.empty())
    {
        return;
    }
    auto const* const pStart =
        dynamic_cast<CPositionType const*>(Idler().GetGui()->GetGuiType(CString("domestic_eco_slider_start")));
    auto const* const pOffset =
        dynamic_cast<CPositionType const*>(Idler().GetGui()->GetGuiType(CString("domestic_eco_slider_offset")));
    if (pStart == nullptr || pOffset == nullptr)
    {
        // Missing positions are reported, and the sliders then stack at the page's corner.
        Idler().ReportMissingName("domestic_eco_slider_start/domestic_eco_slider_offset");
    }
    // The sliders are placed on the screen: the positions count from the page's corner.
    CVector2<short> const page = pWindow->GetScreenPosition();
    CPoint<int> at = pStart != nullptr ? pStart->GetPosition() : CPoint<int>(0, 0);
    at.x += page.x;
    at.y += page.y;
    CPoint<int> const step = pOffset != nullptr ? pOffset->GetPosition() : CPoint<int>(0, 0);
    float fReleased = 0.0f;
    // From the last technology table to the treasury, which comes last.
    for (auto slider = m_Sliders.rbegin(); slider != m_Sliders.rend(); ++slider)
    {
        CFixedWindow& window = (*slider)->GetWindow();
        window.MoveTo(CVector2<short>(static_cast<short>(at.x), static_cast<short>(at.y)));
        window.Show();
        // The sliders are separate windows, so each is raised above the page.
        window.MoveToFront();
        (*slider)->Reset();
        // Only locked, maxed settings release a value.
        fReleased += (*slider)->GetReleasedValue();
        at.x += step.x;
        at.y += step.y;
    }
    // The first slider is the treasury. It takes what the maxed settings released, and SetValue
    // keeps this from counting as a player's move.
    CEconomySlider& treasury = *m_Sliders.front();
    treasury.SetValue(treasury.GetValue() + fReleased);
    treasury.HideBoost();
}

void CEconomyView::Hide()
{
    CCountryView::Hide();
    // The sliders are separate windows, so they are hidden one by one.
    for (std::unique_ptr<CEconomySlider> const& pSlider : m_Sliders)
    {
        pSlider->GetWindow().Hide();
    }
}

float CEconomyView::ModifySlider(CEconomySlider& slider, float fChange)
{
    if (slider.IsLocked())
    {
        // A locked slider never moves and absorbs nothing.
        return 0.0f;
    }
    SMove const move = Move(slider.GetValue(), slider.GetMax(), fChange);
    if (move.fApplied != 0.0f)
    {
        slider.SetValue(move.fValue);
    }
    // The applied amount, not the requested change, is returned, so the caller's remainder stays
    // exact.
    return move.fApplied;
}

void CEconomyView::Rebalance()
{
    if (m_Sliders.empty())
    {
        return;
    }
    // Every slider gets the same maximum from SetTexts, so the last one's maximum stands for all.
    float r = m_Sliders.back()->GetMax();
    int32_t n = GetNumberOfSliders();
    for (auto slider = m_Sliders.rbegin(); slider != m_Sliders.rend(); ++slider)
    {
        // What moved since the tab last set the sliders was the player's doing.
        m_bPlayerMoved = (*slider)->TakePlayerMove() || m_bPlayerMoved;
        (*slider)->UpdateProgress();
        (*slider)->CheckWasChanged();
        // After the pass, r is the maximum less the sum of all values: the surplus (positive) or
        // the shortfall (negative) to spread.
        r -= (*slider)->GetValue();
        // Locked sliders and those the player holds or just moved are not counted among those that
        // absorb the remainder.
        if ((*slider)->IsLocked() || (*slider)->WasChanged())
        {
            --n;
        }
    }
    float const step = RebalanceStep(r, n);
    // With no slider free to move, nothing is spread.
    if (n <= 0)
    {
        return;
    }
    for (auto slider = m_Sliders.rbegin(); slider != m_Sliders.rend(); ++slider)
    {
        // The sliders the player changed keep their values. Locked ones pass through ModifySlider
        // and absorb nothing.
        if (r != 0.0f && !(*slider)->WasChanged())
        {
            r -= ModifySlider(**slider, step);
        }
        // Maximum 10 with values 4, 3, 2 leaves r = 1 and a step of about 0.33, rounded to 0.3 per
        // slider. About 0.1 remains, and the next frame moves it with a 0.1 step.
        if (std::fabs(r) < ECONOMY_SETTLED)
        {
            break;
        }
    }
}

void CEconomyView::Update()
{
    CFixedWindow* const pWindow = Window();
    CCountry const* const pCountry = Player();
    if (pWindow == nullptr || pCountry == nullptr)
    {
        return;
    }
    if (TButton* const pLoan = pWindow->GetButton(CString(ECONOMY_LOAN_BUTTON)))
    {
        // The buttons follow what the country allows, on every frame.
        pCountry->CanTakeBankLoan() ? pLoan->Enable() : pLoan->Disable();
    }
    if (TButton* const pWarTax = pWindow->GetButton(CString(ECONOMY_WAR_TAX_BUTTON)))
    {
        pCountry->CanTakeWartaxes() ? pWarTax->Enable() : pWarTax->Disable();
    }
    SetTexts();
    // Texts come first, so a changed estimate resets the maxima before rebalancing.
    Rebalance();
}

void CEconomyView::AtClose()
{
    CCountryView::AtClose();
    CCountry const* const pCountry = Player();
    CSession* const pSession = Idler().GetSession();
    // Without a player country, a session or sliders, nothing is handed over.
    if (pCountry == nullptr || pSession == nullptr || m_Sliders.empty())
    {
        return;
    }
    // A move in the last frame counts too.
    for (std::unique_ptr<CEconomySlider> const& pSlider : m_Sliders)
    {
        m_bPlayerMoved = pSlider->TakePlayerMove() || m_bPlayerMoved;
    }
    // The sliders stand on steps of the scrollbar: handing over shares the player did not touch would change them.
    if (!m_bPlayerMoved)
    {
        return;
    }
    std::vector<float> headToTail;
    // Gathered from the last slider to the first; Shares reverses them back into the sliders' own
    // order.
    for (auto slider = m_Sliders.rbegin(); slider != m_Sliders.rend(); ++slider)
    {
        headToTail.push_back((*slider)->GetValue());
    }
    CArray<CFixedPoint> shares;
    // Without income nothing is posted and the move flag stays set.
    if (!Shares(headToTail, m_fIncomeMaximum, shares))
    {
        return;
    }
    // The flag is cleared only once a command is about to be posted.
    m_bPlayerMoved = false;
    auto* const pCommand = new CChangeInvestmentCommand();
    pCommand->Set(Idler().GetPlayer(), shares);
    pSession->Post(pCommand, false);
}

void CEconomyView::TakeLoan()
{
    if (CCountry* const pCountry = Player())
    {
        // Acts on the country object directly; no command is posted.
        pCountry->TakeBankLoan();
    }
}

void CEconomyView::RaiseTaxes()
{
    if (CCountry* const pCountry = Player())
    {
        // Acts on the country object directly, like TakeLoan.
        pCountry->TakeWartaxes();
    }
}
