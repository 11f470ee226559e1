/*
 * Finds places where the triangulated bodies of a model cross, nearly coincide or fail to close,
 * and records them as errors on the model. CollectIntersections gathers raw crossings between body
 * triangles and the model mesh, MarkIntersections turns them into marked faces and candidate face
 * pairs, and CheckBodyErrors derives error records from these and from the meshes.
 * SdrModelAnalysis runs the three in that order on one analyzer, whose record lists and pair set
 * carry results between the steps. Model edges reach the bodies through links; from a body edge
 * the path goes on to triangle, facet, cofacet and face.
 */
#include "SdrInterrogationManager/SdrModelAnalyzer.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "SdrInterrogationManager/SdrError.h"
#include "SdrMesh/SdrWork.h"
#include "halvane/Diagnostics.h"

namespace {

// The body edges linked to a model edge.
std::vector<SdrEdge*> BodyEdgesOf(const SdrEdge* modelEdge)
{
    std::vector<SdrEdge*> out;
    // No edge or no link gives an empty list, so the result of a failed edge look-up can be passed
    // straight in.
    if (SdrLink<SdrEdge>* link = modelEdge ? modelEdge->GetLink() : nullptr)
        for (int i = 0; i < link->GetCount(); ++i)
            if (SdrEdge* e = link->Get(i))
                out.push_back(e);
    return out;
}

// mMarkedFaceCount, not the vector's size, says how many entries are valid. Slots beyond it are
// overwritten before the vector grows, so a reader must stop at the count.
void AppendMarkedFace(SdrModel* model, SdrFace* f)
{
    if (model->mMarkedFaceCount < static_cast<int>(model->mMarkedFaces.size()))
        model->mMarkedFaces[static_cast<size_t>(model->mMarkedFaceCount)] = f;
    else
        model->mMarkedFaces.push_back(f);
    ++model->mMarkedFaceCount;
}

template <class Kind, class Pred>
Kind* FindError(const SdrModel* model, Pred pred)
{
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e))
        if (auto* k = dynamic_cast<Kind*>(e); k && pred(k))
            return k;
    return nullptr;
}

} // namespace

// ---- Helpers ----

SdrFace* SdrFaceOfTriangle(const SdrTriangle* t)
{
    SdrFacet* f = t ? t->GetFacet() : nullptr;
    // Takes the first cofacet only; if several faces share the facet, the others are ignored.
    SdrCofacet* c = f ? f->FirstCofacet() : nullptr;
    return c ? c->mFace : nullptr;
}

// Appends a face at most once per visit mark. The caller must have started a new mark, as
// MarkIntersections does, or faces visited in an earlier sweep are left out.
void SdrMarkFacesOfTriangle(SdrTriangle* t, SdrModel* model)
{
    SdrFacet* f = t ? t->GetFacet() : nullptr;
    if (!f)
        return;
    for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c)) {
        SdrFace* face = c->mFace;
        if (!face || SdrIsVisited(face))
            continue;
        SdrSetVisited(face);
        AppendMarkedFace(model, face);
    }
}

void SdrMarkFacesOfEdge(SdrEdge* modelEdge, SdrModel* model)
{
    for (SdrEdge* be : BodyEdgesOf(modelEdge))
        for (SdrTriangle* t : SdrTrianglesOn(be))
            SdrMarkFacesOfTriangle(t, model);
}

namespace {
// Looks before inserting so that a known pair is not allocated again. The set holds the allocated
// pairs until Clear(true) deletes them, in MarkIntersections or the analyzer's destructor.
void InsertPair(SdrFacePairSet& pairs, SdrFace* f1, SdrFace* f2)
{
    SdrFacePair probe{f1, f2};
    if (pairs.Find(&probe))
        return;
    pairs.Insert(new SdrFacePair{f1, f2});
}
} // namespace

