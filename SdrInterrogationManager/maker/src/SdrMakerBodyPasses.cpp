// Whole-model passes of the model maker over the bodies and facets of a model:
// the smallest effective thickness, the importance of each model facet for
// defeaturing, the quality refinement of the body meshes, the test whether a
// model vertex may move, the check of an edge hash of loop points, and the
// reports of exclusive surface areas and body meshes.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrPointerMap.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"

using sdrmaker::ModelOr;

// Takes the smallest value of 2 * s[2] / s[3] over the bodies, so sums of 50 and 20 give a
// thickness of 5. Without a model, or when no body has both sums positive, *out receives -1. The
// return value is 1 in every case, so callers must test *out.
int SdrMakerOperations::ComputeMinEffectiveThickness(SdrModel* model, double* out)
{
    double result = -1.0;
    model = ModelOr(model);
    if (model)
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
            double* s = b->mAreaSums;
            b->GetAreaSums(s[0], s[1], s[2], s[3]);
            // Both sums must be positive: this rules out a division by zero and keeps t above
            // zero, so a negative result can mean "nothing found yet" below.
            if (s[2] > 0.0 && s[3] > 0.0) {
                const double t = 2.0 * s[2] / s[3];
                if (result < 0.0 || result > t)
                    result = t;
            }
        }
    if (out)
        *out = result;
    return 1;
}

namespace {

// -1 below 0.05 %, 0 below 0.5 %, else the next class.
int PercentClass(double percent, int above)
{
    // The bounds belong to the upper class: exactly 0.05 gives 0 and exactly 0.5 gives the
    // caller's value.
    if (percent < 0.05)
        return -1;
    if (percent < 0.5)
        return 0;
    return above;
}

} // namespace

// Stores a class in mImportance of each model facet: 2, 1, 0 or -1 from its share of face area and
// its width, -1 without triangles or without a face of positive area, and -10 without cofacets.
// The answer is true even without a model.
bool SdrMakerOperations::ComputeFacetImportance(SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return true;
    SdrMesh* mesh = model->GetMesh();
    // This walk has to finish before the face areas are gathered, since those are sums over
    // facets, and before the second walk reads the facets' own measures.
    for (SdrFacet* f = mesh->FirstFacet(); f; f = mesh->NextFacet(f))
        f->ComputeAreaAndEdgeLength();
    // A face's area is the sum of its facets' areas, taken once per face here
    // (a face is read by every facet that lies on it).
    std::size_t faces = 0;
    // The faces are counted first so that the map is reserved once for its full size.
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrFace* face = b->FirstFace(); face; face = b->NextFace(face))
            ++faces;
    SdrPointerMap<SdrFace, double> faceArea;
    faceArea.Reserve(faces);
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrFace* face = b->FirstFace(); face; face = b->NextFace(face))
            faceArea.Assign(face, face->GetArea());
    for (SdrFacet* f = mesh->FirstFacet(); f; f = mesh->NextFacet(f)) {
        int importance = -10;
        if (!f->FirstTriangle()) {
            f->mImportance = -1;
            continue;
        }
        double maxAreaPercent = -1.0, maxThickness = -1.0;
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c)) {
            // A face that the walk over the bodies did not reach is missing from the map and is
            // asked directly. A cofacet without a face counts as area 0.
            const double* known = c->mFace ? faceArea.Find(c->mFace) : nullptr;
            const double area = known ? *known : (c->mFace ? c->mFace->GetArea() : 0.0);
            // Written as a negation so that a NaN area is refused too. The -1 set here lasts only
            // if no other cofacet supplies a usable area.
            if (!(area > 0.0)) {
                importance = -1;
                continue;
            }
            // The largest share counts: a facet of area 2 on faces of area 10 and 400 covers 20 %
            // and 0.5 %, and 20 is kept.
            maxAreaPercent = std::fmax(maxAreaPercent, f->mAreaSum * 100.0 / area);
            if (SdrBody* body = c->mFace->GetBody()) {
                // A negative mThickness is taken as not yet computed. GetVolume is called for its
                // effect on the body, as its result is dropped, and must come before the effective
                // thickness is read.
                if (body->mThickness < 0.0)
                    body->GetVolume();
                maxThickness = std::fmax(maxThickness, body->GetEffectiveThickness());
            }
        }
        // Still negative means no cofacet had a face with positive area, so importance is -10 or
        // -1 here.
        if (maxAreaPercent < 0.0) {
            f->mImportance = importance;
            continue;
        }
        const int areaClass = PercentClass(maxAreaPercent, 1);
        double widthPercent = -1.0;
        // A facet with several cofacets that covers more than a quarter of one of its faces gets
        // the top class, however narrow it is.
        if (f->CofacetCount() > 1 && maxAreaPercent > 25.0) {
            importance = 2;
        } else if (maxThickness > 0.0) {
            widthPercent = f->mShape[1] * 100.0 / maxThickness;
            // Below 5 % of the thickness the width alone decides, whatever the area. With
            // mShape[1] = 0.02 and thickness 10 the width is 0.2 %, class 0, even for a facet
            // covering 20 % of its face. From 5 % up the area class holds.
            importance = widthPercent < 5.0 ? PercentClass(widthPercent, 1) : areaClass;
        } else {
            // No body thickness to measure the width against: the area decides.
            importance = areaClass;
        }
        const int kind = f->mCurvatureKind;
        // Affects the log only. A width of -1 in the message means that the width was not
        // measured.
        if ((kind == 1 && importance < 1) || (kind == 0 && importance <= 0))
            TavDebug(L"SdrM", 2, L"Ft %d : MaxFtArPerc %lf ; MaxWidEffTPercen %lf Importance %d Fids= %s\n", f->GetId(),
                     maxAreaPercent, widthPercent, importance, f->FaceIdsText().c_str());
        f->mImportance = importance;
    }
    return true;
}

