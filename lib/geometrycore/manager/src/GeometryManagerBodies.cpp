// Body services of the manager: the parts' bodies by instance, the
// background box, export, body comparison and native body files.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "brixel/IBody.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/GeomInterrogationManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/GeometryManagerInstanceForPrivateObjects.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

namespace {
// The model parts (NonModel flag clear) in list order.
std::vector<CPart*> ModelParts(const CGeomOperationsManager& ops)
{
    std::vector<CPart*> parts;
    for (const auto& [id, part] : ops.GetPartMap())
        if (part->IsModel())
            parts.push_back(part);
    return parts;
}
} // namespace

namespace {
// Enters each model part's body (as `bodyOf` gives it) under the part's ID;
// the number entered.
template <class BodyOf>
int CollectModelPartBodies(const CGeomOperationsManager& ops, std::map<int, IBody*>& bodies, BodyOf bodyOf)
{
    // Counts the entries written: a part without a body is left out, while an ID already in the
    // map is overwritten and counted again.
    int added = 0;
    for (CPart* part : ModelParts(ops)) {
        IBody* body = bodyOf(*part);
        TAV_ASSERT_TEXT(body, "body");
        if (!body)
            continue;
        // The map is keyed by the part's ID, but RestoreNativeBodiesFromFiles keys by the body's
        // own, so the two IDs must agree.
        TAV_ASSERT_TEXT(body->GetID() == part->GetID(), "partID == bodyID");
        bodies[part->GetID()] = body;
        ++added;
    }
    return added;
}
} // namespace

int CGeometryManager::GetPartBodies(std::map<int, IBody*>& bodies) const
{
    return CollectModelPartBodies(*m_operationsManager, bodies, [](const CPart& part) { return part.GetCurrentBody(); });
}

// Works like GetPartBodies, but takes the bodies from the instance for `variation`. Without such
// an instance the map stays as it came in and 0 is returned.
int CGeometryManager::GetPartBodiesOfInstance(std::map<int, IBody*>& bodies, const VariableValues* variation) const
{
    const CGeometryManagerInstance* instance = GetInstanceImpl(variation);
    TAV_ASSERT_TEXT(instance, "0");
    if (!instance)
        return 0;
    return CollectModelPartBodies(*m_operationsManager, bodies,
                                  [instance](const CPart& part) { return instance->GetBody(part.GetID()); });
}

int CGeometryManager::GetPartBodiesInAllInstances(int partID, std::vector<IBody*>& bodies) const
{
    for (const auto& [values, instance] : m_mgrInstances)
        bodies.push_back(instance->GetPartBody(partID));
    // The size of the whole vector, so entries the caller already had in it count too: 1 entry
    // before and 2 instances give 3.
    return static_cast<int>(bodies.size());
}

int CGeometryManager::GetPartsUsingVariable(std::vector<int>& partIDs, const AString& name, int partFlags) const
{
    TAV_ASSERT_TEXT(partFlags == 0, "partFlags == 0");
    for (CPart* part : ModelParts(*m_operationsManager)) {
        std::vector<Variable*> variables;
        part->GetReferencedVariables(variables, true);
        for (const Variable* v : variables)
            if (v && v->GetName().CompareNoCase(name) == 0) {
                // One match settles the part. Leaving the loop here keeps its ID from being
                // entered twice when two listed variables match the name.
                partIDs.push_back(part->GetID());
                break;
            }
    }
    return static_cast<int>(partIDs.size());
}

// ---- the background box ----

IBody* CGeometryManager::MakeBackgroundBody(const std::vector<IBody*>& bodies) const
{
    CGeometryManagerInstance* main = GetMainInstance();
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    TAV_ASSERT_TEXT(main && main->GetInterrogationManager(), "im");
    TAV_ASSERT_TEXT(m_scalingOverTightBox != DBL_MAX, "m_scalingOverTightBox != DBL_MAX");
    // DBL_MAX stands for a scale that is not set. CreateBackgroundBody sets one before it calls
    // this method, while ExportBodies uses the value already in the member.
    if (!kernel || m_scalingOverTightBox == DBL_MAX)
        return nullptr;
    CBox3D tight;
    for (const IBody* body : bodies) {
        CPos3D low, high;
        if (body && body->GetBoundingBox(low, high, true))
            tight.Expand(CBox3D(low, high));
    }
    // Ends the method when no body gave a bounding box, since `tight` was then never expanded.
    if (!tight.IsLegal())
        return nullptr;
    // The box scaled about its centre; a flat extent takes the largest one.
    const CPos3D centre = tight.Center();
    // Half the tight diagonal times the scale, doubled again below for the full edges. A tight box
    // of 10 by 4 by 0 with scale 1.2 gives halves of 6, 2.4 and 0 and edges of 12, 4.8 and 0; the
    // flat edge then becomes 12.
    const CVec3D half = tight.Diagonal() * (0.5 * m_scalingOverTightBox);
    double extents[3] = {2 * std::fabs(half.x()), 2 * std::fabs(half.y()), 2 * std::fabs(half.z())};
    const double largest = std::max({extents[0], extents[1], extents[2]});
    const double tolerance = main->GetModelingTolerance();
    for (double& e : extents)
        if (e < tolerance)
            e = largest;
    const int version = const_cast<CGeometryManager*>(this)->GetNativeKernelVersionID();
    IBody* box = kernel->MakeBlock(extents[0], extents[1], extents[2], version);
    if (!box)
        return nullptr;
    kernel->TransformBody(box, CTransf3D::translate_transf(centre - CPos3D()), version);
    box->SetID(id::initialID);
    box->SetName(L"background");
    box->SetColor(125, 125, 125);
    box->SetDisplayFlags(50);
    std::vector<FaceHandle> faces;
    box->GetFaceHandles(faces);
    // Faces are numbered upward from the manager's start ID in the order the kernel lists them: a
    // start of 1000 gives the block's six faces 1000 to 1005.
    id::ID faceID = m_operationsManager->GetStartBackGroundFaceID();
    for (FaceHandle& face : faces)
        face->SetID(faceID++);
    return box;
}

