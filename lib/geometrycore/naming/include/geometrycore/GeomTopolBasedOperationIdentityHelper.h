#pragma once
// GeomTopolBasedOperationIdentityHelper: the translation record with which an
// identity numbers the new faces, edges and vertices of its body (those that
// carry no ID) by their normalized serial numbers: the 0-based position of a
// new entity among the new entities of its kind in the body's order. Each
// serial number keeps its ID and a descriptor of the entity (a position for
// vertices), so that
// - the same entities get the same IDs on every evaluation (stamping), and
// - when the kernel lists them in another order (a newer kernel version, or
//   a model stored by an older one), each new entity is matched by position
//   and descriptor to the entry it was before and keeps that entry's ID
//   (ReapplyToNewBody, TranslateFrom).
// Stored as the sub-block "GeomTopolBasedOperationIdentityHelper" of its
// identity's block: "NewFaces", "NewEdges", "NewVertices", one entry block
// per serial number.
//
// Inconsistencies raise assertions and the work goes on; matching that is
// ambiguous leaves the kind concerned as it was.
#include <array>
#include <functional>
#include <map>

#include "geometrycore/GeometryTopologyDescriptors.h"
#include "geometrycore/OperationIdentityTranslationHelper.h"
#include "halvane/Ids.h"

class CGeometryOperation;
class ISolidraIDMap;
class TarvexRangedIDServerManager;

class GeomTopolBasedOperationIdentityHelper : public OperationIdentityTranslationHelper {
public:
    struct FaceEntry {
        int id = id::invalidID;
        FaceGeometryTopology descriptor;
    };
    struct EdgeEntry {
        int id = id::invalidID;
        EdgeGeometryTopology descriptor;
    };
    struct VertexEntry {
        int id = id::invalidID;
        CPos3D position{0.0, 0.0, 0.0};
    };
    using FaceMap = std::map<int, FaceEntry>;
    using EdgeMap = std::map<int, EdgeEntry>;
    using VertexMap = std::map<int, VertexEntry>;

    // Failure bits of TranslateAll.
    enum TranslationFailure { kFacesFailed = 1, kEdgesFailed = 2, kVerticesFailed = 4 };
    // Factor of the modelling tolerance when entities are matched after a change.
    static constexpr double kMatchFactor = 2.0;
    // Catalog-7 message posted when a re-evaluated body's IDs cannot be carried over.
    static constexpr int kMessageNotReapplied = 257;

    GeomTopolBasedOperationIdentityHelper() = default;
    GeomTopolBasedOperationIdentityHelper(const GeomTopolBasedOperationIdentityHelper&) = default;
    GeomTopolBasedOperationIdentityHelper& operator=(const GeomTopolBasedOperationIdentityHelper&) = default;
    ~GeomTopolBasedOperationIdentityHelper() override = default;

    // Takes copies of the other's three maps.
    void Assign(const GeomTopolBasedOperationIdentityHelper& other);

    // ---- numbering ----
    // Replaces the entries by the body's new entities: serial k gets first ID
    // + k and the entity's descriptor.
    void RecordNewEntities(const IBody* body, int numNewFaces, long firstFaceID, int numNewEdges, long firstEdgeID,
                           int numNewVertices, long firstVertexID);
    // Gives the body's new entities the IDs of their serial numbers; with
    // `refresh` the entries' descriptors are taken again from the body.
    void StampNewIDs(IBody* body, int numNewFaces, int numNewEdges, int numNewVertices, bool refresh,
                     const std::function<void()>& beforeChange = {});
    // Entries k -> first ID + k with empty descriptors (an identity stored
    // without its record); the maps must be empty before.
    void InitFromStartIDs(int numNewFaces, long firstFaceID, int numNewEdges, long firstEdgeID, int numNewVertices,
                          long firstVertexID);
    // Every stored ID through the map; serial numbers and descriptors stay.
    void MapStoredIDs(const ISolidraIDMap& map);
    // Whether the stored IDs are valid and distinct over all three kinds and
    // agree with the entities of the operation's body in the main instance
    // that carry them (descriptors alike within 1e-6).
    bool VerifyIDs(const CGeometryOperation* operation) const;

    // After the body was recorded anew because its topology changed: each
    // entry that matches exactly one entry of the previous record, being the
    // only one to match that entry, takes its ID. New entities that are still
    // the entities they were keep their IDs; the others keep the fresh IDs of
    // the recording. Matching uses `tolerance` times the matching factor.
    void CarryOverMatchedIDs(const GeomTopolBasedOperationIdentityHelper& previous, const IBody* body,
                             double tolerance);

