// The flag atlas of 300 countries (2048 x 2048) on the system's OpenGL: built from the flag files versus loaded from its cache, time and instructions.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "benchsupport.h"
#include "engine/graphics/graphicssettings.h"
#include "game/country/countrydatabase.h"
#include "port/platform/files.h"
#include "shell/d3d9/d3d9.h"
#include "shell/d3d9/glcontexts.h"
#include "shell/desktop/gamewindow.h"
#include "shell/desktop/preferences.h"
#include "support/memoryio.h"
#include "views/map/flagtexturemap.h"
#include "views/map/rz5graphics.h"

namespace
{
// The atlas size the bench is named for. The data folder gets one fewer flag, for n from 0 to 298.
constexpr int32_t kFlagAtlasCountries = 300;

// Three letters in base 26 from 'A', so tags stay distinct for n below 17576. For example, n = 0
// gives AAA, n = 27 gives ABB and n = 298 gives ALM.
std::string FlagAtlasTag(int32_t n)
{
    return std::string{static_cast<char>('A' + n / 676), static_cast<char>('A' + n / 26 % 26),
                        static_cast<char>('A' + n % 26)};
}

// An uncompressed 64 x 64 TGA of one colour.
std::string FlagAtlasTga(uint32_t nColour)
{
    // An 18-byte header, zeroed, with five bytes set below. The pixels follow, so each file is 18
    // + 64 × 64 × 4 = 16402 bytes.
    std::string Bytes(18, '\0');
    Bytes[2] = 2;
    Bytes[12] = 64;
    Bytes[14] = 64;
    Bytes[16] = 32;
    Bytes[17] = 0x28;
    // Every pixel repeats nColour's four bytes, lowest first, so 0xFF000000 is written as 00 00 00
    // FF.
    for (int32_t i = 0; i < 64 * 64; ++i)
    {
        for (int32_t b = 0; b < 4; ++b)
        {
            Bytes += static_cast<char>((nColour >> (8 * b)) & 0xFF);
        }
    }
    return Bytes;
}

// A data folder with 299 countries' flags, a country database of them, a window and the game's graphics object.
class CFlagAtlasBench
{
public:
    // Any failure leaves m_pGraphics null, which BM_FlagAtlas reads as no device and skips on.
    CFlagAtlasBench()
    {
        // Without video nothing else is set up, and the folder path stays empty.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        {
            return;
        }
        m_Folder = std::filesystem::temp_directory_path() / "rz5_flagatlas_bench";
        // Removing the folder first drops the flags and any cache of an earlier run, so the first
        // build here starts from nothing.
        std::filesystem::remove_all(m_Folder);
        std::filesystem::create_directories(m_Folder / "gfx" / "flags");
        std::string Countries;
        for (int32_t n = 0; n < kFlagAtlasCountries - 1; ++n)
        {
            std::string const Tag = FlagAtlasTag(n);
            Countries += Tag + " = { }\n";
            // To get the colour, n is multiplied by a constant in 32-bit unsigned arithmetic,
            // shifted right by 8, and its top byte set to 0xFF; n = 0 gives 0xFF000000.
            std::ofstream(m_Folder / "gfx" / "flags" / (Tag + ".tga"), std::ios::binary)
                << FlagAtlasTga(0xFF000000u | static_cast<uint32_t>(n) * 2654435761u >> 8);
        }
        // The cache, preferences and data folder all point into the scratch folder before the
        // graphics object is made.
        setenv("RZ5_CACHE_DIR", (m_Folder / "cache").c_str(), 1);
        Mvask::Prefs::Reset();
        Mvask::Prefs::me().setUserFilename((m_Folder / "preferences.txt").string());
        Mvask::Prefs::me().setDefaultsFilename((m_Folder / "defaults.txt").string());
        SetDataFolder(m_Folder.c_str());
        // The database is read from the in-memory text, one "TAG = { }" line per flag, after the
        // old instance is dropped.
        support::CMemoryReader Reader(Countries);
        CCountryDataBase::UninitialiseInstance();
        CCountryDataBase::AccessInstance()->InitFromFile(Reader.get(), nullptr);
        // The window is made before the graphics object that draws in it.
        m_pWindow = std::make_unique<Mvask::BasicHWNDImpOBJC>(256, 256, "bench", 0);
        m_Settings.SetFullscreen(false);
        m_Settings.SetSize(256, 256);
        m_pGraphics = std::make_unique<CRZ5Graphics>(Direct3DCreate9(32), nullptr, m_Settings);
        if (!m_pGraphics->HasDevice())
        {
            m_pGraphics.reset();
        }
    }
    // Teardown runs in reverse order: graphics before the window, then the context, the database
    // and the cache variable. The folder is removed with an error code, so a failure does not
    // throw.
    ~CFlagAtlasBench()
    {
        m_pGraphics.reset();
        if (m_pWindow != nullptr)
        {
            m_pWindow->close();
        }
        m_pWindow.reset();
        Mvask::SetCurrentContext(nullptr);
        CCountryDataBase::UninitialiseInstance();
        unsetenv("RZ5_CACHE_DIR");
        std::error_code Error;
        std::filesystem::remove_all(m_Folder, Error);
    }
    CFlagAtlasBench(CFlagAtlasBench const&) = delete;
    CFlagAtlasBench& operator=(CFlagAtlasBench const&) = delete;

