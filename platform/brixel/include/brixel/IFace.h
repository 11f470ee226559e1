#pragma once
// A face of a kernel body, as the geometry core sees it.
//
// A face object is a handle on one face of one body. It is owned by whoever
// asked for it and given back with IEditableFace::Release (every face the
// kernel hands out is an IEditableFace). A handle stays valid while its body
// lives, also after the body has changed; when the body no longer has that
// face, the queries answer "none" (invalid ID, false, empty lists).
//
// Surface parameters (u, v) are normalised: 0 to 1 over the face's parameter
// range. Positions are in model units.
#include <vector>

#include "brixel/BrixelApi.h"
#include "brixel/IEdge.h"
#include "brixel/IVertex.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"

class IEditableFace;

class BRIXEL_INTERFACE IFace {
public:
    // Where a point lies with respect to a face (ClassifyPoint).
    enum PointClass { kOutside = 0, kInside = 1, kOnBoundary = 2 };

    virtual ~IFace() = default;

    // ---- identity ----
    virtual id::ID GetID() const = 0;
    virtual void SetID(id::ID id) = 0;
    // The kernel name of the face; false when it has none.
    virtual bool GetName(AString& name) const = 0;
    virtual void SetName(const AString& name) = 0;
    // ID of the body that owns the face (the part's ID).
    virtual id::ID GetBodyID() const = 0;
    // A new handle on the same face; the caller releases it.
    virtual IEditableFace* Clone() const = 0;
    IEditableFace* Duplicate() const { return Clone(); }
    // True when both handles refer to the same kernel face.
    virtual bool IsSame(const IFace* other) const = 0;
    bool IsSameFace(const IFace* other) const { return IsSame(other); }

    // ---- geometry ----
    virtual bool IsPlanar() const = 0;
    // Plane of a planar face: a point of the face and the outward normal there.
    virtual bool GetPlane(CPos3D& root, CVec3D& normal) const = 0;
    // Centre of a planar face (its centre of area); false for other faces.
    virtual bool GetCenter(CPos3D& center) const = 0;
    // True when the point is the centre of a planar face (within the
    // kernel's modelling tolerance).
    virtual bool IsCenterPoint(const CPos3D& point) const = 0;
    virtual bool GetPointAtParameters(double u, double v, CPos3D& point) const = 0;
    // Parameters of the point of the face nearest to the given point.
    virtual bool GetParametersAtPoint(const CPos3D& point, double& u, double& v) const = 0;
    // Unit normal (outward for solids) at the point of the face nearest to `point`.
    virtual bool GetNormalAtPoint(const CPos3D& point, CVec3D& normal) const = 0;
    // Nearest point of the face, with its parameters.
    virtual bool GetClosestPoint(const CPos3D& point, CPos3D& closest, double& u, double& v) const = 0;
    // kOutside, kInside or kOnBoundary, within the modelling tolerance.
    virtual int ClassifyPoint(const CPos3D& point) const = 0;
    virtual bool GetBoundingBox(CPos3D& low, CPos3D& high) const = 0;
    virtual double GetArea() const = 0;
    // Two measures of the face computed to the relative accuracy: its area and
    // the length of its boundary; `flag` tells whether the face is planar and
    // `direction` is the normal at its centre of area.
    virtual bool GetProperties(double accuracy, double& area, double& perimeter, bool& flag,
                               CVec3D& direction) const = 0;

    // ---- topology ----
    // The face's edges and vertices, in the body's order; new handles the caller releases.
    virtual int GetEdges(std::vector<IEditableEdge*>& edges) const = 0;
    virtual int GetVertices(std::vector<IEditableVertex*>& vertices) const = 0;
    int GetEdgeHandles(std::vector<BrixelRef<IEditableEdge>>& edges) const;
    int GetVertexHandles(std::vector<BrixelRef<IEditableVertex>>& vertices) const;
    // The loops of the face, each as its edges in loop order: the outer
    // loop(s) first group, the holes the second.
    virtual bool GetLoops(std::vector<std::vector<IEditableEdge*>>& outerLoops,
                          std::vector<std::vector<IEditableEdge*>>& innerLoops) const = 0;

    // ---- display ----
    // Iso-parameter lines across the face: `numU` lines of constant u and
    // `numV` of constant v (each at least 0), each clipped to the face and
    // sampled finely enough for display; `mode` 3 draws the lines on planar
    // faces too, any other mode skips planar faces; `withBoundary` is kept
    // for the callers and has no effect. Appends the polylines; answers how
    // many were appended.
    virtual int GetIsolines(int mode, int numU, int numV, std::vector<std::vector<CPos3D>>& polylines,
                            bool withBoundary) const = 0;

protected:
    IFace() = default;
    IFace(const IFace&) = default;
    IFace& operator=(const IFace&) = default;
};

// The form in which the kernel hands faces out: reference-counted, with the
// operations that give it back and drop its name.
class BRIXEL_INTERFACE IEditableFace : public IFace {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void ClearName() = 0;
};

using FaceHandle = BrixelRef<IEditableFace>;

inline int IFace::GetEdgeHandles(std::vector<EdgeHandle>& edges) const
{
    std::vector<IEditableEdge*> raw;
    GetEdges(raw);
    for (IEditableEdge* e : raw)
        edges.emplace_back(e);
    return static_cast<int>(raw.size());
}

inline int IFace::GetVertexHandles(std::vector<VertexHandle>& vertices) const
{
    std::vector<IEditableVertex*> raw;
    GetVertices(raw);
    for (IEditableVertex* v : raw)
        vertices.emplace_back(v);
    return static_cast<int>(raw.size());
}
