// bsm_mesh: true mid points of curved edges and incompletely pulled points.
#include "bsmmesh/PECPt_watcher.h"
#include "bsmmesh/bsm_mesh.h"
#include "threadlib/cmu_error_reporter.h"
#include "threadlib/cmu_text_error.h"

void bsm_mesh::StartTrueMidPointMap()
{
    // Mid points from an earlier start are dropped, so the new map begins empty.
    true_midpt_map.clear();
    // The old watcher is destroyed before the new one is built. A plain assignment would construct
    // the second while the first still exists.
    true_midpt_watcher.reset();
    true_midpt_watcher = std::make_unique<PECPt_watcher>(this);
    keep_true_midpts = true;
}

void bsm_mesh::StopTrueMidPointMap()
{
    true_midpt_map.clear();
    true_midpt_watcher.reset();
    keep_true_midpts = false;
}

bsm_pos bsm_mesh::GetTrueMidPoint(const bsm_lineseg* seg, bool& found) const
{
    // Asking without a running map is an error, not a miss; a miss is reported through found.
    if (!keep_true_midpts)
        ThrowMeshText("true_midpt_map is not maintained");
    auto it = true_midpt_map.find(seg);
    if (it != true_midpt_map.end()) {
        found = true;
        return it->second;
    }
    found = false;
    // With no entry the segment is taken as straight and the middle of its chord is returned, so
    // the result is usable even when found is false.
    return bsm_pos((seg->From->x() + seg->To->x()) / 2.0, (seg->From->y() + seg->To->y()) / 2.0,
                   (seg->From->z() + seg->To->z()) / 2.0);
}

void bsm_mesh::SetTrueMidPoint(const bsm_lineseg* seg, const bsm_pos& position)
{
    if (keep_true_midpts && seg)
        true_midpt_map[seg] = position;
}

bool bsm_mesh::RemoveTrueMidPoint(const bsm_lineseg* seg, bool mustExist)
{
    if (!keep_true_midpts)
        return true;
    if (true_midpt_map.erase(seg) > 0)
        return true;
    // A missing entry is a failure just for a caller that insists on it.
    return !mustExist;
}

bool bsm_mesh::ClearTrueMidPoints()
{
    // Unlike StopTrueMidPointMap this keeps the watcher and the flag, so the map goes on being
    // maintained from empty.
    true_midpt_map.clear();
    return true;
}

// Splits a curved edge at breakPoint. The curve is modelled as the chord plus the bulge, the
// offset of the true middle from the chord middle, weighted by a parabola along the chord.
bool bsm_mesh::UpdateTrueMidPoints(const bsm_pos& from, const bsm_pos& to, const bsm_pos& breakPoint,
                                   const bsm_pos& trueMid, bsm_pos& breakOnCurve, bsm_pos& firstMid,
                                   bsm_pos& secondMid) const
{
    if (!keep_true_midpts)
        RaiseMeshError1002("This function CTMPDFCEs should not have been called", "bsm_mesh", __LINE__);
    bsm_vec half = (to - from) * 0.5;
    bsm_pos m0 = from + half;
    bsm_vec bulge = trueMid - m0;
    bsm_vec d = to - from;
    // The parameter of the break point's projection on the chord: 0 at from, 1 at to.
    double mu = (breakPoint - from).Dot(d) / d.Dot(d);
    if (mu < 0.0 || mu > 1.0)
        RaiseMeshError1002("how can mu for breakpt not be between 0 and 1", "bsm_mesh", __LINE__);
    // The weight is 0 at both ends and 1 in the middle, so the modelled curve passes through from,
    // trueMid and to.
    auto w = [](double s) { return 4.0 * s * (1.0 - s); };
    // h and k are the parameters of the middles of the two halves. For a chord (0,0) to (4,0),
    // bulge (0,1) and break (2,0), mu is 0.5, h 0.25 and k 0.75. The break moves to (2,1) and the
    // new mid points are (1,0.75) and (3,0.75).
    double h = mu / 2.0;
    double k = h + 0.5;
    breakOnCurve = breakPoint + bulge * w(mu);
    firstMid = from + (breakPoint - from) * 0.5 + bulge * w(h);
    secondMid = to + (breakPoint - to) * 0.5 + bulge * w(k);
    return true;
}

void bsm_mesh::AddIncompletelyPulledPoint(bsm_point* p)
{
    if (p)
        incompletely_pulled_pts.insert(p);
}

bool bsm_mesh::IsIncompletelyPulledPoint(const bsm_point* p) const { return incompletely_pulled_pts.count(p) > 0; }

bool bsm_mesh::RemoveIncompletelyPulledPoint(bsm_point* p, bool mustExist)
{
    if (!keep_true_midpts)
        return true;
    if (incompletely_pulled_pts.erase(p) > 0)
        return true;
    return !mustExist;
}

bool bsm_mesh::ClearIncompletelyPulledPoints()
{
    incompletely_pulled_pts.clear();
    return true;
}

// Collects the segments that now make up the edge p-q. An edge still in the mesh is appended
// itself; a split one is followed recursively through the split points the watcher knows.
bool bsm_mesh::AppendLineSeg(bsm_point* p, bsm_point* q, std::vector<bsm_lineseg*>& list)
{
    if (!keep_true_midpts || !true_midpt_watcher)
        RaiseMeshError1002("this cannot happen", "bsm_mesh", __LINE__);
    if (bsm_lineseg* s = FindLineSeg(p, q, false)) {
        list.push_back(s);
        return true;
    }
    bool notFound = true, sameOrder = true;
    bsm_point* m = true_midpt_watcher->FindSplitPoint(p, q, notFound, sameOrder);
    if (notFound || !m)
        return false;
    bool first, second;
    // The halves are walked in the order in which the split was stored, so with sameOrder false
    // the pieces run from q to p.
    if (sameOrder) {
        first = AppendLineSeg(p, m, list);
        second = AppendLineSeg(m, q, list);
    } else {
        first = AppendLineSeg(q, m, list);
        second = AppendLineSeg(m, p, list);
    }
    // Both halves are walked before the results are combined, so on false the list can still hold
    // the pieces that were found.
    return first && second;
}
