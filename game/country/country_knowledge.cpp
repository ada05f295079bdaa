// The country's knowledge of itself and its surroundings: the counts and lists that RefreshKnowledge recomputes
// from scratch (cities, ports, neighbours and border shares, allies, vassals, treaties, cardinals, leaders,
// centres of trade, buildings) and the permanent casus belli it derives from them.
#include <algorithm>
#include <vector>

#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/diplomacy/relation.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "game/military/subunit.h"
#include "game/military/unit.h"
#include "game/province/construction.h"
#include "game/province/ownerarea.h"
#include "game/province/province.h"
#include "game/rules/building.h"
#include "game/rules/religion.h"
#include "game/rules/tradegoods.h"
#include "game/trade/trademanagement.h"
#include "game/world/gamestate.h"
#include "game/world/papacy.h"

namespace
{
// This key is passed to the country database's GetTag to find the tag whose control marks a
// province as revolting.
char const REBELS[] = "REB";

CCurrentGameState* Game()
{
    return CCurrentGameState::GetInstance();
}

template<class TValue>
TValue ValueAt(CArray<TValue> const& values, int32_t index)
{
    // An out-of-range index, including a negative one, yields a default-constructed value instead
    // of touching the array.
    return index >= 0 && static_cast<size_t>(index) < values.size() ? values[static_cast<size_t>(index)] : TValue();
}

template<class TValue>
void KnowledgeSetAll(CArray<TValue>& values, TValue const& value)
{
    // Only the existing elements are overwritten, so the array keeps its size and tag-ID indexing
    // stays valid after a reset.
    std::fill(values.begin(), values.end(), value);
}

template<class TValue>
void AddAt(CArray<TValue>& values, int32_t index, TValue amount)
{
    // An index outside the array is silently ignored.
    if (index >= 0 && static_cast<size_t>(index) < values.size())
    {
        values[static_cast<size_t>(index)] += amount;
    }
}

bool OwnsAnyOf(CCountryTag const& owner, CList<int32_t> const& provinces)
{
    for (int32_t const id : provinces)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        // The full tags are compared here, not just their IDs.
        if (pProvince != nullptr && pProvince->GetOwner() == owner)
        {
            return true;
        }
    }
    return false;
}
} // namespace

CFixedPoint CCountry::GetBorderShare(CCountryTag const& tag) const
{
    // This returns the share computed at the end of CountProvinceKnowledge, and a default value
    // for a tag ID outside the array.
    return ValueAt(m_PerCountryValues, tag.GetID());
}

int32_t CCountry::GetNumOfTradeGoodsProvinces(int32_t goodsIndex) const
{
    return ValueAt(m_NumOfTradeGoodsProducingProvinces, goodsIndex);
}

int32_t CCountry::GetNumOfReligionProvinces(int32_t religionIndex) const
{
    return ValueAt(m_NumOfReligionProvinces, religionIndex);
}

COwnerArea* CCountry::GetHomeArea() const
{
    // A capital ID of 0 means there is no capital, so there is no home area.
    CProvince const* const pCapital = m_nCapital != 0 ? ProvinceOfCurrentGame(m_nCapital) : nullptr;
    return pCapital != nullptr ? pCapital->GetOwnerArea() : nullptr;
}

// Only ports in the capital's area count. Example: four home ports, one of them on an inland sea,
// give a ratio of 0.25.
CFixedPoint CCountry::CalcInlandSeaPortRatio() const
{
    COwnerArea const* const pHome = GetHomeArea();
    if (pHome == nullptr)
    {
        return CFixedPoint();
    }
    int32_t ports = 0;
    int32_t inland = 0;
    for (CProvince const* pProvince : pHome->GetProvinces())
    {
        if (pProvince == nullptr || !pProvince->HasPort())
        {
            continue;
        }
        ++ports;
        CProvinceTemplate const* const pTemplate = pProvince->GetTemplate();
        CTerrain const* const pTerrain = pTemplate != nullptr ? pTemplate->GetPortTerrain() : nullptr;
        if (pTerrain != nullptr && pTerrain->IsInlandSea())
        {
            ++inland;
        }
    }
    // A home area without a port has no inland-sea ports either: its ratio is 0, not a division by zero.
    if (ports == 0)
    {
        return CFixedPoint();
    }
    return CFixedPoint(inland) / CFixedPoint(ports);
}

void CCountry::RefreshKnowledge()
{
    // Every count below is built with increments and appends, so the reset must come first, or
    // each refresh would add onto the last.
    ResetKnowledge();
    m_InlandSeaPortRatio = CalcInlandSeaPortRatio();

    // Mercenary sub-units are counted across all of the country's units.
    for (CUnit* pUnit : m_Units)
    {
        for (CSubUnit const* pSubUnit : pUnit->GetSubUnits())
        {
            if (pSubUnit != nullptr && pSubUnit->IsMercenary())
            {
                ++m_nNumOfMercenarySubUnits;
            }
        }
    }

    CountRelationKnowledge();

    if (CCurrentGameState* const pGame = Game())
    {
        for (CCardinal const* pCardinal : pGame->AccessPapacy().GetCardinals())
        {
            // Only cardinals whose controller is this country are counted.
            if (pCardinal != nullptr && pCardinal->GetController() == m_Tag)
            {
                ++m_nNumOfCardinals;
            }
        }
    }
    RecountLeaders();

    CountTradeKnowledge();
    CountProvinceKnowledge();
}

