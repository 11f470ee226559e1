// Perfectly matched layers built through the editor on the real kernel, on
// a box sized by h = 3mm with a layer of h/3: the face, edge and corner
// objects fill the shell around the box exactly; each sits in a face
// coordinate system on a face of the box; every command is one undo step;
// undo gives the stored design back and the recorded commands, replayed on
// a fresh design, give the same design and the same script.
#include <algorithm>
#include <cmath>
#include <regex>
#include <set>

#include "ScriptObjectTest.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "geomkernel/CoordinateSystemParameters.h"
#include "geomkernel/EntityIDList.h"
#include "geomkernel/PolylineParameters.h"
#include "geometrycore/FaceCSOperation.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/ICoordinateSystem.h"
#include "geometrycore/IHistoryPart.h"
#include "geometrycore/Part.h"
#include "solidra/PMLHelper.h"
#include "solidra/ScriptArgVariant.h"
#include "solidra/SolidraDataManager.h"

using namespace scripttest;

namespace {
// Position types the tests compare a coordinate system's origin with: the objects of
// CreatePMLObjects must start at a vertex of their face, the single-face form at the face centre.
constexpr int kOnVertex = 2;
constexpr int kFaceCenter = 0;

// A command as the design recorded it. It holds its own method name and arguments, so it can still
// be played through Call after the design that ran it is closed.
struct RecordedCommand {
    AString method;
    std::vector<ScriptArgInfo> arguments;
};

// An axis-aligned box in mm given by two opposite corners. Volume needs low <= high on each axis;
// (-1, -1, -1) to (13, 10, 7) gives 14 * 11 * 8 = 1232.
struct Box3 {
    CPos3D low;
    CPos3D high;
    double Volume() const { return (high.x() - low.x()) * (high.y() - low.y()) * (high.z() - low.z()); }
};

// The volume the two boxes share.
double Overlap(const Box3& a, const Box3& b)
{
    // The shared volume is the product of the shared lengths on the three axes, so one axis
    // without overlap brings it to zero.
    double v = 1;
    for (int i = 0; i < 3; ++i) {
        // Subtracting the origin turns the point into a vector, whose components can be read by
        // axis number.
        const double lo = std::max(CVec3D(a.low - CPos3D())[i], CVec3D(b.low - CPos3D())[i]);
        const double hi = std::min(CVec3D(a.high - CPos3D())[i], CVec3D(b.high - CPos3D())[i]);
        // Without the clamp, boxes apart on two axes would multiply two negative lengths into a
        // positive volume. Boxes that just touch, such as z 0..6 and z 6..7, share 0.
        v *= std::max(0.0, hi - lo);
    }
    return v;
}

class PMLBuilderTest : public ScriptObjectTest {
protected:
    // The box 4h x 3h x 2h at the origin, by the script.
    void MakeBox(const wchar_t* name = L"Box")
    {
        // With h = 3mm the box runs from (0, 0, 0) to (12, 9, 6); the face centres, volumes and
        // edge lengths expected below are worked out from that. A failed assertion leaves just
        // this helper, so the caller goes on and fails on its own checks.
        CallResult r = Call(m_object, L"CreateBox",
                            {CreateBoxParameters(L"0mm", L"0mm", L"0mm", L"4*h", L"3*h", L"2*h"), NewPartAttributes(name)});
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    }
    // Given as an expression rather than a number: 3mm / 3 = 1mm, so an object's volume in mm^3
    // equals the area or length it covers.
    static Value Thickness() { return Value(L"h/3", Units::kMillimeter); }

