// The panels beside the unit list: CSingleUnitPanel for a lone selected unit (its regiments or ships, its transport
// capacity, the colony actions, next and previous), CReorgPanel for two units that trade regiments or ships.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/reference.h"
#include "engine/data/id.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/province/viewwindow.h"

class CGuiObject;
class CStandardlistbox;
class CSubUnit;
class CUnit;
class TUnitPanelHost;

// A row of "subunitlist": one regiment or ship, held by identity; a row whose sub-unit is gone keeps its texts.
class CSubUnitEntry : public CStandardlistboxItem
{
public:
    static constexpr char const* WINDOW_TYPE = "subunit_entry";
    static constexpr char const* MERCENARY_BAND = "band_mercenary_regiment";

    CSubUnitEntry(TUnitPanelHost& Host, CSubUnit* pSubUnit);

    // The texts and the type icon written again, when the sub-unit still exists.
    void Refresh();
    // The row and its widgets take the sub-unit's identity as their scope ("type_id"), which the tooltips read.
    void ApplyScope();
    void Show() override;
    CSubUnit* GetSubUnit() const { return m_SubUnit.GetPtr(); }

private:
    CGui* m_pGui; // not owned
    CRef<CSubUnit> m_SubUnit;
};

// The window "single_unitpanel": the details of the one selected unit.
class CSingleUnitPanel
{
public:
    static constexpr char const* WINDOW_TYPE = "single_unitpanel";
    static constexpr char const* SUB_UNIT_LIST = "subunitlist";
    static constexpr char const* LOAD_CAPACITY = "load_capacity";
    static constexpr char const* LOAD_CAPACITY_KEY = "LOAD_CAPACITY_LABEL";
    static constexpr char const* ATTACK_NATIVES_BUTTON = "attacknatives_button";
    static constexpr char const* BURN_COLONY_BUTTON = "burncolony_button";
    static constexpr char const* SEIZE_COLONY_BUTTON = "seizecolony_button";
    static constexpr char const* NEXT_BUTTON = "next_unit_button";
    static constexpr char const* PREVIOUS_BUTTON = "prev_unit_button";
    static constexpr char const* ATTACK_NATIVES_SOUND = "attacknatives";
    static constexpr char const* BURN_COLONY_SOUND = "burncolony";
    static constexpr char const* SEIZE_COLONY_SOUND = "seizecolony";

    // Made hidden; the host (not owned) outlives the panel.
    explicit CSingleUnitPanel(TUnitPanelHost& Host);
    CSingleUnitPanel(CSingleUnitPanel const&) = delete;
    CSingleUnitPanel& operator=(CSingleUnitPanel const&) = delete;

    void SetUnit(CUnit* pUnit);
    // The unit set last while it is still in the game; null otherwise.
    CUnit* GetUnit() const;
    // The rows built again and the panel shown.
    void Show();
    void Hide();
    bool IsShown() const { return m_bShown; }
    // The rows rebuilt when the number of regiments or ships changed, refreshed otherwise; the buttons' states.
    void Update();
    CFixedWindow* GetWindow() const { return m_Window.Get(); }

    // The buttons.
    void AttackNatives(CGuiObject* pObject = nullptr);
    void BurnColony(CGuiObject* pObject = nullptr);
    void SeizeColony(CGuiObject* pObject = nullptr);
    void Next(CGuiObject* pObject = nullptr);
    void Prev(CGuiObject* pObject = nullptr);

    std::vector<CSubUnitEntry*> const& GetRows() const { return m_Rows; }
    int32_t GetRebuilds() const { return m_nRebuilds; }

private:
    CStandardlistbox* List() const;
    void Step(int32_t nDirection);