    CRZ5Graphics* Graphics() const { return m_pGraphics.get(); }
    // Reads the flags from "gfx\\flags" under the data folder into the flag texture map. bRebuild
    // is passed on to choose between building from the files and loading the cache.
    void Create(bool bRebuild)
    {
        m_pGraphics->GetFlagTexturemap().CreatTexturesFromDisc("gfx\\flags", *CCountryDataBase::AccessInstance(),
                                                               *m_pGraphics, bRebuild);
    }

private:
    std::filesystem::path m_Folder;
    std::unique_ptr<Mvask::BasicHWNDImpOBJC> m_pWindow;
    CGraphicsSettings m_Settings;
    std::unique_ptr<CRZ5Graphics> m_pGraphics;
};

// Range 0: 1 builds from the flag files every time, 0 loads the cache the first build wrote.
void BM_FlagAtlas(benchmark::State& State)
{
    CFlagAtlasBench Bench;
    if (Bench.Graphics() == nullptr)
    {
        State.SkipWithError("no OpenGL device");
        return;
    }
    bool const bRebuild = State.range(0) != 0;
    // One build before the loop writes the cache, so the loading variant has something to load.
    Bench.Create(true);
    benchsupport::CInstructionCounter Counter;
    double fInstructions = 0.0;
    for (auto _ : State)
    {
        // Only the last iteration's instruction count is kept.
        Counter.Start();
        Bench.Create(bRebuild);
        fInstructions = Counter.Stop();
    }
    // After timing, a variant whose atlas was made the other way, or not made at all, is skipped
    // rather than reported.
    if (Bench.Graphics()->GetFlagTexturemap().WasRebuilt() != bRebuild ||
        Bench.Graphics()->GetFlagTexturemap().GetTexture() == nullptr)
    {
        State.SkipWithError("the atlas was not made the way asked");
        return;
    }
    State.counters["instructions"] = fInstructions;
    // The atlas width is reported beside the time and instructions.
    State.counters["atlas_width"] = Bench.Graphics()->GetFlagTexturemap().GetImageWidth();
}
// RZ5_FLAG_ITERATIONS fixes the iterations, so two callgrind runs differ by exactly the iterations added where
// the machine gives no instruction counter.
BENCHMARK(BM_FlagAtlas)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* pBenchmark)
            { benchsupport::FixIterationsFrom(pBenchmark, "RZ5_FLAG_ITERATIONS"); });
} // namespace
