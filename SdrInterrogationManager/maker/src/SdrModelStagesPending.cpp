// Model stages whose full versions come with fan-mesh repair.
#include "SdrInterrogationManager/SdrModel.h"
#include "halvane/Diagnostics.h"

bool SdrModelPipelineState::FixFanMesh()
{
    TavDebug(L"SdrIM", 2, L"  FixFanMesh: env DoFixFanMesh not set. Not fixing fan meshes\n");
    return true;
}
