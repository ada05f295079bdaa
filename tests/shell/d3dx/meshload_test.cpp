// Loading meshes from .x files: subsets, materials, triangulation, transforms and refused models.
#include "meshsupport.h"
#include "xfilesupport.h"

#include "shell/d3d9/d3dxbuffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace Mvask
{
namespace
{
// The results of one load; nMaterials starts at a value no test expects, so a loader that never
// writes it would show.
struct SLoaded
{
    HRESULT nResult = 0;
    ID3DXMeshImp* pMesh = nullptr;
    ID3DXBuffer* pMaterials = nullptr;
    ID3DXBuffer* pAdjacency = nullptr;
    DWORD nMaterials = 0xBAD;
    // Everything the loader printed to stderr during the call.
    std::string Errors;

    D3DXMATERIAL const* Material(size_t i) const
    {
        // Points at material i of the materials buffer; it needs a successful load and i below
        // nMaterials.
        return static_cast<D3DXMATERIAL const*>(pMaterials->GetBufferPointer()) + i;
    }
    // The vertices of the loaded mesh: three per triangle, in triangle order.
    std::vector<float> Vertices() const
    {
        void* pData = nullptr;
        EXPECT_EQ(pMesh->LockVertexBuffer(0, &pData), 0);
        // The whole buffer as floats, vertex count * stride / 4: with a 32-byte stride, vertex k
        // starts at float 8k.
        size_t const nFloats = pMesh->GetNumVertices() * pMesh->GetVertexSize() / 4;
        std::vector<float> Result(static_cast<float const*>(pData), static_cast<float const*>(pData) + nFloats);
        pMesh->UnlockVertexBuffer();
        return Result;
    }
};

// Every load is kept in m_Loaded until TearDown, which releases the materials, adjacency and mesh
// of each one.
class MeshLoad : public meshtest::CMeshDevice
{
protected:
    void TearDown() override
    {
        for (SLoaded& Loaded : m_Loaded)
        {
            if (Loaded.pMaterials != nullptr)
            {
                Loaded.pMaterials->Release();
            }
            if (Loaded.pAdjacency != nullptr)
            {
                Loaded.pAdjacency->Release();
            }
            if (Loaded.pMesh != nullptr)
            {
                Loaded.pMesh->Release();
            }
        }
        meshtest::CMeshDevice::TearDown();
    }
    SLoaded& Load(std::string const& Path)
    {
        SLoaded Loaded;
        // The out pointer starts non-null so Load can check that a failed load sets it to null.
        ID3DXMesh* pMesh = reinterpret_cast<ID3DXMesh*>(this);
        // Stderr is captured around the call only, so the loader's messages land in Errors instead
        // of the console.
        testing::internal::CaptureStderr();
        Loaded.nResult = D3DXLoadMeshFromXA(Path.c_str(), 0, m_pDevice, &Loaded.pAdjacency, &Loaded.pMaterials,
                                            nullptr, &Loaded.nMaterials, &pMesh);
        Loaded.Errors = testing::internal::GetCapturedStderr();
        Loaded.pMesh = static_cast<ID3DXMeshImp*>(pMesh);
        // A failed load must hand back a null mesh; pMesh is cleared either way, so TearDown never
        // releases anything for that load.
        if (Loaded.nResult != 0)
        {
            EXPECT_EQ(pMesh, nullptr) << Path;
            Loaded.pMesh = nullptr;
        }
        // m_Loaded is a vector, so the returned reference stays valid only until the next Load
        // pushes an entry and possibly reallocates; each test uses a result before loading again.
        m_Loaded.push_back(Loaded);
        return m_Loaded.back();
    }
    // Loads one of the models kept with the tests, by file name.
    SLoaded& LoadModel(char const* pName) { return Load(xtest::ModelPath(pName)); }
    SLoaded& LoadText(std::string const& Name, std::string const& Body)
    {
        // Writes Body after the text .x header and loads the file.
        return Load(xtest::WriteTestFile(Name, "xof 0303txt 0032\n" + Body));
    }
    std::vector<SLoaded> m_Loaded;
};

// A text model of n triangles in a row, each with its own three vertices.
std::string Strip(uint32_t nTriangles)
{
    // Vertex list of 3n vertices: triangle t uses (t, 0, 0), (t + 1, 0, 0) and (t, 1, 0), so it
    // covers x t to t + 1 in the plane z 0. Entries end with a comma, the last with a semicolon.
    std::string Text = "Mesh {\n" + std::to_string(nTriangles * 3) + ";\n";
    for (uint32_t t = 0; t < nTriangles; ++t)
    {
        Text += std::to_string(t) + ";0;0;, " + std::to_string(t + 1) + ";0;0;, " + std::to_string(t) + ";1;0;" +
                (t + 1 < nTriangles ? ",\n" : ";\n");
    }
    // Face list: triangle t joins vertices 3t, 3t + 1 and 3t + 2; two triangles give "3;0,1,2;,"
    // and "3;3,4,5;;".
    Text += std::to_string(nTriangles) + ";\n";
    for (uint32_t t = 0; t < nTriangles; ++t)
    {
        Text += "3;" + std::to_string(3 * t) + "," + std::to_string(3 * t + 1) + "," + std::to_string(3 * t + 2) +
                (t + 1 < nTriangles ? ";,\n" : ";;\n");
    }
    // One normal, (0, 0, 1), used by every face three times over, because the loader refuses faces
    // without normals.
    Text += "MeshNormals { 1; 0;0;1;; " + std::to_string(nTriangles) + ";\n";
    for (uint32_t t = 0; t < nTriangles; ++t)
    {
        Text += std::string("3;0,0,0;") + (t + 1 < nTriangles ? "," : ";");
    }
    Text += " }\n}\n";
    return Text;
}
} // namespace

TEST_F(MeshLoad, FacesSortIntoSubsetsByMaterial)
{
    // Faces are regrouped by material so each subset is one run of faces: subset 0 holds one face
    // from 0, and subset 1 two faces from 1.
    SLoaded& Loaded = LoadModel("materials_out_of_order.x");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    EXPECT_EQ(Loaded.nMaterials, 2u);
    std::vector<ID3DXMeshImp::SSubset> const& Table = Loaded.pMesh->GetAttributeTableEntries();
    ASSERT_EQ(Table.size(), 2u);
    EXPECT_EQ(Table[0].nFirstFace, 0u);
    EXPECT_EQ(Table[0].nFaceCount, 1u);
    EXPECT_EQ(Table[1].nFirstFace, 1u);
    EXPECT_EQ(Table[1].nFaceCount, 2u);
    std::vector<float> const Vertices = Loaded.Vertices();
    // With 8 floats a vertex, float 2 is vertex 0's z, float 8 * 3 + 2 is vertex 3's in face 1,
    // and 8 * 6 + 2 is vertex 6's in face 2.
    EXPECT_EQ(Vertices[2], 5.0f) << "subset 0 holds the file's second triangle";
    EXPECT_EQ(Vertices[8 * 3 + 2], 0.0f);
    EXPECT_EQ(Vertices[8 * 6 + 2], 9.0f);
    EXPECT_EQ(Loaded.Material(0)->MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(Loaded.Material(0)->MatD3D.Ambient.r, 1.0f);
    EXPECT_EQ(Loaded.Material(1)->MatD3D.Power, 20.0f);
    EXPECT_EQ(Loaded.Material(1)->MatD3D.Emissive.b, 0.3f);
    EXPECT_EQ(Loaded.Material(1)->MatD3D.Emissive.a, 0.0f);
    EXPECT_EQ(Loaded.Material(1)->MatD3D.Specular.a, 0.0f);
    // The same format and 32-byte stride that D3DXCreateMeshFVF gives in the mesh tests.
    EXPECT_EQ(Loaded.pMesh->GetFVF(), 0x112u);
    EXPECT_EQ(Loaded.pMesh->GetVertexSize(), 32u);
    ASSERT_NE(Loaded.pAdjacency, nullptr);
    EXPECT_EQ(Loaded.pAdjacency->GetBufferSize(), 0u);

    m_pDevice->SetFVF(0x112);
    m_Recording.Clear();
    // Subset 1's draw starts after subset 0's three vertices; subset 5, past the two-entry table,
    // draws the same as a mesh with no table, all 9.
    EXPECT_EQ(Loaded.pMesh->DrawSubset(0), 0);
    EXPECT_EQ(Loaded.pMesh->DrawSubset(1), 0);
    EXPECT_EQ(Loaded.pMesh->DrawSubset(5), 0);
    EXPECT_EQ(Loaded.pMesh->GetNumVertices(), 9u);
    std::vector<meshtest::SDraw> const Expected = {{0, 3}, {6, 6}, {0, 9}};
    EXPECT_EQ(meshtest::Draws(m_Recording), Expected) << m_Recording.Text();
}

TEST_F(MeshLoad, UnusedMaterialsDropOut)
{
    // The material no face uses is removed, leaving two materials and two subsets.
    SLoaded& Loaded = LoadModel("unused_material.x");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    EXPECT_EQ(Loaded.nMaterials, 2u);
    EXPECT_EQ(Loaded.pMesh->GetAttributeTableEntries().size(), 2u);
    EXPECT_EQ(Loaded.Material(0)->MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(Loaded.Material(1)->MatD3D.Diffuse.b, 1.0f);
}

TEST_F(MeshLoad, IdenticalMaterialsMerge)
{
    // Equal materials merge into one, and its one subset holds both faces.
    SLoaded& Loaded = LoadModel("identical_materials.x");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    EXPECT_EQ(Loaded.nMaterials, 1u);
    ASSERT_EQ(Loaded.pMesh->GetAttributeTableEntries().size(), 1u);
    EXPECT_EQ(Loaded.pMesh->GetAttributeTableEntries()[0].nFaceCount, 2u);
    EXPECT_STREQ(Loaded.Material(0)->pTextureFilename, "stone.dds");
    EXPECT_EQ(Loaded.pMesh->GetFVF(), 0x112u);
    std::vector<float> const Vertices = Loaded.Vertices();
    // The fourth vertex of the second triangle is (1, 1) with coordinates (1, 1).
    EXPECT_EQ(Vertices[8 * 5 + 0], 1.0f);
    // Float 8 * 5 is vertex 5's x, and floats 8 * 5 + 6 and 8 * 5 + 7 are its texture coordinates,
    // which follow position and normal.
    EXPECT_EQ(Vertices[8 * 5 + 6], 1.0f);
    EXPECT_EQ(Vertices[8 * 5 + 7], 1.0f);
}

TEST_F(MeshLoad, QuadsBecomeFans)
{
    SLoaded& Loaded = LoadModel("quad_face.x");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    // The one four-corner face splits into two triangles, (0, 1, 2) and (0, 2, 3).
    EXPECT_EQ(Loaded.pMesh->GetNumFaces(), 2u);
    std::vector<float> const Vertices = Loaded.Vertices();
    // Corners (0, 1, 2) and (0, 2, 3): x, y of each corner.
    std::vector<float> Corners;
    // This model has 6 floats a vertex, so corner c's x and y are floats 6c and 6c + 1.
    for (size_t c = 0; c < 6; ++c)
    {
        Corners.push_back(Vertices[6 * c]);
        Corners.push_back(Vertices[6 * c + 1]);
    }
    std::vector<float> const Expected = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    EXPECT_EQ(Corners, Expected);
    EXPECT_EQ(Loaded.pMesh->GetAttributeTableEntries()[0].nFaceCount, 2u) << "both take the quad's material";
}

TEST_F(MeshLoad, FacesNeedNormals)
{
    SLoaded& Loaded = LoadModel("no_normals.x");
    // Missing normals fail the whole load with -2020, an error on stderr and no materials buffer.
    EXPECT_EQ(Loaded.nResult, -2020);
    EXPECT_NE(Loaded.Errors.find("Error: not all faces have normals!"), std::string::npos);
    EXPECT_EQ(Loaded.pMaterials, nullptr);
}

TEST_F(MeshLoad, WithoutTextureCoordinatesTheFormatIsSmallerAndNamesGo)
{
    SLoaded& Loaded = LoadModel("no_texture_coords.x");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    // Without texture coordinates the format loses its coordinate pair, leaving 0x12 and 24 bytes,
    // and the texture name is null rather than empty.
    EXPECT_EQ(Loaded.pMesh->GetFVF(), 0x12u);
    EXPECT_EQ(Loaded.pMesh->GetVertexSize(), 24u);
    EXPECT_EQ(Loaded.Material(0)->pTextureFilename, nullptr);
    // Normals are normalised even without a transform.
    EXPECT_EQ(Loaded.Vertices()[5], 1.0f);
}

TEST_F(MeshLoad, WithoutMaterialListEveryFaceIsDrawn)
{
    // With no material list there are no materials and no table, a warning goes to stderr, and any
    // subset, here 3, draws all 6 vertices.
    SLoaded& Loaded = LoadModel("no_material_list.x");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    EXPECT_EQ(Loaded.nMaterials, 0u);
    EXPECT_TRUE(Loaded.pMesh->GetAttributeTableEntries().empty());
    EXPECT_NE(Loaded.Errors.find("Not enough data to remove unused materials, create subsets first"),
              std::string::npos);
    m_pDevice->SetFVF(0x112);
    m_Recording.Clear();
    Loaded.pMesh->DrawSubset(3);
    std::vector<meshtest::SDraw> const Expected = {{0, 6}};
    EXPECT_EQ(Loaded.pMesh->GetNumVertices(), 6u);
    EXPECT_EQ(meshtest::Draws(m_Recording), Expected) << m_Recording.Text();
}

TEST_F(MeshLoad, FrameMatricesApplyToMeshesAfterThem)
{
    SLoaded& Loaded = LoadModel("matrix_after_mesh.x");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    ASSERT_EQ(Loaded.pMesh->GetNumFaces(), 2u);
    std::vector<float> const Vertices = Loaded.Vertices();
    // The first triangle stays at the origin, while the second, whose vertex 3 starts at float 18
    // with 6 floats a vertex, lands at (10, 20, 30).
    EXPECT_EQ(Vertices[0], 0.0f);
    EXPECT_EQ(Vertices[2], 0.0f);
    EXPECT_EQ(Vertices[18 + 0], 10.0f);
    EXPECT_EQ(Vertices[18 + 1], 20.0f);
    EXPECT_EQ(Vertices[18 + 2], 30.0f);
    EXPECT_EQ(Vertices[18 + 5], 1.0f) << "a translation leaves normals";
}

TEST_F(MeshLoad, AMeshReachedTwiceLoadsTwice)
{
    SLoaded& Loaded = LoadModel("mesh_reached_twice.x");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    // The one mesh reached from two places is loaded both times, giving 2 faces.
    EXPECT_EQ(Loaded.pMesh->GetNumFaces(), 2u);
}

TEST_F(MeshLoad, AnimationsNameFramesWithoutLoadingTheirMeshesAgain)
{
    // The frame is reached from the top, from two animations of a set and
    // from another frame; only the frame's own place and the frame
    // reference count, so the one triangle loads twice, not four times.
    SLoaded& Loaded = LoadText("animated_frame.x", "Frame Body {\n" + Strip(1) +
                                                       "}\n"
                                                       "AnimationSet Walk {\n"
                                                       " Animation { { Body } AnimationOptions { 0; 1; } }\n"
                                                       " Animation { AnimationOptions { 1; 0; } { Body } }\n"
                                                       "}\n"
                                                       "Frame Holder { { Body } }\n");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    EXPECT_EQ(Loaded.pMesh->GetNumFaces(), 2u);
    // Without the frame reference, the animations alone add nothing.
    SLoaded& Single = LoadText("animated_frame_once.x", "Frame Body {\n" + Strip(3) +
                                                            "}\n"
                                                            "AnimationSet { Animation { { Body } } }\n");
    ASSERT_EQ(Single.nResult, 0) << Single.Errors;
    EXPECT_EQ(Single.pMesh->GetNumFaces(), 3u);
}

TEST_F(MeshLoad, ASharedMaterialGivesItsTextureOnce)
{
    SLoaded& Loaded = LoadModel("shared_texture_material.x");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    ASSERT_EQ(Loaded.nMaterials, 2u);
    // Only the first material carries the texture name; the second gets null.
    EXPECT_STREQ(Loaded.Material(0)->pTextureFilename, "stone.dds");
    EXPECT_EQ(Loaded.Material(1)->pTextureFilename, nullptr);
}

TEST_F(MeshLoad, MaterialListsWithStrangersAndExtras)
{
    // One material and one face, then a Frame, which is reported and skipped, and a second
    // Material past the stated count, which is reported and dropped; the first material's blue of
    // 0.75 survives.
    SLoaded& Loaded = LoadText("material_list_with_extras.x",
                               "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
                               " MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }\n"
                               " MeshMaterialList { 1; 1; 0;;\n"
                               "  Frame stranger { }\n"
                               "  Material { 0.25;0.5;0.75;1.0;; 2.0; 0;0;0;; 0;0;0;; }\n"
                               "  Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; }\n"
                               " }\n}\n");
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    EXPECT_NE(Loaded.Errors.find("Unrecognized material list child: 'Frame'"), std::string::npos);
    EXPECT_NE(Loaded.Errors.find("Warning: Too many materials in material list!!!"), std::string::npos);
    ASSERT_EQ(Loaded.nMaterials, 1u);
    EXPECT_EQ(Loaded.Material(0)->MatD3D.Diffuse.b, 0.75f);
}

TEST_F(MeshLoad, ExtensionsDecide)
{
    // An upper-case copy in the output folder, then loaded through a path with backslashes: the
    // extension is matched regardless of case, and the backslash path loads.
    std::string const Upper = (std::filesystem::path(RZ5_TEST_OUTPUT_DIR) / "xfiles" / "QUAD.X").string();
    std::filesystem::create_directories(std::filesystem::path(Upper).parent_path());
    std::filesystem::copy_file(xtest::ModelPath("quad_face.x"), Upper,
                               std::filesystem::copy_options::overwrite_existing);
    std::string Windows = Upper;
    for (char& c : Windows)
    {
        c = c == '/' ? '\\' : c;
    }
    EXPECT_EQ(Load(Windows).nResult, 0);

    // A .3DS name succeeds with one material, green 1 and an empty texture name, and a mesh whose
    // DrawSubset(0) returns D3DERR_INVALIDCALL.
    SLoaded& Studio = Load("models\\ship.3DS");
    ASSERT_EQ(Studio.nResult, 0);
    EXPECT_EQ(Studio.nMaterials, 1u);
    EXPECT_STREQ(Studio.Material(0)->pTextureFilename, "");
    EXPECT_EQ(Studio.Material(0)->MatD3D.Diffuse.g, 1.0f);
    EXPECT_EQ(Studio.pMesh->DrawSubset(0), D3DERR_INVALIDCALL);

    // Another extension, no extension, a longer one and a missing .x file all fail with -2020, as
    // do a null device and a null mesh out pointer below.
    EXPECT_EQ(Load("model.obj").nResult, -2020);
    EXPECT_EQ(Load("model").nResult, -2020);
    EXPECT_EQ(Load("model.xfile").nResult, -2020);
    EXPECT_EQ(Load("missing.x").nResult, -2020);
    ID3DXMesh* pMesh = nullptr;
    EXPECT_EQ(D3DXLoadMeshFromXA(xtest::ModelPath("quad_face.x").c_str(), 0, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, &pMesh),
              -2020);
    EXPECT_EQ(D3DXLoadMeshFromXA(xtest::ModelPath("quad_face.x").c_str(), 0, m_pDevice, nullptr, nullptr, nullptr,
                                 nullptr, nullptr),
              -2020);
}

TEST_F(MeshLoad, BinaryFilesLoadLikeText)
{
    // The calls nest like the text format: Frame holds FrameTransformMatrix and Mesh, and Mesh
    // holds MeshNormals, MeshTextureCoords and MeshMaterialList, with a Material and its
    // TextureFilename inside the list.
    xtest::CBinaryX Bin;
    Bin.Name("Frame").Open();
    // A uniform scale of 2.
    Bin.Name("FrameTransformMatrix").Open().Floats({2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1}).Close();
    Bin.Name("Mesh").Open().Integers({4}).Floats({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0});
    // One face of four indices, 0 to 3.
    Bin.Integers({1, 4, 0, 1, 2, 3});
    Bin.Name("MeshNormals").Open().Integers({1}).Floats({0, 0, 1}).Integers({1, 4, 0, 0, 0, 0}).Close();
    Bin.Name("MeshTextureCoords").Open().Integers({4}).Floats({0, 0, 1, 0, 1, 1, 0, 1}).Close();
    Bin.Name("MeshMaterialList").Open().Integers({1, 1, 0});
    // Face colour 1, 1, 1, 1, power 3, and zero specular and emissive colours.
    Bin.Name("Material").Open().Floats({1, 1, 1, 1, 3, 0, 0, 0, 0, 0, 0});
    Bin.Name("TextureFilename").Open().String("wood.dds").Close().Close();
    // These three Close calls end MeshMaterialList, Mesh and Frame.
    Bin.Close().Close().Close();
    SLoaded& Loaded = Load(xtest::WriteTestFile("binary_scaled_quad.x", Bin.Bytes()));
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    EXPECT_EQ(Loaded.pMesh->GetNumFaces(), 2u);
    EXPECT_EQ(Loaded.pMesh->GetFVF(), 0x112u);
    EXPECT_STREQ(Loaded.Material(0)->pTextureFilename, "wood.dds");
    std::vector<float> const Vertices = Loaded.Vertices();
    // Vertex 2, (1, 1, 0), becomes (2, 2, 0) under the scale, and its normal comes back at length
    // 1.
    EXPECT_EQ(Vertices[8 * 2 + 0], 2.0f) << "the frame's scale applies";
    EXPECT_EQ(Vertices[8 * 2 + 1], 2.0f);
    EXPECT_EQ(Vertices[8 * 2 + 5], 1.0f) << "normals are normalised after the scale";
}

TEST_F(MeshLoad, ModelsTheDataCannotDescribeAreRefused)
{
    // One normal used by one triangle, for the cases that need a valid normal list.
    std::string const Normals = " MeshNormals { 1; 0;0;1;; 1; 3;0,0,0;; }\n";
    struct SCase
    {
        char const* name;
        std::string body;
    };
    // Each body breaks one rule: an index past its list, a face of two corners, fewer texture
    // coordinates than vertices, material counts that do not match, a Frame inside a Material, no
    // Mesh at all, or a second Mesh that declares three vertices but gives one.
    std::vector<SCase> const cases = {
        {"vertex_index_past_the_vertices.x", "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,3;;\n" + Normals + "}\n"},
        {"normal_index_past_the_normals.x",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n MeshNormals { 1; 0;0;1;; 1; 3;0,1,0;; }\n}\n"},
        {"face_of_two_corners.x",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 2;0,1;;\n MeshNormals { 1; 0;0;1;; 1; 2;0,0;; }\n}\n"},
        {"fewer_texture_coordinates.x",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n" + Normals + " MeshTextureCoords { 2; 0;0;, 1;0;; }\n}\n"},
        {"material_index_past_the_materials.x",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n" + Normals +
             " MeshMaterialList { 1; 1; 1;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }\n}\n"},
        {"too_few_materials.x",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n" + Normals +
             " MeshMaterialList { 2; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; } }\n}\n"},
        {"material_list_without_materials.x",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n" + Normals + " MeshMaterialList { 0; 0;; }\n}\n"},
        {"material_with_a_frame_child.x",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n" + Normals +
             " MeshMaterialList { 1; 1; 0;; Material { 1;1;1;1;; 0; 0;0;0;; 0;0;0;; Frame { } } }\n}\n"},
        {"no_mesh_at_all.x", "Frame { }\n"},
        {"vertex_count_beyond_the_vertices.x",
         "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n" + Normals + "}\nMesh { 3; 0;0;0;; 0;; }\n"},
    };
    // The cases load in order into an empty m_Loaded, so m_Loaded[i] is case i, which the message
    // checks below rely on.
    for (SCase const& c : cases)
    {
        SLoaded& Loaded = LoadText(c.name, c.body);
        EXPECT_EQ(Loaded.nResult, -2020) << c.name << "\n" << Loaded.Errors;
    }
    // Case 5 declares two materials but gives one, case 7 puts a Frame inside a Material, and case
    // 8 has no Mesh.
    EXPECT_NE(m_Loaded[5].Errors.find("Too few materials in material list!!!"), std::string::npos);
    EXPECT_NE(m_Loaded[7].Errors.find("Child of Material is not a texture!!! Add some code here"), std::string::npos);
    EXPECT_NE(m_Loaded[8].Errors.find("No meshes in file"), std::string::npos);
}

TEST_F(MeshLoad, CutModelsLoadOrAreRefused)
{
    std::ifstream File(xtest::ModelPath("materials_out_of_order.x"), std::ios::binary);
    std::string const Text((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
    int32_t nLoaded = 0;
    // Every cut from 16 bytes on, in steps of 5, must either load or fail with -2020, and the test
    // expects none to load.
    for (size_t n = 16; n < Text.size(); n += 5)
    {
        SLoaded& Loaded = Load(xtest::WriteTestFile("cut_model.x", Text.substr(0, n)));
        EXPECT_TRUE(Loaded.nResult == 0 || Loaded.nResult == -2020) << n;
        nLoaded += Loaded.nResult == 0 ? 1 : 0;
    }
    EXPECT_EQ(nLoaded, 0) << "no cut of the model is whole";
    // Byte changes inside the numbers and names of the model.
    uint32_t nState = 7;
    // 150 rounds, each changing one byte of a fresh copy of the model.
    for (int32_t nRound = 0; nRound < 150; ++nRound)
    {
        std::string Changed = Text;
        // A fixed linear congruential step starting from 7, so every run changes the same bytes.
        nState = nState * 1664525u + 1013904223u;
        // Bytes before offset 20 are never changed; the byte chosen from the upper bits becomes
        // one of the sixteen characters in the string, picked by bits 4 to 7 of the state.
        Changed[20 + (nState >> 8) % (Changed.size() - 20)] = "0123456789;,{}-9"[(nState >> 4) % 16];
        SLoaded& Loaded = Load(xtest::WriteTestFile("changed_model.x", Changed));
        EXPECT_TRUE(Loaded.nResult == 0 || Loaded.nResult == -2020);
    }
}

TEST_F(MeshLoad, LargeModelsTakeWideIndices)
{
    // 21846 triangles give 65538 vertices, past what 16-bit indices can reach, so the loader picks
    // 32-bit indices: 21846 * 3 * 4 = 262152 bytes.
    uint32_t const nTriangles = 21846;
    SLoaded& Loaded = LoadText("twenty_one_thousand_triangles.x", Strip(nTriangles));
    ASSERT_EQ(Loaded.nResult, 0) << Loaded.Errors;
    D3DINDEXBUFFER_DESC Desc{};
    Loaded.pMesh->GetIndexBufferObject()->GetDesc(&Desc);
    EXPECT_EQ(Desc.Format, D3DFMT_INDEX32);
    EXPECT_EQ(Desc.Size, nTriangles * 12u);
    void* pData = nullptr;
    ASSERT_EQ(Loaded.pMesh->LockIndexBuffer(0, &pData), 0);
    // The last index is 3 * 21846 - 1 = 65537, which only fits in 32 bits.
    EXPECT_EQ(static_cast<uint32_t const*>(pData)[nTriangles * 3 - 1], nTriangles * 3 - 1);
    Loaded.pMesh->UnlockIndexBuffer();
    // Picking the last triangle finds it past the 16-bit range.
    D3DXVECTOR3 const Position(nTriangles - 1 + 0.25f, 0.25f, -1.0f);
    D3DXVECTOR3 const Direction(0, 0, 1);
    BOOL bHit = 0;
    DWORD nFace = 0;
    ASSERT_EQ(D3DXIntersect(Loaded.pMesh, &Position, &Direction, &bHit, &nFace, nullptr, nullptr, nullptr, nullptr,
                            nullptr),
              0);
    EXPECT_EQ(bHit, 1);
    EXPECT_EQ(nFace, nTriangles - 1);

    // Three triangles, 9 vertices, stay with 16-bit indices.
    SLoaded& Small = LoadText("three_triangles.x", Strip(3));
    ASSERT_EQ(Small.nResult, 0);
    Small.pMesh->GetIndexBufferObject()->GetDesc(&Desc);
    EXPECT_EQ(Desc.Format, D3DFMT_INDEX16);
}
} // namespace Mvask
