// Skinned, keyframe-animated models: building and freeing the hierarchy, bone matrix pointers and vertex blending, drawing with the text texture of the configured instance, picking, named animations, and the instances' poses, play-once and cross-fades.
#include "graphics/models/skinnedmesh.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/data/keywordids.h"
#include "engine/data/parser.h"
#include "engine/graphics/graphicssettings.h"
#include "engine/system/log.h"
#include "graphics/render/effecthandler.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/meshtype.h"
#include "graphics/render/texturehandler.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dxbuffer.h"
#include "shell/d3dx/animation.h"

namespace
{
constexpr DWORD SKINNED_MESH_MANAGED = 0x220;
constexpr DWORD SKINNED_VERTEX_CACHE = 0x04000000;
constexpr HRESULT TOO_MANY_INFLUENCES = static_cast<HRESULT>(0x88760B5A);
constexpr DWORD UNUSED_BONE = 4294967295u;
constexpr DWORD PLAIN_MESH = 1;
constexpr DWORD LINEAR_TRANSITION = 0;
constexpr double FADE_SECONDS = 0.2;
char const* const TEXT_TEXTURE_NAME = "text.tga";
bool bInfluencesReported = false;

CLogStream SkinnedErrorLog()
{
    // Each call opens a new stream on the error key, so each message from this file starts its own
    // log entry.
    return Log(__FILE__, __LINE__, KorvenhaldError.GetKey());
}

char* CopyName(char const* pName)
{
    // A null name stays null, so frame and container names may be null; DestroyFrame and
    // DestroyMeshContainer free the copies with delete[].
    if (pName == nullptr)
    {
        return nullptr;
    }
    // Copies the terminating zero too: "Hips" (length 4) takes 5 chars.
    size_t const nLength = std::strlen(pName);
    auto* const pCopy = new char[nLength + 1];
    std::memcpy(pCopy, pName, nLength + 1);
    return pCopy;
}

bool SkinnedFileExists(std::string const& Path)
{
    // The file is only opened to test that it exists and is closed at once; a file that exists but
    // cannot be opened for reading counts as missing.
    FILE* const pFile = fopen_fixed(Path.c_str(), "rb");
    if (pFile == nullptr)
    {
        return false;
    }
    std::fclose(pFile);
    return true;
}

// The file name of a path: after its last backslash or slash.
std::string FilePart(char const* pPath)
{
    // A null path gives an empty name. Where both separators occur, the later one wins:
    // "a\\b/c.tga" gives "c.tga".
    std::string const Path = pPath != nullptr ? pPath : "";
    size_t const nAt = Path.find_last_of("\\/");
    return nAt == std::string::npos ? Path : Path.substr(nAt + 1);
}

bool IsTextMaterial(D3DXMATERIAL const& Material)
{
    // Only the file name is compared, and with case: "models/text.tga" matches, "Text.tga" does
    // not.
    return FilePart(Material.pTextureFilename) == TEXT_TEXTURE_NAME;
}

D3DXMATRIX AsMatrix(CMatrix4<float> const& Matrix)
{
    return D3DXMATRIX(Matrix.GetElements());
}

// Registers the other controller's sets with the own one, growing it first when it lacks room.
bool AddSetsOf(ID3DXAnimationController*& pOwn, ID3DXAnimationController* pOther, int32_t& nAdded)
{
    // A null controller on either side adds nothing and leaves the added-count unchanged.
    if (pOwn == nullptr || pOther == nullptr)
    {
        return false;
    }
    UINT const nSets = pOther->GetNumAnimationSets();
    // The count rises once per call that gets past the null check, before any set is registered,
    // so a later failure still counts.
    ++nAdded;
    // Free room is the maximum minus the sets already held; with 4 maximum, 3 held and 2 to add, 1
    // < 2, so a larger clone is made first.
    if (pOwn->GetMaxNumAnimationSets() - pOwn->GetNumAnimationSets() < nSets)
    {
        ID3DXAnimationController* pLarger = nullptr;
        // The clone keeps the outputs and events of the old controller, holds exactly the current
        // sets plus the new ones, and gets two tracks, which SwitchToSet and the instance fades
        // rely on.
        if (pOwn->CloneAnimationController(pOwn->GetMaxNumAnimationOutputs(), pOwn->GetNumAnimationSets() + nSets, 2,
                                           pOwn->GetMaxNumEvents(), &pLarger) != 0 ||
            pLarger == nullptr)
        {
            return false;
        }
        // pOwn is a reference, so the caller's controller pointer now names the larger clone and
        // the old one is released here.
        pOwn->Release();
        pOwn = pLarger;
    }
    for (UINT i = 0; i < nSets; ++i)
    {
        ID3DXAnimationSet* pSet = nullptr;
        if (pOther->GetAnimationSet(i, &pSet) != 0 || pSet == nullptr)
        {
            return false;
        }
        // The own controller holds its own reference after registering, so the one from
        // GetAnimationSet is released straight after.
        HRESULT const Result = pOwn->RegisterAnimationSet(pSet);
        pSet->Release();
        if (Result != 0)
        {
            return false;
        }
    }
    return true;
}

// Switches to the other track and puts the chosen set on it.
void SwitchToSet(ID3DXAnimationController* pController, unsigned int nIndex, int32_t& nTrack)
{
    // An index past the sets held changes nothing, not even the current track.
    if (pController == nullptr || nIndex >= pController->GetNumAnimationSets())
    {
        return;
    }
    // Tracks alternate between 0 and 1: with nTrack 0 the chosen set goes on track 1, track 1 is
    // enabled and track 0 disabled, and nTrack becomes 1.
    int32_t const nOther = nTrack == 0 ? 1 : 0;
    // Events are cleared on both tracks so that fades keyed earlier by PlayOnce or
    // SmoothEndOfTrack cannot later disable or fade the track just chosen.
    pController->UnkeyAllTrackEvents(static_cast<UINT>(nTrack));
    pController->UnkeyAllTrackEvents(static_cast<UINT>(nOther));
    ID3DXAnimationSet* pSet = nullptr;
    if (pController->GetAnimationSet(nIndex, &pSet) == 0 && pSet != nullptr)
    {
        pController->SetTrackAnimationSet(static_cast<UINT>(nOther), pSet);
        pController->SetTrackEnable(static_cast<UINT>(nOther), 1);
        pController->SetTrackEnable(static_cast<UINT>(nTrack), 0);
        pSet->Release();
    }
    // The track index flips even when the set could not be fetched.
    nTrack = nOther;
}
} // namespace

