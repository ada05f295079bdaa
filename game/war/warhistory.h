// A war's dated history (sides joining and leaving, battles, renamings) and the record of one battle.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/history/historyentry.h"

class CProvince;
class CWar;

// One side of a battle: men or ships of each unit kind, and the losses.
class CBattleSide : public CPersistent
{
public:
    // The unit kinds in their index order.
    enum EUnitKind : int32_t
    {
        INFANTRY,
        CAVALRY,
        ARTILLERY,
        BIG_SHIP,
        LIGHT_SHIP,
        GALLEY,
        TRANSPORT,
        NO_OF_UNIT_KINDS
    };

    CBattleSide() = default;
    CBattleSide(CBattleSide const&) = default;
    CBattleSide& operator=(CBattleSide const&) = default;

    int32_t GetCount(int32_t kind) const;
    void SetCount(int32_t kind, int32_t count);
    int32_t GetLosses() const { return m_nLosses; }
    void SetLosses(int32_t losses) { m_nLosses = losses; }
    // Losses over the sum of the counts; 0 when that sum is not above 0.
    CFixedPoint GetLossRatio() const;
    // History files give the losses as a percentage of the counts read before them.
    void SetLossesArePercent(bool bPercent) { m_bLossesArePercent = bPercent; }

    // The counts above 0 (cavalry, galley, light_ship, big_ship, artillery,
    // infantry, transport), then the losses.
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    int32_t m_Counts[NO_OF_UNIT_KINDS] = {};
    int32_t m_nLosses = 0;
    bool m_bLossesArePercent = false;
};

// One battle: the two sides (the attacker record is the war's attackers'),
// its name, its province and whether the attackers won.
class CBattleResult : public CPersistent
{
public:
    CBattleResult() = default;

    CBattleSide& GetAttacker() { return m_Attacker; }
    CBattleSide const& GetAttacker() const { return m_Attacker; }
    CBattleSide& GetDefender() { return m_Defender; }
    CBattleSide const& GetDefender() const { return m_Defender; }
    bool WasWin() const { return m_bWin; }
    void SetWin(bool bWin) { m_bWin = bWin; }
    CProvince const* GetLocation() const { return m_pLocation; }
    void SetLocation(CProvince const* pLocation) { m_pLocation = pLocation; }
    CString const& GetName() const { return m_Name; }
    void SetName(CString const& name) { m_Name = name; }
    // Exchanges the two sides and flips the outcome.
    void Invert();
    void SetLossesArePercent(bool bPercent);

    // name, location (when set), result, attacker, defender.
    void WriteMembers(CWriter& writer) const override;
    // A location that is no province of the map is refused as malformed.
    void ReadMember(CReader& reader, int key) override;

private:
    CBattleSide m_Attacker;
    CBattleSide m_Defender;
    CString m_Name;
    CProvince const* m_pLocation = nullptr; // not owned
    bool m_bWin = false;
};

// An entry of a war's history: a dated group of changes, or a change.
class CWarHistoryEntry : public CHistoryEntry
{
public:
    explicit CWarHistoryEntry(CWar* pWar) : m_pWar(pWar) {}
    CWar* GetWar() const { return m_pWar; }
    bool IsWarHistory() const override { return true; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void WriteMembers(CWriter& writer) const override;
    // The change statements; keys no change uses are passed over.
    void ReadMember(CReader& reader, int key) override;

private:
    CWar* m_pWar; // not owned: the war owns its history
};

// The root of a war's history: dated groups, and undated changes sorted first.
class CWarHistory : public CWarHistoryEntry
{
public:
    explicit CWarHistory(CWar* pWar) : CWarHistoryEntry(pWar) {}
    bool IsTopLevel() const override { return true; }
    void Write(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;
};

class CNameChange : public CWarHistoryEntry
{
public:
    explicit CNameChange(CWar* pWar) : CWarHistoryEntry(pWar) {}
    void AssignMember(CString const& name) { m_NewName = name; }
    CString const& GetNewName() const { return m_NewName; }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    CString m_NewName;
    CString m_OldName;
};

// Joining or leaving a side: add_attacker, rem_attacker, add_defender, rem_defender.
class CSideChange : public CWarHistoryEntry
{
public:
    CSideChange(CWar* pWar, int token) : CWarHistoryEntry(pWar), m_nToken(token) {}
    void AssignMember(CCountryTag const& tag) { m_Country = tag; }
    CCountryTag const& GetCountry() const { return m_Country; }
    int GetToken() const override { return m_nToken; }
    void Write(CWriter& writer) const override;
    // Not for a tag that is no country.
    void Execute(bool bForwards) override;

private:
    int m_nToken;
    CCountryTag m_Country;
};

class CBattleResultChange : public CWarHistoryEntry
{
public:
    explicit CBattleResultChange(CWar* pWar) : CWarHistoryEntry(pWar) {}
    ~CBattleResultChange() override;
    void AssignMember(std::unique_ptr<CBattleResult> pResult);
    CBattleResult* GetBattleResult() const { return m_pResult.get(); }
    int GetToken() const override;
    void Write(CWriter& writer) const override;
    void Execute(bool bForwards) override;

private:
    std::unique_ptr<CBattleResult> m_pResult;
};
