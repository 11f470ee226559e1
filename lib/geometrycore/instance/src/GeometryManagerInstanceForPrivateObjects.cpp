/*
 * Makes and owns helper bodies and coordinate systems that live beside the model, outside the
 * instance's body store and index. The instance supplies the kernel, the ID server, the faces to
 * copy and the model's transforms. Each creating method builds its body inside a kernel bracket
 * and passes it to Register, which numbers it and takes ownership. Bodies are then reached by ID
 * for their attributes or collected as a whole, and they are released when this object goes.
 */
#include "geometrycore/GeometryManagerInstanceForPrivateObjects.h"

#include <vector>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "brixel/IVertex.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "halvane/Diagnostics.h"

namespace {
constexpr int kGlobalCSID = id::initialID + 1;
constexpr int kKernelVersion = -1;

// A kernel bracket for one private body: closed without keeping a step, so
// that a later undo of the model never takes the private body back.
class CPrivateKernelScope {
public:
    // The kernel must not be null and must outlive the scope; both creating methods check it
    // first. Closing in the destructor covers the early returns as well.
    explicit CPrivateKernelScope(INativeKernel* kernel) : m_kernel(kernel) { m_kernel->BeginKernelOperation(); }
    ~CPrivateKernelScope() { m_kernel->EndKernelOperation(true); }
    CPrivateKernelScope(const CPrivateKernelScope&) = delete;
    CPrivateKernelScope& operator=(const CPrivateKernelScope&) = delete;

private:
    INativeKernel* m_kernel;
};

// An exact test on the squared length, without a tolerance. A tiny vector can still count as zero:
// 1e-200 squared underflows to 0 in double precision.
bool IsZero(const CVec3D& v)
{
    return v.Dot(v) == 0;
}

// Gives a new ID to each face, edge or vertex that has none and leaves existing IDs alone. The
// getter selects which kind of entity the handles stand for.
template <class Handle, class Getter>
void NumberUnnamed(const IBody* body, Getter getter, TarvexRangedIDServerManager& ids)
{
    std::vector<Handle> handles;
    (body->*getter)(handles);
    for (Handle& h : handles)
        if (h->GetID() == id::invalidID)
            h->SetID(ids.FetchNextUniqueID());
}
} // namespace

CGeometryManagerInstanceForPrivateObjects::CGeometryManagerInstanceForPrivateObjects(
    CGeometryManagerInstance* instance)
    : m_pGeometryManagerInstance(instance)
{
    TAV_ASSERT_TEXT(instance, "m_pGeometryManagerInstance");
    // A fallback for the global system, used when the instance has no transform to offer. The
    // constructor only stores the instance pointer, as it runs while the instance itself is still
    // being built.
    m_transforms[kGlobalCSID] = std::make_unique<CTransf3D>();
}

CGeometryManagerInstanceForPrivateObjects::~CGeometryManagerInstanceForPrivateObjects()
{
    for (auto& [id, entry] : m_bodies) {
        TAV_ASSERT_TEXT(entry.body, "foundBody");
        Drop(entry.body);
    }
    m_bodies.clear();
    m_transforms.clear();
}

void CGeometryManagerInstanceForPrivateObjects::Drop(IBody* body)
{
    if (!body)
        return;
    body->DetachBody();
    body->ReleaseBody();
}

// Asks the model first and then the private systems. On false the output is not written here.
bool CGeometryManagerInstanceForPrivateObjects::FindTransform(int csID, CTransf3D& transform) const
{
    if (m_pGeometryManagerInstance && m_pGeometryManagerInstance->GetCoordinateSystemTransformCopy(csID, transform))
        return true;
    auto it = m_transforms.find(csID);
    if (it == m_transforms.end() || !it->second)
        return false;
    transform = *it->second;
    return true;
}

int CGeometryManagerInstanceForPrivateObjects::CreatePrivateCoordinateSystem(int referenceCSID, const CPos3D& origin,
                                                                             const CVec3D& xAxis, const CVec3D& yAxis)
{
    CTransf3D reference;
    const bool found = FindTransform(referenceCSID, reference);
    TAV_ASSERT_TEXT(found, "0");
    if (!found || !m_pGeometryManagerInstance)
        return id::invalidID;
    // Makes the second axis perpendicular to the first within their common plane. With x (1,0,0)
    // and y (1,1,0), z becomes (0,0,1) and the new y (0,1,0). Parallel axes give a zero z and are
    // refused below.
    const CVec3D z = xAxis.Cross(yAxis);
    const CVec3D y = z.Cross(xAxis);
    const bool degenerate = IsZero(xAxis) || IsZero(yAxis) || IsZero(z) || IsZero(y);
    TAV_ASSERT_TEXT(!degenerate, "0");
    if (degenerate)
        return id::invalidID;
    // The frame is given in the reference system: first the frame, then the reference.
    const CTransf3D transform = reference * CTransf3D::coordinate_transf(origin, xAxis, y);
    // Taken from the instance's own ID server, so private and model objects draw from the same
    // sequence of IDs.
    const int id = static_cast<int>(m_pGeometryManagerInstance->GetIDServer().FetchNextUniqueID());
    m_transforms[id] = std::make_unique<CTransf3D>(transform);
    return id;
}

