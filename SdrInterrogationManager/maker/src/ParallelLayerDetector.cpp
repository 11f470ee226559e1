// Detection of thin parallel layers: planar facets grouped by normal, the gap
// metric of facing facets, the layer sets left in the model, and the stack
// collector of a group.
#include "SdrInterrogationManager/ParallelLayerDetector.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "SdrInterrogationManager/SdrModel.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_timing.h"

namespace {

// Largest difference per component at which two normals still count as parallel. It also settles
// near ties when SdrCanonicalNormal picks its deciding axis, so both tests agree on what is noise.
constexpr double kNormalTol = 1e-6;
// Share of the largest box face that a facet's area must reach to count in the gap metric. Smaller
// facets are still recorded in the layer set.
constexpr double kLargeFacetShare = 0.05;
constexpr double kDefaultThreshold = 500.0;

// The static lives for the whole process: a value set by one detection holds for later models
// until SdrResetLayerDetectionState empties it. Empty means the default threshold.
std::optional<double>& ThresholdOverride()
{
    static std::optional<double> value;
    return value;
}

bool WithinTol(const bsm_vec& d, double tol)
{
    return std::fabs(d.x()) < tol && std::fabs(d.y()) < tol && std::fabs(d.z()) < tol;
}

// The sum is tested as well as the difference, so opposite orientations match: (0,0,1) and
// (0,0,-1) add up to zero.
bool Parallel(const bsm_vec& a, const bsm_vec& b, double tol) { return WithinTol(a - b, tol) || WithinTol(a + b, tol); }

// Averages the preserved or boundary edges only. A 2 x 4 rectangle of two triangles gives
// (2+4+2+4)/4 = 3 when its diagonal is neither. A preserved edge between two triangles of the
// facet is counted once from each side. With no such edge the result is 0, which gives the facet
// zero weight in the gap metric.
double MeanBoundaryEdgeLength(SdrFacet* facet)
{
    double sum = 0.0;
    int n = 0;
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t))
        for (unsigned i = 0; i < 3; ++i) {
            bsm_lineseg* s = t->GetLineSeg(i);
            if (s && s->IsPreservedOrFacetBoundary()) {
                sum += s->GetLength();
                ++n;
            }
        }
    return n > 0 ? sum / n : 0.0;
}

// Whether the facet is planar: its planarity state when known, else its
// curvature kind (set by the kernel faceting from the face), else decided
// now within the tolerance and stored.
bool IsPlanarFacet(SdrFacet* f, double tol)
{
    // Here 2 stands for undecided in both fields. A known curvature kind answers directly, with 0
    // meaning planar, and mPlanarity is left undecided.
    if (f->mPlanarity == 2 && f->mCurvatureKind != 2)
        return f->mCurvatureKind == 0;
    // Reached with both fields undecided. The outcome is stored as 0 or 1, so later calls return
    // it without testing the geometry again.
    if (f->mPlanarity == 2) {
        f->ComputeNormal();
        f->mPlanarity = f->IsPlanar(tol) ? 0 : 1;
    }
    return f->mPlanarity == 0;
}

// The union of the boxes of the facets of all bodies.
CBox3D TightBox(SdrModel* model)
{
    // Built from the triangle vertices themselves. If no body has a triangle, nothing expands the
    // box, and ComputeGapThreshold therefore checks IsLegal before reading its corners.
    CBox3D box;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrTriangle* t = b->FirstTriangle(); t; t = b->NextTriangle(t))
            for (int i = 0; i < 3; ++i)
                box.Expand(*t->GetVertex(i));
    return box;
}

} // namespace

double SdrGapMetricThreshold() { return ThresholdOverride().value_or(kDefaultThreshold); }

void SdrResetLayerDetectionState() { ThresholdOverride().reset(); }

