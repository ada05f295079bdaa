// CRZ5MapCache: vertex heights, normals, water, river pixels and border corners of the map, and their file.
#include "game/map/mapgeometry.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

#include "game/map/cachefile.h"
#include "game/map/map.h"
#include "game/map/terrain.h"
#include "port/platform/files.h"

// The cache most recently built. The constructor sets it, and the destructor clears it only if it
// still points at that same object.
CRZ5MapCache* CRZ5MapCache::_pMapCache = nullptr;

namespace
{
// "MAP_CACHE", three zero bytes, then the versions 2 and 3.
uint8_t const HEADER[CRZ5MapCache::HEADER_SIZE] = {'M', 'A', 'P', '_', 'C', 'A', 'C', 'H', 'E', 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0};

using SVector = std::array<float, 3>;

SVector Normalise(SVector v)
{
    float const fLength = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (fLength > 0.0f)
    {
        v[0] /= fLength;
        v[1] /= fLength;
        v[2] /= fLength;
    }
    return v;
}

SVector Cross(SVector const& a, SVector const& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// Little-endian: 0x01020304 is stored as the bytes 04 03 02 01, whatever the machine's byte order.
void PutInt(std::vector<uint8_t>& Bytes, int32_t n)
{
    for (int i = 0; i < 4; ++i)
    {
        Bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(n) >> (8 * i)));
    }
}

// The inverse of PutInt: it reads four little-endian bytes back into a signed value.
int32_t GetInt(uint8_t const* p)
{
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                                (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24));
}

bool ModifiedTime(std::string const& Path, int64_t& nSeconds)
{
    struct stat Status{};
    // An empty path or a failed stat gives false, and nSeconds is left as it was.
    if (Path.empty() || ::stat(Path.c_str(), &Status) != 0)
    {
        return false;
    }
    nSeconds = static_cast<int64_t>(Status.st_mtime);
    return true;
}
} // namespace

CRZ5MapCache::CRZ5MapCache(CMap const& Map)
    : m_Map(Map)
    , m_nGridWidth(Map.GetWidth() + 1)
    , m_nGridHeight(Map.GetHeight() + 1)
    , m_FileName(Map.GetCacheFolder() + "/" + FILE_NAME)
{
    _pMapCache = this;
    // Water is always worked out from the terrain and never stored in the file, so it is ready
    // before the cache file is read.
    CalculateWater();
    // The file is used only if it is no older than every map file and passes every check in
    // ReadFile. Otherwise the data is rebuilt and written, and a failed write is ignored.
    if (IsValid() && ReadFile())
    {
        m_bRead = true;
        return;
    }
    CalculateData();
    WriteFile();
}

CRZ5MapCache::~CRZ5MapCache()
{
    if (_pMapCache == this)
    {
        _pMapCache = nullptr;
    }
}

CRZ5MapCache* CRZ5MapCache::Get()
{
    return _pMapCache;
}

bool CRZ5MapCache::IsValid() const
{
    int64_t nCache = 0;
    if (!ModifiedTime(m_FileName.GetCharPtr(), nCache))
    {
        return false;
    }
    for (CString const& Path : m_Map.GetMapFilenames())
    {
        int64_t nModified = 0;
        // A map file that cannot be stat'ed, or one newer than the cache, makes the cache stale.
        // Equal times count as valid.
        if (!ModifiedTime(PrepareFixedPath(Path.GetCharPtr()), nModified) || nModified > nCache)
        {
            return false;
        }
    }
    return true;
}

void CRZ5MapCache::CalculateWater()
{
    int32_t const W = m_Map.GetWidth();
    int32_t const H = m_Map.GetHeight();
    m_Water.assign(static_cast<size_t>(W) * static_cast<size_t>(H), false);
    for (int32_t y = 0; y < H; ++y)
    {
        for (int32_t x = 0; x < W; ++x)
        {
            CTerrain const* const pTerrain = m_Map.GetTerrain(CPixel(x, y));
            // A pixel with no terrain counts as land.
            m_Water[static_cast<size_t>(y) * static_cast<size_t>(W) + static_cast<size_t>(x)] = pTerrain != nullptr && pTerrain->IsWater();
        }
    }
}

