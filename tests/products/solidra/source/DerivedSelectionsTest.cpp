// The data manager's selection queries, property-server lookups and the
// selections it derives from the current one, on a real design: two boxes,
// a polyline, planes and entity lists made by commands on the kernel.
#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryEntityListOperation.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/PolylineOperation.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "geomkernel/GeometryEntityListParameters.h"
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "halvane/Variables.h"
#include "solidra/OperationProperty.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/SolidraDataManager.h"

namespace {
// Kinds handed to CGeometryEntityListParameters by MakeList. The member IDs must fit the kind: the
// tests pass face IDs with kFaceList and part IDs with kObjectList.
constexpr int kFaceList = 0, kObjectList = 3;

// The tests rely on where these shapes lie. A fills 0 to 10 mm on every axis; B starts at x = 20
// mm and is 5 mm on a side. Both boxes stand on z = 0, and B's top at z = 5 is level with the
// middle of A's sides, which the plane test uses. Moving or resizing a box changes the expected
// faces there.
class DerivedSelectionsTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Design1");
        ASSERT_TRUE(MakeBox(m_design, L"A", Mm(0), Mm(0), Mm(0), Mm(10), Mm(10), Mm(10)));
        ASSERT_TRUE(MakeBox(m_design, L"B", Mm(20), Mm(0), Mm(0), Mm(5), Mm(5), Mm(5)));
        ASSERT_TRUE(MakeShape(m_design, L"Trace", [](CGeometryManager& m, int u) {
            CPolylineParameters p(&m, u);
            // Three points joined by two segments, so a segment index of 1 is valid and 7 is not;
            // the property lookups depend on this.
            CPolylineParameters::CreateFromPoints(p, u, {CPos3D(0, 30, 0), CPos3D(4, 30, 0), CPos3D(4, 33, 0)},
                                                  {{0, 0}, {0, 1}});
            return m.GetGeomOperationsManager()->CreatePolyline(p);
        }));
        // Starts every test with nothing selected, whatever the commands above left behind.
        Data().ClearSelection();
    }

    CSolidraManager& Hub() { return HubOf(m_design); }
    CSolidraDataManager& Data() { return *Hub().GetDataManager(); }
    CGeomOperationsManager& Operations() { return *Hub().GetGeometryManager()->GetGeomOperationsManager(); }
    // The result of the lookup is used unchecked, so the name must belong to an existing part.
    // Tests of unknown parts pass a literal ID instead.
    int IDOf(const AString& name) { return Hub().FindPartByName(name)->GetID(); }
    // Keeps the order of the handles, so the IDs can be compared with the selection vectors
    // element by element.
    template <class Handle>
    static std::vector<int> IDs(const std::vector<Handle>& handles)
    {
        std::vector<int> ids;
        for (const Handle& h : handles)
            ids.push_back(int(h->GetID()));
        return ids;
    }
    std::vector<int> FacesOf(const AString& name)
    {
        std::vector<FaceHandle> faces;
        Hub().GetBody(nullptr, IDOf(name))->GetFaceHandles(faces);
        return IDs(faces);
    }
    std::vector<int> EdgesOf(const AString& name)
    {
        std::vector<EdgeHandle> edges;
        Hub().GetBody(nullptr, IDOf(name))->GetEdgeHandles(edges);
        return IDs(edges);
    }
    // The planar face of the part whose outward normal is the axis direction (0 x, 1 y, 2 z; sign by `up`).
    int FaceFacing(const AString& name, int axis, bool up)
    {
        std::vector<FaceHandle> faces;
        Hub().GetBody(nullptr, IDOf(name))->GetFaceHandles(faces);
        for (const FaceHandle& f : faces) {
            CPos3D root;
            CVec3D normal;
            // GetPlane comes first because the normal means something only when it succeeds. The
            // component along the axis is compared with +1 or -1: for axis 2 and `up` false, a
            // bottom face with normal (0, 0, -1) gives -1 - (-1) = 0 and matches, while the top
            // gives 2. An upright box has one such face per direction, so the first match is
            // enough.
            if (f->GetPlane(root, normal) &&
                std::abs((axis == 0 ? normal.x() : axis == 1 ? normal.y() : normal.z()) - (up ? 1 : -1)) < 1e-9)
                return int(f->GetID());
        }
        // No face ID equals -1 in these tests, so callers can assert on a result of at least 0.
        return -1;
    }
    std::vector<int> EdgesOfFace(int faceID)
    {
        // Looks in the main instance by face ID alone, without the part. The handle is used
        // unchecked, so the ID must be that of a live face.
        FaceHandle face(Hub().GetGeometryManager()->GetMainInstance()->FindFace(faceID));
        std::vector<EdgeHandle> edges;
        face->GetEdgeHandles(edges);
        return IDs(edges);
    }
    // Selection through the editor, as a pick would.
    void Select(const CEntityIDList& list) { EditorOf(m_design).Select(list, 1, false); }
    // The plane passes through (0, 0, z) mm with its normal along z; nz = -1 gives the same plane
    // facing down. It is made inside a model command, so each call changes the design, and the
    // planes of earlier calls stay in it.
    int MakePlane(double z, double nz, const AString& name = AString())
    {
        int id = -1;
        // EXPECT rather than ASSERT, since a fatal assertion can't be used in a function that
        // returns a value. On failure the test goes on with the ID -1.
        EXPECT_TRUE(RunModelCommand(m_design, L"CreatePlane", [&](CSolidraManager& hub) {
            CGeometryManager& geometry = *hub.GetGeometryManager();
            CPlaneParameters p(&geometry, geometry.GetModelUnits());
            p.SetValues(Mm(0), Mm(0), Mm(z), Mm(0), Mm(0), Mm(nz));
            IPlane3DDefinition* plane = geometry.GetGeomOperationsManager()->CreatePlane(p);
            // With no name given, the plane keeps the one it was created with.
            if (plane && !name.empty())
                plane->SetName(name);
            id = plane ? int(plane->GetID()) : -1;
            return plane != nullptr;
        }));
        return id;
    }
    // Adds the members in the order given, which matters to tests that compare the selected
    // members in order. Returns -1 when the kernel makes no list.
    int MakeList(int kind, const std::vector<int>& members)
    {
        int id = -1;
        EXPECT_TRUE(RunModelCommand(m_design, L"CreateEntityList", [&](CSolidraManager& hub) {
            CGeometryEntityListParameters p(hub.GetGeometryManager(), kind);
            for (int member : members)
                p.AddEntity(member);
            IGeometryEntityListOperation* list = hub.GetGeometryManager()->GetGeomOperationsManager()->CreateEntityList(p);
            id = list ? list->GetID() : -1;
            return list != nullptr;
        }));
        return id;
    }

    CDesign* m_design = nullptr;
};

