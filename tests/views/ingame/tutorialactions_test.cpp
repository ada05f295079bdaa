// The tutorial's action words on a recording screen: every word as a table, exact and case-sensitive matching, the
// windows "close_all" closes only while open, province numbers out of range, zoom heights within the camera's
// limits, the pan lock, the player's own units, and the running tutorial's chapters.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/array.h"
#include "game/military/unit.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"
#include "views/ingame/tutorialactions.h"
#include "views/map/rz5camera.h"

namespace
{
// The screen as the tutorial sees it: each operation is written down by name; the log, the outliner and the country
// panel keep whether they are open so that the toggles can be followed.
class CRecordedTutorialViews : public TTutorialViews
{
public:
    // Clearing here lets the selection tests show that "units" and "province open" replace an
    // earlier selection instead of adding to it.
    void DeselectAll() override
    {
        Note("DeselectAll");
        m_Selected.clear();
    }
    // Provinces and units are kept together as void const* so that the tests can compare one
    // ordered vector of whatever was selected.
    void SelectProvince(CProvince* pProvince) override
    {
        Note("SelectProvince");
        m_Selected.push_back(pProvince);
    }
    void SelectUnit(CUnit* pUnit) override
    {
        Note("SelectUnit");
        m_Selected.push_back(pUnit);
    }
    // The Is… queries note no call, so close_all's checks leave no trace in m_Calls; only the
    // hides and toggles it makes appear there.
    bool IsOutlinerShown() const override { return m_bOutliner; }
    void ShowOutliner() override
    {
        Note("ShowOutliner");
        m_bOutliner = true;
    }
    void HideOutliner() override
    {
        Note("HideOutliner");
        m_bOutliner = false;
    }
    void HideCityView() override { Note("HideCityView"); }
    void HideHREView() override { Note("HideHREView"); }
    void HidePeace() override { Note("HidePeace"); }
    void HidePapacy() override { Note("HidePapacy"); }
    bool IsMessageLogShown() const override { return m_bLog; }
    // OpenLog flips the flag instead of setting it, so a call on an open log closes it; close_all
    // must therefore call it only while the log is shown.
    void OpenLog() override
    {
        Note("OpenLog");
        m_bLog = !m_bLog;
    }
    bool IsCountryPanelOpen() const override { return m_bCountryPanel; }
    // Flips as well: a call on an open panel closes it, which close_all relies on.
    void ToggleCountry() override
    {
        Note("ToggleCountry");
        m_bCountryPanel = !m_bCountryPanel;
    }
    // Every tab goes through OpenTab, which leaves the country panel open, so "court" gives
    // close_all an open panel to close.
    void ViewOverview() override { OpenTab("ViewOverview"); }
    void ViewEconomy() override { OpenTab("ViewEconomy"); }
    void ViewPolicies() override { OpenTab("ViewPolicies"); }
    void ViewMilitary() override { OpenTab("ViewMilitary"); }
    void ViewCourt() override { OpenTab("ViewCourt"); }
    void ViewReligion() override { OpenTab("ViewReligion"); }
    void ViewLeader() override { OpenTab("ViewLeader"); }
    void ShowHRE() override { Note("ShowHRE"); }
    void ShowPapacy() override { Note("ShowPapacy"); }
    void ShowPeace() override { Note("ShowPeace"); }
    void OpenStatisticsLedger() override { Note("OpenStatisticsLedger"); }
    void ShowBuildBuildingsView() override { Note("ShowBuildBuildingsView"); }
    void ShowBuildArmyView() override { Note("ShowBuildArmyView"); }
    void ShowBuildNavyView() override { Note("ShowBuildNavyView"); }
    void ShowCotView() override { Note("ShowCotView"); }
    void ShowSendSpies() override { Note("ShowSendSpies"); }
    void MapModeTerrain() override { Note("MapModeTerrain"); }
    void MapModePolitical() override { Note("MapModePolitical"); }
    void MapModeReligion() override { Note("MapModeReligion"); }
    void MapModeEmpire() override { Note("MapModeEmpire"); }
    void MapModeTrade() override { Note("MapModeTrade"); }
    void MapModeDiplomacy() override { Note("MapModeDiplomacy"); }
    // Null unless a test sets m_pCamera; zoom and exclusive are then expected to do nothing and
    // note no call.
    CRZ5Camera* GetCamera() const override { return m_pCamera; }

