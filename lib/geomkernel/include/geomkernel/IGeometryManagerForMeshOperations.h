#pragma once
// What the surface mesher asks the geometry manager about parts that are
// plain boxes, rectangles or circles: no later operation reshaped them, so
// the mesher can treat them by their defining numbers.
#include "halvane/Geometry3D.h"

class VariableValues;

class IGeometryManagerForMeshOperations {
public:
    // Whether the part's history is that primitive followed only by
    // place-holders and cover-lines.
    virtual bool IsUnmodifiedBox(int partID) const = 0;
    virtual bool IsUnmodifiedCircle(int partID) const = 0;
    virtual bool IsUnmodifiedRectangle(int partID) const = 0;
    // The two corners of an unmodified box under the variation's values (null:
    // the main one), in model units in the box's reference coordinate
    // system; false for any other part.
    virtual bool GetBoxExtent(CPos3D& corner1, CPos3D& corner2, int partID, const VariableValues* variation) const = 0;
    // The reference coordinate system of the unmodified primitive; id::invalidID otherwise.
    virtual int GetBoxCoordinateSystemID(int partID) const = 0;
    virtual int GetCircleCoordinateSystemID(int partID) const = 0;
    virtual int GetRectangleCoordinateSystemID(int partID) const = 0;

protected:
    ~IGeometryManagerForMeshOperations() = default;
};
