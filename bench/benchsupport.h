// What the graphics benchmarks share: iterations fixed from the environment, and a scratch data folder with the
// sample world's pictures and some of its interface files.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>

namespace benchsupport
{
// The iterations the variable names, when it is set: instruction counts of two runs (callgrind) then differ by
// exactly the iterations added.
inline void FixIterationsFrom(benchmark::internal::Benchmark* pBenchmark, char const* pVariable)
{
    if (char const* const pIterations = std::getenv(pVariable))
    {
        pBenchmark->Iterations(std::atoi(pIterations));
    }
}
inline void FixedRenderIterations(benchmark::internal::Benchmark* pBenchmark)
{
    FixIterationsFrom(pBenchmark, "RZ5_RENDER_ITERATIONS");
}
inline void FixedGuiIterations(benchmark::internal::Benchmark* pBenchmark)
{
    FixIterationsFrom(pBenchmark, "RZ5_GUI_ITERATIONS");
}

// A fresh folder of the name in the temporary folder, holding the sample world's gfx folder and the named files of
// its interface folder.
inline std::filesystem::path MakeInterfaceFolder(char const* pName, std::initializer_list<char const*> interfaceFiles)
{
    std::filesystem::path const Source = std::filesystem::path(RZ5_SOURCE_DIR) / "data";
    std::filesystem::path const Folder = std::filesystem::temp_directory_path() / pName;
    std::filesystem::remove_all(Folder);
    std::filesystem::create_directories(Folder / "interface");
    std::filesystem::copy(Source / "gfx", Folder / "gfx", std::filesystem::copy_options::recursive);
    for (char const* pFile : interfaceFiles)
    {
        std::filesystem::copy(Source / "interface" / pFile, Folder / "interface" / pFile);
    }
    return Folder;
}
} // namespace benchsupport
