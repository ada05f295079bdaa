// Owner areas, allied areas and the cheapest path over areas.
#include "game/province/ownerarea.h"

#include <algorithm>
#include <vector>

#include "engine/core/heap.h"
#include "game/ai/aiking.h"
#include "game/ai/rz5ai.h"
#include "game/country/country.h"
#include "game/country/countrydatabase.h"
#include "game/map/provincetemplate.h"
#include "game/province/province.h"
#include "game/world/gamestate.h"

namespace
{
// Whether the partition exists; changes are followed only while it does.
bool _bBuilt = false;

// The countries in index order, from 0.
std::vector<CCountry*> Countries()
{
    // Indexes run from 0 to one below the database's count. An index whose tag finds no country is
    // left out, and a missing database gives an empty list.
    std::vector<CCountry*> countries;
    CCountryDataBase* const pDatabase = CCountryDataBase::GetInstance();
    if (pDatabase == nullptr)
    {
        return countries;
    }
    countries.reserve(static_cast<size_t>(std::max(0, pDatabase->GetCount())));
    for (int32_t index = 0; index < pDatabase->GetCount(); ++index)
    {
        if (CCountry* const pCountry = pDatabase->GetCountry(pDatabase->IDToTag(index)))
        {
            countries.push_back(pCountry);
        }
    }
    return countries;
}

// The provinces the province's template names as neighbours, in adjacency order.
std::vector<CProvince*> Neighbours(CProvince const* pProvince)
{
    // An adjacency whose id finds no province is dropped, and a province without a template has no
    // neighbours.
    std::vector<CProvince*> neighbours;
    CProvinceTemplate const* const pTemplate = pProvince->GetTemplate();
    if (pTemplate == nullptr)
    {
        return neighbours;
    }
    for (SAdjacency const& adjacency : pTemplate->GetAdjacencies())
    {
        if (CProvince* const pNeighbour = ProvinceOfCurrentGame(adjacency.m_nTo))
        {
            neighbours.push_back(pNeighbour);
        }
    }
    return neighbours;
}

bool SameCountry(CCountryTag const& a, CCountryTag const& b)
{
    // Only IDs are compared, so two tags with the same ID count as one country.
    return a.GetID() == b.GetID();
}

bool AtWar(CCountryTag const& a, CCountryTag const& b)
{
    // One-sided: only a's list of enemies is searched. False when a is not a country of the game
    // or b is invalid.
    CCountry const* const pCountry = CountryOfCurrentGame(a);
    if (pCountry == nullptr || !b.IsValid())
    {
        return false;
    }
    for (CCountryTag const& enemy : pCountry->GetCurrentAtWarWith())
    {
        if (SameCountry(enemy, b))
        {
            return true;
        }
    }
    return false;
}

// Passage the province's owner grants the country: its allies, its overlord and its vassals.
bool HaveAccess(CCountryTag const& tag, CProvince const& province)
{
    // False for the owner itself and for a province whose owner is not a country of the game.
    CCountryTag const owner = province.GetOwner();
    CCountry const* const pOwner = CountryOfCurrentGame(owner);
    if (pOwner == nullptr || SameCountry(owner, tag))
    {
        return false;
    }
    for (CCountryTag const& ally : pOwner->GetAllies())
    {
        if (SameCountry(ally, tag))
        {
            return true;
        }
    }
    for (CCountryTag const& vassal : pOwner->GetVassals())
    {
        if (SameCountry(vassal, tag))
        {
            return true;
        }
    }
    return pOwner->IsVassal() && SameCountry(pOwner->GetOverlord(), tag);
}

CProvince* FirstProvince(COwnerArea const& area)
{
    // Head of the province list, or null for an empty area. Several functions take this province's
    // controller as the area's.
    return area.GetProvinces().IsEmpty() ? nullptr : *area.GetProvinces().GetHead();
}

// The area holding the country's capital.
COwnerArea* HomeArea(CCountry const& country)
{
    // Null when the capital id finds no province or the capital lies in no area.
    CProvince* const pCapital = ProvinceOfCurrentGame(country.GetCapital());
    return pCapital != nullptr ? pCapital->GetOwnerArea() : nullptr;
}

// The opponents' fronts stop naming an area about to be deleted: a dangling
// pointer would match whichever new area the allocator puts at its address.
void ForgetInOpponents(COwnerArea const* pGone)
{
    // Does nothing without a game. Otherwise each opponent's king forgets the area.
    CCurrentGameState const* const pGame = CCurrentGameState::GetInstance();
    if (pGame == nullptr)
    {
        return;
    }
    for (CRZ5AI const* pAI : pGame->GetComputerOpponents())
    {
        if (CAIKing* const pKing = pAI != nullptr ? pAI->GetKing() : nullptr)
        {
            pKing->ForgetOwnerArea(pGone);
        }
    }
}

void DropEntriesFor(COwnerArea* pGone)
{
    // Each other area then subtracts its whole count for pGone, which makes ModifyNeighborCount
    // delete that entry. pGone's own list is left for its list's destructor.
    std::vector<COwnerArea*> others;
    for (CNeighborArea const* pEntry : pGone->GetNeighbors())
    {
        others.push_back(pEntry->m_pArea);
    }
    for (COwnerArea* pOther : others)
    {
        int32_t const count = pOther->GetNeighbors().Find(pGone) != nullptr
                                  ? pOther->GetNeighbors().Find(pGone)->m_nCount
                                  : 0;
        if (count > 0)
        {
            pOther->ModifyNeighborCount(pGone, -count);
        }
    }
}
} // namespace

