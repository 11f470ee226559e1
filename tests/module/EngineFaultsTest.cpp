// Engine commands as a script host drives them through the module loaded by
// name: what the live model holds after each command, after undo and after
// the design is saved and opened again.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "../platform/desktop/host/DesktopTestSupport.h"
#include "ModuleEditor.h"
#include "desktop/DesktopServices.h"

using moduletest::Attributes;
using moduletest::BoxAt;
using moduletest::Editor;

namespace {

// The %s here is only a marker that ModelSelections replaces as text; no printf-style call formats
// this string. Several parts go into the one string separated by commas.
const char* const kSelectionsOf = "[\"NAME:Selections\", \"Selections:=\", \"%s\", \"NewPartsModelFlag:=\", \"Model\"]";

std::string ModelSelections(const std::string& names)
{
    // A copy is needed because the constant is a template shared by the tests. The marker is two
    // characters long, hence the 2 in the replace, and it must stay in the template: without it
    // find returns npos and replace throws.
    std::string text = kSelectionsOf;
    return text.replace(text.find("%s"), 2, names);
}

std::string Position(const std::string& block, const std::string& part, double x, double y, double z)
{
    // std::to_string writes six decimals, so 1 becomes "1.000000mm" and a coordinate finer than a
    // millionth of a millimetre would be lost. The caller chooses the block name because the
    // queries and the command arguments name their blocks differently.
    return "[\"NAME:" + block + "\", \"BodyName:=\", \"" + part + "\", \"XPosition:=\", \"" + std::to_string(x) +
           "mm\", \"YPosition:=\", \"" + std::to_string(y) + "mm\", \"ZPosition:=\", \"" + std::to_string(z) + "mm\"]";
}

// Common ground of the tests: one desktop with one project, a live design that takes the commands,
// and a second editor on a saved copy. A test usually runs a command on the live design, then asks
// both editors the same question, so that a result held only in memory and not written to the file
// shows up.
class EngineFaultsTest : public DesktopFolderTest {
protected:
    // The order matters: m_project points into the desktop, and Open works through m_project.
    void SetUp() override
    {
        DesktopFolderTest::SetUp();
        m_desktop = std::make_unique<CDesktop>(Options());
        m_project = &m_desktop->NewProject(L"Project1");
        m_editor = Open(nullptr);
    }
    // Released in the reverse order of SetUp. The editors were built on the project that the
    // desktop handed out, so both must be gone before the desktop is, and the base class comes
    // last.
    void TearDown() override
    {
        m_reopened.reset();
        m_editor.reset();
        m_desktop.reset();
        DesktopFolderTest::TearDown();
    }
    // A new design, or the one saved at `path`.
    std::unique_ptr<Editor> Open(const AString* path)
    {
        AString error;
        io::ReadError status;
        // A null path inserts a fresh design. Otherwise the file is read into the same project, so
        // a reopened design lives next to the live one and does not replace it.
        CDesign* design = path ? m_project->OpenDesign(*path, error, &status)
                               : m_project->InsertDesign(L"Design1", L"Solidra", error);
        auto editor = std::make_unique<Editor>(*m_project, design);
        // EXPECT and not ASSERT, because a fatal assertion can only be used in a function
        // returning void. After a failure here the caller still gets an editor.
        EXPECT_TRUE(editor->Object()) << error.ToUtf8();
        return editor;
    }
    // The design saved and opened again beside the live one.
    Editor& Reopened()
    {
        // The counter gives each call its own file, saved1.design, then saved2.design, so an
        // earlier copy is never overwritten while its editor is still open. The returned reference
        // lasts only until the next call, which replaces m_reopened.
        const AString path = PathOf("saved" + std::to_string(++m_saves) + ".design");
        m_editor->SavedText(path);
        m_reopened = Open(&path);
        return *m_reopened;
    }
    Editor& Live() { return *m_editor; }
    void Run(const std::string& method, const std::string& arguments)
    {
        const scriptcalls::CallResult r = Live().Run(method, arguments);
        // The fatal assertion leaves only this function, not the test that called it, so a test
        // body carries on after a failed command. In SetUp it does more: googletest skips the test
        // body once a fatal failure has been recorded there.
        ASSERT_TRUE(r.ok()) << method << ": " << r.text;
    }
    // The count covers what the window has gathered during the test. Tests that expect one more
    // message therefore take the count before the command and compare with that value plus one.
    int Posted(int messageID) const { return m_desktop->GetMessageWindow().Count(7, messageID); }
    // The point is in millimetres and should lie inside the face, away from its edges, so that
    // only one face can answer. For a 2 mm cube at the origin, (1, 1, 2) picks the top.
    int FaceAt(const std::string& part, double x, double y, double z)
    {
        const scriptcalls::CallResult r = Live().Run("GetFaceIDAtPosition", Position("Parameters", part, x, y, z));
        EXPECT_TRUE(r.ok()) << r.text;
        return int(r.Number());
    }
    // The result of the call is not checked here, so a caller has to assert on the index before
    // using it.
    int OperationIndex(const std::string& part, const std::string& operation)
    {
        return int(Live().Run("GetOperationIndex", "\"" + part + "\", \"" + operation + "\", 0").Number());
    }

