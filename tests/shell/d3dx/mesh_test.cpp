// The mesh object: creation, drawing by subset, ray picking, adjacency, welding and buffers.
#include "meshsupport.h"

#include "shell/d3d9/buffers.h"
#include "shell/d3d9/d3dxbuffer.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Mvask
{
namespace
{
// A position-only vertex of 12 bytes, the layout D3DFVF_XYZ describes.
struct SVertex
{
    float x, y, z;
};

// The fixture holds at most one mesh in m_pMesh and releases it in TearDown; a test that makes a
// second mesh releases that one itself.
class Mesh : public meshtest::CMeshDevice
{
protected:
    void TearDown() override
    {
        if (m_pMesh != nullptr)
        {
            m_pMesh->Release();
        }
        meshtest::CMeshDevice::TearDown();
    }
    // A mesh of positions only, filled with the given vertices and indices.
    ID3DXMeshImp* Make(std::vector<SVertex> const& Vertices, std::vector<uint32_t> const& Indices,
                       DWORD nOptions = 0)
    {
        ID3DXMesh* pMesh = nullptr;
        // The mesh is sized from the lists: six indices give 2 faces.
        EXPECT_EQ(D3DXCreateMeshFVF(static_cast<DWORD>(Indices.size() / 3), static_cast<DWORD>(Vertices.size()),
                                    nOptions, D3DFVF_XYZ, m_pDevice, &pMesh),
                  0);
        // Stored before the buffers are filled, so TearDown releases the mesh even if a later
        // EXPECT fails.
        m_pMesh = static_cast<ID3DXMeshImp*>(pMesh);
        void* pData = nullptr;
        EXPECT_EQ(pMesh->LockVertexBuffer(0, &pData), 0);
        std::memcpy(pData, Vertices.data(), Vertices.size() * sizeof(SVertex));
        pMesh->UnlockVertexBuffer();
        EXPECT_EQ(pMesh->LockIndexBuffer(0, &pData), 0);
        for (size_t i = 0; i < Indices.size(); ++i)
        {
            // Without D3DXMESH_32BIT the index buffer holds 16-bit entries, so each index is
            // narrowed; indices above 65535 need the flag.
            if ((nOptions & D3DXMESH_32BIT) != 0)
            {
                static_cast<uint32_t*>(pData)[i] = Indices[i];
            }
            else
            {
                static_cast<uint16_t*>(pData)[i] = static_cast<uint16_t>(Indices[i]);
            }
        }
        pMesh->UnlockIndexBuffer();
        return m_pMesh;
    }
    ID3DXMeshImp* m_pMesh = nullptr;
};

// The same triangle twice around the z axis, first at z 3 and then at z 2, so a ray from the
// origin along +z meets face 1 before face 0.
std::vector<SVertex> const kTwoDepths = {{-1, -1, 3}, {1, -1, 3}, {0, 1, 3}, {-1, -1, 2}, {1, -1, 2}, {0, 1, 2}};
} // namespace

TEST_F(Mesh, CreationMakesBuffersOfTheFormat)
{
    ID3DXMesh* pMesh = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(10, 20, 0, 0x112, m_pDevice, &pMesh), 0);
    m_pMesh = static_cast<ID3DXMeshImp*>(pMesh);
    EXPECT_EQ(pMesh->GetNumFaces(), 10u);
    EXPECT_EQ(pMesh->GetNumVertices(), 20u);
    EXPECT_EQ(pMesh->GetFVF(), 0x112u);
    // Eight floats make 32 bytes a vertex.
    EXPECT_EQ(pMesh->GetNumBytesPerVertex(), 32u) << "position, normal and one coordinate pair";
    D3DINDEXBUFFER_DESC Desc{};
    m_pMesh->GetIndexBufferObject()->GetDesc(&Desc);
    // 10 faces * 3 indices * 2 bytes give 60; with D3DXMESH_32BIT, 4 bytes an index give 120.
    EXPECT_EQ(Desc.Size, 60u);
    EXPECT_EQ(Desc.Format, D3DFMT_INDEX16);
    ID3DXMesh* pWide = nullptr;
    ASSERT_EQ(D3DXCreateMeshFVF(10, 20, D3DXMESH_32BIT | 0x100, 0x112, m_pDevice, &pWide), 0);
    static_cast<ID3DXMeshImp*>(pWide)->GetIndexBufferObject()->GetDesc(&Desc);
    EXPECT_EQ(Desc.Size, 120u);
    EXPECT_EQ(Desc.Format, D3DFMT_INDEX32);
    pWide->Release();

    // The out pointer starts non-null so the test can see it cleared when creation fails.
    ID3DXMesh* pNone = reinterpret_cast<ID3DXMesh*>(this);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, 0x112, nullptr, &pNone), -2020);
    EXPECT_EQ(pNone, nullptr);
    EXPECT_EQ(D3DXCreateMeshFVF(1, 3, 0, 0x112, m_pDevice, nullptr), -2020);
}