// CNeighborAreaList

CNeighborAreaList::~CNeighborAreaList()
{
    // The list owns its entries and deletes them with itself.
    DeleteAll();
}

CNeighborArea* CNeighborAreaList::Find(COwnerArea const* pArea) const
{
    // Linear search by area pointer; null when the area is not listed.
    for (CNeighborArea* pEntry : *this)
    {
        if (pEntry->m_pArea == pArea)
        {
            return pEntry;
        }
    }
    return nullptr;
}

bool CNeighborAreaList::RemoveArea(COwnerArea const* pArea)
{
    // Removes and deletes the entry. Returns false, with nothing changed, when the area has none.
    CNeighborArea* const pEntry = Find(pArea);
    if (pEntry == nullptr)
    {
        return false;
    }
    Remove(pEntry);
    delete pEntry;
    return true;
}

void CNeighborAreaList::DeleteAll()
{
    // Every entry is deleted before the list is emptied, so no entry is left behind.
    for (CNeighborArea* pEntry : *this)
    {
        delete pEntry;
    }
    RemoveAll();
}

// Cost callbacks

float CAccessAreaCostCallback::Cost(COwnerArea const& area) const
{
    // A negative cost closes the area to FindBestPath. Only areas whose owner grants access cost
    // 1. The country's own areas and empty areas are closed, except the goal, which FindBestPath
    // prices at 0.
    CProvince const* const pFirst = FirstProvince(area);
    if (pFirst == nullptr)
    {
        return -1.0f;
    }
    return HaveAccess(m_Tag, *pFirst) ? 1.0f : -1.0f;
}

float CMilAccessAreaCostCallback::Cost(COwnerArea const& area) const
{
    CProvince const* const pFirst = FirstProvince(area);
    // Areas whose first province has no valid owner are closed. Access costs 1, the country's own
    // areas 0 and any other owner 2, so one foreign area without access weighs as much as two with
    // it.
    if (pFirst == nullptr || !pFirst->GetOwner().IsValid())
    {
        return -1.0f;
    }
    if (HaveAccess(m_Tag, *pFirst))
    {
        return 1.0f;
    }
    return SameCountry(pFirst->GetOwner(), m_Tag) ? 0.0f : 2.0f;
}

// COwnerArea

COwnerArea::~COwnerArea()
{
    // An area can go between two rebuilds of the allied areas; its allied area must not keep it.
    if (m_pAlliedArea != nullptr)
    {
        // The pointer is cleared before RemoveLandArea, which deletes the allied area when this
        // was its last member.
        CAlliedArea* const pAllied = m_pAlliedArea;
        m_pAlliedArea = nullptr;
        pAllied->RemoveLandArea(this);
    }
}

void COwnerArea::AddProvince(CProvince* pProvince)
{
    // An area never lists a province twice. The best port and the landlocked flag are recomputed
    // after each change.
    if (!m_Provinces.Find(pProvince).IsValid())
    {
        m_Provinces.Append(pProvince);
    }
    CalculateBestPort();
    DetermineLandLocked();
}

bool COwnerArea::RemoveProvince(CProvince* pProvince)
{
    // Returns whether the province was listed; the cached values are recomputed either way.
    bool const bListed = m_Provinces.Remove(pProvince);
    CalculateBestPort();
    DetermineLandLocked();
    return bListed;
}

CCountryTag COwnerArea::GetOwner() const
{
    // The first province's area controller stands for the whole area. An empty area gives an empty
    // tag.
    CProvince const* const pFirst = FirstProvince(*this);
    return pFirst != nullptr ? pFirst->GetAreaController() : CCountryTag();
}

