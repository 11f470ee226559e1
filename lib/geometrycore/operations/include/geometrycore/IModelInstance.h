#pragma once
// IModelInstance: the evaluated model of one variation as its operations, the
// operations manager and the interrogation manager see it: the queries of
// IGeometryManagerInstance, and the store the evaluation writes into. The
// instance owns its kernel object, the body each operation produced (keyed
// by operation ID), the evaluated transforms of the coordinate systems and
// the evaluated planes and points; it belongs to its geometry manager.
#include "geomkernel/IGeometryManager.h"

class COperationEvaluationContext;
class IGeometryCoreManager;
class INativeKernel;
class TarvexRangedIDServerManager;

class IModelInstance : public IGeometryManagerInstance {
public:
    // The instance's kernel; never null while the instance lives.
    virtual INativeKernel* GetNativeKernel() const = 0;
    // The geometry manager the instance belongs to.
    virtual IGeometryCoreManager* GetManager() const = 0;
    virtual bool IsMainInstance() const = 0;
    virtual const VariableValues& GetVariableValues() const = 0;
    // The instance's ID server: range 0 its own IDs, range 1 the background face IDs.
    virtual TarvexRangedIDServerManager& GetIDServer() = 0;

    // ---- body store ----
    // Stores the body an operation produced (the instance owns it). Its
    // entities are indexed when `forceIndex` is set or the operation is its
    // part's latest body operation.
    virtual void RegisterBody(int operationID, IBody* body, bool forceIndex) = 0;
    virtual IBody* LookupBody(int operationID) const = 0;
    IBody* GetCachedBody(int operationID) const { return LookupBody(operationID); }
    // The body of the part's latest body operation.
    virtual IBody* GetPartBody(int partID) const = 0;
    // Hands the operation's body to the caller, who owns it; the entry stays.
    virtual IBody* GetBodyChecked(int operationID) = 0;
    // Removes whatever the instance holds under the ID (body, transform).
    virtual void RemoveCachedObject(int id, bool keepEntry) = 0;
    void ForgetObject(int id) { RemoveCachedObject(id, false); }
    // Drops the bodies of operations the pass evaluated that are no longer active.
    virtual void RegenerateAllParts(COperationEvaluationContext& context) = 0;
    // A number no other instance of the process has.
    virtual unsigned long long GetSerial() const = 0;
    // Appends the operations whose entries let go of their body since the
    // last call (an operation may come more than once). False when there
    // were too many to keep: any operation may have.
    virtual bool TakeLostBodies(std::vector<int>& operationIDs) = 0;

    // ---- entities of a given body ----
    // A new handle on the entity of that ID in the body (the caller releases it), or null.
    virtual IEditableFace* FindFaceInBody(int faceID, const IBody* body) const = 0;
    virtual IEditableEdge* FindEdgeInBody(int edgeID, const IBody* body) const = 0;
    virtual IEditableVertex* FindVertexInBody(int vertexID, const IBody* body) const = 0;

    // ---- coordinate-system transforms, planes and points ----
    // Stores the transform (owned) under the ID, replacing an earlier one.
    virtual void RemoveCSTransform(int csID, CTransf3D* transform) = 0;
    virtual const CTransf3D* FindCSTransform(int csID) const = 0;
    // Stores the result under the ID (owned), replacing an earlier one; a
    // point may be stored as null (its evaluation failed).
    virtual void RemoveCachedPlane(int planeID, CPlane3D* plane) = 0;
    virtual void RemoveCachedPoint(int pointID, CPos3D* point) = 0;
    virtual bool HasCachedPoint(int pointID) const = 0;

    // ---- model box ----
    // Marks the cached model box invalid and empty.
    virtual void ResetModelBoundingBox() = 0;
    // The box of the visible model parts' bodies, without the region part,
    // computed once in the life of the instance (until reset).
    virtual void GetModelBoundingBoxCached(CBox3D& box, bool exact) = 0;
    // The box of the visible model parts' bodies in the coordinate system.
    virtual void ComputeModelBoundingBox(CBox3D& box, int csID) const = 0;
};
