// Text on the screen: pages of 200 interface texts a frame in the sample world's bitmap fonts (cached and drawn anew) and in its system font on the system's OpenGL at 1280 x 720; instruction counts of drawing an 80-character line into a texture and of a cache hit on a recorded device.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "benchsupport.h"
#include "engine/graphics/graphicssettings.h"
#include "graphics/render/graphicsobject.h"
#include "graphics/text/bitmapfont.h"
#include "graphics/text/drawingfont.h"
#include "graphics/text/maptext.h"
#include "port/platform/files.h"
#include "port/platform/headlessbackend.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/d3dobject.h"
#include "shell/d3d9/device.h"
#include "shell/d3d9/glcard.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/standindevice.h"

namespace
{
// The page grid fills this screen. Eight columns 160 pixels apart reach 1276 of the 1280 pixels,
// and 200 texts make 25 rows of 28 pixels, which take 700 of the 720.
constexpr int32_t kTextScreenWidth = 1280;
constexpr int32_t kTextScreenHeight = 720;
constexpr int32_t kTextsPerPage = 200;
// MakePage gives text i the font at i modulo the list size, so with this list text 7 uses
// interface_title.
char const* const kPageFonts[] = {"interface_normal", "interface_small", "interface_title", "fps", "AnimatedMapText"};
// One line of exactly 80 characters with its spaces, used by both benchmarks on the recorded
// device.
char const* const kEightyCharacters =
    "The envoy of the north returns with word that the treaty of trade is refused now";

// A 1280 x 720 window on the system's OpenGL over the game's own data folder.
class CTextScreen
{
public:
    CTextScreen()
    {
        // If video cannot start, m_pGraphics stays null. Graphics() then reports null, and
        // RunTextPage skips the benchmark.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            return;
        }
        // Preferences are reset and then bound to two files in a folder under the system's
        // temporary directory, which is created if it is absent.
        std::filesystem::path const Folder = std::filesystem::temp_directory_path() / "rz5_text_bench";
        std::filesystem::create_directories(Folder);
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((Folder / "defaults.txt").string());
        // The data folder is set before the graphics object is built and the interface definitions
        // are read.
        SetDataFolder((std::filesystem::path(RZ5_SOURCE_DIR) / "data").c_str());
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(kTextScreenWidth, kTextScreenHeight, "bench", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kTextScreenWidth, kTextScreenHeight);
        // The settings are filled in first because the graphics object takes them as it is built:
        // windowed, at the window's own 1280 x 720.
        m_pGraphics = std::make_unique<CGraphicsObject>(Direct3DCreate9(32), nullptr, m_Settings);
        // Without a device the graphics object is dropped, so Graphics() returns null and no frame
        // is drawn.
        if (!m_pGraphics->HasDevice())
        {
            m_pGraphics.reset();
            return;
        }
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        m_pGraphics->InitGraphics();
    }
    ~CTextScreen()
    {
        // The texts were built on *m_pGraphics, so they go first. Then the graphics object goes,
        // then the window, and the current context is cleared last.
        m_pTexts.clear();
        m_pGraphics.reset();
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
    }
    CTextScreen(CTextScreen const&) = delete;
    CTextScreen& operator=(CTextScreen const&) = delete;