bool SdrMakerOperations::RefineBodyMeshesForQuality(SdrModel* model)
{
    SdrStitcherState& state = SdrStitcher();
    // The environment is read on the first call only and kept in the shared stitcher state, so
    // changing the variable later in the process has no effect.
    if (!state.refineBodyMeshForQualitySet) {
        const char* text = std::getenv("RefineBodyMeshForQuality");
        state.refineBodyMeshForQualitySet = text != nullptr;
        double angle = 0, ratio = 0;
        // Both numbers must parse, as in "20 0.1", before either is taken. With other text the
        // limits already in the state stay, and the refinement still runs because the variable is
        // set.
        if (text && std::sscanf(text, "%lf %lf", &angle, &ratio) == 2) {
            state.refineMinAngle = angle;
            state.refineAltitudeRatio = ratio;
        }
    }
    if (!*state.refineBodyMeshForQualitySet) {
        TavDebug(L"SdrIM", 2, L"        PBM SKIP RefineForQuality Body meshes. Env not set\n");
        TavDebug(L"SdrIM", 2, L"        PBM done\n");
        return true;
    }
    model = ModelOr(model);
    TavDebug(L"SdrIM", 2, L"        PBM begin RefineForQuality Body meshes\n");
    if (model)
        for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
            SdrMesh* mesh = b->GetMesh();
            const int triangles = mesh->num_triangles;
            const int points = static_cast<int>(mesh->point_list.size());
            // Counts taken before the refinement let the log tell added elements from a mesh that
            // changed while its totals stayed the same.
            const int changes = mesh->change_count;
            mesh->RefineForQuality(state.refineMinAngle, state.refineAltitudeRatio, -1);
            const int addedTriangles = mesh->num_triangles - triangles;
            const int addedPoints = static_cast<int>(mesh->point_list.size()) - points;
            if (addedTriangles != 0 || addedPoints != 0)
                TavDebug(L"SdrIM", 2, L"          PBM::RFQ added %d tri and %d pts for %s\n", addedTriangles,
                         addedPoints, b->GetCName());
            else if (mesh->change_count != changes)
                TavDebug(L"SdrIM", 2, L"          PBM::RFQ Body mesh changed. no pts added. how? why? %d %d %s\n",
                         addedTriangles, addedPoints, b->GetCName());
        }
    TavDebug(L"SdrIM", 2, L"        PBM done\n");
    return true;
}

// Puts the position to the mesh of each body that has a vertex linked to g. The first refusal
// answers false and the remaining bodies are not asked. A vertex that is null or has no link is
// movable.
bool SdrMakerOperations::GlobalVertexIsMovable(SdrVertex* g, const bsm_pos& position, double tol1, double tol2,
                                               bool verbose)
{
    if (!g || !g->mLink)
        return true;
    // A negative tolerance asks for the default. It comes from the model of the first linked
    // vertex with an owner body, else from the current model, else from bsm::MinDSqr. A tolerance
    // given as zero or more is kept.
    if (tol1 < 0.0 || tol2 < 0.0) {
        SdrBody* first = nullptr;
        for (SdrVertex* b : g->mLink->mMembers)
            if ((first = SdrGetOwnerBody(b)))
                break;
        SdrModel* model = first ? first->GetModel() : SdrCurrentModel();
        if (tol1 < 0.0)
            tol1 = model ? model->GetMinDSqr() : bsm::MinDSqr;
        if (tol2 < 0.0)
            tol2 = model ? model->GetStitchMinDSqr() : bsm::MinDSqr;
    }
    int ibe = 0;
    for (SdrVertex* bv : g->mLink->mMembers) {
        SdrBody* body = SdrGetOwnerBody(bv);
        if (verbose)
            TavDebug(L"SdrIM", 2, L"        GMM::ibe= %d body= %d\n", ibe, SdrIdOf(body));
        // A linked vertex without an owner body cannot block the move.
        if (body && !body->GetMesh()->InsertVertexAt(bv, position, tol1, tol2, verbose, 0)) {
            const double d2 = (position - *bv).LengthSquared();
            const double len2 = body->mMoveLength * body->mMoveLength;
            // Refusals are logged only for moves shorter than the body's mMoveLength, which also
            // keeps len2 above zero for the ratio. A move of 2 against a length of 4 logs 4 / 16 =
            // 0.25. The answer is false either way.
            if (verbose && len2 > d2)
                TavDebug(L"SdrIM", 2, L"      GMM::GVIM ibe %d body %d bv= %d NotMovable! dsqr %le Ratio= %le\n", ibe,
                         body->GetId(), bv->GetId(), d2, d2 / len2);
            return false;
        }
        ++ibe;
    }
    if (verbose)
        TavDebug(L"SdrIM", 2, L"      GMM::GVIM Gv= %d move dist sqr= %le Movable!\n", g->GetId(),
                 (position - *g).LengthSquared());
    return true;
}

