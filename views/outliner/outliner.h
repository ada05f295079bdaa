// COutLiner: the outliner panel at the screen's edge, listing in groups the player ticks what the country holds and
// what is under way, each row current every frame; and its configuration window with one check box per group. The
// ticked groups and whether the panel is open are kept in the settings under "outliner".
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/list.h"
#include "engine/gui/tooltip.h"
#include "graphics/gui/standardlistbox.h"
#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"
#include "views/outliner/outlinermembers.h"

class CCountry;
class CGuiObject;
class CInGameIdler;
class CProvince;
class CRZIcon;
class CStandardlistbox;

// One group: its type, whether its rows are in the list, whether the player wants it, and its rows (owned).
class COutLineClass
{
public:
    explicit COutLineClass(EOutLinerMemberType eType = OUTLINER_TITLE) : m_eType(eType) {}
    EOutLinerMemberType GetType() const { return m_eType; }
    bool IsShown() const { return m_bShown; }
    void SetShow(bool bShown) { m_bShown = bShown; }
    bool DoShow() const { return m_bDoShow; }
    void SetDoShow(bool bDoShow) { m_bDoShow = bDoShow; }
    CList<COutLinerMember*>& GetMembers() { return m_Members; }
    CList<COutLinerMember*> const& GetMembers() const { return m_Members; }
    // Deletes every row and empties the list.
    void Clear();

private:
    EOutLinerMemberType m_eType;
    bool m_bShown = false;
    bool m_bDoShow = false;
    CList<COutLinerMember*> m_Members;
};

class COutLiner;

// A line of the configuration list: the group's title and a check box, down while the group is wanted.
class CConfigMember : public CStandardlistboxItem
{
public:
    CConfigMember(CInGameIdler& Idler, COutLiner* pOutLiner, EOutLinerMemberType eType, bool bSelected);
    ~CConfigMember() override;
    void OnDown();
    void OnUp();
    EOutLinerMemberType GetType() const { return m_eType; }
    // The entry's check box; null when the entry's window lacks it.
    CCheckBox* GetBox() const;

private:
    EOutLinerMemberType m_eType;
    COutLiner* m_pOutLiner;
    CCheckBoxObserverGlue<CConfigMember> m_BoxGlue;
};

class COutLiner
{
public:
    // The settings list's entry that stands for the open panel.
    static constexpr int OPEN_ENTRY = 15;
    // The group shown when the settings name none.
    static constexpr EOutLinerMemberType DEFAULT_GROUP = NAVAL_COMBAT;
    // More entries than this in the stored list are never read (there are 16 distinct ones).
    static constexpr int32_t MAX_SETTINGS_ENTRIES = 64;

    // The panel from "outliner" with its list "outliner_list" and bottom piece "outliner_bottom", and the
    // configuration window from "outliner_configuration"; the list height is limited for a screen of the height
    // (the idler's screen when none is given). The stored settings decide the groups and whether it opens at once.
    explicit COutLiner(CInGameIdler& Idler);
    COutLiner(CInGameIdler& Idler, int32_t nScreenHeight);
    COutLiner(COutLiner const&) = delete;
    COutLiner& operator=(COutLiner const&) = delete;
    ~COutLiner();

    // ((H - 358) / 16) x 16 - 48, never below 0; unlimited for an unknown screen (H 0 or less).
    static int32_t HeightLimit(int32_t nScreenHeight);

    bool IsShown() const { return m_Panel.IsShown(); }
    // Opens the panel and builds the rows of every group.
    void Show();
    // Closes the panel and deletes every row.
    void Hide();
    void ShowConfig();
    // Hides the configuration window and saves the settings.
    void HideConfig();
    bool IsConfigShown() const { return m_Config.IsShown(); }
    // Whether the player wants the group; the panel follows on its next update.
    void ChangeConfig(EOutLinerMemberType eType, bool bShow);
    // Once per frame: rows whose subject went are removed, new subjects get rows at the end of their group.
    void Update();
    // Refills the list from the shown groups.
    void Initialise();
    // The tooltip of a widget of one of the rows; empty for any other object.
    CToolTip GetTooltip(CGuiObject* pObject) const;
    // Whether a row in the list owns the object.
    bool HasGuiObject(CGuiObject* pObject) const;

    CPanelWindow const& GetPanel() const { return m_Panel; }
    CPanelWindow const& GetConfig() const { return m_Config; }
    COutLineClass const& GetGroup(int32_t nType) const { return m_Groups[static_cast<size_t>(nType)]; }
    // The list box; null when the panel lacks it.
    CStandardlistbox* GetList() const;
    CStandardlistbox* GetConfigList() const;
    CRZIcon* GetBottom() const { return m_pBottom; }
    int32_t GetHeightLimit() const { return m_nHeightLimit; }
    // The rows of the list in display order.
    std::vector<COutLinerMember*> GetRows() const;
    // Replaces what closing the configuration window does with the settings (tests keep the data folder's file).
    void SetSettingsSaver(std::function<void()> Saver) { m_Saver = std::move(Saver); }
    // How often the list was laid out again (for the redraw checks).
    int32_t GetRedrawCount() const { return m_nRedraws; }

    // Provinces without duplicates, in the order met: those of the country's units' sieges, the controlled provinces
    // under siege, and those of the country's units' battles of the type.
    static void GetSiegeProvs(CList<CProvince*>& Provinces, CCountry& Country);
    static void GetEnemySiegeProvs(CList<CProvince*>& Provinces, CCountry& Country);
    static void GetCombatProvs(CList<CProvince*>& Provinces, CCountry& Country, int32_t nCombatType);

private:
    struct SCurrent;
    // Puts a batch of new rows of the group into the list; the height of what it added.
    int32_t InsertNew(EOutLinerMemberType eType, CList<COutLinerMember*>& Batch);
    // Just after the group's rows; invalid when the group has no rows in the list.
    CList<CStandardlistboxItem*>::Iterator FindNextAfter(EOutLinerMemberType eType, bool& bTitleFound);
    CTitleMember* FindTitle(EOutLinerMemberType eType) const;
    void SizeList(int32_t nHeight);
    void Redraw();
    int32_t ContentHeight() const;
    CCountry* Player() const;
    // Whether the interface defines the group's row type; logged once when it does not.
    bool CanMakeRows(int32_t nType);
    // A new row of the group for a province or unit subject; null when its type is missing.
    COutLinerMember* MakeRow(int32_t nType, CProvince* pProvince, CUnit* pUnit);
    void CollectCurrent(SCurrent& Current) const;
    void ReadSettings();

    CInGameIdler* m_pIdler;
    CPanelWindow m_Panel;
    int32_t m_nHeightLimit;
    std::array<COutLineClass, NO_OF_OUTLINER_TYPES> m_Groups;
    CPanelWindow m_Config;
    CButtonObserverGlue<COutLiner> m_CloseGlue;
    CRZIcon* m_pBottom = nullptr;
    std::array<int8_t, NO_OF_OUTLINER_TYPES> m_RowTypeKnown{};
    std::function<void()> m_Saver;
    int32_t m_nRedraws = 0;
};