// Takes a copy, so the caller's vector keeps its order. Used where the order of the selection is
// not part of what is expected.
std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}
} // namespace

TEST_F(DerivedSelectionsTest, SelectedEntitiesLeaveOutTheRegionPartOnlyWithoutAll)
{
    Value pad[6];
    for (Value& p : pad)
        p = Mm(1);
    // The region becomes a part with a body of its own, so its faces and edges can be selected
    // like those of a box. That is what makes the filter of the queries necessary.
    const int region = Hub().CreateRegion(pad, true);
    ASSERT_NE(region, int(id::invalidID));
    ASSERT_EQ(region, Hub().GetRegionPartID());
    const int a = FacesOf(L"A")[0], b = FacesOf(L"B")[0];
    std::vector<FaceHandle> regionFaces;
    Hub().GetBody(nullptr, region)->GetFaceHandles(regionFaces);
    const int r = int(regionFaces[0]->GetID());
    const int edgeA = EdgesOf(L"A")[0], edgeR = EdgesOf(L"Region")[0];
    CEntityIDList list;
    // The region's face goes between b and a. The expected {b, a} then shows both that it is
    // filtered out and that the others keep the order in which they were picked.
    list.AddFace(b);
    list.AddFace(r);
    list.AddFace(a);
    list.AddEdge(edgeR);
    list.AddEdge(edgeA);
    Select(list);

    std::vector<int> out = {999}; // the output is replaced, not extended
    Data().GetSelectedFaces(out, false);
    EXPECT_EQ(out, (std::vector<int>{b, a})) << "the region's face left out, the order kept";
    Data().GetSelectedFaces(out, true);
    EXPECT_EQ(out, (std::vector<int>{b, r, a}));
    Data().GetSelectedEdges(out, false);
    EXPECT_EQ(out, std::vector<int>{edgeA});
    // The editor offers the selection less the region's.
    CEntityIDList offered;
    EditorOf(m_design).GetSelectedFaces(offered);
    // Three faces are selected, of which b and a remain.
    EXPECT_EQ(offered.GetCount(), 2);
}

