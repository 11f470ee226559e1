// Simplification of the stitched model mesh and the checks that compare the
// model after it with the model before: per-body volume and surface area,
// per-pair contact areas. Findings become errors of the model (the resolution
// length was too large); the outcome is announced on standard error.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>
#include <map>
#include <tuple>
#include <utility>

#include "SdrInterrogationManager/DefeatureMesh.h"
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_error_reporter.h"

using sdrmaker::ModelOr;

namespace {

// Environment switches read once per process (each reader its own).
bool EnvOnce(const char* name, int& cache)
{
    // A negative cache means the variable has not been read yet; after that the cache holds 0 or 1
    // and getenv is not called again. Only the presence of the variable counts, so setting it to
    // "0" switches it on as well.
    if (cache < 0)
        cache = std::getenv(name) ? 1 : 0;
    return cache == 1;
}
int g_ignoreContactVerify = -1;
int g_ignoreContactArea = -1;
int g_refineMerged = -1;

// The body's current volume and surface area (its caches refreshed).
std::pair<double, double> VolumeAndArea(SdrBody* b)
{
    // The caches are set to -1 first so that the body measures itself again instead of answering
    // with values from before a mesh change. The area is read from the field after GetVolume has
    // run, so that call must stay ahead of the return.
    b->mVolume = -1.0;
    b->mSurfaceArea = -1.0;
    const double v = b->GetVolume();
    return {v, b->mSurfaceArea};
}

// Calls fn for each pair of distinct bodies of the list, in ascending id
// order (the list is sorted and its repeats dropped in place): the first body
// of each contact record, and so the order of the contact listing, do not
// depend on where the allocator put the bodies. The bodies of a model have
// distinct ids.
template <class Fn>
void ForEachBodyPair(std::vector<SdrBody*>& bodies, Fn&& fn)
{
    // One body (or none), however often listed, makes no pair.
    if (std::all_of(bodies.begin(), bodies.end(), [&](const SdrBody* b) { return b == bodies.front(); }))
        return;
    // Sorting by id puts the repeats of one body side by side, which unique needs; this works
    // because ids are distinct. With ids 7, 3, 7 the list becomes 3, 7 and fn is called once, with
    // (3, 7). The caller's list is left sorted and shortened.
    std::sort(bodies.begin(), bodies.end(), [](const SdrBody* a, const SdrBody* b) { return a->GetId() < b->GetId(); });
    bodies.erase(std::unique(bodies.begin(), bodies.end()), bodies.end());
    for (auto i = bodies.begin(); i != bodies.end(); ++i)
        for (auto j = std::next(i); j != bodies.end(); ++j)
            fn(*i, *j);
}

// Finds the body through the cofacet's face. Null comes back both for a cofacet without a face and
// for a face without a body, so callers must test the result before using it.
SdrBody* BodyOfCofacet(const SdrCofacet* c)
{
    if (!c->mFace) {
        TavDebug(L"SdrIM", 2, L"  GetFace() is null?\n");
        return nullptr;
    }
    if (!c->mFace->GetBody())
        TavDebug(L"SdrIM", 2, L"  GetParent() is null?\n");
    return c->mFace->GetBody();
}

// The contact state after the removal made equal to the state before it: the
// second collection's result on a mesh the removal did not change.
void CopyContactAreasToAfter(SdrModel* model)
{
    // Slot 0 of the exclusive figures is the state before the removal and slot 1 the state after.
    // These are assignments, not sums, so whatever the after slots held is replaced.
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        b->mExclusiveArea[1] = b->mExclusiveArea[0];
        b->mExclusiveTriangles[1] = b->mExclusiveTriangles[0];
    }
    for (SdrBodyPairContact* c = model->mContacts.First(); c; c = model->mContacts.Next(c)) {
        // The count slots go in pairs: 0 and 1 belong to the shared vertices, 2 and 3 to the
        // shared triangles, each as before and after. The triangle lists must be copied too,
        // because ComputeContactAreaChange judges lost and gained contact by their sizes.
        c->counts[1] = c->counts[0];
        c->counts[3] = c->counts[2];
        c->values[1] = c->values[0];
        c->trianglesAfter = c->trianglesBefore;
    }
}

