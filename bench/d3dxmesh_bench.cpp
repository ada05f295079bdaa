// D3DX meshes: loading a 20,000-triangle model from text and binary .x files, adjacency and welding on 100,000 faces, and picking over 20,000 triangles.
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/d3dxbuffer.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/d3dx/mesh.h"
#include "support/standindevice.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace Mvask;

// A device over a recording without GL that keeps no lines.
class CBenchDevice
{
public:
    // m_pDevice is null if CreateWindowedDevice returns null; the destructor releases it only when
    // set, then clears the current context.
    CBenchDevice()
    {
        m_Recording.SetKeepLines(false);
        m_pDevice = support::CreateWindowedDevice(m_Direct3D, m_Window, 640, 480);
    }
    ~CBenchDevice()
    {
        if (m_pDevice != nullptr)
        {
            m_pDevice->Release();
        }
        SetCurrentContext(nullptr);
    }
    // Declaration order is construction order: m_Adapters before m_Direct3D and m_Card before
    // m_Recording, which take their addresses.
    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{640, 480, 32, 60}}};
    CScriptedGLCard m_Card;
    CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    IDirect3DImp m_Direct3D{&m_Adapters};
    IDirect3DDevice9* m_pDevice = nullptr;
};

// A grid of nColumns x nRows quads, two triangles each, in the x-y plane.
struct SGrid
{
    uint32_t nColumns;
    uint32_t nRows;
    // For kModel, 101 * 101 = 10201 vertices; for kLargeGrid, 251 * 201 = 50451.
    uint32_t VertexCount() const { return (nColumns + 1) * (nRows + 1); }
    // For kModel, 100 * 100 * 2 = 20000 faces; for kLargeGrid, 250 * 200 * 2 = 100000.
    uint32_t FaceCount() const { return nColumns * nRows * 2; }
    // Row-major index with nColumns + 1 vertices per row: in kModel, Vertex(1, 1) = 1 * 101 + 1 =
    // 102.
    uint32_t Vertex(uint32_t x, uint32_t y) const { return y * (nColumns + 1) + x; }
    // Returns 3 * FaceCount() indices, two triangles per quad in row-major quad order, both
    // sharing the diagonal from (x, y) to (x + 1, y + 1); the first quad of kModel gives 0, 1, 102
    // and 0, 102, 101.
    std::vector<uint32_t> Triangles() const
    {
        std::vector<uint32_t> Result;
        for (uint32_t y = 0; y < nRows; ++y)
        {
            for (uint32_t x = 0; x < nColumns; ++x)
            {
                Result.insert(Result.end(), {Vertex(x, y), Vertex(x + 1, y), Vertex(x + 1, y + 1)});
                Result.insert(Result.end(), {Vertex(x, y), Vertex(x + 1, y + 1), Vertex(x, y + 1)});
            }
        }
        return Result;
    }
};

// The 20,000-triangle model: 100 x 100 quads with normals, coordinates and two materials.
SGrid const kModel{100, 100};

