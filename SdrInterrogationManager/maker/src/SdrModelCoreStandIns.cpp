// Versions of three mesh-model operations that the pipeline needs before the
// model core has its own: the removal of empty body facets, the facets'
// largest deviations, and the model analysis (intersections of the body
// triangles with the model mesh turned into face pairs and classified,
// self-intersections, non-manifold edges and empty bodies, misaligned planar
// facets of different bodies), which writes the error file. The model core's
// full versions replace this file.
#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

#include <cmath>
#include <functional>
#include <set>

// Facets left without triangles are taken off their bodies through UnIssueBodyFacet; the result is
// true even when nothing was removed.
bool SdrModel::UnIssueEmptyFacets()
{
    for (SdrBody* b = FirstBody(); b; b = NextBody(b)) {
        // The empty facets are gathered first and removed after the loop, because removing a facet
        // while NextFacet still walks from it could break the walk.
        std::vector<SdrFacet*> empty;
        for (SdrFacet* f = b->FirstFacet(); f; f = b->NextFacet(f))
            if (!f->FirstTriangle())
                empty.push_back(f);
        for (SdrFacet* f : empty)
            SdrModelMaker::UnIssueBodyFacet(f, b);
    }
    return true;
}

bool SdrModel::SetMaxDevOfAllFacets()
{
    TavDebug(L"SdrIM", 2, L"  GMA::SetMaxDevOfAllFacets Called\n");
    // A model tolerance that is zero or negative is passed on as 0.0, so the faces never receive a
    // negative value.
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        for (SdrFace* f = b->FirstFace(); f; f = b->NextFace(f))
            f->SetMaxDevOfFacets(mMinD > 0 ? mMinD : 0.0);
    return true;
}

namespace {

// The face of a body triangle (the face of the first cofacet of its facet).
SdrFace* FaceOf(SdrTriangle* t)
{
    SdrFacet* f = t ? t->GetFacet() : nullptr;
    SdrCofacet* c = f ? f->FirstCofacet() : nullptr;
    return c ? c->mFace : nullptr;
}

// Tells whether two nearly parallel planes count as misaligned. The dot product is used as a
// cosine, so both normals must have unit length; its absolute value makes opposite normals equal
// to like ones. A negative distance means the gap is unknown. Example with distance 0 and a
// positive minD: normals 1 degree apart give c = 0.99985, above cos2 (0.99939) but below cosTiny,
// so the answer is true; exactly parallel normals give c = 1 and false.
bool NormalsMisaligned(const bsm_vec& a, const bsm_vec& b, double distance, double minD)
{
    static const double cos2 = std::cos(2.0 * 3.141592653589793 / 180.0);
    static const double cosTiny = std::cos(1.7453292519943294e-6);
    const double c = std::fabs(a.Dot(b));
    // More than 2 degrees apart, the planes are taken as truly different surfaces that may meet,
    // not as a misalignment.
    if (c < cos2)
        return false;
    // With the gap unknown or at least minD, being within 2 degrees is enough, and even exactly
    // parallel normals are reported.
    if (distance < 0.0 || distance >= minD)
        return true;
    // Closer than minD, parallel planes are accepted as coincident, so just those tilted by about
    // 1.7e-6 radians or more remain as misaligned.
    return !(c > cosTiny);
}

template <class Record>
Record* FindError(SdrModel* model, int kind, const std::function<bool(Record*)>& match)
{
    for (SdrError* e = model->FirstError(); e; e = model->NextError(e))
        if (e->GetErrorKind() == kind && match(static_cast<Record*>(e)))
            return static_cast<Record*>(e);
    return nullptr;
}

// The analysis of one run: intersections of the body triangles with the model
// mesh, the face pairs they make, and the checks of the body meshes.
class Analyzer {
public:
    explicit Analyzer(SdrModel* model) : m(model) {}

    void CollectIntersections()
    {
        const double tolSqr = m->GetMinDSqr();
        // These are squared distances, so the factor 4 doubles the catch distance: a stitch
        // tolerance of 0.01 gives 4 * 0.0001 = 0.0004, which is a distance of 0.02.
        const double catchSqr = 4.0 * m->GetStitchMinDSqr();
        SdrMesh* mesh = m->GetMesh();
        for (SdrBody* b = m->FirstBody(); b; b = m->NextBody(b))
            for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
                mesh->CollectTriangleIntersections(t->GetVertex(0), t->GetVertex(1), t->GetVertex(2), pie, tei, tolSqr,
                                                   catchSqr, false);
        mesh->CollectEdgeEdgeIntersections(eei, tolSqr, catchSqr, false);
        TavDebug(L"SdrIM", 2, L"  Found %d edge intersections. TolSqr= %le, CatchTolSqr= %le\n", eei.Count(), tolSqr,
                 catchSqr);
    }

