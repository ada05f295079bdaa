// Battles and sieges: CCombat with its land, naval and siege kinds, the sides (CCombatant and its kinds) and the
// combat manager that owns every running combat.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "engine/core/fixedpoint.h"
#include "engine/core/list.h"
#include "engine/core/text.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/military/unit.h"

class CCombat;
class CCountry;
class CLeader;
class CProvince;
class CReader;
class CRZ5Idler;
class CTerrain;
class CWriter;
namespace combatnews
{
struct SBattleFigures;
}

// 0 none, 1 land battle, 2 naval battle, 3 siege.
enum ECombatType : int32_t
{
    COMBAT_NONE = 0,
    COMBAT_LAND = 1,
    COMBAT_NAVAL = 2,
    COMBAT_SIEGE = 3,
};

enum ECombatPhase : int32_t
{
    COMBAT_PHASE_FIRE = 0,
    COMBAT_PHASE_SHOCK = 1,
};

// The names and texts of a list of countries: "A, B and C".
CString GetParticipantString(CList<CCountryTag> const& countries);

// One named modifier of a side's day: "dice", "fire", "shock", "terrain" or "crossing".
class CCombatModifier
{
public:
    CCombatModifier() = default;
    CCombatModifier(char const* name, int32_t value) : m_Name(name), m_nValue(value) {}
    CString const& GetKey() const { return m_Name; }
    int32_t GetValue() const { return m_nValue; }
    // The localised text of the name.
    CString GetName() const;

private:
    CString m_Name;
    int32_t m_nValue = 0;
};

// One side of a combat: its units (not owned), die, countries, totals and losses.
class CCombatant : public CPersistent
{
public:
    static constexpr int32_t NUMBER_OF_TYPES = 7;

    CCombatant(bool attacker, CCombat* pCombat);
    CCombatant(CCombatant const&) = delete;
    CCombatant& operator=(CCombatant const&) = delete;
    ~CCombatant() override;

    CCombat* GetCombat() const { return m_pCombat; }
    bool IsAttacker() const { return m_bAttacker; }
    CUnitList& GetUnits() { return m_Units; }
    CUnitList const& GetUnits() const { return m_Units; }
    CList<CCountryTag> const& GetParticipatingCountries() const { return m_Countries; }
    CList<CCombatModifier> const& GetModifiers() const { return m_Modifiers; }
    CFixedPoint GetTotalSize(SubUnitType type) const;
    int32_t GetDice() const { return m_nDice; }
    void SetDice(int32_t dice) { m_nDice = dice; }
    CFixedPoint GetLosses() const { return m_Losses; }
    void AddLosses(CFixedPoint losses) { m_Losses += losses; }
    bool IsOverRun() const { return m_bOverRun; }
    // The leader of the first unit of the side that has one, or null.
    CLeader* GetHighestCommander() const;
    CFixedPoint GetTotalStrength() const;
    // The average morale of the side's sub-units, weighted by the number of sub-units per unit.
    CFixedPoint GetAverageMorale() const;

    virtual bool IsNavy() const { return false; }
    virtual void AddUnit(CUnit* pUnit);
    // Takes the unit out and rebuilds the participating countries.
    virtual void RemoveUnit(CUnit* pUnit, bool notify);
    // A sub-unit of a unit on this side is being deleted.
    virtual void OnDelete(CSubUnit* pSubUnit);
    // The side's attacks of the day on the enemy; damage is recorded, not applied.
    virtual void DailyUpdate(CCombatant& enemy, ECombatPhase phase) = 0;
    virtual bool WillLose() const;
    // True when the side has units and the unit is a valid opponent of each of them.
    virtual bool IsValidOpponent(CUnit* pUnit) const;
    // Applies the recorded damage; returns the men lost (land) or 0 (naval).
    virtual CFixedPoint ApplyDamage();

    void DetermineGlobalModifiers(ECombatPhase phase, CCombatant const& enemy);
    // The sum of the modifiers other than the die.
    int32_t GetTotalModifiers() const;
    // The damage table: n + 2 within 0 and 14.
    static CFixedPoint GetDamage(int32_t n);

    void SetOverRun();
    // The game state deletes every unit of the side.
    void KillAll();
    // Every unit leaves the side towards its retreat province, or is deleted without one.
    void Retreat();
    // Every unit leaves the side and loses its link to the combat.
    void RemoveAll();
    void GainPrestige(CFixedPoint amount, ECombatType type) const;
    void GainTradition(CFixedPoint amount, ECombatType type) const;

