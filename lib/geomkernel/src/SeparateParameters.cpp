#include "geomkernel/SeparateParameters.h"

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
    auto* copy = new CSeparateToParameters(m_pBasicGeomManager, id::invalidID);
    copy->AssignFrom(*this);
    return copy;
}

void CSeparateToParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CSeparateToParameters*>(&other);
    TAV_ASSERT_TEXT(params, "separateToParams");
    if (!params)
        return;
    m_separatedPartID = params->m_separatedPartID;
}

bool CSeparateToParameters::Validate() const
{
    return m_separatedPartID != id::invalidID;
}

void CSeparateToParameters::RemapIDs(const ISolidraIDMap& map)
{
    COperationParameter::RemapIDs(map);
    m_separatedPartID = map.MapPartID(m_separatedPartID);
}

io::ReadError CSeparateToParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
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
    auto* copy = new CSeparateFromParameters(m_pBasicGeomManager, -1);
    copy->AssignFrom(*this);
    return copy;
}

void CSeparateFromParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* params = dynamic_cast<const CSeparateFromParameters*>(&other);
    TAV_ASSERT_TEXT(params, "separateFromParams");
    if (!params)
        return;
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