void SdrAddEdgeTriangleFacePairs(SdrEdge* modelEdge, SdrTriangle* t, SdrFacePairSet& pairs)
{
    if (!modelEdge || !t || !t->GetFacet())
        return;
    SdrFacet* tf = t->GetFacet();
    for (SdrEdge* be : BodyEdgesOf(modelEdge))
        for (SdrTriangle* bt : SdrTrianglesOn(be)) {
            SdrFacet* f = bt->GetFacet();
            if (!f)
                continue;
            // Pairs each face at the edge with each face of the triangle. An edge between faces 7
            // and 8 that crosses a triangle of face 12 gives (7, 12) and (8, 12).
            for (SdrCofacet* c1 = f->FirstCofacet(); c1; c1 = f->NextCofacet(c1))
                for (SdrCofacet* c2 = tf->FirstCofacet(); c2; c2 = tf->NextCofacet(c2))
                    InsertPair(pairs, c1->mFace, c2->mFace);
        }
}

// Unlike SdrAddEdgeTriangleFacePairs, this takes the triangles straight from the given edges and
// follows no links.
void SdrAddEdgeEdgeFacePairs(SdrEdge* e1, SdrEdge* e2, SdrFacePairSet& pairs)
{
    auto bodyFace = [](SdrTriangle* t) -> SdrFace* {
        SdrFacet* f = t->GetFacet();
        if (f && f->CofacetCount() != 1)
            TavDebug(L"SdrIM", 2, L" Why Body Facet %d has more than 1 cofacet? %d\n", f->GetId(), f->CofacetCount());
        return SdrFaceOfTriangle(t);
    };
    for (SdrTriangle* t1 : SdrTrianglesOn(e1))
        for (SdrTriangle* t2 : SdrTrianglesOn(e2)) {
            SdrFace* f1 = bodyFace(t1);
            SdrFace* f2 = bodyFace(t2);
            if (f1 == f2) {
                TavDebug(L"SdrIM", 2, L"What? self intersecting face here?\n");
                continue;
            }
            InsertPair(pairs, f1, f2);
        }
}

// A model edge can be linked to edges in several bodies, so all combinations are tried; the first
// owner common to both sides is returned.
SdrBody* SdrCommonBodyOfEdges(SdrEdge* e1, SdrEdge* e2)
{
    std::vector<SdrEdge*> second = BodyEdgesOf(e2);
    for (SdrEdge* a : BodyEdgesOf(e1))
        for (SdrEdge* b : second) {
            SdrBody* body = SdrGetOwnerBody(a);
            if (body && body == SdrGetOwnerBody(b))
                return body;
        }
    return nullptr;
}

// Returns the first face found on both edges, and through g1 and g2 a face of body at e1 and at
// e2. Later finds overwrite g1 and g2, so the last candidate stays, and either can be null on
// return. That is why the loops run on after a shared face is found.
SdrFace* SdrSharedFaceOfEdges(SdrEdge* e1, SdrEdge* e2, SdrBody* body, SdrFace*& g1, SdrFace*& g2)
{
    g1 = g2 = nullptr;
    SdrFace* shared = nullptr;
    std::vector<SdrEdge*> second = BodyEdgesOf(e2);
    for (SdrEdge* a : BodyEdgesOf(e1))
        for (SdrTriangle* t1 : SdrTrianglesOn(a)) {
            SdrFace* candidate = SdrFaceOfTriangle(t1);
            if (!candidate)
                continue;
            if (candidate->GetBody() == body)
                g1 = candidate;
            for (SdrEdge* b : second)
                for (SdrTriangle* t2 : SdrTrianglesOn(b)) {
                    SdrFace* other = SdrFaceOfTriangle(t2);
                    if (!other)
                        continue;
                    if (other->GetBody() == body)
                        g2 = other;
                    if (!shared && other == candidate)
                        shared = candidate;
                }
        }
    return shared;
}

// Tells whether two planes are nearly, but not properly, aligned. The normals must be unit
// vectors, since their dot product is read as a cosine; its absolute value makes opposite normals
// count as parallel. Beyond two degrees the planes simply differ, and the answer is false. It is
// also false when they coincide, closer than MinD and within the tiny angle. So at distance 0,
// normals 5 degrees apart give false, 1 degree gives true and 0 degrees gives false.
bool SdrNormalsMisaligned(const bsm_vec& na, const bsm_vec& nb, double distance, const SdrModel* model)
{
    static const double kTwoDegrees = std::cos(2 * 3.141592653589793 / 180);
    static const double kTinyAngle = std::cos(1.7453292519943294e-6);
    double c = std::fabs(na.Dot(nb));
    if (c < kTwoDegrees)
        return false;
    // A negative distance means that none was measured, and the angle alone decides.
    if (distance < 0.0)
        return true;
    // A gap of MinD or more is enough by itself, even with exactly parallel normals.
    if (!(distance < model->GetMinD()))
        return true;
    if (!(c > kTinyAngle))
        return true;
    return false;
}

