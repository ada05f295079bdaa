// What the benchmarks share: iterations fixed from the environment, a scratch data folder with the sample world's
// pictures and some of its interface files, and a counter of the instructions a step takes.
#pragma once

#include <benchmark/benchmark.h>
#include <linux/perf_event.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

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
// Counts this thread's user-space instructions between Start and Stop; -1 where counters are not allowed.
class CInstructionCounter
{
public:
    CInstructionCounter()
    {
        perf_event_attr Attr{};
        Attr.type = PERF_TYPE_HARDWARE;
        Attr.size = sizeof(Attr);
        Attr.config = PERF_COUNT_HW_INSTRUCTIONS;
        Attr.disabled = 1;
        Attr.exclude_kernel = 1;
        Attr.exclude_hv = 1;
        m_nFd = static_cast<int>(syscall(SYS_perf_event_open, &Attr, 0, -1, -1, 0));
    }
    ~CInstructionCounter()
    {
        if (m_nFd >= 0)
        {
            close(m_nFd);
        }
    }
    CInstructionCounter(CInstructionCounter const&) = delete;
    CInstructionCounter& operator=(CInstructionCounter const&) = delete;
    void Start()
    {
        if (m_nFd >= 0)
        {
            ioctl(m_nFd, PERF_EVENT_IOC_RESET, 0);
            ioctl(m_nFd, PERF_EVENT_IOC_ENABLE, 0);
        }
    }
    double Stop()
    {
        if (m_nFd < 0)
        {
            return -1.0;
        }
        ioctl(m_nFd, PERF_EVENT_IOC_DISABLE, 0);
        long long n = 0;
        return read(m_nFd, &n, sizeof(n)) == static_cast<ssize_t>(sizeof(n)) ? static_cast<double>(n) : -1.0;
    }

private:
    int m_nFd = -1;
};
} // namespace benchsupport