void SdrLayerSet::AddFacetFaces(SdrFacet* facet, double wValue)
{
    if (!facet)
        return;
    // faceIds gains one entry per cofacet that has a face, so a face reached through several
    // facets is listed repeatedly, while faceW keeps the value written last for it.
    for (SdrCofacet* c = facet->FirstCofacet(); c; c = facet->NextCofacet(c)) {
        if (!c->mFace)
            continue;
        faceIds.push_back(c->mFace->GetId());
        faceW[c->mFace->GetId()] = wValue;
    }
}

// ---- Normal order ----

bsm_vec SdrCanonicalNormal(const bsm_vec& n)
{
    const double t = kNormalTol;
    const double ax = std::fabs(n.x()), ay = std::fabs(n.y()), az = std::fabs(n.z());
    int axis;
    // An axis wins outright only when its component exceeds both others by more than the
    // tolerance. Nearly equal largest components go to the lower axis, so rounding cannot change
    // the choice: (-0.7071068, 0.7071067, 0) is decided by x and becomes (0.7071068, -0.7071067,
    // 0), and swapping the last digits still decides by x.
    if (ax > ay + t && ax > az + t)
        axis = 0;
    else if (ay > ax + t && ay > az + t)
        axis = 1;
    else if (az > ax + t && az > ay + t)
        axis = 2;
    else if (std::fabs(ax - ay) <= t)
        axis = 0;
    else if (std::fabs(ax - az) <= t)
        axis = 0;
    else if (std::fabs(ay - az) <= t)
        axis = 1;
    else
        axis = 2;
    return n[axis] < 0.0 ? -n : n;
}

bool SdrFacetNormalLess::operator()(SdrFacet* a, SdrFacet* b) const
{
    const bsm_vec na = a->ComputeNormal(), nb = b->ComputeNormal();
    // This test must come before the ordering: it makes parallel and opposite normals equivalent,
    // which is what places their facets next to each other in the multiset.
    if (Parallel(na, nb, kNormalTol))
        return false;
    // Canonical signs keep the order independent of orientation. For (0,0,-1) and (1,0,0) the
    // canonical normals are (0,0,1) and (1,0,0), so the first sorts lower because 0 < 1 in x.
    const bsm_vec ca = SdrCanonicalNormal(na), cb = SdrCanonicalNormal(nb);
    // Components that agree within the tolerance are passed over; the first one that really
    // differs decides.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(ca[i] - cb[i]) >= kNormalTol)
            return ca[i] < cb[i];
    TavDebug(L"SdrIM", 2, L"Why tie? using ids? \n");
    return ca.z() < cb.z();
}

// ---- Stacks ----

void FacetStack::AddWLocation(double w, double tol)
{
    // The value stored first stands for its neighbours and is never averaged. With tol 0.1 and 1.0
    // stored, 1.05 is dropped and 1.12 is appended.
    for (double x : wLocations)
        if (std::fabs(x - w) <= tol)
            return;
    wLocations.push_back(w);
}

