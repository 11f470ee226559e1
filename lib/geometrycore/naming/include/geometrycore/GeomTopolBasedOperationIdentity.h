#pragma once
// GeomTopolBasedOperationIdentity: the identity of the operations whose body
// has new faces, edges and vertices that the kernel does not name (booleans,
// blends, local operations and the like). Beyond the plain identity's
// reserved ranges and counts, it keeps one translation record
// (GeomTopolBasedOperationIdentityHelper) that numbers the new entities by
// their normalized serial numbers and describes each, so that after a
// re-evaluation or the loading of an older model every new entity can be
// matched to the entity it was before and keep that entity's ID. Entities of
// this family are identified by serial number alone: the name maps are not
// applied to the body.
//
// When the topology of the body changes, the new entities are recorded again
// with freshly reserved IDs, except that an entity that is still the entity it
// was (its descriptor matches one previous entry and no other entity matches
// that entry) keeps its ID.
//
// Stored as the "OperationIdentity" block with the base keys followed by the
// sub-block "GeomTopolBasedOperationIdentityHelper"; a block without it (a
// model stored before records existed) fills the record from the start IDs
// and counts, with empty descriptors that the next stamping with refresh
// fills in. Counts beyond the stored topology's (or beyond
// kMaxRecordedEntities in all) are damaged data: the read fails and no record
// is made from them.
#include "geometrycore/GeomTopolBasedOperationIdentityHelper.h"
#include "geometrycore/OperationIdentity.h"

class GeomTopolBasedOperationIdentity : public COperationIdentity {
public:
    explicit GeomTopolBasedOperationIdentity(TarvexRangedIDServerManager* idServer);
    GeomTopolBasedOperationIdentity(const GeomTopolBasedOperationIdentity& other);
    ~GeomTopolBasedOperationIdentity() override;

    GeomTopolBasedOperationIdentity* Clone() const override;
    // The base's fields, then the record's maps when the other identity is
    // topology-based too (assertion "opID" otherwise).
    void Assign(const MUndoableObject& other) override;
    // The body ID for primitive identities, then the record's serial numbering;
    // `refresh` (the evaluation runs in the main instance) renews the descriptors.
    void StampNewIDs(IBody* body, bool refresh) override;
    void MapStoredIDs(const ISolidraIDMap& map) override;
    // Records the body's new entities with the reserved ranges; entities that
    // match an entry of the previous recording keep its ID.
    void RecordTopology(IBody* body) override;
    // New ranges, and a new ID for every entry outside them.
    void ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource) override;
    // Re-matches the record against the body when `rematch` is set.
    void ReapplyToNewBody(IBody* body, INativeKernel* kernel, bool rematch) override;
    // The record's check of its IDs against the operation's body.
    bool IsConsistent(const CGeometryOperation* operation) const override;
    GeomTopolBasedOperationIdentityHelper* GetTranslationHelper() override { return &m_translationHelper; }
    bool TranslateFromRecord(const OperationIdentityTranslationHelper& legacy, IBody* body,
                             INativeKernel* kernel) override;
    const GeomTopolBasedOperationIdentityHelper* GetTranslationHelperConst() const override
    {
        return &m_translationHelper;
    }

    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    bool HasPlausibleCounts() const override { return CountsFitTopology(); }

    // The most entities a record is filled with from stored counts alone.
    static constexpr long kMaxRecordedEntities = 1L << 22;

protected:
    // Whether the stored counts of new entities fit the stored body topology
    // (and a sane size), so that a record may be made from them.
    bool CountsFitTopology() const;

    GeomTopolBasedOperationIdentityHelper m_translationHelper;
};
