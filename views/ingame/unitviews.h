// The in-game unit views: the unit list of the selected units, the single-unit, multi-unit and reorganisation panels, the control groups, the unit actions and the battle and siege windows of the selection.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "game/country/countrytag.h"
#include "views/province/combatview.h"
#include "views/province/unitpanelhost.h"
#include "views/province/unitpanels.h"
#include "views/province/unitview.h"

class CCombat;
class CCountry;
class CGuiObject;
class CInGameSelection;
class CProvince;
class CSession;
class CUnit;
class CUpdateable;

// What the unit views ask of the screen that owns them. Where the idler's
// interface has the operation the name and signature are the same, so one
// override serves both.
class TUnitViewsHost
{
public:
    virtual ~TUnitViewsHost() = default;

    // The session the unit actions are posted to; null when there is none.
    virtual CSession* GetSession() = 0;
    virtual void CenterToProvince(CProvince const* pProvince) const = 0;
    // An interface sound, played unless it is already playing.
    virtual void PlayInterfaceSound(char const* pName) = 0;
    // The menu bar's "chat_list": moved aside (to x 350 at its recorded height) while units are listed, else back.
    virtual void MoveChatListBesideUnits(bool bBeside) = 0;
    // The proposal icons window, placed by the base rule, or beside a battle or siege window of the width.
    virtual void PlaceProposalIcons() = 0;
    virtual void PlaceProposalIconsBeside(int32_t nWidth) = 0;
    // A battle or siege window opened: the province view hidden, the domestic
    // panel closed when open, the empire and papacy windows hidden, the in-game
    // menu closed.
    virtual void HideViewsForFight() = 0;
    // The local player's country; none by default.
    virtual CCountryTag GetPlayer() { return CCountryTag(); }
    // A dialog of a unit panel handed over, updated every frame and deleted once ended; by default it is deleted.
    virtual void AddUpdateable(CUpdateable* pUpdateable);
    // The domestic panel shows its current tab again on the next frame; nothing by default.
    virtual void ResetView() {}
};

// The position of the first unit view and the step to the next, from the
// interface's position types; (0, 0) for a type the interface lacks.
struct SUnitListLayout
{
    CVector2<int> m_Start{0, 0};
    CVector2<int> m_Offset{0, 0};
};

// The unit list and its panels; the panels reach the screen and the selection through it.
class CUnitViews : public TUnitPanelHost
{
public:
    static constexpr int32_t NUMBER_OF_GROUPS = 10;
    static constexpr char const* MULTI_UNIT_WINDOW = "multi_unitpanel";
    static constexpr char const* MERGE_BUTTON = "mergebutton";
    static constexpr char const* REORGANISE_BUTTON = "reorganizebutton";
    static constexpr char const* COUNT_TEXT = "desc";
    static constexpr char const* LIST_START = "unitlist_start";
    static constexpr char const* LIST_OFFSET = "unitlist_offset";
    static constexpr char const* ARMIES_KEY = "ARMIES";
    static constexpr char const* NAVIES_KEY = "NAVIES";
    static constexpr char const* MERGE_SOUND = "mergearmynavy";
    static constexpr char const* REINFORCE_ARMY_SOUND = "reinforce_army";
    static constexpr char const* REINFORCE_NAVY_SOUND = "reinforce_navy";

    // Neither the host nor the selection is owned; both outlive the views. The
    // panels and the multi-unit window are made here, hidden.
    CUnitViews(TUnitViewsHost& Host, CInGameSelection& Selection, SViewWindows const& Windows);
    ~CUnitViews() override;
    CUnitViews(CUnitViews const&) = delete;
    CUnitViews& operator=(CUnitViews const&) = delete;

    // A selected unit's row arrives or goes (the unit's selection calls these).
    void AddUnitView(CUnit* pUnit);
    void RemoveUnitView(CUnit* pUnit);
    // Every row deleted at once, after the selection was emptied.
    void DeleteAllUnitViews();
    void AlignUnitViews();
    SUnitListLayout GetLayout() const;

    // The unit actions.
    void Merge();
    void Reorg();
    void Reinforce();
    void ShowReorganise() override { Reorg(); }
    void HideReorganise() override { m_ReorgPanel.Hide(); }

