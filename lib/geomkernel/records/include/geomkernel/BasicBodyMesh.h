#pragma once
// The faceted mesh of one evaluated body: nodes on the body's faces, edges
// and vertices, and triangles grouped by the face they cover.
//
// The display creates an empty mesh (normally its own subclass) and a
// factory and hands both to the kernel's faceting of the body; the kernel
// creates the nodes and triangles through the factory and fills the mesh
// with the fill operations. The display then reads it back through
// IBodyMesh, IMeshNode and IMeshTriangle.
#include <map>
#include <vector>

#include "halvane/Geometry3D.h"

// ---- read interfaces --------------------------------------------------------

class IMeshNode {
public:
    virtual ~IMeshNode() = default;
    virtual CPos3D GetPosition() const = 0;
    // Unit normal of the node for the given face.
    virtual CVec3D GetNormal(int faceID) const = 0;
    virtual void SetNormal(int faceID, double x, double y, double z) = 0;
};

class IMeshTriangle {
public:
    virtual ~IMeshTriangle() = default;
    virtual IMeshNode* GetFirstNode() const = 0;
    virtual IMeshNode* GetSecondNode() const = 0;
    virtual IMeshNode* GetThirdNode() const = 0;
    // Node at position 0 to 2.
    virtual IMeshNode* GetNode(int nodePos) const = 0;
};

class IBodyMesh {
public:
    using FaceTrianglesMap = std::map<int, std::vector<IMeshTriangle*>>;

    virtual int GetMeshCount() const = 0;
    virtual int GetNumTriangles() const = 0;
    virtual const FaceTrianglesMap& GetFaceTrianglesMap() const = 0;
    virtual ~IBodyMesh() = default;
};

// ---- nodes ------------------------------------------------------------------

class CBasicMeshNode : public IMeshNode {
public:
    // Where a node lies.
    enum NodeKind { kOnFace = 0, kOnEdge = 1, kOnVertex = 2 };

    CBasicMeshNode(int entityID, int kind, double x, double y, double z);

    CPos3D GetPosition() const override { return m_position; }
    void SetPosition(double x, double y, double z) { m_position.Set(x, y, z); }
    // ID of the face, edge or vertex the node lies on.
    int GetEntityID() const { return m_entityID; }
    int GetKind() const { return m_kind; }

private:
    int m_entityID;
    int m_kind;
    CPos3D m_position;
};

// A node inside a face: one normal, (-10, -10, -10) until it is set.
class CBasicMeshNodeOnFace : public CBasicMeshNode {
public:
    CBasicMeshNodeOnFace(int faceID, double x, double y, double z);
    // The normal; the face ID is ignored.
    CVec3D GetNormal(int faceID) const override { return m_normal; }
    // Stores the normalised vector; the face ID is ignored.
    void SetNormal(int faceID, double x, double y, double z) override;

private:
    CVec3D m_normal{-10, -10, -10};
};

// A node inside an edge: a normal for each of its (at most two) faces.
class CBasicMeshNodeOnEdge : public CBasicMeshNode {
public:
    CBasicMeshNodeOnEdge(int edgeID, double x, double y, double z);
    CVec3D GetNormal(int faceID) const override;
    void SetNormal(int faceID, double x, double y, double z) override;
    // The node's parameter along its edge, 0 at the edge's start and 1 at its end.
    double GetTPar() const { return m_tPar; }
    void SetTPar(double t) { m_tPar = t; }

    std::map<int, CVec3D> mFaceIDNormalMap;

private:
    double m_tPar = 0;
};

// A node on a vertex: a normal for each adjacent face and its parameter
// along each adjacent edge.
class CBasicMeshNodeOnVertex : public CBasicMeshNode {
public:
    CBasicMeshNodeOnVertex(int vertexID, double x, double y, double z);
    CVec3D GetNormal(int faceID) const override;
    void SetNormal(int faceID, double x, double y, double z) override;
    void SetEdgeParameter(int edgeID, double t);
    double GetEdgeParameter(int edgeID) const;

    std::map<int, CVec3D> mFaceIDNormalMap;
    std::map<int, double> mEdgeIDTParMap;
};

// ---- triangles --------------------------------------------------------------

// Three nodes, not owned by the triangle.
class CBasicMeshTriangle : public IMeshTriangle {
public:
    IMeshNode* GetFirstNode() const override { return m_nodes[0]; }
    IMeshNode* GetSecondNode() const override { return m_nodes[1]; }
    IMeshNode* GetThirdNode() const override { return m_nodes[2]; }
    IMeshNode* GetNode(int nodePos) const override;
    void SetNodes(IMeshNode* a, IMeshNode* b, IMeshNode* c);

private:
    IMeshNode* m_nodes[3] = {nullptr, nullptr, nullptr};
};

// ---- the mesh ---------------------------------------------------------------

class CBasicBodyMesh : public IBodyMesh {
public:
    CBasicBodyMesh() = default;
    CBasicBodyMesh(const CBasicBodyMesh&) = delete;
    CBasicBodyMesh& operator=(const CBasicBodyMesh&) = delete;

    int GetMeshCount() const override { return m_count; }
    // The number of triangles in all face lists.
    int GetNumTriangles() const override;
    const FaceTrianglesMap& GetFaceTrianglesMap() const override { return mFaceTrianglesMap; }
    // Deletes every node and triangle.
    ~CBasicBodyMesh() override;
    // All nodes in position order (position = index).
    virtual const std::vector<CBasicMeshNode*>& GetNodes() const { return m_nodes; }

    // ---- filling (the kernel's faceting) ----
    void SetNumGlobalNodes(int n);
    int GetNumGlobalNodes() const { return mNumGlobalNodes; }
    // Appends the node (taking ownership); `pos` must be below the number of
    // global nodes.
    void AddNode(int pos, CBasicMeshNode* node);
    // All triangles of the body; the factory appends new ones to it.
    std::vector<CBasicMeshTriangle*>& GetTriangles() { return m_triangles; }
    const std::vector<CBasicMeshTriangle*>& GetTriangles() const { return m_triangles; }
    // Gives the face the triangles first to last (inclusive) of the triangle list.
    void AddFaceTriangles(int faceID, int first, int last);

protected:
    int m_count = 0;
    FaceTrianglesMap mFaceTrianglesMap;
    int mNumGlobalNodes = 0;
    int m_secondCount = 0;
    std::vector<CBasicMeshNode*> m_nodes;
    std::vector<CBasicMeshTriangle*> m_triangles;
};

// Makes the mesh's objects; everything it returns belongs to the caller
// (normally the mesh it is added to).
class CBasicBodyMeshFactory {
public:
    virtual ~CBasicBodyMeshFactory() = default;
    virtual CBasicBodyMesh* CreateBodyMesh();
    // Appends n new triangles to the list.
    virtual void CreateTriangles(std::vector<CBasicMeshTriangle*>& triangles, int n);
    virtual CBasicMeshTriangle* CreateTriangle();
    virtual CBasicMeshNodeOnVertex* CreateNodeOnVertex(int vertexID, double x, double y, double z);
    virtual CBasicMeshNodeOnEdge* CreateNodeOnEdge(int edgeID, double x, double y, double z);
    virtual CBasicMeshNodeOnFace* CreateNodeOnFace(int faceID, double x, double y, double z);
};
