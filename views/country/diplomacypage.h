// CDiplomacyView: the province panel's face for another country's province: who that country is, how the player's
// country stands with it, its ties, the relations it keeps and the diplomatic actions the player may start.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/array.h"
#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/gui/tooltip.h"
#include "game/country/countrytag.h"
#include "graphics/gui/widgetobservers.h"

class CDiplomacyStatus;
class CDiplomaticAction;
class CFixedWindow;
class CGuiObject;
class CProviceView;
class CRZ5Dialog;
class CStandardlistbox;
class CTechnologyStatus;
class CTechnologyTable;
class TWindow;

namespace diplomacypage
{
// The status line's key for the player's status record toward the shown country: war first, then the war
// together, unions, vassals, marriage, alliance and guarantees; "NEUTRAL" without a record or any tie.
char const* StatusKey(CDiplomacyStatus const* pStatus);
// The ruler line: title, a blank and the name, or the name alone when that would be longer than 32 characters.
CString RulerText(CString const& title, CString const& name);
inline constexpr int32_t RULER_TEXT_LIMIT = 32;
// The relation's value as the status line shows it, truncated toward zero.
CString RelationText(CFixedPoint const& value);
// Stability truncated toward zero with its sign always shown.
CString StabilityText(CFixedPoint const& stability);
// Prestige times a hundred, no decimals.
CString PrestigeText(CFixedPoint const& prestige);
// The technology lines as (text box, text): "land_tech" and "Naval_tech" with the short name of the first and second
// table, ": " and the country's level in it; none unless there is more than one table, and the page's texts then keep
// what they showed.
std::vector<std::pair<char const*, CString>> TechnologyTexts(CArray<CTechnologyTable*> const& tables,
                                                             CTechnologyStatus const& levels);
// The countries a relation list shows for the shown country, in the list's order: every other existing country whose
// capital the shown country has discovered, by relation value or by display name, either way.
std::vector<CCountryTag> RelationOrder(CCountryTag const& shown, bool bByRelation, bool bDescending);
} // namespace diplomacypage

// The page is the province panel's sub-window "diplomacy"; the window and its widgets belong to the panel. Widgets are
// looked up each time they are used; a missing one is reported once through the panel's reporter and skipped. The
// page posts nothing itself: the action rows and the dialogs they open post the commands.
class CDiplomacyView
{
public:
    static constexpr char SCOPE[] = "diplomacy_view";
    static constexpr char ACTION_LIST[] = "diploaction_list";
    static constexpr char STATUS_LIST[] = "label_diplostatus_list";
    static constexpr char STATUS_ROW[] = "domestic_entry";
    static constexpr char RELATION_WINDOW[] = "relation_list_window";
    static constexpr char RELATION_LIST[] = "domestictext_relationlist";
    static constexpr char SPY_BUTTON[] = "send_spy_button";
    static constexpr char SWAP_BUTTON[] = "toggle_diploview_button";
    static constexpr char SORT_NATION_BUTTON[] = "sortby_nation_button";
    static constexpr char SORT_RELATION_BUTTON[] = "sortby_relation_button";
    static constexpr char IDEA_ICON_TYPE[] = "ideas_small";
    static constexpr char IDEA_ICON[] = "idea_icon";
    static constexpr int32_t IDEA_ICONS = 10;
    static constexpr char IDEA_START[] = "foreign_idea_start";
    static constexpr char IDEA_OFFSET[] = "foreign_idea_offset";
    // Where an action row's tooltip stands, beside the list.
    static constexpr short ACTION_TIP_X = 220;

    // The window is the panel's sub-window (null: the page keeps its flags and shows nothing).
    CDiplomacyView(CProviceView& panel, TWindow* pWindow);
    ~CDiplomacyView();
    CDiplomacyView(CDiplomacyView const&) = delete;
    CDiplomacyView& operator=(CDiplomacyView const&) = delete;

    // Opens on the status lines.
    void Show();
    void Hide();
    bool IsShow() const;
    // Fills the page for the country.
    void SetCountry(CCountryTag const& country);
    // Once a frame while shown: the rows' buttons, the spy button, and the page again after the player's status
    // toward the country changed; a country that is gone sends the panel back.
    void Update();
    // The buttons: the status lines or the relation list, and the list's two orders.
    void SwapList();
    void SortByNation();
    void SortByRelation();
    void DoNationSort(bool bToggle);
    void DoRelationSort(bool bToggle);
    CToolTip GetToolTip(CGuiObject const* pObject) const;

    // The action list for the country: refreshed row by row while it offers the same actions, else rebuilt with its
    // scroll position kept.
    void RefreshActionList(CCountryTag const& country);
    // A row's action chosen: its dialog, or the peace window for a peace request.
    void ActionSelected(CDiplomaticAction const& action);

    CCountryTag const& GetCountry() const { return m_Country; }
    TWindow* GetWindow() const { return m_pWindow; }
    CProviceView& GetPanel() const { return m_Panel; }
    bool IsOrderedByRelation() const { return m_bOrderByRelation; }
    bool IsRelationDescending() const { return m_bRelationDescending; }
    bool IsNationDescending() const { return m_bNationDescending; }
    // The tags the relation list was last filled with, in its order.
    std::vector<CCountryTag> const& GetRelationRows() const { return m_RelationRows; }
    // How often the page was filled, and how often the action list was rebuilt rather than refreshed.
    int32_t GetFillings() const { return m_nFillings; }
    int32_t GetActionRebuilds() const { return m_nActionRebuilds; }
    // The last dialog the page opened (the idler owns it until its next pass); null when none was opened.
    CRZ5Dialog* GetLastDialog() const { return m_pLastDialog; }
    // A name the interface lacks, told once: to the in-game screen, which logs it, else to the panel.
    void ReportMissing(std::string const& name) const;

private:
    CFixedWindow* Window() const;
    CFixedWindow* RelationWindow() const;
    CStandardlistbox* List(CFixedWindow* pWindow, char const* pName) const;
    void SetText(char const* pBox, CString const& text) const;
    void SetFrame(char const* pIcon, int32_t frame, bool bEnable) const;
    void PlaceIdeaIcons();
    void FillStatusLines(CString const& description);
    void FillRelationList(bool bByRelation);
    void FillAdvisors();
    void FillIdeas();
    void ShowRelationList(bool bShow);
    void Missing(std::string const& name) const;
    void OpenDialog(CRZ5Dialog* pDialog);

    bool m_bRelationDescending = true;
    bool m_bNationDescending = false;
    bool m_bOrderByRelation = false;
    CButtonObserverGlue<CDiplomacyView> m_NationGlue;
    CButtonObserverGlue<CDiplomacyView> m_RelationGlue;
    CButtonObserverGlue<CDiplomacyView> m_SwapGlue;
    CCountryTag m_Country;
    TWindow* m_pWindow;    // the panel's
    CProviceView& m_Panel; // the owner
    std::vector<CCountryTag> m_RelationRows;
    int32_t m_nFillings = 0;
    int32_t m_nActionRebuilds = 0;
    CRZ5Dialog* m_pLastDialog = nullptr; // the idler's
};
