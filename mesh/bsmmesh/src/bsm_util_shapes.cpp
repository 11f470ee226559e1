// bsm_util: bodies of rotation and spheres; extrusion of planar meshes,
// ruled surfaces between polylines and the merging of wall facets.
#include <algorithm>
#include <cmath>
#include <vector>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"
#include "bsm_shared_helpers.h"

namespace {

// Logs the message and then returns false, so an argument check can report and leave in a single
// return statement.
bool Fail(const wchar_t* message)
{
    TavDebug(L"bsm_util", 2, message);
    return false;
}

// Gives a fresh unnamed facet on each call, so the caller groups elements by how often it asks: a
// fan asks once per triangle, a band of the body once per pair of triangles.
bsm_facet* NewFacet(bsm_mesh& mesh) { return mesh.IssueFacet(2, AString(), -1, -1); }

} // namespace

// ---- Bodies of rotation and spheres ----

bool bsm_util::MeshThisBodyOfRotation(const bsm_rotation_body& body)
{
    // The profile is checked in full before the first point is issued, so a refused one adds
    // nothing to the mesh. A false return after that leaves the points and triangles issued so far
    // in place.
    bsm_mesh& mesh = *body.mesh;
    const int nseg = body.nseg;
    if (nseg < 3)
        return Fail(L"The minimum value for nseg is 3\n");
    if (body.z.size() != body.r.size())
        return Fail(L"The sizes of z-arrays and r-arrays are not the same\n");
    const int n = static_cast<int>(body.z.size());
    if (n < 2)
        return Fail(L"Atleast 2 z values must be specified\n");
    // 1-based copies, as the rings are numbered.
    std::vector<double> z(static_cast<size_t>(n) + 1), r(static_cast<size_t>(n) + 1);
    for (int i = 1; i <= n; ++i) {
        z[static_cast<size_t>(i)] = body.z[static_cast<size_t>(i - 1)];
        r[static_cast<size_t>(i)] = body.r[static_cast<size_t>(i - 1)];
    }
    for (int i = 2; i < n; ++i)
        if (r[static_cast<size_t>(i)] == 0.0)
            return Fail(L"Radius of only top/bottom layer can be zero\n");
    // The sign of the whole z range decides which way each step must go. For z = 5, 3, 3, 0 dir is
    // 1 and the steps 2, 0, 3 pass; for z = 5, 3, 4, 0 the step -1 makes the product negative and
    // is refused.
    const double dir = z[1] - z[static_cast<size_t>(n)] > 0 ? 1.0 : -1.0;
    int equalRun = 1;
    for (int i = 2; i <= n; ++i) {
        double step = z[static_cast<size_t>(i - 1)] - z[static_cast<size_t>(i)];
        if (dir * step < 0)
            return Fail(L"z-values must be specified in increasing/decreasing order\n");
        // One zero step is allowed, because two radii at the same z form a flat ring. For z = 5,
        // 3, 3, 3 the run counts 1, 2, 3 and the profile is refused.
        equalRun = step == 0.0 ? equalRun + 1 : 1;
        if (equalRun > 2)
            return Fail(L"No more than 2 radii can be specified for 1 z-value\n");
    }
    // An end with radius 0 gets no ring, as fan closes it with one apex point. For r = 0, 4, 4, 0
    // the rings are 2 and 3.
    const int first = r[1] == 0.0 ? 2 : 1;
    const int last = r[static_cast<size_t>(n)] == 0.0 ? n - 1 : n;
    const double angleStep = 360.0 / nseg;
    const double pi = 2.0 * std::asin(1.0);
    // Slot 0 stays null. Slot nseg + 1 lies a full turn after slot 1, in the same place up to
    // rounding, so side i can take slots i and i + 1 without wrapping round.
    auto ring = [&](int k, std::vector<bsm_point*>& out) {
        out.assign(static_cast<size_t>(nseg) + 2, nullptr);
        for (int i = 1; i <= nseg + 1; ++i) {
            double a = ((i - 1) * angleStep + body.startAngleDeg) * pi / 180.0;
            double rk = r[static_cast<size_t>(k)];
            out[static_cast<size_t>(i)] = mesh.IssuePoint(body.cx + rk * std::cos(a), body.cy + rk * std::sin(a),
                                                          z[static_cast<size_t>(k)], true, false);
            if (!out[static_cast<size_t>(i)])
                return false;
        }
        return true;
    };
    // Marks only a segment that already exists, so it has to be called after the triangles on that
    // segment are issued.
    auto preserve = [&](bsm_point* a, bsm_point* b) {
        if (bsm_lineseg* s = mesh.FindLineSeg(a, b, false))
            s->preserved_a = 1;
    };
    std::vector<bsm_point*> previous, next;
    if (!ring(first, previous))
        return false;
    // Works on the ring held in previous, so the top fan must run before the bands and the bottom
    // fan after them, when the last swap has left the final ring there. The corner order is turned
    // round for the top, since its apex lies on the other side of the ring.
    auto fan = [&](double apexZ, bool top) {
        bsm_point* apex = mesh.IssuePoint(body.cx, body.cy, apexZ, true, false);
        for (int i = 1; i <= nseg; ++i) {
            bsm_point* a = previous[static_cast<size_t>(i)];
            bsm_point* b = previous[static_cast<size_t>(i + 1)];
            bsm_triangle* t = top ? mesh.IssueTriangle(b, a, apex, NewFacet(mesh))
                                  : mesh.IssueTriangle(a, b, apex, NewFacet(mesh));
            if (!t)
                return false;
            preserve(a, b);
        }
        return true;
    };
    if (r[1] == 0.0 && !fan(z[1], true))
        return false;
    for (int k = first + 1; k <= last; ++k) {
        if (!ring(k, next))
            return false;
        for (int i = 1; i <= nseg; ++i) {
            // Both triangles of a side share this facet and the diagonal p1-n0, which is not
            // marked; only the two ring segments are.
            bsm_facet* f = NewFacet(mesh);
            bsm_point *p0 = previous[static_cast<size_t>(i)], *p1 = previous[static_cast<size_t>(i + 1)];
            bsm_point *n0 = next[static_cast<size_t>(i)], *n1 = next[static_cast<size_t>(i + 1)];
            if (!mesh.IssueTriangle(p0, p1, n0, f) || !mesh.IssueTriangle(n1, n0, p1, f))
                return false;
            preserve(p0, p1);
            preserve(n0, n1);
        }
        previous.swap(next);
    }
    if (r[static_cast<size_t>(n)] == 0.0 && !fan(z[static_cast<size_t>(n)], false))
        return false;
    return true;
}

