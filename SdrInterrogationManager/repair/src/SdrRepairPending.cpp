// Steps whose full versions come with model-mesh simplification.
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "halvane/Diagnostics.h"

bool SdrMakerOperations::ProcessModelMesh(SdrModel*) { return true; }