CAllocateHierarchy::CAllocateHierarchy(CGraphicsSettings* pSettings, ID3DXEffect* pEffect, CTextureHandler* pTextures)
    : m_pEffect(pEffect), m_pTextures(pTextures), m_pSettings(pSettings)
{
}

HRESULT CAllocateHierarchy::CreateFrame(char const* Name, D3DXFRAME** ppNewFrame)
{
    // The derived frame is created so that DestroyFrame can delete it as that type, and so each
    // frame has a CombinedTransformationMatrix for bone pointers to target.
    auto* const pFrame = new D3DXFRAME_DERIVED();
    pFrame->Name = CopyName(Name);
    // Both matrices start as identity, so a frame the file gives no transform for does not move
    // its children.
    D3DXMatrixIdentity(&pFrame->TransformationMatrix);
    D3DXMatrixIdentity(&pFrame->CombinedTransformationMatrix);
    pFrame->pMeshContainer = nullptr;
    pFrame->pFrameSibling = nullptr;
    pFrame->pFrameFirstChild = nullptr;
    *ppNewFrame = pFrame;
    return 0;
}

HRESULT CAllocateHierarchy::CreateMeshContainer(char const* Name, void const* pMeshData, void const* pMaterials,
                                                void const*, DWORD NumMaterials, DWORD const* pAdjacency,
                                                void* pSkinInfo, D3DXMESHCONTAINER** ppNewMeshContainer)
{
    auto const* const pData = static_cast<D3DXMESHDATA const*>(pMeshData);
    auto const* const pGiven = static_cast<D3DXMATERIAL const*>(pMaterials);
    auto* const pContainer = new D3DXMESHCONTAINER_DERIVED();
    pContainer->Name = CopyName(Name);
    *ppNewMeshContainer = pContainer;
    // A container is handed back even for data that is not a plain mesh, so loading goes on; it is
    // only flagged as not drawn.
    if (pData == nullptr || pData->Type != PLAIN_MESH || pData->pMesh == nullptr)
    {
        pContainer->bSkipped = true;
        return 0;
    }
    ID3DXMesh* const pMesh = pData->pMesh;
    IDirect3DDevice9* pMeshDevice = nullptr;
    // GetDevice adds a reference when it returns a device; it is released at the end of this
    // method.
    pMesh->GetDevice(&pMeshDevice);
    // The mesh's device when it tells one, else the one the model is loaded for.
    IDirect3DDevice9* const pDevice = pMeshDevice != nullptr ? pMeshDevice : m_pDevice;
    DWORD const nFaces = pMesh->GetNumFaces();
    // This reference belongs to MeshData.pMesh; the skinned path takes a second one for pOrigMesh,
    // and GenerateSkinnedMesh drops only the first.
    pMesh->AddRef();
    pContainer->MeshData.Type = PLAIN_MESH;
    pContainer->MeshData.pMesh = pMesh;
    // A container without materials gets a plain one, but is not drawn.
    pContainer->bSkipped = NumMaterials == 0 || pGiven == nullptr;
    // At least one material is allocated, so pMaterials[0] exists for FirstMaterialTexture and
    // NumMaterials - 1 cannot wrap in the skinned draw.
    pContainer->NumMaterials = std::max<DWORD>(NumMaterials, 1);
    pContainer->pMaterials = new D3DXMATERIAL[pContainer->NumMaterials]();
    pContainer->ppTextures = new IDirect3DTexture9*[pContainer->NumMaterials]();
    // Three adjacency entries per face, zeroed when the loader gives none, so ConvertToBlendedMesh
    // always gets a buffer of the right size.
    pContainer->pAdjacency = new DWORD[nFaces * 3]();
    if (pAdjacency != nullptr)
    {
        std::memcpy(pContainer->pAdjacency, pAdjacency, sizeof(DWORD) * nFaces * 3);
    }
    for (DWORD i = 0; i < NumMaterials && pGiven != nullptr; ++i)
    {
        pContainer->pMaterials[i].MatD3D = pGiven[i].MatD3D;
        // Texture names are taken relative to the folder of the .x file; MakeAllocator supplies
        // that folder with its trailing separator.
        std::string const Path =
            std::string(m_ModelFolder.GetCharPtr()) + (pGiven[i].pTextureFilename != nullptr ? pGiven[i].pTextureFilename : "");
        // Paths are cut to 255 characters both for the existence test and the texture name. A
        // missing file leaves that material with no texture and no stored name, so
        // DestroyMeshContainer removes nothing for it.
        if (pGiven[i].pTextureFilename == nullptr || !SkinnedFileExists(Path.substr(0, 255)))
        {
            continue;
        }
        CString const Full(Path.substr(0, 255).c_str());
        // The base slot is overwritten for each material that loads, so the effect's base texture
        // ends up as the last loaded texture that is not the text texture.
        m_nBaseSlot = m_pTextures->AddTexture(Full, true);
        pContainer->ppTextures[i] = m_pTextures->GetTexture(Full);
        pContainer->pMaterials[i].pTextureFilename = CopyName(Full.GetCharPtr());
        // The text texture only records its size; it is not bound to the effect, and at draw time
        // it is replaced by the instance's own texture when one is set.
        if (FilePart(Full.GetCharPtr()) == TEXT_TEXTURE_NAME && pContainer->ppTextures[i] != nullptr)
        {
            D3DSURFACE_DESC Description{};
            pContainer->ppTextures[i]->GetLevelDesc(0, &Description);
            m_nTextWidth = static_cast<uint16_t>(Description.Width);
            m_nTextHeight = static_cast<uint16_t>(Description.Height);
        }
        else if (m_pEffect != nullptr)
        {
            // Effect parameters are shared by every container and material, so each loaded texture
            // overwrites the normal and base textures set for the one before.
            if (D3DXHANDLE const hNormal = m_pEffect->GetParameterByName(nullptr, "tex1"))
            {
                CString const Normal = NormalMapPath(Full);
                m_nNormalSlot = m_pTextures->AddTexture(Normal, true);
                m_pEffect->SetTexture(hNormal, m_pTextures->GetTexture(m_nNormalSlot));
            }
            if (D3DXHANDLE const hBase = m_pEffect->GetParameterByName(nullptr, "tex0"))
            {
                m_pEffect->SetTexture(hBase, m_pTextures->GetTexture(m_nBaseSlot));
            }
        }
    }
    // Only skinned containers keep the original mesh and bone offsets; ConvertToBlendedMesh needs
    // both, and DrawMeshContainer multiplies each bone's offset by its frame matrix.
    if (auto* const pSkin = static_cast<ID3DXSkinInfo*>(pSkinInfo))
    {
        pContainer->pSkinInfo = pSkin;
        pSkin->AddRef();
        pContainer->pOrigMesh = pMesh;
        pMesh->AddRef();
        DWORD const nBones = pSkin->GetNumBones();
        pContainer->pBoneOffsetMatrices = new D3DXMATRIX[nBones];
        for (DWORD b = 0; b < nBones; ++b)
        {
            pContainer->pBoneOffsetMatrices[b] = *pSkin->GetBoneOffsetMatrix(b);
        }
        GenerateSkinnedMesh(pContainer, pDevice);
    }
    // Only a device got from the mesh is released; m_pDevice is not referenced here.
    if (pMeshDevice != nullptr)
    {
        pMeshDevice->Release();
    }
    return 0;
}