std::string TextModel()
{
    // A header, a frame with an identity matrix, then the mesh's vertex, face, normal, coordinate
    // and material lists; list entries end in a comma except the last, which ends its list with a
    // semicolon.
    std::string Text = "xof 0303txt 0032\nFrame model {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; }\n";
    Text += " Mesh grid {\n  " + std::to_string(kModel.VertexCount()) + ";\n";
    for (uint32_t y = 0; y <= kModel.nRows; ++y)
    {
        for (uint32_t x = 0; x <= kModel.nColumns; ++x)
        {
            Text += "  " + std::to_string(x) + ".0;" + std::to_string(y) + ".0;0.5;" +
                    (kModel.Vertex(x, y) + 1 < kModel.VertexCount() ? ",\n" : ";\n");
        }
    }
    std::vector<uint32_t> const Triangles = kModel.Triangles();
    Text += "  " + std::to_string(kModel.FaceCount()) + ";\n";
    for (size_t t = 0; t < Triangles.size() / 3; ++t)
    {
        Text += "  3;" + std::to_string(Triangles[3 * t]) + "," + std::to_string(Triangles[3 * t + 1]) + "," +
                std::to_string(Triangles[3 * t + 2]) + (t + 1 < Triangles.size() / 3 ? ";,\n" : ";;\n");
    }
    // One normal (0, 0, 1), and every face lists index 0 for all three corners.
    Text += "  MeshNormals { 1; 0.0;0.0;1.0;; " + std::to_string(kModel.FaceCount()) + ";\n";
    for (uint32_t t = 0; t < kModel.FaceCount(); ++t)
    {
        Text += std::string("3;0,0,0;") + (t + 1 < kModel.FaceCount() ? ",\n" : ";\n");
    }
    Text += "  }\n  MeshTextureCoords { " + std::to_string(kModel.VertexCount()) + ";\n";
    for (uint32_t v = 0; v < kModel.VertexCount(); ++v)
    {
        Text += std::string("0.5;0.25;") + (v + 1 < kModel.VertexCount() ? ",\n" : ";\n");
    }
    Text += "  }\n  MeshMaterialList { 2; " + std::to_string(kModel.FaceCount()) + ";\n";
    for (uint32_t t = 0; t < kModel.FaceCount(); ++t)
    {
        // Materials alternate by face, so the two triangles of each quad get 0 and 1, 10000 faces
        // each.
        Text += std::to_string(t % 2) + (t + 1 < kModel.FaceCount() ? ",\n" : ";;\n");
    }
    Text += "   Material { 1.0;0.0;0.0;1.0;; 5.0; 0;0;0;; 0;0;0;; TextureFilename { \"a.dds\"; } }\n";
    Text += "   Material { 0.0;1.0;0.0;1.0;; 5.0; 0;0;0;; 0;0;0;; TextureFilename { \"b.dds\"; } }\n  }\n }\n}\n";
    return Text;
}

// Builds a byte string: the 16-character header, then each token as a 2-byte code, followed for
// names, strings and lists by a 4-byte length and the raw data.
class CBinaryWriter
{
public:
    CBinaryWriter() : m_Bytes("xof 0303bin 0032") {}
    // Both append the value's bytes in the machine's own byte order.
    void Code(uint16_t nCode) { m_Bytes.append(reinterpret_cast<char const*>(&nCode), 2); }
    void Word(uint32_t nValue) { m_Bytes.append(reinterpret_cast<char const*>(&nValue), 4); }
    void Name(std::string const& Text)
    {
        Code(1);
        Word(static_cast<uint32_t>(Text.size()));
        m_Bytes += Text;
    }
    void String(std::string const& Text)
    {
        Code(2);
        Word(static_cast<uint32_t>(Text.size()));
        m_Bytes += Text;
        // A string token ends with code 20 after its bytes, which Name does not write.
        Code(20);
    }
    void Integers(std::vector<uint32_t> const& Values)
    {
        Code(6);
        Word(static_cast<uint32_t>(Values.size()));
        m_Bytes.append(reinterpret_cast<char const*>(Values.data()), Values.size() * 4);
    }
    void Floats(std::vector<float> const& Values)
    {
        Code(7);
        Word(static_cast<uint32_t>(Values.size()));
        m_Bytes.append(reinterpret_cast<char const*>(Values.data()), Values.size() * 4);
    }
    std::string m_Bytes;
};

