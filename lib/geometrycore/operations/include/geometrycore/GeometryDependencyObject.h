#pragma once
// CGeometryDependencyObject: the common base of every history element and
// reference object. It knows its operation type, its reference coordinate
// system, the operations manager that owns it, its parameter record and the
// part it belongs to, and stores all of this as the block "Operation".
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include "geometrycore/BasicDependencyObject.h"
#include "geometrycore/GeomStreamioBlockObject.h"
#include "geometrycore/IGeometryOperation.h"
#include "halvane/AString.h"
#include "halvane/Diagnostics.h"

class CCoordinateSystem;
class CGeometryOperation;
class IOperationsManager;
class IGeometryCoreManager;
class CGeometryTarvexCommandInfo;
class COperationEvaluationContext;
class COperationParameter;
class IBody;
class ISolidraIDMap;
class TarvexRangedIDServerManager;
class Variable;

// Flag bits of the graph nodes used by edits.
inline constexpr long kGeometryFlagVisited = 0x100;
inline constexpr long kGeometryFlagEdited = 0x200;

class CGeometryDependencyObject : public CBasicDependencyObject,
                                  public virtual IGeometryOperation,
                                  public CGeomStreamioBlockObject {
public:
    // Dependency kinds of the graph nodes.
    enum DependencyKind { kCoordinateSystemKind = 7, kOperationKind = 8, kPrimitiveKind = 9 };

    CGeometryDependencyObject(int dependencyKind, long id, int operationType, IOperationsManager* oprnsMgr,
                              CCoordinateSystem* referenceCS);
    ~CGeometryDependencyObject() override;
    CGeometryDependencyObject(const CGeometryDependencyObject&) = delete;
    CGeometryDependencyObject& operator=(const CGeometryDependencyObject&) = delete;

    // ---- IGeometryOperation ----
    int GetOperationType() const override { return m_operationType; }
    int GetID() const override { return static_cast<int>(GetObjectID()); }
    ICoordinateSystem* GetReferenceCoordinateSystem() override;
    const ICoordinateSystem* GetReferenceCoordinateSystemConst() const override;
    bool SetReferenceCoordinateSystem(ICoordinateSystem* cs, bool regenerate) override;
    IPart* GetReferencePart() override;
    const IPart* GetReferencePartConst() const override;
    bool IsKernelVersionCurrent() const override;
    bool UpdateKernelVersion(bool regenerate) override;

    // ---- the framework's virtual operations ----
    virtual bool ValidateState() { return true; }
    // Whether the object is an element of a part's history.
    virtual bool BelongsToPartHistory() const { return true; }
    virtual void SetReferenceCSPointer(CCoordinateSystem* cs) { m_referenceCS = cs; }
    virtual void ReassignID(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource);
    virtual bool HasBody() const { return false; }
    // The object as the operation that makes a body (null when it makes none),
    // for the hot paths that would otherwise cast.
    virtual const CGeometryOperation* AsGeometryOperation() const { return nullptr; }
    virtual void OnParentChanged(CGeometryDependencyObject* parent, IBody* body, COperationEvaluationContext& context) {}
    virtual void RecordParameterChange(int fromUnits, int toUnits, bool rescale, double factor);
    virtual void ApplyIDMap(const ISolidraIDMap& map);
    virtual void AddToCommandInfo(CGeometryTarvexCommandInfo* info);
    virtual void CollectReferencedIDs(std::vector<int>& ids) const {}
    virtual bool DependsOn(COperationEvaluationContext& context, CGeometryDependencyObject* child) { return true; }
    virtual bool ReevaluateFromPartBody(COperationEvaluationContext& context) { return false; }
    virtual bool HasReferenceCS() const { return true; }
    virtual COperationParameter* CreateParameters() = 0;
    virtual bool Evaluate(COperationEvaluationContext& context) { return true; }
    virtual void NotifyChildren(IBody* body, COperationEvaluationContext& context);

    // ---- block "Operation" ----
    AString GetBlockName() const override { return L"Operation"; }
    using CGeomStreamioBlockObject::DoDataExchange;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context) override;

    // ---- non-virtual ----
    void SetParentPart(IPart* part);
    long GetParentPartID() const { return m_parentPartID; }
    void SetParentPartID(long id) { m_parentPartID = id; }
    AString GetCommandName() const;
    // Adopts a validated copy of the record (null: nothing changes, true).
    bool TakeParametersFrom(const COperationParameter* parameters);
    // Undoable replacement of the parameter values, then the edit.
    bool ReplaceParameters(const COperationParameter& parameters);
    COperationParameter* GetParameterRecord() const { return m_oprnParams.get(); }
    // The parameter record as the kind's class; asserts with the text when it is another.
    template <class Parameters>
    Parameters* GetParametersAs(const char* assertText) const
    {
        auto* params = dynamic_cast<Parameters*>(m_oprnParams.get());
        TAV_ASSERT_TEXT(params, assertText);
        return params;
    }
    CCoordinateSystem* GetReferenceCS() const { return m_referenceCS; }
    IOperationsManager* GetOperationsManager() const { return m_oprnsMgr; }
    IGeometryCoreManager* GetGeometryManager() const;
    // Every parent is asked DependsOn; false at the first refusal.
    bool CheckParents(COperationEvaluationContext& context);

    // The design variables the node's parameters (and with the flag its
    // ancestors') refer to.
    static void CollectReferencedVariables(CGeometryDependencyObject* node, std::set<Variable*>& variables,
                                           bool withAncestors);
    // Whether one of the node's own parameters refers to a design variable of
    // one of these names. A name in a value resolves only to a variable of
    // exactly that name, so only names found among them are resolved.
    static bool RefersToVariableNamed(const CGeometryDependencyObject* node,
                                      const std::unordered_set<std::wstring>& names);
    // Evaluates the node after its parents, each node once per context.
    static bool EvaluateDependencyObject(CGeometryDependencyObject* node, COperationEvaluationContext& context);
    // The node and everything its change reaches: its descendants and, for
    // an operation, the operations whose bodies it consumes (through their
    // parts). Nodes already in the set are not walked again.
    static void CollectAffectedObjects(CGeometryDependencyObject* node, std::set<CGeometryDependencyObject*>& objects);
    // The IDs of the coordinate systems the node's ancestors reach first on
    // each path up (the walk does not go above a coordinate system).
    static void CollectReferencedCoordinateSystemIDs(const CGeometryDependencyObject* node, std::set<int>& ids);
    // Below the node, a graph of the coordinate systems alone, linked as in
    // the design's graph: each coordinate system among the descendants gets
    // a plain node (made when `graph` has none for its ID) whose parent is the
    // node of the nearest coordinate system above it, starting at `currentID`,
    // whose entry must exist. The caller owns the nodes it made.
    static void BuildCoordinateSystemGraph(const CGeometryDependencyObject* node, int currentID,
                                           std::map<int, CBasicDependencyObject*>& graph);

protected:
    // Exchanges the "Operation" keys and answers the combined error; the
    // parameter record is made (reading) when absent.
    io::ReadError ExchangeOperationItems(io::CBlock& block, bool reading, bool& parametersMissing);

    long m_parentPartID;
    int m_operationType;
    CCoordinateSystem* m_referenceCS;
    IOperationsManager* m_oprnsMgr;
    std::unique_ptr<COperationParameter> m_oprnParams;
};