    // Names in call order; the tests compare whole vectors, so order and repeated calls both
    // count.
    std::vector<std::string> m_Calls;
    std::vector<void const*> m_Selected;
    bool m_bOutliner = false;
    bool m_bLog = false;
    bool m_bCountryPanel = false;
    CRZ5Camera* m_pCamera = nullptr;

private:
    // Only the name is kept; the arguments of a call are not recorded.
    void Note(char const* pCall) { m_Calls.emplace_back(pCall); }
    // Sets the panel open rather than toggling it, so a second tab keeps the panel open.
    void OpenTab(char const* pCall)
    {
        Note(pCall);
        m_bCountryPanel = true;
    }
};

using CTutorialCalls = std::vector<std::string>;

// Every action word and its arguments, the calls on the screen they make; words that differ from the table's in
// case, spacing or spelling, and arguments the words do not know, make none.
struct STutorialWordCase
{
    // An empty string stands for an argument the word does not take.
    char const* pWord;
    char const* pFirst;
    char const* pSecond;
    // Empty means no call at all on the screen, not even DeselectAll.
    CTutorialCalls Expected;
};
// Each case starts from a fresh screen with every toggled window closed, so close_all shows only
// its five unconditional calls.
std::vector<STutorialWordCase> const TUTORIAL_WORD_CASES = {
    {"close_all", "", "", {"DeselectAll", "HideCityView", "HideHREView", "HidePeace", "HidePapacy"}},
    {"overview", "", "", {"ViewOverview"}},
    {"economy", "", "", {"ViewEconomy"}},
    {"policies", "", "", {"ViewPolicies"}},
    {"military", "", "", {"ViewMilitary"}},
    {"court", "", "", {"ViewCourt"}},
    {"religion", "", "", {"ViewReligion"}},
    {"leader", "", "", {"ViewLeader"}},
    {"hre", "", "", {"ShowHRE"}},
    {"papacy", "", "", {"ShowPapacy"}},
    {"peace", "", "", {"ShowPeace"}},
    {"outliner", "", "", {"ShowOutliner"}},
    {"ledger", "", "", {"OpenStatisticsLedger"}},
    {"message_log", "", "", {"OpenLog"}},
    {"province", "close", "", {"HideCityView"}},
    {"province", "tab", "build_buildings", {"ShowBuildBuildingsView"}},
    {"province", "tab", "build_army", {"ShowBuildArmyView"}},
    {"province", "tab", "build_navy", {"ShowBuildNavyView"}},
    {"province", "tab", "cot", {"ShowCotView"}},
    {"province", "tab", "send_spies", {"ShowSendSpies"}},
    {"mapmode", "terrain", "", {"MapModeTerrain"}},
    {"mapmode", "political", "", {"MapModePolitical"}},
    {"mapmode", "religion", "", {"MapModeReligion"}},
    {"mapmode", "empire", "", {"MapModeEmpire"}},
    {"mapmode", "trade", "", {"MapModeTrade"}},
    {"mapmode", "diplomacy", "", {"MapModeDiplomacy"}},
    // The arguments the words do not know.
    {"province", "tab", "overview", {}},
    {"province", "tab", "COT", {}},
    {"province", "tab", "", {}},
    {"province", "", "cot", {}},
    {"province", "Close", "", {}},
    {"province", "shut", "", {}},
    {"mapmode", "Political", "", {}},
    {"mapmode", "politics", "", {}},
    {"mapmode", "", "political", {}},
    // Words that match none.
    {"Mapmode", "political", "", {}},
    {"MAPMODE", "political", "", {}},
    {"Overview", "", "", {}},
    {"close_All", "", "", {}},
    {"Message_log", "", "", {}},
    {"HRE", "", "", {}},
    {" overview", "", "", {}},
    {"overview ", "", "", {}},
    {"close all", "", "", {}},
    {"leaders", "", "", {}},
    {"select_province", "", "", {}},
    {"goto", "", "", {}},
    {"", "", "", {}},
};
} // namespace

