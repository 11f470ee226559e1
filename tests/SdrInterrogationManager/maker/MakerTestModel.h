#pragma once
// The model of the model maker's tests: MinD 1e-6 (stitch distance 1e-4) in
// the box -h..h on every axis.
#include <memory>

#include "SdrInterrogationManager/SdrModelMaker.h"

inline std::unique_ptr<SdrModel> NewMakerModel(double h)
{
    auto model = std::make_unique<SdrModel>();
    SdrModelMaker::ResetTolerances(1e-6, 1e-12, model.get());
    SdrModelMaker::SetModelExtents(-h, -h, -h, h, h, h, model.get());
    return model;
}