TEST_F(DerivedSelectionsTest, PropertyServersAreFoundByNameKeyAndOperation)
{
    CSolidraDataManager& data = Data();
    auto* box = dynamic_cast<CPart*>(Hub().GetPart(IDOf(L"A")));
    auto* trace = dynamic_cast<CPart*>(Hub().GetPart(IDOf(L"Trace")));
    std::vector<IGeometryOperation*> history;
    box->GetOperations(history);
    ASSERT_FALSE(history.empty());
    // The box has had one command run on it, so its last operation is the one that created it.
    IGeometryOperation* createBox = history.back();
    // Emptied first, so that back() below belongs to Trace whether GetOperations appends or
    // replaces.
    history.clear();
    trace->GetOperations(history);
    auto* polyline = dynamic_cast<IPolylineOperation*>(history.back());
    ASSERT_TRUE(polyline);
    CPolylineSegmentProperty* segment = data.FindSegmentProperty(polyline->GetID(), 1);
    ASSERT_TRUE(segment);
    const AString segmentName = segment->GetName();
    ASSERT_FALSE(segmentName.empty());
    // A plane may carry a name shaped like an operation's of a part that exists.
    const int oddPlane = MakePlane(50, 1, L"A:CreateBox:9");

    struct Case {
        AString name;
        IPropServer* expected;
    };
    // "A:CreateBox:1" is the box's own operation. "A:CreateBox:9" names part A but no operation of
    // it, so the search must not stop at the part and has to reach the plane that carries exactly
    // this name.
    const Case cases[] = {
        {L"", nullptr},
        {L"A", data.FindPartProperty(IDOf(L"A"))},
        {L"A:CreateBox:1", data.FindOperationPropertyOf(createBox)},
        {L"A:CreateBox:9", data.GetReferencePropertyServer(oddPlane)},
        {segmentName, segment},
        {L"Nothing", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.ToUtf8());
        // Compares pointers: the lookup has to return the very object the design keeps, not an
        // equal one.
        EXPECT_EQ(data.FindPropServerByName(c.name), c.expected);
        EXPECT_EQ(EditorOf(m_design).GetObjectByName(c.name), c.expected) << "the editor offers the same";
    }
    // Two null pointers would compare equal in the loop, so the operation's server is checked here
    // to be a real one.
    ASSERT_TRUE(cases[2].expected);

    EXPECT_EQ(data.FindSegmentPropertyByName(segmentName), segment);
    EXPECT_EQ(data.FindSegmentPropertyByName(L""), nullptr);
    EXPECT_EQ(data.FindSegmentPropertyByName(L"A"), nullptr) << "a part's name is no segment's";
    EXPECT_EQ(data.FindSegmentProperty(polyline->GetID(), -1), nullptr) << "a negative index";
    EXPECT_EQ(data.FindSegmentProperty(polyline->GetID(), 7), nullptr) << "beyond the segments";
    EXPECT_EQ(data.FindSegmentProperty(createBox->GetID(), 0), nullptr) << "not a polyline";
    EXPECT_EQ(data.FindOperationPropertyOf(nullptr), nullptr);

    // The history tree shows a box by its creation; a polyline stands for no part.
    EXPECT_EQ(data.GetPartSelectionOperation(IDOf(L"A")), createBox);
    // Trace exists, yet the answer is null as it is for an unknown ID; a caller can't tell the two
    // apart from the result.
    EXPECT_EQ(data.GetPartSelectionOperation(IDOf(L"Trace")), nullptr);
    EXPECT_EQ(data.GetPartSelectionOperation(987654), nullptr);
}

