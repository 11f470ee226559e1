// Steps whose full versions come with body-mesh repair and model-mesh
// simplification.
#include "SdrInterrogationManager/SdrModelMaker.h"
#include "halvane/Diagnostics.h"

bool SdrModelPipelineState::RepairBodyMeshes()
{
    if (SdrEnvPresent("SkipBodyMeshRepair"))
        TavDebug(L"SdrIM", 2, L"  SkipBodyMeshRepair set. Body meshes not repaired\n");
    return true;
}

bool SdrMakerOperations::ProcessModelMesh(SdrModel*) { return true; }