// The first facet of each face stands for the whole face; ClassifyFacePairs calls this only when
// neither face has a positive deviation. Passing -1.0 leaves the angle as the only test, so how
// far apart the faces lie plays no part.
bool SdrFacesNearlyParallel(SdrFace* f1, SdrFace* f2)
{
    SdrCofacet* c1 = f1 ? f1->FirstCofacet() : nullptr;
    SdrCofacet* c2 = f2 ? f2->FirstCofacet() : nullptr;
    if (!c1 || !c2 || !c1->mFacet || !c2->mFacet)
        return false;
    SdrModel* model = f1->GetBody() ? f1->GetBody()->GetModel() : nullptr;
    if (!model)
        return false;
    return SdrNormalsMisaligned(c1->mFacet->ComputeNormal(), c2->mFacet->ComputeNormal(), -1.0, model);
}

bool SdrHasSelfIntersectingFaceError(const SdrModel* model, const SdrFace* f)
{
    return FindError<SdrSelfIntersectingFace>(model, [f](auto* e) { return e->mFace == f; }) != nullptr;
}

// The faces match in either order, so a crossing met again with its edges swapped gives no second
// error.
bool SdrHasSelfIntersectingBodyError(const SdrModel* model, const SdrBody* b, const SdrFace* g1, const SdrFace* g2)
{
    return FindError<SdrSelfIntersectingBody>(model, [&](auto* e) {
               return e->mBody == b && ((e->mFace1 == g1 && e->mFace2 == g2) || (e->mFace1 == g2 && e->mFace2 == g1));
           }) != nullptr;
}

// Order does not matter here, because FindAlignedFacets can meet the same two faces once from each
// side.
bool SdrHasMisalignedEntityError(const SdrModel* model, const SdrBase* a, const SdrBase* b)
{
    return FindError<SdrMisalignedEntity>(model, [&](auto* e) {
               return (e->mEntity1 == a && e->mEntity2 == b) || (e->mEntity1 == b && e->mEntity2 == a);
           }) != nullptr;
}

// Returns the record itself so that FindNonManifoldEdges can add further edges of the same face to
// it.
SdrNonManifoldEdge* SdrFindNonManifoldEdgeError(const SdrModel* model, const SdrFace* f)
{
    return FindError<SdrNonManifoldEdge>(model, [f](auto* e) { return e->mFace == f; });
}

void SdrPrintFacePairs(const SdrFacePairSet& pairs)
{
    int row = 0;
    auto name = [](SdrFace* f) { return f && f->GetBody() ? f->GetBody()->GetCName() : ""; };
    for (SdrFacePair* p = pairs.First(); p; p = pairs.Next(p)) {
        if (row % 40 == 0)
            TavDebug(L"SdrIM", 2, L"%5s: [%6s %6s] [%6s %6s] [%25s %25s]\n", "No", "F1id", "F2id", "B1id", "B2id",
                     "B1name", "B2name");
        ++row;
        TavDebug(L"SdrIM", 2, L"%5d: [%6d %6d] [%6d %6d] [%25s %25s]\n", row, SdrIdOf(p->face1), SdrIdOf(p->face2),
                 p->face1 ? SdrIdOf(p->face1->GetBody()) : -1, p->face2 ? SdrIdOf(p->face2->GetBody()) : -1,
                 name(p->face1), name(p->face2));
    }
}

// ---- The analyzer ----

SdrModelAnalyzer::SdrModelAnalyzer(SdrModel* model) : mModel(model) {}

SdrModelAnalyzer::~SdrModelAnalyzer() { mPairs.Clear(true); }

int SdrModelAnalyzer::SetMaxDevOfAllFacets()
{
    TavDebug(L"SdrIM", 2, L"  GMA::SetMaxDevOfAllFacets Called\n");
    for (SdrBody* b = mModel->FirstBody(); b; b = mModel->NextBody(b))
        for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f))
            f->SetMaxDevOfFacets(mModel->GetMinD());
    return 1;
}

