// Clones and duplicates of box parts on the real kernel: copies as new parts
// placed along a line, around an axis and in a mirror plane, copies joined
// into the source part, a linked clone of a part; placement, IDs of their
// own kept through edits of the source and of the duplicate, suppression,
// undo and redo, and designs saved and loaded.
#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/SolidraIDMap.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CloneEditOperation.h"
#include "geometrycore/CloneOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"
#include "ventari/IProgressMonitor.h"

namespace {
// A count: a number without unit.
Value Count(int n)
{
    return Value(static_cast<double>(n), Units::kNoUnits);
}

Value Deg(double degrees)
{
    return Value(degrees * std::numbers::pi / 180, Units::kDegree);
}

// True also when either set is empty.
bool Disjoint(const std::set<int>& a, const std::set<int>& b)
{
    return std::none_of(a.begin(), a.end(), [&](int id) { return b.count(id) != 0; });
}
} // namespace

// Fixture with a cube as the source of all copies. The builders below only fill in parameters and
// leave the model alone; the runners pass them to a command that can be undone.
class DuplicateOperationTest : public ModellingOperationTest {
public:
    void SetUp() override
    {
        ModellingOperationTest::SetUp();
        // A 2 mm cube from the origin, centre (1, 1, 1).
        box = CreateBox(0, 0, 0, 2, 2, 2);
        ASSERT_NE(box, nullptr);
    }
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }

    // `n` counts the source as well: 3 clones make 2 new copies, at one and two times the vector.
    // `x` is a `Value` and not a plain number so that a test can pass an expression such as a
    // variable's name. With `newObjects` false the copies are joined into the box instead of
    // becoming parts.
    std::unique_ptr<CDuplicateAlongLineParameters> AlongLine(const Value& x, int n, bool newObjects = true) const
    {
        auto p = std::make_unique<CDuplicateAlongLineParameters>(mgr, box->GetID(), Units::kMillimeter);
        p->SetVector(x, Mm(0), Mm(0));
        p->SetNumClones(Count(n));
        p->SetCreateNewObjects(newObjects);
        return p;
    }
    // Axis 0 is x and 2 is z. The angle is the step from one copy to the next, not the whole turn,
    // and `n` includes the source here too.
    std::unique_ptr<CDuplicateAroundAxisParameters> AroundAxis(int axis, double degrees, int n,
                                                               bool newObjects = true) const
    {
        auto p = std::make_unique<CDuplicateAroundAxisParameters>(mgr, box->GetID(), Units::kMillimeter);
        p->SetAxis(axis);
        p->SetAngle(Deg(degrees));
        p->SetNumClones(Count(n));
        p->SetCreateNewObjects(newObjects);
        return p;
    }
    // The plane goes through (x, 0, 0) with its normal along x, so a point's x becomes 2 * x - px:
    // with the plane at 5 the cube's centre moves from 1 to 9.
    std::unique_ptr<CDuplicateMirrorParameters> MirrorAt(double x) const
    {
        auto p = std::make_unique<CDuplicateMirrorParameters>(mgr, box->GetID(), Units::kMillimeter);
        p->SetMirrorBase(Mm(x), Mm(0), Mm(0));
        p->SetMirrorNormal(Mm(1), Mm(0), Mm(0));
        return p;
    }
    // A failed command is recorded without ending the test, and the list comes back as the command
    // left it. A duplicate joined into its source counts as a success with an empty list.
    std::vector<IPart*> Run(const std::function<bool(std::vector<IPart*>&)>& command)
    {
        std::vector<IPart*> parts;
        EXPECT_TRUE(undo->RunCommand(*mgr, [&] { return command(parts); }));
        return parts;
    }
    std::vector<IPart*> DuplicateAlongLine(const std::unique_ptr<CDuplicateAlongLineParameters>& p)
    {
        return Run([&](std::vector<IPart*>& parts) { return Ops()->DuplicateAlongLine(*p, parts); });
    }
    std::vector<IPart*> DuplicateAroundAxis(const std::unique_ptr<CDuplicateAroundAxisParameters>& p)
    {
        return Run([&](std::vector<IPart*>& parts) { return Ops()->DuplicateAroundAxis(*p, parts); });
    }
    CPart* Body(IPart* part) const { return dynamic_cast<CPart*>(part); }
    // Centre of the bounding box. The part must have a body.
    CPos3D CentreOf(IPart* part) const { return BoxOf(BodyOf(Body(part))).Center(); }
    // Changes the cube's own operation at the front of the history and keeps its corner at the
    // origin, so the centre moves to side / 2 on each axis. That shift shows up in all positions
    // expected after a resize.
    bool ResizeBox(double side)
    {
        return undo->RunCommand(*mgr, [&] {
            auto* op = dynamic_cast<CBoxOperation*>(box->GetOperationList().front());
            return op && op->SetParameterValues(MM(0), MM(0), MM(0), MM(side), MM(side), MM(side));
        });
    }

    CPart* box = nullptr;
};

