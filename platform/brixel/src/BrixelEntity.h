#pragma once
// Handles on the faces, edges and vertices of a body: a reference on the
// body and the entity as the body's lineage carries it through the body's
// changes. The entity's ID and name live in the body, found through the
// entity's position in the body's current topology; a handle answers the
// entity as it is now (modified by a change: the modified geometry) and
// "none" once its body no longer has the entity.
#include <TopoDS_Edge.hxx>
#include <TopoDS_Face.hxx>
#include <TopoDS_Vertex.hxx>

#include "BrixelBody.h"
#include "Guard.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/IVertex.h"

namespace brixel {

// What the three handle kinds share.
template <class Interface, int Kind>
class CBrixelEntity : public Interface {
public:
    CBrixelEntity(CBrixelBody* body, const TopoDS_Shape& shape)
        : CBrixelEntity(body, shape, body->Topology().IndexOf(Kind, shape))
    {
    }
    // The entity at a position the caller took from the body's current
    // topology (`shape` is the entity there): no search for it.
    CBrixelEntity(CBrixelBody* body, const TopoDS_Shape& shape, int index)
        : CBrixelEntity(body, body->Lineage(), shape, index)
    {
    }
    // The entity at a position of an earlier state of the body (`anchor`,
    // its link in the body's lineage; `shape` the entity there): the handle
    // follows the body from that state as one made then would.
    CBrixelEntity(CBrixelBody* body, const LineagePtr& anchor, const TopoDS_Shape& shape, int index)
        : m_body(body), m_anchor(anchor), m_anchorShape(shape), m_anchorIndex(index), m_seen(m_anchor),
          m_index(index), m_current(index >= 0 ? shape : TopoDS_Shape())
    {
        m_body->AddRef();
    }
    // A new handle (one reference) on the same entity.
    CBrixelEntity(const CBrixelEntity& o)
        : Interface(o), m_body(o.m_body), m_anchor(o.m_anchor), m_anchorShape(o.m_anchorShape),
          m_anchorIndex(o.m_anchorIndex), m_seen(o.m_seen), m_index(o.m_index), m_current(o.m_current)
    {
        m_body->AddRef();
    }
    CBrixelEntity& operator=(const CBrixelEntity&) = delete;
    ~CBrixelEntity() override { m_body->ReleaseRef(); }

    id::ID GetID() const override { return m_body->EntityID(Kind, Index()); }
    void SetID(id::ID id) override { m_body->SetEntityID(Kind, Index(), id); }
    bool GetName(AString& name) const override { return m_body->EntityName(Kind, Index(), name); }
    void SetName(const AString& name) override { m_body->SetEntityName(Kind, Index(), name); }
    void ClearName() override { m_body->ClearEntityName(Kind, Index()); }
    id::ID GetBodyID() const override { return m_body->GetID(); }
    void AddRef() override { ++m_refs; }
    void Release() override
    {
        if (--m_refs == 0)
            delete this;
    }

    CBrixelBody* Body() const { return m_body; }
    // Position of the entity in the body's current topology, or -1 when the
    // body no longer has it. Follows the body's lineage from the state the
    // handle last saw; where that does not lead to the current state (an
    // undone change), from the state the handle was made in, and last by
    // the entity's shape.
    int Index() const
    {
        const EntityLineage* now = m_body->Lineage().get();
        if (m_seen.get() != now) {
            int found = -1;
            if (!FollowLineage(m_seen.get(), Kind, m_index, now, found) &&
                !FollowLineage(m_anchor.get(), Kind, m_anchorIndex, now, found))
                found = m_body->Topology().IndexOf(Kind, m_anchorShape);
            m_seen = m_body->Lineage();
            m_index = found;
            m_current = found >= 0 ? m_body->Topology().Entity(Kind, found) : TopoDS_Shape();
        }
        return m_index;
    }
    bool Exists() const { return Index() >= 0; }
    // The entity as the body has it now; null when it is gone.
    const TopoDS_Shape& Shape() const
    {
        Index();
        return m_current;
    }
    bool SameEntity(const CBrixelEntity* o) const
    {
        return o && !Shape().IsNull() && Shape().IsSame(o->Shape());
    }

protected:
    // Runs a query of the entity as it is now inside the kernel's guard;
    // `none` when the body no longer has it.
    template <class R, class F>
    R Query(const wchar_t* where, R none, F&& body) const
    {
        if (!Exists())
            return none;
        return Guarded(where, none, std::forward<F>(body));
    }

    CBrixelBody* m_body;
    LineagePtr m_anchor;        // the body's state when the handle was made
    TopoDS_Shape m_anchorShape; // the entity in that state
    int m_anchorIndex;
    mutable LineagePtr m_seen; // the body's state at the last look
    mutable int m_index;       // the entity's position then
    mutable TopoDS_Shape m_current;
    int m_refs = 1;
};

class CBrixelFace final : public CBrixelEntity<IEditableFace, kFaceKind> {
public:
    using CBrixelEntity::CBrixelEntity;
    static const CBrixelFace* From(const IFace* f) { return dynamic_cast<const CBrixelFace*>(f); }
    TopoDS_Face Face() const;

