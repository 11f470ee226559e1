/*
 * Keeps the process-wide lengths that decide when geometry counts as coincident, and the functions
 * that change them. MinD, ModelSize and ManufTol each sit beside their square, and both must be
 * set together because callers compare squared distances. ManufTol does not follow MinD by itself:
 * UpdateManufTol has to run after MinD changes.
 */
#include "bsmmesh/bsm_tolerance.h"

#include <cmath>

#include "bsmmesh/bsm_process_state.h"
#include "halvane/Diagnostics.h"

namespace bsm {

double MinD = 1e-8;
double MinDSqr = 1e-16;
double zerotol = 1e-12;
double ModelSize = 1e30;
double ModelSizeSqr = 1e60;
double MaxMinRatio = 1e8;
bool MinDFixed = false;

double ManufTolRatio = 10.0;
double ManufTol = 1e-7;
double ManufTolSqr = 1e-14;

void ResetTolerances()
{
    MinD = 1e-8;
    MinDSqr = 1e-16;
    zerotol = 1e-12;
    ModelSize = 1e30;
    ModelSizeSqr = 1e60;
    MaxMinRatio = 1e8;
    MinDFixed = false;
    ManufTolRatio = 10.0;
    ManufTol = 1e-7;
    ManufTolSqr = 1e-14;
}

void RecalculateMinD(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax)
{
    double size = std::fmax(xmax - xmin, std::fmax(ymax - ymin, zmax - zmin));
    // Coordinates count as well as extents, so a small part far from the origin gets a coarser
    // tolerance: x from 1000 to 1001 gives size 1001 and MinD 1.001e-5.
    for (double v : {xmin, xmax, ymin, ymax, zmin, zmax})
        size = std::fmax(size, std::fabs(v));
    double minD = size / MaxMinRatio;
    TavDebug(L"bsmmesh", 2, L"Recalculating bsm::mMinD from %.12le to %.12le\n", MinD, minD);
    MinD = minD;
    MinDSqr = minD * minD;
    ModelSize = size;
    ModelSizeSqr = size * size;
}

// A zero or negative argument leaves its tolerance unchanged, so either one can be overridden
// alone.
void OverrideMinD(double minD, double zero)
{
    if (minD > 0) {
        TavDebug(L"bsmmesh", 2, L"Overriding bsm::mMinD from %.12le to %.12le\n", MinD, minD);
        MinD = minD;
        MinDSqr = minD * minD;
    }
    if (zero > 0)
        zerotol = zero;
}

// Returns the replaced value, which the caller keeps and hands to RevertMinDFromMFT.
double OverrideMinDByMFT(double minD)
{
    double previous = MinD;
    TavDebug(L"bsmmesh", 2, L"OverridingByMFT bsm::mMinD from %.12le to %.12le\n", MinD, minD);
    MinD = minD;
    MinDSqr = minD * minD;
    return previous;
}

void RevertMinDFromMFT(double minD)
{
    TavDebug(L"bsmmesh", 2, L"RevertingFromMFT bsm::mMinD from %.12le to %.12le\n", MinD, minD);
    MinD = minD;
    MinDSqr = minD * minD;
}

void UpdateManufTol()
{
    ManufTol = ManufTolRatio * MinD;
    ManufTolSqr = ManufTol * ManufTol;
}

// A NaN coordinate fails its comparison and is therefore rejected too.
bool IsUsableInput(double x, double y, double z)
{
    return std::fabs(x) <= kMaxInputCoordinate && std::fabs(y) <= kMaxInputCoordinate &&
           std::fabs(z) <= kMaxInputCoordinate;
}

} // namespace bsm
