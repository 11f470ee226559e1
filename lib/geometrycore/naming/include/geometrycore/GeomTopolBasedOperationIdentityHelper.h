#pragma once
// GeomTopolBasedOperationIdentityHelper: the record with which an identity
// numbers the new faces, edges and vertices of its body by their normalized
// serial numbers (the 0-based position of a new entity, one without an ID,
// among the new entities of its kind in the body's order). Each serial number
// keeps its ID and a descriptor of the entity (a position for vertices), so
// that the same entities get the same IDs on every evaluation. Stored as the
// sub-block "GeomTopolBasedOperationIdentityHelper" of its identity's block.
//
// Matching of entities whose order changed, and the translation of records
// of models stored by older versions, are not done yet: ReapplyToNewBody
// keeps the entries as they are and Translate answers false.
#include <map>

#include "geometrycore/GeometryTopologyDescriptors.h"
#include "geometrycore/OperationIdentityTranslationHelper.h"
#include "halvane/Ids.h"

class CGeometryOperation;
class ISolidraIDMap;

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

    GeomTopolBasedOperationIdentityHelper() = default;
    GeomTopolBasedOperationIdentityHelper(const GeomTopolBasedOperationIdentityHelper&) = default;
    GeomTopolBasedOperationIdentityHelper& operator=(const GeomTopolBasedOperationIdentityHelper&) = default;
    ~GeomTopolBasedOperationIdentityHelper() override = default;

    // Takes copies of the other's three maps.
    void Assign(const GeomTopolBasedOperationIdentityHelper& other);

    // Replaces the entries by the body's new entities: serial k gets first ID
    // + k and the entity's descriptor.
    void RecordNewEntities(const IBody* body, int numNewFaces, long firstFaceID, int numNewEdges, long firstEdgeID,
                           int numNewVertices, long firstVertexID);
    // Gives the body's new entities the IDs of their serial numbers; with
    // `refresh` the entries' descriptors are taken again from the body.
    void StampNewIDs(IBody* body, int numNewFaces, int numNewEdges, int numNewVertices, bool refresh);
    // Entries k -> first ID + k with empty descriptors (an identity stored
    // without its record).
    void InitFromStartIDs(int numNewFaces, long firstFaceID, int numNewEdges, long firstEdgeID, int numNewVertices,
                          long firstVertexID);
    // Every stored ID through the map; serial numbers and descriptors stay.
    void MapStoredIDs(const ISolidraIDMap& map);
    // Whether the stored IDs are valid and distinct over all three kinds and
    // agree with the entities of the operation's body in the main instance
    // that carry them.
    bool VerifyIDs(const CGeometryOperation* operation) const;
    // Re-applies the entries to a rebuilt body of the same topology. The
    // entries stay as they are (their serial numbering is stamped next).
    void ReapplyToNewBody(IBody* body, INativeKernel* kernel);

    // ---- OperationIdentityTranslationHelper ----
    io::ReadError Read(const io::CBlock& block) override;
    int GetKind() const override { return kGeomTopolBased; }
    bool Translate(const OperationIdentityTranslationHelper& legacy, IBody* body, INativeKernel* kernel) override;
    bool Write(io::CBlock& block) const override;

    const FaceMap& GetNewFaceIDs() const { return m_newFaceIDs; }
    const EdgeMap& GetNewEdgeIDs() const { return m_newEdgeIDs; }
    const VertexMap& GetNewVertexIDs() const { return m_newVertexIDs; }

private:
    FaceMap m_newFaceIDs;
    EdgeMap m_newEdgeIDs;
    VertexMap m_newVertexIDs;
};