    TUnitPanelHost& m_Host; // not owned
    CUnit* m_pUnit = nullptr; // not owned
    CID m_UnitID;
    bool m_bShown = false;
    int32_t m_nRebuilds = 0;
    CViewWindow m_Window;
    std::vector<CSubUnitEntry*> m_Rows; // the list box's
    CButtonObserverGlue<CSingleUnitPanel> m_AttackGlue;
    CButtonObserverGlue<CSingleUnitPanel> m_BurnGlue;
    CButtonObserverGlue<CSingleUnitPanel> m_SeizeGlue;
    CButtonObserverGlue<CSingleUnitPanel> m_NextGlue;
    CButtonObserverGlue<CSingleUnitPanel> m_PrevGlue;
};

// A row of the reorganisation panel: one regiment or ship and the unit its button moves it to.
class CReorgEntry : public CStandardlistboxItem
{
public:
    static constexpr char const* LEFT_TYPE = "reorg_entry";
    static constexpr char const* RIGHT_TYPE = "reorg_entry_right";
    static constexpr char const* TRANSFER_BUTTON = "transferbutton";
    static constexpr char const* TRANSFER_SOUND = "transferregimentship";

    CReorgEntry(TUnitPanelHost& Host, CSubUnit* pSubUnit, CUnit* pTarget, char const* pRowType);

    // Moves the regiment or ship to the other unit; nothing when either is gone.
    void Transfer(CGuiObject* pObject = nullptr);
    CSubUnit* GetSubUnit() const { return m_SubUnit.GetPtr(); }

private:
    TUnitPanelHost& m_Host; // not owned
    CRef<CSubUnit> m_SubUnit;
    CRef<CUnit> m_Target;
    CButtonObserverGlue<CReorgEntry> m_TransferGlue;
};

// The window "reorg_window" for two units of one province. Both units are held by identity: a unit gone (destroyed
// in battle, merged) is never read again and closes the panel.
class CReorgPanel
{
public:
    static constexpr char const* WINDOW_TYPE = "reorg_window";
    static constexpr char const* LEFT_LIST = "left_list";
    static constexpr char const* RIGHT_LIST = "right_list";
    static constexpr char const* FIRST_NAME = "unitname_1";
    static constexpr char const* SECOND_NAME = "unitname_2";
    static constexpr char const* CLOSE_BUTTON = "closebutton";

    // Made hidden; the host (not owned) outlives the panel.
    explicit CReorgPanel(TUnitPanelHost& Host);
    CReorgPanel(CReorgPanel const&) = delete;
    CReorgPanel& operator=(CReorgPanel const&) = delete;

    void SetUnits(CUnit* pFirst, CUnit* pSecond);
    // The units set last while they are still in the game; null otherwise.
    CUnit* GetFirst() const;
    CUnit* GetSecond() const;
    // Both lists built and the panel shown.
    void Show();
    // Hides a shown panel and posts a disband order for either unit the
    // player left without regiments or ships.
    void Hide();
    bool IsShown() const { return m_bShown; }
    void MoveToFront() { m_Window.MoveToFront(); }
    // False when the two units no longer stand in one province, or either has left the game; the lists rebuilt
    // when a unit's number of regiments or ships changed.
    bool Update();
    // The close button: the screen hides the panel.
    void Close(CGuiObject* pObject = nullptr);
    CFixedWindow* GetWindow() const { return m_Window.Get(); }
    CStandardlistbox* GetList(bool bLeft) const;
    int32_t GetRebuilds() const { return m_nRebuilds; }

private:
    void BuildListBox(CStandardlistbox* pList, CUnit* pFrom, CUnit* pTo, char const* pRowType);

    TUnitPanelHost& m_Host; // not owned
    CUnit* m_pFirst = nullptr;  // not owned
    CUnit* m_pSecond = nullptr; // not owned
    CID m_FirstID;
    CID m_SecondID;
    bool m_bShown = false;
    int32_t m_nRebuilds = 0;
    CViewWindow m_Window;
    CButtonObserverGlue<CReorgPanel> m_CloseGlue;
};
