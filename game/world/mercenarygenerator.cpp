// CMercenaryGenerator: the process-wide offers of mercenaries, refilled day by day, and their save form.
#include "game/world/mercenarygenerator.h"

#include <algorithm>

#include "engine/core/random.h"
#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/data/writer.h"
#include "engine/system/log.h"
#include "game/country/country.h"
#include "game/province/province.h"
#include "game/rules/technology.h"
#include "game/world/gamelog.h"
#include "game/world/gamestate.h"

namespace
{
constexpr CRandom::EDebugRandom RANDOM_MERCENARY_OFFER = 22;
// Only provinces with a base tax above this offer mercenaries (thousandths).
constexpr int32_t LEAST_BASE_TAX_RAW = 1;

// Gives a remainder that is never negative when the divisor is positive, because C++ % keeps the
// sign of the dividend. For example, -7 % 5 is -2, and adding 5 makes it 3, so every result lies
// in 0..divisor-1.
int32_t MercenaryGeneratorRemainder(int32_t value, int32_t divisor)
{
    int32_t rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}


// A missing country or technology group maps to index 0. Update and WriteMembers start their loops
// at group 1, so such countries never feed or take part in any queue.
int32_t MercenaryGeneratorGroupOf(CCountry const* pCountry)
{
    CTechnologyGroup const* const pGroup = pCountry != nullptr ? pCountry->GetTechnologyGroup() : nullptr;
    return pGroup != nullptr ? pGroup->GetIndex() : 0;
}

// One group's queue in the save: "province" = number, in queue order.
class CSavedOffers : public CPersistent
{
public:
    // Keeps a reference to one of the generator's queues rather than a copy, so a read appends
    // straight into that queue. The wrapper must not outlive the queue.
    explicit CSavedOffers(CList<int32_t>& offers)
        : m_Offers(offers)
    {
    }

    // Writes each number under the same keyword, in list order, so reading the block back rebuilds
    // the queue oldest first.
    void WriteMembers(CWriter& writer) const override
    {
        for (int32_t number : m_Offers)
        {
            writer.Write(KEYWORD_PROVINCE, static_cast<int>(number));
        }
    }

    void ReadMember(CReader& reader, int key) override
    {
        // A block value, or any key other than a province, is handed to the base class instead of
        // being read as a number.
        if (key != KEYWORD_PROVINCE || reader.GetValue().Match(TOKEN_OPEN_BRACE))
        {
            CPersistent::ReadMember(reader, key);
            return;
        }
        int number = 0;
        reader.Read(number);
        // A number that names no province of the current game is reported and dropped. So is any
        // number once the queue already holds OFFER_LIMIT entries. With the queue empty before the
        // read and 13 valid numbers saved, the 13th is dropped.
        if (ProvinceOfCurrentGame(number) == nullptr || m_Offers.GetCount() >= CMercenaryGenerator::OFFER_LIMIT)
        {
            reader.ReportMalformed();
            return;
        }
        m_Offers.Append(static_cast<int32_t>(number));
    }

private:
    CList<int32_t>& m_Offers;
};
} // namespace

// A function-local static, so it is built on the first call. The private constructor and the
// deleted copy operations keep it the only instance.
CMercenaryGenerator& CMercenaryGenerator::AccessInstance()
{
    static CMercenaryGenerator _Instance;
    return _Instance;
}

CMercenaryGenerator::CMercenaryGenerator() = default;

// Only ever appends, so the index of an existing queue stays the same. Both Update and ReadMember
// call this before they index m_Offers by group.
void CMercenaryGenerator::EnsureQueues()
{
    int32_t const groups = CTechnologyDataBase::AccessInstance()->GetNumberOfGroups();
    while (static_cast<int32_t>(m_Offers.size()) < groups)
    {
        m_Offers.push_back(CList<int32_t>());
    }
}

int32_t CMercenaryGenerator::IndexOf(CTechnologyGroup const* pGroup)
{
    return pGroup != nullptr ? pGroup->GetIndex() : 0;
}

