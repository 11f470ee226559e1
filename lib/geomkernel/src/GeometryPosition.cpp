/*
 * Describes a position either by absolute coordinates or by attachment to a face, edge or vertex
 * with two parameters. SetAttached and SetAbsolute switch between the two forms, and comparison
 * looks only at the fields of the active one. Blocks store the fields of both forms, with the
 * position type as a word. Remapping follows the position type, while unit changes touch only the
 * coordinates.
 */
#include "geomkernel/GeometryPosition.h"

#include <memory>

#include "geomkernel/OperationParameter.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {
// Indexed by position type, so the order must follow the enumeration, with the kDummyPosition word
// last. The words are also what blocks contain; changing one makes existing blocks unreadable.
const wchar_t* const kPositionTypeWords[] = {L"FaceCenter", L"EdgeCenter", L"OnVertex",        L"OnEdge",
                                             L"OnFace",     L"AbsolutePosition", L"ArcCenter", L"UnknownPosition"};

// The entity kind of a position type for remapping; -1 for none.
int EntityKindOf(int positionType)
{
    switch (positionType) {
    case CGeometryPosition::kFaceCenter:
    case CGeometryPosition::kOnFace:
        return ISolidraIDMap::kFace;
    case CGeometryPosition::kEdgeCenter:
    case CGeometryPosition::kOnEdge:
    case CGeometryPosition::kArcCenter:
        return ISolidraIDMap::kEdge;
    case CGeometryPosition::kOnVertex:
        return ISolidraIDMap::kVertex;
    default:
        return -1;
    }
}
} // namespace

CGeometryPosition::CGeometryPosition()
    : m_x(0.0, Units::kNoUnits), m_y(0.0, Units::kNoUnits), m_z(0.0, Units::kNoUnits), m_entityID(id::invalidID)
{
}

CGeometryPosition& CGeometryPosition::operator=(const CGeometryPosition& other)
{
    if (this != &other) {
        io::CStreamio_block_object::operator=(other);
        m_isAttachedToEntity = other.m_isAttachedToEntity;
        m_x = other.m_x;
        m_y = other.m_y;
        m_z = other.m_z;
        m_entityID = other.m_entityID;
        m_posType = other.m_posType;
        m_u = other.m_u;
        m_v = other.m_v;
    }
    return *this;
}

// Out-of-range types, negative ones included, give the word for an unset position instead of
// indexing past the table.
AString CGeometryPosition::PositionTypeName(int positionType)
{
    if (positionType < 0 || positionType > kDummyPosition)
        return kPositionTypeWords[kDummyPosition];
    return kPositionTypeWords[positionType];
}

// An unknown word leaves m_posType unchanged and returns kBadValue.
io::ReadError CGeometryPosition::SetPositionTypeByName(const AString& word)
{
    // "UnknownPosition" is written for an unset type but never read back.
    for (int type = 0; type < kDummyPosition; ++type) {
        if (word == kPositionTypeWords[type]) {
            m_posType = type;
            return io::kNoError;
        }
    }
    return io::kBadValue;
}

io::ReadError CGeometryPosition::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status;
    status += io::DoDataExchange(block, reading, L"IsAttachedToEntity", m_isAttachedToEntity);
    status += io::DoDataExchange(block, reading, L"EntityID", m_entityID);
    // Starts from the current type, so a word the exchange leaves alone resolves to that same
    // type, or to kBadValue if the type is unset.
    AString typeWord = PositionTypeName(m_posType);
    status += io::DoDataExchange(block, reading, L"PositionType", typeWord);
    if (reading)
        status += SetPositionTypeByName(typeWord);
    status += io::DoDataExchange(block, reading, L"UParam", m_u);
    status += io::DoDataExchange(block, reading, L"VParam", m_v);
    status += io::DoDataExchange(block, reading, L"XPosition", m_x);
    status += io::DoDataExchange(block, reading, L"YPosition", m_y);
    status += io::DoDataExchange(block, reading, L"ZPosition", m_z);
    // Can be judged only once both the flag and the ID have been read: an attachment needs an
    // entity to refer to.
    if (reading && m_isAttachedToEntity && m_entityID == id::invalidID)
        status += io::kBadValue;
    RecordError(status);
    TAV_ASSERT(AssertValidity(true) == true);
    return status;
}

// Absolute and unset positions have no entity kind and keep their ID field as it is.
void CGeometryPosition::RemapIDs(const ISolidraIDMap& map)
{
    const int kind = EntityKindOf(m_posType);
    if (kind >= 0)
        m_entityID = map.MapEntityID(m_entityID, kind);
}

// Leaves the coordinates at their earlier values; they do not count while the position is
// attached.
void CGeometryPosition::SetAttached(int entityID, int positionType, double u, double v)
{
    TAV_ASSERT(entityID != id::invalidID);
    m_isAttachedToEntity = true;
    m_posType = positionType;
    m_u = u;
    m_v = v;
    m_entityID = entityID;
}

// The entity ID and parameters stay behind. After an attachment to entity 12 the ID is still 12,
// but neither comparison nor remapping uses it now.
void CGeometryPosition::SetAbsolute(const Value& x, const Value& y, const Value& z)
{
    m_isAttachedToEntity = false;
    m_posType = kAbsolutePosition;
    m_x = x;
    m_y = y;
    m_z = z;
}

// Returns true in every case so that it can stand inside an assertion; violations are reported by
// the assertions within. With expectSet false it demands a position that has neither entity nor
// type.
bool CGeometryPosition::AssertValidity(bool expectSet) const
{
    if (expectSet) {
        if (m_isAttachedToEntity)
            TAV_ASSERT(m_entityID != id::invalidID);
        TAV_ASSERT(m_posType != kDummyPosition);
    } else {
        TAV_ASSERT(m_entityID == id::invalidID);
        TAV_ASSERT(m_posType == kDummyPosition);
    }
    return true;
}

// Leftovers of the inactive form are ignored, so two absolute positions with equal coordinates
// match even if their entity IDs differ. The parameters are compared exactly, without tolerance.
bool CGeometryPosition::operator==(const CGeometryPosition& other) const
{
    if (m_isAttachedToEntity != other.m_isAttachedToEntity)
        return false;
    if (!m_isAttachedToEntity)
        return m_x == other.m_x && m_y == other.m_y && m_z == other.m_z;
    return m_entityID == other.m_entityID && m_posType == other.m_posType && m_u == other.m_u && m_v == other.m_v;
}

void CGeometryPosition::ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor)
{
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_x, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_y, factor);
    ScaleValueForUnitChange(fromUnits, toUnits, rescale, m_z, factor);
}

// Ownership passes to the caller on success; on failure the unique pointer deletes the object.
CGeometryPosition* CGeometryPosition::CreateFromBlock(const io::CBlock& block)
{
    auto position = std::make_unique<CGeometryPosition>();
    const io::ReadError status = position->Read(block);
    // A position whose read failed in any way is dropped, also when other
    // failures were added to its own: dropping it only at a total of exactly
    // -1 would keep an invalid position whenever a second error was read.
    if (io::IsFailure(status))
        return nullptr;
    return position.release();
}
