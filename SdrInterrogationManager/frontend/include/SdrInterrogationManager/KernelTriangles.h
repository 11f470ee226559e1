#pragma once
// The triangles of the kernel's faceting as the mesher front end receives
// them: each lies on one kernel face (its face id) and has three corners in
// the face's outward order; a second-order triangle also has the midpoint of
// each edge on the true surface. A TriangleList owns its triangles.
//
// FacetKernelBody facets one kernel body into a list: flat triangles (mode 0)
// or second-order ones (mode 4, whose edge midpoints are the chord midpoints
// moved onto the face). OwnedKernelFaces owns kernel face handles and gives them back.
#include <map>
#include <memory>
#include <vector>

#include "halvane/Geometry3D.h"
#include "halvane/SecondOrderTriangle3D.h"

class IBody;
class IEditableFace;
class INativeKernel;
struct FaceterSettings;

class CTriangle {
public:
    CTriangle(int faceId, int value) : mFaceId(faceId), mValue(value) {}
    virtual ~CTriangle() = default;
    int GetFaceId() const { return mFaceId; }
    int GetValue() const { return mValue; }
    virtual CPos3D GetCorner(int i) const = 0;

private:
    int mFaceId;
    int mValue;
};

class CFlatTriangle : public CTriangle {
public:
    CFlatTriangle(int faceId, const CPos3D& a, const CPos3D& b, const CPos3D& c) : CTriangle(faceId, 0), mCorners{a, b, c}
    {
    }
    CPos3D GetCorner(int i) const override { return mCorners[i]; }

private:
    CPos3D mCorners[3];
};

class CSOTriangle : public CTriangle {
public:
    // Edge k is the edge opposite corner k (corners k+1 and k+2); mid[k] its midpoint.
    CSOTriangle(int faceId, const CPos3D& a, const CPos3D& b, const CPos3D& c, const CPos3D mid[3])
        : CTriangle(faceId, 0), mTriangle(a, b, c)
    {
        mTriangle.SetEdgeMidPoints(mid[0], mid[1], mid[2]);
    }
    CPos3D GetCorner(int i) const override { return mTriangle.Corner(i); }
    CPos3D GetSecondOrderMidPtOfEdge(int k) const { return mTriangle.EdgeMidPoint(k); }

private:
    CSecondOrderTriangle3D mTriangle;
};

using TriangleList = std::vector<std::unique_ptr<CTriangle>>;

// Faceting modes.
inline constexpr int kFlatFaceting = 0;
inline constexpr int kSecondOrderFaceting = 4;

// Facets the body (surface deviation SD, normal deviation ND of the settings;
// unset values let the kernel choose) and appends its triangles. False when
// the kernel cannot facet it.
bool FacetKernelBody(const IBody* body, int mode, const FaceterSettings& settings, TriangleList& triangles);

// One conforming triangulation of all the bodies by the kernel (the limits of
// the settings as in FacetKernelBody): each triangle's face id is a key into
// `facesOfKey`, which lists the ids of the faces the triangle lies on (an id
// negated where the corner order runs against that face's outward side);
// keys start above `highFaceId`. The bodies the kernel left out go into
// `skipped`. Second-order triangles get the chord midpoints of their edges
// moved onto the first face of their key. False when the kernel fails (the
// lists are then empty).
bool ConformingKernelTriangles(INativeKernel& kernel, const std::vector<IBody*>& bodies, int mode,
                               const FaceterSettings& settings, int highFaceId, TriangleList& triangles,
                               std::map<int, std::vector<int>>& facesOfKey, std::vector<IBody*>& skipped);

// The same triangle with its corner order reversed (the edge midpoints follow).
std::unique_ptr<CTriangle> ReversedTriangle(const CTriangle& t);

// Kernel face handles owned by the list; each is given back on destruction.
class OwnedKernelFaces {
public:
    OwnedKernelFaces() = default;
    OwnedKernelFaces(const OwnedKernelFaces&) = delete;
    OwnedKernelFaces& operator=(const OwnedKernelFaces&) = delete;
    ~OwnedKernelFaces();
    std::vector<IEditableFace*> faces;
};
