// The renderer's 2D and 3D passes on the system's OpenGL at 1280 x 720 (500 sprites in one 2D pass, 200 meshes over 20 textures) and a mouse pick over 500 objects on a recorded device.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "glcounters.h"
#include "scriptedscreen.h"
#include "engine/graphics/graphicssettings.h"
#include "graphics/render/collisionobject.h"
#include "graphics/render/graphicalobject.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/render/graphicsset.h"
#include "graphics/render/light.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/d3d9/gldispatch.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/standindevice.h"

namespace
{
// The 1280 x 720 size sets the window, the graphics settings and both display windows, whose
// aspect ratio is 1280 / 720 ≈ 1.78; it also bounds the sprite positions below.
constexpr int32_t kScreenWidth = 1280;
constexpr int32_t kScreenHeight = 720;
constexpr int32_t kSprites = 500;
// The 200 meshes form 20 columns by 10 rows, and mesh i uses model i % 20, so each of the 20
// textures is shared by 10 meshes.
constexpr int32_t kMeshes = 200;
constexpr int32_t kMeshTextures = 20;
// The pick bench makes this many sprites and this many models, so it needs 2 x 500 = 1000
// observers.
constexpr int32_t kPickObjects = 500;

// Parent folders are created first so that nested paths such as gfx/models exist. The stream is
// binary so that pixel bytes are written unchanged, and the temporary stream is closed at the end
// of the statement, before anything reads the file.
void WriteBenchFile(std::filesystem::path const& Path, std::string const& Bytes)
{
    std::filesystem::create_directories(Path.parent_path());
    std::ofstream(Path, std::ios::binary) << Bytes;
}

// An uncompressed 32-bit TGA of one colour.
std::string PlainTga(int32_t nSize, uint32_t nColour)
{
    // This is the 18-byte TGA header: a zero ID length and colour-map type, image type 2
    // (uncompressed true colour), then 9 zero bytes of colour-map and origin fields.
    std::string Bytes(2, '\0');
    Bytes += '\x02';
    Bytes.append(9, '\0');
    // Width and height are written as little-endian 16-bit values, so 64 becomes the bytes 0x40,
    // 0x00.
    for (int32_t nValue : {nSize, nSize})
    {
        Bytes += static_cast<char>(nValue & 0xFF);
        Bytes += static_cast<char>((nValue >> 8) & 0xFF);
    }
    // The header ends with 32 bits per pixel, then the descriptor byte with 8 alpha bits and the
    // top-left-origin bit.
    Bytes += '\x20';
    Bytes += '\x28';
    // Each pixel stores nColour low byte first, which is the B, G, R, A order of TGA. A 64 x 64
    // image is therefore 18 + 16384 bytes.
    for (int32_t i = 0; i < nSize * nSize; ++i)
    {
        for (int32_t nByte = 0; nByte < 4; ++nByte)
        {
            Bytes += static_cast<char>((nColour >> (8 * nByte)) & 0xFF);
        }
    }
    return Bytes;
}

// A square of two triangles with one textured material.
std::string SquareMesh(std::string const& Texture)
{
    // This is a text-format .x file. It holds four corners spanning -1..1 at z = 0, triangles
    // (0,1,2) and (0,2,3), one normal along -z used by every corner, one texture coordinate per
    // corner, and material m on both faces. The texture name is relative, matching the TGA written
    // beside it.
    return "xof 0303txt 0032\nMaterial m { 1;1;1;1;; 1.0; 0;0;0;; 0;0;0;; TextureFilename { \"" + Texture +
           "\"; } }\nMesh square {\n 4; -1;-1;0;, 1;-1;0;, 1;1;0;, -1;1;0;;\n 2; 3;0,1,2;, 3;0,2,3;;\n"
           " MeshNormals { 1; 0;0;-1;; 2; 3;0,0,0;, 3;0,0,0;; }\n"
           " MeshTextureCoords { 4; 0;1;, 1;1;, 1;0;, 0;0;; }\n"
           " MeshMaterialList { 1; 2; 0, 0;; { m } }\n}\n";
}

// A data folder of its own: the game's interface pictures and effects, and 20 textured models.
std::filesystem::path MakeBenchDataFolder()
{
    // The folder starts from benchsupport's interface folder for this bench with core.gfx; the
    // models are then added to it.
    std::filesystem::path const Folder = benchsupport::MakeInterfaceFolder("rz5_graphics_bench", {"core.gfx"});
    std::string Types = "objectTypes = {\n";
    for (int32_t i = 0; i < kMeshTextures; ++i)
    {
        std::string const Name = "model" + std::to_string(i);
        // The alpha byte is always 0xFF. i * 0x0B0D07 stays below 0x1000000 even for i = 19, so it
        // never reaches the alpha byte. For example, i = 2 gives 0xFF161A0E, so each model has its
        // own colour.
        WriteBenchFile(Folder / "gfx" / "models" / (Name + ".tga"),
                       PlainTga(64, 0xFF000000u | static_cast<uint32_t>(i * 0x0B0D07)));
        WriteBenchFile(Folder / "gfx" / "models" / (Name + ".x"), SquareMesh(Name + ".tga"));
        // Each meshType gives the name that CreateVisible3dObj looks up ("model0" to "model19")
        // and the .x file it loads.
        Types += "meshType = { name = \"" + Name + "\" xFile = \"gfx/models/" + Name + ".x\" }\n";
    }
    // The type list is written among the interface files, the folder later passed to
    // ReadGraphicsDefinitions.
    WriteBenchFile(Folder / "interface" / "models.gfx", Types + "}\n");
    return Folder;
}

// A 1280 x 720 window and graphics object on the system's OpenGL, over the bench's data folder.
class COpenGLScreen
{
public:
    // On any failure, m_pGraphics is left null; callers test Graphics() for null and skip the
    // benchmark.
    COpenGLScreen()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            return;
        }
        std::filesystem::path const Folder = MakeBenchDataFolder();
        // Preferences and the data folder are pointed at the bench folder before the window and
        // graphics object exist, so both are created against them.
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        SetDataFolder(Folder.c_str());
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kScreenWidth, kScreenHeight, "bench", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kScreenWidth, kScreenHeight);
        // Direct3DCreate9 is the shell's Direct3D 9 layer over OpenGL; the graphics object is
        // built on it with the settings above.
        m_pGraphics = std::make_unique<CGraphicsObject>(Direct3DCreate9(32), nullptr, m_Settings);
        // Without a device, the graphics object is dropped so that Graphics() reports null.
        if (!m_pGraphics->HasDevice())
        {
            m_pGraphics.reset();
            return;
        }
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
    }
    ~COpenGLScreen()
    {
        // The graphics object goes first, while its window and context still exist; then the
        // window is closed. Clearing the current context leaves none for the next benchmark.
        // m_pWindow is null when SDL video failed, which the null check covers.
        m_pGraphics.reset();
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
    }
    COpenGLScreen(COpenGLScreen const&) = delete;
    COpenGLScreen& operator=(COpenGLScreen const&) = delete;

    CGraphicsObject* Graphics() const { return m_pGraphics.get(); }

