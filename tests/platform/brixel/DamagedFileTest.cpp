// Copies of the STEP and IGES samples with random bytes replaced: every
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
    int read = 0, refused = 0;
    for (const char* sample : {"step/screw.step", "step/linkrods.step", "iges/hammer.iges"}) {
        SCOPED_TRACE(sample);
        const std::string bytes = SampleBytes(sample);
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
    EXPECT_EQ(read + refused, 3 * BRIXEL_FLIPPED_COPIES);
    EXPECT_TRUE(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) << "a child process was left behind";
}