    std::unique_ptr<CDesktop> m_desktop;
    CProject* m_project = nullptr;
    std::unique_ptr<Editor> m_editor;
    std::unique_ptr<Editor> m_reopened;
    int m_saves = 0;
};

// ---- deleting a split ----

class SplitDeletionTest : public EngineFaultsTest {
protected:
    // The box runs from x = -1 to x = 1 and the YZ plane cuts it at x = 0, which leaves two halves
    // of 1 cubic millimetre. One keeps the name A, the other becomes A_Split1. The fatal checks
    // keep the tests from running on a split that never happened.
    void SetUp() override
    {
        EngineFaultsTest::SetUp();
        Run("CreateBox", BoxAt("A", "-1mm", "0mm", "0mm", "2mm", "1mm", "1mm"));
        Run("Split", ModelSelections("A") + ", [\"NAME:SplitToParameters\", \"SplitPlane:=\", \"YZ\", "
                                       "\"WhichSide:=\", \"Both\", \"SplitCrossingObjectsOnly:=\", False]");
        ASSERT_NEAR(Live().Volume("A"), 1.0, 1e-9);
        ASSERT_NEAR(Live().Volume("A_Split1"), 1.0, 1e-9);
    }
    // The split undone: A whole again, the other half gone, also reopened.
    void ExpectSplitUndone()
    {
        // The list is built before the first pass, so the copy is saved while the live design is
        // still in the state after the deletion, ahead of the undo below.
        for (Editor* editor : {&Live(), &Reopened()}) {
            EXPECT_NEAR(editor->Volume("A"), 2.0, 1e-9);
            EXPECT_EQ(editor->Solids(), std::vector<std::string>{"A"});
            EXPECT_EQ(editor->Run("GetNumObjects").Number(), 1) << "no part is left without a body";
        }
        ASSERT_TRUE(Live().Design().Undo());
        EXPECT_NEAR(Live().Volume("A"), 1.0, 1e-9);
        EXPECT_NEAR(Live().Volume("A_Split1"), 1.0, 1e-9);
        ASSERT_TRUE(Live().Design().Redo());
        EXPECT_NEAR(Live().Volume("A"), 2.0, 1e-9);
        EXPECT_EQ(Live().Run("GetNumObjects").Number(), 1);
    }
};

TEST_F(SplitDeletionTest, TheIndexOfTheSplitDeletesTheSplitWithItsOtherHalf)
{
    // Both queries count the same list: the split's settings are no entry.
    const int index = OperationIndex("A", "SplitEdit");
    // Fatal, because the index goes straight into the next command, and a wrong one would aim the
    // deletion at something other than the split.
    ASSERT_EQ(index, 1);
    Run("DeleteOperation", "[\"NAME:Parameters\", [\"NAME:PartOperations\", [\"NAME:A\", \"OperationIndices:=\", [" +
                               std::to_string(index) + "]]]]");
    ExpectSplitUndone();
}

TEST_F(SplitDeletionTest, DeletingTheLastOperationLeavesNoPartWithoutABody)
{
    Run("DeleteLastOperation", "[\"NAME:Selections\", \"Selections:=\", \"A\"]");
    ExpectSplitUndone();
}

// ---- a faceted sweep about an axis ----

// A rectangle from (x, y, z) across the plane normal to `axis`.
std::string Rectangle(const std::string& name, const std::string& x, const std::string& y, const std::string& z,
                      const std::string& width, const std::string& height, const std::string& axis, bool covered)
{
    // The text holds two arguments, the parameters and the attributes, so it can be passed to
    // CreateRectangle as it is. Coordinates and sizes are strings with their unit. With covered
    // false the result is a closed wire, which the cover test needs as its starting point.
    return "[\"NAME:RectangleParameters\", \"IsCovered:=\", " + std::string(covered ? "True" : "False") +
           ", \"XStart:=\", \"" + x + "\", \"YStart:=\", \"" + y + "\", \"ZStart:=\", \"" + z + "\", \"Width:=\", \"" +
           width + "\", \"Height:=\", \"" + height + "\", \"WhichAxis:=\", \"" + axis + "\"], " + Attributes(name);
}

// The volume a unit square makes turned a full turn about Z in `segments`
// straight pieces (0: round), from its edge (a, b) seen from above (the
// square reaches one unit up from z = 0).
double TurnedSquareVolume(const double (&a)[2], const double (&b)[2], int segments)
{
    // Round: at each height the edge sweeps the ring between its nearest and
    // farthest radius (the two ends here).
    const double ra = a[0] * a[0] + a[1] * a[1], rb = b[0] * b[0] + b[1] * b[1];
    // ra and rb are squared radii, so pi times their difference is already the ring's area, and
    // the height of 1 makes it the volume. From (5, 0) to (6, 0) that is pi * (36 - 25), about
    // 34.56; from (5, 0) to (5, 1) it is pi * (26 - 25).
    if (segments == 0)
        return std::numbers::pi * std::fabs(rb - ra);
    // Faceted: each piece is a prism on the quadrilateral between the edge
    // and its turned copy.
    const double step = 2 * std::numbers::pi / segments;
    // The turn by one step about Z: three segments give 120 degrees, so c is -0.5 and s about
    // 0.866.
    const double c = std::cos(step), s = std::sin(step);
    // The corners run along the edge from a to b and come back along the turned copy from b to a.
    // The area sum below depends on this order around the outline.
    const double p[4][2] = {{a[0], a[1]}, {b[0], b[1]}, {c * b[0] - s * b[1], s * b[0] + c * b[1]},
                            {c * a[0] - s * a[1], s * a[0] + c * a[1]}};
    double area = 0;
    // The shoelace sum, which gives twice the signed area; the modulo joins the last corner to the
    // first. The sign depends on the direction of travel, hence the fabs in the return.
    for (int i = 0; i < 4; ++i)
        area += p[i][0] * p[(i + 1) % 4][1] - p[(i + 1) % 4][0] * p[i][1];
    // Worked through for (5, 0) to (6, 0) with 3 segments: one piece has the area 11 * sin(120
    // degrees) / 2, about 4.763, so the whole is about 14.289, well below the round 34.56.
    return segments * std::fabs(area) / 2;
}

TEST_F(EngineFaultsTest, AFacetedSweepAboutAnAxisIsASolidOfPositiveVolume)
{
    struct Case {
        bool onAxis; // in the plane y = 0 through the axis, else in the plane x = 5mm
        int segments;
    };
    int n = 0;
    for (const Case c : {Case{true, 0}, Case{true, 3}, Case{true, 6}, Case{false, 0}, Case{false, 3},
                         Case{false, 6}}) {
        SCOPED_TRACE(std::string(c.onAxis ? "through the axis, " : "off the axis, ") + std::to_string(c.segments) +
                     " segments");
        // The cases share one design, so each needs its own names: S1 with C1, S2 with C2 and so
        // on.
        const std::string name = "S" + std::to_string(++n);
        // 5 to 6 mm out along X in y = 0, or 0 to 1 mm along Y in x = 5 mm.
        Run("CreateRectangle", Rectangle(name, "5mm", "0mm", "0mm", "1mm", "1mm", c.onAxis ? "Y" : "X", true));
        Run("SweepAroundAxis", ModelSelections(name) +
                                   ", [\"NAME:AxisSweepParameters\", \"DraftAngle:=\", \"0deg\", \"DraftType:=\", "
                                   "\"Round\", \"CheckFaceFaceIntersection:=\", False, \"SweepAxis:=\", \"Z\", "
                                   "\"SweepAngle:=\", \"360deg\", \"NumOfSegments:=\", \"" +
                                   std::to_string(c.segments) + "\"]");
        const double from[2] = {5, 0};
        // The far end of the bottom edge for each plane: (6, 0) when the square lies in y = 0, (5,
        // 1) when it lies in x = 5 mm. Both squares start at (5, 0).
        const double radial[2] = {6, 0}, across[2] = {5, 1};
        const double expected = TurnedSquareVolume(from, c.onAxis ? radial : across, c.segments);
        // The tolerance is relative, a millionth of the expected volume, because the expected
        // values range from about 1.3 to about 34.6.
        EXPECT_NEAR(Live().Volume(name), expected, 1e-6 * expected);
        // A union with a distant unit cube adds its volume.
        const std::string cube = "C" + std::to_string(n);
        // The sweep reaches no farther than 6 mm from the axis and the cube begins at 40 mm, so
        // the two cannot overlap and the union must gain exactly 1.
        Run("CreateBox", BoxAt(cube, "40mm", "40mm", "40mm", "1mm", "1mm", "1mm"));
        Run("Unite", "[\"NAME:Selections\", \"Selections:=\", \"" + name + "," + cube +
                         "\"], [\"NAME:UniteParameters\", \"KeepOriginals:=\", False]");
        // The union keeps the name of the first part in the selection, so the sum is read under
        // the sweep's name.
        EXPECT_NEAR(Live().Volume(name), expected + 1, 1e-6 * expected);
        EXPECT_NEAR(Reopened().Volume(name), expected + 1, 1e-6 * expected);
    }
}

// ---- covering an open wire ----

// An open polyline of straight segments through the points (x, y, z in mm).
std::string OpenPolyline(const std::string& name, const std::vector<std::vector<double>>& points)
{
    // The polyline asks to be covered although it is not closed. The text is assembled from the
    // points, the segments and a cross section of type None, followed by the attributes as a
    // second argument.
    std::string text = "[\"NAME:PolylineParameters\", \"IsPolylineCovered:=\", True, \"IsPolylineClosed:=\", False, "
                       "\"PolylinePoints:=\", [\"NAME:PolylinePoints\"";
    // Each point must have three coordinates; they are read by index without a check.
    for (const auto& p : points)
        text += ", \"PLPoint:=\", [\"NAME:PLPoint\", \"X:=\", \"" + std::to_string(p[0]) + "mm\", \"Y:=\", \"" +
                std::to_string(p[1]) + "mm\", \"Z:=\", \"" + std::to_string(p[2]) + "mm\"]";
    text += "], \"PolylineSegments:=\", [\"NAME:PolylineSegments\"";
    // n points make n - 1 segments, so three points give segments starting at 0 and 1. Writing i +
    // 1 < size() also keeps an empty list from wrapping round, which size() - 1 would do with an
    // unsigned type.
    for (size_t i = 0; i + 1 < points.size(); ++i)
        text += ", \"PLSegment:=\", [\"NAME:PLSegment\", \"SegmentType:=\", \"Line\", \"StartIndex:=\", " +
                std::to_string(i) + ", \"NoOfPoints:=\", 2]";
    text += "], \"PolylineXSection:=\", [\"NAME:PolylineXSection\", \"XSectionType:=\", \"None\", "
            "\"XSectionOrient:=\", \"Auto\", \"XSectionWidth:=\", \"0mm\", \"XSectionHeight:=\", \"0mm\", "
            "\"XSectionNumSegments:=\", \"0\", \"XSectionBendType:=\", \"Corner\"]], " +
            Attributes(name);
    return text;
}

TEST_F(EngineFaultsTest, CoveringAnOpenWireKeepsTheWireWithAWarning)
{
    // Two sides of a corner, from (0, 0) by (3, 0) to (3, 2), with no third side to close them.
    Run("CreatePolyline", OpenPolyline("P", {{0, 0, 0}, {3, 0, 0}, {3, 2, 0}}));
    const int before = Posted(277);
    // Run asserts success, so the command must not fail here; the only sign that nothing was
    // covered is the message.
    Run("CoverLines", ModelSelections("P"));
    EXPECT_EQ(Posted(277), before + 1);
    for (Editor* editor : {&Live(), &Reopened()}) {
        EXPECT_EQ(editor->Run("GetObjectsInGroup", "\"Lines\"").Texts(), std::vector<std::string>{"P"});
        EXPECT_TRUE(editor->Run("GetObjectsInGroup", "\"Sheets\"").Texts().empty());
    }
    // A closed one is covered.
    Run("CreateRectangle", Rectangle("R", "0mm", "0mm", "5mm", "2mm", "3mm", "Z", false));
    Run("CoverLines", ModelSelections("R"));
    // R has to be the only sheet, which also shows that P has still not become one.
    EXPECT_EQ(Live().Run("GetObjectsInGroup", "\"Sheets\"").Texts(), std::vector<std::string>{"R"});
}

// The edge of a sheet moves along the sheet (its normal there) or by a
// vector, out of the sheet's plane too.
TEST_F(EngineFaultsTest, TheEdgeOfASheetMovesAlongItsNormalAndByAVector)
{
    Run("CreateRectangle", Rectangle("S", "0mm", "0mm", "0mm", "2mm", "2mm", "Z", true));
    // The query is expected to give 0 where the part has no edge. The checks below use this to
    // show that the old place is empty.
    const auto edgeAt = [&](Editor& editor, double x, double y, double z) {
        return int(editor.Run("GetEdgeIDAtPosition", Position("Parameters", "S", x, y, z)).Number());
    };
    const int edge = edgeAt(Live(), 1, 0, 0);
    ASSERT_GT(edge, 0);
    // The flag decides which values count: the distance along the normal, or the vector, of which
    // only Z varies here. The captured edge ID is used for both moves, so it has to survive the
    // first one.
    const auto move = [&](bool alongNormal, const std::string& distance, const std::string& z) {
        Run("MoveEdges", ModelSelections("S") + ", [\"NAME:Parameters\", [\"NAME:MoveEdgesParameters\", "
                         "\"MoveAlongNormalFlag:=\", " + std::string(alongNormal ? "True" : "False") +
                         ", \"OffsetDistance:=\", \"" + distance + "\", \"MoveVectorX:=\", \"0mm\", "
                         "\"MoveVectorY:=\", \"0mm\", \"MoveVectorZ:=\", \"" + z + "\", \"EdgesToMove:=\", [" +
                         std::to_string(edge) + "]]]");
    };
    // The edge at y = 0 has its middle at (1, 0, 0). Moving 1 mm along the normal, outward from
    // the sheet, takes it to (1, -1, 0), and the vector then lifts it to (1, -1, 1), where both
    // editors must find the same ID.
    move(true, "1mm", "0mm");
    move(false, "0mm", "1mm");
    for (Editor* editor : {&Live(), &Reopened()}) {
        EXPECT_EQ(edgeAt(*editor, 1, -1, 1), edge);
        EXPECT_EQ(edgeAt(*editor, 1, 0, 0), 0);
    }
}

// ---- parts from faces ----

TEST_F(EngineFaultsTest, AFaceSweptByAVariableLengthMakesItsSolid)
{
    Live().SetVariable("L", "3mm");
    Live().SetVariable("h", "6mm");
    struct Case {
        const char* length;
        double volume; // of a 2 by 3 mm face
    };
    int n = 0;
    // The face measures 6 square millimetres, so lengths of 2 and 3 mm give 12 and 18. h/3 is 6 mm
    // / 3, again 2 mm, and the last expression names a variable that adds nothing to its value.
    for (const Case c : {Case{"2mm", 12}, Case{"L", 18}, Case{"h/3", 12}, Case{"2mm+0*L", 12}}) {
        SCOPED_TRACE(c.length);
        const std::string plate = "Plate" + std::to_string(++n);
        // Each plate lies at its own height, 10 mm, 20 mm and so on, so the sweeps of at most 3 mm
        // never reach the next plate.
        Run("CreateRectangle", Rectangle(plate, "0mm", "0mm", std::to_string(10 * n) + "mm", "2mm", "3mm", "Z", true));
        const int face = FaceAt(plate, 1, 1, 10 * n);
        Run("SweepFacesAlongNormal",
            ModelSelections(plate) + ", [\"NAME:Parameters\", \"SweepFaceAlongNormalToParameters:=\", "
                                "[\"NAME:SweepFaceAlongNormalToParameters\", \"FacesToDetach:=\", [" +
                std::to_string(face) + "], \"LengthOfSweep:=\", \"" + c.length + "\"]]");
        // The sweep makes a new part named after its source, and its volume is read under that
        // name.
        const std::string made = plate + "_SweepFaceAlongNormal1";
        EXPECT_NEAR(Live().Volume(made), c.volume, 1e-9);
        EXPECT_NEAR(Reopened().Volume(made), c.volume, 1e-9);
    }
    // The swept solid follows the variable.
    Live().SetVariable("L", "5mm");
    // Plate2 is the case swept by L, so 6 square millimetres times 5 mm gives 30. This fails if
    // the sweep stored the length as a number and not as the expression.
    EXPECT_NEAR(Live().Volume("Plate2_SweepFaceAlongNormal1"), 30, 1e-9);
}

TEST_F(EngineFaultsTest, APartFromOnlyUnknownFacesOrEdgesIsRefusedWithItsMessage)
{
    Run("CreateBox", BoxAt("Slab", "0mm", "0mm", "0mm", "3mm", "2mm", "1mm"));
    const std::string before = Live().SavedText(PathOf("before.design"));
    // The recorded script lines are counted as well as the saved text, because a refused command
    // could leave the model alone and still be recorded.
    const size_t lines = Live().Design().GetExecutor().GetScriptLines().size();
    struct Case {
        const char* method;
        const char* block;
        const char* key;
        int message;
    };
    // Each command has its own parameter block, its own key for the ID list and its own message.
    // The part Slab exists in both cases; only the ID 999999 belongs to nothing in it.
    for (const Case c : {Case{"CreateObjectFromFaces", "BodyFromFaceToParameters", "FacesToDetach", 122},
                         Case{"CreateObjectFromEdges", "BodyFromEdgeToParameters", "Edges", 201}}) {
        SCOPED_TRACE(c.method);
        const int posted = Posted(c.message);
        const scriptcalls::CallResult r =
            Live().Run(c.method, ModelSelections("Slab") + ", [\"NAME:Parameters\", \"" + std::string(c.block) +
                                     ":=\", [\"NAME:" + c.block + "\", \"" + c.key + ":=\", [999999]]]");
        EXPECT_EQ(r.code, 514) << r.text;
        EXPECT_EQ(Posted(c.message), posted + 1);
        EXPECT_EQ(Live().Solids(), std::vector<std::string>{"Slab"});
        EXPECT_EQ(Live().Design().GetExecutor().GetScriptLines().size(), lines);
        // Comparing the whole saved text catches leftovers that the list of solids would miss,
        // such as an operation without a result.
        EXPECT_EQ(Live().SavedText(PathOf("after.design")), before);
    }
}

// ---- a part on a face system of a deleted part ----

class FaceSystemOfDeletedPartTest : public EngineFaultsTest {
protected:
    static constexpr int kGlobalSystem = 1;
    // A part placed in no system of its own: the global one holds it.
    static constexpr int kNoSystem = -1;
    // Builds the dependency the test breaks later: a face system on the top of A, with its origin
    // at the face centre and its X axis towards the middle of the edge at x = 2, and then B placed
    // in that system.
    void SetUp() override
    {
        EngineFaultsTest::SetUp();
        Run("CreateBox", BoxAt("A", "0mm", "0mm", "0mm", "2mm", "2mm", "2mm"));
        const int top = FaceAt("A", 1, 1, 2);
        const int edge = int(Live().Run("GetEdgeIDAtPosition", Position("Parameters", "A", 2, 1, 2)).Number());
        Run("CreateFaceCS",
            "[\"NAME:FaceCSParameters\", \"FaceID:=\", " + std::to_string(top) + ", \"PartID:=\", " +
                std::to_string(PartIDOf("A")) + ", \"OriginPosn:=\", " + AttachedPosition("OriginPosn", top, "FaceCenter") +
                ", \"AxisPosn:=\", " + AttachedPosition("AxisPosn", edge, "EdgeCenter") +
                ", \"WhichAxis:=\", \"X\"], [\"NAME:Attributes\", \"Name:=\", \"Top\"]");
        // B is built in the global system and placed in the face system.
        Run("SetWCS", "[\"NAME:SetWCS Parameter\", \"Working Coordinate System:=\", \"Global\"]");
        std::string box = BoxAt("B", "5mm", "0mm", "0mm", "1mm", "1mm", "1mm");
        // BoxAt writes the global system into its attributes. The eight characters replaced are
        // the word with both its quotes, so if BoxAt ever stops writing it, find returns npos and
        // replace throws.
        box.replace(box.find("\"Global\""), 8, "\"Top\"");
        Run("CreateBox", box);
        // Without this check the test could pass for the wrong reason, with B never having
        // depended on A.
        ASSERT_NE(SystemOfB(Live().SavedText(PathOf("placed.design"))), kGlobalSystem) << "B sits on A's top face";
    }
    // Ties a position to a face or edge by its ID. The coordinates are written as zero because the
    // entity and the position type determine the place.
    static std::string AttachedPosition(const std::string& name, int entity, const std::string& type)
    {
        return "[\"NAME:" + name + "\", \"IsAttachedToEntity:=\", True, \"EntityID:=\", " + std::to_string(entity) +
               ", \"PositionType:=\", \"" + type +
               "\", \"UParam:=\", 0.0, \"VParam:=\", 0.0, \"XPosition:=\", \"0mm\", \"YPosition:=\", \"0mm\", "
               "\"ZPosition:=\", \"0mm\"]";
    }
    // The part's ID as the saved design writes it (its operations' parent).
    int PartIDOf(const std::string& part)
    {
        // Reads the ID from the file text: the part's name first, then the next ParentPartID after
        // it, then the digits that follow. This relies on the operations being written after the
        // name of the part they belong to.
        const std::string text = Live().SavedText(PathOf("ids.design"));
        const size_t at = text.find("Name = \"" + part + "\"");
        EXPECT_NE(at, std::string::npos);
        const size_t id = text.find("ParentPartID = ", at);
        return std::stoi(text.substr(text.find_first_of("0123456789", id)));
    }
    // The ID of the coordinate system B is placed in, from the saved text.
    static int SystemOfB(const std::string& text)
    {
        const size_t b = text.find("Name = \"B\"");
        const size_t key = text.find("PartCoordinateSystem = ", b);
        // The minus sign belongs to the characters searched for, because a part in no system of
        // its own is written as -1; with digits alone this would read 1, the global system.
        return std::stoi(text.substr(text.find_first_of("-0123456789", key)));
    }
};

TEST_F(FaceSystemOfDeletedPartTest, APartOnADeletedPartsFaceFallsBackToTheGlobalSystem)
{
    const int placed = SystemOfB(Live().SavedText(PathOf("placed.design")));
    // Both commands are expected to take the face system away with A. The undo at the end of each
    // pass restores A and B's placement, so the second command starts from the same state as the
    // first.
    for (const char* method : {"Delete", "PurgeHistory"}) {
        SCOPED_TRACE(method);
        Run(method, "[\"NAME:Selections\", \"Selections:=\", \"A\"]");
        const int now = SystemOfB(Live().SavedText(PathOf("deleted.design")));
        EXPECT_EQ(now, kNoSystem) << "the face system went with A";
        EXPECT_EQ(SystemOfB(Reopened().SavedText(PathOf("reopened.design"))), now);
        ASSERT_TRUE(Live().Design().Undo());
        EXPECT_EQ(SystemOfB(Live().SavedText(PathOf("undone.design"))), placed);
    }
}

} // namespace

