// SdrModel: the model edges of a body on the model mesh. The imprint pass
// pushes every segment of every model edge into the model mesh; the collection
// pass finds the chain of preserved mesh edges of each model edge, checks its
// length against the model edge and records it.
#include <cmath>
#include "SdrMesh/SdrWork.h"

#include "SdrInterrogationManager/SdrModel.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "halvane/Diagnostics.h"

namespace {
} // namespace

// Model edges are lists of segments in space, and this code finds the mesh edges that lie along
// them. It runs in two passes: with imprint true nothing is collected, and with imprint false the
// segments are expected to be in the mesh already. One vector of mesh edges is reused and cleared
// for each model edge. A model edge that fails turns the result false, but the others are still
// handled and logged.
bool SdrModel::DefineEdgesAndVertices(SdrBody* body, std::vector<SdrModelEdgeChain>* chains, bool imprint)
{
    TavDebug(L"SdrIM", 2, L"::DEAV2    DefineEdgesAndVerts For Body %d with %d model edges\n", body->GetId(),
             static_cast<int>(body->mModelEdges.size()));
    bool ok = true;
    int ordinal = 0;
    std::vector<SdrEdge*> meshEdges;
    for (const auto& [edgeId, edge] : body->mModelEdges)
        if (!DefineModelEdge(body, chains, edge, meshEdges, imprint, ++ordinal, edgeId))
            ok = false;
    return ok;
}

bool SdrModel::DefineModelEdge(SdrBody* body, std::vector<SdrModelEdgeChain>* chains, const SdrBodyModelEdge& edge,
                               std::vector<SdrEdge*>& meshEdges, bool imprint, int ordinal, int32_t edgeId)
{
    meshEdges.clear();
    int nFail = 0, nMiss = 0, nUnpreserved = 0, nExplicit = 0;
    double meshLength = 0.0, modelLength = 0.0;
    bool ok = true;
    std::vector<bsm_point*> points;
    for (const auto& [s, e] : edge.segments) {
        const bsm_pos a(s.x(), s.y(), s.z()), b(e.x(), e.y(), e.z());
        // The model length is summed before a segment can be dropped, so one that is too short or
        // fails still counts on the model side of the length check.
        modelLength += (b - a).Length();
        if ((b - a).LengthSquared() < mMinDSqr) {
            TavDebug(L"SdrIM", 2, L"::DEAV2I    How come zero length edge??\n");
            continue;
        }
        // A failed imprint is reported but does not by itself make the result false; the search
        // for the points along the segment decides that.
        if (imprint && !SdrModelMaker::ImprintSegmentIntoModel(this, a, b)) {
            TavDebug(L"SdrIM", 2, L"::DEAV2I    Error in imprint???body %d \n", body->GetId());
            SdrReportEdgeImprintFailure(body, a, b);
        }
        if (!SdrModelMaker::GetPointsBetweenPoints(body, a, b, points)) {
            ++nFail;
            TavDebug(L"SdrIM", 2, L"::DEAV2I    Error getting points between points NIF= %d\n", nFail);
            ok = false;
            continue;
        }
        if (!imprint && !CollectModelEdgeMeshEdges(body, edge, meshEdges, meshLength, points, nMiss, nUnpreserved,
                                                   nExplicit)) {
            TavDebug(L"SdrIM", 2, L"::DEAV2I    Error in collecting mesh edges\n");
            ok = false;
        }
    }
    if (imprint)
        return ok;
    if (!CheckModelEdgeLength(meshLength, modelLength, body, edge, nFail, nMiss, meshEdges, ordinal, edgeId)) {
        TavDebug(L"SdrIM", 2, L"::DEAV2I    Verification fails\n");
        ok = false;
    }
    if (chains) {
        SdrModelEdgeChain chain;
        chain.edgeId = edgeId;
        // The chain is stored even when the checks above failed, so it may have gaps. Its pairs
        // follow each mesh edge's own From and To, which can run against the direction of the
        // model edge.
        for (SdrEdge* me : meshEdges)
            chain.segments.emplace_back(me->From->id, me->To->id);
        chains->push_back(std::move(chain));
    }
    return ok;
}

