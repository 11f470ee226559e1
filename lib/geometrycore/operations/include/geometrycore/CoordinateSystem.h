#pragma once
// CCoordinateSystem: a coordinate system of the model, a history object that
// computes one transform (local to global) per model instance and owns three
// reference plane IDs. CGlobalCSOperation is the model's one global system
// (the identity); CRelativeCSOperation places an origin and two axes in its
// reference coordinate system.
#include <memory>

#include "geomkernel/CoordinateSystemParameters.h"
#include "geometrycore/GeometryDependencyObject.h"
#include "geometrycore/ICoordinateSystem.h"

class CCoordinateSystem : public CGeometryDependencyObject, public virtual ICoordinateSystem {
public:
    CCoordinateSystem(long id, int operationType, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);

    // ---- ICoordinateSystem ----
    const CTransf3D* GetTransform() const override;
    int GetID() const override { return CGeometryDependencyObject::GetID(); }
    const AString& GetName() const override { return m_attributes.GetName(); }
    void SetName(const AString& name) override;
    IGeometryOperation* GetOperation() override { return this; }
    const IGeometryOperation* GetOperationConst() const override { return this; }

    // ---- framework ----
    bool BelongsToPartHistory() const override { return false; }
    // A new ID, then three new plane IDs; the map records old to new for both.
    void ReassignID(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource) override;
    void AddToCommandInfo(CGeometryTarvexCommandInfo* info) override;
    bool DependsOn(COperationEvaluationContext& context, CGeometryDependencyObject* child) override;
    bool Evaluate(COperationEvaluationContext& context) override;
    // A new transform, or null when none can be made.
    virtual CTransf3D* ComputeTransform(COperationEvaluationContext& context) = 0;
    // Sets the name and registers it with the name server, without undo.
    virtual void SetNameNoUndo(const AString& name);

    bool IsGlobal() const;
    // First set-up: adopts the parameters, computes and caches the transform
    // in the main instance and reserves the plane IDs. Null on failure.
    const CTransf3D* TakeCSParametersFrom(const COperationParameter* parameters);
    void RecordUndoSnapshot();

    int GetFirstPlaneID() const { return m_firstPlaneID; }
    void SetFirstPlaneID(int id) { m_firstPlaneID = id; }
    CCoordinateSystemAttributes& GetAttributes() { return m_attributes; }

    using CGeometryDependencyObject::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;
    AString GetBlockName() const override { return L"GeometryCoordinateSystem"; }

protected:
    CCoordinateSystemAttributes m_attributes;
    int m_firstPlaneID = -1;
};

class CGlobalCSOperation : public CCoordinateSystem {
public:
    CGlobalCSOperation(long id, IOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    CTransf3D* ComputeTransform(COperationEvaluationContext& context) override { return new CTransf3D(); }
    bool HasReferenceCS() const override { return false; }
    // The global system's name never changes with undo.
    void SetName(const AString& name) override { SetNameNoUndo(name); }
};

class IRelativeCSOperation : public virtual IGeometryOperation {
public:
    virtual CRelativeCSParameters* GetParameters() const = 0;
    virtual bool ReplaceCSParameters(const COperationParameter& parameters) = 0;
};

class CRelativeCSOperation : public CCoordinateSystem, public IRelativeCSOperation {
public:
    CRelativeCSOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    CTransf3D* ComputeTransform(COperationEvaluationContext& context) override;
    CRelativeCSParameters* GetParameters() const override;
    bool ReplaceCSParameters(const COperationParameter& parameters) override { return ReplaceParameters(parameters); }
};
