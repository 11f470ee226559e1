#pragma once
// The booleans: unite, subtract, intersect, imprint and imprint by projection.
// Each is appended to the blank part's history. Its evaluation takes the
// blank's body and every tool's body out of the model instance, lets the
// kernel combine each tool into the blank in turn, clears face and edge IDs
// that the combination duplicated, applies the IDs the kernel's records
// assign, and hands the blank body on as the new body of the blank part. New
// faces and edges are numbered by the topology-based boolean identity.
//
// Stored after the operation's own items: "BlankOperation" (the blank part's
// newest body operation when created), "NumToolOperations" and the function
// "ToolOperations" with one operation ID per tool.
#include <vector>

#include "geometrycore/ConstructionObjectsOperation.h"

class CBooleanParameters;
class CEdgeIDAssignments;
class CFaceIDAssignments;
class CImprintParameters;
class CIntersectParameters;
class CProjectParameters;
class CSubtractParameters;
class CUniteParameters;

class IUniteOperation : public virtual IGeometryOperation {
public:
    virtual CUniteParameters* GetParameterValues() const = 0;
};
class ISubtractOperation : public virtual IGeometryOperation {
public:
    virtual CSubtractParameters* GetParameterValues() const = 0;
};
class IIntersectOperation : public virtual IGeometryOperation {
public:
    virtual CIntersectParameters* GetParameterValues() const = 0;
};
class IImprintOperation : public virtual IGeometryOperation {
public:
    virtual CImprintParameters* GetParameterValues() const = 0;
};
class IProjectOperation : public virtual IGeometryOperation {
public:
    virtual CProjectParameters* GetParameterValues() const = 0;
    // Undoable replacement of the parameters, then the edit.
    virtual bool SetParameterValues(const CProjectParameters& parameters) = 0;
};

class CBooleanOperation : public CConstructionObjectsOperation {
public:
    CBooleanOperation(long id, int operationType, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);

    // The first evaluation, right after construction: the blank and tool
    // parts of the record become the newest body operations of those
    // top-level parts, then the operation evaluates in the main instance.
    // Null when a part or its body operation is missing, or the kernel failed.
    IBody* EvaluateWithParameters(const COperationParameter* parameters);

    void ApplyIDMap(const ISolidraIDMap& map) override;
    // Only the projection reads its reference coordinate system.
    bool HasReferenceCS() const override { return false; }
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    using CConstructionObjectsOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

    // Combines one tool into the blank with the context's kernel; true on success.
    virtual bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                                    CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs) = 0;
    // Work on the result after the last tool (the unite fuses touching lumps).
    virtual bool FinishResult(IBody* result, COperationEvaluationContext& context) { return true; }

    int GetBlankOperationID() const { return m_blankOperationID; }
    const std::vector<int>& GetToolOperationIDs() const { return m_toolOperationIDs; }

protected:
    CBooleanParameters* GetBooleanParameters() const;
    int KernelVersion() const;

private:
    // After each kernel step: an ID carried by two faces (edges) is cleared on
    // all of them, then the records' IDs are applied.
    static void ResolveResultIDs(IBody* blank, const CFaceIDAssignments& faceIDs, const CEdgeIDAssignments& edgeIDs);

    int m_blankOperationID;
    std::vector<int> m_toolOperationIDs;
};

class CUniteOperation : public CBooleanOperation, public IUniteOperation {
public:
    CUniteOperation(long id, CGeomOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    CUniteParameters* GetParameterValues() const override;
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                            CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs) override;
    bool FinishResult(IBody* result, COperationEvaluationContext& context) override;
};

class CSubtractOperation : public CBooleanOperation, public ISubtractOperation {
public:
    CSubtractOperation(long id, CGeomOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    CSubtractParameters* GetParameterValues() const override;
    // A sheet tool on a solid blank subtracts nothing (message 239, the tool
    // is consumed); otherwise no result entity keeps an ID the tool carried.
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                            CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs) override;
};

class CIntersectOperation : public CBooleanOperation, public IIntersectOperation {
public:
    CIntersectOperation(long id, CGeomOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    CIntersectParameters* GetParameterValues() const override;
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                            CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs) override;
};

class CImprintOperation : public CBooleanOperation, public IImprintOperation {
public:
    CImprintOperation(long id, CGeomOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    CImprintParameters* GetParameterValues() const override;
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                            CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs) override;
};

// Imprint by projection: the tool's outline is projected onto the blank along
// a direction of the reference coordinate system (or along the blank's
// normals) and imprinted on its faces.
class CProjectOperation : public CBooleanOperation, public IProjectOperation {
public:
    CProjectOperation(long id, CGeomOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);
    COperationParameter* CreateParameters() override;
    bool HasReferenceCS() const override { return true; }
    CProjectParameters* GetParameterValues() const override;
    bool SetParameterValues(const CProjectParameters& parameters) override;
    bool ApplyKernelBoolean(COperationEvaluationContext& context, IBody* tool, IBody* blank,
                            CFaceIDAssignments& faceIDs, CEdgeIDAssignments& edgeIDs) override;
};