bool SdrMakerOperations::CheckEdgeHashLoops(const SdrLoopPointHash& hash)
{
    bool result = true;
    // Closed loops need at least three points here, so an empty hash fails as well. The walk below
    // still runs, to report the other errors too.
    if (hash.Count() <= 2) {
        TavDebug(L"", 1, L"  Error in hash. too few edges to form loops %d\n", hash.Count());
        result = false;
    }
    // In closed loops each point is entered as often as it is left. An open chain A-B-C fails at
    // A, with none in and one out, and at C, with one in and none out.
    for (SdrLoopPoint* e = hash.First(); e; e = hash.Next(e))
        if (e->incoming.size() != e->outgoing.size()) {
            TavDebug(L"", 1, L"  Error in hash. number of incoming and out going edges dont match\n");
            result = false;
        }
    return result;
}

// Only reports, and answers true even for big changes. Index 0 of the body's pairs is the state
// before, index 1 the state after.
bool SdrMakerOperations::ComputeExclusiveAreaChange(SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return true;
    TavDebug(L"SdrIM", 2, L"  EATP %8s %10s %10s %16s %16s %16s %20s\n", "Bd Id", "Ntri Bef", "Ntri Aft", "Area Bef",
             "Area Aft", "Err", "Notes");
    const double minArea = model->GetMinDSqr();
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        if (b->mExcludeFromAreaReport)
            continue;
        const int nb = b->mExclusiveTriangles[0], na = b->mExclusiveTriangles[1];
        const double ab = b->mExclusiveArea[0], aa = b->mExclusiveArea[1];
        if (nb <= 0 && na <= 0)
            continue;
        double err = aa - ab;
        // The change is relative only when the earlier area exceeds the threshold; otherwise it
        // stays absolute, which avoids dividing by nearly zero. From 200 to 190 gives -0.05, a
        // small change; from 200 to 170 gives -0.15, a big one.
        if (ab > minArea)
            err /= ab;
        const char* note = nullptr;
        if (nb <= 0)
            note = "Body gained exclusive surf area";
        else if (na <= 0)
            note = "Body lost exclusive surf area";
        else
            note = std::fabs(err) < 0.1 ? "Small change to body's exclusive surf area"
                                        : "Big change to body's exclusive surf area";
        TavDebug(L"SdrIM", 2, L"  EATP %8d %10d %10d %16.8le %16.8le %16.8le %40s\n", b->GetId(), nb, na, ab, aa, err,
                 note);
    }
    return true;
}

void SdrMakerOperations::PrintBodyMeshes(SdrModel* model)
{
    // Counted before the model is checked, so calls that print nothing also raise the number shown
    // as CC.
    const int calls = ++SdrStitcher().printBodyMeshesCalls;
    model = ModelOr(model);
    if (!model)
        return;
    TavDebug(L"SdrIM", 2, L"Print %d Body Meshes for the model. CC= %d\n", model->NumBodies(), calls);
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        TavDebug(L"SdrIM", 2, L"  Body Id %d; Name= %s\n", b->GetId(), b->GetCName());
        PrintBodyMesh("  ", b);
    }
}

void SdrMakerOperations::PrintBodyMesh(const char* label, SdrBody* body)
{
    if (!body)
        return;
    label = label ? label : "";
    SdrMesh* mesh = body->GetMesh();
    const int listed = static_cast<int>(mesh->facet_list.size());
    // NFacets is printed as -1 when the facet hash and the facet list disagree on their count,
    // which marks an inconsistent mesh in the log.
    TavDebug(L"SdrIM", 2, L"%s NFacets= %d; NTri= %d; Npts= %d\n", label,
             mesh->facet_hash.Count() == listed ? listed : -1, mesh->num_triangles,
             static_cast<int>(mesh->point_list.size()));
    for (SdrFacet* f = mesh->FirstFacet(); f; f = mesh->NextFacet(f))
        TavDebug(L"SdrIM", 2, L"%s BodyFacetid %d\n", label, f->GetId());
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t))
        TavDebug(L"SdrIM", 2, L"%s BodyVertIds [%d %d %d] Facet %d\n", label, SdrIdOf(t->GetVertex(0)),
                 SdrIdOf(t->GetVertex(1)), SdrIdOf(t->GetVertex(2)), SdrIdOf(t->GetFacet()));
    for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v))
        SdrVertex::LogPosition(label, v);
}
