#include "geomkernel/DetachFacesParameters.h"

#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CDetachFacesToParameters

CDetachFacesToParameters::CDetachFacesToParameters(IBasicGeometryManager* manager, int partID)
    : CLocalOperationParameters(manager, partID)
{
}

CDetachFacesToParameters* CDetachFacesToParameters::CreateCopy() const
{
    return AssignedCopy(new CDetachFacesToParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CDetachFacesToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CLocalOperationParameters::CopyFrom(other);
    if (const auto* params = CopySource<CDetachFacesToParameters>(other, "detachFacesToParams"))
        m_facesToDetach = params->m_facesToDetach;
}

void CDetachFacesToParameters::RemapIDs(const ISolidraIDMap& map)
{
    CLocalOperationParameters::RemapIDs(map);
    MapIDs(m_facesToDetach, map, &ISolidraIDMap::MapFaceID);
}

io::ReadError CDetachFacesToParameters::ExchangeFaceItems(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeLocalItems(block, reading);
    status += ExchangeIDs(block, reading, L"FacesToDetach", m_facesToDetach, "faceID != id::invalidID");
    return status;
}

io::ReadError CDetachFacesToParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = ExchangeFaceItems(block, reading);
    RecordError(status);
    return status;
}

// ---- CBodyFromFaceToParameters

CBodyFromFaceToParameters::CBodyFromFaceToParameters(IBasicGeometryManager* manager, int partID)
    : CDetachFacesToParameters(manager, partID)
{
}

CBodyFromFaceToParameters* CBodyFromFaceToParameters::CreateCopy() const
{
    return AssignedCopy(new CBodyFromFaceToParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CBodyFromFaceToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CDetachFacesToParameters::CopyFrom(other);
    TAV_ASSERT_TEXT(dynamic_cast<const CBodyFromFaceToParameters*>(&other), "bodyFromFaceToParams");
}

// ---- CSweepFaceAlongNormalToParameters

CSweepFaceAlongNormalToParameters::CSweepFaceAlongNormalToParameters(IBasicGeometryManager* manager, int partID,
                                                                     int units)
    : CBodyFromFaceToParameters(manager, partID), m_lengthOfSweep(units)
{
}

CSweepFaceAlongNormalToParameters* CSweepFaceAlongNormalToParameters::CreateCopy() const
{
    return AssignedCopy(new CSweepFaceAlongNormalToParameters(m_pBasicGeomManager, id::invalidID, Units::kNoUnits), *this);
}

void CSweepFaceAlongNormalToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    CDetachFacesToParameters::CopyFrom(other);
    if (const auto* params = CopySource<CSweepFaceAlongNormalToParameters>(other, "sweepFaceAlongNormalToParams"))
        m_lengthOfSweep = params->m_lengthOfSweep;
}

void CSweepFaceAlongNormalToParameters::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_lengthOfSweep, factor);
}

void CSweepFaceAlongNormalToParameters::GetValueList(std::vector<Value*>& values)
{
    values.push_back(&m_lengthOfSweep);
}

io::ReadError CSweepFaceAlongNormalToParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeFaceItems(block, reading);
    status += io::DoDataExchange(block, reading, L"LengthOfSweep", m_lengthOfSweep);
    RecordError(status);
    return status;
}

// ---- CDetachFacesFromParameters and its subclasses

CDetachFacesFromParameters::CDetachFacesFromParameters(IBasicGeometryManager* manager, int whichFace)
    : COperationParameter(manager), m_whichFace(whichFace)
{
    ReadUndoableFromStorage();
}

CDetachFacesFromParameters* CDetachFacesFromParameters::CreateCopy() const
{
    return AssignedCopy(new CDetachFacesFromParameters(m_pBasicGeomManager, -1), *this);
}

void CDetachFacesFromParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CDetachFacesFromParameters>(other, "detachFacesFromParams"))
        m_whichFace = params->m_whichFace;
}

bool CDetachFacesFromParameters::Validate() const
{
    TAV_ASSERT(m_whichFace >= 0);
    return true;
}

io::ReadError CDetachFacesFromParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"WhichFace", m_whichFace);
    RecordError(status);
    return status;
}

CBodyFromFaceFromParameters::CBodyFromFaceFromParameters(IBasicGeometryManager* manager, int whichFace)
    : CDetachFacesFromParameters(manager, whichFace)
{
}

CBodyFromFaceFromParameters* CBodyFromFaceFromParameters::CreateCopy() const
{
    return AssignedCopy(new CBodyFromFaceFromParameters(m_pBasicGeomManager, -1), *this);
}

CSweepFaceAlongNormalFromParameters::CSweepFaceAlongNormalFromParameters(IBasicGeometryManager* manager,
                                                                         int whichFace)
    : CBodyFromFaceFromParameters(manager, whichFace)
{
}

CSweepFaceAlongNormalFromParameters* CSweepFaceAlongNormalFromParameters::CreateCopy() const
{
    return AssignedCopy(new CSweepFaceAlongNormalFromParameters(m_pBasicGeomManager, -1), *this);
}
