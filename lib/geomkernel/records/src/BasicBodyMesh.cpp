/*
 * Stores a body's facets and hands them back by face. The mesh owns its nodes and triangles
 * through two flat lists, while triangles and the per-face lists only point into them. Filling has
 * an order: set the node count before adding nodes, and create triangles before assigning ranges
 * of them to faces.
 */
#include "geomkernel/BasicBodyMesh.h"

#include "halvane/Diagnostics.h"

namespace {
// Scales to unit length, so (0, 3, 4) is stored as (0, 0.6, 0.8).
CVec3D Normalised(double x, double y, double z)
{
    return CUnitVector3D(x, y, z).Vec();
}
} // namespace

CBasicMeshNode::CBasicMeshNode(int entityID, int kind, double x, double y, double z)
    : m_entityID(entityID), m_kind(kind), m_position(x, y, z)
{
}

CBasicMeshNodeOnFace::CBasicMeshNodeOnFace(int faceID, double x, double y, double z)
    : CBasicMeshNode(faceID, kOnFace, x, y, z)
{
}

void CBasicMeshNodeOnFace::SetNormal(int, double x, double y, double z)
{
    m_normal = Normalised(x, y, z);
}

CBasicMeshNodeOnEdge::CBasicMeshNodeOnEdge(int edgeID, double x, double y, double z)
    : CBasicMeshNode(edgeID, kOnEdge, x, y, z)
{
}

CVec3D CBasicMeshNodeOnEdge::GetNormal(int faceID) const
{
    auto it = mFaceIDNormalMap.find(faceID);
    TAV_ASSERT(it != mFaceIDNormalMap.end());
    // If execution continues past the assertion, an unknown face yields +Z instead of
    // dereferencing end().
    if (it == mFaceIDNormalMap.end())
        return CVec3D(0, 0, 1);
    return it->second;
}

void CBasicMeshNodeOnEdge::SetNormal(int faceID, double x, double y, double z)
{
    TAV_ASSERT(mFaceIDNormalMap.find(faceID) == mFaceIDNormalMap.end());
    // Checked before the insertion: sizes 0 and 1 pass, so a third face is reported.
    TAV_ASSERT(mFaceIDNormalMap.size() < 2);
    mFaceIDNormalMap[faceID] = Normalised(x, y, z);
}

CBasicMeshNodeOnVertex::CBasicMeshNodeOnVertex(int vertexID, double x, double y, double z)
    : CBasicMeshNode(vertexID, kOnVertex, x, y, z)
{
}

CVec3D CBasicMeshNodeOnVertex::GetNormal(int faceID) const
{
    auto it = mFaceIDNormalMap.find(faceID);
    TAV_ASSERT(it != mFaceIDNormalMap.end());
    if (it == mFaceIDNormalMap.end())
        return CVec3D(0, 0, 1);
    return it->second;
}

void CBasicMeshNodeOnVertex::SetNormal(int faceID, double x, double y, double z)
{
    // Each face is set once; unlike on an edge, the number of faces is not limited.
    TAV_ASSERT(mFaceIDNormalMap.find(faceID) == mFaceIDNormalMap.end());
    mFaceIDNormalMap[faceID] = Normalised(x, y, z);
}

void CBasicMeshNodeOnVertex::SetEdgeParameter(int edgeID, double t)
{
    TAV_ASSERT(mEdgeIDTParMap.find(edgeID) == mEdgeIDTParMap.end());
    mEdgeIDTParMap[edgeID] = t;
}

double CBasicMeshNodeOnVertex::GetEdgeParameter(int edgeID) const
{
    auto it = mEdgeIDTParMap.find(edgeID);
    TAV_ASSERT(it != mEdgeIDTParMap.end());
    // The fallback 0.0 is also a valid parameter, so callers cannot tell a missing edge by the
    // result.
    if (it == mEdgeIDTParMap.end())
        return 0.0;
    return it->second;
}