// Must run before SortFacets, which projects every vertex on u, v and w and uses the tolerance
// stored here. An empty group keeps its previous frame.
bool ParallelFacetStacker::ChooseUVFrame(double tolerance)
{
    tol = tolerance;
    tolSquared = tolerance * tolerance;
    if (facets.empty())
        return true;
    // The first facet speaks for the group, since all its facets are parallel. The sign is kept as
    // computed, so w may point either way along the common normal.
    w = facets.front()->ComputeNormal();
    // For a unit normal, 0.9999 means within about 0.8 degrees of the axis. The global axes then
    // serve as u and v, in cyclic order, so that u x v points along the positive axis whichever
    // way w points.
    if (std::fabs(w.x()) > 0.9999) {
        u = {0, 1, 0};
        v = {0, 0, 1};
        return true;
    }
    if (std::fabs(w.y()) > 0.9999) {
        u = {0, 0, 1};
        v = {1, 0, 0};
        return true;
    }
    if (std::fabs(w.z()) > 0.9999) {
        u = {1, 0, 0};
        v = {0, 1, 0};
        return true;
    }
    // From the second end point to the first, unit length.
    auto direction = [](bsm_lineseg* s) {
        const bsm_vec d = *s->From - *s->To;
        const double len = d.Length();
        // A zero-length edge gives back its zero vector instead of dividing by zero.
        return len > 0.0 ? d / len : d;
    };
    // Fallback for a group without a right-angled corner: the longest boundary edge seen so far.
    bsm_lineseg* longest = nullptr;
    double longestLen = -1.0;
    for (SdrFacet* f : facets)
        for (SdrTriangle* t = f->FirstTriangle(); t; t = f->NextTriangle(t)) {
            bsm_lineseg* e[3];
            for (unsigned i = 0; i < 3; ++i) {
                e[i] = t->GetLineSeg(i);
                // Inner edges only reflect the triangulation, so they are blanked out and take
                // part in neither the longest-edge search nor the corner test.
                if (e[i] && !e[i]->IsPreservedOrFacetBoundary())
                    e[i] = nullptr;
            }
            for (int j = 0; j < 3; ++j) {
                if (!e[j])
                    continue;
                const bsm_vec dj = *e[j]->To - *e[j]->From;
                if (dj.Length() > longestLen) {
                    longestLen = dj.Length();
                    longest = e[j];
                }
                for (int k = j + 1; k < 3; ++k) {
                    if (!e[k])
                        continue;
                    const bsm_vec dk = *e[k]->To - *e[k]->From;
                    // The edge vectors are not normalised, so the limit applies to the product of
                    // their lengths and the cosine: with tol 0.01 the dot product must stay below
                    // 0.0001. The first corner that passes fixes the frame and ends the search.
                    if (std::fabs(dj.Dot(dk)) < tolSquared) {
                        u = direction(e[j]);
                        v = w.Cross(u);
                        return true;
                    }
                }
            }
        }
    // With no preserved or boundary edge in the whole group, u and v stay as they were.
    if (longest) {
        u = direction(longest);
        v = w.Cross(u);
    }
    return true;
}

// Rebuilds byW and the facet boxes from the current frame, so it can be repeated after
// CollectStacks has emptied byW.
bool ParallelFacetStacker::SortFacets()
{
    byW.clear();
    uvwMin.clear();
    uvwMax.clear();
    if (facets.empty() || !facets.front()->FirstTriangle())
        return true;
    // u and v are measured from this vertex, while w is measured from the global origin. The
    // stored w values thus depend on the choice of w alone.
    origin = *facets.front()->FirstTriangle()->GetVertex(0);
    for (SdrFacet* f : facets) {
        bool first = true;
        double facetW = 0.0, wLo = DBL_MAX, wHi = -DBL_MAX, lastW = 0.0;
        double uLo = DBL_MAX, uHi = -DBL_MAX, vLo = DBL_MAX, vHi = -DBL_MAX;
        for (SdrTriangle* t = f->FirstTriangle(); t; t = f->NextTriangle(t))
            for (int i = 0; i < 3; ++i) {
                const bsm_pos& p = *t->GetVertex(i);
                const double pw = bsm_vec(p.x(), p.y(), p.z()).Dot(w);
                const bsm_vec r = p - origin;
                const double pu = r.Dot(u), pv = r.Dot(v);
                // The first vertex gives the facet its single w. The spread over the other
                // vertices only feeds the log line below, and a facet exceeding the tolerance
                // stays in the group.
                if (first) {
                    facetW = pw;
                    first = false;
                }
                lastW = pw;
                wLo = std::min(wLo, pw);
                wHi = std::max(wHi, pw);
                uLo = std::min(uLo, pu);
                uHi = std::max(uHi, pu);
                vLo = std::min(vLo, pv);
                vHi = std::max(vHi, pv);
            }
        // A facet without triangles has no box and is left out of byW and both maps.
        if (first)
            continue;
        // A multimap, because coplanar facets share the same w. Its ascending order is what lets
        // ComputeGapMetric and CollectOneStack stop early.
        byW.emplace(facetW, f);
        // Both corners carry the same w as their third component, so either one can be asked for
        // the facet's position.
        uvwMin[f] = {uLo, vLo, facetW};
        uvwMax[f] = {uHi, vHi, facetW};
        if (wHi - wLo > tol)
            TavDebug(L"SdrIM", 2, L"    FT %d W= %le UV [%lf %lf] [%lf %lf] DelW= %lf Ratio= %le BAD\n", f->GetId(),
                     lastW, uLo, vLo, uHi, vHi, wHi - wLo, tol > 0 ? (wHi - wLo) / tol : 0.0);
    }
    return true;
}

