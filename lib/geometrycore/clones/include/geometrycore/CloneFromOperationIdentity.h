#pragma once
// CCloneFromOperationIdentity: the identity of every From operation that
// makes a new part from a copy of a source part's body (clone, mirror, the
// copies along a line and around an axis). The copy arrives with the IDs of
// the source's faces, edges and vertices; the identity gives every one of
// them a new ID of its own and keeps, per kind, the map from source ID to
// clone ID, so that on every regeneration each copied entity is found by its
// source ID and keeps its clone ID for as long as the source entity keeps its
// own, whatever order the kernel gives. The maps also go to the duplicate
// commands as the old-to-new ID map.
//
// On the first evaluation the clone IDs are consecutive from the reserved
// first IDs in the copy's order. Every entity of the copy is the identity's,
// whether it carries a kernel name or not, so that the numbering stays within
// the reserved ranges. Entities the maps cannot tell apart (two carrying one
// source ID, or one without a source ID) or do not know take the reserved IDs
// no map entry gives, in the copy's order, and beyond those fresh IDs: a clone
// entity never keeps its source's ID, and no two clone entities share one.
//
// Equivalent to another clone identity when the base identity is and the
// sets of source IDs are the same: a source that gained, lost or renumbered
// entities is recorded anew from new ranges.
//
// Stored as the "OperationIdentity" block: the base keys, the map holder's
// block "CloneFromOperationIdentityHelper", then the ID lists
// "OriginalFaceIDs", "OriginalEdgeIDs", "OriginalVertexIDs". The oldest form,
// without the map holder, lists the source IDs in numbering order as
// "OldFaceIDs", "OldEdgeIDs", "OldVertexIDs"; the maps are rebuilt from them
// and the start IDs (message 92 of catalog 7 when a list is missing).
#include <map>
#include <set>

#include "geometrycore/CloneFromOperationIdentityHelper.h"
#include "geometrycore/OperationIdentity.h"

class CCloneFromOperationIdentity : public COperationIdentity {
public:
    // Catalog-7 message posted when an identity of the oldest form lacks a list of source IDs.
    static constexpr int kMessageSourceIDsMissing = 92;

    explicit CCloneFromOperationIdentity(TarvexRangedIDServerManager* idServer);
    CCloneFromOperationIdentity(const CCloneFromOperationIdentity&) = delete;
    ~CCloneFromOperationIdentity() override;

    // Copies of the source-to-clone maps (faces, edges, vertices).
    void MapFaceIDs(std::map<int, int>& map) const { map = m_maps.Map(0); }
    void MapEdgeIDs(std::map<int, int>& map) const { map = m_maps.Map(1); }
    void MapVertexIDs(std::map<int, int>& map) const { map = m_maps.Map(2); }
    // The source IDs of faces (0), edges (1) or vertices (2).
    const std::set<int>& GetOriginalIDs(int kind) const;

    // ---- COperationIdentity ----
    CCloneFromOperationIdentity* Clone() const override;
    // The base's fields, the maps and the source-ID sets (assertion "opID"
    // when the other is not a clone-from identity).
    void Assign(const MUndoableObject& other) override;
    // The base description, then the source IDs of the copy's entities.
    void ApplyAfterEvaluation(IBody* body) override;
    // Counts every entity of the copy, whatever name or ID it carries.
    void InitializeFromBody(IBody* body) override;
    // The body ID, then every entity's clone ID by its source ID.
    void ApplyNamesAndIDs(IBody* body) override;
    // The base's topology and counts, and the source-ID sets (not the maps).
    void CopyIdentityFrom(const COperationIdentity& other) override;
    bool IsEquivalent(const COperationIdentity& other) const override;
    // The source-ID sets and both sides of the maps through the ID map.
    void MapStoredIDs(const ISolidraIDMap& map) override;
    // The maps from the copy's entities: the k-th entity's source ID to the
    // kind's first reserved ID + k.
    void RecordTopology(IBody* body) override;
    CloneFromOperationIdentityHelper* GetTranslationHelper() override { return &m_maps; }
    bool TranslateFromRecord(const OperationIdentityTranslationHelper& legacy, IBody* body,
                             INativeKernel* kernel) override;
    const CloneFromOperationIdentityHelper* GetTranslationHelperConst() const override { return &m_maps; }
    // Sets as large as the maps, every source and clone ID used once and
    // none negative; then the base check.
    bool IsConsistent(const CGeometryOperation* operation) const override;
    bool IsPrimitiveIdentity() const override { return true; }
    // The base's runs and every clone ID outside them.
    void CollectIDRuns(int kind, std::vector<IDRun>& runs) const override;

    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

private:
    std::set<int>& OriginalIDs(int kind);

    CloneFromOperationIdentityHelper m_maps;
    std::set<int> m_originalFaceIDs;
    std::set<int> m_originalEdgeIDs;
    std::set<int> m_originalVertexIDs;
};