    // The face of the part whose centre is at the point (mm).
    int FaceAt(const wchar_t* part, const CPos3D& centre)
    {
        IHistoryPart* p = Hub().FindPartByName(part);
        std::vector<FaceHandle> faces;
        if (p && p->GetCurrentBody())
            p->GetCurrentBody()->GetFaceHandles(faces);
        // The first face whose centre is within 1e-6 mm of the point wins. A missing part or body
        // leaves the list empty and ends in -1, which is why callers test for IDs above 0.
        for (const FaceHandle& f : faces)
            if (CPos3D c; f->GetCenter(c) && (c - centre).Length() < 1e-6)
                return int(f->GetID());
        return -1;
    }
    // IDs come in the order the body lists its faces, which the layer test relies on when it
    // matches objects to faces. A missing part or body gives an empty list.
    std::vector<int> FacesOf(const wchar_t* part)
    {
        std::vector<int> ids;
        IHistoryPart* p = Hub().FindPartByName(part);
        std::vector<FaceHandle> faces;
        if (p && p->GetCurrentBody())
            p->GetCurrentBody()->GetFaceHandles(faces);
        for (const FaceHandle& f : faces)
            ids.push_back(int(f->GetID()));
        return ids;
    }
    // A missing part is reported but does not stop the test; the box then comes back without
    // having been filled from a body.
    Box3 BoxOf(int partID)
    {
        Box3 box;
        IHistoryPart* p = Hub().GetPart(partID);
        EXPECT_TRUE(p && p->GetCurrentBody());
        if (p && p->GetCurrentBody())
            p->GetCurrentBody()->GetBoundingBox(box.low, box.high, true);
        return box;
    }
    // -1 for a missing part or body cannot pass for a real volume, and in a sum it pulls the total
    // off the expected value.
    double VolumeOf(int partID)
    {
        IHistoryPart* p = Hub().GetPart(partID);
        return p && p->GetCurrentBody() ? p->GetCurrentBody()->GetVolume() : -1;
    }
    // The face-coordinate-system parameters of the part's coordinate system (null: not a face system).
    const CFaceCSParameters* PartFaceCS(int partID)
    {
        // Goes from the part to its coordinate system's ID, then to the system, the operation that
        // made it and that operation's parameters. A null or a different kind of operation at any
        // step falls through to null, since dynamic_cast of null is null.
        auto* part = dynamic_cast<CPart*>(Hub().GetPart(partID));
        ICoordinateSystem* cs = part ? Hub().GetGeometryManager()->GetCoordinateSystem(part->GetPartCoordinateSystemID())
                                     : nullptr;
        const auto* face = cs ? dynamic_cast<const IFaceCSOperation*>(cs->GetOperationConst()) : nullptr;
        return face ? face->GetParameters() : nullptr;
    }
    // Undoes the last `count` commands, keeping what each recorded (newest first), and redoes them.
    std::vector<RecordedCommand> RecordLast(size_t count)
    {
        std::vector<RecordedCommand> recorded;
        for (size_t i = 0; i < count; ++i) {
            // Name and arguments have to be read before Undo, because afterwards another command
            // is the last one.
            TarvexCommand* last = Executor().GetLastCommand();
            EXPECT_TRUE(last);
            if (!last)
                break;
            RecordedCommand c{last->GetScriptCommand(), {}};
            last->GetScriptArguments(c.arguments);
            // Inserting at the front turns the walk back through the history into running order:
            // undoing C, B, A leaves the list A, B, C, ready to be replayed from its start.
            recorded.insert(recorded.begin(), std::move(c));
            EXPECT_TRUE(Executor().Undo());
        }
        // Counts what was recorded, not `count`, so a loop that broke off early does not redo more
        // than it undid.
        for (size_t i = 0; i < recorded.size(); ++i)
            EXPECT_TRUE(Executor().Redo());
        return recorded;
    }
    // Stops at the first undo that fails, leaving the steps undone so far undone.
    bool UndoSteps(size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            if (!Executor().Undo())
                return false;
        return true;
    }
    AString WorkingCSName() { return Hub().GetGeometryManager()->GetCoordinateSystemName(Hub().GetWorkingCS()); }
    int SelectionCount()
    {
        CEntityIDList selection;
        Hub().GetDataManager()->GetSelection(selection);
        return selection.GetCount();
    }
};

// Keeps the order of the objects, so comparing with an expected list checks their sequence as well
// as how many there are of each kind.
std::vector<int> Kinds(const std::vector<PMLObjectInfo>& objects)
{
    std::vector<int> kinds;
    for (const PMLObjectInfo& o : objects)
        kinds.push_back(o.kind);
    return kinds;
}
} // namespace

