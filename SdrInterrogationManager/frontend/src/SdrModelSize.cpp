// The model's size and tolerances from the host's bodies.
#include <algorithm>

#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "brixel/IBody.h"
#include "bsmmesh/bsm_tolerance.h"
#include "halvane/Diagnostics.h"

namespace {

// Starts inverted, 100 above -100, which Empty() detects from x alone. The first successful Join
// replaces these numbers instead of widening them, so a model around x = 500 is not stretched back
// to 100.
struct Box {
    double lo[3] = {100, 100, 100};
    double hi[3] = {-100, -100, -100};
    bool Empty() const { return hi[0] < lo[0]; }
    double Size() const { return std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]}); }
    // Joins the body's box; false when the body's box is inverted.
    bool Join(const IBody* body)
    {
        CPos3D a, b;
        // A rejected body leaves the box as it was, so the caller can go on with the next one.
        if (!body->GetBoundingBox(a, b, true) || a.x() > b.x())
            return false;
        // Seeds both corners with a; the loop below then widens to b. With x from 200 to 210, lo
        // and hi both become 200, then hi grows to 210.
        if (Empty())
            for (int k = 0; k < 3; ++k)
                lo[k] = hi[k] = a[k];
        for (const CPos3D& p : {a, b})
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], p[k]);
                hi[k] = std::max(hi[k], p[k]);
            }
        return true;
    }
};

} // namespace

// Joins the boxes of the bodies, skipping null entries. A body without a usable box is only
// logged, and the answer is still true.
bool SdrComputeBodyBoxes(const std::vector<IBody*>& bodies, double& xmin, double& ymin, double& zmin, double& xmax,
                         double& ymax, double& zmax)
{
    Box box;
    const IBody* background = nullptr;
    for (const IBody* body : bodies) {
        if (!body)
            continue;
        // Body id 0 is held back and joined last, wherever it stands in the list, so that the
        // tight box can be measured without it.
        if (body->GetID() == 0) {
            background = body;
            continue;
        }
        if (!box.Join(body))
            TavDebug(L"SdrIM", 2, L"  Error in bounding box of Body id %d\n", body->GetID());
    }
    TavDebug(L"SdrIM", 2, L"Tight Box Dimensions [%le, %le, %le] [%le %le %le]\n", box.lo[0], box.lo[1], box.lo[2],
             box.hi[0], box.hi[1], box.hi[2]);
    if (background) {
        const double tight = box.Size();
        box.Join(background);
        // The percentage is full size over tight size, not the added margin: 12 over 10 prints
        // 120.
        TavDebug(L"SdrIM", 2, L"Full Box Dimensions [%le, %le, %le] [%le %le %le] PaddingPercentage= %le\n", box.lo[0],
                 box.lo[1], box.lo[2], box.hi[0], box.hi[1], box.hi[2], 100.0 * box.Size() / tight);
    }
    xmin = box.lo[0];
    ymin = box.lo[1];
    zmin = box.lo[2];
    xmax = box.hi[0];
    ymax = box.hi[1];
    zmax = box.hi[2];
    return true;
}

// The tolerance is a ratio of the largest extent: 1e-9 of 1000 gives 1e-6.
double SdrComputeModelMinD(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax)
{
    const double size = std::max({xmax - xmin, ymax - ymin, zmax - zmin});
    SdrStitcherState& state = SdrStitcher();
    // The ratio is kept in the shared stitcher state, so the environment is read only while it is
    // unset. A value of zero or below leaves 1e-9 in place.
    if (!state.minMaxRatio) {
        state.minMaxRatio = 1e-9;
        if (auto v = SdrEnvDouble("MM_MinMaxRatio"); v && *v > 0.0) {
            state.minMaxRatio = *v;
            TavDebug(L"SdrIM", 2, L"    min max ratio reset %lf\n", *v);
        }
    }
    double minD = *state.minMaxRatio * size;
    if (SdrEnvPresent("LimitMinDToResAbs")) {
        // A floor, not a fixed value: at 1e-9, size 10 gives 1e-8 and is raised, while size 5000
        // keeps 5e-6.
        if (minD < 1e-6) {
            TavDebug(L"SdrIM", 2, L"Box base mind %le < resabs. %le. Reset!\n", minD, 1e-6);
            minD = 1e-6;
        }
    } else {
        TavDebug(L"SdrIM", 2, L"env LimitMinDToResAbs not set. leaving it untouched\n");
    }
    // Overrides both the ratio and the floor, whatever the model's size.
    if (SdrEnvPresent("UseAcisResAbsForMinD")) {
        TavDebug(L"SdrIM", 2, L"Env sets acis resabs as mind. dist_tol= %le\n", minD);
        return 1e-6;
    }
    return minD;
}

bool SdrInterrogationManager::SetModelSize(std::vector<IBody*> bodies, SdrModel* target)
{
    // Minima in b[0] to b[2], maxima in b[3] to b[5]. The background body is included, so the
    // tolerance follows the full box, not the tight one.
    double b[6];
    SdrComputeBodyBoxes(bodies, b[0], b[1], b[2], b[3], b[4], b[5]);
    SdrModelMaker::ResetTolerances(SdrComputeModelMinD(b[0], b[1], b[2], b[3], b[4], b[5]), 1e-10, SdrCurrentModel());
    SdrModelMaker::SetModelExtents(b[0], b[1], b[2], b[3], b[4], b[5], target);
    TavDebug(L"SdrIM", 2, L"SetModelSize [%le %le %le] [%le %le %le]\n", b[0], b[1], b[2], b[3], b[4], b[5]);
    TavDebug(L"SdrIM", 2, L"    MinD= %le; StitchMinD= %le zero= %le; bsmmind= %le; bsmzero= %le\n", target->GetMinD(),
             target->GetStitchMinD(), 1e-10, bsm::MinD, bsm::zerotol);
    return true;
}