    CGraphicsObject* Graphics() const { return m_pGraphics.get(); }
    // A page of texts in a grid, the font of each chosen by its index.
    void MakePage(std::vector<char const*> const& Fonts)
    {
        for (int32_t i = 0; i < kTextsPerPage; ++i)
        {
            // Text i sits at column i % 8 and row i / 8. Text 13, for example, is at (800, 28) in
            // a 156 x 28 box, which leaves 4 pixels between columns.
            CVector2<int> Parent(0, 0);
            std::string const Text = "Province " + std::to_string(i) + ": tax 12.5";
            m_pTexts.push_back(std::make_unique<CInstantTextObject>(
                *m_pGraphics, CString(Fonts[static_cast<size_t>(i) % Fonts.size()]),
                CVector2<int>((i % 8) * 160, (i / 8) * 28), 156, 28, CString(Text.c_str()), CVector2<int>(0, 0),
                FONT_LEFT, UPPER_LEFT, Parent, false, true));
            // Each text is appended to the graphics object and activated so that the frame's 2D
            // pass draws it. m_pTexts keeps ownership.
            m_pGraphics->AppendToOrigo(m_pTexts.back().get());
            m_pTexts.back()->Activate();
        }
    }
    // Each text says something new, so that nothing can come from a cache.
    void ChangeTexts(int32_t nFrame)
    {
        for (size_t i = 0; i < m_pTexts.size(); ++i)
        {
            // The frame number goes into every string, so frame 7 writes "Province 3: tax 7" where
            // frame 6 wrote "... tax 6".
            m_pTexts[i]->ChangeString(CString(("Province " + std::to_string(i) + ": tax " + std::to_string(nFrame)).c_str()));
        }
    }
    // One whole frame: the scene is begun, the 2D objects drawn, and the scene ended and
    // presented. Each timed iteration therefore includes presentation.
    void Frame()
    {
        m_pGraphics->BeginScene(true);
        m_pGraphics->Render2dObjectsToScreen(false);
        m_pGraphics->EndScene();
        m_pGraphics->PresentScene();
    }

private:
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
    std::vector<std::unique_ptr<CInstantTextObject>> m_pTexts;
};

int32_t CountGLDraws(CTextScreen& Screen)
{
    // The recording lives only for this function. It holds the lines of the calls made by the
    // single frame drawn next.
    Mvask::CGLRecording Recording(nullptr);
    Screen.Frame();
    int32_t nDraws = 0;
    for (std::string const& Line : Recording.Lines())
    {
        // The emulation hands vertices with a colour to OpenGL between glBegin and glEnd.
        nDraws += Line.rfind("glDraw", 0) == 0 || Line.rfind("glBegin(", 0) == 0 ? 1 : 0;
    }
    return nDraws;
}

void RunTextPage(benchmark::State& State, std::vector<char const*> const& Fonts, bool bChanging)
{
    CTextScreen Screen;
    if (Screen.Graphics() == nullptr)
    {
        State.SkipWithError("no OpenGL display");
        return;
    }
    Screen.MakePage(Fonts);
    int32_t nFrame = 0;
    // An untimed first frame does the page's first drawing. In the changing case the texts then
    // change once, so the counted frame also draws strings it has not drawn before.
    Screen.Frame();
    if (bChanging)
    {
        Screen.ChangeTexts(++nFrame);
    }
    // The statistics are reset after the warm-up, so cache_hits reports only the frame that
    // CountGLDraws draws.
    CBitmapFont::AccessStatistics() = CBitmapFont::SStatistics();
    // Both counters describe that one untimed frame; the timed loop changes neither of them.
    State.counters["gl_draw_calls"] = CountGLDraws(Screen);
    State.counters["cache_hits"] = CBitmapFont::AccessStatistics().nCacheHits;
    for (auto _ : State)
    {
        if (bChanging)
        {
            Screen.ChangeTexts(++nFrame);
        }
        Screen.Frame();
    }
    // The frame count is divided by elapsed time. The registrations use UseRealTime, so that time
    // is wall-clock time.
    State.counters["fps"] = benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}

void BM_TextPageBitmapCached(benchmark::State& State)
{
    // Five fonts of 40 cache entries each hold all 200 texts.
    RunTextPage(State, std::vector<char const*>(std::begin(kPageFonts), std::end(kPageFonts)), false);
}
BENCHMARK(BM_TextPageBitmapCached)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextPageBitmapUncached(benchmark::State& State)
{
    // Passing true makes every timed frame first change all 200 strings.
    RunTextPage(State, std::vector<char const*>(std::begin(kPageFonts), std::end(kPageFonts)), true);
}
BENCHMARK(BM_TextPageBitmapUncached)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TextPageSystemFont(benchmark::State& State)
{
    // With a list of one name, the index modulo is always 0, so all 200 texts use Loading_Font.
    RunTextPage(State, {"Loading_Font"}, false);
}
BENCHMARK(BM_TextPageSystemFont)->Unit(benchmark::kMillisecond)->UseRealTime();