// Runs in three stages: build and check the geometry, undo and redo against the stored text, then
// replay on a new design. The texts and script lines saved in the first stage are what the later
// ones compare with.
TEST_F(PMLBuilderTest, TheLayerAroundEveryFaceFillsTheShellAndReplays)
{
    MakeBox();
    const std::vector<int> faces = FacesOf(L"Box");
    ASSERT_EQ(faces.size(), 6u);
    // The build leaves nothing selected.
    CEntityIDList selected;
    selected.AddFace(faces.front());
    // Something must be selected beforehand, or the selection count of 0 checked after the build
    // would prove nothing.
    Hub().GetDataManager()->AddEntitiesToSelection(selected, true);
    const std::string before = Stored();
    const size_t undoBefore = Executor().GetUndoCount();
    // The box has already written to the script, so the build's own lines are those from this
    // index on.
    const size_t linesBefore = Executor().GetScriptLines().size();
    const AString workingBefore = WorkingCSName();

    std::vector<PMLObjectInfo> objects;
    ASSERT_TRUE(EditorOf(m_design).CreatePMLObjects(faces, true, Thickness(), objects, nullptr));
    // A box has 6 faces, 12 edges and 8 corners, so 26 objects of kinds 0, 1 and 2 in that order.
    std::vector<int> expectedKinds(6, 0);
    expectedKinds.insert(expectedKinds.end(), 12, 1);
    expectedKinds.insert(expectedKinds.end(), 8, 2);
    EXPECT_EQ(Kinds(objects), expectedKinds) << "faces, then edges, then corners";

    // 4h x 3h x 2h in a layer of h/3 = 1mm: (14 x 11 x 8) - (12 x 9 x 6) mm^3.
    const Box3 model{CPos3D(0, 0, 0), CPos3D(12, 9, 6)};
    // The model pushed out by the 1mm layer on all sides.
    const Box3 grown{CPos3D(-1, -1, -1), CPos3D(13, 10, 7)};
    double total = 0;
    std::set<AString> names;
    std::set<int> boxFaces(faces.begin(), faces.end());
    // The checks work together: each object is a block inside the grown box, outside the model and
    // apart from the others, so when the volumes add up to the shell's there can be no gap left in
    // it.
    for (size_t i = 0; i < objects.size(); ++i) {
        const PMLObjectInfo& o = objects[i];
        SCOPED_TRACE(i);
        IHistoryPart* part = Hub().GetPart(o.objectID);
        ASSERT_TRUE(part);
        EXPECT_EQ(part->GetName().find(L"PML_Box_"), 0u) << part->GetName().ToUtf8();
        names.insert(part->GetName());
        // This is 0.9 held in single precision and widened to double; an exact comparison with the
        // double 0.9 would fail.
        EXPECT_EQ(dynamic_cast<CPart*>(part)->GetTransparency(), 0.8999999761581421);
        EXPECT_EQ(o.extraCode, 7);
        EXPECT_TRUE(o.extraFlag1);
        EXPECT_FALSE(o.extraFlag2);
        const double volume = VolumeOf(o.objectID);
        total += volume;
        const Box3 box = BoxOf(o.objectID);
        // The volume matches that of the bounding box only if the body fills it, that is, if it is
        // a block along the axes. The overlap checks may then use the bounding box in place of the
        // body.
        EXPECT_NEAR(box.Volume(), volume, 1e-6) << "a block";
        EXPECT_NEAR(Overlap(box, grown), volume, 1e-6) << "inside the grown box";
        EXPECT_NEAR(Overlap(box, model), 0, 1e-6) << "outside the model";
        // Comparing with earlier objects only takes each pair once.
        for (size_t j = 0; j < i; ++j)
            EXPECT_NEAR(Overlap(box, BoxOf(objects[j].objectID)), 0, 1e-6) << "apart from object " << j;
        // Each sits in a face system on a face of the box, its origin at a corner.
        const CFaceCSParameters* cs = PartFaceCS(o.objectID);
        ASSERT_TRUE(cs);
        EXPECT_TRUE(boxFaces.count(cs->GetFaceID()));
        EXPECT_EQ(cs->GetOriginPosition().GetPositionType(), kOnVertex);
        if (o.kind == PMLObjectInfo::kFaceObject) {
            // Indexing the faces by i works because the face objects come first, in the order the
            // faces were passed.
            EXPECT_EQ(o.faceID, faces[i]);
            EXPECT_EQ(cs->GetFaceID(), o.faceID);
        } else {
            EXPECT_EQ(o.faceID, id::invalidID);
        }
        if (o.kind == PMLObjectInfo::kEdgeObject) {
            // An edge object has a 1mm x 1mm section, so its volume in numbers is its longest
            // side: 12, 9 or 6.
            EXPECT_NEAR(volume, std::max({box.high.x() - box.low.x(), box.high.y() - box.low.y(),
                                          box.high.z() - box.low.z()}),
                        1e-6)
                << "1mm x 1mm along its edge";
            EXPECT_NE(o.firstFaceObjectID, o.secondFaceObjectID);
        }
        if (o.kind == PMLObjectInfo::kCornerObject) {
            EXPECT_NEAR(volume, 1, 1e-6);
        }
    }
    // 1232 - 648 = 584, made up of faces 2 * (108 + 72 + 54) = 468, edges 4 * (12 + 9 + 6) = 108
    // and corners 8 * 1 = 8.
    EXPECT_NEAR(total, grown.Volume() - model.Volume(), 1e-6);
    EXPECT_EQ(names.size(), objects.size()) << "unique names";
    // The build moves the working system about as it goes, so it has to put back the one it found.
    EXPECT_EQ(WorkingCSName(), workingBefore);
    EXPECT_EQ(SelectionCount(), 0);

    // One script line per command; every command but the working-system
    // changes (which the design keeps no undo step of) is one undo step.
    const std::vector<AString> lines(Executor().GetScriptLines().begin() + long(linesBefore),
                                     Executor().GetScriptLines().end());
    // Each comparison is true when the line starts with the call, and adds 1 to the count.
    size_t workingChanges = 0;
    for (const AString& line : lines)
        workingChanges += line.find(L"oEditor.SetWCS(") == 0;
    const size_t steps = Executor().GetUndoCount() - undoBefore;
    EXPECT_EQ(lines.size(), steps + workingChanges);
    // Script and stored text are copied now, since both are compared again after this design has
    // been closed.
    const std::vector<AString> runLines = Executor().GetScriptLines();
    const std::string after = Stored();
    const std::vector<RecordedCommand> recorded = RecordLast(steps);
    int sweeps = 0;
    for (const RecordedCommand& c : recorded) {
        const bool known = c.method == L"CreateFaceCS" || c.method == L"SweepFaceAlongNormal";
        EXPECT_TRUE(known) << c.method.ToUtf8();
        sweeps += c.method == L"SweepFaceAlongNormal";
    }
    // One sweep per object: 6 + 12 + 8.
    EXPECT_EQ(sweeps, 26);
    // RecordLast has redone what it undid, so the whole layer is in place again and the same
    // number of steps takes it off.
    ASSERT_TRUE(UndoSteps(steps));
    EXPECT_TRUE(Stored() == before) << "undo gives the box back";
    // Redo covers the commands with an undo step; the working system is not among them and is set
    // by hand before the comparison.
    for (size_t i = 0; i < steps; ++i)
        ASSERT_TRUE(Executor().Redo());
    // The working system as the last working-system change left it.
    Hub().SetWorkingCS(Hub().GetGeometryManager()->GetGlobalCoordinateSystemID(), false, true);
    EXPECT_TRUE(Stored() == after) << "redo gives the layer again";

    // The recorded lines on a fresh design: the commands' recorded
    // arguments, and the working-system changes read from their lines.
    Close();
    // The recorded arguments refer to faces of the box, so the replay has to start from the same
    // box made in the same way.
    Open();
    MakeBox();
    // Captures the block name, the argument name and its value: ["NAME:A", "B:=", "C"] gives A, B
    // and C. These changes are not in the recorded list, so the script text is their source here.
    const std::wregex workingLine(LR"re(^oEditor\.SetWCS\(\["NAME:([^"]*)", "([^"]*):=", "([^"]*)"\]\)$)re");
    // Moves on only at lines that are not working-system changes, which keeps the recorded
    // commands in step with the script's mixed order.
    size_t next = 0;
    for (const AString& line : lines) {
        SCOPED_TRACE(line.ToUtf8());
        std::vector<VARIANT> arguments;
        std::wstring method = L"SetWCS";
        std::wsmatch m;
        const std::wstring text(line.c_str());
        if (std::regex_match(text, m, workingLine)) {
            arguments.push_back(Block(m[1].str(), {{m[2].str(), S(m[3].str())}}));
        } else {
            ASSERT_LT(next, recorded.size());
            method = recorded[next].method.c_str();
            for (const ScriptArgInfo& a : recorded[next].arguments)
                arguments.push_back(ScriptArgToVariant(a));
            ++next;
        }
        CallResult r = Call(m_object, method, std::move(arguments));
        ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    }
    // Compares the scripts from their first line, the box included.
    EXPECT_TRUE(Executor().GetScriptLines() == runLines) << "the same script";
    EXPECT_TRUE(Stored() == after) << "the same design";
}

