// CStatisticsLedger: the statistics ledger, a book of 23 pages in five chapters opened over the map: it turns its
// pages, keeps each page's model and widget, and asks its idler to close it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/colour.h"
#include "engine/core/text.h"
#include "graphics/gui/ledgertable.h"
#include "graphics/gui/widgetobservers.h"
#include "views/ingame/panelwindow.h"

class CGraphicsObject;
class CGraphicsSet;
class CGraphLedgerData;
class CGraphLedgerGraphics;
class CGraphStatistics;
class CGui;
class CGuiObject;
class CInGameIdler;
class CPieChartData;
class CPieChartLedgerGraphical;
class CRowLedgerGraphics;
class TButton;
class TWindow;

// The window "ledger". Its "close_button" asks the idler to close the book at the end of its frame, keeping the page
// to open at next time; "next_button" and "previous_button" turn the pages (22 and 0 meet), the chapter buttons jump
// to their first page. Every turn and rebuild throws the page's model and widgets away and builds them anew. The
// book owns the models and the window; its widgets belong to the GUI once killed.
class CStatisticsLedger : public TStatisticsLedger
{
public:
    enum ELedgerType : int32_t
    {
        LEDGER_NATIONS = 0,
        LEDGER_TECHNOLOGY = 1,
        LEDGER_ADVISORS = 2,
        LEDGER_GRAPH_SIZE = 3,
        LEDGER_PROVINCES = 4,
        LEDGER_RULERS = 5,
        LEDGER_BUILDINGS = 6,
        LEDGER_PIE_CHARTS = 7,
        LEDGER_TECHNOLOGY_OVERVIEW = 8,
        LEDGER_ARMIES = 9,
        LEDGER_NAVIES = 10,
        LEDGER_REGIMENTS = 11,
        LEDGER_SHIPS = 12,
        LEDGER_INCOME = 13,
        LEDGER_EXPENSES = 14,
        LEDGER_LOANS = 15,
        LEDGER_CENTRES_OF_TRADE = 16,
        LEDGER_GRAPH_INCOME = 17,
        LEDGER_GRAPH_INFLATION = 18,
        LEDGER_TRADE_GOODS = 19,
        LEDGER_FRIENDS = 20,
        LEDGER_FOES = 21,
        LEDGER_WARS = 22,
        NO_OF_PAGES = 23,
    };
    // Which countries the graph pages compare.
    enum ELedgerGraphSetting : int32_t
    {
        GRAPH_NEIGHBOURS = 0,
        GRAPH_LARGEST = 1,
        GRAPH_FRIENDS = 2,
        GRAPH_ENEMIES = 3,
        NO_OF_GRAPH_SETTINGS = 4,
    };

    static constexpr char WINDOW[] = "ledger";
    static constexpr char NEXT_BUTTON[] = "next_button";
    static constexpr char PREVIOUS_BUTTON[] = "previous_button";
    static constexpr char CLOSE_BUTTON[] = "close_button";
    static constexpr char HEADER[] = "header";
    static constexpr char PAGE_NUMBER[] = "page_number";
    static constexpr char OVERLAY[] = "ledger_overlay";
    static constexpr char GRAPH_BACKGROUND[] = "graph_background";
    static constexpr char NO_GRAPH_DATA[] = "no_graph_data";
    static constexpr char PREVIOUS_GRAPH_BUTTON[] = "prev_graph_button";
    static constexpr char NEXT_GRAPH_BUTTON[] = "next_graph_button";
    static constexpr int32_t NO_OF_CHAPTERS = 5;
    // The chapter buttons, each with the first page of its chapter.
    static constexpr std::array<char const*, NO_OF_CHAPTERS> CHAPTER_BUTTONS = {
        "ledger_national_comparison", "ledger_national_stastistics", "ledger_military_statistics",
        "ledger_economics", "ledger_relations"};
    static constexpr std::array<int32_t, NO_OF_CHAPTERS> CHAPTER_PAGES = {0, 4, 9, 13, 20};
    // The title key of each page.
    static constexpr std::array<char const*, NO_OF_PAGES> PAGE_TITLES = {
        "Nation Statistics",        "LEDGER_NATION_TECHNOLOGY",  "LEDGER_ADVISORS",          "LEDGER_NATION_SIZE",
        "LEDGER_COUNTRY_OVERVIEW",  "LEDGER_PREVIOUS_RULERS",    "LEDGER_BUILDINGS_OVERVIEW", "LEDGER_PIE_CHARTS",
        "LEDGER_TECHNOLOGY_OVERVIEW", "LEDGER_NATION_ARMIES",    "LEDGER_NATION_NAVIES",     "LEDGER_ARMY_REGIMENTS",
        "LEDGER_SHIPS",             "LEDGER_INCOME_OVERVIEW",    "LEDGER_COST_OVERVIEW",     "LEDGER_LOANS",
        "LEDGER_COT",               "LEDGER_NATION_INCOME",      "LEDGER_NATION_INFLATION",  "LEDGER_TRADE_GOODS",
        "LEDGER_FRIENDLY_RELATION", "LEDGER_HOSTILE_RELATION",   "LEDGER_CURRENT_WARS"};
    // The name of each graph setting, shown over the graph.
    static constexpr std::array<char const*, NO_OF_GRAPH_SETTINGS> GRAPH_SETTING_NAMES = {
        "LEDGER_GRAPH_NEIGHBOURS", "LEDGER_GRAPH_LARGEST", "LEDGER_GRAPH_FRIENDS", "LEDGER_GRAPH_ENEMIES"};
    static constexpr char TABLE_UL[] = "ledger_UL";
    static constexpr char TABLE_LR[] = "ledger_LR";
    static constexpr char YES[] = "LEDGER_YES";
    static constexpr char NO[] = "LEDGER_NO";

