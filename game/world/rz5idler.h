// CRZ5Idler: the game's idler base, the interface through which the world reaches the session and the player's screen.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "engine/app/idler.h"
#include "engine/core/list.h"
#include "engine/core/maths.h"
#include "engine/core/text.h"
#include "game/country/countrytag.h"
#include "game/map/mappixel.h"

class CBlob;
class CCountry;
class CDiplomaticAction;
class CEvent;
class CEventScope;
class CGameState;
class CKeyBoard;
class CLoan;
class CMessage;
class CMouse;
class CProviceView;
class CProvince;
class CSelectable;
class CSession;
class CUnit;
class CUpdateable;
class SBookmarkBlock;

// What the pause requests of a game have left: whether it is paused, whether by a forced pause (which only a forced
// request lifts), and the player whose request paused it last.
struct SPauseState
{
    bool m_bPaused = false;
    bool m_bForced = false;
    CString m_Pauser;
};

// Every operation that game logic calls has a default here that does nothing
// (or answers nothing), so that the world runs unchanged under an idler
// without an interface, such as the headless simulator's. The idlers with a
// screen override what they show.
class CRZ5Idler : public CIdler
{
public:
    // The most provinces waiting for a map redraw; later requests keep their bits only.
    static constexpr int32_t MAX_QUEUED_PROVINCES = 110;
    // Bits of the needs-update mask: a province's owner or controller (its
    // borders and flag), what else it shows on the map (city, fort,
    // buildings, capital, centre of trade), and the map mode's colours.
    static constexpr uint32_t REDRAW_OWNER = 0x01;
    static constexpr uint32_t REDRAW_PROVINCE = 0x20;
    static constexpr uint32_t REDRAW_COLOURS = 0x100;

    CRZ5Idler() = default;
    // Deletes the updateables still listed.
    ~CRZ5Idler() override;

    // Updates the updateables and deletes those that finished.
    void Idle() override;
    void InitInput(CMouse* pMouse, CKeyBoard* pKeyBoard) override;
    void RestoreDeviceObjects() override;
    // Deinitialize.
    void FreeDeviceObjects() override;

    // Takes ownership of the updateable until it finishes.
    void AddUpdateable(CUpdateable* pUpdateable);
    int32_t GetNumberOfUpdateables() const { return m_Updateables.GetCount(); }
    // ORs the bits into the mask and queues the province when it is not 0 and there is room.
    void SetNeedsUpdate(uint32_t mask, int province);
    uint32_t NeedsUpdate() const { return m_nNeedsUpdate; }
    void ResetNeedsUpdate();
    std::deque<int> GetNeedsUpdateProvinces() const { return m_Provinces; }
    void SetMultiplayerStatus(bool multiplayer) { m_bMultiplayer = multiplayer; }
    bool IsMultiplayer() const { return m_bMultiplayer; }
    // Deletes every updateable and empties the list.
    void Deinitialize();

    // The session that commands are posted to; null when there is none.
    virtual CSession* GetSession() = 0;
    // The local player's country.
    virtual CCountryTag GetPlayer() = 0;
    virtual void CenterToProvince(CProvince const* pProvince) const;
    // Called after the world's monthly and yearly updates.
    virtual bool OnMonthlyUpdate();
    virtual bool OnYearlyUpdate();
    virtual void DetermineFogOfWar();
    virtual bool InTutorial() const;
    virtual void SetTutorial(bool /*on*/, int32_t /*chapter*/) {}
    virtual void TutorialAction(CString const& /*word*/, CString const&, CString const&, int32_t /*number*/) {}
    virtual bool IsPaused() const;
    // Shows an information dialog of the type with a title and a description:
    // the idlers with a screen make the dialog and add it as an updateable.
    virtual void ShowInfoDialog(CString const& type, CString const& title, CString const& description);

    // Whether an event window of this event is open; none without a screen.
    virtual bool IsEventInWindow(CEvent const* /*pEvent*/) const { return false; }
    // The record of events shown in windows: a window adds its event when it opens and removes it when it closes.
    // Nothing is recorded without a screen.
    virtual void AddEventInWindow(CEvent const* /*pEvent*/) {}
    virtual void RemoveEventInWindow(CEvent const* /*pEvent*/) {}
    // Shows the local player an event that happened in the scope, whose
    // window posts the chosen option; nothing without a screen.
    virtual void ShowEventWindow(CEvent const* /*pEvent*/, CEventScope const& /*scope*/) {}

