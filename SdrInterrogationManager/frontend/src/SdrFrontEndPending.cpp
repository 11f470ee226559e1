// Stages of the pipeline whose full versions come with the irregular union
// and the repair of analysis errors.
#include "SdrInterrogationManager/SdrInterrogationManager.h"
#include "halvane/Diagnostics.h"

bool SdrInterrogationManager::DefineBodiesByIrregularUnion(const std::vector<IBody*>&)
{
    TavDebug(L"SdrIM", 2, L"Brixel GetConformingTriangulation failed.\n");
    return false;
}

bool SdrInterrogationManager::FixModelAnalysisErrors(const std::vector<IBody*>&)
{
    if (!fixAnalysisErrors)
        TavDebug(L"SdrIM", 2, L"  FixModelAnalysisErrors: flag is false. Nothing done\n");
    return true;
}
