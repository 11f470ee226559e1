/*
 * Reconciles the triangulations of two faces from different bodies, working towards facets that
 * share vertices and have no strict intersections. The main routine sets a tolerance, merges close
 * vertices, inserts into either facet the vertices and boundary crossings it lacks from the other,
 * then swaps quads in repeated passes. Work moves between these steps as records in one static set
 * of lists, which the collecting methods fill and the inserting method reads. Tolerances must be
 * set before the other steps, and boundary crossings are gathered after the first insertion
 * because that insertion changes the edges.
 */
#include "SdrInterrogationManager/IncompatibleFacetingFixer.h"

#include <algorithm>
#include <cmath>

#include "FixerInternal.h"
#include "SdrInterrogationManager/FacePairStitcher.h"
#include "SdrInterrogationManager/SdrBody.h"
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrMesh/SdrDelaunayInserter.h"
#include "SdrMesh/SdrMesh.h"
#include "StitcherInternal.h"
#include "bsmmesh/bsm_predicates.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"
#include "threadlib/cmu_timing.h"

namespace {

// Multiplies a deviation, which is a length. The two constants below apply to squared lengths, so
// 25 allows five tolerances and 0.01 stands for a tenth of one.
constexpr double kToleranceFactor = 2.0;
constexpr double kNearFactor = 25.0;
constexpr double kClosenessRatio = 0.01;
// Upper bound on swap passes. The last one is run with reportOnly set, so at most nine passes are
// asked to swap.
constexpr int kSwapPasses = 10;

// The facet of the face's single cofacet; null unless it has exactly one.
SdrFacet* SingleFacet(const SdrFace* face)
{
    if (!face || face->CofacetCount() != 1)
        return nullptr;
    return face->FirstCofacet()->mFacet;
}

} // namespace

namespace iff {

// The function-local static gives the whole process one set of lists. Two fixers alive at once
// would work on the same records, and destroying one empties the work lists of the other.
Lists& Shared()
{
    static Lists lists;
    return lists;
}

// About 0.933. Comparing a squared cosine with it tells whether two directions lie within 15
// degrees of one another.
double EdgeSnapCosSqr()
{
    const double c = std::cos(15.0 * M_PI / 180.0);
    return c * c;
}

} // namespace iff

std::vector<IncompatibleFacetingFixer::CommonVertex>& IncompatibleFacetingFixer::EdgeRecords()
{
    return iff::Shared().edgeRecords;
}
std::vector<IncompatibleFacetingFixer::CommonVertex>& IncompatibleFacetingFixer::InteriorRecords()
{
    return iff::Shared().interiorRecords;
}
std::vector<IncompatibleFacetingFixer::Crossing>& IncompatibleFacetingFixer::Crossings(CrossingList which)
{
    return iff::Shared().crossings[which];
}
// An index other than 2 selects the first list.
IncompatibleFacetingFixer::Reference& IncompatibleFacetingFixer::ReferenceList(int facetIndex)
{
    return facetIndex == 2 ? iff::Shared().reference2 : iff::Shared().reference1;
}
IncompatibleFacetingFixer::Reference& IncompatibleFacetingFixer::SelectedTriangles()
{
    return iff::Shared().selected;
}

// With release set, the whole shared object is replaced by a newly built one. Otherwise the lists
// are emptied in place, and the two reference lists are cleared explicitly.
void IncompatibleFacetingFixer::ResetWorkLists(bool release)
{
    iff::Lists& l = iff::Shared();
    if (release) {
        l = iff::Lists();
        return;
    }
    l.EmptyWorkLists();
    l.reference1.clear();
    l.reference2.clear();
}

// Null faces are accepted and leave null facets and bodies behind; FixIncompatibleFaces turns such
// a pair down before it touches a mesh.
IncompatibleFacetingFixer::IncompatibleFacetingFixer(SdrFace* face1, SdrFace* face2, SdrModel* model)
    : mFace1(face1), mFace2(face2), mModel(model)
{
    mFacet1 = SingleFacet(face1);
    mFacet2 = SingleFacet(face2);
    mBody1 = face1 ? face1->GetBody() : nullptr;
    mBody2 = face2 ? face2->GetBody() : nullptr;
}

IncompatibleFacetingFixer::~IncompatibleFacetingFixer() { iff::Shared().EmptyWorkLists(); }

