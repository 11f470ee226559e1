#include "geomkernel/LocalOperationParameters.h"

#include "geomkernel/IDListExchange.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CLocalOperationParameters

CLocalOperationParameters::CLocalOperationParameters(IBasicGeometryManager* manager, int partID)
    : COperationParameter(manager), m_partID(partID)
{
    ReadUndoableFromStorage();
}

CLocalOperationParameters* CLocalOperationParameters::CreateCopy() const
{
    return AssignedCopy(new CLocalOperationParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CLocalOperationParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CLocalOperationParameters>(other, "localOpParams"))
        m_partID = params->m_partID;
}

bool CLocalOperationParameters::Validate() const
{
    return m_partID != id::invalidID;
}

void CLocalOperationParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    m_partID = map.MapPartID(m_partID);
}

io::ReadError CLocalOperationParameters::ExchangeLocalItems(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (!IsInScripting())
        status += ExchangePartID(block, reading, L"LocalOpPart", m_partID);
    return status;
}

io::ReadError CLocalOperationParameters::ExchangeIDs(io::CBlock& block, bool reading, const AString& key,
                                                     std::vector<int>& ids, const char* invalidAssertText)
{
    if (!IsInScripting())
        return DoDataExchangeIDList(block, reading, key, ids);
    return ExchangeIDFunction(block, reading, key, ids, InvalidIDPolicy::kKeep, invalidAssertText);
}

io::ReadError CLocalOperationParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = ExchangeLocalItems(block, reading);
    RecordError(status);
    return status;
}

// ---- CUncoverFacesParameters

CUncoverFacesParameters::CUncoverFacesParameters(IBasicGeometryManager* manager, int partID)
    : CLocalOperationParameters(manager, partID)
{
}

CUncoverFacesParameters* CUncoverFacesParameters::CreateCopy() const
{
    return AssignedCopy(new CUncoverFacesParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CUncoverFacesParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    if (const auto* params = CopySource<CUncoverFacesParameters>(other, "uncoverPrms"))
        m_facesToUncover = params->m_facesToUncover;
}

void CUncoverFacesParameters::RemapIDs(const ISolidraIDMap& map)
{
    CLocalOperationParameters::RemapIDs(map);
    MapIDs(m_facesToUncover, map, &ISolidraIDMap::MapFaceID);
}

io::ReadError CUncoverFacesParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeLocalItems(block, reading);
    status += ExchangeIDs(block, reading, L"FacesToUncover", m_facesToUncover, "faceID != id::invalidID");
    RecordError(status);
    return status;
}

// ---- CMoveEntitiesParameters

CMoveEntitiesParameters::CMoveEntitiesParameters(IBasicGeometryManager* manager, int partID, int units,
                                                 bool moveAlongNormal)
    : CLocalOperationParameters(manager, partID),
      m_moveAlongNormalFlag(moveAlongNormal),
      m_offsetDistance(units),
      m_moveVectorX(units),
      m_moveVectorY(units),
      m_moveVectorZ(units)
{
}

void CMoveEntitiesParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValuesForUnitChange(fromUnits, toUnits, rescale,
                             {&m_offsetDistance, &m_moveVectorX, &m_moveVectorY, &m_moveVectorZ}, factor);
}

void CMoveEntitiesParameters::GetValueList(std::vector<Value*>& values)
{
    values.insert(values.end(), {&m_offsetDistance, &m_moveVectorX, &m_moveVectorY, &m_moveVectorZ});
}

void CMoveEntitiesParameters::SetMoveVector(const Value& x, const Value& y, const Value& z)
{
    m_moveVectorX = x;
    m_moveVectorY = y;
    m_moveVectorZ = z;
}

void CMoveEntitiesParameters::CopyMoveFields(const CMoveEntitiesParameters& other)
{
    m_moveAlongNormalFlag = other.m_moveAlongNormalFlag;
    m_offsetDistance = other.m_offsetDistance;
    m_moveVectorX = other.m_moveVectorX;
    m_moveVectorY = other.m_moveVectorY;
    m_moveVectorZ = other.m_moveVectorZ;
}

