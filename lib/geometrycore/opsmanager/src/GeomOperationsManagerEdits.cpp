// Edits of existing parts through the operations manager: the routine that
// appends an operation to a part's history with undo, and the booleans and
// transforms built on it.
#include <memory>

#include "geomkernel/BooleanParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/TransformationParameters.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/BooleanOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geometrycore/Part.h"
#include "geometrycore/TransformationOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"

bool CGeomOperationsManager::AddOperationToPart(CGeometryDependencyObject* operation, int partID,
                                                const std::vector<int>& consumedParts, CCoordinateSystem* cs,
                                                CGeometryDependencyObject* extraParent)
{
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    CPart* part = FindPart(partID, false);
    TAV_ASSERT_TEXT(part, "editedPart");
    if (!part || !operation)
        return false;
    // Every consumed part must be a distinct top-level part other than the
    // edited one; otherwise nothing changes.
    std::vector<CPart*> consumed;
    for (int id : consumedParts) {
        CPart* p = FindPart(id, false);
        TAV_ASSERT_TEXT(p, "parentPart");
        if (!p || p == part || std::find(consumed.begin(), consumed.end(), p) != consumed.end())
            return false;
        consumed.push_back(p);
    }
    CGeometryDependencyObject* previousTip = part->GetLastBodyOperation();
    TAV_ASSERT_TEXT(previousTip, "editedPartLastOper");

    int infoType = part->IsModel() ? 1 : 2;
    for (CPart* p : consumed)
        if (p->IsModel())
            infoType = 1;
    if (info) {
        info->AddInfoType(infoType);
        info->AddInfoSubType(4);
        info->AddInfoSubType(8);
        info->AddInfoSubType(16);
        info->AddEditedElement(partID);
        info->AddNewOperationID(operation->GetID());
    }
    m_geomManager->NotifyPartChanged(4, part);
    operation->SetParentPart(part);

    auto listDelta = std::make_unique<CPartOperationsDeltaState>(part, part->GetOperationListForEdit(), false);
    listDelta->RecordOperation(operation, part->GetOperationList().size(), true);
    auto graphDelta = std::make_unique<CDependencyGraphDeltaState>();
    if (cs)
        graphDelta->AddEdge(operation, cs, true);
    auto mapDelta = std::make_unique<CPartMapDeltaState>(m_parts, m_operandParts, false);
    if (previousTip)
        graphDelta->AddEdge(operation, previousTip, true);
    for (CPart* p : consumed) {
        if (info)
            info->AddDeletedElement(p->GetID());
        p->SetMaterialName(AString());
        m_geomManager->NotifyPartChanged(8, p);
        CGeometryDependencyObject* last = p->GetLastBodyOperation();
        TAV_ASSERT_TEXT(last, "parentLastBodyOper");
        if (last)
            graphDelta->AddEdge(operation, last, true);
        mapDelta->RecordItem(p->GetID(), p, false);
    }
    if (extraParent)
        graphDelta->AddEdge(operation, extraParent, true);
    listDelta->Apply();
    graphDelta->Apply();
    mapDelta->Apply();
    IUndoManager* undo = UndoManager();
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    if (undo) {
        undo->AddDeltaState(std::move(listDelta));
        undo->AddDeltaState(std::move(graphDelta));
        undo->AddDeltaState(std::move(mapDelta));
    } else {
        // Applied and dropped: none of the records deletes what stays in the model.
        listDelta.reset();
    }
    UpdateAllObjectsList(true);
    return true;
}

void CGeomOperationsManager::RestoreBodiesAfterFailedEdit(int failedOperationID)
{
    CGeometryManagerInstance* main = m_geomManager->GetMainInstance();
    if (!main)
        return;
    main->ForgetObject(failedOperationID);
    COperationEvaluationContext context(main, false, false, true, true);
    GenerateAllDerivedData(context);
}

// ---- booleans ----

CBooleanParameters* CGeomOperationsManager::PrepareBooleanParameters(const CBooleanParameters& parameters)
{
    if (parameters.GetKeepOriginals())
        return nullptr;
    return dynamic_cast<CBooleanParameters*>(parameters.CreateCopy());
}

bool CGeomOperationsManager::AppendBoolean(CBooleanOperation* operation, const CBooleanParameters& copy,
                                           CCoordinateSystem* cs)
{
    std::unique_ptr<CBooleanOperation> owned(operation);
    if (!operation->EvaluateWithParameters(&copy)) {
        RestoreBodiesAfterFailedEdit(operation->GetID());
        return false;
    }
    const bool ret = AddOperationToPart(operation, copy.GetBlankPartID(), copy.GetToolParts(), cs, nullptr);
    TAV_ASSERT_TEXT(ret == true, "ret == true");
    if (!ret) {
        RestoreBodiesAfterFailedEdit(operation->GetID());
        return false;
    }
    owned.release();
    return true;
}