// The two facets being fixed are answered from the bodies stored at construction; other facets go
// through the general lookup.
SdrBody* IncompatibleFacetingFixer::OwnerOf(SdrFacet* facet) const
{
    if (facet == mFacet1)
        return mBody1;
    if (facet == mFacet2)
        return mBody2;
    return SdrGetOwnerBody(facet);
}

// Sharing is decided by topology, not distance: the model vertex behind v must already have a body
// vertex on the other body.
bool IncompatibleFacetingFixer::IsSharedWith(SdrVertex* v, SdrBody* other) const
{
    return SdrModelMaker::GetBodyVertexOnBody(iff::G(v), other) != nullptr;
}

// Walks the edges linked with this one and needs at least one owned by either body. A null or
// unlinked edge is not common.
bool IncompatibleFacetingFixer::IsCommonEdge(SdrEdge* edge) const
{
    SdrLink<SdrEdge>* link = edge ? edge->GetLink() : nullptr;
    if (!link)
        return false;
    bool on1 = false, on2 = false;
    for (SdrEdge* e : link->mMembers) {
        on1 = on1 || SdrGetOwnerBody(e) == mBody1;
        on2 = on2 || SdrGetOwnerBody(e) == mBody2;
    }
    return on1 && on2;
}

// Returns true once a pass ends with no strict intersection and no further mesh change. A pair
// without single cofacets, or with both faces on one body, is refused with the meshes untouched.
bool IncompatibleFacetingFixer::FixIncompatibleFaces()
{
    if (!mFacet1 || !mFacet2 || !mBody1 || !mBody2 || mBody1 == mBody2) {
        TavDebug(L"SdrIM", 2, L"  We need two faces with one cofacet each. Other cases not implemented yet\n");
        return false;
    }
    SetTolerances();
    TavDebug(L"SdrIM", 2, L"SFPBD::FIF  Faces [%d %d] MaxDev [%lf %lf]\n", mFace1->GetId(), mFace2->GetId(), mTol1,
             mTol2);
    LogTimingMarker("FBWIF After Set Tol");
    AlignCloseVerts();
    LogTimingMarker("FBWIF After AlignCloseVerts");
    CollectAndInsertCommonVertices();
    LogTimingMarker("FBWIF CollectAndInsertCommonVertices");
    int strict = 0;
    for (int pass = 0; pass < kSwapPasses; ++pass) {
        const bool reportOnly = pass == kSwapPasses - 1;
        const int before = mModel->GetChangeCount();
        const bool swapped = SwapQuads(reportOnly, pass, strict);
        // A false result from the swap counts as failure only while strict intersections remain.
        // With strict at zero the loop goes on to the change test.
        if (!swapped && strict > 0) {
            TavDebug(L"SdrIM", 2, L"SFPBD::FIF  StrictIntersections Detected. %d SwapQuads returns false\n", strict);
            return false;
        }
        // After a change the intersections have to be looked at again, so another pass follows.
        // For example, pass 0 alters the mesh with strict at 3, pass 1 alters nothing and finds 0,
        // and the loop ends in success.
        if (mModel->GetChangeCount() != before)
            continue;
        if (strict == 0)
            break;
        // Strict intersections remain but swapping has stalled, so further passes would repeat the
        // same work. One extra call in report mode is made before giving up.
        TavDebug(L"SdrIM", 2, L"SFPBD::FIF  StrictIntersections Detected. %d But no change in mesh\n", strict);
        SwapQuads(true, pass, strict);
        break;
    }
    LogTimingMarker("FBWIF One error finished");
    if (strict == 0)
        return true;
    TavDebug(L"SdrIM", 2, L"SFPBD::FIF  StrictIntersections Detected %d But not fixed??\n", strict);
    return false;
}

void IncompatibleFacetingFixer::SetTolerances()
{
    const double d1 = mFacet1 ? mFacet1->GetMaxDeviation() : 0.0;
    const double d2 = mFacet2 ? mFacet2->GetMaxDeviation() : 0.0;
    mTol1 = mTol2 = kToleranceFactor * std::max(std::max(d1, d2), 0.0);
    mTolSq1 = mTolSq2 = mTol1 * mTol1;
    TavDebug(L"SdrIM", 2, L"SFPBD::ST    TAS tol [%lf %lf] mdtr tol [%lf %lf]\n",
             FacePairStitcher::MaxDeviationOfFace(mFace1, mModel), FacePairStitcher::MaxDeviationOfFace(mFace2, mModel),
             kToleranceFactor * d1, kToleranceFactor * d2);
}