// Covers the sphere with polar rows and azimuth columns, all in degrees. c is the polar step, e
// the wanted azimuth step, b a polar angle on which a row boundary must fall, and d enters as the
// offset of the azimuths.
bool bsm_util::MeshSphere(bsm_mesh& mesh, const bsm_pos& centre, double radius, double b, double c, double d,
                          double e)
{
    // The negated comparisons refuse NaN as well as zero, negative and tiny steps.
    if (!(c > bsm::MinD) || !(e > bsm::MinD))
        return false;
    c = std::fmin(c, 90.0);
    e = std::fmin(e, 90.0);
    if (d < 0)
        d = 360.0 - d;
    if (b < 0)
        b = -b;
    if (b > 180)
        b = 360.0 - b;
    // Rounds to whole columns so that the last one closes the circle: e = 50 gives 7.2, so w is 7
    // and the real step about 51.43.
    const int w = static_cast<int>(std::floor(360.0 / e + 0.5));
    if (w == 0)
        return false;
    std::vector<double> azimuths;
    for (int i = 0; i <= w; ++i)
        azimuths.push_back(i * (360.0 / w) + d);
    std::vector<double> polar;
    // The loop stops short of 180 and the pole is added separately, so the last row can be lower
    // than c. For b = 30 and c = 40 the angles are 30, 70, 110, 150, 180.
    for (double t = b; t < 180.0; t += c)
        polar.push_back(t);
    polar.push_back(180.0);
    // Steps back from b to the pole at 0 in the same way. For b = 90 and c = 45 it collects 45 and
    // 0; for b = 30 and c = 40 the first step is already negative, so only 0 is put in front.
    if (b != 0.0) {
        std::vector<double> before;
        for (double t = b - c; t >= 0.0; t -= c)
            before.push_back(t);
        if (before.empty() || before.back() != 0.0)
            before.push_back(0.0);
        std::reverse(before.begin(), before.end());
        polar.insert(polar.begin(), before.begin(), before.end());
    }
    const double toRad = 3.141592653589793 / 180.0;
    auto sphere = [&](double a, double t) {
        return centre + bsm_vec(std::sin(t * toRad) * std::cos(a * toRad), std::sin(t * toRad) * std::sin(a * toRad),
                                std::cos(t * toRad)) *
                            radius;
    };
    // The sine is 0 at the poles, up to rounding, so two corners of each quad in the first and
    // last rows coincide.
    for (size_t j = 0; j + 1 < polar.size(); ++j)
        for (size_t i = 0; i + 1 < azimuths.size(); ++i) {
            if (IsInterrupted())
                return false;
            double t1 = polar[j], t2 = polar[j + 1], a1 = azimuths[i], a2 = azimuths[i + 1];
            if (!AddQuadAsTriangles(mesh, sphere(a1, t1), sphere(a2, t1), sphere(a2, t2), sphere(a1, t2)))
                return false;
        }
    return true;
}

