// Model stages whose full versions come with the layered-facet detection.
#include "SdrInterrogationManager/SdrModel.h"

bool SdrModelPipelineState::DetectLayerFacets() { return true; }
