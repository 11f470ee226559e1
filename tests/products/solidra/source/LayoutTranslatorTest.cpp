// The layout import through its own translator program on real DXF and
// GDSII files, written by the readers' own libraries (ezdxf, gdspy), into
// designs on the real kernel: the parts of each layer at their sizes in mm
// and inch models, one undo step that undoes, redoes and replays, and the
// files that cannot be imported (corrupt, empty, no translator, one that
// hangs or writes nonsense) told with nothing changed. The translator's
// drawing file is read back by CLayoutDrawing, which refuses what is not one.
#include <cmath>
#include <filesystem>
#include <fstream>

#include "ScriptTestSupport.h"
#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "halvane/System.h"
#include "solidra/LayoutDrawing.h"
#include "solidra/LayoutImportHelper.h"
#include "solidra/LayoutTranslator.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraComInterface.h"

using namespace scripttest;

namespace layouttranslatortest {
constexpr int kLayoutCatalog = 7;
constexpr int kNoTranslation = 190;
constexpr double kPi = 3.14159265358979323846;

// Runs a program to its end; its exit code, or -1.
int RunToEnd(const std::vector<AString>& argv)
{
    TarvProcessHandle handle = nullptr;
    // The program's output and errors are both discarded, so the exit code is the sole result a
    // caller gets.
    TarvProcessOptions quiet;
    quiet.stdoutPath = L"/dev/null";
    quiet.mergeStderrIntoStdout = true;
    if (TarvCreateProcess(argv[0], argv, handle, AString(), {}, &quiet) != 0 || !handle)
        return -1;
    // There is no time limit here: a program that never ends would hang the test run.
    TarvWaitForSingleObject(handle, kTarvInfinite);
    // If the exit code cannot be fetched, -1 remains, which callers comparing with 0 take as a
    // failure.
    int code = -1;
    TarvGetProcessExitCode(handle, code);
    TarvCloseHandle(handle);
    return code;
}

class LayoutTranslatorTest : public ShellTest {
protected:
    // Runs once before the fixture's first test. It tries the Python imports and, if they work,
    // has the writer script fill a folder that the tests then share. The two flags keep two
    // outcomes apart: missing packages skip the tests, a failed writer fails them.
    static void SetUpTestSuite()
    {
        s_ready = RunToEnd({L"/usr/bin/python3", L"-c", L"import ezdxf, gdspy"}) == 0;
        if (!s_ready)
            return;
        s_files = std::filesystem::path(TarvGetPrivateTempDirectory().ToUtf8()) / "layout-files";
        std::filesystem::create_directories(s_files);
        s_written = RunToEnd({L"/usr/bin/python3", AString::FromUtf8(LAYOUT_FILE_WRITER),
                              AString::FromUtf8(s_files.string())}) == 0;
    }
    void SetUp() override
    {
        // The skip comes before the base set-up, so TearDown() has to leave out the base tear-down
        // in the same case.
        if (!s_ready)
            GTEST_SKIP() << "python3-ezdxf and python3-gdspy are not installed for /usr/bin/python3 "
                            "(scripts/setup-packages.sh installs them)";
        ASSERT_TRUE(s_written) << "the layout files could not be written";
        ShellTest::SetUp();
        Open();
    }
    // GoogleTest calls this even after a skipped or failed SetUp(), so it must cope with a design
    // that was never opened.
    void TearDown() override
    {
        // Program and time limit are set outside the fixture and would otherwise carry over from
        // the test of failing translators into the next one.
        SetLayoutTranslatorProgram(AString());
        SetLayoutTranslatorTimeout(0);
        if (!s_ready)
            return;
        Close();
        ShellTest::TearDown();
    }
    // A failed ASSERT leaves just this function, not the test that called it. Tests that call it
    // themselves therefore check HasFatalFailure() before they use m_design or m_object.
    void Open(int units = Units::kMillimeter)
    {
        m_design = NewDesign(L"Design1", units);
        ASSERT_TRUE(m_design);
        m_object = EditorOf(m_design).CreateScriptingObject(nullptr);
        ASSERT_TRUE(m_object);
    }
    // The scripting object is released before the design it was made for is closed. Both pointers
    // are cleared, so a second call does nothing; tests close and reopen, and TearDown() closes
    // once more.
    void Close()
    {
        if (m_object)
            m_object->Release();
        m_object = nullptr;
        if (m_design) {
            EXPECT_TRUE(Project().CloseDesign(m_design));
        }
        m_design = nullptr;
    }
    // Builds a path without checking that the file exists, which the case of the missing file
    // relies on.
    static AString File(const char* name) { return AString::FromUtf8((s_files / name).string()); }
    // Goes through the script method, as a recorded line would, so the result carries both the
    // call's hr and the script's own error code.
    CallResult Import(const AString& file)
    {
        return Call(m_object, L"ImportDXFOrGDSII", {Block(L"Parameters", {{L"FileName", S(file)}})});
    }
    CCommandExecutor& Executor() { return m_design->GetExecutor(); }
    // Null when the name is unknown or belongs to something other than a CPart, since dynamic_cast
    // passes a null pointer through.
    IBody* Body(const wchar_t* name)
    {
        auto* part = dynamic_cast<CPart*>(HubOf(m_design).FindPartByName(name));
        return part ? part->GetCurrentBody() : nullptr;
    }
    std::vector<AString> Parts()
    {
        std::vector<AString> names;
        HubOf(m_design).GetMatchingPartNames(L"*", names);
        return names;
    }

