#pragma once
// CPolylineOperation (type 9, "Polyline"): a wire along the segments of its
// record (lines, three-point arcs, splines, angular arcs), or, with a
// cross-section ("XSectionType" Line, Circle or Rectangle), a sheet or solid
// swept along that wire. Messages: 291 for a circular section of 1, 2 or a
// negative number of segments, 292 for a curved-bend sweep of a polyline
// that does not lie in one plane without a fixed orientation; both keep the
// bare wire.
#include "geomkernel/PolylineParameters.h"
#include "geometrycore/PolylineOperationIdentity.h"
#include "geometrycore/PrimitiveKind.h"

class CPolylineSegmentDefinition;

class IPolylineOperation : public virtual IGeometryOperation {
public:
    virtual CPolylineParameters* GetParameters() const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
    // The record with a new segment at one end of segment `index`, with undo.
    virtual bool InsertSegment(int index, const CPolylineSegmentDefinition& definition, bool atStart) = 0;
    virtual bool DeleteSegment(int index, bool atStart) = 0;
};

class CPolylineOperation
    : public CPrimitiveKind<CPolylineParameters, CPolylineOperationIdentity, IGeometryOperationKinds::kPolyline>,
      public IPolylineOperation {
public:
    using CPrimitiveKind::CPrimitiveKind;
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;

    CPolylineParameters* GetParameters() const override
    {
        return ParametersAs<CPolylineParameters>("polylineParameters");
    }
    using CPrimitiveKind::ReplaceParameters;
    bool ReplaceParameters(const COperationParameter* parameters) override
    {
        return CPrimitiveKind::ReplaceParameters(parameters);
    }
    bool InsertSegment(int index, const CPolylineSegmentDefinition& definition, bool atStart) override;
    bool DeleteSegment(int index, bool atStart) override;

private:
    // The cross-section made in the local XY plane about the origin, or null.
    IBody* MakeProfile(const CPrimitiveBodyScope& scope, int type, double width, double height, int sides) const;
};