namespace {
// The message of a creation that cannot take place (the operation's own
// evaluation posts the same one when the kernel fails).
void PostCreationRefused(const AString& commandName)
{
    if (IMessageManager* mm = GetDesktopMessageManager()) {
        TarvexMessage message(1, 7, 165, -1, 6);
        message.AddArg(commandName);
        mm->AddMessage(message);
    }
}

template <class Operation, class Parameters>
bool RunBoolean(CGeomOperationsManager& mgr, const Parameters& parameters, const AString& commandName,
                CCoordinateSystem* cs, bool (CGeomOperationsManager::*append)(CBooleanOperation*,
                                                                               const CBooleanParameters&,
                                                                               CCoordinateSystem*))
{
    std::unique_ptr<CBooleanParameters> copy(mgr.PrepareBooleanParameters(parameters));
    if (!copy || !dynamic_cast<Parameters*>(copy.get())) {
        PostCreationRefused(commandName);
        return false;
    }
    const id::ID id = mgr.FetchNextUniqueID(0);
    Operation* operation;
    if constexpr (std::is_same_v<Operation, CProjectOperation>)
        operation = new Operation(id, &mgr, cs);
    else
        operation = new Operation(id, &mgr);
    return (mgr.*append)(operation, *copy, cs);
}
} // namespace

bool CGeomOperationsManager::Unite(const CUniteParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    return RunBoolean<CUniteOperation>(*this, parameters, L"Unite", nullptr, &CGeomOperationsManager::AppendBoolean);
}

bool CGeomOperationsManager::Subtract(const CSubtractParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    return RunBoolean<CSubtractOperation>(*this, parameters, L"Subtract", nullptr,
                                          &CGeomOperationsManager::AppendBoolean);
}

bool CGeomOperationsManager::Intersect(const CIntersectParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    return RunBoolean<CIntersectOperation>(*this, parameters, L"Intersect", nullptr,
                                           &CGeomOperationsManager::AppendBoolean);
}

bool CGeomOperationsManager::Imprint(const CImprintParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    return RunBoolean<CImprintOperation>(*this, parameters, L"Imprint", nullptr,
                                         &CGeomOperationsManager::AppendBoolean);
}

bool CGeomOperationsManager::ImprintProjection(const CProjectParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    if (!m_currentCS)
        return false;
    return RunBoolean<CProjectOperation>(*this, parameters, L"ImprintProjection", m_currentCS,
                                         &CGeomOperationsManager::AppendBoolean);
}

// ---- transforms ----

bool CGeomOperationsManager::AppendTransform(CTransformationOperation* operation, const COperationParameter& parameters,
                                             int partID)
{
    std::unique_ptr<CTransformationOperation> owned(operation);
    if (!operation->EvaluateWithParameters(&parameters)) {
        RestoreBodiesAfterFailedEdit(operation->GetID());
        return false;
    }
    const bool ok = AddOperationToPart(operation, partID, std::vector<int>(), m_currentCS, nullptr);
    TAV_ASSERT_TEXT(ok, "bSuccess");
    if (!ok) {
        RestoreBodiesAfterFailedEdit(operation->GetID());
        return false;
    }
    owned.release();
    return true;
}

namespace {
template <class Operation, class Parameters>
bool RunTransform(CGeomOperationsManager& mgr, CGeometryManager& geomManager, const Parameters& parameters,
                  bool (CGeomOperationsManager::*append)(CTransformationOperation*, const COperationParameter&, int))
{
    TAV_ASSERT_TEXT(geomManager.IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    CPart* part = mgr.FindPart(parameters.GetPartID(), false);
    TAV_ASSERT_TEXT(part, "part");
    if (!part)
        return false;
    TAV_ASSERT_TEXT(part->GetLastBodyOperation(), "lastBodyOper");
    CCoordinateSystem* cs = mgr.GetCurrentCS();
    TAV_ASSERT_TEXT(cs, "cs");
    if (!cs || !part->GetLastBodyOperation())
        return false;
    auto* operation = new Operation(mgr.FetchNextUniqueID(0), &mgr, cs);
    return (mgr.*append)(operation, parameters, part->GetID());
}
} // namespace

bool CGeomOperationsManager::Move(const CTranslateParameters& parameters)
{
    return RunTransform<CTranslateOperation>(*this, *m_geomManager, parameters, &CGeomOperationsManager::AppendTransform);
}

bool CGeomOperationsManager::Rotate(const CRotateParameters& parameters)
{
    return RunTransform<CRotateOperation>(*this, *m_geomManager, parameters, &CGeomOperationsManager::AppendTransform);
}

bool CGeomOperationsManager::Scale(const CScaleParameters& parameters)
{
    return RunTransform<CScaleOperation>(*this, *m_geomManager, parameters, &CGeomOperationsManager::AppendTransform);
}

bool CGeomOperationsManager::Mirror(const CMirrorParameters& parameters)
{
    return RunTransform<CMirrorOperation>(*this, *m_geomManager, parameters, &CGeomOperationsManager::AppendTransform);
}

// ---- IDs kept from a paste ----

bool CGeomOperationsManager::AdvanceIDsPastIDMap(const CSolidraIDMap& map)
{
    long long largest = id::invalidID;
    for (const auto* ids : {&map.GetPartIDMap(), &map.GetFaceIDMap(), &map.GetEdgeIDMap(), &map.GetVertexIDMap(),
                            &map.GetOperationIDMap()})
        for (const auto& [oldID, newID] : *ids)
            largest = std::max<long long>(largest, newID);
    if (largest == id::invalidID || largest < GetNextUniqueID(0))
        return true;
    if (FindRangeOf(static_cast<id::ID>(largest)) != 0)
        return false;
    return AdvancePastID(static_cast<id::ID>(largest), 0);
}
