#pragma once
// The model's length unit as the hub gives it; millimetres without a hub
// (records made before an editor is attached).
#include "halvane/Units.h"
#include "solidra/SolidraManager.h"

inline int HubModelLengthUnits(const CSolidraManager* hub)
{
    return hub ? hub->GetModelLengthUnits() : Units::kMillimeter;
}