// Merges vertices of facet 1 with near vertices of body 2 so that both bodies refer to one model
// vertex. Pairs are gathered first and joined afterwards, so the search runs on meshes that are
// not yet altered.
bool IncompatibleFacetingFixer::AlignCloseVerts()
{
    auto& pairs = iff::Shared().pairs;
    pairs.clear();
    SdrMesh* mesh2 = mBody2->GetMesh();
    std::vector<SdrVertex*> vertices;
    iff::CollectFacetVertices(mFacet1, vertices);
    for (SdrVertex* v : vertices) {
        auto* w = SdrAsVertex(mesh2->FindNearestPoint(v));
        if (!w || iff::G(v) == iff::G(w))
            continue;
        // The limit is the smaller of five tolerances and a third of the shortest edge at v. With
        // a squared tolerance of 0.36 and a shortest edge of 6, that is min(9, 36/9) = 4, so w
        // must be closer than 2. A vertex without edges keeps -1, which makes the limit negative
        // and rejects the pair.
        double shortest = -1.0;
        for (SdrEdge* e : v->mEdges)
            if (shortest < 0.0 || e->LengthSquared() < shortest)
                shortest = e->LengthSquared();
        const double d = iff::SqDist(*v, *w);
        if (!(d < std::min(kNearFactor * mTolSq1, shortest / 9.0)))
            continue;
        // Beyond a tenth of the tolerance, nearness alone is not enough: v must also project onto
        // facet 2. Testing for a positive tolerance first avoids a division by zero.
        if (mTolSq1 > 0.0 && d / mTolSq1 > kClosenessRatio) {
            Location found;
            if (!FindContainingElement(mFacet2, *v, found))
                continue;
        }
        pairs.push_back({v, w});
    }
    TavDebug(L"SdrIM", 2, L"SFPBD::ACV      Collected %d pairs of verts to align\n", static_cast<int>(pairs.size()));
    const double mind2 = stitch::MindSqr(mModel);
    const double stitch2 = stitch::StitchSqr(mModel);
    for (const auto& pair : pairs) {
        SdrVertex* v = SdrAsVertex(pair.first.get());
        SdrVertex* w = SdrAsVertex(pair.second.get());
        // A vertex unissued by an earlier pair has no owner any more.
        if (!v || !w || SdrGetOwnerBody(v) != mBody1 || SdrGetOwnerBody(w) != mBody2)
            continue;
        // Model vertices are read again here because joining an earlier pair may have merged or
        // emptied them since collection.
        SdrVertex* gv = iff::G(v);
        SdrVertex* gw = iff::G(w);
        if (gv == gw || gv->GetEdgeCount() == 0 || gw->GetEdgeCount() == 0)
            continue;
        // If either model vertex already has a vertex on the other body, relinking would put two
        // vertices of one body on the same model vertex.
        if (IsSharedWith(v, mBody2) || IsSharedWith(w, mBody1))
            continue;
        if (!mesh2->InsertVertexAt(w, *gv, mind2, stitch2, false, 0))
            continue;
        // The preferred direction moves w of body 2 onto v's model vertex. If that relink is
        // refused, v is linked to w's model vertex instead.
        if (SdrModelMaker::RelinkBodyVertex(w, gv, mBody2)) {
            SdrModelMaker::MoveBodyVertex(w, *gv);
            continue;
        }
        TavDebug(L"SdrIM", 2, L"    SFPBD::ACP Vert %d could not be reconnected to gp %d\n", w->id, gv->id);
        if (SdrModelMaker::RelinkBodyVertex(v, gw, mBody1))
            TavDebug(L"SdrIM", 2, L"      SFPBD::ACP Vert %d reconnected to gp %d\n", v->id, gw->id);
        else
            TavDebug(L"SdrIM", 2, L"    SFPBD::ACP Vert %d could not be reconnected to gp %d\n", v->id, gw->id);
    }
    pairs.clear();
    // Relinking can leave model vertices that nothing uses. They are removed after the loop, when
    // no remaining pair needs them.
    SdrModelMaker::UnIssueIsolatedGlobalVertices(mModel, false);
    return true;
}

