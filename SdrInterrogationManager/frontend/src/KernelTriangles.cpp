// The kernel's faceting of a body as a list of flat or second-order triangles.
#include "SdrInterrogationManager/KernelTriangles.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <utility>

#include "SdrInterrogationManager/FaceterSettings.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/BasicBodyMesh.h"

// Turns the kernel's triangulations into owned triangle objects, for one body or for all bodies
// together. Both entries ask the kernel first and append nothing when it refuses. In second-order
// mode they then fetch the face handles into an owning list, which releases them when the call
// ends, and take each edge midpoint from a cache bound to one face. The finished triangles hold
// positions and ids but no kernel handle, so they may outlive the faces. Reversing a triangle
// builds a new one and leaves the old one as it was.
OwnedKernelFaces::~OwnedKernelFaces()
{
    for (IEditableFace* f : faces)
        if (f)
            f->Release();
}

namespace {

CPos3D Mid(const CPos3D& a, const CPos3D& b)
{
    return CPos3D(0.5 * (a.x() + b.x()), 0.5 * (a.y() + b.y()), 0.5 * (a.z() + b.z()));
}

// The midpoints of a face's triangle edges on the true surface, computed once
// per edge (an edge is known by its two end positions).
class MidpointCache {
public:
    // The face is borrowed and must outlive the cache. With no face, or a planar one, the chord
    // midpoint is the answer and nothing is stored.
    explicit MidpointCache(const IFace* face) : mFace(face), mPlanar(!face || face->IsPlanar()) {}
    CPos3D Get(const CPos3D& a, const CPos3D& b)
    {
        const CPos3D chord = Mid(a, b);
        if (mPlanar)
            return chord;
        std::array<double, 6> key{a.x(), a.y(), a.z(), b.x(), b.y(), b.z()};
        // Neighbouring triangles run along a shared edge in opposite directions, so the smaller
        // end goes first: (1,0,0)-(0,0,0) and (0,0,0)-(1,0,0) both get the key {0,0,0,1,0,0} and
        // hence the same midpoint. The ends are compared exactly, without a tolerance.
        if (std::lexicographical_compare(key.begin() + 3, key.end(), key.begin(), key.begin() + 3))
            key = {b.x(), b.y(), b.z(), a.x(), a.y(), a.z()};
        auto it = mDone.find(key);
        if (it != mDone.end())
            return it->second;
        CPos3D closest = chord;
        double u = 0, v = 0;
        // When the face gives no closest point the edge falls back to its chord midpoint, and that
        // answer is cached too, so the face is not asked again.
        if (!mFace->GetClosestPoint(chord, closest, u, v))
            closest = chord;
        mDone.emplace(key, closest);
        return closest;
    }

private:
    const IFace* mFace;
    bool mPlanar;
    std::map<std::array<double, 6>, CPos3D> mDone;
};

// The kernel's limits of the settings: unset values let the kernel choose.
double Limit(double value) { return value > 0 ? value : 0.0; }

} // namespace

bool FacetKernelBody(const IBody* body, int mode, const FaceterSettings& settings, TriangleList& triangles)
{
    if (!body)
        return false;
    CBasicBodyMeshFactory factory;
    CBasicBodyMesh mesh;
    if (!body->Facet(&factory, &mesh, Limit(settings.SD), Limit(settings.ND)))
        return false;
    // Filled in second-order mode only; flat triangles need no face, and the caches below then get
    // null.
    std::map<int, IEditableFace*> faces;
    OwnedKernelFaces owned;
    if (mode == kSecondOrderFaceting) {
        body->GetFaces(owned.faces);
        for (IEditableFace* f : owned.faces)
            faces[f->GetID()] = f;
    }
    for (const auto& [faceId, list] : mesh.GetFaceTrianglesMap()) {
        auto face = faces.find(faceId);
        // A new cache for each face: an edge between two faces gets its midpoint from each face
        // separately.
        MidpointCache mids(face == faces.end() ? nullptr : face->second);
        for (const IMeshTriangle* t : list) {
            const IMeshNode* n[3] = {t->GetNode(0), t->GetNode(1), t->GetNode(2)};
            if (!n[0] || !n[1] || !n[2])
                continue;
            const CPos3D a = n[0]->GetPosition(), b = n[1]->GetPosition(), c = n[2]->GetPosition();
            if (mode == kSecondOrderFaceting) {
                // Entry k belongs to the edge opposite corner k, the order CSOTriangle expects, so
                // b-c comes first.
                const CPos3D m[3] = {mids.Get(b, c), mids.Get(c, a), mids.Get(a, b)};
                triangles.push_back(std::make_unique<CSOTriangle>(faceId, a, b, c, m));
            } else {
                triangles.push_back(std::make_unique<CFlatTriangle>(faceId, a, b, c));
            }
        }
    }
    return true;
}

