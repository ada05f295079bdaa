// CMonarch: one ruler of a country, his skills and the modifier they give; CNullMonarch stands in for none.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/text.h"
#include "engine/data/id.h"
#include "game/rules/modifier.h"

class CLeader;
class CReader;
class CWriter;

// The modifier a ruler's skills give the country, shown under the ruler's heading.
class CMonarchModifier : public CModifier
{
public:
    CString GetName() const override;
};

class CMonarch : public CReferenceObject
{
public:
    // The identity type of rulers.
    static constexpr uint32_t IDENTITY_TYPE = 37;
    static constexpr int32_t DEFAULT_SKILL = 3;

    CMonarch();
    ~CMonarch() override;
    CMonarch(CMonarch const&) = delete;
    CMonarch& operator=(CMonarch const&) = delete;

    CString& GetName() { return m_Name; }
    CString const& GetName() const { return m_Name; }
    int32_t GetDiplomaticSkill() const { return m_nDiplomatic; }
    int32_t GetMilitarySkill() const { return m_nMilitary; }
    int32_t GetAdministrativeSkill() const { return m_nAdministrative; }
    bool IsRegent() const { return m_bRegent; }
    void SetRegent(bool bRegent) { m_bRegent = bRegent; }
    bool IsFemale() const { return m_bFemale; }
    void SetFemale(bool bFemale) { m_bFemale = bFemale; }

    // The ruler's own leader record when he commands troops; a record held before is not deleted.
    CLeader* GetLeader() const { return m_pLeader; }
    void SetLeader(CLeader* pLeader) { m_pLeader = pLeader; }
    bool IsMilitaryLeader() const { return m_pLeader != nullptr; }

    CModifier* GetModifier() { return &m_Modifier; }
    // The three skill modifiers ("monarch_adm", "monarch_dip", "monarch_mil") times the skills.
    void CalculateModifier();
    CString GetAdmDescription() const;
    CString GetDipDescription() const;
    CString GetMilDescription() const;

    // One skill from the synchronised generator: (r mod 6) + bonus + 3 within 3..9.
    static int32_t GetRandomStat(int32_t bonus);
    // Sets the name, then draws the diplomatic, administrative and military skill in that order.
    void GenerateStats(CString const& name, int32_t bonus);

    // The identity {37, running index}; the index then moves on.
    void SetHistoricalID();
    static int32_t GetHistoricalMonarchIndex() { return _nHistoricalMonarchIndex; }
    static void SetHistoricalMonarchIndex(int32_t index) { _nHistoricalMonarchIndex = index; }
    // A new ruler that DeleteHistoricalMonarchs will delete: every ruler read
    // from history or a save, or made by succession, is made here.
    static CMonarch* CreateMonarch();
    // Deletes every ruler made by CreateMonarch, whatever identity it was read
    // with, then restarts the running index at 1.
    static void DeleteHistoricalMonarchs();

    virtual bool IsValid() const { return true; }

    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

    // Test access: skills set directly.
    void SetSkills(int32_t diplomatic, int32_t administrative, int32_t military);

private:
    CString GetSkillDescription(char const* name, int32_t skill) const;

    CString m_Name;
    int32_t m_nDiplomatic = DEFAULT_SKILL;
    int32_t m_nMilitary = DEFAULT_SKILL;
    int32_t m_nAdministrative = DEFAULT_SKILL;
    CLeader* m_pLeader = nullptr;
    CMonarchModifier m_Modifier;
    bool m_bRegent = false;
    bool m_bFemale = false;

    static int32_t _nHistoricalMonarchIndex;
    static std::vector<CMonarch*> _Made;
};

// The ruler of a country without one.
class CNullMonarch : public CMonarch
{
public:
    static CNullMonarch* GetNullMonarch();
    bool IsValid() const override { return false; }

private:
    CNullMonarch();
};