bool SdrModelAnalyzer::CollectIntersections()
{
    mEei.Empty();
    mTei.Empty();
    mPie.Empty();
    mNotLookedAt = 0;
    const double tolSqr = mModel->GetMinDSqr();
    // These are squared distances, so the factor 4 doubles the length: a stitch distance of 0.01
    // gives 0.0004, the square of 0.02.
    const double catchSqr = 4.0 * mModel->GetStitchMinDSqr();
    SdrMesh* mesh = mModel->GetMesh();
    int64_t triangles = 0;
    for (SdrBody* b = mModel->FirstBody(); b; b = mModel->NextBody(b))
        triangles += b->GetMesh() ? b->GetMesh()->num_triangles : 0;
    // Limits the records kept, in proportion to the number of triangles, so that meshes crossing
    // each other heavily cannot make the lists grow without end.
    const int64_t most = kMaxIntersectionsPerTriangle * triangles + kIntersectionAllowance;
    int64_t looked = 0;
    for (SdrBody* b = mModel->FirstBody(); b; b = mModel->NextBody(b)) {
        SdrMesh* bm = b->GetMesh();
        if (!bm)
            continue;
        for (SdrTriangle* t = bm->FirstTriangle(); t; t = bm->NextTriangle(t)) {
            mesh->CollectTriangleIntersections(t->GetVertex(0), t->GetVertex(1), t->GetVertex(2), mPie, mTei, tolSqr,
                                               catchSqr, false);
            ++looked;
            // Checked after each triangle, so the last one can overshoot the limit. Stopping after
            // 4 of 10 triangles sets mNotLookedAt to 6. mPie and mTei keep what was found and mEei
            // stays empty; the later steps work with that.
            if (mPie.Count() + static_cast<int64_t>(mTei.Count()) > most) {
                TavDebug(L"SdrIM", 2,
                         L"  The body meshes cross each other in more than %lld places after %lld of their %lld "
                         L"triangles; the analysis stops\n",
                         static_cast<long long>(most), static_cast<long long>(looked),
                         static_cast<long long>(triangles));
                mNotLookedAt = triangles - looked;
                return false;
            }
        }
    }
    mesh->CollectEdgeEdgeIntersections(mEei, tolSqr, catchSqr, false);
    TavDebug(L"SdrIM", 2, L"  Found %d edge intersections. TolSqr= %le, CatchTolSqr= %le\n", mEei.Count(), tolSqr,
             catchSqr);
    return true;
}

bool SdrModelAnalyzer::MarkIntersections()
{
    // One mark covers the whole sweep, so a face hit by many records is appended just once.
    SdrNewVisitMark();
    mPairs.Clear(true);
    for (int i = 0; i < mTei.Count(); ++i) {
        const SdrTeiRecord& r = mTei[i];
        if (r.kind != 1 || !r.from)
            continue;
        // This edge may be null, and so may the triangle below; the helpers accept null and then
        // add nothing.
        SdrEdge* e = mModel->FindGlobalEdge(r.from, r.to);
        SdrBody* b = SdrGetOwnerBody(r.vertex0);
        if (!b)
            continue;
        SdrTriangle* t = b->FindTriangle(r.vertex0, r.vertex1, r.vertex2);
        SdrAddEdgeTriangleFacePairs(e, t, mPairs);
        SdrMarkFacesOfEdge(e, mModel);
        SdrMarkFacesOfTriangle(t, mModel);
    }
    // Point and edge records only mark faces. They add no pairs, so ClassifyFacePairs sees nothing
    // but what came from the kind 1 records above.
    if (mModel->mMarkPointsAndEdges) {
        for (int i = 0; i < mPie.Count(); ++i) {
            const SdrPieRecord& r = mPie[i];
            if (SdrBody* b = SdrGetOwnerBody(r.vertex0))
                SdrMarkFacesOfTriangle(b->FindTriangle(r.vertex0, r.vertex1, r.vertex2), mModel);
        }
        for (int i = 0; i < mEei.Count(); ++i) {
            const SdrEeiRecord& r = mEei[i];
            SdrMarkFacesOfEdge(mModel->FindGlobalEdge(r.vertex1, r.vertex2), mModel);
            SdrMarkFacesOfEdge(mModel->FindGlobalEdge(r.from, r.to), mModel);
        }
    }
    TavDebug(L"SdrIM", 2, L"GMA::BTEID Found %d pairs of possibly intersecting faces\n", mPairs.Count());
    return true;
}

