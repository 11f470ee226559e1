// Part drawings on the real kernel, drawn through their display lists into
// the software rasteriser: the display mesh's edge lists, the renderer's
// runs and strips, the passes with their colours, transparency and
// selection buffer, and the display lists' upkeep.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <map>
#include <memory>
#include <set>

#include "ShellTestSupport.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "desktop/DesignObjects.h"
#include "drellix/DrawCodes.h"
#include "drellix/Rasterizer.h"
#include "drellix/vgl_DList.h"
#include "drellix/vgl_DrawFun.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/CylinderParameters.h"
#include "geomkernel/PartAttributes.h"
#include "geomkernel/RectangleParameters.h"
#include "geomkernel/SphereParameters.h"
#include "halvane/Diagnostics.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/Render.h"
#include "solidra/SolidraDrawing.h"
#include "solidra/SolidraPreferences.h"
#include "solidra/SolidraViewContext.h"
#include "solidra/ViewHighlight.h"
#include "geomkernel/EntityIDList.h"
#include "brixel/IEdge.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr uint32_t kBackground = 0;

// A parallel view from the direction `back` (unit, not along z) onto the
// point, `half` model units from the centre to the top and bottom edges,
// with z upwards.
void SetViewFrom(vgl_DrawFun& df, const CPos3D& centre, float half, const double back[3])
{
    const double length = std::hypot(back[0], back[1]);
    const double right[3] = {-back[1] / length, back[0] / length, 0};
    const double up[3] = {back[1] * right[2] - back[2] * right[1], back[2] * right[0] - back[0] * right[2],
                          back[0] * right[1] - back[1] * right[0]};
    const double eye[3] = {centre.x() + 200 * back[0], centre.y() + 200 * back[1], centre.z() + 200 * back[2]};
    float m[4][4] = {};
    const double* axes[3] = {right, up, back};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i)
            m[i][j] = float(axes[j][i]);
        m[3][j] = float(-(eye[0] * axes[j][0] + eye[1] * axes[j][1] + eye[2] * axes[j][2]));
    }
    m[3][3] = 1;
    df.XfmLoad(m);
    const float aspect = float(kWidth) / float(kHeight);
    df.ProjOrthographic(-half * aspect, half * aspect, -half, half, 1, 400);
    df.Viewport(0, 0, kWidth, kHeight);
}

// An isometric view from (1, 1, 1).
void SetIsometricView(vgl_DrawFun& df, const CPos3D& centre, float half)
{
    const double s = 1 / std::sqrt(3.0);
    const double back[3] = {s, s, s};
    SetViewFrom(df, centre, half, back);
}

uint32_t Pack(const float c[3])
{
    auto byte = [](float v) { return uint32_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return byte(c[0]) | byte(c[1]) << 8 | byte(c[2]) << 16;
}

int ChannelDistance(uint32_t a, uint32_t b)
{
    int worst = 0;
    for (int shift = 0; shift < 24; shift += 8)
        worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
    return worst;
}

class PartDrawingTest : public ShellTest {
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        m_design = NewDesign(L"Display");
        ASSERT_TRUE(m_design);
        m_hub = &HubOf(m_design);
        m_instance = m_design->GetDesignInstances().front();
        m_context = std::make_unique<ISolidraViewContext>(m_instance);
    }
    void TearDown() override
    {
        m_drawings.clear();
        ShellTest::TearDown();
    }

    CGeometryManager* Manager() { return m_hub->GetGeometryManager(); }
    IPart* Box(const AString& name, double x, double y, double z, double dx, double dy, double dz)
    {
        return MakeBox(m_design, name, Mm(x), Mm(y), Mm(z), Mm(dx), Mm(dy), Mm(dz));
    }
    IPart* Cylinder(double x, double y, double z, double r, double h)
    {
        IPart* made = nullptr;
        RunModelCommand(m_design, L"CreateCylinder", [&](CSolidraManager&) {
            CCylinderParameters p(Manager(), Manager()->GetModelUnits());
            p.SetValues(Mm(x), Mm(y), Mm(z), Mm(r), Mm(h), 2);
            made = Manager()->GetGeomOperationsManager()->CreateCylinder(p);
            return made != nullptr;
        });
        return made;
    }
    IPart* Sphere(double x, double y, double z, double r)
    {
        IPart* made = nullptr;
        RunModelCommand(m_design, L"CreateSphere", [&](CSolidraManager&) {
            CSphereParameters p(Manager(), Manager()->GetModelUnits());
            p.SetValues(Mm(x), Mm(y), Mm(z), Mm(r));
            made = Manager()->GetGeomOperationsManager()->CreateSphere(p);
            return made != nullptr;
        });
        return made;
    }
    bool Subtract(IPart* blank, IPart* tool)
    {
        return RunModelCommand(m_design, L"Subtract", [&](CSolidraManager&) {
            CSubtractParameters p(Manager(), Manager()->GetModelUnits(), false, blank->GetID());
            p.AddToolPart(tool->GetID());
            return Manager()->GetGeomOperationsManager()->Subtract(p);
        });
    }
    bool SetAttribute(IPart* part, std::function<void(CPart&)> change)
    {
        return RunModelCommand(m_design, L"ChangeAttribute", [&](CSolidraManager& hub) {
            CPart* editable = hub.GetPartForEdit(part->GetID());
            if (editable)
                change(*editable);
            return editable != nullptr;
        });
    }
    CSolidraDrawing& DrawingOf(IPart* part)
    {
        auto& slot = m_drawings[part->GetID()];
        if (!slot)
            slot = std::make_unique<CSolidraDrawing>(part->GetID(), m_hub);
        return *slot;
    }
    // Every drawing built for the instance and drawn in both passes, seen
    // from `back` (isometric without), clipped by the view's clip planes as
    // the view clips.
    void DrawAll(drellix::Rasterizer& raster, CDraw3DDevice& device, bool lit, bool flat = true,
                 const double* back = nullptr)
    {
        vgl_DrawFun& df = *device.GetDrawFun();
        if (back)
            SetViewFrom(df, m_centre, m_half, back);
        else
            SetIsometricView(df, m_centre, m_half);
        df.SetMode(VGL_LIGHTMODE, lit ? 1 : 0);
        df.SetMode(VGL_FLATSHADEMODE, flat ? 1 : 0);
        df.Clear();
        const auto& planes = m_context->GetClipPlanes();
        for (size_t i = 0; i < planes.size(); ++i) {
            double a, b, c, d;
            planes[i].GetPlaneCoefficients(a, b, c, d);
            const float equation[4] = {float(a), float(b), float(c), float(d + 0.0004)};
            df.ClipPlane(int(i), equation);
        }
        std::vector<INamedDrawing3D*> shown;
        for (auto& [id, drawing] : m_drawings) {
            drawing->Render(m_instance);
            shown.push_back(drawing.get());
        }
        EXPECT_TRUE(DrawDrawings3D(&device, m_context.get(), shown));
        raster.Finish();
    }
    uint32_t ColorAtModel(drellix::Rasterizer& raster, CDraw3DDevice& device, const CPos3D& p)
    {
        double w[3];
        EXPECT_TRUE(device.WorldToWindow(p, w));
        return raster.ColorAt(int(w[0]), int(w[1]));
    }

    CDesign* m_design = nullptr;
    CSolidraManager* m_hub = nullptr;
    IDesignInstance* m_instance = nullptr;
    std::unique_ptr<ISolidraViewContext> m_context;
    std::map<int, std::unique_ptr<CSolidraDrawing>> m_drawings;
    CPos3D m_centre{10, 10, 10};
    float m_half = 30;
};

