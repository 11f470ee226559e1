#include "geometrycore/EntityIDRepair.h"

#include "brixel/IBody.h"

void ClearDuplicateEntityIDs(IBody* body)
{
    if (!body)
        return;
    std::vector<FaceHandle> faces;
    body->GetFaceHandles(faces);
    ClearRepeatedIDs(faces);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    ClearRepeatedIDs(edges);
    std::vector<VertexHandle> vertices;
    body->GetVertexHandles(vertices);
    ClearRepeatedIDs(vertices);
}