namespace {
// ---- commands on a name no part has ----

TEST_F(EngineFaultsTest, CommandsOnANameNoPartHasAreRefusedAsAUniteIs)
{
    Run("CreateBox", BoxAt("A", "0mm", "0mm", "0mm", "2mm", "2mm", "2mm"));
    const std::string before = Live().SavedText(PathOf("before.design"));
    const size_t lines = Live().Design().GetExecutor().GetScriptLines().size();
    // The commands share one expected answer: code 515, no recorded line and an unchanged design.
    // Only Unite needs a second argument, so it gets its parameters appended.
    for (const char* method : {"Unite", "Delete", "DeleteLastOperation", "PurgeHistory"}) {
        SCOPED_TRACE(method);
        const std::string selection = "[\"NAME:Selections\", \"Selections:=\", \"Nowhere\"]";
        const scriptcalls::CallResult r =
            Live().Run(method, std::string(method) == "Unite"
                                   ? selection + ", [\"NAME:UniteParameters\", \"KeepOriginals:=\", False]"
                                   : selection);
        EXPECT_EQ(r.code, 515) << r.text;
        EXPECT_EQ(Live().Design().GetExecutor().GetScriptLines().size(), lines) << "no line recorded";
        EXPECT_EQ(Live().SavedText(PathOf("after.design")), before);
    }
    // A known name beside the unknown one is still deleted.
    Run("Delete", "[\"NAME:Selections\", \"Selections:=\", \"Nowhere,A\"]");
    // The box was the only part, so an empty list means that the unknown name did not stop the
    // known one from being deleted.
    EXPECT_TRUE(Live().Solids().empty());
}
} // namespace