void COwnerArea::DetermineLandLocked()
{
    // An empty area counts as landlocked, and one port anywhere clears the flag.
    m_bLandlocked = true;
    for (CProvince const* pProvince : m_Provinces)
    {
        if (pProvince->HasPort())
        {
            m_bLandlocked = false;
            return;
        }
    }
}

void COwnerArea::CalculateBestPort()
{
    CProvince const* const pFirst = FirstProvince(*this);
    if (pFirst == nullptr)
    {
        m_nBestPort = 0;
        return;
    }
    // A port province weighs its truncated base tax and any other province 1, and only a strictly
    // greater weight wins. For [A no port, B port tax 4, C port tax 4], A takes it at 1, B at 4,
    // and C ties, so B stays. With no port at all the first province is chosen.
    m_nBestPort = pFirst->GetID();
    int32_t nBestWeight = 0;
    for (CProvince const* pProvince : m_Provinces)
    {
        int32_t const nWeight = pProvince->HasPort() ? static_cast<int32_t>(pProvince->GetBaseTax().GetTruncated()) : 1;
        if (nWeight > nBestWeight)
        {
            nBestWeight = nWeight;
            m_nBestPort = pProvince->GetID();
        }
    }
}

bool COwnerArea::IsAdjacent(CCountryTag const& tag) const
{
    for (CNeighborArea const* pEntry : m_Neighbors)
    {
        // True for any neighbouring area whose owner has the tag's ID.
        if (SameCountry(pEntry->m_pArea->GetOwner(), tag))
        {
            return true;
        }
    }
    return false;
}

bool COwnerArea::IsAdjacent(COwnerArea const* pArea) const
{
    return m_Neighbors.Find(pArea) != nullptr;
}

bool COwnerArea::IsWarZone() const
{
    // A war zone either borders an area whose owner is at war with this owner, or holds a province
    // owned by such an enemy while this owner controls it.
    CCountryTag const owner = GetOwner();
    for (CNeighborArea const* pEntry : m_Neighbors)
    {
        if (AtWar(owner, pEntry->m_pArea->GetOwner()))
        {
            return true;
        }
    }
    for (CProvince const* pProvince : m_Provinces)
    {
        if (AtWar(owner, pProvince->GetOwner()))
        {
            return true;
        }
    }
    return false;
}

// The count is the number of province borders shared with pOther, and the new count is returned.
// An entry that drops to 0 or below is deleted and 0 is returned. For an unlisted area, a delta
// below 1 is returned unchanged with nothing stored. For example, count 2 with delta -2 deletes
// the entry, and an unlisted area with -1 returns -1.
int32_t COwnerArea::ModifyNeighborCount(COwnerArea* pOther, int32_t delta)
{
    // An area is never its own neighbour.
    if (pOther == this)
    {
        return 0;
    }
    if (CNeighborArea* const pEntry = m_Neighbors.Find(pOther))
    {
        pEntry->m_nCount += delta;
        if (pEntry->m_nCount > 0)
        {
            return pEntry->m_nCount;
        }
        m_Neighbors.RemoveArea(pOther);
        return 0;
    }
    if (delta < 1)
    {
        return delta;
    }
    m_Neighbors.Append(new CNeighborArea{pOther, delta});
    return delta;
}

void COwnerArea::BuildNeighborList()
{
    // Rebuilt from scratch with one count per border crossing into another area, so two provinces
    // each touching area B give B a count of 2.
    m_Neighbors.DeleteAll();
    for (CProvince const* pProvince : m_Provinces)
    {
        // The neighbours' areas must already be set, which is why InitAllOwnerAreas builds these
        // lists only after every area exists.
        for (CProvince* pNeighbour : Neighbours(pProvince))
        {
            COwnerArea* const pArea = pNeighbour->GetOwnerArea();
            if (pArea != nullptr && pArea != this)
            {
                ModifyNeighborCount(pArea, 1);
            }
        }
    }
}

void COwnerArea::BuildArea(CProvince* pProvince)
{
    // A depth-first walk in the order of the recursion it stands for, on an
    // explicit stack: a large empire would go deep.
    struct SStep
    {
        std::vector<CProvince*> m_Neighbours;
        size_t m_nNext = 0;
    };
    // A neighbour joins when it has no area yet and the seed's controller. Each is marked before
    // it is pushed, so each is visited once.
    CCountryTag const controller = pProvince->GetAreaController();
    // The seed goes through AddProvince, which skips a duplicate. The rest are appended directly,
    // and the port and landlocked flag are computed once at the end.
    AddProvince(pProvince);
    pProvince->SetOwnerArea(this);
    std::vector<SStep> stack;
    stack.push_back(SStep{Neighbours(pProvince), 0});
    while (!stack.empty())
    {
        SStep& step = stack.back();
        if (step.m_nNext >= step.m_Neighbours.size())
        {
            stack.pop_back();
            continue;
        }
        // Taking one neighbour per pass and pushing its own step first visits provinces in the
        // order a recursive walk would. That order sets the list and so FirstProvince.
        CProvince* const pNeighbour = step.m_Neighbours[step.m_nNext++];
        if (pNeighbour->GetOwnerArea() == nullptr && SameCountry(pNeighbour->GetAreaController(), controller))
        {
            m_Provinces.Append(pNeighbour);
            pNeighbour->SetOwnerArea(this);
            stack.push_back(SStep{Neighbours(pNeighbour), 0});
        }
    }
    CalculateBestPort();
    DetermineLandLocked();
}

