// The names of a country's new armies, fleets, regiments and ships, and the starting army of a set-up without
// recorded units.
#include <algorithm>
#include <vector>

#include "engine/core/random.h"
#include "engine/data/id.h"
#include "engine/text/internationalizedtext.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/mappixel.h"
#include "game/map/provincetemplate.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/ruledatabase.h"
#include "game/world/gamestate.h"

// A static counter shared by every country: each regiment and army made here takes its current
// value as the index of its CID, and the counter is then incremented, so identities follow
// creation order.
int32_t CCountry::_nStartUnitIndex = 1;

namespace
{
// The debug tags of the naming draws.
constexpr int32_t RANDOM_SITE_SHIP_NAME = 11;
constexpr int32_t RANDOM_SITE_MERCENARY_NAME = 33;
// The identity type of units and regiments made here.
constexpr uint32_t UNIT_NAMES_START_UNIT_IDENTITY_TYPE = 43;

// The ordinal suffix key of a number: 1st, 2nd, 3rd, 4th ... 11th, 12th, 13th, 21st ... 111th is "ST".
char const* OrdinalKey(int32_t number)
{
    // Only the exact numbers 11, 12 and 13 get "TH"; 111 and 112 fall through to the last-digit
    // table and get "ST" and "ND".
    if (number == 11 || number == 12 || number == 13)
    {
        return "TH";
    }
    static char const* const KEYS[10] = {"TH", "ST", "ND", "RD", "TH", "TH", "TH", "TH", "TH", "TH"};
    // In C++ a negative number's remainder keeps its sign, so -3 % 10 is -3; adding 10 gives 7,
    // which keeps the index in 0..9.
    int32_t digit = number % 10;
    if (digit < 0)
    {
        digit += 10;
    }
    return KEYS[digit];
}

CString Ordinal(int32_t number)
{
    // The suffix is the localised text of the key, so the rules' text decides what "ST" or "TH"
    // reads as.
    return rules::LocalisedText(CString(OrdinalKey(number)));
}

// A draw's remainder, never negative; 0 for an empty range.
int32_t Remainder(int32_t draw, int32_t size)
{
    if (size <= 0)
    {
        return 0;
    }
    // For example, draw -7 and size 5 give -7 % 5 = -2, which is returned as 3.
    int32_t const remainder = draw % size;
    return remainder < 0 ? remainder + size : remainder;
}

// Counts sub-units (regiments or ships), not units; GenerateName takes this count plus one as the
// bound of its regiment-name search.
int32_t CountSubUnits(CUnitList const& units, bool navy)
{
    int32_t count = 0;
    for (CUnit const* pUnit : units)
    {
        if (pUnit->IsNavy() == navy)
        {
            count += pUnit->GetNumSubUnits();
        }
    }
    return count;
}

// Scans every sub-unit of every unit of the wanted kind. GenerateName may call it once for each
// candidate, so the cost grows with the number of sub-units.
bool IsSubUnitNameUsed(CUnitList const& units, bool navy, CString const& name)
{
    for (CUnit* pUnit : units)
    {
        if (pUnit->IsNavy() != navy)
        {
            continue;
        }
        for (CSubUnit const* pSubUnit : pUnit->GetSubUnits())
        {
            if (pSubUnit->GetName() == name)
            {
                return true;
            }
        }
    }
    return false;
}
} // namespace

// Compares against armies and navies alike, so no army may take a fleet's name and no fleet an
// army's.
bool CCountry::IsUnitNameUsed(CString const& name) const
{
    for (CUnit const* pUnit : m_Units)
    {
        if (pUnit->GetName() == name)
        {
            return true;
        }
    }
    return false;
}

bool CCountry::IsRegimentNameUsed(CString const& name) const
{
    return IsSubUnitNameUsed(m_Units, false, name);
}

bool CCountry::IsShipNameUsed(CString const& name) const
{
    return IsSubUnitNameUsed(m_Units, true, name);
}

