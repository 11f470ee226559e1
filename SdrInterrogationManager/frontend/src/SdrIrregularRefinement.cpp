// The irregular union's triangles improved in a temporary mesh before they
// reach the body meshes: edge swaps for quality, the breaking of slivers and
// the refinement of each piece of surface to the aspect-ratio limit of its
// faces. The temporary mesh holds the triangles of all bodies at once, so a
// triangle that two bodies share is refined once and stays shared.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrStitcherState.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

constexpr int kAspectRatioPasses = 5000;
constexpr double kMaxAspectRatioAngle = 15.0;
constexpr double kAltitudeFactor = 10.0;

// The edge midpoints of the kernel's triangles on the true surface, by the
// edge's two points and the facet it borders: a triangle that refinement
// issued anew keeps the curved midpoint of an edge it inherited whole.
using EdgeOfFacet = std::tuple<const bsm_point*, const bsm_point*, const bsm_facet*>;
using CurvedMidpoints = std::map<EdgeOfFacet, CPos3D>;

EdgeOfFacet EdgeKey(const bsm_point* a, const bsm_point* b, const bsm_facet* facet)
{
    return a < b ? EdgeOfFacet(a, b, facet) : EdgeOfFacet(b, a, facet);
}

CPos3D Chord(const bsm_pos& a, const bsm_pos& b)
{
    return CPos3D(0.5 * (a.x() + b.x()), 0.5 * (a.y() + b.y()), 0.5 * (a.z() + b.z()));
}

CurvedMidpoints RecordCurvedMidpoints(SdrMesh& mesh)
{
    CurvedMidpoints out;
    for (SdrTriangle* t = mesh.FirstTriangle(); t; t = mesh.NextTriangle(t)) {
        if (!t->HasMid())
            continue;
        for (int k = 0; k < 3; ++k)
            out.emplace(EdgeKey(t->P[(k + 1) % 3], t->P[(k + 2) % 3], t->facet), t->Mid(k));
    }
    return out;
}

// Gives every triangle that refinement or a swap issued (it has no stored
// midpoints) the midpoints of its edges: the recorded curved one of an edge
// the kernel made, the chord midpoint of a new edge.
void RestoreMidpoints(SdrMesh& mesh, const CurvedMidpoints& curved)
{
    for (SdrTriangle* t = mesh.FirstTriangle(); t; t = mesh.NextTriangle(t)) {
        if (t->HasMid())
            continue;
        CPos3D mids[3];
        for (int k = 0; k < 3; ++k) {
            const bsm_point* a = t->P[(k + 1) % 3];
            const bsm_point* b = t->P[(k + 2) % 3];
            auto it = curved.find(EdgeKey(a, b, t->facet));
            mids[k] = it == curved.end() ? Chord(*a, *b) : it->second;
        }
        t->SetMids(mids[0], mids[1], mids[2]);
    }
}

int FacetCount(const bsm_mesh& mesh)
{
    return mesh.facet_hash.Count() == static_cast<int>(mesh.facet_list.size())
               ? static_cast<int>(mesh.facet_list.size())
               : -1;
}

void LogTempMeshSize(const wchar_t* format, const bsm_mesh& mesh)
{
    TavDebug(L"SdrIM", 2, format, 1.0, -1.0, static_cast<int>(mesh.point_list.size()), mesh.num_triangles,
             FacetCount(mesh));
}

// An edge refinement must leave in place: preserved, not shared by exactly two
// triangles, or between two facets.
bool IsFixed(const bsm_lineseg* edge) { return edge && edge->IsPreservedOrFacetBoundary(); }

} // namespace

int AspectRatioSizeLimit(int triangles)
{
    constexpr int kGrowth = 50, kFloor = 20000;
    return triangles > (INT_MAX / kGrowth) ? INT_MAX : std::max(kGrowth * triangles, kFloor);
}

int SdrUnsignedFaceId(int faceId)
{
    if (faceId == INT_MIN)
        ThrowMeshTextAt("regfid < 0", __LINE__, "SdrInterrogationManager");
    return faceId < 0 ? -faceId : faceId;
}