// A fresh screen and actions per case keep the calls of one word out of the next; the number is 0
// because none of these words read it.
TEST(TutorialActions, EveryWordMakesItsCallsAndOnlyTheExactWordActs)
{
    for (STutorialWordCase const& Case : TUTORIAL_WORD_CASES)
    {
        CRecordedTutorialViews Views;
        CTutorialActions const Actions(Views);
        Actions.Act(Case.pWord, Case.pFirst, Case.pSecond, 0);
        EXPECT_EQ(Case.Expected, Views.m_Calls)
            << "'" << Case.pWord << "' '" << Case.pFirst << "' '" << Case.pSecond << "'";
    }
}

// The outliner, the log and the country panel are opened first, so close_all meets all three open.
TEST(TutorialActions, CloseAllClosesTheToggledWindowsOnlyWhileOpenAndNeverOpensTheLog)
{
    CRecordedTutorialViews Views;
    CTutorialActions const Actions(Views);
    Actions.Act("outliner", "", "", 0);
    Actions.Act("message_log", "", "", 0);
    Actions.Act("court", "", "", 0);
    // Guards the starting state, since the expected calls below depend on all three being open.
    ASSERT_TRUE(Views.m_bOutliner && Views.m_bLog && Views.m_bCountryPanel);
    Views.m_Calls.clear();

    // The outliner is hidden directly, while the log and the panel can only be toggled, so OpenLog
    // and ToggleCountry come last, and only because both are open.
    Actions.Act("close_all", "", "", 0);
    EXPECT_EQ(CTutorialCalls({"DeselectAll", "HideOutliner", "HideCityView", "HideHREView", "HidePeace", "HidePapacy",
                              "OpenLog", "ToggleCountry"}),
              Views.m_Calls);
    EXPECT_FALSE(Views.m_bOutliner || Views.m_bLog || Views.m_bCountryPanel);

    // Closed already: a second one toggles nothing back open.
    Views.m_Calls.clear();
    // Nothing is open now: OpenLog or ToggleCountry here would reopen the log or the panel, so
    // neither may be called.
    Actions.Act("close_all", "", "", 0);
    EXPECT_EQ(CTutorialCalls({"DeselectAll", "HideCityView", "HideHREView", "HidePeace", "HidePapacy"}), Views.m_Calls);
    EXPECT_FALSE(Views.m_bOutliner || Views.m_bLog || Views.m_bCountryPanel);
}

// Run from both starting states, so that the word toggles the log whichever way it begins.
TEST(TutorialActions, TheMessageLogTwiceLeavesTheLogAsItWas)
{
    for (bool const bOpen : {false, true})
    {
        CRecordedTutorialViews Views;
        Views.m_bLog = bOpen;
        CTutorialActions const Actions(Views);
        Actions.Act("message_log", "", "", 0);
        EXPECT_EQ(!bOpen, Views.m_bLog);
        Actions.Act("message_log", "", "", 0);
        EXPECT_EQ(bOpen, Views.m_bLog);
    }
}