bool IgnoresContactErrors(SdrModel* model, int& cache)
{
    // The model's own flag is tested first, so the environment is not consulted while that flag is
    // set. Each caller passes its own cache.
    return model->ignoreContactErrors || EnvOnce("IgnoreContactErrors", cache);
}

} // namespace

void SdrResetSimplificationState()
{
    // Back to "not read": the next use of each switch asks the environment again.
    g_ignoreContactVerify = g_ignoreContactArea = g_refineMerged = -1;
}

void SdrMakerOperations::SetErrorModuleId() { ::SetErrorModuleId(kCmuMesherModuleId); }

// Stores each body's volume and area as the reference that VerifyModelCorrection later compares
// with, so it must run before the mesh is changed. Returns the smallest effective thickness, 2V/A,
// or -1 when no body has both a positive volume and a positive area. For a thin plate 2V/A is
// close to its real thickness: volume 10 and area 40 give 0.5.
double SdrMakerOperations::StoreBodyAreaSums(SdrModel* model)
{
    model = ModelOr(model);
    double thinnest = -1.0;
    if (!model)
        return thinnest;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        const auto [v, a] = VolumeAndArea(b);
        b->mStoredVolume = v;
        b->mStoredSurfaceArea = a;
        if (v > 0.0 && a > 0.0 && (thinnest < 0.0 || 2.0 * v / a < thinnest))
            thinnest = 2.0 * v / a;
    }
    return thinnest;
}

// Runs the whole correction: verify, defeature, compare the bodies, report, save the errors. The
// major and minor flags are only ever raised by the checks, so they gather the findings of both
// the contact comparison and the body comparison before they are reported.
bool SdrMakerOperations::ProcessModelMesh(SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return false;
    const int level = model->preservedEdgesOnly ? 0 : 2;
    // The model verification keeps its answer for the verifications that
    // follow; the cracked-edge check only feeds its debug line.
    auto verify = [&](const wchar_t* failed, const wchar_t* cracked) {
        if (!model->VerifyModel(true, level, false, false, false))
            TavDebug(L"SdrIM", 2, failed);
        if (TavDebugEnabled(L"SdrIM", 2) && !model->VerifyCrackedEdges())
            TavDebug(L"SdrIM", 2, cracked);
    };
    if (model->MergeBodyMesh)
        verify(L"  GMM::PMM VerifyModel FAILS Before Model Simplification\n",
               L"  GMM::PMM Model has cracked edges before Simplification\n");
    else
        TavDebug(L"SdrIM", 2, L"  GMM::PMM Model Mesh is not merged. Skip Verification\n");
    // This exit comes before any measuring, so no comparison, report or error file follows it, and
    // the answer is success.
    if (model->skipDefeaturing) {
        TavDebug(L"SdrIM", 2, L"  GMM::PMM Skip Defeaturing Flag Set. Model not modified here\n");
        return true;
    }
    const int before = model->GetMesh()->num_triangles;
    // The defeaturing measures the bodies and facets first; when it issues
    // and unissues nothing, those measures still hold for the check below.
    const int32_t changesBefore = model->GetMesh()->change_count;
    bool major = false, minor = false;
    // The negative lengths leave the thickness test in DefeatureModelMesh out, since that test
    // needs a positive minDFL.
    bool result = DefeatureModelMesh(model, major, minor, -1.0, -1.0);
    // Also true when DefeatureModelMesh returned before removing anything, because the count has
    // not moved then either.
    const bool asMeasured = model->GetMesh()->change_count == changesBefore;
    verify(L"  GMM::PMM VerifyModel FAILS AFTER Model Simplification\n",
           L"  GMM::PMM Model has cracked edges AFTER Simplification\n");
    const int after = model->GetMesh()->num_triangles;
    TavDebug(L"SdrIM", 2, L"  GMM::PMM Removed %d Tri. %d tri left. \n", before - after, after);
    // Must follow DefeatureModelMesh, which stores the reference volumes and areas this check
    // reads. A failure here overrides a successful removal unless the model ignores such errors.
    if (!VerifyModelCorrection(model, major, minor, asMeasured)) {
        TavDebug(L"SdrIM", 2, L"  GMM::PMM MDCIO returns false. Stitching failed\n");
        if (model->ignoreMRLTooLarge) {
            TavDebug(L"SdrIM", 2, L"  GMM::PMM SdrMdmIgnoreMrlTooLarge Set. Ignore this error\n");
        } else {
            TavDebug(L"SdrIM", 2, L"  GMM::PMM SdrMdmIgnoreMrlTooLarge  NOT Set. Dont Ignore this error\n");
            result = false;
        }
    }
    // Reported only now, when both comparisons have had their chance to raise the flags, and also
    // when the failure itself is going to be ignored.
    ReportModelResolutionLength(major, minor);
    if (result) {
        TavDebug(L"SdrIM", 2, L"  GMM::PMM retval from DMM is true. returning true\n");
    } else if (model->ignoreMRLTooLarge) {
        TavDebug(L"SdrIM", 2, L"  GMM::PMM retval from DMM is false. Ignoring it.\n");
        // Ignoring changes the answer only. Errors already appended to the model stay there and
        // are still saved below.
        result = true;
    } else {
        TavDebug(L"SdrIM", 2, L"  GMM::PMM retval from DMM is false. Not Ignoring it.\n");
    }
    if (model->GetErrorCount() > 0) {
        TavDebug(L"SdrIM", 2, L"  GMM::DMM There are %d errors to be saved\n", model->GetErrorCount());
        model->SaveErrorFile(false);
    }
    if (model->pinchNarrowTriangles)
        RaiseMeshError1002("Pinching narrow triangles in initial mesh has been disabled", ".\\SdrModelMaker", 3604);
    // Refinement comes after all the checks, so the triangles it adds do not enter the before and
    // after comparison. Its return value is not used.
    if (EnvOnce("RefineMergedMesh", g_refineMerged)) {
        TavDebug(L"SdrIM", 2, L"    ENV RefineMergedMesh set, Refining it\n");
        RefineModelForEdgeSize(model);
    } else {
        TavDebug(L"SdrIM", 2, L"    ENV RefineMergedMesh NOT set, NOT Refining it\n");
    }
    return result;
}

