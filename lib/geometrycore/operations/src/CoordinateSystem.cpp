#include "geometrycore/CoordinateSystem.h"

#include <cmath>

#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/IOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

CCoordinateSystem::CCoordinateSystem(long id, int operationType, IOperationsManager* oprnsMgr,
                                     CCoordinateSystem* referenceCS)
    : CGeometryDependencyObject(kCoordinateSystemKind, id, operationType, oprnsMgr, referenceCS)
{
}

bool CCoordinateSystem::IsGlobal() const
{
    return GetID() == IOperationsManager::kGlobalCSID;
}

const CTransf3D* CCoordinateSystem::GetTransform() const
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    TAV_ASSERT_TEXT(main, "mgrInst");
    return main ? main->FindCSTransform(GetID()) : nullptr;
}

void CCoordinateSystem::SetNameNoUndo(const AString& name)
{
    m_attributes.SetName(name);
    if (m_oprnsMgr)
        m_oprnsMgr->GetNameServer().AddName(name);
}

void CCoordinateSystem::RecordUndoSnapshot()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    if (undo)
        undo->AddObjectToUndo(&m_attributes);
    if (CGeometryTarvexCommandInfo* info = mgr ? mgr->GetStateChangeInfo() : nullptr) {
        if (!info->IsCoordinateSystemChanged(GetID()))
            info->AddChangedCoordinateSystemID(GetID());
        info->AddInfoType(2);
    }
}

void CCoordinateSystem::SetName(const AString& name)
{
    const AString old = m_attributes.GetName();
    RecordUndoSnapshot();
    m_attributes.SetName(name);
    if (CGeometryTarvexCommandInfo* info = GetGeometryManager() ? GetGeometryManager()->GetStateChangeInfo() : nullptr) {
        for (int i = 0; i < 3; ++i)
            info->AddChangedPlaneID(m_firstPlaneID + i);
        info->AddInfoType(2);
    }
    if (m_oprnsMgr)
        m_oprnsMgr->SetNameWithUndo(old, name);
}

void CCoordinateSystem::ReassignID(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    CGeometryDependencyObject::ReassignID(map, idSource);
    const id::ID firstNew = idSource.FetchNextUniqueID(0);
    idSource.FetchNextUniqueID(0);
    idSource.FetchNextUniqueID(0);
    if (auto* cmap = dynamic_cast<CSolidraIDMap*>(&map))
        for (int i = 0; i < 3; ++i)
            cmap->AddOperationID(m_firstPlaneID + i, firstNew + i);
    m_firstPlaneID = firstNew;
}

void CCoordinateSystem::AddToCommandInfo(CGeometryTarvexCommandInfo* info)
{
    if (!info)
        return;
    info->AddChangedCoordinateSystemID(GetID());
    info->AddInfoType(2);
    for (int i = 0; i < 3; ++i) {
        info->AddChangedPlaneID(m_firstPlaneID + i);
        info->AddInfoType(2);
    }
}

bool CCoordinateSystem::DependsOn(COperationEvaluationContext& context, CGeometryDependencyObject* child)
{
    return context.GetInstance() && context.GetInstance()->FindCSTransform(GetID()) != nullptr;
}

bool CCoordinateSystem::Evaluate(COperationEvaluationContext& context)
{
    if (IsGlobal())
        return true;
    if (!CheckParents(context))
        return false;
    CTransf3D* transform = ComputeTransform(context);
    if (!transform)
        return false;
    context.GetInstance()->RemoveCSTransform(GetID(), transform);
    return true;
}

const CTransf3D* CCoordinateSystem::TakeCSParametersFrom(const COperationParameter* parameters)
{
    TAV_ASSERT_TEXT(!IsGlobal(), "0");
    if (IsGlobal() || !TakeParametersFrom(parameters))
        return nullptr;
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    if (!main)
        return nullptr;
    COperationEvaluationContext context(main, false, false, true, true);
    CTransf3D* transform = ComputeTransform(context);
    TAV_ASSERT_TEXT(transform, "coordinateSystem");
    main->RemoveCSTransform(GetID(), transform);
    if (m_oprnsMgr && transform)
        m_oprnsMgr->CreatePlanesForCoordinateSystem(this);
    return transform;
}

