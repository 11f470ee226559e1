/*
 * Answers geometric questions about a model: which part something belongs to, whether entities
 * exist, how coordinate systems lie, and which faces and parts touch. Queries go through the
 * manager given at construction, and the instance and interrogation interface are fetched on
 * demand under the stored variation. Failed lookups generally show as invalidID, false or an empty
 * result, and kernel-dependent code has a fallback for builds without the kernel. The contact
 * searches build on each other: CollectTouchingParts uses the face search, which hands sheet faces
 * to the sheet search, which filters by bounding box before testing faces for overlap.
 */
#include "geomkernel/GeomHelper.h"

#include <algorithm>
#include <cmath>

#include "geomkernel/EntityIDList.h"
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/KernelAccess.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "halvane/Units.h"
#include "solidrautils/ISolidraIDMap.h"

namespace {

constexpr double kOverlapTolerance = 1e-6;
constexpr double kSmall = 1e-10;

#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
// Owns one reference to a kernel entity and releases it at scope exit, so early returns and
// continues need no cleanup. Copying is disabled because two holders would release the same
// reference twice. Null is accepted, but the arrow does not check for it, so test the holder
// first.
template <class T>
struct Released {
    T* p;
    explicit Released(T* entity) : p(entity) {}
    ~Released()
    {
        if (p)
            p->Release();
    }
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    explicit operator bool() const { return p != nullptr; }
    T* operator->() const { return p; }
};
#endif

// Boxes are apart when on at least one axis both corners of B lie beyond A by more than the
// tolerance. With A from 0 to 1 and B from 1.5 to 2, a tolerance of 0.1 gives 1.5 > 1.1 and
// separation; 0.6 gives 1.5 > 1.6, which fails.
bool Separated(const CPos3D& lowA, const CPos3D& highA, const CPos3D& lowB, const CPos3D& highB, double tolerance)
{
    for (int i = 0; i < 3; ++i) {
        if (lowB[i] < lowA[i] - tolerance && highB[i] < lowA[i] - tolerance)
            return true;
        if (lowB[i] > highA[i] + tolerance && highB[i] > highA[i] + tolerance)
            return true;
    }
    return false;
}

void AppendUnique(std::vector<int>& ids, int id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

} // namespace

CGeomHelper::CGeomHelper(IGeometryManager* manager, const VariableValues* variation)
    : m_pManager(manager), m_pVariation(variation)
{
    TAV_ASSERT_TEXT(manager, "mgr");
}

IGeometryManagerInstance* CGeomHelper::GetInstance() const
{
    // The result can be null even after the assertion, so callers have to test it.
    IGeometryManagerInstance* instance = m_pManager ? m_pManager->GetInstance(m_pVariation) : nullptr;
    TAV_ASSERT_TEXT(instance, "0");
    return instance;
}

IInterrogationManager* CGeomHelper::GetInterrogation() const
{
    return m_pManager ? m_pManager->GetInterrogationManager(m_pVariation) : nullptr;
}

IGeomOperationsManager* CGeomHelper::GetOperations() const
{
    return m_pManager ? m_pManager->GetOperationsManager() : nullptr;
}

AString CGeomHelper::GetPartName(int partID) const
{
    IGeomOperationsManager* ops = GetOperations();
    const IPart* part = ops ? ops->GetPart(partID, false) : nullptr;
    return part ? part->GetName() : AString();
}

int CGeomHelper::GetPartIDByName(const AString& name) const
{
    IGeomOperationsManager* ops = GetOperations();
    if (!ops)
        return id::invalidID;
    std::vector<IPart*> parts;
    ops->GetParts(parts, false);
    for (const IPart* part : parts)
        if (part && part->GetName().Compare(name) == 0)
            return part->GetID();
    return id::invalidID;
}

bool CGeomHelper::IsModelPart(int partID) const
{
    IGeomOperationsManager* ops = GetOperations();
    const IPart* part = ops ? ops->GetPart(partID, false) : nullptr;
    // Bit 0 of the flags marks a part that does not count as a model part; an unknown ID also
    // gives false.
    return part && (part->GetFlags() & 1) == 0;
}

IBody* CGeomHelper::GetBody(int partID) const
{
    IGeometryManagerInstance* instance = GetInstance();
    return instance ? instance->GetBody(partID) : nullptr;
}

bool CGeomHelper::IsSheetBody(int partID) const
{
    IInterrogationManager* interrogation = GetInterrogation();
    return interrogation && interrogation->IsSheetBody(partID);
}

void CGeomHelper::GetSheetPartIDs(std::vector<int>& partIDs) const
{
    partIDs.clear();
    IGeomOperationsManager* ops = GetOperations();
    if (!ops)
        return;
    std::vector<IPart*> parts;
    ops->GetParts(parts, false);
    for (const IPart* part : parts)
        if (part && IsSheetBody(part->GetID()))
            partIDs.push_back(part->GetID());
}

bool CGeomHelper::IsPartOfModelerKind(const IPart* part, bool needSolveInside) const
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    if (!part || (part->GetFlags() & 1) != 0)
        return false;
    const IBody* body = part->GetCurrentBody();
    if (!body)
        return false;
    // Modeler type 2 asks for bodies of kind 3; any other type, or no manager, asks for kind 2,
    // the kind FindPartsTouchingFace searches as a sheet.
    const int wanted = m_pManager && m_pManager->GetModelerType() == 2 ? 3 : 2;
    if (body->GetKind() != wanted)
        return false;
    return !needSolveInside || part->GetSolveInside();
#else
    return false;
#endif
}