bool ParallelFacetStacker::HasSubstantialOverlap(const bsm_vec& bMin, const bsm_vec& bMax, const bsm_vec& fMin,
                                                 const bsm_vec& fMax) const
{
    const double t = tol;
    // Boxes further apart than the tolerance in u or v are rejected at once. Boxes that merely
    // touch pass here and are dropped below, where the overlap itself must reach the tolerance.
    if (bMax.x() - t < fMin.x() || bMax.y() - t < fMin.y() || t + bMin.x() > fMax.x() || t + bMin.y() > fMax.y())
        return false;
    const double ou = std::min(bMax.x(), fMax.x()) - std::max(bMin.x(), fMin.x());
    const double ov = std::min(bMax.y(), fMax.y()) - std::max(bMin.y(), fMin.y());
    if (ou < t || ov < t) {
        TavDebug(L"SdrIM", 2, L"          pf::SOE  How come invalid box on overlap?\n");
        TavDebug(L"SdrIM", 2, L"          pf::SOE  Box [%lf %lf] [%lf %lf] Facet [%lf %lf] [%lf %lf] Ovl [%lf %lf]\n",
                 bMin.x(), bMin.y(), bMax.x(), bMax.y(), fMin.x(), fMin.y(), fMax.x(), fMax.y(), ou, ov);
        return false;
    }
    // The overlap is taken relative to the smaller of the two extents, so a small facet lying
    // wholly inside the stack's box scores 1 in both directions.
    const double su = std::min(bMax.x() - bMin.x(), fMax.x() - fMin.x());
    const double sv = std::min(bMax.y() - bMin.y(), fMax.y() - fMin.y());
    if (su < t || sv < t) {
        TavDebug(L"SdrIM", 2, L"    How can this be zero??\n");
        return false;
    }
    const double ru = ou / su, rv = ov / sv;
    TavDebug(L"SdrIM", 2, L"          pf::SOE  UVOverlap [%lf %lf]\n", ru, rv);
    // One direction is enough. A box [0,10] x [0,10] and a facet [8,12] x [0,10] give ratios 2/4 =
    // 0.5 and 10/10 = 1, which passes the default 0.75.
    return ru > overlapRatio || rv > overlapRatio;
}

// Grows the box in u and v only and leaves the third component alone. The result tells
// CollectOneStack whether facets it passed over deserve another look.
bool ParallelFacetStacker::ExpandBox(bsm_vec& bMin, bsm_vec& bMax, const bsm_vec& fMin, const bsm_vec& fMax)
{
    bool grew = false;
    auto lower = [&](double& b, double f) {
        if (f < b) {
            b = f;
            grew = true;
        }
    };
    auto raise = [&](double& b, double f) {
        if (f > b) {
            b = f;
            grew = true;
        }
    };
    lower(bMin[0], fMin.x());
    lower(bMin[1], fMin.y());
    raise(bMax[0], fMax.x());
    raise(bMax[1], fMax.y());
    return grew;
}