void CCountry::ResetKnowledge()
{
    // The lists are emptied, while the flag, share and count arrays keep their sizes and are only
    // zeroed.
    m_Neighbours.RemoveAll();
    m_Allies.RemoveAll();
    m_Vassals.RemoveAll();
    KnowledgeSetAll(m_NeighbourFlags, uint8_t{0});
    KnowledgeSetAll(m_PerCountryValues, CFixedPoint());
    m_nNumOfTradeAgreements = 0;
    m_nNumOfTradeEmbargoes = 0;
    m_nNumOfAllies = 0;
    m_nNumOfRoyalMarriages = 0;
    m_nNumOfVassals = 0;
    m_nNumOfUnions = 0;
    m_nNumOfCardinals = 0;
    for (int32_t& count : m_NumOfLeaders)
    {
        count = 0;
    }
    m_nNumOfMercenarySubUnits = 0;
    m_nNumOfMonopolies = 0;
    m_nNumOfCots = 0;
    m_nTotalMerchantLevel = 0;
    m_nNumOfRevolts = 0;
    m_nNumOfControlledCities = 0;
    m_nNumOfCities = 0;
    m_nNumOfPorts = 0;
    m_nTotalWarWorth = 0;
    KnowledgeSetAll(m_NumOfBuildings, 0);
    KnowledgeSetAll(m_NumOfBuildingsUnderConstruction, 0);
    KnowledgeSetAll(m_NumOfTradeGoodsProducingProvinces, 0);
    KnowledgeSetAll(m_NumOfReligionProvinces, 0);
    m_nAllCitiesNonColonial = 0;
    m_nAllCitiesOnCapitalContinent = 0;
}

void CCountry::CountRelationKnowledge()
{
    CCountryDataBase const* const pDatabase = CCountryDataBase::GetInstance();
    // Without the database, the relation counts stay zero and no casus belli is set or cleared.
    if (pDatabase == nullptr)
    {
        return;
    }
    for (int32_t index = 0; index < pDatabase->GetCount(); ++index)
    {
        CCountryTag const other = pDatabase->IDToTag(index);
        if (other == m_Tag)
        {
            continue;
        }
        if (CDiplomacyStatus const* const pStatus = FindRelation(other))
        {
            // These counts are read from our side of each relation. Vassals are the countries we
            // lead.
            m_nNumOfTradeEmbargoes += pStatus->IsEmbargoing() ? 1 : 0;
            m_nNumOfTradeAgreements += pStatus->HasTradeAgreement() ? 1 : 0;
            m_nNumOfRoyalMarriages += pStatus->HasRoyalMarriage() ? 1 : 0;
            m_nNumOfUnions += pStatus->HasUnion() ? 1 : 0;
            if (pStatus->HasAlliance())
            {
                ++m_nNumOfAllies;
                m_Allies.Append(other);
            }
            if (pStatus->IsLeadingVassal())
            {
                ++m_nNumOfVassals;
                m_Vassals.Append(other);
            }
        }

        CCountry const* const pOther = CountryOfCurrentGame(other);
        bool casusBelli = false;
        if (pOther != nullptr)
        {
            CDiplomacyStatus const* const pTheirs = pOther->FindRelation(m_Tag);
            // The other country gives a permanent casus belli if it is over its badboy limit,
            // embargoes us, or owns any of our core provinces.
            casusBelli = pOther->GetBadboy() > pOther->GetBadboyLimit() ||
                         (pTheirs != nullptr && pTheirs->IsEmbargoing()) || OwnsAnyOf(other, m_CoreProvinces);
        }
        // A status is made only when there is a claim to record; a missing one holds none already.
        if (casusBelli)
        {
            if (CDiplomacyStatus* const pStatus = GetRelation(other))
            {
                pStatus->SetPermanentCasusBelli(true);
            }
        }
        else if (CDiplomacyStatus const* const pStatus = FindRelation(other))
        {
            // An existing status is written only when it holds a permanent casus belli that must
            // now be cleared.
            if (pStatus->HasPermanentCasusBelli())
            {
                GetRelation(other)->SetPermanentCasusBelli(false);
            }
        }
    }
}

void CCountry::CountTradeKnowledge()
{
    CCurrentGameState* const pGame = Game();
    if (pGame == nullptr)
    {
        return;
    }
    for (CCenterOfTrade const* pCenter : pGame->AccessTrade().GetCenters())
    {
        if (pCenter == nullptr)
        {
            continue;
        }
        // For each centre of trade, three things are counted: monopolies held, centres located in
        // our provinces, and the sum of our merchants' levels.
        if (pCenter->HasMonopoly(m_Tag))
        {
            ++m_nNumOfMonopolies;
        }
        CProvince const* const pLocation = pCenter->GetLocation();
        if (pLocation != nullptr && pLocation->GetOwner() == m_Tag)
        {
            ++m_nNumOfCots;
        }
        if (CCoTMerchant const* const pMerchant = pCenter->GetMerchant(m_Tag))
        {
            m_nTotalMerchantLevel += pMerchant->GetLevel();
        }
    }
}