TEST(TutorialActions, ZoomKeepsTheHeightWithinTheCamerasLimits)
{
    struct SCase
    {
        int32_t nNumber;
        float fHeight;
    };
    // A probe camera of the same screen size gives the limits; each case then zooms a fresh camera
    // so no height carries over.
    CRZ5Camera Probe(1280, 1024);
    float const fMin = static_cast<float>(Probe.GetMinHeight());
    float const fMax = static_cast<float>(Probe.GetMaxHeight());
    // Makes sure 57 and 150 lie strictly inside the limits, so those two cases must keep their
    // height unchanged.
    ASSERT_LT(fMin, 57.0f);
    ASSERT_GT(fMax, 150.0f);
    // Below the minimum, zero, negative and INT_MIN all end at fMin, and above the maximum or
    // INT_MAX at fMax; for example GetMinHeight() - 1 gives fMin, and INT_MIN must clamp rather
    // than wrap.
    SCase const Cases[] = {
        {57, 57.0f},          {150, 150.0f},        {Probe.GetMinHeight(), fMin}, {Probe.GetMaxHeight(), fMax},
        {Probe.GetMinHeight() - 1, fMin}, {Probe.GetMaxHeight() + 1, fMax}, {0, fMin},     {-40, fMin},
        {INT_MIN, fMin},      {INT_MAX, fMax},
    };
    for (SCase const& Case : Cases)
    {
        CRZ5Camera Camera(1280, 1024);
        CRecordedTutorialViews Views;
        Views.m_pCamera = &Camera;
        // Act is const, so a temporary actions object is enough for a single word.
        CTutorialActions(Views).Act("zoom", "", "", Case.nNumber);
        EXPECT_FLOAT_EQ(Case.fHeight, Camera.GetHeight()) << Case.nNumber;
        // Zoom works on the camera alone and makes no call on the screen.
        EXPECT_TRUE(Views.m_Calls.empty()) << Case.nNumber;
    }

    // With no camera, both zoom and exclusive are expected to do nothing rather than fail.
    CRecordedTutorialViews NoCamera;
    CTutorialActions(NoCamera).Act("zoom", "", "", 57);
    CTutorialActions(NoCamera).Act("exclusive", "yes", "", 0);
    EXPECT_TRUE(NoCamera.m_Calls.empty());
}

TEST(TutorialActions, ExclusiveLocksPanningUntilALaterNo)
{
    CRZ5Camera Camera(1280, 1024);
    CRecordedTutorialViews Views;
    Views.m_pCamera = &Camera;
    CTutorialActions const Actions(Views);
    ASSERT_FALSE(Camera.IsPanLocked());

    Actions.Act("exclusive", "yes", "", 0);
    EXPECT_TRUE(Camera.IsPanLocked());
    // Other actions and arguments that are neither "yes" nor "no" leave the lock as it is.
    Actions.Act("close_all", "", "", 0);
    Actions.Act("zoom", "", "", 80);
    // The argument must be exactly "yes" or "no": a capital, a trailing space, an empty string or
    // another word leave the lock alone.
    for (char const* pOther : {"No", "YES", "", "maybe", "no "})
    {
        Actions.Act("exclusive", pOther, "", 0);
        EXPECT_TRUE(Camera.IsPanLocked()) << "'" << pOther << "'";
    }
    // The word itself is matched case-sensitively too, so "Exclusive" does not unlock.
    Actions.Act("Exclusive", "no", "", 0);
    EXPECT_TRUE(Camera.IsPanLocked());

    Actions.Act("exclusive", "no", "", 0);
    EXPECT_FALSE(Camera.IsPanLocked());
    // An unknown argument after unlocking does not lock again.
    Actions.Act("exclusive", "maybe", "", 0);
    EXPECT_FALSE(Camera.IsPanLocked());
    // Of all the words used here, only close_all made calls on the screen; zoom and exclusive went
    // to the camera alone.
    EXPECT_EQ(CTutorialCalls({"DeselectAll", "HideCityView", "HideHREView", "HidePeace", "HidePapacy"}), Views.m_Calls);
}

namespace
{
// Three provinces besides the dummy one: the player's (SRN) army and fleet stand in the first beside a
// Corvalle army; the second holds a Corvalle fleet only; the third none.
class tutorial_units_world : public ::testing::Test
{
protected:
    // PLAYER_ID and FOREIGN_ID are country indexes, while MIXED, FOREIGN_ONLY and EMPTY are
    // province indexes; that PLAYER_ID and FOREIGN_ONLY are both 2 does not link them.
    static constexpr int32_t PLAYER_ID = 2;
    static constexpr int32_t FOREIGN_ID = 5;
    static constexpr int32_t MIXED = 1;
    static constexpr int32_t FOREIGN_ONLY = 2;
    static constexpr int32_t EMPTY = 3;
    // Index 0 is the dummy province, so 1 to 3 are the usable provinces, and both 0 and 4 count as
    // outside the game in the tests below.
    static constexpr int32_t PROVINCES = 4;

