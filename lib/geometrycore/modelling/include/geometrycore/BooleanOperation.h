#pragma once
// The boolean operations unite (type 25), subtract (26, "Substract"),
// intersect (27), imprint (28) and imprint by projection (29,
// "ImprintProjection"): appended to the history of the blank part, they
// combine the blank's body with the bodies of the tool parts (which become
// operand parts) through the kernel. Faces and edges that a boolean leaves carrying
// one ID twice lose it; the kernel's ID records then give the result's
// entities the IDs they keep. Subtract never lets an entity keep a tool's ID.
#include <vector>

#include "geomkernel/BooleanParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geometrycore/BooleanOperationIdentity.h"
#include "geometrycore/ConstructionObjectsOperation.h"
#include "geometrycore/OperationIdentity.h"

class CFaceIDAssignments;
class CEdgeIDAssignments;

class CBooleanOperation : public CConstructionObjectsOperation {
public:
    CBooleanOperation(long id, int operationType, IOperationsManager* oprnsMgr,
                      CCoordinateSystem* referenceCS = nullptr);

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
    CUniteOperation(long id, IOperationsManager* oprnsMgr) : CBooleanOperation(id, kUnite, oprnsMgr) {}
    COperationParameter* CreateParameters() override;

protected:
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank, CFaceIDAssignments& faces,
                            CEdgeIDAssignments& edges) override;
    // Fuses the lumps that touch or overlap.
    void FinishResult(IBody* body, COperationEvaluationContext& context) override;
};

class CSubtractOperation : public CBooleanOperation {
public:
    CSubtractOperation(long id, IOperationsManager* oprnsMgr) : CBooleanOperation(id, kSubstract, oprnsMgr) {}
    COperationParameter* CreateParameters() override;

protected:
    // A sheet tool on a solid blank subtracts nothing (message 239).
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank, CFaceIDAssignments& faces,
                            CEdgeIDAssignments& edges) override;
};

class CIntersectOperation : public CBooleanOperation {
public:
    CIntersectOperation(long id, IOperationsManager* oprnsMgr) : CBooleanOperation(id, kIntersect, oprnsMgr) {}
    COperationParameter* CreateParameters() override;

protected:
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank, CFaceIDAssignments& faces,
                            CEdgeIDAssignments& edges) override;
};

// Splits the blank's faces and edges where the tool meets them; nothing is
// taken away, the tool is consumed.
class CImprintOperation : public CBooleanOperation {
public:
    CImprintOperation(long id, IOperationsManager* oprnsMgr) : CBooleanOperation(id, kImprint, oprnsMgr) {}
    COperationParameter* CreateParameters() override;
    CImprintParameters* GetParameterValues() const;

protected:
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank, CFaceIDAssignments& faces,
                            CEdgeIDAssignments& edges) override;
};

// Imprint by projection: the tool's outline is projected onto the blank
// along a direction given in the reference coordinate system, for a distance
// (or along the blank's normals), and imprinted on the blank's faces. The
// pieces of a split face all carry its ID at first; the ID resolution then
// leaves it on none of them and the identity numbers them.
class CProjectOperation : public CBooleanOperation {
public:
    CProjectOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
        : CBooleanOperation(id, kImprintProjection, oprnsMgr, referenceCS)
    {
    }
    COperationParameter* CreateParameters() override;
    bool HasReferenceCS() const override { return true; }
    CProjectParameters* GetParameterValues() const;
    // Undoable replacement of the parameters, then the edit.
    bool SetParameterValues(const CProjectParameters& parameters);

protected:
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank, CFaceIDAssignments& faces,
                            CEdgeIDAssignments& edges) override;
};