void CAllocateHierarchy::GenerateSkinnedMesh(D3DXMESHCONTAINER_DERIVED* pContainer, IDirect3DDevice9* pDevice)
{
    // Without skin info or a device the container keeps the plain mesh and its original reference.
    if (pContainer->pSkinInfo == nullptr || pDevice == nullptr)
    {
        return;
    }
    D3DCAPS9 Caps{};
    pDevice->GetDeviceCaps(&Caps);
    // The reference dropped here is the one taken for MeshData in CreateMeshContainer; pOrigMesh
    // keeps its own, so the source mesh stays alive for the conversion.
    if (pContainer->MeshData.pMesh != nullptr)
    {
        pContainer->MeshData.pMesh->Release();
        pContainer->MeshData.pMesh = nullptr;
    }
    if (pContainer->pBoneCombinationBuf != nullptr)
    {
        pContainer->pBoneCombinationBuf->Release();
        pContainer->pBoneCombinationBuf = nullptr;
    }
    HRESULT const Result = pContainer->pSkinInfo->ConvertToBlendedMesh(
        pContainer->pOrigMesh, SKINNED_MESH_MANAGED | SKINNED_VERTEX_CACHE, pContainer->pAdjacency, nullptr, nullptr,
        nullptr, &pContainer->NumInfl, &pContainer->NumAttributeGroups, &pContainer->pBoneCombinationBuf,
        &pContainer->MeshData.pMesh);
    // This result is only logged once per process through bInfluencesReported, however many
    // containers hit it.
    if (Result == TOO_MANY_INFLUENCES)
    {
        if (!bInfluencesReported)
        {
            bInfluencesReported = true;
            Log(__FILE__, __LINE__, KernelRelease.GetKey()) << "To many influences!! Using software skinning instead!";
        }
        // Software skinning has no mesh to skin into here: the container is not drawn.
        pContainer->UseSoftwareVP = true;
        pContainer->bSkipped = true;
        return;
    }
    if (Result != 0 || pContainer->MeshData.pMesh == nullptr || pContainer->pBoneCombinationBuf == nullptr)
    {
        SkinnedErrorLog() << "The skinned mesh " << CString(pContainer->Name != nullptr ? pContainer->Name : "")
                          << " cannot be converted for vertex blending; it is not drawn.";
        pContainer->bSkipped = true;
        return;
    }
    // Each bone combination lists NumInfl bone ids for one attribute group; unused slots hold
    // UNUSED_BONE.
    auto const* const pGroups = static_cast<D3DXBONECOMBINATION const*>(pContainer->pBoneCombinationBuf->GetBufferPointer());
    // iAttributeSW equal to NumAttributeGroups means every group fits the device's blend matrices.
    pContainer->iAttributeSW = pContainer->NumAttributeGroups;
    for (DWORD i = 0; i < pContainer->NumAttributeGroups; ++i)
    {
        DWORD nUsed = 0;
        for (DWORD j = 0; j < pContainer->NumInfl; ++j)
        {
            nUsed += pGroups[i].BoneId[j] != UNUSED_BONE ? 1 : 0;
        }
        // With NumInfl 4, a group using 3 bones and a device that blends 2 matrices, that group's
        // index is stored and the search stops there.
        if (nUsed > Caps.MaxVertexBlendMatrices)
        {
            pContainer->iAttributeSW = i;
            break;
        }
    }
    if (pContainer->iAttributeSW < pContainer->NumAttributeGroups)
    {
        pContainer->UseSoftwareVP = true;
        pContainer->bSkipped = true;
        SkinnedErrorLog() << "The skinned mesh " << CString(pContainer->Name != nullptr ? pContainer->Name : "")
                          << " needs more blend matrices than the device has; it is not drawn.";
    }
}

HRESULT CAllocateHierarchy::DestroyFrame(D3DXFRAME* pFrameToFree)
{
    // Name was made by CopyName, so delete[] matches; deleting a null name does nothing.
    delete[] pFrameToFree->Name;
    delete static_cast<D3DXFRAME_DERIVED*>(pFrameToFree);
    return 0;
}

HRESULT CAllocateHierarchy::DestroyMeshContainer(D3DXMESHCONTAINER* pMeshContainerToFree)
{
    auto* const pContainer = static_cast<D3DXMESHCONTAINER_DERIVED*>(pMeshContainerToFree);
    delete[] pContainer->Name;
    // Only textures that were loaded and stored are removed from the handler, once each, matching
    // the AddTexture calls in CreateMeshContainer.
    for (DWORD i = 0; i < pContainer->NumMaterials && pContainer->pMaterials != nullptr; ++i)
    {
        if (pContainer->pMaterials[i].pTextureFilename != nullptr)
        {
            if (m_pTextures != nullptr && pContainer->ppTextures[i] != nullptr)
            {
                m_pTextures->RemoveTexture(CString(pContainer->pMaterials[i].pTextureFilename));
            }
            delete[] pContainer->pMaterials[i].pTextureFilename;
        }
    }
    delete[] pContainer->pMaterials;
    delete[] pContainer->pAdjacency;
    delete[] pContainer->ppTextures;
    delete[] pContainer->pBoneOffsetMatrices;
    delete[] pContainer->ppBoneMatrixPtrs;
    delete[] pContainer->pAttributeTable;
    // Each of these held a reference taken or returned during creation; those that were never set
    // stay null and are skipped.
    for (IUnknown* pHeld : std::initializer_list<IUnknown*>{pContainer->pBoneCombinationBuf, pContainer->MeshData.pMesh,
                                                            pContainer->pSkinInfo, pContainer->pOrigMesh})
    {
        if (pHeld != nullptr)
        {
            pHeld->Release();
        }
    }
    delete pContainer;
    return 0;
}