// ---- Extrusion, ruled surfaces and walls ----

int bsm_util::SubdivideInterval(double lo, double hi, const std::vector<double>& levels, double step,
                                std::vector<bsm_level_entry>& entries)
{
    // Levels must arrive in ascending order, because the marks are not sorted here. Entries are
    // appended without clearing the vector, and the result counts only those of this call. An
    // entry's flag is true for a given level and false for a division or a plain end.
    std::vector<bsm_level_entry> marks{{lo, false}};
    bool firstLevel = true;
    for (double level : levels) {
        if (level < lo || level > hi)
            continue;
        // A level on lo flags the start mark; a second mark there would open an interval of no
        // height.
        if (firstLevel && std::fabs(level - lo) < bsm::MinD) {
            marks.front().second = true;
            firstLevel = false;
            continue;
        }
        firstLevel = false;
        marks.emplace_back(level, true);
    }
    // When the last level lies within bsm::MinD of hi, it closes the interval itself and keeps its
    // flag.
    if (hi - marks.back().first > bsm::MinD)
        marks.emplace_back(hi, false);
    int added = 0;
    for (size_t k = 0; k + 1 < marks.size(); ++k) {
        double x0 = marks[k].first, x1 = marks[k + 1].first;
        int j = 1;
        if (step > bsm::MinD) {
            // Truncates and adds one part if a rest remains, so that no part exceeds step. For lo
            // = 0, hi = 10, level 4 and step 3 both intervals get 2 parts; the entries are 0, 2,
            // 4, 7, 10 with only 4 flagged, and the result is 5.
            j = static_cast<int>((x1 - x0) / step);
            if (x1 - x0 > step * j)
                ++j;
            j = std::max(j, 1);
        }
        entries.push_back(marks[k]);
        ++added;
        for (int i = 1; i < j; ++i) {
            entries.emplace_back(x0 + i * (x1 - x0) / j, false);
            ++added;
        }
    }
    entries.push_back(marks.back());
    return added + 1;
}

