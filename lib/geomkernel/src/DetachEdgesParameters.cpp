#include "geomkernel/DetachEdgesParameters.h"

#include "geomkernel/IDListExchange.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CDetachEdgesToParameters

CDetachEdgesToParameters::CDetachEdgesToParameters(IBasicGeometryManager* manager, int partID)
    : CLocalOperationParameters(manager, partID)
{
}

CDetachEdgesToParameters* CDetachEdgesToParameters::CreateCopy() const
{
    return AssignedCopy(new CDetachEdgesToParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CDetachEdgesToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    if (const auto* params = CopySource<CDetachEdgesToParameters>(other, "detachEdgesToParams"))
        m_edgesToDetach = params->m_edgesToDetach;
}

void CDetachEdgesToParameters::RemapIDs(const ISolidraIDMap& map)
{
    CLocalOperationParameters::RemapIDs(map);
    MapIDs(m_edgesToDetach, map, &ISolidraIDMap::MapEdgeID);
}

io::ReadError CDetachEdgesToParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeLocalItems(block, reading);
    if (!IsInScripting())
        status += DoDataExchangeIDList(block, reading, L"EdgesToDetach", m_edgesToDetach);
    else
        status += ExchangeIDFunction(block, reading, L"EdgesToDetach", m_edgesToDetach, InvalidIDPolicy::kDrop,
                                     "edgeID != id::invalidID");
    RecordError(status);
    return status;
}

// ---- CBodyFromEdgeToParameters

CBodyFromEdgeToParameters::CBodyFromEdgeToParameters(IBasicGeometryManager* manager, int partID)
    : CLocalOperationParameters(manager, partID)
{
}

CBodyFromEdgeToParameters* CBodyFromEdgeToParameters::CreateCopy() const
{
    return AssignedCopy(new CBodyFromEdgeToParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CBodyFromEdgeToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    if (const auto* params = CopySource<CBodyFromEdgeToParameters>(other, "bodyFromEdgeToParams"))
        m_edges = params->m_edges;
}

void CBodyFromEdgeToParameters::RemapIDs(const ISolidraIDMap& map)
{
    CLocalOperationParameters::RemapIDs(map);
    MapIDs(m_edges, map, &ISolidraIDMap::MapEdgeID);
}

io::ReadError CBodyFromEdgeToParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeLocalItems(block, reading);
    status += ExchangeIDs(block, reading, L"Edges", m_edges, "edgeID != id::invalidID");
    RecordError(status);
    return status;
}

// ---- CDetachEdgesFromParameters

CDetachEdgesFromParameters::CDetachEdgesFromParameters(IBasicGeometryManager* manager, int whichEdge)
    : COperationParameter(manager), m_whichEdge(whichEdge)
{
    ReadUndoableFromStorage();
}

CDetachEdgesFromParameters* CDetachEdgesFromParameters::CreateCopy() const
{
    return AssignedCopy(new CDetachEdgesFromParameters(m_pBasicGeomManager, -1), *this);
}

void CDetachEdgesFromParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CDetachEdgesFromParameters>(other, "detachEdgesFromParams"))
        m_whichEdge = params->m_whichEdge;
}

bool CDetachEdgesFromParameters::Validate() const
{
    TAV_ASSERT(m_whichEdge >= 0);
    return true;
}

io::ReadError CDetachEdgesFromParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"WhichEdge", m_whichEdge);
    RecordError(status);
    return status;
}

// ---- CBodyFromEdgeFromParameters

CBodyFromEdgeFromParameters::CBodyFromEdgeFromParameters(IBasicGeometryManager* manager, int whichEdge)
    : CDetachEdgesFromParameters(manager, whichEdge)
{
}

CBodyFromEdgeFromParameters* CBodyFromEdgeFromParameters::CreateCopy() const
{
    return AssignedCopy(new CBodyFromEdgeFromParameters(m_pBasicGeomManager, -1), *this);
}
