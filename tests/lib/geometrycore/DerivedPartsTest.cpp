// Parts derived from a part that keeps its body, on the real kernel: the
// section of a part with a coordinate plane, one part per chosen face (a
// sheet), per chosen edge (a wire) and per face swept along its normal (a
// solid); each follows edits of its source with its IDs kept, is undone and
// redone, and survives save and load.
#include <functional>

#include "ModellingTestSupport.h"
#include "brixel/IBody.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geometrycore/BodyFromOperations.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "geometrycore/SectionOperation.h"
#include "halvane/Diagnostics.h"

namespace {
// Looks up each ID of `a` in `b` and stops at the first hit; an empty set is disjoint from any
// other.
bool AreDisjoint(const std::set<int>& a, const std::set<int>& b)
{
    for (int id : a)
        if (b.count(id) != 0)
            return false;
    return true;
}
} // namespace

// Fixture with one box as the source part. The public using declarations let the lambdas in the
// case tables, which get the fixture as a `DerivedPartsTest&`, reach `BodyOf` and `mgr`.
class DerivedPartsTest : public ModellingOperationTest {
public:
    using GeometryCoreTest::BodyOf;
    using GeometryCoreTest::mgr;
    // The base set-up runs first because `CreateBox` needs the manager it prepares. A box that
    // can't be made is a fatal failure here, so googletest skips the test body and no test has to
    // check `box` itself.
    void SetUp() override
    {
        ModellingOperationTest::SetUp();
        // 2 x 3 x 4 mm from (-1, -1, -1): every coordinate plane crosses it.
        box = CreateBox(-1, -1, -1, 2, 3, 4);
        ASSERT_NE(box, nullptr);
    }
    CGeomOperationsManager* Ops() const { return mgr->GetGeomOperationsManager(); }
    // Cuts the box with plane 0, 1 or 2 of the coordinate system `cs` as one command. The outcome
    // of the command isn't reported separately: a null result is the sign that no section was
    // made.
    CPart* Section(int plane, int cs = CGeomOperationsManager::kGlobalCSID)
    {
        CPart* part = nullptr;
        Command([&] {
            Ops()->SetCurrentCoordinateSystem(cs);
            CSectionToParameters p(mgr, box->GetID(), plane);
            part = Ops()->Section(p);
            // Set back before the result is looked at, so a refused section doesn't leave the next
            // command working in `cs`.
            Ops()->SetCurrentCoordinateSystem(CGeomOperationsManager::kGlobalCSID);
            return part != nullptr;
        });
        return part;
    }
    // Edits the box through its own operation, the first in its history, so everything derived
    // from it has to regenerate. The corner stays at (-1, -1, -1) and the box grows towards +x, +y
    // and +z only: sizes 4, 5, 6 span -1..3, -1..4 and -1..5. False if the first operation isn't a
    // box.
    bool ResizeBox(double sx, double sy, double sz)
    {
        return Command([&] {
            auto* op = dynamic_cast<CBoxOperation*>(box->GetOperationList().front());
            return op && op->SetParameterValues(MM(-1), MM(-1), MM(-1), MM(sx), MM(sy), MM(sz));
        });
    }
    // Runs one creating command and hands back the parts it listed. A failed command is recorded
    // but doesn't end the test, so callers check the number of parts before they index the result.
    std::vector<IPart*> Run(const std::function<bool(std::vector<IPart*>&)>& command)
    {
        std::vector<IPart*> parts;
        EXPECT_TRUE(Command([&] { return command(parts); }));
        return parts;
    }
    // The new parts' bodies: valid IDs of their own, none of the source's,
    // names that no other part bears.
    void ExpectNewParts(const std::vector<IPart*>& parts)
    {
        // Starts with the source's IDs and takes in those of each part once it is checked, so
        // every part is compared with the source and with all parts before it.
        std::set<int> seen = AllIDsOf(BodyOf(box));
        std::set<std::string> names{box->GetName().ToUtf8()};
        for (IPart* part : parts) {
            IBody* body = BodyOf(dynamic_cast<CPart*>(part));
            // Ends this helper only; the calling test goes on.
            ASSERT_NE(body, nullptr);
            EXPECT_TRUE(IDsValidAndDistinct(body));
            const std::set<int> ids = AllIDsOf(body);
            EXPECT_TRUE(AreDisjoint(ids, seen));
            seen.insert(ids.begin(), ids.end());
            // `insert` reports false in `second` when the name is already in the set, so a name
            // shared with the box or an earlier part fails here.
            EXPECT_TRUE(names.insert(part->GetName().ToUtf8()).second) << part->GetName().ToUtf8();
        }
    }