void DestroyFrameHierarchy(D3DXFRAME* pFrame, ID3DXAllocateHierarchy& Allocator)
{
    if (pFrame == nullptr)
    {
        return;
    }
    // The next link is read before each container is destroyed, because the container is deleted
    // by the call.
    D3DXMESHCONTAINER* pContainer = pFrame->pMeshContainer;
    while (pContainer != nullptr)
    {
        D3DXMESHCONTAINER* const pNext = pContainer->pNextMeshContainer;
        Allocator.DestroyMeshContainer(pContainer);
        pContainer = pNext;
    }
    // Children and siblings are freed before this frame because their links are read from it; the
    // recursion goes as deep as the longest chain of siblings and children.
    DestroyFrameHierarchy(pFrame->pFrameFirstChild, Allocator);
    DestroyFrameHierarchy(pFrame->pFrameSibling, Allocator);
    Allocator.DestroyFrame(pFrame);
}

D3DXFRAME* FindFrame(D3DXFRAME* pRoot, char const* pName)
{
    if (pRoot == nullptr || pName == nullptr)
    {
        return nullptr;
    }
    // Depth-first search: the frame itself, then its children, then later siblings; the first
    // frame whose name matches is returned.
    if (pRoot->Name != nullptr && std::strcmp(pRoot->Name, pName) == 0)
    {
        return pRoot;
    }
    if (D3DXFRAME* const pFound = FindFrame(pRoot->pFrameFirstChild, pName))
    {
        return pFound;
    }
    return FindFrame(pRoot->pFrameSibling, pName);
}

CAnimationHandler::~CAnimationHandler()
{
    for (ID3DXAnimationController* pController : m_Controllers)
    {
        if (pController != nullptr)
        {
            pController->Release();
        }
    }
    m_Controllers.clear();
}

void CAnimationHandler::SetDevice(IDirect3DDevice9* pDevice, CGraphicsSettings* pSettings)
{
    m_pDevice = pDevice;
    m_pSettings = pSettings;
}

ID3DXAnimationController* CAnimationHandler::GetAnimation(CString const& Name)
{
    // Stored indices are one more than the position in m_Controllers, so 0 means no controller
    // under that name: the first one added is stored as 1 and returned from position 0.
    int32_t const nIndex = m_Index[Name.GetCharPtr()];
    return nIndex > 0 ? m_Controllers[static_cast<size_t>(nIndex - 1)] : nullptr;
}

void CAnimationHandler::AddAnimation(CString const& Name, ID3DXAnimationController* pController)
{
    m_Controllers.push_back(pController);
    // A name added twice points at the later controller; the earlier one stays in the list and is
    // released in the destructor.
    m_Index[Name.GetCharPtr()] = static_cast<int32_t>(m_Controllers.size());
}

CAnimatedMeshType::CAnimatedMeshType(CGraphicsObject& Graphics, CEffectHandler* pEffects, CTextureHandler* pTextures,
                                     CAnimationHandler* pAnimations)
    : m_pEffects(pEffects), m_pAnimations(pAnimations), m_pGraphics(&Graphics)
{
    m_pTextureHandler = pTextures;
    // The bone matrix buffer has a fixed size of BONE_MATRICES entries from construction on.
    m_BoneMatrices.resize(BONE_MATRICES);
}

CAnimatedMeshType::~CAnimatedMeshType()
{
    if (m_pRoot != nullptr)
    {
        // A new allocator is made just to destroy the hierarchy, so its texture handler removes
        // the textures the containers loaded.
        CAllocateHierarchy Allocator = MakeAllocator();
        DestroyFrameHierarchy(m_pRoot, Allocator);
        m_pRoot = nullptr;
    }
    if (m_pController != nullptr)
    {
        m_pController->Release();
    }
}

void CAnimatedMeshType::ReadMember(CReader& Reader, int nKey)
{
    switch (nKey)
    {
    case KEYWORD_X_FILE:
        Reader.Read(m_XFile);
        break;
    case KEYWORD_EFFECT_FILE:
        Reader.Read(m_EffectFile);
        break;
    case KEYWORD_EFFECT:
        Reader.Read(m_EffectName);
        break;
    case KEYWORD_X_ANIMATION_FILE:
        Reader.Read(m_AnimationName);
        break;
    default:
        CObjectType::ReadMember(Reader, nKey);
        break;
    }
}

CAllocateHierarchy CAnimatedMeshType::MakeAllocator() const
{
    CAllocateHierarchy Allocator(&m_pGraphics->GetSettings(), m_pEffect, m_pTextureHandler);
    Allocator.SetDevice(m_pGraphics->GetDevice());
    std::string const Path = m_XFile.GetCharPtr();
    // A backslash is looked for first, and a slash only when there is none: "models\\hero.x" gives
    // the folder "models\\", and a bare "hero.x" gives an empty folder.
    size_t nEnd = Path.rfind('\\');
    if (nEnd == std::string::npos)
    {
        nEnd = Path.rfind('/');
    }
    Allocator.SetModelFolder(nEnd == std::string::npos ? CString() : CString(Path.substr(0, nEnd + 1).c_str()));
    return Allocator;
}

