#include "solidra/UIBodyMesh.h"

#include <algorithm>
#include <new>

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

namespace {
// Storage blocks grow from 16 KiB to 1 MiB: a small body takes one or two,
// a large one few enough that finding an object's block stays cheap.
constexpr size_t kFirstStorageBlock = size_t(16) << 10;
constexpr size_t kLargestStorageBlock = size_t(1) << 20;
} // namespace

UIBodyMesh::~UIBodyMesh()
{
    mEdgeNodesMap.clear();
    // What the storage holds ends with its blocks: a node on an edge or a
    // vertex is destroyed for its maps; a node on a face and a triangle own
    // nothing, so their storage is simply given back. The rest came from
    // the heap.
    size_t hint = 0;
    for (CBasicMeshNode* node : m_nodes) {
        if (!node)
            continue;
        if (!InStorage(node, hint))
            delete node;
        else if (node->GetKind() != CBasicMeshNode::kOnFace)
            node->~CBasicMeshNode();
    }
    hint = 0;
    for (CBasicMeshTriangle* triangle : m_triangles)
        if (triangle && !InStorage(triangle, hint))
            delete triangle;
    m_nodes.clear();
    m_triangles.clear();
}

void UIBodyMesh::NewBlock(size_t bytes)
{
    const size_t last = m_blocks.empty() ? 0 : m_blocks.back().size;
    const size_t size = std::max(bytes, std::clamp(2 * last, kFirstStorageBlock, kLargestStorageBlock));
    // Default-initialised bytes: the block is not cleared.
    m_blocks.push_back(Block{std::unique_ptr<std::byte[]>(new std::byte[size]), size});
    m_next = m_blocks.back().bytes.get();
    m_end = m_next + size;
}

bool UIBodyMesh::FindBlock(const void* object, size_t& hint) const
{
    for (size_t i = 0; i < m_blocks.size(); ++i)
        if (InBlock(object, m_blocks[i])) {
            hint = i;
            return true;
        }
    return false;
}

void UIBodyMesh::StorageFactory::CreateTriangles(std::vector<CBasicMeshTriangle*>& triangles, int n)
{
    if (n <= 0)
        return;
    // One run for all of them.
    auto* run = static_cast<CBasicMeshTriangle*>(m_mesh.Allocate(size_t(n) * sizeof(CBasicMeshTriangle)));
    triangles.reserve(triangles.size() + static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        triangles.push_back(new (run + i) CBasicMeshTriangle());
}

CBasicMeshTriangle* UIBodyMesh::StorageFactory::CreateTriangle()
{
    return new (m_mesh.Allocate(sizeof(CBasicMeshTriangle))) CBasicMeshTriangle();
}

CBasicMeshNodeOnVertex* UIBodyMesh::StorageFactory::CreateNodeOnVertex(int vertexID, double x, double y, double z)
{
    return new (m_mesh.Allocate(sizeof(CBasicMeshNodeOnVertex))) CBasicMeshNodeOnVertex(vertexID, x, y, z);
}

CBasicMeshNodeOnEdge* UIBodyMesh::StorageFactory::CreateNodeOnEdge(int edgeID, double x, double y, double z)
{
    return new (m_mesh.Allocate(sizeof(CBasicMeshNodeOnEdge))) CBasicMeshNodeOnEdge(edgeID, x, y, z);
}

CBasicMeshNodeOnFace* UIBodyMesh::StorageFactory::CreateNodeOnFace(int faceID, double x, double y, double z)
{
    return new (m_mesh.Allocate(sizeof(CBasicMeshNodeOnFace))) CBasicMeshNodeOnFace(faceID, x, y, z);
}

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
