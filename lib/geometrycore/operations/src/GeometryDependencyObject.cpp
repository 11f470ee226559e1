#include "geometrycore/GeometryDependencyObject.h"

#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/OperationParameter.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/GeometryOperation.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/OperationDeltaStates.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/OperationTypeTable.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Expression.h"
#include "halvane/Value.h"
#include "halvane/Variables.h"

CGeometryDependencyObject::CGeometryDependencyObject(int dependencyKind, long id, int operationType,
                                                     IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CBasicDependencyObject(id, dependencyKind), m_parentPartID(id::invalidID), m_operationType(operationType),
      m_referenceCS(referenceCS), m_oprnsMgr(oprnsMgr)
{
}

CGeometryDependencyObject::~CGeometryDependencyObject() = default;

IGeometryCoreManager* CGeometryDependencyObject::GetGeometryManager() const
{
    return m_oprnsMgr ? m_oprnsMgr->GetGeometryManager() : nullptr;
}

ICoordinateSystem* CGeometryDependencyObject::GetReferenceCoordinateSystem()
{
    return m_referenceCS;
}

const ICoordinateSystem* CGeometryDependencyObject::GetReferenceCoordinateSystemConst() const
{
    return m_referenceCS;
}

bool CGeometryDependencyObject::SetReferenceCoordinateSystem(ICoordinateSystem* cs, bool regenerate)
{
    auto* newCS = dynamic_cast<CCoordinateSystem*>(cs);
    if (newCS == m_referenceCS)
        return false;
    TAV_ASSERT_TEXT(newCS, "cs");
    IGeometryCoreManager* mgr = GetGeometryManager();
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "undoMgr");
    if (!newCS || !undo)
        return false;
    auto delta = std::make_unique<COperationCSDeltaState>(m_referenceCS, newCS, this, false);
    delta->RedoIt();
    undo->AddDeltaState(std::move(delta));
    m_oprnsMgr->OperationEdit(this, regenerate);
    return true;
}

IPart* CGeometryDependencyObject::GetReferencePart()
{
    if (!m_oprnsMgr)
        return nullptr;
    IHistoryPart* part = m_oprnsMgr->FindPart(static_cast<int>(m_parentPartID), false);
    if (!part)
        part = m_oprnsMgr->FindPart(static_cast<int>(m_parentPartID), true);
    return part;
}

const IPart* CGeometryDependencyObject::GetReferencePartConst() const
{
    return const_cast<CGeometryDependencyObject*>(this)->GetReferencePart();
}

bool CGeometryDependencyObject::IsKernelVersionCurrent() const
{
    TAV_ASSERT_TEXT(m_oprnParams, "m_oprnParams");
    return !m_oprnParams || m_oprnParams->IsKernelVersionCurrent();
}

bool CGeometryDependencyObject::UpdateKernelVersion(bool regenerate)
{
    if (!m_oprnParams || m_oprnParams->IsKernelVersionCurrent())
        return false;
    IGeometryCoreManager* mgr = GetGeometryManager();
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "undoMgr");
    if (!undo)
        return false;
    undo->AddObjectToUndo(m_oprnParams.get());
    m_oprnParams->UpdateKernelVersion();
    m_oprnsMgr->OperationEdit(this, regenerate);
    return true;
}

void CGeometryDependencyObject::ReassignID(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    const id::ID newID = idSource.FetchNextUniqueID(0);
    if (auto* cmap = dynamic_cast<CSolidraIDMap*>(&map))
        cmap->AddOperationID(GetID(), newID);
    SetObjectID(newID);
}

void CGeometryDependencyObject::RecordParameterChange(int fromUnits, int toUnits, bool rescale, double factor)
{
    if (!m_oprnParams || !m_oprnParams->HasLengthValues())
        return;
    IGeometryCoreManager* mgr = GetGeometryManager();
    if (mgr && mgr->GetUndoManager())
        mgr->GetUndoManager()->AddObjectToUndo(m_oprnParams.get());
    m_oprnParams->ChangeUnits(fromUnits, toUnits, rescale, factor);
}

void CGeometryDependencyObject::ApplyIDMap(const ISolidraIDMap& map)
{
    if (m_oprnParams)
        m_oprnParams->RemapIDs(map);
    if (auto* cmap = dynamic_cast<const CSolidraIDMap*>(&map))
        m_parentPartID = cmap->MapPartID(static_cast<int>(m_parentPartID));
}

void CGeometryDependencyObject::AddToCommandInfo(CGeometryTarvexCommandInfo* info)
{
    if (info)
        info->AddChangedOperationID(GetID());
}