std::string BinaryModel()
{
    CBinaryWriter Bin;
    Bin.Name("Frame");
    Bin.Name("model");
    // Code(10) and Code(11) appear ten times each in this function, nesting in the same order as
    // the opening and closing braces of TextModel.
    Bin.Code(10);
    Bin.Name("FrameTransformMatrix");
    Bin.Code(10);
    Bin.Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1});
    Bin.Code(11);
    Bin.Name("Mesh");
    Bin.Name("grid");
    Bin.Code(10);
    Bin.Integers({kModel.VertexCount()});
    std::vector<float> Positions;
    for (uint32_t y = 0; y <= kModel.nRows; ++y)
    {
        for (uint32_t x = 0; x <= kModel.nColumns; ++x)
        {
            Positions.insert(Positions.end(), {static_cast<float>(x), static_cast<float>(y), 0.5f});
        }
    }
    Bin.Floats(Positions);
    std::vector<uint32_t> const Triangles = kModel.Triangles();
    // Brace initialisation gives a one-element vector holding 20000, not 20000 zeros; that count
    // is written alone, then Faces is refilled with the face list.
    std::vector<uint32_t> Faces{kModel.FaceCount()};
    std::vector<uint32_t> FaceNormals{1};
    Bin.Integers(Faces);
    FaceNormals.clear();
    Faces.clear();
    for (size_t t = 0; t < Triangles.size() / 3; ++t)
    {
        // Each face is four words, 3 and its three indices, so the list holds 80000 values for
        // kModel.
        Faces.insert(Faces.end(), {3, Triangles[3 * t], Triangles[3 * t + 1], Triangles[3 * t + 2]});
    }
    Bin.Integers(Faces);
    Bin.Name("MeshNormals");
    Bin.Code(10);
    Bin.Integers({1});
    Bin.Floats({0, 0, 1});
    // Again a one-element vector: the count 20000 comes first, then four words per face, 80001
    // values in all.
    std::vector<uint32_t> Normals{kModel.FaceCount()};
    for (uint32_t t = 0; t < kModel.FaceCount(); ++t)
    {
        Normals.insert(Normals.end(), {3, 0, 0, 0});
    }
    Bin.Integers(Normals);
    Bin.Code(11);
    Bin.Name("MeshTextureCoords");
    Bin.Code(10);
    Bin.Integers({kModel.VertexCount()});
    // Parentheses, unlike the braces above, make VertexCount() * 2 = 20402 copies of 0.5.
    Bin.Floats(std::vector<float>(kModel.VertexCount() * 2, 0.5f));
    Bin.Code(11);
    Bin.Name("MeshMaterialList");
    Bin.Code(10);
    // The material count 2 and the face count 20000 precede one index per face, t % 2 as in the
    // text form.
    std::vector<uint32_t> Materials{2, kModel.FaceCount()};
    for (uint32_t t = 0; t < kModel.FaceCount(); ++t)
    {
        Materials.push_back(t % 2);
    }
    Bin.Integers(Materials);
    for (char const* pTexture : {"a.dds", "b.dds"})
    {
        Bin.Name("Material");
        Bin.Code(10);
        // Eleven floats per material; the second is 0 for a.dds and 1 for b.dds.
        Bin.Floats({1, pTexture[0] == 'a' ? 0.0f : 1.0f, 0, 1, 5, 0, 0, 0, 0, 0, 0});
        Bin.Name("TextureFilename");
        Bin.Code(10);
        Bin.String(pTexture);
        Bin.Code(11);
        Bin.Code(11);
    }
    Bin.Code(11);
    Bin.Code(11);
    Bin.Code(11);
    return Bin.m_Bytes;
}

std::string WriteModel(char const* pName, std::string const& Bytes)
{
    // The file goes to the system temporary directory and replaces any earlier one of the same
    // name; the path comes back as text for D3DXLoadMeshFromXA.
    std::filesystem::path const Path = std::filesystem::temp_directory_path() / pName;
    std::ofstream(Path, std::ios::binary) << Bytes;
    return Path.string();
}

void LoadModel(benchmark::State& State, std::string const& Path)
{
    CBenchDevice Device;
    for (auto _ : State)
    {
        ID3DXMesh* pMesh = nullptr;
        ID3DXBuffer* pMaterials = nullptr;
        DWORD nMaterials = 0;
        // The || stops at a failed load before pMesh is read; a load must also give 20000 faces
        // and 2 materials to pass.
        if (D3DXLoadMeshFromXA(Path.c_str(), 0, Device.m_pDevice, nullptr, &pMaterials, nullptr, &nMaterials,
                               &pMesh) != 0 ||
            pMesh->GetNumFaces() != kModel.FaceCount() || nMaterials != 2)
        {
            State.SkipWithError("the model did not load");
            // Leaves the timed loop right after SkipWithError, so no further load is timed after
            // the error.
            break;
        }
        pMaterials->Release();
        pMesh->Release();
    }
    State.counters["triangles"] = kModel.FaceCount();
}

void BM_LoadTextModel(benchmark::State& State)
{
    // Static, so the file is written once on the first run and reused by later runs.
    static std::string const Path = WriteModel("rz5_bench_model_text.x", TextModel());
    LoadModel(State, Path);
}
BENCHMARK(BM_LoadTextModel)->Unit(benchmark::kMillisecond);

void BM_LoadBinaryModel(benchmark::State& State)
{
    static std::string const Path = WriteModel("rz5_bench_model_binary.x", BinaryModel());
    LoadModel(State, Path);
}
BENCHMARK(BM_LoadBinaryModel)->Unit(benchmark::kMillisecond);

