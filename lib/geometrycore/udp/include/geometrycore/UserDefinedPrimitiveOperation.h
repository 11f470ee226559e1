#pragma once
// CUserDefinedPrimitiveOperation (type 76, "UserDefinedPrimitive"): a part
// whose body a primitive plug-in builds. Each evaluation makes a private
// geometry manager (with a do-nothing undo manager and user-interface
// manager), lets the plug-in build parts there through the geometry API
// (GeomScriptsManager.h), unites them, copies the one body into the
// design's kernel, names the faces, edges and vertices the plug-in named by
// position (messages 157 for names that cannot be used), and gives them
// stable IDs through the registered names. The private manager dies with
// the evaluation.
#include <set>
#include <vector>

#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "geometrycore/GeometryManagerOwner.h"
#include "geometrycore/PrimitiveOperation.h"

struct NamedPosition;

// The user-interface manager of a geometry manager without a user interface.
class CDummyGeometryUIManager : public IGeometryUIManager {
public:
    bool GetVariableValues(VariableValues&) override;
    int GetServiceValue() override;
    bool GetDesignSetting() override { return false; }
    int GetVisualizeHistoryOperations() override { return 0; }
    bool GetNewPartsModelFlag() override { return false; }
};

class CUserDefinedPrimitiveOperation;

// Names the plug-in registers own entries of the identity's name maps, so
// that a named entity keeps its ID whatever the plug-in's topology does.
class CUserDefinedPrimitiveOperationIdentity : public CPrimitiveOperationIdentity {
public:
    CUserDefinedPrimitiveOperationIdentity(TarvexRangedIDServerManager* idServer,
                                           CUserDefinedPrimitiveOperation* operation)
        : CPrimitiveOperationIdentity(idServer), m_pOperation(operation) {}
    CUserDefinedPrimitiveOperationIdentity* Clone() const override
    {
        return new CUserDefinedPrimitiveOperationIdentity(*this);
    }
    void Assign(const MUndoableObject& other) override;
    void GetFaceNames(std::set<AString>& names) const override;
    void GetEdgeNames(std::set<AString>& names) const override;
    void GetVertexNames(std::set<AString>& names) const override;

private:
    CUserDefinedPrimitiveOperation* m_pOperation;
};

class IUserDefinedPrimitiveOperation : public virtual IGeometryOperation {
public:
    virtual CUserDefinedPrimitiveParameters* GetParameters() const = 0;
    // A record of another plug-in is bound to it first; then the undoable replacement.
    virtual bool SetParameters(CUserDefinedPrimitiveParameters* parameters) = 0;
};

class CUserDefinedPrimitiveOperation : public CPrimitiveOperation, public IUserDefinedPrimitiveOperation {
public:
    CUserDefinedPrimitiveOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS);

    COperationParameter* CreateParameters() override;
    IBody* MakeBodyAndIdentity(std::unique_ptr<COperationIdentity>& identity,
                               COperationEvaluationContext& context) override;
    COperationIdentity* MakeIdentity(IBody* body) override;
    // Never used: the plug-in road makes the body.
    IBody* MakePrimitiveBody(COperationEvaluationContext& context) override;

    CUserDefinedPrimitiveParameters* GetParameters() const override;
    bool SetParameters(CUserDefinedPrimitiveParameters* parameters) override;

private:
    void NameEntities(IBody* body, const std::vector<NamedPosition> (&named)[3]) const;
};