    void SetUp() override
    {
        CArray<CProvince*> Provinces;
        for (int32_t i = 0; i < PROVINCES; ++i)
        {
            // The fixture owns the provinces; the game state only receives raw pointers to them.
            m_Provinces.push_back(std::make_unique<CProvince>(i, nullptr));
            Provinces.push_back(m_Provinces.back().get());
        }
        Game()->AssignProvincesFromMap(Provinces);
        Game()->SetPlayer(CCountryTag("SRN", PLAYER_ID));

        // The foreign army is placed first, so the "units" test also shows that a foreign unit
        // ahead of the player's is skipped.
        m_pForeignArmy = Place<CArmy>(CCountryTag("CRV", FOREIGN_ID), MIXED);
        m_pOwnArmy = Place<CArmy>(CCountryTag("SRN", PLAYER_ID), MIXED);
        // Another tag of the player's index: the index decides, not the letters.
        m_pOwnFleet = Place<CNavy>(CCountryTag("XYZ", PLAYER_ID), MIXED);
        m_pForeignFleet = Place<CNavy>(CCountryTag("CRV", FOREIGN_ID), FOREIGN_ONLY);
    }
    // Units go first because they point at their provinces; the game state drops its province
    // pointers before the provinces are destroyed, and the state itself is reset last.
    void TearDown() override
    {
        m_Units.clear();
        Game()->AssignProvincesFromMap(CArray<CProvince*>());
        m_Provinces.clear();
        CCurrentGameState::UninitialiseInstance();
    }

    static CCurrentGameState* Game() { return CCurrentGameState::AccessInstance(); }

    // nProvince indexes m_Provinces without a check, so it must be below PROVINCES.
    template<class TUnit>
    CUnit* Place(CCountryTag const& Owner, int32_t nProvince)
    {
        m_Units.push_back(std::make_unique<TUnit>());
        CUnit* const pUnit = m_Units.back().get();
        pUnit->SetCountry(Owner);
        pUnit->SetLocation(m_Provinces[static_cast<size_t>(nProvince)].get());
        return pUnit;
    }

    std::vector<std::unique_ptr<CProvince>> m_Provinces;
    std::vector<std::unique_ptr<CUnit>> m_Units; // go before their provinces
    CUnit* m_pForeignArmy = nullptr;
    CUnit* m_pOwnArmy = nullptr;
    CUnit* m_pOwnFleet = nullptr;
    CUnit* m_pForeignFleet = nullptr;
};
} // namespace

// The foreign fleet selected beforehand is cleared first; then only units whose country index is
// the player's are selected, in the order they were placed: the own army, then the XYZ-tagged
// fleet.
TEST_F(tutorial_units_world, UnitsSelectsOnlyThePlayersOwnUnitsOfTheProvince)
{
    CRecordedTutorialViews Views;
    Views.m_Selected = {m_pForeignFleet};
    CTutorialActions const Actions(Views);

    Actions.Act("units", "", "", MIXED);
    EXPECT_EQ(CTutorialCalls({"DeselectAll", "SelectUnit", "SelectUnit"}), Views.m_Calls);
    EXPECT_EQ(std::vector<void const*>({m_pOwnArmy, m_pOwnFleet}), Views.m_Selected);

    // A province with foreign units only, or none, still deselects everything and then selects
    // nothing.
    for (int32_t const nProvince : {FOREIGN_ONLY, EMPTY})
    {
        Views.m_Calls.clear();
        Actions.Act("units", "", "", nProvince);
        EXPECT_EQ(CTutorialCalls({"DeselectAll"}), Views.m_Calls) << nProvince;
        EXPECT_TRUE(Views.m_Selected.empty()) << nProvince;
    }
}