void CGeomHelper::GetModelerKindPartIDs(std::vector<int>& partIDs, bool needSolveInside) const
{
    IGeomOperationsManager* ops = GetOperations();
    if (!ops)
        return;
    // The IDs are added to whatever partIDs already holds, unlike in GetSheetPartIDs, which clears
    // its list first.
    std::vector<IPart*> parts;
    ops->GetParts(parts, false);
    for (const IPart* part : parts)
        if (IsPartOfModelerKind(part, needSolveInside))
            partIDs.push_back(part->GetID());
}

int CGeomHelper::GetBodyIDOfFace(int faceID) const
{
    IGeometryManagerInstance* instance = GetInstance();
    return instance ? instance->GetBodyIDOfFace(faceID) : id::invalidID;
}

int CGeomHelper::GetBodyIDOfEntity(int entityType, int id) const
{
    IGeometryManagerInstance* instance = GetInstance();
    if (!instance)
        return id::invalidID;
    switch (entityType) {
    case kEntityIDFace: return instance->GetBodyIDOfFace(id);
    case kEntityIDEdge: return instance->GetBodyIDOfEdge(id);
    case kEntityIDVertex: return instance->GetBodyIDOfVertex(id);
    default: return id::invalidID;
    }
}

bool CGeomHelper::GetCSTransform(int csID, int axis, CTransf3D& transform) const
{
    // The axis is range-checked here but does not affect the transform. IsCSAxisAligned later uses
    // it as a component index, and IsCSOriginOnPlane passes a plane number in its place.
    if (axis < 0 || axis > 2)
        return false;
    IGeometryManagerInstance* instance = GetInstance();
    return instance && instance->GetCoordinateSystemTransformCopy(csID, transform);
}

bool CGeomHelper::IsCSAxisAligned(int csID, int axis) const
{
    CTransf3D transform;
    if (!GetCSTransform(csID, axis, transform))
        return false;
    const double tolerance = GetInstance()->GetModelingTolerance();
    CVec3D globalAxis(0, 0, 0);
    globalAxis[axis] = 1.0;
    const CVec3D image = transform.TransformVector(globalAxis);
    // The transformed axis has to come out as the same positive unit axis. For axis 2, (0, 0, 1)
    // passes, while (0, 0, -1) fails because |-1 - 1| is 2. The negated less-than also turns NaN
    // components into a failure.
    for (int i = 0; i < 3; ++i) {
        if (i == axis) {
            if (!(std::fabs(image[i] - 1.0) < tolerance))
                return false;
        } else if (!(std::fabs(image[i]) < tolerance)) {
            return false;
        }
    }
    return true;
}

