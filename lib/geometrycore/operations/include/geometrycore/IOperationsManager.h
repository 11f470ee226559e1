#pragma once
// IOperationsManager: the operations manager as the history objects and the
// managers beside it see it: the model's ID server (identities take their
// IDs from it), its parts, coordinate systems and history objects by ID,
// the part-name server and the current coordinate system, the edit of an
// object and the reading of a stored history object. The operations manager
// owns every part and every history object; pointers it answers are not
// owned by the caller.
#include <vector>

#include "geomkernel/IGeometryManager.h"
#include "halvane/Block.h"
#include "halvane/IDServer.h"
#include "halvane/NameServer.h"
#include "halvane/ReadError.h"

class CCoordinateSystem;
class CGeometryDependencyObject;
class COperationIdentity;
class ICoordinateSystem;
class IGeometryCoreManager;
class IHistoryPart;
class IModelInstance;

class IOperationsManager : public IGeomOperationsManager, public TarvexRangedIDServerManager {
public:
    static constexpr int kGlobalCSID = id::initialID + 1;
    static constexpr int kAllObjectsListID = id::initialID + 2;

    // The geometry manager that owns this operations manager.
    virtual IGeometryCoreManager* GetGeometryManager() const = 0;

    // ---- look-ups (null when there is none) ----
    // The top-level part of that ID, or with `operand` the operand part.
    virtual IHistoryPart* FindPart(int partID, bool operand = false) const = 0;
    virtual CCoordinateSystem* FindCoordinateSystem(int id) const = 0;
    virtual ICoordinateSystem* GetCoordinateSystem(int id) const = 0;
    // The history object of that ID: an operation of a top-level part, of an
    // operand part, a plane, a point or a coordinate system, the first found.
    virtual CGeometryDependencyObject* FindDependencyObject(int id) const = 0;
    // The identity of the region part's creation, or null without a region.
    virtual const COperationIdentity* GetRegionIdentity() const = 0;
    virtual bool IsRegionPart(int partID) const = 0;
    // The IDs of the top-level parts, coordinate systems, planes and points,
    // each in ID order, appended.
    virtual void GetPartIDs(std::vector<int>& ids) const = 0;
    virtual void GetCoordinateSystemIDs(std::vector<int>& ids) const = 0;
    virtual void GetPlaneIDs(std::vector<int>& ids) const = 0;
    virtual void GetPointIDs(std::vector<int>& ids) const = 0;
    // Every operation of every part and the coordinate systems other than the global one.
    virtual void CollectReferenceObjects(std::vector<CGeometryDependencyObject*>& objects) const = 0;
    virtual bool IsOperationActive(CGeometryDependencyObject* object) const = 0;

    // ---- evaluation in an instance ----
    // Evaluates the objects of the IDs in the instance; a plane that fails
    // posts message 162.
    virtual bool UpdatePlanes(const std::vector<int>& ids, IModelInstance* instance, bool renumber) = 0;
    virtual bool UpdatePoints(const std::vector<int>& ids, IModelInstance* instance, bool renumber) = 0;
    virtual bool UpdateCoordinateSystems(const std::vector<int>& ids, IModelInstance* instance, bool renumber) = 0;

    // ---- coordinate systems ----
    virtual CCoordinateSystem* GetCurrentCS() const = 0;
    virtual ICoordinateSystem* GetCurrentCoordinateSystem() const = 0;
    virtual int GetCurrentCoordinateSystemID() const = 0;
    virtual bool SetCurrentCoordinateSystem(int id) = 0;
    // Gives the coordinate system its three plane IDs; false, and none, when
    // its ID leaves no room.
    virtual bool AssignDefaultPlaneIDs(CCoordinateSystem* cs) const = 0;
    // The three planes of a new coordinate system, with undo (none for the
    // global one).
    virtual void CreatePlanesForCoordinateSystem(CCoordinateSystem* cs) = 0;
    // The IDs and the three plane objects of the system (replacing planes of
    // the same IDs).
    virtual void CreateDefaultPlanes(CCoordinateSystem* cs) = 0;

    // ---- names ----
    virtual CTarvexCachedNameServer& GetNameServer() = 0;
    virtual void GetUniqueName(AString& name, const AString& base) const = 0;
    // Moves a name in the name server with undo (an empty old name only adds).
    virtual void SetNameWithUndo(const AString& oldName, const AString& newName) = 0;

    // ---- edits and reading ----
    // The edited object and everything built on it are evaluated again
    // (with `regenerate`), with undo.
    virtual void OperationEdit(CGeometryDependencyObject* edited, bool regenerate) = 0;
    // A history object made by the type its block names and read from the
    // block; null (error -2) for an unknown type, null when the read ends at -1.
    virtual CGeometryDependencyObject* ReadOperationBlock(const io::CBlock& block, io::CReadError& error) = 0;
};
