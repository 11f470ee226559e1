#pragma once
// CGeometryManagerInstance: the evaluated model of one variation of the
// design variables. It owns its kernel object, the body each operation
// produced (keyed by operation ID), an index from face, edge and vertex IDs
// to the entities of the parts' current bodies, and the evaluated transforms
// of the coordinate systems.
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

#include "geometrycore/BodyStore.h"
#include "geometrycore/EntityIDTable.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/SharedKernel.h"
#include "geomkernel/InterfaceQueriable.h"
#include "halvane/Geometry3D.h"
#include "halvane/IDServer.h"
#include "halvane/Variables.h"

class IGeometryCoreManager;
class CGeomInterrogationManager;
class CGeometryManagerInstanceForPrivateObjects;
class CPolylinelist;
class COperationEvaluationContext;
class INativeKernel;
class IEdge;
class IEntityAnchor;

class CGeometryManagerInstance : public IModelInstance, public IInterfaceQueriable {
public:
    // ID ranges of the instance's own ID server.
    static constexpr id::ID kInstanceRangeFirst = 2146485648;
    static constexpr id::ID kInstanceRangeLast = 2147483647;
    static constexpr id::ID kBackgroundRangeFirst = 2146483648;
    static constexpr id::ID kBackgroundRangeLast = 2146485547;
    // The instance's table: range 0 its own IDs, range 1 the background face
    // IDs (shared with the model's table). The table is emptied first.
    static void SetReservedIDRanges(TarvexRangedIDServerManager::RangeMap& ranges);

    CGeometryManagerInstance(IGeometryCoreManager* manager, const VariableValues& values, bool isMain);
    ~CGeometryManagerInstance() override;
    CGeometryManagerInstance(const CGeometryManagerInstance&) = delete;
    CGeometryManagerInstance& operator=(const CGeometryManagerInstance&) = delete;

    // A new instance of the same manager and values with copies of every
    // body, polyline list, index entry and coordinate-system transform. The
    // copy's index refers to the copied bodies' own entities.
    std::unique_ptr<CGeometryManagerInstance> Clone(bool isMain) const;

    bool IsMainInstance() const override { return m_isMain; }
    void SetMainInstance(bool isMain) { m_isMain = isMain; }
    INativeKernel* GetNativeKernel() const override { return m_nativeKernel.get(); }
    const NativeKernelPtr& GetSharedKernel() const { return m_nativeKernel; }
    IGeometryCoreManager* GetManager() const override { return m_mainMgr; }
    CGeomInterrogationManager* GetInterrogationManager() const { return m_interrogationManager.get(); }
    const VariableValues& GetVariableValues() const override { return m_values; }
    void SetVariableValues(const VariableValues& values) { m_values = values; }
    TarvexRangedIDServerManager& GetIDServer() override { return m_idServer; }
    // The bodies and coordinate systems of this variation that belong to no part.
    CGeometryManagerInstanceForPrivateObjects* GetPrivateObjects() const { return m_privateObjects.get(); }
    // kPrivateObjectsInterfaceKey gives the private objects' interface.
    void* QueryInterface(const char* key) override;

    // ---- body store ----
    // Stores the body an operation produced (the instance owns it). Its
    // entities are indexed when `forceIndex` is set or the operation is its
    // part's latest body operation.
    void RegisterBody(int operationID, IBody* body, bool forceIndex) override;
    IBody* LookupBody(int operationID) const override;
    // The body of the part's latest body operation.
    IBody* GetPartBody(int partID) const override;
    // Hands the operation's body to the caller, who owns it; the entry stays.
    IBody* GetBodyChecked(int operationID) override;
    // Removes whatever the instance holds under the ID (body, transform).
    void RemoveCachedObject(int id, bool keepEntry) override;
    // Drops the bodies of operations the pass evaluated that are no longer active.
    void RegenerateAllParts(COperationEvaluationContext& context) override;
    unsigned long long GetSerial() const override { return m_serial; }
    bool TakeLostBodies(std::vector<int>& operationIDs) override;
    void NotifyBodyEdited(int bodyID);
    // Bodies in the store whose kernel state an undo or redo changed: gone,
    // or another state than the one their operation made (an operation that
    // built on a body in place shares the body object with the operation
    // before it, and the undo gives the object that operation's state back).
    // Their entries are removed so that the next pass makes them again.
    // Only the entries of bodies the kernel changed since the last call are
    // compared (all of them when the kernel cannot tell).
    void DropChangedBodies();
    // The entries the last DropChangedBodies compared.
    size_t GetLastBodyCheckCount() const { return m_lastBodyChecks; }
    // The display polylines of the operation's body (made at the entry's
    // first registration while history display is on), or null.
    const CPolylinelist* GetPolylines(int operationID) const;

