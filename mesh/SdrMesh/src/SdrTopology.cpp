/*
 * Links faces to facets through cofacets, and loops to edges through coedges, each link carrying
 * its own sense. A face walks its cofacets to total the area of its facets and to derive deviation
 * and mean radius from their curved triangles. A coedge uses its sense to present the shared edge
 * in the loop's direction.
 */
#include "SdrMesh/SdrTopology.h"

#include <cmath>

#include "SdrMesh/SdrEdge.h"
#include "SdrMesh/SdrFacet.h"
#include "SdrMesh/SdrTriangle.h"
#include "SdrMesh/SdrVertex.h"

SdrCofacet::SdrCofacet(SdrFace* face, SdrFacet* facet, int sense)
    : SdrListed(id::invalidID, 2), mFace(face), mFacet(facet), mSense(sense)
{
}

SdrFace::SdrFace(SdrBody* body, int32_t faceId) : SdrListed(faceId, 1), mBody(body) {}

SdrFace::~SdrFace() { mCofacets.Clear(true); }

double SdrFace::GetArea() const
{
    double sum = 0.0;
    for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c))
        if (c->mFacet)
            sum += c->mFacet->GetArea(false);
    return sum;
}

// Gives -1 when no facet has a positive deviation, so callers can tell "unset" from a real value.
double SdrFace::GetMaxDeviation() const
{
    double best = -1.0;
    for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c))
        if (c->mFacet && c->mFacet->mMaxDeviation > 0.0 && c->mFacet->mMaxDeviation > best)
            best = c->mFacet->mMaxDeviation;
    return best;
}

bool SdrFace::SetMaxDevOfFacets(double minD)
{
    double largest = -1.0;
    double radiusSum = 0.0;
    int radiusCount = 0;
    for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c)) {
        SdrFacet* f = c->mFacet;
        if (!f)
            continue;
        double runningMin = -1.0; // unset at the start of each facet
        for (SdrTriangle* t = f->FirstTriangle(); t; t = f->NextTriangle(t)) {
            // A triangle without curved mid-points has straight edges.
            if (!t->HasMid())
                continue;
            CSecondOrderTriangle3D so = t->GetSecondOrderTriangle();
            bsm_vec n = t->GetNormal();
            for (int i = 0; i < 3; ++i) {
                // The side from P[i] to the next corner goes with mid-point (i + 2) % 3: the side
                // between corners 0 and 1 uses index 2.
                CVec3D delta = so.MidPointDelta((i + 2) % 3);
                double d = std::fabs(n.Dot(delta));
                // Nearly straight sides are left out. A positive minD also keeps the division
                // below from meeting a zero d.
                if (d < minD)
                    continue;
                if (d > largest)
                    largest = d;
                double len = (*t->P[(i + 1) % 3] - *t->P[i]).Length();
                // Radius of a flat arc from its chord and height: a chord of 2 with height 0.1
                // gives 4 / 0.8 = 5.
                double radius = len * len / (8.0 * d);
                if (runningMin < 0.0 || radius < runningMin)
                    runningMin = radius;
            }
            if (runningMin > 0.0) {
                radiusSum += runningMin;
                ++radiusCount;
            }
        }
    }
    mMeanRadius = radiusCount > 0 ? radiusSum / radiusCount : -1.0;
    if (largest > 0.0) {
        for (SdrCofacet* c = FirstCofacet(); c; c = NextCofacet(c)) {
            SdrFacet* f = c->mFacet;
            // Raises the facets to the largest deviation on the face; a facet already above it
            // keeps its value. The face is marked curved only when some facet was raised.
            if (f && (f->mMaxDeviation <= 0.0 || f->mMaxDeviation < largest)) {
                f->mMaxDeviation = largest;
                mCurvature = 1;
            }
        }
    }
    return true;
}

SdrLoop::SdrLoop(SdrFacet* facet, int32_t loopId) : SdrListed(loopId, 1), mFacet(facet) {}

SdrLoop::~SdrLoop() { mCoedges.Clear(false); }

SdrCoedge::SdrCoedge(SdrLoop* loop, SdrEdge* edge, int sense, int32_t coedgeId)
    : SdrListed(coedgeId, 2), mLoop(loop), mEdge(edge), mSense(sense)
{
}

// Sense 1 runs the edge backwards, so the start is the edge's To vertex. EndVertex mirrors this,
// and both give null without an edge.
SdrVertex* SdrCoedge::StartVertex() const
{
    if (!mEdge)
        return nullptr;
    return mSense == 1 ? mEdge->GetToVertex() : mEdge->GetFromVertex();
}

SdrVertex* SdrCoedge::EndVertex() const
{
    if (!mEdge)
        return nullptr;
    return mSense == 1 ? mEdge->GetFromVertex() : mEdge->GetToVertex();
}
