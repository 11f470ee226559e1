/*
 * Implements an operation whose parameters hold a typed list of entity IDs, with its name kept
 * apart in m_attributes. The setters whose names end in NoUndo write directly, while SetName and
 * SetParameters hand the affected object to the undo manager before changing it and record the
 * change in the state change info. Attributes and parameters are separate undo objects, so a
 * rename snapshots the former and a parameter change the latter. Entity type 0 is handled as faces
 * and 3 as part IDs.
 */
#include "geometrycore/GeometryEntityListOperation.h"

#include <set>

#include "brixel/IBody.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"

CGeometryEntityListOperation::CGeometryEntityListOperation(long id, IOperationsManager* oprnsMgr,
                                                           int dependencyKind)
    : CGeometryDependencyObject(dependencyKind, id, kEntityList, oprnsMgr, nullptr)
{
}

COperationParameter* CGeometryEntityListOperation::CreateParameters()
{
    // Type 4 is neither of the two kinds HasSheetBody resolves (0 and 3), and it equals the
    // fallback of GetEntityType, so a fresh list and one without parameters report the same type.
    return new CGeometryEntityListParameters(GetGeometryManager(), 4);
}

void CGeometryEntityListOperation::ApplyIDMap(const ISolidraIDMap& map)
{
    // A map of another class leaves the parent part ID as it is.
    if (auto* cmap = dynamic_cast<const CSolidraIDMap*>(&map))
        m_parentPartID = cmap->MapPartID(static_cast<int>(m_parentPartID));
}

CGeometryEntityListParameters* CGeometryEntityListOperation::GetParameters() const
{
    // The cast gives null both for absent parameters and for parameters of another class, so
    // callers still have to test the result after the assertion.
    auto* params = dynamic_cast<CGeometryEntityListParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "entityListParams");
    return params;
}

int CGeometryEntityListOperation::GetEntityType() const
{
    const CGeometryEntityListParameters* params = GetParameters();
    return params ? params->GetEntityType() : 4;
}

void CGeometryEntityListOperation::SetNameNoUndo(const AString& name)
{
    // The name goes to the attributes and is then added to the name server, with no old name
    // passed and no snapshot taken.
    m_attributes.SetName(name);
    if (m_oprnsMgr)
        m_oprnsMgr->GetNameServer().AddName(name);
}

void CGeometryEntityListOperation::RecordUndoSnapshot()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    CGeometryTarvexCommandInfo* info = mgr ? mgr->GetStateChangeInfo() : nullptr;
    const int id = GetID();
    // A list the command info already holds as new gets neither a snapshot nor an entry as
    // changed, just info type 2.
    if (info && (info->IsNewObjectList(id) || info->IsNewFaceList(id))) {
        info->AddInfoType(2);
        return;
    }
    if (undo)
        undo->AddObjectToUndo(&m_attributes);
    if (info) {
        // Either entry counts as filed, so the ID is added once however many changes follow. A
        // list of type 0 is filed as a face list, one of type 3 or 4 as an object list.
        if (!info->IsObjectListChanged(id) && !info->IsFaceListChanged(id)) {
            if (GetEntityType() != 0)
                info->AddChangedObjectListID(id);
            else
                info->AddChangedFaceListID(id);
        }
        info->AddInfoType(2);
    }
}

void CGeometryEntityListOperation::SetName(const AString& name)
{
    // The list of all objects is renamed without undo.
    if (GetID() == IOperationsManager::kAllObjectsListID) {
        SetNameNoUndo(name);
        return;
    }
    // The old name is copied before the attributes are overwritten, because SetNameWithUndo needs
    // both names.
    const AString old = m_attributes.GetName();
    RecordUndoSnapshot();
    m_attributes.SetName(name);
    if (m_oprnsMgr)
        m_oprnsMgr->SetNameWithUndo(old, name);
}

bool CGeometryEntityListOperation::SetParametersNoUndo(const CGeometryEntityListParameters& parameters)
{
    if (!parameters.Validate())
        return false;
    // Later calls copy into the existing object instead of replacing it, so a pointer obtained
    // from GetParameters stays valid.
    if (!m_oprnParams)
        m_oprnParams.reset(parameters.CreateCopy());
    else
        m_oprnParams->CopyFrom(parameters);
    return true;
}

bool CGeometryEntityListOperation::SetParameters(const CGeometryEntityListParameters* parameters)
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    if (!parameters || !parameters->Validate())
        return false;
    CGeometryEntityListParameters* current = GetParameters();
    TAV_ASSERT_TEXT(current, "origPrm");
    if (!current)
        return false;
    // The snapshot has to come before CopyFrom, which overwrites this same object.
    if (undo)
        undo->AddObjectToUndo(current);
    // Read before the copy, so the change is filed under the old kind: a list going from type 0 to
    // type 3 is filed as a changed face list.
    const int kindBefore = current->GetEntityType();
    current->CopyFrom(*parameters);
    CGeometryTarvexCommandInfo* info = mgr ? mgr->GetStateChangeInfo() : nullptr;
    TAV_ASSERT_TEXT(info, "cmdInfo");
    if (info) {
        info->AddInfoType(2);
        info->AddInfoSubType(4);
        info->AddChangedOperationID(GetID());
        if (kindBefore == 0)
            info->AddChangedFaceListID(GetID());
        else if (kindBefore == 3)
            info->AddChangedObjectListID(GetID());
    }
    return true;
}

bool CGeometryEntityListOperation::HasSheetBody() const
{
    const CGeometryEntityListParameters* params = GetParameters();
    if (!params || !m_oprnsMgr)
        return false;
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    // The set merges duplicates: six faces of one body lead to a single part lookup below.
    std::set<int> partIDs;
    for (int id : params->GetEntityIDs()) {
        if (params->GetEntityType() == 0)
            partIDs.insert(main ? main->GetBodyIDOfFace(id) : id::invalidID);
        else if (params->GetEntityType() == 3)
            partIDs.insert(id);
    }
    for (int partID : partIDs) {
        // IDs without a part, or parts without a current body, are passed over rather than ending
        // the search.
        IHistoryPart* part = m_oprnsMgr->FindPart(partID, false);
        IBody* body = part ? part->GetCurrentBody() : nullptr;
        if (body && body->IsSheet())
            return true;
    }
    return false;
}

io::ReadError CGeometryEntityListOperation::DoDataExchange(io::CBlock& block, bool reading,
                                                           CDataExchangeContext& context)
{
    bool missing = false;
    io::CReadError err = ExchangeOperationItems(block, reading, missing);
    err += ExchangeSubBlock(m_attributes, block, reading);
    // Clearing comes before recording, so the status kept belongs to this exchange.
    ClearReadStatus();
    RecordError(err);
    return err;
}

CGeometryEntityListOperation* ReadEntityListOperation(IOperationsManager* oprnsMgr, const io::CBlock& block,
                                                      io::CReadError& error)
{
    CGeometryDependencyObject* object = oprnsMgr ? oprnsMgr->ReadOperationBlock(block, error) : nullptr;
    auto* list = dynamic_cast<CGeometryEntityListOperation*>(object);
    // An operation of another class has no other owner at this point, so it is deleted here and
    // the caller gets null.
    if (object && !list)
        delete object;
    return list;
}
