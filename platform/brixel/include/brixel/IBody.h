#pragma once
// A kernel body: a wire, a sheet or a solid, with the attributes the geometry
// core gives it (ID, name, colour, display flags) and the IDs and kernel
// names of its faces, edges and vertices.
//
// Ownership: a body returned by a maker, by Copy or by CloneBody belongs to
// the caller. DetachBody removes the body's geometry from the kernel (the
// kernel journal can bring it back on undo); ReleaseBody gives up the
// caller's object. The usual way to drop a body is DetachBody, then
// ReleaseBody. A body consumed by a successful boolean (the tool) is detached
// by the kernel, so its owner only releases it.
//
// The faces, edges and vertices of a body come in one fixed order per body
// (the same after save and restore): the lists below, the topology counts
// and the faceting all follow it.
#include <utility>
#include <vector>

#include "brixel/BrixelApi.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"

class IEditableBody;

class BRIXEL_INTERFACE IBody {
public:
    // Body kinds (GetKind).
    enum Kind { kUnclassified = 0, kWire = 1, kSheet = 2, kSolid = 3 };

    virtual ~IBody() = default;

    // ---- kind and attributes ----
    virtual int GetKind() const = 0;
    int GetBodyKind() const { return GetKind(); }
    bool IsSheet() const { return GetKind() == kSheet; }
    virtual id::ID GetID() const = 0;
    virtual void SetID(id::ID id) = 0;
    virtual AString GetName() const = 0;
    virtual void SetName(const AString& name) = 0;
    // Colour as red, green, blue from 0 to 255.
    virtual void GetColor(int& red, int& green, int& blue) const = 0;
    virtual void SetColor(int red, int green, int blue) = 0;
    virtual int GetDisplayFlags() const = 0;
    virtual void SetDisplayFlags(int flags) = 0;
    // The body's integer value query. No caller gives it a meaning; the
    // kernel answers 0.
    virtual int GetBodyValue() const = 0;
    // 0 when the body passes the kernel's check of its data, topology and
    // geometry; 1 when it does not.
    virtual int GetErrorKind() const = 0;
    // The kernel's check of the body at a check level (10 to 70; higher
    // levels check more). True when the body passes; otherwise false, with
    // the level that failed in `failedLevel` when given.
    bool Check(int level, int* failedLevel) const;
    // A number that changes whenever the body's geometry or topology changes
    // and comes back when an undo restores an earlier state: answers cached
    // for one stamp hold for that geometry.
    virtual unsigned long long GetStateStamp() const = 0;

    // ---- topology ----
    // The eight counts, in this order: lumps (solids, and connected sheets
    // outside solids), free wires, shells, faces, loops, edges, coedges
    // (edge uses of the loops and free wires), vertices.
    virtual void GetTopologyCounts(int& lumps, int& wires, int& shells, int& faces, int& loops, int& edges,
                                   int& coedges, int& vertices) const = 0;
    int GetNumLumps() const;
    // New handles on the body's faces, edges and vertices, in the body's
    // order, appended to the list; the caller releases each. Answers the
    // number appended.
    virtual int GetFaces(std::vector<IEditableFace*>& faces) const = 0;
    virtual int GetEdges(std::vector<IEditableEdge*>& edges) const = 0;
    virtual int GetVertices(std::vector<IEditableVertex*>& vertices) const = 0;
    // The same as owning handles.
    int GetFaceHandles(std::vector<FaceHandle>& faces) const;
    int GetEdgeHandles(std::vector<EdgeHandle>& edges) const;
    int GetVertexHandles(std::vector<VertexHandle>& vertices) const;
    // New handles on the faces, edges and vertices that carry no ID, in the
    // body's order: the lists above without the entities that have an ID,
    // made without a handle on those (a body whose operation changed a few
    // entities answers in time with its size, not in handles). Answers the
    // number appended.
    virtual int GetFacesWithoutID(std::vector<IEditableFace*>& faces) const = 0;
    virtual int GetEdgesWithoutID(std::vector<IEditableEdge*>& edges) const = 0;
    virtual int GetVerticesWithoutID(std::vector<IEditableVertex*>& vertices) const = 0;
    int GetFaceHandlesWithoutID(std::vector<FaceHandle>& faces) const;
    int GetEdgeHandlesWithoutID(std::vector<EdgeHandle>& edges) const;
    int GetVertexHandlesWithoutID(std::vector<VertexHandle>& vertices) const;
    virtual int GetNumFaces() const = 0;
    virtual int GetNumEdges() const = 0;
    virtual int GetNumVertices() const = 0;
    // Whether any face, edge or vertex carries a kernel name.
    virtual bool HasEntityNames() const = 0;
    // For a wire body: true when its wires are not simple chains (three or
    // more edges meet at a vertex, or a wire's edges do not follow each
    // other), so that they cannot be rebuilt one by one. False for other
    // bodies.
    virtual bool FailsWireCheck() const = 0;
    // The number of faces, edges and vertices that carry neither an ID nor a
    // kernel name. Both answer what a walk over the handles above would find,
    // without making the handles.
    virtual void CountBareEntities(int& faces, int& edges, int& vertices) const = 0;
    // The entities of one kind at once, without making handles: their IDs
    // in the body's order (invalid where an entity has none) and the
    // positions and kernel names of those that carry a name, in the order
    // of the positions. SetEntityIDs gives them the IDs in that order, as
    // SetID on each handle would (one ID per entity).
    enum EntityKind { kFaces = 0, kEdges = 1, kVertices = 2 };
    virtual void GetEntityIDs(EntityKind kind, std::vector<id::ID>& ids,
                              std::vector<std::pair<int, AString>>& names) const = 0;
    virtual void SetEntityIDs(EntityKind kind, const std::vector<id::ID>& ids) = 0;