// Pixels outside the map are not water.
bool CRZ5MapCache::IsWater(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_Map.GetWidth() || y >= m_Map.GetHeight())
    {
        return false;
    }
    return m_Water[static_cast<size_t>(y) * static_cast<size_t>(m_Map.GetWidth()) + static_cast<size_t>(x)];
}

void CRZ5MapCache::CalculateData()
{
    int32_t const W = m_Map.GetWidth();
    int32_t const H = m_Map.GetHeight();
    int32_t const gw = m_nGridWidth;
    // There is one vertex per pixel corner, (W + 1) by (H + 1), so vertex (x, y) is the top-left
    // corner of pixel (x, y).
    m_Heights.assign(static_cast<size_t>(gw) * static_cast<size_t>(m_nGridHeight), 0.0f);
    auto const T = [this](int32_t x, int32_t y) { return m_Map.GetTopology(CPixel(x, y)); };
    // A pixel outside the map, or one of the reserved terrain, adds nothing to a vertex.
    auto const Excluded = [this, W, H](int32_t x, int32_t y) {
        // x + 1 and y + 1 can reach W or H; those pixels are treated as outside.
        if (x >= W || y >= H)
        {
            return true;
        }
        CTerrain const* const pTerrain = m_Map.GetTerrain(CPixel(x, y));
        return pTerrain != nullptr && !pTerrain->GetColourIndices().empty() && pTerrain->GetColourIndices()[0] == 255;
    };
    auto const V = [this](int32_t x, int32_t y) -> float& { return m_Heights[Index(x, y)]; };
    // The four corner vertices take the height of their one corner pixel.
    V(0, 0) = T(0, 0);
    V(W, 0) = T(W - 1, 0);
    V(0, H) = T(0, H - 1);
    V(W, H) = T(W - 1, H - 1);
    for (int32_t x = 1; x < W; ++x)
    {
        // Top and bottom edge vertices average the two pixels beside them: pixels 2 and 4 give 3.
        V(x, 0) = (T(x - 1, 0) + T(x, 0)) * 0.5f;
        V(x, H) = (T(x - 1, H - 1) + T(x, H - 1)) * 0.5f;
    }
    for (int32_t y = 1; y < H; ++y)
    {
        V(0, y) = T(0, y);
        // The right edge copies the left so the seam matches where the map wraps east to west.
        V(W, y) = V(0, y);
    }
    for (int32_t y = 1; y < H; ++y)
    {
        for (int32_t x = 1; x < W; ++x)
        {
            float s = 0.0f;
            int32_t c = 0;
            // An inner vertex averages its pixel and the pixels to the right, below and
            // below-right, leaving out excluded ones: 2, 4, 6 and 8 give 5.
            int32_t const Around[3][2] = {{x + 1, y}, {x, y + 1}, {x + 1, y + 1}};
            for (auto const& P : Around)
            {
                if (!Excluded(P[0], P[1]))
                {
                    s += T(P[0], P[1]);
                    ++c;
                }
            }
            if (!Excluded(x, y))
            {
                // If the three other pixels add up to almost nothing and the pixels to the left
                // and above are 0, the vertex takes the pixel's own height. With 0, 0, 0 and 8 it
                // becomes 8 rather than 2.
                if (s < 0.1f && T(x - 1, y) == 0.0f && T(x, y - 1) == 0.0f)
                {
                    c = 1;
                }
                else
                {
                    ++c;
                }
                s += T(x, y);
            }
            // If all four pixels are excluded, c stays 0 and the vertex gets height 0.
            V(x, y) = c != 0 ? s / static_cast<float>(c) : s;
        }
    }

    // Face normals on a grid one wider on each side, then vertex normals from the nine faces around.
    int32_t const fw = W + 2;
    // Border faces are left pointing straight up, so vertices next to the map edge still average
    // nine faces.
    std::vector<SVector> Faces(static_cast<size_t>(fw) * static_cast<size_t>(H + 2), SVector{0.0f, 1.0f, 0.0f});
    for (int32_t j = 1; j <= H; ++j)
    {
        for (int32_t i = 1; i <= W; ++i)
        {
            float const a = V(i - 1, j);
            float const b = V(i, j);
            float const c = V(i - 1, j - 1);
            // Face (i, j) lies between vertices (i - 1, j), (i, j) and (i - 1, j - 1). On flat
            // ground u = (0, 0, -1) and w = (-1, 0, 0), and their cross product is (0, 1, 0),
            // straight up.
            SVector const u = Normalise({0.0f, c - a, -1.0f});
            SVector const w = Normalise({-1.0f, a - b, 0.0f});
            Faces[static_cast<size_t>(j) * static_cast<size_t>(fw) + static_cast<size_t>(i)] = Normalise(Cross(u, w));
        }
    }
    // Normals are stored as x, y, z per vertex and start as (0, 1, 0); only inner vertices are
    // averaged below, so edge vertices keep that.
    m_Normals.assign(m_Heights.size() * 3, 0.0f);
    for (size_t n = 0; n < m_Heights.size(); ++n)
    {
        m_Normals[n * 3 + 1] = 1.0f;
    }
    for (int32_t y = 1; y < H; ++y)
    {
        for (int32_t x = 1; x < W; ++x)
        {
            SVector Sum{0.0f, 0.0f, 0.0f};
            for (int32_t j = y - 1; j <= y + 1; ++j)
            {
                for (int32_t i = x - 1; i <= x + 1; ++i)
                {
                    SVector const& Face = Faces[static_cast<size_t>(j) * static_cast<size_t>(fw) + static_cast<size_t>(i)];
                    Sum[0] += Face[0];
                    Sum[1] += Face[1];
                    Sum[2] += Face[2];
                }
            }
            SVector const Normal = Normalise(Sum);
            std::memcpy(&m_Normals[Index(x, y) * 3], Normal.data(), sizeof(float) * 3);
        }
    }

    m_RiverPixels.clear();
    for (int32_t y = 0; y < H; ++y)
    {
        for (int32_t x = 0; x < W; ++x)
        {
            // The cache lists pixels whose river value is exactly 0.
            if (m_Map.GetRiver(CPixel(x, y)) == 0)
            {
                m_RiverPixels.emplace_back(x, y);
            }
        }
    }

    // One byte per vertex. The low four bits hold a single corner code (1, 2, 4 or 8) and the bits
    // 0x10 and 0x20 flag the pixel to the right or left.
    m_Corners.assign(m_Heights.size(), 0);
    int32_t const S = m_Map.GetSeaStart();
    auto const Id = [this](int32_t x, int32_t y) { return m_Map.GetProvinceID(x, y); };
    // Land is any id below the sea start; ids of 0 or less also count as land here.
    auto const Land = [S](int32_t id) { return id < S; };
    auto const Corner = [this](int32_t x, int32_t y) -> uint8_t& { return m_Corners[Index(x, y)]; };
    // Pixels on the outer ring are skipped, so every neighbour read below lies inside the map.
    for (int32_t y = 1; y <= H - 2; ++y)
    {
        for (int32_t x = 1; x <= W - 2; ++x)
        {
            int32_t const C = Id(x, y);
            int32_t const L = Id(x - 1, y);
            int32_t const UL = Id(x - 1, y - 1);
            int32_t const U = Id(x, y - 1);
            int32_t const UR = Id(x + 1, y - 1);
            int32_t const R = Id(x + 1, y);
            // Nothing is marked where the pixel above belongs to no province.
            if (U <= 0)
            {
                continue;
            }
            // The pixel differs from its left neighbour, while left, up-left and up are one
            // province of the same land or sea kind. It gets code 2 and its left neighbour gets
            // 0x20.
            if (C != L && L == UL && L == U)
            {
                if (Land(L) == Land(C))
                {
                    // Masking with 0xF0 keeps the flags set by neighbours and replaces any earlier
                    // code, so a later code 8 overwrites 2.
                    Corner(x, y) = static_cast<uint8_t>((Corner(x, y) & 0xF0) | 2);
                    Corner(x - 1, y) |= 0x20;
                }
            }
            else if (C == U)
            {
                // Where the pixel matches the one above, and the left case did not apply, the
                // right-hand test is skipped.
                continue;
            }
            if (U == UR && U == R && Land(U) == Land(C))
            {
                Corner(x, y) = static_cast<uint8_t>((Corner(x, y) & 0xF0) | 8);
                Corner(x + 1, y) |= 0x10;
            }
        }
    }
    for (int32_t y = 1; y <= H - 2; ++y)
    {
        for (int32_t x = 1; x <= W - 2; ++x)
        {
            int32_t const C = Id(x, y);
            // The second pass looks only at land provinces: ids above 0 and below the sea start.
            if (!(C > 0 && C < S))
            {
                continue;
            }
            int32_t const L = Id(x - 1, y);
            int32_t const U = Id(x, y - 1);
            int32_t const R = Id(x + 1, y);
            int32_t const DL = Id(x - 1, y + 1);
            int32_t const D = Id(x, y + 1);
            int32_t const DR = Id(x + 1, y + 1);
            // A vertex counts as blocked if it already has code 2 or 8 from the first pass.
            auto const Blocked = [&](int32_t nx, int32_t ny) { return (Corner(nx, ny) & (2 | 8)) != 0; };
            // The mirror of the first pass, looking down: left, down-left and down are one other
            // land province, and up and right match the pixel.
            if ((Corner(x, y) & 0x0F) == 0 && C != L && L == DL && L == D && L > 0 && L < S && C == U && C == R &&
                !Blocked(x, y + 1) && !Blocked(x - 1, y))
            {
                Corner(x, y) = static_cast<uint8_t>((Corner(x, y) & 0xF0) | 4);
                Corner(x - 1, y) |= 0x20;
            }
            if ((Corner(x, y) & 0x0F) == 0 && C != R && R == DR && R == D && R > 0 && R < S && C == U && C == L &&
                !Blocked(x, y + 1) && !Blocked(x + 1, y))
            {
                Corner(x, y) = static_cast<uint8_t>((Corner(x, y) & 0xF0) | 1);
                Corner(x + 1, y) |= 0x10;
            }
        }
    }
}

