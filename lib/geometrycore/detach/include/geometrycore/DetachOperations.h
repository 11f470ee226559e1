#pragma once
// Detaching chosen faces or edges of a part's body into parts of their own:
// - CDetachFacesToOperation (type 37, "DetachFaces") and
//   CDetachEdgesToOperation (39, "DetachEdges") are local operations
//   appended to the part: the faces of "FacesToDetach" (edges of
//   "EdgesToDetach", of a wire body) leave the body, and the new body of the
//   i-th one is handed, through the evaluation context, to the From
//   operation at index i of their list ("DetachFacesFromOpnIDs" /
//   "DetachEdgesFromOpnIDs"). A face or edge the body no longer has fails
//   the operation with message 91 (faces) or 255 (edges: part name and
//   "DetachEdges"); a kernel answer of another number of bodies than the
//   list drops them all and fails.
// - CDetachFacesFromOperation (38, "DetachFacesFrom") and
//   CDetachEdgesFromOperation (40, "DetachEdgesFrom") head one new part each;
//   their body is the one handed to them (none: no body). Stored with
//   "DetachToOpnId".
#include <vector>

#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geometrycore/DetachEdgesFromOperationIdentity.h"
#include "geometrycore/DetachFacesFromOperationIdentity.h"
#include "geometrycore/LocalOperation.h"

class CDetachToOperation : public CLocalOperation {
public:
    CDetachToOperation(long id, int operationType, IOperationsManager* oprnsMgr);

    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool ReevaluateFromPartBody(COperationEvaluationContext& context) override;
    void NotifyChildren(IBody* body, COperationEvaluationContext& context) override;
    IBody* MakeBody(COperationEvaluationContext& context) override;

    void SetDetachFromOperationIDs(const std::vector<int>& ids);
    const std::vector<int>& GetDetachFromOperationIDs() const { return m_detachFromOpnIDs; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

protected:
    bool DetachesFaces() const { return GetOperationType() == kDetachFaces; }
    std::vector<int> m_detachFromOpnIDs;
};

class IDetachFacesToOperation : public virtual IGeometryOperation {
public:
    virtual CDetachFacesToParameters* GetParameterValues() const = 0;
};

class IDetachEdgesToOperation : public virtual IGeometryOperation {
public:
    virtual CDetachEdgesToParameters* GetParameterValues() const = 0;
};

class CDetachFacesToOperation : public CDetachToOperation, public IDetachFacesToOperation {
public:
    CDetachFacesToOperation(long id, IOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    CDetachFacesToParameters* GetParameterValues() const override;
};

class CDetachEdgesToOperation : public CDetachToOperation, public IDetachEdgesToOperation {
public:
    CDetachEdgesToOperation(long id, IOperationsManager* oprnsMgr);
    COperationParameter* CreateParameters() override;
    CDetachEdgesToParameters* GetParameterValues() const override;
};

class CDetachFromOperation : public CGeometryOperation {
public:
    CDetachFromOperation(long id, int operationType, IOperationsManager* oprnsMgr, long detachToID);

    void OnParentChanged(CGeometryDependencyObject*, IBody*, COperationEvaluationContext&) override {}
    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool HasReferenceCS() const override { return false; }
    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext&) override { return nullptr; }
    // Its body is handed over, never taken from a parent.
    bool CanSuppress(int inputID) const override { return inputID == id::invalidID; }
    long GetDetachToOperationID() const { return m_detachToOperationID; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    long m_detachToOperationID;
};

class CDetachFacesFromOperation : public CDetachFromOperation {
public:
    CDetachFacesFromOperation(long id, IOperationsManager* oprnsMgr, long detachToID);
    // The parameters of its To operation; null when that is not found.
    CDetachFacesToParameters* GetDetachToParameters() const;
};

class CDetachEdgesFromOperation : public CDetachFromOperation {
public:
    CDetachEdgesFromOperation(long id, IOperationsManager* oprnsMgr, long detachToID);
    CDetachEdgesToParameters* GetDetachToParameters() const;
};
