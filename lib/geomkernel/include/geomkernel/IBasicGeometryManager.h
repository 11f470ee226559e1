#pragma once
// IBasicGeometryManager: what parameter records, operations and the other
// shared records ask of the design's geometry manager: names and IDs of the
// model's parts, planes, points, coordinate systems and entity lists, the
// model units, tolerances and size, and a few questions about bodies. The
// geometry manager implements it; callers keep a pointer to it that they do
// not own. The current instance is the main instance (the design's current
// variation). Lengths are in model units unless said otherwise.
#include <map>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class IInterfaceQueriable;
class Value;
class Variable;
class VariableValues;

class IBasicGeometryManager {
public:
    virtual ~IBasicGeometryManager() = default;

    // ---- names and IDs ----
    // The name of the part, point, plane or coordinate system of that ID;
    // empty when there is none.
    virtual AString GetPartName(int partID) = 0;
    virtual AString GetPointName(int pointID) = 0;
    virtual AString GetPlaneName(int planeID) = 0;
    virtual AString GetCoordinateSystemName(int coordinateSystemID) = 0;
    // id::initialID + 2: the first ID after the global coordinate system, the
    // entity list of all objects.
    virtual int GetFirstModelObjectID() = 0;
    // The reserved name "AllObjects".
    virtual AString GetAllObjectsName() = 0;
    // The ID of the first coordinate system whose name equals the text
    // (compared without regard to case); id::invalidID when none has it.
    virtual int GetCoordinateSystemIDByName(const AString& name) = 0;
    int FindCoordinateSystemIDByName(const AString& name) { return GetCoordinateSystemIDByName(name); }
    // True when no object of that kind has the name (compared without case).
    virtual bool IsPartNameUnused(const AString& name) = 0;
    virtual bool IsPointNameUnused(const AString& name) = 0;
    virtual bool IsPlaneNameUnused(const AString& name) = 0;
    virtual bool IsCoordinateSystemNameUnused(const AString& name) = 0;

    // ---- units and tolerances ----
    // The model's length unit (a unit code).
    virtual int GetModelUnits() = 0;
    // The modelling tolerance of the current instance, a length in model
    // units; before an instance exists, the one the kernel gives an instance.
    virtual double GetModelingTolerance() = 0;
    // The current instance's maximum model extent (the kernel's), likewise.
    virtual double GetModelSizeLimit() = 0;
    // The modelling tolerance squared and cubed.
    virtual double GetAreaTolerance() = 0;
    virtual double GetVolumeTolerance() = 0;
    // The value's SI number converted into the model's length unit.
    virtual double ConvertToModelUnits(const Value& value) = 0;
    // The constant 1e-10, whatever the unit and the kernel.
    virtual double GetZeroTolerance() = 0;
    // The current instance's model box (the bounding box of its top-level
    // parts' bodies; hidden parts only with the flag); false when there is
    // no instance or no body (the box is then left as it was).
    virtual bool GetModelSize(CBox3D& box, bool includeHidden) = 0;
    // True when |ConvertToModelUnits(value)| is not greater than the modelling
    // tolerance. Applied to lengths, counts and angles alike.
    virtual bool IsDimensionZero(const Value& value) = 0;
    // True when |area| / u^2 is not greater than the area tolerance, u being
    // one model length unit in SI. The area is in SI square units.
    virtual bool IsAreaZero(double area) = 0;
    // The same for a volume in SI cubic units with u^3 and the volume tolerance.
    virtual bool IsVolumeZero(double volume) = 0;
    // True when modelling tolerance <= |ConvertToModelUnits(value)| <= the
    // model size limit.
    virtual bool IsDimensionValid(const Value& value) = 0;

    // ---- bodies and look-ups ----
    // What the part's current body answers to the kernel's body-value query;
    // 0 when the part or its body is missing.
    virtual int GetCurrentBodyValue(int partID) = 0;
    // For a part: whether its current body is a sheet; for an entity list: the
    // list's own answer (whether one of its parts is a sheet); otherwise:
    // whether the body that holds the face of that ID is a sheet. Asserts and
    // answers false for id::invalidID and for an ID that is none of these.
    virtual bool IsSheetObject(int id) = 0;
    // The ID of the entity list of that kind (ISolidraIDMap::kObject or
    // kFace) and name (exact); id::invalidID when none.
    virtual int GetEntityListIDByName(const AString& name, int kind) = 0;
    // The ID of the top-level part, plane or point of that name (exact);
    // id::invalidID when none.
    virtual int GetPartIDByName(const AString& name) = 0;
    virtual int GetPlaneIDByName(const AString& name) = 0;
    virtual int GetPointIDByName(const AString& name) = 0;
    // Whether the top-level part, the part holding the face, the plane or the
    // point exists.
    virtual bool PartExists(int partID) = 0;
    virtual bool EntityPartExists(int faceID) = 0;
    virtual bool PlaneExists(int planeID) = 0;
    virtual bool PointExists(int pointID) = 0;
    // Whether the part's first operation is a box (kind 0), a rectangle
    // (kind 1) or anything (other kinds) and refers to the global coordinate system.
    virtual bool IsPrimitivePartInGlobalCS(int partID, int kind) = 0;
    // The evaluated plane cached in the instance of the variation (null: the
    // current one); false when that instance holds none.
    virtual bool GetPlane3DOfVariation(CPlane3D& plane, const VariableValues* variation, int planeID) = 0;
    // The current instance's ID of the part whose body holds the face;
    // id::invalidID when none does.
    virtual int GetFaceBodyID(int faceID) = 0;
    // The current instance's face IDs of the part's body in the kernel's
    // order (the vector is cleared first; empty without a body).
    virtual void GetFaceIDsOfBody(std::vector<int>& faceIDs, int partID) = 0;

    // ---- kernel versions ----
    // The version ID that the kernel factory reports for the current kernel;
    // 0 when the manager has no kernel factory.
    virtual int GetNativeKernelVersionID() = 0;
    // The kernel version ID stored with the design that was read last: 0 when
    // that design had none, -1 while no design has been read.
    virtual int GetStoredNativeKernelVersionID() = 0;

    // ---- the rest ----
    // This object as IInterfaceQueriable (null when it is none).
    virtual IInterfaceQueriable* GetInterfaceQueriable() = 0;
    // The map is cleared and filled, by name, with the design variables that
    // the plane's or point's definition and everything it depends on use.
    virtual void CollectPlaneDependencies(std::map<AString, Variable*>& variables, int planeID) = 0;
    virtual void CollectPointDependencies(std::map<AString, Variable*>& variables, int pointID) = 0;
};