bool SdrModel::CollectModelEdgeMeshEdges(SdrBody*, const SdrBodyModelEdge&, std::vector<SdrEdge*>& meshEdges,
                                         double& meshLength, const std::vector<bsm_point*>& points, int& nMiss,
                                         int& nUnpreserved, int& nExplicit)
{
    bool ok = true;
    // Each pair of neighbouring points must be one mesh edge, so 4 points give up to 3 edges.
    // Writing i + 1 matters because size() - 1 would wrap for an empty list.
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        bsm_point* a = points[i];
        bsm_point* b = points[i + 1];
        SdrEdge* e = SdrAsEdge(mMesh->FindLineSeg(a, b, false));
        if (!e) {
            ++nMiss;
            TavDebug(L"SdrIM", 2, L"::CMEFME    Why Mesh Edge Not Found ? [%d %d] NME= %d\n", SdrPointId(a), SdrPointId(b), nMiss);
            ok = false;
            continue;
        }
        if (!e->IsPreservedOrFacetBoundary()) {
            ++nUnpreserved;
            TavDebug(L"SdrIM", 2, L"::CMEFME    Why Mesh Edge Not Preserved ? [%d %d] NUnpE= %d\n", SdrPointId(a), SdrPointId(b),
                     nUnpreserved);
            ok = false;
            continue;
        }
        if (!e->IsFacetBoundary()) {
            ++nExplicit;
            TavDebug(L"SdrIM", 2, L"::CMEFME    Mesh Edge is explicitly Preserved ? [%d %d] NexpPE= %d\n", SdrPointId(a),
                     SdrPointId(b), nExplicit);
        }
        if (!e->JoinsPoints(a, b)) {
            TavDebug(L"SdrIM", 2, L"::CMEFME    Difficulty in finding the sense of the model-to-mesh edges\n");
            ok = false;
            continue;
        }
        // This also holds across segments, since meshEdges keeps the edges of earlier ones: the
        // first edge of a segment must touch the last edge collected before it. A rejected edge
        // adds no length.
        if (!meshEdges.empty() && !meshEdges.back()->CommonPoint(e)) {
            SdrEdge* p = meshEdges.back();
            TavDebug(L"SdrIM", 2, L"::CMEFME    PrevEdge [%d %d] ThisEdge [%d %d] broken??\n", SdrPointId(p->From), SdrPointId(p->To),
                     SdrPointId(e->From), SdrPointId(e->To));
            ok = false;
            continue;
        }
        meshEdges.push_back(e);
        meshLength += e->GetLength();
    }
    return ok;
}

bool SdrModel::CheckModelEdgeLength(double m, double g, SdrBody*, const SdrBodyModelEdge& edge, int nFail, int nMiss,
                                    const std::vector<SdrEdge*>& meshEdges, int ordinal, int32_t edgeId)
{
    const double d = m - g;
    // A ratio between 0 and 1 is inverted, so r measures the mismatch either way. A mesh length of
    // 0 stays at 0, which avoids the division, and a model length of 0 gives 1.
    double r = g > 0.0 ? m / g : 1.0;
    if (r < 1.0 && r > 0.0)
        r = 1.0 / r;
    double t = 1.0 + mZeroTol;
    const double dev = edge.maxDeviation;
    const int n = static_cast<int>(edge.segments.size());
    // The allowed ratio is that of a segment of average length displaced by dev at its middle.
    // With g = 10, n = 5 and dev = 0.1, half a segment is 1 and t = 1 / cos(atan(0.1)), about
    // 1.005.
    if (dev > 0.0 && n > 0 && g > 0.0)
        t = 1.0 / std::cos(std::atan(dev / (0.5 * g / n)));
    bool good = true;
    // The ratio and the difference must both be too large. With t = 1.005, m = 10.2 and g = 10, r
    // is 1.02 and d is 0.2, which is bad only if 0.2 reaches both 2 * mMinD and 2 * mStitchMinD.
    if (t < r && d >= 2.0 * mMinD) {
        if (d < 2.0 * mStitchMinD)
            TavDebug(L"SdrIM", 2, L"Ambiguous. lendiff < 2stitchmind. But excusing this case\n");
        else
            good = false;
    }
    TavDebug(L"SdrIM", 2, L"%5s %5s %5s %5s %5s %5s %12s %12s %12s %12s %12s\n", "Res", "ime", "eid", "Nseg", "NFail",
             "NMiss", "MshEdLen", "ModEdLen", "LenRatio", "TolRatio", "MaxDev");
    TavDebug(L"SdrIM", 2, L"%5s %5d %5d %5d %5d %5d %12.4le %12.4le %12.4le %12.4le %12.4le\n", good ? "Good" : "Bad ",
             ordinal, edgeId, static_cast<int>(meshEdges.size()), nFail, nMiss, m, g, r, t, dev);
    return good;
}