    // Turns each usable triangle-edge record into pairs of faces. The record names a model edge by
    // its end vertices and a body triangle by its three vertices; both must be found again before
    // the faces on either side can be read.
    void MarkIntersections()
    {
        pairs.clear();
        seen.clear();
        for (int i = 0; i < tei.Count(); ++i) {
            const SdrTeiRecord& r = tei[i];
            // Records of another kind, or without both edge ends, can't be traced to a model edge
            // and are passed over.
            if (r.kind != 1 || !r.from || !r.to)
                continue;
            SdrEdge* e = m->FindGlobalEdge(r.from, r.to);
            SdrBody* body = SdrGetOwnerBody(r.vertex0);
            SdrTriangle* t = body ? body->FindTriangle(r.vertex0, r.vertex1, r.vertex2) : nullptr;
            if (!e || !t || !t->GetFacet() || !e->mLink)
                continue;
            // The model edge reaches the body meshes through the member edges of its link. Two
            // member edges with two triangles each, all on facets with one cofacet, offer four
            // pairs for a triangle whose facet also has one; AddPair drops the repeats.
            for (SdrEdge* be : e->mLink->mMembers)
                for (SdrTriangle* bt = be->FirstTriangle(); bt; bt = be->NextTriangle(bt))
                    for (SdrCofacet* c1 = bt->GetFacet() ? bt->GetFacet()->FirstCofacet() : nullptr; c1;
                         c1 = bt->GetFacet()->NextCofacet(c1))
                        for (SdrCofacet* c2 = t->GetFacet()->FirstCofacet(); c2; c2 = t->GetFacet()->NextCofacet(c2))
                            AddPair(c1->mFace, c2->mFace);
        }
        TavDebug(L"SdrIM", 2, L"GMA::BTEID Found %d pairs of possibly intersecting faces\n",
                 static_cast<int>(pairs.size()));
    }

    // Old errors are cleared first so that the duplicate searches see the findings of this run.
    // FindMisalignedFacets must come after ClassifyFacePairs, because it looks up the misaligned
    // pairs recorded there and skips them. The result comes from FindNonManifoldEdges alone;
    // intersections and misalignments are recorded without making it false.
    bool CheckBodyErrors()
    {
        m->ClearErrors(false);
        ClassifyFacePairs();
        FindSelfIntersections();
        bool result = FindNonManifoldEdges();
        // The switch changes just the returned value; the errors already recorded stay in the list
        // and still reach the error file.
        if (SdrEnvPresent("ForgiveNonManifoldBodyError")) {
            if (!result)
                TavDebug(L"SdrIM", 2, L"GMA::BESIM    env switch ForgiveNonManifoldBodyError forgives error\n");
            result = true;
        }
        FindMisalignedFacets();
        return result;
    }

private:
    void AddPair(SdrFace* a, SdrFace* b)
    {
        if (!a || !b)
            return;
        // The key puts the lower pointer first, so (a, b) and (b, a) count as one pair, while the
        // list keeps the order in which the pair was first met.
        auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        if (seen.insert(key).second)
            pairs.emplace_back(a, b);
    }

    // Sorts the pairs by the deviations of their faces. Two faces with positive deviation become
    // an incompatible faceting, two without are tested for misalignment, and a mixed pair gets no
    // record. No duplicate search is needed, as AddPair has already made the pairs unique.
    void ClassifyFacePairs()
    {
        for (auto [f1, f2] : pairs) {
            // Faces of one body are left to FindSelfIntersections.
            if (f1->GetBody() == f2->GetBody())
                continue;
            const double d1 = f1->GetMaxDeviation(), d2 = f2->GetMaxDeviation();
            if (d1 > 0 && d2 > 0) {
                auto* e = new SdrIncompatibleFaceting;
                e->SetFaces(f1, f2);
                m->AppendError(e);
                m->mIncompatibleFaces.insert(f1->GetId());
                m->mIncompatibleFaces.insert(f2->GetId());
            } else if (d1 <= 0 && d2 <= 0) {
                SdrCofacet* c1 = f1->FirstCofacet();
                SdrCofacet* c2 = f2->FirstCofacet();
                // The distance -1.0 stands for unknown, so these faces, already known to
                // intersect, are reported whenever their first facets lie within 2 degrees of each
                // other.
                if (c1 && c2 && NormalsMisaligned(c1->mFacet->ComputeNormal(), c2->mFacet->ComputeNormal(), -1.0,
                                                  m->GetMinD())) {
                    auto* e = new SdrMisalignedEntity;
                    e->Set(f1, f2, 1, 1);
                    m->AppendError(e);
                }
            }
        }
    }

