#pragma once
// Separating a body of several lumps into one part per lump:
// - CSeparateToOperation (type 50, "Separate") is appended to the separated
//   part ("SeparatedPart"); the kernel's first lump stays its body, and lump
//   k + 1 is handed, through the evaluation context, to the separate-from
//   operation at index k of its list ("SeparateFromOpnIDs"). A lump count
//   that no longer matches the list is reported with message 233; lumps
//   beyond the list go to no part and are released. Suppressed, the part
//   keeps all its lumps.
// - CSeparateFromOperation (type 51, "SeparateFrom") heads one new part; its
//   body is the lump cached for it (none: no body).
// Both are evaluated again whenever their parent changes: the cache is only
// filled by an evaluation of the separate-to.
#include <vector>

#include "geomkernel/SeparateParameters.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/SeparateFromOperationIdentity.h"
#include "geometrycore/SeparateToOperationIdentity.h"

class ISeparateToOperation : public virtual IGeometryOperation {
public:
    virtual CSeparateToParameters* GetParameterValues() const = 0;
};

class ISeparateFromOperation : public virtual IGeometryOperation {
public:
    // The index of its lump in the kernel's list ("WhichBody" + 1).
    virtual int GetLumpNumber() const = 0;
};

class CSeparateToOperation : public CGeometryOperation, public ISeparateToOperation {
public:
    CSeparateToOperation(long id, IOperationsManager* oprnsMgr);

    void ApplyIDMap(const ISolidraIDMap& map) override;
    bool ReevaluateFromPartBody(COperationEvaluationContext& context) override;
    bool HasReferenceCS() const override { return false; }
    COperationParameter* CreateParameters() override;
    void NotifyChildren(IBody* body, COperationEvaluationContext& context) override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext& context) override;
    CSeparateToParameters* GetParameterValues() const override;

    void SetSeparateFromOperationIDs(const std::vector<int>& ids);
    const std::vector<int>& GetSeparateFromOperationIDs() const { return m_separateFromOpnIDs; }
    // The first evaluation: the parent is the part's last body operation.
    IBody* GetBaseBody(const COperationParameter* parameters, COperationEvaluationContext* context);
    long GetParentOperationID() const { return m_parentOperationID; }

    using CGeometryOperation::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

private:
    std::vector<int> m_separateFromOpnIDs;
    long m_parentOperationID = id::invalidID;
};

class CSeparateFromOperation : public CGeometryOperation, public ISeparateFromOperation {
public:
    CSeparateFromOperation(long id, IOperationsManager* oprnsMgr);

    void OnParentChanged(CGeometryDependencyObject*, IBody*, COperationEvaluationContext&) override {}
    bool HasReferenceCS() const override { return false; }
    COperationParameter* CreateParameters() override;
    IBody* MakeBody(COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    IBody* CreateSuppressedBody(COperationEvaluationContext&) override { return nullptr; }
    // Its body is handed over, never taken from a parent: it is evaluated
    // when its lump was handed to it.
    bool CanSuppress(int inputID) const override { return inputID == id::invalidID; }
    int GetLumpNumber() const override;
};

// The body cached in the context for the operation, or null (without the
// cache's complaint) when none was cached.
IBody* TakeHandedOverBody(COperationEvaluationContext& context, int operationID);
// Drops a body registered under the operation's own ID in the context's
// instance: the operation is to be evaluated again.
void DropRegisteredBody(COperationEvaluationContext& context, int operationID);
