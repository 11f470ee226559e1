#pragma once
// CBondwireOperation (type 16, "Bondwire"): the solid of one bond wire of a
// chip package: a regular-polygon cross-section swept along three or four
// straight segments from a pad, up, across and down onto a lead, by one of
// the shapes "JEDEC_4Points" (0), "JEDEC_5Points" (1) and "LOW" (2 and any
// other value). Where a slanted end meets the pad or the lead, the path is
// lengthened past the end and the solid is cut flat in the plane of that
// end, across the up axis ("WhichAxis").
#include <vector>

#include "geomkernel/HelixParameters.h"
#include "geometrycore/BondwireOperationIdentity.h"
#include "geometrycore/PrimitiveKind.h"

class IBondwireOperation : public virtual IGeometryOperation {
public:
    virtual CBondwireParameters* GetParameters() const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
};

class CBondwireOperation
    : public CPrimitiveKind<CBondwireParameters, CBondwireOperationIdentity, IGeometryOperationKinds::kBondwire>,
      public IBondwireOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;
    CBondwireParameters* GetParameters() const override
    {
        return ParametersAs<CBondwireParameters>("bondwireParams");
    }
    using CPrimitiveKind::ReplaceParameters;
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        return CPrimitiveKind::ReplaceParameters(parameters);
    }

    // The end point moved away from the previous point by r / tan(angle)
    // along the segment (unchanged when tan(angle) is 0).
    static CPos3D ExtendEnd(double angle, double r, const CPos3D& previous, const CPos3D& end);
    // The corner points of the path before and after the end extensions, and
    // the angles of the cut ends (pad, lead; 0 where an end is not cut).
    struct Path {
        std::vector<CPos3D> points;   // unextended
        std::vector<CPos3D> extended; // what the sweep follows
        double padAngle = 0;
        double leadAngle = 0;
        bool cutPad = false;
    };
    static Path BuildPath(const CBondwireParameters& params, const CPrimitiveBodyScope& scope);
};
