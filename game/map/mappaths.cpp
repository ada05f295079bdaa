// CMap: neighbour paths, their costs, naval distances, and the cache files that keep them between starts.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <ostream>
#include <queue>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

#include "engine/image/bitmap.h"
#include "game/map/cachefile.h"
#include "game/map/map.h"
#include "game/map/maptext.h"
#include "game/map/provincetemplate.h"
#include "game/map/terrain.h"
#include "game/military/pathfind.h"
#include "game/world/gamelog.h"
#include "port/platform/files.h"

namespace
{
// The modification time of a data file (found by the data folder's path
// rules) in seconds; false when it does not exist.
bool ModificationTime(CString const& Path, int64_t& nSeconds, bool bDataPath)
{
    // When bDataPath is set, the path first goes through the data folder's rules. An empty result
    // counts as missing, as does any stat failure.
    std::string const Prepared = bDataPath ? PrepareFixedPath(Path.GetCharPtr()) : std::string(Path.GetCharPtr());
    struct stat Status{};
    if (Prepared.empty() || ::stat(Prepared.c_str(), &Status) != 0)
    {
        return false;
    }
    // Only whole seconds of st_mtime are kept, so two changes within the same second compare as
    // equal.
    nSeconds = static_cast<int64_t>(Status.st_mtime);
    return true;
}


// Appends the two's-complement bits of n as four little-endian bytes. For example, 0x01020304
// gives 04 03 02 01 and -1 gives FF FF FF FF. MapPathsGetInt decodes in the same order, so both
// sides must keep it.
void MapPathsPutInt(std::vector<uint8_t>& Bytes, int32_t n)
{
    uint32_t const u = static_cast<uint32_t>(n);
    for (int i = 0; i < 4; ++i)
    {
        Bytes.push_back(static_cast<uint8_t>(u >> (8 * i)));
    }
}

// The inverse of MapPathsPutInt. p must have four readable bytes, which every caller checks
// against the buffer size first.
int32_t MapPathsGetInt(uint8_t const* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

// One pixel reached by SearchPath. m_nParent indexes the search's Nodes vector and -1 marks the
// start, so the path is rebuilt by following parents back.
struct SSearchNode
{
    CPixel m_Pixel;
    float m_fKey = 0.0f;
    int32_t m_nParent = -1;
};

// Smallest key first; among equal keys the earlier pushed.
struct SHeapEntry
{
    float m_fKey;
    uint32_t m_nOrder;
    // m_nNode indexes SearchPath's Nodes vector, which only grows during one search, so the index
    // stays valid until the search returns.
    int32_t m_nNode;
    bool operator>(SHeapEntry const& o) const { return m_fKey != o.m_fKey ? m_fKey > o.m_fKey : m_nOrder > o.m_nOrder; }
};
} // namespace

// GetNeedsUpdate compares this file's modification time, not its contents, against the
// dependencies.
CString CMap::GetTimeFilePath() const
{
    return m_CacheFolder + "/time";
}

CString CMap::GetNavalDistanceFilePath() const
{
    return m_CacheFolder + "/navaldist.bin";
}

// There is one file per province ID; ID 12, for example, gives the cache folder plus
// "/12-paths.bin".
CString CMap::GetPathFilePath(int32_t nID) const
{
    return m_CacheFolder + "/" + CString(nID) + "-paths.bin";
}

// These are the files whose modification times GetNeedsUpdate checks against the time file.
std::vector<CString> CMap::GetDependencies() const
{
    return {m_DefinitionPath, m_PositionsPath, m_TerrainDefinitionPath, m_ProvincesPath,
            m_TerrainPath,    m_DefinitionsPath, m_AdjacenciesPath,     m_TopologyPath};
}

// These are the files whose bytes CreateTimeFile sums.
std::vector<CString> CMap::GetMapFilenames() const
{
    return {m_PositionsPath, m_ProvincesPath, m_TerrainPath, m_DefinitionsPath, m_AdjacenciesPath, m_TerrainDefinitionPath,
            m_RiversPath,    m_ContinentPath};
}

bool CMap::GetNeedsUpdate() const
{
    int64_t nTime = 0;
    // Without a time file no cache has been stamped, so everything is treated as out of date.
    if (!ModificationTime(GetTimeFilePath(), nTime, false))
    {
        return true;
    }
    for (CString const& Path : GetDependencies())
    {
        int64_t nModified = 0;
        // A dependency that cannot be found also forces an update, while one changed in the same
        // second as the stamp does not.
        if (!ModificationTime(Path, nModified, true) || nModified > nTime)
        {
            return true;
        }
    }
    return false;
}

bool CMap::CreateTimeFile() const
{
    // The sum wraps modulo 2^32 and is independent of file order. A file that fails to read adds
    // nothing.
    uint32_t nSum = 0;
    for (CString const& Path : GetMapFilenames())
    {
        std::string Bytes;
        if (ReadMapFileBytes(Path, Bytes))
        {
            for (unsigned char c : Bytes)
            {
                nSum += c;
            }
        }
    }
    std::error_code Error;
    // Errors are ignored here; if the folder cannot be made, the open below fails and false is
    // returned.
    std::filesystem::create_directories(m_CacheFolder.GetCharPtr(), Error);
    // O_TRUNC rewrites the file each time, which also refreshes the modification time that
    // GetNeedsUpdate reads.
    int const nFile = ::open(GetTimeFilePath().GetCharPtr(), O_WRONLY | O_CREAT | O_TRUNC, 0744);
    if (nFile < 0)
    {
        return false;
    }
    uint8_t Bytes[4];
    for (int i = 0; i < 4; ++i)
    {
        // Little-endian, the same byte order as MapPathsPutInt.
        Bytes[i] = static_cast<uint8_t>(nSum >> (8 * i));
    }
    bool const bWritten = ::write(nFile, Bytes, sizeof Bytes) == static_cast<ssize_t>(sizeof Bytes);
    // The descriptor is closed even after a short write; success needs both a full write and a
    // clean close.
    return ::close(nFile) == 0 && bWritten;
}

CPixel CMap::StartOfPath(CProvinceTemplate const& From, CProvinceTemplate const& To) const
{
    // A land province facing a sea zone starts at its port, and every other pair starts at the
    // unit point. With the arguments swapped it gives the goal, so a sea-to-land path ends at the
    // land province's port.
    return From.IsLand() && !To.IsLand() ? From.GetPort().ToPixel() : From.GetUnitPoint();
}

void CMap::CalculateNeighborPaths(CProvinceTemplate& Template, bool bRecalculate)
{
    std::vector<CVisiblePath>& Paths = Template.AccessVisiblePaths();
    // One empty path per adjacency, indexed like the adjacencies.
    Paths.assign(static_cast<size_t>(Template.GetNumberOfAdjacencies()), CVisiblePath());
    if (!bRecalculate)
    {
        if (ReadPathFile(Template))
        {
            ++m_Statistics.m_nPathFilesRead;
            return;
        }
        // A rejected file may have filled some paths before failing, so they are emptied again
        // before searching.
        Paths.assign(static_cast<size_t>(Template.GetNumberOfAdjacencies()), CVisiblePath());
    }
    for (int32_t i = 0; i < Template.GetNumberOfAdjacencies(); ++i)
    {
        SearchPath(Template, i);
    }
    // The file is written after every search, including a forced recalculation, so the next start
    // can read it.
    WritePathFile(Template);
}

bool CMap::ReadPathFile(CProvinceTemplate& Template) const
{
    std::vector<uint8_t> Bytes;
    CString const Path = GetPathFilePath(Template.GetID());
    if (!ReadCacheFile(Path, Bytes))
    {
        return false;
    }
    // Every count is checked against what is left of the file and against the
    // map; every path must run from its start to its goal.
    auto const Reject = [&](char const* pWhy) {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "Path cache " << Path << " rejected: " << pWhy << std::endl;
        // The method is const, so the statistic is bumped through a const_cast.
        const_cast<CMap*>(this)->m_Statistics.m_nPathFilesRejected++;
        return false;
    };
    std::vector<CVisiblePath>& Paths = Template.AccessVisiblePaths();
    // The layout, per adjacency in order, is a 32-bit count followed by that many pairs of 32-bit
    // x and y, all little-endian as WritePathFile writes them.
    size_t nAt = 0;
    for (int32_t i = 0; i < Template.GetNumberOfAdjacencies(); ++i)
    {
        // nAt never passes Bytes.size(), so this unsigned difference cannot wrap.
        if (Bytes.size() - nAt < 4)
        {
            return Reject("shorter than its paths");
        }
        int32_t const nCount = MapPathsGetInt(Bytes.data() + nAt);
        nAt += 4;
        // The count must fit in the bytes left at 8 per pixel and may not exceed the map's pixel
        // count. The product is taken in 64 bits so large maps do not overflow. For example, 20
        // bytes left allow at most 2 pixels.
        if (nCount < 0 || static_cast<uint64_t>(nCount) > (Bytes.size() - nAt) / 8 ||
            int64_t{nCount} > int64_t{m_nWidth} * m_nHeight)
        {
            return Reject("a pixel count past the end of the file");
        }
        CVisiblePath& Visible = Paths[static_cast<size_t>(i)];
        Visible.m_Pixels.resize(static_cast<size_t>(nCount));
        for (int32_t n = 0; n < nCount; ++n)
        {
            CPixel const Pixel(MapPathsGetInt(Bytes.data() + nAt), MapPathsGetInt(Bytes.data() + nAt + 4));
            nAt += 8;
            if (!IsInside(Pixel))
            {
                return Reject("a pixel outside the map");
            }
            Visible.m_Pixels[static_cast<size_t>(n)] = Pixel;
        }
        CProvinceTemplate const& Neighbour = *m_Templates[static_cast<size_t>(Template.GetAdjacency(i).m_nTo)];
        // The endpoints are compared with what SearchPath would use now, so a moved unit point or
        // port rejects the file. An empty path is accepted without this check, matching
        // SearchPath's result when no route is found.
        if (nCount > 0 && (!(Visible.m_Pixels.front() == StartOfPath(Template, Neighbour)) ||
                           !(Visible.m_Pixels.back() == StartOfPath(Neighbour, Template))))
        {
            return Reject("a path that does not join its provinces");
        }
    }
    // Trailing bytes are rejected as well, so the file must match the adjacency count exactly.
    if (nAt != Bytes.size())
    {
        return Reject("more bytes than its paths");
    }
    return true;
}

void CMap::WritePathFile(CProvinceTemplate const& Template) const
{
    std::vector<uint8_t> Bytes;
    for (CVisiblePath const& Path : Template.GetVisiblePaths())
    {
        MapPathsPutInt(Bytes, static_cast<int32_t>(Path.m_Pixels.size()));
        for (CPixel const& Pixel : Path.m_Pixels)
        {
            MapPathsPutInt(Bytes, Pixel.x);
            MapPathsPutInt(Bytes, Pixel.y);
        }
    }
    WriteCacheFile(m_CacheFolder, GetPathFilePath(Template.GetID()), Bytes);
}

void CMap::SearchPath(CProvinceTemplate& Template, int32_t nAdjacency)
{
    ++m_Statistics.m_nPathSearches;
    CProvinceTemplate const& Neighbour = *m_Templates[static_cast<size_t>(Template.GetAdjacency(nAdjacency).m_nTo)];
    CVisiblePath& Visible = Template.AccessVisiblePaths()[static_cast<size_t>(nAdjacency)];
    // The path stays empty on every early return and whenever the goal is never reached.
    Visible.m_Pixels.clear();
    CPixel const Start = StartOfPath(Template, Neighbour);
    CPixel const Goal = StartOfPath(Neighbour, Template);
    if (!IsInside(Start) || !IsInside(Goal))
    {
        return;
    }
    // m_Visited holds one byte per map pixel and is resized only when the pixel count changes.
    if (m_Visited.size() != m_PixelOwner.size())
    {
        m_Visited.assign(m_PixelOwner.size(), 0);
    }
    // Only the pixels marked by the previous search are cleared, so the whole map is not wiped
    // once per adjacency.
    for (uint32_t nIndex : m_VisitedList)
    {
        m_Visited[nIndex] = 0;
    }
    m_VisitedList.clear();
    // Pixels are marked when pushed, not when popped, so each pixel enters the heap at most once
    // and keeps the first parent that reached it.
    auto const Mark = [this](size_t nIndex) {
        m_Visited[nIndex] = 1;
        m_VisitedList.push_back(static_cast<uint32_t>(nIndex));
    };
    std::vector<SSearchNode> Nodes;
    std::priority_queue<SHeapEntry, std::vector<SHeapEntry>, std::greater<>> Heap;
    uint32_t nOrder = 0;
    Nodes.push_back({Start, 0.0f, -1});
    Heap.push({0.0f, nOrder++, 0});
    Mark(PixelIndex(Start.x, Start.y));
    bool const bLandToSea = Template.IsLand() && !Neighbour.IsLand();
    int32_t const nSelf = Template.GetID();
    int32_t const nOther = Neighbour.GetID();
    // Eight neighbours, diagonals included, each one pixel away.
    int32_t const Steps[8][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {1, -1}, {-1, -1}, {1, 1}, {-1, 1}};
    while (!Heap.empty())
    {
        SHeapEntry const Top = Heap.top();
        Heap.pop();
        SSearchNode const Node = Nodes[static_cast<size_t>(Top.m_nNode)];
        if (Node.m_Pixel == Goal)
        {
            // Parents lead back to node 0, whose parent is -1. The collected pixels run from goal
            // to start, hence the reverse below.
            for (int32_t n = Top.m_nNode; n >= 0; n = Nodes[static_cast<size_t>(n)].m_nParent)
            {
                Visible.m_Pixels.push_back(Nodes[static_cast<size_t>(n)].m_Pixel);
            }
            std::reverse(Visible.m_Pixels.begin(), Visible.m_Pixels.end());
            return;
        }
        for (auto const& Step : Steps)
        {
            int32_t x = Node.m_Pixel.x + Step[0];
            int32_t const y = Node.m_Pixel.y + Step[1];
            // x wraps around the map's left and right edges. y does not wrap, so rows above or
            // below the map are skipped.
            x = x < 0 ? x + m_nWidth : (x >= m_nWidth ? x - m_nWidth : x);
            if (y < 0 || y >= m_nHeight)
            {
                continue;
            }
            size_t const nIndex = PixelIndex(x, y);
            int32_t const nOwner = m_PixelOwner[nIndex];
            bool const bOwnerLand = nOwner >= 0 && m_Templates[static_cast<size_t>(nOwner)]->IsLand();
            // Land owned by a third province blocks the path. Sea and unowned pixels stay open,
            // subject to the costs below.
            if ((bOwnerLand && nOwner != nSelf && nOwner != nOther) || m_Visited[nIndex] != 0)
            {
                continue;
            }
            // A pixel with no terrain is logged, then marked so it is logged only once per search,
            // and skipped.
            CTerrain const* const pTerrain = m_TerrainByIndex[*m_pTerrainBitmap->GetBuffer(x, y)];
            if (pTerrain == nullptr)
            {
                Log(__FILE__, __LINE__, GameError.GetKey()) << "WARNING: Pixel without terrain found at " << x << " " << y << std::endl;
                Mark(nIndex);
                continue;
            }
            float fCost = pTerrain->GetMovementCost().Get();
            if (bLandToSea)
            {
                // From land into sea, sea pixels cost 0.01, unowned pixels 200, and land of the
                // two provinces its terrain cost, so the route reaches the water quickly.
                fCost = nOwner < 0 ? 200.0f : (!bOwnerLand ? 0.01f : fCost);
            }
            else if (nOwner < 0 || bOwnerLand != Template.IsLand())
            {
                // Otherwise, unowned pixels and pixels of the other kind (sea for a land province,
                // land for a sea zone) cost 200 instead of their terrain cost.
                fCost = 200.0f;
            }
            CPixel const Pixel(x, y);
            if (Pixel == Goal)
            {
                // The goal itself costs 0, so it is pushed even when its terrain would be
                // impassable.
                fCost = 0.0f;
            }
            else if (fCost < 0.0f)
            {
                // A negative movement cost marks terrain that cannot be crossed; the pixel is
                // marked so it is not tried again.
                Mark(nIndex);
                continue;
            }
            float const dx = static_cast<float>(Goal.x - x);
            float const dy = static_cast<float>(Goal.y - y);
            float const fSquares = dx * dx + dy * dy;
            // The key is the step cost plus the parent's key plus 1.5 times the straight distance
            // to the goal, summed in double. For example, parent key 10, cost 1, and a goal 3
            // right and 4 down give 10 + 1 + 1.5*5 = 18.5. The parent's key already holds its own
            // distance term.
            float const fKey = static_cast<float>(static_cast<double>(fCost) + static_cast<double>(Node.m_fKey) +
                                                  1.5 * std::sqrt(static_cast<double>(fSquares)));
            Nodes.push_back({Pixel, fKey, Top.m_nNode});
            Heap.push({fKey, nOrder++, static_cast<int32_t>(Nodes.size() - 1)});
            Mark(nIndex);
        }
    }
}

// The visible paths must be filled first; a path with no pixels gets zero cost.
void CMap::CalculatePathCosts(CProvinceTemplate& Template)
{
    for (int32_t i = 0; i < Template.GetNumberOfAdjacencies(); ++i)
    {
        CVisiblePath& Visible = Template.AccessVisiblePaths()[static_cast<size_t>(i)];
        CFixedPoint Cost;
        bool bRiver = false;
        for (CPixel const& Pixel : Visible.m_Pixels)
        {
            // Pixels without terrain add nothing to the cost.
            if (CTerrain const* const pTerrain = GetTerrain(Pixel); pTerrain != nullptr)
            {
                Cost += pTerrain->GetMovementCost();
            }
            // A river pixel (value 253 or less) on ground this province does not own marks a river
            // crossing. The start province's own rivers do not count.
            if (GetRiver(Pixel) <= 253 && m_PixelOwner[PixelIndex(Pixel.x, Pixel.y)] != Template.GetID())
            {
                bRiver = true;
            }
        }
        Visible.m_Cost = Cost;
        // Only plain borders become river borders. Sea, impassable and existing river borders keep
        // their type, and m_nThrough is carried over.
        if (bRiver && Template.GetAdjacency(i).m_eType == ADJACENCY_PLAIN)
        {
            Template.SetAdjacency(i, ADJACENCY_RIVER, Template.GetAdjacency(i).m_nThrough);
        }
    }
}

// Returns true when a direct passable adjacency exists, or when an open-sea body From can step
// into is also one that leads into nTo. The lists are short, so a linear find is used.
bool CMap::SSeaReach::MayJoin(CProvinceTemplate const& From, int32_t nTo) const
{
    for (SAdjacency const& Adjacency : From.GetAdjacencies())
    {
        if (Adjacency.m_nTo == nTo && Adjacency.m_eType != ADJACENCY_IMPASSABLE)
        {
            return true;
        }
    }
    // Indexed by ID; FindSeaReach sizes m_Out and m_Into to the template count.
    std::vector<int32_t> const& Out = m_Out[static_cast<size_t>(From.GetID())];
    std::vector<int32_t> const& Into = m_Into[static_cast<size_t>(nTo)];
    for (int32_t nBody : Out)
    {
        if (std::find(Into.begin(), Into.end(), nBody) != Into.end())
        {
            return true;
        }
    }
    return false;
}

CMap::SSeaReach CMap::FindSeaReach() const
{
    // A sea path runs through open sea zones (no lakes) over passable records
    // and ends on its goal: it starts into a body of connected open sea and
    // leaves that same body for the goal.
    size_t const nCount = m_Templates.size();
    // A body number for each template, which stays -1 for land, lakes and any other template that
    // is not open sea.
    std::vector<int32_t> Body(nCount, -1);
    auto const IsOpenSea = [](CProvinceTemplate const& Template) { return !Template.IsLand() && !Template.IsLake(); };
    std::vector<uint8_t> Open(nCount, 0);
    for (size_t i = 0; i < nCount; ++i)
    {
        Open[i] = IsOpenSea(*m_Templates[i]) ? 1 : 0;
    }
    // Bodies joined over records of either direction: one found wider than the search's is still safe to skip by.
    std::vector<std::vector<int32_t>> Undirected(nCount);
    for (size_t i = 0; i < nCount; ++i)
    {
        for (SAdjacency const& Adjacency : m_Templates[i]->GetAdjacencies())
        {
            size_t const nTo = static_cast<size_t>(Adjacency.m_nTo);
            // nTo is range-checked before Open[nTo] is read. Each edge is added both ways, so a
            // one-way record still joins two bodies.
            if (Adjacency.m_eType != ADJACENCY_IMPASSABLE && nTo < nCount && Open[i] != 0 && Open[nTo] != 0)
            {
                Undirected[i].push_back(static_cast<int32_t>(nTo));
                Undirected[nTo].push_back(static_cast<int32_t>(i));
            }
        }
    }
    int32_t nBodies = 0;
    std::vector<int32_t> Stack;
    // A depth-first flood fill. Each open-sea template not yet in a body starts a new body, and
    // every template reached from it gets the same number.
    for (size_t i = 0; i < nCount; ++i)
    {
        if (Open[i] == 0 || Body[i] >= 0)
        {
            continue;
        }
        Body[i] = nBodies;
        Stack.assign(1, static_cast<int32_t>(i));
        while (!Stack.empty())
        {
            int32_t const nAt = Stack.back();
            Stack.pop_back();
            for (int32_t nNext : Undirected[static_cast<size_t>(nAt)])
            {
                if (Body[static_cast<size_t>(nNext)] < 0)
                {
                    Body[static_cast<size_t>(nNext)] = nBodies;
                    Stack.push_back(nNext);
                }
            }
        }
        ++nBodies;
    }
    SSeaReach Reach;
    Reach.m_Out.resize(nCount);
    Reach.m_Into.resize(nCount);
    auto const AddOnce = [](std::vector<int32_t>& List, int32_t nBody) {
        if (std::find(List.begin(), List.end(), nBody) == List.end())
        {
            List.push_back(nBody);
        }
    };
    for (size_t i = 0; i < nCount; ++i)
    {
        for (SAdjacency const& Adjacency : m_Templates[i]->GetAdjacencies())
        {
            size_t const nTo = static_cast<size_t>(Adjacency.m_nTo);
            if (Adjacency.m_eType == ADJACENCY_IMPASSABLE || nTo >= nCount)
            {
                continue;
            }
            // m_Out[i] gets the bodies of open-sea neighbours that i can step into, and
            // m_Into[nTo] gets the bodies of open-sea templates with a record into nTo. AddOnce
            // keeps each body once per list.
            if (Open[nTo] != 0)
            {
                AddOnce(Reach.m_Out[i], Body[nTo]);
            }
            if (Open[i] != 0)
            {
                AddOnce(Reach.m_Into[nTo], Body[i]);
            }
        }
    }
    return Reach;
}

void CMap::CalcNavalDistances()
{
    // The table is N by N, indexed as row * N + column by naval index, and every entry written is
    // mirrored.
    size_t const N = static_cast<size_t>(m_nNavalCount);
    m_NavalDistances.assign(N * N, 0.0f);
    // The cached table is tried only when the map's files have not changed.
    if (!m_bNeedsUpdate && ReadNavalDistances())
    {
        m_Statistics.m_bNavalTableRead = true;
        return;
    }
    // A rejected read may have filled part of the table, so it is zeroed before searching.
    std::fill(m_NavalDistances.begin(), m_NavalDistances.end(), 0.0f);
    std::vector<int32_t> Indexed;
    for (auto const& pTemplate : m_Templates)
    {
        if (pTemplate->GetNavalIndex() >= 0)
        {
            Indexed.push_back(pTemplate->GetID());
        }
    }
    SSeaReach const Reach = FindSeaReach();
    CPath Path;
    for (int32_t nA : Indexed)
    {
        size_t const na = static_cast<size_t>(m_Templates[static_cast<size_t>(nA)]->GetNavalIndex());
        for (int32_t nB : Indexed)
        {
            size_t const nb = static_cast<size_t>(m_Templates[static_cast<size_t>(nB)]->GetNavalIndex());
            // A non-zero entry was already filled, either by the mirrored pair or as a stop on an
            // earlier path, so its search is skipped.
            if (m_NavalDistances[nb * N + na] != 0.0f)
            {
                continue;
            }
            // A pair no sea joins keeps 0, as its search would leave it.
            if (nA != nB && !Reach.MayJoin(*m_Templates[static_cast<size_t>(nA)], nB))
            {
                continue;
            }
            Path.RemoveAll();
            ++m_Statistics.m_nSeaSearches;
            float fDistance = 0.0f;
            if (CPathFind::FindSeaPath(*this, nA, nB, &Path))
            {
                // Distances accumulate along the found path, and each naval-indexed stop gets its
                // distance from A in both directions. For example, stops X then B with steps of 3
                // and 4 give X 3 and B 7.
                int32_t nPrevious = nA;
                for (int32_t nOn : Path)
                {
                    fDistance += GetDistance(nPrevious, nOn).Get();
                    int32_t const no = m_Templates[static_cast<size_t>(nOn)]->GetNavalIndex();
                    if (no >= 0)
                    {
                        m_NavalDistances[static_cast<size_t>(no) * N + na] = fDistance;
                        m_NavalDistances[na * N + static_cast<size_t>(no)] = fDistance;
                    }
                    nPrevious = nOn;
                }
            }
            // A failed search stores 0.
            m_NavalDistances[nb * N + na] = fDistance;
            m_NavalDistances[na * N + nb] = fDistance;
        }
    }
    // The table is written after every full computation, so the next start can read it.
    WriteNavalDistances();
}

bool CMap::ReadNavalDistances()
{
    std::vector<uint8_t> Bytes;
    CString const Path = GetNavalDistanceFilePath();
    if (!ReadCacheFile(Path, Bytes))
    {
        return false;
    }
    // The caller sizes m_NavalDistances to N*N before calling this.
    size_t const N = static_cast<size_t>(m_nNavalCount);
    auto const Reject = [&](char const* pWhy) {
        Log(__FILE__, __LINE__, GameError.GetKey()) << "File exception:" << std::endl << Path << " rejected: " << pWhy << std::endl;
        m_Statistics.m_bNavalTableRejected = true;
        return false;
    };
    // The file holds exactly four bytes per entry and has no header.
    if (Bytes.size() != N * N * 4)
    {
        return Reject("its size does not match the naval count of the map");
    }
    for (size_t i = 0; i < N * N; ++i)
    {
        uint32_t const nBits = static_cast<uint32_t>(MapPathsGetInt(Bytes.data() + i * 4));
        float fValue = 0.0f;
        // The stored bits are reinterpreted as a float, the inverse of WriteNavalDistances.
        std::memcpy(&fValue, &nBits, sizeof fValue);
        // NaN, infinity and negative values reject the whole file.
        if (!std::isfinite(fValue) || fValue < 0.0f)
        {
            return Reject("an entry that is no distance");
        }
        m_NavalDistances[i] = fValue;
    }
    // Each pair is compared once, the lower triangle against the upper.
    for (size_t a = 0; a < N; ++a)
    {
        for (size_t b = 0; b < a; ++b)
        {
            if (m_NavalDistances[a * N + b] != m_NavalDistances[b * N + a])
            {
                return Reject("an asymmetric table");
            }
        }
    }
    return true;
}

void CMap::WriteNavalDistances() const
{
    std::vector<uint8_t> Bytes;
    Bytes.reserve(m_NavalDistances.size() * 4);
    for (float fValue : m_NavalDistances)
    {
        uint32_t nBits = 0;
        std::memcpy(&nBits, &fValue, sizeof nBits);
        // The float's bits go out in the little-endian order that ReadNavalDistances decodes.
        MapPathsPutInt(Bytes, static_cast<int32_t>(nBits));
    }
    WriteCacheFile(m_CacheFolder, GetNavalDistanceFilePath(), Bytes);
}