void COwnerArea::TrySplit(CProvince* pProvince, CCountryTag const& tag)
{
    (void)pProvince;
    // Every member is unmarked, so the walks below can tell reached provinces from the rest.
    for (CProvince* pMember : m_Provinces)
    {
        pMember->SetOwnerArea(nullptr);
    }
    // The lost province must already be off the list, as NotifyControllerChanged ensures, so the
    // first remaining member seeds the part that stays.
    CProvince* const pFirst = FirstProvince(*this);
    if (pFirst == nullptr)
    {
        return;
    }
    // The part that stays: everything reachable from the first province.
    std::vector<CProvince*> queue{pFirst};
    pFirst->SetOwnerArea(this);
    // Breadth-first from the first province over neighbours with no area and the tag as
    // controller. Every province reached keeps this area.
    for (size_t next = 0; next < queue.size(); ++next)
    {
        for (CProvince* pNeighbour : Neighbours(queue[next]))
        {
            if (pNeighbour->GetOwnerArea() == nullptr && SameCountry(pNeighbour->GetAreaController(), tag))
            {
                pNeighbour->SetOwnerArea(this);
                queue.push_back(pNeighbour);
            }
        }
    }
    // Every other part becomes an area of its own.
    CCountry* const pCountry = CountryOfCurrentGame(tag);
    // Each pass takes the first unreached member as the seed of a new area and moves the whole
    // group it reaches out of this list. It stops once every member has an area. For a chain A-B-C
    // that lost B, A stays here and C becomes a new area.
    for (;;)
    {
        CProvince* pStart = nullptr;
        for (CProvince* pMember : m_Provinces)
        {
            if (pMember->GetOwnerArea() == nullptr)
            {
                pStart = pMember;
                break;
            }
        }
        if (pStart == nullptr)
        {
            break;
        }
        COwnerArea* const pPart = new COwnerArea();
        std::vector<CProvince*> stack{pStart};
        m_Provinces.Remove(pStart);
        pPart->m_Provinces.Append(pStart);
        pStart->SetOwnerArea(pPart);
        while (!stack.empty())
        {
            CProvince* const pCurrent = stack.back();
            stack.pop_back();
            for (CProvince* pNeighbour : Neighbours(pCurrent))
            {
                COwnerArea* const pArea = pNeighbour->GetOwnerArea();
                if (pArea == nullptr && SameCountry(pNeighbour->GetAreaController(), tag))
                {
                    m_Provinces.Remove(pNeighbour);
                    pPart->m_Provinces.Append(pNeighbour);
                    pNeighbour->SetOwnerArea(pPart);
                    stack.push_back(pNeighbour);
                }
                else if (pArea != nullptr && pArea != this && pArea != pPart)
                {
                    // A border from the new part to a third area moves from this area's counts to
                    // the part's, on both sides.
                    pArea->ModifyNeighborCount(pPart, 1);
                    pPart->ModifyNeighborCount(pArea, 1);
                    pArea->ModifyNeighborCount(this, -1);
                    ModifyNeighborCount(pArea, -1);
                }
            }
        }
        pPart->CalculateBestPort();
        pPart->DetermineLandLocked();
        if (pCountry != nullptr)
        {
            // The new area is listed with the country; with no country of the game it is listed
            // nowhere.
            pCountry->AddOwnerArea(pPart);
        }
    }
    DetermineLandLocked();
}