TEST_F(Mesh, DestructionReleasesTheBuffers)
{
    Make(kTwoDepths, {0, 1, 2});
    IDirect3DVertexBuffer9* pVertices = m_pMesh->GetVertexBufferObject();
    pVertices->AddRef();
    m_pMesh->Release();
    m_pMesh = nullptr;
    // The extra AddRef keeps the buffer alive after the mesh goes; a count of 1 shows the mesh
    // gave back its own reference.
    EXPECT_EQ(static_cast<IDirect3DVertexBufferImp*>(pVertices)->GetRefCount(), 1);
    pVertices->Release();
}

TEST_F(Mesh, AnySubsetOfAMeshWithoutTableDrawsEveryFace)
{
    Make(kTwoDepths, {0, 1, 2, 3, 4, 5});
    m_pDevice->SetFVF(D3DFVF_XYZ);
    m_Recording.Clear();
    // A mesh filled by Make has no attribute table, so subset 5 and subset 0 both produce the same
    // draw, {0, 6}, covering every face.
    EXPECT_EQ(m_pMesh->DrawSubset(5), 0);
    EXPECT_EQ(m_pMesh->DrawSubset(0), 0);
    std::vector<meshtest::SDraw> const Expected = {{0, 6}, {0, 6}};
    EXPECT_EQ(meshtest::Draws(m_Recording), Expected) << m_Recording.Text();
}