// Every case undoes its command at the end, so all of them start from the same lone cube, and the
// source's IDs can be read once before the loop.
TEST_F(DuplicateOperationTest, CopiesAsNewPartsArePlacedByTheirNumber)
{
    struct Case {
        const char* what;
        std::function<std::vector<IPart*>(DuplicateOperationTest&)> run;
        std::vector<CPos3D> centres;
    };
    // The steps add up by copy number. Along the line the centre goes from 1 to 11 and 21. Around
    // z it goes from (1, 1) to (-1, 1), (-1, -1) and (1, -1) with z unchanged. Half a turn around
    // x flips the signs of y and z.
    const Case cases[] = {
        {"along a line, 3 clones",
         [](DuplicateOperationTest& t) { return t.DuplicateAlongLine(t.AlongLine(Mm(10), 3)); },
         {CPos3D(11, 1, 1), CPos3D(21, 1, 1)}},
        {"around z, 90 degrees, 4 clones",
         [](DuplicateOperationTest& t) { return t.DuplicateAroundAxis(t.AroundAxis(2, 90, 4)); },
         {CPos3D(-1, 1, 1), CPos3D(-1, -1, 1), CPos3D(1, -1, 1)}},
        {"around x, 180 degrees, 2 clones",
         [](DuplicateOperationTest& t) { return t.DuplicateAroundAxis(t.AroundAxis(0, 180, 2)); },
         {CPos3D(1, -1, -1)}},
        {"mirror in the plane x = 5",
         [](DuplicateOperationTest& t) {
             // A mirror gives back a single part instead of filling a list, so the lambda wraps it
             // to fit the other cases. No part means an empty list and thus a failed command.
             return t.Run([&](std::vector<IPart*>& parts) {
                 if (CPart* p = t.Ops()->DuplicateMirror(*t.MirrorAt(5)))
                     parts.push_back(p);
                 return !parts.empty();
             });
         },
         {CPos3D(9, 1, 1)}},
    };
    const std::set<int> sourceIDs = AllIDsOf(BodyOf(box));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t history = box->GetOperationList().size();
        const std::vector<IPart*> parts = c.run(*this);
        // Fatal, because the loop below reads `centres` with the index of the part.
        ASSERT_EQ(parts.size(), c.centres.size());
        EXPECT_EQ(box->GetOperationList().size(), history + 1);
        EXPECT_EQ(AllIDsOf(BodyOf(box)), sourceIDs);
        // Grows by the IDs of each checked copy, so the copies are compared with one another and
        // not only with the source.
        std::set<int> seen = sourceIDs;
        std::set<std::string> names{box->GetName().ToUtf8()};
        for (size_t i = 0; i < parts.size(); ++i) {
            IBody* body = BodyOf(Body(parts[i]));
            ASSERT_NE(body, nullptr);
            EXPECT_NEAR(body->GetVolume(), 8, 1e-9);
            ExpectNear(CentreOf(parts[i]), c.centres[i]);
            EXPECT_TRUE(IDsValidAndDistinct(body));
            EXPECT_TRUE(Disjoint(AllIDsOf(body), seen));
            const std::set<int> ids = AllIDsOf(body);
            seen.insert(ids.begin(), ids.end());
            EXPECT_TRUE(names.insert(parts[i]->GetName().ToUtf8()).second);
        }
        ASSERT_TRUE(undo->Undo(*mgr));
        for (IPart* part : parts)
            EXPECT_EQ(Ops()->FindPart(part->GetID(), false), nullptr);
        EXPECT_EQ(box->GetOperationList().size(), history);
    }
}

