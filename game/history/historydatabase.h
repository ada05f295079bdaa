// CHistoryDataBase: every province's and country's time line read from the history folder, executed between dates and handed to a new game.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/text.h"
#include "game/world/date.h"

class CCountryHistory;
class CDiplomaticHistory;
class CProvinceHistory;
class CWar;

class CHistoryDataBase
{
public:
    CHistoryDataBase();
    ~CHistoryDataBase();
    CHistoryDataBase(CHistoryDataBase const&) = delete;
    CHistoryDataBase& operator=(CHistoryDataBase const&) = delete;

    static CHistoryDataBase* AccessInstance();
    static CHistoryDataBase* GetInstance();
    static void UninitialiseInstance();

    // Reads the province, country and advisor folders into new roots, one per
    // province of the map and one per country of the country database; the
    // diplomacy folder into one history, and each file of the wars folder into a war.
    void LoadDatabase();
    // Moves the whole world's history from one date to another.
    void Execute(CRZ5Date const& from, CRZ5Date const& to);
    // The start-up executions: everything undated, then up to the date.
    void ExecuteToStart(CRZ5Date const& date);
    // True once any of the history has been executed on the world: a new game then needs the history read again.
    bool HasExecuted() const { return m_bExecuted; }
    // Hands every entry not later than the date to the game state's roots; they
    // stay owned here. The relations that hold become the game's own copies;
    // wars under way by the date become current wars, those over by then
    // previous wars: both leave the database, their later history dropped,
    // and a current war's last action is the date.
    void MoveIntoGameState(CRZ5Date const& date);
    void DestroyDatabase();

    std::vector<std::unique_ptr<CProvinceHistory>> const& GetProvinceHistories() const { return m_Provinces; }
    std::vector<std::unique_ptr<CCountryHistory>> const& GetCountryHistories() const { return m_Countries; }
    // Null for an index out of range.
    CProvinceHistory* GetProvinceHistory(int32_t province) const;
    CCountryHistory* GetCountryHistory(int32_t country) const;
    CDiplomaticHistory& GetDiplomaticHistory() const { return *m_pDiplomacy; }
    // The wars read from the wars folder and not yet handed to a game.
    std::vector<std::unique_ptr<CWar>> const& GetWars() const { return m_Wars; }

    // The ".txt" files of one kind's subfolder of the history folders (CDirectorySettings), in reading order
    // (the game's list, then the mod's).
    static std::vector<CString> ListFiles(CString const& subfolder);

private:
    void LoadProvinces();
    void LoadCountries();
    void LoadAdvisors();
    void LoadDiplomacy();
    void LoadWars();
    void MoveDiplomacyIntoGameState(CRZ5Date const& date);
    void MoveWarsIntoGameState(CRZ5Date const& date);

    std::vector<std::unique_ptr<CProvinceHistory>> m_Provinces;
    std::vector<std::unique_ptr<CCountryHistory>> m_Countries;
    std::unique_ptr<CDiplomaticHistory> m_pDiplomacy;
    std::vector<std::unique_ptr<CWar>> m_Wars;
    bool m_bExecuted = false;

    static std::unique_ptr<CHistoryDataBase> _pInstance;
};

namespace history
{
// Loads the history database from the history folders (CDirectorySettings), once
// the map's provinces and the country database exist; logs its set-up line.
void LoadHistory();
// Gives provinces and countries their own history roots and lets their setters record changes.
void InstallHooks();
} // namespace history
