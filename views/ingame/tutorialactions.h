// The tutorial's hold on the in-game screen: the action words its pages send, and the running tutorial the idler owns.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "engine/core/text.h"

class CProvince;
class CRZ5Camera;
class CUnit;

// The calls the tutorial's actions make on the in-game screen's views; the
// in-game idler implements them on its own panels, windows, selection and
// camera. Where the idler's interface already has the operation the name and
// signature are the same, so one override serves both.
class TTutorialViews
{
public:
    virtual ~TTutorialViews() = default;

    // The selection.
    virtual void DeselectAll() = 0;
    virtual void SelectProvince(CProvince* pProvince) = 0;
    virtual void SelectUnit(CUnit* pUnit) = 0;

    // The windows that "close_all" closes when they are shown.
    virtual bool IsOutlinerShown() const = 0;
    virtual void ShowOutliner() = 0;
    virtual void HideOutliner() = 0;
    virtual void HideCityView() = 0;
    // The empire window's own Hide; ShowHRE toggles it.
    virtual void HideHREView() = 0;
    virtual void HidePeace() = 0;
    virtual void HidePapacy() = 0;
    // Whether "messagelog_window" is shown; OpenLog toggles it.
    virtual bool IsMessageLogShown() const = 0;
    virtual void OpenLog() = 0;
    virtual bool IsCountryPanelOpen() const = 0;
    virtual void ToggleCountry() = 0;

    // The domestic panel's seven tabs.
    virtual void ViewOverview() = 0;
    virtual void ViewEconomy() = 0;
    virtual void ViewPolicies() = 0;
    virtual void ViewMilitary() = 0;
    virtual void ViewCourt() = 0;
    virtual void ViewReligion() = 0;
    virtual void ViewLeader() = 0;

    // The large windows.
    virtual void ShowHRE() = 0;
    virtual void ShowPapacy() = 0;
    virtual void ShowPeace() = 0;
    virtual void OpenStatisticsLedger() = 0;

    // The province panel's pages.
    virtual void ShowBuildBuildingsView() = 0;
    virtual void ShowBuildArmyView() = 0;
    virtual void ShowBuildNavyView() = 0;
    virtual void ShowCotView() = 0;
    virtual void ShowSendSpies() = 0;

    // The map modes.
    virtual void MapModeTerrain() = 0;
    virtual void MapModePolitical() = 0;
    virtual void MapModeReligion() = 0;
    virtual void MapModeEmpire() = 0;
    virtual void MapModeTrade() = 0;
    virtual void MapModeDiplomacy() = 0;

    // The map camera; null while there is none.
    virtual CRZ5Camera* GetCamera() const = 0;
};

// The vocabulary of the tutorial's pages. A word is compared exactly and
// case-sensitively with the table's words in order; the first match acts and a
// word that matches none does nothing. Provinces and units are those of the
// current game state; a province number outside its provinces does nothing at
// all, and a camera height is kept within the camera's limits. Acting keeps no
// state of its own: the camera's pan lock stays as "exclusive" leaves it.
class CTutorialActions
{
public:
    // The views are not owned and outlive the actions.
    explicit CTutorialActions(TTutorialViews& Views) : m_Views(Views) {}

    // An action word, its first and second argument words and its number (a province or a camera height).
    void Act(CString const& Word, CString const& First, CString const& Second, int32_t nNumber) const;

private:
    using CHandler = void (CTutorialActions::*)(CString const& First, CString const& Second, int32_t nNumber) const;
    struct SAction
    {
        char const* pWord;
        CHandler pHandler;
    };
    static SAction const ACTIONS[];

    void CloseAll(CString const& First, CString const& Second, int32_t nNumber) const;
    void Overview(CString const& First, CString const& Second, int32_t nNumber) const;
    void Economy(CString const& First, CString const& Second, int32_t nNumber) const;
    void Policies(CString const& First, CString const& Second, int32_t nNumber) const;
    void Military(CString const& First, CString const& Second, int32_t nNumber) const;
    void Court(CString const& First, CString const& Second, int32_t nNumber) const;
    void Religion(CString const& First, CString const& Second, int32_t nNumber) const;
    void Leader(CString const& First, CString const& Second, int32_t nNumber) const;
    void Empire(CString const& First, CString const& Second, int32_t nNumber) const;
    void Papacy(CString const& First, CString const& Second, int32_t nNumber) const;
    void Peace(CString const& First, CString const& Second, int32_t nNumber) const;
    void Outliner(CString const& First, CString const& Second, int32_t nNumber) const;
    void Ledger(CString const& First, CString const& Second, int32_t nNumber) const;
    void MessageLog(CString const& First, CString const& Second, int32_t nNumber) const;
    void Units(CString const& First, CString const& Second, int32_t nNumber) const;
    void Province(CString const& First, CString const& Second, int32_t nNumber) const;
    void Zoom(CString const& First, CString const& Second, int32_t nNumber) const;
    void MapMode(CString const& First, CString const& Second, int32_t nNumber) const;
    void Exclusive(CString const& First, CString const& Second, int32_t nNumber) const;

    // The current game's province of the number; null outside 1 to the last province.
    static CProvince* GameProvince(int32_t nNumber);

    TTutorialViews& m_Views; // not owned
};

// What the in-game idler asks of the tutorial it runs; its chapters, pages and
// windows are the tutorial's own business.
class TTutorial
{
public:
    virtual ~TTutorial() = default;
    // Shows the chapter of the index counted from 0; the tutorial keeps the index within its chapters.
    virtual void StartChapter(int32_t nIndex) = 0;
    // Advances the chapter shown; true once the tutorial has finished.
    virtual bool Update() = 0;
    // Whether the player may pause or resume now.
    virtual bool CanPause() const { return true; }
};

// The in-game idler's running tutorial: at most one, none outside a tutorial game.
class CRunningTutorial
{
public:
    // Makes a tutorial, which reads its chapters as it is made; null when none can be made.
    using CMaker = std::function<std::unique_ptr<TTutorial>()>;

    explicit CRunningTutorial(CMaker Maker) : m_Maker(std::move(Maker)) {}

    // Ends the running tutorial; when on is true starts a new one at the chapter. Chapters are counted from 1 here
    // and from 0 in the tutorial: chapter 0 and below start the first one as chapter 1 does.
    void SetTutorial(bool bOn, int32_t nChapter);
    bool InTutorial() const { return m_pTutorial != nullptr; }
    // The running tutorial's step; false while none runs.
    bool Update();
    TTutorial* GetTutorial() const { return m_pTutorial.get(); }

private:
    CMaker m_Maker;
    std::unique_ptr<TTutorial> m_pTutorial;
};
