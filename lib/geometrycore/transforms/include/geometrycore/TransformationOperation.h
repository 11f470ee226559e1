#pragma once
// The transforms: move, rotate, scale and mirror one part's body. Each is
// appended to the part's history and moves the body of the operation before
// it (the base operation) in place; topology does not change, so every face,
// edge and vertex keeps its ID. Every transform is given in the operation's
// reference coordinate system (the working one when it was created).
//
// Stored after the operation's own items: "TranformBaseOperationID".
#include "geometrycore/GeometryOperation.h"

class CMirrorParameters;
class CRotateParameters;
class CScaleParameters;
class CTransf3D;
class CTranslateParameters;

class ITranslateOperation : public virtual IGeometryOperation {
public:
    virtual CTranslateParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CTranslateParameters& parameters) = 0;
};
class IRotateOperation : public virtual IGeometryOperation {
public:
    virtual CRotateParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CRotateParameters& parameters) = 0;
};
class IScaleOperation : public virtual IGeometryOperation {
public:
    virtual CScaleParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CScaleParameters& parameters) = 0;
};
class IMirrorOperation : public virtual IGeometryOperation {
public:
    virtual CMirrorParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CMirrorParameters& parameters) = 0;
};

class CTransformationOperation : public CGeometryOperation {
public:
    CTransformationOperation(long id, int operationType, CGeomOperationsManager* oprnsMgr,
                             CCoordinateSystem* referenceCS);

    // The first evaluation, right after construction: the record's part's
    // newest body operation becomes the base, then the operation evaluates in
    // the main instance. Null when the part or its body is missing or the
    // transform failed.
    IBody* EvaluateWithParameters(const COperationParameter* parameters);

    // The transform consumes the base body: it can always be suppressed.
    bool CanSuppress(int inputID) const override { return true; }
    void ApplyIDMap(const ISolidraIDMap& map) override;
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

    // Moves the body; true when it was transformed. `toGlobal` is the
    // reference coordinate system's transform in the instance.
    virtual bool ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal) = 0;

    int GetBaseOperationID() const { return m_baseOperationID; }

protected:
    int KernelVersion() const;
    // The body moved by `local` given in the reference system: CS * local * CS^-1.
    bool TransformInReferenceSystem(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal,
                                    const CTransf3D& local);

private:
    int m_baseOperationID;
};

class CTranslateOperation : public CTransformationOperation, public ITranslateOperation {
public:
    CTranslateOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    CTranslateParameters* GetParameterValues() const override;
    bool SetParameterValues(const CTranslateParameters& parameters) override;
    bool ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal) override;
};

class CRotateOperation : public CTransformationOperation, public IRotateOperation {
public:
    CRotateOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    CRotateParameters* GetParameterValues() const override;
    bool SetParameterValues(const CRotateParameters& parameters) override;
    // About the reference system's X (axis 0), Y (1) or, for any other axis, Z.
    bool ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal) override;
};

class CScaleOperation : public CTransformationOperation, public IScaleOperation {
public:
    CScaleOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    CScaleParameters* GetParameterValues() const override;
    bool SetParameterValues(const CScaleParameters& parameters) override;
    // About the reference origin along its axes; a factor the kernel refuses
    // posts message 151 and fails. IDs that scaling made repeat are cleared.
    bool ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal) override;
};

class CMirrorOperation : public CTransformationOperation, public IMirrorOperation {
public:
    CMirrorOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    CMirrorParameters* GetParameterValues() const override;
    bool SetParameterValues(const CMirrorParameters& parameters) override;
    // In the plane through the base point with the given normal.
    bool ApplyTransform(COperationEvaluationContext& context, IBody* body, const CTransf3D& toGlobal) override;
};