// Which objects a choice of faces gives.
TEST_F(PMLBuilderTest, TheObjectsFollowWhichFacesMeet)
{
    MakeBox();
    // The box is 12 x 9 x 6, so the top's centre is (6, 4.5, 6), and the others follow with one
    // coordinate on their own face.
    const int top = FaceAt(L"Box", CPos3D(6, 4.5, 6));
    const int bottom = FaceAt(L"Box", CPos3D(6, 4.5, 0));
    const int front = FaceAt(L"Box", CPos3D(6, 0, 3));
    const int right = FaceAt(L"Box", CPos3D(12, 4.5, 3));
    ASSERT_TRUE(top > 0 && bottom > 0 && front > 0 && right > 0);
    // A choice of faces with the kinds expected in order and the summed volume in mm^3.
    struct Case {
        const char* what;
        std::vector<int> faces;
        bool edgesAndCorners;
        std::vector<int> kinds;
        double volume;
    };
    // Top, front and right cover 108, 72 and 54; their shared edges are 12, 6 and 9 long and the
    // common corner adds 1, in all 262. Top and bottom give 2 * 108 = 216.
    const std::vector<Case> cases = {
        {"three faces of a corner", {top, front, right}, true, {0, 0, 0, 1, 1, 1, 2}, 108 + 72 + 54 + 12 + 6 + 9 + 1},
        {"no edges asked for", {top, front, right}, false, {0, 0, 0}, 108 + 72 + 54},
        {"opposite faces share no edge", {top, bottom}, true, {0, 0}, 216},
    };
    const std::string before = Stored();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t undoBefore = Executor().GetUndoCount();
        std::vector<PMLObjectInfo> objects;
        EXPECT_TRUE(EditorOf(m_design).CreatePMLObjects(c.faces, c.edgesAndCorners, Thickness(), objects, nullptr));
        EXPECT_EQ(Kinds(objects), c.kinds);
        double total = 0;
        for (const PMLObjectInfo& o : objects)
            total += VolumeOf(o.objectID);
        EXPECT_NEAR(total, c.volume, 1e-6);
        // Only the first case has seven objects. Objects 0 to 2 are the faces as passed and 3 to 5
        // the edges; the first edge joins faces 0 and 1, the last faces 1 and 2.
        if (c.kinds.size() == 7) {
            // The edge objects name the face objects of their faces.
            EXPECT_EQ(objects[3].firstFaceObjectID, objects[0].objectID);
            EXPECT_EQ(objects[3].secondFaceObjectID, objects[1].objectID);
            EXPECT_EQ(objects[5].firstFaceObjectID, objects[1].objectID);
            EXPECT_EQ(objects[5].secondFaceObjectID, objects[2].objectID);
        }
        // Each case is taken back completely, so the next one starts from the bare box.
        ASSERT_TRUE(UndoSteps(Executor().GetUndoCount() - undoBefore));
        EXPECT_TRUE(Stored() == before);
    }
}