// A 1280 x 720 graphics object over a recorded device with the test font of the sample world.
class CRecordedTextScreen
{
public:
    CRecordedTextScreen()
    {
        // The headless backend is chosen before any device or graphics object is made.
        UseHeadlessBackend(true);
        // Calls are counted, not written out: the font's own work is what is measured.
        m_Recording.SetKeepLines(false);
        SetDataFolder((std::filesystem::path(RZ5_SOURCE_DIR) / "data").c_str());
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(kTextScreenWidth, kTextScreenHeight);
        auto* const pDirect3D = new Mvask::IDirect3DImp(&m_Adapters);
        pDirect3D->SetDeviceWindow(&m_Window);
        m_pGraphics = std::make_unique<CGraphicsObject>(pDirect3D, nullptr, m_Settings);
        m_pGraphics->ReadGraphicsDefinitions(CString("interface"));
        // dynamic_cast yields null if the font is missing or is not a bitmap font, and both
        // benchmarks below skip on null.
        m_pFont = dynamic_cast<CBitmapFont*>(m_pGraphics->GetFont(CString("interface_normal")));
    }
    ~CRecordedTextScreen()
    {
        m_pGraphics.reset();
        Mvask::SetCurrentContext(nullptr);
    }
    CRecordedTextScreen(CRecordedTextScreen const&) = delete;
    CRecordedTextScreen& operator=(CRecordedTextScreen const&) = delete;

    CBitmapFont* Font() const { return m_pFont; }
    uint64_t GetGLCalls() const { return m_Recording.GetCallCount(); }

private:
    // Members are built in declaration order. m_Card therefore exists before m_Recording takes its
    // address, and the adapters and window exist before the constructor body uses them.
    support::CFixedAdapter m_Adapters{{1280, 1024, 24, 60}, {{1280, 720, 32, 60}}};
    Mvask::CScriptedGLCard m_Card;
    Mvask::CGLRecording m_Recording{&m_Card};
    support::CStandInWindow m_Window;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CGraphicsObject> m_pGraphics;
    CBitmapFont* m_pFont = nullptr;
};

void BM_TextRenderToTexture80(benchmark::State& State)
{
    CRecordedTextScreen Screen;
    if (Screen.Font() == nullptr)
    {
        State.SkipWithError("no font interface_normal");
        return;
    }
    // Each call receives the previous call's texture, and its result replaces it. Only the last
    // one is released after the loop.
    IDirect3DTexture9* pTexture = nullptr;
    for (auto _ : State)
    {
        CVector2<int> TextureSize;
        CVector2<int> Size;
        pTexture = Screen.Font()->RenderToTexture(pTexture, TextureSize, Size, CString(kEightyCharacters), nullptr, 0,
                                                  0, CVector2<unsigned int>(2, 2), FONT_LEFT, false, 1, true);
    }
    // The divisor is floored at 1, so a run with zero iterations does not divide by zero.
    State.counters["gl_calls_per_text"] =
        static_cast<double>(Screen.GetGLCalls()) / static_cast<double>(std::max<int64_t>(State.iterations(), 1));
    if (pTexture != nullptr)
    {
        pTexture->Release();
    }
}
BENCHMARK(BM_TextRenderToTexture80)->Apply(benchsupport::FixedRenderIterations);

void BM_TextScreenCacheHit(benchmark::State& State)
{
    CRecordedTextScreen Screen;
    if (Screen.Font() == nullptr)
    {
        State.SkipWithError("no font interface_normal");
        return;
    }
    CVector2<int> Parent;
    CString const Text(kEightyCharacters);
    // This untimed first call comes before the loop, so each timed call repeats the same text,
    // alignment and rectangle.
    Screen.Font()->RenderToScreen(Text, FONT_LEFT, UPPER_LEFT, CRect<int>(0, 0, 1000, 40), CVector2<int>(0, 0), Parent);
    for (auto _ : State)
    {
        Screen.Font()->RenderToScreen(Text, FONT_LEFT, UPPER_LEFT, CRect<int>(0, 0, 1000, 40), CVector2<int>(0, 0),
                                      Parent);
    }
    // The statistics are not reset in this function, so the count includes the warm-up call.
    State.counters["cache_hits"] = CBitmapFont::AccessStatistics().nCacheHits;
}
BENCHMARK(BM_TextScreenCacheHit)->Apply(benchsupport::FixedRenderIterations);
} // namespace
