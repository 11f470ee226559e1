// bsm_wire_bond: the validity check and the removal of points.
#include "bsmmesh/bsm_tolerance.h"
#include "bsmmesh/bsm_wire_bond.h"
#include "halvane/Diagnostics.h"

// An empty wire is valid, and an open one is too, since the two ends are never compared.
bool bsm_wire_bond::IsValid() const
{
    bool valid = true;
    const bsm_point* previous = nullptr;
    for (const auto& l : segments) {
        TAV_ASSERT_TEXT(l.get() != nullptr, "l != 0");
        if (!l)
            continue;
        if (!l->From || !l->To) {
            valid = false;
            continue;
        }
        // Distinct end points are not enough: two points that nearly coincide fail as well.
        if (l->From == l->To || l->LengthSquared() < bsm::MinDSqr)
            valid = false;
        // A-B followed by C-D fails here, because previous is B when C is checked.
        if (previous && l->From != previous)
            valid = false;
        previous = l->To;
    }
    return valid;
}

// For an inner point, finds the segment that ends at p, so that RemovePointAt can join it with the
// one after it.
bool bsm_wire_bond::RemovePoint(bsm_point* p)
{
    if (!p)
        return false;
    if (p == FirstPoint())
        return !segments.empty() && RemovePointAt(p, segments.begin());
    if (p != LastPoint()) {
        for (auto it = segments.begin(); it != segments.end(); ++it) {
            TAV_ASSERT_TEXT(it->get() != nullptr, "l != 0");
            if (*it && (*it)->To == p)
                return RemovePointAt(p, it);
        }
        return false;
    }
    return !segments.empty() && RemovePointAt(p, std::prev(segments.end()));
}

bool bsm_wire_bond::RemovePointAt(bsm_point* p, std::list<bsm::refptr<bsm_lineseg>>::iterator at)
{
    if (!p || at == segments.end())
        return false;
    TAV_ASSERT_TEXT(at->get() != nullptr, "lsegment != 0");
    if (!*at)
        return false;
    if (p == FirstPoint()) {
        bsm_point* last = LastPoint();
        segments.erase(at);
        // Without segments only start_point can hold the wire, so the surviving end goes there:
        // removing A from a lone A-B leaves B. It was read before the erase, while the segment
        // still existed.
        if (segments.empty())
            start_point = last;
        return true;
    }
    if (p == LastPoint()) {
        bsm_point* first = FirstPoint();
        segments.erase(at);
        if (segments.empty())
            start_point = first;
        return true;
    }
    auto next = std::next(at);
    if (next == segments.end())
        return false;
    TAV_ASSERT_TEXT(next->get() != nullptr, "next != 0");
    if (!*next) {
        segments.erase(next);
        segments.erase(at);
        return true;
    }
    // Removing B from A-B, B-C puts A-C in their place. The insert comes first because its end
    // points are read from the two segments erased next.
    segments.insert(at, bsm::refptr<bsm_lineseg>(NewLineSeg((*at)->From, (*next)->To)));
    segments.erase(next);
    segments.erase(at);
    return true;
}
