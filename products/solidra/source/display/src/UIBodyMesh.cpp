#include "solidra/UIBodyMesh.h"

#include <algorithm>

#include "halvane/Diagnostics.h"

namespace {
using EndPair = std::pair<CBasicMeshNodeOnVertex*, CBasicMeshNodeOnVertex*>;

// A node inside an edge, to be sorted by edge and then along the edge.
struct InnerNode {
    int edgeID;
    double t;
    CBasicMeshNodeOnEdge* node;
};
} // namespace

void UIBodyMesh::BuildEdgeNodesMap()
{
    // The inner nodes of all edges in one array, by edge and parameter; of
    // nodes at the same parameter of an edge the first in node order stays.
    std::vector<InnerNode> inner;
    std::map<int, EndPair> endPairs;
    for (CBasicMeshNode* node : GetNodes()) {
        if (!node || node->GetKind() == CBasicMeshNode::kOnFace)
            continue;
        // A node's kind is set only by the class of that kind.
        if (node->GetKind() == CBasicMeshNode::kOnEdge) {
            auto* onEdge = static_cast<CBasicMeshNodeOnEdge*>(node);
            inner.push_back({node->GetEntityID(), onEdge->GetTPar(), onEdge});
            continue;
        }
        if (node->GetKind() != CBasicMeshNode::kOnVertex)
            continue;
        auto* onVertex = static_cast<CBasicMeshNodeOnVertex*>(node);
        for (const auto& [edgeID, t] : onVertex->mEdgeIDTParMap) {
            auto found = endPairs.find(edgeID);
            if (found == endPairs.end()) {
                endPairs.emplace(edgeID, EndPair(onVertex, nullptr));
                continue;
            }
            EndPair& vpair = found->second;
            TAV_ASSERT(vpair.first != NULL && vpair.second == NULL);
            if (!vpair.first) {
                vpair.first = onVertex;
                continue;
            }
            if (vpair.first->GetEdgeParameter(edgeID) > t) {
                vpair.second = vpair.first;
                vpair.first = onVertex;
            } else {
                vpair.second = onVertex;
            }
        }
    }
    // A stable sort keeps node order among equal keys (and stays in bounds
    // whatever the parameters are).
    std::stable_sort(inner.begin(), inner.end(), [](const InnerNode& a, const InnerNode& b) {
        return a.edgeID != b.edgeID ? a.edgeID < b.edgeID : a.t < b.t;
    });
    // The inner nodes of one edge: [first, last) of `inner`, by parameter.
    struct Run {
        size_t first, last;
        bool Empty() const { return first == last; }
    };
    auto runOf = [&](size_t at) {
        size_t end = at;
        while (end < inner.size() && inner[end].edgeID == inner[at].edgeID)
            ++end;
        return Run{at, end};
    };
    auto appendRun = [&](std::vector<CBasicMeshNode*>& list, Run run) {
        for (size_t i = run.first; i < run.last; ++i)
            if (i == run.first || inner[i - 1].t < inner[i].t)
                list.push_back(inner[i].node);
    };

    size_t at = 0;
    for (const auto& [edgeID, ends] : endPairs) {
        while (at < inner.size() && inner[at].edgeID < edgeID)
            at = runOf(at).last;
        const Run run = at < inner.size() && inner[at].edgeID == edgeID ? runOf(at) : Run{at, at};
        std::vector<CBasicMeshNode*>& list = mEdgeNodesMap[edgeID];
        if (!run.Empty()) {
            list.reserve(list.size() + (run.last - run.first) + 2);
            list.push_back(ends.first);
            if (ends.first && ends.second)
                TAV_ASSERT_TEXT(ends.first->GetEdgeParameter(edgeID) < inner[run.first].t,
                                "it1->second.first->GetEdgeParam(edgeID) < (*setIt)->GetTPar()");
            appendRun(list, run);
            if (ends.second) {
                TAV_ASSERT_TEXT(inner[run.last - 1].t < ends.second->GetEdgeParameter(edgeID),
                                "(*--setIt)->GetTPar() < it1->second.second->GetEdgeParam(edgeID)");
                list.push_back(ends.second);
            } else {
                list.push_back(ends.first);
            }
        } else {
            CBasicMeshNode* node1 = ends.first;
            CBasicMeshNode* node2 = ends.second;
            TAV_ASSERT(node1 && node2);
            if (node1 && node2) {
                list.push_back(node1);
                list.push_back(node2);
            }
        }
    }

    for (size_t i = 0; i < inner.size();) {
        const Run run = runOf(i);
        i = run.last;
        if (endPairs.count(inner[run.first].edgeID))
            continue;
        std::vector<CBasicMeshNode*>& list = mEdgeNodesMap[inner[run.first].edgeID];
        list.reserve(list.size() + (run.last - run.first));
        appendRun(list, run);
    }
}

bool UIBodyMesh::GetEdgePolyline(CPolyline& points, int edgeID) const
{
    auto found = mEdgeNodesMap.find(edgeID);
    if (found == mEdgeNodesMap.end())
        return false;
    points.reserve(points.size() + found->second.size());
    for (const CBasicMeshNode* node : found->second)
        points.push_back(node->GetPosition());
    return true;
}

void UIBodyMesh::GetEdgePolylines(CPolylinelist& polylines) const
{
    for (const auto& [edgeID, nodes] : mEdgeNodesMap) {
        auto* line = new CPolyline;
        line->reserve(nodes.size());
        for (const CBasicMeshNode* node : nodes)
            line->push_back(node->GetPosition());
        polylines.push_back(line);
    }
}

const CBasicMeshTriangle* UIBodyMesh::GetGlobalTriangle(unsigned num) const
{
    const auto& triangles = GetTriangles();
    TAV_ASSERT_TEXT(num < triangles.size(), "num < mGlobalTriangles.size()");
    return num < triangles.size() ? triangles[num] : nullptr;
}
