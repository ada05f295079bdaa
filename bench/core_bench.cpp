// Hot paths of the core types: fixed-point products and quotients, and the string hash of the tables.
#include "engine/core/fixedpoint.h"
#include "engine/core/text.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
// A spread of raw values, including negatives and a zero divisor, so that no branch is
// predicted for free.
std::vector<CFixedPoint> MakeOperands(const std::size_t count)
{
    std::vector<CFixedPoint> operands;
    operands.reserve(count);
    // A fixed seed, so every benchmark and every run works on the same sequence of operands.
    uint32_t state = 12345;
    for (std::size_t i = 0; i < count; ++i)
    {
        state = state * 214013u + 2531011u;
        CFixedPoint value;
        // The top 24 bits of the state, 0 to 16777215, minus 8388608 give raw values from -8388608
        // to 8388607, about half of them negative.
        value.SetUnderlyingValue(static_cast<int32_t>(state >> 8) - (1 << 23));
        operands.push_back(value);
    }
    // For 1024 operands this zeroes index 512, which the divide benchmark uses as a divisor at i =
    // 511; count must be at least 1 for this index to exist.
    operands[count / 2].SetUnderlyingValue(0);
    return operands;
}

void BM_FixedPointMultiply(benchmark::State& state)
{
    const std::vector<CFixedPoint> operands = MakeOperands(1024);
    for (auto _ : state)
    {
        CFixedPoint sum;
        // Neighbouring pairs only: 1024 operands give 1023 products, the count that
        // SetItemsProcessed reports.
        for (std::size_t i = 0; i + 1 < operands.size(); ++i)
        {
            sum += operands[i] * operands[i + 1];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(operands.size() - 1));
}
BENCHMARK(BM_FixedPointMultiply);

void BM_FixedPointMultiplyByFloat(benchmark::State& state)
{
    const std::vector<CFixedPoint> operands = MakeOperands(1024);
    float factor = 1.05f;
    for (auto _ : state)
    {
        // Passing factor through DoNotOptimize each pass keeps the compiler from treating it as a
        // known constant in the loop below.
        benchmark::DoNotOptimize(factor);
        CFixedPoint sum;
        for (const CFixedPoint& operand : operands)
        {
            sum += operand * factor;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(operands.size()));
}
BENCHMARK(BM_FixedPointMultiplyByFloat);

void BM_FixedPointDivide(benchmark::State& state)
{
    const std::vector<CFixedPoint> operands = MakeOperands(1024);
    for (auto _ : state)
    {
        CFixedPoint sum;
        for (std::size_t i = 0; i + 1 < operands.size(); ++i)
        {
            sum += operands[i] / operands[i + 1];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(operands.size() - 1));
}
BENCHMARK(BM_FixedPointDivide);

void BM_StringHash(benchmark::State& state)
{
    // The key is range(0) copies of 'k', so 8, 32 or 256 bytes are hashed per call.
    const CString key(std::string(static_cast<std::size_t>(state.range(0)), 'k'));
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(key.GetHashValue());
    }
    // Bytes rather than items, so the reported rate is hash throughput per byte of key.
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_StringHash)->Arg(8)->Arg(32)->Arg(256);
} // namespace
