#pragma once
// The primitives given by formulas: CEquationBasedCurveOperation (type 77)
// makes a wire through x(t), y(t), z(t) over a range of t;
// CEquationBasedSurfaceOperation (type 78) makes a sheet of x(u,v), y(u,v),
// z(u,v) over ranges of u and v. The formulas are translated into the
// kernel's equation syntax in the model's unit (message 188 when they
// cannot be); the ranges are the SI numbers of their Values.
#include "geomkernel/EquationBasedParameters.h"
#include "geometrycore/PrimitiveKind.h"

class IEquationBasedCurveOperation : public virtual IGeometryOperation {
public:
    virtual CEquationBasedCurveParameters* GetParameters() const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
};

class IEquationBasedSurfaceOperation : public virtual IGeometryOperation {
public:
    virtual CEquationBasedSurfaceParameters* GetParameters() const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
};

class CEquationBasedCurveOperation
    : public CPrimitiveKind<CEquationBasedCurveParameters, CEquationBasedCurveOperationIdentity,
                            IGeometryOperationKinds::kEquationBasedCurve>,
      public IEquationBasedCurveOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CEquationBasedCurveParameters* GetParameters() const override
    {
        return ParametersAs<CEquationBasedCurveParameters>("ebcParameters");
    }
    using CPrimitiveKind::ReplaceParameters;
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        return CPrimitiveKind::ReplaceParameters(parameters);
    }
};

class CEquationBasedSurfaceOperation
    : public CPrimitiveKind<CEquationBasedSurfaceParameters, CEquationBasedSurfaceOperationIdentity,
                            IGeometryOperationKinds::kEquationBasedSurface>,
      public IEquationBasedSurfaceOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CEquationBasedSurfaceParameters* GetParameters() const override
    {
        return ParametersAs<CEquationBasedSurfaceParameters>("ebsParameters");
    }
    using CPrimitiveKind::ReplaceParameters;
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        return CPrimitiveKind::ReplaceParameters(parameters);
    }
};
