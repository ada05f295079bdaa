// CAdvisor: one of the great men who serve at a court, his skill, his cost, his death and his block; CNullAdvisor for an empty court slot.
#pragma once

#include <cstdint>

#include "engine/core/text.h"
#include "engine/data/id.h"
#include "game/rules/modifier.h"
#include "game/world/date.h"

class CAdvisor;
class CAdvisorType;
class CCountryTag;
class CProvince;
class CReader;
class CWriter;

// An advisor's contribution, listed under his own name in breakdowns.
class CAdvisorModifier : public CModifier
{
public:
    explicit CAdvisorModifier(CAdvisor const* pAdvisor)
        : m_pAdvisor(pAdvisor)
    {
    }
    CAdvisorModifier(CAdvisorModifier const&) = delete;
    CAdvisorModifier& operator=(CAdvisorModifier const&) = delete;
    CString GetName() const override;

private:
    CAdvisor const* m_pAdvisor; // not owned: the advisor owns this
};

class CAdvisor : public CReferenceObject
{
public:
    // The identity type of advisors.
    static constexpr uint32_t IDENTITY_TYPE = 39;
    // Purchase costs count this many months' upkeep in the advisor's first year, one fewer each year after.
    static constexpr int32_t PURCHASE_MONTHS = 30;
    // ... down to this many from the 21st year on.
    static constexpr int32_t LEAST_PURCHASE_MONTHS = 10;
    // The death draw: k > (r mod DEATH_DICE) × DEATH_STEP.
    static constexpr int32_t DEATH_DICE = 356;
    static constexpr int32_t DEATH_STEP = 20;

    CAdvisor();
    ~CAdvisor() override;
    CAdvisor(CAdvisor const&) = delete;
    CAdvisor& operator=(CAdvisor const&) = delete;

    CString const& GetName() const { return m_Name; }
    int32_t GetSkill() const { return m_nSkill; }
    CAdvisorType* GetType() const { return m_pType; }
    int32_t GetLocation() const { return m_nLocation; }
    CRZ5Date const& GetDate() const { return m_Date; }
    CRZ5Date const& GetDeathDate() const { return m_DeathDate; }
    CModifier const& GetModifier() const { return m_Modifier; }

    // The type's values times the skill; the list of added modifiers is forgotten.
    void CalculateModifier();
    // skill × ADVISOR_COST × (1 + the country's advisor_cost).
    CFixedPoint GetMonthlyCost(CCountryTag const& tag) const;
    // The monthly cost × (30 − k) for k ≤ 20, else × 10; k = the date's year − the advisor's.
    CFixedPoint GetPurchaseCost(CCountryTag const& tag, CRZ5Date const& date) const;
    // Today is before the advisor's date plus one year.
    bool IsExclusive() const;
    // Every country from a year after his date on; before that only the owner of his province.
    bool Availiable(CCountryTag const& tag) const;
    // Available, and run by the computer or with a treasury above the purchase cost.
    bool CanHire(CCountryTag const& tag) const;
    // The death test; draws once from the synchronised generator unless he is too young.
    bool ShouldDie(CRZ5Date const& date) const;
    // The death message for the country that employed him; true when one was sent.
    bool OnDeath(CCountryTag const& tag) const;
    // Type, skill, date, location and name of a new advisor for the province, drawn in that order.
    void GeneratedRandom(CProvince* pProvince);

    // The identity {39, running index}; the index moves on.
    void SetHistoricalID();
    static int32_t GetHistoricalAdvisorIndex();
    static void SetHistoricalAdvisorIndex(int32_t index);
    // A new advisor that DeleteHistoricalAdvisors will delete: every advisor
    // read from history or a save, or generated, is made here.
    static CAdvisor* CreateAdvisor();
    // Deletes every advisor made by CreateAdvisor and restarts the running index at 1.
    static void DeleteHistoricalAdvisors();
    static int32_t GetNumberMade();

    virtual bool IsValid() const { return true; }

    // name, type, skill, location, date and identity; the death date is not written.
    void WriteMembers(CWriter& writer) const override;
    void ReadMember(CReader& reader, int key) override;

    // Set-up of tests and history.
    void Set(CString const& name, CAdvisorType* pType, int32_t skill, int32_t location, CRZ5Date const& date);
    void SetDeathDate(CRZ5Date const& date) { m_DeathDate = date; }

private:
    CString m_Name;
    int32_t m_nSkill = 0;
    CAdvisorModifier m_Modifier;
    CAdvisorType* m_pType; // not owned
    CRZ5Date m_Date;
    CRZ5Date m_DeathDate;
    int32_t m_nLocation = 0;
};

// An empty court slot.
class CNullAdvisor : public CAdvisor
{
public:
    static CNullAdvisor* GetNullAdvisor();
    bool IsValid() const override { return false; }

private:
    CNullAdvisor();
};