bool CGeomHelper::IsCSOriginOnPlane(int csID, int plane) const
{
    CTransf3D transform;
    if (!GetCSTransform(csID, plane, transform))
        return false;
    const double tolerance = GetInstance()->GetModelingTolerance();
    const CPos3D origin = transform.Transform(CPos3D(0, 0, 0));
    // Maps the plane number to the axis normal to it: 0 is XY with normal z, 1 is YZ with normal
    // x, 2 is ZX with normal y. An origin of (5, 3, 0) lies on plane 0, since just its z is
    // compared.
    const int normal = plane == 0 ? 2 : (plane == 1 ? 0 : 1);
    return std::fabs(origin[normal]) < tolerance;
}

bool CGeomHelper::PositionEntityExists(const CGeometryPosition& position) const
{
    // An unattached position depends on no entity, so it counts as existing. Attached types
    // outside the switch get the same answer.
    if (!position.IsAttachedToEntity())
        return true;
    const int type = position.GetPositionType();
    TAV_ASSERT_TEXT(type < CGeometryPosition::kDummyPosition, "m_posType < kDummyPosition");
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    IGeometryManagerInstance* instance = GetInstance();
    if (!instance)
        return false;
    switch (type) {
    case CGeometryPosition::kFaceCenter:
    case CGeometryPosition::kOnFace: {
        Released<IEditableFace> face(instance->FindFace(position.GetEntityID()));
        return static_cast<bool>(face);
    }
    case CGeometryPosition::kEdgeCenter:
    case CGeometryPosition::kOnEdge: {
        Released<IEditableEdge> edge(instance->FindEdge(position.GetEntityID()));
        return static_cast<bool>(edge);
    }
    case CGeometryPosition::kOnVertex: {
        Released<IEditableVertex> vertex(instance->FindVertex(position.GetEntityID()));
        return static_cast<bool>(vertex);
    }
    default: return true;
    }
#else
    return true;
#endif
}

bool RemapPositionEntity(CGeometryPosition& position, const ISolidraIDMap& map)
{
    if (!position.IsAttachedToEntity())
        return true;
    const int type = position.GetPositionType();
    TAV_ASSERT_TEXT(type < CGeometryPosition::kDummyPosition, "m_posType < kDummyPosition");
    int newID = id::invalidID;
    switch (type) {
    case CGeometryPosition::kFaceCenter:
    case CGeometryPosition::kOnFace: newID = map.MapFaceID(position.GetEntityID()); break;
    case CGeometryPosition::kEdgeCenter:
    case CGeometryPosition::kOnEdge: newID = map.MapEdgeID(position.GetEntityID()); break;
    case CGeometryPosition::kOnVertex: newID = map.MapVertexID(position.GetEntityID()); break;
    default: break;
    }
    // On failure, including types with no mapping, the position is left untouched. On success its
    // type and u, v parameters are kept and the entity ID is replaced.
    if (newID == id::invalidID)
        return false;
    position.SetAttached(newID, type, position.GetU(), position.GetV());
    return true;
}

CPos3D CGeomHelper::GetVertexPosition(int vertexID) const
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    IGeometryManagerInstance* instance = GetInstance();
    if (instance) {
        Released<IEditableVertex> vertex(instance->FindVertex(vertexID));
        if (vertex)
            return vertex->GetPosition();
    }
#endif
    // Reached when there is no instance, no such vertex or no kernel; the caller then gets the
    // origin.
    TAV_ASSERT_TEXT(false, "0");
    return CPos3D(0, 0, 0);
}

CPos3D CGeomHelper::ConvertPositionToSI(const CPos3D& p) const
{
    const int units = m_pManager ? m_pManager->GetModelUnits() : Units::kNoUnits;
    return CPos3D(Units::ConvertToSI(p.x(), units), Units::ConvertToSI(p.y(), units), Units::ConvertToSI(p.z(), units));
}

