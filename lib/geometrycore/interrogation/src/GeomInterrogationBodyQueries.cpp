// The box of several bodies in a coordinate system, as the model boxes of
// the geometry manager use it.
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/IModelInstance.h"

namespace {
void Drop(IBody* body)
{
    if (body) {
        body->DetachBody();
        body->ReleaseBody();
    }
}
} // namespace

bool CGeomInterrogationManager::GetBoundingBoxOfBodies(const std::vector<BasicID>& bodyIDs, const CTransf3D& csTransform,
                                                       CPos3D& low, CPos3D& high)
{
    if (!m_mgrInstance || !m_im)
        return false;
    bool ok = false;
    CTransf3D toLocal = csTransform.Inverse();
    CBox3D box;
    for (int id : bodyIDs) {
        IBody* body = m_mgrInstance->GetPartBody(id);
        if (!body)
            continue;
        // The box is taken of a copy moved into the coordinate system, so
        // that it is tight there.
        IBody* copy = m_im->CloneBody(body, 0, -1);
        if (!copy)
            continue;
        CPos3D a, b;
        if (m_im->TransformBody(copy, toLocal, -1) && copy->GetBoundingBox(a, b, true)) {
            box.Expand(CBox3D(a, b));
            ok = true;
        }
        Drop(copy);
    }
    if (ok) {
        low = box.Min();
        high = box.Max();
    }
    return ok;
}