// Three edits in a row have to reach the copies: the size of the source, the variable in the
// vector, and the vector itself. The expected positions build on each other, so the order of the
// steps matters.
TEST_F(DuplicateOperationTest, CopiesFollowTheSourceTheVectorAndVariablesKeepingTheirIDs)
{
    Variable d{L"d", Value(L"10mm", 90)};
    VariableNameSpace space;
    space.AddVariables({&d});
    VariableValues values;
    values.CopyVarValuesFrom({&d});
    // The variable needs its value before the duplicate is made, since the vector below is the
    // expression `d`.
    mgr->SetMainInstanceVariableValues(values);

    std::vector<std::unique_ptr<CSolidraIDMap>> maps;
    std::vector<IPart*> parts = Run([&](std::vector<IPart*>& out) {
        return Ops()->DuplicateAlongLine(*AlongLine(Value(L"d", Units::kMillimeter), 3), out, &maps);
    });
    ASSERT_EQ(parts.size(), 2u);
    // One map for each copy, in the order of the parts; the source has none.
    ASSERT_EQ(maps.size(), 2u);
    const int sourceFace = FaceIDAt(BodyOf(box), CPos3D(2, 1, 1)); // the +x face
    // Copy 2 sits 2 * 10 mm along x, so the middle of its +x face is at 2 + 20 = 22.
    const int copyFace = FaceIDAt(BodyOf(Body(parts[1])), CPos3D(22, 1, 1));
    ASSERT_NE(copyFace, id::invalidID);
    // The map leads from a face of the source to the matching face of the copy, found here
    // independently by its position.
    EXPECT_EQ(maps[1]->MapFaceID(sourceFace), copyFace);
    const std::vector<int> copyFaces = FaceIDsOf(BodyOf(Body(parts[1])));

    // A bigger source: every copy follows and keeps its IDs.
    ASSERT_TRUE(ResizeBox(4));
    ASSERT_NE(BodyOf(Body(parts[1])), nullptr);
    EXPECT_NEAR(BodyOf(Body(parts[1]))->GetVolume(), 64, 1e-9);
    // The cube of side 4 has its centre at 2, plus 20 for the second copy; its +x face is at 4 +
    // 20 = 24.
    ExpectNear(CentreOf(parts[1]), CPos3D(22, 2, 2));
    EXPECT_EQ(FaceIDAt(BodyOf(Body(parts[1])), CPos3D(24, 2, 2)), copyFace);
    EXPECT_FALSE(mgr->IsModelCorrupted());

    // The variable moves every copy by its number.
    VariableValues twenty;
    twenty.SetValue(&d, Value(L"20mm", Units::kMillimeter));
    // New values and regeneration form one command. The regeneration is given the name of the
    // changed variable.
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        mgr->SetMainInstanceVariableValues(twenty);
        Ops()->RegenerateForVariableValues(mgr->GetMainInstance(), {L"d"}, true);
        return true;
    }));
    ExpectNear(CentreOf(parts[0]), CPos3D(22, 2, 2));
    // With d = 20 the copies stand at 2 + 20 = 22 and 2 + 40 = 42.
    ExpectNear(CentreOf(parts[1]), CPos3D(42, 2, 2));

    // An edit of the duplicate's own vector moves them too, with undo and redo.
    auto* to = dynamic_cast<CDuplicateAlongLineOperation*>(box->GetOperationList().back());
    ASSERT_NE(to, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        // The arguments only serve to build an object of the right type; `CopyFrom` then brings in
        // the recorded values. The new vector comes last so that the copy can't overwrite it.
        auto p = AlongLine(Mm(0), 3);
        p->CopyFrom(*to->GetParameterValues());
        p->SetVector(Mm(0), Mm(5), Mm(0));
        return to->SetParameterValues(*p);
    }));
    // Twice the vector (0, 5, 0) lifts y from 2 to 12, and x falls back to the source's 2.
    ExpectNear(CentreOf(parts[1]), CPos3D(2, 12, 2));
    EXPECT_EQ(FaceIDsOf(BodyOf(Body(parts[1]))), copyFaces);
    ASSERT_TRUE(undo->Undo(*mgr));
    // Back to the variable's vector at its current value of 20 mm, not the first 10 mm: only the
    // last command was undone.
    ExpectNear(CentreOf(parts[1]), CPos3D(42, 2, 2));
    ASSERT_TRUE(undo->Redo(*mgr));
    ExpectNear(CentreOf(parts[1]), CPos3D(2, 12, 2));
    EXPECT_EQ(FaceIDAt(BodyOf(Body(parts[1])), CPos3D(4, 12, 2)), copyFace);
}

