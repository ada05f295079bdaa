// The D3DX mesh object: buffers, subsets, ray picking, adjacency and welding.
#include "shell/d3dx/mesh.h"

#include "shell/d3d9/buffers.h"
#include "shell/d3d9/d3dxbuffer.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/devicelink.h"
#include "shell/desktop/kitlog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace Mvask
{
namespace
{
// Writes one message and a newline to stderr; used to report weld requests that are not handled.
void Line(char const* pText)
{
    std::fprintf(stderr, "%s\n", pText);
}

// Marks an edge with no neighbouring face in the adjacency output.
constexpr uint32_t kNoFace = 0xFFFFFFFFu;

// Reads a float through memcpy, so vertex data need not be aligned for float.
float FloatAt(uint8_t const* p)
{
    float fValue = 0.0f;
    std::memcpy(&fValue, p, 4);
    return fValue;
}

// Bytes of the position of a vertex format.
uint32_t PositionBytes(uint32_t nFVF)
{
    // Each blend weight adds four bytes to the twelve of x, y and z, so XYZB3 takes 24; an unknown
    // format yields 0.
    switch (nFVF & D3DFVF_POSITION_MASK)
    {
    case D3DFVF_XYZ:
        return 12;
    case D3DFVF_XYZRHW:
    case D3DFVF_XYZB1:
    case D3DFVF_XYZW:
        return 16;
    case D3DFVF_XYZB2:
        return 20;
    case D3DFVF_XYZB3:
        return 24;
    case D3DFVF_XYZB4:
        return 28;
    case D3DFVF_XYZB5:
        return 32;
    default:
        return 0;
    }
}
} // namespace

// Maps each point to the lowest-numbered point within fEpsilon of it, reading three floats at the
// start of each stride. Points are sorted by x, so only neighbours whose x differs by at most
// fEpsilon need a full distance test; any closer point must lie in that window.
std::vector<uint32_t> FindPointRepresentatives(uint8_t const* pPoints, uint32_t nCount, uint32_t nStride,
                                               float fEpsilon)
{
    std::vector<uint32_t> Reps(nCount);
    for (uint32_t i = 0; i < nCount; ++i)
    {
        Reps[i] = i;
    }
    // A zero, negative or NaN epsilon leaves every point as its own representative.
    if (!(fEpsilon > 0.0f) || nCount == 0)
    {
        return Reps;
    }
    struct SPoint
    {
        float x;
        uint32_t nIndex;
    };
    std::vector<SPoint> Sorted(nCount);
    for (uint32_t i = 0; i < nCount; ++i)
    {
        Sorted[i] = {FloatAt(pPoints + static_cast<size_t>(i) * nStride), i};
    }
    std::sort(Sorted.begin(), Sorted.end(), [](SPoint const& a, SPoint const& b) {
        // Ties on x are ordered by index, so the order is total and the result does not depend on
        // how the sort treats equal keys.
        return a.x < b.x || (a.x == b.x && a.nIndex < b.nIndex);
    });
    // Comparing squared distances avoids a square root. The test is strict, so points exactly
    // fEpsilon apart stay apart.
    double const dLimit = static_cast<double>(fEpsilon) * static_cast<double>(fEpsilon);
    auto Close = [&](uint32_t a, uint32_t b) {
        uint8_t const* const pA = pPoints + static_cast<size_t>(a) * nStride;
        uint8_t const* const pB = pPoints + static_cast<size_t>(b) * nStride;
        double dSum = 0.0;
        for (int32_t k = 0; k < 3; ++k)
        {
            double const d = static_cast<double>(FloatAt(pA + 4 * k)) - static_cast<double>(FloatAt(pB + 4 * k));
            dSum += d * d;
        }
        return dSum < dLimit;
    };
    for (size_t p = 0; p < Sorted.size(); ++p)
    {
        uint32_t const nSelf = Sorted[p].nIndex;
        uint32_t nBest = nSelf;
        // Walks down the sorted order while the x gap stays within fEpsilon; the loop below walks
        // up the same way.
        for (size_t q = p; q-- > 0 && Sorted[p].x - Sorted[q].x <= fEpsilon;)
        {
            if (Sorted[q].nIndex < nBest && Close(nSelf, Sorted[q].nIndex))
            {
                nBest = Sorted[q].nIndex;
            }
        }
        for (size_t q = p + 1; q < Sorted.size() && Sorted[q].x - Sorted[p].x <= fEpsilon; ++q)
        {
            if (Sorted[q].nIndex < nBest && Close(nSelf, Sorted[q].nIndex))
            {
                nBest = Sorted[q].nIndex;
            }
        }
        Reps[nSelf] = nBest;
    }
    // Representatives are lower-numbered, so one step reaches a settled one.
    for (uint32_t v = 1; v < nCount; ++v)
    {
        // Chains collapse onto their lowest point. With epsilon 0.1 and points at x 0, 0.05 and
        // 0.12, point 2 first maps to 1 and point 1 to 0, so point 2 ends at 0 although it is 0.12
        // away from it.
        Reps[v] = Reps[Reps[v]];
    }
    return Reps;
}

// The mapped vertex and index data while LockBoth holds both buffers locked; UnlockBoth must
// follow each successful LockBoth.
struct ID3DXMeshImp::SLockedBuffers
{
    uint8_t const* pVertices = nullptr;
    uint8_t const* pIndices = nullptr;
    bool bIndex32 = false;
    uint32_t nVertexCount = 0;
    uint32_t nFVF = 0;

    // Reads the index of one triangle corner, two or four bytes wide according to the buffer's
    // format.
    uint32_t Index(size_t nCorner) const
    {
        if (bIndex32)
        {
            uint32_t nValue = 0;
            std::memcpy(&nValue, pIndices + nCorner * 4, 4);
            return nValue;
        }
        uint16_t nValue = 0;
        std::memcpy(&nValue, pIndices + nCorner * 2, 2);
        return nValue;
    }
};

ID3DXMeshImp::~ID3DXMeshImp()
{
    // The mesh is the only holder of its buffers; callers that were given the
    // materials or adjacency buffer hold a reference of their own.
    if (m_pMaterialsBuffer != nullptr)
    {
        m_pMaterialsBuffer->Release();
    }
    if (m_pAdjacencyBuffer != nullptr)
    {
        m_pAdjacencyBuffer->Release();
    }
    if (m_pVertexBuffer != nullptr)
    {
        m_pVertexBuffer->Release();
    }
    if (m_pIndexBuffer != nullptr)
    {
        m_pIndexBuffer->Release();
    }
}

// Creates the vertex and index buffers for a triangle list and records the face count. Every
// failure throws osExcept instead of returning a code.
void ID3DXMeshImp::CreateFVF(DWORD nFaces, DWORD nVertices, DWORD nOptions, DWORD nFVF, IDirect3DDevice9* pDevice)
{
    if (pDevice == nullptr)
    {
        throw osExcept("no 3d device given", 0, __FILE__, __LINE__);
    }
    m_pDevice = pDevice;
    m_nVertexSize = dxPrimitives::BytesPerVertex(nFVF);
    uint64_t const nVertexBytes = static_cast<uint64_t>(nVertices) * m_nVertexSize;
    bool const b32 = (nOptions & D3DXMESH_32BIT) != 0;
    // Three indices per face, at two bytes each for 16-bit or four for 32-bit: 1000 faces need
    // 6000 or 12000 bytes.
    uint64_t const nIndexBytes = static_cast<uint64_t>(nFaces) * (b32 ? 12u : 6u);
    // Sizes are computed in 64 bits and refused above 32 bits, because the buffer calls take a
    // UINT size.
    if (nVertexBytes > 0xFFFFFFFFu || nIndexBytes > 0xFFFFFFFFu)
    {
        throw osExcept("vert buf alloc fail", D3DERR_INVALIDCALL, __FILE__, __LINE__);
    }
    HRESULT nResult = pDevice->CreateVertexBuffer(static_cast<UINT>(nVertexBytes), 0, nFVF, D3DPOOL_DEFAULT,
                                                  &m_pVertexBuffer, nullptr);
    if (nResult != 0)
    {
        m_pVertexBuffer = nullptr;
        throw osExcept("vert buf alloc fail", nResult, __FILE__, __LINE__);
    }
    nResult = pDevice->CreateIndexBuffer(static_cast<UINT>(nIndexBytes), 0, b32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16,
                                         D3DPOOL_DEFAULT, &m_pIndexBuffer, nullptr);
    if (nResult != 0)
    {
        m_pIndexBuffer = nullptr;
        throw osExcept("index buf alloc fail", nResult, __FILE__, __LINE__);
    }
    // The face count is recorded only after both buffers have been created.
    m_nFaces = nFaces;
}

// Derives the count from the buffer size: a 960-byte buffer of 32-byte vertices holds 30.
DWORD ID3DXMeshImp::GetNumVertices()
{
    if (m_pVertexBuffer == nullptr || m_nVertexSize == 0)
    {
        return 0;
    }
    D3DVERTEXBUFFER_DESC Desc{};
    m_pVertexBuffer->GetDesc(&Desc);
    return Desc.Size / m_nVertexSize;
}

DWORD ID3DXMeshImp::GetNumBytesPerVertex()
{
    return D3DXGetFVFVertexSize(GetFVF());
}

DWORD ID3DXMeshImp::GetFVF()
{
    if (m_pVertexBuffer == nullptr)
    {
        return 0;
    }
    D3DVERTEXBUFFER_DESC Desc{};
    m_pVertexBuffer->GetDesc(&Desc);
    return Desc.FVF;
}

HRESULT ID3DXMeshImp::DrawSubset(DWORD AttribId)
{
    if (m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr || m_pDevice == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    m_pDevice->SetIndices(m_pIndexBuffer);
    m_pDevice->SetStreamSource(0, m_pVertexBuffer, 0, m_nVertexSize);
    uint32_t nStartIndex = 0;
    uint32_t nCount = m_nFaces;
    // The attribute table picks a subset's face range only when AttribId is within both the subset
    // count and the table; otherwise every face is drawn.
    if (!m_AttributeTable.empty() && AttribId < m_nSubsets && AttribId < m_AttributeTable.size())
    {
        // Each face maps to three indices: a subset starting at face 10 starts at index 30.
        nStartIndex = m_AttributeTable[AttribId].nFirstFace * 3;
        nCount = m_AttributeTable[AttribId].nFaceCount;
    }
    if (nCount > 0)
    {
        m_pDevice->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, GetNumVertices(), nStartIndex, nCount);
    }
    return 0;
}

HRESULT ID3DXMeshImp::LockVertexBuffer(DWORD Flags, void** ppData)
{
    if (m_pVertexBuffer == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    D3DVERTEXBUFFER_DESC Desc{};
    m_pVertexBuffer->GetDesc(&Desc);
    return m_pVertexBuffer->Lock(0, Desc.Size, ppData, Flags);
}

HRESULT ID3DXMeshImp::UnlockVertexBuffer()
{
    return m_pVertexBuffer != nullptr ? m_pVertexBuffer->Unlock() : D3DERR_INVALIDCALL;
}

HRESULT ID3DXMeshImp::LockIndexBuffer(DWORD Flags, void** ppData)
{
    if (m_pIndexBuffer == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    D3DINDEXBUFFER_DESC Desc{};
    m_pIndexBuffer->GetDesc(&Desc);
    return m_pIndexBuffer->Lock(0, Desc.Size, ppData, Flags);
}

HRESULT ID3DXMeshImp::UnlockIndexBuffer()
{
    return m_pIndexBuffer != nullptr ? m_pIndexBuffer->Unlock() : D3DERR_INVALIDCALL;
}

// Locks both buffers for reading positions. Returns false if a buffer is missing, if the vertex is
// too small for x, y and z, or if the index buffer cannot hold m_nFaces triangles (100 faces need
// 600 bytes of 16-bit indices). A failing lock throws instead.
bool ID3DXMeshImp::LockBoth(SLockedBuffers& Locked)
{
    if (m_pVertexBuffer == nullptr || m_pIndexBuffer == nullptr || m_nVertexSize < 12)
    {
        return false;
    }
    D3DVERTEXBUFFER_DESC VertexDesc{};
    m_pVertexBuffer->GetDesc(&VertexDesc);
    D3DINDEXBUFFER_DESC IndexDesc{};
    m_pIndexBuffer->GetDesc(&IndexDesc);
    // Any format other than 16-bit is read as 32-bit indices.
    Locked.bIndex32 = IndexDesc.Format != D3DFMT_INDEX16;
    Locked.nVertexCount = VertexDesc.Size / m_nVertexSize;
    Locked.nFVF = VertexDesc.FVF;
    if (static_cast<uint64_t>(m_nFaces) * 3 * (Locked.bIndex32 ? 4 : 2) > IndexDesc.Size)
    {
        return false;
    }
    void* pVertices = nullptr;
    if (m_pVertexBuffer->Lock(0, VertexDesc.Size, &pVertices, 0) != 0)
    {
        throw osExcept("vertex buf lock fail", 0, __FILE__, __LINE__);
    }
    void* pIndices = nullptr;
    if (m_pIndexBuffer->Lock(0, IndexDesc.Size, &pIndices, 0) != 0)
    {
        // The vertex buffer is already locked, so it is unlocked before throwing.
        m_pVertexBuffer->Unlock();
        throw osExcept("index buf lock fail", 0, __FILE__, __LINE__);
    }
    Locked.pVertices = static_cast<uint8_t const*>(pVertices);
    Locked.pIndices = static_cast<uint8_t const*>(pIndices);
    return true;
}

void ID3DXMeshImp::UnlockBoth()
{
    m_pVertexBuffer->Unlock();
    m_pIndexBuffer->Unlock();
}

// Tests the ray against every face and keeps the nearest hit, reading the first twelve bytes of
// each vertex as its position. The all-hits buffer is not filled, and the hit count is always
// written as zero.
HRESULT ID3DXMeshImp::Intersect(D3DXVECTOR3 const* pRayPos, D3DXVECTOR3 const* pRayDir, BOOL* pHit,
                                DWORD* pFaceIndex, float* pU, float* pV, float* pDist, ID3DXBuffer**,
                                DWORD* pCountOfHits)
{
    SLockedBuffers Locked;
    if (pRayPos == nullptr || pRayDir == nullptr || !LockBoth(Locked))
    {
        return D3DERR_INVALIDCALL;
    }
    bool bHit = false;
    float fBestDistance = 0.0f;
    float fBestU = 0.0f;
    float fBestV = 0.0f;
    uint32_t nBestFace = 0;
    for (uint32_t f = 0; f < m_nFaces; ++f)
    {
        D3DXVECTOR3 Corners[3];
        for (int32_t k = 0; k < 3; ++k)
        {
            uint32_t const nIndex = Locked.Index(static_cast<size_t>(f) * 3 + k);
            // An index past the end of the vertex buffer ends the search; the buffers are unlocked
            // before returning.
            if (nIndex >= Locked.nVertexCount)
            {
                UnlockBoth();
                return D3DERR_INVALIDCALL;
            }
            std::memcpy(&Corners[k], Locked.pVertices + static_cast<size_t>(nIndex) * m_nVertexSize, 12);
        }
        float fU = 0.0f;
        float fV = 0.0f;
        float fDistance = 0.0f;
        // A nearer face replaces the best one; on equal distances the earlier face is kept.
        if (D3DXIntersectTri(&Corners[0], &Corners[1], &Corners[2], pRayPos, pRayDir, &fU, &fV, &fDistance) &&
            (!bHit || fBestDistance > fDistance))
        {
            fBestDistance = fDistance;
            fBestU = fU;
            fBestV = fV;
            nBestFace = f;
            bHit = true;
        }
    }
    UnlockBoth();
    if (pHit != nullptr)
    {
        *pHit = bHit ? 1 : 0;
    }
    if (pCountOfHits != nullptr)
    {
        *pCountOfHits = 0;
    }
    // Face index, barycentrics and distance are written only on a hit; otherwise the caller's
    // values are left as they were.
    if (bHit)
    {
        if (pFaceIndex != nullptr)
        {
            *pFaceIndex = nBestFace;
        }
        if (pU != nullptr)
        {
            *pU = fBestU;
        }
        if (pV != nullptr)
        {
            *pV = fBestV;
        }
        if (pDist != nullptr)
        {
            *pDist = fBestDistance;
        }
    }
    return 0;
}

// Fills three entries per face with the face across each edge, or kNoFace. Vertices are first
// merged by position within Epsilon, so faces that meet at separate but coincident vertices still
// count as neighbours. pAdjacency must hold three entries per face.
HRESULT ID3DXMeshImp::GenerateAdjacency(float Epsilon, DWORD* pAdjacency)
{
    SLockedBuffers Locked;
    if (pAdjacency == nullptr || !LockBoth(Locked))
    {
        return D3DERR_INVALIDCALL;
    }
    size_t const nCorners = static_cast<size_t>(m_nFaces) * 3;
    // Every index is checked before any is used, so one out-of-range index fails the whole call
    // with nothing written.
    for (size_t c = 0; c < nCorners; ++c)
    {
        if (Locked.Index(c) >= Locked.nVertexCount)
        {
            UnlockBoth();
            return D3DERR_INVALIDCALL;
        }
    }
    std::vector<uint32_t> const Reps =
        FindPointRepresentatives(Locked.pVertices, Locked.nVertexCount, m_nVertexSize, Epsilon);
    auto Key = [](uint32_t a, uint32_t b) { return (static_cast<uint64_t>(a) << 32) | b; };
    std::unordered_map<uint64_t, uint32_t> Edges;
    Edges.reserve(nCorners);
    std::vector<uint32_t> Corners(nCorners);
    for (size_t c = 0; c < nCorners; ++c)
    {
        Corners[c] = Reps[Locked.Index(c)];
    }
    // The corners have been copied, so the buffers can be unlocked before the edge map is built.
    UnlockBoth();
    for (uint32_t f = 0; f < m_nFaces; ++f)
    {
        uint32_t const* const p = &Corners[static_cast<size_t>(f) * 3];
        // Each directed edge maps to the face that owns it; if two faces share one directed edge,
        // the later face wins.
        Edges[Key(p[0], p[1])] = f;
        Edges[Key(p[1], p[2])] = f;
        Edges[Key(p[2], p[0])] = f;
    }
    auto Find = [&](uint32_t a, uint32_t b) {
        auto const It = Edges.find(Key(a, b));
        return It != Edges.end() ? It->second : kNoFace;
    };
    for (uint32_t f = 0; f < m_nFaces; ++f)
    {
        uint32_t const* const p = &Corners[static_cast<size_t>(f) * 3];
        // A neighbour runs the shared edge the other way. For face 0 (0, 1, 2) and face 1 (2, 1,
        // 3), face 0's edge from 1 to 2 gets the neighbour stored under (2, 1), which is face 1.
        pAdjacency[3 * static_cast<size_t>(f)] = Find(p[1], p[0]);
        pAdjacency[3 * static_cast<size_t>(f) + 1] = Find(p[2], p[1]);
        pAdjacency[3 * static_cast<size_t>(f) + 2] = Find(p[0], p[2]);
    }
    return 0;
}

// Welds in place: positions, then normals, are snapped to the value of their lowest-numbered close
// vertex, each with its own epsilon. The vertex count and the indices stay unchanged, and epsilons
// for other components only produce a message.
HRESULT ID3DXMeshImp::WeldVerticesByEpsilons(D3DXWELDEPSILONS const* pEpsilons, bool, DWORD* pFaceRemap,
                                             ID3DXBuffer** ppVertexRemap)
{
    uint32_t const nFVF = GetFVF();
    if (pEpsilons != nullptr)
    {
        auto Given = [](float f) { return f > 0.0f; };
        if ((nFVF & 0x00E) != 0 && Given(pEpsilons->BlendWeights))
        {
            Line("Unimplemented feature in D3DXWeldVertices(): BlendWeights epsilon request");
        }
        if ((nFVF & D3DFVF_PSIZE) != 0 && Given(pEpsilons->PSize))
        {
            Line("Unimplemented feature in D3DXWeldVertices(): PSize epsilon request");
        }
        if ((nFVF & D3DFVF_SPECULAR) != 0 && Given(pEpsilons->Specular))
        {
            Line("Unimplemented feature in D3DXWeldVertices(): Specular epsilon request");
        }
        if ((nFVF & D3DFVF_DIFFUSE) != 0 && Given(pEpsilons->Diffuse))
        {
            Line("Unimplemented feature in D3DXWeldVertices(): Diffuse epsilon request");
        }
        if ((nFVF & D3DFVF_TEXCOUNT_MASK) != 0)
        {
            for (float fTexcoord : pEpsilons->Texcoord)
            {
                if (Given(fTexcoord))
                {
                    Line("Unimplemented feature in D3DXWeldVertices(): Texcoord epsilon request");
                    break;
                }
            }
        }
        if (Given(pEpsilons->Tangent))
        {
            Line("Unimplemented feature in D3DXWeldVertices(): Tangent epsilon request");
        }
        if (Given(pEpsilons->Binormal))
        {
            Line("Unimplemented feature in D3DXWeldVertices(): Binormal epsilon request");
        }
        if (Given(pEpsilons->TessFactor))
        {
            Line("Unimplemented feature in D3DXWeldVertices(): TessFactor epsilon request");
        }
    }
    // Remap outputs are refused before any vertex is changed.
    if (pFaceRemap != nullptr)
    {
        Line("D3DXWeldVertices() - filling in face remap not implemented");
        return D3DERR_INVALIDCALL;
    }
    if (ppVertexRemap != nullptr)
    {
        Line("D3DXWeldVertices() - filling in vertex remap buffer, storing it and returning not implemented");
        return D3DERR_INVALIDCALL;
    }
    SLockedBuffers Locked;
    if (!LockBoth(Locked))
    {
        return D3DERR_INVALIDCALL;
    }
    // LockBoth locks without a read-only flag, so the mapped vertices may be written here.
    uint8_t* const pVertices = const_cast<uint8_t*>(Locked.pVertices);
    // Copies the twelve bytes at nOffset from each vertex's representative. Positions and normals
    // are merged separately, so one vertex may take its position and its normal from different
    // vertices.
    auto Weld = [&](uint32_t nOffset, float fEpsilon) {
        std::vector<uint32_t> const Reps =
            FindPointRepresentatives(pVertices + nOffset, Locked.nVertexCount, m_nVertexSize, fEpsilon);
        for (uint32_t v = 0; v < Locked.nVertexCount; ++v)
        {
            if (Reps[v] != v)
            {
                std::memcpy(pVertices + static_cast<size_t>(v) * m_nVertexSize + nOffset,
                            pVertices + static_cast<size_t>(Reps[v]) * m_nVertexSize + nOffset, 12);
            }
        }
    };
    // Without epsilons given, positions and normals use 1e-6; an explicit zero skips that
    // component.
    float const fPosition = pEpsilons != nullptr ? pEpsilons->Position : 1.0e-6f;
    if (fPosition > 0.0f)
    {
        Weld(0, fPosition);
    }
    // The normal follows the position: for D3DFVF_XYZ it sits at bytes 12 to 23, so the vertex
    // must be at least 24 bytes.
    uint32_t const nNormalOffset = PositionBytes(nFVF);
    if ((nFVF & D3DFVF_NORMAL) != 0 && nNormalOffset + 12 <= m_nVertexSize)
    {
        float const fNormal = pEpsilons != nullptr ? pEpsilons->Normal : 1.0e-6f;
        if (fNormal > 0.0f)
        {
            Weld(nNormalOffset, fNormal);
        }
    }
    UnlockBoth();
    return 0;
}

// Builds one default material per subset on the first call and keeps it: white diffuse and
// ambient, everything else zero. With 2 subsets the buffer holds 2 materials plus one byte, which
// is the shared empty texture name.
ID3DXBuffer* ID3DXMeshImp::getMaterialsBuf()
{
    if (m_pMaterialsBuffer == nullptr)
    {
        // The materials, then one empty name that each of them points at.
        size_t const nBytes = static_cast<size_t>(m_nSubsets) * sizeof(D3DXMATERIAL) + 1;
        if (D3DXCreateBuffer(static_cast<DWORD>(nBytes), &m_pMaterialsBuffer) != 0)
        {
            return nullptr;
        }
        auto* const pMaterials = static_cast<D3DXMATERIAL*>(m_pMaterialsBuffer->GetBufferPointer());
        char* const pEmpty = reinterpret_cast<char*>(pMaterials + m_nSubsets);
        *pEmpty = '\0';
        for (uint32_t i = 0; i < m_nSubsets; ++i)
        {
            D3DXMATERIAL& Material = pMaterials[i];
            std::memset(&Material, 0, sizeof(Material));
            Material.MatD3D.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
            Material.MatD3D.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
            Material.pTextureFilename = pEmpty;
        }
    }
    return m_pMaterialsBuffer;
}

// Builds an empty, zero-byte adjacency buffer on the first call and keeps it.
ID3DXBuffer* ID3DXMeshImp::getAdjacencyBuf()
{
    if (m_pAdjacencyBuffer == nullptr && D3DXCreateBuffer(0, &m_pAdjacencyBuffer) != 0)
    {
        m_pAdjacencyBuffer = nullptr;
    }
    return m_pAdjacencyBuffer;
}
} // namespace Mvask

// Creates the mesh and its buffers. Any osExcept from CreateFVF becomes kKitFailure, with the mesh
// released and *ppMesh cleared.
HRESULT D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF, IDirect3DDevice9* pD3DDevice,
                          ID3DXMesh** ppMesh)
{
    if (ppMesh == nullptr)
    {
        return Mvask::kKitFailure;
    }
    auto* const pMesh = new Mvask::ID3DXMeshImp();
    try
    {
        pMesh->CreateFVF(NumFaces, NumVertices, Options, FVF, pD3DDevice);
    }
    catch (Mvask::osExcept const&)
    {
        *ppMesh = nullptr;
        pMesh->Release();
        return Mvask::kKitFailure;
    }
    *ppMesh = pMesh;
    return 0;
}

HRESULT D3DXIntersect(ID3DXBaseMesh* pMesh, D3DXVECTOR3 const* pRayPos, D3DXVECTOR3 const* pRayDir, BOOL* pHit,
                      DWORD* pFaceIndex, float* pU, float* pV, float* pDist, ID3DXBuffer** ppAllHits,
                      DWORD* pCountOfHits)
{
    if (pMesh == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    // The mesh is cast without a check, so only meshes made by this library may be passed.
    return static_cast<Mvask::ID3DXMeshImp*>(pMesh)->Intersect(pRayPos, pRayDir, pHit, pFaceIndex, pU, pV, pDist,
                                                               ppAllHits, pCountOfHits);
}

HRESULT D3DXWeldVertices(ID3DXMesh* pMesh, DWORD Flags, D3DXWELDEPSILONS const* pEpsilons, DWORD const*, DWORD*,
                         DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap)
{
    // WELDALL only prints a message and reports success without welding.
    if ((Flags & D3DXWELDEPSILONS_WELDALL) != 0)
    {
        std::fprintf(stderr, "%s\n", "D3DXWeldVertices with D3DXWELDEPSILONS_WELDALL flag not implemented");
        return 0;
    }
    // Partial-match welding must be requested; the DONOTREMOVEVERTICES flag is passed on as the
    // boolean argument.
    if ((Flags & D3DXWELDEPSILONS_WELDPARTIALMATCHES) == 0 || pMesh == nullptr)
    {
        return D3DERR_INVALIDCALL;
    }
    return static_cast<Mvask::ID3DXMeshImp*>(pMesh)->WeldVerticesByEpsilons(
        pEpsilons, (Flags & D3DXWELDEPSILONS_DONOTREMOVEVERTICES) == 0, pFaceRemap, ppVertexRemap);
}