void CMercenaryGenerator::Update()
{
    // With no game, or in a tutorial, nothing is drawn, but the changed mark is still set.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr || pGame->IsTutorial())
    {
        m_bChanged = true;
        return;
    }
    EnsureQueues();
    int32_t const groups = static_cast<int32_t>(m_Offers.size());
    // Group 0 is where unknown groups land, so it is never refilled.
    for (int32_t group = 1; group < groups; ++group)
    {
        CList<int32_t>& offers = m_Offers[static_cast<size_t>(group)];
        // Refilling stops at m_nOfferLimit, so a queue grows by at most one per Update and never
        // past the limit through this path.
        if (offers.GetCount() >= m_nOfferLimit)
        {
            continue;
        }
        // 1.
        CProvince* pBest = nullptr;
        // The best score starts at 0 and the test below is strictly greater, so a province scoring
        // 0 is never picked. On equal scores the earlier province in the game's list keeps the
        // offer.
        int32_t bestScore = 0;
        // 2.
        for (CProvince* pProvince : pGame->GetProvinces())
        {
            if (pProvince == nullptr)
            {
                continue;
            }
            // 2.1.
            CCountry const* const pOwner = CountryOfCurrentGame(pProvince->GetOwner());
            if (pOwner == nullptr)
            {
                continue;
            }
            // 2.2.
            CFixedPoint const baseTax = pProvince->GetBaseTax();
            // Compares the raw fixed-point value, so the threshold is in underlying units, not
            // whole tax points.
            if (baseTax.GetUnderlyingValue() <= LEAST_BASE_TAX_RAW || MercenaryGeneratorGroupOf(pOwner) != group)
            {
                continue;
            }
            // 2.3.
            CSubUnitDefinition const* const pInfantry = pOwner->GetSubunitTypePreferred(SUBUNIT_INFANTRY);
            // The owner's preferred infantry must belong to the same group, so a country whose
            // infantry comes from another group offers nothing here.
            if (pInfantry == nullptr || IndexOf(pInfantry->GetTechnologyGroup()) != group)
            {
                continue;
            }
            // 2.4.
            CFixedPoint const weight = pProvince->GetManpower() / baseTax * CFixedPoint(100) + CFixedPoint(1);
            // 2.5.
            int32_t const draw = CRandom::GetInteger(RANDOM_MERCENARY_OFFER);
            // 2.6. A weight below 1 (a tiny base tax makes it run past the fixed-point range) would leave
            // nothing to divide by: it counts as 1.
            int32_t divisor = weight.GetTruncated();
            if (divisor < 1)
            {
                Log(__FILE__, __LINE__, GameError.GetKey())
                    << "Mercenary weight of province " << static_cast<int>(pProvince->GetID()) << " below 1; 1 is used";
                divisor = 1;
            }
            // The score is a quarter of the weight plus a random share in 0..divisor-1. For
            // manpower 2 and base tax 4: the weight is 2/4*100+1 = 51, and a draw of 100 gives 100
            // % 51 = 49. The score is then 12.75+49, truncated to 61.
            int32_t const score = (weight / CFixedPoint(4) + CFixedPoint(MercenaryGeneratorRemainder(draw, divisor))).GetTruncated();
            // 2.7.
            if (score > bestScore)
            {
                pBest = pProvince;
                bestScore = score;
            }
        }
        // 3.
        if (pBest != nullptr)
        {
            // Appends at the tail, while GetProvince and CreateMerc use the head, so offers are
            // handed out oldest first.
            offers.Append(pBest->GetID());
        }
    }
    m_bChanged = true;
}

int32_t CMercenaryGenerator::GetNoAvailableSubunit(CTechnologyGroup const* pGroup) const
{
    return GetNoAvailableSubunit(IndexOf(pGroup));
}

int32_t CMercenaryGenerator::GetNoAvailableSubunit(int32_t group) const
{
    // A group outside the queues counts as having no offers. This also guards the indexing in
    // GetProvince.
    if (group < 0 || group >= static_cast<int32_t>(m_Offers.size()))
    {
        return 0;
    }
    return m_Offers[static_cast<size_t>(group)].GetCount();
}

CProvince* CMercenaryGenerator::GetProvince(CTechnologyGroup const* pGroup) const
{
    return GetProvince(IndexOf(pGroup));
}

CProvince* CMercenaryGenerator::GetProvince(int32_t group) const
{
    if (GetNoAvailableSubunit(group) == 0)
    {
        return nullptr;
    }
    // The number is resolved through the current game, so a province that no longer exists yields
    // null even though the queue is not empty.
    return ProvinceOfCurrentGame(*m_Offers[static_cast<size_t>(group)].GetHead());
}

CSubUnitDefinition const* CMercenaryGenerator::GetBuildableSubUnit(CTechnologyGroup const* pGroup,
                                                                  SubUnitType type) const
{
    CProvince const* const pProvince = GetProvince(pGroup);
    // A province without a current owner country gives no sub-unit.
    CCountry const* const pOwner = pProvince != nullptr ? CountryOfCurrentGame(pProvince->GetOwner()) : nullptr;
    if (pOwner == nullptr)
    {
        return nullptr;
    }
    return pOwner->GetSubunitTypePreferred(type);
}