// A position-only grid mesh with 32-bit indices.
ID3DXMesh* MakeGridMesh(IDirect3DDevice9* pDevice, SGrid const& Grid)
{
    ID3DXMesh* pMesh = nullptr;
    // D3DXMESH_32BIT matches the uint32_t indices copied in below, 4 bytes each.
    D3DXCreateMeshFVF(Grid.FaceCount(), Grid.VertexCount(), D3DXMESH_32BIT, D3DFVF_XYZ, pDevice, &pMesh);
    void* pData = nullptr;
    pMesh->LockVertexBuffer(0, &pData);
    float* pVertex = static_cast<float*>(pData);
    // Vertices are written in the same row-major order as Vertex, three floats each, with z = 1.
    for (uint32_t y = 0; y <= Grid.nRows; ++y)
    {
        for (uint32_t x = 0; x <= Grid.nColumns; ++x)
        {
            *pVertex++ = static_cast<float>(x);
            *pVertex++ = static_cast<float>(y);
            *pVertex++ = 1.0f;
        }
    }
    pMesh->UnlockVertexBuffer();
    pMesh->LockIndexBuffer(0, &pData);
    std::vector<uint32_t> const Triangles = Grid.Triangles();
    // 3 * FaceCount() indices of 4 bytes: 1,200,000 bytes for kLargeGrid.
    std::memcpy(pData, Triangles.data(), Triangles.size() * 4);
    pMesh->UnlockIndexBuffer();
    return pMesh;
}

// 100,000 faces.
SGrid const kLargeGrid{250, 200};

void BM_GenerateAdjacency(benchmark::State& State)
{
    CBenchDevice Device;
    ID3DXMesh* pMesh = MakeGridMesh(Device.m_pDevice, kLargeGrid);
    // Three entries per face, 300000 for kLargeGrid, allocated once and overwritten each pass.
    std::vector<DWORD> Adjacency(static_cast<size_t>(kLargeGrid.FaceCount()) * 3);
    for (auto _ : State)
    {
        pMesh->GenerateAdjacency(0.001f, Adjacency.data());
        benchmark::DoNotOptimize(Adjacency.data());
    }
    State.counters["faces"] = kLargeGrid.FaceCount();
    pMesh->Release();
}
BENCHMARK(BM_GenerateAdjacency)->Unit(benchmark::kMillisecond);

void BM_WeldVertices(benchmark::State& State)
{
    CBenchDevice Device;
    ID3DXMesh* pMesh = MakeGridMesh(Device.m_pDevice, kLargeGrid);
    // Zero-initialised, so every epsilon but Position is 0.
    D3DXWELDEPSILONS Epsilons{};
    Epsilons.Position = 0.001f;
    for (auto _ : State)
    {
        // Welds the same mesh in place every pass, so passes after the first start from the mesh
        // the first one left.
        D3DXWeldVertices(pMesh, D3DXWELDEPSILONS_WELDPARTIALMATCHES, &Epsilons, nullptr, nullptr, nullptr, nullptr);
    }
    State.counters["faces"] = kLargeGrid.FaceCount();
    pMesh->Release();
}
BENCHMARK(BM_WeldVertices)->Unit(benchmark::kMillisecond);

void BM_Intersect(benchmark::State& State)
{
    CBenchDevice Device;
    ID3DXMesh* pMesh = MakeGridMesh(Device.m_pDevice, kModel);
    // The ray starts at z = -1 and runs along +z to the grid's plane at z = 1, a distance of 2;
    // the point (50.25, 50.5) lies in quad (50, 50) above its diagonal, in that quad's second
    // triangle, face 2 * (50 * 100 + 50) + 1 = 10101.
    D3DXVECTOR3 const Position(50.25f, 50.5f, -1.0f);
    D3DXVECTOR3 const Direction(0.0f, 0.0f, 1.0f);
    for (auto _ : State)
    {
        BOOL bHit = 0;
        DWORD nFace = 0;
        float fDistance = 0.0f;
        D3DXIntersect(pMesh, &Position, &Direction, &bHit, &nFace, nullptr, nullptr, &fDistance, nullptr, nullptr);
        benchmark::DoNotOptimize(nFace);
    }
    State.counters["triangles"] = kModel.FaceCount();
    pMesh->Release();
}
BENCHMARK(BM_Intersect)->Unit(benchmark::kMicrosecond);
} // namespace
