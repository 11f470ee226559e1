#pragma once
// Bodies and coordinate systems of one model instance that belong to no
// part: other components make them (a box in a coordinate system, a slab
// grown from a model face, a coordinate system of their own) and keep a few
// attributes on each body. They have no history and no undo and are not
// stored with the design. Their IDs come from the instance's own ID server.
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"

// The key under which an instance hands out this interface (QueryInterface).
inline constexpr const char* kPrivateObjectsInterfaceKey = "IGeometryManagerInstanceForPrivateObjects";

// Attributes kept for the caller; the module reads none of them.
struct PrivateObjectAttributes {
    AString materialName = L"vacuum";
    bool firstFlag = true;
    bool secondFlag = true;
    int coordinateSystemID = id::initialID + 1;
};

class IGeometryManagerInstanceForPrivateObjects {
public:
    // A frame with the origin and axes given in the reference coordinate
    // system (the instance's or a private one); id::invalidID for an unknown
    // reference or degenerate axes.
    virtual int CreatePrivateCoordinateSystem(int referenceCSID, const CPos3D& origin, const CVec3D& xAxis,
                                              const CVec3D& yAxis) = 0;
    // A block with its minimum corner at `corner` in the coordinate system
    // (an unknown one leaves it in global coordinates); its body ID, or
    // id::invalidID.
    virtual int CreatePrivateBox(int csID, const CPos3D& corner, double dx, double dy, double dz) = 0;
    // False (asserted) for an ID without a private body.
    virtual bool GetPrivateBodyAttributes(PrivateObjectAttributes& attributes, int bodyID) = 0;
    virtual bool SetPrivateBodyAttributes(const PrivateObjectAttributes& attributes, int bodyID) = 0;
    // A solid grown from a copy of the model face by the thickness; its body
    // ID, or id::invalidID.
    virtual int CreatePrivateBodyFromFace(int faceID, double thickness) = 0;

protected:
    ~IGeometryManagerInstanceForPrivateObjects() = default;
};