// Measures the contacts and bodies, removes features, collects the contacts again and compares.
// The answer is that of the removal, turned to false when the contact comparison fails and the
// model does not ignore it.
bool SdrMakerOperations::DefeatureModelMesh(SdrModel* model, bool& major, bool& minor, double minDFL, double maxDFL)
{
    model = ModelOr(model);
    if (!model)
        return false;
    SdrPostProgressStage(kStageApplyingMRLs);
    // The importance has to be computed before the first collection, which leaves out facets with
    // a negative importance.
    ComputeFacetImportance(model);
    // Records of an earlier run must go before the first collection, because collecting adds to
    // the sums of a record. There is no such clearing before the second collection: the same
    // records must then hold both states.
    model->mContacts.Clear(true);
    CollectContactAreas(model, 1);
    const double thinnest = StoreBodyAreaSums(model);
    // A minimum length above a quarter of the thinnest body's effective thickness stops the
    // removal, and the answer is still true. With a thickness of 0.5 the limit is 0.125. When no
    // thickness was found, thinnest is -1 and every positive minDFL stops here.
    if (minDFL > 0.0 && minDFL > 0.25 * thinnest) {
        TavDebug(L"SdrIM", 2, L"  GMM::DMM MinDFL= %le > 0.25*min_eff_thickness. %le NOT OK\n", minDFL, thinnest);
        return true;
    }
    TavDebug(L"SdrIM", 2, L"  GMM::DMM MinDFL= %le < 0.25*min_eff_thickness %le OK\n", minDFL, thinnest);
    // Taken right before the removal, so the test below sees the changes of SdrRemoveFeatures
    // alone.
    const int32_t changesBefore = model->GetMesh()->change_count;
    const bool result = SdrRemoveFeatures(model->GetMesh(), minDFL, maxDFL, model);
    SdrPostProgressStage(kStageContactMap);
    // A removal that issued and unissued nothing left the mesh as the first
    // collection saw it: the second would walk it again to the same counts
    // and sums, added in the same order.
    if (model->GetMesh()->change_count == changesBefore)
        CopyContactAreasToAfter(model);
    else
        CollectContactAreas(model, 0);
    if (ComputeContactAreaChange(model, major, minor))
        return result;
    if (model->ignoreMRLTooLarge) {
        TavDebug(L"SdrIM", 2, L"  GMM::DMM CATP returns false. Ignored SdrMdmIgnoreMRLtooLargeError set\n");
        return result;
    }
    TavDebug(L"SdrIM", 2, L"  GMM::DMM CATP returns false. Respected. SdrMdmIgnoreMRLToolLargeError not set.\n");
    return false;
}

