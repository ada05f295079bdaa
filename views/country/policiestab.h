// CPoliciesView: the domestic panel's policies tab: the ten idea slots, the form of government and one slider per
// domestic policy; the idea selection (CSelectNewIdea, CConfirmNewIdea) and the government selection (CSelectNewFoG,
// CConfirmNewFoG) it opens.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/country/countryview.h"
#include "views/gameui/rz5dialog.h"

class CButtonStandard;
class CCountry;
class CFixedWindow;
class CGovernment;
class CIdea;
class CPolicy;
class CScrollbar;
class CTechnologyTable;
class TButton;

namespace policiestab
{
constexpr int32_t IDEA_SLOTS = 10;
// The stability a replaced idea costs, as the confirmation names it.
constexpr int32_t IDEA_REPLACEMENT_LOSS = 3;
// The stability cost of turning from one government to another: twice the conversion factor, at least 1; 0 when
// the conversion is not allowed.
float ConversionCost(CGovernment const* pFrom, CGovernment const* pTo);
// The same of a conversion factor: nothing at 0 or below.
float CostOfFactor(CFixedPoint factor);
// The first level of the table that allows more ideas than the number (the table's level count when none does).
int32_t FirstLevelAllowingMore(CTechnologyTable const& table, int32_t nAllowed);
// Whether a policy slider at the value may still be raised or lowered by its arrows.
bool MayIncrease(float fValue);
bool MayDecrease(float fValue);
// The idea in the country's slot (the slot-th idea it holds), or null.
CIdea const* IdeaInSlot(CCountry const& country, int32_t nSlot);
// The idea each of the ten slot buttons shows, or null: a country holding more ideas than buttons shows the last
// one on the last button.
std::vector<CIdea const*> ShownIdeas(CCountry const& country);
// The policy's full description were it at the position (clamped as positions are); the policy is left as it is.
CString PreviewDescription(CPolicy const& policy, int32_t nPosition);
} // namespace policiestab

class CPoliciesView;

// One entry of the idea selection window: a button for one national idea.
class CSelectNewIdea
{
public:
    CSelectNewIdea(CInGameIdler& idler, CIdea const* pIdea, int32_t nSlot, CFixedWindow* pWindow);
    ~CSelectNewIdea();
    CSelectNewIdea(CSelectNewIdea const&) = delete;
    CSelectNewIdea& operator=(CSelectNewIdea const&) = delete;

    void MoveTo(CPoint<int> const& at);
    // Disabled when the country holds the idea, or when the slot holds one and stability is below 0.
    void SetCurrentSlot(int32_t nSlot);
    void Select();
    CToolTip GetToolTip() const;

    CButtonStandard* GetButton() const { return m_pButton; }
    CIdea const* GetIdea() const { return m_pIdea; }
    int32_t GetSlot() const { return m_nSlot; }

private:
    CButtonObserverGlue<CSelectNewIdea> m_Glue;
    CIdea const* m_pIdea;
    CInGameIdler* m_pIdler;
    int32_t m_nSlot;
    CButtonStandard* m_pButton = nullptr;
};

// Asks to put the idea into the slot; accepting posts the change.
class CConfirmNewIdea : public CRZ5Dialog
{
public:
    CConfirmNewIdea(CInGameIdler& idler, CIdea const* pIdea, int32_t nSlot);
    void OnAccept() override;
    void OnDecline() override;
    bool IsValid() override { return true; }
    // The description: the replaced and the chosen idea with the loss, or the chosen idea alone.
    static CString Description(CIdea const* pOld, CIdea const* pNew);

private:
    CInGameIdler* m_pIdler;
    CIdea const* m_pIdea;
    int32_t m_nSlot;
};

// A row of the government selection list ("domesticpanel_fog_selection_entry").
class CSelectNewFoG : public CStandardlistboxItem
{
public:
    CSelectNewFoG(CInGameIdler& idler, CGovernment const* pGovernment);
    ~CSelectNewFoG() override = default;

    void Select() override;
    bool HasGuiObject(CGuiObject const* pObject) const;
    CToolTip GetToolTip() const;
    CToolTip GetStabilityTooltip() const;
    CGovernment const* GetGovernment() const { return m_pGovernment; }
    TButton* GetSelectButton() const;

private:
    CButtonObserverGlue<CSelectNewFoG> m_Glue;
    CGovernment const* m_pGovernment;
    CInGameIdler* m_pIdler;
};

// Asks to turn to the government; accepting posts the change.
class CConfirmNewFoG : public CRZ5Dialog
{
public:
    CConfirmNewFoG(CInGameIdler& idler, CGovernment const* pGovernment);
    void OnAccept() override;
    void OnDecline() override;
    bool IsValid() override { return true; }

private:
    CInGameIdler* m_pIdler;
    CGovernment const* m_pGovernment;
};

class CPoliciesView : public CCountryView
{
public:
    static constexpr char SCOPE[] = "policy_view";

    explicit CPoliciesView(CInGameIdler& idler);
    ~CPoliciesView() override;

    void Show() override;
    void Hide() override;
    void Update() override;
    CToolTip GetToolTip(CGuiObject const* pObject) const override;
    char const* GetName() const override { return "POLICIES"; }

    // An idea slot was clicked: the idea selection for that slot.
    void Change();
    // A slider's arrow was clicked: every slider's position is posted.
    void ChangePolicy();
    // The government selection.
    void OpenFogChange();
    // Back from either selection.
    void BackFromSelection();

    // What the tab holds, for the tests.
    CList<CButtonStandard*> const& GetIdeaButtons() const { return m_IdeaButtons; }
    CList<CFixedWindow*> const& GetSliderWindows() const { return m_SliderWindows; }
    std::vector<std::vector<CSelectNewIdea*>> const& GetIdeaGrid() const { return m_IdeaGrid; }
    int32_t GetCurrentSlot() const { return m_nCurrentSlot; }
    CFixedWindow* IdeaSelection() const;
    CFixedWindow* FogSelection() const;
    CFixedWindow* Window() const;

private:
    CCountry* Player() const;
    void ConfigureView();
    void BuildIdeaGrid();
    void SetFogButtonText();
    // The idea slots and the slider windows, which draw over the selection windows.
    void ShowMadeParts(bool bShow);
    void Bind(CFixedWindow* pWindow, char const* pWindowName, char const* pButton,
              CButtonObserverGlue<CPoliciesView>& glue);
    CScrollbar* SliderOf(CFixedWindow* pWindow) const;
    // The slider whose scrollbar holds the widget as its part (decrease, increase, thumb or track); -1 for none.
    int32_t SliderHolding(CGuiObject const* pObject, char const* pPart) const;
    CString CannotChangeNote() const;

    CList<CButtonStandard*> m_IdeaButtons;
    CButtonObserverGlue<CPoliciesView> m_ChangeGlue;
    CButtonObserverGlue<CPoliciesView> m_BackGlue;
    CButtonObserverGlue<CPoliciesView> m_PolicyGlue;
    CButtonObserverGlue<CPoliciesView> m_FogGlue;
    int32_t m_nCurrentSlot = -1;
    int32_t m_nAllowedIdeas = 0;
    CList<CFixedWindow*> m_SliderWindows;
    CGovernment const* m_pGovernment = nullptr;
    std::vector<std::vector<CSelectNewIdea*>> m_IdeaGrid;
};
