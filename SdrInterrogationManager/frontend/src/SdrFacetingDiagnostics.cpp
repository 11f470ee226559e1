// Diagnostic dumps of the front end: chord midpoints of the faceting against
// the true faces, faceting statistics per face and facet, the meshes' edge
// octrees, face areas against the kernel's, and the removal of body
// transforms. Everything but the last only writes to the debug log.
#include <cmath>
#include <vector>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_text_error.h"

namespace {

// Running minimum, maximum and sum of a value (minimum 1, maximum -1 until the first).
struct Range {
    double lo = 1.0, hi = -1.0, sum = 0.0;
    bool any = false;
    void Add(double v)
    {
        // The first value is taken as it is. Folding it into the starting 1 and -1 would go wrong:
        // a first value of 5 would leave lo at 1.
        lo = any ? std::fmin(lo, v) : v;
        hi = any ? std::fmax(hi, v) : v;
        any = true;
        sum += v;
    }
};

CPos3D Mid(const bsm_pos& a, const bsm_pos& b)
{
    return CPos3D((a.x() + b.x()) / 2, (a.y() + b.y()) / 2, (a.z() + b.z()) / 2);
}

// The squared distance of p from the line through a and b.
double LineDistanceSqr(const bsm_pos& a, const bsm_pos& b, const bsm_pos& p)
{
    // Splits ap into a part along d and a part across it, and keeps the second. With a = (0,0,0),
    // b = (2,0,0) and p = (1,3,0), len2 is 4, the dot product is 2, the part along d is (1,0,0)
    // and the result is 9.
    const bsm_vec d = b - a, ap = p - a;
    const double len2 = d.LengthSquared();
    // Coincident ends give no direction and would divide by zero, so the distance to the point a
    // is used instead.
    if (len2 <= 0.0)
        return ap.LengthSquared();
    return (ap - d * (ap.Dot(d) / len2)).LengthSquared();
}

// The edges of a triangle as vertex pairs 1-2, 2-0, 0-1.
constexpr int kEdgeEnds[3][2] = {{1, 2}, {2, 0}, {0, 1}};

} // namespace

// A body that fails does not stop the dump of the others; it only turns the result false. A null
// entry is no failure, but it still uses up its index in the log.
bool SdrInterrogationManager::DumpFacetPointsOfModel(const std::vector<IBody*>& bodies)
{
    TavDebug(L"SdrIM", 2, L"Model Nbodies= %d\n", static_cast<int>(bodies.size()));
    bool ok = true;
    for (size_t i = 0; i < bodies.size(); ++i)
        if (bodies[i] && !DumpBodyFacetPoints(bodies[i], static_cast<int>(i)))
            ok = false;
    return ok;
}

bool SdrInterrogationManager::DumpBodyFacetPoints(IBody* body, int index)
{
    OwnedKernelFaces faces;
    if (body->GetFaces(faces.faces) < 0) {
        TavDebug(L"SdrIM", 2, L"Error getting faces from the body\n");
        faces.faces.clear();
    }
    SdrBody* modelBody = model->FindBody(body->GetID());
    if (!modelBody) {
        TavDebug(L"SdrIM", 2, L"  body is null?\n");
        return false;
    }
    TavDebug(L"SdrIM", 2, L"DSFP Body index= %d id= %d Nfaces= %d BodyName %s\n", index, body->GetID(),
             static_cast<int>(faces.faces.size()), SdrKernelBodyName(body).c_str());
    int counter = 0;
    for (size_t k = 0; k < faces.faces.size(); ++k) {
        IEditableFace* kf = faces.faces[k];
        // Kernel and model faces are matched by ID. A face unknown to the model is skipped, yet k
        // still counts it, so the face numbers in the log can have gaps.
        SdrFace* face = kf ? model->FindFace(kf->GetID()) : nullptr;
        if (!face)
            continue;
        // A cofacet without a facet starts with a null triangle, so NextTriangle is not reached
        // for it. An edge shared by two triangles is measured once from each.
        for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c))
            for (SdrTriangle* t = c->mFacet ? c->mFacet->FirstTriangle() : nullptr; t; t = c->mFacet->NextTriangle(t))
                for (const auto& ends : kEdgeEnds) {
                    const CPos3D mid = Mid(*t->GetVertex(ends[0]), *t->GetVertex(ends[1]));
                    CPos3D closest;
                    double u = 0, v = 0;
                    // A failed query does not advance counter, so the Ref numbers run without gaps
                    // over the points logged for this body.
                    if (!kf->GetClosestPoint(mid, closest, u, v)) {
                        TavDebug(L"SdrIM", 2, L"      Why is it failing??\n");
                        continue;
                    }
                    TavDebug(L"SdrIM", 2,
                             L"DSFP Face %d Ref= %d Pos= %26.18le %26.18le %26.18le ClsPt= %26.18le %26.18le %26.18le "
                             L"Id %d\n",
                             static_cast<int>(k), counter++, mid.x(), mid.y(), mid.z(), closest.x(), closest.y(),
                             closest.z(), kf->GetID());
                }
    }
    return true;
}