int CGeometryManagerInstanceForPrivateObjects::CreatePrivateBox(int csID, const CPos3D& corner, double dx, double dy,
                                                                double dz)
{
    INativeKernel* kernel = m_pGeometryManagerInstance ? m_pGeometryManagerInstance->GetNativeKernel() : nullptr;
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!kernel)
        return id::invalidID;
    CPrivateKernelScope scope(kernel);
    IBody* block = kernel->MakeBlock(dx, dy, dz, kKernelVersion);
    if (!block)
        return id::invalidID;
    // The block is treated as centred on the origin, so it moves by the corner plus half its size.
    // Corner (10,0,0) with sizes 4, 2 and 6 gives a shift of (12,1,3).
    const CVec3D toCorner(corner.x() + dx / 2, corner.y() + dy / 2, corner.z() + dz / 2);
    kernel->TransformBody(block, CTransf3D::translate_transf(toCorner), kKernelVersion);
    CTransf3D transform;
    // The shift comes first because the corner is given in the coordinates of csID. If no
    // transform is found, the box keeps the corner's coordinates unchanged.
    if (FindTransform(csID, transform))
        kernel->TransformBody(block, transform, kKernelVersion);
    return Register(block);
}

int CGeometryManagerInstanceForPrivateObjects::CreatePrivateBodyFromFace(int faceID, double thickness)
{
    INativeKernel* kernel = m_pGeometryManagerInstance ? m_pGeometryManagerInstance->GetNativeKernel() : nullptr;
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!kernel)
        return id::invalidID;
    CPrivateKernelScope scope(kernel);
    // The face comes from the instance's index, so it has to belong to an indexed body. The handle
    // is declared after the scope and is therefore released before the kernel bracket closes.
    FaceHandle face(m_pGeometryManagerInstance->FindFace(faceID));
    TAV_ASSERT_TEXT(face, "editableFace");
    if (!face)
        return id::invalidID;
    IBody* sheet = nullptr;
    if (!kernel->MakeBodyFromFaces({face.get()}, sheet, 0, kKernelVersion) || !sheet)
        return id::invalidID;
    // Done before Register, which keeps any ID it finds on the body or its entities.
    geomfuncs::ResetEntityIDs(sheet, true);
    if (!kernel->ThickenSheet(sheet, thickness, false, kKernelVersion)) {
        // The sheet is not registered yet, so nothing else would release it.
        Drop(sheet);
        return id::invalidID;
    }
    return Register(sheet);
}

// Takes ownership of the body. The instance pointer is used unchecked, as both callers have
// already fetched a kernel through it.
int CGeometryManagerInstanceForPrivateObjects::Register(IBody* body)
{
    TarvexRangedIDServerManager& ids = m_pGeometryManagerInstance->GetIDServer();
    if (body->GetID() == id::invalidID)
        body->SetID(ids.FetchNextUniqueID());
    NumberUnnamed<FaceHandle>(body, &IBody::GetFaceHandles, ids);
    NumberUnnamed<EdgeHandle>(body, &IBody::GetEdgeHandles, ids);
    NumberUnnamed<VertexHandle>(body, &IBody::GetVertexHandles, ids);
    body->SetDisplayFlags(0);
    const int bodyID = static_cast<int>(body->GetID());
    TAV_ASSERT_TEXT(bodyID != id::invalidID, "bodyID != id::invalidID");
    Entry entry;
    entry.body = body;
    // A body with the same ID is replaced: the new one inherits its attributes, which are copied
    // before the old entry is dropped and erased.
    if (auto it = m_bodies.find(bodyID); it != m_bodies.end()) {
        entry.attributes = it->second.attributes;
        Drop(it->second.body);
        m_bodies.erase(it);
    }
    m_bodies[bodyID] = entry;
    return bodyID;
}

bool CGeometryManagerInstanceForPrivateObjects::GetPrivateBodyAttributes(PrivateObjectAttributes& attributes,
                                                                         int bodyID)
{
    auto it = m_bodies.find(bodyID);
    TAV_ASSERT_TEXT(it != m_bodies.end(), "0");
    if (it == m_bodies.end())
        return false;
    attributes = it->second.attributes;
    return true;
}

bool CGeometryManagerInstanceForPrivateObjects::SetPrivateBodyAttributes(const PrivateObjectAttributes& attributes,
                                                                         int bodyID)
{
    auto it = m_bodies.find(bodyID);
    TAV_ASSERT_TEXT(it != m_bodies.end(), "0");
    if (it == m_bodies.end())
        return false;
    it->second.attributes = attributes;
    return true;
}

// Adds to the caller's map without clearing it. The bodies stay owned here, so the pointers last
// until Register replaces a body or this object is destroyed.
void CGeometryManagerInstanceForPrivateObjects::CollectPrivateBodies(std::map<int, IBody*>& bodies) const
{
    for (const auto& [id, entry] : m_bodies) {
        TAV_ASSERT_TEXT(entry.body, "body");
        bodies[id] = entry.body;
    }
}