void CGeometryDependencyObject::NotifyChildren(IBody* body, COperationEvaluationContext& context)
{
    const ObjectList children = GetChildren();
    for (DependencyObject* child : children)
        if (auto* geomChild = dynamic_cast<CGeometryDependencyObject*>(child))
            geomChild->OnParentChanged(this, body, context);
}

void CGeometryDependencyObject::SetParentPart(IPart* part)
{
    m_parentPartID = part ? part->GetID() : id::invalidID;
}

AString CGeometryDependencyObject::GetCommandName() const
{
    AString name;
    GetOperationCommandName(m_operationType, name);
    return name;
}

bool CGeometryDependencyObject::TakeParametersFrom(const COperationParameter* parameters)
{
    if (!parameters)
        return true;
    if (!parameters->Validate())
        return false;
    m_oprnParams.reset(parameters->CreateCopy());
    return true;
}

bool CGeometryDependencyObject::ReplaceParameters(const COperationParameter& parameters)
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    if (!parameters.Validate() || !m_oprnParams)
        return false;
    if (undo)
        undo->AddObjectToUndo(m_oprnParams.get());
    m_oprnParams->AssignFrom(parameters);
    m_oprnsMgr->OperationEdit(this, true);
    return true;
}

bool CGeometryDependencyObject::CheckParents(COperationEvaluationContext& context)
{
    const ObjectList parents = GetParents();
    for (DependencyObject* parent : parents) {
        auto* geomParent = dynamic_cast<CGeometryDependencyObject*>(parent);
        if (geomParent && !geomParent->DependsOn(context, this))
            return false;
    }
    return true;
}

void CGeometryDependencyObject::CollectReferencedVariables(CGeometryDependencyObject* node,
                                                           std::set<Variable*>& variables, bool withAncestors)
{
    NodeList nodes;
    if (withAncestors)
        node->CollectAncestorSet(nodes, false);
    else
        nodes.push_back(node);
    for (DependencyObject* n : nodes) {
        auto* geom = dynamic_cast<CGeometryDependencyObject*>(n);
        if (!geom || !geom->m_oprnParams)
            continue;
        std::vector<Value*> values;
        geom->m_oprnParams->GetValueList(values);
        for (Value* v : values) {
            if (!v || v->IsConstant())
                continue;
            std::vector<Variable*> referenced;
            v->GetReferencedVariables(referenced);
            variables.insert(referenced.begin(), referenced.end());
        }
    }
}

bool CGeometryDependencyObject::RefersToVariableNamed(const CGeometryDependencyObject* node,
                                                      const std::unordered_set<std::wstring>& names)
{
    if (!node || !node->m_oprnParams || names.empty())
        return false;
    std::vector<Value*> values;
    node->m_oprnParams->GetValueList(values);
    for (const Value* v : values) {
        const std::shared_ptr<const Expression> expression = v ? v->GetExpression() : nullptr;
        if (!expression)
            continue;
        for (const AString& label : expression->GetLabels()) {
            Variable* variable = nullptr;
            if (names.count(label) && VariableScope::Resolve(label, variable) && variable)
                return true;
        }
    }
    return false;
}

bool CGeometryDependencyObject::EvaluateDependencyObject(CGeometryDependencyObject* node,
                                                         COperationEvaluationContext& context)
{
    if (!node)
        return false;
    if (context.GetEvaluatedFlag(node->GetID()))
        return true;
    if (node->ReevaluateFromPartBody(context)) {
        context.MarkEvaluated(node->GetID());
        return true;
    }
    const ObjectList parents = node->GetParents();
    for (DependencyObject* parent : parents) {
        auto* geomParent = dynamic_cast<CGeometryDependencyObject*>(parent);
        if (geomParent && !EvaluateDependencyObject(geomParent, context)) {
            context.MarkEvaluated(node->GetID());
            return false;
        }
    }
    const bool ok = node->Evaluate(context);
    context.MarkEvaluated(node->GetID());
    return ok;
}

void CGeometryDependencyObject::CollectAffectedObjects(CGeometryDependencyObject* node,
                                                       std::set<CGeometryDependencyObject*>& objects)
{
    // Depth first with a stack of its own: histories can be long.
    std::vector<CGeometryDependencyObject*> pending{node};
    while (!pending.empty()) {
        CGeometryDependencyObject* current = pending.back();
        pending.pop_back();
        if (!current || !objects.insert(current).second)
            continue;
        const ObjectList& children = current->GetChildren();
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            pending.push_back(dynamic_cast<CGeometryDependencyObject*>(*it));
        auto* op = dynamic_cast<CGeometryOperation*>(current);
        if (!op)
            continue;
        // The operations whose part's body this one takes over.
        const ObjectList& parents = current->GetParents();
        for (auto it = parents.rbegin(); it != parents.rend(); ++it) {
            auto* parent = dynamic_cast<CGeometryOperation*>(*it);
            if (parent && op->CanSuppress(static_cast<int>(parent->GetParentPartID())))
                pending.push_back(parent);
        }
    }
}