    // dice, unit ids, losses and the totals above 0.
    void WriteMembers(CWriter& writer) const override;
    // Units that no longer exist are skipped; totals read replace what the units added.
    void ReadMember(CReader& reader, int key) override;

protected:
    void SetTotalSize(SubUnitType type, CFixedPoint value);
    void RebuildCountries();

    CList<CCombatModifier> m_Modifiers;

private:
    bool m_bAttacker;
    CCombat* m_pCombat; // not owned: the combat owns its sides
    CUnitList m_Units;
    int32_t m_nDice = 0;
    CList<CCountryTag> m_Countries;
    std::array<CFixedPoint, NUMBER_OF_TYPES> m_Totals{};
    CFixedPoint m_Losses;
    bool m_bOverRun = false;
};

// A side of a land battle or a siege: a front line and a back row of 30 slots, and reserves.
class CLandCombatant : public CCombatant
{
public:
    static constexpr int32_t LINE_SIZE = 32;
    static constexpr int32_t LINE_WIDTH = 30;
    static constexpr int32_t CENTRE = 15;

    CLandCombatant(bool attacker, CCombat* pCombat);

    // The slot of the centre-out position k (0 to 29): 15, 14, 16, 13, ... 29, 0.
    static int32_t GetSlot(int32_t position);

    // Slots 0 to 30; null outside.
    CSubUnit* GetFrontLine(int32_t index) const;
    CSubUnit* GetBack(int32_t index) const;
    CList<CSubUnit*> const& GetReserves() const { return m_Reserves; }
    bool IsArranged() const { return m_bArranged; }

    // The first arrangement; nothing when already arranged.
    void ArrangeBattlefield(CCombatant const& enemy);
    // Refills the line before the day's fighting.
    void FillEmpty(CCombatant const& enemy);
    CSubUnit* GetBestReserve() const;
    // The regiment a front regiment in the slot attacks, reaching as far as the maneuver.
    CSubUnit* GetEnemy(CLandCombatant const& enemy, int32_t slot, int32_t maneuver) const;

    void AddUnit(CUnit* pUnit) override;
    void RemoveUnit(CUnit* pUnit, bool notify) override;
    void OnDelete(CSubUnit* pSubUnit) override;
    void DailyUpdate(CCombatant& enemy, ECombatPhase phase) override;
    bool WillLose() const override;

    void WriteMembers(CWriter& writer) const override;
    // Any key marks the side arranged; slot indices outside 0 to 29 are refused with a log line.
    void ReadMember(CReader& reader, int key) override;

private:
    void ReadLine(CReader& reader, std::array<CSubUnit*, LINE_SIZE>& line, char const* name);
    void Forget(CSubUnit* pSubUnit);
    // The sub-unit belongs to a unit of this side.
    bool IsOnThisSide(CSubUnit const* pSubUnit) const;

    std::array<CSubUnit*, LINE_SIZE> m_Front{};
    std::array<CSubUnit*, LINE_SIZE> m_Back{};
    CList<CSubUnit*> m_Reserves;
    bool m_bArranged = false;
};

// A side of a naval battle.
class CNavalCombatant : public CCombatant
{
public:
    static constexpr int32_t MAX_TARGETS = 1024;

    CNavalCombatant(bool attacker, CCombat* pCombat);

    CFixedPoint GetPositioning() const { return m_Positioning; }
    void DetermineInitialPositioning();

    bool IsNavy() const override { return true; }
    void DailyUpdate(CCombatant& enemy, ECombatPhase phase) override;
    CFixedPoint ApplyDamage() override;

    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

private:
    CFixedPoint m_Positioning;
    std::array<CSubUnit*, MAX_TARGETS> m_Targets{};
};

// The defending side of a siege: the fort.
class CFortressCombatant : public CLandCombatant
{
public:
    explicit CFortressCombatant(CCombat* pCombat) : CLandCombatant(false, pCombat) {}
    // The location's controller is an enemy of the unit's owner.
    bool IsValidOpponent(CUnit* pUnit) const override;
};

