#pragma once
// BodyEntities: handles on a body's faces, edges and vertices in the body's
// order, taken once, so that identities can treat the three kinds with one
// piece of code (kind 0 faces, 1 edges, 2 vertices).
#include <map>
#include <vector>

#include "brixel/IBody.h"

struct BodyEntities {
    explicit BodyEntities(const IBody& body)
    {
        body.GetFaceHandles(faces);
        body.GetEdgeHandles(edges);
        body.GetVertexHandles(vertices);
    }
    // Runs `f` on the list of the kind.
    template <class F>
    void Visit(int kind, F f)
    {
        if (kind == 0)
            f(faces);
        else if (kind == 1)
            f(edges);
        else
            f(vertices);
    }

    std::vector<FaceHandle> faces;
    std::vector<EdgeHandle> edges;
    std::vector<VertexHandle> vertices;
};

// Any face, edge or vertex ID that the kernel left on more than one entity of
// its kind is cleared on all of them, so that an identity numbers those
// entities as new instead of giving one ID to several entities.
inline void ClearDuplicateEntityIDs(const IBody& body)
{
    BodyEntities entities(body);
    for (int kind = 0; kind < 3; ++kind)
        entities.Visit(kind, [](auto& list) {
            std::map<id::ID, int> uses;
            for (auto& e : list)
                ++uses[e->GetID()];
            for (auto& e : list)
                if (e->GetID() != id::invalidID && uses[e->GetID()] > 1)
                    e->SetID(id::invalidID);
        });
}
