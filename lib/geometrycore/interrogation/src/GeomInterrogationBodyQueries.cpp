// Body queries of the interrogation manager that the geometry manager's
// validation and model boxes use: boxes of several bodies in a coordinate
// system, the kernel's body check and the overlap of two bodies.
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManagerInstance.h"

namespace {
void Drop(IBody* body)
{
    if (body) {
        body->DetachBody();
        body->ReleaseBody();
    }
}
} // namespace

bool CGeomInterrogationManager::GetBoundingBoxOfBodies(const std::vector<int>& bodyIDs, const CTransf3D& csTransform,
                                                       CPos3D& low, CPos3D& high)
{
    if (!m_instance || !m_kernel)
        return false;
    bool ok = false;
    CTransf3D toLocal = csTransform.Inverse();
    CBox3D box;
    for (int id : bodyIDs) {
        IBody* body = m_instance->GetPartBody(id);
        if (!body)
            continue;
        // The box is taken of a copy moved into the coordinate system, so
        // that it is tight there.
        IBody* copy = m_kernel->CloneBody(body, 0, -1);
        if (!copy)
            continue;
        CPos3D a, b;
        if (m_kernel->TransformBody(copy, toLocal, -1) && copy->GetBoundingBox(a, b, true)) {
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

bool CGeomInterrogationManager::CheckBody(int bodyID, int level, int& reached)
{
    IBody* body = m_instance ? m_instance->GetPartBody(bodyID) : nullptr;
    if (!body)
        return false;
    reached = level;
    return body->GetErrorKind() == 0;
}

void CGeomInterrogationManager::ForgetPairResults(int bodyID)
{
    for (auto it = m_pairResults.begin(); it != m_pairResults.end();)
        it = it->first.first == bodyID || it->first.second == bodyID ? m_pairResults.erase(it) : std::next(it);
}

int CGeomInterrogationManager::PairAnswer(int a, int b)
{
    if (m_pairResults.count({a, b}) || m_pairResults.count({b, a}))
        return 1;
    IBody* first = m_instance ? m_instance->GetPartBody(a) : nullptr;
    IBody* second = m_instance ? m_instance->GetPartBody(b) : nullptr;
    if (!first || !second || !m_kernel)
        return 0;
    CPos3D la, ha, lb, hb;
    if (!GetBodyBoundingBox(a, la, ha, false) || !GetBodyBoundingBox(b, lb, hb, false) ||
        !CBox3D(la, ha).Intersects(CBox3D(lb, hb), m_kernel->GetModelingTolerance()))
        return 0;
    // The common part of copies: a volume (solids) or an area (sheets) above
    // the tolerance of its kind is an overlap.
    IBody* tool = m_kernel->CloneBody(second, 0, -1);
    IBody* blank = m_kernel->CloneBody(first, 0, -1);
    int answer = 0;
    if (tool && blank) {
        IBody* common = m_kernel->IntersectBodies(tool, blank, nullptr, nullptr, -1);
        if (common) {
            const double t = m_kernel->GetModelingTolerance();
            const bool solids = first->GetKind() == IBody::kSolid && second->GetKind() == IBody::kSolid;
            answer = solids ? common->GetVolume() > t * t * t : common->GetArea() > t * t;
            // The kernel detached the tool it consumed; only our object goes.
            tool->ReleaseBody();
            tool = nullptr;
        }
    }
    if (tool)
        Drop(tool);
    Drop(blank);
    if (answer)
        m_pairResults[{a, b}] = true;
    return answer;
}

int CGeomInterrogationManager::DoBodiesIntersect(int bodyA, int bodyB)
{
    return PairAnswer(bodyA, bodyB);
}

int CGeomInterrogationManager::DoSheetsOverlap(int bodyA, int bodyB)
{
    return PairAnswer(bodyA, bodyB);
}
