// The model maker's tolerances: stitch tolerances, extents, the clamp into the
// model box, the model length target and the resolution-length status line.
#include <algorithm>
#include <cstdio>

#include "SdrInterrogationManager/SdrModelMaker.h"
#include "SdrInterrogationManager/SdrMakerInternal.h"
#include "halvane/Diagnostics.h"
#include "threadlib/cmu_message_stream.h"

using sdrmaker::ModelOr;

// The square is kept next to the distance for comparisons with squared lengths: 0.01 is stored
// with 0.0001. The two fields must be changed together. BoxClampDistance also depends on the
// distance and uses it only when it is positive.
void SdrMakerOperations::SetStitchTolerances(double stitchDistance, double stitchNdtol, SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return;
    model->mStitchMinD = stitchDistance;
    model->mStitchZeroTol = stitchNdtol;
    model->mStitchMinDSqr = stitchDistance * stitchDistance;
}

bool SdrMakerOperations::SetModelExtentsKeepTree(double xmin, double ymin, double zmin, double xmax, double ymax,
                                                 double zmax, SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return false;
    // Written as a negated comparison so that a NaN tolerance is refused along with zero and
    // negative ones. The tolerance is needed for the rebuild of the point tree below.
    if (!(model->GetMinD() > 0.0)) {
        ReportError("Attempt to set the model extents before specifying the tolerance failed", 1, model);
        return false;
    }
    return model->GetMesh()->RebuildPointTree(xmin, ymin, zmin, xmax, ymax, zmax, model->GetMinD());
}

// Gives a tenth of the largest extent, or the smallest extent if that is shorter still. A box of
// 100 x 50 x 20 gives 10, and one of 100 x 50 x 4 gives 4. A flat box gives 0, while -1.0 means
// that there is no model or no legal box.
double SdrMakerOperations::GetModelLengthTarget(SdrModel* model)
{
    model = ModelOr(model);
    if (!model)
        return -1.0;
    CBox3D box = model->ComputeBodyBoxes();
    if (!box.IsLegal())
        return -1.0;
    const double ext[3] = {box.Max().x() - box.Min().x(), box.Max().y() - box.Min().y(),
                           box.Max().z() - box.Min().z()};
    const double maxDim = std::max({ext[0], ext[1], ext[2]});
    const double minDim = std::min({ext[0], ext[1], ext[2]});
    if (minDim < 0.1 * maxDim) {
        TavDebug(L"SdrIM", 2, L"::GMLT      0.1*MaxDim %le > MinDim %le. Target=mindim\n", 0.1 * maxDim, minDim);
        return minDim;
    }
    TavDebug(L"SdrIM", 2, L"::GMLT      0.1*MaxDim %le < MinDim %le. Target=0.1*MaxDim\n", 0.1 * maxDim, minDim);
    return 0.1 * maxDim;
}

// A warning takes precedence when both flags are set. With neither flag nothing is written, and
// the result is still true.
bool SdrMakerOperations::ReportModelResolutionLength(bool warning, bool info)
{
    const char* text = warning ? "Mesh:custom_update Warning|172|0|significant|:\n"
                               : (info ? "Mesh:custom_update Info|172|0|minor|:\n" : nullptr);
    if (!text) {
        TavDebug(L"SdrIM", 2, L"Reporting nothing to AurelonUI about MRLs\n");
        return true;
    }
    TavDebug(L"SdrIM", 2, L"Reporting to standard error: %s\n", text);
    FILE* out = MeshMessageStream(stderr);
    std::fputs(text, out);
    // Flushed at once so that the line does not wait in a buffer.
    std::fflush(out);
    return true;
}

double SdrMakerOperations::BoxClampDistance(const SdrModel* model)
{
    // Just below 1e-5, but never more than the stitch distance: a small model
    // must not have its points moved by a sizeable share of its extent.
    const double absolute = 9.999999999999999e-6;
    const double stitch = model ? model->GetStitchMinD() : -1.0;
    // A stitch distance of 1e-3 leaves the fixed limit in force, and one of 1e-7 replaces it.
    // Without a model, or with a distance that is not positive, the fixed limit applies.
    return stitch > 0.0 ? std::min(absolute, stitch) : absolute;
}

// Pulls outside points onto the box and also snaps points just inside a wall onto it. On an axis
// from 0 to 10 with the usual limit, 0.000004 becomes 0, 12 becomes 10 and 5 stays.
void SdrMakerOperations::ClampToModelBox(const SdrModel* model, double& x, double& y, double& z)
{
    if (!model)
        return;
    const double* b = model->GetMesh()->box;
    // An inverted box or one with a NaN bound fails this test, and the point is then left as it
    // is.
    if (!(b[0] <= b[1] && b[2] <= b[3] && b[4] <= b[5]))
        return;
    const double c = BoxClampDistance(model);
    double* v[3] = {&x, &y, &z};
    bool outside = false;
    for (int axis = 0; axis < 3; ++axis) {
        const double lo = b[2 * axis], hi = b[2 * axis + 1];
        // Judged before the coordinate is changed below. Only a point beyond a wall by more than
        // the clamp distance counts as moved, and it counts once however many axes are affected.
        outside = outside || *v[axis] < lo - c || *v[axis] > hi + c;
        if (*v[axis] < lo + c)
            *v[axis] = lo;
        else if (*v[axis] > hi - c)
            *v[axis] = hi;
    }
    if (outside)
        model->CountPointMovedOntoBox();
}
