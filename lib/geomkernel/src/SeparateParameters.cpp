/*
 * Holds the parameters for the two sides of a separation: one class stores the ID of the separated
 * part, the other the number of a body. Both follow the same pattern of copying, with the base
 * first and the own field after a type check. The part ID needs remapping when IDs change and is
 * left out of scripts, whereas the body number is exchanged in either case.
 */
#include "geomkernel/SeparateParameters.h"

#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CSeparateToParameters

CSeparateToParameters::CSeparateToParameters(IBasicGeometryManager* manager, int separatedPartID)
    : COperationParameter(manager), m_separatedPartID(separatedPartID)
{
    ReadUndoableFromStorage();
}

CSeparateToParameters* CSeparateToParameters::CreateCopy() const
{
    // invalidID is a placeholder until the assignment. Left in place, it would make Validate fail.
    return AssignedCopy(new CSeparateToParameters(m_pBasicGeomManager, id::invalidID), *this);
}

void CSeparateToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CSeparateToParameters>(other, "separateToParams"))
        m_separatedPartID = params->m_separatedPartID;
}

bool CSeparateToParameters::Validate() const
{
    return m_separatedPartID != id::invalidID;
}

void CSeparateToParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    // The base remaps its own IDs first. If the map is a CSolidraIDMap without an entry for this
    // part, the result is either the old ID or invalidID, depending on how that map was
    // constructed, and Validate refuses the latter.
    m_separatedPartID = map.MapPartID(m_separatedPartID);
}

io::ReadError CSeparateToParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    // In scripting the part ID is neither written nor read, so m_separatedPartID keeps its current
    // value.
    if (!IsInScripting())
        status += ExchangePartID(block, reading, L"SeparatedPart", m_separatedPartID);
    RecordError(status);
    return status;
}

// ---- CSeparateFromParameters

CSeparateFromParameters::CSeparateFromParameters(IBasicGeometryManager* manager, int whichBody)
    : COperationParameter(manager), m_whichBody(whichBody)
{
    ReadUndoableFromStorage();
}

CSeparateFromParameters* CSeparateFromParameters::CreateCopy() const
{
    // The -1 stands in for a body number until the source's is assigned; Validate asserts that the
    // number is not negative.
    return AssignedCopy(new CSeparateFromParameters(m_pBasicGeomManager, -1), *this);
}

void CSeparateFromParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    if (const auto* params = CopySource<CSeparateFromParameters>(other, "separateFromParams"))
        m_whichBody = params->m_whichBody;
}

bool CSeparateFromParameters::Validate() const
{
    TAV_ASSERT(m_whichBody >= 0);
    return true;
}

io::ReadError CSeparateFromParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += io::DoDataExchange(block, reading, L"WhichBody", m_whichBody);
    RecordError(status);
    return status;
}
