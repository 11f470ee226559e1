// Feature removal of a mesh between two defeature lengths: its full version
// comes with the feature removal driver; until then nothing is removed.
#include "SdrInterrogationManager/SdrModelMaker.h"

bool SdrRemoveFeatures(SdrMesh*, double, double, SdrModel*) { return true; }
