/*
 * Keeps the name attribute of an entity list, copying it by assignment or through the undo
 * interface and exchanging it with a block.
 */
#include "geomkernel/GeometryEntityListAttributes.h"

#include <typeinfo>

#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"

CGeometryEntityListAttributes& CGeometryEntityListAttributes::operator=(const CGeometryEntityListAttributes& other)
{
    if (this != &other)
        m_name = other.m_name;
    return *this;
}

void CGeometryEntityListAttributes::CopyFrom(const MUndoableObject& other)
{
    // The match is exact, so an object of a derived class is refused too and m_name stays as it
    // was.
    const bool sameClass = typeid(other) == typeid(*this);
    TAV_ASSERT_TEXT(sameClass, "entityListAttribs");
    if (sameClass)
        m_name = static_cast<const CGeometryEntityListAttributes&>(other).m_name;
}

io::ReadError CGeometryEntityListAttributes::DoDataExchange(io::CBlock& block, bool reading)
{
    io::ReadError status = io::DoDataExchange(block, reading, L"Name", m_name);
    RecordError(status);
    return status;
}