// Each number from 1 upward fills NUM and ORDER of the army or navy text, and the first candidate
// that no unit uses is returned.
CString CCountry::GenerateUnitName(bool navy) const
{
    CString const key(navy ? "NAVY_NAME" : "ARMY_NAME");
    // Among the numbers 1 to units + 1 at least one name is free whenever the
    // text varies with the number; a text that does not (a missing key, a
    // text without the number) ends the search with the last candidate.
    int32_t const last = m_Units.GetCount() + 1;
    CString first;
    CString candidate;
    for (int32_t number = 1; number <= last; ++number)
    {
        CText text = CCreateText(__FILE__, __LINE__)(key);
        text.Set(CString("NUM"), static_cast<int>(number));
        text.Set(CString("ORDER"), Ordinal(number));
        candidate = text.GetString();
        if (!IsUnitNameUsed(candidate))
        {
            return candidate;
        }
        // The first candidate is kept. If a later number gives the same string, the text ignores
        // the number and every further try would repeat it, so that name is returned even though
        // it is taken.
        if (number == 1)
        {
            first = candidate;
        }
        else if (candidate == first)
        {
            return candidate;
        }
    }
    // Reached only when every tried candidate was in use; the last one is returned anyway.
    return candidate;
}

// Ships try random picks from the country's ship names, then the list in order, then owned
// province names, and finally the type name. Regiments search numbered texts like
// GenerateUnitName, with leader, type and home filled in.
CString CCountry::GenerateName(CSubUnitDefinition const* pDefinition, CProvince const* pProvince, bool mercenary) const
{
    if (pDefinition == nullptr)
    {
        return CString();
    }
    if (pDefinition->IsShip())
    {
        int32_t const count = static_cast<int32_t>(m_ShipNames.size());
        // The number of random tries is the size of the list, capped at 10; an empty list makes no
        // draw. Draws may repeat a name that was already tried.
        int32_t const tries = std::min<int32_t>(10, count);
        for (int32_t attempt = 0; attempt < tries; ++attempt)
        {
            CString const& name =
                m_ShipNames[static_cast<size_t>(Remainder(CRandom::GetInteger(RANDOM_SITE_SHIP_NAME), count))];
            if (!IsShipNameUsed(name))
            {
                return name;
            }
        }
        // When the random picks fail, the first free name in list order is taken, so a nearly full
        // list does not depend on luck.
        for (CString const& name : m_ShipNames)
        {
            if (!IsShipNameUsed(name))
            {
                return name;
            }
        }
        for (int32_t id : m_OwnedProvinces)
        {
            CProvince const* const pOwned = ProvinceOfCurrentGame(id);
            if (pOwned != nullptr && !IsShipNameUsed(pOwned->GetName()))
            {
                return pOwned->GetName();
            }
        }
        // The type name is returned without any check of use, so several ships can end up sharing
        // it.
        return pDefinition->GetTypeName();
    }

    // Only mercenaries draw a random number, so naming an ordinary regiment leaves the random
    // sequence untouched.
    int32_t const start = mercenary ? CRandom::GetInteger(RANDOM_SITE_MERCENARY_NAME) : 0;
    CString const key(mercenary ? "MERCENARY_NAME" : "REGIMENT_NAME");
    CArray<CString> const* pLeaderNames = nullptr;
    // The leader names come from the country that owns the given province, not from this country,
    // and are used only when that list is not empty.
    if (mercenary && pProvince != nullptr)
    {
        CCountry const* const pOwner = CCountryDataBase::AccessInstance()->GetCountry(pProvince->GetOwner());
        if (pOwner != nullptr && !pOwner->GetLeaderNames().empty())
        {
            pLeaderNames = &pOwner->GetLeaderNames();
        }
    }
    // Artillery and cavalry have their own keys; every other type uses "MERC_INF".
    char const* const typeKey = pDefinition->GetType() == SUBUNIT_ARTILLERY ? "MERC_GUNS"
                                : pDefinition->GetType() == SUBUNIT_CAVALRY ? "MERC_CAV"
                                                                            : "MERC_INF";
    CString const home = pProvince != nullptr ? pProvince->GetName() : CString();
    // As with armies: among regiments + 1 numbers one name is free whenever
    // the text varies with the number; otherwise the last candidate ends the search.
    int32_t const last = CountSubUnits(m_Units, false) + 1;
    CString first;
    CString candidate;
    for (int32_t number = 1; number <= last; ++number)
    {
        CText text = CCreateText(__FILE__, __LINE__)(key);
        text.Set(CString("NUM"), static_cast<int>(number));
        text.Set(CString("ORDER"), Ordinal(number));
        if (mercenary)
        {
            if (pLeaderNames != nullptr)
            {
                // Successive numbers walk the leader list from a random offset. For example, start
                // 7 and size 3 give index 1 for number 1, 2 for number 2 and 0 for number 3.
                int32_t const size = static_cast<int32_t>(pLeaderNames->size());
                // start + number - 1 in unsigned arithmetic: a large draw does not overflow.
                uint32_t const index = (static_cast<uint32_t>(start) + static_cast<uint32_t>(number) - 1u) %
                                       static_cast<uint32_t>(size);
                text.Set(CString("LEADER"), rules::LocalisedText((*pLeaderNames)[index]));
            }
            text.Set(CString("TYPE"), rules::LocalisedText(CString(typeKey)));
        }
        else
        {
            text.Set(CString("HOME"), home);
        }
        candidate = text.GetString();
        if (candidate == key || candidate.IsEmpty() || candidate == "aa")
        {
            // The localisation failed: the text is used as it is.
            return candidate;
        }
        if (!IsRegimentNameUsed(candidate))
        {
            return candidate;
        }
        // As in GenerateUnitName, a repeat of the first candidate shows the text ignores the
        // number, and the search stops.
        if (number == 1)
        {
            first = candidate;
        }
        else if (candidate == first)
        {
            return candidate;
        }
    }
    return candidate;
}

