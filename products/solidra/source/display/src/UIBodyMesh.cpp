#include "solidra/UIBodyMesh.h"

#include <set>

#include "halvane/Diagnostics.h"

namespace {
struct LessByTPar {
    bool operator()(const CBasicMeshNodeOnEdge* a, const CBasicMeshNodeOnEdge* b) const
    {
        return a->GetTPar() < b->GetTPar();
    }
};
using EdgeNodeSet = std::set<CBasicMeshNodeOnEdge*, LessByTPar>;
using EndPair = std::pair<CBasicMeshNodeOnVertex*, CBasicMeshNodeOnVertex*>;
} // namespace

void UIBodyMesh::BuildEdgeNodesMap()
{
    std::map<int, EdgeNodeSet> edgeNodes;
    std::map<int, EndPair> endPairs;
    for (CBasicMeshNode* node : GetNodes()) {
        if (!node || node->GetKind() == CBasicMeshNode::kOnFace)
            continue;
        if (node->GetKind() == CBasicMeshNode::kOnEdge) {
            if (auto* onEdge = dynamic_cast<CBasicMeshNodeOnEdge*>(node))
                edgeNodes[node->GetEntityID()].insert(onEdge);
            continue;
        }
        auto* onVertex = dynamic_cast<CBasicMeshNodeOnVertex*>(node);
        if (!onVertex)
            continue;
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

    for (const auto& [edgeID, ends] : endPairs) {
        std::vector<CBasicMeshNode*>& list = mEdgeNodesMap[edgeID];
        auto inner = edgeNodes.find(edgeID);
        if (inner != edgeNodes.end() && !inner->second.empty()) {
            const EdgeNodeSet& set = inner->second;
            list.reserve(list.size() + set.size() + 2);
            list.push_back(ends.first);
            if (ends.first && ends.second)
                TAV_ASSERT_TEXT(ends.first->GetEdgeParameter(edgeID) < (*set.begin())->GetTPar(),
                                "it1->second.first->GetEdgeParam(edgeID) < (*setIt)->GetTPar()");
            list.insert(list.end(), set.begin(), set.end());
            if (ends.second) {
                TAV_ASSERT_TEXT((*set.rbegin())->GetTPar() < ends.second->GetEdgeParameter(edgeID),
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

    for (const auto& [edgeID, set] : edgeNodes) {
        if (endPairs.count(edgeID))
            continue;
        std::vector<CBasicMeshNode*>& list = mEdgeNodesMap[edgeID];
        list.reserve(list.size() + set.size());
        list.insert(list.end(), set.begin(), set.end());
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
