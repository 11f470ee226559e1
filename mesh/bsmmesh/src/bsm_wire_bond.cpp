/*
 * Builds, queries and copies a wire: a list of line segments in which each is meant to start where
 * the one before it ends. Until the first segment exists the wire is held by start_point alone, so
 * a start point has to be set before AddPoint can extend the wire from LastPoint(). FirstPoint and
 * LastPoint hide that difference from the methods that use them. New segments come from NewLineSeg
 * and are held by the list through bsm::refptr.
 */
#include "bsmmesh/bsm_wire_bond.h"

#include <cmath>

#include "bsmmesh/bsm_mesh.h"
#include "halvane/Diagnostics.h"

bsm_wire_bond::bsm_wire_bond(const AString& wireName) : name(wireName.empty() ? AString(L"unnamed") : wireName) {}

bsm_wire_bond::~bsm_wire_bond() = default;

// Refuses to replace a start: it answers false when start_point is set or the first segment
// already has a From.
bool bsm_wire_bond::SetStartPoint(bsm_point* p)
{
    if (start_point)
        return false;
    if (!segments.empty() && segments.front()->From)
        return false;
    start_point = p;
    return true;
}

bsm_lineseg* bsm_wire_bond::NewLineSeg(bsm_point* p, bsm_point* q) { return new bsm_lineseg(p, q); }

bsm_lineseg* bsm_wire_bond::FindLineSeg(const bsm_point* p, const bsm_point* q) const
{
    for (const auto& s : segments) {
        TAV_ASSERT_TEXT(s.get() != nullptr, "lseg != 0");
        if (s && s->JoinsPoints(p, q))
            return s.get();
    }
    return nullptr;
}

bsm_point* bsm_wire_bond::FirstPoint() const
{
    if (segments.empty())
        return start_point;
    return segments.front()->From;
}

bsm_point* bsm_wire_bond::LastPoint() const
{
    if (segments.empty() || !segments.back()->To)
        return start_point;
    return segments.back()->To;
}

bool bsm_wire_bond::IsClosed() const
{
    bsm_point* last = LastPoint();
    return last && last == FirstPoint();
}

// From start A, adding B gives A-B, adding C gives B-C, and adding A closes the wire; after that
// further points are refused.
bool bsm_wire_bond::AddPoint(bsm_point* p)
{
    bsm_point* last = LastPoint();
    if (!p || !last || p == last)
        return false;
    // IsClosed() is also true for a lone start point, where both ends are start_point, so without
    // the test for segments the first one could never be added.
    if (!segments.empty() && IsClosed())
        return false;
    segments.emplace_back(NewLineSeg(last, p));
    return true;
}

// Replaces the segment that starts at a: with a-b in the list, the result is a-p, p-b. The last
// point of an open wire starts no segment, so passing it as a answers false.
bool bsm_wire_bond::InsertPoint(bsm_point* p, bsm_point* a)
{
    if (!p || !a)
        return false;
    for (auto it = segments.begin(); it != segments.end(); ++it) {
        TAV_ASSERT_TEXT(it->get() != nullptr, "l != 0");
        if (!*it || (*it)->From != a)
            continue;
        bsm_point* end = (*it)->To;
        // Each insert lands before the old segment and leaves its iterator valid, so a-p and p-end
        // end up in order before the old one is erased.
        segments.insert(it, bsm::refptr<bsm_lineseg>(NewLineSeg(a, p)));
        segments.insert(it, bsm::refptr<bsm_lineseg>(NewLineSeg(p, end)));
        segments.erase(it);
        return true;
    }
    return false;
}

// Starts from the end of the last segment and widens by the From of each segment, which covers
// every point of a connected wire. On false the outputs are left untouched.
bool bsm_wire_bond::GetBoundingBox(double& xmin, double& ymin, double& zmin, double& xmax, double& ymax,
                                   double& zmax) const
{
    if (segments.empty() || !segments.back()->To)
        return false;
    const bsm_point* last = segments.back()->To;
    xmin = xmax = last->x();
    ymin = ymax = last->y();
    zmin = zmax = last->z();
    for (const auto& s : segments) {
        TAV_ASSERT_TEXT(s.get() != nullptr, "ll != 0");
        if (!s || !s->From)
            continue;
        const bsm_point* p = s->From;
        xmin = std::fmin(xmin, p->x());
        ymin = std::fmin(ymin, p->y());
        zmin = std::fmin(zmin, p->z());
        xmax = std::fmax(xmax, p->x());
        ymax = std::fmax(ymax, p->y());
        zmax = std::fmax(zmax, p->z());
    }
    return true;
}

// The old segments go first, so source must be another wire, and a failure midway leaves the
// segments copied so far. With issue the end points are requested from the mesh at shifted
// coordinates; without it they are looked up by id and offset has no effect.
bool bsm_wire_bond::CopyFrom(bsm_mesh* mesh, const bsm_wire_bond* source, const bsm_vec& offset, bool issue)
{
    segments.clear();
    if (!mesh || !source)
        return false;
    if (source->start_point)
        start_point = mesh->GetPointById(source->start_point->id);
    flag = source->flag;
    for (const auto& s : source->segments) {
        TAV_ASSERT_TEXT(s.get() != nullptr, "a_lseg != 0");
        if (!s)
            continue;
        bsm_point *p = nullptr, *q = nullptr;
        if (issue) {
            if (s->From)
                p = mesh->IssuePoint(s->From->x() + offset.x(), s->From->y() + offset.y(),
                                     s->From->z() + offset.z(), true, false);
            if (s->To)
                q = mesh->IssuePoint(s->To->x() + offset.x(), s->To->y() + offset.y(), s->To->z() + offset.z(),
                                     true, false);
        } else {
            p = s->From ? mesh->GetPointById(s->From->id) : nullptr;
            q = s->To ? mesh->GetPointById(s->To->id) : nullptr;
        }
        if (!p || !q)
            return false;
        segments.emplace_back(NewLineSeg(p, q));
    }
    return true;
}

bool bsm_wire_bond::CopyFromUnshifted(bsm_mesh* mesh, const bsm_wire_bond* source, bool issue)
{
    return CopyFrom(mesh, source, bsm_vec(0.0, 0.0, 0.0), issue);
}
