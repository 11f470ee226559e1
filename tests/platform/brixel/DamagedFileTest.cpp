// Copies of the STEP and IGES samples, and of a body file of the first
// version (whose geometry has no check), with random bytes replaced: every
// read ends in a clean answer (bodies, or false with none) and leaves no
// child process behind. The default run reads a few copies of each; the
// "slow" run a few hundred. Damage that sends the reader into a loop or an
// allocation without end is refused within seconds.
#include <cerrno>
#include <chrono>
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

namespace {

// The text with its first line starting with `section` (e.g. "Curves ")
// replaced by `replacement`; empty when there is none.
std::string WithSection(const std::string& text, const std::string& section, const std::string& replacement)
{
    const size_t at = text.find("\n" + section);
    if (at == std::string::npos)
        return {};
    const size_t end = text.find('\n', at + 1);
    return text.substr(0, at + 1) + replacement + text.substr(end);
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST_F(DamagedFileTest, ReadersCaughtInALoopOrAllocatingWithoutEndStopSoon)
{
    // A box as OpenCASCADE's BRep text, damaged where its reader trusts a
    // count: two billion curves where a few follow (the reader loops over
    // the missing ones), two hundred million triangles announced (the reader
    // allocates their table first). Each copy is whole for the file check.
    BodyPtr box(kernel->MakeBlock(1, 2, 3, -1));
    const std::string sound = TempPath("box.brep");
    ASSERT_TRUE(kernel->ExportBodiesToFile(sound.c_str(), -1, -1, 1, {box.get()}, 1, L"mm", 1000.0, CTransf3D(), 2, 0));
    const std::string text = ReadBytes(sound);
    struct Case {
        const char* name;
        std::string damaged;
        double seconds; // refused within; the CPU limit of a file this small is 3 s
    } cases[] = {
        {"curves without end", WithSection(text, "Curves ", "Curves 2000000000"), 20},
        {"a table past the memory limit", WithSection(text, "Triangulations ", "Triangulations 1\n2 200000000 1 0"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.damaged.empty());
        const std::string path = TempPath("damaged.brep");
        WriteBytes(path, c.damaged);
        std::vector<IBody*> bodies;
        AString unit;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(kernel->ImportBodiesFromFile(path.c_str(), bodies, unit));
        EXPECT_LT(SecondsSince(start), c.seconds);
        EXPECT_TRUE(bodies.empty());
        ReleaseAll(bodies);
    }
    // The stopped reader gives way to a fresh one: the sound box reads.
    std::vector<IBody*> bodies;
    AString unit;
    EXPECT_TRUE(kernel->ImportBodiesFromFile(sound.c_str(), bodies, unit));
    EXPECT_EQ(bodies.size(), 1u);
    ReleaseAll(bodies);
    EXPECT_TRUE(waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) << "a child process was left behind";
}
