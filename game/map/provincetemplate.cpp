// CProvinceTemplate: pixels, centre and default positions, adjacency records.
#include "game/map/provincetemplate.h"

#include <cstdlib>

#include "game/map/map.h"
#include "game/rules/nativetype.h"
#include "game/rules/ruledatabase.h"

// The name comes from the localisation key "PROV" followed by the id; id 12 gives "PROV12".
CProvinceTemplate::CProvinceTemplate(int32_t id, uint32_t colour, bool land)
    : m_bLand(land)
    , m_nColour(colour)
    , m_nID(id)
    , m_Name(rules::LocalisedText(CString("PROV") + CString(static_cast<int>(id))))
    , m_pNativeType(CNullNativeType::GetNullNativeType())
{
}

CProvinceTemplate::~CProvinceTemplate() = default;

void CProvinceTemplate::SetNativeType(CNativeType const* pNativeType)
{
    // A null pointer is replaced by the null native type, just as in the constructor, so the
    // stored pointer is never null.
    m_pNativeType = pNativeType != nullptr ? pNativeType : CNullNativeType::GetNullNativeType();
}

// Sets the flag that matches the province's kind, which is the one IsCoastal reads.
void CProvinceTemplate::SetCoastal()
{
    (m_bLand ? m_bCoastalLand : m_bCoastalSea) = true;
}

// The first pixel sets the box, because the fields start at 0. Right and bottom are exclusive, so
// a single pixel at (5,7) gives a box from 5,7 to 6,8, with width 1 and height 1.
void CProvinceTemplate::AddPixel(CPixel const& Pixel)
{
    if (m_Pixels.empty())
    {
        m_nLeft = Pixel.x;
        m_nTop = Pixel.y;
        m_nRight = Pixel.x + 1;
        m_nBottom = Pixel.y + 1;
    }
    else
    {
        m_nLeft = std::min(m_nLeft, Pixel.x);
        m_nTop = std::min(m_nTop, Pixel.y);
        m_nRight = std::max(m_nRight, Pixel.x + 1);
        m_nBottom = std::max(m_nBottom, Pixel.y + 1);
    }
    m_Pixels.push_back(Pixel);
}

// Call this once, after all AddPixel calls: it turns the pixels into offsets, and a second call
// would treat those offsets as absolute.
void CProvinceTemplate::ReAlignPixels()
{
    m_Centre = CPixel(0, 0);
    m_Anchor = CPixel(0, 0);
    if (!m_Pixels.empty())
    {
        int64_t nSumX = 0;
        int64_t nSumY = 0;
        for (CPixel const& Pixel : m_Pixels)
        {
            nSumX += Pixel.x;
            nSumY += Pixel.y;
        }
        int64_t const nCount = static_cast<int64_t>(m_Pixels.size());
        // The centre is the mean of the pixels, truncated toward zero. For pixels (2,4) and (5,4),
        // the centre is (3,4).
        m_Centre = CPixel(static_cast<int32_t>(nSumX / nCount), static_cast<int32_t>(nSumY / nCount));
        // The anchor is the pixel with the smallest x-plus-y distance to the centre. Unlike the
        // mean, it is one of the province's own pixels. A pixel at distance 200000 or more can
        // never become the anchor.
        int64_t nBest = 200000;
        CPixel BestOffset;
        for (CPixel& Pixel : m_Pixels)
        {
            Pixel -= m_Centre;
            int64_t const nDistance = std::abs(int64_t{Pixel.x}) + std::abs(int64_t{Pixel.y});
            if (nDistance < nBest)
            {
                nBest = nDistance;
                BestOffset = Pixel;
            }
        }
        m_Anchor = m_Centre + BestOffset;
    }
    // A centre with x or y equal to 0, which includes a province without pixels, is replaced by
    // (1,1), and the anchor with it.
    if (m_Centre.x == 0 || m_Centre.y == 0)
    {
        m_Centre = CPixel(1, 1);
        m_Anchor = m_Centre;
    }
    CMapPoint const Anchor(m_Anchor);
    m_UnitPoint = m_Anchor;
    m_City = Anchor;
    m_Port = Anchor;
    m_Trade = Anchor;
    m_Manufactory = Anchor;
    // Every default position starts at the anchor, and the text starts 2 map units above it.
    m_TextPosition = CMapPoint(Anchor.x, Anchor.y - 2.0f);
}

