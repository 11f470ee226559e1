// bsm_util: element marks and preserved flags in bulk, flatness and mean
// normal, STL output, list refinement and small geometric queries.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bsmmesh/bsm_initial_mesher.h"
#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_mesh_cross_section.h"
#include "bsmmesh/bsm_polygon.h"
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_util.h"
#include "halvane/Diagnostics.h"

namespace {

template <class Visit>
void ForEachElement(bsm_mesh& mesh, const char* nullText, Visit visit)
{
    for (auto& ref : mesh.element_list) {
        TAV_ASSERT_TEXT(ref.get() != nullptr, nullText);
        if (ref)
            visit(ref.get());
    }
}

bool WriteStlTriangle(FILE* f, const bsm_vec& n, const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    std::fprintf(f, "  facet normal %.21le %.21le %.21le\n", n.x(), n.y(), n.z());
    std::fprintf(f, "  outer loop\n");
    for (const bsm_pos* p : {&a, &b, &c})
        std::fprintf(f, "    vertex %.21le %.21le %.21le\n", p->x(), p->y(), p->z());
    std::fprintf(f, "  endloop\n");
    return std::fprintf(f, "  endfacet\n") > 0;
}

bsm_vec UnitNormal(const bsm_pos& a, const bsm_pos& b, const bsm_pos& c)
{
    bsm_vec n = (b - a).Cross(c - a);
    double len = std::sqrt(n.Dot(n));
    return len > 0.0 ? n / len : bsm_vec(0, 0, 0);
}

} // namespace

bool bsm_util::ClearElementMarks(bsm_mesh& mesh)
{
    ForEachElement(mesh, "elem != 0", [](bsm_element* e) { e->visit = 0; });
    return true;
}

bool bsm_util::SetElementMarks(bsm_mesh& mesh)
{
    ForEachElement(mesh, "elem != 0", [](bsm_element* e) { e->visit = 1; });
    return true;
}

bool bsm_util::UnissueMarkedElements(bsm_mesh& mesh)
{
    for (auto it = mesh.element_list.begin(); it != mesh.element_list.end();) {
        bsm_element* e = it->get();
        ++it; // the successor is taken before the element may leave
        TAV_ASSERT_TEXT(e != nullptr, "elem != 0");
        if (e && e->visit)
            mesh.UnissueElement(e);
    }
    return true;
}

bool bsm_util::ClearPreservedFlags(bsm_mesh& mesh)
{
    for (auto& ref : mesh.lineseg_list) {
        TAV_ASSERT_TEXT(ref.get() != nullptr, "lseg != 0");
        if (ref)
            ref->preserved_a = 0;
    }
    return true;
}

bool bsm_util::HasNonFlatElement(bsm_mesh& mesh)
{
    for (auto& ref : mesh.element_list) {
        bsm_element* e = ref.get();
        TAV_ASSERT_TEXT(e != nullptr, "e != 0 != 0");
        if (!e)
            continue;
        double z0 = e->GetPoint(0)->z();
        for (int i = 1; i < e->NumPoints(); ++i)
            if (std::fabs(e->GetPoint(static_cast<unsigned>(i))->z() - z0) > bsm::MinD)
                return true;
    }
    return false;
}

bool bsm_util::GetMeanNormalAndPoint(bsm_mesh& mesh, bsm_point& meanPoint, bsm_point& meanNormal)
{
    double sum[3] = {meanPoint.x(), meanPoint.y(), meanPoint.z()};
    int count = 0;
    for (auto& p : mesh.point_list) {
        for (int k = 0; k < 3; ++k)
            sum[k] += (*p)[k];
        ++count;
    }
    if (count > 0)
        meanPoint.SetXYZ(sum[0] / count, sum[1] / count, sum[2] / count);
    if (count != static_cast<int>(mesh.point_list.size()))
        TavDebug(L"", 2, L"GMNAP    Why count %d is different from npts %d ?\n", count,
                 static_cast<int>(mesh.point_list.size()));
    bsm_vec n(meanNormal.x(), meanNormal.y(), meanNormal.z());
    bsm_element* first = mesh.FirstElement();
    if (first && first->IsTriangle()) {
        bsm_vec reference = first->GetNormal();
        for (bsm_element* e = first; e; e = mesh.NextElement(e)) {
            bsm_vec en = e->GetNormal();
            n = n + (en.Dot(reference) < 0 ? -en : en);
        }
    }
    double len = std::sqrt(n.Dot(n));
    if (len > 0.0)
        n = n / len;
    meanNormal.SetXYZ(n.x(), n.y(), n.z());
    TavDebug(L"", 2, L"GMNAP    MeanNorm of %d tri = [%.10le %.10le %.10le] After renormalizing\n",
             static_cast<int>(mesh.element_list.size()), n.x(), n.y(), n.z());
    return true;
}

