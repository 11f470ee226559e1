/*
 * Provides the common base behaviour of mesh elements and keeps elements, segments and neighbours
 * linked. Many queries simply return fixed values, such as an area of -1 or a zero normal.
 * Attaching finds the slot by the segment's end points, registers the element with the segment and
 * links both neighbours once two elements share it; detaching clears the other side's link before
 * the segment lets go.
 */
#include "bsmmesh/bsm_element.h"

#include <cmath>

#include "bsmmesh/bsm_facet.h"

bool bsm_element_index_less::operator()(const bsm_element* a, const bsm_element* b) const
{
    // Longer elements sort first: a squared maximum edge of 9 comes before 4. Equal lengths
    // compare as equivalent.
    return b->MaxEdgeLengthSquared() < a->MaxEdgeLengthSquared();
}

bsm_element::bsm_element(int elementKind) : kind(static_cast<uint8_t>(elementKind)) {}

// Segments and neighbours are not copied here, so a copy has to be attached separately.
bsm_element::bsm_element(const bsm_element& other)
    : bsm_base(), kind(other.kind), normal_taken(other.normal_taken), normal_flipped(other.normal_flipped),
      normal_turned(other.normal_turned), angles_taken(other.angles_taken), angles_flipped(other.angles_flipped),
      facet(other.facet), area(other.area)
{
}

bsm_element::~bsm_element() = default;

void bsm_element::CopyUserData(const bsm_element*) {}

bool bsm_element::FlipOrientation() { return true; }

bsm_pos bsm_element::Centroid() const { return bsm_pos(0.0, 0.0, 0.0); }

double bsm_element::GetArea() { return -1.0; }

double bsm_element::GetExtraMeasure() const { return -1.0; }

double bsm_element::MaxEdgeLengthSquared() const { return -1.0; }

void bsm_element::CheckNodes() const {}

bsm_vec bsm_element::GetNormal() { return bsm_vec(0.0, 0.0, 0.0); }

bool bsm_element::ContainsPoint(const bsm_pos&) const { return false; }

void bsm_element::ComputeNormalAndArea() {}

void bsm_element::ComputeArea() { area = 0.0; }

void bsm_element::ResetCachedValues() {}

bool bsm_element::AttachLineSeg(bsm_lineseg* seg)
{
    if (!seg)
        return false;
    int i = EdgeIndexOfPoints(seg->From, seg->To);
    if (i < 0)
        return false;
    return AttachLineSegAt(static_cast<unsigned>(i), seg);
}

bool bsm_element::AttachLineSegAt(unsigned i, bsm_lineseg* seg)
{
    if (!seg)
        return false;
    SetLineSeg(i, seg);
    if (!seg->AddElement(this))
        return false;
    if (seg->NumElements() == 2) {
        bsm_element* q = seg->OtherElement(this);
        if (q) {
            SetNeighbour(i, q);
            int j = q->FindLineSegIndex(seg);
            if (j < 0)
                return false;
            q->SetNeighbour(static_cast<unsigned>(j), this);
        }
    }
    return true;
}

bool bsm_element::DetachLineSeg(bsm_lineseg* seg)
{
    if (!seg)
        return false;
    // The neighbour is found through the segment, so this must happen while the segment still
    // lists both elements.
    bsm_element* q = seg->OtherElement(this);
    if (q) {
        int j = q->FindLineSegIndex(seg);
        if (j < 0)
            return false;
        q->SetNeighbour(static_cast<unsigned>(j), nullptr);
    }
    int i = FindLineSegIndex(seg);
    if (i < 0 || !seg->RemoveElement(this))
        return false;
    SetLineSeg(static_cast<unsigned>(i), nullptr);
    return true;
}

void bsm_element::GetBox(double box[6]) const
{
    // The box starts inverted so that the first point sets both limits; it stays inverted if all
    // three points are null.
    for (int k = 0; k < 3; ++k) {
        box[k] = HUGE_VAL;
        box[k + 3] = -HUGE_VAL;
    }
    for (unsigned n = 0; n < 3; ++n) {
        const bsm_point* p = GetPoint(n);
        if (!p)
            continue;
        for (int k = 0; k < 3; ++k) {
            box[k] = std::fmin(box[k], (*p)[k]);
            box[k + 3] = std::fmax(box[k + 3], (*p)[k]);
        }
    }
}