private:
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
};

void BM_GraphicsSpritePass500(benchmark::State& State)
{
    COpenGLScreen Screen;
    CGraphicsObject* const pGraphics = Screen.Graphics();
    if (pGraphics == nullptr)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    // The sprites get this empty text.
    CString Text;
    for (int32_t i = 0; i < kSprites; ++i)
    {
        C2dObject* const pSprite = pGraphics->CreateVisible2dObj(CString("button_standard"), nullptr, false, Text);
        // x = (i * 53) % 1232 and y = (i * 29) % 696, so positions spread over the screen; for
        // example, i = 30 gives (358, 174).
        pSprite->MoveTo(CPoint<int>((i * 53) % (kScreenWidth - 48), (i * 29) % (kScreenHeight - 24)));
        // Runs of one state, so that consecutive sprites share their technique.
        pSprite->SetState(static_cast<unsigned short>(1 + (i / 125)));
        pSprite->Activate();
    }
    // One whole frame: begin, 2D pass, end, present. It runs once for the GL counters and then in
    // the timed loop.
    auto const Frame = [pGraphics] {
        pGraphics->BeginScene(true);
        pGraphics->Render2dObjectsToScreen(false);
        pGraphics->EndScene();
        pGraphics->PresentScene();
    };
    // Statistics are reset just before the counted frame, so effect_begins covers that one frame
    // only; the timed frames come after the read.
    pGraphics->ResetPassStatistics();
    glcounters::CountOneFrame(State, Frame);
    State.counters["effect_begins"] = pGraphics->GetPassStatistics().nEffectBegins;
    for (auto _ : State)
    {
        Frame();
    }
    // A rate counter is divided by the run's measured time, so iterations become frames per
    // second.
    State.counters["fps"] = benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GraphicsSpritePass500)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GraphicsMeshPass200(benchmark::State& State)
{
    COpenGLScreen Screen;
    CGraphicsObject* const pGraphics = Screen.Graphics();
    if (pGraphics == nullptr)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    CDisplayWindow* const pWindow = pGraphics->CreateDisplayWindow(
        CRect<unsigned short>(0, 0, kScreenWidth, kScreenHeight), CVector3<float>(0, 0, -30), CVector3<float>(0, 0, 0),
        CVector3<float>(0, 1, 0), false, 0.785f, static_cast<float>(kScreenWidth) / kScreenHeight, 1.0f, 200.0f, true);
    CGraphicsSet Set;
    for (int32_t i = 0; i < kMeshes; ++i)
    {
        C3dVisibleObject* const pObject =
            pGraphics->CreateVisible3dObj(CString(("model" + std::to_string(i % kMeshTextures)).c_str()), Set);
        CMatrix4<float> World;
        // Squares are 2 wide and 2.4 apart, so a gap of 0.4 separates them. Columns run from x =
        // -23 to 22.6 (i % 20 = 19) and rows from y = -11 to 10.6 (row 9).
        World.SetTranslation(CVector3<float>(static_cast<float>(i % 20) * 2.4f - 23.0f,
                                             static_cast<float>(i / 20) * 2.4f - 11.0f, 0.0f));
        pObject->SetWorldMatrix(World);
        pObject->Activate();
        Set.AddToVisibleList(pObject);
    }
    // Called once after every object has been added to the set and before the first frame.
    Set.MaintainConstraints();
    auto const Frame = [pGraphics, pWindow, &Set] {
        pGraphics->BeginScene(true);
        pGraphics->RenderToDisplayWindow(pWindow, Set);
        pGraphics->EndScene();
        pGraphics->PresentScene();
    };
    pGraphics->ResetPassStatistics();
    glcounters::CountOneFrame(State, Frame);
    State.counters["set_texture_calls"] = pGraphics->GetPassStatistics().nTextureBinds;
    State.counters["subsets_drawn"] = pGraphics->GetPassStatistics().nSubsetsDrawn;
    for (auto _ : State)
    {
        Frame();
    }
    State.counters["fps"] = benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_GraphicsMeshPass200)->Unit(benchmark::kMillisecond)->UseRealTime();