// Collects in two passes: the vertices shared by pairs of bodies, then the triangles, whose areas
// go to a single body or to pairs. Phase 1 fills the "before" slots and any other value the
// "after" slots. The answer is 1 in every case, even without a model.
int SdrMakerOperations::CollectContactAreas(SdrModel* model, int phase)
{
    model = ModelOr(model);
    if (!model)
        return 1;
    const bool before = phase == 1;
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        // Only the exclusive sums of this phase are zeroed here; the contact records rely on the
        // Clear in DefeatureModelMesh.
        b->mExclusiveArea[before ? 0 : 1] = 0.0;
        b->mExclusiveTriangles[before ? 0 : 1] = 0;
    }
    SdrMesh* mesh = model->GetMesh();
    std::vector<SdrBody*> bodies;
    std::vector<const bsm_facet*> facets;
    for (SdrVertex* v = mesh->FirstVertex(); v; v = mesh->NextVertex(v)) {
        // The bodies of the facets around the vertex, each facet read once
        // (a facet met again is known by its address, before any cast); an
        // edge's triangles are read in place, up to its first element that
        // is not a triangle, as its triangle walk does.
        bodies.clear();
        facets.clear();
        for (SdrEdge* e : v->mEdges)
            for (bsm_element* x : e->elements) {
                SdrTriangle* t = SdrAsTriangle(x);
                if (!t)
                    break;
                // Triangles around a vertex often lie on the same facet, and a triangle is also
                // met through more than one edge. The short list of facets already seen keeps
                // their cofacets from being walked again.
                if (!t->facet || std::find(facets.begin(), facets.end(), t->facet) != facets.end())
                    continue;
                facets.push_back(t->facet);
                SdrFacet* f = SdrAsFacet(t->facet);
                if (!f)
                    continue;
                for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
                    if (c->mFace && c->mFace->GetBody())
                        bodies.push_back(c->mFace->GetBody());
            }
        ForEachBodyPair(bodies, [&](SdrBody* a, SdrBody* b) { model->AddSharedVertex(a, b, v, before); });
    }
    for (SdrTriangle* t = mesh->FirstTriangle(); t; t = mesh->NextTriangle(t)) {
        SdrFacet* f = t->GetFacet();
        if (!f)
            continue;
        if (f->mImportance < 0) {
            TavDebug(L"SdrIM", 3, L"Facet %d Not important. Skipped in common area calc\n", f->GetId());
            continue;
        }
        // The number of cofacets decides where the area goes: one means the facet belongs to one
        // face alone and its area is exclusive, more than one means it may be shared between
        // bodies.
        const int n = f->CofacetCount();
        if (n == 0) {
            TavDebug(L"SdrIM", 2, L"  Facet %d has no connections to any faces???\n", f->GetId());
            continue;
        }
        if (n == 1) {
            if (SdrBody* b = BodyOfCofacet(f->FirstCofacet())) {
                b->mExclusiveArea[before ? 0 : 1] += t->GetArea();
                ++b->mExclusiveTriangles[before ? 0 : 1];
            }
            continue;
        }
        bodies.clear();
        for (SdrCofacet* c = f->FirstCofacet(); c; c = f->NextCofacet(c))
            if (SdrBody* b = BodyOfCofacet(c))
                bodies.push_back(b);
        // Three distinct bodies at one facet make three pairs, and each pair gets the full
        // triangle area. When all cofacets lead to one body there is no pair, and the triangle
        // counts neither as shared nor as exclusive.
        ForEachBodyPair(bodies, [&](SdrBody* a, SdrBody* b) {
            SdrBodyPairContact* c = model->FindContact(a, b);
            // The list size before the call tells whether AddSharedTriangle really took the
            // triangle. Area and count grow only when the list grew, which keeps them in step with
            // it. The record is looked up again after the call because it may not have existed
            // before.
            const size_t had = c ? (before ? c->trianglesBefore : c->trianglesAfter).size() : 0;
            model->AddSharedTriangle(a, b, t, before);
            c = model->FindContact(a, b);
            if (c && (before ? c->trianglesBefore : c->trianglesAfter).size() > had) {
                c->values[before ? 0 : 1] += t->GetArea();
                ++c->counts[before ? 2 : 3];
            }
        });
    }
    return 1;
}

