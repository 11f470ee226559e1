#pragma once
// Edge meshing: one layer of quadrilateral elements along the boundary of a
// planar triangle mesh (bsm_mesh::EdgeMesh).
//
// Every boundary point gets a normal point at distance ielt inside the mesh;
// each boundary edge, its end points and their normal points form a
// rectangle that replaces the triangles covering it. Convex corners get no
// normal point but extra boundary points at a distance from the corner,
// concave corners get two normal points, and boundary points too close to a
// corner get none.
//
// The run keeps its records in an EdgeMeshRun: the point records by point id
// (an ordered map whose index operation adds the default record), the corner
// list, the first and second normal-point maps, the candidate normal points
// (held until the run ends), a working point octree with every mesh point and
// every candidate placed so far, and the points that rectangle issuing left
// without elements, which the run unissues when it ends. Two paths share the
// boundary list, the corner analysis and the normal points: the default one
// (bsm_edgemeshing, rectangles over imprinted and flooded regions) and an
// older one (bsm_preproc, rectangles over a few fixed local configurations),
// chosen by the environment switch UseOldApproachForEdgeMeshing.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "bsmmesh/bsm_mesh.h"

// The boundary record of one mesh point.
struct EdgeMeshPointInfo {
    static constexpr int32_t kNone = -100;
    int32_t first = kNone;  // first boundary neighbour's id
    int32_t second = kNone; // second boundary neighbour's id
    bool corner = false;    // not on the straight line between its neighbours
    bool concave = false;   // the corner's inner angle exceeds pi
    bool visited = false;   // reached by the corner-to-corner walk
    bool insertNormal = true;
    double reach = 0.0; // |ielt / tan(theta/2)| of a corner
    bool HasTwoNeighbours() const { return first != kNone && second != kNone; }
    // The neighbour that is not `other` (the second when `other` is neither).
    int32_t OtherNeighbour(int32_t other) const { return first == other ? second : (second == other ? first : kNone); }
    bool HasNeighbour(int32_t id) const { return id != kNone && (first == id || second == id); }
};

using EdgeMeshInfoMap = std::map<int32_t, EdgeMeshPointInfo>;
// Boundary point id to its normal point (a candidate or a mesh point), or null.
using EdgeMeshNormalMap = std::map<int32_t, bsm_point*>;

class EdgeMeshRun {
public:
    EdgeMeshRun(bsm_mesh* mesh, double ielt, bsm_facet* facet);
    // Unissues the orphaned points (see above) and drops the candidates.
    ~EdgeMeshRun();
    EdgeMeshRun(const EdgeMeshRun&) = delete;
    EdgeMeshRun& operator=(const EdgeMeshRun&) = delete;

    bool Aborted() const;
    // The mesh point of an id known to the run, or null.
    bsm_point* Point(int32_t id) const;
    void Track(bsm_point* p);
    EdgeMeshPointInfo& Info(int32_t id) { return info[id]; }
    EdgeMeshPointInfo& Info(const bsm_point* p) { return info[p->id]; }
    // A new candidate point, held by the run.
    bsm_point* NewCandidate(const bsm_pos& position);
    // The octree point nearest to the position, or null.
    bsm_point* NearestInTree(const bsm_pos& position) const;
    void AddToTree(bsm_point* p);
    // Calls visit(point, neighbour id) for each boundary point with two
    // neighbours (mesh point order) and each of its neighbours in slot order;
    // false when the caller asks to stop or visit answers false.
    template <class Visit>
    bool ForEachBoundaryPair(Visit visit);

    bsm_mesh* mesh;
    double ielt;
    bsm_facet* facet;
    EdgeMeshInfoMap info;
    EdgeMeshNormalMap first;
    EdgeMeshNormalMap second;
    std::vector<int32_t> corners;
    std::unique_ptr<bsm_point_tree> tree;
    std::vector<bsm::refptr<bsm_point>> candidates;
    std::vector<bsm::refptr<bsm_point>> orphans;
    // When false the orphans stay in the mesh (the older path has none).
    bool unissueOrphans = true;

private:
    std::map<int32_t, bsm_point*> m_points;
};

template <class Visit>
bool EdgeMeshRun::ForEachBoundaryPair(Visit visit)
{
    for (bsm_point* p = mesh->FirstPoint(); p; p = mesh->NextPoint(p)) {
        const EdgeMeshPointInfo rec = Info(p);
        if (!rec.HasTwoNeighbours())
            continue;
        for (int32_t neighbour : {rec.first, rec.second}) {
            if (Aborted() || !visit(p, neighbour))
                return false;
        }
    }
    return true;
}

// The newer path: EdgeMeshFacet runs the collection, the insertion and the
// conversion below.
bool EdgeMeshFacet(bsm_mesh* mesh, double belt, double ielt, bsm_facet* facet);