// Copies joined into the source share its body, so their faces can only be told apart by ID. The
// test follows one face of the last copy through resizes, suppression and undo.
TEST_F(DuplicateOperationTest, CopiesJoinedIntoTheSourcePartKeepTheirIDBlocks)
{
    struct Case {
        const char* what;
        std::function<std::vector<IPart*>(DuplicateOperationTest&)> run;
        CPos3D copy2Point; // on the +x face of copy 2, after the source grew to 4 mm
    };
    // The point (4, 2, 2) on the source's +x face is carried along to copy 2. Two steps of 10 mm
    // give (24, 2, 2); two steps of 90 degrees around z make half a turn and give (-4, -2, 2).
    const Case cases[] = {
        {"along a line",
         [](DuplicateOperationTest& t) { return t.DuplicateAlongLine(t.AlongLine(Mm(10), 3, false)); },
         CPos3D(24, 2, 2)},
        {"around z",
         [](DuplicateOperationTest& t) { return t.DuplicateAroundAxis(t.AroundAxis(2, 90, 3, false)); },
         CPos3D(-4, -2, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t history = box->GetOperationList().size();
        // No new parts are listed, as the copies went into the box's own body.
        EXPECT_TRUE(c.run(*this).empty());
        ASSERT_EQ(box->GetOperationList().size(), history + 1);
        IBody* body = BodyOf(box);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->GetVolume(), 3 * 8, 1e-9);
        EXPECT_TRUE(IDsValidAndDistinct(body));
        // Six faces for each of three cubes. The turned cubes touch in the planes x = 0 and y = 0,
        // and even so their faces must stay separate.
        EXPECT_EQ(FaceIDsOf(body).size(), 18u);

        ASSERT_TRUE(ResizeBox(4));
        ASSERT_NE(BodyOf(box), nullptr);
        EXPECT_NEAR(BodyOf(box)->GetVolume(), 3 * 64, 1e-9);
        const int face = FaceIDAt(BodyOf(box), c.copy2Point);
        EXPECT_NE(face, id::invalidID);
        // A detour over another size makes the body regenerate twice. The face found at the same
        // point afterwards must have the same ID as before.
        ASSERT_TRUE(ResizeBox(5));
        ASSERT_TRUE(ResizeBox(4));
        EXPECT_EQ(FaceIDAt(BodyOf(box), c.copy2Point), face);
        EXPECT_TRUE(IDsValidAndDistinct(BodyOf(box)));

        // Suppressed, the part is the source alone; undo brings the copies back.
        auto* edit = dynamic_cast<CCloneEditOperation*>(box->GetOperationList().back());
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return edit->SetSuppressed(true, true); }));
        ASSERT_NE(BodyOf(box), nullptr);
        // 64 is one cube of side 4, without the two copies.
        EXPECT_NEAR(BodyOf(box)->GetVolume(), 64, 1e-9);
        ASSERT_TRUE(undo->Undo(*mgr));
        ASSERT_NE(BodyOf(box), nullptr);
        EXPECT_NEAR(BodyOf(box)->GetVolume(), 3 * 64, 1e-9);
        EXPECT_EQ(FaceIDAt(BodyOf(box), c.copy2Point), face);
        // Undoing the resizes and the duplicate gives the single box back.
        for (int i = 0; i < 4; ++i)
            ASSERT_TRUE(undo->Undo(*mgr));
        // Four steps were taken back: the resizes to 4, 5 and 4, and the duplicate. The
        // suppression had already been undone above.
        EXPECT_EQ(box->GetOperationList().size(), history);
        EXPECT_NEAR(BodyOf(box)->GetVolume(), 8, 1e-9);
    }
}

