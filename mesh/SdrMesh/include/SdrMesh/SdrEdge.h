#pragma once
// SdrEdge: a segment of the model mesh library. It is a bsm_lineseg (its end
// points and elements) and an SdrBase. It keeps its coedges, a cached box
// (grown by the curved mid-point its triangles give it) and a link to its
// model edge.
#include <cstddef>
#include <memory>

#include "SdrMesh/SdrBase.h"
#include "SdrMesh/SdrLink.h"
#include "bsmmesh/bsm_lineseg.h"
#include "halvane/Geometry3D.h"

class SdrVertex;
class SdrTriangle;
class SdrCoedge;

class SdrEdge : public bsm_lineseg, public SdrBase {
public:
    SdrEdge(SdrVertex* from, SdrVertex* to, int32_t entityId);
    SdrEdge(const SdrEdge&) = delete;
    SdrEdge& operator=(const SdrEdge&) = delete;
    ~SdrEdge() override;

    const char* GetClassName() const override { return "SdrEdge"; }

    SdrVertex* GetFromVertex() const;
    SdrVertex* GetToVertex() const;
    SdrLink<SdrEdge>* GetLink() const { return mLink; }
    void SetLink(SdrLink<SdrEdge>* link) { mLink = link; }

    // The edge's elements in order as triangles; null at the end or at an
    // element that is not a triangle.
    SdrTriangle* FirstTriangle() const;
    SdrTriangle* NextTriangle(const SdrTriangle* current) const;
    int NumTriangles() const { return NumElements(); }

    SdrCoedge* FirstCoedge() const;
    SdrCoedge* NextCoedge(const SdrCoedge* current) const;
    // Appends; false for null or for a coedge already on an edge.
    bool AddCoedge(SdrCoedge* coedge);
    void RemoveCoedge(SdrCoedge* coedge);
    int NumCoedges() const { return mCoedges ? mCoedges->Count() : 0; }

    // Refreshes the cached box and curved mid-point unless the box is legal.
    void ComputeBox();
    // Angle in degrees at the vertex between the directions to From and To.
    double AngleSeenFrom(const bsm_pos& vertex) const;
    // Cube centred at the mid-point, half-size = half the length + pad.
    CBox3D GetSphereBox(double pad) const;
    // Sum of the hash values of the two end points.
    int32_t HashValue() const;
    // For both ends and every edge at that end, the hash values of that edge's
    // end points, summed (the edge itself counts twice).
    int32_t NeighbourhoodHash() const;

    // Logs "%s: edge id = %d; ends= [%d %d]".
    static void LogEdge(const char* label, const SdrEdge* e);

    // The fields are ordered for the walks over many edges: the link, read by
    // nearly every walk, lies next to the SdrBase part, in the edge's first
    // two cache lines. What the walks do not read (the coedges, the box)
    // follows; the coedge list is made with the first coedge (only the edges
    // of face loops get any), so that an edge is 184 bytes.
    SdrLink<SdrEdge>* mLink = nullptr;
    std::unique_ptr<SdrEntityList> mCoedges;
    CBox3D mBox;
    // The padding of mBox with which the edge was registered in the edge
    // octree, negative while it is not registered. The box is cached (it
    // stays as it is once legal), so mBox padded again is the registered box,
    // which removal uses, so that it finds the edge after a vertex moved.
    // At most -2 while the edge waits to be registered (the mesh's edge
    // octree waits): -2 - the place in the mesh's list of waiting edges.
    double mOctreePad = -1.0;
    bool InOctree() const { return mOctreePad >= 0.0; }
    bool WaitsForOctree() const { return mOctreePad <= -2.0; }
    size_t OctreeWaitPlace() const { return static_cast<size_t>(-2.0 - mOctreePad); }
    void SetOctreeWaitPlace(size_t place) { mOctreePad = -2.0 - static_cast<double>(place); }
    // The padded box the edge was registered with in the edge octree.
    CBox3D OctreeBox() const
    {
        CBox3D box = mBox;
        box.AddPadding(mOctreePad);
        return box;
    }
};

inline SdrEdge* SdrAsEdge(bsm_lineseg* s) { return SdrDownCast<SdrEdge>(s); }