    static inline bool s_ready = false;
    static inline bool s_written = false;
    static inline std::filesystem::path s_files;
    CDesign* m_design = nullptr;
    IDispatch* m_object = nullptr;
};

// What a part should be: its area (sheets) and its box in the plane, in model units.
struct ExpectedPart {
    const wchar_t* name;
    double area;
    double low[2];
    double high[2];
};
} // namespace layouttranslatortest

using layouttranslatortest::LayoutTranslatorTest;

TEST_F(LayoutTranslatorTest, EachShapeBecomesAPartNamedAfterItsLayerAtItsSize)
{
    using namespace layouttranslatortest;
    struct Case {
        const char* file;
        int modelUnits;
        std::vector<ExpectedPart> parts;
    };
    // The expected numbers follow from the shapes: TRACE is 10 long and 1 wide about y = 10, so
    // its area is 10 and it spans 9.5 to 10.5; VIA is a circle of radius 2 (4 pi); ARCS is half of
    // such a disc (2 pi). The inch pad of 1 by 0.5 becomes 25.4 by 12.7 in a mm model, while
    // plain.dxf measures 2 by 3 in either model. A second shape on a layer gets a suffix, as
    // PADS_1 does.
    const std::vector<Case> cases = {
        {"board_mm.dxf", Units::kMillimeter,
         {{L"TOP", 50, {0, 0}, {10, 5}},
          {L"TRACE", 10, {0, 9.5}, {10, 10.5}},
          {L"VIA", 4 * kPi, {18, -2}, {22, 2}},
          {L"ARCS", 2 * kPi, {30, -2}, {34, 0}},
          {L"PADS", 2, {50, 50}, {51, 52}},
          {L"PADS_1", 4, {60, 50}, {62, 52}},
          {L"Wire_1", 0, {0, -5}, {5, -5}}}},
        {"pad_inch.dxf", Units::kMillimeter, {{L"TOP", 25.4 * 12.7, {0, 0}, {25.4, 12.7}}}},
        {"pad_inch.dxf", Units::kInch, {{L"TOP", 0.5, {0, 0}, {1, 0.5}}}},
        {"plain.dxf", Units::kMillimeter, {{L"TOP", 6, {0, 0}, {2, 3}}}},
        {"plain.dxf", Units::kInch, {{L"TOP", 6, {0, 0}, {2, 3}}}},
        {"chip.gds", Units::kMillimeter,
         {{L"L1", 0.1 * 0.05, {0, 0}, {0.1, 0.05}},
          {L"L2_3", 0.2 * 0.01, {0, 0.095}, {0.2, 0.105}},
          {L"L5", 0.02 * 0.02, {0.3, 0}, {0.32, 0.02}}}},
        {"two_tops.gds", Units::kMillimeter, {{L"L7", 2, {0, 0}, {1, 2}}}},
    };
    // Reads m_design when called, so it follows the design that the loop reopens. A missing part
    // gives -1.
    auto colour = [&](const wchar_t* name) {
        auto* part = dynamic_cast<CPart*>(HubOf(m_design).FindPartByName(name));
        return part ? part->GetColorValue() : -1;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.modelUnits == Units::kInch ? " in an inch model" : " in a mm model"));
        // SetUp() has already opened a mm design; it is replaced so that the case gets its own
        // units and starts without parts.
        Close();
        Open(c.modelUnits);
        ASSERT_FALSE(HasFatalFailure());
        const CallResult r = Import(File(c.file));
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8() << " " << GetLayoutTranslatorLastError().ToUtf8();
        std::vector<AString> names;
        for (const ExpectedPart& p : c.parts)
            names.push_back(p.name);
        // Compares the whole list, so an extra part or a different order fails as well as a
        // missing one.
        EXPECT_EQ(Parts(), names);
        for (const ExpectedPart& p : c.parts) {
            SCOPED_TRACE(AString(p.name).ToUtf8());
            IBody* body = Body(p.name);
            ASSERT_TRUE(body);
            // Tolerances scale with the longer side, because the parts range from 0.02 to 25.4
            // units. For L2_3 the side is 0.2, which allows 4e-8 on an area of 0.002. The longer
            // side is also above 0 for Wire_1, whose height and area are 0.
            const double size = std::max(p.high[0] - p.low[0], p.high[1] - p.low[1]);
            EXPECT_NEAR(body->GetArea(), p.area, 1e-6 * size * size);
            CPos3D low, high;
            ASSERT_TRUE(body->GetBoundingBox(low, high, true));
            const double tolerance = 1e-6 * size;
            EXPECT_NEAR(low.x(), p.low[0], tolerance);
            EXPECT_NEAR(low.y(), p.low[1], tolerance);
            EXPECT_NEAR(high.x(), p.high[0], tolerance);
            EXPECT_NEAR(high.y(), p.high[1], tolerance);
            // Even in a drawing with wires and circles the parts are flat and lie in the plane z =
            // 0.
            EXPECT_NEAR(low.z(), 0, tolerance);
            EXPECT_NEAR(high.z(), 0, tolerance);
        }
        // Parts of one layer share its colour; other layers have their own.
        if (c.parts.size() > 5) {
            // Only board_mm.dxf, with seven parts, gets here; the other files lack these layers.
            EXPECT_EQ(colour(L"PADS"), colour(L"PADS_1"));
            EXPECT_NE(colour(L"TOP"), colour(L"TRACE"));
        }
    }
}
// From the script and from the desktop's import (file type 55): one undo
// step that undo takes back and redo gives again; the recorded line,
// replayed on the same model made anew, stores the same design and records
// the same line. A second import gives its parts names of their own.
TEST_F(LayoutTranslatorTest, AnImportIsOneUndoStepThatReplays)
{
    using namespace layouttranslatortest;
    for (const bool fromScript : {true, false}) {
        SCOPED_TRACE(fromScript ? "script" : "desktop's import");
        Close();
        Open();
        ASSERT_FALSE(HasFatalFailure());
        // The box takes the name TOP before the import, so the layer's part has to become TOP_1.
        // With the file's seven parts the design then holds eight.
        ASSERT_TRUE(MakeBox(m_design, L"TOP", Mm(0), Mm(0), Mm(-1), Mm(10), Mm(5), Mm(1)));
        const std::string before = StoredDesign(m_design);
        // Counted after the box was made, so the box's own step is not taken for the import's.
        const size_t steps = Executor().GetUndoCount();
        if (fromScript)
            ASSERT_EQ(Import(File("board_mm.dxf")).hr, S_OK) << GetLayoutTranslatorLastError().ToUtf8();
        else
            HubOf(m_design).Import({File("board_mm.dxf")}, 55, 0, AString(), false, 0, false);
        // This must hold before the test goes on: the last line, the last command and the single
        // Undo() below all have to be the import's.
        ASSERT_EQ(Executor().GetUndoCount(), steps + 1) << "one undo step";
        EXPECT_TRUE(Body(L"TOP_1")) << "the box keeps its name";
        EXPECT_EQ(Parts().size(), 8u);
        const AString line = Executor().GetScriptLines().back();
        EXPECT_EQ(line.find(L"oEditor.ImportDXFOrGDSII("), 0u) << line.ToUtf8();
        EXPECT_NE(line.find(L"board_mm.dxf"), std::wstring::npos) << line.ToUtf8();
        // The arguments are copied out while the command still exists; the design and its executor
        // are closed before the replay uses them.
        std::vector<ScriptArgInfo> arguments;
        Executor().GetLastCommand()->GetScriptArguments(arguments);
        const std::string after = StoredDesign(m_design);
        ASSERT_TRUE(Executor().Undo());
        // Comparing inside EXPECT_TRUE reports only that the texts differ; EXPECT_EQ would print
        // both stored designs in full.
        EXPECT_TRUE(StoredDesign(m_design) == before) << "undone";
        ASSERT_TRUE(Executor().Redo());
        EXPECT_TRUE(StoredDesign(m_design) == after) << "redone";

        Close();
        Open();
        ASSERT_FALSE(HasFatalFailure());
        // The replay must start from the same model, box included, or the name TOP_1 and the
        // stored text would not come out the same.
        ASSERT_TRUE(MakeBox(m_design, L"TOP", Mm(0), Mm(0), Mm(-1), Mm(10), Mm(5), Mm(1)));
        std::vector<VARIANT> variants;
        for (const ScriptArgInfo& a : arguments)
            variants.push_back(ScriptArgToVariant(a));
        ASSERT_EQ(Call(m_object, L"ImportDXFOrGDSII", std::move(variants)).hr, S_OK);
        EXPECT_TRUE(StoredDesign(m_design) == after) << "the replayed line stores the same design";
        EXPECT_EQ(Executor().GetScriptLines().back(), line) << "and records the same line";
    }
    // The design left by the loop's last replay already holds TOP and TOP_1, so the pad on layer
    // TOP becomes TOP_2.
    ASSERT_EQ(Import(File("pad_inch.dxf")).hr, S_OK);
    EXPECT_TRUE(Body(L"TOP_2")) << "a second import's part takes a name of its own";
}

