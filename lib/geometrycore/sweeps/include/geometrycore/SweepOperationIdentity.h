#pragma once
// CSweepOperationIdentity: the identity of the sweeps (along a vector, around
// an axis, along a path). While sweeping, the kernel notes for every new face,
// edge and vertex of the swept body the IDs of the profile and path entities
// that generated it: the sweep annotation, which the sweep gets from
// GetAnnotationInfo and hands to the kernel. The identity remembers, for
// every ID it gave, the list of input IDs that generated the entity
// ("element ID" -> input IDs), and on the next evaluation gives each new
// entity the ID whose remembered list holds exactly the entity's fresh
// inputs, whatever order the kernel lists the entities in. When that cannot
// place every new entity (the profile's entities changed IDs), the entities
// left take the entry that shares the most inputs with them, or a fresh ID.
// When the body is recorded anew (its topology changed), an entity whose
// inputs are those of an earlier entry keeps that entry's ID; the others are
// numbered from the new ranges.
//
// A sweep stored before annotations were kept holds an older, topology-based
// identity (CSweepOperationIdentityV0). The first evaluation converts it:
// every entity of the new body is matched level by level to the older
// record, the new entities take the older IDs, and the entities the body
// takes from the profile keep the IDs the older model gave them through the
// legacy maps (current ID -> older ID), applied at every later evaluation.
//
// The annotation lives from the sweep's kernel call until the body is
// stamped; it passes between the stored and the fresh identity (MergeHook)
// and is never stored.
//
// Stored as the "OperationIdentity" block: the base keys, "BlockVersionID"
// 1.0, the blocks "FaceAnnotationMap", "EdgeAnnotationMap" and
// "VertexAnnotationMap" (one block "AnnotationElement" per entry with
// "ElementID" and the ID list "InputIDs", in ascending element ID), and the
// block "LegacyProfileIDMaps" (functions "LegacyProfileFaceMap",
// "LegacyProfileEdgeMap", "LegacyProfileVertexMap" of key, value pairs; empty
// without legacy maps). A block without "BlockVersionID" (or below 1) is an
// older sweep's: it is read into the older identity, which is written back
// in its own form until an evaluation has converted it.
#include <map>
#include <memory>
#include <vector>

#include "geometrycore/GeomTopolBasedOperationIdentityHelper.h"
#include "geometrycore/OperationIdentity.h"

class CSweepOperationIdentityV0;
class SweepAnnotationInfo;

class CSweepOperationIdentity : public COperationIdentity {
public:
    // Element ID -> the input IDs that generated the entity, in annotation order.
    using AnnotationMap = std::map<long, std::vector<int>>;
    // An ID the body carries -> the ID the older model gave the same entity.
    using LegacyMap = std::map<int, int>;
    static constexpr double kBlockVersion = 1.0;

    explicit CSweepOperationIdentity(TarvexRangedIDServerManager* idServer);
    CSweepOperationIdentity(const CSweepOperationIdentity&) = delete;
    ~CSweepOperationIdentity() override;

    // The annotation the kernel fills while sweeping, made empty on first use.
    SweepAnnotationInfo* GetAnnotationInfo();
    bool HasAnnotation() const { return m_annotation != nullptr; }
    // Whether an older identity waits to be converted.
    bool HoldsLegacyIdentity() const { return m_legacyIdentity != nullptr; }

    // ---- COperationIdentity ----
    CSweepOperationIdentity* Clone() const override;
    // The base's fields, the annotation maps, the legacy maps and a copy of
    // an older identity still held (the other must be a sweep identity:
    // assertion "opID"); not the annotation.
    void Assign(const MUndoableObject& other) override;
    // Gives the body's new entities their IDs by their annotation (exactly,
    // else by the largest shared part of the inputs, else fresh IDs), then
    // drops the annotation.
    void ApplyNamesAndIDs(IBody* body) override;
    // With an older identity held: true (the first evaluation converts it);
    // else the base comparison.
    bool IsEquivalent(const COperationIdentity& other) const override;
    // Element IDs through the map by kind; input IDs as edge, vertex or face
    // IDs, whichever the map renumbers; the legacy maps stay.
    void MapStoredIDs(const ISolidraIDMap& map) override;
    // Records every new entity with its annotation under an element ID:
    // the ID of an earlier entry with the same inputs, else the next ID of
    // the kind's range. Needs the annotation (assertion "0" without).
    void RecordTopology(IBody* body) override;
    // New ranges, and a new ID for every element ID outside them.
    void ApplyReassignedIDs(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource) override;
    // Takes over the other's annotation (the other keeps none); with an older
    // identity held also the other's topology and counts, which the
    // conversion adopts.
    void MergeHook(COperationIdentity& other) override;
    // Converts a held older identity; applies the legacy maps to the
    // annotation and the body. The flag is not consulted.
    void ReapplyToNewBody(IBody* body, INativeKernel* kernel, bool rematch) override;
    // The older identity's record (assertion "0" and null without one).
    GeomTopolBasedOperationIdentityHelper* GetTranslationHelper() override;
    const GeomTopolBasedOperationIdentityHelper* GetTranslationHelperConst() const override;
    // The older identity while one is held, else none.
    COperationIdentity* GetIdentityForTranslation() override;
    // Element IDs valid and distinct, input lists non-empty, valid and
    // without element IDs met before; legacy entries valid and used once;
    // then the base check.
    bool IsConsistent(const CGeometryOperation* operation) const override;
    // The base's runs and every element and legacy ID outside them.
    void CollectIDRuns(int kind, std::vector<IDRun>& runs) const override;

    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const AnnotationMap& GetFaceAnnotationMap() const { return m_faceIDAnnotationMap; }
    const AnnotationMap& GetEdgeAnnotationMap() const { return m_edgeIDAnnotationMap; }
    const AnnotationMap& GetVertexAnnotationMap() const { return m_vertexIDAnnotationMap; }
    const LegacyMap& GetLegacyFaceMap() const { return m_legacyFaceMap; }
    const LegacyMap& GetLegacyEdgeMap() const { return m_legacyEdgeMap; }
    const LegacyMap& GetLegacyVertexMap() const { return m_legacyVertexMap; }

private:
    AnnotationMap* Maps(int kind);
    const AnnotationMap* Maps(int kind) const;
    LegacyMap* LegacyMaps(int kind);
    const LegacyMap* LegacyMaps(int kind) const;

    std::unique_ptr<SweepAnnotationInfo> m_annotation;
    AnnotationMap m_faceIDAnnotationMap;
    AnnotationMap m_edgeIDAnnotationMap;
    AnnotationMap m_vertexIDAnnotationMap;
    LegacyMap m_legacyFaceMap;
    LegacyMap m_legacyEdgeMap;
    LegacyMap m_legacyVertexMap;
    std::unique_ptr<CSweepOperationIdentityV0> m_legacyIdentity;
};
