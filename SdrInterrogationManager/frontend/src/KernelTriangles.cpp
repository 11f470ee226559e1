// The kernel's faceting of a body as a list of flat or second-order triangles.
#include "SdrInterrogationManager/KernelTriangles.h"

#include <map>
#include <utility>

#include "SdrInterrogationManager/FaceterSettings.h"
#include "brixel/IBody.h"
#include "geomkernel/BasicBodyMesh.h"

FaceList::~FaceList()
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

// The midpoints of a face's triangle edges on the true surface, computed once per edge.
class MidpointCache {
public:
    explicit MidpointCache(const IFace* face) : mFace(face), mPlanar(!face || face->IsPlanar()) {}
    CPos3D Get(const IMeshNode* a, const IMeshNode* b)
    {
        const CPos3D chord = Mid(a->GetPosition(), b->GetPosition());
        if (mPlanar)
            return chord;
        auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
        auto it = mDone.find(key);
        if (it != mDone.end())
            return it->second;
        CPos3D closest = chord;
        double u = 0, v = 0;
        if (!mFace->GetClosestPoint(chord, closest, u, v))
            closest = chord;
        mDone.emplace(key, closest);
        return closest;
    }

private:
    const IFace* mFace;
    bool mPlanar;
    std::map<std::pair<const IMeshNode*, const IMeshNode*>, CPos3D> mDone;
};

} // namespace

bool FacetKernelBody(const IBody* body, int mode, const FaceterSettings& settings, TriangleList& triangles)
{
    if (!body)
        return false;
    CBasicBodyMeshFactory factory;
    CBasicBodyMesh mesh;
    if (!body->Facet(&factory, &mesh, settings.SD > 0 ? settings.SD : 0.0, settings.ND > 0 ? settings.ND : 0.0))
        return false;
    std::map<int, IEditableFace*> faces;
    FaceList owned;
    if (mode == kSecondOrderFaceting) {
        body->GetFaces(owned.faces);
        for (IEditableFace* f : owned.faces)
            faces[f->GetID()] = f;
    }
    for (const auto& [faceId, list] : mesh.GetFaceTrianglesMap()) {
        auto face = faces.find(faceId);
        MidpointCache mids(face == faces.end() ? nullptr : face->second);
        for (const IMeshTriangle* t : list) {
            const IMeshNode* n[3] = {t->GetNode(0), t->GetNode(1), t->GetNode(2)};
            if (!n[0] || !n[1] || !n[2])
                continue;
            const CPos3D a = n[0]->GetPosition(), b = n[1]->GetPosition(), c = n[2]->GetPosition();
            if (mode == kSecondOrderFaceting) {
                const CPos3D m[3] = {mids.Get(n[1], n[2]), mids.Get(n[2], n[0]), mids.Get(n[0], n[1])};
                triangles.push_back(std::make_unique<CSOTriangle>(faceId, a, b, c, m));
            } else {
                triangles.push_back(std::make_unique<CFlatTriangle>(faceId, a, b, c));
            }
        }
    }
    return true;
}