// Builds the moved copy and the walls in a scratch mesh and joins them to the mesh in the last
// call. The lists being walked are therefore not added to, and an interruption or failure before
// that call copies nothing over.
bool bsm_util::ExtrudePlanarMesh(bsm_mesh& mesh, const bsm_vec& p, bool withPreserved,
                                 const std::vector<double>& levelList)
{
    bsm::refptr<bsm_mesh> scratchRef = mesh.NewMesh(AString());
    bsm_mesh& w = *scratchRef;
    double b[6];
    for (int k = 0; k < 3; ++k) {
        // The box holds a minimum and maximum per axis in pairs, while b holds three minima and
        // then three maxima. For z from 0 to 2 and p[2] = -5, b[2] is -5 and b[5] is 2, so the old
        // and the moved place both fit.
        b[k] = std::fmin(mesh.box[2 * k], mesh.box[2 * k] + p[k]);
        b[k + 3] = std::fmax(mesh.box[2 * k + 1], mesh.box[2 * k + 1] + p[k]);
    }
    w.ExpandBoundingBox(b[0], b[1], b[2], b[3], b[4], b[5], false);
    std::vector<double> levels = levelList;
    std::sort(levels.begin(), levels.end());

    for (auto& ref : mesh.facet_list) {
        bsm_facet* f = ref.get();
        TAV_ASSERT_TEXT(f != nullptr, "facet != 0");
        if (!f || f->NumElements() == 0)
            continue;
        if (IsInterrupted())
            return false;
        bsm_facet* top = w.IssueFacet(f->type, f->name, -1, -1);
        top->CopyUserData(f);
        for (bsm_element* e = f->FirstElement(); e; e = f->NextElement(e)) {
            TAV_ASSERT_TEXT(e != nullptr, "elem != 0");
            IssueMovedReversed(w, *e, p, top);
        }
    }
    for (auto& ref : mesh.lineseg_list) {
        bsm_lineseg* s = ref.get();
        TAV_ASSERT_TEXT(s != nullptr, "edge != 0");
        // Walls rise from border segments, which have fewer than two elements, and on request from
        // preserved ones as well.
        if (!s || !(s->NumElements() < 2 || (withPreserved && s->preserved_a)))
            continue;
        if (IsInterrupted())
            return false;
        bsm_pos Q = *s->From, L = *s->To;
        bsm_point qp(Q + p), lp(L + p);
        // The upper ends are looked up among the points of the moved copy, so all facets have to
        // be copied before the first wall.
        bsm_point* R = w.FindNearestPoint(&qp);
        bsm_point* S = w.FindNearestPoint(&lp);
        if (!R || !S)
            return false;
        bsm_pos Rp = *R, Sp = *S;
        bsm_facet* wall = NewFacet(w);
        if (bsm_element* first = s->FirstElement(); first && first->facet) {
            wall->SetType(first->facet->type);
            wall->SetName(first->facet->name);
            wall->CopyUserData(first->facet);
        }
        if (levels.empty()) {
            IssueRectangleAt(w, Q, L, Sp, Rp, wall, false, false, false, false);
            continue;
        }
        // A level cuts at constant z, so with levels the base segment has to be horizontal;
        // without them it may slope.
        if (std::fabs(Q.z() - L.z()) >= bsm::MinD) {
            TAV_ASSERT_TEXT(false, "fabs(pt1->z()-pt2->z()) < bsm::MinD() != 0");
            return false;
        }
        if (Q.z() > Rp.z()) {
            std::swap(Q, Rp);
            std::swap(L, Sp);
        }
        std::vector<bsm_level_entry> entries;
        SubdivideInterval(Q.z(), Rp.z(), levels, 0.0, entries);
        const double height = Rp.z() - Q.z();
        for (size_t k = 0; k + 1 < entries.size(); ++k) {
            // Converts z to a fraction of the height. With Q at 0, Rp at 10 and a level at 4 the
            // strips run from 0 to 0.4 and from 0.4 to 1; interpolating between the ends also
            // follows any sideways part of p.
            double u0 = (entries[k].first - Q.z()) / height, u1 = (entries[k + 1].first - Q.z()) / height;
            IssueRectangleAt(w, Q + (Rp - Q) * u0, L + (Sp - L) * u0, L + (Sp - L) * u1, Q + (Rp - Q) * u1, wall,
                             true, false, true, false);
        }
    }
    return CopyMeshInto(w, mesh);
}

