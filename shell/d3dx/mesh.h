// The D3DX mesh: one vertex and one index buffer with optional subsets, picking, adjacency, welding and loading.
#pragma once

#include "shell/d3d9/iunknownimp.h"

#include <cstdint>
#include <string>
#include <vector>

struct ID3DXBuffer;

// Option bit for CreateFVF and D3DXCreateMeshFVF. The loader does not read its Options argument.
// It picks 16- or 32-bit indices from the corner count instead.
constexpr DWORD D3DXMESH_32BIT = 0x001;
// Flag bits for D3DXWeldVertices, combined with bitwise OR.
constexpr DWORD D3DXWELDEPSILONS_WELDALL = 0x1;
constexpr DWORD D3DXWELDEPSILONS_WELDPARTIALMATCHES = 0x2;
constexpr DWORD D3DXWELDEPSILONS_DONOTREMOVEVERTICES = 0x4;
// Element count of the declaration arrays that GetDeclaration and UpdateSemantics take.
constexpr int32_t MAX_FVF_DECL_SIZE = 65;

// In the loader's materials buffer, pTextureFilename points at a name stored in that same buffer
// after the array. It is null for a material without a texture.
struct D3DXMATERIAL
{
    D3DMATERIAL9 MatD3D;
    char* pTextureFilename;
};

// One subset, given as a face range and a vertex range and tagged with the attribute it draws.
struct D3DXATTRIBUTERANGE
{
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
};

// Per-component tolerances for welding. Texcoord holds one tolerance per texture coordinate set.
struct D3DXWELDEPSILONS
{
    float Position;
    float BlendWeights;
    float Normal;
    float PSize;
    float Specular;
    float Diffuse;
    float Texcoord[8];
    float Tangent;
    float Binormal;
    float TessFactor;
};

struct ID3DXMesh;

// The interface every mesh exposes. The protected destructor keeps callers from deleting through
// it, so lifetime goes through IUnknown's reference count.
struct ID3DXBaseMesh : public IUnknown
{
    virtual HRESULT DrawSubset(DWORD AttribId) = 0;
    virtual DWORD GetNumFaces() = 0;
    virtual DWORD GetNumVertices() = 0;
    virtual DWORD GetFVF() = 0;
    virtual HRESULT GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) = 0;
    virtual DWORD GetNumBytesPerVertex() = 0;
    virtual DWORD GetOptions() = 0;
    virtual HRESULT GetDevice(IDirect3DDevice9** ppDevice) = 0;
    virtual HRESULT CloneMeshFVF(DWORD Options, DWORD FVF, IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppCloneMesh) = 0;
    virtual HRESULT CloneMesh(DWORD Options, D3DVERTEXELEMENT9 const* pDeclaration, IDirect3DDevice9* pD3DDevice,
                              ID3DXMesh** ppCloneMesh) = 0;
    virtual HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** ppVB) = 0;
    virtual HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** ppIB) = 0;
    virtual HRESULT LockVertexBuffer(DWORD Flags, void** ppData) = 0;
    virtual HRESULT UnlockVertexBuffer() = 0;
    virtual HRESULT LockIndexBuffer(DWORD Flags, void** ppData) = 0;
    virtual HRESULT UnlockIndexBuffer() = 0;
    virtual HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) = 0;
    virtual HRESULT ConvertPointRepsToAdjacency(DWORD const* pPRep, DWORD* pAdjacency) = 0;
    virtual HRESULT ConvertAdjacencyToPointReps(DWORD const* pAdjacency, DWORD* pPRep) = 0;
    virtual HRESULT GenerateAdjacency(float Epsilon, DWORD* pAdjacency) = 0;
    virtual HRESULT UpdateSemantics(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) = 0;

protected:
    ~ID3DXBaseMesh() = default;
};

