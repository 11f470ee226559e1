// Opening a design of many variables through the host desktop, the module
// loaded by name as the desktop loads it, against a plain read of the file.
//
// The design (made once per size, in mm) holds N design variables
// v0 = 1mm, v1 = 2mm, ... and an empty model.
// - Open/N: the host opens the design file (reads it, stores the
//   variables, makes the editor, which loads the model for the variables'
//   values, and checks that it saves again) and closes it.
// - PlainRead/N: the file read into a block, nothing else.
// Counters: the file's size (file_bytes) and the growth of the process's
// peak resident memory during one open, per byte of the file
// (peak_bytes_per_file_byte; measured once per size, before the timing).
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "desktop/DesignObjects.h"
#include "desktop/Desktop.h"
#include "halvane/Block.h"
#include "halvane/TokenStream.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {

namespace fs = std::filesystem;

// The peak resident memory of the process in bytes (VmHWM).
long long PeakResidentBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

// Starts the peak over from what the process holds now.
void ResetPeak()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

struct Fixture {
    fs::path folder;
    std::unique_ptr<CDesktop> desktop;
    CProject* project = nullptr;
    std::map<int, AString> files;
    std::map<int, double> bytesPerByte;
    std::string why;
};

Fixture& TheFixture()
{
    static Fixture* fixture = [] {
        auto* f = new Fixture;
        f->folder = fs::temp_directory_path() / ("opendesign_bench_" + std::to_string(::getpid()));
        fs::create_directories(f->folder / "temp");
        DesktopOptions options;
        options.tempDir = AString::FromUtf8((f->folder / "temp").string());
        f->desktop = std::make_unique<CDesktop>(options);
        f->project = &f->desktop->NewProject(L"Project1");
        return f;
    }();
    return *fixture;
}

// The design file of N variables (made at the first use).
std::optional<AString> FileOf(int count, std::string& why)
{
    Fixture& f = TheFixture();
    if (auto it = f.files.find(count); it != f.files.end())
        return it->second;
    AString error;
    CDesign* design = f.project->InsertDesign(L"Variables", L"Solidra", error);
    if (!design) {
        why = "no design: " + error.ToUtf8();
        return std::nullopt;
    }
    const AString path = AString::FromUtf8((f.folder / ("Variables" + std::to_string(count) + ".design")).string());
    const bool saved = f.project->SaveDesign(*design, path, error);
    f.project->CloseDesign(design);
    io::CBlock stored;
    if (!saved || !io::ReadBlockFromFile(path, stored, error)) {
        why = "the design was not saved: " + error.ToUtf8();
        return std::nullopt;
    }
    // The variables written straight into the stored design.
    io::CBlock* variables = nullptr;
    for (io::CBlock_item& item : stored)
        if (item.Name() == L"Variables")
            variables = item.GetIfBlock();
    if (!variables) {
        why = "the saved design holds no \"Variables\"";
        return std::nullopt;
    }
    variables->Clear();
    for (int i = 0; i < count; ++i)
        variables->Add(AString::Format(L"v%d", i), Value(AString::Format(L"%dmm", i + 1), Units::kMillimeter));
    if (!io::WriteBlockToFile(path, stored, &error)) {
        why = error.ToUtf8();
        return std::nullopt;
    }
    f.files[count] = path;
    return path;
}

bool OpenAndClose(const AString& path, std::string& why)
{
    Fixture& f = TheFixture();
    AString error;
    io::ReadError status = io::kNoError;
    CDesign* design = f.project->OpenDesign(path, error, &status);
    if (!design || status != io::kNoError) {
        why = "the design did not open whole: " + error.ToUtf8();
        return false;
    }
    return f.project->CloseDesign(design);
}

void Open(benchmark::State& state)
{
    std::string why;
    const std::optional<AString> path = FileOf(int(state.range(0)), why);
    if (!path) {
        state.SkipWithError(why.c_str());
        return;
    }
    const double bytes = double(fs::file_size(path->ToUtf8()));
    Fixture& f = TheFixture();
    if (!f.bytesPerByte.count(int(state.range(0)))) {
        ResetPeak();
        const long long before = PeakResidentBytes();
        if (!OpenAndClose(*path, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
        f.bytesPerByte[int(state.range(0))] = double(PeakResidentBytes() - before) / bytes;
    }
    for (auto _ : state)
        if (!OpenAndClose(*path, why)) {
            state.SkipWithError(why.c_str());
            return;
        }
    state.counters["file_bytes"] = bytes;
    state.counters["peak_bytes_per_file_byte"] = f.bytesPerByte[int(state.range(0))];
}

void PlainRead(benchmark::State& state)
{
    std::string why;
    const std::optional<AString> path = FileOf(int(state.range(0)), why);
    if (!path) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        io::CBlock block;
        AString error;
        if (!io::ReadBlockFromFile(*path, block, error)) {
            state.SkipWithError(error.ToUtf8().c_str());
            return;
        }
        benchmark::DoNotOptimize(block);
    }
}

} // namespace

BENCHMARK(Open)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainRead)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Besides the benchmarks, for the whole process's peak memory (measured
// from outside, /usr/bin/time -v) on large designs:
//   opendesign_bench --write <folder> <megabytes>  a design of that size
//                                                  (its path printed)
//   opendesign_bench --open <path>                 one open and close, its
//                                                  time printed
int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--write" && argc == 4) {
        // About 30 bytes a variable in the file.
        const int count = int(std::stod(argv[3]) * 1e6 / 30);
        std::string why;
        const std::optional<AString> path = FileOf(count, why);
        if (!path) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        const fs::path to = fs::path(argv[2]) / ("Variables" + std::string(argv[3]) + "MB.design");
        fs::copy_file(path->ToUtf8(), to, fs::copy_options::overwrite_existing);
        std::error_code ec;
        fs::remove_all(TheFixture().folder, ec);
        std::printf("%s %llu bytes, %d variables\n", to.c_str(), static_cast<unsigned long long>(fs::file_size(to)),
                    count);
        return 0;
    }
    if (mode == "--open" && argc == 3) {
        const auto start = std::chrono::steady_clock::now();
        std::string why;
        if (!OpenAndClose(AString::FromUtf8(argv[2]), why)) {
            std::fprintf(stderr, "%s\n", why.c_str());
            return 1;
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::error_code ec;
        fs::remove_all(TheFixture().folder, ec);
        std::printf("opened and closed in %.3f s\n", took.count());
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