// Triangles are appended, while the key map and the skipped list are replaced. When the kernel
// fails the call returns before it touches any of the three.
bool ConformingKernelTriangles(INativeKernel& kernel, const std::vector<IBody*>& bodies, int mode,
                               const FaceterSettings& settings, int highFaceId, TriangleList& triangles,
                               std::map<int, std::vector<int>>& facesOfKey, std::vector<IBody*>& skipped)
{
    ConformingTriangulation result;
    if (!kernel.GetConformingTriangulation(bodies, Limit(settings.SD), Limit(settings.ND), highFaceId + 1, result))
        return false;
    std::map<int, IEditableFace*> faces;
    OwnedKernelFaces owned;
    if (mode == kSecondOrderFaceting) {
        for (IBody* body : bodies) {
            const size_t before = owned.faces.size();
            body->GetFaces(owned.faces);
            // Only the handles this body added are entered; when a face id occurs twice, the first
            // handle stays in the map.
            for (size_t i = before; i < owned.faces.size(); ++i)
                faces.emplace(owned.faces[i]->GetID(), owned.faces[i]);
        }
    }
    // One cache per key, kept for the whole loop because triangles of one key need not follow each
    // other in the kernel's list.
    std::map<int, MidpointCache> mids;
    triangles.reserve(triangles.size() + result.triangles.size());
    for (const ConformingTriangle& t : result.triangles) {
        const CPos3D& a = t.corners[0];
        const CPos3D& b = t.corners[1];
        const CPos3D& c = t.corners[2];
        if (mode != kSecondOrderFaceting) {
            triangles.push_back(std::make_unique<CFlatTriangle>(t.key, a, b, c));
            continue;
        }
        auto cache = mids.find(t.key);
        if (cache == mids.end()) {
            const IFace* face = nullptr;
            auto ids = result.faceIdsOfKey.find(t.key);
            if (ids != result.faceIdsOfKey.end() && !ids->second.empty()) {
                // The sign of an id only tells the side, so it is dropped for the lookup: a key
                // with the faces {-7, 12} takes its midpoints from face 7.
                auto f = faces.find(std::abs(ids->second.front()));
                face = f == faces.end() ? nullptr : f->second;
            }
            cache = mids.emplace(t.key, MidpointCache(face)).first;
        }
        const CPos3D m[3] = {cache->second.Get(b, c), cache->second.Get(c, a), cache->second.Get(a, b)};
        triangles.push_back(std::make_unique<CSOTriangle>(t.key, a, b, c, m));
    }
    // Moved out only now, because the loop above still looks up the faces of each key in it.
    facesOfKey = std::move(result.faceIdsOfKey);
    skipped = std::move(result.skipped);
    return true;
}

// The face id is kept as it is, and a triangle that is not second-order comes back flat.
std::unique_ptr<CTriangle> ReversedTriangle(const CTriangle& t)
{
    const CPos3D a = t.GetCorner(0), b = t.GetCorner(2), c = t.GetCorner(1);
    if (const auto* so = dynamic_cast<const CSOTriangle*>(&t)) {
        // Corners (0, 2, 1): the edge opposite each corner is the same edge as before.
        const CPos3D m[3] = {so->GetSecondOrderMidPtOfEdge(0), so->GetSecondOrderMidPtOfEdge(2),
                             so->GetSecondOrderMidPtOfEdge(1)};
        return std::make_unique<CSOTriangle>(t.GetFaceId(), a, b, c, m);
    }
    return std::make_unique<CFlatTriangle>(t.GetFaceId(), a, b, c);
}
