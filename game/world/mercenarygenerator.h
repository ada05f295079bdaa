// CMercenaryGenerator: the mercenary regiments offered to each technology group and the countries waiting for one.
#pragma once

#include <cstdint>

#include "engine/core/array.h"
#include "engine/core/list.h"
#include "game/country/countrytag.h"

class CProvince;

// One for the whole process, made on first use.
class CMercenaryGenerator
{
public:
    // A group's offers are refilled only while fewer than this.
    static constexpr int32_t OFFER_LIMIT = 12;

    static CMercenaryGenerator& AccessInstance();

    CMercenaryGenerator(CMercenaryGenerator const&) = delete;
    CMercenaryGenerator& operator=(CMercenaryGenerator const&) = delete;

    // Refills the offers and serves the waiting recruiters.
    void Update();
    // Forgets every offer and recruiter.
    void Clear();
    bool HasChanged() const { return m_bChanged; }
    int32_t GetOfferLimit() const { return m_nOfferLimit; }

private:
    CMercenaryGenerator();

    CArray<CList<CProvince*>> m_Offers;
    CList<CCountryTag> m_Recruiters;
    bool m_bChanged = true;
    int32_t m_nOfferLimit = OFFER_LIMIT;
};