TEST_F(DuplicateOperationTest, ClonedPartIsLinkedToItsSourceAndUndone)
{
    // Gives the source a colour of its own before it is cloned, so that the comparison of colours
    // below shows a copied value.
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return box->SetColor(10, 20, 30); }));
    CPart* clone = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        clone = Ops()->ClonePart(box->GetID());
        return clone != nullptr;
    }));
    ASSERT_NE(clone, nullptr);
    // `rfind` with position 0 looks for the text at the very start only, so 0 means the clone's
    // name begins with the source's name and an underscore.
    EXPECT_EQ(clone->GetName().ToUtf8().rfind(box->GetName().ToUtf8() + "_", 0), 0u);
    EXPECT_NE(clone->GetName(), box->GetName());
    EXPECT_EQ(clone->GetColorValue(), box->GetColorValue());
    EXPECT_EQ(clone->GetFlags(), box->GetFlags());
    ASSERT_NE(BodyOf(clone), nullptr);
    EXPECT_NEAR(BodyOf(clone)->GetVolume(), 8, 1e-9);
    // The clone lies in the same place as its source, so the IDs are what keeps the two bodies
    // apart.
    EXPECT_TRUE(Disjoint(AllIDsOf(BodyOf(clone)), AllIDsOf(BodyOf(box))));
    ExpectNear(BoxOf(BodyOf(clone)).Center(), CPos3D(1, 1, 1));
    const auto faces = FaceIDsOf(BodyOf(clone));

    ASSERT_TRUE(ResizeBox(3));
    ASSERT_NE(BodyOf(clone), nullptr);
    // The clone is linked and follows the source: 3 x 3 x 3 = 27.
    EXPECT_NEAR(BodyOf(clone)->GetVolume(), 27, 1e-9);
    EXPECT_EQ(FaceIDsOf(BodyOf(clone)), faces);

    const int cloneID = clone->GetID();
    ASSERT_TRUE(undo->Undo(*mgr));
    // The first undo took back the resize, this one the clone. The single operation then left in
    // the box's history is the cube itself.
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(Ops()->FindPart(cloneID, false), nullptr);
    EXPECT_EQ(box->GetOperationList().size(), 1u);
    ASSERT_TRUE(undo->Redo(*mgr));
    ASSERT_NE(Ops()->FindPart(cloneID, false), nullptr);
    // Just the clone was redone, so it is back at its first size with the same face IDs.
    EXPECT_EQ(FaceIDsOf(BodyOf(Ops()->FindPart(cloneID, false))), faces);

    // A missing part clones nothing.
    AssertCapture asserts;
    // The lambda turns the null result into false, which makes the command fail.
    EXPECT_FALSE(undo->RunCommand(*mgr, [&] { return Ops()->ClonePart(9999) != nullptr; }));
}

