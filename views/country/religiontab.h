// CReligionView: the domestic panel's religion tab: the state religion, its defender of the faith, one tolerance
// slider per religion the country deals with (CEntryForReligion), conversion (CConfirmConversion) and the claim of
// the defender of the faith.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/list.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "graphics/gui/widgetobservers.h"
#include "views/country/countryview.h"
#include "views/gameui/rz5dialog.h"

class CFixedWindow;
class CReligion;
class CScrollbar;
class TButton;

namespace religiontab
{
// One slider as the balance sees it.
struct SSlider
{
    float fValue = 0.0f;
    float fMin = 0.0f;
    float fMax = 10.0f;
    bool bLocked = false;
    bool bChanged = false;
};
// The step of a balance: r / n, one further from zero when the division leaves a remainder; 0 for r = 0.
int32_t BalanceStep(int32_t r, int32_t n);
// Moves the slider by the change (truncated) within its range; answers the change applied.
float ModifySlider(SSlider& slider, float fChange);
// One frame's balance towards the total 5 n + 5 of n sliders; the changed and locked sliders stay.
void Balance(std::vector<SSlider>& sliders);
} // namespace religiontab

// A tolerance entry: its window ("domestice_rel_tolerance"), the religion (or the first of another group) and the
// player's country.
class CEntryForReligion
{
public:
    CEntryForReligion(CInGameIdler& idler, CReligion const* pReligion, CCountryTag const& country,
                      CPoint<int> const& at, bool bLocked);
    ~CEntryForReligion();
    CEntryForReligion(CEntryForReligion const&) = delete;
    CEntryForReligion& operator=(CEntryForReligion const&) = delete;

    float GetValue() const;
    float GetMin() const;
    float GetMax() const;
    void SetValue(float fValue);
    bool IsLocked() const;
    void CheckWasChanged();
    bool WasChanged() const;

    CFixedWindow* GetWindow() const { return m_pWindow; }
    CReligion const* GetReligion() const { return m_pReligion; }
    CScrollbar* GetSlider() const;
    TButton* GetConvertButton() const;

private:
    CInGameIdler* m_pIdler;
    CFixedWindow* m_pWindow = nullptr;
    CReligion const* m_pReligion;
    CCountryTag m_Country;
    bool m_bChanged = false;
};

// Asks to convert to the religion; accepting posts the conversion.
class CConfirmConversion : public CRZ5Dialog
{
public:
    CConfirmConversion(CInGameIdler& idler, CReligion const* pReligion);
    void OnAccept() override;
    bool IsValid() override { return m_pReligion != nullptr; }

private:
    CInGameIdler* m_pIdler;
    CReligion const* m_pReligion;
};

class CReligionView : public CCountryView
{
public:
    static constexpr char SCOPE[] = "religion_view";

    explicit CReligionView(CInGameIdler& idler);
    ~CReligionView() override;

    void Show() override;
    // Posts the tolerances when the player moved a slider since the tab was shown.
    void AtClose() override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;
    char const* GetName() const override { return "RELIGION"; }

    void Convert(CGuiObject* pButton);
    void ClaimDefender();
    void SeeDefender();

    CList<CEntryForReligion*> const& GetEntries() const { return m_Entries; }
    CFixedWindow* Window() const;
    // The tolerances the entries stand for, one per religion number (what a close posts).
    CArray<CFixedPoint> Tolerances() const;

private:
    void ConfigureWindow();
    void KillEntries();
    void UpdateSliders();
    void SetConvertButtons();
    void ShowDefender(bool bSetFrame);
    CReligion const* StateReligion() const;

    CButtonObserverGlue<CReligionView> m_DefenderGlue;
    CList<CEntryForReligion*> m_Entries;
    CReligion const* m_pShownReligion = nullptr;
    CButtonObserverGlue<CReligionView> m_ConvertGlue;
    CButtonObserverGlue<CReligionView> m_ClaimGlue;
    CCountryTag m_ShownDefender;
    // Balancing passes since Show; a slider changed after the first is the player's.
    int32_t m_nPasses = 0;
    bool m_bPlayerMoved = false;
};