CPos3D CGeomHelper::ConvertPositionFromSI(const CPos3D& p) const
{
    const int units = m_pManager ? m_pManager->GetModelUnits() : Units::kNoUnits;
    return CPos3D(Units::ConvertFromSI(p.x(), units), Units::ConvertFromSI(p.y(), units),
                  Units::ConvertFromSI(p.z(), units));
}

bool CGeomHelper::FindFaceUnderPosition(const CGeometryPosition& position, const std::vector<int>& faceIDs, double& u,
                                        double& v, int& faceID) const
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    IGeometryManagerInstance* instance = GetInstance();
    CPos3D point;
    // A position that yields no point lies on no face.
    if (!instance || !instance->ResolvePositionEntity(point, position, false))
        return false;
    const double tolerance = instance->GetModelingTolerance();
    // Faces are tried in list order and the first one closer than the tolerance wins, even if a
    // later face is nearer. With a tolerance of 0.001, a face at distance 0.0005 is taken before a
    // following one at 0. Without a match u, v and faceID keep their old values.
    for (int id : faceIDs) {
        Released<IEditableFace> face(instance->FindFace(id));
        CPos3D closest;
        double fu = 0, fv = 0;
        if (!face || !face->GetClosestPoint(point, closest, fu, fv))
            continue;
        const CVec3D d = closest - point;
        if (std::sqrt(d.x() * d.x() + d.y() * d.y() + d.z() * d.z()) < tolerance) {
            u = fu;
            v = fv;
            faceID = id;
            return true;
        }
    }
#endif
    return false;
}

bool CGeomHelper::MakePositionOnFace(double u, double v, int faceID, CGeometryPosition& position, int flags,
                                     int filter) const
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    IGeometryManagerInstance* instance = GetInstance();
    if (!instance)
        return false;
    Released<IEditableFace> face(instance->FindFace(faceID));
    CPos3D point;
    if (!face || !face->GetPointAtParameters(u, v, point))
        return false;
    // The candidate list holds just this face, so neighbours that share the point, as along an
    // edge, are not offered to the evaluation.
    return instance->EvaluatePositionWithValues(position, point, {faceID}, filter, flags, false);
#else
    return false;
#endif
}

void CGeomHelper::GetFacesBoundingBox(CBox3D& box, const std::vector<int>& faceIDs) const
{
    // Resetting first discards the caller's old contents. Faces that are missing or give no box
    // are skipped, so with no usable face the box stays as default constructed.
    box = CBox3D();
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    IGeometryManagerInstance* instance = GetInstance();
    if (!instance)
        return;
    for (int faceID : faceIDs) {
        Released<IEditableFace> face(instance->FindFace(faceID));
        CPos3D low, high;
        if (!face || !face->GetBoundingBox(low, high))
            continue;
        box.Expand(low);
        box.Expand(high);
    }
#endif
}

bool CGeomHelper::AreBodyBoxesSeparated(int partA, int partB, double tolerance) const
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    const IBody* a = GetBody(partA);
    const IBody* b = GetBody(partB);
    CPos3D lowA, highA, lowB, highB;
    // False means the boxes were not shown to be apart, and a missing body or box gives the same
    // answer. FindPartsTouchingSheet relies on this: it skips a candidate on true and runs the
    // face test on false.
    if (!a || !b || !a->GetBoundingBox(lowA, highA, false) || !b->GetBoundingBox(lowB, highB, false))
        return false;
    return Separated(lowA, highA, lowB, highB, tolerance);
#else
    return false;
#endif
}

bool CGeomHelper::AreFaceBoxesSeparated(int faceA, int faceB, double tolerance) const
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    IGeometryManagerInstance* instance = GetInstance();
    if (!instance)
        return false;
    Released<IEditableFace> a(instance->FindFace(faceA));
    Released<IEditableFace> b(instance->FindFace(faceB));
    CPos3D lowA, highA, lowB, highB;
    // As with bodies, missing data counts as not separated.
    if (!a || !b || !a->GetBoundingBox(lowA, highA) || !b->GetBoundingBox(lowB, highB))
        return false;
    return Separated(lowA, highA, lowB, highB, tolerance);
#else
    return false;
#endif
}