// A part left without a body (its fillet no longer fits after an edit) is
// not copied: a clone, a mirror duplicate and booleans keeping it as a tool
// are refused with a message before anything is appended to its history
// (the design is as it was already inside the command), keep no undo step,
// and the design still saves and loads.
TEST_F(DuplicateOperationTest, PartWithoutABodyIsNotCopied)
{
    CPart* other = CreateBox(5, 0, 0, 2, 2, 2);
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CFilletParameters p(mgr, Units::kMillimeter, box->GetID());
        p.SetEdges({EdgeIDsOf(BodyOf(box)).front()});
        // A radius of 1.5 mm fits the cube of side 2 but not one of side 1, which is how the box
        // loses its body below.
        p.SetRadius(Mm(1.5));
        return Ops()->Fillet(p);
    }));
    {
        AssertCapture regeneration;
        // The result is left unchecked on purpose of the next check: what matters is that the box
        // has no body afterwards, whatever the command reports.
        ResizeBox(1);
    }
    ASSERT_EQ(BodyOf(box), nullptr);
    const std::string before = ModelTextWithoutIDServer(*mgr);
    // Compared by address after each case: the same step still being last shows that the refused
    // command recorded none.
    const CUndoStepRecorder::Step* lastStep = undo->GetLastStep();
    const int id = box->GetID();
    const std::unique_ptr<CDuplicateMirrorParameters> mirror = MirrorAt(5);
    // The third argument, true, keeps the tool part. A kept tool has to be copied, and the box has
    // no body to copy.
    CUniteParameters unite(mgr, Units::kMillimeter, true, other->GetID());
    unite.AddToolPart(id);
    CSubtractParameters subtract(mgr, Units::kMillimeter, true, other->GetID());
    subtract.AddToolPart(id);
    CIntersectParameters intersect(mgr, Units::kMillimeter, true, other->GetID());
    intersect.AddToolPart(id);
    // The lambdas capture by reference, so the parameters above must stay alive until the loop has
    // ended.
    const struct {
        const char* name;
        std::function<bool()> run;
    } cases[] = {
        {"clone", [&] { return Ops()->ClonePart(id) != nullptr; }},
        {"mirror duplicate", [&] { return Ops()->DuplicateMirror(*mirror) != nullptr; }},
        {"unite keeping the tool", [&] { return Ops()->Unite(unite); }},
        {"subtract keeping the tool", [&] { return Ops()->Subtract(subtract); }},
        {"intersect keeping the tool", [&] { return Ops()->Intersect(intersect); }},
    };
    AssertCapture asserts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages.ClearMessages();
        std::string inside;
        EXPECT_FALSE(undo->RunCommand(*mgr, [&] {
            const bool ok = c.run();
            // Read while the command is still running. Comparing only after the command had failed
            // would not show whether something was changed first and then taken back.
            inside = ModelTextWithoutIDServer(*mgr);
            return ok;
        }));
        EXPECT_EQ(inside, before);
        EXPECT_EQ(ModelTextWithoutIDServer(*mgr), before);
        EXPECT_EQ(undo->GetLastStep(), lastStep);
        // Asks for some message without fixing which one, as the refusals come from different
        // commands.
        EXPECT_FALSE(messages.Messages().empty());
    }
    EXPECT_NE(SaveAndLoad(), nullptr);
}

// A duplicate's placement lives in the To operation at the end of the
// source's history: deleting that operation deletes the duplicates it placed
// with what they consumed (a plain clone stays, see the kept-tool deletion),
// and undo brings them back.
TEST_F(DuplicateOperationTest, DeletingTheToOperationDeletesTheDuplicatesItPlaced)
{
    const std::unique_ptr<CDuplicateMirrorParameters> mirror = MirrorAt(5);
    CPart* copy = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        copy = Ops()->DuplicateMirror(*mirror);
        return copy != nullptr;
    }));
    const int copyID = copy->GetID();
    // The duplicate consumes a part: that part goes with it.
    CPart* tool = CreateBox(7, 0, 0, 2, 2, 2);
    // The mirrored cube spans 8 to 10 in x and the tool 7 to 9, so they overlap.
    ASSERT_NE(tool, nullptr);
    const int toolID = tool->GetID();
    // False here means that the tool is used up by the unite, in contrast to the kept tools in the
    // test above.
    CUniteParameters unite(mgr, Units::kMillimeter, false, copyID);
    unite.AddToolPart(toolID);
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->Unite(unite); }));
    const std::vector<int> faces = FaceIDsOf(BodyOf(copy));
    const std::string before = ModelTextWithoutIDServer(*mgr);
    AssertCapture asserts;
    // The last operation of the box is the one that placed the mirrored copy, so this names the
    // box and not the copy.
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return Ops()->DeleteLastOperation({box->GetID()}); }));
    EXPECT_EQ(box->GetOperationList().size(), 1u);
    EXPECT_EQ(Ops()->FindPart(copyID, false), nullptr);
    // Both parts are looked up with either value of the flag, so neither kind of lookup may still
    // find them.
    EXPECT_EQ(Ops()->FindPart(copyID, true), nullptr);
    EXPECT_EQ(Ops()->FindPart(toolID, true), nullptr);
    EXPECT_EQ(Ops()->FindPart(toolID, false), nullptr);
    EXPECT_NE(SaveAndLoad(), nullptr);
    ASSERT_TRUE(undo->Undo(*mgr));
    EXPECT_EQ(ModelTextWithoutIDServer(*mgr), before);
    ASSERT_NE(Ops()->FindPart(copyID, false), nullptr);
    EXPECT_EQ(FaceIDsOf(BodyOf(Ops()->FindPart(copyID, false))), faces);
    // Here the capture has to be empty: deleting, saving and undoing must not trip a single
    // assertion.
    EXPECT_TRUE(asserts.Failures().empty());
}

