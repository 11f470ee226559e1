#pragma once
// COperationIdentity: the record that gives the faces, edges and vertices of
// one operation's body their stable IDs and keeps them when the operation is
// evaluated again. Named entities take their IDs from the name maps; every
// other entity the operation made ("unnamed") takes the start ID of its
// kind's range plus its position among the unnamed entities of that kind, in
// the body's order. Entities that come with an ID keep it. Stored as the
// block "OperationIdentity".
#include <map>
#include <set>
#include <vector>

#include "geomkernel/BodyTopology.h"
#include "halvane/AString.h"
#include "halvane/StreamioBlockObject.h"
#include "halvane/UndoableObject.h"

class CGeometryOperation;
class OperationIdentityTranslationHelper;
class IBody;
class INativeKernel;
class ISolidraIDMap;
class TarvexRangedIDServerManager;
class IUndoManager;

class COperationIdentity : public MUndoableObject, public io::CStreamio_block_object {
public:
    static constexpr int invalidCount = -1;
    using NameMap = std::map<AString, long>;

    explicit COperationIdentity(TarvexRangedIDServerManager* idServer);
    COperationIdentity(const COperationIdentity& other);
    COperationIdentity& operator=(const COperationIdentity&) = delete;
    ~COperationIdentity() override = default;

    // ---- undo ----
    COperationIdentity* Clone() const override { return new COperationIdentity(*this); }
    void CopyFrom(const MUndoableObject& other) override { Assign(other); }
    // Copies everything, the ID server included.
    virtual void Assign(const MUndoableObject& other);

