// The interpreter through the real scheduler against Lua 5.4 running the same
// loops, in the same run:
//   (a) a bare counting loop: increment, compare, nifgoto;
//   (b) the same loop calling a subroutine with one argument each iteration.
// Script variables live in tables addressed by number, so the Lua programs the
// targets are measured against keep their variables in tables too (globals);
// the same loops over Lua locals (registers) are shown for information.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "bench/best_times.h"
#include "shell/runtime.h"
#include "tools/assembly/assembler.h"

namespace {

constexpr long kIterations = 5'000'000;

// The loops' sources, shared with bench/interpreter_instructions.sh; both
// run kIterations times.
std::string loopSource(const char* file) {
    std::ifstream in(std::filesystem::path(KORVEX_BENCH_LOOPS) / file);
    if (!in) throw std::runtime_error(std::string("cannot read bench/loops/") + file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the script to its end in a fresh headless runtime.
void runGame(const std::filesystem::path& folder) {
    std::ostringstream sink;
    korvex::Runtime runtime(korvex::platform::makeHeadlessPlatform(sink), folder);
    runtime.run({});
}

std::filesystem::path writeGame(const char* name, const char* source) {
    std::filesystem::path folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories(folder / "obj");
    korvex::assembly::Assembly a = korvex::assembly::assemble(source);
    if (!a.ok()) throw std::runtime_error(a.errors[0]);
    std::ofstream(folder / "obj/autoexec.o", std::ios::binary)
        .write(reinterpret_cast<const char*>(a.bytes.data()),
               static_cast<std::streamsize>(a.bytes.size()));
    return folder;
}

void runScriptLoop(benchmark::State& state, const char* file, const char* name) {
    std::filesystem::path folder = writeGame(name, loopSource(file).c_str());
    for (auto _ : state)
        runGame(folder);
    state.SetItemsProcessed(state.iterations() * kIterations);
    std::filesystem::remove_all(folder);
}

void BM_CountingLoop(benchmark::State& state) {
    runScriptLoop(state, "counting.s", "korvex-bench-a");
}
void BM_CallingLoop(benchmark::State& state) {
    runScriptLoop(state, "calling.s", "korvex-bench-b");
}
// Both sides take the best of several repetitions: the machine's noise only
// ever adds time.
BENCHMARK(BM_CountingLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);
BENCHMARK(BM_CallingLoop)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(7);

// Lua's time per iteration for a loop, measured by Lua itself (best of 7).
double luaNsPerIteration(const std::string& body) {
    std::string program =
        "local best = math.huge\n"
        "for round = 1, 7 do\n"
        "  local t0 = os.clock()\n" +
        body +
        "  best = math.min(best, os.clock() - t0)\n"
        "end\n"
        "io.write(string.format('%.6f', best * 1e9 / " +
        std::to_string(kIterations) + "))\n";
    std::string path = (std::filesystem::temp_directory_path() / "korvex-bench.lua").string();
    std::ofstream(path) << program;
    FILE* pipe = popen(("lua5.4 " + path).c_str(), "r");
    if (!pipe) return 0;
    char buffer[64] = {};
    std::size_t n = fread(buffer, 1, sizeof buffer - 1, pipe);
    buffer[n] = 0;
    int status = pclose(pipe);
    std::filesystem::remove(path);
    return status == 0 ? std::atof(buffer) : 0;
}

const std::string kN = std::to_string(kIterations);
const std::string kLuaCountingGlobals = "  i = 0\n  while i < " + kN + " do i = i + 1 end\n";
const std::string kLuaCallingGlobals =
    "  function f(x) y = x end\n  i = 0\n  while i < " + kN + " do f(i) i = i + 1 end\n";
const std::string kLuaCountingLocals = "  local i = 0\n  while i < " + kN + " do i = i + 1 end\n";
const std::string kLuaCallingLocals =
    "  local function f(x) local y = x end\n  local i = 0\n  while i < " + kN +
    " do f(i) i = i + 1 end\n";

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    korvex::bench::BestTimes best;
    benchmark::RunSpecifiedBenchmarks(&best);

    struct Row {
        const char* name;
        std::string benchmark;
        const std::string& luaTables;
        const std::string& luaLocals;
        double target;
    } rows[] = {
        {"(a) counting loop", "BM_CountingLoop", kLuaCountingGlobals, kLuaCountingLocals, 2.5},
        {"(b) loop with a call", "BM_CallingLoop", kLuaCallingGlobals, kLuaCallingLocals, 1.2},
    };
    std::printf("\n%-22s %12s %14s %8s %8s %14s\n", "ns per iteration", "korvex", "Lua (tables)",
                "ratio", "target", "Lua (locals)");
    for (const Row& row : rows) {
        double ours = best[row.benchmark] * 1e6 / kIterations;  // ms per run
        double lua = luaNsPerIteration(row.luaTables);
        double luaLocals = luaNsPerIteration(row.luaLocals);
        if (lua <= 0) {
            std::printf("%-22s %12.2f   (lua5.4 not available)\n", row.name, ours);
            continue;
        }
        std::printf("%-22s %12.2f %14.2f %8.2f %8.2f %14.2f\n", row.name, ours, lua, ours / lua,
                    row.target, luaLocals);
    }
    return 0;
}