namespace {
// ---- a face removal the kernel refuses ----

// The last such message's text as the message window shows it.
std::string Shown(CMessageWindow& window, int messageID)
{
    // Each match overwrites the one before, so the latest message wins. With no match the string
    // stays empty, and the searches in it then fail visibly.
    std::string last;
    for (const TarvexMessage& m : window.AllPosted())
        if (m.GetMessageID() == messageID)
            last = window.FormatMessageText(m).ToUtf8();
    return last;
}

TEST_F(EngineFaultsTest, ARefusedRemovalSaysTheKernelsReasonAndChangesNothing)
{
    // A box's top, or the blend an edge of it bounds (one of its flat
    // faces): the faces around, extended, never close the gap it leaves.
    Run("CreateBox", BoxAt("A", "0mm", "0mm", "0mm", "2mm", "2mm", "2mm"));
    const int top = FaceAt("A", 1, 1, 2);
    // The middle of the edge where the top meets the side y = 0.
    const int edge = int(Live().Run("GetEdgeIDAtPosition", Position("Parameters", "A", 1, 0, 2)).Number());
    struct Case {
        const char* method;
        std::string list;
        std::string says;
    };
    // The texts are put together here because the IDs are known only after the box exists. The
    // edge case stops at "face " and so leaves open which of the neighbouring faces the message
    // names.
    const Case cases[] = {
        {"RemoveBadFaces", "\"Faces:=\", [" + std::to_string(top) + "]",
         "face " + std::to_string(top) + " cannot be removed: the neighbouring faces"},
        {"RemoveBadEdges", "\"Edges:=\", [" + std::to_string(edge) + "]",
         "edge " + std::to_string(edge) + ": face "},
    };
    const AString path = PathOf("state.design");
    // The states before and after are taken with the same path, so the file name cannot make them
    // differ.
    const moduletest::DesignState before = Live().State(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const int posted = Posted(302);
        const scriptcalls::CallResult r = Live().Run(c.method, "[\"NAME:Entity List\", " + c.list + "]");
        EXPECT_FALSE(r.ok());
        ASSERT_EQ(Posted(302), posted + 1);
        const std::string shown = Shown(m_desktop->GetMessageWindow(), 302);
        // The command receives only entity IDs and no selection, so the part's name in the message
        // has to come from the entity itself.
        EXPECT_NE(shown.find(": A, "), std::string::npos) << shown;
        EXPECT_NE(shown.find(c.says), std::string::npos) << shown;
        const moduletest::DesignState after = Live().State(path);
        EXPECT_TRUE(after == before) << after.DifferenceTo(before);
    }
}
} // namespace

