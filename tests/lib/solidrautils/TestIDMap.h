/*
 * Serves tests as a hand-filled ID map: a test writes the public tables directly and the mapping
 * methods read them. Numeric lookups go through Look, which tries the explicit entry first, then a
 * non-zero offset, then the fallback, so an entry overrides a shift. Names and edge splits stand
 * apart: neither the offset nor the fallback affects them.
 */
#pragma once
// A small ID map for tests: explicit old-to-new entries per kind, and for an
// ID it does not hold either the ID itself or id::invalidID.
#include <map>

#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "solidrautils/ISolidraIDMap.h"

class TestIDMap : public ISolidraIDMap {
public:
    enum class Fallback { kIdentity, kInvalid };
    explicit TestIDMap(Fallback fallback = Fallback::kIdentity) : m_fallback(fallback) {}
    // Maps every ID of every kind by adding the offset (no fallback needed).
    static TestIDMap Shift(int offset)
    {
        TestIDMap map;
        // Zero means no shift in Unknown, so Shift(0) is a plain identity map.
        map.m_offset = offset;
        return map;
    }

    std::map<int, int> parts, faces, edges, vertices, operations;
    std::map<AString, AString> partNames, csNames;
    std::map<int, std::vector<int>> edgeSplits;

    // Replaces everything, the fallback and the offset included; other has to be a TestIDMap,
    // since the cast does not check.
    void Assign(const ISolidraIDMap& other) override { *this = static_cast<const TestIDMap&>(other); }
    void Merge(const ISolidraIDMap& other) override {}
    int MapPartID(int id) const override { return Look(parts, id); }
    int MapFaceID(int id) const override { return Look(faces, id); }
    // An edge listed in edgeSplits gets no special treatment here; its pieces come only from
    // GetOneToManyIDs.
    int MapEdgeID(int id) const override { return Look(edges, id); }
    int MapVertexID(int id) const override { return Look(vertices, id); }
    int MapOperationID(int id) const override { return Look(operations, id); }
    int MapEntityID(int id, int kind) const override
    {
        switch (kind) {
        case kFace: return MapFaceID(id);
        case kEdge: return MapEdgeID(id);
        case kVertex: return MapVertexID(id);
        default:
            TAV_ASSERT_TEXT(false, "0");
            return Unknown(id);
        }
    }
    AString MapPartName(const AString& name) const override { return LookName(partNames, name); }
    AString MapCoordinateSystemName(const AString& name) const override { return LookName(csNames, name); }
    bool GetLocalCSTransform(int newPartID, CTransf3D& transform) const override { return false; }
    bool HasOneToManyMap(int kind) const override { return kind == kEdge && !edgeSplits.empty(); }
    bool GetOneToManyIDs(std::vector<int>& ids, int oldEdgeID) const override
    {
        auto it = edgeSplits.find(oldEdgeID);
        if (it == edgeSplits.end())
            return false;
        // Replaces whatever ids held; a miss leaves ids as it was.
        ids = it->second;
        return true;
    }

private:
    int Unknown(int id) const
    {
        // With an offset of 100, an unlisted 7 becomes 107 and the fallback is not consulted.
        if (m_offset)
            return id + m_offset;
        return m_fallback == Fallback::kIdentity ? id : id::invalidID;
    }
    int Look(const std::map<int, int>& table, int id) const
    {
        auto it = table.find(id);
        return it != table.end() ? it->second : Unknown(id);
    }
    static AString LookName(const std::map<AString, AString>& table, const AString& name)
    {
        auto it = table.find(name);
        // An unlisted name comes back unchanged, even when the fallback is kInvalid.
        return it != table.end() ? it->second : name;
    }

    Fallback m_fallback;
    int m_offset = 0;
};