    // ---- entities ----
    IEditableFace* FindFaceInBody(int faceID, const IBody* body) const override;
    IEditableEdge* FindEdgeInBody(int edgeID, const IBody* body) const override;
    IEditableVertex* FindVertexInBody(int vertexID, const IBody* body) const override;

    // ---- coordinate-system transforms ----
    // Stores the transform (owned) under the ID, replacing an earlier one.
    void RemoveCSTransform(int csID, CTransf3D* transform) override;
    const CTransf3D* FindCSTransform(int csID) const override;

    // ---- plane and point caches ----
    // Stores the result under the ID (owned), replacing an earlier one; a
    // point may be stored as null (its evaluation failed).
    void RemoveCachedPlane(int planeID, CPlane3D* plane) override;
    void RemoveCachedPoint(int pointID, CPos3D* point) override;
    bool HasCachedPoint(int pointID) const override { return m_points.count(pointID) != 0; }

    // ---- model box ----
    // Marks the cached model box invalid and empty.
    void ResetModelBoundingBox() override;
    // The box of the visible model parts' bodies, without the region part,
    // computed once in the life of the instance (until reset).
    void GetModelBoundingBoxCached(CBox3D& box, bool exact) override;
    // The box of the visible model parts' bodies in the coordinate system.
    void ComputeModelBoundingBox(CBox3D& box, int csID) const override;
    // The part's body searched for an entity.
    IEditableFace* FindFaceOfPart(int faceID, int partID) const;
    IEditableEdge* FindEdgeOfPart(int edgeID, int partID) const;

    // ---- IGeometryManagerInstance ----
    double GetModelingTolerance() const override { return m_modelingTolerance; }
    IBody* GetBody(int partID) const override { return GetPartBody(partID); }
    IBasicGeometryManager* GetBasicGeometryManager() const override;
    IEditableFace* FindFace(int faceID) const override;
    IEditableEdge* FindEdge(int edgeID) const override;
    IEditableVertex* FindVertex(int vertexID) const override;
    int GetBodyIDOfFace(int faceID) const override;
    int GetBodyIDOfEdge(int edgeID) const override;
    int GetBodyIDOfVertex(int vertexID) const override;
    bool GetCoordinateSystemTransformCopy(int csID, CTransf3D& transform) const override;
    bool ResolvePositionEntity(CPos3D& point, const CGeometryPosition& position, bool inSI) const override;
    bool EvaluatePositionWithValues(CGeometryPosition& position, const CPos3D& point,
                                    const std::vector<int>& candidates, int probe, int flags,
                                    bool pointInSI) const override;
    const VariableValues* GetVariableValuesPtr() const override { return &m_values; }
    double GetMaximumModelExtent() const override;
    double GetMinimumFeatureSize() const override;
    IInterrogationManager* GetInterrogationManagerInterface() const override;
    bool GetBodies(const std::vector<int>& partIDs, std::map<int, IBody*>& bodies) const override;
    void GetBodiesInSet(std::vector<IBody*>& bodies) const override;
    void GetAllBodies(std::map<int, IBody*>& bodies) const override;
    bool GetPlanes(const std::vector<int>& ids, std::map<int, CPlane3D>& planes) const override;
    void GetAllPlanes(std::map<int, CPlane3D>& planes) const override;
    const CPlane3D* GetPlane(int planeID) const override;
    bool GetPlane3D(int planeID, CPlane3D& plane) const override;
    bool GetPoints(const std::vector<int>& ids, std::map<int, CPos3D>& points) const override;
    void GetAllPoints(std::map<int, CPos3D>& points) const override;
    const CPos3D* GetPoint(int pointID) const override;
    bool GetPointPosition(int pointID, CPos3D& point) const override;
    bool GetCoordinateSystems(const std::vector<int>& ids, std::map<int, CTransf3D>& transforms) const override;
    void GetAllCoordinateSystems(std::map<int, CTransf3D>& transforms) const override;
    const CTransf3D* GetCoordinateSystemTransform(int csID) const override;
    const CTransf3D* FindCoordinateSystemTransform(int csID) const override;
    bool GetBoxPartIDs(std::vector<int>& ids) const override;
    bool IsBoxPart(int partID) const override;
    bool GetBoxPartExtent(int partID, CBox3D& box) const override;
    void GetFaceIDsOfBody(std::vector<int>& faceIDs, int partID) const override;
    bool GetPolylineList(int operationID, CPolylinelist& polylines) const override;
    bool EvaluatePositionWithProbe(CGeometryPosition& position, const CPos3D& point,
                                   const std::vector<int>& faceIDs, GfxProbe* probe, int flags,
                                   bool pointInSI) const override;
    bool EvaluatePosition(CGeometryPosition& position, const CPos3D& point, const std::vector<int>& faceIDs,
                          const std::vector<int>& edgeIDs, int flags) const override;
    void GetModelBoundingBox(CBox3D& box, bool includeHidden) const override;
    void GetPartMaterialName(AString& name, int partID) const override;

private:
    // The walk of the model box: every top-level part's body, the region
    // part and hidden parts only when asked.
    void WalkModelBox(CBox3D& box, bool includeHidden, bool includeRegion, bool exact) const;
    // Attaches the position to an edge the point lies on (EdgeCenter or OnEdge).
    bool AttachToEdge(CGeometryPosition& position, IEdge* edge, const CPos3D& point) const;
    IEditableFace* FindCandidateFace(int faceID) const;
    void IndexBody(IBody* body);
    void UnindexBody(IBody* body);
    static void DropBody(IBody* body);
    // Sets the entry's body with its current stamp, and back to none.
    void HoldBody(BodyStore::Entry& entry, IBody* body);
    void LetGoOfBody(BodyStore::Entry& entry);
    void ForgetHolder(const IBody* body, int operationID);
    // Notes that the operation's entry no longer holds a body.
    void NoteLostBody(int operationID);
    // Lets go of a body whose kernel state an undo or redo changed.
    void DropChangedBody(const BodyStore::Entry& entry);
    // The polylines drawn for a body in history display: isolines of its
    // curved faces (when the UI manager shows them) and its tessellated edges.
    std::unique_ptr<CPolylinelist> BuildHistoryPolylines(const IBody* body) const;

