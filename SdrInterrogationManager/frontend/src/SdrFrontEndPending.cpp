// Stages of the pipeline whose full versions come with the irregular union,
// and the faceting diagnostics.
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "halvane/Diagnostics.h"

bool SdrInterrogationManager::DefineBodiesByIrregularUnion(const std::vector<IBody*>&)
{
    TavDebug(L"SdrIM", 2, L"Brixel GetConformingTriangulation failed.\n");
    return false;
}

bool SdrInterrogationManager::DumpFacetPointsOfModel(const std::vector<IBody*>& bodies)
{
    TavDebug(L"SdrIM", 2, L"Model Nbodies= %d\n", static_cast<int>(bodies.size()));
    return true;
}

void SdrInterrogationManager::DumpFacetingStatistics(const std::vector<IBody*>&)
{
    TavDebug(L"SdrIM", 2, L"Dumping statistics about Acis faceting\n");
}
