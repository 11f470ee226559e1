// A command the design refuses changes nothing a user can see: not the live
// model (volumes, the history tree's groups, the model box), not the saved
// text (the ID counter with it), not the undo steps or the recorded lines;
// and a later command on the same parts works.
#include <numbers>
#include <string>
#include <vector>

#include "ModuleEditor.h"
#include "ProjectTest.h"
#include "winsys/Clipboard.h"

namespace {
using namespace moduletest;

// Each test gets a fresh design inside the project that ProjectTest sets up. The helpers pass
// script-style argument text through Editor::Run, so a test sees a refusal as a result code and a
// message. ExpectRefusedAndNothingChanged does the comparing; the tests supply tables of calls and
// build the parts those calls act on.
class RefusedCommandTest : public ProjectTest {
protected:
    void SetUp() override
    {
        // The base goes first because the next steps need m_project.
        ProjectTest::SetUp();
        AString error;
        // The Editor is built whether or not a design was inserted, and the assertion below then
        // tells the two cases apart. A fatal failure in SetUp makes the test framework skip the
        // test body but still run TearDown.
        m_editor = std::make_unique<Editor>(*m_project, m_project->InsertDesign(L"Design1", L"Solidra", error));
        ASSERT_TRUE(m_editor->Object()) << error.ToUtf8();
    }
    void TearDown() override
    {
        // The editor was built on a design of the project, so it is dropped before the base tears
        // the project down. Resetting a null pointer does nothing, so this also holds when SetUp
        // stopped early.
        m_editor.reset();
        ProjectTest::TearDown();
    }
    // Valid between SetUp and TearDown, while m_editor is set.
    Editor& E() { return *m_editor; }
    // Each call raises the counter first and so gets a path of its own: state1.design, then
    // state2.design. The text saved for a "before" is therefore not overwritten by the "after" it
    // is compared with.
    DesignState State() { return E().State(PathOf("state" + std::to_string(++m_states) + ".design")); }
    // For steps that must succeed. A failed ASSERT returns from this function alone, so the test
    // that called it is marked as failed but runs on to its next line.
    void Make(const std::string& method, const std::string& arguments)
    {
        const scriptcalls::CallResult r = E().Run(method, arguments);
        ASSERT_TRUE(r.ok()) << method << ": " << r.text;
    }
    // Finds a face by a point on it, which spares the tests from fixing ID numbers. Coordinates
    // are strings with units: on a 3 mm cube at the origin, (1.5mm, 1.5mm, 3mm) is the middle of
    // the top face. The call's own result is not checked here, so callers assert that the ID is
    // above 0 before using it.
    int FaceAt(const std::string& part, const std::string& x, const std::string& y, const std::string& z)
    {
        return int(E().Run("GetFaceIDAtPosition", "[\"NAME:Parameters\", \"BodyName:=\", \"" + part +
                                                       "\", \"XPosition:=\", \"" + x + "\", \"YPosition:=\", \"" + y +
                                                       "\", \"ZPosition:=\", \"" + z + "\"]")
                       .Number());
    }
    // As FaceAt, for an edge. The tests give the middle of the edge, away from the corners where
    // several edges meet.
    int EdgeAt(const std::string& part, const std::string& x, const std::string& y, const std::string& z)
    {
        return int(E().Run("GetEdgeIDAtPosition", "[\"NAME:Parameters\", \"BodyName:=\", \"" + part +
                                                       "\", \"XPosition:=\", \"" + x + "\", \"YPosition:=\", \"" + y +
                                                       "\", \"ZPosition:=\", \"" + z + "\"]")
                       .Number());
    }

    // One row of a test's table. The rows are brace-initialised by position, so a new member
    // belongs at the end, with a default, or the existing rows shift.
    struct Refused {
        const char* what;
        std::string method;
        std::string arguments;
        int code; // 514 the command failed, 515 bad arguments, 0 either
        const char* says = nullptr; // a message the refusal names, as "7/128"
    };
    // Each call is refused with its code and leaves the design as it was.
    void ExpectRefusedAndNothingChanged(const std::vector<Refused>& cases)
    {
        // The checks in this loop are EXPECTs, so one failing row does not keep the rest from
        // running; the trace names the row in each message.
        for (const Refused& c : cases) {
            SCOPED_TRACE(c.what);
            // Taken anew for each row rather than once for the table. If a row does change the
            // design, that row fails and the following ones are compared with the design as it
            // then is, so they are not blamed for it.
            const DesignState before = State();
            const scriptcalls::CallResult r = E().Run(c.method, c.arguments);
            if (c.code != 0)
                EXPECT_EQ(r.code, c.code) << c.method << ": " << r.text;
            else
                EXPECT_TRUE(r.code == 514 || r.code == 515) << c.method << ": " << r.code << " " << r.text;
            // Checked apart from the code, so that a result carrying the expected number but still
            // counting as a success fails too.
            EXPECT_FALSE(r.ok());
            // A substring test: the table can give a whole sentence where the wording matters, or
            // just the number, as "(7/36)", where it does not.
            if (c.says) {
                EXPECT_NE(r.text.find(c.says), std::string::npos) << c.method << ": " << r.text;
            }
            // Read after the refusal and before the next row runs, so a difference can come from
            // this one call.
            const DesignState after = State();
            EXPECT_TRUE(after == before) << c.method << ": " << after.DifferenceTo(before) << "\n" << r.text;
        }
    }

