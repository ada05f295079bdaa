// Path finding over the province graph: the sea search.
#include "game/military/pathfind.h"

#include <queue>
#include <vector>

#include "game/map/map.h"
#include "game/map/provincetemplate.h"

namespace
{
struct SProvinceNode
{
    int32_t m_nProvince;
    CFixedPoint m_Cost;
    int32_t m_nParent;
};

struct SHeapEntry
{
    int32_t m_nCost; // the fixed-point value underneath
    uint32_t m_nOrder;
    int32_t m_nNode;
    bool operator>(SHeapEntry const& o) const { return m_nCost != o.m_nCost ? m_nCost > o.m_nCost : m_nOrder > o.m_nOrder; }
};
} // namespace

int32_t CPathFind::IntegerSquareRoot(int64_t nValue)
{
    if (nValue <= 0)
    {
        return 0;
    }
    if (nValue == 1)
    {
        return 1;
    }
    int64_t x = nValue;
    int64_t y = (x + 1) / 2;
    while (y < x)
    {
        x = y;
        y = (x + nValue / x) / 2;
    }
    return static_cast<int32_t>(x);
}

bool CPathFind::FindSeaPath(CMap const& Map, int32_t nFrom, int32_t nTo, CPath* pPath)
{
    CProvinceTemplate const* const pTarget = Map.GetTemplate(nTo);
    if (Map.GetTemplate(nFrom) == nullptr || pTarget == nullptr || pPath == nullptr)
    {
        return false;
    }
    std::vector<uint8_t> Visited(static_cast<size_t>(Map.GetNumberOfTemplates()), 0);
    std::vector<SProvinceNode> Nodes;
    std::priority_queue<SHeapEntry, std::vector<SHeapEntry>, std::greater<>> Heap;
    uint32_t nOrder = 0;
    Visited[static_cast<size_t>(nFrom)] = 1;
    Nodes.push_back({nFrom, CFixedPoint(0), -1});
    Heap.push({0, nOrder++, 0});
    CFixedPoint const Weight(1.25f);
    CPixel const TargetPosition = pTarget->GetCentre();
    int32_t nFound = -1;
    while (!Heap.empty())
    {
        SHeapEntry const Top = Heap.top();
        Heap.pop();
        SProvinceNode const Node = Nodes[static_cast<size_t>(Top.m_nNode)];
        if (Node.m_nProvince == nTo)
        {
            nFound = Top.m_nNode;
            break;
        }
        CProvinceTemplate const& Current = *Map.GetTemplate(Node.m_nProvince);
        for (int32_t i = 0; i < Current.GetNumberOfAdjacencies(); ++i)
        {
            SAdjacency const& Adjacency = Current.GetAdjacency(i);
            if (Adjacency.m_eType == ADJACENCY_IMPASSABLE)
            {
                continue;
            }
            CProvinceTemplate const* const pNeighbour = Map.GetTemplate(Adjacency.m_nTo);
            if (pNeighbour == nullptr || (Adjacency.m_nTo != nTo && (pNeighbour->IsLand() || pNeighbour->IsLake())) ||
                Visited[static_cast<size_t>(Adjacency.m_nTo)] != 0)
            {
                continue;
            }
            CFixedPoint const Step = static_cast<size_t>(i) < Current.GetVisiblePaths().size() ? Current.GetVisiblePath(i).m_Cost : CFixedPoint(0);
            if (Step >= CFixedPoint(0))
            {
                int64_t const dx = int64_t{TargetPosition.x} - pNeighbour->GetCentre().x;
                int64_t const dy = int64_t{TargetPosition.y} - pNeighbour->GetCentre().y;
                CFixedPoint const Cost = Node.m_Cost + Step + Weight * CFixedPoint(IntegerSquareRoot(dx * dx + dy * dy));
                Nodes.push_back({Adjacency.m_nTo, Cost, Top.m_nNode});
                Heap.push({Cost.GetUnderlyingValue(), nOrder++, static_cast<int32_t>(Nodes.size() - 1)});
            }
            Visited[static_cast<size_t>(Adjacency.m_nTo)] = 1;
        }
    }
    if (nFound < 0)
    {
        return false;
    }
    std::vector<int32_t> Found;
    for (int32_t n = nFound; n >= 0; n = Nodes[static_cast<size_t>(n)].m_nParent)
    {
        Found.push_back(Nodes[static_cast<size_t>(n)].m_nProvince);
    }
    // Found runs from the target back to the start; the start is left out.
    for (size_t i = 0; i + 1 < Found.size(); ++i)
    {
        pPath->Insert(Found[i]);
    }
    return true;
}
