// CCourtView: the domestic panel's court tab: the ruler with his skills, the three advisor seats (CCourtAdvisorSlot),
// the list of advisors a seat may take (CSelectNewAdvisor rows) and the dialog that confirms a hiring or a dismissal
// (CConfirmNewAdvisor).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/country/countryview.h"
#include "views/gameui/rz5dialog.h"

class CAdvisor;
class CCountry;
class CCourtView;
class CFixedWindow;

// One advisor seat: a window of its own on the tab's page, named by the seat's index.
class CCourtAdvisorSlot
{
public:
    static constexpr char WINDOW_TYPE[] = "domesticpanel_greatmenentry";

    CCourtAdvisorSlot(CInGameIdler& idler, int32_t nIndex, CCourtView& view);
    CCourtAdvisorSlot(CCourtAdvisorSlot const&) = delete;
    CCourtAdvisorSlot& operator=(CCourtAdvisorSlot const&) = delete;
    // Takes the seat's window off the page.
    ~CCourtAdvisorSlot();

    // Shows the advisor (the null advisor for an empty seat).
    void Reset(CAdvisor* pAdvisor);
    // The seat's button: the selection list for this seat.
    void Change();

    CAdvisor* GetAdvisor() const { return m_pAdvisor; }
    int32_t GetIndex() const { return m_nIndex; }
    // Null when the interface has no seat window.
    CFixedWindow* GetWindow() const { return m_pWindow; }

private:
    CButtonObserverGlue<CCourtAdvisorSlot> m_Glue;
    CFixedWindow* m_pWindow = nullptr;
    int32_t m_nIndex;
    CCourtView* m_pView;
    CAdvisor* m_pAdvisor;
    CInGameIdler* m_pIdler;
};

class CCourtView : public CCountryView
{
public:
    static constexpr char SCOPE[] = "court_view";
    static constexpr char SELECT_WINDOW[] = "domesticpanel_court_select";
    static constexpr char SELECT_LIST[] = "domesticpanel_court_select_slider";
    static constexpr int32_t SEATS = 3;

    explicit CCourtView(CInGameIdler& idler);
    ~CCourtView() override;

    void Show() override;
    void Hide() override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;
    char const* GetName() const override { return "COURT"; }

    // The selection window's buttons.
    void Back();
    void Sack();
    // Hides the three seats.
    void HideCourt();
    // Fills the seats from the court and places them.
    void ConfigureGreatMen();
    // The selection list for the seat.
    void OpenSubMenuFor(int32_t nIndex);

    std::vector<std::unique_ptr<CCourtAdvisorSlot>> const& GetSlots() const { return m_Slots; }
    int32_t GetSelectedSlot() const { return m_nSelectedSlot; }
    CFixedWindow* SelectWindow() const;

    // The texts an advisor shows in a seat, a row and the selection window. The effect is worked out apart from the
    // advisor, whose own modifier the game keeps.
    static CString EffectText(CAdvisor const& advisor);
    static CString MonthlyCostText(float fCost);
    static CString DescriptionText(CAdvisor const& advisor, int32_t nYear);
    // "%.1f": the price on a row.
    static CString PriceText(float fPrice);
    // The type's frame of an advisor; the empty frame for none.
    static int32_t TypeFrame(CAdvisor const* pAdvisor);
    static int32_t EmptyTypeFrame();
    // The pool of the player's technology group that the player may take, highest skill first, equal skills in pool
    // order.
    static std::vector<CAdvisor*> Candidates(CCountry const& player);

private:
    CFixedWindow* Window() const;
    CCountry* Player() const;
    CStandardlistbox* SelectList() const;
    void FillSelectedAdvisor(CFixedWindow& select, CAdvisor const& advisor) const;
    void ShowNoAdvisorsLabel(CFixedWindow& select, bool bEmpty) const;

    std::vector<std::unique_ptr<CCourtAdvisorSlot>> m_Slots;
    CAdvisor* m_pSelectedAdvisor = nullptr;
    int32_t m_nSelectedSlot = -1;
    CButtonObserverGlue<CCourtView> m_BackGlue;
    CButtonObserverGlue<CCourtView> m_DismissGlue;
};

// A row of the selection list: an advisor the seat may take.
class CSelectNewAdvisor : public CStandardlistboxItem
{
public:
    static constexpr char WINDOW_TYPE[] = "domesticpanel_greatmen_selection_entry";

    CSelectNewAdvisor(CInGameIdler* pIdler, CAdvisor* pAdvisor, int32_t nIndex, CCourtView* pView);
    ~CSelectNewAdvisor() override = default;

    // The row's button: the confirmation dialog.
    void Select() override;
    // Every frame: the button follows whether the player can hire.
    void Update() override;
    using CStandardlistboxItem::Update;
    // The row's button or its exclusivity mark.
    bool HasObject(CGuiObject const* pObject) const;
    CToolTip GetTooltip() const;
    CAdvisor* GetAdvisor() const { return m_pAdvisor; }

private:
    CButtonObserverGlue<CSelectNewAdvisor> m_Glue;
    CAdvisor* m_pAdvisor;
    CInGameIdler* m_pIdler;
    int32_t m_nIndex;
    CCourtView* m_pView;
};

// Asks to hire an advisor into a seat, or to dismiss the one in it; accepting posts the change.
class CConfirmNewAdvisor : public CRZ5Dialog
{
public:
    static constexpr char TYPE[] = "DefaultConfirm";

    // A null advisor to hire asks to dismiss pCurrent.
    CConfirmNewAdvisor(CInGameIdler* pIdler, CAdvisor* pAdvisor, int32_t nIndex, CAdvisor* pCurrent);

    void OnAccept() override;
    void OnDecline() override;
    // A hiring while the advisor waits in a pool; a dismissal always.
    bool IsValid() override;

    // "%.2f": the price and the upkeep in the question.
    static CString AmountText(float fAmount);

private:
    CInGameIdler* m_pIdler;
    CAdvisor* m_pAdvisor;
    int32_t m_nIndex;
};