// Runs two rounds through the same record lists: first the vertices of either facet that the other
// lacks, then the crossings of their boundary edges. Clearing in between keeps the first round's
// records from being handled again.
bool IncompatibleFacetingFixer::CollectAndInsertCommonVertices()
{
    EdgeRecords().clear();
    InteriorRecords().clear();
    CollectCommonVertices();
    InsertCommonVertices();
    EdgeRecords().clear();
    InteriorRecords().clear();
    CollectPreservedEdgeIntersections();
    InsertCommonVertices();
    return true;
}

// Records the vertices of one facet that project onto the other and are not yet shared with its
// body. Vertices that hit nothing are logged and dropped.
void IncompatibleFacetingFixer::CollectCommonVerticesOnto(SdrFacet* from, SdrFacet* onto, int& edgeCount,
                                                          int& interiorCount)
{
    // The lists already hold the records of the other direction when this runs a second time, so
    // the counts are taken as growth from here.
    const size_t e0 = EdgeRecords().size();
    const size_t i0 = InteriorRecords().size();
    SdrBody* target = OwnerOf(onto);
    std::vector<SdrVertex*> vertices;
    iff::CollectFacetVertices(from, vertices);
    for (SdrVertex* v : vertices) {
        if (IsSharedWith(v, target))
            continue;
        Location found;
        if (!FindContainingElement(onto, *v, found)) {
            TavDebug(L"SdrIM", 2, L"SFPBD::CCV    What? no ced? and no ctri?? what to do?\n");
            continue;
        }
        CommonVertex record;
        // The source vertex's own coordinates become the inserted position; insertAt is the point
        // found on the target and serves to locate the edge.
        record.position = *v;
        record.insertAt = found.point;
        record.source = v;
        record.sourceFacet = from;
        record.targetFacet = onto;
        // A hit on an edge inside the facet is filed as interior, since insertion in a triangle
        // handles it. Boundary edges need their own path.
        record.onEdge = found.edge && found.edge->IsFacetBoundary() ? 1 : 0;
        (record.onEdge ? EdgeRecords() : InteriorRecords()).push_back(record);
    }
    edgeCount = static_cast<int>(EdgeRecords().size() - e0);
    interiorCount = static_cast<int>(InteriorRecords().size() - i0);
}

// Both directions are collected before anything is inserted, so neither sees vertices added on
// behalf of the other.
void IncompatibleFacetingFixer::CollectCommonVertices()
{
    int e1 = 0, i1 = 0, e2 = 0, i2 = 0;
    CollectCommonVerticesOnto(mFacet1, mFacet2, e1, i1);
    CollectCommonVerticesOnto(mFacet2, mFacet1, e2, i2);
    TavDebug(L"SdrIM", 2, L"SFPBD::ICV      Collected %d EV (%d & %d) and %d IV (%d & %d)\n", e1 + e2, e1, e2, i1 + i2,
             i1, i2);
}

// Turns each crossing of two boundary edges into two records, one per target facet. They carry no
// source vertex, so the duplicate test and the choice of body vertex fall back on position.
void IncompatibleFacetingFixer::CollectPreservedEdgeIntersections()
{
    int strict = 0;
    CollectIntersections(true, true, 0, strict);
    const auto& pepe = Crossings(kBoundaryBoundary);
    for (const Crossing& c : pepe)
        for (int dir = 0; dir < 2; ++dir) {
            CommonVertex record;
            record.position = c.point;
            record.insertAt = c.point;
            record.sourceFacet = dir == 0 ? mFacet1 : mFacet2;
            record.targetFacet = dir == 0 ? mFacet2 : mFacet1;
            record.onEdge = 1;
            EdgeRecords().push_back(record);
        }
    TavDebug(L"SdrIM", 2, L"SFPBD::CPEI        %d PEEI. Total CEV= %d NStrict= %d\n", static_cast<int>(pepe.size()),
             static_cast<int>(EdgeRecords().size()), strict);
}

// With a source vertex the question is whether its model vertex is already on the target body.
// Without one, a vertex of the target mesh within stitching distance counts as the same point.
bool IncompatibleFacetingFixer::IsDuplicate(const CommonVertex& record, SdrBody* target) const
{
    if (SdrVertex* s = SdrAsVertex(record.source.get()))
        return IsSharedWith(s, target);
    const double s2 = stitch::StitchSqr(mModel);
    bsm_point probe(record.position.x(), record.position.y(), record.position.z());
    bsm_point* near = target->GetMesh()->FindNearestPoint(&probe);
    return near && iff::SqDist(*near, record.position) < s2;
}

