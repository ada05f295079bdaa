// CMercenaryGenerator: the mercenary regiments offered to each technology group and the countries waiting for one.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "engine/data/persistent.h"
#include "game/country/countrytag.h"
#include "game/military/subunit.h"

class CProvince;
class CSubUnitDefinition;
class CTechnologyGroup;

// One for the whole process, made on first use. The offers are part of the
// game: the game state saves them, so that a loaded game refills them as the
// uninterrupted one would. The recruiters are this machine's own.
class CMercenaryGenerator : public CPersistent
{
public:
    // A group's offers are refilled only while fewer than this.
    static constexpr int32_t OFFER_LIMIT = 12;

    static CMercenaryGenerator& AccessInstance();

    CMercenaryGenerator(CMercenaryGenerator const&) = delete;
    CMercenaryGenerator& operator=(CMercenaryGenerator const&) = delete;

    // Adds at most one offer to each group whose queue is short, drawing once
    // for every qualifying province; nothing is drawn in a tutorial game.
    void Update();
    // The length of the group's queue.
    int32_t GetNoAvailableSubunit(CTechnologyGroup const* pGroup) const;
    int32_t GetNoAvailableSubunit(int32_t group) const;
    // The first offering province; null when the queue is empty.
    CProvince* GetProvince(CTechnologyGroup const* pGroup) const;
    CProvince* GetProvince(int32_t group) const;
    // The sub-unit of the type that the first offering province's owner prefers; null when the queue is empty.
    CSubUnitDefinition const* GetBuildableSubUnit(CTechnologyGroup const* pGroup, SubUnitType type) const;
    // The country takes the first offer of its group and stops waiting.
    void CreateMerc(CCountryTag const& tag);
    // Lists the country among the recruiters once.
    void AddRecruiter(CCountryTag const& tag);
    bool IsRecruiting(CCountryTag const& tag) const;
    // Answers the changed mark and clears it.
    bool HasChanged();
    // Forgets every offer and recruiter.
    void Clear();
    int32_t GetOfferLimit() const { return m_nOfferLimit; }
    // The queue of a group as it stands, oldest first; empty outside the groups.
    CList<CProvince*> GetOffers(int32_t group) const;

    // For every group with offers, its name and the offering provinces in queue order.
    void WriteMembers(CWriter& writer) const override;
    // A key naming a technology group reads that group's queue; the queues are emptied first by Clear.
    void ReadMember(CReader& reader, int key) override;

private:
    CMercenaryGenerator();
    // One queue per group of the technology database; queues are only ever added.
    void EnsureQueues();
    static int32_t IndexOf(CTechnologyGroup const* pGroup);

    // Province numbers, resolved through the game state when asked for: a
    // province that is gone (a new map) is never reached through a stale pointer.
    CArray<CList<int32_t>> m_Offers;
    CList<CCountryTag> m_Recruiters;
    bool m_bChanged = true;
    int32_t m_nOfferLimit = OFFER_LIMIT;
};