void CCountry::CountProvinceKnowledge()
{
    // If the database is missing or the tag lookup returns ID 0, the check below never counts a
    // revolt.
    CCountryTag const rebels =
        CCountryDataBase::GetInstance() != nullptr ? CCountryDataBase::GetInstance()->GetTag(REBELS) : CCountryTag();
    COwnerArea const* const pHome = GetHomeArea();
    int32_t adjacencies = 0;
    // By province id: the neighbours' order of discovery must not hang on the order in which the provinces
    // joined the owned list, which a loaded game rebuilds by id.
    std::vector<int32_t> owned;
    owned.reserve(static_cast<size_t>(m_OwnedProvinces.GetCount()));
    for (int32_t const id : m_OwnedProvinces)
    {
        owned.push_back(id);
    }
    std::sort(owned.begin(), owned.end());
    for (int32_t const id : owned)
    {
        CProvince const* const pProvince = ProvinceOfCurrentGame(id);
        if (pProvince == nullptr)
        {
            continue;
        }
        CCountryTag const& controller = pProvince->GetController();
        // This is an else-if, so a rebel-held city counts as a revolt and never as a controlled
        // city.
        if (rebels.GetID() != 0 && controller == rebels)
        {
            ++m_nNumOfRevolts;
        }
        else if (controller == m_Tag && pProvince->IsCity())
        {
            ++m_nNumOfControlledCities;
        }
        if (pProvince->IsCity())
        {
            ++m_nNumOfCities;
            // War value is summed over cities only.
            m_nTotalWarWorth += pProvince->GetWarValue();
        }
        // Only ports in the home area are counted. This is the port count that colonist
        // reachability checks read.
        if (pHome != nullptr && pProvince->HasPort() && pProvince->GetOwnerArea() == pHome)
        {
            ++m_nNumOfPorts;
        }
        // The colony count: colonial power doubles while there is one and a home port.
        if (pProvince->IsColony())
        {
            ++m_nAllCitiesNonColonial;
        }

        for (CBuilding const* pBuilding : pProvince->GetBuildings())
        {
            if (pBuilding != nullptr && pBuilding->IsValid())
            {
                AddAt(m_NumOfBuildings, pBuilding->GetIndex(), 1);
            }
        }
        for (CConstruction const* pConstruction : pProvince->GetConstructions())
        {
            // Constructions that carry no building are skipped.
            if (CBuilding const* const pBuilding = pConstruction != nullptr ? pConstruction->GetBuilding() : nullptr)
            {
                AddAt(m_NumOfBuildingsUnderConstruction, pBuilding->GetIndex(), 1);
            }
        }
        if (CTradeGoods const* const pGoods = pProvince->GetTradeGoods())
        {
            AddAt(m_NumOfTradeGoodsProducingProvinces, pGoods->GetIndex(), 1);
        }
        if (CReligion const* const pReligion = pProvince->GetReligion())
        {
            AddAt(m_NumOfReligionProvinces, pReligion->GetIndex(), 1);
        }

        CProvinceTemplate const* const pTemplate = pProvince->GetTemplate();
        int32_t const neighbours = pTemplate != nullptr ? pTemplate->GetNumberOfAdjacencies() : 0;
        // Every adjacency to an owned province counts, including our own provinces, so this
        // country also appears in its own neighbour list and share.
        for (int32_t i = 0; i < neighbours; ++i)
        {
            CProvince const* const pNeighbour = ProvinceOfCurrentGame(pTemplate->GetNeighbour(i));
            if (pNeighbour == nullptr || !pNeighbour->GetOwner().IsValid())
            {
                continue;
            }
            CCountryTag const& owner = pNeighbour->GetOwner();
            int32_t const index = owner.GetID();
            if (index < 0 || static_cast<size_t>(index) >= m_NeighbourFlags.size())
            {
                continue;
            }
            // The flag makes sure each owner is appended once, in the order first met across the
            // sorted province IDs.
            if (m_NeighbourFlags[static_cast<size_t>(index)] == 0)
            {
                m_Neighbours.Append(owner);
                m_NeighbourFlags[static_cast<size_t>(index)] = 1;
            }
            // The count is per adjacency, so a foreign province that borders two of ours adds 2 to
            // its owner.
            m_PerCountryValues[static_cast<size_t>(index)] += CFixedPoint(1);
            ++adjacencies;
        }
    }
    // Example: 10 adjacencies, 6 of them to A and 4 to B, become shares of 0.6 and 0.4, which sum
    // to 1. With no adjacencies, every share stays 0.
    if (adjacencies > 0)
    {
        CFixedPoint const total(adjacencies);
        for (CFixedPoint& share : m_PerCountryValues)
        {
            share = share / total;
        }
    }
}