namespace {
// ---- copy and paste ----

class CopyPasteTest : public EngineFaultsTest {
protected:
    // A second design of the project.
    Editor& Other()
    {
        // Made on first use and kept for the rest of the test, so repeated calls give the same
        // design.
        if (!m_other) {
            AString error;
            m_other = std::make_unique<Editor>(*m_project, m_project->InsertDesign(L"Design2", L"Solidra", error));
            EXPECT_TRUE(m_other->Object()) << error.ToUtf8();
        }
        return *m_other;
    }
    void TearDown() override
    {
        // This editor was built on the project too, so it must be gone before the base class
        // releases the desktop.
        m_other.reset();
        EngineFaultsTest::TearDown();
    }
    static std::string Region()
    {
        std::string paddings = "[\"NAME:RegionParameters\"";
        // Each of the six directions gets a padding type and a padding of 1 mm, which makes the
        // region 2 mm larger than the model along each axis.
        for (const char* direction : {"+X", "-X", "+Y", "-Y", "+Z", "-Z"})
            paddings += std::string(", \"") + direction + "PaddingType:=\", \"Absolute Offset\", \"" + direction +
                        "Padding:=\", \"1mm\"";
        return paddings + "], " + Attributes("Region");
    }
    // The operations of the part's history in the saved text, in order.
    static std::vector<std::string> History(const std::string& saved, const std::string& part)
    {
        std::vector<std::string> names;
        const size_t at = saved.find("Name = \"" + part + "\"");
        if (at == std::string::npos)
            return names;
        const std::string key = "OperationType = \"";
        // The part's entry ends where the next one begins. For the last part end is npos, and the
        // loop still stops, because find then returns npos too and npos < npos is false.
        const size_t end = saved.find("GeometryPart {", at);
        for (size_t p = saved.find(key, at); p < end; p = saved.find(key, p + 1))
            names.push_back(saved.substr(p + key.size(), saved.find('"', p + key.size()) - p - key.size()));
        return names;
    }