void SdrModelAnalyzer::ClassifyFacePairs()
{
    for (SdrFacePair* p = mPairs.First(); p; p = mPairs.Next(p)) {
        SdrFace *f1 = p->face1, *f2 = p->face2;
        // Faces of one body are left to FindSelfIntersections.
        if (!f1 || !f2 || f1->GetBody() == f2->GetBody())
            continue;
        double d1 = f1->GetMaxDeviation(), d2 = f2->GetMaxDeviation();
        // Two deviating faces count as incompatible faceting, while two flat ones are reported
        // only if nearly parallel. A mixed pair, such as deviations 0.02 and 0, gives no error.
        if (d1 > 0 && d2 > 0) {
            auto* e = new SdrIncompatibleFaceting();
            e->SetFaces(f1, f2);
            mModel->AppendError(e);
            mModel->mIncompatibleFaces.insert(f1->GetId());
            mModel->mIncompatibleFaces.insert(f2->GetId());
        } else if (d1 <= 0 && d2 <= 0 && SdrFacesNearlyParallel(f1, f2)) {
            auto* e = new SdrMisalignedEntity();
            e->Set(f1, f2, SdrMisalignedEntity::kFaceType, SdrMisalignedEntity::kFaceType);
            mModel->AppendError(e);
        }
    }
}

void SdrModelAnalyzer::FindSelfIntersections()
{
    for (int i = 0; i < mEei.Count(); ++i) {
        const SdrEeiRecord& r = mEei[i];
        SdrEdge* e1 = mModel->FindGlobalEdge(r.vertex1, r.vertex2);
        SdrEdge* e2 = mModel->FindGlobalEdge(r.from, r.to);
        if (!e1 || !e2)
            continue;
        SdrBody* b = SdrCommonBodyOfEdges(e1, e2);
        if (!b)
            continue;
        SdrVertex *a0 = e1->GetFromVertex(), *a1 = e1->GetToVertex(), *b0 = e2->GetFromVertex(),
                  *b1 = e2->GetToVertex();
        if (b->FindTriangle(a1, b0, a0) || b->FindTriangle(a1, b1, a0) || b->FindTriangle(b1, a0, b0) ||
            b->FindTriangle(b1, a1, b0))
            TavDebug(L"SdrIM", 2, L"Edge Intersection finds Triangle Containing Third Points.\n");
        SdrFace *g1 = nullptr, *g2 = nullptr;
        SdrFace* f = SdrSharedFaceOfEdges(e1, e2, b, g1, g2);
        if (f) {
            // Gives one error per face, and below one per body and face pair. Without the look-up
            // each crossing edge pair would add its own record.
            if (!SdrHasSelfIntersectingFaceError(mModel, f)) {
                auto* e = new SdrSelfIntersectingFace();
                e->SetFace(f);
                mModel->AppendError(e);
            }
        } else if (!SdrHasSelfIntersectingBodyError(mModel, b, g1, g2)) {
            auto* e = new SdrSelfIntersectingBody();
            e->SetBody(b);
            e->SetFaces(g1, g2);
            mModel->AppendError(e);
        }
    }
}