IMeshNode* CBasicMeshTriangle::GetNode(int nodePos) const
{
    TAV_ASSERT_TEXT(nodePos >= 0 && nodePos < 3, "nodePos >=0 && nodePos < 3");
    if (nodePos < 0 || nodePos > 2)
        return nullptr;
    return m_nodes[nodePos];
}

void CBasicMeshTriangle::SetNodes(IMeshNode* a, IMeshNode* b, IMeshNode* c)
{
    m_nodes[0] = a;
    m_nodes[1] = b;
    m_nodes[2] = c;
}

int CBasicBodyMesh::GetNumTriangles() const
{
    size_t n = 0;
    // Counts list entries, not m_triangles: a triangle not yet given to a face is left out.
    for (const auto& [faceID, triangles] : mFaceTrianglesMap)
        n += triangles.size();
    return static_cast<int>(n);
}

CBasicBodyMesh::~CBasicBodyMesh()
{
    for (CBasicMeshNode* node : m_nodes)
        delete node;
    // The face lists hold these same pointers, so triangles are deleted through this list alone;
    // deleting through the map as well would free them twice.
    for (CBasicMeshTriangle* triangle : m_triangles)
        delete triangle;
    m_nodes.clear();
    m_triangles.clear();
    mFaceTrianglesMap.clear();
}

void CBasicBodyMesh::SetNumGlobalNodes(int n)
{
    // Only reserves space; m_nodes stays empty. Until this is set the limit is 0, and AddNode
    // reports even position 0.
    mNumGlobalNodes = n;
    if (n > 0)
        m_nodes.reserve(static_cast<size_t>(n));
}

void CBasicBodyMesh::AddNode(int pos, CBasicMeshNode* node)
{
    TAV_ASSERT(pos < mNumGlobalNodes);
    // `pos` does not choose the slot, so callers must add nodes in position order for index and
    // position to agree.
    m_nodes.push_back(node);
}

void CBasicBodyMesh::AddFaceTriangles(int faceID, int first, int last)
{
    TAV_ASSERT(mFaceTrianglesMap.find(faceID) == mFaceTrianglesMap.end());
    // Creates the entry even for an empty range, so a face without triangles still appears in the
    // map.
    std::vector<IMeshTriangle*>& list = mFaceTrianglesMap[faceID];
    list.clear();
    if (last >= first)
        list.reserve(static_cast<size_t>(last - first + 1));
    // With first 4 and last 6 the face gets triangles 4, 5 and 6; if only six triangles exist, it
    // gets 4 and 5.
    for (int i = first; i <= last; ++i) {
        if (i < 0 || static_cast<size_t>(i) >= m_triangles.size())
            continue; // outside the triangle list: nothing to give
        list.push_back(m_triangles[static_cast<size_t>(i)]);
    }
}

CBasicBodyMesh* CBasicBodyMeshFactory::CreateBodyMesh()
{
    return new CBasicBodyMesh();
}

void CBasicBodyMeshFactory::CreateTriangles(std::vector<CBasicMeshTriangle*>& triangles, int n)
{
    if (n <= 0)
        return;
    triangles.reserve(triangles.size() + static_cast<size_t>(n));
    // Goes through the virtual CreateTriangle, so a factory overriding just that method also
    // determines the type made here.
    for (int i = 0; i < n; ++i)
        triangles.push_back(CreateTriangle());
}

CBasicMeshTriangle* CBasicBodyMeshFactory::CreateTriangle()
{
    return new CBasicMeshTriangle();
}

CBasicMeshNodeOnVertex* CBasicBodyMeshFactory::CreateNodeOnVertex(int vertexID, double x, double y, double z)
{
    return new CBasicMeshNodeOnVertex(vertexID, x, y, z);
}

CBasicMeshNodeOnEdge* CBasicBodyMeshFactory::CreateNodeOnEdge(int edgeID, double x, double y, double z)
{
    return new CBasicMeshNodeOnEdge(edgeID, x, y, z);
}

CBasicMeshNodeOnFace* CBasicBodyMeshFactory::CreateNodeOnFace(int faceID, double x, double y, double z)
{
    return new CBasicMeshNodeOnFace(faceID, x, y, z);
}
