#pragma once
// The floor the net benchmarks compare with: GETs of one URL with a bare libcurl handle, one
// blocking transfer per iteration on a kept-alive connection, the body kept in memory.
#include <benchmark/benchmark.h>

#include <string>

namespace Bench {

// Runs the benchmark's iterations as bare GETs of url; a failed transfer ends the run with an error.
void BareCurlGetLoop(benchmark::State& state, const std::string& url);

} // namespace Bench