    CStatisticsLedger(CGui* pGui, CGraphicsObject* pGraphics, CGraphicsSet& set, CInGameIdler& idler, int32_t page);
    ~CStatisticsLedger() override;
    CStatisticsLedger(CStatisticsLedger const&) = delete;
    CStatisticsLedger& operator=(CStatisticsLedger const&) = delete;

    // Shows the window and the page's widgets.
    void Open();
    bool IsShown() const { return m_Window.IsShown(); }
    // Rebuilds the current page, keeping the table's scroll position and sort.
    void Update();
    int32_t GetPage() const { return m_nPage; }
    bool IsGraphPage() const
    {
        return m_nPage == LEDGER_GRAPH_SIZE || m_nPage == LEDGER_GRAPH_INCOME || m_nPage == LEDGER_GRAPH_INFLATION;
    }
    // Releases the current page and fills the given one; a page out of range is the first.
    void SetCurrentLedger(int32_t page);
    void SetPage(int32_t page) { SetCurrentLedger(page); }
    void NextLedger();
    void LastLedger();
    void ChapterNationalComparison() { TurnTo(CHAPTER_PAGES[0]); }
    void ChapterNationalStastistics() { TurnTo(CHAPTER_PAGES[1]); }
    void ChapterMilitaryStatistics() { TurnTo(CHAPTER_PAGES[2]); }
    void ChapterEconomics() { TurnTo(CHAPTER_PAGES[3]); }
    void ChapterRelations() { TurnTo(CHAPTER_PAGES[4]); }
    // The graph setting: out of range is the first; the graph buttons step through the settings, wrapping.
    void SetGraph(int32_t setting);
    void NextGraph();
    void LastGraph();
    int32_t GetGraphSetting() const { return m_nGraphSetting; }
    // Asks the idler to close the book on its next frame, opening at this page next time.
    void ExitLedger();
    void Close() { ExitLedger(); }
    // Releases the page's widgets.
    void KillWindows();
    CString GetYesOrNo(bool bYes) const;

    // TStatisticsLedger
    void KeyHasBeenClicked(CTableLedgerItem Item, CMouse* pMouse) override;
    void MoveKeysToFront() override;

    CPanelWindow const& GetWindow() const { return m_Window; }
    CGraphicalTableLedger* GetTable() const { return m_pTable; }
    CTableLedgerData* GetTableData() const { return m_pTableData.get(); }
    std::vector<CColor> const& GetPalette() const { return m_Palette; }
    // How many times the page was built, for those who watch rebuilds.
    int32_t GetUpdates() const { return m_nUpdates; }

    // The frame of a table page: the model becomes the book's, and a table of it stands in the book's table area,
    // widened by the extra width.
    void SetupTable(std::unique_ptr<CTableLedgerData> pData, std::vector<CVector4<int>> const& headers,
                    std::vector<CVector4<int>> const& items, int extraWidth = 0);
    // The book's table area: its top-left corner and its size, from the interface's position types.
    CVector2<int> GetTablePosition() const;
    CVector2<int> GetTableSize() const;

    // The nation comparison pages.
    void SetupCountry();
    void SetupCountryTechLevel();
    // A nation's row: the map goes to its capital and the book closes, found or not.
    void NationClicked(CString const& name);