// ---- display mesh -------------------------------------------------------------

TEST_F(PartDrawingTest, EdgeNodeListsRunVertexToVertexAlongEachEdge)
{
    IPart* box = Box(L"Block", 0, 0, 0, 20, 20, 20);
    IPart* cylinder = Cylinder(40, 0, 0, 5, 10);
    ASSERT_TRUE(box && cylinder);
    for (IPart* part : {box, cylinder}) {
        CSolidraDrawing& drawing = DrawingOf(part);
        drawing.CacheMesh(m_instance);
        const UIBodyMesh* mesh = drawing.GetBodyMesh(m_instance);
        ASSERT_TRUE(mesh);
        IBody* body = part->GetCurrentBody();
        EXPECT_EQ(int(mesh->GetEdgeNodesMap().size()), body->GetNumEdges());
        for (const auto& [edgeID, nodes] : mesh->GetEdgeNodesMap()) {
            ASSERT_GE(nodes.size(), 2u) << edgeID;
            EXPECT_EQ(nodes.front()->GetKind(), CBasicMeshNode::kOnVertex);
            EXPECT_EQ(nodes.back()->GetKind(), CBasicMeshNode::kOnVertex);
            double last = -1;
            for (size_t i = 1; i + 1 < nodes.size(); ++i) {
                ASSERT_EQ(nodes[i]->GetKind(), CBasicMeshNode::kOnEdge);
                EXPECT_EQ(nodes[i]->GetEntityID(), edgeID);
                const double t = static_cast<CBasicMeshNodeOnEdge*>(nodes[i])->GetTPar();
                EXPECT_GT(t, last);
                last = t;
            }
            if (part == box) { // straight edges: their two vertices
                EXPECT_EQ(nodes.size(), 2u);
            }
        }
        if (part == cylinder) {
            // The circles close on their one vertex.
            int closed = 0;
            for (const auto& [edgeID, nodes] : mesh->GetEdgeNodesMap())
                closed += nodes.size() > 2 && nodes.front() == nodes.back();
            EXPECT_EQ(closed, 2);
        }
        CPolyline points{};
        points.push_back(CPos3D(1, 2, 3));
        EXPECT_FALSE(mesh->GetEdgePolyline(points, -77));
        ASSERT_EQ(points.size(), 1u);
        const int someEdge = mesh->GetEdgeNodesMap().begin()->first;
        EXPECT_TRUE(mesh->GetEdgePolyline(points, someEdge));
        EXPECT_EQ(points.size(), 1 + mesh->GetEdgeNodesMap().begin()->second.size());
    }
}

// A display mesh made in its own storage holds what the plain factory's
// heap mesh holds (nodes with their kinds, places and normals, triangles by
// face) for bodies taking one storage block and several; nodes and
// triangles added from the heap beside them are freed with it.
TEST_F(PartDrawingTest, MeshInItsOwnStorageHoldsWhatTheHeapMeshHolds)
{
    IPart* box = Box(L"Block", 0, 0, 0, 20, 20, 20);
    IPart* cylinder = Cylinder(40, 0, 0, 5, 10);
    IPart* sphere = Sphere(80, 0, 0, 30);
    ASSERT_TRUE(box && cylinder && sphere);
    std::set<int> kinds; // of all the bodies' nodes
    for (IPart* part : {box, cylinder, sphere}) {
        IBody* body = part->GetCurrentBody();
        ASSERT_TRUE(body);
        UIBodyMesh heap, stored;
        CBasicBodyMeshFactory plain;
        UIBodyMesh::StorageFactory own(stored);
        ASSERT_TRUE(body->Facet(&plain, &heap, 0.01, 5));
        ASSERT_TRUE(body->Facet(&own, &stored, 0.01, 5));
        const auto& nodes = heap.GetGlobalNodes();
        const auto& storedNodes = stored.GetGlobalNodes();
        ASSERT_EQ(storedNodes.size(), nodes.size());
        if (part == sphere) { // storage blocks of 16 KiB and more: several
            EXPECT_GT(nodes.size() * sizeof(CBasicMeshNodeOnFace), size_t(64) << 10);
        }
        std::map<const IMeshNode*, size_t> indexOf, storedIndexOf;
        for (size_t i = 0; i < nodes.size(); ++i) {
            const CBasicMeshNode& a = *nodes[i];
            const CBasicMeshNode& b = *storedNodes[i];
            indexOf[&a] = i, storedIndexOf[&b] = i;
            kinds.insert(a.GetKind());
            ASSERT_EQ(b.GetKind(), a.GetKind()) << i;
            EXPECT_EQ(b.GetEntityID(), a.GetEntityID()) << i;
            EXPECT_EQ(b.GetPosition(), a.GetPosition()) << i;
            if (a.GetKind() == CBasicMeshNode::kOnFace)
                EXPECT_EQ(b.GetNormal(0), a.GetNormal(0)) << i;
            else if (a.GetKind() == CBasicMeshNode::kOnEdge)
                EXPECT_EQ(static_cast<const CBasicMeshNodeOnEdge&>(b).mFaceIDNormalMap,
                          static_cast<const CBasicMeshNodeOnEdge&>(a).mFaceIDNormalMap)
                    << i;
            else
                EXPECT_EQ(static_cast<const CBasicMeshNodeOnVertex&>(b).mFaceIDNormalMap,
                          static_cast<const CBasicMeshNodeOnVertex&>(a).mFaceIDNormalMap)
                    << i;
        }
        auto byIndex = [](const UIBodyMesh& mesh, const std::map<const IMeshNode*, size_t>& index) {
            std::map<int, std::vector<std::array<size_t, 3>>> faces;
            for (const auto& [faceID, triangles] : mesh.GetFaceTrianglesMap())
                for (const IMeshTriangle* t : triangles)
                    faces[faceID].push_back(
                        {index.at(t->GetFirstNode()), index.at(t->GetSecondNode()), index.at(t->GetThirdNode())});
            return faces;
        };
        EXPECT_EQ(byIndex(stored, storedIndexOf), byIndex(heap, indexOf));
        EXPECT_EQ(stored.GetNumTriangles(), heap.GetNumTriangles());

        // Heap objects beside the stored ones; each freed once with the mesh.
        auto* vertex = new CBasicMeshNodeOnVertex(1, 0, 0, 0);
        vertex->SetEdgeParameter(1, 0.0);
        vertex->SetNormal(1, 0, 0, 1);
        stored.SetNumGlobalNodes(int(storedNodes.size()) + 1);
        stored.AddNode(int(storedNodes.size()), vertex);
        stored.GetTriangles().push_back(new CBasicMeshTriangle());
        stored.GetTriangles().push_back(own.CreateTriangle());
    }
    EXPECT_EQ(kinds.size(), 3u);
}