// ASCII STL: "solid <name>", one facet per triangle (a rectangle as the two
// triangles on its diagonal P0-P2) closed by "endloop" and "endfacet", and
// "endsolid <name>" at the end, as STL readers expect.
bool bsm_util::WriteStlFile(bsm_mesh& mesh, FILE* f)
{
    if (!f)
        return false;
    std::string name = mesh.name.ToUtf8();
    if (std::fprintf(f, "solid %s\n", name.c_str()) < 0)
        return false;
    for (bsm_element* e = mesh.FirstElement(); e; e = mesh.NextElement(e)) {
        const bsm_point *a = e->GetPoint(0), *b = e->GetPoint(1), *c = e->GetPoint(2);
        if (e->IsRectangle()) {
            const bsm_point* d = e->GetPoint(3);
            WriteStlTriangle(f, UnitNormal(*a, *b, *c), *a, *b, *c);
            WriteStlTriangle(f, UnitNormal(*a, *c, *d), *a, *c, *d);
        } else {
            WriteStlTriangle(f, e->GetNormal(), *a, *b, *c);
        }
    }
    std::fprintf(f, "endsolid %s\n", name.c_str());
    return true;
}

bool bsm_util::RefineTriangleList(bsm_mesh& mesh, const std::vector<bsm_point*>& list, int limit)
{
    int failed = 0, succeeded = 0;
    size_t used = 0;
    for (size_t i = 0; i + 2 < list.size(); i += 3) {
        used = i + 3;
        bsm_element* t = mesh.FindTriangle(list[i], list[i + 1], list[i + 2]);
        if (!t)
            continue;
        if (mesh.BreakTriangle(static_cast<bsm_triangle*>(t))) {
            ++succeeded;
        } else {
            ++failed;
            TavDebug(L"", 2, L"Could not break a triangle!\n");
        }
        int elements = static_cast<int>(mesh.element_list.size());
        if (limit > 0 && elements > limit) {
            TavDebug(L"", 2, L"Mesh size limit has been reached. nelem=%d limit=%d \n", elements, limit);
            break;
        }
    }
    TavDebug(L"", 2, L"bsm_util::RTL nfail=%d nsucc=%d nelem=%d limit=%d. ListUsage= %lf percent.\n", failed,
             succeeded, static_cast<int>(mesh.element_list.size()), limit,
             list.empty() ? 100.0 : 100.0 * static_cast<double>(used) / static_cast<double>(list.size()));
    return true;
}

bool bsm_util::ElementTouchesBox(const bsm_element* e, const bsm_pos& low, const bsm_pos& high)
{
    for (unsigned i = 0; i < 3; ++i) {
        const bsm_point* p = e->GetPoint(i);
        if (p && PointInBox(*p, low.x(), low.y(), low.z(), high.x(), high.y(), high.z(), 0.0))
            return true;
    }
    return false;
}

bool bsm_util::ElementTouchesSphere(const bsm_element* e, const bsm_pos& centre, double radius)
{
    for (unsigned i = 0; i < 3; ++i) {
        const bsm_point* p = e->GetPoint(i);
        if (p && p->SqrDistanceTo(centre) < radius * radius)
            return true;
    }
    return false;
}

bool bsm_util::PointInBox(const bsm_pos& p, double xmin, double ymin, double zmin, double xmax, double ymax,
                          double zmax, double tolerance)
{
    return xmin - tolerance <= p.x() && p.x() <= xmax + tolerance && ymin - tolerance <= p.y() &&
           p.y() <= ymax + tolerance && zmin - tolerance <= p.z() && p.z() <= zmax + tolerance;
}

bool bsm_util::ExtendBounds(const bsm_pos& p, double bounds[6])
{
    bool changed = false;
    for (int k = 0; k < 3; ++k) {
        if (p[k] < bounds[k]) {
            bounds[k] = p[k];
            changed = true;
        }
        if (p[k] > bounds[k + 3]) {
            bounds[k + 3] = p[k];
            changed = true;
        }
    }
    return changed;
}

void bsm_util::SphericalToCartesian(const bsm_pos& centre, double r, double thetaDeg, double phiDeg, double& x,
                                    double& y, double& z)
{
    const double toRad = 3.141592653589793 / 180.0;
    double theta = thetaDeg * toRad, phi = phiDeg * toRad;
    x = centre.x() + r * std::cos(theta) * std::sin(phi);
    y = centre.y() + r * std::sin(theta) * std::sin(phi);
    z = centre.z() + r * std::cos(phi);
}

bool bsm_util::CutCrossSection(bsm_mesh& mesh, const bsm_pos& normal, const bsm_pos& planePoint,
                               std::list<bsm::refptr<bsm_polygon>>* polygons, int mode)
{
    if (mesh.element_list.empty())
        return true;
    bsm_mesh_cross_section cut(&mesh, normal, planePoint, polygons, mode);
    if (!cut.InsertCrossingPoints())
        return false;
    if (cut.NumCrossingPoints() == 0)
        return true;
    return cut.CollectElementsAroundPoints() && cut.BuildPolygon() && cut.CollectCrossedLineSegs() &&
           cut.CollectCrossedElements();
}

bool bsm_util::AddPolygonPointsWithMesher(bsm_mesh& mesh, const bsm_polygon& polygon, double ratio,
                                          bool onlyExisting, bool swapOnly)
{
    bsm_initial_mesher mesher(&mesh);
    if (ratio > 0)
        mesher.SetManufTolRatio(ratio);
    mesher.ApplyManufTolRatio();
    std::vector<bsm_initial_mesher::Segment> segments;
    for (int i = 0; i + 1 < polygon.NumPoints(); ++i)
        segments.emplace_back(*polygon.GetPoint(i), *polygon.GetPoint(i + 1));
    return mesher.AddPolygonPoints(segments, onlyExisting, swapOnly);
}