bool SdrModelAnalyzer::FindNonManifoldEdges()
{
    bool result = true;
    for (SdrBody* b = mModel->FirstBody(); b; b = mModel->NextBody(b)) {
        if (b->HasNoSurface() || b == mModel->GetExemptBody())
            continue;
        SdrMesh* bm = b->GetMesh();
        if (!bm || !bm->FirstTriangle()) {
            // A body without triangles is an error only while the model has no exempt body; once
            // one is set, other empty bodies are excused too.
            if (!mModel->GetExemptBody()) {
                auto* e = new SdrEmptyTriangulation();
                e->mBodyId = b->GetId();
                e->mSheetBody = b->IsSheet();
                mModel->AppendError(e);
                result = false;
                continue;
            }
            TavDebug(L"SdrIM", 2, L"GMA::BNMEE    Body %d %s has no triangle. Excused bcos irregbody!=NULL\n", b->GetId(),
                     b->GetCName());
            if (!bm)
                continue;
        }
        for (SdrEdge* e = bm->FirstEdge(); e; e = bm->NextEdge(e)) {
            std::vector<SdrTriangle*> around = SdrTrianglesOn(e);
            const int n = static_cast<int>(around.size());
            // A closed surface has two triangles on each edge, and a sheet may have one at its
            // border.
            if (n == 2 || (n == 1 && b->IsSheet()))
                continue;
            // Even counts are let through: four triangles can come from two closed parts that
            // touch along the edge, and zero passes as well. An odd count such as 3, or 1 on a
            // body that is not a sheet, leaves a triangle without a partner and is reported.
            if (n % 2 == 0) {
                TavDebug(L"SdrIM", 2, L"GMA::BNMEE  Ed [%d %d] has %d tri. Excused.\n", e->From->id, e->To->id, n);
                continue;
            }
            for (SdrTriangle* t : around) {
                SdrFace* face = SdrFaceOfTriangle(t);
                SdrNonManifoldEdge* record = SdrFindNonManifoldEdgeError(mModel, face);
                if (!record) {
                    record = new SdrNonManifoldEdge();
                    record->SetFace(face);
                    mModel->AppendError(record);
                    result = false;
                }
                record->AddEdge(n, CPos3D(e->From->x(), e->From->y(), e->From->z()),
                                CPos3D(e->To->x(), e->To->y(), e->To->z()));
            }
        }
    }
    return result;
}

bool SdrModelAnalyzer::TriangleMisaligned(SdrFacet*, const bsm_pos& q, const bsm_vec& n, SdrTriangle* t, SdrFacet* k,
                                          double limit) const
{
    // The first vertex of t stands for the triangle, measured against the plane through q with
    // unit normal n. Beyond limit it is no candidate.
    double d = (*t->GetVertex(0) - q).Dot(n);
    if (std::fabs(d) > limit)
        return false;
    return SdrNormalsMisaligned(n, k->ComputeNormal(), std::fabs(d), mModel);
}

// Searches near the flat facet p for flat facets of other bodies that lie almost, but not quite,
// in its plane. Model vertices inside the box lead to model edges, through links to body edges,
// and on to triangles and facets. An edge with neither end in the box is not reached.
void SdrModelAnalyzer::FindAlignedFacets(SdrFace* face, SdrFacet* p, const CBox3D& box, double limit)
{
    SdrTriangle* first = nullptr;
    for (const auto& e : p->elements)
        if ((first = SdrAsTriangle(e.get())))
            break;
    if (!first)
        return;
    const bsm_pos q = *first->GetVertex(0);
    const bsm_vec n = p->ComputeNormal();
    // Each facet p needs a new mark, since what was visited for the previous one has to be looked
    // at again.
    SdrNewVisitMark();
    SdrMesh* mesh = mModel->GetMesh();
    if (!mesh->point_tree)
        return;
    bsm_point_tree_iterator it = mesh->NewPointTreeIterator();
    mesh->CollectPointsInBox(it, box.Min().x(), box.Min().y(), box.Min().z(), box.Max().x(), box.Max().y(),
                             box.Max().z());
    std::vector<SdrVertex*> vertices;
    for (bsm_point** slot = it.Current(); slot; slot = it.Advance())
        if (SdrVertex* v = SdrAsVertex(*slot))
            vertices.push_back(v);
    for (SdrVertex* v : vertices)
        for (SdrEdge* me : v->mEdges) {
            if (SdrIsVisited(me))
                continue;
            // An edge with both ends in the box turns up twice; the marks on edges, triangles and
            // facets keep each from being handled again.
            SdrSetVisited(me);
            for (SdrEdge* be : BodyEdgesOf(me))
                for (SdrTriangle* t : SdrTrianglesOn(be)) {
                    ++mLoops;
                    if (SdrIsVisited(t))
                        continue;
                    SdrSetVisited(t);
                    SdrFacet* k = t->GetFacet();
                    if (!k || SdrIsVisited(k))
                        continue;
                    SdrSetVisited(k);
                    if (!(k->GetMaxDeviation() < mModel->GetMinD()) || k == p)
                        continue;
                    ++mWork;
                    if (!TriangleMisaligned(p, q, n, t, k, limit))
                        continue;
                    for (SdrCofacet* c = k->FirstCofacet(); c; c = k->NextCofacet(c)) {
                        SdrFace* g = c->mFace;
                        if (!g) {
                            TavDebug(L"SdrIM", 2, L"GMA::FAF What?? bface null??\n");
                            continue;
                        }
                        // The look-up also finds pairs already recorded by ClassifyFacePairs,
                        // which does no such check itself and must therefore run first.
                        if (g->GetBody() != face->GetBody() && !SdrHasMisalignedEntityError(mModel, face, g)) {
                            ++mHits;
                            auto* e = new SdrMisalignedEntity();
                            e->Set(face, g, SdrMisalignedEntity::kFaceType, SdrMisalignedEntity::kFaceType);
                            mModel->AppendError(e);
                        }
                    }
                }
        }
}