    // The graph pages: provinces, income and inflation over the years.
    void SetupGraphOverNationsSize();
    void SetupGraphOverTest();
    void SetupGraphOverInflation();
    // The curves of the current setting: (tag, name), the player first, at most MAX_CURVES.
    std::vector<std::pair<CString, CString>> GetKeysForCurrentGraph() const;
    static constexpr size_t MAX_CURVES = 8;
    // The pie charts of the player's country: religions, trade goods, cultures, core provinces.
    void SetupCountryPieChart();
    static constexpr int32_t NO_OF_PIES = 4;

    // The national pages: provinces, previous rulers, buildings.
    void SetupCountryOverView();
    void SetupPreviousRulers();
    void SetupStructures();
    // The economic pages: income, expenses, loans, trade goods and centres of trade.
    void SetupIncomeOverView();
    void SetupCostOverView();
    void SetupLoans();
    void SetupTradeGoods();
    void SetupCOTOverView();
    // The relations pages: advisors, friends, foes and wars.
    void SetupAdvisors();
    void SetupFriendlyRelation();
    void SetupHostileRelation();
    void SetupWar();
    // The military pages: armies, navies, regiments and ships.
    void SetupArmies();
    void SetupNavies();
    void SetupArmyRegiments();
    void SetupShips();

    // A province row: the province is selected, the map centred on it and its city shown; the book closes.
    void ProvinceClicked(CString const& key);
    // A building cell under the mouse's x: a building the province may have asks to be built; the book stays.
    void BuildingClicked(CString const& key, int32_t mouseX);
    // A centre of trade row: a merchant goes there when the player may send one; the book stays.
    void MerchantClicked(CString const& key);
    // A unit, regiment or ship row: the map goes to the player's unit of that number, or holding it, and the book
    // closes; nothing for a number of none.
    void UnitClicked(CString const& key);

    CGraphLedgerGraphics* GetGraph() const { return m_pGraph; }
    CGraphLedgerData* GetGraphData() const { return m_pGraphData.get(); }
    CPieChartData* GetPieData(int32_t pie) const;
    CPieChartLedgerGraphical* GetPie(int32_t pie) const;

private:
    void TurnTo(int32_t page);
    void ReleaseModels();
    void ShowWidgets();
    // The frame every page has: its title; the graph frame and its notice hidden.
    void SetupPage();
    void ShowInWindow(char const* pName, bool bShow) const;
    bool IsAlive(CGuiObject const* pWidget) const;
    TWindow* GetSubWindow(char const* pName) const;
    // One graph page from its yearly statistics.
    void SetupGraph(CGraphStatistics const& statistics);
    void ShowGraphLabel();
    void AddPie(int32_t pie, std::unique_ptr<CPieChartData> pData, CVector2<int> size, CVector2<int> position,
                char const* pHeading);
    void BindGraphButton(char const* pName, CButtonObserverGlue<CStatisticsLedger>& glue);

    CPanelWindow m_Window;
    CGui* m_pGui;
    CGraphicsObject* m_pGraphics;
    CGraphicsSet* m_pSet;
    CInGameIdler* m_pIdler; // not owned
    int32_t m_nPage = 0;
    int32_t m_nGraphSetting = GRAPH_NEIGHBOURS;
    int32_t m_nUpdates = 0;
    // The page's widgets: killed, not deleted, by the book (the GUI deletes them).
    CGraphicalTableLedger* m_pTable = nullptr;
    CGraphLedgerGraphics* m_pGraph = nullptr;
    CRowLedgerGraphics* m_pRows = nullptr;
    std::array<CPieChartLedgerGraphical*, 4> m_Pies{};
    std::unique_ptr<CTableLedgerData> m_pTableData;
    std::unique_ptr<CGraphLedgerData> m_pGraphData;
    std::array<std::unique_ptr<CPieChartData>, 4> m_PieData;
    std::vector<CColor> m_Palette;
    CButtonObserverGlue<CStatisticsLedger> m_NextGlue;
    CButtonObserverGlue<CStatisticsLedger> m_LastGlue;
    CButtonObserverGlue<CStatisticsLedger> m_ExitGlue;
    CButtonObserverGlue<CStatisticsLedger> m_NextGraphGlue;
    CButtonObserverGlue<CStatisticsLedger> m_LastGraphGlue;
    std::array<CButtonObserverGlue<CStatisticsLedger>, NO_OF_CHAPTERS> m_ChapterGlues;
    // The graph buttons of the graph frame, bound here because the window binds only its own buttons.
    std::vector<std::pair<TButton*, CButtonObserver*>> m_GraphBindings;
};