bool CGeomHelper::IsRectangularBox(int partID) const
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    const IBody* body = GetBody(partID);
    IInterrogationManager* interrogation = GetInterrogation();
    // The counts are a cheap first filter. A truncated pyramid also has 6 faces and 8 vertices, so
    // the normals have to be compared as well.
    if (!body || !interrogation || body->GetNumFaces() != 6 || body->GetNumVertices() != 8)
        return false;
    std::vector<int> faces;
    interrogation->GetAllFacesOfBody(partID, faces);
    if (faces.empty())
        return false;
    double area = 0, perimeter = 0;
    bool flag = false;
    CVec3D n0;
    if (!interrogation->FaceProperties(faces[0], area, perimeter, flag, n0) || !flag)
        return false;
    int parallel = 0, perpendicular = 0;
    for (size_t i = 1; i < faces.size(); ++i) {
        CVec3D n;
        if (!interrogation->FaceProperties(faces[i], area, perimeter, flag, n) || !flag)
            return false;
        // Compares each normal with that of the first face, taking unit length for granted. The
        // absolute value makes opposite directions equal: for n0 = (0, 0, 1) the opposite face
        // gives |-1| = 1 and counts as parallel, while the four sides give 0. A tilted face with
        // 0.5 ends the test at once.
        const double x = std::fabs(n0.Dot(n));
        if (x < kSmall)
            ++perpendicular;
        else if (std::fabs(x - 1.0) < kSmall)
            ++parallel;
        else
            return false;
    }
    return parallel == 1 && perpendicular == 4;
#else
    return false;
#endif
}

bool CGeomHelper::GetBoxDimensions(int partID, CPos3D& dimensions) const
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    if (!IsRectangularBox(partID))
        return false;
    const IBody* body = GetBody(partID);
    std::vector<EdgeHandle> edges;
    body->GetEdgeHandles(edges);
    // Edges are grouped by length, in at most three groups, since a box has four edges in each of
    // three directions. Group order follows the order of the edge handles, so the dimensions are
    // not tied to the model axes.
    std::vector<std::pair<double, int>> groups; // length, count
    for (const EdgeHandle& edge : edges) {
        const double length = edge->GetLength();
        bool placed = false;
        for (auto& group : groups) {
            if (std::fabs(group.first - length) < kSmall) {
                ++group.second;
                placed = true;
                break;
            }
        }
        if (!placed && groups.size() < 3)
            groups.emplace_back(length, 1);
    }
    // Pads with empty groups so that indices 1 and 2 exist when edge lengths coincide.
    while (groups.size() < 3)
        groups.emplace_back(0.0, 0);
    // The counts tell which dimension repeats. Distinct lengths have 4 edges each and give l0, l1,
    // l2. A 2 x 2 x 5 box with a 2 listed first has counts 8 and 4 and gives (2, 2, 5); with the 5
    // first the counts are 4 and 8 and the result is (5, 2, 2). A cube has one group of 12, so all
    // three take l0.
    const auto [l0, c0] = groups[0];
    const auto [l1, c1] = groups[1];
    const double l2 = groups[2].first;
    const double x = l0;
    const double y = c0 > 4 ? l0 : l1;
    const double z = c0 >= 9 ? l0 : ((c0 > 4 || c1 > 4) ? l1 : l2);
    dimensions = CPos3D(x, y, z);
    return true;
#else
    return false;
#endif
}

int CGeomHelper::FindFaceUnderSheet(int sheetPartID, const std::vector<int>& candidates) const
{
    IInterrogationManager* interrogation = GetInterrogation();
    if (!interrogation || !IsSheetBody(sheetPartID))
        return id::invalidID;
    std::vector<int> sheetFaces;
    interrogation->GetAllFacesOfBody(sheetPartID, sheetFaces);
    // The sheet must have exactly one face, which is then compared with the candidates' faces. The
    // result is the ID of the first overlapping candidate face, not a part ID.
    if (sheetFaces.size() != 1)
        return id::invalidID;
    for (int candidate : candidates) {
        if (!PartHasBody(candidate))
            continue;
        std::vector<int> faces;
        interrogation->GetAllFacesOfBody(candidate, faces);
        for (int g : faces)
            if (interrogation->DoFaceOverlaping(sheetFaces[0], g, kOverlapTolerance))
                return g;
    }
    return id::invalidID;
}

