/*
 * Turns a body into nodes and triangles in stages. BRepMesh facets the shape, then MeshFace and
 * FreeEdges collect pending nodes so that faces meeting at an edge or vertex use the same ones,
 * and last Run has the factory make the nodes and triangles. Until then a node is known by its
 * position in m_pending, which also indexes m_normals and the array of made nodes. Faces must go
 * before free edges, since an edge counts as free when no face has recorded nodes for it.
 */
#include "BodyFaceter.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include <BRepAdaptor_Curve.hxx>
#include <BRepAdaptor_Surface.hxx>
#include <BRepBndLib.hxx>
#include <BRepLProp_SLProps.hxx>
#include <BRepMesh_IncrementalMesh.hxx>
#include <BRep_Tool.hxx>
#include <Bnd_Box.hxx>
#include <GCPnts_TangentialDeflection.hxx>
#include <Poly_PolygonOnTriangulation.hxx>
#include <Poly_Triangulation.hxx>
#include <TopExp.hxx>
#include <TopExp_Explorer.hxx>
#include <TopLoc_Location.hxx>
#include <TopoDS.hxx>

#include "BrixelBody.h"
#include "BrixelEntity.h"
#include "geomkernel/BasicBodyMesh.h"

namespace brixel {

// An infinite or NaN tolerance is treated as unset. The box is measured from the geometry, not
// from a triangulation the shape may already carry, so an earlier faceting does not change it. A
// diagonal of 100 gives a deflection of 0.2, and kModelingTolerance is the floor.
double FacetingDeflection(const TopoDS_Shape& shape, double surfaceTolerance)
{
    if (surfaceTolerance > 0 && std::isfinite(surfaceTolerance))
        return std::max(surfaceTolerance, kModelingTolerance);
    Bnd_Box box;
    BRepBndLib::Add(shape, box, false);
    if (box.IsVoid())
        return 1e-3;
    const double diagonal = std::sqrt(box.SquareExtent());
    return std::max(diagonal * 2e-3, kModelingTolerance);
}

double FacetingAngle(double normalTolerance)
{
    const double angle =
        (normalTolerance > 0 && std::isfinite(normalTolerance) ? normalTolerance : 15.0) * M_PI / 180.0;
    return std::clamp(angle, 0.5 * M_PI / 180.0, 0.5 * M_PI);
}

namespace {

// One node of the mesh being built, before the factory makes it.
struct PendingNode {
    int kind = 0; // CBasicMeshNode::NodeKind
    int entityID = id::invalidID;
    gp_Pnt position;
};

// Holds the state of one faceting. Its lists are never emptied, so an object serves a single Run,
// and it keeps references, so body, factory and mesh must outlive it.
class Faceter {
public:
    Faceter(const CBrixelBody& body, CBasicBodyMeshFactory& factory, CBasicBodyMesh& mesh)
        : m_body(body), m_topology(body.Topology()), m_factory(factory), m_mesh(mesh)
    {
    }

    bool Run(double surfaceTolerance, double normalTolerance);

private:
    id::ID EntityIDOf(int kind, const TopoDS_Shape& s) const
    {
        return m_body.EntityID(kind, m_topology.IndexOf(kind, s));
    }
    int NewNode(int kind, int entityID, const gp_Pnt& p)
    {
        m_pending.push_back(PendingNode{kind, entityID, p});
        return static_cast<int>(m_pending.size()) - 1;
    }
    int VertexNode(const TopoDS_Vertex& v);
    // Nodes of an edge's discretisation in the face, in the polygon's order.
    bool EdgeNodes(const TopoDS_Edge& edge, const gp_Pnt* facePoints, const Handle(Poly_PolygonOnTriangulation)& polygon,
                   const TopLoc_Location& loc, std::vector<int>& nodes);
    void MeshFace(const TopoDS_Face& face);
    void FreeEdges(double deflection, double angle);
    void SetNormal(int node, int faceID, const gp_Dir& normal);
    void SetEdgeParameters();

    const CBrixelBody& m_body;
    const BodyTopology& m_topology;
    CBasicBodyMeshFactory& m_factory;
    CBasicBodyMesh& m_mesh;

