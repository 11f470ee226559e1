#pragma once
// A coordinate system of the model as the rest of the module sees it.
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"

class IGeometryOperation;

class ICoordinateSystem {
public:
    enum Axis { kXAxis = 0, kYAxis = 1 };

    virtual ~ICoordinateSystem() = default;
    // The transform (local to global) cached in the main instance; null when none.
    virtual const CTransf3D* GetTransform() const = 0;
    virtual int GetID() const = 0;
    // The system's own name, valid until it is renamed or deleted.
    virtual const AString& GetName() const = 0;
    // Undoable rename.
    virtual void SetName(const AString& name) = 0;
    virtual IGeometryOperation* GetOperation() = 0;
    virtual const IGeometryOperation* GetOperationConst() const = 0;
};