bool SdrInterrogationManager::RefineTempIrregularBodyMesh(const TriangleList& triangles)
{
    auto temp = std::make_unique<SdrMesh>(AString(L"temp_irreg_body_mesh"));
    SdrMesh* modelMesh = model->GetMesh();
    const double* box = modelMesh->box;
    temp->SetBoundingBox(box[0], box[2], box[4], box[1], box[3], box[5]);
    temp->SetSwapTolerance(model->GetStitchMinD());
    const double scale = model->GetUnitConversion();
    if (scale > 0)
        temp->SetUnitConversion(1.0 / scale);

    for (const auto& t : triangles) {
        if (IssueTriangleIntoTempMesh(*t, t->GetFaceId(), temp.get()))
            continue;
        const CPos3D a = t->GetCorner(0), b = t->GetCorner(1), c = t->GetCorner(2);
        const double minDSqr = bsm::MinDSqr;
        const bool degenerate = (a - b).LengthSquared() < minDSqr || (b - c).LengthSquared() < minDSqr ||
                                (c - a).LengthSquared() < minDSqr;
        // A triangle collapsed to an edge or a point is left out, as the
        // distribution without refinement leaves it out; any other refusal
        // would leave a hole in a body.
        if (!degenerate)
            return false;
    }
    const CurvedMidpoints curved = RecordCurvedMidpoints(*temp);
    LogTempMeshSize(L"Before refinement (ang=%.2le min_alt_ratio=%lf): tempmesh has %d pts and %d tris. nfacets=%d\n",
                    *temp);

    // An edge whose two triangles do not lie in one plane is a fold of the
    // surface: no swap may take it away, and refinement treats it as the
    // boundary of the plane pieces it joins. Without this, triangles along
    // such an edge (on any curved face) could never be improved by the swaps
    // that follow each split, and refinement would split them without end.
    int planar = 0, folds = 0;
    temp->ProtectNonPlanarEdges(planar, folds, bsm::MinDSqr, false);
    const int beforeSwaps = temp->change_count;
    temp->SwapAllEdges();
    TavDebug(L"SdrIM", 2,
             temp->change_count != beforeSwaps ? L"CTIRBFM:: SwapforQuality did some swaps\n"
                                               : L"CTIRBFM:: SwapforQuality did not do a single swap?\n");

    temp->skip_outer_facet = true;
    temp->RefineForQuality(1.0, -1.0, 10 * temp->num_triangles);
    LogTempMeshSize(L"After refinement (ang=%.2le min_alt_ratio=%lf): tempmesh has %d pts and %d tris. nfacets=%d\n",
                    *temp);

    TavDebug(L"SdrIM", 2,
             RefineFacetsForAspectRatio(temp.get(), fcc, model) ? L"CTIRBFM:: Aspect ratio based refinement succeeded\n"
                                                                 : L"CTIRBFM:: Aspect ratio based refinement failed\n");
    if (FacetingMode() == kSecondOrderFaceting)
        RestoreMidpoints(*temp, curved);
    return SetBodyTriangleNodeOrder(temp.get());
}

bool SdrInterrogationManager::IssueTriangleIntoTempMesh(const CTriangle& t, int key, SdrMesh* mesh)
{
    SdrVertex* v[3];
    for (int i = 0; i < 3; ++i) {
        const CPos3D p = t.GetCorner(i);
        v[i] = mesh->GetVertexAt(bsm_pos(p.x(), p.y(), p.z()));
        if (!v[i])
            return false;
    }
    if (v[0] == v[1] || v[1] == v[2] || v[0] == v[2]) {
        TavDebug(L"SdrIM", 2, L"  Zero length edges on tri? [%d %d %d] ignored\n", v[0]->id, v[1]->id, v[2]->id);
        return false;
    }
    if (mesh->FindTriangle(v[0], v[1], v[2]))
        ThrowMeshTextAt("tri cannot preexist", __LINE__, "SdrInterrogationManager");

    const bool secondOrder = FacetingMode() == kSecondOrderFaceting;
    const auto* so = dynamic_cast<const CSOTriangle*>(&t);
    if (secondOrder ? !so : !dynamic_cast<const CFlatTriangle*>(&t))
        return true;

    // One facet per key, with the key as its id: the key's triangles form one
    // piece of surface, and its facet's boundary (face edges, body contacts)
    // stays fixed.
    auto* facet = SdrAsFacet(mesh->IssueFacet(2, AString(L"Unnamed"), key, key));
    if (!facet)
        return false;
    facet->type = 2;
    facet->name = AString(L"Unnamed");
    facet->object2did = key;
    CPos3D mids[3];
    if (so)
        for (int k = 0; k < 3; ++k)
            mids[k] = so->GetSecondOrderMidPtOfEdge(k);
    if (!SdrModelMaker::IssueGlobalTriangle(v[0], v[1], v[2], facet, mesh, secondOrder ? mids : nullptr)) {
        TavDebug(L"SdrIM", 2,
                 secondOrder ? L"      Error createing new SO tri [%d %d %d] on temp_irreg_body_mesh\n"
                             : L"      Error createing new FLAT tri [%d %d %d] on temp_irreg_body_mesh\n",
                 v[0]->id, v[1]->id, v[2]->id);
        return false;
    }
    return true;
}