// The single-face form: its system at the face centre; a face of no part makes nothing.
TEST_F(PMLBuilderTest, TheSingleFaceFormSitsAtTheFaceCentre)
{
    MakeBox();
    const int top = FaceAt(L"Box", CPos3D(6, 4.5, 6));
    const AString workingBefore = WorkingCSName();
    int object = -1;
    ASSERT_TRUE(EditorOf(m_design).CreateFacePMLObject(top, Thickness(), object, nullptr));
    IHistoryPart* part = Hub().GetPart(object);
    ASSERT_TRUE(part);
    EXPECT_EQ(part->GetName().find(L"PML_Box"), 0u);
    // 12 x 9 x 1: the object covers the whole top face.
    EXPECT_NEAR(VolumeOf(object), 108, 1e-6);
    // Growing inwards would put the lower side at 5 instead of 6.
    EXPECT_NEAR(BoxOf(object).low.z(), 6, 1e-9) << "above the top face";
    const CFaceCSParameters* cs = PartFaceCS(object);
    ASSERT_TRUE(cs);
    EXPECT_EQ(cs->GetFaceID(), top);
    EXPECT_EQ(cs->GetOriginPosition().GetPositionType(), kFaceCenter);
    EXPECT_EQ(WorkingCSName(), workingBefore);
    EXPECT_TRUE(CPMLHelper(&Hub(), nullptr).IsRectangularFace(top));

    // Taken after the successful build, so the failing calls below are measured against a design
    // that already holds one layer object.
    const std::string before = Stored();
    const size_t undoBefore = Executor().GetUndoCount();
    EXPECT_FALSE(EditorOf(m_design).CreateFacePMLObject(987654, Thickness(), object, nullptr));
    std::vector<PMLObjectInfo> objects;
    EXPECT_FALSE(EditorOf(m_design).CreatePMLObjects({}, true, Thickness(), objects, nullptr)) << "no faces";
    EXPECT_FALSE(EditorOf(m_design).CreatePMLObjects({987654}, true, Thickness(), objects, nullptr));
    EXPECT_TRUE(objects.empty());
    // A refused call must leave neither an undo step nor a change in the stored design.
    EXPECT_EQ(Executor().GetUndoCount(), undoBefore);
    EXPECT_TRUE(Stored() == before);
}