void CGeomHelper::FindPartsTouchingSheet(int sheetPartID, const std::vector<int>& candidates,
                                         std::vector<int>& touching, bool findAll, bool allFaces) const
{
    touching.clear();
    const double tolerance = m_pManager ? m_pManager->GetModelingTolerance() : 0.0;
    IInterrogationManager* interrogation = GetInterrogation();
    if (!interrogation || !IsSheetBody(sheetPartID))
        return;
    std::vector<int> sheetFaces;
    interrogation->GetAllFacesOfBody(sheetPartID, sheetFaces);
    if (!allFaces && sheetFaces.size() != 1)
        return;
    for (int f : sheetFaces) {
        bool found = false;
        for (int candidate : candidates) {
            // The box test is a cheap filter ahead of the face overlap calls. A candidate is
            // listed once even if it meets several sheet faces.
            if (PartHasBody(candidate) && !AreBodyBoxesSeparated(sheetPartID, candidate, tolerance)) {
                std::vector<int> faces;
                interrogation->GetAllFacesOfBody(candidate, faces);
                for (int g : faces) {
                    if (interrogation->DoFaceOverlaping(f, g, kOverlapTolerance)) {
                        AppendUnique(touching, candidate);
                        found = true;
                        break;
                    }
                }
            }
            // Without findAll the search ends at the first touching candidate, so the result holds
            // at most one ID, even when allFaces admits a sheet with several faces.
            if (!findAll && found)
                return;
        }
    }
}

void CGeomHelper::FindPartsTouchingFace(int faceID, const std::vector<int>& candidates, std::vector<int>& touching,
                                        bool searchCandidates) const
{
    touching.clear();
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    const int partID = GetBodyIDOfFace(faceID);
    const IBody* body = partID == id::invalidID ? nullptr : GetBody(partID);
    IInterrogationManager* interrogation = GetInterrogation();
    if (!body || !interrogation)
        return;
    if (body->GetKind() == 2) {
        // Here searchCandidates acts as findAll: false still looks through the candidates but
        // stops at the first hit. Since allFaces is false, a sheet with several faces gives
        // nothing.
        FindPartsTouchingSheet(partID, candidates, touching, searchCandidates, false);
    } else if (body->GetKind() == 3) {
        if (searchCandidates) {
            for (int candidate : candidates) {
                if (candidate == partID || !PartHasBody(candidate))
                    continue;
                std::vector<int> faces;
                interrogation->GetAllFacesOfBody(candidate, faces);
                for (int g : faces) {
                    if (interrogation->DoFaceOverlaping(faceID, g, kOverlapTolerance)) {
                        AppendUnique(touching, candidate);
                        break;
                    }
                }
            }
        }
        // The owning solid goes in last; the loop skipped it, so it appears once. With
        // searchCandidates false it is the single result.
        touching.push_back(partID);
    }
#endif
}

// ---------------------------------------------------------------- selections

void CGeomHelper::GetFaceIDs(std::vector<int>& faceIDs, const CEntityIDList& list) const
{
    faceIDs.clear();
    IInterrogationManager* interrogation = GetInterrogation();
    for (const CEntityID* id : list) {
        if (id->GetType() == kEntityIDBody) {
            const int partID = static_cast<const CBodyEntityID*>(id)->GetID();
            if (!interrogation || !PartHasBody(partID))
                continue;
            std::vector<int> faces;
            interrogation->GetAllFacesOfBody(partID, faces);
            // Body faces go to the front, single faces to the end. Face 9 followed by a body with
            // faces 1 and 2 gives 1, 2, 9, and a later body ends up ahead of an earlier one.
            // Duplicates are kept.
            faceIDs.insert(faceIDs.begin(), faces.begin(), faces.end());
        } else if (id->GetType() == kEntityIDFace) {
            faceIDs.push_back(static_cast<const CFaceEntityID*>(id)->GetID());
        }
    }
}