namespace
{
// A province that receives an army, with its weight. CreateHistoricalArmy sums the weights to
// split the army's size among the locations.
struct SLocation
{
    CProvince* m_pProvince;
    int32_t m_nWeight;
};

// 1 + supply limit + 2 fort level + 10 per neighbour (but over impassable borders) held by an enemy.
CFixedPoint LocationScore(CCountry const& country, CProvince const& province)
{
    // For example, supply limit 3, fort level 2 and two enemy-held neighbours give 1 + 3 + 4 + 20
    // = 28. Impassable adjacencies are skipped.
    CFixedPoint score = CFixedPoint(1) + province.GetSupplyLimit(country.GetCountryTag()) +
                        CFixedPoint(static_cast<int>(2 * province.GetFortLevel()));
    if (province.GetTemplate() != nullptr)
    {
        for (SAdjacency const& adjacency : province.GetTemplate()->GetAdjacencies())
        {
            if (adjacency.m_eType == ADJACENCY_IMPASSABLE)
            {
                continue;
            }
            CProvince const* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo);
            // A neighbour counts by its controller, not by its owner.
            if (pNeighbour != nullptr && country.IsEnemy(pNeighbour->GetController()))
            {
                score += CFixedPoint(10);
            }
        }
    }
    return score;
}

CRegiment* NewRegiment(CCountry const& country, CSubUnitDefinition const* pDefinition, CProvince const* pHome)
{
    // The regiment belongs to no unit when it is named, so its own new name is not among those
    // that IsRegimentNameUsed checks.
    CRegiment* const pRegiment = new CRegiment;
    pRegiment->Create(CID(UNIT_NAMES_START_UNIT_IDENTITY_TYPE, static_cast<uint32_t>(CCountry::_nStartUnitIndex)), CString());
    ++CCountry::_nStartUnitIndex;
    pRegiment->SetName(country.GenerateName(pDefinition, pHome, false));
    pRegiment->SetDefinition(pDefinition);
    pRegiment->SetHome(pHome);
    pRegiment->SetMorale(country.GetLandMorale());
    pRegiment->SetCountry(country.GetCountryTag());
    return pRegiment;
}

// Takes from the front, so regiments leave in the order they were made. The pool must not be
// empty.
CSubUnit* TakeFrom(std::vector<CSubUnit*>& pool)
{
    CSubUnit* const pSubUnit = pool.front();
    pool.erase(pool.begin());
    return pSubUnit;
}
} // namespace