io::ReadError CCoordinateSystem::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    bool missing = false;
    io::CReadError err = ExchangeOperationItems(block, reading, missing);
    if (reading) {
        const io::CBlock* attributes = block.FindBlock(m_attributes.GetBlockName());
        io::CBlock copy = attributes ? *attributes : io::CBlock(m_attributes.GetBlockName());
        if (!attributes)
            err += io::kKeyNotFound;
        m_attributes.DoDataExchange(copy, true);
        // The three plane IDs follow the system's ID after a read (the global
        // system keeps its fixed ones); the reader makes the planes once it
        // takes the system into the model.
        if (!IsGlobal() && m_oprnsMgr)
            m_oprnsMgr->AssignDefaultPlaneIDs(this);
    } else {
        io::CBlock& attributes = block.AddBlock(m_attributes.GetBlockName());
        m_attributes.DoDataExchange(attributes, false);
    }
    ClearReadStatus();
    RecordError(err);
    return err;
}

// ---- global ----

CGlobalCSOperation::CGlobalCSOperation(long id, IOperationsManager* oprnsMgr)
    : CCoordinateSystem(id, kCreateGlobalCoordinateSystem, oprnsMgr, nullptr)
{
}

COperationParameter* CGlobalCSOperation::CreateParameters()
{
    return new CGlobalCSParameters(GetGeometryManager());
}

// ---- relative ----

CRelativeCSOperation::CRelativeCSOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CCoordinateSystem(id, kCreateRelativeCoordinateSystem, oprnsMgr, referenceCS)
{
}

COperationParameter* CRelativeCSOperation::CreateParameters()
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return new CRelativeCSParameters(mgr, mgr ? mgr->GetModelUnits() : Units::kNoUnits);
}

CRelativeCSParameters* CRelativeCSOperation::GetParameters() const
{
    auto* params = dynamic_cast<CRelativeCSParameters*>(m_oprnParams.get());
    TAV_ASSERT_TEXT(params, "relativeCSParameters");
    return params;
}

CTransf3D* CRelativeCSOperation::ComputeTransform(COperationEvaluationContext& context)
{
    CRelativeCSParameters* params = GetParameters();
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* instance = context.GetInstance();
    if (!params || !mgr || !instance)
        return nullptr;
    VariableValues empty;
    VariableValuesContext values(context.UsesInstanceValues() ? instance->GetVariableValues() : empty);
    double v[9];
    for (int i = 0; i < 9; ++i)
        v[i] = i < 3 ? mgr->ConvertToModelUnits(params->GetValue(i)) : params->GetValue(i).GetValue();
    const CPos3D origin(v[0], v[1], v[2]);
    CVec3D x(v[3], v[4], v[5]);
    CVec3D y(v[6], v[7], v[8]);
    auto dot = [](const CVec3D& a, const CVec3D& b) { return a.x() * b.x() + a.y() * b.y() + a.z() * b.z(); };
    auto cross = [](const CVec3D& a, const CVec3D& b) {
        return CVec3D(a.y() * b.z() - a.z() * b.y(), a.z() * b.x() - a.x() * b.z(), a.x() * b.y() - a.y() * b.x());
    };
    auto unit = [&](const CVec3D& a) { return a * (1.0 / std::sqrt(dot(a, a))); };
    if (dot(x, x) == 0 || dot(y, y) == 0)
        return nullptr;
    x = unit(x);
    y = unit(y);
    CVec3D z = cross(x, y);
    if (dot(z, z) == 0)
        return nullptr;
    z = unit(z);
    CVec3D yOrtho = cross(z, x);
    if (dot(yOrtho, yOrtho) == 0)
        return nullptr;
    yOrtho = unit(yOrtho);
    CTransf3D local = CTransf3D::coordinate_transf(origin, x, yOrtho);
    const ICoordinateSystem* reference = GetReferenceCoordinateSystemConst();
    CTransf3D referenceTransform;
    if (reference && !instance->GetCoordinateSystemTransformCopy(reference->GetID(), referenceTransform))
        return nullptr;
    // The relative frame applies first, the reference frame after it.
    return new CTransf3D(referenceTransform * local);
}