// The country stops recruiting even when it is unknown or its group's queue is empty. Only in the
// other cases is the head offer consumed.
void CMercenaryGenerator::CreateMerc(CCountryTag const& tag)
{
    if (CCountry const* const pCountry = CountryOfCurrentGame(tag))
    {
        int32_t const group = MercenaryGeneratorGroupOf(pCountry);
        if (GetNoAvailableSubunit(group) > 0)
        {
            m_Offers[static_cast<size_t>(group)].RemoveHead();
        }
    }
    m_Recruiters.Remove(tag);
    m_bChanged = true;
}

void CMercenaryGenerator::AddRecruiter(CCountryTag const& tag)
{
    if (!IsRecruiting(tag))
    {
        m_Recruiters.Append(tag);
    }
    m_bChanged = true;
}

bool CMercenaryGenerator::IsRecruiting(CCountryTag const& tag) const
{
    for (CCountryTag const& recruiter : m_Recruiters)
    {
        if (recruiter == tag)
        {
            return true;
        }
    }
    return false;
}

// Read-and-clear: a second call with no change in between answers false. The member starts true,
// so the first call answers true.
bool CMercenaryGenerator::HasChanged()
{
    bool const changed = m_bChanged;
    m_bChanged = false;
    return changed;
}

// The queues are emptied but kept, so their count still matches the technology groups.
void CMercenaryGenerator::Clear()
{
    for (CList<int32_t>& offers : m_Offers)
    {
        offers.RemoveAll();
    }
    m_Recruiters.RemoveAll();
    m_bChanged = true;
}

CList<CProvince*> CMercenaryGenerator::GetOffers(int32_t group) const
{
    // Offers whose province is gone are left out, so this list can be shorter than
    // GetNoAvailableSubunit reports.
    CList<CProvince*> offers;
    if (group < 0 || group >= static_cast<int32_t>(m_Offers.size()))
    {
        return offers;
    }
    for (int32_t number : m_Offers[static_cast<size_t>(group)])
    {
        if (CProvince* const pProvince = ProvinceOfCurrentGame(number))
        {
            offers.Append(pProvince);
        }
    }
    return offers;
}

void CMercenaryGenerator::WriteMembers(CWriter& writer) const
{
    CTechnologyDataBase* const pTechnology = CTechnologyDataBase::AccessInstance();
    // Bounded by both the database and the existing queues, so GetGroup and the indexing stay
    // within both.
    int32_t const groups = std::min(pTechnology->GetNumberOfGroups(), static_cast<int32_t>(m_Offers.size()));
    for (int32_t group = 1; group < groups; ++group)
    {
        CTechnologyGroup const* const pGroup = pTechnology->GetGroup(group);
        // CSavedOffers holds a non-const reference because it also reads. Writing only walks the
        // list.
        CList<int32_t>& offers = const_cast<CList<int32_t>&>(m_Offers[static_cast<size_t>(group)]);
        if (pGroup != nullptr && !offers.IsEmpty())
        {
            CSavedOffers const saved(offers);
            // The block is named by the group's key, not its index, and ReadMember finds the queue
            // again by that key.
            writer.Write(pGroup->GetKey(), &saved);
        }
    }
}

void CMercenaryGenerator::ReadMember(CReader& reader, int key)
{
    // A generator that has never updated has no queues yet; this makes room before the group index
    // is checked.
    EnsureQueues();
    if (!reader.GetValue().Match(TOKEN_OPEN_BRACE))
    {
        CPersistent::ReadMember(reader, key);
        return;
    }
    CTechnologyGroup const* const pGroup =
        CTechnologyDataBase::AccessInstance()->GetGroup(CString(reader.GetKey().GetText()));
    int32_t const group = IndexOf(pGroup);
    // Group 0 is refused as well, matching WriteMembers, which never writes it.
    if (pGroup == nullptr || group <= 0 || group >= static_cast<int32_t>(m_Offers.size()))
    {
        // Offers for a group the rules do not know are not kept.
        Log(__FILE__, __LINE__, GameError.GetKey())
            << "Mercenary offers of unknown technology group '" << reader.GetKey().GetText() << "' skipped";
        reader.SkipToken();
        return;
    }
    CSavedOffers saved(m_Offers[static_cast<size_t>(group)]);
    // Appends to whatever the queue already holds, and existing entries count toward OFFER_LIMIT
    // in CSavedOffers.
    reader.Read(saved);
}