// Puts armies in the capital (or the first controlled province) and in the best province of each
// war zone or large area, and fills them with regiments. The result is 0.4 for each regiment made
// in step 5; the infantry made later in step 6 adds nothing.
CFixedPoint CCountry::CreateHistoricalArmy()
{
    // 1. The capital, else the first controlled province.
    std::vector<SLocation> locations;
    CProvince* const pCapital = ProvinceOfCurrentGame(m_nCapital);
    // The capital counts only when this country controls it, compared by ID.
    if (m_nCapital != 0 && pCapital != nullptr && pCapital->GetController().GetID() == m_Tag.GetID())
    {
        locations.push_back({pCapital, 1});
    }
    else
    {
        for (int32_t id : m_ControlledProvinces)
        {
            if (CProvince* const pProvince = ProvinceOfCurrentGame(id))
            {
                locations.push_back({pProvince, 1});
                // Only the first controlled province that resolves is used.
                break;
            }
        }
    }
    if (locations.empty())
    {
        // Without a location nothing is created and zero is returned.
        return CFixedPoint();
    }
    // Starts at 1 for the weight of the first location.
    int32_t totalWeight = 1;

    // 2. The best province of every war zone or large area.
    for (COwnerArea const* pArea : m_OwnerAreas)
    {
        bool const warZone = pArea->IsWarZone();
        // Areas of five provinces or fewer are skipped unless they are war zones.
        if (!warZone && pArea->GetNumberOfProvinces() <= 5)
        {
            continue;
        }
        CProvince* pBest = nullptr;
        CFixedPoint best;
        for (CProvince* pProvince : pArea->GetProvinces())
        {
            CFixedPoint const score = LocationScore(*this, *pProvince);
            // The comparison is strict, so on equal scores the earlier province is kept.
            if (score > best)
            {
                best = score;
                pBest = pProvince;
            }
        }
        if (pBest == nullptr)
        {
            continue;
        }
        // For example, a war zone whose best province has supply limit 4.7 gets weight 5; other
        // areas get weight 1.
        int32_t const weight = warZone ? pBest->GetSupplyLimit(m_Tag).GetTruncated() + 1 : 1;
        locations.push_back({pBest, weight});
        totalWeight += weight;
    }

    // 3. The size of the army.
    CFixedPoint size = CFixedPoint(1) + m_Manpower * (m_bAtWar ? CFixedPoint(1) : CFixedPoint(0.25));
    CFixedPoint const locationCount(static_cast<int>(locations.size()));
    if (size < locationCount)
    {
        size = locationCount;
    }
    CFixedPoint const limit(static_cast<int>(GetLandForceLimit().GetTruncated()));
    if (size > limit)
    {
        size = limit;
    }

    // 4. The shares of cavalry and artillery.
    CSubUnitDefinition const* const pInfantry = GetSubunitTypePreferred(SUBUNIT_INFANTRY);
    CSubUnitDefinition const* const pCavalry = GetSubunitTypePreferred(SUBUNIT_CAVALRY);
    CSubUnitDefinition const* const pArtillery = GetSubunitTypePreferred(SUBUNIT_ARTILLERY);
    CFixedPoint cavalryShare;
    // For example, costs of 10 for infantry and 30 for cavalry give a share of 0.25. Artillery
    // then takes the next 0.1 of the indices, up to the threshold of 0.35.
    if (pCavalry->IsValid())
    {
        CFixedPoint const infantryCost = GetBuildCost(SUBUNIT_INFANTRY, false);
        cavalryShare = infantryCost / (infantryCost + GetBuildCost(SUBUNIT_CAVALRY, false));
    }
    CFixedPoint artilleryThreshold;
    if (pArtillery->IsValid())
    {
        artilleryThreshold = cavalryShare + CFixedPoint(0.1);
    }

    // 5. The regiments, homed in turn in the provinces of the capital's area.
    CFixedPoint result;
    std::vector<CSubUnit*> pools[3];
    COwnerArea const* const pHomeArea = pCapital != nullptr ? pCapital->GetOwnerArea() : nullptr;
    CProvinceList const* const pHomes =
        pHomeArea != nullptr && pHomeArea->GetNumberOfProvinces() > 0 ? &pHomeArea->GetProvinces() : nullptr;
    auto nextHome = pHomes != nullptr ? pHomes->begin() : CProvinceList::ConstIterator();
    int32_t const regiments = size.GetTruncated();
    // For example, size 10 with 0.25 and 0.35 gives indices 0 and 1 as cavalry, index 2 as
    // artillery and indices 3 to 9 as infantry.
    int32_t const cavalryCount = (cavalryShare * size).GetTruncated();
    int32_t const artilleryCount = (artilleryThreshold * size).GetTruncated();
    for (int32_t index = 0; index < regiments; ++index)
    {
        SubUnitType const type = index < cavalryCount     ? SUBUNIT_CAVALRY
                                 : index < artilleryCount ? SUBUNIT_ARTILLERY
                                                          : SUBUNIT_INFANTRY;
        CSubUnitDefinition const* const pDefinition = GetSubunitTypePreferred(type);
        // An index with an invalid type, or with no home area, makes no regiment, so fewer than
        // size regiments may exist.
        if (!pDefinition->IsValid() || pHomes == nullptr)
        {
            continue;
        }
        // Homes cycle round-robin through the provinces of the capital's area.
        if (nextHome == pHomes->end())
        {
            nextHome = pHomes->begin();
        }
        CProvince const* const pHome = *nextHome;
        ++nextHome;
        // The pools array has three slots and is indexed by the type value.
        pools[type].push_back(NewRegiment(*this, pDefinition, pHome));
        result += CFixedPoint(0.4);
    }

    // 6. One army per location.
    CFixedPoint const share = size / CFixedPoint(static_cast<int>(totalWeight));
    for (SLocation const& location : locations)
    {
        CArmy* const pArmy = new CArmy;
        pArmy->Create(CID(UNIT_NAMES_START_UNIT_IDENTITY_TYPE, static_cast<uint32_t>(_nStartUnitIndex)), CString());
        ++_nStartUnitIndex;
        // Each army is named before AddUnit, and the armies named after it see its name.
        pArmy->SetName(GenerateUnitName(false));
        pArmy->SetCountry(m_Tag);
        AddUnit(pArmy);
        pArmy->SetLocation(location.m_pProvince);
        int32_t const count =
            std::max<int32_t>(1, (share * CFixedPoint(static_cast<int>(location.m_nWeight))).GetTruncated());
        CFixedPoint const countValue(static_cast<int>(count));
        int32_t const artilleryPart = (artilleryThreshold * countValue).GetTruncated();
        int32_t const cavalryPart = (cavalryShare * countValue).GetTruncated();
        for (int32_t index = 0; index < count; ++index)
        {
            std::vector<CSubUnit*>* pSource = nullptr;
            // Artillery is tested first: while artillery is left, the first artilleryPart places
            // take it, and otherwise infantry comes before cavalry and artillery.
            if (index < artilleryPart && !pools[SUBUNIT_ARTILLERY].empty())
            {
                pSource = &pools[SUBUNIT_ARTILLERY];
            }
            else if (index < cavalryPart && !pools[SUBUNIT_CAVALRY].empty())
            {
                pSource = &pools[SUBUNIT_CAVALRY];
            }
            else
            {
                for (SubUnitType type : {SUBUNIT_INFANTRY, SUBUNIT_CAVALRY, SUBUNIT_ARTILLERY})
                {
                    if (!pools[type].empty())
                    {
                        pSource = &pools[type];
                        break;
                    }
                }
            }
            if (pSource != nullptr)
            {
                pArmy->AddSubUnit(TakeFrom(*pSource));
            }
            else if (pInfantry->IsValid())
            {
                pArmy->AddSubUnit(NewRegiment(*this, pInfantry, location.m_pProvince));
            }
        }
    }

    // 7. What is left joins the first unit.
    CUnit* const pFirst = *m_Units.GetHead();
    for (SubUnitType type : {SUBUNIT_ARTILLERY, SUBUNIT_CAVALRY, SUBUNIT_INFANTRY})
    {
        while (!pools[type].empty())
        {
            pFirst->AddSubUnit(TakeFrom(pools[type]));
        }
    }
    return result;
}