bool SdrInterrogationManager::SetBodyTriangleNodeOrder(SdrMesh* mesh)
{
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t)) {
        const bsm_facet* facet = t->facet;
        if (!facet)
            continue;
        auto ids = model->mBodyIdMap.find(facet->object2did);
        if (ids == model->mBodyIdMap.end())
            continue;
        for (int faceId : ids->second)
            if (!CollectMeshTriangle(t, faceId))
                return false;
    }
    const int bodies = OrientIrregularBodies(true);
    model->unionBodyCount = bodies;
    model->facetedBodyCount = static_cast<int>(bodiesToFacet.size());
    return true;
}

bool SdrInterrogationManager::CollectMeshTriangle(SdrTriangle* t, int faceId)
{
    // A face on the far side of the triangle (its id negated) takes it with
    // its corners reversed; each stored midpoint follows its edge.
    const bool reversed = faceId < 0;
    const int order[3] = {0, reversed ? 2 : 1, reversed ? 1 : 2};
    CPos3D corners[3], mids[3];
    for (int i = 0; i < 3; ++i) {
        const bsm_point* p = t->P[order[i]];
        corners[i] = CPos3D(p->x(), p->y(), p->z());
        mids[i] = t->Mid(order[i]);
    }
    const double minDSqr = model->GetMinDSqr();
    if ((corners[0] - corners[1]).LengthSquared() < minDSqr || (corners[1] - corners[2]).LengthSquared() < minDSqr ||
        (corners[2] - corners[0]).LengthSquared() < minDSqr) {
        TavDebug(L"SdrIM", 2, L"  Zero length edges on tri? [%d %d %d] ignored\n", t->P[0]->id, t->P[1]->id,
                 t->P[2]->id);
        return true;
    }
    const bool secondOrder = FacetingMode() == kSecondOrderFaceting && t->HasMid();
    return CollectCorners(corners, secondOrder ? mids : nullptr, SdrUnsignedFaceId(faceId));
}

int SdrInterrogationManager::RefineFacetsForAspectRatio(SdrMesh* mesh, const FaceterSettingsTable* table,
                                                        SdrModel* target)
{
    const int sizeLimit = AspectRatioSizeLimit(mesh->num_triangles);
    // Refinement adds no facet: the list can be walked while it refines.
    for (SdrFacet* f = mesh->FirstFacet(); f; f = mesh->NextFacet(f)) {
        const double ar = TargetAspectRatio(f->object2did, table, target);
        TavDebug(L"SdrIM", 2, L"DARBFLR:: Facet %d: target aspect ratio =%.6le\n", f->id, ar);
        if (ar > 0)
            RefineFacetForAspectRatio(mesh, f, ar, false, sizeLimit);
    }
    return 1;
}

double SdrInterrogationManager::TargetAspectRatio(int key, const FaceterSettingsTable* table, SdrModel* target) const
{
    SdrModel* m = target ? target : model;
    double best = -1.0;
    if (!table || !m)
        return best;
    auto ids = m->mBodyIdMap.find(key);
    if (ids == m->mBodyIdMap.end())
        return best;
    for (int faceId : ids->second) {
        auto it = table->entities.find(SdrUnsignedFaceId(faceId));
        if (it == table->entities.end() || it->second.AR < 0)
            continue;
        if (best < 0 || it->second.AR < best)
            best = it->second.AR;
    }
    return best;
}

