#pragma once
// The boolean operations unite (type 25), subtract (26, "Substract") and
// intersect (27): appended to the history of the blank part, they combine
// the blank's body with the bodies of the tool parts (which become operand
// parts) through the kernel. Faces and edges that a boolean leaves carrying
// one ID twice lose it; the kernel's ID records then give the result's
// entities the IDs they keep. Subtract never lets an entity keep a tool's ID.
#include <vector>

#include "geomkernel/BooleanParameters.h"
#include "geometrycore/BooleanOperationIdentity.h"
#include "geometrycore/ConstructionObjectsOperation.h"
#include "geometrycore/OperationIdentity.h"

class CFaceIDAssignments;
class CEdgeIDAssignments;

class CBooleanOperation : public CConstructionObjectsOperation {
public:
    CBooleanOperation(long id, int operationType, CGeomOperationsManager* oprnsMgr);

    // The first evaluation: the blank and tool parts of the record become
    // the operations whose newest bodies the boolean combines.
    IBody* EvaluateWithParameters(const COperationParameter* parameters);
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool HasReferenceCS() const override { return false; }

    long GetBlankOperationID() const { return m_blankOperationID; }
    const std::vector<long>& GetToolOperationIDs() const { return m_toolOperationIDs; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    virtual bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                    CFaceIDAssignments& faces, CEdgeIDAssignments& edges) = 0;
    virtual void FinishResult(IBody* body, COperationEvaluationContext& context) {}
    int KernelVersion() const;

private:
    static void ResolveResultIDs(IBody* body, const CFaceIDAssignments& faces, const CEdgeIDAssignments& edges);

    long m_blankOperationID = id::invalidID;
    std::vector<long> m_toolOperationIDs;
};

class CUniteOperation : public CBooleanOperation {
public:
    CUniteOperation(long id, CGeomOperationsManager* oprnsMgr) : CBooleanOperation(id, kUnite, oprnsMgr) {}
    COperationParameter* CreateParameters() override;

protected:
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank, CFaceIDAssignments& faces,
                            CEdgeIDAssignments& edges) override;
    // Fuses the lumps that touch or overlap.
    void FinishResult(IBody* body, COperationEvaluationContext& context) override;
};

class CSubtractOperation : public CBooleanOperation {
public:
    CSubtractOperation(long id, CGeomOperationsManager* oprnsMgr) : CBooleanOperation(id, kSubstract, oprnsMgr) {}
    COperationParameter* CreateParameters() override;

protected:
    // A sheet tool on a solid blank subtracts nothing (message 239).
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank, CFaceIDAssignments& faces,
                            CEdgeIDAssignments& edges) override;
};

class CIntersectOperation : public CBooleanOperation {
public:
    CIntersectOperation(long id, CGeomOperationsManager* oprnsMgr) : CBooleanOperation(id, kIntersect, oprnsMgr) {}
    COperationParameter* CreateParameters() override;

protected:
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank, CFaceIDAssignments& faces,
                            CEdgeIDAssignments& edges) override;
};
