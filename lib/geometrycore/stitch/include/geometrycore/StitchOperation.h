#pragma once
// CStitchOperation (type 48, "Stitch"): the bodies of the input parts
// ("InputParts", the first keeping the result) sewn along their boundaries
// within "MaxTol" into one body that carries the first input body's ID,
// flags, colour and name. Pieces that did not join are combined into that
// body. Every evaluation consumes the input bodies, so the stitch never
// reuses a registered body. Suppressed, it passes the first input's body
// through (the part keeps a body). Stored with the inputs' operation IDs as
// "ParentPartOperations".
#include <vector>

#include "geomkernel/ConnectParameters.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/StitchOperationIdentity.h"

class IModelInstance;
class COperationEvaluationContext;

class IStitchOperation : public virtual IGeometryOperation {
public:
    virtual CStitchParameters* GetParameterValues() const = 0;
};

class CStitchOperation : public CGeometryOperation, public IStitchOperation {
public:
    CStitchOperation(long id, IOperationsManager* oprnsMgr);

    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool ReevaluateFromPartBody(COperationEvaluationContext& context) override;
    bool HasReferenceCS() const override { return false; }
    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    CStitchParameters* GetParameterValues() const override;

    // The first evaluation: the inputs are the parts' last body operations.
    IBody* EvaluateWithParameters(const COperationParameter* parameters, COperationEvaluationContext* context);
    const std::vector<int>& GetParentOperationIDs() const { return m_parentPartOperIDs; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    std::vector<int> m_parentPartOperIDs;
};

// Drops a body the operation took out of an instance (detached, then released).
void DropOperationBody(IBody* body);
// Whether the part of `partID` is a top-level part with a last body
// operation; its ID goes to `operationIDs`.
bool AddLastBodyOperationID(IOperationsManager* ops, int partID, std::vector<int>& operationIDs,
                            const char* partAssert, const char* operAssert);
// AddLastBodyOperationID for each of `partIDs` in turn; false at the first
// part without one.
bool AddLastBodyOperationIDs(IOperationsManager* ops, const std::vector<int>& partIDs,
                             std::vector<int>& operationIDs, const char* partAssert, const char* operAssert);
// Takes the bodies of the operations `operationIDs` out of the instance, in
// order, into `bodies`. When one is missing, those already taken are dropped,
// `bodies` is left empty and the answer is false.
bool TakeOperationBodies(IModelInstance& instance, const std::vector<int>& operationIDs,
                         std::vector<IBody*>& bodies);
// The body of the first of `operationIDs` taken out of the context's
// instance (a suppressed operation's pass-through); null without one.
IBody* TakeFirstOperationBody(COperationEvaluationContext& context, const std::vector<int>& operationIDs);
