// The time each step of a drawn frame takes on the device: the benchmarks' way to see where a frame's time goes.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <string>

#include <time.h>

#include "shell/d3d9/gldispatch.h"

namespace benchsupport
{
// Milliseconds of each step of a frame, the device drained after every step so
// that each one's drawing counts where it was asked for; the least over the
// frames measured, the machine being shared. Besides the time on the clock, the
// processor time of all the process's threads (the software renderer's too),
// which other programs on the machine disturb less.
class CStepTimes
{
public:
    void Start()
    {
        Mvask::gGL.Finish();
        m_Last = std::chrono::steady_clock::now();
        m_fLastCpu = ProcessMilliseconds();
    }
    void Step(char const* pName)
    {
        Mvask::gGL.Finish();
        auto const Now = std::chrono::steady_clock::now();
        double const fMs = std::chrono::duration<double, std::milli>(Now - m_Last).count();
        m_Last = Now;
        double const fCpu = ProcessMilliseconds();
        Keep(m_Least, pName, fMs);
        Keep(m_LeastCpu, pName, fCpu - m_fLastCpu);
        m_fLastCpu = fCpu;
    }
    void Report(benchmark::State& State) const
    {
        Report(State, m_Least, "ms_");
        Report(State, m_LeastCpu, "cpu_");
    }

private:
    static double ProcessMilliseconds()
    {
        timespec Now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &Now);
        return static_cast<double>(Now.tv_sec) * 1000.0 + static_cast<double>(Now.tv_nsec) / 1.0e6;
    }
    static void Keep(std::map<std::string, double>& Least, char const* pName, double fMs)
    {
        auto const Found = Least.find(pName);
        Least[pName] = Found == Least.end() ? fMs : std::min(Found->second, fMs);
    }
    static void Report(benchmark::State& State, std::map<std::string, double> const& Least, std::string const& Prefix)
    {
        double fSum = 0.0;
        for (auto const& [Name, fMs] : Least)
        {
            std::string Counter = Prefix + Name;
            std::replace(Counter.begin(), Counter.end(), ' ', '_');
            State.counters[Counter] = fMs;
            fSum += fMs;
        }
        State.counters[Prefix + "steps"] = fSum;
    }

    std::chrono::steady_clock::time_point m_Last;
    double m_fLastCpu = 0.0;
    std::map<std::string, double> m_Least;
    std::map<std::string, double> m_LeastCpu;
};
} // namespace benchsupport