    IEditableFace* Clone() const override { return new CBrixelFace(*this); }
    bool IsSame(const IFace* other) const override;
    bool IsPlanar() const override;
    bool GetPlane(CPos3D& root, CVec3D& normal) const override;
    bool GetCenter(CPos3D& center) const override;
    bool IsCenterPoint(const CPos3D& point) const override;
    bool GetPointAtParameters(double u, double v, CPos3D& point) const override;
    bool GetParametersAtPoint(const CPos3D& point, double& u, double& v) const override;
    bool GetNormalAtPoint(const CPos3D& point, CVec3D& normal) const override;
    bool GetClosestPoint(const CPos3D& point, CPos3D& closest, double& u, double& v) const override;
    int ClassifyPoint(const CPos3D& point) const override;
    bool GetBoundingBox(CPos3D& low, CPos3D& high) const override;
    double GetArea() const override;
    bool GetProperties(double accuracy, double& area, double& perimeter, bool& flag,
                       CVec3D& direction) const override;
    int GetEdges(std::vector<IEditableEdge*>& edges) const override;
    int GetVertices(std::vector<IEditableVertex*>& vertices) const override;
    bool GetLoops(std::vector<std::vector<IEditableEdge*>>& outerLoops,
                  std::vector<std::vector<IEditableEdge*>>& innerLoops) const override;
    int GetIsolines(int mode, int numU, int numV, std::vector<std::vector<CPos3D>>& polylines,
                    bool withBoundary) const override;
};

class CBrixelEdge final : public CBrixelEntity<IEditableEdge, kEdgeKind> {
public:
    using CBrixelEntity::CBrixelEntity;
    static const CBrixelEdge* From(const IEdge* e) { return dynamic_cast<const CBrixelEdge*>(e); }
    TopoDS_Edge Edge() const;

    IEditableEdge* Clone() const override { return new CBrixelEdge(*this); }
    bool IsSame(const IEdge* other) const override;
    int GetKind() const override;
    double GetLength() const override;
    bool GetPointAtParameter(double t, CPos3D& point) const override;
    bool GetParameterAtPoint(const CPos3D& point, double& t) const override;
    bool GetClosestPoint(const CPos3D& point, CPos3D& closest) const override;
    bool IsMidPoint(const CPos3D& point) const override;
    bool GetArcCenter(CPos3D& center) const override;
    int ClassifyPoint(const CPos3D& point) const override;
    bool GetBoundingBox(CPos3D& low, CPos3D& high) const override;
    int GetVertices(std::vector<IEditableVertex*>& vertices) const override;
    int GetFaces(std::vector<IEditableFace*>& faces) const override;
    bool Tessellate(int mode, std::vector<CPos3D>& points, double angleDegrees) const override;
    bool Facet(std::vector<CPos3D>& points, double surfaceTolerance, double normalTolerance) const override;
};

class CBrixelVertex final : public CBrixelEntity<IEditableVertex, kVertexKind> {
public:
    using CBrixelEntity::CBrixelEntity;
    static const CBrixelVertex* From(const IVertex* v) { return dynamic_cast<const CBrixelVertex*>(v); }
    TopoDS_Vertex Vertex() const;

    IEditableVertex* Clone() const override { return new CBrixelVertex(*this); }
    bool IsSame(const IVertex* other) const override;
    CPos3D GetPosition() const override;
    double GetTolerance() const override;
    bool IsAtPoint(const CPos3D& point) const override;
    int GetEdges(std::vector<IEditableEdge*>& edges) const override;
};

// An anchor on one state of a body (see IEntityAnchor): the body, the
// state's link in the body's lineage and the state's entities.
class CBrixelEntityAnchor final : public IEntityAnchor {
public:
    CBrixelEntityAnchor(CBrixelBody* body, LineagePtr lineage, TopologyPtr topology);
    CBrixelEntityAnchor(const CBrixelEntityAnchor&) = delete;
    CBrixelEntityAnchor& operator=(const CBrixelEntityAnchor&) = delete;

    IEditableFace* MakeFace(int position) const override;
    IEditableEdge* MakeEdge(int position) const override;
    IEditableVertex* MakeVertex(int position) const override;
    id::ID GetBodyID() const override { return m_body->GetID(); }
    void Release() override { delete this; }

private:
    ~CBrixelEntityAnchor();
    template <class Entity>
    Entity* Make(int kind, int position) const;

    CBrixelBody* m_body;
    LineagePtr m_lineage;
    TopologyPtr m_topology; // null for a state without entities
};

// The modelling tolerance of every kernel object.
inline constexpr double kModelingTolerance = 1e-6;

} // namespace brixel