namespace {

// One body's volume and surface area before and after the correction, and
// their changes: in per cent of before where before is not nothing.
struct BodyChange {
    double v0, a0, v1, a1;
    double dv, da;
    double thick; // change of the effective thickness (solids)
};

// Measures the body (unless asMeasured: its stored measures are current) and
// stores its new volume and area.
BodyChange MeasureBodyChange(SdrBody* b, const SdrModel& model, bool asMeasured)
{
    BodyChange c{};
    // The stored measures are the state before. They are overwritten further down, so a second
    // call compares with the result of the first and not with the original mesh.
    c.v0 = b->mStoredVolume;
    c.a0 = b->mStoredSurfaceArea;
    if (asMeasured) {
        c.v1 = c.v0;
        c.a1 = c.a0;
    } else {
        std::tie(c.v1, c.a1) = VolumeAndArea(b);
    }
    b->mStoredVolume = c.v1;
    b->mStoredSurfaceArea = c.a1;
    c.dv = c.v1 - c.v0;
    c.da = c.a1 - c.a0;
    // Volume 100 going to 88 gives -12 per cent. Without a usable value before, the plain
    // difference stays, which also avoids a division by zero.
    if (c.v0 > 0.0)
        c.dv = 100.0 * c.dv / c.v0;
    if (c.a0 > model.GetMinDSqr())
        c.da = 100.0 * c.da / c.a0;
    // Both thicknesses are divided by the area before, so only the volume change shows. With area
    // 40 and volume 10 going to 8.8 this is 0.44 - 0.5 = -0.06. Sheets get 0.
    c.thick = !b->IsSheet() && c.a0 > 0.0 ? 2.0 * c.v1 / c.a0 - 2.0 * c.v0 / c.a0 : 0.0;
    return c;
}

// Judges a body's change: over 10 % is an error record (a major one over
// 25 % fails the correction) unless contact errors are ignored. Answers the
// row's verdict for the log.
const char* JudgeBodyChange(SdrModel* model, SdrBody* b, const BodyChange& c, bool ignore, bool& major, bool& minor,
                            bool& result)
{
    // The changes are in per cent while the row texts use fractions: 10 here is the 0.1 of the
    // text. Either measure alone is enough to go on, and exactly 10 is still trivial.
    if (!(std::fabs(c.dv) > 10.0 || std::fabs(c.da) > 10.0))
        return "Trivial < 0.1";
    // Leaves before the flags, the result and the error list are touched, so an ignored change
    // shows in the log only.
    if (ignore) {
        TavDebug(L"SdrIM", 2, L" ignore_contact_errors is true. Will ignore all contact errors.\n");
        return "Ignored";
    }
    const char* row;
    if (std::fabs(c.dv) > 25.0 || std::fabs(c.da) > 25.0) {
        major = true;
        result = false;
        row = "Major > 0.25";
    } else {
        minor = true;
        row = "0.25 Minor > 0.1";
    }
    auto* e = new SdrMRLTooLarge();
    // The thickness after is also taken over the area before, as in MeasureBodyChange, so that the
    // two figures in the record differ by the volume alone.
    e->Set(b, c.v0, c.a0, c.a0 > 0.0 ? 2.0 * c.v0 / c.a0 : 0.0, c.v1, c.a1, c.a0 > 0.0 ? 2.0 * c.v1 / c.a0 : 0.0,
           b->GetMRL());
    e->SetUnits(model->GetUnitName().ToUtf8());
    model->AppendError(e);
    return row;
}

} // namespace