void CGeometryDependencyObject::CollectReferencedCoordinateSystemIDs(const CGeometryDependencyObject* node,
                                                                     std::set<int>& ids)
{
    std::set<const DependencyObject*> visited;
    std::vector<const DependencyObject*> pending{node};
    while (!pending.empty()) {
        const DependencyObject* current = pending.back();
        pending.pop_back();
        if (!current || !visited.insert(current).second)
            continue;
        for (DependencyObject* parent : current->GetParents()) {
            if (auto* cs = dynamic_cast<const CCoordinateSystem*>(parent))
                ids.insert(cs->GetID());
            else
                pending.push_back(parent);
        }
    }
}

void CGeometryDependencyObject::BuildCoordinateSystemGraph(const CGeometryDependencyObject* node, int currentID,
                                                           std::map<int, CBasicDependencyObject*>& graph)
{
    std::set<std::pair<const DependencyObject*, int>> visited;
    std::vector<std::pair<const DependencyObject*, int>> pending{{node, currentID}};
    while (!pending.empty()) {
        const auto [current, csID] = pending.back();
        pending.pop_back();
        if (!current || !visited.insert({current, csID}).second)
            continue;
        auto entry = graph.find(csID);
        TAV_ASSERT_TEXT(entry != graph.end() && entry->second, "0");
        if (entry == graph.end() || !entry->second)
            continue;
        for (DependencyObject* child : current->GetChildren()) {
            auto* cs = dynamic_cast<const CCoordinateSystem*>(child);
            if (!cs) {
                pending.push_back({child, csID});
                continue;
            }
            CBasicDependencyObject*& childNode = graph[cs->GetID()];
            if (!childNode) {
                // A plain node standing for the coordinate system; its kind is
                // that of no history object.
                childNode = new CBasicDependencyObject(cs->GetID(), id::invalidID);
            }
            TAV_ASSERT_TEXT(childNode, "thisChild");
            if (!childNode->HasParent(entry->second))
                childNode->AddParent(entry->second);
            pending.push_back({child, cs->GetID()});
        }
    }
}

io::ReadError CGeometryDependencyObject::ExchangeOperationItems(io::CBlock& block, bool reading,
                                                               bool& parametersMissing)
{
    io::CReadError err;
    parametersMissing = false;
    if (!reading) {
        AString typeName = GetOperationTypeName(m_operationType);
        io::DoDataExchange(block, false, L"OperationType", typeName);
    }
    long id = GetObjectID();
    err += io::DoDataExchangeID(block, reading, L"ID", id);
    if (reading)
        SetObjectID(id);

    if (HasReferenceCS()) {
        long csID = m_referenceCS ? m_referenceCS->GetID() : IOperationsManager::kGlobalCSID;
        err += io::DoDataExchangeID(block, reading, L"ReferenceCoordSystemID", csID);
        if (reading && m_oprnsMgr) {
            CCoordinateSystem* cs = m_oprnsMgr->FindCoordinateSystem(static_cast<int>(csID));
            // A coordinate system that no longer exists is replaced by the global one.
            if (!cs)
                cs = m_oprnsMgr->FindCoordinateSystem(IOperationsManager::kGlobalCSID);
            m_referenceCS = cs;
        }
    }

    if (reading) {
        if (!m_oprnParams)
            m_oprnParams.reset(CreateParameters());
        if (!m_oprnParams) {
            err += io::kBadValue;
            return err;
        }
        const io::CBlock* params = block.FindBlock(m_oprnParams->GetBlockName());
        if (!params) {
            parametersMissing = true;
            err += io::kKeyNotFound;
            return err;
        }
        io::CBlock copy = *params;
        err += m_oprnParams->DoDataExchange(copy, true);
    } else if (m_oprnParams) {
        io::CBlock& params = block.AddBlock(m_oprnParams->GetBlockName());
        if (m_oprnParams->DoDataExchange(params, false) != io::kNoError)
            err += io::kUnknownWord;
    }
    // A part ID that is no ID is put right by the part that holds the operation.
    const io::ReadError parentStatus = io::DoDataExchangeID(block, reading, L"ParentPartID", m_parentPartID);
    if (parentStatus == io::kBadValue) {
        m_parentPartID = id::invalidID;
        err += io::kPartlyRead;
    } else {
        err += parentStatus;
    }
    return err;
}

io::ReadError CGeometryDependencyObject::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    bool missing = false;
    const io::ReadError err = ExchangeOperationItems(block, reading, missing);
    ClearReadStatus();
    RecordError(err);
    return err;
}
