#pragma once
// SdrVertex: a mesh point of the model mesh library. It is a bsm_point (its
// position, point id and hash value) and an SdrBase (entity id, visit mark,
// owner). It keeps the edges that end at it (kept by the SdrMesh hooks), a link
// to its model vertex, a curved flag and a wire mark.
#include <vector>

#include "SdrMesh/SdrBase.h"
#include "SdrMesh/SdrLink.h"
#include "bsmmesh/bsm_point.h"

class SdrEdge;

class SdrVertex : public bsm_point, public SdrBase {
public:
    SdrVertex(double x, double y, double z, int32_t entityId);
    // Copies the position, the SdrBase part and every field.
    SdrVertex(const SdrVertex& other);
    SdrVertex& operator=(const SdrVertex&) = delete;
    ~SdrVertex() override;

    const char* GetClassName() const override { return "SdrVertex"; }

    // Appends the edge unless listed; true when appended.
    bool AddEdge(SdrEdge* edge);
    // Appends an edge just issued, which no vertex lists yet: without the
    // search of AddEdge.
    void AddIssuedEdge(SdrEdge* edge) { mEdges.push_back(edge); }
    // Removes the first occurrence keeping the order of the rest; false when absent.
    bool RemoveEdge(SdrEdge* edge);
    int GetEdgeCount() const { return static_cast<int>(mEdges.size()); }
    SdrEdge* GetEdge(int i) const
    {
        return i >= 0 && i < GetEdgeCount() ? mEdges[static_cast<size_t>(i)] : nullptr;
    }
    SdrLink<SdrVertex>* GetLink() const { return mLink; }
    void SetLink(SdrLink<SdrVertex>* link) { mLink = link; }

    // Logs "%s: setcurpos [x , y, z] # id nce= n"; always false.
    static bool LogPosition(const char* label, const SdrVertex* v);

    // The link first: the walks over many vertices read it beside the
    // position and the SdrBase part.
    SdrLink<SdrVertex>* mLink = nullptr;
    std::vector<SdrEdge*> mEdges;
    bool mCurved = false;
    int32_t mWireMark = 0;
};

// The point as a vertex, or null when it is none.
inline SdrVertex* SdrAsVertex(bsm_point* p) { return SdrDownCast<SdrVertex>(p); }
inline const SdrVertex* SdrAsVertex(const bsm_point* p) { return SdrDownCast<const SdrVertex>(p); }