    // ---- description and stamping ----
    virtual void ApplyAfterEvaluation(IBody* body);
    virtual void InitializeFromBody(IBody* body);
    virtual void StampNewIDs(IBody* body, bool isMainInstance) { ApplyNamesAndIDs(body); }
    virtual void ApplyNamesAndIDs(IBody* body);
    // Takes the other's topology and counts, and its name sets when their sizes differ.
    virtual void CopyIdentityFrom(const COperationIdentity& other);
    virtual void TakeMaps(const COperationIdentity& other);
    virtual bool IsEquivalent(const COperationIdentity& other) const;
    // Whether the stored counts of new entities are ones a body can have:
    // false for damaged data read from outside (a count of millions, or one
    // beyond the body's own where the identity keeps the body's topology).
    virtual bool HasPlausibleCounts() const
    {
        constexpr int kMost = 1 << 22;
        return m_numOfUnnamedFaces <= kMost && m_numOfUnnamedEdges <= kMost && m_numOfUnnamedVertices <= kMost;
    }
    virtual void GetFaceNames(std::set<AString>& names) const { names.clear(); }
    virtual void GetEdgeNames(std::set<AString>& names) const { names.clear(); }
    virtual void GetVertexNames(std::set<AString>& names) const { names.clear(); }
    virtual void ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource);
    virtual void MapStoredIDs(const ISolidraIDMap& map) {}
    virtual void RecordTopology(IBody* body) {}
    // Called on the stored identity with the fresh one of an evaluation (and
    // the other way round when the fresh one is kept instead): the identity
    // may take over what the fresh one gathered while the body was made.
    virtual void MergeHook(COperationIdentity& other) {}
    // Re-applies the stored IDs to a rebuilt body of a model stored by an
    // older kernel version (identities numbered by topology).
    virtual void ReapplyToNewBody(IBody* body, INativeKernel* kernel, bool kernelUpgrade) {}
    virtual bool IsConsistent(const CGeometryOperation* operation) const;
    virtual bool IsPrimitiveIdentity() const { return false; }
    // The object that translates the identity of a model stored by an older
    // version: the record of the identities numbered by topology, the
    // source-to-clone maps of the clone identities; the plain identity has
    // none (assertion "0", null).
    virtual OperationIdentityTranslationHelper* GetTranslationHelper();
    // Renumbers the body through the identity's translation record from the
    // record read for it from an older model; false when the identity keeps
    // no such record (only the topology-based identities, a covered
    // polyline's and the clone identities do) or nothing was translated.
    virtual bool TranslateFromRecord(const OperationIdentityTranslationHelper& legacy, IBody* body,
                                     INativeKernel* kernel)
    {
        return false;
    }
    virtual const OperationIdentityTranslationHelper* GetTranslationHelperConst() const;
    // Same topology, unnamed edge and vertex counts and primitive-ness, but
    // other unnamed face counts.
    virtual bool DiffersOnlyInUnnamedFaces(const COperationIdentity& other) const;
    // The identity a translation works on (this one; an identity that holds
    // an older identity to convert answers that one).
    virtual COperationIdentity* GetIdentityForTranslation() { return this; }
    // One run of consecutive IDs: the first and how many.
    struct IDRun {
        long first;
        long count;
    };
    // The IDs the identity gives to faces (kind 0), edges (1) or vertices
    // (2): a run of one per named ID, then the run of the unnamed entities.
    // IDs not given yet (id::invalidID, empty runs) are left out.
    virtual void CollectIDRuns(int kind, std::vector<IDRun>& runs) const;

    // ---- non-virtual ----
    // First reservation: body (primitives), named faces, edges, vertices,
    // unnamed faces, edges, vertices, in that order.
    void AllocateIDs();
    // New IDs for named entries without one, new unnamed ranges.
    void ReissueRanges();
    // Whether the identity has unnamed entities of the kind (0 faces, 1
    // edges, 2 vertices) but no first ID for them (a damaged stored block).
    bool LacksUnnamedStart(int kind) const;
    // Fresh IDs of the identity's server for the named and unnamed entities
    // of the kind: the repair of stored IDs that another entity uses.
    void RenumberKind(int kind);
    // New unnamed ranges on another server (secondary instances).
    void ReserveUnnamedRanges(TarvexRangedIDServerManager& server);
    // Stamps the body's IDs; with an undo manager, the identity's state is
    // kept for undo before a stored descriptor the body refreshes changes.
    void ApplyToBody(IBody* body, bool isMainInstance, IUndoManager* undo = nullptr);
    // Stamps IDs that no longer fit the body (its topology changed and they
    // could not be kept, which the caller reports): each goes as far as it
    // goes, the mismatch being known rather than a fault.
    void ApplyToChangedBody(IBody* body, bool isMainInstance);
    static void ClearNames(IBody* body);
    void StampBodyID(IBody* body) const;
    void StampFaceIDs(IBody* body) const;
    void StampEdgeIDs(IBody* body) const;
    void StampVertexIDs(IBody* body) const;
    long GetFaceIDByName(const AString& name) const;
    long GetEdgeIDByName(const AString& name) const;
    long GetVertexIDByName(const AString& name) const;
    bool AssertValidity(bool evaluated) const;

    const CBodyTopology& GetTopology() const { return m_topology; }
    long GetBodyID() const { return m_bodyID; }
    long GetStartUnnamedFaceID() const { return m_startUnnamedFaceID; }
    long GetStartUnnamedEdgeID() const { return m_startUnnamedEdgeID; }
    long GetStartUnnamedVertexID() const { return m_startUnnamedVertexID; }
    int GetNumOfUnnamedFaces() const { return m_numOfUnnamedFaces; }
    int GetNumOfUnnamedEdges() const { return m_numOfUnnamedEdges; }
    int GetNumOfUnnamedVertices() const { return m_numOfUnnamedVertices; }
    size_t GetMaximumNumOfNamedFaces() const { return m_faceNameToIDMap.size(); }
    size_t GetMaximumNumOfNamedEdges() const { return m_edgeNameToIDMap.size(); }
    size_t GetMaximumNumOfNamedVertices() const { return m_vertexNameToIDMap.size(); }
    TarvexRangedIDServerManager* GetIDServer() const { return m_idServer; }

    // ---- block ----
    AString GetBlockName() const override { return L"OperationIdentity"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

protected:
    // Called by a stamping before its first change of a stored descriptor:
    // the change is undone with the command that made it.
    void BeforeDescriptorChange();
    TarvexRangedIDServerManager* m_idServer;
    CBodyTopology m_topology;
    long m_bodyID = -1;
    long m_startUnnamedFaceID = -1;
    long m_startUnnamedEdgeID = -1;
    long m_startUnnamedVertexID = -1;
    NameMap m_faceNameToIDMap;
    NameMap m_edgeNameToIDMap;
    NameMap m_vertexNameToIDMap;
    int m_numOfUnnamedFaces = invalidCount;
    int m_numOfUnnamedEdges = invalidCount;
    int m_numOfUnnamedVertices = invalidCount;

private:
    // The undo manager of the stamping under way (null: none, or kept already).
    IUndoManager* m_stampUndo = nullptr;
    // Set while ApplyToChangedBody stamps: counts may disagree.
    bool m_stampingChangedBody = false;
};

// Takes `count` consecutive IDs from the server; `first` is the first of
// them, or id::invalidID when the count is 0 or less.
void ReserveIDs(int count, TarvexRangedIDServerManager& server, long& first);
// The eight topology counts of a body (all 0 for none).
CBodyTopology TopologyOf(const IBody* body);