// A battle or a siege in one province. The combat manager holds the owning references; provinces and units hold
// weak links.
class CCombat : public CPersistent, public std::enable_shared_from_this<CCombat>
{
public:
    // Spots drawn for the battle terrain before the fallback terrain is taken.
    static constexpr int32_t MAX_TERRAIN_DRAWS = 64;

    // A combat of the kind with its two sides, standing in the province without drawing a spot (its terrain is
    // the fallback); the kinds below add their own days and rules.
    explicit CCombat(ECombatType kind, CProvince* pLocation = nullptr);
    CCombat(CCombat const&) = delete;
    CCombat& operator=(CCombat const&) = delete;
    ~CCombat() override;

    virtual ECombatType GetCombatType() const { return m_eKind; }
    virtual int GetToken() const;
    // Makes the two sides anew.
    virtual void CreateCombatants();
    virtual void OnStart();
    virtual void OnEnd();
    // One day; true when the combat is over.
    virtual bool DailyUpdate(CRZ5Idler* pIdler);
    // Sets the location and draws the battle terrain inside it.
    virtual void SetLocation(CProvince* pProvince);
    virtual bool TryToJoin(CUnit* pUnit);

    CProvince* GetLocation() const { return m_pLocation; }
    CCombatant& GetAttacker() { return *m_pAttacker; }
    CCombatant const& GetAttacker() const { return *m_pAttacker; }
    CCombatant& GetDefender() { return *m_pDefender; }
    CCombatant const& GetDefender() const { return *m_pDefender; }
    // Never null once a location was set or read: a missing terrain falls back to a plain one.
    CTerrain const* GetTerrain() const { return m_pTerrain; }
    ECombatPhase GetPhase() const { return m_ePhase; }
    int32_t GetDay() const { return m_nDay; }
    bool AreResultsDone() const { return m_bResultsDone; }
    // The terrain of battles whose province offers none.
    static CTerrain const* GetFallbackTerrain();

    void AddAttacker(CUnit* pUnit);
    void AddDefender(CUnit* pUnit);
    // Takes the unit out of both sides; the last unit of a battle side leaving decides the battle.
    void Remove(CUnit* pUnit, bool notify);
    bool IsValid() const;
    // Today becomes the last action of every war between the two sides.
    void UpdateWar() const;
    CString GetName() const;
    CString GetPhaseName() const;
    // The results of a decided battle, once.
    void SetupResults(bool attackerLost);

    // location, phase, day, the two sides, the terrain's tag, and "result = yes" once the results are done.
    void WriteMembers(CWriter& writer) const override;
    // Ids outside the map and unknown terrains are refused with a log line.
    void ReadMember(CReader& reader, int key) override;
    // Links the units and the province back to the combat.
    void InitPostRead() override;

protected:
    void SetSides(std::unique_ptr<CCombatant> pAttacker, std::unique_ptr<CCombatant> pDefender);
    void SetDay(int32_t day) { m_nDay = day; }
    void LinkUnit(CUnit* pUnit, bool attacker);

private:
    bool FirstDay();
    // The ships' capture and the player's report of a naval battle.
    void SetupNavalResults(bool attackerLost, combatnews::SBattleFigures const& figures);
    // The winner takes ships of the loser; their names are appended.
    void CaptureShips(bool attackerLost, CList<CString>& captured);

    ECombatType m_eKind;
    std::unique_ptr<CCombatant> m_pAttacker;
    std::unique_ptr<CCombatant> m_pDefender;
    CProvince* m_pLocation = nullptr; // not owned
    int32_t m_nDay = -1;
    ECombatPhase m_ePhase = COMBAT_PHASE_SHOCK;
    CTerrain const* m_pTerrain = nullptr; // not owned
    bool m_bResultsDone = false;
};

class CLandCombat : public CCombat
{
public:
    CLandCombat();
    ECombatType GetCombatType() const override { return COMBAT_LAND; }
    int GetToken() const override;
    void CreateCombatants() override;
    void OnStart() override;
};

class CNavalCombat : public CCombat
{
public:
    CNavalCombat();
    ECombatType GetCombatType() const override { return COMBAT_NAVAL; }
    int GetToken() const override;
    void CreateCombatants() override;
    void OnStart() override;
};

// A siege of a fortified province: besiegers against the fort.
class CSiegeCombat : public CCombat
{
public:
    static constexpr int32_t MAX_PROGRESS = 14;
    static constexpr int32_t MAX_ROLLED_PROGRESS = 8;

