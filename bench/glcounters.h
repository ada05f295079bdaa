// What one frame of a benchmark asked of OpenGL, told as the benchmark's counters: draw calls (immediate-mode batches,
// which texts use, each one), texture binds and all calls.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "shell/d3d9/gldispatch.h"

namespace glcounters
{
template <class TFunction>
void CountOneFrame(benchmark::State& State, TFunction&& Frame)
{
    Mvask::CGLRecording Recording(nullptr);
    Frame();
    int32_t nDraws = 0;
    int32_t nBinds = 0;
    for (std::string const& Line : Recording.Lines())
    {
        nDraws += Line.rfind("glDraw", 0) == 0 || Line.rfind("glBegin", 0) == 0 ? 1 : 0;
        nBinds += Line.rfind("glBindTexture(", 0) == 0 ? 1 : 0;
    }
    State.counters["gl_draw_calls"] = nDraws;
    State.counters["gl_texture_binds"] = nBinds;
    State.counters["gl_calls"] = static_cast<double>(Recording.Lines().size());
}
} // namespace glcounters