void CProvinceTemplate::ClearLoadTime()
{
    m_Pixels.clear();
    // Frees the pixel memory as well as the elements. After this, GetPixels is empty.
    m_Pixels.shrink_to_fit();
}

int32_t CProvinceTemplate::GetNeighbour(int32_t nIndex) const
{
    // Returns 0 for any index outside the records.
    if (nIndex < 0 || nIndex >= GetNumberOfAdjacencies())
    {
        return 0;
    }
    return m_Adjacencies[static_cast<size_t>(nIndex)].m_nTo;
}

int32_t CProvinceTemplate::GetNeighbourIndex(int32_t nID) const
{
    for (size_t i = 0; i < m_Adjacencies.size(); ++i)
    {
        if (m_Adjacencies[i].m_nTo == nID)
        {
            return static_cast<int32_t>(i);
        }
    }
    // A linear search; returns -1 when no record names the id.
    return -1;
}

bool CProvinceTemplate::IsAdjacent(int32_t nID) const
{
    return GetNeighbourIndex(nID) >= 0;
}

bool CProvinceTemplate::IsMoveAdjacent(int32_t nID) const
{
    for (SAdjacency const& Adjacency : m_Adjacencies)
    {
        if (Adjacency.m_nTo == nID && Adjacency.m_eType != ADJACENCY_IMPASSABLE)
        {
            return true;
        }
    }
    return false;
}

// A repeated neighbour is ignored, so the first record's type and through value stay.
void CProvinceTemplate::AddAdjacency(SAdjacency const& Adjacency)
{
    if (!IsAdjacent(Adjacency.m_nTo))
    {
        m_Adjacencies.push_back(Adjacency);
    }
}

void CProvinceTemplate::SetAdjacency(int32_t nIndex, int32_t eType, int32_t nThrough)
{
    // An index outside the records is ignored silently.
    if (nIndex < 0 || nIndex >= GetNumberOfAdjacencies())
    {
        return;
    }
    m_Adjacencies[static_cast<size_t>(nIndex)].m_eType = eType;
    m_Adjacencies[static_cast<size_t>(nIndex)].m_nThrough = nThrough;
}

// With no neighbours the province counts as an island. A neighbour the map has no template for is
// judged by its id: below the map's sea start counts as land.
bool CProvinceTemplate::IsIsland() const
{
    if (!m_bLand)
    {
        return false;
    }
    CMap const* const pMap = m_pMap != nullptr ? m_pMap : CMap::AccessInstance();
    for (SAdjacency const& Adjacency : m_Adjacencies)
    {
        CProvinceTemplate const* const pNeighbour = pMap->GetTemplate(Adjacency.m_nTo);
        if (pNeighbour != nullptr ? pNeighbour->IsLand() : Adjacency.m_nTo < pMap->GetSeaStart())
        {
            return false;
        }
    }
    return true;
}

// This mirrors IsIsland: an id at or above the sea start, with no template, counts as sea.
bool CProvinceTemplate::IsLake() const
{
    if (m_bLand)
    {
        return false;
    }
    CMap const* const pMap = m_pMap != nullptr ? m_pMap : CMap::AccessInstance();
    for (SAdjacency const& Adjacency : m_Adjacencies)
    {
        CProvinceTemplate const* const pNeighbour = pMap->GetTemplate(Adjacency.m_nTo);
        if (pNeighbour != nullptr ? !pNeighbour->IsLand() : Adjacency.m_nTo >= pMap->GetSeaStart())
        {
            return false;
        }
    }
    return true;
}