    // The bodies by operation ID; per entry that holds a body, the body's
    // state stamp when it was registered (IBody::GetStateStamp).
    BodyStore m_bodies;
    // The operations whose entries hold each body (a body built on in place
    // is held by several), so that the bodies the kernel reports changed
    // are found without a walk over every entry.
    std::unordered_multimap<const IBody*, int> m_holders;
    // The kernel's number of the next body change after the last check.
    unsigned long long m_bodyChangeMark = 0;
    size_t m_lastBodyChecks = 0;
    // The operations whose entries let go of their body since the last
    // TakeLostBodies, unless they were too many (`m_lostOverflow`).
    std::vector<int> m_lostBodies;
    bool m_lostOverflow = false;
    const unsigned long long m_serial;
    std::map<int, std::unique_ptr<CPolylinelist>> m_polylines;
    // Index entries: the entity's position in the body's state when it was
    // indexed, the anchor on that state (from which a handle is made when
    // asked: a handle answers the entity as the body has it now, so a body
    // whose state an undo took away no longer lists it) and the body it was
    // indexed for. No handle per entity is made or kept.
    struct IndexEntry {
        const IEntityAnchor* anchor = nullptr;
        const IBody* owner = nullptr;
        int position = -1;
    };
    // Looked up by ID only, never walked in order.
    EntityIDTable<IndexEntry> m_faceIndex;
    EntityIDTable<IndexEntry> m_edgeIndex;
    EntityIDTable<IndexEntry> m_vertexIndex;
    // Per indexed body, the IDs it was indexed under (so that it leaves the
    // index without a walk over every other body's entries) and the anchors
    // its entries refer to (one per indexing of the body), released when it
    // leaves.
    struct IndexedIDs {
        std::vector<id::ID> faces, edges, vertices;
        std::vector<IEntityAnchor*> anchors;
    };
    std::unordered_map<const IBody*, IndexedIDs> m_indexedIDs;
    std::map<int, std::unique_ptr<CTransf3D>> m_csTransforms;
    std::map<int, std::unique_ptr<CPlane3D>> m_planes;
    std::map<int, std::unique_ptr<CPos3D>> m_points;
    NativeKernelPtr m_nativeKernel;
    bool m_isMain;
    IGeometryCoreManager* m_mainMgr;
    std::unique_ptr<CGeomInterrogationManager> m_interrogationManager;
    std::unique_ptr<CGeometryManagerInstanceForPrivateObjects> m_privateObjects;
    VariableValues m_values;
    CBox3D m_modelBox;
    TarvexRangedIDServerManager m_idServer;
    double m_modelingTolerance = 0;
    bool m_modelBoxValid = false;
};