    CSiegeCombat();
    ECombatType GetCombatType() const override { return COMBAT_SIEGE; }
    int GetToken() const override;
    void CreateCombatants() override;
    void OnStart() override;
    bool DailyUpdate(CRZ5Idler* pIdler) override;
    void SetLocation(CProvince* pProvince) override;
    bool TryToJoin(CUnit* pUnit) override;

    bool IsAssault() const { return m_bAssault; }
    bool HasBreach() const { return m_nBreach > 0; }
    int32_t GetBreach() const { return m_nBreach; }
    int32_t GetSiegeResult() const { return m_nResult; }
    int32_t GetTotal() const { return m_nTotal; }
    CFixedPoint GetDefenderMorale() const { return m_DefenderMorale; }
    CString const& GetSiegeStatus() const { return m_Status; }
    CCountryTag const& GetDefenderCountry() const { return m_DefenderCountry; }
    int32_t GetGarrison() const;
    void SetAssault(bool assault);
    // Progress within 0 and 14.
    void ChangeResults(int32_t delta);
    CFixedPoint GetAssaultOdds() const;
    // Set once the siege has been won; the province has then fallen.
    bool IsWon() const { return m_bWon; }

    void WriteMembers(CWriter& writer) const override;
    // Progress outside 0 to 14 and negative breaches or totals are refused with a log line.
    void ReadMember(CReader& reader, int key) override;

private:
    bool AssaultDay();
    bool SiegeDay(CString& status);
    void Fall(bool byAssault);

    int32_t m_nBreach = 0;
    int32_t m_nResult = 0;
    CFixedPoint m_DefenderMorale;
    bool m_bAssault = false;
    CString m_Status;
    CCountryTag m_DefenderCountry;
    int32_t m_nTotal = 0;
    bool m_bWon = false;
};

// A temporary list of combats; with the flag set, destroying it ends every listed combat.
class CCombatList : public CList<std::shared_ptr<CCombat>>
{
public:
    CCombatList() = default;
    explicit CCombatList(bool endOnDestruction) : m_bEndOnDestruction(endOnDestruction) {}
    CCombatList(CCombatList const&) = delete;
    CCombatList& operator=(CCombatList const&) = delete;
    virtual ~CCombatList();

private:
    bool m_bEndOnDestruction = false;
};

class CCombatManager : public CPersistent
{
public:
    CCombatManager() = default;
    CCombatManager(CCombatManager const&) = delete;
    CCombatManager& operator=(CCombatManager const&) = delete;
    ~CCombatManager() override;

    CList<std::shared_ptr<CCombat>> const& GetCombats() const { return m_Combats; }
    // The listed owning pointer of the combat, or an empty one.
    std::shared_ptr<CCombat> GetCombatPointer(CCombat const* pCombat) const;
    // Forgets every combat.
    void Clear();
    // One day of every battle and siege.
    void DailyUpdate(CRZ5Idler* pIdler);
    // A unit appeared in a province: it joins or starts a combat there, or occupies the province.
    void NewUnitArrived(CUnit* pUnit, CProvince* pProvince);
    ECombatType TryToJoinCombat(CProvince* pProvince, CUnit* pUnit);
    ECombatType TryToPickAFight(CProvince* pProvince, CUnit* pUnit);
    ECombatType TryToSiege(CProvince* pProvince, CUnit* pUnit) const;
    std::shared_ptr<CCombat> CreateCombat(CProvince* pProvince, ECombatType type, CUnit* pAttacker, CUnit* pDefender);
    // Ends the combat; every unit left in its province arrives anew.
    void EndCombat(std::shared_ptr<CCombat> const& pCombat);
    void RemoveCombat(std::shared_ptr<CCombat> const& pCombat);
    void RemoveUnit(std::shared_ptr<CCombat> const& pCombat, CUnit* pUnit);
    // The country's war status changed: combats no longer valid end, its idle units arrive anew.
    void DiplomaticRelationChanged(CCountry* pCountry);
    void CollectInvalidCombats(CCombatList& list, CCountry* pCountry) const;

    // One land_combat, naval_combat or siege_combat block per combat, in list order.
    void WriteMembers(CWriter& writer) const override;
    // Other keys are passed over.
    void ReadMember(CReader& reader, int key) override;

private:
    CList<std::shared_ptr<CCombat>> m_Combats;
};
