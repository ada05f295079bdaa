// The D3DX frame hierarchy entry points: .x files are refused; binary frame data behind the reversed magic is parsed.
#pragma once

#include "shell/d3d9/iunknownimp.h"

#include <cstdint>
#include <string>
#include <vector>

struct ID3DXAnimationController;
struct D3DXMESHCONTAINER;

struct D3DXFRAME
{
    char* Name;
    D3DXMATRIX TransformationMatrix;
    D3DXMESHCONTAINER* pMeshContainer;
    D3DXFRAME* pFrameSibling;
    D3DXFRAME* pFrameFirstChild;
};

struct ID3DXMesh;
struct D3DXMATERIAL;
struct D3DXATTRIBUTERANGE;
struct ID3DXBuffer;

// The mesh of a container: type 1 is a plain mesh.
struct D3DXMESHDATA
{
    DWORD Type;
    ID3DXMesh* pMesh;
};

// One attribute group of a vertex-blended mesh: the bones its faces use.
struct D3DXBONECOMBINATION
{
    DWORD AttribId;
    DWORD FaceStart;
    DWORD FaceCount;
    DWORD VertexStart;
    DWORD VertexCount;
    DWORD* BoneId;
};

// The bones of a skinned mesh, as far as a hierarchy's allocator uses them.
struct ID3DXSkinInfo : public IUnknown
{
    virtual DWORD GetNumBones() = 0;
    virtual char const* GetBoneName(DWORD Bone) = 0;
    virtual D3DXMATRIX* GetBoneOffsetMatrix(DWORD Bone) = 0;
    // A vertex-blended copy of the mesh in attribute groups of bones.
    virtual HRESULT ConvertToBlendedMesh(ID3DXMesh* pMesh, DWORD Options, DWORD const* pAdjacencyIn,
                                         DWORD* pAdjacencyOut, DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap,
                                         DWORD* pMaxFaceInfl, DWORD* pNumBoneCombinations,
                                         ID3DXBuffer** ppBoneCombinationTable, ID3DXMesh** ppMesh) = 0;
    virtual HRESULT UpdateSkinnedMesh(D3DXMATRIX const* pBoneTransforms, D3DXMATRIX const* pBoneInvTransposeTransforms,
                                      void const* pVerticesSrc, void* pVerticesDst) = 0;

protected:
    ~ID3DXSkinInfo() = default;
};

// A mesh hanging in a frame, as the allocator makes it; allocators extend it.
struct D3DXMESHCONTAINER
{
    char* Name;
    D3DXMESHDATA MeshData;
    D3DXMATERIAL* pMaterials;
    void* pEffects;
    DWORD NumMaterials;
    DWORD* pAdjacency;
    ID3DXSkinInfo* pSkinInfo;
    D3DXMESHCONTAINER* pNextMeshContainer;
};

// The caller's allocation object. The mesh data (D3DXMESHDATA), materials
// (D3DXMATERIAL) and skin information (ID3DXSkinInfo) are handed over untyped.
struct ID3DXAllocateHierarchy
{
    virtual HRESULT CreateFrame(char const* Name, D3DXFRAME** ppNewFrame) = 0;
    virtual HRESULT CreateMeshContainer(char const* Name, void const* pMeshData, void const* pMaterials,
                                        void const* pEffectInstances, DWORD NumMaterials, DWORD const* pAdjacency,
                                        void* pSkinInfo, D3DXMESHCONTAINER** ppNewMeshContainer) = 0;
    virtual HRESULT DestroyFrame(D3DXFRAME* pFrameToFree) = 0;
    virtual HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* pMeshContainerToFree) = 0;

protected:
    ~ID3DXAllocateHierarchy() = default;
};

struct ID3DXLoadUserData;

HRESULT D3DXLoadMeshHierarchyFromXA(char const* Filename, DWORD MeshOptions, IDirect3DDevice9* pDevice,
                                    ID3DXAllocateHierarchy* pAlloc, ID3DXLoadUserData* pUserDataLoader,
                                    D3DXFRAME** ppFrameHierarchy, ID3DXAnimationController** ppAnimController);
HRESULT D3DXLoadMeshHierarchyFromXInMemory(void const* Memory, DWORD SizeOfMemory, DWORD MeshOptions,
                                           IDirect3DDevice9* pDevice, ID3DXAllocateHierarchy* pAlloc,
                                           ID3DXLoadUserData* pUserDataLoader, D3DXFRAME** ppFrameHierarchy,
                                           ID3DXAnimationController** ppAnimController);
// Frees nothing; 0.
HRESULT D3DXFrameDestroy(D3DXFRAME* pFrameRoot, ID3DXAllocateHierarchy* pAlloc);
// Finds nothing.
D3DXFRAME* D3DXFrameFind(D3DXFRAME const* pFrameRoot, char const* Name);
// Writes nothing; 0.
HRESULT D3DXFrameCalculateBoundingSphere(D3DXFRAME const* pFrameRoot, D3DXVECTOR3* pObjectCenter,
                                         float* pObjectRadius);

namespace Mvask
{
// A cursor over binary token data; every read stays inside it.
class ParseChunk
{
public:
    ParseChunk() = default;
    ParseChunk(uint8_t const* pData, size_t nLeft) : m_pData(pData), m_nLeft(nLeft) {}

    bool wordval(uint16_t& nValue);
    bool longval(uint32_t& nValue);
    bool longlongval(uint64_t& nValue);
    // A 32-bit length, then that many characters.
    bool strval(std::string& Text);
    // Passes n bytes, or to the end when fewer are left.
    void skip(uint64_t nBytes);

    uint8_t const* position() const { return m_pData; }
    size_t left() const { return m_nLeft; }

private:
    uint8_t const* m_pData = nullptr;
    size_t m_nLeft = 0;
};

// Index of the first entry equal to the text ignoring case, or 0 when the empty end entry comes first.
int32_t interpretStringToCodes(char const* pText, char const* const* pList);
extern char const* const gFrameObjectTypes[];
} // namespace Mvask
