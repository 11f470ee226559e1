/*
 * Matches the entities of two bodies, strips repeated IDs, and moves or cuts bodies through the
 * kernel. The comparison looks partners up by ID and then tests measures, while the ID map works
 * the other way: it pairs entities by geometry and records which IDs belong together. The map goes
 * from faces to edges to vertices, because edges are recognised by the faces beside them and so
 * need the face pairing first. Sections run as a chain: cut with a tool body, collect the planar
 * faces left on the plane, then unite them into one sheet. Kernel calls change bodies in place, so
 * copies and the order of steps matter there.
 */
#include "geometrycore/Geom3dAlgorithms.h"

#include <algorithm>
#include <cmath>
#include <list>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/BodyTopology.h"
#include "geomkernel/SolidraIDMap.h"
#include "halvane/Diagnostics.h"

namespace Geom3dAlgorithms {

bool ArePointsCoincident(const CPos3D& a, const CPos3D& b, double tol)
{
    const CVec3D d = a - b;
    // Comparing squares spares the square root. The limit itself counts as coincident, so a
    // tolerance of 0 still accepts identical points.
    return d.LengthSquared() <= tol * tol;
}

bool AreVerticesCoincident(const IVertex& a, const IVertex& b, double tol)
{
    return ArePointsCoincident(a.GetPosition(), b.GetPosition(), tol);
}

namespace {
bool Within(double a, double b, double absTol, double relTol)
{
    const double d = std::fabs(a - b);
    // The difference has to reach both limits to fail, so the looser limit decides. The relative
    // limit is taken of the sum, not of one value: for 100 and 100.15 with absTol 0.01 and relTol
    // 0.001, d is 0.15 and the limit is about 0.2, so they agree. Both comparisons are strict, so
    // at least one limit must be positive for even identical values to agree.
    return !(d >= absTol && d >= relTol * (a + b));
}
} // namespace

bool AreFacesEquivalent(const IFace& a, const IFace& b, double absTol, double relTolPerimeter, double relTolArea)
{
    double areaA = 0, perA = 0, areaB = 0, perB = 0;
    bool flag = false;
    // The flag and the direction are filled because GetProperties returns them; the second call
    // overwrites them and they take no part in the verdict. Area and perimeter alone decide, so
    // position and orientation are not compared.
    CVec3D dir;
    a.GetProperties(relTolArea, areaA, perA, flag, dir);
    b.GetProperties(relTolArea, areaB, perB, flag, dir);
    return Within(areaA, areaB, absTol, relTolArea) && Within(perA, perB, absTol, relTolPerimeter);
}

bool AreEntityMeasuresEqual(const IEdge& a, const IEdge& b, double absTol, double relTol)
{
    return Within(a.GetLength(), b.GetLength(), absTol, relTol);
}

namespace {
// Each entity of the first list found by ID among the second's (a later one
// of an ID taking the entry), passing the geometric test when asked.
template <class Handle, class Same>
bool AllFound(const std::vector<Handle>& first, const std::vector<Handle>& second, Same same)
{
    // The map holds pointers into `second`, which must stay unchanged during the search. The
    // search runs one way: an ID present only in `second` goes unnoticed here, which is why the
    // caller also looks at the counts.
    std::map<int, const Handle*> byID;
    for (const Handle& e : second)
        byID[e->GetID()] = &e;
    for (const Handle& e : first) {
        auto it = byID.find(e->GetID());
        if (it == byID.end() || !same(*e, **it->second))
            return false;
    }
    return true;
}
} // namespace

bool CompareBodyEntities(const IBody* body1, const IBody* body2, bool checkTopology, bool checkGeometry,
                         double absTol, double relTolEdge, double relTolFace)
{
    if (!body1 || !body2)
        return false;
    // With this check off, equal numbers of faces, edges and vertices become a precondition on the
    // caller: the assertions below state it, but the result does not depend on them directly.
    if (checkTopology) {
        CBodyTopology a, b;
        a.ReadFromBody(body1);
        b.ReadFromBody(body2);
        if (!a.IsEqual(b))
            return false;
    }
    std::vector<FaceHandle> f1, f2;
    std::vector<EdgeHandle> e1, e2;
    std::vector<VertexHandle> v1, v2;
    body1->GetFaceHandles(f1);
    body2->GetFaceHandles(f2);
    body1->GetEdgeHandles(e1);
    body2->GetEdgeHandles(e2);
    body1->GetVertexHandles(v1);
    body2->GetVertexHandles(v2);
    TAV_ASSERT_TEXT(f1.size() == f2.size(), "allFaces1.size() == allFaces2.size()");
    TAV_ASSERT_TEXT(e1.size() == e2.size(), "allEdges1.size() == allEdges2.size()");
    TAV_ASSERT_TEXT(v1.size() == v2.size(), "allVertices1.size() == allVertices2.size()");
    return AllFound(f1, f2,
                    [&](const IFace& a, const IFace& b) {
                        // The edge tolerance serves as the perimeter tolerance, a perimeter being
                        // a length; the face tolerance applies to the area.
                        return !checkGeometry || AreFacesEquivalent(a, b, absTol, relTolEdge, relTolFace);
                    }) &&
           AllFound(e1, e2,
                    [&](const IEdge& a, const IEdge& b) {
                        return !checkGeometry || AreEntityMeasuresEqual(a, b, absTol, relTolEdge);
                    }) &&
           AllFound(v1, v2, [&](const IVertex& a, const IVertex& b) {
               return !checkGeometry || AreVerticesCoincident(a, b, absTol);
           });
}

namespace {
constexpr double kEdgeMatchTolerance = 1e-6;
// Widens the vertex tolerance in edge matching. Vertex tolerances of 1e-5 and 0 give 2 * max(1e-6,
// 1e-5, 0) = 2e-5, and two exact vertices still get 2e-6.
constexpr double kEdgeMatchFactor = 2.0;

// What an edge is recognised by. Face IDs are held in the old body's numbering for edges of both
// bodies, so the sets compare directly; being a set, it holds a face once even if the edge meets
// it twice. Each vertex carries its position and its own tolerance.
struct EdgeRecord {
    EdgeHandle edge;
    std::set<int> faceIDs;
    std::vector<std::pair<CPos3D, double>> vertices;
    CPos3D midPoint;
};

// The translation runs from new face IDs to old ones and is null for edges of the old body. An ID
// without an entry is kept as it is.
EdgeRecord Describe(const EdgeHandle& edge, const std::map<int, int>* faceTranslation)
{
    EdgeRecord record{edge, {}, {}, CPos3D()};
    std::vector<IEditableFace*> raw;
    edge->GetFaces(raw);
    std::vector<FaceHandle> faces(raw.begin(), raw.end());
    for (auto& f : faces) {
        int id = f->GetID();
        if (faceTranslation) {
            auto it = faceTranslation->find(id);
            if (it != faceTranslation->end())
                id = it->second;
        }
        record.faceIDs.insert(id);
    }
    std::vector<IEditableVertex*> rawVertices;
    edge->GetVertices(rawVertices);
    std::vector<VertexHandle> vertices(rawVertices.begin(), rawVertices.end());
    for (auto& v : vertices)
        record.vertices.emplace_back(v->GetPosition(), v->GetTolerance());
    edge->GetPointAtParameter(0.5, record.midPoint);
    return record;
}

// The pass rules: vertices in order (passes 0, 1) or in any order (2, 3),
// with the midpoint condition in passes 0 and 2.
bool Matches(const EdgeRecord& oldEdge, const EdgeRecord& newEdge, int pass)
{
    if (oldEdge.faceIDs != newEdge.faceIDs || oldEdge.vertices.size() != newEdge.vertices.size())
        return false;
    auto near = [](const std::pair<CPos3D, double>& a, const std::pair<CPos3D, double>& b) {
        const double tol = kEdgeMatchFactor * std::max({kEdgeMatchTolerance, a.second, b.second});
        return ArePointsCoincident(a.first, b.first, tol);
    };
    // An edge without vertices passes this loop untested, leaving the face IDs and, in passes 0
    // and 2, the midpoint to decide. In passes 2 and 3 an edge running the other way matches too:
    // old ends A, B find new ends B, A.
    for (size_t i = 0; i < oldEdge.vertices.size(); ++i) {
        const bool ok = pass < 2 ? near(oldEdge.vertices[i], newEdge.vertices[i])
                                 : std::any_of(newEdge.vertices.begin(), newEdge.vertices.end(),
                                               [&](const auto& v) { return near(oldEdge.vertices[i], v); });
        if (!ok)
            return false;
    }
    if (pass == 1 || pass == 3)
        return true;
    if (ArePointsCoincident(oldEdge.midPoint, newEdge.midPoint, kEdgeMatchTolerance))
        return true;
    // Equal curves may be parametrised differently, so their points at 0.5 need not coincide. It
    // is enough that the new edge's midpoint lies on the old edge.
    CPos3D closest;
    return oldEdge.edge->GetClosestPoint(newEdge.midPoint, closest) &&
           ArePointsCoincident(closest, newEdge.midPoint, kEdgeMatchTolerance);
}
} // namespace

bool BuildIDMapForEquivalentBodies(const IBody* oldBody, const IBody* newBody, CSolidraIDMap* idMap)
{
    TAV_ASSERT_TEXT(idMap, "idMap");
    TAV_ASSERT_TEXT(oldBody, "oldBody");
    TAV_ASSERT_TEXT(newBody, "newBody");
    if (!idMap || !oldBody || !newBody)
        return false;
    idMap->AddPartID(oldBody->GetID(), newBody->GetID());
    std::vector<FaceHandle> oldFaces, newFaces;
    oldBody->GetFaceHandles(oldFaces);
    newBody->GetFaceHandles(newFaces);
    // Bodies without faces on both sides go on: their edges have empty face sets and are matched
    // by vertices and midpoints alone.
    if (oldFaces.size() > 1 || oldFaces.size() != newFaces.size())
        return false;
    std::map<int, int> faceTranslation;
    if (oldFaces.size() == 1) {
        idMap->AddFaceID(oldFaces[0]->GetID(), newFaces[0]->GetID());
        faceTranslation[newFaces[0]->GetID()] = oldFaces[0]->GetID();
    }

    std::vector<EdgeHandle> oldEdgeHandles, newEdgeHandles;
    oldBody->GetEdgeHandles(oldEdgeHandles);
    newBody->GetEdgeHandles(newEdgeHandles);
    std::list<EdgeHandle> oldEdges(oldEdgeHandles.begin(), oldEdgeHandles.end());
    std::list<EdgeRecord> records;
    for (auto& e : newEdgeHandles)
        records.push_back(Describe(e, &faceTranslation));
    // All old edges go through a strict pass before a looser one begins, so that a loose match
    // cannot take a new edge that fits another old one better. Two half circles between the same
    // two vertices show it: only the midpoint tells them apart, and pass 1 would accept either.
    for (int pass = 0; pass < 4; ++pass) {
        for (auto it = oldEdges.begin(); it != oldEdges.end();) {
            const EdgeRecord oldRecord = Describe(*it, nullptr);
            auto match = std::find_if(records.begin(), records.end(),
                                      [&](const EdgeRecord& r) { return Matches(oldRecord, r, pass); });
            if (match == records.end()) {
                ++it;
                continue;
            }
            // The new edge's ID is read before its record is erased. Erasing on both sides keeps
            // the pairing one to one.
            idMap->AddEdgeID((*it)->GetID(), match->edge->GetID());
            records.erase(match);
            it = oldEdges.erase(it);
        }
    }
    // A curved old edge may have become straight pieces that lie on it.
    for (auto it = oldEdges.begin(); it != oldEdges.end();) {
        const int kind = (*it)->GetKind();
        std::vector<int> pieces;
        if (kind == IEdge::kCircular || kind == IEdge::kOtherCurve) {
            for (auto r = records.begin(); r != records.end();) {
                // The vertex condition is needed because the loop below would otherwise accept an
                // edge without vertices. Only the ends are tested, within 1e-6: the inside of a
                // chord leaves the arc it stands for, so a midpoint test would reject it.
                bool onOld = r->edge->GetKind() == IEdge::kStraight && !r->vertices.empty();
                for (const auto& [p, tol] : r->vertices) {
                    CPos3D closest;
                    onOld = onOld && (*it)->GetClosestPoint(p, closest) && (p - closest).LengthSquared() <= 1e-12;
                }
                if (onOld) {
                    pieces.push_back(r->edge->GetID());
                    r = records.erase(r);
                } else {
                    ++r;
                }
            }
        }
        if (pieces.empty()) {
            ++it;
            continue;
        }
        // Sorting makes the list independent of the order in which the body returns its edges. An
        // arc replaced by chords 43, 41 and 42 maps to 41, 42, 43.
        std::sort(pieces.begin(), pieces.end());
        if (pieces.size() == 1)
            idMap->AddEdgeID((*it)->GetID(), pieces.front());
        else
            idMap->AddEdgeIDOneToMany((*it)->GetID(), pieces);
        it = oldEdges.erase(it);
    }
    TAV_ASSERT_TEXT(oldEdges.empty(), "oldEdges.empty()");

    std::vector<VertexHandle> oldVertexHandles, newVertexHandles;
    oldBody->GetVertexHandles(oldVertexHandles);
    newBody->GetVertexHandles(newVertexHandles);
    std::list<VertexHandle> oldVertices(oldVertexHandles.begin(), oldVertexHandles.end());
    std::list<VertexHandle> newVertices(newVertexHandles.begin(), newVertexHandles.end());
    // Close pairs are settled first, so the wider round sees only what is left. A vertex moved by
    // 5e-5 fails at 1e-6 and is found in the second round, provided no other vertex has taken its
    // partner.
    for (double tol : {1e-6, 9.999999999999999e-05}) {
        for (auto it = oldVertices.begin(); it != oldVertices.end();) {
            const CPos3D p = (*it)->GetPosition();
            auto match = std::find_if(newVertices.begin(), newVertices.end(),
                                      [&](const VertexHandle& v) { return ArePointsCoincident(p, v->GetPosition(), tol); });
            if (match == newVertices.end()) {
                ++it;
                continue;
            }
            idMap->AddVertexID((*it)->GetID(), (*match)->GetID());
            newVertices.erase(match);
            it = oldVertices.erase(it);
        }
    }
    TAV_ASSERT_TEXT(oldVertices.size() <= 1, "oldVers.size() <= 1");
    return true;
}

namespace {
// Clears every ID that more than one entity of the kind carries, on all of
// them; the IDs are read and written at once, without a handle per entity.
bool ClearRepeatedIDs(IBody* body, IBody::EntityKind kind)
{
    std::vector<id::ID> ids;
    std::vector<std::pair<int, AString>> names;
    body->GetEntityIDs(kind, ids, names);
    // (ID, position) sorted: a repeated ID is a run of equal IDs. A sorted
    // list rather than a map: a body of thousands of entities costs one
    // sort per operation, not a tree node per entity.
    std::vector<std::pair<id::ID, size_t>> byID;
    byID.reserve(ids.size());
    // Entities already without an ID are left out, or they would form a run of their own and be
    // reported as a change. For IDs 7, 3, 7 the sorted pairs are (3,1), (7,0), (7,2): positions 0
    // and 2 are cleared and 3 stays.
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] != id::invalidID)
            byID.emplace_back(ids[i], i);
    std::sort(byID.begin(), byID.end());
    bool changed = false;
    for (size_t i = 0; i < byID.size();) {
        size_t end = i + 1;
        while (end < byID.size() && byID[end].first == byID[i].first)
            ++end;
        if (end - i > 1) {
            for (size_t k = i; k < end; ++k)
                ids[byID[k].second] = id::invalidID;
            changed = true;
        }
        i = end;
    }
    if (changed)
        body->SetEntityIDs(kind, ids);
    return changed;
}
} // namespace