void CGeomHelper::GetEdgeIDs(std::vector<int>& edgeIDs, const CEntityIDList& list) const
{
    edgeIDs.clear();
    IInterrogationManager* interrogation = GetInterrogation();
    for (const CEntityID* id : list) {
        switch (id->GetType()) {
        case kEntityIDBody: {
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
            const IBody* body = GetBody(static_cast<const CBodyEntityID*>(id)->GetID());
            if (!body)
                break;
            std::vector<EdgeHandle> edges;
            body->GetEdgeHandles(edges);
            // There is no duplicate check, so an edge selected on its own and again through its
            // body can appear twice.
            for (const EdgeHandle& e : edges)
                edgeIDs.push_back(e->GetID());
#endif
            break;
        }
        case kEntityIDFace:
            if (interrogation)
                interrogation->GetAllEdgesOfFace(static_cast<const CFaceEntityID*>(id)->GetID(), edgeIDs);
            break;
        case kEntityIDEdge: edgeIDs.push_back(static_cast<const CEdgeEntityID*>(id)->GetID()); break;
        default: break;
        }
    }
}

void CGeomHelper::GetPartIDs(std::vector<int>& partIDs, const CEntityIDList& list) const
{
    partIDs.clear();
    for (const CEntityID* id : list) {
        // Bodies, faces, edges and vertices give one entry each in selection order, so two faces
        // of part 4 give 4, 4. A failed lookup puts invalidID in the list; other entity types add
        // nothing.
        const int type = id->GetType();
        if (type == kEntityIDBody)
            partIDs.push_back(static_cast<const CBodyEntityID*>(id)->GetID());
        else if (type == kEntityIDFace || type == kEntityIDEdge || type == kEntityIDVertex)
            partIDs.push_back(GetBodyIDOfEntity(type, static_cast<const CSingleEntityID*>(id)->GetID()));
    }
}

int CGeomHelper::GetFirstFaceOfSelection(const CEntityIDList& list) const
{
    if (list.GetCount() == 0)
        return id::invalidID;
    // Looks at the first selected entity alone. A body, edge or vertex leads to its part and then
    // to the first face listed for it, which need not touch the chosen edge or vertex.
    const CEntityID* first = list.GetIDs().front();
    const int type = first->GetType();
    if (type == kEntityIDFace)
        return static_cast<const CFaceEntityID*>(first)->GetID();
    int partID = id::invalidID;
    if (type == kEntityIDBody)
        partID = static_cast<const CBodyEntityID*>(first)->GetID();
    else if (type == kEntityIDEdge || type == kEntityIDVertex)
        partID = GetBodyIDOfEntity(type, static_cast<const CSingleEntityID*>(first)->GetID());
    else
        return id::invalidID;
    IInterrogationManager* interrogation = GetInterrogation();
    std::vector<int> faces;
    if (partID == id::invalidID || !interrogation || !interrogation->GetAllFacesOfBody(partID, faces) ||
        faces.empty())
        return id::invalidID;
    return faces.front();
}

void CGeomHelper::CollectTouchingParts(std::map<const CEntityIDList*, CEntityIDList*>& lists,
                                       const std::vector<int>& candidates) const
{
    for (auto& [input, output] : lists) {
        if (!input || !output)
            continue;
        for (const CEntityID* id : *input) {
            // Each selected entity contributes at most one body, the front of its own work list.
            // For a face of a solid that is the owning solid, because false skips the candidate
            // search; for a sheet, or a face of one, it is the first touching candidate. The
            // output list is added to, not cleared.
            std::vector<int> work;
            if (id->GetType() == kEntityIDFace)
                FindPartsTouchingFace(static_cast<const CFaceEntityID*>(id)->GetID(), candidates, work, false);
            else if (id->GetType() == kEntityIDBody)
                FindPartsTouchingSheet(static_cast<const CBodyEntityID*>(id)->GetID(), candidates, work, false,
                                       false);
            if (!work.empty())
                output->AddBody(work.front());
        }
    }
}
