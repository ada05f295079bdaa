// CEventManager: every event of the game in its country and province lists, the reading of the event files, the daily roll and the firing of an event.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/text.h"

class CCountry;
class CCountryTag;
class CEvent;
class CGameState;
class CProvince;
class CEventScope;
class CReader;

// One for the process: made on first use, filled once from the event files,
// emptied by UninitialiseInstance. Its lists never change during a game.
class CEventManager
{
public:
    // The seconds of the clock that seed a computer opponent's choice of option.
    using CChoiceClock = std::function<uint32_t()>;

    // The number a draw of the roll logs as its place.
    static constexpr int32_t ROLL_RANDOM_SITE = 32;
    // The roll asks for the chance within two days: each list is rolled every second day.
    static constexpr int32_t DAYS_PER_ROLL = 2;

    static CEventManager& AccessInstance();
    // Deletes the manager and its events.
    static void UninitialiseInstance();

    CEventManager(CEventManager const&) = delete;
    CEventManager& operator=(CEventManager const&) = delete;
    ~CEventManager();

    // Reads every event file of the events folders (CDirectorySettings), in
    // name order, the game's before the mod's, and logs each file's count.
    void ReadEvents();
    // Reads one file's top-level statements; the events join the lists.
    void ReadEventFile(CString const& path);
    // Reads the top-level statements of a reader whose input is named by the file name.
    void ReadEvents(CReader& reader, CString const& fileName);
    // The ".txt" files of the events folders in reading order, as paths.
    static std::vector<CString> ListEventFiles();

    // The daily roll: country events on days of odd Julian day number, province
    // events on even ones; one draw of the synchronised generator for each
    // event and subject whose condition holds.
    void ProcessDaily();
    // Fires the event in the scope: a computer-run country's choice is posted
    // at once as a command; the local human player is shown the event.
    void TriggerEvent(CEvent const& event, CEventScope const& scope);
    bool IsProvinceEvent(CEvent const* pEvent) const;

    // The option a computer opponent chooses by the draw, 0..99: each option
    // adds the integer part of its weight in hundredths of the sum to a running
    // total, and the first whose total reaches the draw is chosen; the first
    // option when none does or the weights sum to nothing.
    static int32_t ChooseOption(CEvent const& event, CEventScope& scope, int32_t draw);
    // The clock seeding the computer opponents' choices: the calendar time
    // until set. A game that must run alike every time (the simulator) sets
    // one of its own; the command carries the choice to every machine anyway.
    void SetChoiceClock(CChoiceClock clock);

    std::vector<std::unique_ptr<CEvent>> const& GetCountryEvents() const { return m_CountryEvents; }
    std::vector<std::unique_ptr<CEvent>> const& GetProvinceEvents() const { return m_ProvinceEvents; }
    // Events fired since the lists were read (every machine counts them alike).
    int64_t GetNoOfFiredEvents() const { return m_nFired; }

private:
    CEventManager();

    // Reads one event block into a new event; false when the event is refused.
    bool ReadEvent(CReader& reader, CString const& fileName, std::vector<std::unique_ptr<CEvent>>& list);
    void RollCountryEvents(CEventScope& scope);
    void RollProvinceEvents(CEventScope& scope);
    void Roll(CEvent const& event, CEventScope& scope);
    uint32_t ChoiceSeed() const;

    std::vector<std::unique_ptr<CEvent>> m_CountryEvents;
    std::vector<std::unique_ptr<CEvent>> m_ProvinceEvents;
    CChoiceClock m_ChoiceClock;
    int64_t m_nFired = 0;

    static std::unique_ptr<CEventManager> _pInstance;
};

namespace eventworld
{
// The country the tag names in the game state; null for the placeholder and ids outside it.
CCountry* CountryOfGame(CGameState const& game, CCountryTag const& tag);
// The province of that number in the game state; null outside it.
CProvince* ProvinceOfGame(CGameState const& game, int32_t id);
} // namespace eventworld