void SdrModelAnalyzer::FindMisalignedFacets()
{
    mLoops = mWork = mHits = 0;
    int faces = 0;
    for (SdrBody* b = mModel->FirstBody(); b; b = mModel->NextBody(b))
        for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f)) {
            ++faces;
            for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c)) {
                SdrFacet* p = c->mFacet;
                if (!p || p->GetMaxDeviation() > mModel->GetMinD())
                    continue;
                CBox3D box = p->GetBox();
                // The padding equals the plane limit. Without it the box of a flat facet can have
                // no thickness, and vertices just off its plane would be missed.
                box.AddPadding(0.0001);
                FindAlignedFacets(f, p, box, 0.0001);
            }
        }
    TavDebug(L"SdrIM", 2, L"GMA::BMFE nloop %d, nface %d, nloop/(nface*nface)= %le; Nwork= %d, Nhits= %d\n", mLoops,
             faces, faces ? static_cast<double>(mLoops) / (static_cast<double>(faces) * faces) : 0.0, mWork, mHits);
}

bool SdrModelAnalyzer::CheckBodyErrors()
{
    // Old errors go first, because the steps below append to the list and also search it for
    // duplicates.
    mModel->ClearErrors(false);
    ClassifyFacePairs();
    FindSelfIntersections();
    bool result = FindNonManifoldEdges();
    // The variable only has to exist; its value is not read. It changes the return value alone,
    // and the records stay in the model.
    if (std::getenv("ForgiveNonManifoldBodyError")) {
        if (!result)
            TavDebug(L"SdrIM", 2, L"GMA::BESIM    env switch ForgiveNonManifoldBodyError forgives error\n");
        result = true;
    }
    FindMisalignedFacets();
    return result;
}

// ---- SdrModel members ----

bool SdrModel::SetMaxDevOfAllFacets()
{
    SdrModelAnalyzer analyzer(this);
    analyzer.SetMaxDevOfAllFacets();
    return true;
}

// True does not mean that no errors were recorded: misaligned faces, incompatible faceting and
// self-intersections leave the result alone. Empty triangulations, non-manifold edges and a
// collection cut short make it false.
bool SdrModel::SdrModelAnalysis()
{
    SdrModelProgress progress;
    progress.Set("Analyzing Model", 8, 11);
    progress.Post();
    SdrModelAnalyzer analyzer(this);
    if (std::getenv("ExportToStl"))
        for (SdrBody* b = FirstBody(); b; b = NextBody(b))
            b->ExportToStl();
    TavDebug(L"SdrIM", 2, L"  Nerrors= %d\n", GetErrorCount());
    const bool whole = analyzer.CollectIntersections();
    analyzer.MarkIntersections();
    bool result = analyzer.CheckBodyErrors();
    if (!whole) {
        // Added after CheckBodyErrors, which clears the error list at its start. The false result
        // set here also overrides one forgiven through the environment.
        auto* r = new SdrTooManyIntersections();
        // The count is 64 bits wide, so it is capped at INT32_MAX before it is narrowed to int.
        r->SetCount(static_cast<int>(std::min<int64_t>(analyzer.TrianglesNotLookedAt(), INT32_MAX)));
        AppendError(r);
        result = false;
    }
    SaveErrorFile(true);
    return result;
}
