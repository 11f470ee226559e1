/*
 * Loads the kernel through its factory, then makes, moves, names and numbers one body after
 * another, keeping raw pointers to the kernel and the bodies until the destructor gives them back.
 * Body IDs follow the order of making, and the entity IDs are derived from them.
 */
#include "DemoDesign.h"

#include "brixel/BrixelApi.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "brixel/INativeKernelFactory.h"
#include "halvane/Geometry3D.h"
#include "halvane/System.h"

namespace {
// The kernel's makers take the body's "version" (the newest: -1).
constexpr int kNewestVersion = -1;
constexpr int kDefaultKernel = 0;
// Body n's faces, edges and vertices are numbered from kEntityIdsPerBody n + 1 on.
constexpr int kEntityIdsPerBody = 100;

// Gives the body's faces, edges and vertices consecutive IDs from `next` on.
void NumberEntities(IBody* body, int next)
{
    // One counter runs through all three kinds, so no ID repeats within a body: block 2 gets faces
    // 201 to 206, edges 207 to 218 and vertices 219 to 226. More than 100 entities would run into
    // the next body's range.
    for (IBody::EntityKind kind : {IBody::kFaces, IBody::kEdges, IBody::kVertices}) {
        std::vector<id::ID> ids;
        std::vector<std::pair<int, AString>> names;
        body->GetEntityIDs(kind, ids, names);
        for (id::ID& id : ids)
            id = next++;
        body->SetEntityIDs(kind, ids);
    }
}
} // namespace

DemoDesign::~DemoDesign()
{
    // Bodies go back before the kernel that made them.
    for (IBody* body : m_bodies) {
        body->DetachBody();
        body->ReleaseBody();
    }
    if (m_kernel)
        m_kernel->ReleaseKernel();
}

// The && chain stops at the first failure; bodies already made stay in the list for the
// destructor. Heights stack by centre: the plate spans z 0 to 4, so the 12 high block is centred
// at 10.
bool DemoDesign::Make(std::string& error)
{
    auto* factory = static_cast<INativeKernelFactory*>(
        TarvGetDllFactory(brixel::kLibraryName, brixel::kFactoryGetterSymbol));
    m_kernel = factory ? factory->CreateKernel(kDefaultKernel) : nullptr;
    if (!m_kernel) {
        error = "the kernel library cannot be loaded: " + TarvGetLastDllError().ToUtf8();
        return false;
    }
    // Blocks and cylinders are made centred on the origin, then moved.
    const bool made = Add(m_kernel->MakeBlock(60, 40, 4, kNewestVersion), "Plate", 30, 20, 2) &&
                      Add(m_kernel->MakeBlock(20, 20, 12, kNewestVersion), "Block", 16, 20, 10) &&
                      Add(m_kernel->MakeBlock(10, 10, 6, kNewestVersion), "Step", 31, 20, 7) &&
                      Add(m_kernel->MakeCylinder(16, 6, kNewestVersion), "Post", 46, 20, 12);
    if (!made)
        error = "the kernel could not make the design's bodies";
    return made;
}

bool DemoDesign::Add(IBody* body, const char* name, double dx, double dy, double dz)
{
    if (!body)
        return false;
    // Listed before the move, so a body whose move fails is still released.
    m_bodies.push_back(body);
    if (!m_kernel->TransformBody(body, CTransf3D::translate_transf(CVec3D(dx, dy, dz)), kNewestVersion))
        return false;
    body->SetName(AString::FromUtf8(name));
    // Counted after the push, so the first body gets 1.
    const int id = static_cast<int>(m_bodies.size());
    body->SetID(id);
    NumberEntities(body, kEntityIdsPerBody * id + 1);
    return true;
}

std::vector<DemoDesign::Part> DemoDesign::Parts() const
{
    std::vector<Part> parts;
    for (const IBody* body : m_bodies)
        parts.push_back({body->GetID(), body->GetName().ToUtf8(), body->GetVolume()});
    return parts;
}
