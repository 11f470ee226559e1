/*
 * Implements two operation records for splitting a part: one carries the source part, plane, side
 * and crossing flag, the other adds no data of its own here. One exchange routine both reads and
 * writes the stored block, Validate judges the result, and RemapIDs moves the part reference to
 * new IDs.
 */
#include "geomkernel/SplitParameters.h"

#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GlobalNameTables.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CSplitToParameters

CSplitToParameters::CSplitToParameters(IBasicGeometryManager* manager, int sourcePartID)
    : COperationParameter(manager), m_sourcePartID(sourcePartID)
{
    ReadUndoableFromStorage();
}

CSplitToParameters* CSplitToParameters::CreateCopy() const
{
    // The invalid part ID only fills the constructor; the assignment from this record supplies the
    // real one, and the caller receives a raw pointer to the new object.
    return AssignedCopy(new CSplitToParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CSplitToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CSplitToParameters>(other, "splitToParams")) {
        m_sourcePartID = params->m_sourcePartID;
        m_splitPlane = params->m_splitPlane;
        m_whichSide = params->m_whichSide;
        m_splitCrossingObjectsOnly = params->m_splitCrossingObjectsOnly;
    }
}

bool CSplitToParameters::Validate() const
{
    // Planes are numbered 0 to 2, so -1 or 3 is refused with a message; an unset source part below
    // fails without one.
    if (m_splitPlane < 0 || m_splitPlane > 2) {
        PostMessage(GetDesktopMessageManager(), kMsgAxisOrPlaneOutOfRange);
        return false;
    }
    return m_sourcePartID != id::invalidID;
}

void CSplitToParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    m_sourcePartID = map.MapPartID(m_sourcePartID);
}

io::ReadError CSplitToParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    if (!IsInScripting())
        status += ExchangePartID(block, reading, L"SourcePartID", m_sourcePartID);
    // Plane and side go through local copies, so writing leaves the record unchanged and only
    // reading stores the converted plane and the side number.
    AString plane = PlaneToString(m_splitPlane);
    io::DoDataExchange(block, reading, L"SplitPlane", plane);
    // Reading starts from no side, so an absent or unknown word leaves -1.
    int side = reading ? -1 : m_whichSide;
    status += io::DoDataExchangeEnum(block, reading, L"WhichSide", side, kSplitSideNames);
    if (reading) {
        status += PlaneFromString(plane, m_splitPlane);
        m_whichSide = side;
    }
    if (IsInScripting())
        status += io::DoDataExchange(block, reading, L"SplitCrossingObjectsOnly", m_splitCrossingObjectsOnly);
    RecordError(status);
    return status;
}

// ---- CSplitFromParameters

CSplitFromParameters::CSplitFromParameters(IBasicGeometryManager* manager) : COperationParameter(manager)
{
    ReadUndoableFromStorage();
}

CSplitFromParameters* CSplitFromParameters::CreateCopy() const
{
    return AssignedCopy(new CSplitFromParameters(m_pBasicGeomManager), *this);
}
