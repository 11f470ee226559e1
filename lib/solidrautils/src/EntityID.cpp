/*
 * Gives entity IDs their copying, comparison, script arguments, renumbering and block exchange.
 * The base class exchanges the type word and then hands over to ExchangeIDs, which each kind fills
 * with its own keys. Body, face, edge and vertex IDs share one stored number and differ in the map
 * lookup they ask for. Renumbering comes in two forms: RemapIDs takes whatever the map answers,
 * while RemapIDsAfterGeometryIDChange can hold on to an old ID. Body-surface IDs are transient and
 * refuse scripting, renumbering and storage.
 */
#include "solidrautils/EntityID.h"

#include "halvane/DataExchange.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

// ---- CEntityID

bool CEntityID::Accept(IEntityIDHandler& handler)
{
    return handler.HandleEntityID(*this);
}

AString CEntityID::GetTypeName() const
{
    const int type = GetType();
    // The range test comes before the table access, so a code outside 0 to 12 yields the word
    // "Error" instead of an out-of-bounds read.
    return (type >= 0 && type < kNumEntityIDTypes) ? kEntityIDTypeNames[type] : kEntityIDTypeNames[kEntityIDError];
}

int CEntityID::EntityIDTypeFromName(const AString& word)
{
    for (int type = 0; type < kNumEntityIDTypes; ++type) {
        if (kEntityIDTypeNames[type] == word)
            return type;
    }
    // An unknown word gives the same answer as "Base", so callers cannot tell the two apart. The
    // script word "OuterSelection" also ends here, since the table holds "Outer".
    return kEntityIDBase;
}

io::ReadError CEntityID::DoDataExchange(io::CBlock& block, bool reading)
{
    // The class of the object, chosen by whoever created it, fixes the kind:
    // the stored type word is read and not used.
    AString typeWord = GetTypeName();
    io::ReadError status = io::DoDataExchange(block, reading, kEntityIDTypeKey, typeWord);
    // The IDs are exchanged only after the type word succeeded; otherwise they keep their values.
    if (status == io::kNoError)
        status = ExchangeIDs(block, reading);
    RecordError(status);
    return status;
}

// ---- CSingleEntityID

void CSingleEntityID::CopyFrom(const MUndoableObject& other)
{
    const auto* source = dynamic_cast<const CSingleEntityID*>(&other);
    // The cast alone is not enough: a face ID and an edge ID are both CSingleEntityID, and copying
    // between them would give a number the wrong meaning. On a mismatch the old ID stays.
    TAV_ASSERT_TEXT(source && source->GetType() == GetType(), "entityID");
    if (source && source->GetType() == GetType())
        m_id = source->m_id;
}

bool CSingleEntityID::IsEqual(const CEntityID& other) const
{
    if (other.GetType() != GetType())
        return false;
    return static_cast<const CSingleEntityID&>(other).m_id == m_id;
}

void CSingleEntityID::AddScriptArguments(std::vector<ScriptArgInfo>& args) const
{
    args.emplace_back(GetScriptWord(), std::vector<int>{m_id});
}

io::ReadError CSingleEntityID::ExchangeIDs(io::CBlock& block, bool reading)
{
    return io::DoDataExchange(block, reading, GetIDKey(), m_id);
}

void CSingleEntityID::ApplyMappedID(int mapped, bool keepUnmapped)
{
    // With keepUnmapped set, an ID 7 that maps to id::invalidID stays 7; without it, the ID
    // becomes invalid.
    if (!(keepUnmapped && mapped == id::invalidID))
        m_id = mapped;
}

void CBodyEntityID::RemapIDs(const ISolidraIDMap& map)
{
    // Stored unconditionally, so a map made to answer id::invalidID for unknown IDs invalidates
    // this one.
    m_id = map.MapPartID(m_id);
}

void CBodyEntityID::RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped)
{
    ApplyMappedID(map.MapPartID(m_id), keepUnmapped);
}

void CFaceEntityID::RemapIDs(const ISolidraIDMap& map)
{
    m_id = map.MapFaceID(m_id);
}

void CFaceEntityID::RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped)
{
    ApplyMappedID(map.MapFaceID(m_id), keepUnmapped);
}