// Hears nothing: the pick's own work is measured.
class CSilentObserver : public TCollisionObserver
{
public:
    // Takes no input and is not exclusive, so a hit triggers only the pick's own bookkeeping.
    void OnCollideWithMouseLine() override {}
    bool ProcessInput(CInputEvent&, CMouse*) override { return false; }
    bool IsExclusive() override { return false; }
};

// 500 sprites over the mouse and 500 models before the camera, on a recorded device.
void BM_GraphicsPick500(benchmark::State& State)
{
    // With the headless backend and a scripted screen, the pick runs on a recorded device with no
    // display.
    UseHeadlessBackend(true);
    std::filesystem::path const Folder = MakeBenchDataFolder();
    SetDataFolder(Folder.c_str());
    benchsupport::CScriptedScreen Screen(kScreenWidth, kScreenHeight);
    {
        CGraphicsObject Graphics(Screen.NewDirect3D(), nullptr, Screen.GetSettings());
        Graphics.ReadGraphicsDefinitions(CString("interface"));
        Graphics.InitGraphics();
        Graphics.CreateDisplayWindow(CRect<unsigned short>(0, 0, kScreenWidth, kScreenHeight),
                                     CVector3<float>(0, 0, -30), CVector3<float>(0, 0, 0), CVector3<float>(0, 1, 0),
                                     false, 0.785f, static_cast<float>(kScreenWidth) / kScreenHeight, 1.0f, 200.0f,
                                     true);
        // The vector is sized once before any observer is attached and never grows, so the
        // attached elements keep their addresses.
        std::vector<CSilentObserver> Observers(kPickObjects * 2);
        CString Text;
        CGraphicsSet Set;
        for (int32_t i = 0; i < kPickObjects; ++i)
        {
            C2dObject* const pSprite = Graphics.CreateVisible2dObj(CString("button_standard"), nullptr, false, Text);
            // Sprites cluster at x 620..629 and y 350..356, around the mouse point (640, 360).
            pSprite->MoveTo(CPoint<int>(620 + i % 10, 350 + i % 7));
            pSprite->Activate();
            Graphics.Attach2dCollisionObserver(pSprite, Observers[i]);
            C3dVisibleObject* const pModel =
                Graphics.CreateVisible3dObj(CString(("model" + std::to_string(i % kMeshTextures)).c_str()), Set);
            CMatrix4<float> World;
            // Models sit on the z axis at depths 0 to 24.5 in steps of 0.5, ten per depth.
            World.SetTranslation(CVector3<float>(0.0f, 0.0f, static_cast<float>(i % 50) * 0.5f));
            pModel->SetWorldMatrix(World);
            pModel->Activate();
            // Observers 0 to 499 belong to the sprites and 500 to 999 to the models.
            Graphics.Attach3dCollisionObserver(pModel, Observers[kPickObjects + i]);
        }
        Set.MaintainConstraints();
        CVector2<float> const Mouse(640.0f, 360.0f);
        // One pick and one 2D pass run before the loop, so the timed picks start after a first
        // frame.
        Graphics.CheckMouseOver(Mouse);
        Graphics.Render2dObjectsToScreen(true);
        size_t nHits = 0;
        for (auto _ : State)
        {
            // nHits keeps the last pass's record count for the counter below.
            nHits = Graphics.CheckMouseOver(Mouse).size();
            benchmark::DoNotOptimize(nHits);
        }
        State.counters["records_hit"] = static_cast<double>(nHits);
    }
    // The graphics object has been destroyed at the end of the block above; the current context is
    // cleared for the next benchmark.
    Mvask::SetCurrentContext(nullptr);
}
BENCHMARK(BM_GraphicsPick500)->Apply(benchsupport::FixedRenderIterations);
} // namespace
