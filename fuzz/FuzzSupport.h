#pragma once
// Support shared by the fuzz targets: the input as text, and seed inputs made
// by the program's own writers.
//
// A fuzz target whose seeds are best written by the program itself (stored
// blocks, designs) names a function that makes them with SOLIDRA_FUZZ_SEEDS.
// When the fuzzer starts, each seed is written into its corpus folder (the
// first argument that names a folder) as "seed-<name>", replacing an older
// one, so the seeds always follow the stored format of the build. Seeds that are
// plain texts live as files under fuzz/corpus/<target>/.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fuzz {

// The input bytes as a string.
inline std::string Text(const uint8_t* data, size_t size)
{
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A named seed input.
using Seed = std::pair<std::string, std::string>;

// Writes the seeds into the corpus folder named in the arguments; nothing
// when no argument names a folder (a run on single inputs).
void WriteSeeds(int argc, char** argv, const std::vector<Seed>& seeds);

// Stops the process when a property that must hold for every input fails,
// so that the fuzzer reports the input.
void Require(bool condition, const char* what);

} // namespace fuzz

#define SOLIDRA_FUZZ_SEEDS(makeSeeds)                                   \
    extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)      \
    {                                                                   \
        fuzz::WriteSeeds(*argc, *argv, makeSeeds());                    \
        return 0;                                                       \
    }
