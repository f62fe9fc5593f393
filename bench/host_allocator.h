// The allocator of a benchmark program keeps the memory of freed outputs for
// the next call, as a host's own allocator does. With glibc's sliding mmap
// threshold alone, a call would pay for fresh zero pages or not depending on
// what the calls before it happened to free, and side-by-side rows would
// differ by that alone.
#ifndef VELMORA_BENCH_HOST_ALLOCATOR_H
#define VELMORA_BENCH_HOST_ALLOCATOR_H

#include <benchmark/benchmark.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

// glibc: no fresh mapping per large block, no trimming. (Windows' heap has no
// such setting: a Windows program runs with its C runtime's own heap.)
inline void keepFreedMemoryForNextCall() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
#endif
}

// What BENCHMARK_MAIN does, with the allocator set first.
inline int runBenchmarks(int argc, char** argv) {
    keepFreedMemoryForNextCall();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

#endif