    std::unique_ptr<Editor> m_other;
};

TEST_F(CopyPasteTest, APartCopiedWithoutItsSectionLeavesTheSectionBehind)
{
    Run("CreateBox", BoxAt("Box1", "-1mm", "0mm", "0mm", "2mm", "1mm", "1mm"));
    Run("Section", ModelSelections("Box1") +
                       ", [\"NAME:SectionToParameters\", \"CreateNewObjects:=\", True, \"SectionPlane:=\", \"YZ\"]");
    // The section adds an operation to the box's own history although its result is a new object.
    // That second entry is what must not travel with the copy.
    ASSERT_EQ(History(Live().SavedText(PathOf("source.design")), "Box1"),
              (std::vector<std::string>{"Box", "SectionTo"}));
    ASSERT_TRUE(Live().Run("Copy", "[\"NAME:Selections\", \"Selections:=\", \"Box1\"]").ok());
    // Into another design and into its own: the box alone.
    for (Editor* into : {&Other(), &Live()}) {
        const scriptcalls::CallResult pasted = into->Run("Paste");
        ASSERT_TRUE(pasted.ok()) << pasted.text;
        ASSERT_EQ(pasted.Texts().size(), 1u);
        // The name is taken from the answer because pasting into the source design meets a Box1
        // that is already there.
        const std::string name = pasted.Texts().front();
        const AString path = PathOf("pasted.design");
        EXPECT_EQ(History(into->SavedText(path), name), std::vector<std::string>{"Box"}) << name;
        EXPECT_NEAR(into->Volume(name), 2.0, 1e-9);
        // Reopened() saves only the live design, so the file written just above by SavedText is
        // opened directly. The swap hands the previous editor to the temporary, which destroys it
        // at the end of the statement.
        Open(&path).swap(m_reopened);
        EXPECT_EQ(History(m_reopened->SavedText(PathOf("reopened.design")), name), std::vector<std::string>{"Box"});
    }
}

TEST_F(CopyPasteTest, ARegionPastedIntoADesignWithOneIsLeftOutWithAMessage)
{
    Run("CreateBox", BoxAt("B", "0mm", "0mm", "0mm", "2mm", "2mm", "2mm"));
    Run("CreateRegion", Region());
    ASSERT_TRUE(Other().Run("CreateBox", BoxAt("C", "0mm", "0mm", "0mm", "1mm", "1mm", "1mm")).ok());
    ASSERT_TRUE(Other().Run("CreateRegion", Region()).ok());
    // The two regions differ in size, spanning 3 mm around C and 4 mm around B, so an unchanged
    // volume shows that the design kept its own region and did not take over the pasted one.
    const double region = Other().Volume("Region");
    const std::vector<std::string> parts = Other().Parts();
    ASSERT_TRUE(Live().Run("Copy", "[\"NAME:Selections\", \"Selections:=\", \"Region\"]").ok());
    const scriptcalls::CallResult pasted = Other().Run("Paste");
    // Leaving the region out is no failure of the paste; the message alone reports it.
    EXPECT_TRUE(pasted.ok()) << pasted.code << " " << pasted.text;
    EXPECT_EQ(Posted(21), 1);
    EXPECT_EQ(Other().Parts(), parts) << "the region left out";
    EXPECT_NEAR(Other().Volume("Region"), region, 1e-9);
}
} // namespace