// Takes its facets out of byW, starting with the lowest w and working upwards. Facets that do not
// overlap stay there for a later stack.
bool ParallelFacetStacker::CollectOneStack(FacetStack& stack)
{
    boxMin = {10, 10, 10};
    boxMax = {-10, -10, -10};
    firstW = 1.0;
    lastW = -1.0;
    double limit = -1.0;
    bool haveFirst = false;
    auto it = byW.begin();
    while (it != byW.end()) {
        SdrFacet* f = it->second;
        const bsm_vec& fMin = uvwMin[f];
        const bsm_vec& fMax = uvwMax[f];
        const double W = fMax.z();
        // The reach in w scales with the facet: extents 4 x 10 and ratio 0.05 give 0.2, so a first
        // facet at w = 2 accepts others up to 2.2 plus the tolerance.
        const double slack = wSlackRatio * std::min(fMax.x() - fMin.x(), fMax.y() - fMin.y());
        if (!haveFirst) {
            haveFirst = true;
            byW.erase(it);
            stack.facets.push_back(f);
            limit = W + slack + tol;
            firstW = W;
            boxMin = {fMin.x(), fMin.y(), W};
            boxMax = {fMax.x(), fMax.y(), W};
            it = byW.begin();
            continue;
        }
        // byW ascends, so every facet after this one lies beyond the limit too.
        if (W > limit)
            break;
        if (!HasSubstantialOverlap(boxMin, boxMax, fMin, fMax)) {
            ++it;
            continue;
        }
        stack.AddWLocation(W, tol);
        it = byW.erase(it);
        stack.facets.push_back(f);
        lastW = W;
        limit = std::max(limit, W + slack + tol);
        // A wider box may now overlap facets skipped earlier, so the scan starts over. This ends
        // because each restart follows the removal of a facet.
        if (ExpandBox(boxMin, boxMax, fMin, fMax))
            it = byW.begin();
    }
    stack.wMin = firstW;
    stack.wMax = lastW;
    stack.uvMin = boxMin;
    stack.uvMax = boxMax;
    stack.nw = static_cast<int>(stack.wLocations.size());
    // Strictly more: with the default of 4, a stack is kept from five recorded w values on.
    return stack.nw > minWLocations;
}

bool ParallelFacetStacker::CollectStacks()
{
    // Each pass removes at least the first facet, so the loop ends. A stack judged too small is
    // dropped together with its facets, and kept stacks are appended to those already present.
    while (!byW.empty()) {
        FacetStack stack;
        if (CollectOneStack(stack))
            stacks.push_back(std::move(stack));
    }
    return LogStacks();
}

bool ParallelFacetStacker::LogStacks() const
{
    if (stacks.empty())
        return true;
    TavDebug(L"SdrIM", 2, L"pf::GFWLOIUVP          Collected %d stacks W= [%lf %lf %lf]\n", static_cast<int>(stacks.size()),
             w.x(), w.y(), w.z());
    for (size_t i = 0; i < stacks.size(); ++i) {
        const FacetStack& s = stacks[i];
        TavDebug(L"SdrIM", 2, L"pf::GFWLOIUVP          %d: Stack with %d facets Wrange= [%le %le] %d WLocs\n",
                 static_cast<int>(i), static_cast<int>(s.facets.size()), s.wMin, s.wMax, s.nw);
        TavDebug(L"SdrIM", 2, L"pf::GFWLOIUVP              UVMin= [%le %le]  UVMax= [%le %le]\n", s.uvMin.x(),
                 s.uvMin.y(), s.uvMax.x(), s.uvMax.y());
        for (size_t k = 0; k < s.facets.size(); ++k) {
            SdrFacet* f = s.facets[k];
            SdrTriangle* t = f->FirstTriangle();
            // Recomputed from the first vertex, the same point that gave the facet its key in
            // SortFacets.
            const double fw = t ? bsm_vec(t->GetVertex(0)->x(), t->GetVertex(0)->y(), t->GetVertex(0)->z()).Dot(w) : 0;
            SdrCofacet* c = f->FirstCofacet();
            SdrFace* face = c ? c->mFace : nullptr;
            TavDebug(L"SdrIM", 2, L"pf::GFWLOIUVP            %d: W= %lf Facet %d FirstFace %d on body %d\n",
                     static_cast<int>(k), fw, f->GetId(), face ? face->GetId() : -1,
                     face && face->GetBody() ? face->GetBody()->GetId() : -1);
        }
    }
    return true;
}