    // Uses the edge-edge records to find bodies that cut themselves. A hit inside one face is
    // recorded against that face, otherwise against the body with the two faces involved.
    void FindSelfIntersections()
    {
        for (int i = 0; i < eei.Count(); ++i) {
            const SdrEeiRecord& r = eei[i];
            SdrEdge* e1 = m->FindGlobalEdge(r.vertex1, r.vertex2);
            SdrEdge* e2 = m->FindGlobalEdge(r.from, r.to);
            if (!e1 || !e2 || !e1->mLink || !e2->mLink)
                continue;
            SdrBody* body = nullptr;
            // Looks for a body that owns a member of both model edges. Without one the crossing
            // lies between different bodies and is no self-intersection; the first match wins.
            for (SdrEdge* a : e1->mLink->mMembers) {
                for (SdrEdge* b : e2->mLink->mMembers)
                    if (a->GetOwner() == b->GetOwner()) {
                        body = SdrGetOwnerBody(a);
                        break;
                    }
                if (body)
                    break;
            }
            if (!body)
                continue;
            // shared keeps the first face touched by both edges, while g1 and g2 end as the last
            // faces met. If the first edge borders faces A and B and the second B and C, shared
            // becomes B, and the record is made for face B rather than for the body.
            SdrFace *shared = nullptr, *g1 = nullptr, *g2 = nullptr;
            for (SdrEdge* a : e1->mLink->mMembers)
                for (SdrTriangle* t = a->FirstTriangle(); t; t = a->NextTriangle(t)) {
                    SdrFace* f = FaceOf(t);
                    if (!f || f->GetBody() != body)
                        continue;
                    g1 = f;
                    for (SdrEdge* b : e2->mLink->mMembers)
                        for (SdrTriangle* u = b->FirstTriangle(); u; u = b->NextTriangle(u)) {
                            SdrFace* h = FaceOf(u);
                            if (!h || h->GetBody() != body)
                                continue;
                            g2 = h;
                            if (h == f && !shared)
                                shared = f;
                        }
                }
            if (shared) {
                if (!FindError<SdrSelfIntersectingFace>(m, 1, [&](SdrSelfIntersectingFace* x) { return x->GetFace() == shared; })) {
                    auto* e = new SdrSelfIntersectingFace;
                    e->SetFace(shared);
                    m->AppendError(e);
                }
            } else if (!FindError<SdrSelfIntersectingBody>(m, 2, [&](SdrSelfIntersectingBody* x) {
                           // The two faces are compared in both orders, since another record may
                           // name the same edges the other way round.
                           return x->GetBody() == body && ((x->GetFace1() == g1 && x->GetFace2() == g2) ||
                                                           (x->GetFace1() == g2 && x->GetFace2() == g1));
                       })) {
                auto* e = new SdrSelfIntersectingBody;
                e->SetBody(body);
                e->SetFaces(g1, g2);
                m->AppendError(e);
            }
        }
    }

    // Returns false when a body has no triangles, unless excused, or when an edge carries a wrong
    // odd number of triangles. Bodies without a surface and the exempt body are not checked.
    bool FindNonManifoldEdges()
    {
        bool result = true;
        for (SdrBody* b = m->FirstBody(); b; b = m->NextBody(b)) {
            if (b->HasNoSurface() || b == m->GetExemptBody())
                continue;
            if (b->NumTriangles() == 0) {
                // While the model has an exempt body, other bodies may be empty too: this is
                // logged and leaves the result unchanged.
                if (!m->GetExemptBody()) {
                    auto* e = new SdrEmptyTriangulation;
                    e->mBodyId = b->GetId();
                    e->mSheetBody = b->IsSheet();
                    m->AppendError(e);
                    result = false;
                    continue;
                }
                TavDebug(L"SdrIM", 2, L"GMA::BNMEE    Body %d %s has no triangle. Excused bcos irregbody!=NULL\n",
                         b->GetId(), b->GetCName());
            }
            for (SdrEdge* edge = b->FirstEdge(); edge; edge = b->NextEdge(edge)) {
                const int n = edge->NumTriangles();
                // Two triangles per edge is the closed case, and one is a normal border on a sheet
                // body. Of the rest, even counts such as 0 or 4 are logged and excused, so 1 on a
                // solid body, or 3 on either kind, is recorded.
                if (n == 2 || (n == 1 && b->IsSheet()))
                    continue;
                if (n % 2 == 0) {
                    TavDebug(L"SdrIM", 2, L"GMA::BNMEE  Ed [%d %d] has %d tri. Excused.\n", edge->From->id,
                             edge->To->id, n);
                    continue;
                }
                for (SdrTriangle* t = edge->FirstTriangle(); t; t = edge->NextTriangle(t)) {
                    SdrFace* face = FaceOf(t);
                    auto* record =
                        FindError<SdrNonManifoldEdge>(m, 5, [&](SdrNonManifoldEdge* x) { return x->GetFace() == face; });
                    if (!record) {
                        record = new SdrNonManifoldEdge;
                        record->SetFace(face);
                        m->AppendError(record);
                        result = false;
                    }
                    record->AddEdge(n, *edge->From, *edge->To);
                }
            }
        }
        return result;
    }