// The edge lists of a hand-made mesh whose nodes come in no order: inner
// nodes by parameter (the first of two at one parameter kept), between the
// vertex of smaller and of larger parameter; one vertex closes its edge on
// itself; inner nodes without a vertex leave the edge open.
TEST(UIBodyMeshTest, EdgeNodesAreOrderedAlongTheirEdgesFromAnyNodeOrder)
{
    UIBodyMesh mesh;
    std::vector<CBasicMeshNode*> nodes;
    auto onEdge = [&](int edgeID, double t) {
        auto* node = new CBasicMeshNodeOnEdge(edgeID, t, 0, 0);
        node->SetTPar(t);
        nodes.push_back(node);
        return node;
    };
    auto onVertex = [&](int vertexID, std::vector<std::pair<int, double>> edges) {
        auto* node = new CBasicMeshNodeOnVertex(vertexID, 0, 0, 0);
        for (const auto& [edgeID, t] : edges)
            node->SetEdgeParameter(edgeID, t);
        nodes.push_back(node);
        return node;
    };
    CBasicMeshNode* e5a = onEdge(5, 0.6);
    CBasicMeshNode* v1 = onVertex(1, {{5, 1.0}, {2, 0.0}});
    CBasicMeshNode* e1b = onEdge(1, 0.7);
    CBasicMeshNode* e5b = onEdge(5, 0.2);
    onEdge(5, 0.6); // the same parameter as e5a, met later
    CBasicMeshNode* e3 = onEdge(3, 0.5);
    CBasicMeshNode* v2 = onVertex(2, {{5, 0.0}, {2, 1.0}});
    CBasicMeshNode* e1a = onEdge(1, 0.3);
    CBasicMeshNode* e5c = onEdge(5, 0.4);
    CBasicMeshNode* v3 = onVertex(3, {{3, 0.0}});
    mesh.SetNumGlobalNodes(int(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i)
        mesh.AddNode(int(i), nodes[i]);
    mesh.BuildEdgeNodesMap();
    const UIBodyMesh::EdgeNodesMap expected = {
        {1, {e1a, e1b}},
        {2, {v1, v2}},
        {3, {v3, e3, v3}},
        {5, {v2, e5b, e5c, e5a, v1}},
    };
    EXPECT_EQ(mesh.GetEdgeNodesMap(), expected);
}

// The face list of a display mesh draws every triangle of every face once,
// wound as the mesh winds it, each corner with its node's normal for that
// face; the faces' strips come out as a stripifier fresh for each face
// makes them (nothing is carried over from one face to the next).
TEST_F(PartDrawingTest, FaceListDrawsEveryMeshTriangleOnceWithItsFacesNormals)
{
    using Corner = std::array<float, 6>; // position, normal
    using Drawn = std::array<Corner, 3>;
    const auto canonical = [](Drawn t) {
        while (t[1] < t[0] || t[2] < t[0])
            t = {t[1], t[2], t[0]};
        return t;
    };
    const auto corner = [](const IMeshNode* node, int faceID) {
        const CPos3D p = node->GetPosition();
        const CVec3D n = node->GetNormal(faceID);
        return Corner{float(p.x()), float(p.y()), float(p.z()), float(n.x()), float(n.y()), float(n.z())};
    };
    IPart* sphere = Sphere(0, 0, 40, 6);
    IPart* cylinder = Cylinder(40, 0, 0, 5, 10);
    IPart* box = Box(L"Block", 0, 0, 0, 20, 20, 20);
    ASSERT_TRUE(sphere && cylinder && box);
    // The faces of all three in one map (the sphere's and cylinder's made
    // first, so their big curved faces come before the box's small ones).
    CRender::FaceTriangleMap faces;
    for (IPart* part : {sphere, cylinder, box}) {
        CSolidraDrawing& drawing = DrawingOf(part);
        drawing.CacheMesh(m_instance);
        const UIBodyMesh* mesh = drawing.GetBodyMesh(m_instance);
        ASSERT_TRUE(mesh);
        for (const auto& [faceID, triangles] : mesh->GetFaceTrianglesMap())
            ASSERT_TRUE(faces.emplace(faceID, triangles).second) << faceID;
    }
    std::vector<Drawn> expected;
    for (const auto& [faceID, triangles] : faces)
        for (const IMeshTriangle* t : triangles)
            expected.push_back(canonical(
                {corner(t->GetNode(0), faceID), corner(t->GetNode(1), faceID), corner(t->GetNode(2), faceID)}));

    vgl_DList* list = vgl_DListBegin();
    CRender().DrawFaceTriangleMap(list, faces);
    std::vector<Drawn> drawn;
    for (const auto& command : list->Commands()) {
        const int32_t* ints = list->Ints(command);
        if (command.nints != 3 || ints[0] != VGL_TRISTRIP || ints[2] != VGL_VERTEXNORMALS)
            continue;
        const int n = ints[1];
        ASSERT_EQ(command.nfloats, 6u * uint32_t(n));
        const float* f = list->Floats(command);
        const auto at = [&](int i) {
            return Corner{f[3 * i], f[3 * i + 1], f[3 * i + 2], f[3 * (n + i)], f[3 * (n + i) + 1], f[3 * (n + i) + 2]};
        };
        for (int i = 2; i < n; ++i)
            drawn.push_back(canonical(i % 2 ? Drawn{at(i - 1), at(i - 2), at(i)} : Drawn{at(i - 2), at(i - 1), at(i)}));
    }
    EXPECT_GT(expected.size(), 500u);
    EXPECT_LT(list->Size(), expected.size() / 3); // strips, not separate triangles
    std::sort(expected.begin(), expected.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_TRUE(drawn == expected) << drawn.size() << " drawn, " << expected.size() << " in the mesh";

    // Face by face, each with a renderer call of its own: the same list.
    vgl_DList* byFace = vgl_DListBegin();
    {
        vgl_DrawFun df;
        byFace->DrawFun(&df);
        for (const auto& [faceID, triangles] : faces)
            CRender().DrawFaceStrips(&df, faceID, triangles);
    }
    EXPECT_EQ(byFace->WriteText(), list->WriteText());
    vgl_DListEnd(byFace);
    vgl_DListEnd(list);
}

// ---- renderer -------------------------------------------------------------------

TEST(RenderTest, PolylinesGoOutInRunsOf1024Points)
{
    struct Case {
        int points;
        std::vector<int> runs;
    };
    for (const Case& c : {Case{2048, {1024, 1024}}, Case{1025, {1024, 1}}, Case{3, {3}}}) {
        CPolylinelist lines;
        auto* line = new CPolyline;
        for (int i = 0; i < c.points; ++i)
            line->push_back(CPos3D(i, 0, 0));
        lines.push_back(line);
        vgl_DList* list = vgl_DListBegin();
        CRender().DrawPolylines(list, lines);
        std::vector<int> runs;
        for (const auto& command : list->Commands())
            if (command.nfloats > 0 && command.nints > 0 && command.nfloats == 3u * uint32_t(list->Ints(command)[1]))
                runs.push_back(list->Ints(command)[1]);
        EXPECT_EQ(runs, c.runs) << c.points;
        vgl_DListEnd(list);
    }
}

TEST(RenderTest, NothingToDrawOrNoListRecordsNothing)
{
    vgl_DList* list = vgl_DListBegin();
    CPolylinelist empty;
    CRender().DrawPolylines(list, empty);
    EXPECT_EQ(list->Size(), 0u);
    vgl_DListEnd(list);

    // A missing list is reported and nothing is drawn through it.
    AssertCapture capture;
    CPolylinelist one;
    one.push_back(new CPolyline);
    one.back()->push_back(CPos3D(0, 0, 0));
    one.back()->push_back(CPos3D(1, 0, 0));
    CRender().DrawPolylines(nullptr, one);
    const CPos3D p(0, 0, 0);
    CRender().DrawPointArray(nullptr, &p, 1);
    CRender().DrawFaceTriangleMap(nullptr, {});
    EXPECT_EQ(capture.Failures().size(), 3u);
    EXPECT_TRUE(capture.Contains("pDList != NULL"));
}

// A list after one with a face far larger than usual (whose room the
// recorder gives back) comes out as it did before it; the large face draws
// every one of its triangles.
TEST(RenderTest, AListAfterAVeryLargeFaceIsTheListBeforeIt)
{
    // A grid face of nx by ny squares, two triangles each, normal +z.
    struct Grid {
        std::vector<std::unique_ptr<CBasicMeshNodeOnFace>> nodes;
        std::vector<std::unique_ptr<CBasicMeshTriangle>> triangles;
        CRender::FaceTriangleMap faces;
    };
    auto grid = [](int nx, int ny) {
        auto g = std::make_unique<Grid>();
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                g->nodes.push_back(std::make_unique<CBasicMeshNodeOnFace>(1, i, j, 0));
                g->nodes.back()->SetNormal(1, 0, 0, 1);
            }
        auto node = [&](int i, int j) { return g->nodes[size_t(j * (nx + 1) + i)].get(); };
        std::vector<IMeshTriangle*>& face = g->faces[1];
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                for (auto [a, b, c] : {std::array{node(i, j), node(i + 1, j), node(i + 1, j + 1)},
                                       std::array{node(i, j), node(i + 1, j + 1), node(i, j + 1)}}) {
                    g->triangles.push_back(std::make_unique<CBasicMeshTriangle>());
                    g->triangles.back()->SetNodes(a, b, c);
                    face.push_back(g->triangles.back().get());
                }
        return g;
    };
    // Each strip's ints and floats, and the triangles the strips draw.
    auto record = [](const CRender::FaceTriangleMap& faces, int* drawn) {
        vgl_DList* list = vgl_DListBegin();
        CRender().DrawFaceTriangleMap(list, faces);
        std::vector<std::vector<float>> strips;
        *drawn = 0;
        for (const auto& command : list->Commands())
            if (command.nints == 3 && list->Ints(command)[0] == VGL_TRISTRIP) {
                *drawn += list->Ints(command)[1] - 2;
                strips.emplace_back(list->Floats(command), list->Floats(command) + command.nfloats);
            }
        vgl_DListEnd(list);
        return strips;
    };
    const auto small = grid(3, 2), large = grid(200, 100);
    int drawn = 0;
    const auto before = record(small->faces, &drawn);
    EXPECT_EQ(drawn, 12);
    record(large->faces, &drawn);
    EXPECT_EQ(drawn, 40000);
    EXPECT_EQ(record(small->faces, &drawn), before);
}

// ---- pictures ---------------------------------------------------------------------

TEST_F(PartDrawingTest, IsometricFlatShadedCubeShowsThreeShades)
{
    IPart* cube = Box(L"Cube", 0, 0, 0, 20, 20, 20);
    ASSERT_TRUE(cube);
    DrawingOf(cube);
    drellix::Rasterizer raster(kWidth, kHeight, 2);
    CDraw3DDevice device(&raster);
    DrawAll(raster, device, true);
    float wire[3];
    DrawingOf(cube).GetWireColor(wire);
    std::map<uint32_t, int> shades;
    for (uint32_t c : raster.Colors())
        if (c != kBackground && c != Pack(wire))
            ++shades[c];
    ASSERT_EQ(shades.size(), 3u);
    // Three faces of the same projected area.
    for (const auto& [color, pixels] : shades)
        EXPECT_NEAR(pixels, shades.begin()->second, shades.begin()->second / 20);
    std::string error;
    EXPECT_TRUE(raster.WritePng((m_folder / "cube.png").string(), &error)) << error;
}

TEST_F(PartDrawingTest, SelectionBufferHoldsExactlyTheFacesInView)
{
    IPart* box = Box(L"Block", 0, 0, 0, 20, 20, 20);
    IPart* drill = Cylinder(10, 10, -5, 4, 30);
    IPart* ball = Sphere(10, -25, 10, 6);
    ASSERT_TRUE(box && drill && ball);
    ASSERT_TRUE(Subtract(box, drill));
    DrawingOf(box);
    DrawingOf(ball);

    // Faces turned towards the viewer, and every curved face (the bore
    // shows through the top, the sphere in full).
    std::set<int> expected;
    for (IPart* part : {box, ball}) {
        std::vector<FaceHandle> faces;
        part->GetCurrentBody()->GetFaceHandles(faces);
        for (const FaceHandle& face : faces) {
            CPos3D root;
            CVec3D normal;
            if (!face->IsPlanar() || (face->GetPlane(root, normal) && normal.Dot(CVec3D(1, 1, 1)) > 0))
                expected.insert(face->GetID());
        }
    }
    ASSERT_EQ(expected.size(), 5u); // top, two sides, bore, sphere

    drellix::Rasterizer raster(kWidth, kHeight, 2);
    CDataBuf3DDevice device(&raster);
    m_context->SetSelectionMode(2);
    DrawAll(raster, device, false);
    std::set<int> seen;
    for (int32_t id : raster.Ids())
        if (id != -1)
            seen.insert(id);
    EXPECT_EQ(seen, expected);

    m_context->SetSelectionMode(1);
    DrawAll(raster, device, false);
    seen.clear();
    for (int32_t id : raster.Ids())
        if (id != -1)
            seen.insert(id);
    EXPECT_EQ(seen, (std::set<int>{box->GetID(), ball->GetID()}));
    std::string error;
    EXPECT_TRUE(raster.WriteIdText((m_folder / "ids.txt").string(), &error)) << error;
}

TEST_F(PartDrawingTest, SelectedPartsAndFacesDrawInTheSelectColour)
{
    IPart* box = Box(L"Block", 0, 0, 0, 20, 20, 20);
    IPart* ball = Sphere(10, -25, 10, 6);
    ASSERT_TRUE(box && ball);
    drellix::Rasterizer raster(kWidth, kHeight, 2);
    CDraw3DDevice device(&raster);
    float select[3], boxColor[3];
    DrawingOf(box).GetSelectColor(select);
    DrawingOf(box).GetPartColor(boxColor);
    DrawingOf(ball);
    ASSERT_NE(Pack(select), Pack(boxColor));

    const CPos3D topCentre(10, 10, 20), sideCentre(20, 10, 10), ballCentre(10, -25, 10);
    DrawAll(raster, device, false);
    EXPECT_EQ(ColorAtModel(raster, device, topCentre), Pack(boxColor));

    DrawingOf(ball).Select();
    DrawAll(raster, device, false);
    EXPECT_EQ(ColorAtModel(raster, device, ballCentre), Pack(select));
    EXPECT_EQ(ColorAtModel(raster, device, topCentre), Pack(boxColor));

    // One face of the box: the top.
    int top = -1;
    std::vector<FaceHandle> faces;
    box->GetCurrentBody()->GetFaceHandles(faces);
    for (const FaceHandle& face : faces) {
        CPos3D root;
        CVec3D normal;
        if (face->GetPlane(root, normal) && normal.z() > 0.5)
            top = face->GetID();
    }
    DrawingOf(box).AddSelectedFace(top);
    DrawAll(raster, device, false);
    EXPECT_EQ(ColorAtModel(raster, device, topCentre), Pack(select));
    EXPECT_EQ(ColorAtModel(raster, device, sideCentre), Pack(boxColor));

    // Emphasised selection: the box has a selected face, so its other faces
    // fade while the selected one stays solid.
    m_context->SetAnythingSelected(true);
    m_context->SetEmphasizedSelection(true, 0.8f);
    DrawingOf(ball).Deselect();
    DrawingOf(box).AddHighlightedFace(top);
    DrawAll(raster, device, false);
    EXPECT_EQ(ColorAtModel(raster, device, topCentre), Pack(select));
    EXPECT_NE(ColorAtModel(raster, device, sideCentre), Pack(boxColor));
    EXPECT_LE(ChannelDistance(ColorAtModel(raster, device, sideCentre), 0), 255 / 4);

    // A pre-selected face shows in the highlight colour beside the selected one.
    float highlight[3];
    DrawingOf(box).GetHighlightColor(highlight);
    ASSERT_NE(Pack(highlight), Pack(select));
    int side = -1;
    for (const FaceHandle& face : faces) {
        CPos3D root;
        CVec3D normal;
        if (face->GetPlane(root, normal) && normal.x() > 0.5)
            side = face->GetID();
    }
    DrawingOf(box).ClearHighlightedFaces();
    DrawingOf(box).AddHighlightedFace(side);
    DrawAll(raster, device, false);
    EXPECT_EQ(ColorAtModel(raster, device, topCentre), Pack(select));
    const uint32_t sideColor = ColorAtModel(raster, device, sideCentre);
    EXPECT_LT(ChannelDistance(sideColor, Pack(highlight)), ChannelDistance(sideColor, Pack(boxColor)))
        << std::hex << sideColor << " " << Pack(highlight) << " " << Pack(boxColor);

    // Clearing the highlight of a part highlighted as a whole drops the
    // flag and the faces.
    DrawingOf(box).Highlight();
    DrawingOf(box).ClearHighlightedFaces();
    EXPECT_FALSE(DrawingOf(box).IsHighlighted());
}

TEST_F(PartDrawingTest, TransparentPartShowsWhatLiesBehindAndHiddenPartsNothing)
{
    IPart* box = Box(L"Front", 0, 0, 0, 20, 20, 20);
    IPart* ball = Sphere(-15, -15, -5, 5); // behind the top's centre, seen from (1, 1, 1)
    ASSERT_TRUE(box && ball);
    ASSERT_TRUE(SetAttribute(ball, [](CPart& p) { p.SetColor(255, 0, 0); }));
    ASSERT_TRUE(SetAttribute(box, [](CPart& p) { p.SetColor(0, 0, 255); }));
    DrawingOf(box);
    DrawingOf(ball);
    drellix::Rasterizer raster(kWidth, kHeight, 2);
    CDraw3DDevice device(&raster);
    const CPos3D topCentre(10, 10, 20);

    DrawAll(raster, device, false);
    EXPECT_EQ(ColorAtModel(raster, device, topCentre), 0xFF0000u); // blue box in front

    ASSERT_TRUE(SetAttribute(box, [](CPart& p) { p.SetTransparency(0.5); }));
    EXPECT_TRUE(DrawingOf(box).IsTransparent());
    DrawAll(raster, device, false);
    // Off the back edge that runs behind the top's centre.
    const uint32_t mixed = ColorAtModel(raster, device, CPos3D(12, 8, 20));
    // The front and back faces of the box at one half each over the red ball.
    EXPECT_LE(ChannelDistance(mixed, 0xBF0040u), 2) << std::hex << mixed;

    // A selected part is never transparent.
    DrawingOf(box).Select();
    EXPECT_FALSE(DrawingOf(box).IsTransparent());
    DrawingOf(box).Deselect();

    // The design wants the box faded: drawn at 0.9 whatever its own
    // transparency, until it is selected or highlighted.
    ASSERT_TRUE(SetAttribute(box, [](CPart& p) { p.SetTransparency(0); }));
    m_design->SetObjectFaded(box->GetID(), true);
    float faces = 0, selection = 0;
    EXPECT_FALSE(DrawingOf(box).ComputeTransparency(faces, selection, m_context.get()));
    EXPECT_FLOAT_EQ(faces, 0.9f);
    DrawAll(raster, device, false);
    // Two faces at 0.1 each over the red ball: 0.81 red, 0.19 blue.
    const uint32_t faded = ColorAtModel(raster, device, CPos3D(12, 8, 20));
    EXPECT_LE(ChannelDistance(faded, 0x3000CFu), 3) << std::hex << faded;
    DrawingOf(box).Highlight();
    EXPECT_FALSE(DrawingOf(box).ComputeTransparency(faces, selection, m_context.get()));
    EXPECT_FLOAT_EQ(faces, 0.0f);
    DrawingOf(box).Unhighlight();
    m_design->SetObjectFaded(box->GetID(), false);

    ASSERT_TRUE(SetAttribute(box, [](CPart& p) { p.SetFlags(p.GetFlags() | CPartAttributes::kInvisible); }));
    ASSERT_TRUE(SetAttribute(ball, [](CPart& p) { p.SetFlags(p.GetFlags() | CPartAttributes::kInvisible); }));
    DrawAll(raster, device, false);
    for (uint32_t c : raster.Colors())
        ASSERT_EQ(c, kBackground);
}

// ---- upkeep of the lists ---------------------------------------------------------------

TEST_F(PartDrawingTest, ListsAreBuiltOnceAndRebuiltOnlyForWhatChanged)
{
    IPart* a = Box(L"A", 0, 0, 0, 10, 10, 10);
    IPart* b = Box(L"B", 20, 0, 0, 10, 10, 10);
    ASSERT_TRUE(a && b);
    DrawingOf(a);
    DrawingOf(b);
    drellix::Rasterizer raster(kWidth, kHeight, 2);
    CDraw3DDevice device(&raster);
    DrawAll(raster, device, true);
    const int meshesA = DrawingOf(a).GetMeshBuildCount(), listsA = DrawingOf(a).GetListBuildCount();
    const int listsB = DrawingOf(b).GetListBuildCount();
    EXPECT_EQ(meshesA, 1);
    EXPECT_EQ(listsA, 3); // faces, wire, outline
    DrawAll(raster, device, true);
    EXPECT_EQ(DrawingOf(a).GetMeshBuildCount(), 1);
    EXPECT_EQ(DrawingOf(a).GetListBuildCount(), listsA);

    // Selecting the part as a whole changes colours only.
    DrawingOf(a).Select();
    DrawAll(raster, device, true);
    EXPECT_EQ(DrawingOf(a).GetListBuildCount(), listsA);

    // Selecting every face moves the face list instead of rebuilding it.
    DrawingOf(a).SelectAllFaces();
    DrawAll(raster, device, true);
    EXPECT_EQ(DrawingOf(a).GetListBuildCount(), listsA);
    DrawingOf(a).ClearSelectedFaces();

    // One face: the face lists of A are rebuilt, B keeps its lists.
    std::vector<FaceHandle> faces;
    a->GetCurrentBody()->GetFaceHandles(faces);
    DrawingOf(a).AddSelectedFace(faces.front()->GetID());
    DrawAll(raster, device, true);
    EXPECT_EQ(DrawingOf(a).GetListBuildCount(), listsA + 3); // faces, selected face, wire
    EXPECT_EQ(DrawingOf(b).GetListBuildCount(), listsB);
    EXPECT_EQ(DrawingOf(a).GetMeshBuildCount(), 1);

    // A changed part is faceted again after Invalidate, the other not.
    DrawingOf(a).Invalidate();
    DrawAll(raster, device, true);
    EXPECT_EQ(DrawingOf(a).GetMeshBuildCount(), 2);
    EXPECT_EQ(DrawingOf(b).GetMeshBuildCount(), 1);
}

TEST_F(PartDrawingTest, AVariableChangeRebuildsExactlyThePartsItChanged)
{
    m_design->SetVariable(L"h", Value(L"10mm", Units::kMillimeter));
    IPart* a = MakeBox(m_design, L"A", Mm(0), Mm(0), Mm(0), Value(L"h", Units::kMillimeter), Mm(10), Mm(10));
    IPart* b = Box(L"B", 0, 20, 0, 10, 10, 10);
    ASSERT_TRUE(a && b);
    DrawingOf(a);
    DrawingOf(b);
    drellix::Rasterizer raster(kWidth, kHeight, 2);
    CDraw3DDevice device(&raster);
    DrawAll(raster, device, true);
    const CPos3D farEndOfA(15, 5, 10);
    EXPECT_EQ(ColorAtModel(raster, device, farEndOfA), kBackground);
    const int listsB = DrawingOf(b).GetListBuildCount();

    ASSERT_TRUE(m_design->SetVariable(L"h", Value(L"20mm", Units::kMillimeter)));
    DrawAll(raster, device, true);
    EXPECT_EQ(DrawingOf(a).GetMeshBuildCount(), 2);
    EXPECT_EQ(DrawingOf(b).GetMeshBuildCount(), 1);
    EXPECT_EQ(DrawingOf(b).GetListBuildCount(), listsB);
    EXPECT_NE(ColorAtModel(raster, device, farEndOfA), kBackground);

    // Undo brings the old body back and the old picture with it.
    ASSERT_TRUE(m_design->Undo());
    DrawAll(raster, device, true);
    EXPECT_EQ(DrawingOf(a).GetMeshBuildCount(), 3);
    EXPECT_EQ(ColorAtModel(raster, device, farEndOfA), kBackground);
    EXPECT_EQ(DrawingOf(b).GetMeshBuildCount(), 1);
}

// ---- boxes -------------------------------------------------------------------------------

TEST_F(PartDrawingTest, BoxesOfPartsSelectionsAndClipPlanes)
{
    IPart* box = Box(L"Block", 0, 0, 0, 20, 10, 10);
    ASSERT_TRUE(box);
    CSolidraDrawing& drawing = DrawingOf(box);
    double low[3], high[3];
    ASSERT_TRUE(drawing.GetBoundingBox(low, high));
    EXPECT_NEAR(high[0] - low[0], 20, 1e-6);

    // A plane through the middle keeping x < 10; one that removes it all.
    m_context->SetClipPlanes({CClipPlane3DDefinition(CPos3D(10, 0, 0), CVec3D(-1, 0, 0))});
    ASSERT_TRUE(drawing.GetGlobalBoundingBox(low, high, m_context.get()));
    EXPECT_NEAR(high[0], 10, 1e-6);
    EXPECT_NEAR(low[0], 0, 1e-6);
    m_context->SetClipPlanes({CClipPlane3DDefinition(CPos3D(-5, 0, 0), CVec3D(-1, 0, 0))});
    EXPECT_FALSE(drawing.GetGlobalBoundingBox(low, high, m_context.get()));

    // Only stale face IDs selected: the empty (inverted) box, which adds
    // nothing to the boxes it is united with.
    drawing.AddSelectedFace(987654);
    EXPECT_TRUE(drawing.GetSelectionBoundingBox(low, high));
    for (int a = 0; a < 3; ++a) {
        EXPECT_EQ(low[a], DBL_MAX);
        EXPECT_EQ(high[a], -DBL_MAX);
    }
    std::vector<FaceHandle> faces;
    box->GetCurrentBody()->GetFaceHandles(faces);
    drawing.AddSelectedFace(faces.front()->GetID());
    EXPECT_TRUE(drawing.GetSelectionBoundingBox(low, high));
    EXPECT_LE(low[0], high[0]);

    EXPECT_EQ(drawing.GetSurfaceArea(m_instance), -1); // never cached
    drawing.Render(m_instance);
    EXPECT_NEAR(drawing.GetSurfaceArea(m_instance), 2 * (200 + 200 + 100), 1e-6); // mm2
}

// ---- snap data and plane classes ---------------------------------------------------------

// A box, a cylinder and a sphere, all reaching from z = 0 to z = 20.
TEST_F(PartDrawingTest, AClipPlaneThroughTheMiddleHalvesThePictureAndItsCapFillsTheCut)
{
    IPart* box = Box(L"Block", 0, 0, 0, 20, 20, 20);
    IPart* drum = Cylinder(32, 10, 0, 6, 20);
    IPart* ball = Sphere(10, 34, 10, 10);
    ASSERT_TRUE(box && drum && ball);
    for (IPart* part : {box, drum, ball})
        DrawingOf(part);
    m_centre = CPos3D(18, 18, 10);
    m_half = 36;
    // The lower half is kept.
    CClipPlane3DDefinition middle(CPos3D(0, 0, 10), CVec3D(0, 0, -1));
    middle.SetPlaneID(7001);
    const auto draw = [&](drellix::Rasterizer& raster, CDraw3DDevice& device, const double back[3],
                          const std::vector<CClipPlane3DDefinition>& planes) {
        m_context->SetClipPlanes(planes);
        DrawAll(raster, device, true, true, back);
    };
    const auto covered = [](drellix::Rasterizer& raster) {
        int n = 0;
        for (uint32_t c : raster.Colors())
            n += c != kBackground;
        return n;
    };

    // From the front (the plane edge-on) the kept half covers half the pixels.
    const double front[3] = {0, -1, 0};
    drellix::Rasterizer raster(kWidth, kHeight, 2);
    CDraw3DDevice device(&raster);
    draw(raster, device, front, {});
    const int whole = covered(raster);
    draw(raster, device, front, {middle});
    const int half = covered(raster);
    EXPECT_NEAR(half, whole / 2.0, whole * 0.03) << whole;

    // Seen from above at an angle, the cut of the box shows its cap in the
    // lit display colour of a face turned up, as a box of half the height
    // shows its top; without the cap one looks into the box.
    const double s = 1 / std::sqrt(3.0);
    const double above[3] = {s, s, s};
    draw(raster, device, above, {middle});
    std::string error;
    EXPECT_TRUE(raster.WritePng((m_folder / "capped.png").string(), &error)) << error;
    const CPos3D cutCentre(10, 10, 10);
    const uint32_t capped = ColorAtModel(raster, device, cutCentre);
    EXPECT_TRUE(DrawingOf(box).HasCap(7001));
    EXPECT_TRUE(DrawingOf(ball).HasCap(7001));

    CClipPlane3DDefinition uncapped = middle;
    uncapped.SetShowCap(false);
    draw(raster, device, above, {uncapped});
    EXPECT_NE(ColorAtModel(raster, device, cutCentre), capped) << "the inside of the box";

    m_drawings.clear();
    IPart* lower = Box(L"Lower", 0, 0, 0, 20, 20, 10);
    ASSERT_TRUE(lower);
    DrawingOf(lower);
    draw(raster, device, above, {});
    EXPECT_LE(ChannelDistance(ColorAtModel(raster, device, cutCentre), capped), 1);
}

TEST_F(PartDrawingTest, SnapCentresAndPlaneClasses)
{
    IPart* box = Box(L"Block", 0, 0, 0, 20, 10, 10);
    IPart* can = Cylinder(40, 0, 0, 5, 10);
    IPart* sheet = nullptr;
    RunModelCommand(m_design, L"CreateRectangle", [&](CSolidraManager&) {
        CRectangleParameters p(Manager(), Manager()->GetModelUnits());
        p.SetValues(Mm(0), Mm(30), Mm(0), Mm(5), Mm(5), 2);
        p.SetIsCovered(true);
        sheet = Manager()->GetGeomOperationsManager()->CreateRectangle(p);
        return sheet != nullptr;
    });
    ASSERT_TRUE(box && can && sheet);
    struct Case {
        IPart* part;
        size_t faceCentres, arcCentres;
        int planeClass;
    };
    for (const Case& c : {Case{box, 6, 0, 2}, Case{can, 2, 2, 2}, Case{sheet, 1, 0, 0}}) {
        CSolidraDrawing& drawing = DrawingOf(c.part);
        std::map<int, CPos3D> centres{{-1, CPos3D()}};
        {
            AssertCapture capture; // not cached: reported, and the output left alone
            drawing.GetFaceCentres(m_instance, centres);
            EXPECT_TRUE(capture.Contains("DoesBodyExistForDesign(m_iBody, iDesign) == true"));
        }
        EXPECT_EQ(centres.size(), 1u);
        drawing.Render(m_instance);
        drawing.GetFaceCentres(m_instance, centres);
        EXPECT_EQ(centres.size(), c.faceCentres) << c.part->GetName().ToUtf8();
        drawing.GetArcCentres(m_instance, centres);
        EXPECT_EQ(centres.size(), c.arcCentres) << c.part->GetName().ToUtf8();
        EXPECT_EQ(drawing.GetPlaneClass(m_instance), c.planeClass) << c.part->GetName().ToUtf8();
        EXPECT_TRUE(drawing.IsVisibleInDesign(m_instance)); // the 3D modeler shows everything
    }
    std::map<int, CPos3D> centres;
    DrawingOf(can).GetArcCentres(m_instance, centres);
    for (const auto& [edge, centre] : centres)
        EXPECT_NEAR(std::hypot(centre.x() - 40, centre.y()), 0, 1e-9);
}

// ---- view highlight ---------------------------------------------------------------------

// A view manager's answers over the test's drawings.
class HighlightHost : public IViewHighlightHost {
public:
    HighlightHost(IDraw3DDevice* device, IDesignInstance* design, CSolidraDrawing& drawing, IPart* part)
        : m_device(device), m_design(design), m_drawing(drawing), m_part(part) {}
    IDraw3DDevice* GetDrawDevice() override { return m_device; }
    IDesignInstance* GetViewDesign() override { return m_design; }
    bool IsPartShown(int partID) override { return partID == m_part->GetID(); }
    void GetPartOutline(int, IDesignInstance* design, CPolylinelist& lines) override
    {
        m_drawing.GetPolylines(design, lines, false);
    }
    void GetFaceOutline(int faceID, IDesignInstance* design, CPolylinelist& lines) override
    {
        std::vector<FaceHandle> faces;
        m_part->GetCurrentBody()->GetFaceHandles(faces);
        for (const FaceHandle& face : faces) {
            if (face->GetID() != faceID)
                continue;
            std::vector<EdgeHandle> edges;
            face->GetEdgeHandles(edges);
            for (const EdgeHandle& edge : edges) {
                lines.push_back(new CPolyline);
                m_drawing.GetEdgePolyline(edge->GetID(), design, *lines.back());
            }
        }
    }
    void GetEdgePolyline(int edgeID, CPolyline& line) override { m_drawing.GetEdgePolyline(edgeID, m_design, line); }
    bool GetVertexPosition(int, CPos3D&) override { return false; }
    int GetBodyIDOf(int, int) override { return m_part->GetID(); }
    void GetHighlightXorColor(int, float color[3]) override
    {
        color[0] = 1, color[1] = 1, color[2] = 0;
    }

private:
    IDraw3DDevice* m_device;
    IDesignInstance* m_design;
    CSolidraDrawing& m_drawing;
    IPart* m_part;
};

TEST_F(PartDrawingTest, ViewHighlightComesOffLeavingThePictureAsItWas)
{
    IPart* box = Box(L"Block", 0, 0, 0, 20, 20, 20);
    ASSERT_TRUE(box);
    CSolidraDrawing& drawing = DrawingOf(box);
    drellix::Rasterizer raster(kWidth, kHeight, 2);
    CDraw3DDevice device(&raster);
    DrawAll(raster, device, true);
    const std::vector<uint32_t> picture = raster.Colors();

    HighlightHost host(&device, m_instance, drawing, box);
    CViewHighlight highlight(&host);
    std::vector<FaceHandle> faces;
    box->GetCurrentBody()->GetFaceHandles(faces);
    CEntityIDList face;
    face.AddFace(faces.front()->GetID());
    highlight.SetHighlighted(face);
    raster.Finish();
    const std::vector<uint32_t> shown = raster.Colors();
    size_t changed = 0;
    for (size_t i = 0; i < picture.size(); ++i)
        changed += picture[i] != shown[i];
    EXPECT_GT(changed, 100u);

    // The same face again: the first overlay goes before the second comes.
    highlight.SetHighlighted(face);
    raster.Finish();
    EXPECT_EQ(raster.Colors(), shown);

    highlight.Hide();
    raster.Finish();
    EXPECT_EQ(raster.Colors(), picture);
    highlight.Hide();
    raster.Finish();
    EXPECT_EQ(raster.Colors(), picture);

    // The whole part and one of its edges: one list, drawn and taken off.
    CEntityIDList both;
    both.AddBody(box->GetID());
    both.AddEdge(drawing.GetBodyMesh(m_instance)->GetEdgeNodesMap().begin()->first);
    highlight.SetHighlighted(both);
    raster.Finish();
    EXPECT_NE(raster.Colors(), picture);
    highlight.MarkHidden();
    highlight.Hide(); // marked hidden: nothing is drawn
    raster.Finish();
    EXPECT_NE(raster.Colors(), picture);
}

// ---- export ------------------------------------------------------------------------------

TEST_F(PartDrawingTest, ExportPacksTheFacesThatAreNotSelected)
{
    IPart* box = Box(L"Block", 0, 0, 0, 20, 10, 10);
    ASSERT_TRUE(box);
    CSolidraDrawing& drawing = DrawingOf(box);
    std::string packed;
    ASSERT_TRUE(drawing.ExportToCOMDrawing(packed, m_context.get(), nullptr));
    EXPECT_NE(packed.find("GeometryCOMDrawing"), std::string::npos);
    EXPECT_NE(packed.find("Block"), std::string::npos);
    EXPECT_NE(packed.find("ObjectType = 2"), std::string::npos) << packed.substr(0, 400);

    // One face selected: it is left out; every face selected: nothing to pack.
    std::vector<FaceHandle> faces;
    box->GetCurrentBody()->GetFaceHandles(faces);
    drawing.AddSelectedFace(faces.front()->GetID());
    std::string again;
    ASSERT_TRUE(drawing.ExportToCOMDrawing(again, m_context.get(), nullptr));
    EXPECT_LT(again.size(), packed.size());
    drawing.SelectAllFaces();
    ASSERT_TRUE(drawing.AreAllFacesSelected());
    EXPECT_FALSE(drawing.ExportToCOMDrawing(again, m_context.get(), nullptr));
    drawing.ClearSelectedFaces();
    ASSERT_TRUE(drawing.ExportToCOMDrawing(again, m_context.get(), nullptr));
    EXPECT_EQ(again, packed);

    // A wireframe view exports the solid as a wire object.
    m_context->SetRenderMode(0);
    ASSERT_TRUE(drawing.ExportToCOMDrawing(again, m_context.get(), nullptr));
    EXPECT_NE(again.find("ObjectType = 0"), std::string::npos);

    // A part that is gone exports nothing.
    CSolidraDrawing gone(987654, m_hub);
    EXPECT_FALSE(gone.ExportToCOMDrawing(again, m_context.get(), nullptr));
}

} // namespace