// ---- The detector ----

ParallelLayerDetector::ParallelLayerDetector(SdrModel* m) : model(m) {}

ParallelLayerDetector::~ParallelLayerDetector() = default;

void ParallelLayerDetector::SetGroups(std::vector<std::unique_ptr<ParallelFacetStacker>> list)
{
    groups = std::move(list);
}

// Meant for one run per detector: byNormal and groups are appended to and not cleared first, and
// ComputeGapMetric adds layer sets to the model each time it runs.
void ParallelLayerDetector::Detect()
{
    TavDebug(L"SdrIM", 2, L"Detecting Parallel Layered Facets\n");
    const double start = GetCpuSeconds();
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrFacet* f = b->FirstFacet(); f; f = b->NextFacet(f)) {
            if (!f->FirstTriangle() || !IsPlanarFacet(f, model->GetStitchMinD()))
                continue;
            f->ComputeAreaAndEdgeLength();
            // Kept per facet here because ComputeGapMetric needs it for each pair the facet
            // belongs to.
            meanEdgeLength[f] = MeanBoundaryEdgeLength(f);
            byNormal.insert(f);
        }
    SdrFacetNormalLess less;
    ParallelFacetStacker* current = nullptr;
    for (SdrFacet* f : byNormal) {
        // Neither being less than the other means equivalent, that is parallel. The multiset keeps
        // equivalent facets together, so comparing with the current group's first facet is enough
        // to find where the next group begins.
        if (!current || less(current->facets.front(), f) || less(f, current->facets.front())) {
            groups.push_back(std::make_unique<ParallelFacetStacker>());
            current = groups.back().get();
            current->verbose = verbose;
        }
        current->facets.push_back(f);
    }
    // Presence alone switches the check on. Its result is only logged and does not alter the
    // groups.
    if (std::getenv("VerifyLayerCollection"))
        VerifyGroups();
    ComputeGapMetric();
    TavDebug(L"SdrIM", 2, L"Time taken to look for parallel facets= %lf sec\n", GetCpuSeconds() - start);
}

// Compares the first facets of every two groups. Parallel ones mean that the sorted order split a
// direction over several groups; nothing is merged, the pairs are logged and the result is false.
bool ParallelLayerDetector::VerifyGroups()
{
    int pairs = 0;
    for (size_t i = 0; i < groups.size(); ++i) {
        bool partner = false;
        SdrFacet* fi = groups[i]->facets.front();
        const bsm_vec a = fi->ComputeNormal();
        for (size_t j = i + 1; j < groups.size(); ++j) {
            SdrFacet* fj = groups[j]->facets.front();
            const bsm_vec b = fj->ComputeNormal();
            if (!Parallel(a, b, parallelTol))
                continue;
            ++pairs;
            partner = true;
            const bsm_vec ca = SdrCanonicalNormal(a), cb = SdrCanonicalNormal(b), s = a + b, d = a - b;
            TavDebug(L"SdrIM", 2, L"    UnExpected! Set %d and %d have %le error\n", static_cast<int>(i),
                     static_cast<int>(j), std::fabs(1.0 - std::fabs(a.Dot(b))));
            TavDebug(L"SdrIM", 2, L"      N1 [%le %le %le] canonical [%le %le %le] facet %d\n", a.x(), a.y(), a.z(),
                     ca.x(), ca.y(), ca.z(), fi->GetId());
            TavDebug(L"SdrIM", 2, L"      N2 [%le %le %le] canonical [%le %le %le] facet %d\n", b.x(), b.y(), b.z(),
                     cb.x(), cb.y(), cb.z(), fj->GetId());
            TavDebug(L"SdrIM", 2, L"      Sum [%le %le %le] Diff [%le %le %le]\n", s.x(), s.y(), s.z(), d.x(), d.y(),
                     d.z());
        }
        if (partner)
            TavDebug(L"SdrIM", 2, L"    Set %d has %d facets and NON-unique normal.\n", static_cast<int>(i),
                     static_cast<int>(groups[i]->facets.size()));
    }
    if (pairs > 0)
        TavDebug(L"SdrIM", 2, L"    Error found in collecting parallel facets %d / %d\n", pairs,
                 static_cast<int>(groups.size()));
    else
        TavDebug(L"SdrIM", 2, L"    NoError found in collecting parallel facets\n");
    return pairs == 0;
}

