/*
 * Keeps a mesh vertex together with the list of edges that meet at it. Edges enter and leave that
 * list one at a time, and a repeated or null edge is refused, so a single erase is enough to
 * remove one.
 */
#include "SdrMesh/SdrVertex.h"

#include <algorithm>

#include "halvane/Diagnostics.h"

SdrVertex::SdrVertex(double x, double y, double z, int32_t entityId) : bsm_point(x, y, z), SdrBase(entityId, 1) {}

// The copy gets its own edge list, but the entries point at the same edges as the original's.
SdrVertex::SdrVertex(const SdrVertex& other)
    : bsm_point(other), SdrBase(other), mLink(other.mLink), mEdges(other.mEdges),
      mCurved(other.mCurved), mWireMark(other.mWireMark)
{
}

SdrVertex::~SdrVertex() = default;

bool SdrVertex::AddEdge(SdrEdge* edge)
{
    if (!edge || std::find(mEdges.begin(), mEdges.end(), edge) != mEdges.end())
        return false;
    mEdges.push_back(edge);
    return true;
}

bool SdrVertex::RemoveEdge(SdrEdge* edge)
{
    auto it = std::find(mEdges.begin(), mEdges.end(), edge);
    if (it == mEdges.end())
        return false;
    mEdges.erase(it);
    return true;
}

bool SdrVertex::LogPosition(const char* label, const SdrVertex* v)
{
    if (!v)
        TavDebug(L"SdrIM", 2, L"%s: vert ptr is null\n", label ? label : "");
    else
        TavDebug(L"SdrIM", 2, L"%s: setcurpos [%.12le , %.12le, %.12le] # %d nce= %d\n", label ? label : "", v->x(),
                 v->y(), v->z(), v->GetId(), v->GetEdgeCount());
    return false;
}