TEST_F(DerivedSelectionsTest, MembershipOfPlanesPointsAndLists)
{
    const int plane = MakePlane(0, 1);
    const int list = MakeList(kObjectList, {IDOf(L"B")});
    CEntityIDList selection;
    selection.AddPlane(plane);
    selection.AddEntitylist(list);
    Select(selection);
    EXPECT_TRUE(Data().IsPlaneSelected(plane));
    // A list's ID is asked for as a plane, and below a plane's as a point: membership is kept by
    // kind, not by ID alone.
    EXPECT_FALSE(Data().IsPlaneSelected(list));
    EXPECT_TRUE(Data().IsEntityListSelected(list));
    EXPECT_FALSE(Data().IsPointSelected(plane));
    // An empty set clears the planes and leaves the other kinds of the selection alone.
    Data().SelectPlanes({}, true);
    EXPECT_FALSE(Data().IsPlaneSelected(plane));
    EXPECT_TRUE(Data().IsEntityListSelected(list)) << "the planes alone are replaced";
}

TEST_F(DerivedSelectionsTest, AllObjectFacesAndEdgesOfTheTouchedParts)
{
    const std::vector<int> facesA = FacesOf(L"A"), facesB = FacesOf(L"B");
    const std::vector<int> edgesA = EdgesOf(L"A"), edgesB = EdgesOf(L"B");
    std::vector<VertexHandle> vertices;
    Hub().GetBody(nullptr, IDOf(L"A"))->GetVertexHandles(vertices);
    const int vertexA = int(vertices[0]->GetID());
    // A's edges and then B's, the order expected in the last case even though B is added to the
    // selection first.
    std::vector<int> both = edgesA;
    both.insert(both.end(), edgesB.begin(), edgesB.end());

    // `faces` chooses which of the two calls runs. The expected list of the other kind stays
    // empty, because the call replaces the whole selection.
    struct Case {
        const char* what;
        std::function<void(CEntityIDList&)> select;
        bool faces;
        std::vector<int> expectedFaces, expectedEdges;
    };
    // One edge or vertex is enough to bring in all the faces of its part. A vertex brings in no
    // edges, and since the old selection still goes, that case ends with nothing selected.
    const Case cases[] = {
        {"faces from one edge", [&](CEntityIDList& l) { l.AddEdge(edgesA[3]); }, true, facesA, {}},
        {"faces from a vertex", [&](CEntityIDList& l) { l.AddVertex(vertexA); }, true, facesA, {}},
        {"edges from a vertex: none", [&](CEntityIDList& l) { l.AddVertex(vertexA); }, false, {}, {}},
        {"edges of a part and of a face's part, by part",
         [&](CEntityIDList& l) {
             l.AddBody(IDOf(L"B"));
             l.AddFace(facesA[2]);
         },
         false, {}, both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CEntityIDList list;
        c.select(list);
        Select(list);
        if (c.faces)
            Data().SelectAllObjectFaces();
        else
            Data().SelectAllObjectEdges();
        // The faces are compared in any order, the edges in the exact order, part after part.
        EXPECT_EQ(Sorted(Data().m_SelectedFaces), Sorted(c.expectedFaces));
        EXPECT_EQ(Data().m_SelectedEdges, c.expectedEdges);
        EXPECT_TRUE(Data().m_SelectedParts.empty() && Data().m_SelectedVertices.empty()) << "replaced";
    }
    // The drawing shows what was selected.
    Select(CEntityIDList());
    CEntityIDList edge;
    edge.AddEdge(edgesB[0]);
    Select(edge);
    Data().SelectAllObjectFaces();
    // The data manager's lists and the drawings hold the selection separately, so both have to be
    // updated. A's drawing must also have lost whatever the cases above selected.
    EXPECT_TRUE(Data().FindDrawing(IDOf(L"B"))->AreAllFacesSelected());
    EXPECT_TRUE(Data().FindDrawing(IDOf(L"A"))->GetSelectedFaces().empty());
}

TEST_F(DerivedSelectionsTest, AllFaceEdgesOfTwoAdjacentFacesSelectsTheSharedEdgeOnce)
{
    // The top (+z) and the +x side of A meet in one edge.
    const int top = FaceFacing(L"A", 2, true), side = FaceFacing(L"A", 0, true);
    ASSERT_GE(top, 0);
    ASSERT_GE(side, 0);
    const std::vector<int> topEdges = EdgesOfFace(top), sideEdges = EdgesOfFace(side);
    std::set<int> expected(topEdges.begin(), topEdges.end());
    expected.insert(sideEdges.begin(), sideEdges.end());
    // Four edges from each face less the shared one: 4 + 4 - 1 = 7.
    ASSERT_EQ(expected.size(), 7u);
    int shared = -1;
    for (int e : topEdges)
        if (std::count(sideEdges.begin(), sideEdges.end(), e))
            shared = e;

    CEntityIDList list;
    // The selected part B is there to show that only selected faces yield edges: none of B's may
    // appear, and B itself is dropped.
    list.AddBody(IDOf(L"B"));
    list.AddFace(top);
    list.AddFace(side);
    Select(list);
    Data().SelectAllFaceEdges();
    // A reference and not a copy: the last check reads it again after RemoveFromSelection and must
    // see the changed list.
    const std::vector<int>& edges = Data().m_SelectedEdges;
    EXPECT_EQ(std::set<int>(edges.begin(), edges.end()), expected);
    EXPECT_EQ(edges.size(), 7u) << "the shared edge once";
    // The top face was added first, so its four edges lead; the side then adds the three that are
    // still missing.
    EXPECT_EQ(std::vector<int>(edges.begin(), edges.begin() + 4), topEdges) << "in the order the faces give them";
    EXPECT_TRUE(Data().m_SelectedFaces.empty() && Data().m_SelectedParts.empty()) << "the selection is replaced";

    // One deselection takes the shared edge out.
    CEntityIDList one;
    one.AddEdge(shared);
    EditorOf(m_design).RemoveFromSelection(one);
    EXPECT_EQ(std::count(edges.begin(), edges.end(), shared), 0);
}

TEST_F(DerivedSelectionsTest, SelectAssignmentReplacesTheSelectionWithTheListedFacesAndParts)
{
    const std::vector<int> facesA = FacesOf(L"A");
    const int faceList = MakeList(kFaceList, {facesA[0], facesA[1]});
    const int objectList = MakeList(kObjectList, {IDOf(L"B")});
    CEntityIDList list;
    // A part selected directly, beside the lists. It is in neither of them, so it must be gone
    // afterwards, from the drawing as well as from the lists.
    list.AddBody(IDOf(L"Trace"));
    list.AddEntitylist(faceList);
    list.AddEntitylist(objectList);
    Select(list);
    Data().SelectEntityListMembers();
    // The members keep the order in which they were put into the list.
    EXPECT_EQ(Data().m_SelectedFaces, (std::vector<int>{facesA[0], facesA[1]}));
    EXPECT_EQ(Data().m_SelectedParts, std::vector<int>{IDOf(L"B")}) << "the previous part is gone";
    EXPECT_TRUE(Data().m_SelectedEntityLists.empty());
    EXPECT_TRUE(Data().FindDrawing(IDOf(L"B"))->IsPartSelected());
    EXPECT_FALSE(Data().FindDrawing(IDOf(L"Trace"))->IsPartSelected());
}

TEST_F(DerivedSelectionsTest, FacesOnPlaneSelectsTheFacesLyingOnItAndDropsThePlanes)
{
    const int bottom = FaceFacing(L"A", 2, false);
    const int bottomB = FaceFacing(L"B", 2, false);
    // `found` is what the call returns: whether it selected any face.
    struct Case {
        const char* what;
        double z, nz;
        bool found;
        std::vector<int> faces;
    };
    // A's side faces run from z = 0 to 10, so their centres are at 5 and a test of the centre
    // alone would wrongly take them. At z = 7 the plane still cuts A's sides, but the tops are at
    // 10 and 5 and the bottoms at 0, so nothing lies on it.
    const Case cases[] = {
        {"the bottoms of both boxes, not the tops", 0, 1, true, {bottom, bottomB}},
        {"the plane facing the other way", 0, -1, true, {bottom, bottomB}},
        // The centres of A's side faces lie on it too, but the faces cross it.
        {"B's top, not A's sides", 5, 1, true, {FaceFacing(L"B", 2, true)}},
        {"no face", 7, 1, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Planes of earlier passes remain in the design, but just the new one is selected, so they
        // don't affect the result.
        const int plane = MakePlane(c.z, c.nz);
        CEntityIDList list;
        list.AddPlane(plane);
        Select(list);
        EXPECT_EQ(Data().SelectFacesOnPlanes(nullptr), c.found);
        EXPECT_EQ(Sorted(Data().m_SelectedFaces), Sorted(c.faces));
        // Holds for the last case too: the plane is dropped even when no face was found.
        EXPECT_TRUE(Data().m_SelectedPlanes.empty()) << "no plane stays selected";
    }
}

TEST_F(DerivedSelectionsTest, PartsByVariablesCountAMaterialOnlyUse)
{
    ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"3mm", Units::kMillimeter)));
    // The inner quotes belong to the value: it is a text, which B takes as its material name
    // below.
    ASSERT_TRUE(m_design->SetVariable(L"mat", Value(L"\"copper\"", Units::kNoUnits)));
    // Uses `h` as its first size, so this part depends on a variable through its geometry.
    ASSERT_TRUE(MakeBox(m_design, L"Sized", Mm(40), Mm(0), Mm(0), Value(L"h", Units::kMillimeter), Mm(1), Mm(1)));
    ASSERT_TRUE(RunModelCommand(m_design, L"AssignMaterial", [&](CSolidraManager& hub) {
        // B's sizes are plain numbers; the material is its one use of a variable.
        hub.GetPartForEdit(IDOf(L"B"), false)->SetMaterialValue(Value(L"mat", Units::kNoUnits));
        return true;
    }));
    struct Case {
        std::vector<AString> names;
        std::vector<int> parts;
    };
    // With {h, mat} the result is B before Sized, although `h`, the variable of Sized, is named
    // first: the order does not follow the names. The last case must also empty the selection left
    // by the one before.
    const Case cases[] = {
        {{L"mat"}, {IDOf(L"B")}},
        {{L"h", L"mat"}, {IDOf(L"B"), IDOf(L"Sized")}},
        {{L"none"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.names.size());
        EXPECT_EQ(Data().SelectPartsByVariables(c.names), int(c.parts.size()));
        EXPECT_EQ(Data().m_SelectedParts, c.parts);
    }
}