    // For each nearly flat facet, searches the model mesh around it for flat facets of other
    // bodies that lie almost in the same plane but are slightly tilted. The path runs from model
    // vertices in the facet's box to their edges, through the links to body edges, and on to
    // triangles and facets.
    void FindMisalignedFacets()
    {
        SdrMesh* mesh = m->GetMesh();
        for (SdrBody* b = m->FirstBody(); b; b = m->NextBody(b))
            for (SdrFace* face = b->FirstFace(); face; face = b->NextFace(face))
                for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c)) {
                    SdrFacet* p = c->mFacet;
                    if (!p || p->GetMaxDeviation() > m->GetMinD() || !p->FirstTriangle())
                        continue;
                    p->ComputeBoundingBox();
                    CBox3D box = p->GetBox();
                    if (!box.IsLegal())
                        continue;
                    // The box grows by 1e-4 on each side, because a facet parallel to a coordinate
                    // plane has a box without thickness and would miss points just beside it.
                    box.Expand(CPos3D(box.Min().x() - 1e-4, box.Min().y() - 1e-4, box.Min().z() - 1e-4));
                    box.Expand(CPos3D(box.Max().x() + 1e-4, box.Max().y() + 1e-4, box.Max().z() + 1e-4));
                    const bsm_pos q = *p->FirstTriangle()->GetVertex(0);
                    const bsm_vec n = p->ComputeNormal();
                    // A new mark per facet makes edges, triangles and neighbour facets count as
                    // unvisited again; with the old mark, those met for the previous facet would
                    // be skipped here.
                    SdrNewVisitMark();
                    auto it = mesh->NewPointTreeIterator();
                    mesh->CollectPointsInBox(it, box.Min().x(), box.Min().y(), box.Min().z(), box.Max().x(),
                                             box.Max().y(), box.Max().z());
                    std::vector<SdrVertex*> found;
                    for (bsm_point** item = it.Current(); item; item = it.Advance())
                        if (SdrVertex* v = SdrAsVertex(*item))
                            found.push_back(v);
                    for (SdrVertex* v : found) {
                        for (SdrEdge* e : v->mEdges) {
                            if (SdrIsVisited(e) || !e->mLink)
                                continue;
                            SdrSetVisited(e);
                            for (SdrEdge* be : e->mLink->mMembers)
                                for (SdrTriangle* t = be->FirstTriangle(); t; t = be->NextTriangle(t)) {
                                    if (SdrIsVisited(t))
                                        continue;
                                    SdrSetVisited(t);
                                    SdrFacet* k = t->GetFacet();
                                    if (!k || SdrIsVisited(k) || k == p)
                                        continue;
                                    SdrSetVisited(k);
                                    if (!(k->GetMaxDeviation() < m->GetMinD()))
                                        continue;
                                    // The signed height of the neighbour's vertex above this
                                    // facet's plane, which passes through q with normal n. More
                                    // than 1e-4 away, the neighbour is not treated as lying in
                                    // this plane.
                                    const double d = (*t->GetVertex(0) - q).Dot(n);
                                    if (std::fabs(d) > 1e-4 ||
                                        !NormalsMisaligned(n, k->ComputeNormal(), std::fabs(d), m->GetMinD()))
                                        continue;
                                    for (SdrCofacet* kc = k->FirstCofacet(); kc; kc = k->NextCofacet(kc)) {
                                        SdrFace* g = kc->mFace;
                                        if (!g || g->GetBody() == face->GetBody())
                                            continue;
                                        // Each pair is met from both sides, once with either face
                                        // as the starting one, and may also come from
                                        // ClassifyFacePairs, so both orders are looked up before a
                                        // record is added.
                                        if (FindError<SdrMisalignedEntity>(m, 4, [&](SdrMisalignedEntity* x) {
                                                return (x->GetEntity1() == face && x->GetEntity2() == g) ||
                                                       (x->GetEntity1() == g && x->GetEntity2() == face);
                                            }))
                                            continue;
                                        auto* e = new SdrMisalignedEntity;
                                        e->Set(face, g, 1, 1);
                                        m->AppendError(e);
                                    }
                                }
                        }
                    }
                }
    }

    // Borrowed, not owned: the model must outlive the analyzer, which appends its errors to it.
    SdrModel* m;
    SdrStack<SdrPieRecord> pie;
    SdrStack<SdrTeiRecord> tei;
    SdrStack<SdrEeiRecord> eei;
    std::vector<std::pair<SdrFace*, SdrFace*>> pairs;
    std::set<std::pair<SdrFace*, SdrFace*>> seen;
};

} // namespace

