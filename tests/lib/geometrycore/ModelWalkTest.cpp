// Seeded random walks of modelling commands on the real kernel (ModelWalk):
// a short one in every run, a long one with the slow tests. A failure names
// its seed; SOLIDRA_WALK_SEED replays that walk and SOLIDRA_WALK_STEPS sets
// its length.
#include <chrono>
#include <cstdlib>
#include <string>

#include "GeometryCoreTestSupport.h"
#include "ModelWalk.h"

#ifndef MODEL_WALK_STEPS
#define MODEL_WALK_STEPS 200
#endif
#ifndef MODEL_WALK_SEEDS
#define MODEL_WALK_SEEDS 1
#endif

namespace {
std::uint64_t EnvNumber(const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv(name);
    return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}
} // namespace

class ModelWalkTest : public GeometryCoreTest {
protected:
    void Walk(std::uint64_t seed, int steps)
    {
        ModelWalk walk([this](CUndoStepRecorder& recorder) { return NewManager(recorder); },
                       [](CGeometryManager* manager) { DestroyGeometryManager(manager); }, seed);
        const auto start = std::chrono::steady_clock::now();
        const std::string broken = walk.Run(steps);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::string tally;
        for (const auto& [kind, count] : walk.GetTally())
            tally += "  " + kind + ": " + std::to_string(count) + "\n";
        RecordProperty("seed", std::to_string(seed));
        std::printf("walk of seed %llu: %d steps in %.1f s\n%s", static_cast<unsigned long long>(seed), steps,
                    seconds, tally.c_str());
        EXPECT_TRUE(broken.empty()) << broken;
    }
};

TEST_F(ModelWalkTest, UndoSaveAndFailedCommandsKeepTheDesignOnARandomWalk)
{
    const std::uint64_t first = EnvNumber("SOLIDRA_WALK_SEED", 20240531);
    const int steps = static_cast<int>(EnvNumber("SOLIDRA_WALK_STEPS", MODEL_WALK_STEPS));
    const bool one = std::getenv("SOLIDRA_WALK_SEED") != nullptr;
    for (std::uint64_t seed = first; seed < first + (one ? 1 : MODEL_WALK_SEEDS); ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Walk(seed, steps);
    }
}
