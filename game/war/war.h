// CWar: one war, its two sides, its name, its history and battles, its last action and its succession target.
#pragma once

#include <cstdint>
#include <memory>

#include "game/ai/airouter.h"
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

    bool IsAttacker(CCountryTag const& tag) const;
    bool IsDefender(CCountryTag const& tag) const;
    bool IsParticipant(CCountryTag const& tag) const { return IsAttacker(tag) || IsDefender(tag); }

    // A country joins a side once; joining twice does nothing. With
    // mayTakeLead it heads the side when the side is empty or led by a
    // computer-run country (never in a succession war). A country that is
    // no country of the game, stands on the other side, or is already at war
    // with a country of the other side is refused with a logged error line.
    // True when the country is on the side afterwards.
    bool AddAttacker(CCountryTag const& tag, bool recordHistory, bool mayTakeLead);
    bool AddDefender(CCountryTag const& tag, bool recordHistory, bool mayTakeLead);
    // A country leaves a side; a country not on it is refused with a logged
    // error line and nothing changes. True when the country left the side.
    bool RemoveAttacker(CCountryTag const& tag, bool recordHistory);
    bool RemoveDefender(CCountryTag const& tag, bool recordHistory);
    // The fighting-together flags between the tag and every country of the side (the tag's own included).
    static void AddReference(CList<CCountryTag> const& side, CCountryTag const& tag);
    static void RemoveReference(CList<CCountryTag> const& side, CCountryTag const& tag);
    // Names the war after its two leaders (and, in a succession war, the
    // second attacker), with an ordinal when the name is taken already.
    void GenerateName(bool succession, bool hasCasusBelli);

    // The war score of first against second, -100 to 100; only a complete
    // victory reaches the ends. A first country that is no attacker is taken
    // as a defender.
    int32_t GetWarScore(CCountryTag const& first, CCountryTag const& second) const;
    // The lines of the same score: battles, occupied and blockaded provinces.
    CString GetWarScoreDesc(CCountryTag const& first, CCountryTag const& second) const;
    // The battles from the attackers' side: each battle counts at most one point.
    int32_t GetBattleScore() const;
    CString GetBattleScoreDesc(int32_t sign) const;
    // One occupier's gain against the side of key, from the provinces it controls.
    int32_t GetOccupiedScore(CList<int32_t> const& provinces, CCountryTag const& key,
                             CList<CCountryTag> const& keySide, int32_t total) const;
    CString GetOccupiedScoreDesc(CList<int32_t> const& provinces, CCountryTag const& key,
                                 CList<CCountryTag> const& keySide, int32_t sign, int32_t total) const;
    // Every city the loser owns is held by the winner (or, for the winner
    // leading its side, by its side), and the loser holds no city at all.
    bool HasACompleteVictory(CCountryTag const& winner, CList<CCountryTag> const& winnerSide,
                             CCountryTag const& loser) const;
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
    // The computer opponents' agents hear that the country joined or left against each enemy.
    static void NotifyOpponents(CAINotificationType type, CAIRouter::CCountriesMember member, CCountryTag const& tag,
                                CList<CCountryTag> const& enemies);
    // False when the country was on a side already.
    bool Join(CList<CCountryTag>& side, CList<CCountryTag>& enemies, CCountryTag const& tag, bool mayTakeLead,
              char const* illegal);
    bool Leave(CList<CCountryTag>& side, CList<CCountryTag>& enemies, CCountryTag const& tag, char const* illegal);
    void ListBattlesUpTo(CRZ5Date const& date);
    // The message of a country taking the lead of its side, for the local player.
    void PostTakeOver(CList<CCountryTag> const& side, CList<CCountryTag> const& enemies, CCountryTag const& tag) const;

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