// Adds per-face attribute access, reordering and an explicit attribute table to the base mesh.
struct ID3DXMesh : public ID3DXBaseMesh
{
    virtual HRESULT LockAttributeBuffer(DWORD Flags, DWORD** ppData) = 0;
    virtual HRESULT UnlockAttributeBuffer() = 0;
    virtual HRESULT Optimize(DWORD Flags, DWORD const* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                             ID3DXBuffer** ppVertexRemap, ID3DXMesh** ppOptMesh) = 0;
    virtual HRESULT OptimizeInplace(DWORD Flags, DWORD const* pAdjacencyIn, DWORD* pAdjacencyOut,
                                    DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap) = 0;
    virtual HRESULT SetAttributeTable(D3DXATTRIBUTERANGE const* pAttribTable, DWORD cAttribTableSize) = 0;

protected:
    ~ID3DXMesh() = default;
};

// -2020 without an out pointer or when a buffer cannot be made (the out pointer is then cleared).
HRESULT D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF, IDirect3DDevice9* pD3DDevice,
                          ID3DXMesh** ppMesh);
// Ray test against a mesh, taking the same parameters as ID3DXMeshImp::Intersect.
HRESULT D3DXIntersect(ID3DXBaseMesh* pMesh, D3DXVECTOR3 const* pRayPos, D3DXVECTOR3 const* pRayDir, BOOL* pHit,
                      DWORD* pFaceIndex, float* pU, float* pV, float* pDist, ID3DXBuffer** ppAllHits,
                      DWORD* pCountOfHits);
HRESULT D3DXWeldVertices(ID3DXMesh* pMesh, DWORD Flags, D3DXWELDEPSILONS const* pEpsilons, DWORD const* pAdjacencyIn,
                         DWORD* pAdjacencyOut, DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap);
// Loads a static model from a .x file; -2020 and no mesh on any failure.
HRESULT D3DXLoadMeshFromXA(char const* pFilename, DWORD Options, IDirect3DDevice9* pD3DDevice,
                           ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials, ID3DXBuffer** ppEffectInstances,
                           DWORD* pNumMaterials, ID3DXMesh** ppMesh);

namespace Mvask
{
// Point representatives of n points (x, y, z), nStride bytes apart: each
// point is mapped to the lowest-numbered point within fEpsilon of it,
// followed to a point that represents itself.
std::vector<uint32_t> FindPointRepresentatives(uint8_t const* pPoints, uint32_t nCount, uint32_t nStride,
                                               float fEpsilon);

// Concrete mesh. IUnknownImp supplies the reference counting. The loader fills in the device, the
// buffers, the face count, the vertex size, the subset count and the attribute table.
class ID3DXMeshImp final : public ID3DXMesh, public IUnknownImp
{
public:
    // Starts with no device or buffers, zero faces and a subset count of one.
    ID3DXMeshImp() = default;