TEST_F(Mesh, IntersectReportsTheNearestFace)
{
    Make(kTwoDepths, {0, 1, 2, 3, 4, 5});
    D3DXVECTOR3 const Position(0, 0, 0);
    D3DXVECTOR3 const Direction(0, 0, 1);
    // The outputs start at odd values so each write, or its absence, shows.
    BOOL bHit = 7;
    DWORD nFace = 9;
    float fU = -1;
    float fV = -1;
    float fDistance = -1;
    DWORD nHits = 5;
    ASSERT_EQ(D3DXIntersect(m_pMesh, &Position, &Direction, &bHit, &nFace, &fU, &fV, &fDistance, nullptr, &nHits), 0);
    EXPECT_EQ(bHit, 1);
    // Face 1 at z 2 is nearer than face 0 at z 3, so it is the one reported, 2 along the ray.
    EXPECT_EQ(nFace, 1u);
    EXPECT_FLOAT_EQ(fDistance, 2.0f);
    // nHits comes back 0 on a hit, whatever the count would be.
    EXPECT_EQ(nHits, 0u) << "hits are not counted";
    // The origin lies inside the triangle, so both barycentric coordinates are positive.
    EXPECT_GT(fU, 0.0f);
    EXPECT_GT(fV, 0.0f);
    // Out pointers may be left out.
    EXPECT_EQ(D3DXIntersect(m_pMesh, &Position, &Direction, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
              0);
    // A miss writes nothing but the hit flag.
    D3DXVECTOR3 const Away(10, 10, 1);
    // Reset so the miss can be shown to leave them untouched; the ray along (10, 10, 1) passes the
    // triangles well outside them.
    nFace = 9;
    fDistance = -1;
    ASSERT_EQ(D3DXIntersect(m_pMesh, &Position, &Away, &bHit, &nFace, &fU, &fV, &fDistance, nullptr, &nHits), 0);
    EXPECT_EQ(bHit, 0);
    EXPECT_EQ(nFace, 9u);
    EXPECT_EQ(fDistance, -1.0f);
}

TEST_F(Mesh, WideIndicesAreReadAsThirtyTwoBits)
{
    // 70000 vertices need indices past 65535; the filler vertices at (5, 5, 5) lie off the ray.
    std::vector<SVertex> Vertices(70000, SVertex{5, 5, 5});
    Vertices[69997] = {-1, -1, 4};
    Vertices[69998] = {1, -1, 4};
    Vertices[69999] = {0, 1, 4};
    // Face 0 uses filler vertices, so only face 1 can be hit. Read as 16 bits, indices 69997 to
    // 69999 would wrap to 4461 to 4463, which are filler vertices, and no hit would be found.
    Make(Vertices, {1, 2, 3, 69997, 69998, 69999}, D3DXMESH_32BIT);
    D3DXVECTOR3 const Position(0, 0, 0);
    D3DXVECTOR3 const Direction(0, 0, 1);
    BOOL bHit = 0;
    DWORD nFace = 0;
    float fDistance = 0;
    ASSERT_EQ(D3DXIntersect(m_pMesh, &Position, &Direction, &bHit, &nFace, nullptr, nullptr, &fDistance, nullptr,
                            nullptr),
              0);
    EXPECT_EQ(bHit, 1);
    EXPECT_EQ(nFace, 1u);
    // The triangle at z 4 lies 4 along the ray from the origin.
    EXPECT_FLOAT_EQ(fDistance, 4.0f);
}

TEST_F(Mesh, IndicesPastTheVerticesAreRefused)
{
    // Index 6 points past the six vertices, so both picking and adjacency refuse the mesh.
    Make(kTwoDepths, {0, 1, 2, 3, 4, 6});
    D3DXVECTOR3 const Position(0, 0, 0);
    D3DXVECTOR3 const Direction(0, 0, 1);
    BOOL bHit = 0;
    EXPECT_EQ(D3DXIntersect(m_pMesh, &Position, &Direction, &bHit, nullptr, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
              D3DERR_INVALIDCALL);
    std::vector<DWORD> Adjacency(6, 0);
    EXPECT_EQ(m_pMesh->GenerateAdjacency(0.0f, Adjacency.data()), D3DERR_INVALIDCALL);
    // The buffers were given back: they lock again.
    void* pData = nullptr;
    EXPECT_EQ(m_pMesh->LockVertexBuffer(0, &pData), 0);
    m_pMesh->UnlockVertexBuffer();
}

TEST_F(Mesh, AdjacencyLinksCoincidentVertices)
{
    // Two triangles over the edge (1,0,0)-(0,1,0), each with its own copy of the edge's vertices.
    std::vector<SVertex> const Vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}};
    Make(Vertices, {0, 1, 2, 3, 4, 5});
    // Filled with 7 so any slot GenerateAdjacency leaves unwritten would show.
    std::vector<DWORD> Adjacency(6, 7);
    ASSERT_EQ(m_pMesh->GenerateAdjacency(0.01f, Adjacency.data()), 0);
    // Three entries a face, one for each edge, with 0xFFFFFFFF for no neighbour. Face 0's second
    // edge, vertices 1 to 2, and face 1's first edge, vertices 3 to 4, both join (1, 0, 0) and (0,
    // 1, 0), so each names the other.
    std::vector<DWORD> const Linked = {0xFFFFFFFF, 1, 0xFFFFFFFF, 0, 0xFFFFFFFF, 0xFFFFFFFF};
    EXPECT_EQ(Adjacency, Linked);
    // An epsilon of 0 links nothing, even though the copied vertices are exactly equal.
    ASSERT_EQ(m_pMesh->GenerateAdjacency(0.0f, Adjacency.data()), 0);
    EXPECT_EQ(Adjacency, std::vector<DWORD>(6, 0xFFFFFFFF));
}

TEST(PointRepresentatives, ChainsAreFollowedToTheFirst)
{
    struct SCase
    {
        std::vector<SVertex> points;
        float epsilon;
        std::vector<uint32_t> reps;
    };
    // Points within epsilon are chained and every point maps to the first index of its chain. In
    // the first case 0.12 is 0.07 from 0.05, which is 0.05 from 0, so all three map to 0, though
    // 0.12 is more than 0.1 from 0; with epsilon 0 each point keeps its own index.
    SCase const cases[] = {
        {{{0, 0, 0}, {0.05f, 0, 0}, {0.12f, 0, 0}}, 0.1f, {0, 0, 0}},
        {{{0.12f, 0, 0}, {0.05f, 0, 0}, {0, 0, 0}}, 0.1f, {0, 0, 0}},
        {{{0, 0, 0}, {0.05f, 0, 0}, {0.12f, 0, 0}}, 0.0f, {0, 1, 2}},
        {{{0, 0, 0}, {0.05f, 0.2f, 0}, {0, 0, 0.05f}}, 0.1f, {0, 1, 0}},
        {{{3, 0, 0}, {1, 0, 0}, {3, 0, 0}, {1, 0, 0}}, 0.001f, {0, 1, 0, 1}},
    };
    for (SCase const& c : cases)
    {
        // The function reads positions from raw bytes at the given stride, here 12 bytes a vertex.
        EXPECT_EQ(FindPointRepresentatives(reinterpret_cast<uint8_t const*>(c.points.data()),
                                           static_cast<uint32_t>(c.points.size()), sizeof(SVertex), c.epsilon),
                  c.reps);
    }
}