bool CRZ5MapCache::ReadFile()
{
    std::vector<uint8_t> Bytes;
    if (!ReadCacheFile(m_FileName, Bytes))
    {
        return false;
    }
    // Every count must be the one the map asks for and lie inside the file.
    size_t const nVertices = static_cast<size_t>(m_nGridWidth) * static_cast<size_t>(m_nGridHeight);
    size_t nAt = 0;
    // nAt never passes the file size, so the subtraction cannot wrap.
    auto const Have = [&](size_t n) { return Bytes.size() - nAt >= n; };
    if (!Have(HEADER_SIZE) || std::memcmp(Bytes.data(), HEADER, HEADER_SIZE) != 0)
    {
        return false;
    }
    nAt = HEADER_SIZE;
    // Each block is prefixed by its byte count. For a 4 by 3 map there are 20 vertices, 80 bytes
    // of heights and 240 bytes of normals.
    if (!Have(4) || static_cast<uint32_t>(GetInt(Bytes.data() + nAt)) != nVertices * 4 || !Have(4 + nVertices * 4))
    {
        return false;
    }
    nAt += 4;
    std::vector<float> Heights(nVertices);
    // Floats are copied as raw bytes in the machine's own order, while the counts are
    // little-endian.
    std::memcpy(Heights.data(), Bytes.data() + nAt, nVertices * 4);
    nAt += nVertices * 4;
    if (!Have(4) || static_cast<uint32_t>(GetInt(Bytes.data() + nAt)) != nVertices * 12 || !Have(4 + nVertices * 12))
    {
        return false;
    }
    nAt += 4;
    std::vector<float> Normals(nVertices * 3);
    std::memcpy(Normals.data(), Bytes.data() + nAt, nVertices * 12);
    nAt += nVertices * 12;
    if (!Have(4))
    {
        return false;
    }
    int32_t const nRivers = GetInt(Bytes.data() + nAt);
    nAt += 4;
    // The count is compared against the bytes left divided by 8, so a huge count cannot overflow a
    // multiplication.
    if (nRivers < 0 || static_cast<size_t>(nRivers) > (Bytes.size() - nAt) / 8)
    {
        return false;
    }
    std::vector<CPixel> Rivers(static_cast<size_t>(nRivers));
    for (CPixel& Pixel : Rivers)
    {
        Pixel = CPixel(GetInt(Bytes.data() + nAt), GetInt(Bytes.data() + nAt + 4));
        nAt += 8;
        if (Pixel.x < 0 || Pixel.y < 0 || Pixel.x >= m_Map.GetWidth() || Pixel.y >= m_Map.GetHeight())
        {
            return false;
        }
    }
    // Whatever is left must be exactly one corner byte per vertex; any extra or missing byte
    // rejects the file.
    if (Bytes.size() - nAt != nVertices)
    {
        return false;
    }
    // The members are replaced only after every check has passed, so a rejected file leaves the
    // cache as it was.
    m_Heights = std::move(Heights);
    m_Normals = std::move(Normals);
    m_RiverPixels = std::move(Rivers);
    m_Corners.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(nAt), Bytes.end());
    return true;
}