// Compares each body that has a surface with its stored measures and logs a row for it. False
// means that at least one body changed by more than 25 per cent while contact errors were not
// ignored; minor changes leave the answer true.
bool SdrMakerOperations::VerifyModelCorrection(SdrModel* model, bool& major, bool& minor, bool asMeasured)
{
    model = ModelOr(model);
    if (!model)
        return false;
    const int level = model->preservedEdgesOnly ? 0 : 2;
    const bool ignore = IgnoresContactErrors(model, g_ignoreContactVerify);
    TavDebug(L"SdrIM", 2, L"  GMM::MDCIO Verifying the change to model due to model correction\n");
    TavDebug(L"SdrIM", 2, L"  GMM::MDCIO %10s %16s %16s %16s %30s\n", "BodyId", "DeltaV ", "DeltaSA ", "DelEfctvThck",
             "Body Name");
    bool result = true;
    double s1 = 0.0, s2 = 0.0, maxDV = 0.0, maxDA = 0.0;
    SdrBody *maxVBody = nullptr, *maxABody = nullptr;
    const double ndtol = model->GetZeroTolerance();
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b)) {
        if (b->HasNoSurface())
            continue;
        const BodyChange c = MeasureBodyChange(b, *model, asMeasured);
        // Sums for a root mean square of the volume changes, weighted by each body's mean volume,
        // so large bodies count more. One body going from 100 to 90 gives 100 * 95 / 95, whose
        // root is 10.
        s1 += c.dv * c.dv * (c.v0 + c.v1) / 2.0;
        s2 += (c.v0 + c.v1) / 2.0;
        // Sizes are compared without sign but the signed value is kept, so the log shows whether
        // the largest change was a loss or a gain. Changes within the zero tolerance do not count
        // as detectable.
        if (std::fabs(c.dv) > ndtol && std::fabs(c.dv) > std::fabs(maxDV)) {
            maxDV = c.dv;
            maxVBody = b;
        }
        if (std::fabs(c.da) > ndtol && std::fabs(c.da) > std::fabs(maxDA)) {
            maxDA = c.da;
            maxABody = b;
        }
        const char* row = JudgeBodyChange(model, b, c, ignore, major, minor, result);
        TavDebug(L"SdrIM", 2, L"  GMM:MDCIO %10d %16.8lf %16.8lf %16.8f %30s %s\n", b->GetId(), c.dv, c.da, c.thick,
                 b->GetCName(), row);
    }
    if (maxVBody)
        TavDebug(L"SdrIM", 2, L"  GMM::MDCIO Max Delta Volume= %le on body id %d. ErrMeasure= %le\n", maxDV,
                 maxVBody->GetId(), s2 != 0.0 ? std::sqrt(std::fabs(s1 / s2)) : 0.0);
    else
        TavDebug(L"SdrIM", 2, L"  GMM::MDCIO No detectable change in body volumes\n");
    if (maxABody)
        TavDebug(L"SdrIM", 2, L"  GMM::MDCIO Max Delta SurfAr= %le on body id %d\n", maxDA, maxABody->GetId());
    else
        TavDebug(L"SdrIM", 2, L"  GMM::MDCIO No detectable change in body surface area\n");
    // This verification only chooses the log text; a failure does not alter the answer.
    TavDebug(L"SdrIM", 2,
             model->VerifyModel(true, level, true, false, false)
                 ? L"  GMM::MDCIO ModelVerification Succeeds After EdgeDecimation\n"
                 : L"  GMM::MDCIO ModelVerificationFails After EdgeDecimation\n");
    // The facets' areas and perimeters brought up to date, and the areas the
    // faces read from them: on the mesh as measured they are up to date.
    if (asMeasured)
        return result;
    SdrMesh* mesh = model->GetMesh();
    // Facets come before faces because the faces' areas are built from them. GetArea is called for
    // its effect on the face and its value is dropped.
    for (SdrFacet* f = mesh->FirstFacet(); f; f = mesh->NextFacet(f))
        f->RecomputeAreaAndEdgeLength();
    for (SdrBody* b = model->FirstBody(); b; b = model->NextBody(b))
        for (SdrFace* face = b->FirstFace(); face; face = b->NextFace(face))
            face->GetArea();
    return result;
}

