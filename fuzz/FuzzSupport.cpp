/*
 * Installs an assertion handler during static initialisation, writes seed files when a target
 * starts, and turns a broken property into an abort. The handler keeps its set of seen sites for
 * the whole process, behind a mutex, while the other two functions hold no state.
 */
#include "FuzzSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <string>

#include "halvane/Diagnostics.h"

namespace fuzz {

namespace {
// Hostile input sets off assertions by the thousand: each site is reported
// once, and the program carries on as it does outside the fuzzer.
[[maybe_unused]] const bool kAssertsReportedOnce = [] {
    SetAssertHandler([](const AssertFailure& failure) {
        static std::mutex mutex;
        static std::set<std::string> seen;
        std::lock_guard<std::mutex> lock(mutex);
        // The insert succeeds only for a new "file:line" key, so a second failure at the same site
        // prints nothing, even with another expression.
        if (seen.insert(failure.file + ":" + std::to_string(failure.line)).second)
            std::fprintf(stderr, "Assertion failed (reported once): %s (%s line %d)\n", failure.expression.c_str(),
                         failure.file.c_str(), failure.line);
        return false;
    });
    return true;
}();
} // namespace

void WriteSeeds(int argc, char** argv, const std::vector<Seed>& seeds)
{
    namespace fs = std::filesystem;
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-')
            continue;
        // With the error code, a path that cannot be queried counts as no folder instead of
        // throwing.
        std::error_code ec;
        const fs::path folder(argv[i]);
        if (!fs::is_directory(folder, ec))
            continue;
        for (const auto& [name, content] : seeds) {
            std::ofstream out(folder / ("seed-" + name), std::ios::binary | std::ios::trunc);
            out << content;
        }
        // Only the first folder gets the seeds; later ones stay untouched.
        return;
    }
}

void Require(bool condition, const char* what)
{
    if (condition)
        return;
    std::fprintf(stderr, "Property failed: %s\n", what);
    std::abort();
}

} // namespace fuzz
