// Loading static models from .x files into a mesh: reading, triangulating, transforming, merging and sorting by material.
#include "shell/d3dx/mesh.h"

#include "shell/d3d9/d3dxbuffer.h"
#include "shell/d3d9/devicelink.h"
#include "shell/d3dx/xfile.h"
#include "shell/desktop/kitlog.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

namespace Mvask
{
namespace
{
// The longest path LoadFile reads. Longer input is cut here by strnlen rather than rejected.
constexpr size_t kMaxPath = 1023;
// Objects a frame walk may visit: shared references must not multiply without end.
constexpr uint32_t kMaxWalkVisits = 1000000;
// The most corners a 16-bit index list holds.
constexpr uint64_t kMaxCorners16 = 65535;

// Diagnostics go to stderr, one per line. Logging never stops a load by itself; only Fail does.
void MeshLoadLine(char const* pText)
{
    std::fprintf(stderr, "%s\n", pText);
}

// Every load error ends in this throw, which unwinds out of LoadFile. D3DXLoadMeshFromXA turns it
// into a failure code.
[[noreturn]] void Fail(char const* pMessage = "couldn't load .x file")
{
    throw osExcept(pMessage, 0, __FILE__, __LINE__);
}

// memcpy reads the four bytes at any alignment, in host byte order.
uint32_t U32(uint8_t const* p)
{
    uint32_t nValue = 0;
    std::memcpy(&nValue, p, 4);
    return nValue;
}

// One member's bytes; the line and a failed load when it cannot be had or is shorter than nMinimum.
std::pair<uint8_t const*, size_t> Member(IDirectXFileData* pData, char const* pName, char const* pFailure,
                                         size_t nMinimum)
{
    DWORD nSize = 0;
    void* pValue = nullptr;
    // With nMinimum 0 an empty member is accepted. A null pointer is refused only when the size
    // says bytes exist.
    if (pData->GetData(pName, &nSize, &pValue) != 0 || nSize < nMinimum || (nSize > 0 && pValue == nullptr))
    {
        MeshLoadLine(pFailure);
        Fail();
    }
    return {static_cast<uint8_t const*>(pValue), nSize};
}

// Assumes every file object is the reader's own data class; the cast is not checked.
std::string TemplateNameOf(IDirectXFileObject* pObject)
{
    return static_cast<IDirectXFileDataImp*>(static_cast<IDirectXFileData*>(pObject))->GetTemplateName();
}

// A list of MeshFace values: per face its index count, then the indices.
std::vector<std::vector<uint32_t>> ReadFaces(std::pair<uint8_t const*, size_t> const& Data, uint32_t nFaces)
{
    std::vector<std::vector<uint32_t>> Faces;
    size_t nAt = 0;
    for (uint32_t f = 0; f < nFaces; ++f)
    {
        // Each face needs its four-byte count before anything else. Running short ends the load.
        if (nAt + 4 > Data.second)
        {
            Fail();
        }
        uint32_t const nCount = U32(Data.first + nAt);
        nAt += 4;
        // Dividing the bytes left by four keeps nCount * 4 from overflowing: with 10 bytes left,
        // at most 2 indices fit. Bytes after the last face are ignored.
        if (nCount > (Data.second - nAt) / 4)
        {
            Fail();
        }
        std::vector<uint32_t> Face(nCount);
        for (uint32_t i = 0; i < nCount; ++i)
        {
            Face[i] = U32(Data.first + nAt + 4 * static_cast<size_t>(i));
        }
        nAt += 4 * static_cast<size_t>(nCount);
        Faces.push_back(std::move(Face));
    }
    return Faces;
}

// A material as read from the file. Texture matters only when bHasTexture is set.
struct SMaterial
{
    D3DMATERIAL9 Material{};
    bool bHasTexture = false;
    std::string Texture;

    // Compares the D3DMATERIAL9 bytewise, so 0.0 and -0.0 count as different. Texture is ignored
    // when neither material has one.
    bool SameAs(SMaterial const& Other) const
    {
        return bHasTexture == Other.bHasTexture && (!bHasTexture || Texture == Other.Texture) &&
               std::memcmp(&Material, &Other.Material, sizeof(D3DMATERIAL9)) == 0;
    }
};

// White diffuse and ambient, no texture, and everything else zero from value-initialization.
SMaterial DefaultMaterial()
{
    SMaterial Result;
    Result.Material.Diffuse = {1.0f, 1.0f, 1.0f, 1.0f};
    Result.Material.Ambient = {1.0f, 1.0f, 1.0f, 1.0f};
    return Result;
}

// One mesh being loaded.
class IntermediateMeshData
{
public:
    // LoadFile_x calls ReadMeshIn, PreprocessAndTriangulizeFaces and TransformVerticesAndNormals
    // on each mesh. It then calls MergeIdenticalMaterials, CreateMeshSubsets and
    // RemoveUnusedMaterials on the merged result, in that order. Each step relies on the state the
    // step before it left.
    void ReadMeshIn(IDirectXFileData* pMesh);
    void PreprocessAndTriangulizeFaces();
    void TransformVerticesAndNormals(D3DXMATRIX const& Matrix);
    void MergeFromMeshes(std::vector<std::unique_ptr<IntermediateMeshData>> const& Meshes);
    void MergeIdenticalMaterials();
    void CreateMeshSubsets();
    void RemoveUnusedMaterials();