// Puts the various kinds of copies in one design: parts along a line, a mirrored part, a linked
// clone, and copies joined into a second source. Live and loaded bodies are then compared part by
// part.
TEST_F(DuplicateOperationTest, ClonesAndDuplicatesSurviveSaveAndLoad)
{
    // A second source at x = 40, away from the line's copies at 10 and 20 and the mirrored cube at
    // -8 to -6, so that its joined copies don't touch the others.
    CPart* ring = CreateBox(40, 0, 0, 1, 1, 1);
    ASSERT_NE(ring, nullptr);
    const std::vector<IPart*> line = DuplicateAlongLine(AlongLine(Mm(10), 3));
    std::vector<IPart*> parts(line.begin(), line.end());
    CPart* mirror = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return (mirror = Ops()->DuplicateMirror(*MirrorAt(-3))) != nullptr; }));
    CPart* clone = nullptr;
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] { return (clone = Ops()->ClonePart(box->GetID())) != nullptr; }));
    ASSERT_TRUE(undo->RunCommand(*mgr, [&] {
        CDuplicateAroundAxisParameters p(mgr, ring->GetID(), Units::kMillimeter);
        p.SetAxis(2);
        p.SetAngle(Deg(45));
        p.SetNumClones(Count(4));
        p.SetCreateNewObjects(false);
        // The call needs a list, but nothing is read from it because joined copies don't become
        // parts.
        std::vector<IPart*> none;
        return Ops()->DuplicateAroundAxis(p, none);
    }));
    parts.push_back(mirror);
    parts.push_back(clone);
    parts.push_back(box);
    parts.push_back(ring);

    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    for (IPart* part : parts) {
        SCOPED_TRACE(part->GetName().ToUtf8());
        IBody* read = PartBodyIn(*copy, part->GetID());
        ASSERT_NE(read, nullptr);
        EXPECT_NEAR(read->GetVolume(), BodyOf(Body(part))->GetVolume(), 1e-9);
        ExpectNear(BoxOf(read).Center(), BoxOf(BodyOf(Body(part))).Center());
        // Equal IDs matter as much as equal shape, since later operations refer to faces and edges
        // by ID.
        EXPECT_EQ(AllIDsOf(read), AllIDsOf(BodyOf(Body(part))));
    }
}

namespace {
// A monitor that keeps what it is shown, with the size of the all-objects
// list at each step, and asks to stop from its `abortFrom`-th question on
// (0: never).
class CScriptedMonitor : public IProgressMonitor {
public:
    // Holds the list by reference, so the list operation must outlive the monitor.
    CScriptedMonitor(int abortFrom, const CGeometryEntityListOperation& all) : m_abortFrom(abortFrom), m_all(all) {}
    void SetMinorMessage(const AString& text) override { texts.push_back(text.ToUtf8()); }
    void SetProgress(int percent) override
    {
        progress.push_back(percent);
        // Taken together with each progress value, so `listSizes` always has as many entries as
        // `progress`.
        listSizes.push_back(m_all.GetParameters()->GetEntityIDs().size());
    }
    // With `m_abortFrom` at 0 the test ends early and nothing is counted. With 2 the first
    // question gets false, the second and all later ones true.
    bool IsAbortRequested() override { return m_abortFrom > 0 && ++m_asked >= m_abortFrom; }
    std::vector<std::string> texts;
    std::vector<int> progress;
    std::vector<size_t> listSizes;

private:
    int m_abortFrom;
    int m_asked = 0;
    const CGeometryEntityListOperation& m_all;
};
} // namespace