// Rates each triangle by its three chord midpoints: it is curved when at least one lies further
// from the face than tolSqr, a squared distance, allows. With tolSqr 1e-12 and squared deviations
// 0, 4e-12 and 1e-14 it is curved, and all three values enter curvedDev. Without a face every
// query counts as failed, so all triangles are reported as flat.
void SdrFacetStatistics(IFace* face, SdrFacet* facet, double tolSqr)
{
    // Past this check there is at least one triangle, so the divisions by n below cannot be by
    // zero.
    if (!facet->FirstTriangle()) {
        TavDebug(L"SdrIM", 2, L"    Facet Id %d has no triangles\n", facet->GetId());
        return;
    }
    Range area, curvedDev, vertexDist;
    int triangles = 0, curved = 0;
    for (SdrTriangle* t = facet->FirstTriangle(); t; t = facet->NextTriangle(t)) {
        ++triangles;
        area.Add(t->GetArea());
        bool isCurved = false;
        // Held back until all three edges are seen, because only then is it known whether the
        // triangle is curved. The deviations of flat triangles are dropped.
        std::vector<double> deviations;
        for (int e = 0; e < 3; ++e) {
            const bsm_pos& a = *t->GetVertex(kEdgeEnds[e][0]);
            const bsm_pos& b = *t->GetVertex(kEdgeEnds[e][1]);
            // The corner indices 0, 1 and 2 add up to 3, so the corner opposite an edge is what
            // remains: edge 2-0 gives 3 - 2 - 0 = 1.
            const bsm_pos& o = *t->GetVertex(3 - kEdgeEnds[e][0] - kEdgeEnds[e][1]);
            const CPos3D mid = Mid(a, b);
            CPos3D closest;
            double u = 0, v = 0;
            if (!face || !face->GetClosestPoint(mid, closest, u, v)) {
                TavDebug(L"SdrIM", 2, L"    Error? what error?\n");
            } else {
                const double d = (closest - mid).LengthSquared();
                deviations.push_back(d);
                isCurved = isCurved || d > tolSqr;
            }
            // This needs no face, so it is taken even when the closest-point query failed. It is
            // the squared height of the triangle over this edge.
            vertexDist.Add(LineDistanceSqr(a, b, o));
        }
        if (isCurved) {
            ++curved;
            for (double d : deviations)
                curvedDev.Add(d);
        }
    }
    const double n = triangles;
    TavDebug(L"SdrIM", 2, L"      Facet %d %s Ntri %d, Ncurvedtri= %d Nflattri= %d\n", facet->GetId(),
             curved > 0 ? "CurvedFacet" : "FlatFacet", triangles, curved, triangles - curved);
    TavDebug(L"SdrIM", 2, L"        MinArea = %14.5le, MaxArea = %14.5le, MeanArea= %14.5le\n", area.lo, area.hi,
             area.sum / n);
    // If no triangle was curved, curvedDev is still empty and the line shows a minimum of 1 and a
    // maximum of -1, which no squared distance can be.
    TavDebug(L"SdrIM", 2, L"        MinAsqr = %14.5le, MaxAsqr = %14.5le, MeanAsqr= %14.5le\n", curvedDev.lo,
             curvedDev.hi, curvedDev.sum / n);
    TavDebug(L"SdrIM", 2, L"        MinDsqr = %14.5le, MaxDsqr = %14.5le, MeanDsqr= %14.5le\n", vertexDist.lo,
             vertexDist.hi, vertexDist.sum / n);
}