    CPart* box = nullptr;
};

// Each pass leaves its section in place, because it ends with a redo. The box's history therefore
// grows by one with every case, and the counts are taken anew in each pass.
TEST_F(DerivedPartsTest, SectionWithEachCoordinatePlaneIsASheetPartAndUndone)
{
    struct Case {
        int plane;
        double area;
        int axis; // the coordinate the plane fixes
    };
    // Areas follow from the 2 x 3 x 4 box: plane 0 fixes z and cuts 2 x 3 = 6, plane 1 fixes x and
    // cuts 3 x 4 = 12, plane 2 fixes y and cuts 2 x 4 = 8.
    const Case cases[] = {{0, 6, 2}, {1, 12, 0}, {2, 8, 1}};
    const std::set<int> sourceIDs = AllIDsOf(BodyOf(box));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plane);
        const size_t history = box->GetOperationList().size();
        // Compared again after the section: the section-to joins the history, but the operation
        // that gives the box its body must stay the same one.
        CGeometryDependencyObject* tip = box->GetLastBodyOperation();
        CPart* sheet = Section(c.plane);
        ASSERT_NE(sheet, nullptr);
        IBody* body = BodyOf(sheet);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetKind(), IBody::kSheet);
        EXPECT_NEAR(body->GetArea(), c.area, 1e-9);
        const CBox3D extent = BoxOf(body);
        // Minimum and maximum are both 0 on the fixed axis, which shows that the sheet is flat and
        // lies in the plane itself, not just parallel to it.
        EXPECT_NEAR(extent.Min()[c.axis], 0, 1e-9);
        EXPECT_NEAR(extent.Max()[c.axis], 0, 1e-9);
        ExpectNewParts({sheet});
        // The source keeps its body; its history gains the section-to only.
        EXPECT_NEAR(BodyOf(box)->GetVolume(), 24, 1e-9);
        EXPECT_EQ(AllIDsOf(BodyOf(box)), sourceIDs);
        ASSERT_EQ(box->GetOperationList().size(), history + 1);
        EXPECT_NE(dynamic_cast<CSectionToOperation*>(box->GetOperationList().back()), nullptr);
        EXPECT_EQ(box->GetLastBodyOperation(), tip);

        // Kept as a number because after undo and redo the part is looked up by its ID, not
        // through the old pointer.
        const int sheetID = sheet->GetID();
        ASSERT_TRUE(undo->Undo(*mgr));
        EXPECT_EQ(Ops()->FindPart(sheetID, false), nullptr);
        EXPECT_EQ(box->GetOperationList().size(), history);
        ASSERT_TRUE(undo->Redo(*mgr));
        ASSERT_NE(Ops()->FindPart(sheetID, false), nullptr);
        EXPECT_NEAR(BodyOf(Ops()->FindPart(sheetID, false))->GetArea(), c.area, 1e-9);
    }
}

// Checks two ways to change a section, a new size of its source and a new plane in its own record,
// and that undo takes back just the last of them.
TEST_F(DerivedPartsTest, SectionFollowsItsSourceAndItsPlaneKeepingItsIDs)
{
    CPart* sheet = Section(0);
    ASSERT_NE(sheet, nullptr);
    const std::vector<int> faces = FaceIDsOf(BodyOf(sheet));
    const std::set<int> ids = AllIDsOf(BodyOf(sheet));

    ASSERT_TRUE(ResizeBox(4, 5, 6));
    ASSERT_NE(BodyOf(sheet), nullptr);
    // Plane 0 now cuts the 4 x 5 x 6 box in 4 x 5 = 20.
    EXPECT_NEAR(BodyOf(sheet)->GetArea(), 20, 1e-9);
    EXPECT_EQ(AllIDsOf(BodyOf(sheet)), ids);

    // Another plane through the section-to's own record, with undo.
    auto* to = dynamic_cast<CSectionToOperation*>(box->GetOperationList().back());
    ASSERT_NE(to, nullptr);
    ASSERT_TRUE(Command([&] {
        CSectionToParameters p(mgr, box->GetID(), 1);
        // Brings in the values recorded in the operation. The new plane is set after this, since
        // the copy could otherwise put the recorded plane 0 back.
        p.CopyFrom(*to->GetParameterValues());
        p.SetSectionPlane(1);
        return to->SetParameterValues(p);
    }));
    ASSERT_NE(BodyOf(sheet), nullptr);
    // Plane 1 fixes x, so the cut is 5 x 6 = 30.
    EXPECT_NEAR(BodyOf(sheet)->GetArea(), 30, 1e-9);
    ASSERT_TRUE(undo->Undo(*mgr));
    // 20 and not 6: the undo takes back the change of plane while the resize before it stays in
    // force.
    EXPECT_NEAR(BodyOf(sheet)->GetArea(), 20, 1e-9);
    EXPECT_EQ(FaceIDsOf(BodyOf(sheet)), faces);
    EXPECT_FALSE(mgr->IsModelCorrupted());
}

