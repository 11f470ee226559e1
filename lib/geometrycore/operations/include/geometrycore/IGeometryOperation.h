#pragma once
// The history objects as the rest of the module sees them: every element of a
// part's history and every reference object (IGeometryOperation), and those
// that produce a body (IGeometryBodyOperation).
#include <vector>

#include "geomkernel/OperationKind.h"

class ICoordinateSystem;
class IGeometryBodyOperation;
class IPart;

class IGeometryOperation : public IGeometryOperationKinds {
public:
    virtual ~IGeometryOperation() = default;
    virtual int GetOperationType() const = 0;
    virtual int GetID() const = 0;
    virtual ICoordinateSystem* GetReferenceCoordinateSystem() = 0;
    virtual const ICoordinateSystem* GetReferenceCoordinateSystemConst() const = 0;
    // Undoable change of the reference coordinate system; false when nothing changed.
    virtual bool SetReferenceCoordinateSystem(ICoordinateSystem* cs, bool regenerate) = 0;
    // The part whose history holds the object, or null.
    virtual IPart* GetReferencePart() = 0;
    virtual const IPart* GetReferencePartConst() const = 0;
    virtual bool IsKernelVersionCurrent() const = 0;
    virtual bool UpdateKernelVersion(bool regenerate) = 0;
    virtual bool IsGeometryOperation() const { return true; }
    // The body side of the object (null for one that makes no body), without a cross cast.
    virtual IGeometryBodyOperation* GetBodyOperation() { return nullptr; }
};

class IGeometryBodyOperation {
public:
    virtual ~IGeometryBodyOperation() = default;
    // The parts (other than its own) whose operations this one depends on,
    // each once, appended; true when one was found.
    virtual bool CollectParentParts(std::vector<IPart*>& parts) = 0;
    virtual bool CollectParentPartsConst(std::vector<const IPart*>& parts) const = 0;
    // Whether the operation consumes the body of that input; with
    // id::invalidID, whether it can be suppressed.
    virtual bool CanSuppress(int inputID) const = 0;
    virtual bool SetSuppressed(bool suppress, bool regenerate) = 0;
    virtual bool IsSuppressed() const = 0;
};