bool CRZ5MapCache::WriteFile() const
{
    std::vector<uint8_t> Bytes(HEADER, HEADER + HEADER_SIZE);
    auto const PutFloats = [&Bytes](std::vector<float> const& Values) {
        size_t const nAt = Bytes.size();
        Bytes.resize(nAt + Values.size() * 4);
        std::memcpy(Bytes.data() + nAt, Values.data(), Values.size() * 4);
    };
    PutInt(Bytes, static_cast<int32_t>(m_Heights.size() * 4));
    PutFloats(m_Heights);
    // The normals size is the number of floats, three per vertex, so this writes nVertices * 12,
    // the value ReadFile expects.
    PutInt(Bytes, static_cast<int32_t>(m_Normals.size() * 4));
    PutFloats(m_Normals);
    PutInt(Bytes, static_cast<int32_t>(m_RiverPixels.size()));
    for (CPixel const& Pixel : m_RiverPixels)
    {
        PutInt(Bytes, Pixel.x);
        PutInt(Bytes, Pixel.y);
    }
    Bytes.insert(Bytes.end(), m_Corners.begin(), m_Corners.end());
    return WriteCacheFile(m_Map.GetCacheFolder(), m_FileName, Bytes);
}

// Heights and corners are kept. Once normals are freed, GetLowerRightNormal returns (0, 1, 0).
void CRZ5MapCache::FreeData()
{
    m_Normals.clear();
    m_Normals.shrink_to_fit();
    m_RiverPixels.clear();
    m_RiverPixels.shrink_to_fit();
}