    // Positions and normals are indexed separately. Texture coordinates share the position
    // indices.
    std::vector<D3DXVECTOR3> m_Positions;
    std::vector<D3DXVECTOR3> m_Normals;
    std::vector<D3DXVECTOR2> m_TexCoords;
    // Polygons from the file as position indices, parallel to m_RawFaceNormals. Triangulation
    // empties both.
    std::vector<std::vector<uint32_t>> m_RawFaces;
    std::vector<std::vector<uint32_t>> m_RawFaceNormals;
    // After triangulation: three indices per triangle.
    std::vector<uint32_t> m_Triangles;
    // Normal indices, three per triangle, parallel to m_Triangles.
    std::vector<uint32_t> m_TriangleNormals;
    bool m_bHasMaterialList = false;
    // Holds one index per file face after ReadMeshIn and one per triangle after triangulation and
    // merging. It is cleared once subsets are built.
    std::vector<uint32_t> m_MaterialIndexes;
    std::vector<SMaterial> m_Materials;
    bool m_bHasSubsets = false;
    // Triangles per material, in material order. CreateMeshSubsets fills these and sets
    // m_bHasSubsets.
    std::vector<uint32_t> m_SubsetFaceCounts;

private:
    void ReadMaterialsIn(IDirectXFileData* pList, uint32_t nMaterials);
};

// faceColor fills both diffuse and ambient. Specular and emissive take three floats each, with
// alpha set to zero. Only the first child is looked at, and it must be a TextureFilename.
void ReadMaterial(IDirectXFileData* pMaterial, SMaterial& Result)
{
    auto const Face = Member(pMaterial, "faceColor", "GetData() 1 for Material failed", 16);
    auto const Power = Member(pMaterial, "power", "GetData() 2 for Material failed", 4);
    auto const Specular = Member(pMaterial, "specularColor", "GetData() 3 for Material failed", 12);
    auto const Emissive = Member(pMaterial, "emissiveColor", "GetData() 3 for Material failed", 12);
    std::memcpy(&Result.Material.Diffuse, Face.first, 16);
    std::memcpy(&Result.Material.Ambient, Face.first, 16);
    std::memcpy(&Result.Material.Power, Power.first, 4);
    std::memcpy(&Result.Material.Specular, Specular.first, 12);
    std::memcpy(&Result.Material.Emissive, Emissive.first, 12);
    Result.Material.Specular.a = 0.0f;
    Result.Material.Emissive.a = 0.0f;
    IDirectXFileObject* pChild = nullptr;
    HRESULT const nResult = pMaterial->GetNextObject(&pChild);
    if (nResult == DXFILEERR_NOMOREOBJECTS)
    {
        return;
    }
    if (nResult != 0)
    {
        MeshLoadLine("GetNextObject() for Material failed");
        Fail();
    }
    if (TemplateNameOf(pChild) != "TextureFilename")
    {
        MeshLoadLine("Child of Material is not a texture!!! Add some code here");
        Fail();
    }
    DWORD nSize = 0;
    void* pValue = nullptr;
    // A null member name asks for the whole object's data.
    if (static_cast<IDirectXFileData*>(pChild)->GetData(nullptr, &nSize, &pValue) != 0)
    {
        MeshLoadLine("GetData() for TextureFilename failed");
        Fail();
    }
    char const* const pText = static_cast<char const*>(pValue);
    Result.bHasTexture = true;
    // strnlen caps the read at nSize, so a name without a terminator stays inside the data.
    Result.Texture = pText != nullptr ? std::string(pText, strnlen(pText, nSize)) : std::string();
}

// Reads exactly nMaterials Material children in file order. Other children are logged and skipped
// without being counted, and nMaterials 0 reads none.
void IntermediateMeshData::ReadMaterialsIn(IDirectXFileData* pList, uint32_t nMaterials)
{
    m_Materials.clear();
    IDirectXFileObject* pChild = nullptr;
    while (m_Materials.size() < nMaterials)
    {
        HRESULT const nResult = pList->GetNextObject(&pChild);
        if (nResult != 0)
        {
            // A list that names materials it does not hold cannot be drawn.
            MeshLoadLine(nResult == DXFILEERR_NOMOREOBJECTS ? "Too few materials in material list!!!"
                                                    : "Failed reading child object from material list!!!");
            Fail();
        }
        std::string const Name = TemplateNameOf(pChild);
        if (Name != "Material")
        {
            std::string const Text = "Unrecognized material list child: '" + Name + "'";
            MeshLoadLine(Text.c_str());
            continue;
        }
        SMaterial Material;
        ReadMaterial(static_cast<IDirectXFileData*>(pChild), Material);
        m_Materials.push_back(std::move(Material));
    }
    // One more child after the count is reached only draws a warning; it is not read.
    if (pList->GetNextObject(&pChild) == 0)
    {
        MeshLoadLine("Warning: Too many materials in material list!!!");
    }
}

void IntermediateMeshData::ReadMeshIn(IDirectXFileData* pMesh)
{
    // Reads the mesh's members in order, then walks its children. Unknown children are ignored.
    auto const VertexCount = Member(pMesh, "nVertices", "GetData() 1 for Mesh failed", 4);
    uint32_t const nVertices = U32(VertexCount.first);
    auto const Vertices = Member(pMesh, "vertices", "GetData() 2 for Mesh failed", 0);
    // Positions are three floats each, so the byte count must be exactly 12 per vertex.
    if (Vertices.second != static_cast<uint64_t>(nVertices) * 12)
    {
        Fail();
    }
    m_Positions.resize(nVertices);
    if (nVertices > 0)
    {
        std::memcpy(m_Positions.data(), Vertices.first, Vertices.second);
    }
    auto const FaceCount = Member(pMesh, "nFaces", "GetData() 3 for Mesh failed", 4);
    auto const Faces = Member(pMesh, "faces", "GetData() 4 for Mesh failed", 0);
    // Face indices are checked against the positions only during triangulation.
    m_RawFaces = ReadFaces(Faces, U32(FaceCount.first));

    IDirectXFileObject* pChildObject = nullptr;
    HRESULT nResult = 0;
    while ((nResult = pMesh->GetNextObject(&pChildObject)) == 0)
    {
        IDirectXFileData* const pChild = static_cast<IDirectXFileData*>(pChildObject);
        std::string const Name = TemplateNameOf(pChildObject);
        if (Name == "MeshNormals")
        {
            auto const Count = Member(pChild, "nNormals", "GetData() 1 for MeshNormals failed", 4);
            auto const Normals = Member(pChild, "normals", "GetData() 2 for MeshNormals failed", 0);
            // Normals are likewise 12 bytes each, but their count need not match the vertex count.
            if (Normals.second != static_cast<uint64_t>(U32(Count.first)) * 12)
            {
                Fail();
            }
            m_Normals.resize(U32(Count.first));
            if (!m_Normals.empty())
            {
                std::memcpy(m_Normals.data(), Normals.first, Normals.second);
            }
            auto const FaceNormalCount = Member(pChild, "nFaceNormals", "GetData() 3 for MeshNormals failed", 4);
            auto const FaceNormals = Member(pChild, "faceNormals", "GetData() 4 for MeshNormals failed", 0);
            m_RawFaceNormals = ReadFaces(FaceNormals, U32(FaceNormalCount.first));
        }
        else if (Name == "MeshTextureCoords")
        {
            auto const Count = Member(pChild, "nTextureCoords", "GetData() 1 for MeshTextureCoords failed", 4);
            uint32_t const nCount = U32(Count.first);
            // A mismatch is only logged here. Below, only fewer coordinates than vertices fail;
            // extra ones are kept.
            if (nCount != nVertices)
            {
                MeshLoadLine("Error: number of texture coords different than number of vertices");
            }
            auto const Coords = Member(pChild, "textureCoords", "GetData() 2 for MeshTextureCoords failed", 0);
            // Every vertex takes its coordinates by its own index.
            if (nCount < nVertices || Coords.second != static_cast<uint64_t>(nCount) * 8)
            {
                Fail();
            }
            m_TexCoords.resize(nCount);
            if (nCount > 0)
            {
                std::memcpy(m_TexCoords.data(), Coords.first, Coords.second);
            }
        }
        else if (Name == "MeshMaterialList")
        {
            auto const Count = Member(pChild, "nMaterials", "GetData() 1 for MeshMaterialList failed", 4);
            // faceIndexes holds one material index per face, and its count may differ from the
            // face count. Triangulation handles the difference.
            auto const IndexCount = Member(pChild, "nFaceIndexes", "GetData() 2 for MeshMaterialList failed", 4);
            auto const Indexes = Member(pChild, "faceIndexes", "GetData() 3 for MeshMaterialList failed", 0);
            uint32_t const nIndexes = U32(IndexCount.first);
            if (Indexes.second != static_cast<uint64_t>(nIndexes) * 4)
            {
                Fail();
            }
            m_MaterialIndexes.resize(nIndexes);
            if (nIndexes > 0)
            {
                std::memcpy(m_MaterialIndexes.data(), Indexes.first, Indexes.second);
            }
            m_bHasMaterialList = true;
            // The materials are read after the indexes, from the list's own children.
            ReadMaterialsIn(pChild, U32(Count.first));
        }
    }
    // Runs only when the child walk ended normally. With no texture coordinates, the materials'
    // texture names are dropped.
    if (nResult == DXFILEERR_NOMOREOBJECTS && m_TexCoords.empty())
    {
        for (SMaterial& Material : m_Materials)
        {
            Material.bHasTexture = false;
            Material.Texture.clear();
        }
    }
}

// Fan triangulation: a polygon (0, 1, 2, 3) becomes (0, 1, 2) and (0, 2, 3). Its normal indices
// are split the same way.
void IntermediateMeshData::PreprocessAndTriangulizeFaces()
{
    // A mesh with faces must carry MeshNormals with one normal face per face. With no MeshNormals,
    // any face at all fails here.
    if (m_RawFaceNormals.size() != m_RawFaces.size())
    {
        MeshLoadLine("Error: not all faces have normals!");
        Fail();
    }
    m_Triangles.clear();
    m_TriangleNormals.clear();
    std::vector<uint32_t> TriangleMaterials;
    uint32_t nMaterial = 0;
    for (size_t k = 0; k < m_RawFaces.size(); ++k)
    {
        std::vector<uint32_t> const& Face = m_RawFaces[k];
        std::vector<uint32_t> const& Normals = m_RawFaceNormals[k];
        if (Normals.size() != Face.size())
        {
            MeshLoadLine("Error: different count of normal indexes and face indexes in face!");
            Fail();
        }
        // A face needs three corners, and every index something to point at.
        if (Face.size() < 3)
        {
            Fail();
        }
        for (size_t i = 0; i < Face.size(); ++i)
        {
            if (Face[i] >= m_Positions.size() || Normals[i] >= m_Normals.size())
            {
                Fail();
            }
        }
        // Faces past the end of the index list reuse the last index read, or 0 if none was read.
        // For example, list {2} with three faces gives materials 2, 2, 2.
        if (k < m_MaterialIndexes.size())
        {
            nMaterial = m_MaterialIndexes[k];
            if (nMaterial >= m_Materials.size())
            {
                Fail();
            }
        }
        // An n-corner face yields n - 2 triangles, each tagged with the face's material.
        for (size_t i = 1; i + 1 < Face.size(); ++i)
        {
            m_Triangles.insert(m_Triangles.end(), {Face[0], Face[i], Face[i + 1]});
            m_TriangleNormals.insert(m_TriangleNormals.end(), {Normals[0], Normals[i], Normals[i + 1]});
            TriangleMaterials.push_back(nMaterial);
        }
    }
    m_RawFaces.clear();
    m_RawFaceNormals.clear();
    // With a list, indices become per triangle and must have materials to point at. Without one,
    // triangles carry no material.
    if (m_bHasMaterialList)
    {
        if (m_Materials.empty() && !TriangleMaterials.empty())
        {
            Fail();
        }
        m_MaterialIndexes = std::move(TriangleMaterials);
    }
    else
    {
        m_MaterialIndexes.clear();
    }
}

// Positions go through the full matrix, including the w divide. Normals go through the inverse
// transpose and are renormalized, so scaling or shearing keeps them perpendicular to the surface.
void IntermediateMeshData::TransformVerticesAndNormals(D3DXMATRIX const& Matrix)
{
    for (D3DXVECTOR3& Position : m_Positions)
    {
        D3DXVECTOR3 const In = Position;
        D3DXVec3TransformCoord(&Position, &In, &Matrix);
    }
    if (m_Normals.empty())
    {
        return;
    }
    D3DXMATRIX Inverse;
    D3DXMatrixInverse(&Inverse, nullptr, &Matrix);
    D3DXMATRIX NormalMatrix;
    D3DXMatrixTranspose(&NormalMatrix, &Inverse);
    for (D3DXVECTOR3& Normal : m_Normals)
    {
        D3DXVECTOR3 const In = Normal;
        D3DXVec3TransformNormal(&Normal, &In, &NormalMatrix);
        D3DXVECTOR3 const Turned = Normal;
        D3DXVec3Normalize(&Normal, &Turned);
    }
}

// Appends each mesh into this empty one, shifting indices by what is already held. After a mesh
// with 4 positions, the next mesh's position index 2 becomes 6. Each mesh gets its own range of
// materials; duplicates are merged later.
void IntermediateMeshData::MergeFromMeshes(std::vector<std::unique_ptr<IntermediateMeshData>> const& Meshes)
{
    bool bAnyTexCoords = false;
    bool bAnyMaterials = false;
    for (auto const& pMesh : Meshes)
    {
        bAnyTexCoords = bAnyTexCoords || !pMesh->m_TexCoords.empty();
        bAnyMaterials = bAnyMaterials || pMesh->m_bHasMaterialList;
    }
    for (size_t n = 0; n < Meshes.size(); ++n)
    {
        IntermediateMeshData const& Mesh = *Meshes[n];
        char Text[160];
        // These warnings only log; the padding below fills in missing coordinates.
        if (bAnyTexCoords && Mesh.m_TexCoords.size() < Mesh.m_Positions.size())
        {
            std::snprintf(Text, sizeof(Text),
                          "Number of texcoords different than number of verticas in mesh %d. It's gonna crash!",
                          static_cast<int>(n));
            MeshLoadLine(Text);
        }
        if (bAnyMaterials && !Mesh.m_bHasMaterialList)
        {
            std::snprintf(Text, sizeof(Text),
                          "Number of faces different than number of face material indexes in mesh %d. It's gonna "
                          "crash!",
                          static_cast<int>(n));
            MeshLoadLine(Text);
        }
        uint32_t const nPositionBase = static_cast<uint32_t>(m_Positions.size());
        uint32_t const nNormalBase = static_cast<uint32_t>(m_Normals.size());
        uint32_t const nMaterialBase = static_cast<uint32_t>(m_Materials.size());
        m_Positions.insert(m_Positions.end(), Mesh.m_Positions.begin(), Mesh.m_Positions.end());
        // If any mesh has texture coordinates, every vertex gets them, so position indices stay
        // valid for them.
        if (bAnyTexCoords)
        {
            // A mesh without coordinates takes (0, 0) at every vertex.
            for (size_t v = 0; v < Mesh.m_Positions.size(); ++v)
            {
                m_TexCoords.push_back(v < Mesh.m_TexCoords.size() ? Mesh.m_TexCoords[v] : D3DXVECTOR2(0.0f, 0.0f));
            }
        }
        m_Normals.insert(m_Normals.end(), Mesh.m_Normals.begin(), Mesh.m_Normals.end());
        for (uint32_t nIndex : Mesh.m_Triangles)
        {
            m_Triangles.push_back(nIndex + nPositionBase);
        }
        for (uint32_t nIndex : Mesh.m_TriangleNormals)
        {
            m_TriangleNormals.push_back(nIndex + nNormalBase);
        }
        // If any mesh has a material list, every mesh contributes materials and per-triangle
        // indices.
        if (bAnyMaterials)
        {
            // A mesh without a material list is drawn with one white material of its own.
            m_Materials.insert(m_Materials.end(), Mesh.m_Materials.begin(), Mesh.m_Materials.end());
            // A mesh without a list has no materials of its own. The default therefore lands at
            // nMaterialBase, and index 0 below points at it.
            if (!Mesh.m_bHasMaterialList)
            {
                m_Materials.push_back(DefaultMaterial());
            }
            for (size_t t = 0; t < Mesh.m_Triangles.size() / 3; ++t)
            {
                m_MaterialIndexes.push_back(nMaterialBase +
                                            (Mesh.m_bHasMaterialList ? Mesh.m_MaterialIndexes[t] : 0));
            }
        }
    }
    // The merged mesh has a list if any input had one.
    m_bHasMaterialList = bAnyMaterials;
}

// For each material, looks for an equal one earlier in the array. On a match, faces using it move
// to the earlier one, the last live material moves into its slot, and faces using the last one
// follow it. j is not advanced, so the moved-in material is checked too. Example: [A, B, A, C]
// matches at j = 2; index 2 becomes 0, C moves to slot 2, index 3 becomes 2, leaving [A, B, C].
void IntermediateMeshData::MergeIdenticalMaterials()
{
    size_t nLive = m_Materials.size();
    size_t j = 1;
    while (j < nLive)
    {
        bool bMerged = false;
        for (size_t k = 0; k < j; ++k)
        {
            if (!m_Materials[k].SameAs(m_Materials[j]))
            {
                continue;
            }
            // When j is itself the last, the copy and the second remap change nothing.
            uint32_t const nLast = static_cast<uint32_t>(nLive - 1);
            for (uint32_t& nIndex : m_MaterialIndexes)
            {
                nIndex = nIndex == j ? static_cast<uint32_t>(k) : nIndex;
            }
            m_Materials[j] = m_Materials[nLast];
            for (uint32_t& nIndex : m_MaterialIndexes)
            {
                nIndex = nIndex == nLast ? static_cast<uint32_t>(j) : nIndex;
            }
            --nLive;
            bMerged = true;
            break;
        }
        if (!bMerged)
        {
            ++j;
        }
    }
    m_Materials.resize(nLive);
}

// Groups triangles by material. For each material in order, matching triangles are swapped to the
// front of the unsorted tail, carrying their normal indices and material index along. This costs
// one pass per material, and the order within a group can change.
void IntermediateMeshData::CreateMeshSubsets()
{
    if (!m_bHasMaterialList)
    {
        return;
    }
    size_t const nTriangles = m_Triangles.size() / 3;
    size_t nUnsorted = 0;
    // One count per material, including materials that no triangle uses.
    m_SubsetFaceCounts.assign(m_Materials.size(), 0);
    for (size_t i = 0; i < m_Materials.size(); ++i)
    {
        for (size_t t = nUnsorted; t < nTriangles; ++t)
        {
            if (m_MaterialIndexes[t] != i)
            {
                continue;
            }
            for (size_t c = 0; c < 3; ++c)
            {
                std::swap(m_Triangles[3 * t + c], m_Triangles[3 * nUnsorted + c]);
                std::swap(m_TriangleNormals[3 * t + c], m_TriangleNormals[3 * nUnsorted + c]);
            }
            std::swap(m_MaterialIndexes[t], m_MaterialIndexes[nUnsorted]);
            ++nUnsorted;
            ++m_SubsetFaceCounts[i];
        }
    }
    // Without a material list nothing is grouped, and m_bHasSubsets stays false.
    m_bHasSubsets = true;
    m_MaterialIndexes.clear();
}

// Drops materials with zero triangles together with their counts. Order is kept, so each count
// still matches its material and the triangle groups stay in the same sequence.
void IntermediateMeshData::RemoveUnusedMaterials()
{
    if (!m_bHasSubsets)
    {
        MeshLoadLine("Not enough data to remove unused materials, create subsets first");
        return;
    }
    size_t nKept = 0;
    for (size_t i = 0; i < m_Materials.size(); ++i)
    {
        if (m_SubsetFaceCounts[i] == 0)
        {
            continue;
        }
        if (nKept != i)
        {
            m_Materials[nKept] = std::move(m_Materials[i]);
            m_SubsetFaceCounts[nKept] = m_SubsetFaceCounts[i];
        }
        ++nKept;
    }
    m_Materials.resize(nKept);
    m_SubsetFaceCounts.resize(nKept);
}

// A Mesh object and the transform in effect where the walk found it.
struct SFoundMesh
{
    IDirectXFileData* pMesh;
    D3DXMATRIX Matrix;
};

// Walks an object tree, collecting meshes together with the transform in effect at each. It throws
// on too many visits over the whole file or too deep a path.
void ProcessRecursivelyXFrameHierarchy(IDirectXFileData* pObject, D3DXMATRIX& Matrix, std::vector<SFoundMesh>& Found,
                                       uint32_t& nVisits, int32_t nDepth)
{
    if (++nVisits > kMaxWalkVisits || nDepth > kXFileMaxObjectDepth)
    {
        Fail();
    }
    std::string const Name = TemplateNameOf(pObject);
    if (Name == "FrameTransformMatrix")
    {
        DWORD nSize = 0;
        void* pValue = nullptr;
        // The data must hold 16 floats, which is 64 bytes.
        if (pObject->GetData(nullptr, &nSize, &pValue) != 0 || nSize < 64)
        {
            Fail();
        }
        D3DXMATRIX const Transform(static_cast<float const*>(pValue));
        D3DXMATRIX const Outer = Matrix;
        // Applies the local transform first, then the outer one. The result replaces the caller's
        // matrix, which is the parent's Inner copy. Later siblings and their children see it,
        // while the parent's own matrix stays unchanged.
        D3DXMatrixMultiply(&Matrix, &Transform, &Outer);
        return;
    }
    if (Name == "Mesh")
    {
        // Its children are not walked here; ReadMeshIn reads them later.
        Found.push_back({pObject, Matrix});
        return;
    }
    // An animation names the frames it moves by reference; those frames are
    // walked where the hierarchy holds them, not again under the animation.
    bool const bAnimation = Name == "AnimationSet" || Name == "Animation";
    auto* const pObjectImp = static_cast<IDirectXFileDataImp*>(pObject);
    // All children share one copy, so a transform affects what follows it within this object and
    // nothing outside it.
    D3DXMATRIX Inner = Matrix;
    IDirectXFileObject* pChild = nullptr;
    HRESULT nResult = 0;
    while ((nResult = pObject->GetNextObject(&pChild)) == 0)
    {
        if (bAnimation && pObjectImp->LastChildIsReference())
        {
            continue;
        }
        ProcessRecursivelyXFrameHierarchy(static_cast<IDirectXFileData*>(pChild), Inner, Found, nVisits, nDepth + 1);
    }
    // Any ending other than running out of children fails the load.
    if (nResult != DXFILEERR_NOMOREOBJECTS)
    {
        Fail();
    }
}

// Releases the reader's objects however the load ends.
struct SXFileHolder
{
    // Releases the enumerator before the file it came from.
    IDirectXFile* pFile = nullptr;
    IDirectXFileEnumObject* pEnum = nullptr;
    ~SXFileHolder()
    {
        if (pEnum != nullptr)
        {
            pEnum->Release();
        }
        if (pFile != nullptr)
        {
            pFile->Release();
        }
    }
};
} // namespace

// Options are not read. The device is stored before it is checked. A null path reads as empty and
// so fails the extension check.
void ID3DXMeshImp::LoadFile(char const* pPath, DWORD, IDirect3DDevice9* pDevice)
{
    m_pDevice = pDevice;
    if (pDevice == nullptr)
    {
        Fail("no 3d device given");
    }
    // Backslashes become forward slashes before the extension is found.
    std::string Path(pPath != nullptr ? pPath : "", pPath != nullptr ? strnlen(pPath, kMaxPath) : 0);
    for (char& c : Path)
    {
        c = c == '\\' ? '/' : c;
    }
    size_t const nDot = Path.rfind('.');
    // At most three characters may follow the last dot. For 'model.x' the difference is 2 and
    // passes; for 'model.mesh' it is 5 and fails. A dot inside a directory name can leave a slash
    // in the extension, which then fails as unknown.
    if (nDot == std::string::npos || Path.size() - nDot > 4)
    {
        Fail("no file extension to check");
    }
    std::string Extension = Path.substr(nDot + 1);
    for (char& c : Extension)
    {
        // ASCII lowercasing only, so '.X' and '.3DS' match.
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    if (Extension == "3ds")
    {
        // A .3ds path succeeds with no buffers created and no faces.
        return;
    }
    if (Extension != "x")
    {
        Fail("file etension not known");
    }
    LoadFile_x(Path);
}

void ID3DXMeshImp::LoadFile_x(std::string const& Path)
{
    // The reader lives only in this inner block, so its objects are released before the merged
    // mesh is turned into buffers. Every read of file data happens inside the block.
    std::vector<std::unique_ptr<IntermediateMeshData>> Meshes;
    {
        SXFileHolder Reader;
        if (DirectXFileCreate(&Reader.pFile) != 0 ||
            static_cast<IDirectXFileImp*>(Reader.pFile)->RegisterDefaultTemplates() != 0 ||
            Reader.pFile->CreateEnumObject(const_cast<char*>(Path.c_str()), DXFILELOAD_FROMFILE, &Reader.pEnum) != 0)
        {
            Fail();
        }
        std::vector<SFoundMesh> Found;
        uint32_t nVisits = 0;
        IDirectXFileData* pObject = nullptr;
        HRESULT nResult = 0;
        // Each top-level object starts from the identity matrix, while the visit count spans the
        // whole file.
        while ((nResult = Reader.pEnum->GetNextDataObject(&pObject)) == 0)
        {
            D3DXMATRIX Identity;
            D3DXMatrixIdentity(&Identity);
            ProcessRecursivelyXFrameHierarchy(pObject, Identity, Found, nVisits, 0);
        }
        if (nResult != DXFILEERR_NOMOREOBJECTS)
        {
            Fail();
        }
        if (Found.empty())
        {
            std::string const Text = "No meshes in file '" + Path + "' in LoadFile_x()";
            MeshLoadLine(Text.c_str());
            Fail();
        }
        // Each mesh is read, triangulated and moved into world space before merging.
        for (SFoundMesh const& Mesh : Found)
        {
            auto pData = std::make_unique<IntermediateMeshData>();
            pData->ReadMeshIn(Mesh.pMesh);
            pData->PreprocessAndTriangulizeFaces();
            pData->TransformVerticesAndNormals(Mesh.Matrix);
            Meshes.push_back(std::move(pData));
        }
    }
    std::unique_ptr<IntermediateMeshData> pMerged;
    // A single mesh skips merging and keeps its own material flag.
    if (Meshes.size() == 1)
    {
        pMerged = std::move(Meshes[0]);
    }
    else
    {
        pMerged = std::make_unique<IntermediateMeshData>();
        pMerged->MergeFromMeshes(Meshes);
    }
    Meshes.clear();
    IntermediateMeshData& Mesh = *pMerged;
    Mesh.MergeIdenticalMaterials();
    Mesh.CreateMeshSubsets();
    Mesh.RemoveUnusedMaterials();

    // The materials, followed by their texture names.
    size_t nBytes = Mesh.m_Materials.size() * sizeof(D3DXMATERIAL);
    // Example: two materials, one with texture 'a.bmp', need 2 * sizeof(D3DXMATERIAL) + 6 bytes.
    for (SMaterial const& Material : Mesh.m_Materials)
    {
        nBytes += Material.bHasTexture ? Material.Texture.size() + 1 : 0;
    }
    // The size must fit a DWORD. On failure the member is cleared so nothing dangles.
    if (nBytes > 0xFFFFFFFFu || D3DXCreateBuffer(static_cast<DWORD>(nBytes), &m_pMaterialsBuffer) != 0)
    {
        m_pMaterialsBuffer = nullptr;
        Fail();
    }
    auto* const pMaterials = static_cast<D3DXMATERIAL*>(m_pMaterialsBuffer->GetBufferPointer());
    // Names are packed right after the array, each with its terminator.
    char* pNames = reinterpret_cast<char*>(pMaterials + Mesh.m_Materials.size());
    for (size_t i = 0; i < Mesh.m_Materials.size(); ++i)
    {
        pMaterials[i].MatD3D = Mesh.m_Materials[i].Material;
        pMaterials[i].pTextureFilename = nullptr;
        if (Mesh.m_Materials[i].bHasTexture)
        {
            std::memcpy(pNames, Mesh.m_Materials[i].Texture.c_str(), Mesh.m_Materials[i].Texture.size() + 1);
            pMaterials[i].pTextureFilename = pNames;
            pNames += Mesh.m_Materials[i].Texture.size() + 1;
        }
    }
    size_t const nTriangles = Mesh.m_Triangles.size() / 3;
    uint64_t const nCorners = static_cast<uint64_t>(nTriangles) * 3;
    bool const bTextured = !Mesh.m_TexCoords.empty();
    // Textured vertices add a (u, v) pair at byte 24, matching m_nVertexSize.
    uint32_t const nFVF = bTextured ? (D3DFVF_XYZ | D3DFVF_NORMAL | 0x100) : (D3DFVF_XYZ | D3DFVF_NORMAL);
    m_nVertexSize = bTextured ? 32 : 24;
    m_nFaces = static_cast<uint32_t>(nTriangles);
    // Zero when the file has no material list.
    m_nSubsets = static_cast<uint32_t>(Mesh.m_Materials.size());
    // Subsets follow the grouped triangle order, so each entry's first face is the sum of the
    // counts before it.
    if (Mesh.m_bHasSubsets)
    {
        uint32_t nFirst = 0;
        for (uint32_t nCount : Mesh.m_SubsetFaceCounts)
        {
            m_AttributeTable.push_back({nFirst, nCount});
            nFirst += nCount;
        }
    }
    // The byte size must fit UINT, the type the device calls take.
    if (nCorners * m_nVertexSize > 0xFFFFFFFFu)
    {
        Fail("vert buf alloc fail");
    }
    // Vertices are not shared. Each corner gets its own 24- or 32-byte vertex, copied from its
    // position, its normal and the texture coordinates of its position index.
    HRESULT nResult = m_pDevice->CreateVertexBuffer(static_cast<UINT>(nCorners * m_nVertexSize), 0, nFVF,
                                                    D3DPOOL_DEFAULT, &m_pVertexBuffer, nullptr);
    if (nResult != 0)
    {
        m_pVertexBuffer = nullptr;
        // The device's result code is carried in the exception.
        throw osExcept("vert buf alloc fail", nResult, __FILE__, __LINE__);
    }
    void* pLocked = nullptr;
    if (m_pVertexBuffer->Lock(0, static_cast<UINT>(nCorners * m_nVertexSize), &pLocked, 0) != 0)
    {
        Fail("vertex buf lock fail");
    }
    auto* pVertex = static_cast<uint8_t*>(pLocked);
    for (size_t c = 0; c < nCorners; ++c)
    {
        uint32_t const nPosition = Mesh.m_Triangles[c];
        std::memcpy(pVertex, &Mesh.m_Positions[nPosition], 12);
        std::memcpy(pVertex + 12, &Mesh.m_Normals[Mesh.m_TriangleNormals[c]], 12);
        if (bTextured)
        {
            std::memcpy(pVertex + 24, &Mesh.m_TexCoords[nPosition], 8);
        }
        pVertex += m_nVertexSize;
    }
    m_pVertexBuffer->Unlock();

    // Past 65,535 corners the indices take 32 bits rather than wrapping.
    bool const b32 = nCorners > kMaxCorners16;
    nResult = m_pDevice->CreateIndexBuffer(static_cast<UINT>(nCorners * (b32 ? 4 : 2)), 0,
                                           b32 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_DEFAULT, &m_pIndexBuffer,
                                           nullptr);
    if (nResult != 0)
    {
        m_pIndexBuffer = nullptr;
        throw osExcept("index buf alloc fail", nResult, __FILE__, __LINE__);
    }
    if (m_pIndexBuffer->Lock(0, static_cast<UINT>(nCorners * (b32 ? 4 : 2)), &pLocked, 0) != 0)
    {
        Fail("index buf lock fail");
    }
    // Indices simply count 0, 1, 2, and so on, since corners are already in draw order. For
    // example, 70,000 corners take 32-bit indices, which is 280,000 bytes.
    for (uint32_t c = 0; c < nCorners; ++c)
    {
        if (b32)
        {
            static_cast<uint32_t*>(pLocked)[c] = c;
        }
        else
        {
            static_cast<uint16_t*>(pLocked)[c] = static_cast<uint16_t>(c);
        }
    }
    m_pIndexBuffer->Unlock();
}
} // namespace Mvask

// Builds a mesh from a .x file. The effect-instances pointer is not written, and every failure
// returns kKitFailure.
HRESULT D3DXLoadMeshFromXA(char const* pFilename, DWORD Options, IDirect3DDevice9* pD3DDevice,
                           ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials, ID3DXBuffer**, DWORD* pNumMaterials,
                           ID3DXMesh** ppMesh)
{
    if (ppMesh == nullptr)
    {
        // With nowhere to put the mesh, nothing is loaded.
        return Mvask::kKitFailure;
    }
    auto* const pMesh = new Mvask::ID3DXMeshImp();
    try
    {
        pMesh->LoadFile(pFilename, Options, pD3DDevice);
    }
    catch (std::exception const&)
    {
        *ppMesh = nullptr;
        // Released rather than deleted, since the destructor is private.
        pMesh->Release();
        return Mvask::kKitFailure;
    }
    // After a .x load this is one per kept material.
    if (pNumMaterials != nullptr)
    {
        *pNumMaterials = pMesh->GetSubsetCount();
    }
    // Each buffer handed out gets its own reference, so the caller releases it independently of
    // the mesh.
    if (ppMaterials != nullptr)
    {
        *ppMaterials = pMesh->getMaterialsBuf();
        if (*ppMaterials != nullptr)
        {
            (*ppMaterials)->AddRef();
        }
    }
    // AddRef runs only when a buffer actually came back.
    if (ppAdjacency != nullptr)
    {
        *ppAdjacency = pMesh->getAdjacencyBuf();
        if (*ppAdjacency != nullptr)
        {
            (*ppAdjacency)->AddRef();
        }
    }
    *ppMesh = pMesh;
    return 0;
}