// The settings on each line are looked up by that level's own ID. Body and face lines thus show
// the stored records, not the combination that GetBodyFacetingSettings makes.
void SdrInterrogationManager::DumpFacetingStatistics(const std::vector<IBody*>& bodies)
{
    TavDebug(L"SdrIM", 2, L"Dumping statistics about Acis faceting\n");
    double AR, ND, SD;
    GetFacetingSettings(id::invalidID, AR, ND, SD);
    TavDebug(L"SdrIM", 2, L"Model Level Faceter Settings: AR= %lf, SD= %lf, ND= %lf\n", AR, SD, ND);
    int serial = 0;
    for (IBody* body : bodies) {
        OwnedKernelFaces faces;
        if (!body || body->GetFaces(faces.faces) < 0) {
            TavDebug(L"SdrIM", 2, L"Error getting faces from the body\n");
            continue;
        }
        SdrBody* modelBody = model->FindBody(body->GetID());
        GetFacetingSettings(body->GetID(), AR, ND, SD);
        TavDebug(L"SdrIM", 2, L"  Body SlNo %d Id= %d AR= %lf SD= %lf ND= %lf, Nfaces= %d name= %s\n", ++serial,
                 body->GetID(), AR, SD, ND, modelBody ? modelBody->NumFaces() : 0, SdrKernelBodyName(body).c_str());
        int faceSerial = 0;
        for (IEditableFace* kf : faces.faces) {
            SdrFace* face = kf ? model->FindFace(kf->GetID()) : nullptr;
            // A null kernel face has no ID and gets the model level settings. It is still logged,
            // with 0 cofacets, before it is skipped.
            GetFacetingSettings(kf ? kf->GetID() : id::invalidID, AR, ND, SD);
            TavDebug(L"SdrIM", 2, L"    Face SlNo %d Id= %d AR= %lf SD= %lf ND= %lf NCft= %d\n", ++faceSerial,
                     kf ? kf->GetID() : id::invalidID, AR, SD, ND, face ? face->CofacetCount() : 0);
            if (!face)
                continue;
            for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c))
                if (c->mFacet)
                    SdrFacetStatistics(kf, c->mFacet, model->GetMinDSqr());
        }
    }
}

void SdrDumpEdgeOctree(SdrMesh* mesh)
{
    if (!mesh || !mesh->point_tree || !mesh->point_tree->Root())
        return;
    const auto* root = mesh->point_tree->Root();
    TavDebug(L"SdrIM", 2, L"   PntTree extents [%.6le ,%.6le ,%.6le] [%.6le ,%.6le ,%.6le]\n", root->xmin, root->ymin,
             root->zmin, root->xmax, root->ymax, root->zmax);
    mesh->BringEdgeOctreeUpToDate();
    std::vector<SdrPointNode*> leaves;
    mesh->CollectLeaves(CBox3D(CPos3D(root->xmin, root->ymin, root->zmin), CPos3D(root->xmax, root->ymax, root->zmax)),
                        leaves);
    int visited = 0, withEdges = 0, most = 0;
    for (SdrPointNode* leaf : leaves) {
        if (!leaf->IsLeaf())
            ThrowMeshText("oct iterator returned a non-leaf node!!");
        ++visited;
        SdrEdgeOctNodeEntry* entry = mesh->GetOctreeEntry(leaf, false, false);
        // Leaves without edges count in visited but not in withEdges, so the octnode numbers in
        // the log run over occupied leaves only.
        if (!entry || entry->edges.Count() == 0)
            continue;
        ++withEdges;
        most = std::max(most, entry->edges.Count());
        TavDebug(L"SdrIM", 2, L"  Octnode %d [%p] : [%.6le %.6le %.6le] [%.6le %.6le %.6le] noccupancy =%d; %d edges \n",
                 withEdges, static_cast<void*>(leaf), leaf->xmin, leaf->ymin, leaf->zmin, leaf->xmax, leaf->ymax,
                 leaf->zmax, leaf->count, entry->edges.Count());
    }
    TavDebug(L"SdrIM", 2, L"  NNonLeafNodes=%d NEOcts = %d  NMaxEOIDEDges= %d \n", visited, withEdges, most);
}

