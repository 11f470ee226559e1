#pragma once
// CRegionOperation (type 79, "Region"): the box that encloses the model's
// bodies with a padding on each of its six sides (a percentage of the
// model's size, an absolute offset or an absolute position of the face).
// Its body follows the model box of the instance it is evaluated in; a
// model flat along X or Y gets a covered rectangle instead of a box. The
// operations manager keeps the first region's identity, so that a region
// made again gets the same IDs.
#include "geomkernel/RegionParameters.h"
#include "geometrycore/PrimitiveKind.h"

class IModelInstance;

class IRegionOperation : public virtual IGeometryOperation {
public:
    virtual CRegionParameters* GetParameters() const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
};

class CRegionOperation
    : public CPrimitiveKind<CRegionParameters, CRegionOperationIdentity, IGeometryOperationKinds::kRegion>,
      public IRegionOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    // The record's Values are plain numbers or lengths of their own units.
    COperationParameter* CreateParameters() override { return new CRegionParameters(GetGeometryManager(), Units::kNoUnits); }
    // The first evaluation; the IDs are those of the kept region identity
    // when the operations manager has one.
    IBody* EvaluateWithParameters(const COperationParameter* parameters);
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CRegionParameters* GetParameters() const override { return ParametersAs<CRegionParameters>("regionParams"); }
    using CPrimitiveKind::ReplaceParameters;
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        return CPrimitiveKind::ReplaceParameters(parameters);
    }
    // The low corner and the sizes (model units) in the reference
    // coordinate system, from the instance's model box and the paddings.
    void ComputeRegionExtent(double& x0, double& y0, double& z0, double& dx, double& dy, double& dz,
                             IModelInstance* instance);
};