TEST_F(Mesh, WeldingMovesPositionsOntoTheirRepresentative)
{
    // Welding keeps the vertex count at 3 and overwrites vertices 1 and 2 with their
    // representative's position, that of vertex 0.
    Make({{0, 0, 0}, {0.05f, 0, 0}, {0.12f, 0, 0}}, {0, 1, 2});
    D3DXWELDEPSILONS Epsilons{};
    Epsilons.Position = 0.1f;
    ASSERT_EQ(D3DXWeldVertices(m_pMesh, D3DXWELDEPSILONS_WELDPARTIALMATCHES, &Epsilons, nullptr, nullptr, nullptr,
                               nullptr),
              0);
    EXPECT_EQ(m_pMesh->GetNumVertices(), 3u);
    void* pData = nullptr;
    ASSERT_EQ(m_pMesh->LockVertexBuffer(0, &pData), 0);
    SVertex const* pVertices = static_cast<SVertex const*>(pData);
    EXPECT_EQ(pVertices[1].x, 0.0f);
    EXPECT_EQ(pVertices[2].x, 0.0f);
    m_pMesh->UnlockVertexBuffer();
}

TEST_F(Mesh, WeldingNormalsAndTheRequestsItCannotServe)
{
    struct SNormalVertex
    {
        float x, y, z, nx, ny, nz;
    };
    ID3DXMesh* pMesh = nullptr;
    // This format has 28-byte vertices, so the 24-byte SNormalVertex is copied at a 28-byte stride
    // and the last 4 bytes of each vertex are not set by the test.
    ASSERT_EQ(D3DXCreateMeshFVF(1, 3, 0, 0x52, m_pDevice, &pMesh), 0);
    m_pMesh = static_cast<ID3DXMeshImp*>(pMesh);
    void* pData = nullptr;
    ASSERT_EQ(pMesh->LockVertexBuffer(0, &pData), 0);
    std::vector<uint8_t> Bytes(3 * 28, 0);
    // Vertices 0 and 1 are 5 apart in x, but their normals differ by only 1e-7 in ny; vertex 2
    // differs from both in position and normal.
    SNormalVertex const Vertices[3] = {{0, 0, 0, 0, 0, 1}, {5, 0, 0, 0, 0.0000001f, 1}, {9, 0, 0, 1, 0, 0}};
    for (int32_t i = 0; i < 3; ++i)
    {
        std::memcpy(static_cast<uint8_t*>(pData) + 28 * i, &Vertices[i], sizeof(SNormalVertex));
    }
    pMesh->UnlockVertexBuffer();
    // Without epsilons, positions and normals weld within 1e-6.
    ASSERT_EQ(D3DXWeldVertices(pMesh, D3DXWELDEPSILONS_WELDPARTIALMATCHES, nullptr, nullptr, nullptr, nullptr,
                               nullptr),
              0);
    ASSERT_EQ(pMesh->LockVertexBuffer(0, &pData), 0);
    SNormalVertex Second{};
    std::memcpy(&Second, static_cast<uint8_t*>(pData) + 28, sizeof(Second));
    pMesh->UnlockVertexBuffer();
    // The normals weld within the default 1e-6 while the positions, 5 apart, do not, so only ny
    // changes.
    EXPECT_EQ(Second.x, 5.0f) << "positions far apart stay";
    EXPECT_EQ(Second.ny, 0.0f) << "the normal takes its representative's";

    // The call still succeeds with these epsilons; Diffuse and Tangent requests are reported on
    // stderr as unimplemented, and Texcoord and PSize raise no message for this format.
    D3DXWELDEPSILONS Epsilons{};
    Epsilons.Diffuse = 0.5f;
    Epsilons.Texcoord[3] = 0.5f;
    Epsilons.Tangent = 0.5f;
    Epsilons.PSize = 0.5f;
    testing::internal::CaptureStderr();
    EXPECT_EQ(D3DXWeldVertices(pMesh, D3DXWELDEPSILONS_WELDPARTIALMATCHES, &Epsilons, nullptr, nullptr, nullptr,
                               nullptr),
              0);
    std::string const Lines = testing::internal::GetCapturedStderr();
    EXPECT_NE(Lines.find("Unimplemented feature in D3DXWeldVertices(): Diffuse epsilon request"), std::string::npos);
    EXPECT_NE(Lines.find("Unimplemented feature in D3DXWeldVertices(): Tangent epsilon request"), std::string::npos);
    EXPECT_EQ(Lines.find("Texcoord"), std::string::npos) << "the format has no texture coordinates";
    EXPECT_EQ(Lines.find("PSize"), std::string::npos) << "the format has no point size";

    // With partial matches, asking for a face remap array or a vertex remap buffer is refused.
    // With D3DXWELDEPSILONS_WELDALL and a face remap the call returns 0 but reports the flag as
    // unimplemented, and flags of 0 are refused.
    DWORD Remap[1];
    ID3DXBuffer* pRemap = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(D3DXWeldVertices(pMesh, D3DXWELDEPSILONS_WELDPARTIALMATCHES, nullptr, nullptr, nullptr, Remap, nullptr),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXWeldVertices(pMesh, D3DXWELDEPSILONS_WELDPARTIALMATCHES, nullptr, nullptr, nullptr, nullptr,
                               &pRemap),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXWeldVertices(pMesh, D3DXWELDEPSILONS_WELDALL, nullptr, nullptr, nullptr, Remap, nullptr), 0);
    EXPECT_EQ(D3DXWeldVertices(pMesh, 0, nullptr, nullptr, nullptr, nullptr, nullptr), D3DERR_INVALIDCALL);
    std::string const Refusals = testing::internal::GetCapturedStderr();
    EXPECT_NE(Refusals.find("D3DXWeldVertices() - filling in face remap not implemented"), std::string::npos);
    EXPECT_NE(Refusals.find("D3DXWeldVertices() - filling in vertex remap buffer"), std::string::npos);
    EXPECT_NE(Refusals.find("D3DXWeldVertices with D3DXWELDEPSILONS_WELDALL flag not implemented"),
              std::string::npos);
    // The refused call leaves the remap buffer's out pointer null.
    EXPECT_EQ(pRemap, nullptr);
}

