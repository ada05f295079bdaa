// CWar: one war, its two sides, its name, its last action and its succession target.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/world/date.h"

class CBattleResult;
class CReader;
class CWriter;

class CWar : public CPersistent
{
public:
    // No sides, no name, no battles, the default last action, no succession target.
    CWar();
    CWar(CWar const&) = delete;
    CWar& operator=(CWar const&) = delete;
    // Leaves the game state's war lists first.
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

    // A country joins a side once; joining twice does nothing.
    void AddAttacker(CCountryTag const& tag, bool recordHistory, bool mayTakeLead);
    void AddDefender(CCountryTag const& tag, bool recordHistory, bool mayTakeLead);
    // A country leaves a side; a country not on it changes nothing.
    void RemoveAttacker(CCountryTag const& tag, bool recordHistory);
    void RemoveDefender(CCountryTag const& tag, bool recordHistory);

    // name, attackers, defenders, succession (when set), action.
    void WriteMembers(CWriter& writer) const override;
    // The same statements back; a side names only countries of the database,
    // each once, and an unknown tag is recorded as malformed and left out.
    void ReadMember(CReader& reader, int key) override;

private:
    static void Join(CList<CCountryTag>& side, CCountryTag const& tag, bool mayTakeLead);

    CRZ5Date m_LastAction;
    CString m_Name;
    CList<CCountryTag> m_Attackers;
    CList<CCountryTag> m_Defenders;
    CArray<CBattleResult*> m_Battles; // not owned: the war's history holds them
    CCountryTag m_SuccessionTarget;
};