IBody* CGeometryManager::CreateBackgroundBody(double scaling)
{
    const std::vector<CPart*> parts = ModelParts(*m_operationsManager);
    if (parts.empty())
        return nullptr;
    CGeometryManagerInstance* main = GetMainInstance();
    if (!main)
        return nullptr;
    // The model's bodies are only measured: their display flags stay.
    std::vector<IBody*> bodies;
    for (CPart* part : parts)
        if (IBody* body = main->GetPartBody(part->GetID()))
            bodies.push_back(body);
    // Must come before MakeBackgroundBody, which reads the scale from the member and gives up when
    // it is DBL_MAX. The value stays set, so a later export uses it as well.
    SetScalingOverTightBox(scaling);
    return MakeBackgroundBody(bodies);
}

// ---- export ----

bool CGeometryManager::ExportBodies(const AString& file, const VariableValues* variation, int option, int mode,
                                    int majorVersion, int minorVersion, int option3)
{
    std::vector<IPart*> parts;
    m_operationsManager->GetParts(parts, false);
    if (parts.empty())
        return false;
    INativeKernel* kernel = GetMainKernel();
    if (!kernel)
        return false;
    // Copies are written, so that clearing their display flag leaves the
    // model's bodies as they are.
    std::vector<IBody*> copies;
    std::vector<IBody*> visible;
    auto release = [](IBody* body) {
        body->DetachBody();
        body->ReleaseBody();
    };
    for (IPart* iPart : parts) {
        auto* part = static_cast<CPart*>(iPart);
        IBody* body = part->GetBody(variation);
        if (!body)
            continue;
        IBody* copy = body->Copy();
        if (!copy)
            continue;
        // Clears the bit of value 2 and leaves the others: 50 becomes 48, 49 stays 49. The private
        // copies and the background box join later and keep their flags.
        copy->SetDisplayFlags(copy->GetDisplayFlags() & ~2);
        copies.push_back(copy);
        // Each part's copy is written, but only those of model parts go into `visible`, which
        // decides whether a file is written at all and what the background box is measured from.
        if (part->IsModel())
            visible.push_back(copy);
    }
    bool result = false;
    if (!visible.empty()) {
        IBody* background = nullptr;
        if (mode == 1 && m_modelerType == 2) {
            CollectPrivateBodiesForExport(variation, copies, visible);
            // Comes after the private bodies, because the box is measured from `visible` and has
            // to enclose them too. The box goes into `copies` only, to be written and released
            // with the rest.
            background = MakeBackgroundBody(visible);
            if (background)
                copies.push_back(background);
        }
        const int unit = m_modelUnits.m_unit;
        // The kernel gets the number of model units in a metre: for a millimetre model UnitInSI()
        // is 0.001 and 1000 is passed.
        result = kernel->ExportBodiesToFile(file.ToUtf8().c_str(), majorVersion, minorVersion, option, copies, mode,
                                            geomfuncs::UnitNameFromCode(unit), 1.0 / UnitInSI(), CTransf3D(), 2,
                                            option3);
    }
    // Runs whether or not the export worked. `copies` holds every body made here and `visible`
    // only points to some of them, so releasing both lists would release a body twice.
    for (IBody* copy : copies)
        release(copy);
    return result;
}

// ---- comparison ----