void SdrPrintModelMeshEdgeOctree(SdrModel* model) { SdrDumpEdgeOctree(model->GetMesh()); }

void SdrPrintBodyMeshEdgeOctree(SdrBody* body) { SdrDumpEdgeOctree(body->GetMesh()); }

// The model's mesh comes first, then the mesh of each body. A mesh that is null or has no point
// tree leaves only its heading in the log, and the result is 1 all the same.
int SdrPrintEdgeOctreeStatistics(SdrModel* model)
{
    TavDebug(L"SdrIM", 2, L"Printing EOID statistics for model mesh:\n");
    SdrPrintModelMeshEdgeOctree(model);
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        TavDebug(L"SdrIM", 2, L"Printing EOID statistics for body mesh (%s) :\n", b->GetCName());
        SdrPrintBodyMeshEdgeOctree(b);
    }
    return 1;
}

void SdrInterrogationManager::CheckFaceAreas(const std::vector<IBody*>& bodies)
{
    for (IBody* body : bodies) {
        OwnedKernelFaces faces;
        if (!body || body->GetFaces(faces.faces) < 0)
            continue;
        for (IEditableFace* kf : faces.faces) {
            SdrFace* face = kf ? model->FindFace(kf->GetID()) : nullptr;
            if (!face)
                continue;
            const double kernelArea = kf->GetArea();
            double sum1 = 0.0, sum2 = 0.0;
            int n = 0;
            for (SdrCofacet* c = face->FirstCofacet(); c; c = face->NextCofacet(c))
                for (SdrTriangle* t = c->mFacet ? c->mFacet->FirstTriangle() : nullptr; t;
                     t = c->mFacet->NextTriangle(t)) {
                    sum1 += t->GetArea();
                    sum2 += t->GetArea();
                    ++n;
                }
            const double d1 = std::fabs(kernelArea - sum1), d2 = std::fabs(kernelArea - sum2);
            // The error is relative to the kernel's area, except for faces of 1e-12 or less, where
            // the plain difference is used to avoid dividing by almost nothing.
            const double e1 = kernelArea > 1e-12 ? d1 / kernelArea : d1;
            const double e2 = kernelArea > 1e-12 ? d2 / kernelArea : d2;
            // Tested from the largest threshold down, so the strongest mark wins. A kernel area of
            // 2.0 against triangles that add up to 1.99 gives 0.01 / 2.0 = 0.005, hence "++".
            const char* mark = e1 > 0.1 ? "+++" : e1 > 0.001 ? "++" : e1 > 0.0001 ? "+" : "";
            TavDebug(L"SdrIM", 2, L"  [%d  %d] Nt= %d A=[ %le %le %le ] diff= %le %le Err= %le %le %s%s\n",
                     body->GetID(), kf->GetID(), n, kernelArea, sum1, sum2, d1, d2, e1, e2,
                     kf->IsPlanar() ? "Planar" : "Curved", mark);
        }
    }
    ThrowMeshText("Stopping here for debugging");
}

// Hands each body to the kernel with a default-constructed transform. One failure does not stop
// the loop, and without a kernel each non-null body fails, so false means that at least one body
// was not processed.
bool SdrInterrogationManager::RemoveBodyTransforms(const std::vector<IBody*>& bodies)
{
    bool ok = true;
    for (IBody* body : bodies) {
        if (!body)
            continue;
        if (!geom_kernel || !geom_kernel->TransformBody(body, CTransf3D(), -1)) {
            TavDebug(L"SdrIM", 2, L" Error in removing stupid transform on IBody %d %s\n", body->GetID(),
                     SdrKernelBodyName(body).c_str());
            ok = false;
        }
    }
    return ok;
}