// Faces that have no corner system (curved, or not four-cornered) are left
// out; an edge whose first face was left out fails the build.
TEST_F(PMLBuilderTest, FacesWithoutFourCornersAreLeftOut)
{
    // A cylinder of radius 3mm and height 6mm standing on z = 0, so its end faces are centred at
    // (0, 0, 0) and (0, 0, 6).
    CallResult r = Call(m_object, L"CreateCylinder",
                        {Block(L"CylinderParameters", {{L"XCenter", S(L"0mm")},
                                                       {L"YCenter", S(L"0mm")},
                                                       {L"ZCenter", S(L"0mm")},
                                                       {L"Radius", S(L"h")},
                                                       {L"Height", S(L"2*h")},
                                                       {L"WhichAxis", S(L"Z")},
                                                       {L"NumSides", S(L"0")}}),
                         NewPartAttributes(L"Post")});
    ASSERT_EQ(r.hr, S_OK) << AString(r.description).ToUtf8();
    const int top = FaceAt(L"Post", CPos3D(0, 0, 6));
    int side = -1;
    // The side is found by elimination, as the face that is neither of the two ends.
    for (int f : FacesOf(L"Post"))
        if (f != top && f != FaceAt(L"Post", CPos3D(0, 0, 0)))
            side = f;
    ASSERT_TRUE(top > 0 && side > 0);
    CPMLHelper helper(&Hub(), nullptr);
    EXPECT_FALSE(helper.IsRectangularFace(top));
    EXPECT_FALSE(helper.IsRectangularFace(side));
    const std::string before = Stored();
    std::vector<PMLObjectInfo> objects;
    // Leaving out all the faces still counts as success, with no objects; passing no faces in the
    // first place is a failure.
    EXPECT_TRUE(EditorOf(m_design).CreatePMLObjects({side, top}, false, Thickness(), objects, nullptr));
    EXPECT_TRUE(objects.empty());
    EXPECT_FALSE(EditorOf(m_design).CreatePMLObjects({top, side}, true, Thickness(), objects, nullptr))
        << "the edge of the top and the side has no face object to grow from";
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(Stored() == before);
}