namespace bsm_edgemeshing {
// A candidate x and an existing point y are too close for the tolerance t
// when their squared distance is at least MinD squared and below t squared.
bool TooClose(const bsm_pos& x, const bsm_pos& y, double t);
bool CollectNormalPoints(EdgeMeshRun& run);
bool BuildBoundaryPointList(EdgeMeshRun& run);
bool BuildPointTree(EdgeMeshRun& run);
// The inner angle of the meshed region at a boundary point: the sum of the
// angles of its triangles there; false when a rectangle uses the point.
bool AngleSumAtPoint(bsm_mesh* mesh, bsm_point* p, double& sum);
bool FindCornersAndSetFlags(EdgeMeshRun& run);
bool RefineAroundCorners(EdgeMeshRun& run);
bool KeepCornerPointsAway(const bsm_pos& corner, const bsm_pos& n1, const bsm_pos& n2, double theta, double ielt,
                          bsm_pos& x1, bsm_pos& x2);
bool FindNextCorner(EdgeMeshRun& run, int32_t a, int32_t b, int32_t& corner);
bool FindBoundarySegmentContaining(EdgeMeshRun& run, int32_t a, int32_t b, int32_t c, const bsm_pos& x,
                                   int32_t& from, int32_t& to);
bool InsertCornerPoint(EdgeMeshRun& run, bsm_point* corner, bsm_point* neighbour, const bsm_pos& x, int which);
bsm_point* InsertBoundaryPoint(EdgeMeshRun& run, const bsm_pos& x, bsm_lineseg* edge);
bool CheckBetweenCorners(EdgeMeshRun& run);
bool RejectPointsNearCorners(EdgeMeshRun& run, int32_t a, int32_t b);
bool PlaceNormalPoints(EdgeMeshRun& run);
bsm_point* GetNormalPoint(EdgeMeshRun& run, bsm_point* neighbour, bsm_point* p);
bool InsertNormalPoints(EdgeMeshRun& run);
bool InsertNormalPoint(EdgeMeshRun& run, bsm_point* x, int32_t boundaryId, EdgeMeshNormalMap& map);
// The normal point recorded for a boundary point id, or null.
bsm_point* LookupNormalPoint(const EdgeMeshNormalMap& map, int32_t id);
bool ConvertAllTrianglesToRectangles(EdgeMeshRun& run);
bool ConvertTrianglesToRectangles(EdgeMeshRun& run, int32_t p, int32_t p1, bool& fatal);
// Squared diagonals within 1e-10 and a right angle at p (within the zero tolerance).
bool IsRectangle(const bsm_pos* p, const bsm_pos* p1, const bsm_pos* pn, const bsm_pos* p1n);
bool CheckRegion(bsm_mesh* mesh, bsm_point* p, bsm_point* q, bsm_point* r, bsm_point* s,
                 std::vector<bsm_element*>& region);
bool CollectRegionSeeds(bsm_lineseg* const edges[4], const bsm_point* const references[4],
                        std::vector<bsm_element*>& seeds);
bool IssueRectangles(EdgeMeshRun& run, bsm_point* p, bsm_point* p1, bsm_point* r, bsm_point* v, bsm_facet* facet,
                     int orientation, const std::vector<bsm_element*>& region);
// Makes the segment a-b between two mesh points one mesh edge by swapping
// the edges that cross it. False when a crossing edge is preserved (a
// general imprint would have to split it) or a or b is not a mesh point;
// true also when the segment runs through a mesh point (it then exists in
// parts).
bool ImprintSegment(bsm_mesh* mesh, const bsm_pos& a, const bsm_pos& b);

// ---- Shared by both paths ----
// The three stages with their progress; the texts are the failure traces.
bool RunStages(EdgeMeshRun& run, bool (*collect)(EdgeMeshRun&), bool (*insert)(EdgeMeshRun&),
               bool (*convert)(EdgeMeshRun&), const wchar_t* collectFailure);
// Records p as a corner of inner angle theta (concave above pi).
void MarkCorner(EdgeMeshRun& run, bsm_point* p, double theta, const wchar_t* prefix);
// The normal points of a boundary point that gets them: one for a point
// between its neighbours, two for a concave corner.
void PlaceNormalPointsAt(EdgeMeshRun& run, bsm_point* p, bsm_point* n1, bsm_point* n2, const wchar_t* prefix);
} // namespace bsm_edgemeshing

// The older path.
bool EdgeMeshOlderPath(bsm_mesh* mesh, double ielt, bsm_facet* facet);

namespace bsm_preproc {
bool CollectNormalPoints(EdgeMeshRun& run);
bsm_point* GetNormalPoint(EdgeMeshRun& run, bsm_point* neighbour, bsm_point* p);
bool InsertNormalPoints(EdgeMeshRun& run);
bool ConvertTrianglesToRectangles(EdgeMeshRun& run);
} // namespace bsm_preproc