bool CGeometryManager::CompareBodies(std::vector<IBody*>& differing, const std::map<int, IBody*>& bodiesA,
                                     const std::map<int, IBody*>& bodiesB) const
{
    // Different counts end the comparison without adding to `differing`, so a caller has to look
    // at the result and not only at the list.
    if (bodiesA.size() != bodiesB.size())
        return false;
    std::vector<int> common;
    for (const auto& [id, body] : bodiesA) {
        auto other = bodiesB.find(id);
        if (id == id::invalidID || !body || other == bodiesB.end() || !other->second)
            differing.push_back(body);
        else
            common.push_back(id);
    }
    // `differing` must come in empty, since entries from an earlier call would end the comparison
    // here. Past this point both maps hold the same IDs with non-null bodies: the counts match and
    // each ID of A was found in B, so the at() calls below cannot miss.
    if (!differing.empty())
        return false;
    // The first pass works with zero tolerances. If it rejects a body, the second pass, which has
    // the two flags swapped and real tolerances, is not run.
    for (int id : common) {
        IBody* a = bodiesA.at(id);
        if (!Geom3dAlgorithms::CompareBodyEntities(a, bodiesB.at(id), true, false, 0, 0, 0))
            differing.push_back(a);
    }
    if (!differing.empty())
        return false;
    // These stay 0 without a main instance or interrogation manager, and the second pass then gets
    // a modeling tolerance of 0. The other two are only there to satisfy the call.
    double modeling = 0, maxExtent = 0, angular = 0;
    if (CGeometryManagerInstance* main = GetMainInstance(); main && main->GetInterrogationManager())
        main->GetInterrogationManager()->GetNativeKernelModelingTolerances(modeling, maxExtent, angular);
    bool result = true;
    for (const auto& [id, a] : bodiesA) {
        IBody* b = bodiesB.at(id);
        TAV_ASSERT_TEXT(a, "body1");
        TAV_ASSERT_TEXT(b, "body2");
        if (!Geom3dAlgorithms::CompareBodyEntities(a, b, false, true, modeling, 0.0001, 0.001)) {
            differing.push_back(a);
            result = false;
        }
    }
    return result;
}

int CGeometryManager::SaveNativeBodiesToFiles(const AString& file)
{
    INativeKernel* kernel = GetMainKernel();
    if (!kernel)
        return 0;
    std::map<int, IBody*> partBodies;
    GetPartBodies(partBodies);
    std::vector<IBody*> bodies;
    for (const auto& [id, body] : partBodies)
        bodies.push_back(body);
    const double unitsPerMeter = 1.0 / UnitInSI();
    const bool bWrite = kernel->SaveBodiesToFile(file, bodies, true, geomfuncs::UnitNameFromCode(m_modelUnits.m_unit),
                                                 unitsPerMeter);
    TAV_ASSERT_TEXT(bWrite, "bWrite");
    return 0;
}

int CGeometryManager::RestoreNativeBodiesFromFiles(std::map<int, IBody*>& bodies, const AString& file)
{
    // Cleared before anything can fail, so that each early return leaves the caller an empty map.
    bodies.clear();
    INativeKernel* kernel = GetMainKernel();
    if (!kernel)
        return 0;
    std::vector<IBody*> read;
    AString unitName;
    const int err = kernel->RestoreBodiesFromFile(file, read, unitName);
    TAV_ASSERT_TEXT(err == io::kNoError, "err == io::kNoError");
    // Bodies saved in another unit are brought into the model unit; bodies
    // of a unit that is no length unit are not taken.
    const AString currentUnitName = geomfuncs::UnitNameFromCode(m_modelUnits.m_unit);
    double factor = 1.0;
    if (currentUnitName != unitName) {
        const int fileUnit = LengthUnitOfName(unitName);
        // A negative code marks a name that is no length unit. The bodies already read are
        // released here because they will not be handed to the caller.
        if (fileUnit < 0) {
            for (IBody* body : read)
                if (body)
                    body->ReleaseBody();
            return 0;
        }
        // The length of one file unit in model units: inches read into a millimetre model give
        // 0.0254 / 0.001 = 25.4.
        factor = Units::ConvertToSI(1.0, fileUnit) / UnitInSI();
    }
    for (IBody* body : read) {
        TAV_ASSERT_TEXT(body, "body");
        if (!body)
            continue;
        if (factor != 1.0)
            kernel->ScaleBody(body, CVec3D(factor, factor, factor), GetNativeKernelVersionID());
        bodies[body->GetID()] = body;
    }
    return static_cast<int>(bodies.size());
}

// Puts one copy of each private body into both lists: into `exported` so that ExportBodies writes
// and releases it, into `visible` so that the background box encloses it.
void CGeometryManager::CollectPrivateBodiesForExport(const VariableValues* variation, std::vector<IBody*>& exported,
                                                     std::vector<IBody*>& visible) const
{
    const CGeometryManagerInstance* instance = GetInstanceImpl(variation);
    TAV_ASSERT_TEXT(instance, "pInterfaceQueriable");
    const CGeometryManagerInstanceForPrivateObjects* privateObjects =
        instance ? instance->GetPrivateObjects() : nullptr;
    TAV_ASSERT_TEXT(!instance || privateObjects, "mgrInstPvtObjs");
    if (!privateObjects)
        return;
    std::map<int, IBody*> bodies;
    privateObjects->CollectPrivateBodies(bodies);
    for (const auto& [id, body] : bodies) {
        IBody* copy = body ? body->Copy() : nullptr;
        TAV_ASSERT_TEXT(copy, "body");
        if (!copy)
            continue;
        exported.push_back(copy);
        visible.push_back(copy);
    }
}

IGeometryManagerInstanceForPrivateObjects* CGeometryManager::GetInstanceForPrivateObjects(
    const VariableValues* variation) const
{
    const CGeometryManagerInstance* instance = GetInstanceImpl(variation);
    return instance ? instance->GetPrivateObjects() : nullptr;
}
