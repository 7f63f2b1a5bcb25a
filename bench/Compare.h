#pragma once

// Times the engine and a reference in alternating blocks of frames within one process, so both see
// the same machine. Reports mean times per frame, their ratio, and the ratio of the fastest blocks
// (the least disturbed by other work on a shared machine).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

struct Comparison {
    double engineNs = 0, referenceNs = 0, engineBest = 1e300, referenceBest = 1e300;
    long engineAllocs = 0, referenceAllocs = 0;
    double frames = 0;
};

// `allocations()` reads a running allocation counter (return 0 when not counting).
template <typename EngineFrame, typename ReferenceFrame, typename Allocations>
Comparison compareInBlocks(benchmark::State& state, int block, EngineFrame engineFrame, ReferenceFrame referenceFrame,
                           Allocations allocations)
{
    using Clock = std::chrono::steady_clock;
    Comparison c;
    for (auto _ : state) {
        long a0 = allocations();
        auto t0 = Clock::now();
        for (int i = 0; i < block; ++i) engineFrame();
        auto t1 = Clock::now();
        long a1 = allocations();
        for (int i = 0; i < block; ++i) referenceFrame();
        auto t2 = Clock::now();
        long a2 = allocations();
        benchmark::ClobberMemory();
        double en = std::chrono::duration<double, std::nano>(t1 - t0).count();
        double rn = std::chrono::duration<double, std::nano>(t2 - t1).count();
        c.engineNs += en;
        c.referenceNs += rn;
        c.engineBest = std::min(c.engineBest, en);
        c.referenceBest = std::min(c.referenceBest, rn);
        c.engineAllocs += a1 - a0;
        c.referenceAllocs += a2 - a1;
    }
    c.frames = static_cast<double>(state.iterations()) * block;
    return c;
}

// Counters engine_ns, <name>_ns, engine/<name> and engine/<name>_best.
inline void reportComparison(benchmark::State& state, const Comparison& c, const std::string& name)
{
    state.counters["engine_ns"] = c.engineNs / c.frames;
    state.counters[name + "_ns"] = c.referenceNs / c.frames;
    state.counters["engine/" + name] = c.engineNs / c.referenceNs;
    state.counters["engine/" + name + "_best"] = c.engineBest / c.referenceBest;
}