bool SdrInterrogationManager::RefineFacetForAspectRatio(SdrMesh* mesh, SdrFacet* facet, double targetAR, bool verbose,
                                                        int sizeLimit)
{
    if (sizeLimit <= 0)
        sizeLimit = AspectRatioSizeLimit(mesh->num_triangles);
    double minAngle = std::atan(1.0 / (2.0 * targetAR)) * 57.29577950560105;
    minAngle = std::fmax(0.0, std::fmin(minAngle, kMaxAspectRatioAngle));
    TavDebug(L"SdrIM", 2, L"  Min Angle From PlaneAspRatio= %lf\n", minAngle);
    const double c = std::cos(minAngle * 3.141592654 / 180.0);
    const double cos2Limit = c * c;
    int pass = 0;
    for (; pass < kAspectRatioPasses; ++pass) {
        std::vector<std::unique_ptr<bsm_triangle>> bad;
        CollectBadAspectRatioTriangles(facet, bad, cos2Limit, kAltitudeFactor, verbose);
        if (bad.empty()) {
            if (verbose)
                TavDebug(L"SdrIM", 2, L"  DARBFLR:: Facet %d: ipass=%d No bad tris\n", facet->id, pass);
            break;
        }
        if (mesh->num_triangles > sizeLimit) {
            TavDebug(L"SdrIM", 2, L"  DARBFLR:: Facet %d: ipass=%d Mesh size limit %d reached\n", facet->id, pass,
                     sizeLimit);
            break;
        }
        std::vector<bsm_triangle*> list;
        list.reserve(bad.size());
        for (const auto& t : bad)
            list.push_back(t.get());
        const int before = mesh->change_count;
        mesh->RefineElementListForUniformity(list, -1);
        if (mesh->change_count == before) {
            if (verbose)
                TavDebug(L"SdrIM", 2, L"  DARBFLR:: Facet %d: ipass=%d No change in mesh\n", facet->id, pass);
            break;
        }
    }
    TavDebug(L"SdrIM", 2, L"DARBFLR:: Facet %d: ipass=%d ntris_in_facet=%d. FINAL\n", facet->id, pass,
             facet->NumElements());
    return true;
}

bool SdrInterrogationManager::CollectBadAspectRatioTriangles(SdrFacet* facet,
                                                             std::vector<std::unique_ptr<bsm_triangle>>& out,
                                                             double cos2Limit, double altitudeFactor, bool verbose)
{
    SdrStitcherState& state = SdrStitcher();
    if (state.aspectRatioAltitudeThreshold < 0)
        state.aspectRatioAltitudeThreshold = altitudeFactor * bsm::MinD;
    const double threshold = state.aspectRatioAltitudeThreshold;
    const int call = ++state.badAspectRatioCollections;
    int total = 0, framed = 0, framedLongMiddle = 0, framedCorner = 0, good = 0, small = 0;
    for (bsm_element* e = facet->FirstElement(); e; e = facet->NextElement(e)) {
        if (!e->IsTriangle())
            continue;
        auto* t = static_cast<bsm_triangle*>(e);
        ++total;
        bsm_lineseg *longest = nullptr, *middle = nullptr, *shortest = nullptr;
        if (!t->SortLineSegsByLength(longest, middle, shortest) || !longest || !middle || !shortest)
            continue;
        if (!t->HasAngleMeasures())
            t->ComputeAngleMeasures();
        const bool fixedL = IsFixed(longest), fixedM = IsFixed(middle), fixedS = IsFixed(shortest);
        if (fixedL && fixedM && fixedS) {
            ++framed;
            continue;
        }
        if (fixedL && fixedM) {
            ++framedLongMiddle;
            continue;
        }
        if (fixedL && fixedS && cos2Limit < t->AngleMeasure(0)) {
            ++framedCorner;
            continue;
        }
        if (cos2Limit > t->AngleMeasure(0)) {
            ++good;
            continue;
        }
        const double altitude = 2.0 * t->GetArea() / std::sqrt(longest->LengthSquared());
        if (altitude <= threshold) {
            ++small;
            continue;
        }
        out.push_back(std::make_unique<bsm_triangle>(t->P[0], t->P[1], t->P[2]));
    }
    if (verbose) {
        TavDebug(L"SdrIM", 2, L"  CBART %d: ntri_in_facet= %d; ntriple= %d; npemin= %d; npemid= %d; minok= %d; nbad=%d\n",
                 call, total, framed, framedLongMiddle, framedCorner, good, static_cast<int>(out.size()));
        TavDebug(L"SdrIM", 3, L"Number of small alt tri's = %d\n", small);
    }
    std::fflush(stdout);
    return true;
}