// Prefers a body vertex tied to the source's model vertex, so that both bodies end up sharing it.
// A lookup by coordinates serves records without a source or where the first way gives nothing.
SdrVertex* IncompatibleFacetingFixer::BodyVertexFor(const CommonVertex& record, SdrBody* target) const
{
    if (SdrVertex* s = SdrAsVertex(record.source.get()))
        if (SdrVertex* bv = SdrModelMaker::BodyVertexAt(iff::G(s), record.position, target))
            return bv;
    return SdrModelMaker::GetBodyVertex(record.position.x(), record.position.y(), record.position.z(), target, true);
}

// Finds a triangle from which cavity insertion can start, so only those whose circumsphere holds
// the position are considered. One that contains the point wins at once. Otherwise the candidate
// with the nearest corner is used, and null means that no circumsphere held the point.
SdrTriangle* IncompatibleFacetingFixer::TriangleForInsertion(SdrFacet* facet, const bsm_pos& position)
{
    SdrMesh* mesh = OwnerOf(facet)->GetMesh();
    SdrTriangle* closest = nullptr;
    double best = 0.0;
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t)) {
        if (!iff::InSphere(mesh, t, position))
            continue;
        Location found;
        if (TriangleContainsPoint(t, position, found))
            return t;
        for (int i = 0; i < 3; ++i) {
            const double d = iff::SqDist(*t->GetVertex(i), position);
            if (!closest || d < best) {
                closest = t;
                best = d;
            }
        }
    }
    if (closest)
        TavDebug(L"SdrIM", 2, L"SFPBD::FDE       sel2 is null. Using Sel1.\n");
    return closest;
}

bool IncompatibleFacetingFixer::InsertInTriangle(SdrTriangle* t, SdrBody* body, const bsm_pos& position)
{
    // Cavity insertion: the triangles of the facet whose circumspheres hold
    // the point are replaced by a fan to it; the new body vertex is linked to
    // the model vertex at its position.
    return t && body && body->GetMesh()->DelaunayInsertInTriangle(position, nullptr, t, false, false);
}

// Works through the interior records and then the edge records. Duplicates are tested just before
// insertion, because an earlier record may have put the vertex there already.
void IncompatibleFacetingFixer::InsertCommonVertices()
{
    int inserted = 0, failed = 0, dups = 0;
    for (const CommonVertex& r : InteriorRecords()) {
        SdrBody* target = OwnerOf(r.targetFacet);
        if (IsDuplicate(r, target)) {
            ++dups;
            continue;
        }
        if (r.onEdge) {
            TavDebug(L"SdrIM", 2, L"SFPBD::ICV      boundary point?? How come?\n");
            continue;
        }
        SdrTriangle* t = TriangleForInsertion(r.targetFacet, r.position);
        if (!t) {
            TavDebug(L"SdrIM", 2, L"SFPBD::ICV      Cant find deleted tri??\n");
            ++failed;
            continue;
        }
        if (InsertInTriangle(t, target, r.position)) {
            ++inserted;
        } else {
            TavDebug(L"SdrIM", 2, L"SFPBD::ICV      Failed to insert\n");
            ++failed;
        }
    }
    TavDebug(L"SdrIM", 2, L"SFPBD::ICV      Inserted %d and failed in %d Ndups= %d\n", inserted, failed, dups);
    for (const CommonVertex& r : EdgeRecords()) {
        SdrBody* target = OwnerOf(r.targetFacet);
        if (IsDuplicate(r, target)) {
            TavDebug(L"SdrIM", 2, L"SFPBD::IEV      already done\n");
            continue;
        }
        if (!r.onEdge) {
            ++failed;
            TavDebug(L"SdrIM", 2, L"SFPBD::IEV      Ft %d setcurpos [%lf, %lf, %lf] # %d\n", SdrIdOf(r.targetFacet),
                     r.insertAt.x(), r.insertAt.y(), r.insertAt.z(), failed);
            continue;
        }
        // The edge is looked up now instead of being stored in the record, since earlier
        // insertions may have replaced the edges seen during collection.
        SdrEdge* edge = FindEdgeForInsertion(r.targetFacet, r);
        if (!edge) {
            ++failed;
            bsm_point probe(r.position.x(), r.position.y(), r.position.z());
            bsm_point* near = target->GetMesh()->FindNearestPoint(&probe);
            if (near && iff::SqDist(*near, r.position) < stitch::StitchSqr(mModel))
                TavDebug(L"SdrIM", 2, L"SFPBD::IEV      It is already in. Check has a bug\n");
            continue;
        }
        // An edge inside the facet is passed over without being counted as a failure.
        if (!edge->IsFacetBoundary())
            continue;
        SdrVertex* bv = BodyVertexFor(r, target);
        // Cavity insertion: the edge's triangles and their Delaunay
        // neighbours are remade around the new vertex.
        if (bv && SdrModelMaker::InsertGlobalVertexOnBodyEdge(edge, target, iff::G(bv), bv, stitch::MindSqr(mModel),
                                                              false))
            continue;
        ++failed;
        if (!bv)
            continue;
        // The failed insertion may leave a vertex that no edge uses, and that one is taken back. A
        // vertex with edges belongs to the mesh and must stay.
        if (bv->GetEdgeCount() == 0) {
            TavDebug(L"SdrIM", 2, L"SFPBD::IEV      Failed to Insert %d. Orpahan\n ", bv->id);
            SdrModelMaker::UnIssueBodyVertex(bv, target);
        } else {
            TavDebug(L"SdrIM", 2, L"SFPBD::IEV      Failed to Insert %d. But not orphan??\n ", bv->id);
        }
    }
    SdrModelMaker::UnIssueIsolatedGlobalVertices(mModel, true);
}

