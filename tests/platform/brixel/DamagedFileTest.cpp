// Copies of the STEP and IGES samples, and of a body file of the first
// version (whose geometry has no check), with random bytes replaced: every
// read ends in a clean answer (bodies, or false with none) and leaves no
// child process behind. The default run reads a few copies of each; the
// "slow" run a few hundred.
#include <cerrno>
#include <filesystem>

#include <sys/wait.h>

#include "CadSamples.h"
#include "KernelTestSupport.h"

#ifndef BRIXEL_FLIPPED_COPIES
#define BRIXEL_FLIPPED_COPIES 3
#endif

using DamagedFileTest = KernelTest;

TEST_F(DamagedFileTest, RandomByteFlipsEndInACleanAnswer)
{
    // A body file of screw.step as the first version wrote it.
    auto firstVersionScrew = [&] {
        std::vector<IBody*> screw;
        AString unit;
        if (!kernel->ImportBodiesFromFile(SamplePath("step/screw.step").c_str(), screw, unit))
            return std::string();
        const std::string saved = TempPath("saved.sbd");
        const bool ok = kernel->SaveBodiesToFile(AString::FromUtf8(saved), screw, true, unit, 1000.0);
        ReleaseAll(screw);
        return ok ? FirstVersionBodyFile(ReadBytes(saved)) : std::string();
    };
    int read = 0, refused = 0;
    for (const char* sample : {"step/screw.step", "step/linkrods.step", "iges/hammer.iges", "screw.sbd"}) {
        SCOPED_TRACE(sample);
        const std::string bytes = std::string(sample) == "screw.sbd" ? firstVersionScrew() : SampleBytes(sample);
        if (bytes.empty())
            GTEST_SKIP() << "no sample " << sample;
        const std::string path = TempPath(std::filesystem::path(sample).filename().string());
        for (const std::string& damaged : FlippedCopies(bytes, BRIXEL_FLIPPED_COPIES, 11)) {
            WriteBytes(path, damaged);
            std::vector<IBody*> bodies;
            AString unit;
            const bool ok = kernel->ImportBodiesFromFile(path.c_str(), bodies, unit);
            EXPECT_EQ(ok, !bodies.empty());
            ++(ok ? read : refused);
            ReleaseAll(bodies);
        }
    }
    EXPECT_EQ(read + refused, 4 * BRIXEL_FLIPPED_COPIES);
    EXPECT_TRUE(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) << "a child process was left behind";
}