    // The map's view state of this machine (never game state). Map modes: 0
    // terrain, 1 political, 2 religion, 3 empire, 4 trade, 5 diplomacy.
    virtual int32_t GetMapMode() const { return 0; }
    // The map point (x, 0, z) and map pixel under a screen position of the
    // map's view, wrapped around the map of the size: the map asks its
    // graphics owner. Without a map view, point (0, 0, 0) and pixel (0, 0).
    virtual void GetMapPositionFromScreen(CVector2<float> const& /*screen*/, int32_t /*mapWidth*/,
                                          int32_t /*mapHeight*/, CVector3<float>& point, CPixel& pixel) const
    {
        point = CVector3<float>(0.0f, 0.0f, 0.0f);
        pixel = CPixel(0, 0);
    }
    // The bookmark and country selection before a game starts.
    virtual bool IsFrontend() const { return false; }
    // A saved game is about to be loaded: the host sends it to the other machines. Nothing here.
    virtual void NotifyLoadStart() {}
    // The set-up screen gave the start: the front end launches the game. Nothing here.
    virtual void PreformeGameStart() {}
    // The set-up screen chose a bookmark, or forgot it. Nothing here.
    virtual void ApplyBookmark(SBookmarkBlock const& /*bookmark*/) {}
    virtual void ClearBookmark() {}
    // The compressed save to load: the receiver keeps its own copy. Nothing here.
    virtual void AddSave(CBlob const& /*save*/) {}
    // A player asks for a pause (hard) or to resume; the in-game idler applies the pause rules. Nothing here.
    virtual void Pause(bool /*hard*/, CString const& /*name*/) {}
    // The session master judges a player's pause request as it orders it, so that every machine takes one outcome
    // whatever its own clock says: true with that outcome. Nothing to judge here (false).
    virtual bool JudgePauseRequest(bool /*hard*/, CString const& /*name*/, bool /*onlyWhenRunning*/,
                                   SPauseState& /*outcome*/)
    {
        return false;
    }
    // The outcome the master judged, taken by every machine. Nothing here.
    virtual void SetPauseState(SPauseState const& /*state*/) {}
    // An autosave is due (start) or has been written. Nothing here.
    virtual void Autosave(bool /*start*/) {}
    virtual void DeselectAll() {}
    virtual void Select(CSelectable* /*pSelectable*/) {}
    virtual bool IsSelected(CSelectable const* /*pSelectable*/) const { return false; }
    // The selection's gate of the screens that keep one; nothing here. A null
    // object stands for everything selected at the time of the call. The
    // deferred form only queues: the screen's frame deselects at its own point,
    // so that a view may drop its own unit from the selection while it runs.
    virtual void Deselect(CSelectable* /*pSelectable*/) {}
    virtual void DeselectAsSoonAsPossible(CSelectable* /*pSelectable*/) {}
    // The number of selected objects; -1 without a selection.
    virtual int32_t GetAmountSelected() { return -1; }
    // A selected unit's row in the screen's unit list comes and goes with its selection. Nothing here.
    virtual void AddUnitView(CUnit* /*pUnit*/) {}
    virtual void RemoveUnitView(CUnit* /*pUnit*/) {}
    // The reorganisation panel of two selected units. Nothing here.
    virtual void ShowReorganise() {}
    virtual void HideReorganise() {}
    // The first control group (0 to 9) holding the unit; 0 without a screen.
    virtual int32_t GetGroup(CUnit* /*pUnit*/) { return 0; }
    // The selections of the messages' click actions: provinces and units are
    // selected through the map, which the idlers with a screen have. Nothing here.
    virtual bool IsProvinceSelected(CProvince const* /*pProvince*/) const { return false; }
    virtual void SelectProvince(CProvince* /*pProvince*/) {}
    virtual void SelectUnit(CUnit* /*pUnit*/) {}
    // A message's text shown on the map at once at the province, as an
    // animated map text of the graphics type; or why it was not shown.
    enum EMapText : int32_t
    {
        MAP_TEXT_SHOWN = 0,
        MAP_TEXT_NO_MAP = 1,
        MAP_TEXT_NO_TYPE = 2,
    };
    virtual EMapText ShowMapText(CString const& /*type*/, CProvince const* /*pProvince*/, CString const& /*text*/)
    {
        return MAP_TEXT_NO_MAP;
    }
    // The world's preparation for its first frame, as the screen shows it (nothing here): a loaded game's unit
    // figure made again, with its walking figure when it moves, and put in its province; the battle animation of a
    // unit in a battle, with the flag set for the attacking side's units; the assault animation of a unit storming a
    // fortress; a province's terra incognita for the local player.
    virtual void RebuildUnitFigure(CUnit& /*unit*/) {}
    virtual void StartBattleAnimation(CUnit& /*unit*/, bool /*attacker*/) {}
    virtual void StartAssaultAnimation(CUnit& /*unit*/) {}
    virtual void UpdateTerraIncognita(CProvince& /*province*/) {}
    // Whether messages' texts can be put on the map: only the idlers with a map
    // show them, so without one a message makes no map text at all.
    virtual bool ShowsMapTexts() const { return false; }
    // A message's popup: the idlers with a screen make its dialog, whose
    // action runs the message's DoMessageFunction, and answer true. Without a
    // screen the message is dropped and the answer is false, so a pausing
    // type does not pause a game that shows nothing.
    virtual bool ShowMessagePopup(std::unique_ptr<CMessage> /*pMessage*/) { return false; }
    // A message for the message log, owned from here on; the in-game idler with
    // a screen makes its rows. Dropped here: the game log keeps the news.
    virtual void LogMessage(std::unique_ptr<CMessage> /*pMessage*/) {}
    // The action of the messages that belong to a view (technology, merchants,
    // the curia, advisors, buildings): opens that view. Nothing here.
    virtual void OnMessageAction(CMessage const& /*message*/) {}
    // The local player's bribe of a cardinal has been executed: the idlers with a screen show their papacy window
    // anew when it is open, with the curia as it now stands. Nothing here.
    virtual void OnPlayersBribeExecuted() {}
    // A request of another country that awaits the local player's answer, handed over once on the frame after it
    // arrived, before the player's list is cleared: the idlers with a screen make its answer dialog. Without a
    // screen nobody answers it.
    virtual void OnIncomingRequest(CDiplomaticAction const& /*request*/) {}
    // A loan of the local player's country has fallen due and waits for the player's word (asked on every day it
    // stays due): the idlers with a screen ask the player to repay it once. Without a screen it stays due.
    virtual void OnLoanDue(CCountry& /*debtor*/, CLoan& /*loan*/) {}
    // The local player's throne is claimed by two countries: the idlers with a screen let the player choose the
    // side in the succession war (first and second as the claims ranked them). Without a screen no war begins.
    virtual void OnSuccessionClaim(CCountryTag const& /*first*/, CCountryTag const& /*second*/) {}
    // The province panel of a province (or of a province id), closing it, and
    // its centre-of-trade page: the idlers with a screen open and close their
    // views. Nothing here; no province view without a screen.
    virtual void SetCityView(CProvince* /*pProvince*/) {}
    virtual void SetCityView(int32_t /*id*/) {}
    virtual void HideCityView() {}
    virtual void ForceCoTView() {}
    virtual CProviceView* GetProvinceView() const { return nullptr; }
    // Provinces the local player learnt by spreading knowledge, reported in one message.
    void AddSpreadDiscovery(CProvince* pProvince) { m_SpreadDiscoveries.Append(pProvince); }
    CList<CProvince*>& GetSpreadDiscoveries() { return m_SpreadDiscoveries; }
    // Tells the player of the provinces learnt since the last report in one
    // message naming the first 20 of them, and forgets them all.
    void ReportSpreadDiscoveries();
    // The most provinces one report of spread discoveries names.
    static constexpr int32_t MAX_NAMED_SPREAD_DISCOVERIES = 20;

protected:
    CMouse* m_pMouse = nullptr;
    CKeyBoard* m_pKeyBoard = nullptr;

private:
    // Hands each of the local player's requests that await an answer to OnIncomingRequest.
    void HandOverIncomingRequests(CGameState& game);

    bool m_bMultiplayer = false;
    uint32_t m_nNeedsUpdate = 0;
    std::deque<int> m_Provinces;
    CList<CProvince*> m_SpreadDiscoveries; // not owned
    CList<CUpdateable*> m_Updateables; // owned
};