// Plane numbers count within the chosen coordinate system. The box reaches from z = -1 to 3, so
// plane 0 of the raised system still crosses it, with the same 2 x 3 = 6 as at z = 0.
TEST_F(DerivedPartsTest, SectionLiesInThePlaneOfItsCoordinateSystem)
{
    // A system at z = 1 whose XY plane is the model's plane z = 1.
    CRelativeCSOperation* raised = CreateRelativeCS(0, 0, 1, {1, 0, 0}, {0, 1, 0});
    ASSERT_NE(raised, nullptr);
    CPart* sheet = Section(0, raised->GetID());
    ASSERT_NE(sheet, nullptr);
    const CBox3D extent = BoxOf(BodyOf(sheet));
    EXPECT_NEAR(extent.Min().z(), 1, 1e-9);
    EXPECT_NEAR(extent.Max().z(), 1, 1e-9);
    EXPECT_NEAR(BodyOf(sheet)->GetArea(), 6, 1e-9);
}

TEST_F(DerivedPartsTest, SectionThatMissesThePartChangesNothing)
{
    // The YZ plane of a system at x = 10 misses the box.
    CRelativeCSOperation* aside = CreateRelativeCS(10, 0, 0, {1, 0, 0}, {0, 1, 0});
    ASSERT_NE(aside, nullptr);
    // Taken after the second system was created, so that the system belongs to the state the
    // refused section must leave behind.
    const std::string before = StoredModelText(*mgr);
    const size_t parts = Ops()->GetPartMap().size();
    {
        AssertCapture asserts;
        EXPECT_EQ(Section(1, aside->GetID()), nullptr);
    }
    EXPECT_EQ(Ops()->GetPartMap().size(), parts);
    EXPECT_EQ(StoredModelText(*mgr), before);
    // A record without a plane is refused.
    AssertCapture asserts;
    // The planes used in these tests are 0, 1 and 2; 3 names none of them, so no part may result
    // and the stored text must stay the same.
    EXPECT_EQ(Section(3), nullptr);
    EXPECT_EQ(StoredModelText(*mgr), before);
}

namespace {
// The +x face (12 mm2) and the -z face (6 mm2) of the fixture's box, an
// edge along z (4 mm) and one along x (2 mm).
const CPos3D kPlusX(1, 0.5, 1), kMinusZ(0, 0.5, -1), kEdgeAlongZ(1, -1, 0), kEdgeAlongX(0, -1, -1);
} // namespace

