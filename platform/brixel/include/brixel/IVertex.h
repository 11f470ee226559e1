#pragma once
// A vertex of a kernel body, as the geometry core sees it. Handles are owned
// and released as faces are (IFace.h).
#include <vector>

#include "brixel/BrixelApi.h"
#include "halvane/AString.h"
#include "halvane/Geometry3D.h"
#include "halvane/Ids.h"

class IEditableEdge;
class IEditableVertex;

class BRIXEL_INTERFACE IVertex {
public:
    virtual ~IVertex() = default;

    virtual id::ID GetID() const = 0;
    virtual void SetID(id::ID id) = 0;
    virtual bool GetName(AString& name) const = 0;
    virtual void SetName(const AString& name) = 0;
    virtual id::ID GetBodyID() const = 0;
    virtual IEditableVertex* Clone() const = 0;
    IEditableVertex* Duplicate() const { return Clone(); }
    virtual bool IsSame(const IVertex* other) const = 0;

    virtual CPos3D GetPosition() const = 0;
    // The vertex's own tolerance (at least the modelling tolerance).
    virtual double GetTolerance() const = 0;
    // True when the point lies within the vertex's tolerance.
    virtual bool IsAtPoint(const CPos3D& point) const = 0;
    // Edges that meet at the vertex; new handles.
    virtual int GetEdges(std::vector<IEditableEdge*>& edges) const = 0;

protected:
    IVertex() = default;
    IVertex(const IVertex&) = default;
    IVertex& operator=(const IVertex&) = default;
};

class BRIXEL_INTERFACE IEditableVertex : public IVertex {
public:
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual void ClearName() = 0;
};

using VertexHandle = BrixelRef<IEditableVertex>;
