// A design's manager made with the production services on the real kernel:
// boxes in the model unit, undo and redo of whole commands, the core's
// messages and the progress in the log, and the reasons a session does not
// open (the kernel library not found, a log file that does not open, a unit
// that is no length).
#include <gtest/gtest.h>

#include <string>

#include "ScopedEnv.h"
#include "brixel/IBody.h"
#include "geomkernel/BoxParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryCoreSession.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Files.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {

class GeometryCoreSessionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(TarvMakeTempDirectory(folder, AString(), L"session-"));
        logFile = folder + L"/session.log";
    }
    void TearDown() override { LFN_DeleteDirectoryTree(LongFileName(folder)); }

    std::unique_ptr<CGeometryCoreSession> Open(int units)
    {
        AString error;
        auto session = CGeometryCoreSession::Open({.modelUnits = units, .logFile = logFile}, &error);
        EXPECT_NE(session, nullptr) << error.ToUtf8();
        return session;
    }
    // A box part from the origin, made in one command; null when refused.
    static IPart* Box(CGeometryCoreSession& session, const Value& x, const Value& y, const Value& z)
    {
        IPart* part = nullptr;
        session.Run([&] {
            CBoxParameters p(&session.GetManager(), session.GetModelUnits());
            p.SetValues(session.Length(0), session.Length(0), session.Length(0), x, y, z);
            part = session.GetOperations().CreateBox(p);
            return part != nullptr;
        });
        return part;
    }
    static double Volume(CGeometryCoreSession& session, IPart* part)
    {
        IBody* body = session.GetManager().GetMainInstance()->GetPartBody(part->GetID());
        return body ? body->GetVolume() : -1;
    }
    std::string Log() const
    {
        std::string text;
        LFN_ReadTextFile(LongFileName(logFile), text);
        return text;
    }

    AString folder;
    AString logFile;
};

TEST_F(GeometryCoreSessionTest, BoxesAreInTheModelUnitAndValuesKeepTheirOwn)
{
    struct Case {
        int units;
        const wchar_t* xSize;  // written with its unit
        double y, z;           // model units
        double volume;         // model units cubed
    } cases[] = {
        {Units::kMillimeter, L"40mm", 30, 5, 6000},
        {Units::kInch, L"25.4mm", 2, 3, 6},
        {Units::kMeter, L"10cm", 0.5, 0.2, 0.01},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Units::GetUnitString(c.units).ToUtf8());
        auto session = Open(c.units);
        ASSERT_NE(session, nullptr);
        EXPECT_EQ(session->GetManager().GetModelUnits(), c.units);
        IPart* part = Box(*session, Value(c.xSize, c.units), session->Length(c.y), session->Length(c.z));
        ASSERT_NE(part, nullptr);
        EXPECT_NEAR(Volume(*session, part), c.volume, c.volume * 1e-9);
    }
}

TEST_F(GeometryCoreSessionTest, UndoAndRedoTakeBackAndRepeatWholeCommands)
{
    auto session = Open(Units::kMillimeter);
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->Undo());
    IPart* first = Box(*session, session->Length(10), session->Length(10), session->Length(10));
    IPart* second = Box(*session, session->Length(20), session->Length(10), session->Length(10));
    ASSERT_TRUE(first && second);
    const int secondID = second->GetID();
    auto parts = [&] { return session->GetOperations().GetPartMap().size(); };
    ASSERT_EQ(parts(), 2u);

    ASSERT_TRUE(session->Undo());
    EXPECT_EQ(parts(), 1u);
    EXPECT_EQ(session->GetOperations().GetPart(secondID, false), nullptr);
    ASSERT_TRUE(session->Redo());
    ASSERT_EQ(parts(), 2u);
    IPart* back = session->GetOperations().GetPart(secondID, false);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(Volume(*session, back), 2000, 1e-6);
    EXPECT_FALSE(session->Redo());
    // Undo, redo and commands report their progress to the log.
    EXPECT_NE(Log().find("progress: "), std::string::npos) << Log();
}

TEST_F(GeometryCoreSessionTest, TheCoresMessagesReachTheLogWithTheirSeverity)
{
    auto session = Open(Units::kMillimeter);
    ASSERT_NE(session, nullptr);
    ASSERT_EQ(GetDesktopMessageManager(), &session->GetMessages());
    // A box without width is refused with a message of the geometry core.
    EXPECT_EQ(Box(*session, session->Length(0), session->Length(10), session->Length(10)), nullptr);
    ASSERT_FALSE(session->GetMessages().Messages().empty());
    const TarvexMessage& refused = session->GetMessages().Messages().back();
    const std::string line = CLogMessageManager::SeverityWord(refused.GetSeverity()).ToUtf8() + ": " +
                             session->GetMessages().FormatMessageText(refused).ToUtf8();
    EXPECT_EQ(line.rfind("error: 7/", 0), 0u) << line;
    EXPECT_NE(Log().find(line + "\n"), std::string::npos) << Log();

    // A second session posts to the one installed; the first removes it when it ends.
    auto second = Open(Units::kMillimeter);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetDesktopMessageManager(), &session->GetMessages());
    session.reset();
    EXPECT_EQ(GetDesktopMessageManager(), nullptr);
}

TEST_F(GeometryCoreSessionTest, ASessionThatCannotOpenSaysWhy)
{
    struct Case {
        GeometryCoreSessionOptions options;
        const char* reason;
    } cases[] = {
        {{.logFile = folder + L"/no/such/folder/session.log"}, "Unable to open the log file "},
        {{.modelUnits = Units::kDegree}, "Not a length unit: 817"},
        {{.modelUnits = Units::kNoUnits}, "Not a length unit: 90"},
    };
    for (const Case& c : cases) {
        AString error;
        EXPECT_EQ(CGeometryCoreSession::Open(c.options, &error), nullptr) << c.reason;
        EXPECT_EQ(error.ToUtf8().rfind(c.reason, 0), 0u) << error.ToUtf8();
    }
    EXPECT_EQ(GetDesktopMessageManager(), nullptr);
}

// Run in a fresh process, where the kernel library is not loaded yet: without
// the variable, the kernel is found beside the core library, as an installed
// module finds it beside itself (the texts of a failed search are the core
// library's, tested there).
TEST(GeometryCoreSessionDeathTest, WithoutTheVariableTheKernelIsFoundBesideTheCoreLibrary)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScopedEnv noPath("SOLIDRA_LIBRARY_PATH", nullptr);
    ScopedEnv noLoaderPath("LD_LIBRARY_PATH", nullptr);
    EXPECT_EXIT(
        {
            AString error;
            const bool opened = CGeometryCoreSession::Open({}, &error) != nullptr;
            std::fprintf(stderr, "opened: %d %s\n", opened ? 1 : 0, error.ToUtf8().c_str());
            std::exit(opened ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "opened: 1");
}

} // namespace