// An empty tag leaves no player, so no unit counts as the player's.
TEST_F(tutorial_units_world, WithoutAPlayerCountryUnitsSelectsNothing)
{
    Game()->SetPlayer(CCountryTag());
    CRecordedTutorialViews Views;
    CTutorialActions(Views).Act("units", "", "", MIXED);
    EXPECT_EQ(CTutorialCalls({"DeselectAll"}), Views.m_Calls);
    EXPECT_TRUE(Views.m_Selected.empty());
}

// Opening a province clears the earlier unit selection, but a tab on it makes a single view call
// and leaves the selection as it is.
TEST_F(tutorial_units_world, ProvinceOpenSelectsTheProvinceAloneAndTabsKeepTheSelection)
{
    CRecordedTutorialViews Views;
    Views.m_Selected = {m_pOwnArmy};
    CTutorialActions const Actions(Views);

    Actions.Act("province", "open", "", FOREIGN_ONLY);
    EXPECT_EQ(CTutorialCalls({"DeselectAll", "SelectProvince"}), Views.m_Calls);
    EXPECT_EQ(std::vector<void const*>({Game()->GetProvince(FOREIGN_ONLY)}), Views.m_Selected);

    Views.m_Calls.clear();
    Actions.Act("province", "tab", "cot", FOREIGN_ONLY);
    EXPECT_EQ(CTutorialCalls({"ShowCotView"}), Views.m_Calls);
    EXPECT_EQ(std::vector<void const*>({Game()->GetProvince(FOREIGN_ONLY)}), Views.m_Selected);
}

// Unlike an empty province, a number outside the game makes no call at all, not even DeselectAll,
// so the earlier selection survives.
TEST_F(tutorial_units_world, ProvinceNumbersOutsideTheGameDoNothingAtAll)
{
    for (int32_t const nNumber : {0, -1, PROVINCES, PROVINCES + 1, 100000, INT_MIN, INT_MAX})
    {
        CRecordedTutorialViews Views;
        Views.m_Selected = {m_pOwnArmy};
        CTutorialActions const Actions(Views);
        Actions.Act("units", "", "", nNumber);
        Actions.Act("province", "open", "", nNumber);
        EXPECT_TRUE(Views.m_Calls.empty()) << nNumber;
        EXPECT_EQ(std::vector<void const*>({m_pOwnArmy}), Views.m_Selected) << nNumber;
    }
    // The last province is inside.
    CRecordedTutorialViews Views;
    // PROVINCES - 1, that is 3, is the last valid index and selects its province.
    CTutorialActions(Views).Act("province", "open", "", PROVINCES - 1);
    EXPECT_EQ(std::vector<void const*>({Game()->GetProvince(PROVINCES - 1)}), Views.m_Selected);
}

// With no game state at all, neither word looks up anything and no call is made on the screen.
TEST(TutorialActions, WithoutAGameStateProvincesAndUnitsDoNothing)
{
    CCurrentGameState::UninitialiseInstance();
    ASSERT_EQ(nullptr, CCurrentGameState::GetInstance());
    CRecordedTutorialViews Views;
    CTutorialActions const Actions(Views);
    Actions.Act("units", "", "", 1);
    Actions.Act("province", "open", "", 1);
    EXPECT_TRUE(Views.m_Calls.empty());
}

namespace
{
// A tutorial that writes down what is asked of it and when it goes.
class CRecordedTutorial : public TTutorial
{
public:
    // "made" and "ended" in the shared log let the tests follow when the running tutorial creates
    // and destroys a tutorial.
    CRecordedTutorial(std::vector<std::string>& Log, int32_t nUpdatesToFinish)
        : m_Log(Log),
          m_nUpdatesLeft(nUpdatesToFinish)
    {
        m_Log.emplace_back("made");
    }
    ~CRecordedTutorial() override { m_Log.emplace_back("ended"); }
    CRecordedTutorial(CRecordedTutorial const&) = delete;
    CRecordedTutorial& operator=(CRecordedTutorial const&) = delete;
    void StartChapter(int32_t nIndex) override { m_Log.push_back("chapter " + std::to_string(nIndex)); }
    // Counts down and reports the end once the count reaches zero: with 2, the first update gives
    // false and the second true.
    bool Update() override { return --m_nUpdatesLeft <= 0; }

private:
    // A reference: the log must outlive the tutorial, which is why each test declares its log
    // before the running tutorial.
    std::vector<std::string>& m_Log;
    int32_t m_nUpdatesLeft;
};

// Each call of the returned maker builds a new tutorial writing to the same log, so the tests can
// count every creation.
CRunningTutorial::CMaker TutorialMaker(std::vector<std::string>& Log, int32_t nUpdatesToFinish = 1)
{
    return [&Log, nUpdatesToFinish] { return std::make_unique<CRecordedTutorial>(Log, nUpdatesToFinish); };
}
} // namespace