// Each is told (190, and 514 to the script) with its reason, and the
// design is as it was: no part, no undo step, no line.
TEST_F(LayoutTranslatorTest, ALayoutThatCannotBeImportedIsToldAndChangesNothing)
{
    using namespace layouttranslatortest;
    const std::filesystem::path folder(PathOf("layouts").ToUtf8());
    std::filesystem::create_directories(folder);
    // Binary mode keeps the bytes as given. The stream is a temporary that closes at the end of
    // its statement, so a script is complete and no longer open for writing when it is made
    // executable and later run.
    const auto write = [&](const char* name, const std::string& text, bool program = false) {
        std::ofstream(folder / name, std::ios::binary) << text;
        if (program)
            std::filesystem::permissions(folder / name, std::filesystem::perms::owner_all);
        return AString::FromUtf8((folder / name).string());
    };
    const AString corruptDxf = write("corrupt.dxf", std::string("\x01\x89garbage\n\xff\xfe 0\nSECTION\n", 24));
    // The length is passed because the data contains zero bytes; taken as a plain C string it
    // would end at the first of them and be empty.
    const AString corruptGds = write("corrupt.gds", std::string("\x00\x06\x00\x02\x02\x58\x00\x1c\x01\x02", 10));
    const AString textGds = write("text.gds", "HEADER 600\nBGNLIB\n");
    // With exec, sleep replaces the shell, so the process that was started is itself the one that
    // hangs, with no child left behind when it is ended.
    const AString hangs = write("hangs", "#!/bin/sh\nexec sleep 30\n", true);
    // This one ends with success but writes a lone polygon line, without the header, to the path
    // in its fifth argument. The failure must therefore come from reading the drawing, not from
    // the exit status.
    const AString nonsense = write("nonsense", "#!/bin/sh\necho 'polygon 0 2 L 0 0' > \"$5\"\n", true);
    // Both the status and what was written to standard error must reach the reason: "status 7: out
    // of paper".
    const AString failing = write("failing", "#!/bin/sh\necho 'out of paper' >&2\nexit 7\n", true);
    struct Case {
        const char* what;
        AString file;
        AString program;
        const char* reason;
    };
    const std::vector<Case> cases = {
        {"a corrupt DXF file", corruptDxf, AString(), "not a DXF file"},
        {"a GDSII file cut in its second record", corruptGds, AString(), "is cut short"},
        {"a text named .gds", textGds, AString(), "is not a GDSII file"},
        {"a DXF outline with a corner at 1e308", File("far_corners.dxf"), AString(),
         "a polygon on layer FAR: a corner at (1e+308, 0.0)"},
        {"a DXF outline with a corner at NaN", File("far_corners.dxf"), AString(),
         "a polygon on layer NAN: a corner at (nan, 0.0)"},
        {"a drawing with nothing to import", File("empty.dxf"), AString(), "holds nothing to import"},
        {"a file that is not there", File("missing.gds"), AString(), "cannot be read"},
        {"a GDSII file cut at half", File("chip_cut50.gds"), AString(), "is cut short"},
        {"a GDSII file cut at 70 %", File("chip_cut70.gds"), AString(), "is cut short"},
        {"a GDSII file without its last bytes", File("chip_cut99.gds"), AString(), "is cut short"},
        {"no translator installed", File("board_mm.dxf"), PathOf("layouts/none"), "is not installed"},
        {"a translator that hangs", File("board_mm.dxf"), hangs, "did not end within"},
        {"a translator that fails", File("board_mm.dxf"), failing, "status 7: out of paper"},
        {"a translator that writes no drawing", File("chip.gds"), nonsense, "drawing cannot be read"},
    };
    // With a part in the design, the comparison of stored text would also notice an import that
    // removed or altered something.
    ASSERT_TRUE(MakeBox(m_design, L"Board", Mm(0), Mm(0), Mm(0), Mm(4), Mm(4), Mm(1)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each case, since the program of the case before would otherwise still be
        // used.
        SetLayoutTranslatorProgram(c.program);
        // Only the one that hangs is waited for briefly: the others end.
        SetLayoutTranslatorTimeout(c.program == hangs ? 500 : 0);
        // The state is taken just before the import, so each case is compared with its own start
        // and not with the first one's.
        const std::string before = StoredDesign(m_design);
        const size_t steps = Executor().GetUndoCount();
        const size_t lines = Executor().GetScriptLines().size();
        const int told = MessageCount(kLayoutCatalog, kNoTranslation);
        EXPECT_EQ(Import(c.file).code, kScriptCommandFailed);
        EXPECT_EQ(MessageCount(kLayoutCatalog, kNoTranslation), told + 1);
        // The reason is checked twice: here as the translator keeps it, and below as the user
        // reads it in the message window.
        EXPECT_NE(GetLayoutTranslatorLastError().find(AString::FromUtf8(c.reason)), std::wstring::npos)
            << GetLayoutTranslatorLastError().ToUtf8();
        // The message names the file and the reason.
        const TarvexMessage& message = Desktop().GetMessageWindow().AllPosted().back();
        const AString text = Desktop().GetMessageWindow().FormatMessageText(message);
        EXPECT_NE(text.find(c.file), std::wstring::npos) << text.ToUtf8();
        EXPECT_NE(text.find(AString::FromUtf8(c.reason)), std::wstring::npos) << text.ToUtf8();
        EXPECT_TRUE(StoredDesign(m_design) == before);
        EXPECT_EQ(Executor().GetUndoCount(), steps);
        EXPECT_EQ(Executor().GetScriptLines().size(), lines);
    }
}

// A shape with nothing to draw is left out and named, with the file and
// why; the rest is imported.
TEST_F(LayoutTranslatorTest, ShapesLeftOutAreNamedWithTheFileAndTheReason)
{
    using namespace layouttranslatortest;
    constexpr int kShapesLeftOut = 193;
    const int told = MessageCount(kLayoutCatalog, kShapesLeftOut);
    // Leaving a shape out is not a failure: the script gets S_OK, and the loss is told through
    // message 193 alone.
    ASSERT_EQ(Import(File("flat_outline.dxf")).hr, S_OK) << GetLayoutTranslatorLastError().ToUtf8();
    // The flat shape leaves no empty part behind under its layer's name.
    EXPECT_EQ(Parts(), std::vector<AString>{L"TOP"});
    // Stops the test if the message was not posted, as the text below is read from the newest
    // message.
    ASSERT_EQ(MessageCount(kLayoutCatalog, kShapesLeftOut), told + 1);
    const TarvexMessage& message = Desktop().GetMessageWindow().AllPosted().back();
    const AString text = Desktop().GetMessageWindow().FormatMessageText(message);
    for (const wchar_t* part : {L"flat_outline.dxf", L"1 polygon on layer FLAT left out: no area"})
        EXPECT_NE(text.find(part), std::wstring::npos) << text.ToUtf8();
}

TEST(LayoutDrawingTest, ReadsWhatItWritesAndRefusesAnythingElse)
{
    // One valid text with each kind of shape. A point is L or A with two coordinates, and A marks
    // the middle of an arc between its neighbours. The name "Wire 1" shows that a layer's name may
    // contain a blank.
    const std::string good = "solidra-layout 1\nunits 0.001\nlayer 0 TOP\nlayer 1 Wire 1\n"
                             "polygon 0 3 L 0 0 A 1 -1 L 2 0\nline 1 3 L 0 0 A 1 1 L 2 0\ncircle 0 5 5 1.5\nend\n";
    CLayoutDrawing drawing;
    std::string error;
    ASSERT_TRUE(drawing.Read(good, error)) << error;
    EXPECT_EQ(drawing.GetMetresPerUnit(), 0.001);
    EXPECT_EQ(drawing.GetLayers(), (std::vector<std::string>{"TOP", "Wire 1"}));
    ASSERT_EQ(drawing.GetShapes().size(), 3u);
    // Shapes keep the order of the text, so index 1 is the line, and its second point is the "A 1
    // 1".
    EXPECT_TRUE(drawing.GetShapes()[1].points[1].arcMiddle);
    CLayoutDrawing again;
    // The written text is compared with what a second reading writes, not with the input, so the
    // input's number format does not matter.
    ASSERT_TRUE(again.Read(drawing.Write(), error)) << error;
    EXPECT_EQ(again.Write(), drawing.Write());

    // Carriage returns around a layer's name are blanks: the name reads the
    // same from the text it writes.
    CLayoutDrawing returns;
    ASSERT_TRUE(returns.Read("solidra-layout 1\r\nunits 1\r\nlayer 0 \r\rTOP\r\r\r\nend\r\n", error)) << error;
    EXPECT_EQ(returns.GetLayers(), std::vector<std::string>{"TOP"});
    // This drawing still holds two layers and three shapes from the reading above. Equal text
    // afterwards shows that Read() replaces the old content and does not add to it.
    ASSERT_TRUE(again.Read(returns.Write(), error)) << error;
    EXPECT_EQ(again.Write(), returns.Write());

    struct Case {
        const char* text;
        const char* reason;
    };
    // The reason names the place where reading stopped. A polygon that announces 4 points but
    // lists 3 fails at point 4; with 3 announced and 4 listed, there is more on the line. An arc's
    // middle needs an end point on both sides, so it is refused as the first or last point of
    // these outlines and next to another middle.
    const Case cases[] = {
        {"", "the drawing is empty"},
        {"solidra-layout 2\nunits 1\nend\n", "not a layout drawing"},
        {"solidra-layout 1\nlayer 0 A\npolygon 0 3 L 0 0 L 1 0 L 0 1\nend\n", "no unit"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\npolygon 0 3 L 0 0 L 1 0 L 0 1\n", "cut short"},
        {"solidra-layout 1\nunits -1\nend\n", "line 2"},
        {"solidra-layout 1\nunits 1\nlayer 1 A\nend\n", "layer 0 with a name"},
        {"solidra-layout 1\nunits 1\nlayer 0\nend\n", "layer 0 with a name"},
        {"solidra-layout 1\nunits 1\nlayer 0 \r\r\r\nend\n", "layer 0 with a name"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\npolygon 1 3 L 0 0 L 1 0 L 0 1\nend\n", "not one of the layers"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\npolygon 0 2 L 0 0 L 1 0\nend\n", "too few points"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\npolygon 0 3 L 0 0 A 1 0 L 0 1 L 3 3\nend\n", "more on the line"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\npolygon 0 4 L 0 0 L 1 0 L 0 1\nend\n", "point 4"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\nline 0 2 L 0 nan L 1 0\nend\n", "point 1"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\nline 0 3 L 0 0 L 1 0 A 2 2\nend\n", "arc of point 3"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\npolygon 0 3 A 0 0 L 1 0 L 0 1\nend\n", "arc of point 1"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\npolygon 0 4 L 0 0 A 1 0 A 0 1 L 2 2\nend\n", "arc of point 2"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\ncircle 0 1 1 0\nend\n", "radius above 0"},
        {"solidra-layout 1\nunits 1\nlayer 0 A\npolygon 0 99999999999 L 0 0\nend\n", "count of points"},
        {"solidra-layout 1\nunits 1\nhatch 0\nend\n", "unknown record \"hatch\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CLayoutDrawing refused;
        // Cleared so that a reason left from the case before cannot satisfy the search below.
        error.clear();
        EXPECT_FALSE(refused.Read(c.text, error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // A refused text leaves nothing behind, even when its first records were good: layer A is
        // read before the bad polygon, yet the drawing must end without layers.
        EXPECT_TRUE(refused.GetShapes().empty() && refused.GetLayers().empty());
    }
}
