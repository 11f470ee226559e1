// bsm_mesh: refinement points and the location of an element for refinement.
#include "bsmmesh/bsm_refine_points.h"

#include <cmath>
#include <cstdint>

#include "bsmmesh/bsm_mesh.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {
} // namespace

// Queues positions where the mesh should get new points and inserts them later. Positions come
// from callers or are computed from triangles, and AddRefineData keeps near duplicates out of the
// shared refine_list. InsertRefinePoints then empties that queue, finding an element for each
// position through LocateForRefinement and handing positions it could not insert back in the
// caller's vector. Two small helpers open and close files with logging.
double GetRefineAngleThreshold() { return 0.0669872; }

// Refuses a position closer than the square root of MinDSqr to one already queued, whatever facet
// either belongs to. The whole list may be scanned for each addition. True means the position was
// added.
bool AddRefineData(std::list<bsm::refptr<bsm_refine_data>>& list, const bsm_pos& position, bsm_facet* facet)
{
    for (auto& rd : list) {
        TAV_ASSERT_TEXT(rd.get() != nullptr, "rd != 0");
        if (!rd)
            continue;
        double dx = rd->x - position.x(), dy = rd->y - position.y(), dz = rd->z - position.z();
        if (dx * dx + dy * dy + dz * dz < bsm::MinDSqr)
            return false;
    }
    list.emplace_back(new bsm_refine_data(position.x(), position.y(), position.z(), facet));
    return true;
}

bsm_point* FindCoincidentVertex(const bsm_pos& position, const bsm_triangle* t)
{
    for (int i = 0; i < 3; ++i)
        if ((*t->P[i] - position).LengthSquared() <= bsm::MinDSqr)
            return t->P[i];
    return nullptr;
}

void AppendPointCopy(const bsm_pos& position, std::vector<bsm::refptr<bsm_point>>& points)
{
    points.emplace_back(new bsm_point(position));
}

// A failure is logged if report is set, and null goes back to the caller; despite the message
// text, nothing exits here.
FILE* OpenFileChecked(const char* path, const char* mode, bool report)
{
    FILE* f = path && mode ? std::fopen(path, mode) : nullptr;
    if (!f && report)
        TavDebug(L"", 1, L"Fatal error in opening file. Should exit here\n");
    return f;
}

int CloseFileChecked(FILE* file)
{
    if (!file)
        return EOF;
    char address[32];
    // The address is turned into text before fclose, because the pointer's value may not be used
    // once the file is closed.
    std::snprintf(address, sizeof address, "%p", static_cast<void*>(file));
    int r = std::fclose(file);
    if (r != 0)
        TavDebug(L"", 1, L"File could NOT be closed. retval=%d. FP=%s\n", r, address);
    return r;
}

bool bsm_mesh::AddRefinePoint(const bsm_pos& position) { return AddRefineData(refine_list, position, nullptr); }

// On return, points holds just the refused positions, as new point objects, and the result is true
// if there are none. Of five points with two near duplicates, three are queued and two come back
// with false.
bool bsm_mesh::AddRefinePoints(std::vector<bsm::refptr<bsm_point>>& points)
{
    // Positions are copied out first, since clearing the vector releases the points they come
    // from.
    std::vector<bsm_pos> refused;
    for (auto& p : points) {
        TAV_ASSERT_TEXT(p.get() != nullptr, "*pi != 0");
        if (p && !AddRefinePoint(*p))
            refused.push_back(*p);
    }
    points.clear();
    for (const bsm_pos& p : refused)
        AppendPointCopy(p, points);
    return refused.empty();
}