void CAnimatedMeshType::InitForDevice(CGraphicsObject& Graphics)
{
    // The text texture of the last configured instance is forgotten on each device init;
    // ConfigureType sets it again.
    m_pTextTexture = nullptr;
    m_pTextureHandler = &Graphics.GetTextureHandler();
    if (!m_EffectFile.IsEmpty() && m_pEffects != nullptr)
    {
        m_pEffects->AddEffect(m_EffectFile, m_EffectName, Graphics.GetDevice());
    }
    m_pEffect = m_pEffects != nullptr ? m_pEffects->GetEffect(m_EffectName) : nullptr;
    // A loaded hierarchy is kept across device re-inits; only the effect is fetched again. Without
    // an .x file there is nothing to load.
    if (m_pRoot != nullptr || m_XFile.IsEmpty())
    {
        return;
    }
    CAllocateHierarchy Allocator = MakeAllocator();
    D3DXFRAME* pRoot = nullptr;
    ID3DXAnimationController* pController = nullptr;
    // On failure m_pRoot stays null, so a later InitForDevice tries loading again.
    if (D3DXLoadMeshHierarchyFromXA(m_XFile.GetCharPtr(), SKINNED_MESH_MANAGED, Graphics.GetDevice(), &Allocator,
                                    nullptr, &pRoot, &pController) != 0 ||
        pRoot == nullptr)
    {
        return;
    }
    AdoptHierarchy(pRoot, pController, Allocator);
}

void CAnimatedMeshType::AdoptHierarchy(D3DXFRAME* pRoot, ID3DXAnimationController* pController,
                                       CAllocateHierarchy const& Allocator)
{
    // The root is stored first because the bounding sphere, the bone pointers (through FindFrame)
    // and the named animation all work on the adopted hierarchy and controller.
    m_pRoot = pRoot;
    m_pController = pController;
    ComputeBoundingSphere();
    m_nTextWidth = Allocator.GetTextTextureWidth();
    m_nTextHeight = Allocator.GetTextTextureHeight();
    SetupBoneMatrixPointers(m_pRoot);
    // The animation set by name is added to the type's own controller, which each instance clones
    // later, so it must be in place before Instantiate.
    if (!m_AnimationName.IsEmpty())
    {
        SetAnimation(m_AnimationName);
    }
}

void CAnimatedMeshType::SetupBoneMatrixPointers(D3DXFRAME* pFrame)
{
    for (; pFrame != nullptr; pFrame = pFrame->pFrameSibling)
    {
        for (D3DXMESHCONTAINER* p = pFrame->pMeshContainer; p != nullptr; p = p->pNextMeshContainer)
        {
            auto* const pContainer = static_cast<D3DXMESHCONTAINER_DERIVED*>(p);
            // Containers whose bone pointers already exist are skipped, so calling this again does
            // not allocate them twice.
            if (pContainer->pSkinInfo == nullptr || pContainer->ppBoneMatrixPtrs != nullptr)
            {
                continue;
            }
            DWORD const nBones = pContainer->pSkinInfo->GetNumBones();
            // The pointers start null, so when a bone has no frame, the ones after it stay null
            // and DrawMeshContainer skips them.
            pContainer->ppBoneMatrixPtrs = new D3DXMATRIX*[nBones]();
            for (DWORD b = 0; b < nBones; ++b)
            {
                auto* const pBone =
                    static_cast<D3DXFRAME_DERIVED*>(FindFrame(m_pRoot, pContainer->pSkinInfo->GetBoneName(b)));
                if (pBone == nullptr)
                {
                    SkinnedErrorLog() << "A bone of " << m_XFile << " has no frame; its mesh is not drawn.";
                    pContainer->bSkipped = true;
                    break;
                }
                // Each bone points at its frame's combined matrix, so UpdateFrame moves the bones
                // without touching the container.
                pContainer->ppBoneMatrixPtrs[b] = &pBone->CombinedTransformationMatrix;
            }
        }
        // Children are handled inside the sibling loop, so every frame under the given one is
        // visited.
        SetupBoneMatrixPointers(pFrame->pFrameFirstChild);
    }
}

void CAnimatedMeshType::ComputeBoundingSphere()
{
    D3DXVECTOR3 Centre(0, 0, 0);
    float fRadius = 0.0f;
    D3DXFrameCalculateBoundingSphere(m_pRoot, &Centre, &fRadius);
    m_SphereCentre = CVector4<float>(Centre.x, Centre.y, Centre.z, 1.0f);
    m_fSphereRadius = fRadius;
}

void CAnimatedMeshType::UpdateFrameMatrices(CMatrix4<float> const& World)
{
    UpdateFrame(m_pRoot, AsMatrix(World));
}

void CAnimatedMeshType::UpdateFrame(D3DXFRAME* pFrame, D3DXMATRIX const& Parent)
{
    for (; pFrame != nullptr; pFrame = pFrame->pFrameSibling)
    {
        auto* const pDerived = static_cast<D3DXFRAME_DERIVED*>(pFrame);
        // Combined matrix = local times parent, in D3DX row-vector order; siblings share the same
        // parent matrix.
        D3DXMatrixMultiply(&pDerived->CombinedTransformationMatrix, &pFrame->TransformationMatrix, &Parent);
        UpdateFrame(pFrame->pFrameFirstChild, pDerived->CombinedTransformationMatrix);
    }
}

C3dVisibleObject* CAnimatedMeshType::Instantiate()
{
    // Without a controller no instance is made and the instance count is unchanged.
    if (m_pController == nullptr)
    {
        return nullptr;
    }
    ++m_nInstances;
    // Advancing by zero poses the type's controller at its current time before the instance clones
    // it.
    m_pController->AdvanceTime(0.0, nullptr);
    return new C3DAnimatedObject(this, m_pTextureHandler);
}

ID3DXAnimationController* CAnimatedMeshType::Clone()
{
    if (m_pController == nullptr)
    {
        return nullptr;
    }
    ID3DXAnimationController* pClone = nullptr;
    // The clone keeps the type's limits for outputs, sets, tracks and events; a failed clone gives
    // null, and the instance then has no animation.
    if (m_pController->CloneAnimationController(m_pController->GetMaxNumAnimationOutputs(),
                                                m_pController->GetMaxNumAnimationSets(),
                                                m_pController->GetMaxNumTracks(), m_pController->GetMaxNumEvents(),
                                                &pClone) != 0)
    {
        return nullptr;
    }
    return pClone;
}

void CAnimatedMeshType::DecRefCounter()
{
    // The count never goes below zero, even when more instances report than were made.
    if (m_nInstances > 0)
    {
        --m_nInstances;
    }
}

bool CAnimatedMeshType::AddAnimationSet(ID3DXAnimationController* pOther)
{
    // AddSetsOf may swap m_pController for a larger clone, so instances made afterwards clone the
    // grown controller.
    bool const bAdded = AddSetsOf(m_pController, pOther, m_nAddedAnimations);
    if (bAdded)
    {
        m_pLastAdded = pOther;
    }
    return bAdded;
}