void COwnerArea::Join(COwnerArea* pOther)
{
    // pOther's provinces move over and point to this area. pOther is left empty for the caller to
    // delete.
    for (CProvince* pProvince : pOther->m_Provinces)
    {
        if (!m_Provinces.Find(pProvince).IsValid())
        {
            m_Provinces.Append(pProvince);
        }
        pProvince->SetOwnerArea(this);
    }
    pOther->m_Provinces.RemoveAll();
    // pOther's entries are copied before any count changes.
    std::vector<CNeighborArea> entries;
    for (CNeighborArea const* pEntry : pOther->m_Neighbors)
    {
        entries.push_back(*pEntry);
    }
    for (CNeighborArea const& entry : entries)
    {
        // The border between the two areas becomes internal. This area's own entry for pOther is
        // left for the caller to remove.
        if (entry.m_pArea == this)
        {
            continue;
        }
        // The counts toward pOther move to this area on both sides. If pOther touches C twice and
        // this touches C once, this gets 3 toward C, C's 1 toward this becomes 3, and C's entry
        // for pOther drops to 0 and is deleted.
        ModifyNeighborCount(entry.m_pArea, entry.m_nCount);
        CNeighborArea const* const pBack = entry.m_pArea->m_Neighbors.Find(pOther);
        int32_t const nBack = pBack != nullptr ? pBack->m_nCount : 0;
        if (nBack > 0)
        {
            entry.m_pArea->ModifyNeighborCount(this, nBack);
            entry.m_pArea->ModifyNeighborCount(pOther, -nBack);
        }
    }
    pOther->m_Neighbors.DeleteAll();
    // pOther is empty now, so its best port becomes 0.
    pOther->CalculateBestPort();
    CalculateBestPort();
    DetermineLandLocked();
}

bool COwnerArea::IsBuilt()
{
    // Whether InitAllOwnerAreas has run since the last cleanup. NotifyControllerChanged ignores
    // changes while this is false.
    return _bBuilt;
}

void COwnerArea::InitAllOwnerAreas()
{
    // Any earlier partition is torn down first, so a second call rebuilds instead of adding.
    CleanupAllOwnerAreas();
    std::vector<CCountry*> const countries = Countries();
    for (CCountry* pCountry : countries)
    {
        for (int32_t const id : pCountry->GetControlledProvinces())
        {
            CProvince* const pProvince = ProvinceOfCurrentGame(id);
            // A province the country controls but whose area controller is another country is left
            // for the second pass.
            if (pProvince != nullptr && pProvince->GetOwnerArea() == nullptr &&
                SameCountry(pProvince->GetAreaController(), pCountry->GetCountryTag()))
            {
                COwnerArea* const pArea = new COwnerArea();
                pArea->BuildArea(pProvince);
                pCountry->AddOwnerArea(pArea);
            }
        }
    }
    // A besieged province counts for the besieger, who need not control any province itself.
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    // Ids start at 1 here. Each province still without an area but with a valid controller seeds
    // an area for that controller, listed with the country when it exists.
    for (size_t id = 1; pGame != nullptr && id < pGame->GetProvinces().size(); ++id)
    {
        CProvince* const pProvince = pGame->GetProvince(static_cast<int32_t>(id));
        if (pProvince != nullptr && pProvince->GetOwnerArea() == nullptr && pProvince->GetAreaController().IsValid())
        {
            if (CCountry* const pCountry = CountryOfCurrentGame(pProvince->GetAreaController()))
            {
                COwnerArea* const pArea = new COwnerArea();
                pArea->BuildArea(pProvince);
                pCountry->AddOwnerArea(pArea);
            }
        }
    }
    // Neighbour lists come last, because each one reads the areas of the neighbouring provinces,
    // and those must all exist.
    for (CCountry* pCountry : countries)
    {
        for (COwnerArea* pArea : pCountry->GetOwnerAreaList())
        {
            pArea->BuildNeighborList();
        }
    }
    _bBuilt = true;
}

void COwnerArea::CleanupAllOwnerAreas()
{
    // The countries' lists are emptied first. The areas themselves are reached through the
    // provinces.
    for (CCountry* pCountry : Countries())
    {
        pCountry->ClearOwnerAreas();
    }
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    for (size_t id = 0; pGame != nullptr && id < pGame->GetProvinces().size(); ++id)
    {
        CProvince* const pProvince = pGame->GetProvince(static_cast<int32_t>(id));
        COwnerArea* const pArea = pProvince != nullptr ? pProvince->GetOwnerArea() : nullptr;
        if (pArea == nullptr)
        {
            continue;
        }
        // Every member is unmarked before the delete, so the area's other provinces later in the
        // loop find no area and it is deleted once.
        for (CProvince* pMember : pArea->m_Provinces)
        {
            pMember->SetOwnerArea(nullptr);
        }
        pProvince->SetOwnerArea(nullptr);
        pArea->m_Provinces.RemoveAll();
        pArea->m_Neighbors.DeleteAll();
        ForgetInOpponents(pArea);
        delete pArea;
    }
    _bBuilt = false;
}