io::ReadError CMoveEntitiesParameters::ExchangeMoveItems(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeLocalItems(block, reading);
    status += io::DoDataExchange(block, reading, L"MoveAlongNormalFlag", m_moveAlongNormalFlag);
    status += ExchangeValues(block, reading,
                             {{L"OffsetDistance", &m_offsetDistance}, {L"MoveVectorX", &m_moveVectorX},
                              {L"MoveVectorY", &m_moveVectorY}, {L"MoveVectorZ", &m_moveVectorZ}});
    return status;
}

// ---- CMoveFacesParameters

CMoveFacesParameters::CMoveFacesParameters(IBasicGeometryManager* manager, int partID, int units,
                                           bool moveAlongNormal)
    : CMoveEntitiesParameters(manager, partID, units, moveAlongNormal)
{
}

CMoveFacesParameters* CMoveFacesParameters::CreateCopy() const
{
    return AssignedCopy(new CMoveFacesParameters(m_pBasicGeomManager, id::invalidID, Units::kNoUnits, false), *this);
}

void CMoveFacesParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    if (const auto* params = CopySource<CMoveFacesParameters>(other, "moveFacesPrms")) {
        CopyMoveFields(*params);
        m_facesToMove = params->m_facesToMove;
    }
}

void CMoveFacesParameters::RemapIDs(const ISolidraIDMap& map)
{
    CLocalOperationParameters::RemapIDs(map);
    MapIDs(m_facesToMove, map, &ISolidraIDMap::MapFaceID);
}

io::ReadError CMoveFacesParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeMoveItems(block, reading);
    status += ExchangeIDs(block, reading, L"FacesToMove", m_facesToMove, "faceID != id::invalidID");
    RecordError(status);
    return status;
}

// ---- CMoveEdgesParameters

CMoveEdgesParameters::CMoveEdgesParameters(IBasicGeometryManager* manager, int partID, int units,
                                           bool moveAlongNormal)
    : CMoveEntitiesParameters(manager, partID, units, moveAlongNormal)
{
}

CMoveEdgesParameters* CMoveEdgesParameters::CreateCopy() const
{
    return AssignedCopy(new CMoveEdgesParameters(m_pBasicGeomManager, id::invalidID, Units::kNoUnits, false), *this);
}

void CMoveEdgesParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    if (const auto* params = CopySource<CMoveEdgesParameters>(other, "moveEdgesPrms")) {
        CopyMoveFields(*params);
        m_edgesToMove = params->m_edgesToMove;
    }
}

void CMoveEdgesParameters::RemapIDs(const ISolidraIDMap& map)
{
    CLocalOperationParameters::RemapIDs(map);
    MapIDs(m_edgesToMove, map, &ISolidraIDMap::MapEdgeID);
}

io::ReadError CMoveEdgesParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeMoveItems(block, reading);
    status += ExchangeIDs(block, reading, L"EdgesToMove", m_edgesToMove, "edgeID != id::invalidID");
    RecordError(status);
    return status;
}

// ---- COffsetParameters

COffsetParameters::COffsetParameters(IBasicGeometryManager* manager, int partID, int units)
    : CLocalOperationParameters(manager, partID), m_offsetDistance(units)
{
}

COffsetParameters* COffsetParameters::CreateCopy() const
{
    return AssignedCopy(new COffsetParameters(m_pBasicGeomManager, id::invalidID, Units::kNoUnits), *this);
}

void COffsetParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    if (const auto* params = CopySource<COffsetParameters>(other, "offsetPrms"))
        m_offsetDistance = params->m_offsetDistance;
}

void COffsetParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_offsetDistance, factor);
}

void COffsetParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_offsetDistance);
}

io::ReadError COffsetParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeLocalItems(block, reading);
    status += io::DoDataExchange(block, reading, L"OffsetDistance", m_offsetDistance);
    RecordError(status);
    return status;
}