// Runs the analysis in the order the analyzer needs and writes the error file whether or not the
// checks succeeded, so a false result also leaves its findings on disk.
bool SdrModel::SdrModelAnalysis()
{
    SdrModelProgress stage;
    stage.Set("Analyzing Model", 8, 11);
    stage.Post();
    if (SdrEnvPresent("ExportToStl"))
        for (SdrBody* b = FirstBody(); b; b = NextBody(b))
            b->ExportToStl();
    TavDebug(L"SdrIM", 2, L"  Nerrors= %d\n", GetErrorCount());
    Analyzer analyzer(this);
    analyzer.CollectIntersections();
    analyzer.MarkIntersections();
    const bool result = analyzer.CheckBodyErrors();
    SaveErrorFile(true);
    return result;
}

// Marks each facet of the model mesh 0 for planar or 1 for not, and hands the mark to its faces. A
// facet without triangles counts as not planar. The result is true in both cases, so callers must
// read the marks.
bool SdrModel::CheckPlanarFacets()
{
    const double tol = mStitchMinD > 0 ? mStitchMinD : bsm::MinD;
    for (SdrFacet* f = mMesh->FirstFacet(); f; f = mMesh->NextFacet(f)) {
        const bool planar = f->FirstTriangle() && f->IsPlanar(tol);
        if (!planar)
            TavDebug(L"SdrIM", 3, L" Facet %d of model is non planar\n", f->GetId());
        f->mPlanarity = planar ? 0 : 1;
        // A face value of 1 is never overwritten: one non-planar facet marks the whole face,
        // whether it comes before or after the planar ones.
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
            if (c->mFace && c->mFace->mCurvature != 1)
                c->mFace->mCurvature = f->mPlanarity;
    }
    return true;
}

// Before stitching, the bodies' own meshes are treated one by one; afterwards the work is done on
// the model mesh. Both counters are reset here, and the tolerance falls back to the library's
// default when the model has none.
bool SdrModel::ProtectNonPlanarEdges(int& swappable, int& resets, bool)
{
    swappable = resets = 0;
    const double tolSqr = mMinD > 0 ? mMinDSqr : bsm::MinDSqr;
    if (stitching_is_done) {
        mMesh->ProtectNonPlanarEdges(swappable, resets, tolSqr, false);
    } else {
        for (SdrBody* b = FirstBody(); b; b = NextBody(b))
            b->GetMesh()->ProtectNonPlanarEdges(swappable, resets, tolSqr, false);
    }
    TavDebug(L"SdrIM", 2, L"N_resets= %d; N_swappable= %d; N_exp_pe= %d\n", resets, swappable, 0);
    return true;
}

// Copies preservation from body edges to the model edges their links point to. With onlyPreserved
// false, facet boundaries count as well. The flag is set and never cleared here, so one preserved
// body edge is enough to keep the shared model edge; body edges without a link target are passed
// over.
bool SdrModel::PropagatePreservedFlags(bool onlyPreserved)
{
    for (SdrBody* b = FirstBody(); b; b = NextBody(b))
        for (SdrEdge* e = b->FirstEdge(); e; e = b->NextEdge(e)) {
            if (!(onlyPreserved ? e->IsPreserved() : e->IsPreservedOrFacetBoundary()))
                continue;
            if (e->mLink && e->mLink->mTarget && !e->mLink->mTarget->IsPreserved())
                e->mLink->mTarget->preserved_a = 1;
        }
    return true;
}

bool SdrModel::ReportModelMeshIntersections() { return true; }