// A corner system sits at a corner of its own face, its X x Y along the
// face's normal; a vertex off the face gives none.
TEST_F(PMLBuilderTest, ACornerSystemSitsAtACornerOfItsFace)
{
    MakeBox();
    const int top = FaceAt(L"Box", CPos3D(6, 4.5, 6));
    const int bottom = FaceAt(L"Box", CPos3D(6, 4.5, 0));
    // Vertex IDs come in the order the face lists them. The checks below need only that two
    // indices are different corners, not which corners they are.
    auto cornersOf = [&](int face) {
        std::vector<int> ids;
        IHistoryPart* box = Hub().FindPartByName(L"Box");
        std::vector<FaceHandle> faces;
        box->GetCurrentBody()->GetFaceHandles(faces);
        for (const FaceHandle& f : faces)
            if (int(f->GetID()) == face) {
                std::vector<VertexHandle> vertices;
                f->GetVertexHandles(vertices);
                for (const VertexHandle& v : vertices)
                    ids.push_back(int(v->GetID()));
            }
        return ids;
    };
    const std::vector<int> topCorners = cornersOf(top);
    const std::vector<int> bottomCorners = cornersOf(bottom);
    ASSERT_EQ(topCorners.size(), 4u);
    ASSERT_EQ(bottomCorners.size(), 4u);
    const int boxID = Hub().FindPartByName(L"Box")->GetID();
    const size_t steps = Executor().GetUndoCount();
    CPMLHelper builder(&Hub(), nullptr);
    EXPECT_FALSE(builder.CreateCornerFaceCS(top, boxID, bottomCorners[0])) << "not a corner of the top";
    // The refusal comes without running a command, so the undo count stays put.
    EXPECT_EQ(Executor().GetUndoCount(), steps);
    ASSERT_TRUE(builder.CreateCornerFaceCS(top, boxID, topCorners[2]));
    // The new system has become the working one; testing a second corner shows that the check
    // tells corners apart.
    EXPECT_TRUE(builder.IsCSOriginAtVertex(Hub().GetWorkingCS(), topCorners[2]));
    EXPECT_FALSE(builder.IsCSOriginAtVertex(Hub().GetWorkingCS(), topCorners[0]));
    // The system's Z axis is the top's outward normal.
    CPos3D origin = Hub().WorkingCSToGlobal(CPos3D(0, 0, 0));
    // Two points one unit apart along the system's Z. Their global z must differ by +1; a system
    // facing into the box would give -1.
    CPos3D up = Hub().WorkingCSToGlobal(CPos3D(0, 0, 1));
    EXPECT_NEAR(origin.z(), 6, 1e-9);
    EXPECT_NEAR(up.z() - origin.z(), 1, 1e-9);
    // Finishing puts the global system back as the working one, as the next check shows.
    EXPECT_TRUE(builder.Finish(true));
    EXPECT_EQ(WorkingCSName(), L"Global");
}