void COwnerArea::NotifyControllerChanged(CProvince* pProvince, CCountryTag const& newController,
                                         CCountryTag const& oldController)
{
    // Before InitAllOwnerAreas, or after a cleanup, changes are ignored; the next build reads the
    // controllers anew.
    if (!_bBuilt || pProvince == nullptr)
    {
        return;
    }
    COwnerArea* const pOld = pProvince->GetOwnerArea();
    // An unchanged controller is ignored only when the province already has an area. A province
    // without one goes on and is placed.
    if (SameCountry(newController, oldController) && pOld != nullptr)
    {
        return;
    }
    std::vector<CProvince*> const neighbours = Neighbours(pProvince);
    // Leaving: a province with an area always leaves it, so no area keeps a province it lost.
    if (pOld != nullptr)
    {
        // Each border with another area comes off both sides' counts before the province leaves.
        for (CProvince* pNeighbour : neighbours)
        {
            COwnerArea* const pArea = pNeighbour->GetOwnerArea();
            if (pArea != nullptr && pArea != pOld)
            {
                pOld->ModifyNeighborCount(pArea, -1);
                pArea->ModifyNeighborCount(pOld, -1);
            }
        }
        pOld->RemoveProvince(pProvince);
        pProvince->SetOwnerArea(nullptr);
        // An emptied area is removed from every neighbour's list, every country and every opponent
        // before it is deleted.
        if (pOld->m_Provinces.IsEmpty())
        {
            DropEntriesFor(pOld);
            for (CCountry* pCountry : Countries())
            {
                pCountry->RemoveOwnerArea(pOld);
            }
            ForgetInOpponents(pOld);
            delete pOld;
        }
        else if (pOld->m_Provinces.GetCount() > 1)
        {
            // With one province left the area cannot split, and this branch runs only with more
            // than one. The old controller names the provinces that belong, or the area's owner
            // when the old tag is invalid.
            pOld->TrySplit(pProvince, oldController.IsValid() ? oldController : pOld->GetOwner());
            pOld->CalculateBestPort();
        }
    }
    // A province without a valid controller stays outside every area.
    if (!newController.IsValid())
    {
        return;
    }
    CCountry* const pNewCountry = CountryOfCurrentGame(newController);
    COwnerArea* pTarget = nullptr;
    for (CProvince* pNeighbour : neighbours)
    {
        COwnerArea* pArea = pNeighbour->GetOwnerArea();
        if (pArea == nullptr || !SameCountry(pNeighbour->GetAreaController(), newController))
        {
            continue;
        }
        // The first neighbouring area of the new controller becomes the target. Any other is
        // merged, the smaller into the larger, and the target is kept on a tie. If a target of 3
        // provinces meets an area of 5, the 5 becomes the target and absorbs the 3.
        if (pTarget == nullptr || pArea == pTarget)
        {
            pTarget = pArea;
            continue;
        }
        COwnerArea* pAbsorbed = pArea;
        if (pArea->m_Provinces.GetCount() > pTarget->m_Provinces.GetCount())
        {
            pAbsorbed = pTarget;
            pTarget = pArea;
        }
        // Join points the absorbed provinces at the target, so a later neighbour from the absorbed
        // area compares equal to the target and is skipped.
        pTarget->Join(pAbsorbed);
        // Entries naming the absorbed area are removed from every area next to the target, and
        // from the target itself, before the delete.
        for (CNeighborArea const* pEntry : pTarget->m_Neighbors)
        {
            pEntry->m_pArea->m_Neighbors.RemoveArea(pAbsorbed);
        }
        pTarget->m_Neighbors.RemoveArea(pAbsorbed);
        for (CCountry* pCountry : Countries())
        {
            pCountry->RemoveOwnerArea(pAbsorbed);
        }
        ForgetInOpponents(pAbsorbed);
        delete pAbsorbed;
    }
    if (pTarget == nullptr)
    {
        // With no neighbouring area of the new controller, the province starts an area of its own.
        pTarget = new COwnerArea();
    }
    pTarget->AddProvince(pProvince);
    pProvince->SetOwnerArea(pTarget);
    // Each border with another area is counted on both sides.
    for (CProvince* pNeighbour : neighbours)
    {
        COwnerArea* const pArea = pNeighbour->GetOwnerArea();
        if (pArea != nullptr && pArea != pTarget)
        {
            pTarget->ModifyNeighborCount(pArea, 1);
            pArea->ModifyNeighborCount(pTarget, 1);
        }
    }
    // A single province means the area was made just now, so only then is it listed with the
    // country. An existing target is listed already.
    if (pTarget->m_Provinces.GetCount() == 1 && pNewCountry != nullptr)
    {
        pNewCountry->AddOwnerArea(pTarget);
    }
    pTarget->CalculateBestPort();
}