    // TUnitPanelHost: the screen's and the selection's services for the panels.
    SViewWindows const& GetPanelWindows() const override { return m_Windows; }
    CSession* GetSession() override;
    CCountryTag GetPlayer() override;
    void CenterToProvince(CProvince const* pProvince) const override;
    void PlayInterfaceSound(char const* pName) override;
    void SelectUnit(CUnit* pUnit) override;
    bool IsUnitSelected(CUnit const* pUnit) const override;
    void DeselectUnitAsSoonAsPossible(CUnit* pUnit) override;
    int32_t GetAmountSelected() const override;
    void AddUpdateable(CUpdateable* pUpdateable) override;
    void ResetView() override;

    // Digit key n (0 to 9): store with Ctrl, else centre on or recall group n.
    void PerformGroupAction(int32_t nGroup, bool bCtrl);
    // The first group holding the unit, or -1.
    int32_t GetGroup(CUnit const* pUnit) const;
    std::vector<CID> const& GetGroupIdentities(int32_t nGroup) const;
    // The unit of the row whose window holds the interface object; null for none.
    CUnit* GetUnitForToolTip(CGuiObject const* pObject) const;

    // The battle and siege windows brought into line with the selected units.
    void UpdateCombatView();
    CCombatView* GetCombatView() const { return m_pCombatView.get(); }
    CSiegeView* GetSiegeView() const { return m_pSiegeView.get(); }
    // The siege window shared with the province views: opened for a siege
    // (replacing one open), and closed; the proposal icons are the caller's.
    CSiegeView* OpenSiegeView(std::shared_ptr<CCombat> const& pSiege);
    void CloseSiegeView() { m_pSiegeView.reset(); }

    // The frame's steps. The panels: the reorganisation panel hidden once its
    // units part, the single-unit panel refreshed, the battle and siege
    // windows brought into line and refreshed, a finished siege's window closed.
    void UpdatePanels();
    // "reorganizebutton" enabled exactly while two objects are selected.
    void EnableReorganiseBySelection();
    // Every row refreshed; "mergebutton" and "reorganizebutton" enabled when the country may merge the listed units.
    void UpdateUnitViewsAndButtons(CCountry const* pPlayerCountry);
    // The siege window closed when nothing is selected.
    void CloseSiegeViewWhenNothingSelected();

    std::vector<std::unique_ptr<CUnitView>> const& GetUnitViews() const { return m_UnitViews; }
    CSingleUnitPanel& GetSingleUnitPanel() { return m_SingleUnitPanel; }
    CReorgPanel& GetReorgPanel() { return m_ReorgPanel; }
    bool IsMultiUnitPanelShown() const { return m_bMultiUnitShown; }
    // The multi-unit panel's count text as last set.
    CString const& GetMultiUnitText() const { return m_MultiUnitText; }
    CFixedWindow* GetMultiUnitWindow() const { return m_MultiUnitWindow.Get(); }

private:
    void ShowMultiUnitPanel(bool bShow);
    void SetMultiUnitText(CUnit const* pKindOf);
    void SetButtonsEnabled(bool bMerge, bool bReorganise);
    void OpenFightView(CCombatView* pCombatView, CSiegeView* pSiegeView);
    void CloseCombatView();
    // What the battle and siege windows ask of the screen: deselecting everything and the session.
    SFightHost FightHost();

    TUnitViewsHost& m_Host;         // not owned
    CInGameSelection& m_Selection;  // not owned
    SViewWindows m_Windows;
    std::vector<std::unique_ptr<CUnitView>> m_UnitViews;
    CSingleUnitPanel m_SingleUnitPanel;
    CReorgPanel m_ReorgPanel;
    CViewWindow m_MultiUnitWindow;
    bool m_bMultiUnitShown = false;
    CString m_MultiUnitText;
    std::array<std::vector<CID>, NUMBER_OF_GROUPS> m_Groups;
    std::unique_ptr<CCombatView> m_pCombatView;
    std::unique_ptr<CSiegeView> m_pSiegeView;
    bool m_bClosing = false;
};