// Three commands share one course: make the parts, resize the source, undo both, redo the
// creation. Each command also gets the ID 9999, which the box doesn't have, and must leave that
// entry out while still making the other parts.
TEST_F(DerivedPartsTest, PartsFromFacesEdgesAndSweptFacesFollowTheirSource)
{
    struct Case {
        const char* what;
        std::function<std::vector<IPart*>(DerivedPartsTest&)> run;
        int kind;
        std::vector<double> measures;      // areas of sheets, volumes of solids, z extents of wires
        std::vector<double> grownMeasures; // after the box grew to 4 x 5 x 6
        // Number of the message expected exactly once per run, for the single missing entity.
        int missingMessage;
    };
    const Case cases[] = {
        {"faces as sheets, the second missing",
         [](DerivedPartsTest& t) {
             CBodyFromFaceToParameters p(t.mgr, t.box->GetID());
             // The ID is looked up when the lambda runs, not when the table is built. The point
             // lies on the +x face only while the box measures 2 x 3 x 4; grown to 4 x 5 x 6, that
             // face is at x = 3.
             p.AddFace(FaceIDAt(t.BodyOf(t.box), kPlusX));
             p.AddFace(9999);
             p.AddFace(FaceIDAt(t.BodyOf(t.box), kMinusZ));
             return t.Run([&](std::vector<IPart*>& out) { return t.Ops()->CreateObjectFromFaces(p, out); });
         },
         IBody::kSheet,
         {12, 6},
         {30, 20},
         122},
        {"edges as wires, the first missing",
         [](DerivedPartsTest& t) {
             CBodyFromEdgeToParameters p(t.mgr, t.box->GetID());
             // The missing ID stands first here, second among the sheets and last among the swept
             // faces, so skipping it must not shift or cut off the results in any position.
             p.AddEdge(9999);
             p.AddEdge(EdgeIDAt(t.BodyOf(t.box), kEdgeAlongZ));
             p.AddEdge(EdgeIDAt(t.BodyOf(t.box), kEdgeAlongX));
             return t.Run([&](std::vector<IPart*>& out) { return t.Ops()->CreateObjectFromEdges(out, p); });
         },
         IBody::kWire,
         {4, 0},
         {6, 0},
         201},
        {"faces swept 1 mm along their normal",
         [](DerivedPartsTest& t) {
             CSweepFaceAlongNormalToParameters p(t.mgr, t.box->GetID(), Units::kMillimeter);
             p.AddFace(FaceIDAt(t.BodyOf(t.box), kPlusX));
             p.AddFace(FaceIDAt(t.BodyOf(t.box), kMinusZ));
             p.AddFace(9999);
             // With a sweep of 1 mm the volume equals the area of the face: 3 x 4 = 12 and 2 x 3 =
             // 6, then 5 x 6 = 30 and 4 x 5 = 20 on the grown box.
             p.SetLengthOfSweep(Mm(1));
             return t.Run([&](std::vector<IPart*>& out) { return t.Ops()->SweepFaceAlongNormal(p, out); });
         },
         IBody::kSolid,
         {12, 6},
         {30, 20},
         122},
    };
    // Picks the one number that tells the parts of a kind apart. A wire is measured by its extent
    // in z, so the edge along z gives 4 and the edge along x gives 0.
    auto measure = [](IBody* body) {
        if (body->GetKind() == IBody::kSheet)
            return body->GetArea();
        if (body->GetKind() == IBody::kSolid)
            return body->GetVolume();
        const CBox3D extent = BoxOf(body);
        return extent.Max().z() - extent.Min().z();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the box at the size for which the lookup points and `measures` hold. The parts of
        // earlier cases are still in the model and follow along.
        ASSERT_TRUE(ResizeBox(2, 3, 4));
        const std::set<int> sourceIDs = AllIDsOf(BodyOf(box));
        const size_t history = box->GetOperationList().size();
        // Without this the count below would include messages from earlier cases.
        messages.ClearMessages();
        std::vector<IPart*> parts;
        {
            AssertCapture asserts;
            parts = c.run(*this);
        }
        EXPECT_EQ(messages.Count(7, c.missingMessage), 1);
        // Three entities were asked for and two exist. The check is fatal because the loops below
        // index `measures` and `ids` by part.
        ASSERT_EQ(parts.size(), c.measures.size());
        // One command adds one operation to the source, however many parts it makes.
        EXPECT_EQ(box->GetOperationList().size(), history + 1);
        EXPECT_EQ(AllIDsOf(BodyOf(box)), sourceIDs);
        ExpectNewParts(parts);
        std::vector<std::set<int>> ids;
        for (size_t i = 0; i < parts.size(); ++i) {
            IBody* body = BodyOf(dynamic_cast<CPart*>(parts[i]));
            ASSERT_NE(body, nullptr);
            EXPECT_EQ(body->GetKind(), c.kind);
            EXPECT_NEAR(measure(body), c.measures[i], 1e-9);
            ids.push_back(AllIDsOf(body));
        }
        // The parts follow a bigger source with their IDs.
        ASSERT_TRUE(ResizeBox(4, 5, 6));
        for (size_t i = 0; i < parts.size(); ++i) {
            IBody* body = BodyOf(dynamic_cast<CPart*>(parts[i]));
            ASSERT_NE(body, nullptr);
            EXPECT_NEAR(measure(body), c.grownMeasures[i], 1e-9);
            EXPECT_EQ(AllIDsOf(body), ids[i]);
        }
        EXPECT_FALSE(mgr->IsModelCorrupted());
        // Undoing the resize and the command takes the parts away; redo brings them back.
        ASSERT_TRUE(undo->Undo(*mgr));
        // The first undo took back the resize, this one the creation. The loop below still reads
        // the IDs through `parts`, so it relies on undone parts staying allocated.
        ASSERT_TRUE(undo->Undo(*mgr));
        for (IPart* part : parts)
            EXPECT_EQ(Ops()->FindPart(part->GetID(), false), nullptr);
        EXPECT_EQ(box->GetOperationList().size(), history);
        // Redoes the creation only, so the box stays at 2 x 3 x 4. The IDs must be the ones handed
        // out the first time.
        ASSERT_TRUE(undo->Redo(*mgr));
        for (size_t i = 0; i < parts.size(); ++i) {
            CPart* back = Ops()->FindPart(parts[i]->GetID(), false);
            ASSERT_NE(back, nullptr);
            EXPECT_EQ(AllIDsOf(BodyOf(back)), ids[i]);
        }
    }
}

