#pragma once
// Splitting a part's body with a coordinate plane (0 XY, 1 YZ, 2 ZX) of the
// split's reference coordinate system:
// - CSplitToOperation (type 43, "Split") carries the parameters only;
// - CSplitEditOperation (45, "SplitEdit") is appended to the split part: its
//   body is the half that stays (the negative one for "Both" and
//   "NegativeOnly", the positive one for "PositiveOnly");
// - CSplitFromOperation (44, "SplitFrom") exists for "Both" only and heads a
//   new part whose body is the positive half, cut from a copy of the
//   source; entities new to it, or kept by the other half too, lose their IDs.
#include "geomkernel/SplitParameters.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/OperationIdentity.h"
#include "geometrycore/ParameterOperation.h"
#include "geometrycore/SplitEditOperationIdentity.h"
#include "geometrycore/SplitFromOperationIdentity.h"


class CSplitToOperation : public CParameterOperation {
public:
    CSplitToOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    CSplitToParameters* GetSplitParameters() const;
    bool SetParameters(const COperationParameter& parameters) { return ReplaceParameters(parameters); }
};

class CSplitEditOperation : public CGeometryOperation {
public:
    CSplitEditOperation(long id, IOperationsManager* oprnsMgr, long splitToID, long splitFromID);

    // The first evaluation: the parent is the split part's newest body operation.
    IBody* GetBaseBody(const COperationParameter* parameters, COperationEvaluationContext* context);
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                    COperationEvaluationContext& context) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    void ApplyIDMap(const ISolidraIDMap& map) override;
    COperationParameter* CreateParameters() override;
    bool HasReferenceCS() const override { return false; }

    CSplitToOperation* GetSplitToOperation() const;
    CSplitToParameters* GetSplitToParameters() const;
    // The operation heading the part with the other half; null when the
    // split keeps one side.
    CGeometryDependencyObject* GetSplitFromOperation() const;
    long GetParentOperationID() const { return m_parentOperationID; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    long m_splitFromOperationID;
    long m_splitToOperationID;
    long m_parentOperationID = id::invalidID;
};

class CSplitFromOperation : public CGeometryOperation {
public:
    CSplitFromOperation(long id, IOperationsManager* oprnsMgr, long splitToID);

    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    IBody* MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                    COperationEvaluationContext& context) override
    {
        return MakeBodyAndIdentity(identity, context);
    }
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext&) override { return nullptr; }
    // It always works on a copy of its parent's body.
    bool CanSuppress(int inputID) const override { return inputID == id::invalidID; }
    void ApplyIDMap(const ISolidraIDMap& map) override;
    COperationParameter* CreateParameters() override;
    bool HasReferenceCS() const override { return false; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    long m_splitToOpnId;
};
