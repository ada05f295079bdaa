// The advisor pools: CAdvisorPool, the advisors waiting for a court, and CAdvisorManagement, one pool per technology group.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/data/persistent.h"

class CAdvisor;
class CCountry;
class CCountryTag;
class CProvince;
class CReader;
class CRZ5Date;

// Does not own its advisors. Saved as one identity per advisor, in pool order.
class CAdvisorPool : public CPersistent, public CList<CAdvisor*>
{
public:
    CAdvisorPool() = default;
    CAdvisorPool(CAdvisorPool const& other);
    CAdvisorPool& operator=(CAdvisorPool const&) = delete;

    void WriteMembers(CWriter& writer) const override;
    // "advisor": an identity; one that names an existing advisor appends him, any other is dropped.
    void ReadMember(CReader& reader, int key) override;
};

class CAdvisorManagement : public CPersistent
{
public:
    // Each group keeps about this many advisors per country of the group, and this many more.
    static constexpr int32_t ADVISORS_PER_COUNTRY = 3;

    // One empty pool per technology group; the groups come with the technology database.
    explicit CAdvisorManagement(int32_t numberOfGroups = 0);
    CAdvisorManagement(CAdvisorManagement const&) = delete;
    CAdvisorManagement& operator=(CAdvisorManagement const&) = delete;
    ~CAdvisorManagement() override;

    int32_t GetNumberOfPools() const { return static_cast<int32_t>(m_Pools.size()); }
    // The pool of the country's technology group (pool 0 for a country without one).
    CAdvisorPool* GetAvailable(CCountryTag const& tag);
    // The pool at the index; null outside the pools.
    CAdvisorPool* GetAvailable(int32_t group);
    // Appends him to the pool of the group of his province's owner; no test against doubles.
    void AddAdvisor(CAdvisor* pAdvisor);
    // Takes him out of every pool (the first occurrence in each).
    void RemoveAdvisor(CAdvisor* pAdvisor);
    bool IsAvailable(CAdvisor const* pAdvisor) const;
    // Advisors of pool 0 whose province's owner now has a group move to its pool.
    void MigrateAdvisors();
    // Advisors ADVISOR_MAX_AGE years old or past their death date leave the pools.
    void CutOfOldAdvisors();
    // Deaths and arrivals of advisors.
    void MonthlyUpdate();
    // A province of the group for a new advisor, weighted by base tax; null when
    // none qualifies (and then nothing is drawn).
    CProvince* DetermineLocation(int32_t group) const;
    // Empties every pool; the advisors stay.
    void Clear();
    // A new game's pools: every advisor of the history's advisor files whose
    // date has come by the start date and who lives in a province joins the
    // pool of his province's owner's group. Answers how many joined.
    int32_t AddHistoricalAdvisors(CRZ5Date const& start);
    // The advisors of the pools in pool order, then those at the countries' courts, each once.
    CArray<CAdvisor*> CollectAdvisors(CArray<CCountry*> const& countries) const;
    // A saved advisor's block: made, read and registered under his identity;
    // a block without a valid identity is malformed.
    static void ReadAdvisor(CReader& reader);

    // For every technology group in index order, its name and its pool.
    void WriteMembers(CWriter& writer) const override;
    // A key naming a technology group reads that group's pool; any other is passed over.
    void ReadMember(CReader& reader, int key) override;

private:
    // One pool per group of the technology database; pools are only ever added.
    void EnsurePools();
    static int32_t GetGroupIndex(CCountryTag const& tag);

    CArray<CAdvisorPool*> m_Pools; // owned
};