void CAnimatedMeshType::SetAnimationSet(unsigned int nIndex)
{
    SwitchToSet(m_pController, nIndex, m_nCurrentTrack);
}

bool CAnimatedMeshType::SetAnimation(CString const& Name)
{
    ID3DXAnimationController* const pFound = m_pAnimations != nullptr ? m_pAnimations->GetAnimation(Name) : nullptr;
    if (pFound == nullptr)
    {
        return false;
    }
    if (AddAnimationSet(pFound))
    {
        // The set index is the count of AddSetsOf calls so far: if the file brought one set and
        // the first named animation one more, the count 1 picks set 1, the one just registered.
        SetAnimationSet(static_cast<unsigned int>(m_nAddedAnimations));
    }
    return true;
}

IDirect3DTexture9* CAnimatedMeshType::FirstMaterialTexture(D3DXMESHCONTAINER_DERIVED const* pContainer) const
{
    // Only the first material's texture is looked up by name in the handler; a material with no
    // stored name gives no texture.
    char const* const pName = pContainer->pMaterials[0].pTextureFilename;
    return pName != nullptr && m_pTextureHandler != nullptr ? m_pTextureHandler->GetTexture(CString(pName)) : nullptr;
}

void CAnimatedMeshType::Render(CGraphicsObject* pGraphics, IDirect3DDevice9* pDevice, CMatrix4<float> const&, float,
                               unsigned short, IDirect3DTexture9*)
{
    // The given device is used when there is one, else the graphics object's.
    IDirect3DDevice9* const pDraw = pDevice != nullptr ? pDevice : pGraphics->GetDevice();
    if (m_pEffect != nullptr)
    {
        D3DXHANDLE hTechnique = nullptr;
        m_pEffect->FindNextValidTechnique(nullptr, &hTechnique);
    }
    DrawFrame(pDraw, m_pRoot);
}

void CAnimatedMeshType::DrawFrame(IDirect3DDevice9* pDevice, D3DXFRAME* pFrame)
{
    for (; pFrame != nullptr; pFrame = pFrame->pFrameSibling)
    {
        for (D3DXMESHCONTAINER* p = pFrame->pMeshContainer; p != nullptr; p = p->pNextMeshContainer)
        {
            DrawMeshContainer(pDevice, static_cast<D3DXMESHCONTAINER_DERIVED*>(p), pFrame);
        }
        DrawFrame(pDevice, pFrame->pFrameFirstChild);
    }
}

void CAnimatedMeshType::DrawMeshContainer(IDirect3DDevice9* pDevice, D3DXMESHCONTAINER_DERIVED* pContainer,
                                          D3DXFRAME* pFrame)
{
    // Containers flagged as not drawn during loading, conversion or bone setup are passed over
    // here.
    if (pContainer->bSkipped || pContainer->MeshData.pMesh == nullptr)
    {
        return;
    }
    ID3DXMesh* const pMesh = pContainer->MeshData.pMesh;
    // Meshes without bones are drawn at their frame's combined matrix, one subset per material.
    if (pContainer->pSkinInfo == nullptr || pContainer->pSkinInfo->GetNumBones() == 0)
    {
        pDevice->SetTransform(D3DTS_WORLD, &static_cast<D3DXFRAME_DERIVED*>(pFrame)->CombinedTransformationMatrix);
        for (DWORD j = 0; j < pContainer->NumMaterials; ++j)
        {
            D3DXMATERIAL const& Material = pContainer->pMaterials[j];
            // The instance's own texture replaces only materials whose file is the text texture,
            // and only once an instance has set it through ConfigureType.
            bool const bText = IsTextMaterial(Material);
            pDevice->SetMaterial(&Material.MatD3D);
            // Subsets of other materials are drawn the same way with an effect too.
            pDevice->SetTexture(0, bText && m_pTextTexture != nullptr ? m_pTextTexture : FirstMaterialTexture(pContainer));
            pMesh->DrawSubset(j);
            m_pGraphics->CountSubsetDrawn();
        }
    }
    else if (pContainer->pBoneCombinationBuf != nullptr)
    {
        auto const* const pGroups =
            static_cast<D3DXBONECOMBINATION const*>(pContainer->pBoneCombinationBuf->GetBufferPointer());
        // Starting from UNUSED_BONE, the first group always sets the material because of the i ==
        // 0 test as well.
        DWORD nLastAttribute = UNUSED_BONE;
        for (DWORD i = 0; i < pContainer->NumAttributeGroups; ++i)
        {
            for (DWORD j = 0; j < pContainer->NumInfl; ++j)
            {
                DWORD const nBone = pGroups[i].BoneId[j];
                // Bone ids past the skin's bone count, or bones with no frame pointer, leave their
                // blend slot as set before.
                if (nBone == UNUSED_BONE || nBone >= pContainer->pSkinInfo->GetNumBones() ||
                    pContainer->ppBoneMatrixPtrs == nullptr || pContainer->ppBoneMatrixPtrs[nBone] == nullptr)
                {
                    continue;
                }
                // The blend count ends as the index of the last valid influence in the group; with
                // influences 0 to 2 used it ends as 2.
                pDevice->SetRenderState(D3DRS_VERTEXBLEND, j);
                D3DXMATRIX Bone;
                // Bone matrix = offset times the frame's combined matrix: the offset takes the
                // vertex from mesh space into bone space, and the frame matrix moves it to its
                // posed place.
                D3DXMatrixMultiply(&Bone, &pContainer->pBoneOffsetMatrices[nBone], pContainer->ppBoneMatrixPtrs[nBone]);
                pDevice->SetTransform(D3DTS_WORLDMATRIX(j), &Bone);
            }
            if (i == 0 || pGroups[i].AttribId != nLastAttribute)
            {
                // The attribute id is clamped to the last material, so an id beyond the materials
                // reuses the last one.
                DWORD const nAttribute = std::min(pGroups[i].AttribId, pContainer->NumMaterials - 1);
                pDevice->SetMaterial(&pContainer->pMaterials[nAttribute].MatD3D);
                pDevice->SetTexture(0, FirstMaterialTexture(pContainer));
                nLastAttribute = pGroups[i].AttribId;
            }
            // After blended conversion, subset i is the faces of bone combination i.
            pMesh->DrawSubset(i);
            m_pGraphics->CountSubsetDrawn();
        }
    }
    // Vertex blending is turned off after each container so later draws of plain meshes are not
    // blended.
    pDevice->SetRenderState(D3DRS_VERTEXBLEND, 0);
}

