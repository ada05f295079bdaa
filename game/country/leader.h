// CLeader: a general, admiral, conquistador or explorer of a country; CNullLeader stands in for none.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"
#include "engine/data/id.h"
#include "game/country/countrytag.h"
#include "game/country/countrytypes.h"
#include "game/world/date.h"

class CReader;
class CUnit;
class CWriter;

class CLeader : public CReferenceObject
{
public:
    // The identity type of leaders.
    static constexpr uint32_t IDENTITY_TYPE = 38;
    // The battle values never leave 0..MAX_VALUE.
    static constexpr int32_t MAX_VALUE = 6;

    CLeader();
    // Identity (unregistered), dates, name, type, values and unit.
    CLeader(CLeader const& other);
    CLeader& operator=(CLeader const&) = delete;
    ~CLeader() override;

    CString const& GetName() const { return m_Name; }
    void SetName(CString const& name) { m_Name = name; }
    LeaderType GetType() const { return m_eType; }
    void SetType(LeaderType type) { m_eType = type; }
    int32_t GetFire() const { return m_nFire; }
    int32_t GetShock() const { return m_nShock; }
    int32_t GetManuever() const { return m_nManuever; }
    int32_t GetSiege() const { return m_nSiege; }
    CUnit* GetUnit() const { return m_pUnit; }
    CRZ5Date GetActivation() const { return m_Activation; }
    void SetActivation(CRZ5Date const& date) { m_Activation = date; }
    CRZ5Date GetDeathDate() const { return m_DeathDate; }
    void SetDeathDate(CRZ5Date const& date) { m_DeathDate = date; }
    // Test and command access: the four values set directly, unclamped.
    void SetValues(int32_t fire, int32_t shock, int32_t manuever, int32_t siege);

    // Generals and conquistadors lead armies, admirals and explorers fleets.
    bool IsArmy() const { return !IsNavy(); }
    bool IsNavy() const { return m_eType == LEADER_ADMIRAL || m_eType == LEADER_EXPLORER; }
    bool CanExplore() const { return CanExplore(m_eType); }
    static bool CanExplore(LeaderType type) { return type == LEADER_CONQUISTADOR || type == LEADER_EXPLORER; }

    // Leaves the unit he commands now (which gets no leader), then takes the new one (may be null).
    void SetUnit(CUnit* pUnit);
    // Name, values and type of the other; identity, dates and unit stay.
    void CopyStats(CLeader const* pOther);
    // 2 fire + 4 siege + 2 shock + manoeuvre.
    CFixedPoint GetEvaluationScore() const;
    // The localised name of the type; empty for a value outside the four types.
    CString GetTypeName() const;
    // Four lines "label: value" for fire, shock, siege and manoeuvre.
    virtual CString GetTooltip() const;

    // min(direct taxes, 50) x (1 + 0.01 inflation) x (1 + 0.1 leaders of the type).
    static CFixedPoint GetRecruitPrice(LeaderType type, CCountryTag const& tag);
    // Draws the four values from the synchronised generator for the pool
    // (about 0..100); the type must be set first.
    void GenerateRandomStats(CCountryTag const& tag, CFixedPoint pool);

    // The identity {38, running index}; the index then moves on.
    void SetHistoricalID();
    // The running index is the game's, saved with it.
    static int32_t GetHistoricalLeaderIndex();
    static void SetHistoricalLeaderIndex(int32_t index);
    // A new leader that DeleteHistoricalLeaders will delete: every leader read
    // from history or a save, or made by a command, is made here.
    static CLeader* CreateLeader();
    // Deletes every leader made by CreateLeader, then restarts the index at 1.
    static void DeleteHistoricalLeaders();

    virtual bool IsValid() const { return true; }

    // name, type, manuever, fire, shock, siege, activation (after year 1), id (when set).
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

    // The statement word of a type, null outside the four types.
    static char const* GetTypeWord(LeaderType type);

private:
    CRZ5Date m_Activation;
    CString m_Name;
    CRZ5Date m_DeathDate;
    LeaderType m_eType = LEADER_GENERAL;
    int32_t m_nSiege = 0;
    int32_t m_nShock = 0;
    int32_t m_nFire = 0;
    int32_t m_nManuever = 0;
    CUnit* m_pUnit = nullptr; // not owned

    static std::vector<CLeader*> _Made;
};

// The leader of a unit without one.
class CNullLeader : public CLeader
{
public:
    static CNullLeader* GetNullLeader();
    bool IsValid() const override { return false; }

private:
    CNullLeader();
};