    // Paste and import: the identity's reserved ranges (first IDs and counts
    // of faces, edges, vertices, as they were before the identity took new
    // ranges) are mapped by the identity; every entry whose ID lies outside
    // them (carried over from an earlier recording) gets a new ID of its own
    // in the map.
    void ReassignIDsOutsideRanges(const std::array<long, 3>& starts, const std::array<int, 3>& counts,
                                  ISolidraIDMap& map, TarvexRangedIDServerManager& idSource) const;

    // ---- matching ----
    // Re-matches the entries against a rebuilt body of the same topology.
    // The kinds that cannot be matched keep their previous entries, and
    // message 257 is posted.
    void ReapplyToNewBody(IBody* body, INativeKernel* kernel);
    // Takes the IDs of an older record of the same operation; true when every
    // kind was translated (kinds that failed may be partly changed).
    bool TranslateFrom(const OperationIdentityTranslationHelper& legacy, IBody* body, INativeKernel* kernel);
    // Matches the entries, their descriptors refreshed from the body, to the
    // legacy maps; 0 when all three kinds were translated, else the failure
    // bits (7: nothing was attempted or the faces could not be refreshed; 6:
    // the edges could not be refreshed; 4: the vertices could not).
    int TranslateAll(const FaceMap& legacyFaces, const EdgeMap& legacyEdges, const VertexMap& legacyVertices,
                     IBody* body, INativeKernel* kernel);
    bool TranslateFaces(const FaceMap& legacy, IBody* body, INativeKernel* kernel);
    bool TranslateEdges(const EdgeMap& legacy, IBody* body, INativeKernel* kernel);
    bool TranslateVertices(const VertexMap& legacy, IBody* body, INativeKernel* kernel);

    // ---- mapping a whole body by levels ----
    // IDs given to the entities of a body, keyed by the entity's position in
    // the body's list of its kind.
    using PositionIDMap = std::map<int, int>;
    // Levels of strictness: 1 descriptors equal (edges: vertices in order),
    // 2 alike (edges: vertices in any order, vertices: within their own
    // tolerance), 4 alike within 50 rather than 2 times the tolerance.
    enum Level { kLevelEqual = 1, kLevelAlike = 2, kLevelLoose = 4 };
    static constexpr double kLooseMatchFactor = 50.0;

    // Gives every face, edge and vertex of the body an ID from this record's
    // entries (not only the body's new entities): each kind's entities are
    // tried against the entries at levels 1, 2 and 4 in turn, every entry is
    // given to one entity at most, and an entity that matches no entry at a
    // level takes its own ID if it has one. An entity still without an ID
    // after level 4 is mapped to id::invalidID and makes the answer false;
    // entities still waiting when no entry is left are left out of the maps
    // (with no entry of a kind, none of its entities is mapped). Edges are
    // described with the IDs their faces were mapped to. The record is not
    // changed. False without a body.
    bool BuildIDMapsByLevels(PositionIDMap& faces, PositionIDMap& edges, PositionIDMap& vertices, const IBody* body,
                             const INativeKernel* kernel) const;
    // The ID of the first candidate (in serial order) that matches the
    // entity at the level, which leaves the candidates; id::invalidID when
    // none matches.
    static int FindFaceIDByLevel(const IFace& face, const INativeKernel* kernel, int level, FaceMap& candidates);
    static int FindEdgeIDByLevel(const IEdge& edge, const FaceIDTranslation& faceIDs, const INativeKernel* kernel,
                                 int level, EdgeMap& candidates);
    static int FindVertexIDByLevel(const IVertex& vertex, const INativeKernel* kernel, int level,
                                   VertexMap& candidates);

    // ---- OperationIdentityTranslationHelper ----
    io::ReadError Read(const io::CBlock& block) override;
    int GetKind() const override { return kGeomTopolBased; }
    bool Translate(const OperationIdentityTranslationHelper& legacy, IBody* body, INativeKernel* kernel) override
    {
        return TranslateFrom(legacy, body, kernel);
    }
    bool Write(io::CBlock& block) const override;

    const FaceMap& GetNewFaceIDs() const { return m_newFaceIDs; }
    const EdgeMap& GetNewEdgeIDs() const { return m_newEdgeIDs; }
    const VertexMap& GetNewVertexIDs() const { return m_newVertexIDs; }

private:
    FaceMap m_newFaceIDs;
    EdgeMap m_newEdgeIDs;
    VertexMap m_newVertexIDs;
};