float CAnimatedMeshType::LineIntersect(CMatrix4<float> const& Matrix, CVector3<float> const& Vector, bool bVertical)
{
    return IntersectFrame(m_pRoot, AsMatrix(Matrix), Vector, bVertical);
}

float CAnimatedMeshType::IntersectFrame(D3DXFRAME* pFrame, D3DXMATRIX const& Matrix, CVector3<float> const& Vector,
                                        bool bVertical)
{
    for (; pFrame != nullptr; pFrame = pFrame->pFrameSibling)
    {
        // Only the first mesh container of a frame is tested.
        if (pFrame->pMeshContainer != nullptr && pFrame->pMeshContainer->MeshData.pMesh != nullptr)
        {
            D3DXMATRIX Product;
            D3DXMatrixMultiply(&Product, &static_cast<D3DXFRAME_DERIVED*>(pFrame)->CombinedTransformationMatrix, &Matrix);
            D3DXMATRIX M;
            // The ray is moved into the mesh's space through the inverse of the frame matrix times
            // the given matrix.
            D3DXMatrixInverse(&M, nullptr, &Product);
            D3DXVECTOR3 Origin;
            D3DXVECTOR3 Direction;
            D3DXVECTOR3 const V(Vector.x, Vector.y, Vector.z);
            // A vertical test casts from z = -10 along +z through the given point in mesh space,
            // so a mesh part below z = -10 is not met.
            if (bVertical)
            {
                D3DXVec3TransformCoord(&Origin, &V, &M);
                Origin.z = -10.0f;
                Direction = D3DXVECTOR3(0.0f, 0.0f, 1.0f);
            }
            else
            {
                // Otherwise the ray starts at the translation row of the inverse and its direction
                // is the given vector turned by the inverse's 3×3 part only, with no translation.
                Origin = D3DXVECTOR3(M._41, M._42, M._43);
                Direction = D3DXVECTOR3(V.x * M._11 + V.y * M._21 + V.z * M._31, V.x * M._12 + V.y * M._22 + V.z * M._32,
                                        V.x * M._13 + V.y * M._23 + V.z * M._33);
            }
            BOOL bHit = 0;
            DWORD nFace = 0;
            float u = 0.0f;
            float v = 0.0f;
            float fDistance = 0.0f;
            D3DXIntersect(pFrame->pMeshContainer->MeshData.pMesh, &Origin, &Direction, &bHit, &nFace, &u, &v,
                          &fDistance, nullptr, nullptr);
            // The first frame met in depth-first order wins, not the nearest hit over all frames.
            if (bHit)
            {
                return fDistance;
            }
        }
        // A miss below a frame gives -1, so only a distance of zero or more stops the search.
        float const fChild = IntersectFrame(pFrame->pFrameFirstChild, Matrix, Vector, bVertical);
        if (fChild >= 0.0f)
        {
            return fChild;
        }
    }
    return -1.0f;
}

// Each instance clones the type's controller and so plays its own tracks and time.
C3DAnimatedObject::C3DAnimatedObject(CAnimatedMeshType* pType, CTextureHandler* pTextures)
    : C3dVisibleObject(pType), m_pAnimatedType(pType), m_pTextures(pTextures), m_pController(pType->Clone())
{
    m_pType = pType;
    if (m_pController != nullptr)
    {
        m_pController->AdvanceTime(0.0, nullptr);
    }
}

C3DAnimatedObject::~C3DAnimatedObject()
{
    // Only a texture the instance set itself is removed, by the name it was added under.
    if (m_pTexture != nullptr && m_pTextures != nullptr)
    {
        m_pTextures->RemoveTexture(m_OwnTextureName);
    }
    m_pTexture = nullptr;
    // The type's instance count drops when an instance is destroyed.
    m_pAnimatedType->DecRefCounter();
    if (m_pController != nullptr)
    {
        m_pController->Release();
    }
}

void C3DAnimatedObject::SetTime(float fTime)
{
    // The first call only records the time, so the first step is zero: m_fTime -1 and fTime 5 give
    // a step of 0 and m_fTime 5.
    if (m_fTime < 0.0f)
    {
        m_fTime = fTime;
    }
    AdvanceTime(fTime - m_fTime);
    m_fTime = fTime;
}

void C3DAnimatedObject::AdvanceTime(float fSeconds)
{
    if (m_fTime < 0.0f)
    {
        m_fTime = fSeconds;
    }
    // The cross-fade is checked before the step is stored, on the controller's current track
    // position.
    if (m_bSmoothLoop)
    {
        SmoothEndOfTrack();
    }
    // Only the latest step is kept; ConfigureType applies it to the controller and then sets it to
    // zero.
    m_fTimeStep = fSeconds;
    m_fTime += fSeconds;
}

void C3DAnimatedObject::ConfigureType()
{
    // The state sets the track position first, and the stored step is then advanced from there.
    UpdateState(m_nState);
    if (m_pController != nullptr)
    {
        m_pController->AdvanceTime(static_cast<double>(m_fTimeStep), nullptr);
    }
    if (m_pTexture != nullptr)
    {
        // The instance's texture is set on the shared type, so it is used for the text materials
        // of the next draw of the type.
        m_pAnimatedType->SetTextTexture(m_pTexture);
    }
    // All instances share the type's one frame hierarchy, so this must run for each instance right
    // before it is drawn or picked.
    m_pAnimatedType->UpdateFrameMatrices(m_Absolute);
    m_fTimeStep = 0.0f;
}

bool C3DAnimatedObject::SetTexture(CString const& Name)
{
    if (m_pTextures == nullptr)
    {
        return false;
    }
    // The new texture is added before the old one is removed, so passing the current name again
    // never leaves the name out of the handler between the two calls.
    m_pTextures->AddTexture(Name, true);
    IDirect3DTexture9* const pNew = m_pTextures->GetTexture(Name);
    if (m_pTexture != nullptr || !m_OwnTextureName.IsEmpty())
    {
        m_pTextures->RemoveTexture(m_OwnTextureName);
    }
    m_OwnTextureName = Name;
    m_pTexture = pNew;
    return true;
}