// Accepts the first triangle that contains the position, with the circumsphere test as a filter
// ahead of the costlier one. The search for a corner within a tenth of the tolerance feeds the log
// message and does not affect the result.
bool IncompatibleFacetingFixer::FindContainingElement(SdrFacet* facet, const bsm_pos& position, Location& found)
{
    if (!facet)
        return false;
    SdrMesh* mesh = OwnerOf(facet)->GetMesh();
    bool close = false;
    int closeId = -1;
    const double near2 = 0.01 * mTolSq1;
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t)) {
        if (iff::InSphere(mesh, t, position) && TriangleContainsPoint(t, position, found))
            return true;
        for (int i = 0; i < 3 && !close; ++i)
            if (iff::SqDist(*t->GetVertex(i), position) < near2) {
                close = true;
                closeId = t->GetVertex(i)->id;
            }
    }
    if (close)
        TavDebug(L"SdrIM", 2, L"SFPBD::FCP          Cvert %d is close enough. But no hit???\n", closeId);
    return false;
}

// Decides whether a point lies on a triangle and on what part of it. An edge directly under the
// point comes first, then a nearby boundary edge, then the interior. The point stored in found is
// the foot on the edge or, for the interior, the projection on the plane.
bool IncompatibleFacetingFixer::TriangleContainsPoint(SdrTriangle* t, const bsm_pos& point, Location& found)
{
    SdrVertex* a = t->GetVertex(0);
    SdrVertex* b = t->GetVertex(1);
    SdrVertex* c = t->GetVertex(2);
    const bsm_pos proj = ProjectPointOntoPlane(*a, *b, *c, point);
    if (iff::SqDist(point, proj) > iff::kPlaneFactorSqr * mTolSq1)
        return false;
    const int where = PointInTriangle(a, b, c, &proj);
    // Code 0 marks a triangle that cannot be classified, and it ends the repair with an exception
    // instead of a miss.
    if (where == 0)
        ThrowMeshTextAt("What invalid triangle?", __LINE__, "SdrModelRepair");
    const double s2 = stitch::StitchSqr(mModel);
    const double cos2 = iff::EdgeSnapCosSqr();
    const bsm_vec n = iff::UnitNormalOf(t);
    SdrEdge* snap = nullptr;
    bsm_pos snapAt;
    double snapDist = 0.0;
    const bool hit = iff::VisitEdgeFeetInside(t, point, s2, [&](int i, const bsm_pos& foot, SdrVertex* from,
                                                                   SdrVertex* to) {
        SdrEdge* edge = SdrAsEdge(t->GetLineSeg(static_cast<unsigned>(i)));
        if (!edge)
            return false;
        const bsm_vec e = point - foot;
        const double len2 = e.LengthSquared();
        // The edge is taken when the point is within stitching distance of it, or when the offset
        // from the foot is within 15 degrees of the normal. The length is tested first because a
        // nearly zero offset has no meaningful direction.
        if (len2 < s2 || iff::CosSqr(e, n) > cos2) {
            found = {t, edge, foot};
            return true;
        }
        // Zero or less means the point is inside the sphere that has the edge as diameter. For an
        // edge of length 10 and a point 1 beside its middle, this is 26 + 26 - 100 = -48.
        const double nearSegment =
            iff::SqDist(point, *from) + iff::SqDist(point, *to) - iff::SqDist(*from, *to);
        // A boundary edge may also attract a point whose projection lies slightly off it. The
        // factor 1 - cos2 is about 0.067, so the in-plane gap may reach roughly a quarter of the
        // allowed plane distance.
        if (edge->IsFacetBoundary() && nearSegment <= s2 &&
            iff::SqDist(proj, foot) < (1.0 - cos2) * iff::kPlaneFactorSqr * mTolSq1) {
            // Of several boundary edges that qualify, the one closest to the point is kept. The
            // visit goes on, because a direct hit on a later edge still takes precedence.
            if (snap) {
                TavDebug(L"SdrIM", 2, L"SFPBD::TCP Overriding an Edge Snap!!!!\n");
                if (len2 >= snapDist)
                    return false;
            }
            snap = edge;
            snapAt = foot;
            snapDist = len2;
        }
        return false;
    });
    if (hit)
        return true;
    if (snap) {
        found = {t, snap, snapAt};
        return true;
    }
    if (where == 1) {
        found = {t, nullptr, proj};
        return true;
    }
    return false;
}