bool ClearDuplicateEntityIDs(IBody* body, bool vertices)
{
    if (!body)
        return false;
    // Kinds are handled separately, so a face and an edge may share a number. In the lines below
    // the call stands left of `||`; the other way round, an earlier change would skip the
    // clearing.
    bool changed = ClearRepeatedIDs(body, IBody::kFaces);
    changed = ClearRepeatedIDs(body, IBody::kEdges) || changed;
    if (vertices)
        changed = ClearRepeatedIDs(body, IBody::kVertices) || changed;
    return changed;
}

// ---- bodies in a coordinate system's frame ----

namespace {
// The unit vector of axis 0 X, 1 Y, any other Z.
CVec3D UnitAxis(int axis)
{
    return axis == 0 ? CVec3D(1, 0, 0) : axis == 1 ? CVec3D(0, 1, 0) : CVec3D(0, 0, 1);
}

// The coordinate a coordinate plane fixes: Z for 0, X for 1, Y for 2.
int FixedCoordinate(int axis)
{
    return axis == 0 ? 2 : axis == 1 ? 0 : 1;
}

// The section's sheet from one side: the body cut by the tool of that side,
// then its faces on the plane; null when none lies there.
IBody* SheetOfCut(INativeKernel* kernel, double tolerance, IBody* body, int axis, bool side,
                  CFaceIDAssignments* faceIDs, CEdgeIDAssignments* edgeIDs, int version)
{
    IBody* tool = nullptr;
    geomfuncs::MakeToolBodyForPart(kernel, body, axis, side, false, tool, version);
    TAV_ASSERT_TEXT(tool, "toolBody");
    if (!tool)
        return nullptr;
    // No body left is no fault: the body lies wholly on the tool's side (a
    // plane that misses it, or one it rests on), so nothing is asserted.
    IBody* cut = kernel->SubtractBodies(tool, body, faceIDs, edgeIDs, version);
    // The tool is released on both paths, but detached first only when the subtraction gave no
    // body. Code that adds an early return here has to keep that order.
    if (!cut)
        tool->DetachBody();
    tool->ReleaseBody();
    if (!cut)
        return nullptr;
    std::vector<FaceHandle> onPlane;
    CollectFacesOnCoordinatePlane(kernel, cut, axis, onPlane, tolerance);
    std::vector<IFace*> faces;
    // These are plain pointers taken from the handles in `onPlane`, which therefore has to outlive
    // the making of the sheet.
    for (FaceHandle& face : onPlane)
        faces.push_back(face.get());
    return MakeSheetFromFaces(kernel, faces, version);
}
} // namespace