namespace {
// ---- a split that keeps nothing ----

TEST_F(EngineFaultsTest, ASplitWhoseKeptSideIsEmptyIsRefusedWithItsMessage)
{
    // All of B lies on the positive side of YZ; the part keeps the negative
    // side unless only the positive one is kept.
    Run("CreateBox", BoxAt("B", "1mm", "0mm", "0mm", "2mm", "1mm", "1mm"));
    const AString path = PathOf("state.design");
    const moduletest::DesignState before = Live().State(path);
    // B spans x from 1 to 3 mm. With either setting the part would keep the side below x = 0,
    // where it has nothing, so the split is refused.
    for (const char* side : {"Both", "NegativeOnly"}) {
        SCOPED_TRACE(side);
        const int posted = Posted(303);
        const scriptcalls::CallResult r =
            Live().Run("Split", ModelSelections("B") + ", [\"NAME:SplitToParameters\", \"SplitPlane:=\", \"YZ\", "
                                                       "\"WhichSide:=\", \"" + side +
                                    "\", \"SplitCrossingObjectsOnly:=\", False]");
        EXPECT_FALSE(r.ok());
        ASSERT_EQ(Posted(303), posted + 1);
        EXPECT_NE(Shown(m_desktop->GetMessageWindow(), 303).find(": B (7/303)"), std::string::npos)
            << Shown(m_desktop->GetMessageWindow(), 303);
        const moduletest::DesignState after = Live().State(path);
        EXPECT_TRUE(after == before) << after.DifferenceTo(before);
    }
    // Keeping the positive side keeps the whole box.
    Run("Split", ModelSelections("B") + ", [\"NAME:SplitToParameters\", \"SplitPlane:=\", \"YZ\", "
                                        "\"WhichSide:=\", \"PositiveOnly\", \"SplitCrossingObjectsOnly:=\", False]");
    EXPECT_NEAR(Live().Volume("B"), 2.0, 1e-9);
    // Two messages come from the two refused splits above; the last split must add none.
    EXPECT_EQ(Posted(303), 2);
}
} // namespace
