#pragma once
// Splitting a part's body with a coordinate plane of a coordinate system:
// - CSplitToOperation holds the parameters (plane, side to keep) in the
//   edited part's history and makes no body;
// - CSplitEditOperation, appended after it, cuts the part's previous body
//   and keeps the negative half ("Both", "NegativeOnly") or the positive
//   half ("PositiveOnly");
// - CSplitFromOperation, only for "Both", heads a new part holding the
//   positive half, cut from a copy of the same body. Entities the cut made,
//   and those both halves keep, are numbered as new there, so that no ID
//   is in both parts.
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/ParameterOperation.h"

class CFaceIDAssignments;
class CEdgeIDAssignments;
class CSplitToParameters;

class CSplitToOperation : public CParameterOperation {
public:
    CSplitToOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    CSplitToParameters* GetParameters() const;
    // Undoable replacement of the parameters, then the edit.
    bool SetParameters(const CSplitToParameters& parameters);
};

class ISplitEditOperation : public virtual IGeometryOperation {
public:
    virtual CSplitToParameters* GetParameterValues() const = 0;
    virtual bool SetParameterValues(const CSplitToParameters& parameters) = 0;
};

class CSplitEditOperation : public CGeometryOperation, public ISplitEditOperation {
public:
    CSplitEditOperation(long id, CGeomOperationsManager* oprnsMgr, long splitToID, long splitFromID,
                        CCoordinateSystem* referenceCS);

    COperationParameter* CreateParameters() override;
    bool HasReferenceCS() const override { return false; }
    void ApplyIDMap(const ISolidraIDMap& map) override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* MakeBodyAndIdentityAgain(std::unique_ptr<COperationIdentity>& identity,
                                    COperationEvaluationContext& context) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    // Suppresses the split-from with the split edit.
    bool SetSuppressed(bool suppress, bool regenerate) override;

    CSplitToParameters* GetParameterValues() const override;
    bool SetParameterValues(const CSplitToParameters& parameters) override;

    // The first evaluation, in the context (which receives the split-from's
    // copy of the body): the edited part's last body operation becomes the
    // parent whose body is cut. `splitTo` stands for the split-to operation
    // until it is in the model.
    IBody* GetBaseBody(const COperationParameter* parameters, COperationEvaluationContext& context,
                       CSplitToOperation* splitTo);
    CSplitToOperation* GetSplitToOperation() const;
    CGeometryOperation* GetSplitFromOperation() const;

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    long m_splitFromOperationID;
    long m_splitToOperationID;
    long m_parentOperationID = id::invalidID;
    CSplitToOperation* m_creatingSplitTo = nullptr;
};

class CSplitFromOperation : public CGeometryOperation {
public:
    CSplitFromOperation(long id, CGeomOperationsManager* oprnsMgr, long splitToID);
    // The first evaluation in the split edit's context.
    IBody* EvaluateFrom(COperationEvaluationContext& context, CSplitToOperation* splitTo);

    COperationParameter* CreateParameters() override;
    bool HasReferenceCS() const override { return false; }
    // It always works on a copy of its parent's body.
    bool CanSuppress(int inputID) const override { return inputID == id::invalidID; }
    void ApplyIDMap(const ISolidraIDMap& map) override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override { return nullptr; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    CSplitToOperation* FindSplitTo() const;

    long m_splitToOpnId;
    CSplitToOperation* m_creatingSplitTo = nullptr;
};
