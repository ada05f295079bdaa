// CWar: one war, its two sides, its name, its history and battles, its last action and its succession target.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

class CBattleResult;
class CReader;
class CWarHistory;
class CWarHistoryEntry;
class CWriter;

// For every attacker and defender the statuses of the two towards each other
// point to the war; countries on one side fight together.
class CWar : public CPersistent
{
public:
    // No sides, no name, no battles, the default last action, an empty history, no succession target.
    CWar();
    CWar(CWar const&) = delete;
    CWar& operator=(CWar const&) = delete;
    // Leaves the game state's war lists and the statuses that point to it first.
    ~CWar() override;

    CList<CCountryTag>& GetAttackers() { return m_Attackers; }
    CList<CCountryTag> const& GetAttackers() const { return m_Attackers; }
    CList<CCountryTag>& GetDefenders() { return m_Defenders; }
    CList<CCountryTag> const& GetDefenders() const { return m_Defenders; }
    CString const& GetName() const { return m_Name; }
    void SetName(CString const& name) { m_Name = name; }
    CCountryTag const& GetSuccessionTarget() const { return m_SuccessionTarget; }
    void SetSuccessionTarget(CCountryTag const& tag) { m_SuccessionTarget = tag; }
    bool IsSuccessionWar() const { return m_SuccessionTarget.IsValid(); }
    // Both sides hold at least one country.
    bool IsActive() const { return !m_Attackers.IsEmpty() && !m_Defenders.IsEmpty(); }
    CRZ5Date const& GetLastAction() const { return m_LastAction; }
    void SetLastAction(CRZ5Date const& date) { m_LastAction = date; }
    CWarHistory& GetHistory() { return *m_pHistory; }
    CWarHistory const& GetHistory() const { return *m_pHistory; }
    CArray<CBattleResult*> const& GetBattles() const { return m_Battles; }

    // A country joins a side once; joining twice does nothing. With
    // mayTakeLead it heads the side when the side is empty or led by a
    // computer-run country (never in a succession war).
    void AddAttacker(CCountryTag const& tag, bool recordHistory, bool mayTakeLead);
    void AddDefender(CCountryTag const& tag, bool recordHistory, bool mayTakeLead);
    // A country leaves a side; a country not on it changes only the log.
    void RemoveAttacker(CCountryTag const& tag, bool recordHistory);
    void RemoveDefender(CCountryTag const& tag, bool recordHistory);
    // Records one change alone in a new dated entry.
    void AddHistory(CWarHistoryEntry* pEntry, CRZ5Date const& date);
    // Without recording nothing happens; with it the war takes the result over.
    void AddBattleResult(CBattleResult* pResult, bool recordHistory);
    void RemoveBattleResult(CBattleResult* pResult);
    // Drops the history dated after today and lists the battles up to today.
    void PurgeFuture();
    // The first and last dated entries of the history; 1.1.1 when there are none.
    CRZ5Date GetStartDate() const;
    CRZ5Date GetEndDate() const;

    // Reads one history file into the history: losses of battles are percentages there.
    void ReadHistoryFile(CReader& reader);
    bool IsReadingHistoryFile() const { return m_bReadingHistoryFile; }

    // name, history, attackers, defenders, succession (when set), action.
    void WriteMembers(CWriter& writer) const override;
    // The same statements back; a side names only countries of the database,
    // each once, and an unknown tag is recorded as malformed and left out.
    void ReadMember(CReader& reader, int key) override;
    // Lists the battles of the history read from a save.
    void InitPostRead() override;

private:
    // False when the country was on a side already.
    bool Join(CList<CCountryTag>& side, CList<CCountryTag>& enemies, CCountryTag const& tag, bool mayTakeLead,
              char const* illegal);
    void Leave(CList<CCountryTag>& side, CList<CCountryTag>& enemies, CCountryTag const& tag, char const* illegal);
    void ListBattlesUpTo(CRZ5Date const& date);

    CRZ5Date m_LastAction;
    CString m_Name;
    CList<CCountryTag> m_Attackers;
    CList<CCountryTag> m_Defenders;
    CArray<CBattleResult*> m_Battles; // not owned: the war's history holds them
    std::unique_ptr<CWarHistory> m_pHistory;
    CCountryTag m_SuccessionTarget;
    bool m_bReadingHistoryFile = false;
    bool m_bLoading = false;
};