// A box of 200 x 100 x 10 gives a gap threshold of 200/100 = 2 and a face area of 200 x 100 =
// 20000, so facets count as large from an area of 1000.
void ParallelLayerDetector::ComputeGapThreshold()
{
    const CBox3D box = TightBox(model);
    double dx = 0, dy = 0, dz = 0;
    // Without a legal box the dimensions stay zero, and with them the threshold and the face area.
    if (box.IsLegal()) {
        dx = box.Max().x() - box.Min().x();
        dy = box.Max().y() - box.Min().y();
        dz = box.Max().z() - box.Min().z();
    }
    const double largest = std::max({dx, dy, dz});
    gapThreshold = largest / 100.0;
    TavDebug(L"SdrIM", 2, L"    GapThreshold %le 1/%le of MaxR %le TightBoxDim (%le %le %le)\n", gapThreshold, 100.0,
             largest, dx, dy, dz);
    boxFaceArea = std::max({dx * dy, dy * dz, dx * dz});
    TavDebug(L"SdrIM", 2, L"    TightBox Face Area = %le\n", boxFaceArea);
}

void ParallelLayerDetector::ComputeGapMetric()
{
    ComputeGapThreshold();
    double total = 0.0;
    const double large = kLargeFacetShare * boxFaceArea;
    const double coincident = model->GetStitchMinD();
    for (auto& group : groups) {
        group->ChooseUVFrame(model->GetMinD());
        group->SortFacets();
        auto set = std::make_unique<SdrLayerSet>();
        set->w = group->w;
        set->u = group->u;
        set->v = group->v;
        set->gapThreshold = gapThreshold;
        // The model takes ownership on the next line; this pointer stays usable because moving the
        // unique_ptr does not move the set.
        SdrLayerSet* layer = set.get();
        model->layerSets.push_back(std::move(set));
        for (auto i = group->byW.begin(); i != group->byW.end(); ++i) {
            SdrFacet* fi = i->second;
            // Done before the area test, so the layer set lists the faces of small facets as well.
            layer->AddFacetFaces(fi, i->first);
            const double ai = fi->mAreaSum;
            if (ai < large)
                continue;
            const double li = meanEdgeLength[fi];
            // Starting after i visits each pair once, with the gap never shrinking as j advances.
            for (auto j = std::next(i); j != group->byW.end(); ++j) {
                SdrFacet* fj = j->second;
                const double aj = fj->mAreaSum;
                if (aj < large)
                    continue;
                const double gap = std::fabs(i->first - j->first);
                // Facets closer than the stitch tolerance count as coincident, not as a layer; a
                // later j may still lie far enough away.
                if (gap < coincident)
                    continue;
                // All following facets are at least as far away, so the search for this i can end.
                if (gap > gapThreshold)
                    break;
                const double lj = meanEdgeLength[fj];
                // Thin gaps weigh most. Mean edges 10 and 8 across a gap of 0.5 give a weight of
                // 16; with areas 2000 and 3000 the pair adds 16 x 2000 = 32000, which is 1.6 of
                // the metric for a box face of 20000.
                const double weight = std::min(li, lj) / gap;
                const double wa = weight * std::min(ai, aj);
                total += wa;
                TavDebug(L"SdrIM", 2, L"          WA= %le, Tot= %le, W= %le Gap= %le [%d %d] OldWt= %le\n", wa, total,
                         weight, gap, fi->GetId(), fj->GetId(), gapThreshold / gap);
                TavDebug(L"SdrIM", 2, L"            Ai= %le, MeanPeLen_i= %le, Ratio= %le\n", ai, li, li / gap);
                TavDebug(L"SdrIM", 2, L"            Aj= %le, MeanPeLen_j= %le, Ratio= %le\n", aj, lj, lj / gap);
            }
        }
    }
    TavDebug(L"SdrIM", 2, L"         Total Weighted Area of the gaps= %le\n", total);
    gapMetric = total / boxFaceArea;
    TavDebug(L"SdrIM", 2, L"         Gap Metric= %le\n", gapMetric);
}

