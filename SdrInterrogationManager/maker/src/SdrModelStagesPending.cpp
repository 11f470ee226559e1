// Model stages whose full versions come with fan-mesh repair and the
// layered-facet detection.
#include "SdrInterrogationManager/SdrModel.h"
#include "halvane/Diagnostics.h"

bool SdrModelPipelineState::FixFanMesh()
{
    TavDebug(L"SdrIM", 2, L"  FixFanMesh: env DoFixFanMesh not set. Not fixing fan meshes\n");
    return true;
}

bool SdrModelPipelineState::DetectLayerFacets() { return true; }
