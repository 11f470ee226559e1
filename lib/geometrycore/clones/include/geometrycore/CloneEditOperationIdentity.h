#pragma once
// CCloneEditOperationIdentity: the identity of the duplicates that keep their
// copies inside the source part. Their body is the source body joined with
// N-1 copies of it, so every source face, edge and vertex occurs N times in
// one body: as itself (copy 0) and once in each copy 1 to N-1. The identity
// needs no matching: before copying, each source entity is tagged with its
// rank r among the source IDs of its kind (RecordSerialNumbers); each copy's
// entities are then tagged k x D + r (ApplyToBody on copy k, D the number of
// source entities of the kind); after the copies are joined, every tag
// becomes its final ID by arithmetic: copy 0 gets its source ID back, and
// copy k the ID "start ID of copy k" + "serial number of rank r". So each
// copy owns a block of D consecutive IDs, the same at every regeneration and
// whatever order the kernel lists the entities in.
//
// A tag that names no copy (an entity the layout did not make) gets no ID
// rather than another copy's. When the number of copies changes while the
// source stays the same, the copies that still exist keep their blocks and
// only the new ones take fresh blocks.
//
// Stored as the "OperationIdentity" block: the base keys, "NumClones",
// "StartFaceIDs", "StartEdgeIDs", "StartVertexIDs", "OriginalFaceIDs",
// "OriginalEdgeIDs", "OriginalVertexIDs" (ID lists) and "FaceSerialNums",
// "EdgeSerialNums", "VertexSerialNums" (integer vectors, left out while they
// are 0, 1, ..., D-1, which is also what an absent or mis-sized list reads
// as).
#include <vector>

#include "geometrycore/OperationIdentity.h"

class CCloneEditOperationIdentity : public COperationIdentity {
public:
    explicit CCloneEditOperationIdentity(TarvexRangedIDServerManager* idServer);
    CCloneEditOperationIdentity(const CCloneEditOperationIdentity&) = delete;
    ~CCloneEditOperationIdentity() override;

    // On the source body before any copy is made: its sorted IDs become the
    // source-ID lists and each entity takes its rank as its tag; N = 1.
    void RecordSerialNumbers(IBody* sourceBody);
    // On each copy, in copy order, right after it was placed: tag r becomes
    // k x D + r for the copy's number k = N, and N grows by one.
    void ApplyToBody(IBody* copy);
    using COperationIdentity::ApplyToBody;

    // The final ID of a tag of faces (0), edges (1) or vertices (2);
    // id::invalidID when the lists are inconsistent or the tag names no copy.
    int IDOfTag(int kind, int tag) const;

    int GetNumClones() const { return m_numClones; }
    const std::vector<int>& GetStartIDs(int kind) const;
    const std::vector<int>& GetOriginalIDs(int kind) const;
    const std::vector<int>& GetSerialNumbers(int kind) const;

    // ---- COperationIdentity ----
    CCloneEditOperationIdentity* Clone() const override;
    // The base's fields, N and the nine lists (assertion when the other is
    // not a clone-edit identity).
    void Assign(const MUndoableObject& other) override;
    // The counts (N-1) x D per kind; the body is not looked at.
    void InitializeFromBody(IBody* body) override;
    // Every tag of the joined body becomes its final ID.
    void ApplyNamesAndIDs(IBody* body) override;
    // The base's topology and counts, N and the source and serial lists. The
    // start IDs of the copies that still exist are kept when the other was
    // made from the same source; else they are laid out anew.
    void CopyIdentityFrom(const COperationIdentity& other) override;
    // Same N and the same source-ID lists (the base comparison is not made).
    bool IsEquivalent(const COperationIdentity& other) const override;
    // A new block for every copy from the new server; the map records every
    // copy entity's old and new ID.
    void ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource) override;
    // Source IDs through the map, kept sorted with their serial numbers.
    void MapStoredIDs(const ISolidraIDMap& map) override;
    // Start IDs for the copies that have none yet, from the reserved ranges.
    void RecordTopology(IBody* body) override;
    // Lists of matching sizes, serial numbers a permutation, no ID used
    // twice or negative; then the base check.
    bool IsConsistent(const CGeometryOperation* operation) const override;
    // One run of D IDs per copy and kind.
    void CollectIDRuns(int kind, std::vector<IDRun>& runs) const override;

    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

private:
    std::vector<int>& StartIDs(int kind);
    std::vector<int>& OriginalIDs(int kind);
    std::vector<int>& SerialNumbers(int kind);

    int m_numClones = 0;
    std::vector<int> m_startFaceIDs, m_startEdgeIDs, m_startVertexIDs;
    std::vector<int> m_originalFaceIDs, m_originalEdgeIDs, m_originalVertexIDs;
    std::vector<int> m_faceSerialNums, m_edgeSerialNums, m_vertexSerialNums;
};