float C3DAnimatedObject::IntersectDistance(CVector2<float>, CMatrix4<float> const& View, CVector3<float> Ray,
                                           CVector3<float>&, bool bVertical)
{
    // The shared hierarchy may still hold another instance's pose, so this instance's matrices are
    // set before the pick.
    m_pAnimatedType->UpdateFrameMatrices(m_Absolute);
    return m_pAnimatedType->LineIntersect(View, Ray, bVertical);
}

void C3DAnimatedObject::UpdateState(int32_t nState)
{
    // A negative state leaves the track where the controller put it.
    if (nState < 0 || m_pController == nullptr)
    {
        return;
    }
    ID3DXAnimationSet* pSet = nullptr;
    if (m_pController->GetAnimationSet(static_cast<UINT>(m_nCurrentTrack), &pSet) != 0 || pSet == nullptr)
    {
        return;
    }
    double const fPeriod = pSet->GetPeriod();
    // Each state is a quarter of the set's period: state 2 with a 4-second period puts the track
    // at 2 × 1 - 0.001 = 1.999 s.
    m_pController->SetTrackPosition(static_cast<UINT>(m_nCurrentTrack),
                                    static_cast<double>(nState) * (fPeriod * 0.25) - 0.001);
    pSet->Release();
}

void C3DAnimatedObject::PlayOnce(unsigned int nSet)
{
    if (m_pController == nullptr)
    {
        return;
    }
    // Any set other than 0 plays on track 0; set 0 plays on the current track.
    UINT const nTrack = nSet != 0 ? 0u : static_cast<UINT>(m_nCurrentTrack);
    ID3DXAnimationSet* pSet = nullptr;
    if (m_pController->GetAnimationSet(nSet, &pSet) != 0 || pSet == nullptr)
    {
        return;
    }
    m_pController->SetTrackAnimationSet(nTrack, pSet);
    m_pController->SetTrackEnable(nTrack, 1);
    m_pController->SetTrackWeight(nTrack, 1.0f);
    m_pController->SetTrackSpeed(nTrack, 1.0f);
    // Earlier keyed events are cleared so that an old fade cannot disable the track during this
    // play.
    m_pController->UnkeyAllTrackEvents(nTrack);
    D3DXTRACK_DESC Description{};
    m_pController->GetTrackDesc(nTrack, &Description);
    m_pController->SetTrackPosition(nTrack, 0.0);
    double const fNow = m_pController->GetTime();
    double const fPeriod = pSet->GetPeriod();
    // The track turns itself off one period after now, while speed and weight fall linearly to
    // zero over that period: a 2-second set started at time 10 is off at 12.
    m_pController->KeyTrackEnable(nTrack, 0, fNow + fPeriod);
    m_pController->KeyTrackSpeed(nTrack, 0.0f, fNow, fPeriod, LINEAR_TRANSITION);
    m_pController->KeyTrackWeight(nTrack, 0.0f, fNow, fPeriod, LINEAR_TRANSITION);
    pSet->Release();
}

void C3DAnimatedObject::SmoothEndOfTrack()
{
    if (m_pController == nullptr)
    {
        return;
    }
    // Only the current track is watched for its end.
    auto const nCurrent = static_cast<UINT>(m_nCurrentTrack);
    D3DXTRACK_DESC Description{};
    m_pController->GetTrackDesc(nCurrent, &Description);
    ID3DXAnimationSet* pSet = nullptr;
    if (m_pController->GetTrackAnimationSet(nCurrent, &pSet) != 0 || pSet == nullptr)
    {
        return;
    }
    // The fade starts within FADE_SECONDS of the period's end: with a 3-second set, once the
    // position passes 2.8.
    if (Description.Position > pSet->GetPeriod() - FADE_SECONDS)
    {
        UINT const nOther = nCurrent == 0 ? 1u : 0u;
        // The same set is put on the other track, which restarts it from zero while the current
        // one fades out.
        m_pController->SetTrackAnimationSet(nOther, pSet);
        m_pController->UnkeyAllTrackEvents(nOther);
        m_pController->UnkeyAllTrackEvents(nCurrent);
        double const fNow = m_pController->GetTime();
        // The old track fades its speed and weight to zero over FADE_SECONDS and is disabled when
        // the fade ends.
        m_pController->KeyTrackEnable(nCurrent, 0, fNow + FADE_SECONDS);
        m_pController->KeyTrackSpeed(nCurrent, 0.0f, fNow, FADE_SECONDS, LINEAR_TRANSITION);
        m_pController->KeyTrackWeight(nCurrent, 0.0f, fNow, FADE_SECONDS, LINEAR_TRANSITION);
        // The new track is enabled and its speed and weight are keyed toward 1 over the same span,
        // so the two blend.
        m_pController->SetTrackEnable(nOther, 1);
        m_pController->KeyTrackSpeed(nOther, 1.0f, fNow, FADE_SECONDS, LINEAR_TRANSITION);
        m_pController->KeyTrackWeight(nOther, 1.0f, fNow, FADE_SECONDS, LINEAR_TRANSITION);
        // After the swap the new track becomes current, so the next check watches its end.
        m_pController->SetTrackPosition(nOther, 0.0);
        m_nCurrentTrack = static_cast<int32_t>(nOther);
    }
    pSet->Release();
}

bool C3DAnimatedObject::AddAnimationSet(ID3DXAnimationController* pOther)
{
    // AddSetsOf may swap this instance's controller for a larger clone; the type's controller is
    // not changed.
    bool const bAdded = AddSetsOf(m_pController, pOther, m_nAddedAnimations);
    if (bAdded)
    {
        m_pLastAdded = pOther;
    }
    return bAdded;
}

void C3DAnimatedObject::SetAnimationSet(unsigned int nIndex)
{
    SwitchToSet(m_pController, nIndex, m_nCurrentTrack);
}

bool C3DAnimatedObject::SetAnimation(CString const& Name, bool)
{
    CAnimationHandler* const pHandler = m_pAnimatedType->GetAnimationHandler();
    ID3DXAnimationController* const pFound = pHandler != nullptr ? pHandler->GetAnimation(Name) : nullptr;
    if (pFound == nullptr)
    {
        return false;
    }
    if (AddAnimationSet(pFound))
    {
        // As in the type, the index used is the number of AddSetsOf calls on this instance so far.
        SetAnimationSet(static_cast<unsigned int>(m_nAddedAnimations));
    }
    return true;
}
