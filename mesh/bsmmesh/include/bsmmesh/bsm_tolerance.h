#pragma once
// Process-wide tolerances of the surface mesher.
//
// One set for the whole library, shared by all meshes and unsynchronised:
// MinD (points closer than this are one point) and its square, the zero
// tolerance for parameters and normalised products, the model size of the
// last box MinD was computed from, the size-to-MinD ratio, the MinD-fixed flag
// (once raised, a new mesh box no longer recomputes MinD) and the
// manufacturing tolerance of the mesh generator (ratio x MinD).
namespace bsm {

extern double MinD;        // 1e-8
extern double MinDSqr;     // always MinD squared
extern double zerotol;     // 1e-12
extern double ModelSize;   // 1e30 until a box is given
extern double ModelSizeSqr;
extern double MaxMinRatio; // 1e8: MinD = model size / ratio
extern bool MinDFixed;

extern double ManufTolRatio; // 10.0
extern double ManufTol;      // 1e-7
extern double ManufTolSqr;   // 1e-14

// MinD := the largest extent or coordinate magnitude of the box / MaxMinRatio.
void RecalculateMinD(double xmin, double ymin, double zmin, double xmax, double ymax, double zmax);
// The largest coordinate magnitude the mesher takes as input: the exact
// predicates multiply up to four coordinate differences, which must stay
// finite. Larger or non-finite input is refused before any work.
inline constexpr double kMaxInputCoordinate = 1e50;
// Whether every coordinate is a finite number within kMaxInputCoordinate.
bool IsUsableInput(double x, double y, double z);

// Sets MinD when minD > 0 and the zero tolerance when zero > 0.
void OverrideMinD(double minD, double zero);
// Sets MinD and returns the previous value.
double OverrideMinDByMFT(double minD);
void RevertMinDFromMFT(double minD);
// Manufacturing tolerance := ratio x MinD, with its square.
void UpdateManufTol();
// The square of the model size MinD was last recalculated from (1e60 before).
inline double ModelExtentSquared() { return ModelSizeSqr; }

} // namespace bsm