bool TransformBodyForSymmetry(IBody* body, INativeKernel* kernel, double angle, int axis,
                              const CTransf3D& csTransform, int kernelVersion)
{
    if (!body || !kernel)
        return false;
    const CTransf3D rotation = CTransf3D::rotate_transf(angle, UnitAxis(axis));
    // The product acts from right to left: into the system, turn, back to global. With the
    // system's origin at (5,0,0), axes unturned, and half a turn about Z, the point (6,0,0)
    // becomes (1,0,0), then (-1,0,0), then (4,0,0).
    return kernel->TransformBody(body, csTransform * rotation * csTransform.Inverse(), kernelVersion);
}

bool ApplyInverseTransformToBody(IBody* body, INativeKernel* kernel, const CPos3D& origin, const CVec3D& normal,
                                 const CTransf3D& csTransform, int kernelVersion)
{
    if (!body || !kernel)
        return false;
    const CVec3D base(origin.x(), origin.y(), origin.z());
    // The mirror step receives a normal but no point, so the plane's origin is first brought to
    // zero and afterwards put back. In an identity system with origin (0,0,2) and normal Z, height
    // 5 becomes 3, then -3, then -1. The chain stops at the first failing step and does not undo
    // earlier ones.
    return kernel->TransformBody(body, CTransf3D::translate_transf(-base) * csTransform.Inverse(), kernelVersion) &&
           kernel->TransformBodyGeometry(body, normal, kernelVersion) &&
           kernel->TransformBody(body, csTransform * CTransf3D::translate_transf(base), kernelVersion);
}