void CNode::BuildPath(COwnerAreaList& path) const
{
    // Walks from the goal back through the parents. The start area has no node, so it is not put
    // in the path.
    for (CNode const* pNode = this; pNode != nullptr; pNode = pNode->m_pParent)
    {
        path.Insert(pNode->m_pArea);
    }
}

bool COwnerArea::FindBestPath(COwnerArea* pFrom, COwnerArea* pTo, CAreaCostCallback const& callback,
                              COwnerAreaList& path)
{
    // Equal areas succeed with the path untouched, even when both are null.
    if (pFrom == pTo)
    {
        return true;
    }
    if (pFrom == nullptr || pTo == nullptr)
    {
        return false;
    }
    std::vector<std::unique_ptr<CNode>> nodes;
    // An area is marked when its node is pushed, not when it is popped, so it keeps the cost of
    // the first route that reached it.
    std::vector<COwnerArea const*> visited{pFrom};
    auto const IsVisited = [&visited](COwnerArea const* pArea) {
        for (COwnerArea const* pSeen : visited)
        {
            if (pSeen == pArea)
            {
                return true;
            }
        }
        return false;
    };
    // The nodes are owned by the vector and freed on return; the heap holds only pointers into it.
    CDynamicHeap<CNode> heap;
    // The goal costs nothing in the first ring as in every later one: an area
    // next door is reached whatever the callback says of it.
    for (CNeighborArea const* pEntry : pFrom->m_Neighbors)
    {
        float const cost = pEntry->m_pArea == pTo ? 0.0f : callback.Cost(*pEntry->m_pArea);
        // A negative cost closes the area, so it gets no node and is never marked.
        if (cost >= 0.0f && !IsVisited(pEntry->m_pArea))
        {
            nodes.push_back(std::make_unique<CNode>(pEntry->m_pArea, cost, nullptr));
            heap.Push(nodes.back().get());
            visited.push_back(pEntry->m_pArea);
        }
    }
    // The search ends when the goal is popped. An empty heap means no route, and false is returned
    // with the path unchanged.
    while (CNode* const pNode = heap.Pop())
    {
        if (pNode->m_pArea == pTo)
        {
            pNode->BuildPath(path);
            return true;
        }
        for (CNeighborArea const* pEntry : pNode->m_pArea->m_Neighbors)
        {
            if (IsVisited(pEntry->m_pArea))
            {
                continue;
            }
            float const cost = pEntry->m_pArea == pTo ? 0.0f : callback.Cost(*pEntry->m_pArea);
            if (cost < 0.0f)
            {
                continue;
            }
            // Costs add up along the route. With the military callback, an own area (0), then a
            // stranger's (2), then the goal (0) gives 2.
            nodes.push_back(std::make_unique<CNode>(pEntry->m_pArea, cost + pNode->m_fCost, pNode));
            heap.Push(nodes.back().get());
            visited.push_back(pEntry->m_pArea);
        }
    }
    return false;
}

// CAlliedArea

CAlliedArea::~CAlliedArea()
{
    Reset();
}

void CAlliedArea::BuildAlliedAreas()
{
    // Each area without an allied area gets one holding only itself, listed with its owner's
    // country.
    std::vector<COwnerArea*> areas;
    for (CCountry* pCountry : Countries())
    {
        areas.clear();
        for (COwnerArea* pArea : pCountry->GetOwnerAreaList())
        {
            areas.push_back(pArea);
        }
        for (COwnerArea* pArea : areas)
        {
            if (pArea->GetAlliedArea() == nullptr)
            {
                CAlliedArea* const pAllied = new CAlliedArea();
                pAllied->BuildAlliedArea(pArea);
            }
        }
    }
}

void CAlliedArea::CleanupAllAlliedAreas()
{
    std::vector<COwnerArea*> areas;
    for (CCountry* pCountry : Countries())
    {
        areas.clear();
        for (COwnerArea* pArea : pCountry->GetOwnerAreaList())
        {
            areas.push_back(pArea);
        }
        // Emptied first, the country's list is not searched once for every area that leaves it.
        pCountry->ClearAlliedAreas();
        for (COwnerArea* pArea : areas)
        {
            // Deleting runs Reset, which clears the pointer of every area held, so an allied area
            // named by several areas is deleted once and later deletes get null.
            delete pArea->GetAlliedArea();
        }
    }
}

