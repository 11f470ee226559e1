#pragma once
// The operations of the reference objects planes and points: graph nodes
// (dependency kind 8) that compute, per model instance, a plane or a point
// in global model coordinates from values given in their reference
// coordinate system, and keep the result in the instance's cache. They
// belong to no part's history and are wrapped by their definitions
// (ReferenceDefinitions.h), which carry name and colour.
#include "geomkernel/PlaneParameters.h"
#include "geomkernel/PointParameters.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "halvane/Geometry3D.h"

class IPlaneOperation : public virtual IGeometryOperation {
public:
    virtual CPlaneParameters* GetParameters() const = 0;
    // Validation, undo snapshot, new values, re-evaluation of what depends on the plane.
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
};

class IPointOperation : public virtual IGeometryOperation {
public:
    virtual CPointParameters* GetParameters() const = 0;
    virtual bool ReplaceParameters(const COperationParameter* parameters) = 0;
};

class CPlaneOperation : public CGeometryDependencyObject, public IPlaneOperation {
public:
    CPlaneOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS, int dependencyKind = 8);

    bool BelongsToPartHistory() const override { return false; }
    void AddToCommandInfo(CGeometryTarvexCommandInfo* info) override;
    COperationParameter* CreateParameters() override;
    // The plane in the context's instance; false (the instance keeps an
    // earlier plane) when it cannot be made.
    bool Evaluate(COperationEvaluationContext& context) override;

    CPlaneParameters* GetParameters() const override;
    using CGeometryDependencyObject::ReplaceParameters;
    bool ReplaceParameters(const COperationParameter* parameters) override;

    // A new plane: base and normal taken through the reference coordinate
    // system's transform in the context's instance (the normal keeps its
    // length); null without a transform.
    CPlane3D* MakePlane(COperationEvaluationContext& context);
    // Set-up of a new plane: adopts the parameters and, with the flag,
    // evaluates and caches the plane in the main instance (also a null one).
    const CPlane3D* EvaluateNow(const COperationParameter* parameters, bool evaluate);
};

// The operation of one of a coordinate system's three planes as made after
// a read: the coordinate system gives it its ID.
class CCSPlaneOperation : public CPlaneOperation {
public:
    using CPlaneOperation::CPlaneOperation;
    void ReassignID(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource) override {}
    // Only the plane's own ID is mapped; the global system's planes (below
    // the invalid ID) keep theirs.
    void ApplyIDMap(const ISolidraIDMap& map) override;
};

class CPointOperation : public CGeometryDependencyObject, public IPointOperation {
public:
    CPointOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS, int dependencyKind = 8);

    bool BelongsToPartHistory() const override { return false; }
    void AddToCommandInfo(CGeometryTarvexCommandInfo* info) override;
    COperationParameter* CreateParameters() override;
    // Stores the point in the context's instance, also when it cannot be
    // made (held without a position); always true.
    bool Evaluate(COperationEvaluationContext& context) override;

    CPointParameters* GetParameters() const override;
    using CGeometryDependencyObject::ReplaceParameters;
    bool ReplaceParameters(const COperationParameter* parameters) override;

    CPos3D* MakePoint(COperationEvaluationContext& context);
    const CPos3D* EvaluateNow(const COperationParameter* parameters);
};
