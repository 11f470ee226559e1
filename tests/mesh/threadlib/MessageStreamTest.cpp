#include "threadlib/cmu_message_stream.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "../ScratchDir.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_process_state.h"
#include "threadlib/cmu_progress.h"
#include "threadlib/cmu_text_error.h"

namespace {

// Every kind of protocol line once: message, percent, both update notices,
// an error line, a thrown text.
void WriteEveryKindOfLine()
{
    ReportProgressMessage("SdrMesher", "Analyzing Model");
    ReportProgressPercent(8, 0, 100);
    ReportMeshUpdate173(true);
    ReportMeshUpdate172(false, true);
    cmu_error_reporter reporter;
    reporter.SetErrorNumber(107);
    reporter.AddArg("body b1");
    reporter.Report(false);
    try {
        ThrowMeshText("It cant happen");
    } catch (const cmu_text_error&) {
    }
}

const char* const kEveryKindOfLine = "SdrMesher:message Analyzing Model:\n"
                                     "Executive :: 008\n"
                                     "Mesh:custom_update Warning|173|0|major|..:\n"
                                     "Mesh:custom_update Info|172|0|minor|:\n"
                                     "executive: ** 26 107 body b1; **\n"
                                     "Throwing It cant happen\n";

std::string ReadAll(FILE* file)
{
    std::fflush(file);
    std::rewind(file);
    std::string text;
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file))
        text += static_cast<char>(c);
    return text;
}

struct CapturedStandardStreams {
    std::string out, err;
};

template <class Body>
CapturedStandardStreams Capture(Body&& body)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    body();
    std::fflush(stdout);
    std::fflush(stderr);
    CapturedStandardStreams streams;
    streams.out = testing::internal::GetCapturedStdout();
    streams.err = testing::internal::GetCapturedStderr();
    return streams;
}

// A stream set takes every line, in order and unchanged, and the standard
// streams get none; setting it back answers the stream set.
TEST(MeshMessageStream, TakesEveryProtocolLineInsteadOfTheStandardStreams)
{
    meshtest::ScratchDir scratch;
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(SetMeshMessageStream(log), nullptr);
    const CapturedStandardStreams streams = Capture(WriteEveryKindOfLine);
    EXPECT_EQ(SetMeshMessageStream(nullptr), log);
    EXPECT_EQ(streams.out, "");
    EXPECT_EQ(streams.err, "");
    EXPECT_EQ(ReadAll(log), kEveryKindOfLine);
    std::fclose(log);
}

// Without a stream (at start, set back to null, or after the reset) each
// line goes to its own standard stream: the thrown text's notice to standard
// output, the rest to standard error.
TEST(MeshMessageStream, DefaultAndResetUseTheStandardStreams)
{
    meshtest::ScratchDir scratch;
    FILE* log = std::tmpfile();
    ASSERT_NE(log, nullptr);
    for (bool viaReset : {false, true}) {
        SetMeshMessageStream(log);
        if (viaReset)
            ResetMeshUtilityState();
        else
            SetMeshMessageStream(nullptr);
        EXPECT_EQ(MeshMessageStream(stderr), stderr);
        EXPECT_EQ(MeshMessageStream(stdout), stdout);
        const CapturedStandardStreams streams = Capture(WriteEveryKindOfLine);
        EXPECT_EQ(streams.out, "Throwing It cant happen\n") << viaReset;
        EXPECT_EQ(streams.err + streams.out, kEveryKindOfLine) << viaReset;
        ResetMeshUtilityState(); // the next round prints its percent again
    }
    EXPECT_EQ(ReadAll(log), "");
    std::fclose(log);
}

} // namespace
