// Stages of the pipeline whose full versions come with the irregular union.
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "halvane/Diagnostics.h"

bool SdrInterrogationManager::DefineBodiesByIrregularUnion(const std::vector<IBody*>&)
{
    TavDebug(L"SdrIM", 2, L"Brixel GetConformingTriangulation failed.\n");
    return false;
}
