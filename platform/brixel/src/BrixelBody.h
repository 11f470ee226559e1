#pragma once
// The kernel's body object: a stable heap object whose content (BodyState)
// the kernel's operations and its journal replace, so that callers keep the
// same IBody pointer through changes, undo and redo.
//
// Life: the object counts references: its owner's (given up with
// ReleaseBody), those of the entity handles on it and those of the journals
// that recorded it. DetachBody only empties the body (the journal can bring
// the content back).
#include <memory>

#include "BodyState.h"
#include "KernelJournal.h"
#include "brixel/IBody.h"

namespace brixel {

class CBrixelBody final : public IEditableBody {
public:
    // A new body holding the shape, with every entity ID invalid. It belongs
    // to `home` (whose open transaction records its creation).
    static CBrixelBody* Create(const JournalPtr& home, const TopoDS_Shape& shape);
    // A new body with the given content.
    static CBrixelBody* Create(const JournalPtr& home, const BodyState& state);

    // The kernel's body behind an interface pointer; null when it is none.
    static CBrixelBody* From(IBody* body) { return dynamic_cast<CBrixelBody*>(body); }
    static const CBrixelBody* From(const IBody* body) { return dynamic_cast<const CBrixelBody*>(body); }
    // The same, but null also when the body is gone or holds no shape.
    static CBrixelBody* LiveFrom(IBody* body)
    {
        CBrixelBody* b = From(body);
        return (b && b->IsAlive() && !b->Shape().IsNull()) ? b : nullptr;
    }

    void AddRef() { ++m_refs; }
    void ReleaseRef();

    const BodyState& State() const { return m_state; }
    const BodyTopology& Topology() const;
    const TopoDS_Shape& Shape() const { return m_state.shape; }
    // The current state's link in the body's lineage (never null).
    const LineagePtr& Lineage() const { return m_state.lineage; }
    bool IsAlive() const override { return m_state.alive; }

    // The journal's road: sets the content without recording anything.
    void RestoreState(const BodyState& state);

    // Records the state before a change in the journals concerned: the
    // calling kernel's and the body's home kernel's.
    void Touch(KernelJournal* caller);
    // The kernel that last worked on the body (where entity-level changes are recorded).
    void SetHome(const JournalPtr& home) { m_home = home; }
    JournalPtr Home() const { return m_home.lock(); }

    // Replaces the shape and the entity attributes (sized to the new
    // topology); the body's own attributes stay. `successors` tells what
    // each entity of the state before became (null: not known; handles then
    // find their entities by shape). Call Touch first.
    void SetShape(const TopoDS_Shape& shape, TopologyPtr topology, const EntityAttributes attributes[kNumEntityKinds],
                  EntitySuccessors* successors);
    // Marks the body detached (empty). Call Touch first.
    void Kill();

    // Entity attributes by kind and position (changes are recorded in the home journal).
    id::ID EntityID(int kind, int index) const;
    void SetEntityID(int kind, int index, id::ID id);
    bool EntityName(int kind, int index, AString& name) const;
    void SetEntityName(int kind, int index, const AString& name);
    void ClearEntityName(int kind, int index);

    // ---- IBody ----
    int GetKind() const override;
    id::ID GetID() const override { return m_state.id; }
    void SetID(id::ID id) override;
    AString GetName() const override { return m_state.name; }
    void SetName(const AString& name) override;
    void GetColor(int& red, int& green, int& blue) const override;
    void SetColor(int red, int green, int blue) override;
    int GetDisplayFlags() const override { return m_state.displayFlags; }
    void SetDisplayFlags(int flags) override;
    int GetBodyValue() const override { return 0; }
    int GetErrorKind() const override;
    void GetTopologyCounts(int& lumps, int& wires, int& shells, int& faces, int& loops, int& edges, int& coedges,
                           int& vertices) const override;
    int GetFaces(std::vector<IEditableFace*>& faces) const override;
    int GetEdges(std::vector<IEditableEdge*>& edges) const override;
    int GetVertices(std::vector<IEditableVertex*>& vertices) const override;
    int GetFacesWithoutID(std::vector<IEditableFace*>& faces) const override;
    int GetEdgesWithoutID(std::vector<IEditableEdge*>& edges) const override;
    int GetVerticesWithoutID(std::vector<IEditableVertex*>& vertices) const override;
    unsigned long long GetStateStamp() const override { return m_state.alive ? Topology().Serial() : 0; }
    int GetNumFaces() const override { return Topology().Count(kFaceKind); }
    int GetNumEdges() const override { return Topology().Count(kEdgeKind); }
    int GetNumVertices() const override { return Topology().Count(kVertexKind); }
    bool FailsWireCheck() const override;
    bool HasEntityNames() const override;
    void CountBareEntities(int& faces, int& edges, int& vertices) const override;
    void GetEntityIDs(IBody::EntityKind kind, std::vector<id::ID>& ids,
                      std::vector<std::pair<int, AString>>& names) const override;
    void SetEntityIDs(IBody::EntityKind kind, const std::vector<id::ID>& ids) override;
    bool GetBoundingBox(CPos3D& low, CPos3D& high, bool exact) const override;
    double GetVolume() const override;
    double GetArea() const override;
    bool Facet(CBasicBodyMeshFactory* factory, CBasicBodyMesh* mesh, double surfaceTolerance,
               double normalTolerance) const override;
    IEditableBody* Copy() const override;
    void DetachBody() override;
    void ReleaseBody() override { ReleaseRef(); }
    void OnTakenFromInstance() override {}
    void Refresh() override {}

private:
    CBrixelBody() = default;
    ~CBrixelBody() override = default;
    void TouchHome();
    // Links the current state to a new one, which becomes current.
    void NextLineage(EntitySuccessors* successors);

    int m_refs = 1;
    BodyState m_state;
    std::weak_ptr<KernelJournal> m_home;
};

// Shapes of other bodies as they are now; for the kernel's own use.
TopologyPtr MakeTopology(const TopoDS_Shape& shape);

} // namespace brixel