void CEdgeEntityID::RemapIDs(const ISolidraIDMap& map)
{
    m_id = map.MapEdgeID(m_id);
}

void CEdgeEntityID::RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped)
{
    ApplyMappedID(map.MapEdgeID(m_id), keepUnmapped);
}

void CVertexEntityID::RemapIDs(const ISolidraIDMap& map)
{
    m_id = map.MapVertexID(m_id);
}

void CVertexEntityID::RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped)
{
    ApplyMappedID(map.MapVertexID(m_id), keepUnmapped);
}

// ---- CObjObjEntityID

void CObjObjEntityID::CopyFrom(const MUndoableObject& other)
{
    const auto* source = dynamic_cast<const CObjObjEntityID*>(&other);
    TAV_ASSERT_TEXT(source, "entityID");
    if (!source)
        return;
    m_body1ID = source->m_body1ID;
    m_body2ID = source->m_body2ID;
}

bool CObjObjEntityID::IsEqual(const CEntityID& other) const
{
    if (other.GetType() != kEntityIDObjObj)
        return false;
    const auto& pair = static_cast<const CObjObjEntityID&>(other);
    // Order counts: the pair 3, 5 does not equal 5, 3.
    return pair.m_body1ID == m_body1ID && pair.m_body2ID == m_body2ID;
}

void CObjObjEntityID::AddScriptArguments(std::vector<ScriptArgInfo>& args) const
{
    args.emplace_back(kObjObjScriptWord, std::vector<int>{m_body1ID, m_body2ID});
}

void CObjObjEntityID::RemapIDs(const ISolidraIDMap& map)
{
    m_body1ID = map.MapPartID(m_body1ID);
    m_body2ID = map.MapPartID(m_body2ID);
}

void CObjObjEntityID::RemapIDsAfterGeometryIDChange(const ISolidraIDMap& map, bool keepUnmapped)
{
    // Each body is decided separately, so a pair may end up with one new and one kept ID.
    const int first = map.MapPartID(m_body1ID);
    if (!(keepUnmapped && first == id::invalidID))
        m_body1ID = first;
    const int second = map.MapPartID(m_body2ID);
    if (!(keepUnmapped && second == id::invalidID))
        m_body2ID = second;
}

io::ReadError CObjObjEntityID::ExchangeIDs(io::CBlock& block, bool reading)
{
    io::CReadError status;
    // The second ID is exchanged even when the first one fails; both results go into one status.
    status += io::DoDataExchange(block, reading, kBody1IDKey, m_body1ID);
    status += io::DoDataExchange(block, reading, kBody2IDKey, m_body2ID);
    return status;
}

// ---- CBodySurfaceEntityID

void CBodySurfaceEntityID::CopyFrom(const MUndoableObject& other)
{
    const auto* source = dynamic_cast<const CBodySurfaceEntityID*>(&other);
    TAV_ASSERT_TEXT(source, "entityID");
    if (source)
        m_id = source->m_id;
}

bool CBodySurfaceEntityID::IsEqual(const CEntityID& other) const
{
    if (other.GetType() != kEntityIDBodySurface)
        return false;
    return static_cast<const CBodySurfaceEntityID&>(other).m_id == m_id;
}

void CBodySurfaceEntityID::AddScriptArguments(std::vector<ScriptArgInfo>& args) const
{
    // No argument is appended.
    TAV_ASSERT_TEXT(false, "BodySurfaceEntity is temporary should not be scripting it");
}

void CBodySurfaceEntityID::RemapIDs(const ISolidraIDMap& map)
{
    TAV_ASSERT_TEXT(false, "BodySurfaceEntity is temporary and should not be pasting it as well");
}

io::ReadError CBodySurfaceEntityID::DoDataExchange(io::CBlock& block, bool reading)
{
    // Replaces the whole base exchange, so neither type word nor ID reaches the block, yet the
    // caller gets kNoError.
    TAV_ASSERT_TEXT(false, "BodySurfaceEntity is temporary and should not be written to disk");
    return io::kNoError;
}

// ---- COuterSelectionEntityID

void COuterSelectionEntityID::AddScriptArguments(std::vector<ScriptArgInfo>& args) const
{
    // The word travels with an empty ID array, because this selection names no single entity.
    args.emplace_back(kOuterSelectionScriptWord, std::vector<int>{});
}