// Pairs edge i with corners i and i + 1, so it depends on GetLineSeg using that numbering. Both
// ends count as on the edge, and near a corner the first matching edge is returned.
SdrEdge* IncompatibleFacetingFixer::EdgeContainingInsertionPoint(SdrTriangle* t, const bsm_pos& position) const
{
    const double s2 = stitch::StitchSqr(mModel);
    for (int i = 0; i < 3; ++i) {
        double mu = 0.0, dsqr = 0.0;
        stitch::Foot(*t->GetVertex(i), *t->GetVertex((i + 1) % 3), position, mu, dsqr);
        if (mu >= 0.0 && mu <= 1.0 && dsqr < s2)
            return SdrAsEdge(t->GetLineSeg(static_cast<unsigned>(i)));
    }
    return nullptr;
}

// Looks first for an edge within stitching distance of the recorded foot. If there is none, it
// picks a triangle by plane distance and tries its boundary edges against the vertex position
// itself.
SdrEdge* IncompatibleFacetingFixer::FindEdgeForInsertion(SdrFacet* facet, const CommonVertex& record)
{
    SdrTriangle* selected = nullptr;
    double best = 0.0;
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t)) {
        if (SdrEdge* e = EdgeContainingInsertionPoint(t, record.insertAt))
            return e;
        const bsm_pos proj =
            ProjectPointOntoPlane(*t->GetVertex(0), *t->GetVertex(1), *t->GetVertex(2), record.insertAt);
        const double d = iff::SqDist(proj, record.insertAt);
        if (d > 0.0 && (!selected || d < best)) {
            selected = t;
            best = d;
        }
    }
    if (!selected) {
        TavDebug(L"SdrIM", 2, L"SFPBD::FDE       no selection either\n");
        return nullptr;
    }
    const double s2 = stitch::StitchSqr(mModel);
    for (int i = 0; i < 3; ++i) {
        SdrEdge* e = SdrAsEdge(selected->GetLineSeg(static_cast<unsigned>(i)));
        if (!e || !e->IsFacetBoundary())
            continue;
        double mu = 0.0, dsqr = 0.0;
        const bsm_pos foot = stitch::Foot(*e->From, *e->To, record.position, mu, dsqr);
        // The foot must be clear of both ends by more than the stitching distance, since splitting
        // closer would leave a tiny edge. The point itself must lie within tolerance of the edge.
        if (mu > 0.0 && mu < 1.0 && iff::SqDist(foot, *e->From) > s2 && iff::SqDist(foot, *e->To) > s2 &&
            dsqr < mTolSq1)
            return e;
    }
    return nullptr;
}