// The zero-based index is the chapter less one, but never below zero: 0 and 1 give 0, 8 gives 7,
// -3 and INT_MIN give 0 without wrapping, and INT_MAX gives INT_MAX - 1.
TEST(RunningTutorial, ChaptersCountFromOneAndChapterZeroStartsTheFirst)
{
    struct SCase
    {
        int32_t nChapter;
        int32_t nIndex;
    };
    SCase const Cases[] = {{0, 0}, {1, 0}, {2, 1}, {8, 7}, {-3, 0}, {INT_MIN, 0}, {INT_MAX, INT_MAX - 1}};
    for (SCase const& Case : Cases)
    {
        std::vector<std::string> Log;
        CRunningTutorial Running(TutorialMaker(Log));
        Running.SetTutorial(true, Case.nChapter);
        EXPECT_TRUE(Running.InTutorial());
        EXPECT_EQ(std::vector<std::string>({"made", "chapter " + std::to_string(Case.nIndex)}), Log)
            << Case.nChapter;
    }
}

TEST(RunningTutorial, SetTutorialEndsTheRunningOneFirstAndOffLeavesNone)
{
    std::vector<std::string> Log;
    {
        CRunningTutorial Running(TutorialMaker(Log));
        EXPECT_FALSE(Running.InTutorial());
        // Turning off with none running makes nothing and ends nothing.
        Running.SetTutorial(false, 3);
        EXPECT_TRUE(Log.empty());

        Running.SetTutorial(true, 1);
        // A second start ends the running tutorial before making the new one, so "ended" falls
        // between the two "made".
        Running.SetTutorial(true, 3);
        EXPECT_EQ(std::vector<std::string>({"made", "chapter 0", "ended", "made", "chapter 2"}), Log);

        Running.SetTutorial(false, 0);
        EXPECT_FALSE(Running.InTutorial());
        EXPECT_EQ(nullptr, Running.GetTutorial());
        EXPECT_EQ("ended", Log.back());

        // Owned to the end: the idler's destruction ends the one still running.
        Running.SetTutorial(true, 2);
        // Cleared so that only what the destruction writes remains.
        Log.clear();
    }
    EXPECT_EQ(std::vector<std::string>({"ended"}), Log);
}

TEST(RunningTutorial, UpdateReportsTheEndAndATutorialThatCannotBeMadeLeavesNone)
{
    std::vector<std::string> Log;
    CRunningTutorial Running(TutorialMaker(Log, 2));
    // With no tutorial running, Update reports no end.
    EXPECT_FALSE(Running.Update()) << "none runs";
    Running.SetTutorial(true, 1);
    EXPECT_FALSE(Running.Update());
    // The second update ends a tutorial made to finish after two.
    EXPECT_TRUE(Running.Update());

    // A maker that returns an empty pointer leaves no tutorial running, and Update reports no end.
    CRunningTutorial Unmade([] { return std::unique_ptr<TTutorial>(); });
    Unmade.SetTutorial(true, 1);
    EXPECT_FALSE(Unmade.InTutorial());
    EXPECT_FALSE(Unmade.Update());
    // A null maker is also accepted and simply leaves no tutorial.
    CRunningTutorial NoMaker(nullptr);
    NoMaker.SetTutorial(true, 1);
    EXPECT_FALSE(NoMaker.InTutorial());
}
