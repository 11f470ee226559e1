#pragma once
// BodyEntities: handles on a body's faces, edges and vertices in the body's
// order, taken once, so that identities can treat the three kinds with one
// piece of code (kind 0 faces, 1 edges, 2 vertices).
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