void ParallelLayerDetector::CollectAllStacks()
{
    for (size_t i = 0; i < groups.size(); ++i) {
        if (verbose)
            TavDebug(L"SdrIM", 2, L"GFSB::FOBUVB   Layer Set %d\n", static_cast<int>(i));
        groups[i]->ChooseUVFrame(model->GetMinD());
        // Needed on every call, because CollectStacks uses up byW.
        groups[i]->SortFacets();
        groups[i]->CollectStacks();
    }
}

// Narrows groups for good: those with fewer than minFacets facets are destroyed when the kept list
// replaces the old one.
bool ParallelLayerDetector::ReportSets(unsigned minFacets)
{
    std::vector<std::unique_ptr<ParallelFacetStacker>> kept;
    size_t largest = 0;
    for (auto& g : groups)
        if (g->facets.size() >= minFacets) {
            largest = std::max(largest, g->facets.size());
            kept.push_back(std::move(g));
        }
    groups = std::move(kept);
    for (size_t i = 0; i < groups.size(); ++i)
        TavDebug(L"SdrIM", 2, L" Set %d: %d facets \n", static_cast<int>(i + 1), static_cast<int>(groups[i]->facets.size()));
    TavDebug(L"SdrIM", 2, L"Found %d sets of parallel facets. Max= %d\n", static_cast<int>(groups.size()),
             static_cast<int>(largest));
    return true;
}

bool SdrModelPipelineState::DetectLayerFacets()
{
    // Valid because this state exists only as the base part of an SdrModel: its constructor and
    // destructor are protected.
    SdrModel* self = static_cast<SdrModel*>(this);
    ParallelLayerDetector detector(self);
    detector.Detect();
    if (const char* text = std::getenv("GapMetricSelectionThreshold")) {
        double value = 0.0;
        // Text that does not begin with a number leaves the threshold as it was.
        if (std::sscanf(text, "%lf", &value) == 1) {
            TavDebug(L"SdrIM", 2, L"    Env GapMetricSelectionThreshold %lf to %lf\n", SdrGapMetricThreshold(), value);
            // Stays in force for later models in the process, even if the variable is unset
            // afterwards, until the reset.
            ThresholdOverride() = value;
        }
    }
    const double threshold = SdrGapMetricThreshold();
    // A metric equal to the threshold does not trigger the fallback. False reports that classic
    // stitching was chosen, not that the detection failed; on the other path useClassicStitching
    // keeps whatever value it had.
    if (detector.gapMetric > threshold) {
        TavDebug(L"SdrIM", 2, L"    GapMetric %lf > Threshold %lf. FallBack to Classic.\n", detector.gapMetric, threshold);
        useClassicStitching = true;
        return false;
    }
    TavDebug(L"SdrIM", 2, L"    GapMetric %lf < Threshold %lf. Do not use classic.\n", detector.gapMetric, threshold);
    return true;
}