// Judges each pair of bodies with shared triangles in either state. False means a major change
// that is not ignored; minor ones raise the flag and append an error but leave the answer true.
bool SdrMakerOperations::ComputeContactAreaChange(SdrModel* model, bool& major, bool& minor)
{
    model = ModelOr(model);
    if (!model)
        return false;
    const bool ignore = IgnoresContactErrors(model, g_ignoreContactArea);
    const double mind2 = model->GetMinDSqr();
    TavDebug(L"SdrIM", 2, L"  CATP %8s %8s %8s %8s %14s %14s %14s\n", "Bdy1 Id", "Bdy2 Id", "Ntri Bef", "NTri Aft",
             "Area Bef", "Area Aft", "Error   ");
    bool result = true;
    double s1 = 0.0, s2 = 0.0;
    int visited = 0;
    std::vector<SdrBodyPairContact*> pairs;
    for (SdrBodyPairContact* c = model->mContacts.First(); c; c = model->mContacts.Next(c))
        pairs.push_back(c);
    // Sorting by the two body ids makes the order of the log and of the appended errors
    // independent of the order in which the model keeps its contacts.
    std::sort(pairs.begin(), pairs.end(), [](const SdrBodyPairContact* a, const SdrBodyPairContact* b) {
        return std::make_pair(a->body1->GetId(), a->body2->GetId()) < std::make_pair(b->body1->GetId(), b->body2->GetId());
    });
    for (SdrBodyPairContact* c : pairs) {
        const int nb = static_cast<int>(c->trianglesBefore.size());
        const int na = static_cast<int>(c->trianglesAfter.size());
        // Pairs that share vertices but no triangle in either state have no area to compare.
        if (nb == 0 && na == 0)
            continue;
        ++visited;
        const double before = c->values[0], after = c->values[1];
        const bool sheet = c->body1->IsSheet() || c->body2->IsSheet();
        auto record = [&]() {
            if (ignore) {
                TavDebug(L"SdrIM", 2, L" Env Set To Ingore Contact area change errors\n");
                return;
            }
            auto* e = new SdrContactAreaChangeTooLarge();
            e->Set(c->body1, c->body2, before, after, nb, na, std::min(c->body1->GetMRL(), c->body2->GetMRL()));
            e->SetUnits(model->GetUnitName().ToUtf8());
            model->AppendError(e);
            TavDebug(L"SdrIM", 2, L"  Added MRL too large error. %d %d\n", c->body1->GetId(), c->body2->GetId());
        };
        bool excused = false;
        // A solid pair that loses all its shared triangles is major whatever the area was. Sheets
        // skip this rule and the next one, and are judged by area alone.
        if (nb > 0 && na == 0 && !sheet) {
            TavDebug(L"SdrIM", 2, L"  CATP [%d %d] lost contact (solid)\n", c->body1->GetId(), c->body2->GetId());
            if (!ignore) {
                major = true;
                result = false;
            }
            record();
        } else if (nb == 0 && na > 0 && !sheet) {
            // The pair already shared vertices before the removal, so it was touching and the new
            // area is not a new contact. It is excused, which also keeps it out of the error
            // measure.
            if (c->counts[0] > 0) {
                TavDebug(L"SdrIM", 2, L"  CATP [%d %d] contact area gained. NVCommon bef,aft= %d %d Excused\n",
                         c->body1->GetId(), c->body2->GetId(), c->counts[0], c->counts[1]);
                excused = true;
            } else {
                if (!ignore) {
                    major = true;
                    result = false;
                }
                record();
            }
        }
        if (excused)
            continue;
        const double d = after - before, m = (after + before) / 2.0;
        double judged;
        const char* text;
        if (m > mind2) {
            // The change is taken relative to the mean of both areas. From 10 to 9.5 is -0.5 /
            // 9.75, about -0.051 and minor; from 10 to 9 is -1 / 9.5, about -0.105 and major. A
            // contact lost completely gives -2.
            judged = d / m;
            if (std::fabs(judged) > 0.01) {
                if (std::fabs(judged) > 0.1) {
                    text = "Err Fraction > 0.1 major";
                    if (!ignore) {
                        major = true;
                        result = false;
                    }
                } else {
                    text = "0.1 > Err Fraction > 0.01 minor";
                    if (!ignore)
                        minor = true;
                }
                record();
            } else {
                text = "Err Fraction < 0.01 trivial";
            }
        } else {
            judged = std::fabs(d);
            if (judged > 100.0 * mind2) {
                if (judged > 1e4 * mind2) {
                    text = "Area Diff too much, Major";
                    if (!ignore) {
                        major = true;
                        result = false;
                    }
                } else {
                    text = "Area Diff big, Minor";
                    if (!ignore)
                        minor = true;
                }
                record();
            } else {
                text = "Area diff trivial?";
            }
        }
        s1 += judged * judged * m;
        s2 += m;
        TavDebug(L"SdrIM", 2, L"  CATP %8d %8d %8d %8d %14.8lf %14.8lf %14.8lf %s\n", c->body1->GetId(),
                 c->body2->GetId(), nb, na, before, after, judged, text);
    }
    TavDebug(L"SdrIM", 2, L"  CATP Visited %d pairs of bodies in contact: ErrorMeasure= %le\n", visited,
             s2 != 0.0 ? std::sqrt(std::fabs(s1 / s2)) : 0.0);
    return result;
}

