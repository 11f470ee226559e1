#pragma once
// CGeometryPosition: a point given either absolutely, by three Values, or
// relative to a face, edge or vertex of the model (a face centre, a point on
// an edge, a vertex ...). Stored as the block "GeometryPosition".
#include "halvane/AString.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/Value.h"

class ISolidraIDMap;

class CGeometryPosition : public io::CStreamio_block_object {
public:
    // Position types; stored by word.
    enum PositionType {
        kFaceCenter = 0,
        kEdgeCenter = 1,
        kOnVertex = 2,
        kOnEdge = 3,
        kOnFace = 4,
        kAbsolutePosition = 5,
        kArcCenter = 6,
        kDummyPosition = 7 // not set
    };

    CGeometryPosition();
    CGeometryPosition(const CGeometryPosition& other) = default;
    CGeometryPosition& operator=(const CGeometryPosition& other);
    ~CGeometryPosition() override = default;

    AString GetBlockName() const override { return L"GeometryPosition"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    // The entity through ISolidraIDMap::MapEntityID with the entity kind of
    // the position type; absolute and unknown positions are left alone.
    virtual void RemapIDs(const ISolidraIDMap& map);

    // Attaches the position to an entity (X, Y and Z are left as they are).
    void SetAttached(int entityID, int positionType, double u, double v);
    // An absolute position (the entity, U and V are left as they are).
    void SetAbsolute(const Value& x, const Value& y, const Value& z);
    // Reports the assertions of an attached position without entity or type
    // (expectSet true) or of one that has them (false). Always true.
    bool AssertValidity(bool expectSet) const;

    // Equal attachment and, for absolute positions, equal X, Y, Z; for attached
    // ones equal entity, type, U and V (compared exactly).
    bool operator==(const CGeometryPosition& other) const;
    bool operator!=(const CGeometryPosition& other) const { return !(*this == other); }

    // The unit-change rule of the parameter records on X, Y and Z.
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor);

    // A new position read from the block, or null when the read failed; the
    // caller owns it.
    static CGeometryPosition* CreateFromBlock(const io::CBlock& block);

    // Sets the type from its stored word (exact comparison, types 0 to 6);
    // -1, with the type unchanged, for any other word.
    io::ReadError SetPositionTypeByName(const AString& word);
    static AString PositionTypeName(int positionType);

    bool IsAttachedToEntity() const { return m_isAttachedToEntity; }
    int GetEntityID() const { return m_entityID; }
    int GetPositionType() const { return m_posType; }
    double GetU() const { return m_u; }
    double GetV() const { return m_v; }
    const Value& GetX() const { return m_x; }
    const Value& GetY() const { return m_y; }
    const Value& GetZ() const { return m_z; }

private:
    bool m_isAttachedToEntity = false;
    Value m_x;
    Value m_y;
    Value m_z;
    int m_entityID;
    int m_posType = kDummyPosition;
    double m_u = 0;
    double m_v = 0;
};
