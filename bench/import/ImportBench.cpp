// The STL reader against the plain read of the same file, in the same run:
//   PlainRead: the whole file read into memory (the bandwidth a reader of the
//     file cannot beat).
//   PlainReadAndListWrite: the plain read, then a block the size of the
//     import list (128 bytes a triangle, 2.6 times the file) written once
//     with memset: the least a reader of the list does on one core.
//   StlReader: the file parsed into a fresh import list each time (corners,
//     normals and solids), the reader alone, with the import's helper thread
//     taking a share of the records when the process may use a second core.
//   StlReaderOneThread: the same on the caller's thread alone.
//   StlToBodies: the file imported through a control file into a model:
//     parsed, framed by the background body and made into linked bodies.
// Each reports the file's megabytes per second; the reader's ratio to the
// plain read is its share of the bandwidth. Times are elapsed times, since a
// share of the reader's work may run on another thread.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "SdrInterrogationManager/SdrControlFile.h"
#include "SdrInterrogationManager/SdrImportModel.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrStlReader.h"

namespace {

namespace fs = std::filesystem;

std::string SamplePath()
{
    const char* env = std::getenv("SOLIDRA_BENCH_STL");
    return env ? env : "/usr/share/opencascade/data/stl/head.stl";
}

bool HaveSample(benchmark::State& state)
{
    if (fs::exists(SamplePath()))
        return true;
    state.SkipWithError("the STL sample is missing (Debian package occt-misc)");
    return false;
}

void SetBytes(benchmark::State& state)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fs::file_size(SamplePath())));
}

void PlainRead(benchmark::State& state)
{
    if (!HaveSample(state))
        return;
    std::vector<char> buffer(fs::file_size(SamplePath()));
    for (auto _ : state) {
        FILE* f = std::fopen(SamplePath().c_str(), "rb");
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        benchmark::DoNotOptimize(n);
    }
    SetBytes(state);
}

void PlainReadAndListWrite(benchmark::State& state)
{
    if (!HaveSample(state))
        return;
    const size_t size = fs::file_size(SamplePath());
    std::vector<char> buffer(size);
    std::vector<char> list((size - 84) / 50 * sizeof(XTriangle));
    for (auto _ : state) {
        FILE* f = std::fopen(SamplePath().c_str(), "rb");
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
        std::fclose(f);
        std::memset(list.data(), static_cast<int>(n & 0x7f), list.size());
        benchmark::DoNotOptimize(list.data());
        benchmark::ClobberMemory();
    }
    SetBytes(state);
}

void ReadIntoLists(benchmark::State& state, bool helper)
{
    if (!HaveSample(state))
        return;
    SdrSetStlHelperThread(helper);
    size_t triangles = 0;
    for (auto _ : state) {
        XModel list;
        if (!SdrImportStl(SamplePath(), list, -1, false, 0, false))
            state.SkipWithError("the sample could not be read");
        triangles = list.bodies.empty() ? 0 : list.bodies[0].surfaces[0].triangles.size();
    }
    SdrSetStlHelperThread(true);
    state.counters["triangles"] = static_cast<double>(triangles);
    SetBytes(state);
}

void StlReader(benchmark::State& state) { ReadIntoLists(state, true); }

void StlReaderOneThread(benchmark::State& state) { ReadIntoLists(state, false); }

void StlToBodies(benchmark::State& state)
{
    if (!HaveSample(state))
        return;
    const fs::path folder = fs::temp_directory_path() / "import_bench";
    fs::create_directories(folder);
    std::ofstream(folder / "import.ctl") << "import stl -1 \"" << SamplePath() << "\"\n";
    for (auto _ : state) {
        SdrModel model;
        model.SetWorkingFolder(folder.string() + "/");
        if (!SdrReadControlFile(&model, (folder / "import.ctl").string()))
            state.SkipWithError("the sample could not be imported");
        benchmark::DoNotOptimize(model.NumBodies());
    }
    SetBytes(state);
}

} // namespace

BENCHMARK(PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(PlainReadAndListWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StlReader)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StlReaderOneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(StlToBodies)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
