#pragma once
// An edge of a kernel body, as the geometry core sees it.
//
// Handles are owned and released as faces are (IFace.h). The edge parameter
// is normalised: 0 at the start vertex, 1 at the end vertex.
#include <vector>

#include "brixel/BrixelApi.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"

class IEditableFace;
class IEditableEdge;
class IEditableVertex;

class BRIXEL_INTERFACE IEdge {
public:
    // Kinds of edge (GetKind).
    enum EdgeKind { kUnknown = 0, kStraight = 1, kCircular = 2, kOtherCurve = 3 };
    // Where a point lies with respect to an edge (ClassifyPoint).
    enum PointClass { kOff = 0, kOnInterior = 1, kOnEnd = 2 };

    virtual ~IEdge() = default;

    virtual id::ID GetID() const = 0;
    virtual void SetID(id::ID id) = 0;
    virtual bool GetName(AString& name) const = 0;
    virtual void SetName(const AString& name) = 0;
    virtual id::ID GetBodyID() const = 0;
    virtual IEditableEdge* Clone() const = 0;
    IEditableEdge* Duplicate() const { return Clone(); }
    virtual bool IsSame(const IEdge* other) const = 0;

    virtual int GetKind() const = 0;
    virtual double GetLength() const = 0;
    virtual bool GetPointAtParameter(double t, CPos3D& point) const = 0;
    // Parameter of the point of the edge nearest to the given point.
    virtual bool GetParameterAtPoint(const CPos3D& point, double& t) const = 0;
    // Nearest point of the edge; false when it cannot be found.
    virtual bool GetClosestPoint(const CPos3D& point, CPos3D& closest) const = 0;
    // True when the point is the edge's midpoint (parameter 0.5) within the
    // modelling tolerance.
    virtual bool IsMidPoint(const CPos3D& point) const = 0;
    // Centre of a circular edge; false for other kinds.
    virtual bool GetArcCenter(CPos3D& center) const = 0;
    virtual int ClassifyPoint(const CPos3D& point) const = 0;
    virtual bool GetBoundingBox(CPos3D& low, CPos3D& high) const = 0;

    // End vertices (one for a closed edge) and adjacent faces; new handles.
    virtual int GetVertices(std::vector<IEditableVertex*>& vertices) const = 0;
    virtual int GetFaces(std::vector<IEditableFace*>& faces) const = 0;

    // Points along the edge for display: `mode` is kept for the callers;
    // the points follow the curve within `angleDegrees` of turning between
    // neighbours. Replaces the content of `points`.
    virtual bool Tessellate(int mode, std::vector<CPos3D>& points, double angleDegrees) const = 0;
    // Points along the edge within the faceting tolerances (surface
    // tolerance in model units, 0 for automatic; normal tolerance in degrees).
    virtual bool Facet(std::vector<CPos3D>& points, double surfaceTolerance, double normalTolerance) const = 0;

protected:
    IEdge() = default;
    IEdge(const IEdge&) = default;
    IEdge& operator=(const IEdge&) = default;
};

class BRIXEL_INTERFACE IEditableEdge : public IEdge {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void ClearName() = 0;
};

using EdgeHandle = BrixelRef<IEditableEdge>;