// Gives every facet the same target length, taken from the model, and lets the mesh refine itself
// to it. The answer is true in every case, also when nothing was refined.
bool SdrMakerOperations::RefineModelForEdgeSize(SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return true;
    SdrMesh* mesh = model->GetMesh();
    // Kept from before the refinement, since num_triangles grows with it: the call below and the
    // count of added triangles both need the old number.
    const int n = mesh->num_triangles;
    const double target = GetModelLengthTarget(model);
    TavDebug(L"SdrIM", 2, L"GMM::RMFES         Model Length Target = %le\n", target);
    std::map<bsm_facet*, double> targets;
    for (SdrFacet* f = mesh->FirstFacet(); f; f = mesh->NextFacet(f))
        targets[f] = target;
    // Without a positive target there is no length to refine to and the mesh stays as it is.
    if (target > 0.0)
        mesh->RefineFacetsForElemLength(&targets, 3 * n);
    TavDebug(L"SdrIM", 2, L"GMM::RMFES         %d triangles added to %d, final= %d\n", mesh->num_triangles - n, n,
             mesh->num_triangles);
    return true;
}

// Removes features from the mesh of one body, passing the two lengths on in the places
// DefeatureModelMesh uses for minDFL and maxDFL. Nothing is measured or compared here, so no
// errors come from volume, area or contact checks. A body flagged to be skipped counts as success,
// a null body as failure.
bool SdrMakerOperations::DefeatureBodyMesh(SdrBody* body, double a, double b)
{
    if (!body)
        return false;
    if (body->mSkipDefeaturing) {
        TavDebug(L"SdrIM", 2, L"GMM::DBM  Defeaturing skipped in body %s due to flag.\n", body->GetCName());
        return true;
    }
    return SdrRemoveFeatures(body->GetMesh(), a, b, body->GetModel());
}