TEST_F(DerivedSelectionsTest, ACommandAfterADerivedSelectionGivesItBackOnUndo)
{
    const int top = FaceFacing(L"A", 2, true);
    CEntityIDList face;
    face.AddFace(top);
    Select(face);
    Data().SelectAllFaceEdges();
    // A copy, since the selection itself is cleared twice before it is compared.
    const std::vector<int> edges = Data().m_SelectedEdges;
    ASSERT_EQ(edges.size(), 4u);
    // The new box has nothing to do with the selected edges; it is merely a command that runs
    // while they are selected.
    ASSERT_TRUE(MakeBox(m_design, L"C", Mm(60), Mm(0), Mm(0), Mm(1), Mm(1), Mm(1)));
    // Without this the edges could still be selected from before, and the check after Undo would
    // pass without anything being restored. The same goes for the clearing before Redo.
    Data().ClearSelection();
    ASSERT_TRUE(m_design->GetExecutor().Undo());
    EXPECT_EQ(Data().m_SelectedEdges, edges) << "the selection before the command";
    // The drawing has to follow the restored list, or the picture would disagree with the
    // selection.
    EXPECT_EQ(Data().FindDrawing(IDOf(L"A"))->GetSelectedEdges(), edges);
    Data().ClearSelection();
    ASSERT_TRUE(m_design->GetExecutor().Redo());
    EXPECT_EQ(Data().m_SelectedEdges, edges) << "and after it";
}
