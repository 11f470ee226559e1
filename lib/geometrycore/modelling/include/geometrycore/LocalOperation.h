#pragma once
// CLocalOperation: an operation appended to a part's history that changes
// the body of the part's last body operation (its parent operation) in
// place and becomes the part's new last body operation. A suppressed local
// operation passes its parent's body through. Stored with the parent's ID
// as "ParentOperationID".
// CCoverLineOperation (type 34, "CoverLines"): turns the closed wires of a
// wire body into a sheet; a wire that cannot be covered stays as it is,
// with message 277.
#include "geomkernel/LocalOperationParameters.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/LocalOperationIdentity.h"
#include "geometrycore/OperationIdentity.h"


class CLocalOperation : public CGeometryOperation {
public:
    CLocalOperation(long id, int operationType, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);

    void ApplyIDMap(const ISolidraIDMap& map) override;
    COperationParameter* CreateParameters() override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    bool HasReferenceCS() const override { return false; }

    // The first evaluation: the parent is the last body operation of the
    // part the record names; null when there is none.
    IBody* EvaluateWithParameters(const COperationParameter* parameters,
                                  COperationEvaluationContext* context = nullptr);
    long GetParentOperationID() const { return m_parentOperationID; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    // The parent's body taken out of the context's instance (the caller owns it).
    IBody* TakeParentBody(COperationEvaluationContext& context);
    // The parent's body changed in place by change(kernel, body, size), the
    // size converted to model units: a size of exactly 0 passes the body
    // through; a failed change, or no parameters, releases it and gives null.
    template <class Change>
    IBody* ChangeParentBody(COperationEvaluationContext& context, const COperationParameter* params,
                            const Value& size, Change change);

    long m_parentOperationID = id::invalidID;
};

class ICoverLineOperation : public virtual IGeometryOperation {
public:
    virtual CLocalOperationParameters* GetParameterValues() const = 0;
};

class CCoverLineOperation : public CLocalOperation, public ICoverLineOperation {
public:
    CCoverLineOperation(long id, IOperationsManager* oprnsMgr);
    IBody* MakeBody(COperationEvaluationContext& context) override;
    CLocalOperationParameters* GetParameterValues() const override;
};