    // Owned by the fixture; set in SetUp and released in TearDown.
    std::unique_ptr<Editor> m_editor;
    // Counts the calls of State() within one test, to number its files.
    int m_states = 0;
};

// Nests a parameter block one level down, as the local edits take it: PerPart("FilletParameters",
// X) gives ["NAME:Parameters", ["NAME:FilletParameters", X]]. The items follow a comma, so they
// must not be empty.
std::string PerPart(const std::string& block, const std::string& items)
{
    return "[\"NAME:Parameters\", [\"NAME:" + block + "\", " + items + "]]";
}

// A size or a local edit's value that names no variable of the design is a
// bad argument, as is a deletion of a name no part has.
TEST_F(RefusedCommandTest, NamesTheDesignLacksAreBadArguments)
{
    // The one variable the design has. The names "nothere" and "zz" used below are never defined,
    // which is what the rows rely on.
    ASSERT_TRUE(E().SetVariable("w", "3mm"));
    Make("CreateBox", Box("B", "w", "w", "w"));
    // A sheet for the thickening row, placed at x = 10 mm so that it lies clear of the cube B.
    Make("CreateRectangle", "[\"NAME:RectangleParameters\", \"IsCovered:=\", True, \"XStart:=\", \"10mm\", "
                            "\"YStart:=\", \"0mm\", \"ZStart:=\", \"0mm\", \"Width:=\", \"w\", \"Height:=\", \"w\", "
                            "\"WhichAxis:=\", \"Z\"], " + moduletest::Attributes("S"));
    // B is a cube of 3 mm, so this is the middle of the top edge that runs along x at y = 0.
    const int edge = EdgeAt("B", "1.5mm", "0mm", "3mm");
    const int top = FaceAt("B", "1.5mm", "1.5mm", "3mm");
    // An ID that was not found could get the fillet, chamfer or face move refused for the wrong
    // reason, so the test stops here instead.
    ASSERT_GT(edge, 0);
    ASSERT_GT(top, 0);
    // Shared by the refused fillet and chamfer and by the fillet that works at the end, so that
    // the last one differs from the refused fillet in its radius alone.
    const std::string edges = "\"Edges:=\", [" + std::to_string(edge) + "], \"Vertices:=\", []";
    // The unknown name appears bare and inside expressions ("nothere+1mm", "zz/2", "2*zz"), so
    // looking up the whole text as a name would not be enough. All rows want 515 exactly, since
    // the fault lies in the arguments and not in the geometry. The selections that are empty or
    // name no part are held to the same code.
    ExpectRefusedAndNothingChanged({
        {"a box's height", "CreateBox", Box("C", "1mm", "1mm", "nothere"), 515},
        {"a box's width", "CreateBox", Box("C", "nothere", "1mm", "1mm"), 515},
        {"a box's corner", "CreateBox", BoxAt("C", "1mm", "nothere+1mm", "0mm", "1mm", "1mm", "1mm"), 515},
        {"a fillet's radius", "Fillet",
         Selections("B") + ", " + PerPart("FilletParameters", edges + ", \"Radius:=\", \"zz\", \"Setback:=\", \"0mm\""),
         515},
        {"a chamfer's range", "Chamfer",
         Selections("B") + ", " + PerPart("ChamferParameters", edges + ", \"ChamferType:=\", \"Symmetric\", "
                                                                         "\"LeftRange:=\", \"zz/2\""),
         515},
        {"an offset", "OffsetFaces", Selections("B") + ", [\"NAME:OffsetParameters\", \"OffsetDistance:=\", \"zz\"]",
         515},
        {"a thickness", "ThickenSheet",
         Selections("S") + ", [\"NAME:SheetThickenParameters\", \"Thickness:=\", \"2*zz\", \"BothSides:=\", False]",
         515},
        {"a face move", "MoveFaces",
         Selections("B") + ", " + PerPart("MoveFacesParameters",
                                          "\"MoveAlongNormalFlag:=\", True, \"OffsetDistance:=\", \"zz\", "
                                          "\"MoveVectorX:=\", \"0mm\", \"MoveVectorY:=\", \"0mm\", "
                                          "\"MoveVectorZ:=\", \"0mm\", \"FacesToMove:=\", [" + std::to_string(top) + "]"),
         515},
        {"a deletion of no part", "Delete", Selections("Nope"), 515},
        {"a deletion of nothing", "Delete", Selections(""), 515},
        {"the last operation of no part", "DeleteLastOperation", Selections("Nope"), 515},
        {"the last operation of nothing", "DeleteLastOperation", Selections(""), 515},
        {"the history of no part", "PurgeHistory", Selections("Nope"), 515},
        {"the history of nothing", "PurgeHistory", Selections(""), 515},
    });
    // The same edits with the design's variable work.
    Make("Fillet", Selections("B") + ", " +
                       PerPart("FilletParameters", edges + ", \"Radius:=\", \"w/3\", \"Setback:=\", \"0mm\""));
    // The cube has 27 mm3. Rounding one 3 mm edge with radius w/3 = 1 mm takes away (1 - pi/4) *
    // 3, about 0.64, which leaves about 26.36; any loss shows that the fillet was made.
    EXPECT_LT(E().Volume("B"), 27.0);
}



// Gives two arguments, not one: the parameter block, which is closed here after the items, and the
// attributes. Each part built through it is called "New", a name that stays free for as long as
// the calls are refused.
std::string Centred(const std::string& block, const std::string& items)
{
    return "[\"NAME:" + block + "\", \"XCenter:=\", \"0mm\", \"YCenter:=\", \"0mm\", \"ZCenter:=\", \"0mm\", " +
           items + "], " + moduletest::Attributes("New");
}
// Radius and height are passed as expressions, so a test can give "0mm", "-1mm" or a variable's
// name.
std::string Cylinder(const std::string& radius, const std::string& height)
{
    return Centred("CylinderParameters", "\"Radius:=\", \"" + radius + "\", \"Height:=\", \"" + height +
                                             "\", \"WhichAxis:=\", \"Z\", \"NumSides:=\", \"0\"");
}
// The arguments run bottom radius, top radius, height, whereas the block lists the height first.
// Swapping two of them still compiles, as all are strings.
std::string Cone(const std::string& bottom, const std::string& top, const std::string& height)
{
    return Centred("ConeParameters", "\"WhichAxis:=\", \"Z\", \"Height:=\", \"" + height + "\", \"BottomRadius:=\", \"" +
                                         bottom + "\", \"TopRadius:=\", \"" + top + "\"");
}
// Major radius first. Torus("1mm", "2mm") is the ring whose tube is thicker than the ring allows.
std::string Torus(const std::string& major, const std::string& minor)
{
    return Centred("TorusParameters", "\"MajorRadius:=\", \"" + major + "\", \"MinorRadius:=\", \"" + minor +
                                          "\", \"WhichAxis:=\", \"Z\"");
}
std::string Circle(const std::string& radius)
{
    return Centred("CircleParameters", "\"IsCovered:=\", True, \"Radius:=\", \"" + radius +
                                           "\", \"WhichAxis:=\", \"Z\", \"NumSegments:=\", \"0\"");
}
// The ratio is a plain number without a unit, unlike the radius.
std::string Ellipse(const std::string& radius, const std::string& ratio)
{
    return Centred("EllipseParameters", "\"IsCovered:=\", True, \"MajRadius:=\", \"" + radius + "\", \"Ratio:=\", \"" +
                                            ratio + "\", \"WhichAxis:=\", \"Z\", \"NumSegments:=\", \"0\"");
}
// There is no radius argument: the centre is the origin and the start point lies on the x axis, so
// the start's x is the radius. A start of "0mm" puts the point on the centre and is reported as a
// zero radius.
std::string Polygon(const std::string& start, const std::string& sides)
{
    return Centred("RegularPolygonParameters", "\"IsCovered:=\", True, \"XStart:=\", \"" + start +
                                                   "\", \"YStart:=\", \"0mm\", \"ZStart:=\", \"0mm\", \"NumSides:=\", \"" +
                                                   sides + "\", \"WhichAxis:=\", \"Z\"");
}

// Sizes a primitive cannot take are refused before anything is made, with
// the message that names the size; a negative radius is refused as zero is
// (only a sphere's and a torus's major radius were before). A negative box
// or cylinder height builds the other way, and a box of no height is a sheet.
TEST_F(RefusedCommandTest, SizesAPrimitiveCannotTakeAreRefused)
{
    // "minus" is -1 mm by way of r, so the rows cover a negative size that shows only once the
    // variables are evaluated.
    ASSERT_TRUE(E().SetVariable("r", "1mm"));
    ASSERT_TRUE(E().SetVariable("minus", "-r"));
    // The messages quote the size as it was typed: "minus, radius" and "-r, radius", not the value
    // -1 mm. For a cone, the sum of both radii is what must not be zero. The cone of no height has
    // an upper radius of 0 as well, and its message names the height, so a pointed cone is not
    // refused for its point. The cylinder of no height is the one row that takes either code, with
    // its message still checked.
    ExpectRefusedAndNothingChanged({
        {"a box without base", "CreateBox", Box("New", "0mm", "1mm", "1mm"), 515, "(7/6)"},
        {"a cylinder of radius 0", "CreateCylinder", Cylinder("0mm", "1mm"), 515, "0mm, radius (7/27)"},
        {"a cylinder of radius -1 mm", "CreateCylinder", Cylinder("-1mm", "1mm"), 515, "-1mm, radius (7/27)"},
        {"a cylinder of a negative variable", "CreateCylinder", Cylinder("minus", "1mm"), 515, "minus, radius (7/27)"},
        {"a sphere of radius -1 mm", "CreateSphere", Centred("SphereParameters", "\"Radius:=\", \"-r\""), 515,
         "-r, radius (7/27)"},
        {"a cone of no radius", "CreateCone", Cone("0mm", "0mm", "1mm"), 515, "upper radius + lower radius (7/27)"},
        {"a cone of a negative radius", "CreateCone", Cone("1mm", "-0.5mm", "1mm"), 515, "-0.5mm, upper radius (7/27)"},
        {"a cone of no height", "CreateCone", Cone("1mm", "0mm", "0mm"), 515, "0mm, height (7/27)"},
        {"a torus of a negative minor radius", "CreateTorus", Torus("3mm", "-1mm"), 515, "-1mm, minor radius (7/27)"},
        {"a torus fatter than its ring", "CreateTorus", Torus("1mm", "2mm"), 515, "(7/36)"},
        {"a circle of radius -1 mm", "CreateCircle", Circle("-1mm"), 515, "-1mm, radius (7/27)"},
        {"an ellipse of a negative ratio", "CreateEllipse", Ellipse("2mm", "-0.5"), 515, "-0.5, ratio (7/27)"},
        {"a polygon of two sides", "CreateRegularPolygon", Polygon("1mm", "2"), 515, "(7/83)"},
        {"a polygon without radius", "CreateRegularPolygon", Polygon("0mm", "6"), 515, "Zero, radius (7/27)"},
        {"a cylinder of no height", "CreateCylinder", Cylinder("1mm", "0mm"), 0, "(7/165)"},
    });
    // The base is 2 mm by 1 mm and the height -3 mm; the volume must come out as +6, not -6.
    Make("CreateBox", BoxAt("Down", "0mm", "0mm", "0mm", "2mm", "1mm", "-3mm"));
    EXPECT_NEAR(E().Volume("Down"), 6.0, 1e-9);
    // The same variable that was refused as a radius is accepted as a height. Radius 1 mm and
    // height 1 mm downwards give pi. The name "New" can be used here because the refused calls
    // above made no part.
    Make("CreateCylinder", Cylinder("r", "minus"));
    EXPECT_NEAR(E().Volume("New"), std::numbers::pi, 1e-6);
    // The group must hold exactly "Flat", so the check would also show a sheet left behind by one
    // of the refused circles, ellipses or polygons.
    Make("CreateBox", Box("Flat", "2mm", "1mm", "0mm"));
    EXPECT_EQ(E().Run("GetObjectsInGroup", "\"Sheets\"").Texts(), std::vector<std::string>{"Flat"});
}

// A selection with the extra model flag, for the transforms, duplicates, sweeps, split and
// section. Several parts go into one string, separated by commas, as "A,B".
std::string Chosen(const std::string& names)
{
    return "[\"NAME:Selections\", \"Selections:=\", \"" + names + "\", \"NewPartsModelFlag:=\", \"Model\"]";
}

// Blanks come first. In the subtraction below the blank is Small and the tool Big, so the order
// decides whether anything is left.
std::string BlankTool(const std::string& blanks, const std::string& tools)
{
    return "[\"NAME:Selections\", \"Blank Parts:=\", \"" + blanks + "\", \"Tool Parts:=\", \"" + tools + "\"]";
}

// Serves both the helix and the spiral, which differ here in the block's name and in the radius
// increment: the defaults make a helix, and the spiral row passes its own block with "1mm". The
// fixed part is an axis along y through the origin, so what a row varies is the number of segments
// per turn.
std::string Helix(const std::string& profile, const std::string& segments, const std::string& block = "HelixParameters",
                  const std::string& increment = "0mm")
{
    return Selections(profile) + ", [\"NAME:" + block +
           "\", \"XCenter:=\", \"0mm\", \"YCenter:=\", \"0mm\", \"ZCenter:=\", \"0mm\", \"XStartDir:=\", \"0mm\", "
           "\"YStartDir:=\", \"1mm\", \"ZStartDir:=\", \"0mm\", \"NumThread:=\", \"2\", \"RightHand:=\", True, "
           "\"RadiusIncrement:=\", \"" + increment + "\", \"Thread:=\", \"2mm\", \"NumSegmentsPerTurn:=\", \"" +
           segments + "\"]";
}

// The draft fields that the three sweep rows have in common; the items carry what sets one sweep
// apart from another.
std::string Sweep(const std::string& block, const std::string& items)
{
    return "[\"NAME:" + block + "\", \"DraftAngle:=\", \"0deg\", \"DraftType:=\", \"Round\", "
           "\"CheckFaceFaceIntersection:=\", False, " + items + "]";
}

// Moves one face or edge along its normal. The move vector is left at zero and the distance alone
// sets the move. The list's name has to suit the block: "FacesToMove" with the face block,
// "EdgesToMove" with the edge block.
std::string MoveEntities(const std::string& block, const std::string& list, int id, const std::string& distance)
{
    return PerPart(block, "\"MoveAlongNormalFlag:=\", True, \"OffsetDistance:=\", \"" + distance +
                              "\", \"MoveVectorX:=\", \"0mm\", \"MoveVectorY:=\", \"0mm\", \"MoveVectorZ:=\", \"0mm\", "
                              "\"" + list + ":=\", [" + std::to_string(id) + "]");
}

// Every kind of command, given what it cannot do, is refused and leaves the
// parts it was given as they were (bodies, groups, history); the design's
// saved text keeps its ID counter; and the parts take a later command.
TEST_F(RefusedCommandTest, AFailingCommandOfEachKindLeavesItsPartsAsTheyWere)
{
    // Used for the sizes of the parts, and again in a row below, where "w-1mm" comes to zero only
    // when evaluated.
    ASSERT_TRUE(E().SetVariable("w", "1mm"));
    // The layout is what makes many of the rows fail. A fills 1 to 2 mm on each axis and B starts
    // at x = 10 mm, so they have nothing in common to intersect. No part reaches x = 0, so the YZ
    // plane cuts none of them.
    Make("CreateBox", BoxAt("A", "1mm", "1mm", "1mm", "w", "w", "w"));
    Make("CreateBox", BoxAt("B", "10mm", "1mm", "1mm", "w", "w", "w"));
    // Big spans x 20 to 25 mm and y and z 1 to 6 mm; Small spans x 21 to 22 mm and y and z 2 to 3
    // mm. Small is thus wholly inside, so taking Big from it leaves nothing, and uniting the two
    // adds nothing to Big.
    Make("CreateBox", BoxAt("Big", "20mm", "1mm", "1mm", "5*w", "5*w", "5*w"));
    Make("CreateBox", BoxAt("Small", "21mm", "2mm", "2mm", "w", "w", "w"));
    // S is covered and so a sheet; W below has the same outline but is not covered, which leaves a
    // wire. The cover rows need one of each.
    Make("CreateRectangle", "[\"NAME:RectangleParameters\", \"IsCovered:=\", True, \"XStart:=\", \"40mm\", "
                            "\"YStart:=\", \"1mm\", \"ZStart:=\", \"1mm\", \"Width:=\", \"w\", \"Height:=\", \"w\", "
                            "\"WhichAxis:=\", \"Z\"], " + moduletest::Attributes("S"));
    Make("CreateRectangle", "[\"NAME:RectangleParameters\", \"IsCovered:=\", False, \"XStart:=\", \"50mm\", "
                            "\"YStart:=\", \"1mm\", \"ZStart:=\", \"1mm\", \"Width:=\", \"w\", \"Height:=\", \"w\", "
                            "\"WhichAxis:=\", \"Z\"], " + moduletest::Attributes("W"));
    // A's top lies at z = 2 mm and Big's at z = 6 mm, so these points are inside the faces and the
    // edge point is halfway along its edge.
    const int top = FaceAt("A", "1.5mm", "1.5mm", "2mm");
    const int edge = EdgeAt("A", "1.5mm", "1mm", "2mm");
    // A real face, but of Big: the rows that select A and pass this ID test that a face must
    // belong to the selected part.
    const int bigFace = FaceAt("Big", "22mm", "3mm", "6mm");
    // As above, a missing ID would get its rows refused for another reason than the one they name.
    ASSERT_GT(top, 0);
    ASSERT_GT(edge, 0);
    ASSERT_GT(bigFace, 0);
    const std::string topList = "[" + std::to_string(top) + "]";
    const std::string edges = "\"Edges:=\", [" + std::to_string(edge) + "], \"Vertices:=\", []";
    // A mirror plane without a direction: the normal is zero on all three axes. The duplicate
    // mirror uses other field names and so spells out its own.
    const std::string zero = "\"MirrorBaseX:=\", \"0mm\", \"MirrorBaseY:=\", \"0mm\", \"MirrorBaseZ:=\", \"0mm\", "
                             "\"MirrorNormalX:=\", \"0mm\", \"MirrorNormalY:=\", \"0mm\", \"MirrorNormalZ:=\", \"0mm\"";
    // A path in the test's own folder to which nothing is written, so the import finds no file.
    const std::string missing = PathOf("nothing-here.step").ToUtf8();
    // The capture spans the table and the pastes further down, so an assertion printed by any of
    // them is found in one check after the loop. The framework allows one capture of stderr at a
    // time, so none may be started in between.
    testing::internal::CaptureStderr();
    // Most rows take either code, since what matters is that nothing changes; those with 514 also
    // pin the message. The sizes are chosen against A's 1 mm edges: a 5 mm fillet or chamfer
    // cannot fit, and a move of -5 mm goes right through. A has been created and nothing more, so
    // operation 0 is its creation and index 7 does not exist.
    ExpectRefusedAndNothingChanged({
        // booleans
        {"an intersection of parts apart", "Intersect", Selections("A,B") + ", " + Keep("IntersectParameters", false), 0},
        {"a subtraction leaving nothing", "Subtract", BlankTool("Small", "Big") + ", " + Keep("SubtractParameters", false), 0},
        {"a union of a part with itself", "Unite", Selections("A,A") + ", " + Keep("UniteParameters", false), 0},
        {"an imprint on itself", "Imprint", BlankTool("A", "A") + ", " + Keep("ImprintParameters", false), 0},
        // transforms and duplicates
        {"a scale by zero", "Scale",
         Chosen("A") + ", [\"NAME:ScaleParameters\", \"ScaleX:=\", \"0\", \"ScaleY:=\", \"1\", \"ScaleZ:=\", \"1\"]", 0},
        {"a mirror without normal", "Mirror", Chosen("A") + ", [\"NAME:MirrorParameters\", " + zero + "]", 0},
        {"a duplicate along no line", "DuplicateAlongLine",
         Chosen("A") + ", [\"NAME:DuplicateToAlongLineParameters\", \"CreateNewObjects:=\", True, "
                       "\"XComponent:=\", \"0mm\", \"YComponent:=\", \"0mm\", \"ZComponent:=\", \"0mm\", "
                       "\"NumClones:=\", \"3\"], []", 0},
        {"a duplicate around an axis into one", "DuplicateAroundAxis",
         Chosen("A") + ", [\"NAME:DuplicateAroundAxisParameters\", \"CreateNewObjects:=\", True, "
                       "\"WhichAxis:=\", \"Z\", \"AngleStr:=\", \"90deg\", \"NumClones:=\", \"1\"], []", 0},
        {"a duplicate mirror without normal", "DuplicateMirror",
         Chosen("A") + ", [\"NAME:DuplicateToMirrorParameters\", \"CreateNewObjects:=\", True, "
                       "\"DuplicateMirrorBaseX:=\", \"0mm\", \"DuplicateMirrorBaseY:=\", \"0mm\", "
                       "\"DuplicateMirrorBaseZ:=\", \"0mm\", \"DuplicateMirrorNormalX:=\", \"0mm\", "
                       "\"DuplicateMirrorNormalY:=\", \"0mm\", \"DuplicateMirrorNormalZ:=\", \"0mm\"], []", 0},
        // sweeps
        {"a sweep along no vector", "SweepAlongVector",
         Chosen("S") + ", " + Sweep("VectorSweepParameters", "\"SweepVectorX:=\", \"0mm\", \"SweepVectorY:=\", "
                                                               "\"0mm\", \"SweepVectorZ:=\", \"0mm\""), 0},
        {"a sweep of a solid", "SweepAroundAxis",
         Chosen("A") + ", " + Sweep("AxisSweepParameters", "\"SweepAxis:=\", \"Z\", \"SweepAngle:=\", \"90deg\", "
                                                             "\"NumOfSegments:=\", \"0\""), 0},
        {"a sweep without path", "SweepAlongPath", Chosen("S") + ", " + Sweep("PathSweepParameters", "\"TwistAngle:=\", \"0deg\""), 0},
        // blends and local operations
        {"a fillet too large", "Fillet",
         Selections("A") + ", " + PerPart("FilletParameters", edges + ", \"Radius:=\", \"5mm\", \"Setback:=\", \"0mm\""), 0},
        {"a chamfer too large", "Chamfer",
         Selections("A") + ", " + PerPart("ChamferParameters", edges + ", \"ChamferType:=\", \"Symmetric\", "
                                                                        "\"LeftRange:=\", \"5mm\""), 0},
        {"faces moved through the body", "MoveFaces",
         Selections("A") + ", " + MoveEntities("MoveFacesParameters", "FacesToMove", top, "-5mm"), 0},
        {"edges moved through the body", "MoveEdges",
         Selections("A") + ", " + MoveEntities("MoveEdgesParameters", "EdgesToMove", edge, "-5mm"), 0},
        {"edges moved by nothing", "MoveEdges",
         Selections("A") + ", " + MoveEntities("MoveEdgesParameters", "EdgesToMove", edge, "0mm"), 514,
         "A size that must not be zero is zero: A (7/79)"},
        {"faces moved by a variable of nothing", "MoveFaces",
         Selections("A") + ", " + MoveEntities("MoveFacesParameters", "FacesToMove", top, "w-1mm"), 514, "(7/79)"},
        {"an offset through the body", "OffsetFaces",
         Selections("A") + ", [\"NAME:OffsetParameters\", \"OffsetDistance:=\", \"-5mm\"]", 0},
        // split and section
        {"a split that cuts nothing", "Split",
         Chosen("B") + ", [\"NAME:SplitToParameters\", \"SplitPlane:=\", \"YZ\", \"WhichSide:=\", \"Both\", "
                       "\"SplitCrossingObjectsOnly:=\", False]", 0},
        {"a section that cuts nothing", "Section",
         Chosen("B") + ", [\"NAME:SectionToParameters\", \"CreateNewObjects:=\", True, \"SectionPlane:=\", \"YZ\"]", 0},
        // cover, uncover, connect, stitch
        {"an uncover of another part's face", "UncoverFaces",
         Selections("A") + ", [\"NAME:Parameters\", [\"NAME:UncoverFacesParameters\", \"FacesToUncover:=\", [" +
             std::to_string(bigFace) + "]]]", 0},
        {"a connect of one part", "Connect", Selections("W,W"), 0},
        {"the lines of a solid covered", "CoverLines", Selections("A"), 514, "The part is not a wire: A (7/128)"},
        {"the lines of a sheet covered", "CoverLines", Selections("S"), 514, "(7/128)"},
        {"the surfaces of a wire covered", "CoverSurfaces", Selections("W"), 514,
         "The parts are not sheets: W (7/220)"},
        {"the surfaces of a solid covered", "CoverSurfaces", Selections("A"), 514, "(7/220)"},
        {"a stitch of solids", "Stitch", Selections("A,B") + ", [\"NAME:StitchParameters\", \"MaxTol:=\", -1.0]", 0},
        // thicken, wrap, helix and spiral
        {"a solid thickened", "ThickenSheet",
         Selections("A") + ", [\"NAME:SheetThickenParameters\", \"Thickness:=\", \"1mm\", \"BothSides:=\", False]", 0},
        {"a sheet wrapped onto a part it misses", "WrapSheet",
         Selections("S,B") + ", [\"NAME:WrapSheetParameters\", \"Imprinted:=\", False]", 0},
        {"a helix of one segment a turn", "CreateHelix", Helix("S", "1"), 0},
        {"a helix of two segments a turn", "CreateHelix", Helix("S", "2"), 0},
        {"a helix of -3 segments a turn", "CreateHelix", Helix("S", "-3"), 0},
        {"a spiral of one segment a turn", "CreateSpiral", Helix("S", "1", "SpiralParameters", "1mm"), 0},
        // parts out of parts
        {"a face detached from another part", "DetachFaces",
         Selections("A") + ", " + PerPart("DetachFacesToParameters", "\"FacesToDetach:=\", [" + std::to_string(bigFace) + "]"), 0},
        {"a body of one piece separated", "SeparateBody", Selections("A"), 514,
         "A body of one piece has nothing to separate: A (7/304)"},
        {"a copy of another part's face", "CreateObjectFromFaces",
         Selections("A") + ", " + PerPart("BodyFromFaceToParameters", "\"FacesToDetach:=\", [" + std::to_string(bigFace) + "]"), 0},
        {"a face swept by nothing", "SweepFacesAlongNormal",
         Selections("A") + ", " + PerPart("SweepFaceAlongNormalToParameters",
                                          "\"FacesToDetach:=\", " + topList + ", \"LengthOfSweep:=\", \"0mm\""), 0},
        // deletion and import
        {"the creation deleted", "DeleteOperation",
         "[\"NAME:Parameters\", [\"NAME:PartOperations\", [\"NAME:A\", \"OperationIndices:=\", [0]]]]", 0},
        {"an operation A has not", "DeleteOperation",
         "[\"NAME:Parameters\", [\"NAME:PartOperations\", [\"NAME:A\", \"OperationIndices:=\", [7]]]]", 0},
        {"an import of a missing file", "Import",
         "[\"NAME:NativeBodyParameters\", \"HealOption:=\", 0, \"CheckModel:=\", True, \"Options:=\", \"\", "
         "\"FileType:=\", \"UnRecognized\", \"MaxStitchTol:=\", 0.001, \"ImportFreeSurfaces:=\", False, "
         "\"SourceFile:=\", \"" + missing + "\"]", 0},
    });
    // Pastes of nothing, of what is no copy of parts, and of a copy cut short.
    ASSERT_TRUE(E().Run("Copy", Selections("A")).ok());
    // The bytes of a genuine copy are needed to make a broken one. If nothing was copied this
    // gives an empty string, and the next line stops the test, as half of nothing would repeat the
    // empty case.
    const std::string copied = winsys::Clipboard::GetData(L"TopLevelCopyData").value_or("");
    ASSERT_FALSE(copied.empty());
    struct Clipboard {
        const char* what;
        std::string bytes; // empty: nothing on the clipboard
    };
    // The rows go from nothing, through text that does not parse and a well-formed block of
    // another name, to a block of the right kind that breaks off halfway.
    for (const Clipboard& c : std::vector<Clipboard>{
             {"an empty clipboard", ""},
             {"text that is no block", "TopLevelCopyData { 'unterminated"},
             {"another block", "Other\n{\n}\n"},
             {"a copy cut in half", copied.substr(0, copied.size() / 2)},
         }) {
        SCOPED_TRACE(c.what);
        // Clears what the Copy above or the previous round left. Without it the first row, which
        // sets no data, would paste the good copy of A and succeed.
        winsys::Clipboard::Empty(L"Test");
        if (!c.bytes.empty())
            winsys::Clipboard::SetData(L"TopLevelCopyData", c.bytes);
        // A clipboard that holds something unreadable says so in words.
        const char* says = c.bytes.empty() ? nullptr : "What the clipboard holds cannot be pasted: ";
        // Both ways of pasting must refuse with 514. For the empty clipboard the message pointer
        // is null, so just the code and the unchanged design are checked.
        ExpectRefusedAndNothingChanged({
            {"a paste", "Paste", "", 514, says},
            {"a paste over the model", "ImportFromClipboard", "", 514, says},
        });
    }
    // The last round leaves half a copy on the clipboard, which is reached through static calls
    // and is not a member of this fixture, so it is reset by hand.
    winsys::Clipboard::ResetForTesting();
    // Ends the capture before the commands that are meant to work; the whole captured text is
    // printed if the check fails.
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said.find("Assertion failed"), std::string::npos) << said;
    // Every part takes a later command, and keeps its body through it.
    const DesignState before = State();
    // One move of all six parts by w, 1 mm along z, so a part damaged by a refused command would
    // show here. A move keeps volumes, hence the comparison with the state before it.
    Make("Move", Chosen("A,B,Big,Small,S,W") + ", [\"NAME:TranslateParameters\", \"TranslateVectorX:=\", \"0mm\", "
                                              "\"TranslateVectorY:=\", \"0mm\", \"TranslateVectorZ:=\", \"w\"]");
    EXPECT_EQ(State().volumes, before.volumes);
    // Big and Small moved together, so Small is still inside and the union is Big's own 5 * 5 * 5
    // = 125 mm3. The result keeps the name of the part listed first.
    Make("Unite", Selections("Big,Small") + ", " + Keep("UniteParameters", false));
    EXPECT_NEAR(E().Volume("Big"), 125.0, 1e-9);
}

} // namespace
