#include "geomkernel/ConnectParameters.h"

#include <algorithm>

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IDListExchange.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/KernelAccess.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CConnectParameters

CConnectParameters::CConnectParameters(IBasicGeometryManager* manager) : COperationParameter(manager)
{
    ReadUndoableFromStorage();
}

CConnectParameters* CConnectParameters::CreateCopy() const
{
    return AssignedCopy(new CConnectParameters(m_pBasicGeomManager), *this);
}

void CConnectParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* connectParams = dynamic_cast<const CConnectParameters*>(&other);
    TAV_ASSERT(connectParams);
    if (connectParams)
        m_skinWires = connectParams->m_skinWires;
}

void CConnectParameters::RemapIDs(const ISolidraIDMap& map)
{
    MapIDs(m_skinWires, map, &ISolidraIDMap::MapPartID);
}

void CConnectParameters::AddPart(int partID)
{
    if (!HasPart(partID))
        m_skinWires.push_back(partID);
}

bool CConnectParameters::HasPart(int partID) const
{
    return std::find(m_skinWires.begin(), m_skinWires.end(), partID) != m_skinWires.end();
}

io::ReadError CConnectParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (!IsInScripting()) {
        int count = static_cast<int>(m_skinWires.size());
        status += io::DoDataExchange(block, reading, L"NumConnectParts", count);
        if (reading) {
            TAV_ASSERT(m_skinWires.empty() == true);
            m_skinWires.clear();
            const io::CBlock_func* func = block.FindFunction(L"ConnectParts");
            if (!func) {
                status += io::kKeyNotFound;
            } else {
                // The list is sized by the arguments present, never by the stored count alone.
                for (size_t i = 0; i < func->size(); ++i) {
                    long id = 0;
                    if (func->QueryUnamedValue(i, id))
                        m_skinWires.push_back(static_cast<int>(id));
                    else
                        status += io::kBadValue;
                }
                if (count != static_cast<int>(m_skinWires.size()))
                    status += io::kBadValue;
            }
        } else {
            io::CBlock_func& func = block.AddFunction(L"ConnectParts");
            for (int id : m_skinWires)
                func.AddUnnamed(static_cast<long>(id));
        }
    }
    RecordError(status);
    return status;
}

// ---- CStitchParameters

CStitchParameters::CStitchParameters(IBasicGeometryManager* manager) : COperationParameter(manager)
{
    ReadUndoableFromStorage();
}

CStitchParameters* CStitchParameters::CreateCopy() const
{
    return AssignedCopy(new CStitchParameters(m_pBasicGeomManager), *this);
}

void CStitchParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    const auto* params = dynamic_cast<const CStitchParameters*>(&other);
    TAV_ASSERT(params);
    if (!params)
        return;
    m_maxTolerance = params->m_maxTolerance;
    m_inputParts = params->m_inputParts;
}

bool CStitchParameters::Validate() const
{
    if (m_inputParts.size() < 2)
        return false;
    IMessageManager* msgMgr = GetDesktopMessageManager();
    TAV_ASSERT(msgMgr);
    auto* geometryManager = dynamic_cast<IGeometryManager*>(m_pBasicGeomManager);
    IGeomOperationsManager* iGeomOperMgr = geometryManager ? geometryManager->GetGeomOperationsManager() : nullptr;
    TAV_ASSERT(iGeomOperMgr);
    if (!msgMgr || !iGeomOperMgr)
        return false;
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    for (int partID : m_inputParts) {
        const IPart* part = iGeomOperMgr->GetPart(partID, false);
        const IBody* bdy = part ? part->GetCurrentBody() : nullptr;
        TAV_ASSERT(bdy);
        if (!bdy)
            return false;
        if (bdy->GetKind() != IBody::kSheet) {
            PostMessage(msgMgr, kMsgStitchPartNotSheet);
            return false;
        }
    }
    return true;
#else
    return false;
#endif
}

void CStitchParameters::RemapIDs(const ISolidraIDMap& map)
{
    MapIDs(m_inputParts, map, &ISolidraIDMap::MapPartID);
}

io::ReadError CStitchParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"MaxTol", m_maxTolerance);
    if (!IsInScripting())
        status += DoDataExchangeIDList(block, reading, L"InputParts", m_inputParts);
    RecordError(status);
    return status;
}

// ---- CWrapSheetParameters

CWrapSheetParameters::CWrapSheetParameters(IBasicGeometryManager* manager)
    : COperationParameter(manager), m_sheetPart(id::invalidID), m_targetPart(id::invalidID)
{
    ReadUndoableFromStorage();
}

CWrapSheetParameters* CWrapSheetParameters::CreateCopy() const
{
    return AssignedCopy(new CWrapSheetParameters(m_pBasicGeomManager), *this);
}

void CWrapSheetParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    const auto* params = dynamic_cast<const CWrapSheetParameters*>(&other);
    TAV_ASSERT(params);
    if (!params)
        return;
    m_sheetPart = params->m_sheetPart;
    m_targetPart = params->m_targetPart;
    m_imprinted = params->m_imprinted;
    m_keepTarget = params->m_keepTarget;
}

bool CWrapSheetParameters::Validate() const
{
    IMessageManager* messageManager = GetDesktopMessageManager();
    if (m_sheetPart == id::invalidID) {
        PostMessage(messageManager, kMsgNoBlankPart);
        return false;
    }
    if (m_targetPart == id::invalidID) {
        PostMessage(messageManager, kMsgNoToolParts);
        return false;
    }
    return true;
}

void CWrapSheetParameters::RemapIDs(const ISolidraIDMap& map)
{
    m_sheetPart = map.MapPartID(m_sheetPart);
    m_targetPart = map.MapPartID(m_targetPart);
}

io::ReadError CWrapSheetParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (IsInScripting()) {
        status += io::DoDataExchange(block, reading, L"Imprinted", m_imprinted);
    } else {
        status += ExchangePartID(block, reading, L"SheetBody", m_sheetPart);
        status += ExchangePartID(block, reading, L"TargetBody", m_targetPart);
    }
    RecordError(status);
    return status;
}