// No part has the ID 4242. Both lists hold an entry, so the refusal can't come from an empty list.
TEST_F(DerivedPartsTest, PartsFromAMissingPartAreRefusedWithAMessage)
{
    const std::string before = StoredModelText(*mgr);
    CBodyFromFaceToParameters faces(mgr, 4242);
    faces.AddFace(1);
    CBodyFromEdgeToParameters edges(mgr, 4242);
    edges.AddEdge(1);
    std::vector<IPart*> parts;
    messages.ClearMessages();
    EXPECT_FALSE(Command([&] { return Ops()->CreateObjectFromFaces(faces, parts); }));
    EXPECT_FALSE(Command([&] { return Ops()->CreateObjectFromEdges(parts, edges); }));
    EXPECT_TRUE(parts.empty());
    // One message for each of the two commands.
    EXPECT_EQ(messages.Count(7, 29), 2);
    EXPECT_EQ(StoredModelText(*mgr), before);
}

TEST_F(DerivedPartsTest, DerivedPartsSurviveSaveAndLoad)
{
    std::vector<IPart*> parts;
    // Goes in unchecked and may be null; the check of `parts[0]` below catches that before the
    // loop uses it.
    parts.push_back(Section(2));
    CBodyFromFaceToParameters faces(mgr, box->GetID());
    faces.AddFace(FaceIDAt(BodyOf(box), kPlusX));
    CBodyFromEdgeToParameters edges(mgr, box->GetID());
    edges.AddEdge(EdgeIDAt(BodyOf(box), kEdgeAlongZ));
    CSweepFaceAlongNormalToParameters swept(mgr, box->GetID(), Units::kMillimeter);
    swept.AddFace(FaceIDAt(BodyOf(box), kMinusZ));
    swept.SetLengthOfSweep(Mm(2));
    ASSERT_TRUE(Command([&] {
        // The three calls form one command and append to the same list. With the section in front
        // this gives 1 + 1 + 1 + 1 = 4 parts; a call that fails keeps the later ones from running.
        return Ops()->CreateObjectFromFaces(faces, parts) && Ops()->CreateObjectFromEdges(parts, edges) &&
               Ops()->SweepFaceAlongNormal(swept, parts);
    }));
    ASSERT_EQ(parts.size(), 4u);
    ASSERT_NE(parts[0], nullptr);
    // Added after the count, so that the source itself is compared with its loaded copy too.
    parts.push_back(box);

    CGeometryManager* copy = SaveAndLoad();
    ASSERT_NE(copy, nullptr);
    for (IPart* part : parts) {
        SCOPED_TRACE(part->GetName().ToUtf8());
        // Parts are matched by ID across the two managers, so a part whose ID changed on the way
        // through the file isn't found.
        IBody* read = PartBodyIn(*copy, part->GetID());
        IBody* made = BodyOf(dynamic_cast<CPart*>(part));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->GetKind(), made->GetKind());
        EXPECT_NEAR(read->GetVolume(), made->GetVolume(), 1e-9);
        EXPECT_NEAR(read->GetArea(), made->GetArea(), 1e-9);
        EXPECT_EQ(AllIDsOf(read), AllIDsOf(made));
    }
}