// A four-cornered face without a right angle at its corner (a
// parallelogram sheet) gets no corner system and so no layer object.
TEST_F(PMLBuilderTest, AFaceWithoutARightAngleIsLeftOut)
{
    // The sides leaving the first corner are (4, 0) and (1, 2); their dot product is 4, not 0, so
    // the angle is about 63 degrees though the face has four corners.
    IPart* sheet = MakeShape(m_design, L"Slant", [](CGeometryManager& m, int u) {
        CPolylineParameters p(&m, u);
        CPolylineParameters::CreateFromPoints(
            p, u, {CPos3D(0, 0, 0), CPos3D(4, 0, 0), CPos3D(5, 2, 0), CPos3D(1, 2, 0), CPos3D(0, 0, 0)},
            {{0, 0}, {0, 1}, {0, 2}, {0, 3}});
        p.SetClosed(true);
        // The outline has to be covered to have a face at all; the test goes on with exactly one.
        p.SetCovered(true);
        return m.GetGeomOperationsManager()->CreatePolyline(p);
    });
    ASSERT_TRUE(sheet);
    const std::vector<int> faces = FacesOf(L"Slant");
    ASSERT_EQ(faces.size(), 1u);
    const std::string before = Stored();
    std::vector<PMLObjectInfo> objects;
    EXPECT_TRUE(EditorOf(m_design).CreatePMLObjects(faces, false, Thickness(), objects, nullptr));
    EXPECT_TRUE(objects.empty());
    EXPECT_TRUE(Stored() == before) << "no coordinate system either";
}

// With a region around the model the layer still grows from the model's
// faces: every object sits on a face of the box, none reaches into the
// region's own faces, and the region stays the one region part.
TEST_F(PMLBuilderTest, ARegionAroundTheModelLeavesTheLayerOnTheModel)
{
    MakeBox();
    const std::vector<int> faces = FacesOf(L"Box");
    ASSERT_EQ(faces.size(), 6u);
    Value pad[6];
    // The padding of h is three times the layer's thickness of h/3.
    for (Value& p : pad)
        p = Value(L"h", Units::kMillimeter);
    const int region = Hub().CreateRegion(pad, true);
    ASSERT_NE(region, int(id::invalidID));
    const std::vector<int> regionFaces = FacesOf(Hub().GetPart(region)->GetName().c_str());
    ASSERT_EQ(regionFaces.size(), 6u);
    // Taken with the region in place, so the undo at the end must give back the box together with
    // its region.
    const std::string before = Stored();
    const size_t undoBefore = Executor().GetUndoCount();

    std::vector<PMLObjectInfo> objects;
    ASSERT_TRUE(EditorOf(m_design).CreatePMLObjects(faces, true, Thickness(), objects, nullptr));
    // Needed before the loop: with no objects its checks would pass without testing anything.
    ASSERT_EQ(objects.size(), 26u);
    const std::set<int> boxFaces(faces.begin(), faces.end());
    const Box3 grown{CPos3D(-1, -1, -1), CPos3D(13, 10, 7)};
    double total = 0;
    for (const PMLObjectInfo& o : objects) {
        EXPECT_NE(o.objectID, region);
        const CFaceCSParameters* cs = PartFaceCS(o.objectID);
        ASSERT_TRUE(cs);
        EXPECT_TRUE(boxFaces.count(cs->GetFaceID())) << "on the model, not on the region";
        const double volume = VolumeOf(o.objectID);
        EXPECT_NEAR(Overlap(BoxOf(o.objectID), grown), volume, 1e-6);
        total += volume;
    }
    // 1232 - 648 = 584, the same shell as without a region.
    EXPECT_NEAR(total, 14 * 11 * 8 - 12 * 9 * 6, 1e-6);
    // The design still names the same part as its region, so the build has not replaced it.
    EXPECT_EQ(Hub().GetRegionPartID(), region);
    ASSERT_TRUE(UndoSteps(Executor().GetUndoCount() - undoBefore));
    EXPECT_TRUE(Stored() == before);
}
