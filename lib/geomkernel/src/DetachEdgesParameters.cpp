#include "geomkernel/DetachEdgesParameters.h"

#include "geomkernel/IDListExchange.h"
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
    auto* copy = new CDetachEdgesToParameters(m_pBasicGeomManager, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CDetachEdgesToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CDetachEdgesToParameters*>(&other);
    TAV_ASSERT_TEXT(params, "detachEdgesToParams");
    if (!params)
        return;
    m_edgesToDetach = params->m_edgesToDetach;
}

void CDetachEdgesToParameters::RemapIDs(const ISolidraIDMap& map)
{
    CLocalOperationParameters::RemapIDs(map);
    for (int& edge : m_edgesToDetach)
        edge = map.MapEdgeID(edge);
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
    auto* copy = new CBodyFromEdgeToParameters(m_pBasicGeomManager, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CBodyFromEdgeToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CBodyFromEdgeToParameters*>(&other);
    TAV_ASSERT_TEXT(params, "bodyFromEdgeToParams");
    if (!params)
        return;
    m_edges = params->m_edges;
}

void CBodyFromEdgeToParameters::RemapIDs(const ISolidraIDMap& map)
{
    CLocalOperationParameters::RemapIDs(map);
    for (int& edge : m_edges)
        edge = map.MapEdgeID(edge);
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
    auto* copy = new CDetachEdgesFromParameters(m_pBasicGeomManager, -1);
    copy->AssignFrom(*this);
    return copy;
}

void CDetachEdgesFromParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CDetachEdgesFromParameters*>(&other);
    TAV_ASSERT_TEXT(params, "detachEdgesFromParams");
    if (!params)
        return;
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
    auto* copy = new CBodyFromEdgeFromParameters(m_pBasicGeomManager, -1);
    copy->AssignFrom(*this);
    return copy;
}