    std::vector<PendingNode> m_pending;
    std::map<int, int> m_vertexNodes;              // vertex position -> node
    // The first face that reaches an edge makes its entry, and later faces and the edge parameters
    // go by that node order.
    std::map<int, std::vector<int>> m_edgeNodes;   // edge position -> nodes along it (ends are vertex nodes)
    std::vector<std::map<int, gp_Dir>> m_normals;  // per node: face ID -> normal
    struct FaceTriangles {
        int faceID;
        std::vector<std::array<int, 3>> triangles;
    };
    std::vector<FaceTriangles> m_faces;
};

// The node is made at the first request and shared by the edges and faces that come to the vertex
// later, which joins their triangles there.
int Faceter::VertexNode(const TopoDS_Vertex& v)
{
    const int index = m_topology.IndexOf(kVertexKind, v);
    auto it = m_vertexNodes.find(index);
    if (it != m_vertexNodes.end())
        return it->second;
    const int node = NewNode(CBasicMeshNode::kOnVertex, m_body.EntityID(kVertexKind, index), BRep_Tool::Pnt(v));
    m_vertexNodes[index] = node;
    return node;
}

// Fills nodes with one mesh node for each polygon entry. The first face to reach an edge creates
// the nodes between its ends and later faces get the same ones, so no second row appears along a
// shared edge. After false the caller lets those points become face nodes.
bool Faceter::EdgeNodes(const TopoDS_Edge& edge, const gp_Pnt* facePoints,
                        const Handle(Poly_PolygonOnTriangulation)& polygon, const TopLoc_Location&,
                        std::vector<int>& nodes)
{
    const TColStd_Array1OfInteger& ids = polygon->Nodes();
    const int n = ids.Length();
    nodes.assign(static_cast<size_t>(n), -1);
    TopoDS_Vertex v1, v2;
    // Taken forward, the edge has v1 at the start of its curve whichever way the face uses it,
    // which matches the order of the polygon.
    TopExp::Vertices(TopoDS::Edge(edge.Oriented(TopAbs_FORWARD)), v1, v2);
    if (BRep_Tool::Degenerated(edge)) {
        // A degenerated edge, such as the pole of a sphere, has no length: its polygon points all
        // become the one vertex node, and it gets no entry in m_edgeNodes.
        const int pole = v1.IsNull() ? -1 : VertexNode(v1);
        std::fill(nodes.begin(), nodes.end(), pole);
        return pole >= 0;
    }
    const int index = m_topology.IndexOf(kEdgeKind, edge);
    if (index < 0)
        return false;
    const int first = v1.IsNull() ? -1 : VertexNode(v1);
    const int last = v2.IsNull() ? first : VertexNode(v2);
    auto known = m_edgeNodes.find(index);
    if (known == m_edgeNodes.end()) {
        std::vector<int> along(static_cast<size_t>(n));
        along.front() = first;
        along.back() = last;
        const id::ID edgeID = m_body.EntityID(kEdgeKind, index);
        for (int k = 1; k < n - 1; ++k)
            along[static_cast<size_t>(k)] =
                NewNode(CBasicMeshNode::kOnEdge, edgeID, facePoints[ids(ids.Lower() + k)]);
        known = m_edgeNodes.emplace(index, std::move(along)).first;
    }
    const std::vector<int>& along = known->second;
    // Equal counts are taken as the same discretisation, place by place, without comparing
    // positions.
    if (static_cast<int>(along.size()) == n) {
        nodes = along;
        return true;
    }
    // The other face discretised the edge differently: match by position.
    for (int k = 0; k < n; ++k) {
        const gp_Pnt& p = facePoints[ids(ids.Lower() + k)];
        int best = along.front();
        double bestDistance = 1e300;
        // The candidates are the nodes the edge already has, so no new ones arise. Several points
        // may land on one node, as 9 points on 5 nodes must; MeshFace drops the triangles that
        // collapse by this.
        for (int node : along) {
            const double d = m_pending[static_cast<size_t>(node)].position.SquareDistance(p);
            if (d < bestDistance) {
                bestDistance = d;
                best = node;
            }
        }
        nodes[static_cast<size_t>(k)] = best;
    }
    return true;
}

// A node keeps the first normal it gets for a face ID, as where a seam brings two triangulation
// points to one node. An edge node takes normals for at most two face IDs and a face node for one;
// a vertex node has no limit.
void Faceter::SetNormal(int node, int faceID, const gp_Dir& normal)
{
    if (static_cast<size_t>(node) >= m_normals.size())
        m_normals.resize(m_pending.size());
    auto& normals = m_normals[static_cast<size_t>(node)];
    if (normals.count(faceID))
        return;
    if (m_pending[static_cast<size_t>(node)].kind == CBasicMeshNode::kOnEdge && normals.size() >= 2)
        return;
    if (m_pending[static_cast<size_t>(node)].kind == CBasicMeshNode::kOnFace && !normals.empty())
        return;
    normals.emplace(faceID, normal);
}

void Faceter::MeshFace(const TopoDS_Face& face)
{
    TopLoc_Location loc;
    Handle(Poly_Triangulation) tri = BRep_Tool::Triangulation(face, loc);
    if (tri.IsNull() || tri->NbTriangles() == 0)
        return;
    const int faceID = EntityIDOf(kFaceKind, face);
    const int nbNodes = tri->NbNodes();
    // Triangulation nodes are numbered from 1, so entry 0 stays unused here and in local. The
    // triangulation is stored without the face's location, hence the transformation.
    std::vector<gp_Pnt> points(static_cast<size_t>(nbNodes) + 1);
    const gp_Trsf trsf = loc.Transformation();
    for (int i = 1; i <= nbNodes; ++i)
        points[static_cast<size_t>(i)] = tri->Node(i).Transformed(trsf);

    // Triangulation node -> mesh node: edge and vertex nodes first, the rest on the face.
    std::vector<int> local(static_cast<size_t>(nbNodes) + 1, -1);
    for (TopExp_Explorer ex(face, TopAbs_EDGE); ex.More(); ex.Next()) {
        const TopoDS_Edge& edge = TopoDS::Edge(ex.Current());
        Handle(Poly_PolygonOnTriangulation) polygon = BRep_Tool::PolygonOnTriangulation(edge, tri, loc);
        if (polygon.IsNull())
            continue;
        std::vector<int> nodes;
        if (!EdgeNodes(edge, points.data(), polygon, loc, nodes))
            continue;
        const TColStd_Array1OfInteger& ids = polygon->Nodes();
        for (int k = 0; k < ids.Length(); ++k) {
            const int t = ids(ids.Lower() + k);
            if (t >= 1 && t <= nbNodes && nodes[static_cast<size_t>(k)] >= 0)
                local[static_cast<size_t>(t)] = nodes[static_cast<size_t>(k)];
        }
    }
    // What no edge claimed becomes a face node. Done before the edges, this would give border
    // points nodes of their own and split the mesh from its neighbours.
    for (int i = 1; i <= nbNodes; ++i)
        if (local[static_cast<size_t>(i)] < 0)
            local[static_cast<size_t>(i)] = NewNode(CBasicMeshNode::kOnFace, faceID, points[static_cast<size_t>(i)]);
    m_normals.resize(m_pending.size());

    // Normals of the face at every node it uses.
    const bool reversed = face.Orientation() == TopAbs_REVERSED;
    BRepAdaptor_Surface surface(face);
    std::vector<gp_Vec> triangleSum(static_cast<size_t>(nbNodes) + 1, gp_Vec(0, 0, 0));
    FaceTriangles run{faceID, {}};
    for (int t = 1; t <= tri->NbTriangles(); ++t) {
        int a, b, c;
        tri->Triangle(t).Get(a, b, c);
        // A reversed face looks against its surface normal; swapping two corners turns the
        // winding, and with it the cross product below, to the face's own side.
        if (reversed)
            std::swap(b, c);
        if (a < 1 || b < 1 || c < 1 || a > nbNodes || b > nbNodes || c > nbNodes)
            continue;
        // The cross product is twice the triangle's area long, so larger triangles weigh more in
        // the sum that serves as normal when the surface gives none.
        gp_Vec n = gp_Vec(points[static_cast<size_t>(a)], points[static_cast<size_t>(b)])
                       .Crossed(gp_Vec(points[static_cast<size_t>(a)], points[static_cast<size_t>(c)]));
        for (int v : {a, b, c})
            triangleSum[static_cast<size_t>(v)] += n;
        const int ga = local[static_cast<size_t>(a)], gb = local[static_cast<size_t>(b)],
                  gc = local[static_cast<size_t>(c)];
        // Triangles that collapse onto a pole (two corners on one node) cover nothing.
        if (ga == gb || gb == gc || ga == gc)
            continue;
        run.triangles.push_back({ga, gb, gc});
    }
    for (int i = 1; i <= nbNodes; ++i) {
        gp_Dir normal;
        bool have = false;
        // The surface's own normal is preferred. Where it is undefined, as at a cone's apex, the
        // triangle sum stands in; that needs no reversal, since the corners were already swapped.
        if (tri->HasUVNodes()) {
            gp_Pnt2d uv = tri->UVNode(i);
            BRepLProp_SLProps props(surface, uv.X(), uv.Y(), 1, kModelingTolerance);
            if (props.IsNormalDefined()) {
                normal = props.Normal();
                if (reversed)
                    normal.Reverse();
                have = true;
            }
        }
        if (!have) {
            const gp_Vec& sum = triangleSum[static_cast<size_t>(i)];
            // A point whose triangles have no area, or that no triangle uses, gets no normal:
            // gp_Dir throws on a zero vector.
            if (sum.Magnitude() <= 1e-300)
                continue;
            normal = gp_Dir(sum);
        }
        SetNormal(local[static_cast<size_t>(i)], faceID, normal);
    }
    if (!run.triangles.empty())
        m_faces.push_back(std::move(run));
}

// Covers the edges no face recorded, such as those of a wire body, and then gives a node to
// vertices that still have none.
void Faceter::FreeEdges(double deflection, double angle)
{
    for (int i = 0; i < m_topology.Count(kEdgeKind); ++i) {
        if (m_edgeNodes.count(i))
            continue;
        const TopoDS_Edge edge = TopoDS::Edge(m_topology.Entity(kEdgeKind, i).Oriented(TopAbs_FORWARD));
        TopoDS_Vertex v1, v2;
        TopExp::Vertices(edge, v1, v2);
        BRepAdaptor_Curve curve(edge);
        // At least 2 points are asked for, so a straight edge yields just its ends. The sampler
        // counts from 1: along[k] is Value(k + 1).
        GCPnts_TangentialDeflection sampler(curve, angle, deflection, 2);
        const int n = sampler.NbPoints();
        if (n < 2)
            continue;
        std::vector<int> along(static_cast<size_t>(n));
        along.front() = v1.IsNull() ? NewNode(CBasicMeshNode::kOnVertex, id::invalidID, sampler.Value(1)) : VertexNode(v1);
        along.back() = v2.IsNull() ? along.front() : VertexNode(v2);
        const id::ID edgeID = m_body.EntityID(kEdgeKind, i);
        for (int k = 1; k < n - 1; ++k)
            along[static_cast<size_t>(k)] = NewNode(CBasicMeshNode::kOnEdge, edgeID, sampler.Value(k + 1));
        m_edgeNodes.emplace(i, std::move(along));
    }
    for (int i = 0; i < m_topology.Count(kVertexKind); ++i)
        VertexNode(TopoDS::Vertex(m_topology.Entity(kVertexKind, i)));
    m_normals.resize(m_pending.size());
}

bool Faceter::Run(double surfaceTolerance, double normalTolerance)
{
    const TopoDS_Shape& shape = m_body.Shape();
    const double deflection = FacetingDeflection(shape, surfaceTolerance);
    const double angle = FacetingAngle(normalTolerance);
    if (m_topology.Count(kFaceKind) > 0) {
        // The mesher stores its result in the shape itself, from where MeshFace reads it. The
        // deflection is absolute, not relative to edge size, and the work is not run in parallel.
        BRepMesh_IncrementalMesh mesher(shape, deflection, Standard_False, angle, Standard_False);
        if (!mesher.IsDone())
            return false;
        for (int i = 0; i < m_topology.Count(kFaceKind); ++i) {
            const TopoDS_Face face = TopoDS::Face(m_topology.Entity(kFaceKind, i));
            MeshFace(face);
        }
    }
    FreeEdges(deflection, angle);

    // Make the nodes through the factory, in position order.
    const int total = static_cast<int>(m_pending.size());
    std::vector<CBasicMeshNode*> made(m_pending.size(), nullptr);
    m_mesh.SetNumGlobalNodes(static_cast<int>(m_mesh.GetNodes().size()) + total);
    const int base = static_cast<int>(m_mesh.GetNodes().size());
    for (int i = 0; i < total; ++i) {
        const PendingNode& p = m_pending[static_cast<size_t>(i)];
        CBasicMeshNode* node = nullptr;
        if (p.kind == CBasicMeshNode::kOnVertex)
            node = m_factory.CreateNodeOnVertex(p.entityID, p.position.X(), p.position.Y(), p.position.Z());
        else if (p.kind == CBasicMeshNode::kOnEdge)
            node = m_factory.CreateNodeOnEdge(p.entityID, p.position.X(), p.position.Y(), p.position.Z());
        else
            node = m_factory.CreateNodeOnFace(p.entityID, p.position.X(), p.position.Y(), p.position.Z());
        // Nodes already added stay in the mesh when this fails, so after false the caller holds a
        // partly filled one.
        if (!node)
            return false;
        for (const auto& [faceID, n] : m_normals[static_cast<size_t>(i)])
            node->SetNormal(faceID, n.X(), n.Y(), n.Z());
        m_mesh.AddNode(base + i, node);
        made[static_cast<size_t>(i)] = node;
    }

    // Parameters along the edges: 0 at the start, 1 at the end, the nodes
    // between by their place along the edge.
    for (const auto& [edgeIndex, along] : m_edgeNodes) {
        const id::ID edgeID = m_body.EntityID(kEdgeKind, edgeIndex);
        // With 5 nodes last is 4 and the parameters are 0, 0.25, 0.5, 0.75 and 1: they go by
        // count, not by arc length. A lone node gets the divisor 1 to avoid 0 / 0.
        const size_t last = along.size() > 1 ? along.size() - 1 : 1;
        for (size_t k = 0; k < along.size(); ++k)
            if (auto* edgeNode = dynamic_cast<CBasicMeshNodeOnEdge*>(made[static_cast<size_t>(along[k])]))
                edgeNode->SetTPar(double(k) / double(last));
        const int ends[2] = {along.front(), along.back()};
        for (int e = 0; e < 2; ++e) {
            auto* vertexNode = dynamic_cast<CBasicMeshNodeOnVertex*>(made[static_cast<size_t>(ends[e])]);
            // On a closed edge both ends are one node; the test lets the start's 0 stand instead
            // of setting 1 over it.
            if (vertexNode && vertexNode->mEdgeIDTParMap.count(edgeID) == 0)
                vertexNode->SetEdgeParameter(edgeID, e == 0 ? 0.0 : 1.0);
        }
    }

    // Triangles, one run per face ID (faces sharing an ID share the run).
    std::vector<int> order;
    // order keeps the IDs as first met, which the map alone would sort. Faces with IDs 7, 3, 7
    // give the run of 7, with the triangles of both its faces, and then that of 3.
    std::map<int, std::vector<const FaceTriangles*>> byID;
    for (const FaceTriangles& f : m_faces) {
        if (byID.count(f.faceID) == 0)
            order.push_back(f.faceID);
        byID[f.faceID].push_back(&f);
    }
    size_t count = 0;
    for (const FaceTriangles& f : m_faces)
        count += f.triangles.size();
    std::vector<CBasicMeshTriangle*>& triangles = m_mesh.GetTriangles();
    const size_t first = triangles.size();
    m_factory.CreateTriangles(triangles, static_cast<int>(count));
    if (triangles.size() != first + count)
        return false;
    size_t next = first;
    for (int faceID : order) {
        const size_t runStart = next;
        for (const FaceTriangles* f : byID[faceID])
            for (const auto& t : f->triangles)
                triangles[next++]->SetNodes(made[static_cast<size_t>(t[0])], made[static_cast<size_t>(t[1])],
                                            made[static_cast<size_t>(t[2])]);
        // The run's end is inclusive: 12 triangles from position 0 go in as 0 to 11.
        m_mesh.AddFaceTriangles(faceID, static_cast<int>(runStart), static_cast<int>(next) - 1);
    }
    return true;
}

} // namespace

bool FacetBody(const CBrixelBody& body, CBasicBodyMeshFactory& factory, CBasicBodyMesh& mesh, double surfaceTolerance,
               double normalTolerance)
{
    Faceter faceter(body, factory, mesh);
    return faceter.Run(surfaceTolerance, normalTolerance);
}

} // namespace brixel