// Needs polylines with equal point counts, each at one constant z. The facet is issued before the
// z check, so facetOut can be set even though the result is false; it stays null when the counts
// are refused.
bool bsm_util::MeshRuledSurface(bsm_mesh& mesh, const bsm_polygon& poly1, const bsm_polygon& poly2,
                                const std::vector<double>& levelList, const std::vector<int>& divisionCounts,
                                double size, bsm_facet*& facetOut, bool quadsAllowed, const bsm_line_func& line)
{
    facetOut = nullptr;
    const int n = poly1.NumPoints();
    if (n != poly2.NumPoints() || n < 2)
        return false;
    bsm_facet* facet = NewFacet(mesh);
    facetOut = facet;
    const double z1 = poly1.GetPoint(0)->z(), z2 = poly2.GetPoint(0)->z();
    double dmin2 = -1.0;
    for (int i = 0; i < n; ++i) {
        if (std::fabs(poly1.GetPoint(i)->z() - z1) > bsm::MinD || std::fabs(poly2.GetPoint(i)->z() - z2) > bsm::MinD)
            return false;
        // The shortest distance between paired points sets the number of rows: dmin2 = 25 and size
        // = 2 give 2.5, so f is 3.
        double d2 = Sqr(*poly2.GetPoint(i) - *poly1.GetPoint(i));
        dmin2 = dmin2 < 0 ? d2 : std::fmin(dmin2, d2);
    }
    std::vector<bsm_level_entry> fractions;
    int f = 1;
    if (size > 0 && dmin2 > 0)
        f = std::max(1, static_cast<int>(std::ceil(std::sqrt(dmin2) / size)));
    // Levels apply only when the second polyline lies above the first; otherwise the even
    // fractions below are used.
    if (!levelList.empty() && z2 - z1 > bsm::MinD) {
        std::vector<double> levels = levelList;
        std::sort(levels.begin(), levels.end());
        std::vector<bsm_level_entry> entries;
        SubdivideInterval(z1, z2, levels, size, entries);
        if (entries.size() > 1) {
            for (const bsm_level_entry& e : entries)
                fractions.emplace_back((e.first - z1) / (z2 - z1), e.second);
            f = static_cast<int>(entries.size()) - 1;
        }
    }
    if (fractions.empty())
        for (int k = 0; k <= f; ++k)
            fractions.emplace_back(static_cast<double>(k) / f, false);
    for (int i = 0; i + 1 < n; ++i) {
        if (IsInterrupted())
            return false;
        const bsm_pos P = *poly1.GetPoint(i), O = *poly1.GetPoint(i + 1);
        const bsm_pos R = *poly2.GetPoint(i), Q = *poly2.GetPoint(i + 1);
        // One rectangle per cell needs opposite sides that are parallel and equally long, and a
        // vertical rise at right angles to them.
        const bool parallel = Sqr((O - P).Cross(Q - R)) < bsm::MinDSqr;
        bsm_vec up = R - P;
        const bool whole = quadsAllowed && parallel &&
                           std::fabs(std::sqrt(Sqr(O - P)) - std::sqrt(Sqr(Q - R))) < bsm::MinD &&
                           std::fabs(up.Dot(O - P)) < bsm::MinDSqr && up.x() * up.x() + up.y() * up.y() < bsm::MinDSqr;
        const int K = i < static_cast<int>(divisionCounts.size()) ? divisionCounts[static_cast<size_t>(i)] : 1;
        for (int k = 0; k < K; ++k) {
            bsm_pos a0 = P + (O - P) * (static_cast<double>(k) / K), a1 = P + (O - P) * (static_cast<double>(k + 1) / K);
            bsm_pos b0 = R + (Q - R) * (static_cast<double>(k) / K), b1 = R + (Q - R) * (static_cast<double>(k + 1) / K);
            for (size_t c = 0; c + 1 < fractions.size(); ++c) {
                double V = fractions[c].first, X = fractions[c + 1].first;
                bool fV = fractions[c].second, fX = fractions[c + 1].second;
                bsm_pos J = line.PointAt(a0, b0, V), Z = line.PointAt(a0, b0, X);
                bsm_pos A = line.PointAt(a1, b1, X), Y = line.PointAt(a1, b1, V);
                if (whole) {
                    IssueRectangleAt(mesh, J, Z, A, Y, facet, true, fX, true, fV);
                    continue;
                }
                const bool diagonal = !parallel;
                // Splits the cell along its shorter diagonal. If the sides are not parallel the
                // two triangles can lie in different planes, and then the diagonal is flagged too.
                if (Sqr(Z - Y) > Sqr(A - J)) {
                    IssueTriangleAt(mesh, J, Z, A, facet, true, fX, diagonal);
                    IssueTriangleAt(mesh, J, A, Y, facet, diagonal, true, fV);
                } else {
                    IssueTriangleAt(mesh, Y, J, Z, facet, fV, true, diagonal);
                    IssueTriangleAt(mesh, Y, Z, A, facet, diagonal, fX, true);
                }
            }
        }
    }
    return true;
}

bool bsm_util::MergeFacetsAcrossParallelEdges(bsm_mesh& mesh, const bsm_vec& direction)
{
    // Candidates are gathered before the first merge, so the walk over the segment list is
    // finished when MergeFacets starts to work on the mesh.
    std::vector<bsm_lineseg*> parallel;
    for (auto& ref : mesh.lineseg_list) {
        bsm_lineseg* s = ref.get();
        TAV_ASSERT_TEXT(s != nullptr, "edge != 0");
        if (s && std::sqrt(Sqr(s->Direction().Cross(direction))) <= bsm::MinDSqr)
            parallel.push_back(s);
    }
    for (bsm_lineseg* s : parallel) {
        if (IsInterrupted())
            return false;
        if (s->NumElements() != 2)
            continue;
        bsm_element* A = s->FirstElement();
        bsm_element* B = s->OtherElement(A);
        // The facets are read afresh for each segment, so a pair already joined through an earlier
        // merge is passed over.
        if (!A || !B || A->facet == B->facet || !A->IsRectangle() || !B->IsRectangle())
            continue;
        // The absolute value accepts opposed normals too. Since the rectangles share a segment,
        // parallel normals put them in one plane.
        if (std::fabs(1.0 - std::fabs(A->GetNormal().Dot(B->GetNormal()))) > bsm::zerotol)
            continue;
        if (!A->facet || !B->facet || !mesh.MergeFacets(B->facet->id, A->facet->id))
            return false;
    }
    return true;
}