void CAlliedArea::RebuildAlliedAreas()
{
    // A build makes one allied area per owner area, holding that area alone, for each area the first time a
    // country's list names it, and lists it with the area's owner; after a cleanup no area has one. The same
    // here, in the same order, with the allied area an area already has taken over when it holds just that area.
    static uint64_t _nRebuilds = 0;
    // Each area is stamped with this rebuild's number, so an area named in two countries' lists is
    // handled once per rebuild.
    uint64_t const rebuild = ++_nRebuilds;
    std::vector<CCountry*> const countries = Countries();
    for (CCountry* pCountry : countries)
    {
        pCountry->ClearAlliedAreas();
    }
    for (CCountry* pCountry : countries)
    {
        for (COwnerArea* pArea : pCountry->GetOwnerAreaList())
        {
            if (pArea->m_nAlliedRebuild == rebuild)
            {
                continue;
            }
            pArea->m_nAlliedRebuild = rebuild;
            CAlliedArea* pAllied = pArea->GetAlliedArea();
            // The old allied area is kept only when it holds exactly this area.
            if (pAllied == nullptr || pAllied->GetCount() != 1 || *pAllied->GetHead() != pArea)
            {
                // Reset takes the old one off every area it held.
                delete pAllied;
                pAllied = new CAlliedArea();
                pAllied->Append(pArea);
                pArea->SetAlliedArea(pAllied);
            }
            if (CCountry* const pOwner = CountryOfCurrentGame(pArea->GetOwner()))
            {
                pOwner->AddAlliedArea(pAllied);
            }
        }
    }
}

void CAlliedArea::BuildAlliedArea(COwnerArea* pArea)
{
    pArea->SetAlliedArea(this);
    if (CCountry* const pCountry = CountryOfCurrentGame(pArea->GetOwner()))
    {
        pCountry->AddAlliedArea(this);
    }
    Append(pArea);
}

void CAlliedArea::Reset()
{
    // Every member is released and its owner country forgets this allied area; the owner areas
    // themselves stay.
    for (COwnerArea* pArea : *this)
    {
        if (CCountry* const pCountry = CountryOfCurrentGame(pArea->GetOwner()))
        {
            pCountry->RemoveAlliedArea(this);
        }
        pArea->SetAlliedArea(nullptr);
    }
    RemoveAll();
}

bool CAlliedArea::RemoveLandArea(COwnerArea* pArea)
{
    // Deletes itself when its last area leaves, so after a true return the caller must not use it.
    Remove(pArea);
    if (!IsEmpty())
    {
        return false;
    }
    for (CCountry* pCountry : Countries())
    {
        pCountry->RemoveAlliedArea(this);
    }
    delete this;
    return true;
}

bool CAlliedArea::IsPart(COwnerArea const* pArea) const
{
    for (COwnerArea const* pListed : *this)
    {
        if (pListed == pArea)
        {
            return true;
        }
    }
    return false;
}

int32_t CAlliedArea::GetSize() const
{
    int32_t size = 0;
    for (COwnerArea const* pArea : *this)
    {
        size += pArea->GetNumberOfProvinces();
    }
    return size;
}

void CAlliedArea::BuildProvinceList(CProvinceList& provinces) const
{
    // The list is emptied first and then holds the provinces of every member area in order.
    provinces.RemoveAll();
    for (COwnerArea const* pArea : *this)
    {
        for (CProvince* pProvince : pArea->GetProvinces())
        {
            provinces.Append(pProvince);
        }
    }
}

CCountryTag CAlliedArea::CalcAreaLeader(CCountryTag const& tag) const
{
    // Consider an area of 4 provinces that holds its owner's capital, lies in a war zone and
    // belongs to a computer-controlled country: it scores 4 + 5 + 7 + 20 = 36. Enemies of the tag
    // are skipped, and a tie goes to the higher ID. Any area with a province beats the starting
    // score of 0, so the tag itself comes back only when no area qualifies.
    CCountryTag best = tag;
    int32_t nBestScore = 0;
    CCountry const* const pCountry = CountryOfCurrentGame(tag);
    CCurrentGameState* const pGame = CCurrentGameState::GetInstance();
    for (COwnerArea const* pArea : *this)
    {
        CCountryTag const owner = pArea->GetOwner();
        if (pArea->GetNumberOfProvinces() < 1 || (pCountry != nullptr && pCountry->IsEnemy(owner)))
        {
            continue;
        }
        int32_t score = pArea->GetNumberOfProvinces();
        CCountry const* const pOwner = CountryOfCurrentGame(owner);
        if (pOwner != nullptr && HomeArea(*pOwner) == pArea)
        {
            score += 5;
        }
        if (pArea->IsWarZone())
        {
            score += 7;
        }
        if (pGame != nullptr && owner.IsValid() && pGame->IsControllerAI(owner))
        {
            score += 20;
        }
        if (score > nBestScore || (score == nBestScore && owner.GetID() > best.GetID()))
        {
            nBestScore = score;
            best = owner;
        }
    }
    return best;
}
