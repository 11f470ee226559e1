/*
 * Gives a mesh edge its walks over triangles and coedges, its bounding boxes, an angle measure and
 * two hashes. Geometry is read from the two end points at the time of the call, except for the
 * box, which is kept once computed. The coedge list is made when the first coedge arrives, so the
 * methods using it accept its absence.
 */
#include "SdrMesh/SdrEdge.h"

#include <cmath>

#include "SdrMesh/SdrTopology.h"
#include "SdrMesh/SdrTriangle.h"
#include "SdrMesh/SdrVertex.h"
#include "halvane/Diagnostics.h"

SdrEdge::SdrEdge(SdrVertex* from, SdrVertex* to, int32_t entityId) : bsm_lineseg(from, to), SdrBase(entityId, 1) {}

SdrEdge::~SdrEdge()
{
    // Coedges are deleted by whoever unissues the edge; a leftover one only
    // loses its place in this list.
    if (mCoedges)
        mCoedges->Clear(false);
}

SdrVertex* SdrEdge::GetFromVertex() const { return SdrAsVertex(From); }

SdrVertex* SdrEdge::GetToVertex() const { return SdrAsVertex(To); }

SdrTriangle* SdrEdge::FirstTriangle() const
{
    bsm_element* e = FirstElement();
    return SdrDownCast<SdrTriangle>(e);
}

SdrTriangle* SdrEdge::NextTriangle(const SdrTriangle* current) const
{
    if (!current)
        return nullptr;
    bsm_element* e = NextElement(current);
    return SdrDownCast<SdrTriangle>(e);
}

SdrCoedge* SdrEdge::FirstCoedge() const { return mCoedges ? mCoedges->FirstAs<SdrCoedge>() : nullptr; }

SdrCoedge* SdrEdge::NextCoedge(const SdrCoedge* current) const
{
    return mCoedges ? mCoedges->NextAs<SdrCoedge>(current) : nullptr;
}

bool SdrEdge::AddCoedge(SdrCoedge* coedge)
{
    if (!coedge)
        return false;
    // The list uses slot 1 of its members, so a coedge can be on one edge at a time; adding it to
    // a second edge returns false until the first lets go.
    if (!mCoedges)
        mCoedges = std::make_unique<SdrEntityList>(1);
    return mCoedges->Add(coedge);
}

void SdrEdge::RemoveCoedge(SdrCoedge* coedge)
{
    if (mCoedges)
        mCoedges->Remove(coedge);
}

void SdrEdge::ComputeBox()
{
    // A legal box is taken as up to date. Whoever moves an end or a mid-point has to clear it
    // first.
    if (mBox.IsLegal())
        return;
    mBox.Clear();
    mBox.Expand(*From);
    mBox.Expand(*To);
    // The first curved mid-point grows the box; the others (of the edge's
    // other triangles) should be the same point.
    const CPos3D* curvedMid = nullptr;
    for (SdrTriangle* t = FirstTriangle(); t; t = NextTriangle(t)) {
        if (!t->HasMid())
            continue;
        int index = t->IndexOfLineSeg(this);
        if (index < 0)
            continue;
        // Stored mid-points belong to edges 1, 2, 0 in this order.
        const CPos3D& mid = t->Mid((index + 2) % 3);
        if (!curvedMid) {
            mBox.Expand(mid);
            curvedMid = &mid;
        } else {
            double d = (mid - *curvedMid).LengthSquared();
            // The limit is on the squared distance, so mid-points more than 1e-8 apart are
            // reported; the box keeps the first.
            if (d > 1e-16)
                TavDebug(L"SdrIM", 2, L"      Edge [%d %d] %d CMP Pt %le away Curved Model?\n", From->id, To->id,
                         GetId(), d);
        }
    }
}

double SdrEdge::AngleSeenFrom(const bsm_pos& vertex) const
{
    bsm_vec a = *From - vertex;
    bsm_vec b = *To - vertex;
    double c = a.Dot(b) / (a.Length() * b.Length());
    // Rounding may push the cosine past 1, where acos gives NaN. If the vertex coincides with an
    // end the quotient itself is NaN; fmin then returns 1 and the angle becomes 0.
    c = std::fmax(-1.0, std::fmin(1.0, c));
    return std::acos(c) * 57.29577951308232;
}

CBox3D SdrEdge::GetSphereBox(double pad) const
{
    CPos3D mid((From->x() + To->x()) * 0.5, (From->y() + To->y()) * 0.5, (From->z() + To->z()) * 0.5);
    // Half the edge length is the radius of the sphere around the edge. Ends (0,0,0) and (4,0,0)
    // with pad 0.5 give 2.5, so the box runs from (-0.5,-2.5,-2.5) to (4.5,2.5,2.5).
    double half = 0.5 * std::sqrt(LengthSquared()) + pad;
    return CBox3D(mid - CVec3D(half, half, half), mid + CVec3D(half, half, half));
}

int32_t SdrEdge::HashValue() const
{
    // A sum does not depend on the edge's direction, and unsigned arithmetic wraps on overflow.
    // Different edges can share a value: ends hashed 1 and 4 match 2 and 3.
    return static_cast<int32_t>(static_cast<uint32_t>(From->hash_value) + static_cast<uint32_t>(To->hash_value));
}

int32_t SdrEdge::NeighbourhoodHash() const
{
    uint32_t sum = 0;
    for (const SdrVertex* v : {GetFromVertex(), GetToVertex()}) {
        if (!v)
            continue;
        // An edge listed at both ends is added twice. The order of the lists does not affect the
        // sum.
        for (const SdrEdge* e : v->mEdges)
            sum += static_cast<uint32_t>(e->From->hash_value) + static_cast<uint32_t>(e->To->hash_value);
    }
    return static_cast<int32_t>(sum);
}

void SdrEdge::LogEdge(const char* label, const SdrEdge* e)
{
    if (!e)
        TavDebug(L"SdrIM", 2, L"%s: edge ptr is null\n", label ? label : "");
    else
        TavDebug(L"SdrIM", 2, L"%s: edge id = %d; ends= [%d %d]\n", label ? label : "", e->GetId(),
                 e->From ? e->From->id : -1, e->To ? e->To->id : -1);
}
