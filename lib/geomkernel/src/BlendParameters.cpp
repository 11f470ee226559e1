#include "geomkernel/BlendParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/IDListExchange.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CBlendParameters

CBlendParameters::CBlendParameters(IBasicGeometryManager* manager, int partID)
    : COperationParameter(manager), m_PartID(partID)
{
}

void CBlendParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CBlendParameters*>(&other);
    TAV_ASSERT_TEXT(params, "blendParams");
    if (!params)
        return;
    m_PartID = params->m_PartID;
    m_edges = params->m_edges;
    m_vertices = params->m_vertices;
}

bool CBlendParameters::Validate() const
{
    bool result = true;
    if (m_PartID == id::invalidID) {
        TAV_ASSERT(m_PartID != id::invalidID);
        PostMessage(GetDesktopMessageManager(), kMsgPartNotFound, {L"Error", AString::Format(L"%d", m_PartID)});
        result = false;
    }
    if (!m_edges.empty() || !m_vertices.empty())
        return result;
    TAV_ASSERT_TEXT(false, "0");
    return false;
}

void CBlendParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    m_PartID = map.MapPartID(m_PartID);
    MapIDs(m_edges, map, &ISolidraIDMap::MapEdgeID);
    MapIDs(m_vertices, map, &ISolidraIDMap::MapVertexID);
}

io::ReadError CBlendParameters::ExchangeBlendItems(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (!IsInScripting()) {
        status += ExchangePartID(block, reading, L"PartID", m_PartID);
        status += DoDataExchangeIDList(block, reading, L"Edges", m_edges);
        status += DoDataExchangeIDList(block, reading, L"Vertices", m_vertices);
        return status;
    }
    // Script arguments: either list may be left out, not both.
    io::ReadError edges = ExchangeIDFunction(block, reading, L"Edges", m_edges, InvalidIDPolicy::kKeep,
                                             "edgeID != id::invalidID");
    io::ReadError vertices = ExchangeIDFunction(block, reading, L"Vertices", m_vertices, InvalidIDPolicy::kKeep,
                                                "vertexID != id::invalidID");
    if (edges == io::kKeyNotFound && vertices == io::kKeyNotFound)
        status += io::kKeyNotFound;
    return status;
}

io::ReadError CBlendParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = ExchangeBlendItems(block, reading);
    RecordError(status);
    return status;
}

// ---- CFilletParameters

CFilletParameters::CFilletParameters(IBasicGeometryManager* manager, int units, int partID)
    : CBlendParameters(manager, partID), m_radius(units), m_setback(units)
{
    ReadUndoableFromStorage();
}

CFilletParameters* CFilletParameters::CreateCopy() const
{
    return AssignedCopy(new CFilletParameters(m_pBasicGeomManager, Units::kNoUnits, id::invalidID), *this);
}

void CFilletParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CBlendParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CFilletParameters*>(&other);
    TAV_ASSERT_TEXT(params, "filletParams");
    if (!params)
        return;
    m_radius = params->m_radius;
    m_setback = params->m_setback;
}

bool CFilletParameters::Validate() const
{
    bool result = CBlendParameters::Validate();
    if (!AreAllReal({&m_radius, &m_setback})) {
        PostMessage(GetDesktopMessageManager(), kMsgValueNotARealNumber);
        result = false;
    }
    return result;
}

void CFilletParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_radius, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_setback, factor);
}

void CFilletParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_radius);
    values.push_back(&m_setback);
}

io::ReadError CFilletParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBlendItems(block, reading);
    status += io::DoDataExchange(block, reading, L"Radius", m_radius);
    status += io::DoDataExchange(block, reading, L"Setback", m_setback);
    RecordError(status);
    return status;
}

// ---- CChamferParameters

CChamferParameters::CChamferParameters(IBasicGeometryManager* manager, int units, int partID)
    : CBlendParameters(manager, partID), m_leftRange(units)
{
    ReadUndoableFromStorage();
}

CChamferParameters* CChamferParameters::CreateCopy() const
{
    return AssignedCopy(new CChamferParameters(m_pBasicGeomManager, Units::kNoUnits, id::invalidID), *this);
}

void CChamferParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CBlendParameters::CopyFrom(other);
    const auto* params = dynamic_cast<const CChamferParameters*>(&other);
    TAV_ASSERT_TEXT(params, "chamferParams");
    if (!params)
        return;
    m_leftRange = params->m_leftRange;
}

bool CChamferParameters::Validate() const
{
    bool result = CBlendParameters::Validate();
    if (!AreAllReal({&m_leftRange})) {
        PostMessage(GetDesktopMessageManager(), kMsgValueNotARealNumber);
        result = false;
    }
    return result;
}

void CChamferParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_leftRange, factor);
}

void CChamferParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_leftRange);
}

io::ReadError CChamferParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBlendItems(block, reading);
    status += io::DoDataExchange(block, reading, L"LeftRange", m_leftRange);
    RecordError(status);
    return status;
}