    // ---- geometry ----
    // Axis-aligned box around the body; `exact` asks for the tight box
    // (otherwise it may be a little larger). False for an empty body.
    virtual bool GetBoundingBox(CPos3D& low, CPos3D& high, bool exact) const = 0;
    // Volume of a solid, 0 for wires and sheets.
    virtual double GetVolume() const = 0;
    // Total area of the faces.
    virtual double GetArea() const = 0;

    // Facets the body into `mesh` through `factory` (see CBasicBodyMesh):
    // nodes on vertices, edges and faces tagged with their IDs, normals per
    // adjacent face, edge parameters of vertex nodes, and the triangles of
    // each face as one run. `surfaceTolerance` is the largest distance
    // between a facet and the surface (0: chosen from the body's size),
    // `normalTolerance` the largest angle in degrees between neighbouring
    // facet normals. False when the body cannot be faceted.
    virtual bool Facet(CBasicBodyMeshFactory* factory, CBasicBodyMesh* mesh, double surfaceTolerance,
                       double normalTolerance) const = 0;

    // ---- life ----
    // A new body with the same geometry, attributes and entity IDs and names.
    virtual IEditableBody* Copy() const = 0;
    virtual void DetachBody() = 0;
    virtual void ReleaseBody() = 0;
    // Told when a model instance hands the body over to an operation.
    virtual void OnTakenFromInstance() = 0;
    // Brings cached data of the body up to date.
    virtual void Refresh() = 0;

protected:
    IBody() = default;
    IBody(const IBody&) = default;
    IBody& operator=(const IBody&) = default;
};

// The form in which the kernel hands bodies out.
class BRIXEL_INTERFACE IEditableBody : public IBody {
public:
    // True while the body's geometry is in the kernel (not detached).
    virtual bool IsAlive() const = 0;
};

inline bool IBody::Check(int level, int* failedLevel) const
{
    const bool passed = GetErrorKind() == 0;
    if (!passed && failedLevel)
        *failedLevel = level;
    return passed;
}

inline int IBody::GetNumLumps() const
{
    int lumps = 0, wires = 0, shells = 0, faces = 0, loops = 0, edges = 0, coedges = 0, vertices = 0;
    GetTopologyCounts(lumps, wires, shells, faces, loops, edges, coedges, vertices);
    return lumps;
}

namespace brixel_detail {
// Appends the raw handles as owning handles; answers how many.
template <class Handle, class Raw>
int AppendOwned(std::vector<Handle>& out, const std::vector<Raw*>& raw)
{
    if (out.empty())
        out.reserve(raw.size());
    for (Raw* r : raw)
        out.emplace_back(r);
    return static_cast<int>(raw.size());
}
} // namespace brixel_detail

inline int IBody::GetFaceHandles(std::vector<FaceHandle>& faces) const
{
    std::vector<IEditableFace*> raw;
    GetFaces(raw);
    return brixel_detail::AppendOwned(faces, raw);
}

inline int IBody::GetEdgeHandles(std::vector<EdgeHandle>& edges) const
{
    std::vector<IEditableEdge*> raw;
    GetEdges(raw);
    return brixel_detail::AppendOwned(edges, raw);
}

inline int IBody::GetVertexHandles(std::vector<VertexHandle>& vertices) const
{
    std::vector<IEditableVertex*> raw;
    GetVertices(raw);
    return brixel_detail::AppendOwned(vertices, raw);
}

inline int IBody::GetFaceHandlesWithoutID(std::vector<FaceHandle>& faces) const
{
    std::vector<IEditableFace*> raw;
    GetFacesWithoutID(raw);
    return brixel_detail::AppendOwned(faces, raw);
}

inline int IBody::GetEdgeHandlesWithoutID(std::vector<EdgeHandle>& edges) const
{
    std::vector<IEditableEdge*> raw;
    GetEdgesWithoutID(raw);
    return brixel_detail::AppendOwned(edges, raw);
}

inline int IBody::GetVertexHandlesWithoutID(std::vector<VertexHandle>& vertices) const
{
    std::vector<IEditableVertex*> raw;
    GetVerticesWithoutID(raw);
    return brixel_detail::AppendOwned(vertices, raw);
}