std::array<float, 3> CRZ5MapCache::GetLowerRightNormal(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= m_nGridWidth || y >= m_nGridHeight || m_Normals.empty())
    {
        return {0.0f, 1.0f, 0.0f};
    }
    size_t const n = Index(x, y) * 3;
    return {m_Normals[n], m_Normals[n + 1], m_Normals[n + 2]};
}

float CRZ5MapCache::GetTopology(float x, float y) const
{
    // Vertex column c sits at x = c - 0.5: x = -0.5 gives a = 1.0 and exactly column 0, while x =
    // 0.2 gives i = 1 and a weight of 0.7 toward column 1.
    float const a = x + 1.5f;
    float const b = y + 1.5f;
    float const fi = std::trunc(a);
    float const fj = std::trunc(b);
    // Points with no full cell of vertices around them, including anything left of x = -0.5, give
    // 0.
    if (!(fi >= 1.0f && fj >= 1.0f && fi < static_cast<float>(m_nGridWidth) && fj < static_cast<float>(m_nGridHeight)))
    {
        return 0.0f;
    }
    int32_t const i = static_cast<int32_t>(fi);
    int32_t const j = static_cast<int32_t>(fj);
    auto const v = [this](int32_t c, int32_t r) { return m_Heights[Index(c, r)]; };
    // Bilinear blend: first down each of the two vertex columns by b - fj, then across between
    // them by a - fi.
    float const fLeft = v(i - 1, j - 1) + (v(i - 1, j) - v(i - 1, j - 1)) * (b - fj);
    float const fRight = v(i, j - 1) + (v(i, j) - v(i, j - 1)) * (b - fj);
    return fLeft + (fRight - fLeft) * (a - fi);
}
