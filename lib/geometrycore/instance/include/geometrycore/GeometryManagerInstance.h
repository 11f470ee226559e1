#pragma once
// CGeometryManagerInstance: the evaluated model of one variation of the
// design variables. It owns its kernel object, the body each operation
// produced (keyed by operation ID), an index from face, edge and vertex IDs
// to the entities of the parts' current bodies, and the evaluated transforms
// of the coordinate systems.
#include <map>
#include <memory>
#include <vector>

#include "geomkernel/IGeometryManager.h"
#include "geometrycore/SharedKernel.h"
#include "halvane/Geometry3D.h"
#include "halvane/IDServer.h"
#include "halvane/Variables.h"

class CGeometryManager;
class CGeomInterrogationManager;
class CPolylinelist;
class COperationEvaluationContext;
class INativeKernel;

class CGeometryManagerInstance : public IGeometryManagerInstance {
public:
    // ID ranges of the instance's own ID server.
    static constexpr id::ID kInstanceRangeFirst = 2146485648;
    static constexpr id::ID kInstanceRangeLast = 2147483647;
    static constexpr id::ID kBackgroundRangeFirst = 2146483648;
    static constexpr id::ID kBackgroundRangeLast = 2146485547;

    CGeometryManagerInstance(CGeometryManager* manager, const VariableValues& values, bool isMain);
    ~CGeometryManagerInstance() override;
    CGeometryManagerInstance(const CGeometryManagerInstance&) = delete;
    CGeometryManagerInstance& operator=(const CGeometryManagerInstance&) = delete;

    // A new instance of the same manager and values with copies of every
    // body, polyline list, index entry and coordinate-system transform. The
    // copy's index refers to the copied bodies' own entities.
    std::unique_ptr<CGeometryManagerInstance> Clone(bool isMain) const;

    bool IsMainInstance() const { return m_isMain; }
    void SetMainInstance(bool isMain) { m_isMain = isMain; }
    INativeKernel* GetNativeKernel() const { return m_nativeKernel.get(); }
    const NativeKernelPtr& GetSharedKernel() const { return m_nativeKernel; }
    CGeometryManager* GetManager() const { return m_mainMgr; }
    CGeomInterrogationManager* GetInterrogationManager() const { return m_interrogationManager.get(); }
    const VariableValues& GetVariableValues() const { return m_values; }
    void SetVariableValues(const VariableValues& values) { m_values = values; }
    TarvexRangedIDServerManager& GetIDServer() { return m_idServer; }

    // ---- body store ----
    // Stores the body an operation produced (the instance owns it). Its
    // entities are indexed when `forceIndex` is set or the operation is its
    // part's latest body operation.
    void RegisterBody(int operationID, IBody* body, bool forceIndex);
    IBody* LookupBody(int operationID) const;
    IBody* GetCachedBody(int operationID) const { return LookupBody(operationID); }
    // The body of the part's latest body operation.
    IBody* GetPartBody(int partID) const;
    // Hands the operation's body to the caller, who owns it; the entry stays.
    IBody* GetBodyChecked(int operationID);
    // Removes whatever the instance holds under the ID (body, transform).
    void RemoveCachedObject(int id, bool keepEntry);
    void ForgetObject(int id) { RemoveCachedObject(id, false); }
    // Drops the bodies of operations the pass evaluated that are no longer active.
    void RegenerateAllParts(COperationEvaluationContext& context);
    void NotifyBodyEdited(int bodyID);
    // Bodies in the store whose kernel state is gone (undone or discarded):
    // their entries are removed so that the next pass makes them again.
    void DropDeadBodies();
    const std::map<int, IBody*>& GetBodyStore() const { return m_bodies; }
    // The display polylines of the operation's body (made at the entry's
    // first registration while history display is on), or null.
    const CPolylinelist* GetPolylines(int operationID) const;

    // ---- entities ----
    IEditableFace* FindFaceInBody(int faceID, const IBody* body) const;
    IEditableEdge* FindEdgeInBody(int edgeID, const IBody* body) const;
    IEditableVertex* FindVertexInBody(int vertexID, const IBody* body) const;

    // ---- coordinate-system transforms ----
    // Stores the transform (owned) under the ID, replacing an earlier one.
    void RemoveCSTransform(int csID, CTransf3D* transform);
    const CTransf3D* FindCSTransform(int csID) const;

    // ---- model box ----
    void ResetModelBoundingBox();
    // The box of the model parts' bodies (visible ones unless `includeHidden`);
    // false, and `box` unchanged, when there is none.
    bool GetModelBoundingBox(CBox3D& box, bool includeHidden = false);

    // ---- IGeometryManagerInstance ----
    double GetModelingTolerance() const override { return m_modelingTolerance; }
    IBody* GetBody(int partID) const override { return GetPartBody(partID); }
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

private:
    void IndexBody(IBody* body);
    void UnindexBody(IBody* body);
    static void DropBody(IBody* body);
    // The polylines drawn for a body in history display: isolines of its
    // curved faces (when the UI manager shows them) and its tessellated edges.
    std::unique_ptr<CPolylinelist> BuildHistoryPolylines(const IBody* body) const;

    std::map<int, IBody*> m_bodies;
    std::map<int, std::unique_ptr<CPolylinelist>> m_polylines;
    // Index entries: the instance's own handle and the body it was indexed
    // for (a body whose state an undo took away no longer lists its entities).
    template <class T>
    struct IndexEntry {
        T* handle;
        const IBody* owner;
    };
    std::map<int, IndexEntry<IEditableFace>> m_faceIndex;
    std::map<int, IndexEntry<IEditableEdge>> m_edgeIndex;
    std::map<int, IndexEntry<IEditableVertex>> m_vertexIndex;
    std::map<int, std::unique_ptr<CTransf3D>> m_csTransforms;
    NativeKernelPtr m_nativeKernel;
    bool m_isMain;
    CGeometryManager* m_mainMgr;
    std::unique_ptr<CGeomInterrogationManager> m_interrogationManager;
    VariableValues m_values;
    CBox3D m_modelBox;
    TarvexRangedIDServerManager m_idServer;
    double m_modelingTolerance = 0;
    bool m_modelBoxValid = false;
};