// Chooses where to split a triangle: the centroid if AngleMeasure(2) is above the threshold,
// otherwise the midpoint of an edge, normally the longest.
bsm_pos bsm_mesh::ComputeRefinePoint(bsm_triangle* t)
{
    if (!t->HasAngleMeasures())
        t->ComputeAngleMeasures();
    const double threshold = GetRefineAngleThreshold();
    if (t->AngleMeasure(2) > threshold)
        return t->Centroid();
    double l[3];
    // Edge i runs from P[i] to P[i + 1], wrapping round, and the GetLineSeg calls below rely on
    // the same numbering. Squared lengths of 9, 16 and 4 give longest 1, shortest 2 and middle 0.
    for (int i = 0; i < 3; ++i)
        l[i] = (*t->P[(i + 1) % 3] - *t->P[i]).LengthSquared();
    int longest = l[0] > l[1] && l[0] > l[2] ? 0 : (l[1] > l[2] ? 1 : 2);
    int shortest = l[0] < l[1] && l[0] < l[2] ? 0 : (l[1] < l[2] ? 1 : 2);
    int middle = 0;
    while (middle == longest || middle == shortest)
        ++middle;
    auto mid = [t](int i) {
        const bsm_pos& a = *t->P[i];
        const bsm_pos& b = *t->P[(i + 1) % 3];
        return bsm_pos((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (a.z() + b.z()) / 2);
    };
    bsm_lineseg* le = t->GetLineSeg(static_cast<unsigned>(longest));
    bsm_lineseg* me = t->GetLineSeg(static_cast<unsigned>(middle));
    bool longestFree = !le || !le->IsPreservedOrFacetBoundary();
    bool middleProtected = me && me->IsPreservedOrFacetBoundary();
    // The middle edge is taken if it is protected, the longest is free and AngleMeasure(1) is
    // below the threshold too. A missing segment counts as free for the longest edge and as
    // unprotected for the middle one.
    if (longestFree && middleProtected && t->AngleMeasure(1) < threshold)
        return mid(middle);
    return mid(longest);
}

// The triangle's facet is stored with the position, so that the later search can fall back on it.
// False covers a null element, a rectangle and a near duplicate alike.
bool bsm_mesh::AddRefinePointForElement(bsm_element* e)
{
    if (!e || e->IsRectangle())
        return false;
    auto* t = static_cast<bsm_triangle*>(e);
    return AddRefineData(refine_list, ComputeRefinePoint(t), t->facet);
}

// Stops at the first element that is refused, near duplicates included; positions queued before it
// stay in the list.
bool bsm_mesh::AddRefinePointsForElements(const std::vector<bsm_element*>& elements)
{
    for (bsm_element* e : elements)
        if (!AddRefinePointForElement(e))
            return false;
    return true;
}

// The vector is both input and output: near duplicates refused by the queue stay in it, and
// positions that cannot be inserted are appended. An empty queue returns false.
bool bsm_mesh::InsertRefinePoints(std::vector<bsm::refptr<bsm_point>>& points, int elementLimit)
{
    if (!points.empty())
        AddRefinePoints(points);
    if (refine_list.empty())
        return false;
    bool result = true;
    while (!refine_list.empty()) {
        // The copied reference keeps the entry alive after pop_front drops the list's own.
        bsm::refptr<bsm_refine_data> rd = refine_list.front();
        refine_list.pop_front();
        // Once the element count reaches the limit, the remaining entries are taken off the queue
        // without being inserted or handed back, so the queue still ends up empty.
        if (elementLimit > 0 && static_cast<int>(element_list.size()) >= elementLimit)
            continue;
        bsm_pos position(rd->x, rd->y, rd->z);
        bsm_point probe(position);
        bsm_point* nearest = FindNearestPoint(&probe);
        if (!nearest) {
            AppendPointCopy(position, points);
            continue;
        }
        double d = (*nearest - position).LengthSquared();
        // A position this near an existing point, yet not coincident with it, is a failure. One
        // closer than MinDSqr passes on to the vertex test below, which hands it back without
        // marking a failure.
        if (d >= bsm::MinDSqr && d < bsm::ManufTolSqr) {
            AppendPointCopy(position, points);
            result = false;
            continue;
        }
        bsm_element* e = LocateForRefinement(position, rd->facet.get());
        if (!e || !e->IsTriangle()) {
            AppendPointCopy(position, points);
            result = false;
            continue;
        }
        if (FindCoincidentVertex(position, static_cast<bsm_triangle*>(e))) {
            AppendPointCopy(position, points);
            continue;
        }
        if (!InsertPoint(position, e, true, nullptr)) {
            AppendPointCopy(position, points);
            result = false;
        }
    }
    // The code is added once per call, however many positions failed.
    if (!result)
        AddErrorCode(1240);
    return result;
}

// Searches in three steps, from the start element, then in the given facet, then through every
// facet, and returns the first element found. The result may therefore lie on another facet than
// the one asked for. Null means that all steps failed.
bsm_element* bsm_mesh::LocateForRefinement(const bsm_pos& position, bsm_facet* facet, bsm_element* start)
{
    if (bsm_element* e = FindElementContaining(position, start))
        return e;
    TavDebug(L"", 2, L"  ink blot failed! for [%lf %lf %lf] facet = %d do it again\n", position.x(), position.y(),
             position.z(), facet ? facet->id : -123);
    if (facet) {
        if (bsm_element* e = facet->FindElementContaining(position))
            return e;
        TavDebug(L"", 2, L"  ink blot failed. find bsm elem containing pt failed too\n");
    }
    for (auto& f : facet_list) {
        TAV_ASSERT_TEXT(f.get() != nullptr, "ff != 0");
        if (!f)
            continue;
        if (bsm_element* e = f->FindElementContaining(position))
            return e;
    }
    TavDebug(L"", 2, L"  Brutal search failed too!\n");
    return nullptr;
}