// Duplication shows its progress and stops when asked, keeping the copies
// made, except on the last copy, where stopping saves nothing; the
// all-objects list is refreshed once per duplication, after the last copy.
TEST_F(DuplicateOperationTest, ProgressAbortAndOneRefreshOfTheAllObjectsList)
{
    struct Case {
        const char* what;
        bool aroundAxis;
        int clones;
        int abortFrom;
        size_t copies;
        std::vector<int> progress;
        const char* abortText; // null: not stopped
    };
    // The source counts as a clone, so 4 clones mean 3 copies and steps of 100 / 3, cut to 33.
    // With 5 clones there are 4 copies and steps of 25. In the third case the only copy is also
    // the last one, so the wish to stop has no effect and progress reaches 100.
    const Case cases[] = {
        {"stopped after the first of three copies", false, 4, 1, 1, {0, 33}, "Duplicate along line"},
        {"stopped after the second of four copies", true, 5, 2, 2, {0, 25, 50}, "Duplicate around axis"},
        {"asked to stop on the only copy", true, 2, 1, 1, {0, 100}, nullptr},
        {"never asked to stop", false, 5, 0, 4, {0, 25, 50, 75, 100}, nullptr},
    };
    CGeometryEntityListOperation* all = Ops()->GetEntityList(IOperationsManager::kAllObjectsListID);
    ASSERT_NE(all, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CScriptedMonitor monitor(c.abortFrom, *all);
        undo->SetProgressMonitor(&monitor);
        messages.ClearMessages();
        std::vector<IPart*> parts;
        const bool done = undo->RunCommand(*mgr, [&] {
            return c.aroundAxis ? Ops()->DuplicateAroundAxis(*AroundAxis(2, 30, c.clones), parts)
                                : Ops()->DuplicateAlongLine(*AlongLine(Mm(10), c.clones), parts);
        });
        // Detached before the monitor goes out of scope at the end of the pass.
        undo->SetProgressMonitor(nullptr);
        // A stopped duplication reports failure although its copies stay in the model, so the
        // return value alone doesn't tell whether anything was made.
        EXPECT_EQ(done, c.abortText == nullptr);
        EXPECT_EQ(parts.size(), c.copies);
        EXPECT_EQ(monitor.progress, c.progress);
        EXPECT_NE(std::find(monitor.texts.begin(), monitor.texts.end(), "Creating Clones..."), monitor.texts.end());
        const TarvexMessage* aborted = messages.Find(kGeometryMessageCatalog, kMsgAborted);
        // The message must be there exactly when the run was stopped. The check is fatal because
        // the lines below depend on the pointer.
        ASSERT_EQ(aborted != nullptr, c.abortText != nullptr);
        if (aborted) {
            EXPECT_EQ(aborted->GetSeverity(), 1);
            EXPECT_EQ(aborted->GetArgs(), std::vector<AString>{AString::FromUtf8(c.abortText)});
        }
        // The list is refreshed after the last copy, not while copying.
        EXPECT_EQ(monitor.listSizes, std::vector<size_t>(c.progress.size(), 1));
        // The list names the box first and then the copies in the order they were made. While
        // copying it held one entry, the box, since each pass ends by undoing its copies.
        std::vector<int> expected{box->GetID()};
        for (IPart* part : parts)
            expected.push_back(part->GetID());
        EXPECT_EQ(all->GetParameters()->GetEntityIDs(), expected);
        // Undo takes the copies made before the stop away as well.
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(all->GetParameters()->GetEntityIDs(), std::vector<int>{box->GetID()});
        for (IPart* part : parts)
            EXPECT_EQ(Ops()->FindPart(part->GetID(), false), nullptr);
    }
}
