#include "geomkernel/CloneParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CCloneToParameters

CCloneToParameters::CCloneToParameters(IBasicGeometryManager* manager, int clonedPartID)
    : COperationParameter(manager), m_clonedPartID(clonedPartID)
{
    ReadUndoableFromStorage();
}

CCloneToParameters* CCloneToParameters::CreateCopy() const
{
    return AssignedCopy(new CCloneToParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CCloneToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CCloneToParameters>(other, "cloneToParams")) {
        m_clonedPartID = params->m_clonedPartID;
        m_createNewObjects = params->m_createNewObjects;
    }
}

bool CCloneToParameters::Validate() const
{
    return m_clonedPartID != id::invalidID;
}

void CCloneToParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    if (m_clonedPartID != id::invalidID)
        m_clonedPartID = map.MapPartID(m_clonedPartID);
}

io::ReadError CCloneToParameters::ExchangeCloneToItems(io::CBlock& block, bool reading, bool clonedPartOptional)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (!IsInScripting()) {
        io::ReadError part = ExchangePartID(block, reading, L"ClonedPart", m_clonedPartID);
        if (!(clonedPartOptional && part == io::kKeyNotFound))
            status += part;
    }
    // Older designs do not store the flag; it then keeps its value.
    io::DoDataExchange(block, reading, L"CreateNewObjects", m_createNewObjects);
    return status;
}

io::ReadError CCloneToParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = ExchangeCloneToItems(block, reading);
    RecordError(status);
    return status;
}

// ---- CSectionToParameters

CSectionToParameters::CSectionToParameters(IBasicGeometryManager* manager, int clonedPartID, int plane)
    : CCloneToParameters(manager, clonedPartID), m_sectionPlane(plane)
{
}

CSectionToParameters* CSectionToParameters::CreateCopy() const
{
    return AssignedCopy(new CSectionToParameters(m_pBasicGeomManager, id::invalidID, 3), *this);
}

void CSectionToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    const auto* params = dynamic_cast<const CSectionToParameters*>(&other);
    TAV_ASSERT_TEXT(params, "sectionToParams");
    if (params)
        m_sectionPlane = params->m_sectionPlane;
    CCloneToParameters::CopyFrom(other);
}

bool CSectionToParameters::Validate() const
{
    if (m_sectionPlane < 0 || m_sectionPlane > 2) {
        PostMessage(GetDesktopMessageManager(), kMsgAxisOrPlaneOutOfRange);
        return false;
    }
    return CCloneToParameters::Validate();
}

io::ReadError CSectionToParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeCloneToItems(block, reading);
    AString plane = PlaneToString(m_sectionPlane);
    io::DoDataExchange(block, reading, L"SectionPlane", plane);
    if (reading)
        status += PlaneFromString(plane, m_sectionPlane);
    RecordError(status);
    return status;
}

// ---- CCloneFromParameters

CCloneFromParameters::CCloneFromParameters(IBasicGeometryManager* manager, int sourcePartID)
    : COperationParameter(manager), m_sourcePartID(sourcePartID)
{
    ReadUndoableFromStorage();
}

CCloneFromParameters* CCloneFromParameters::CreateCopy() const
{
    return AssignedCopy(new CCloneFromParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CCloneFromParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CCloneFromParameters>(other, "cloneFromParams")) {
        m_sourcePartID = params->m_sourcePartID;
        m_whichClone = params->m_whichClone;
    }
}

bool CCloneFromParameters::Validate() const
{
    TAV_ASSERT(m_whichClone >= 0);
    if (m_sourcePartID == id::invalidID) {
        PostMessage(GetDesktopMessageManager(), kMsgValueNotARealNumber);
        return false;
    }
    return true;
}

void CCloneFromParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    m_sourcePartID = map.MapPartID(m_sourcePartID);
}

io::ReadError CCloneFromParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangePartID(block, reading, L"SourcePartID", m_sourcePartID);
    status += io::DoDataExchange(block, reading, L"WhichClone", m_whichClone);
    RecordError(status);
    return status;
}