    MVASK_IUNKNOWN_METHODS
    HRESULT DrawSubset(DWORD AttribId) override;
    // Counts triangles. Each loaded triangle owns three vertices of its own.
    DWORD GetNumFaces() override { return m_nFaces; }
    DWORD GetNumVertices() override;
    DWORD GetFVF() override;
    HRESULT GetDeclaration(D3DVERTEXELEMENT9*) override { return 0; }
    DWORD GetNumBytesPerVertex() override;
    DWORD GetOptions() override { return 0; }
    HRESULT GetDevice(IDirect3DDevice9**) override { return 0; }
    HRESULT CloneMeshFVF(DWORD, DWORD, IDirect3DDevice9*, ID3DXMesh**) override { return 0; }
    HRESULT CloneMesh(DWORD, D3DVERTEXELEMENT9 const*, IDirect3DDevice9*, ID3DXMesh**) override { return 0; }
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9**) override { return 0; }
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9**) override { return 0; }
    HRESULT LockVertexBuffer(DWORD Flags, void** ppData) override;
    HRESULT UnlockVertexBuffer() override;
    HRESULT LockIndexBuffer(DWORD Flags, void** ppData) override;
    HRESULT UnlockIndexBuffer() override;
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE*, DWORD*) override { return 0; }
    HRESULT ConvertPointRepsToAdjacency(DWORD const*, DWORD*) override { return 0; }
    HRESULT ConvertAdjacencyToPointReps(DWORD const*, DWORD*) override { return 0; }
    HRESULT GenerateAdjacency(float Epsilon, DWORD* pAdjacency) override;
    HRESULT UpdateSemantics(D3DVERTEXELEMENT9*) override { return 0; }
    HRESULT LockAttributeBuffer(DWORD, DWORD**) override { return 0; }
    HRESULT UnlockAttributeBuffer() override { return 0; }
    HRESULT Optimize(DWORD, DWORD const*, DWORD*, DWORD*, ID3DXBuffer**, ID3DXMesh**) override { return 0; }
    HRESULT OptimizeInplace(DWORD, DWORD const*, DWORD*, DWORD*, ID3DXBuffer**) override { return 0; }
    HRESULT SetAttributeTable(D3DXATTRIBUTERANGE const*, DWORD) override { return 0; }

    // Makes the buffers; osExcept on failure.
    void CreateFVF(DWORD nFaces, DWORD nVertices, DWORD nOptions, DWORD nFVF, IDirect3DDevice9* pDevice);
    HRESULT Intersect(D3DXVECTOR3 const* pRayPos, D3DXVECTOR3 const* pRayDir, BOOL* pHit, DWORD* pFaceIndex,
                      float* pU, float* pV, float* pDist, ID3DXBuffer** ppAllHits, DWORD* pCountOfHits);
    HRESULT WeldVerticesByEpsilons(D3DXWELDEPSILONS const* pEpsilons, bool bKeepVertices, DWORD* pFaceRemap,
                                   ID3DXBuffer** ppVertexRemap);
    // Made on first ask and kept by the mesh; handed out without a reference of their own.
    ID3DXBuffer* getMaterialsBuf();
    ID3DXBuffer* getAdjacencyBuf();
    // Loads a model file ("x" loads, "3ds" answers at once); osExcept on failure.
    void LoadFile(char const* pPath, DWORD nOptions, IDirect3DDevice9* pDevice);

    // A run of consecutive faces drawn with one material, running from nFirstFace for nFaceCount
    // faces. The loader lays the runs end to end, so counts {4, 2} give {0, 4} and {4, 2}.
    struct SSubset
    {
        uint32_t nFirstFace;
        uint32_t nFaceCount;
    };
    // Returns a reference into the mesh, valid as long as the mesh lives. It is empty when the
    // load built no subsets.
    std::vector<SSubset> const& GetAttributeTableEntries() const { return m_AttributeTable; }
    // After a .x load this is the number of materials kept, which is zero for a file without
    // material lists. Otherwise it stays one.
    uint32_t GetSubsetCount() const { return m_nSubsets; }
    uint32_t GetVertexSize() const { return m_nVertexSize; }
    // Both getters return the raw member without adding a reference, so callers must not release
    // what they get.
    IDirect3DVertexBuffer9* GetVertexBufferObject() const { return m_pVertexBuffer; }
    IDirect3DIndexBuffer9* GetIndexBufferObject() const { return m_pIndexBuffer; }

private:
    // Private, so the mesh is destroyed only through Release.
    ~ID3DXMeshImp() override;

    struct SLockedBuffers;
    // Locks both buffers and checks that the faces fit them; false (nothing locked) for a mesh without buffers.
    bool LockBoth(SLockedBuffers& Locked);
    void UnlockBoth();
    // Takes a path already cut to kMaxPath characters, with backslashes turned into forward
    // slashes.
    void LoadFile_x(std::string const& Path);

    // Stored by LoadFile before its null check. The loader creates both buffers on this device.
    IDirect3DDevice9* m_pDevice = nullptr;
    // The loader creates both buffers in D3DPOOL_DEFAULT, with one vertex per triangle corner and
    // identity indices.
    IDirect3DIndexBuffer9* m_pIndexBuffer = nullptr;
    IDirect3DVertexBuffer9* m_pVertexBuffer = nullptr;
    // Triangle count.
    uint32_t m_nFaces = 0;
    // Bytes per vertex: 24 for position and normal, or 32 when a (u, v) pair follows.
    uint32_t m_nVertexSize = 0;
    // Both start null. LoadFile_x fills the materials buffer.
    ID3DXBuffer* m_pAdjacencyBuffer = nullptr;
    ID3DXBuffer* m_pMaterialsBuffer = nullptr;
    // Stays one until a .x load sets it to the material count.
    uint32_t m_nSubsets = 1;
    // Filled only when the loader built subsets, with one entry per kept material in material
    // order.
    std::vector<SSubset> m_AttributeTable;
};
} // namespace Mvask