IBody* SubtractToolBody(INativeKernel* kernel, double tolerance, IBody* body, int axis, CFaceIDAssignments* faceIDs,
                        CEdgeIDAssignments* edgeIDs, int kernelVersion)
{
    if (!kernel || !body)
        return nullptr;
    // The copy must be taken before the first cut, which alters the body. The other side is tried
    // on this uncut copy, and only if the first gave no sheet; without a copy that second attempt
    // is left out.
    IBody* copy = kernel->CloneBody(body, 0, kernelVersion);
    IBody* sheet = SheetOfCut(kernel, tolerance, body, axis, true, faceIDs, edgeIDs, kernelVersion);
    if (!sheet && copy)
        sheet = SheetOfCut(kernel, tolerance, copy, axis, false, faceIDs, edgeIDs, kernelVersion);
    if (copy) {
        copy->DetachBody();
        copy->ReleaseBody();
    }
    return sheet;
}

void CollectFacesOnCoordinatePlane(INativeKernel* kernel, IBody* body, int axis, std::vector<FaceHandle>& faces,
                                   double tol)
{
    if (!kernel || !body)
        return;
    // Section axes are numbered differently from rotation axes: section axis 0 fixes coordinate 2
    // and so gives the Z unit vector, 1 gives X and 2 gives Y.
    const CVec3D unit = UnitAxis(FixedCoordinate(axis));
    std::vector<FaceHandle> handles;
    body->GetFaceHandles(handles);
    for (FaceHandle& face : handles) {
        if (!kernel->IsPlanarFace(face.get()))
            continue;
        CPos3D closest;
        CVec3D normal;
        // Measures how far the face is from the plane, using the point closest to the global
        // origin. A tilted face through the origin passes this test as well, so the normal is
        // checked afterwards.
        if (!kernel->ClosestPointOnPlanarFace(face.get(), CPos3D(0, 0, 0), closest, normal) ||
            std::fabs(closest[FixedCoordinate(axis)]) >= tol)
            continue;
        double area = 0;
        CPos3D centroid;
        const bool ret = kernel->FaceProperties(face.get(), area, centroid, normal);
        TAV_ASSERT_TEXT(ret, "ret == true");
        // The absolute value accepts faces looking either way. A normal of (0, 0.6, 0.8) against Z
        // gives 0.8, is off by 0.2 and is refused. The same `tol` serves here as a bound on the
        // cosine and above as a length.
        if (ret && std::fabs(std::fabs(normal.Dot(unit)) - 1) < tol)
            faces.push_back(std::move(face));
    }
}

IBody* MakeSheetFromFaces(INativeKernel* kernel, const std::vector<IFace*>& faces, int kernelVersion)
{
    if (!kernel || faces.empty())
        return nullptr;
    IBody* sheet = nullptr;
    if (!kernel->MakeBodyFromFaces({faces.front()}, sheet, 1, kernelVersion) || !sheet)
        return nullptr;
    // A face that yields no piece, or whose union fails, is passed over and the sheet so far is
    // kept, so a non-null result may lack some faces. After a union the returned body takes the
    // place of `sheet`; a piece that was not united is detached and released here.
    for (size_t i = 1; i < faces.size(); ++i) {
        IBody* piece = nullptr;
        kernel->MakeBodyFromFaces({faces[i]}, piece, 1, kernelVersion);
        TAV_ASSERT_TEXT(piece, "tempBody");
        if (!piece)
            continue;
        IBody* united = kernel->UniteBodies(piece, sheet, nullptr, nullptr, kernelVersion);
        TAV_ASSERT_TEXT(united, "tempBody1");
        if (united) {
            sheet = united;
        } else {
            piece->DetachBody();
            piece->ReleaseBody();
        }
    }
    return sheet;
}

} // namespace Geom3dAlgorithms