TEST_F(Mesh, MaterialsAndAdjacencyBuffersOnDemand)
{
    Make(kTwoDepths, {0, 1, 2});
    // The buffer is made on the first request, and the same pointer comes back on the next.
    ID3DXBuffer* pMaterials = m_pMesh->getMaterialsBuf();
    ASSERT_NE(pMaterials, nullptr);
    EXPECT_EQ(m_pMesh->getMaterialsBuf(), pMaterials);
    // The default material: diffuse and ambient 1, specular and power 0, and an empty texture name
    // rather than a null one.
    D3DXMATERIAL const* pMaterial = static_cast<D3DXMATERIAL const*>(pMaterials->GetBufferPointer());
    EXPECT_EQ(pMaterial->MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(pMaterial->MatD3D.Ambient.a, 1.0f);
    EXPECT_EQ(pMaterial->MatD3D.Specular.r, 0.0f);
    EXPECT_EQ(pMaterial->MatD3D.Power, 0.0f);
    ASSERT_NE(pMaterial->pTextureFilename, nullptr);
    EXPECT_STREQ(pMaterial->pTextureFilename, "");
    // The adjacency buffer exists but holds no bytes.
    ID3DXBuffer* pAdjacency = m_pMesh->getAdjacencyBuf();
    ASSERT_NE(pAdjacency, nullptr);
    EXPECT_EQ(pAdjacency->GetBufferSize(), 0u);
}

TEST_F(Mesh, MeshWithoutBuffersRefusesAndDrawsNothing)
{
    // A mesh built directly has no buffers: every call that needs them returns D3DERR_INVALIDCALL,
    // the getters return 0, and TearDown still releases it through m_pMesh.
    m_pMesh = new ID3DXMeshImp();
    m_Recording.Clear();
    EXPECT_EQ(m_pMesh->DrawSubset(0), D3DERR_INVALIDCALL);
    EXPECT_TRUE(meshtest::Draws(m_Recording).empty());
    void* pData = nullptr;
    EXPECT_EQ(m_pMesh->LockVertexBuffer(0, &pData), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pMesh->UnlockIndexBuffer(), D3DERR_INVALIDCALL);
    EXPECT_EQ(m_pMesh->GetNumVertices(), 0u);
    EXPECT_EQ(m_pMesh->GetFVF(), 0u);
    D3DXVECTOR3 const Zero(0, 0, 0);
    EXPECT_EQ(D3DXIntersect(m_pMesh, &Zero, &Zero, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
              D3DERR_INVALIDCALL);
    DWORD Adjacency[3];
    EXPECT_EQ(m_pMesh->GenerateAdjacency(0.1f, Adjacency), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXWeldVertices(m_pMesh, D3DXWELDEPSILONS_WELDPARTIALMATCHES, nullptr, nullptr, nullptr, nullptr,
                               nullptr),
              D3DERR_INVALIDCALL);
}
} // namespace Mvask
