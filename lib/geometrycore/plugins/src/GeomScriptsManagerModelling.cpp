// The plug-in API's sweeps, copies, blends, local operations and parts made
// from parts: each call makes the record the operations manager's command
// takes, runs it on the private model and answers what happened.
#include <memory>
#include <vector>

#include "brixel/IBody.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/CloneParameters.h"
#include "geomkernel/ConnectParameters.h"
#include "geomkernel/DetachEdgesParameters.h"
#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/DuplicateParameters.h"
#include "geomkernel/HelixParameters.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/SeparateParameters.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/SweepParameters.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeomScriptsManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {
// The draft type of the options; out of range: the invalid type, asserted.
int DraftTypeOf(const UDPSweepOptions* options)
{
    // Null options are allowed and stand for the extended type, which is also the lower end of the
    // accepted range.
    const int type = options ? options->draftType : kUDPExtendedDraft;
    const bool known = type >= kUDPExtendedDraft && type <= kUDPMixedDraft;
    // The enum values between the two ends are taken as contiguous, so a new draft type must lie
    // between them or this range must be widened.
    TAV_ASSERT_TEXT(known, "kDraftType >= kDTExtended && kDraftType <= kDTMixed");
    return known ? type : -1;
}

// The new parts' IDs into the caller's array when there is exactly one per
// entity asked for; 1 then, else 0 and nothing written.
int WriteOnePerEntity(bool done, const std::vector<IPart*>& parts, int count, int* newIDs)
{
    // A count mismatch is a failure even when the command succeeded: three faces asked for and two
    // parts made gives 0 with newIDs untouched, though the command has already run. The callers
    // have passed ValidList, so count is positive and the cast cannot wrap.
    if (!done || parts.size() != static_cast<size_t>(count))
        return 0;
    // newIDs may be null; the caller then learns only that the operation worked.
    if (newIDs)
        for (size_t i = 0; i < parts.size(); ++i)
            newIDs[i] = parts[i]->GetID();
    return 1;
}

// The copies' IDs into the caller's array, which holds numClones - 1.
int WriteCopies(bool done, const std::vector<IPart*>& parts, int numClones, int* newIDs)
{
    // The vector may hold anything after a failed command, so it is not looked at.
    if (!done)
        return 0;
    // numClones counts the original as well: with 4 clones, 3 new parts are expected and the array
    // needs 3 slots.
    TAV_ASSERT_TEXT(parts.size() == static_cast<size_t>(numClones - 1), "size==noOfClones-1");
    // The second bound keeps the writes inside the caller's array if more parts come back than
    // expected. With numClones 4 and 5 parts, indices 0 to 2 are written; with numClones 1,
    // nothing is.
    if (newIDs)
        for (size_t i = 0; i < parts.size() && i + 1 < static_cast<size_t>(numClones); ++i)
            newIDs[i] = parts[i]->GetID();
    return 1;
}

// Checks the array as a whole, not its elements. The positive count is what lets callers read
// element 0 straight afterwards to find the owning part.
bool ValidList(const int* ids, int count)
{
    return ids && count > 0;
}
} // namespace

// Finds the part that owns a face by asking the main geometry instance. An invalid face, or a main
// instance of another type, answers the invalid ID, so callers need only the one test on the
// result.
int CGeomScriptsManager::PartOfFace(int faceID) const
{
    // A dynamic_cast of a null pointer, or of an object of another type, gives null, and the next
    // line covers both.
    auto* instance = dynamic_cast<CGeometryManagerInstance*>(m_manager->GetMainInstance());
    return instance && faceID != id::invalidID ? instance->GetBodyIDOfFace(faceID) : id::invalidID;
}

// The edge counterpart of PartOfFace. Besides finding the owner for detaching, it is the test by
// which CollectBlendTarget tells edges from vertices.
int CGeomScriptsManager::PartOfEdge(int edgeID) const
{
    auto* instance = dynamic_cast<CGeometryManagerInstance*>(m_manager->GetMainInstance());
    return instance && edgeID != id::invalidID ? instance->GetBodyIDOfEdge(edgeID) : id::invalidID;
}

// The three sweeps take their answer from this after their command has run: the profile part must
// exist and have a current body.
bool CGeomScriptsManager::PartHasBody(int partID) const
{
    IPart* part = m_operations->GetPart(partID, false);
    return part && part->GetCurrentBody();
}

// ---- helix and sweeps ----

int CGeomScriptsManager::CreateHelix(const UDPHelixDefinition* d, bool spiral)
{
    // The definition is read without further tests below, so a null one has to stop here.
    if (!d || d->profileID == id::invalidID)
        return 0;
    CHelixParameters p(m_manager, m_manager->GetModelUnits());
    // For a spiral the definition's pitch is not read: a unitless zero goes in its place, and the
    // growth comes from radiusChangePerTurn. A helix passes its pitch as a length. The number of
    // turns is a plain number in both cases, while the axis direction is passed as lengths like
    // the point.
    p.SetValues(d->profileID, Length(d->ptOnAxis.x), Length(d->ptOnAxis.y), Length(d->ptOnAxis.z),
                Length(d->axisDir.x), Length(d->axisDir.y), Length(d->axisDir.z), Length(d->radiusChangePerTurn),
                spiral ? Value(0.0, Units::kNoUnits) : Length(d->pitch), Plain(d->noOfTurns), d->isRightHanded != 0,
                Plain(0), spiral);
    return m_operations->CreateHelix(p) ? 1 : 0;
}

int CGeomScriptsManager::SweepAlongVector(int profileID, const UDPPosition* vector, const UDPSweepOptions* options)
{
    // The vector is required, while options may be null: DraftTypeOf and the angle lines each
    // supply their own default.
    if (profileID == id::invalidID || !vector)
        return 0;
    CVectorSweepParameters p(m_manager, m_manager->GetModelUnits(), profileID);
    p.SetDraftType(DraftTypeOf(options));
    // Without options the draft angle is 0, paired with the extended type from DraftTypeOf.
    p.SetDraftAngle(Angle(options ? options->draftAngle : 0));
    p.SetSweepVector(Length(vector->x), Length(vector->y), Length(vector->z));
    // The command's own result is not used; the body looked up on the next line decides the
    // answer. The lookup must therefore come after this call.
    m_operations->SweepAlongVector(p);
    return PartHasBody(profileID) ? 1 : 0;
}

int CGeomScriptsManager::SweepAroundAxis(int profileID, int axis, double angle, const UDPSweepOptions* options)
{
    if (profileID == id::invalidID)
        return 0;
    CAxisSweepParameters p(m_manager, m_manager->GetModelUnits(), profileID);
    p.SetDraftType(DraftTypeOf(options));
    p.SetDraftAngle(Angle(options ? options->draftAngle : 0));
    // Axes 0, 1 and 2 pass through unchanged and every other value is folded to 3, so -1 and 7
    // both reach the record as 3.
    p.SetSweepAxis(axis >= 0 && axis <= 2 ? axis : 3);
    p.SetSweepAngle(Angle(angle));
    m_operations->SweepAroundAxis(p);
    return PartHasBody(profileID) ? 1 : 0;
}

int CGeomScriptsManager::SweepAlongPath(int profileID, int pathID, const UDPSweepOptions* options)
{
    // Profile and path are separate parts and both IDs are needed. The answer still concerns the
    // profile, since that is the part looked up at the end.
    if (profileID == id::invalidID || pathID == id::invalidID)
        return 0;
    CPathSweepParameters p(m_manager, m_manager->GetModelUnits(), profileID);
    p.SetPathID(pathID);
    p.SetDraftType(DraftTypeOf(options));
    p.SetDraftAngle(Angle(options ? options->draftAngle : 0));
    // The twist is read from the options only in this sweep; the vector and axis sweeps ignore
    // that field.
    p.SetTwistAngle(Angle(options ? options->twistAngle : 0));
    m_operations->SweepAlongPath(p);
    return PartHasBody(profileID) ? 1 : 0;
}

// ---- copies ----

int CGeomScriptsManager::DuplicateAlongLine(int partID, const UDPPosition* vector, int numClones, int* newIDs)
{
    if (partID == id::invalidID || !vector)
        return 0;
    CDuplicateAlongLineParameters p(m_manager, partID, m_manager->GetModelUnits());
    p.SetVector(Length(vector->x), Length(vector->y), Length(vector->z));
    // The total goes to the command as given, original included; WriteCopies makes the matching
    // subtraction of one when it hands out the IDs.
    p.SetNumClones(Plain(numClones));
    std::vector<IPart*> parts;
    // The command fills parts while the arguments are being evaluated. WriteCopies takes the
    // vector by reference, so it sees the filled one whatever the order of evaluation; taking it
    // by value would break that.
    return WriteCopies(m_operations->DuplicateAlongLine(p, parts), parts, numClones, newIDs);
}

int CGeomScriptsManager::DuplicateAroundAxis(int partID, int axis, double angle, int numClones, int* newIDs)
{
    if (partID == id::invalidID)
        return 0;
    CDuplicateAroundAxisParameters p(m_manager, partID, m_manager->GetModelUnits());
    p.SetAxis(axis);
    p.SetAngle(Angle(angle));
    p.SetNumClones(Plain(numClones));
    std::vector<IPart*> parts;
    return WriteCopies(m_operations->DuplicateAroundAxis(p, parts), parts, numClones, newIDs);
}

// Answers the ID of the mirrored part instead of 1 or 0, so its failure value is the invalid ID.
// The plane is given by a point on it and its normal, and both are required.
int CGeomScriptsManager::DuplicateMirror(int partID, const UDPPosition* base, const UDPPosition* normal)
{
    if (partID == id::invalidID || !base || !normal)
        return id::invalidID;
    CDuplicateMirrorParameters p(m_manager, partID, m_manager->GetModelUnits());
    p.SetMirrorBase(Length(base->x), Length(base->y), Length(base->z));
    p.SetMirrorNormal(Length(normal->x), Length(normal->y), Length(normal->z));
    return PartID(m_operations->DuplicateMirror(p));
}

// Like the mirror, this answers an ID and not a success flag, and takes no settings beyond the
// part.
int CGeomScriptsManager::Clone(int partID)
{
    if (partID == id::invalidID)
        return id::invalidID;
    return PartID(m_operations->ClonePart(partID));
}

// ---- parts joined and parts made from parts ----

int CGeomScriptsManager::Connect(const int* partIDs, int count)
{
    if (!ValidList(partIDs, count))
        return 0;
    CConnectParameters p(m_manager);
    // The IDs are tested while the record is being filled. One invalid ID drops the local record
    // before the command runs, so a bad list never leads to a partial connection.
    for (int i = 0; i < count; ++i) {
        if (partIDs[i] == id::invalidID)
            return 0;
        p.AddPart(partIDs[i]);
    }
    return m_operations->Connect(p) ? 1 : 0;
}

int CGeomScriptsManager::WrapSheet(int sheetID, int targetID)
{
    // The two roles are not interchangeable: the first ID becomes the sheet and the second the
    // target it is wrapped on.
    if (sheetID == id::invalidID || targetID == id::invalidID)
        return 0;
    CWrapSheetParameters p(m_manager);
    p.SetSheetPart(sheetID);
    p.SetTargetPart(targetID);
    return m_operations->WrapSheet(p) ? 1 : 0;
}

int CGeomScriptsManager::Section(int partID, int plane)
{
    if (partID == id::invalidID)
        return id::invalidID;
    // The plane number goes into the record unchanged; no range is checked at this level.
    CSectionToParameters p(m_manager, partID, plane);
    return PartID(m_operations->Section(p));
}

int CGeomScriptsManager::SeparateBody(int partID, int* count, int* newIDs)
{
    // Guards the lookup and the body in turn, so an invalid ID, an unknown part and a part without
    // a body all end in the same 0 with *count untouched.
    IPart* part = partID != id::invalidID ? m_operations->GetPart(partID, false) : nullptr;
    IBody* body = part ? part->GetCurrentBody() : nullptr;
    if (!body || !count)
        return 0;
    // Count, then fill: too little room answers the room needed.
    const int needed = body->GetNumLumps() - 1;
    // On entry *count is the room in newIDs. A body of 4 lumps needs 3 IDs: called with *count 2,
    // it sets *count to 3, answers 0 and leaves the model alone, so the caller can call again with
    // enough room. A body of one lump needs none, and newIDs may then be null.
    if (*count < needed || (needed > 0 && !newIDs)) {
        *count = needed;
        return 0;
    }
    CSeparateToParameters p(m_manager, partID);
    std::vector<IPart*> parts;
    // The number of parts made is tested again because the estimate came from the lumps, before
    // the command ran. This keeps the loop below within the caller's array; on this path *count
    // keeps the value the caller gave.
    if (!m_operations->SeparateBody(p, parts) || parts.size() > static_cast<size_t>(*count))
        return 0;
    *count = static_cast<int>(parts.size());
    for (size_t i = 0; i < parts.size(); ++i)
        newIDs[i] = parts[i]->GetID();
    return 1;
}

int CGeomScriptsManager::ImportNativeBody(const char* path, int* count)
{
    if (!path)
        return 0;
    // The path must be UTF-8, since it is converted as such.
    CNativeBodyParameters p(m_manager, AString::FromUtf8(path));
    std::vector<IPart*> parts;
    std::vector<int> systems;
    const bool done = m_operations->ImportNativeBodies(p, parts, systems, nullptr, false);
    // The number of parts is written whether or not the import succeeded, so the caller has to go
    // by the return value first. The systems list is filled for the command's sake and not passed
    // on.
    if (count)
        *count = static_cast<int>(parts.size());
    return done ? 1 : 0;
}

int CGeomScriptsManager::CreateObjectFromFace(int faceID)
{
    // No test of faceID is needed before this, as PartOfFace answers the invalid ID for an invalid
    // face.
    const int partID = PartOfFace(faceID);
    if (partID == id::invalidID)
        return id::invalidID;
    CBodyFromFaceToParameters p(m_manager, partID);
    p.AddFace(faceID);
    std::vector<IPart*> parts;
    m_operations->CreateObjectFromFaces(p, parts);
    // Success is judged by the parts alone: the first one is answered, even if there are more.
    // CreateObjectFromEdge is stricter and wants a successful command with exactly one part.
    return parts.empty() ? id::invalidID : parts.front()->GetID();
}

int CGeomScriptsManager::CreateObjectFromEdge(int edgeID)
{
    if (edgeID == id::invalidID)
        return id::invalidID;
    // An edge that belongs to no body answers 0, as the null context does.
    const int partID = PartOfEdge(edgeID);
    if (partID == id::invalidID)
        return 0;
    CBodyFromEdgeToParameters p(m_manager, partID);
    p.AddEdge(edgeID);
    std::vector<IPart*> parts;
    const bool done = m_operations->CreateObjectFromEdges(parts, p);
    return done && parts.size() == 1 ? parts.front()->GetID() : id::invalidID;
}

int CGeomScriptsManager::DetachFaces(int count, const int* faceIDs, int* newIDs)
{
    // The owning part is taken from the first face only, and the other faces are added without a
    // lookup. The caller must therefore pass faces of one part. The conditional also keeps element
    // 0 from being read when the list is null or empty.
    const int partID = ValidList(faceIDs, count) ? PartOfFace(faceIDs[0]) : id::invalidID;
    if (partID == id::invalidID)
        return 0;
    CDetachFacesToParameters p(m_manager, partID);
    for (int i = 0; i < count; ++i)
        p.AddFace(faceIDs[i]);
    std::vector<IPart*> parts;
    return WriteOnePerEntity(m_operations->DetachFaces(p, parts), parts, count, newIDs);
}

int CGeomScriptsManager::DetachEdges(int count, const int* edgeIDs, int* newIDs)
{
    // As with faces, the first edge settles the part for the whole list.
    const int partID = ValidList(edgeIDs, count) ? PartOfEdge(edgeIDs[0]) : id::invalidID;
    if (partID == id::invalidID)
        return 0;
    CDetachEdgesToParameters p(m_manager, partID);
    for (int i = 0; i < count; ++i)
        p.AddEdge(edgeIDs[i]);
    std::vector<IPart*> parts;
    return WriteOnePerEntity(m_operations->DetachEdges(p, parts), parts, count, newIDs);
}

int CGeomScriptsManager::SweepFacesAlongNormal(int count, const int* faceIDs, int* newIDs, double distance)
{
    const int partID = ValidList(faceIDs, count) ? PartOfFace(faceIDs[0]) : id::invalidID;
    if (partID == id::invalidID)
        return 0;
    CSweepFaceAlongNormalToParameters p(m_manager, partID, m_manager->GetModelUnits());
    for (int i = 0; i < count; ++i)
        p.AddFace(faceIDs[i]);
    p.SetLengthOfSweep(Length(distance));
    std::vector<IPart*> parts;
    // One new part per face is expected: for 2 faces, anything but 2 parts answers 0 and writes no
    // IDs.
    return WriteOnePerEntity(m_operations->SweepFaceAlongNormal(p, parts), parts, count, newIDs);
}

// ---- blends and local operations ----

namespace {
// The blend's part and its edges and vertices (each element is the one or
// the other); false for an invalid part, element or an empty target.
template <class Of>
bool CollectBlendTarget(const UDPBlendTarget* target, CBlendParameters& p, Of partOfEdge)
{
    // All the tests come before the record is touched, so after a false answer p still holds the
    // invalid part ID it was built with.
    if (!target || target->partID == id::invalidID || target->numElements <= 0 || !target->elementIDs)
        return false;
    std::vector<int> edges, vertices;
    // An element counts as an edge if the lookup puts it in the target part, and otherwise as a
    // vertex. For part 12 with elements 40, 41 and 7, where only 40 and 41 are found as edges of
    // 12, the edges are 40 and 41 and the vertex list is 7.
    for (int i = 0; i < target->numElements; ++i) {
        const int element = target->elementIDs[i];
        if (element == id::invalidID)
            return false;
        (partOfEdge(element) == target->partID ? edges : vertices).push_back(element);
    }
    // Fillet and Chamfer build their records with an invalid part ID, so this call is what ties
    // the blend to its part.
    p.SetPartID(target->partID);
    p.SetEdges(edges);
    p.SetVertices(vertices);
    return true;
}
} // namespace

int CGeomScriptsManager::Fillet(const UDPBlendTarget* target, const UDPBlendOptions* options)
{
    CFilletParameters p(m_manager, m_manager->GetModelUnits(), id::invalidID);
    // The lambda lends the member lookup to the free template. Options are tested first, so a null
    // one skips the lookups altogether.
    if (!options || !CollectBlendTarget(target, p, [this](int e) { return PartOfEdge(e); }))
        return 0;
    // The shared options are read differently by the two blends: distance is the radius here and
    // the left range in Chamfer, which does not read setback.
    p.SetRadius(Length(options->distance));
    p.SetSetback(Length(options->setback));
    return m_operations->Fillet(p) ? 1 : 0;
}

int CGeomScriptsManager::Chamfer(const UDPBlendTarget* target, const UDPBlendOptions* options)
{
    CChamferParameters p(m_manager, m_manager->GetModelUnits(), id::invalidID);
    if (!options || !CollectBlendTarget(target, p, [this](int e) { return PartOfEdge(e); }))
        return 0;
    // Only the left range is set; whatever else the record holds stays as its constructor left it.
    p.SetLeftRange(Length(options->distance));
    return m_operations->Chamfer(p) ? 1 : 0;
}

int CGeomScriptsManager::OffsetFaces(int partID, double distance)
{
    if (partID == id::invalidID)
        return 0;
    COffsetParameters p(m_manager, partID, m_manager->GetModelUnits());
    // The distance is passed with its sign, without any range test.
    p.SetOffsetDistance(Length(distance));
    return m_operations->OffsetFaces(p) ? 1 : 0;
}

int CGeomScriptsManager::SheetThicken(int partID, double thickness, int bothSides)
{
    if (partID == id::invalidID)
        return 0;
    CSheetThickenParameters p(m_manager, partID, m_manager->GetModelUnits());
    p.SetThickness(Length(thickness));
    // Only the low byte of the flag counts: 1 and -1 give true, while 256 has a zero low byte and
    // gives false. ImprintProjection treats normalProjection the same way.
    p.SetBothSides((bothSides & 0xFF) != 0);
    return m_operations->ThickenSheet(p) ? 1 : 0;
}

int CGeomScriptsManager::CoverSurfaces(int partID)
{
    if (partID == id::invalidID)
        return 0;
    // The general local operation record is enough here, as the command needs nothing but the
    // part.
    CLocalOperationParameters p(m_manager, partID);
    return m_operations->CoverSurfaces(p) ? 1 : 0;
}

int CGeomScriptsManager::UncoverFaces(int count, const int* faceIDs)
{
    // The first face names the part to be opened, so all the faces must belong to it.
    const int partID = ValidList(faceIDs, count) ? PartOfFace(faceIDs[0]) : id::invalidID;
    if (partID == id::invalidID)
        return 0;
    CUncoverFacesParameters p(m_manager, partID);
    for (int i = 0; i < count; ++i)
        p.AddFace(faceIDs[i]);
    return m_operations->UncoverFaces(p) ? 1 : 0;
}

int CGeomScriptsManager::MoveFaces(int count, const int* faceIDs, int alongNormal, double distance,
                                   const UDPPosition* vector)
{
    const int partID = ValidList(faceIDs, count) ? PartOfFace(faceIDs[0]) : id::invalidID;
    if (partID == id::invalidID)
        return 0;
    // Here the whole integer decides the flag, not just its low byte, so 256 counts as true.
    CMoveFacesParameters p(m_manager, partID, m_manager->GetModelUnits(), alongNormal != 0);
    for (int i = 0; i < count; ++i)
        p.AddFace(faceIDs[i]);
    p.SetMoveAlongNormalFlag(alongNormal != 0);
    // The distance is set in both modes, and the vector whenever one is given; the flag tells the
    // command which kind of move is meant.
    p.SetOffsetDistance(Length(distance));
    // A null vector is accepted and leaves the record's move vector as it was built.
    if (vector)
        p.SetMoveVector(Length(vector->x), Length(vector->y), Length(vector->z));
    return m_operations->MoveFaces(p) ? 1 : 0;
}

int CGeomScriptsManager::ImprintProjection(int blankID, const int* toolIDs, int toolCount, int normalProjection,
                                           const UDPPosition* direction, double distance)
{
    if (blankID == id::invalidID || !ValidList(toolIDs, toolCount))
        return 0;
    // The blank goes into the constructor, whereas the tools are added one by one below.
    CProjectParameters p(m_manager, m_manager->GetModelUnits(), false, blankID, (normalProjection & 0xFF) != 0);
    for (int i = 0; i < toolCount; ++i) {
        // Leaving here is still before the command, so an invalid tool among valid ones means
        // nothing is imprinted.
        if (toolIDs[i] == id::invalidID)
            return 0;
        p.AddToolPart(toolIDs[i]);
    }
    p.SetDistance(Length(distance));
    // The direction is passed as plain numbers without units, unlike the vectors of the sweeps and
    // copies, which are lengths. A null direction leaves the record's own.
    if (direction)
        p.SetDirection(Plain(direction->x), Plain(direction->y), Plain(direction->z));
    return m_operations->ImprintProjection(p) ? 1 : 0;
}

// ---- the callback table ----

namespace {
// The cast is unchecked: the context must have been made from a CGeomScriptsManager pointer of
// exactly that type. Null is tested by each callback before it gets here.
CGeomScriptsManager* Scripts(void* context)
{
    return static_cast<CGeomScriptsManager*>(context);
}

extern "C" {
// These callbacks have C language linkage and carry no state: each finds its manager in the
// context argument. A null context answers -1 here, which differs from the 0 that CreateHelix
// gives for bad input or a failed command.
int UdpCreateSpiral(UDPHelixDefinition* d, void* context)
{
    return context ? Scripts(context)->CreateHelix(d, true) : -1;
}
int UdpCreateHelix(UDPHelixDefinition* d, void* context)
{
    return context ? Scripts(context)->CreateHelix(d, false) : -1;
}
int UdpSweepAlongVector(int profile, UDPPosition* vector, UDPSweepOptions* options, void* context)
{
    return context ? Scripts(context)->SweepAlongVector(profile, vector, options) : 0;
}
int UdpSweepAroundAxis(int profile, int axis, double angle, UDPSweepOptions* options, void* context)
{
    return context ? Scripts(context)->SweepAroundAxis(profile, axis, angle, options) : 0;
}
int UdpSweepAlongPath(int profile, int path, UDPSweepOptions* options, void* context)
{
    return context ? Scripts(context)->SweepAlongPath(profile, path, options) : 0;
}
int UdpDuplicateAlongLine(int part, UDPPosition* vector, int clones, int* ids, void* context)
{
    return context ? Scripts(context)->DuplicateAlongLine(part, vector, clones, ids) : 0;
}
int UdpDuplicateAroundAxis(int part, int axis, double angle, int clones, int* ids, void* context)
{
    return context ? Scripts(context)->DuplicateAroundAxis(part, axis, angle, clones, ids) : 0;
}
// The methods that answer a part ID need a failure value other than 0 or 1, hence the -1 for a
// null context here and in the section and clone callbacks.
int UdpDuplicateMirror(int part, UDPPosition* base, UDPPosition* normal, void* context)
{
    return context ? Scripts(context)->DuplicateMirror(part, base, normal) : -1;
}
int UdpConnect(int* ids, int count, void* context)
{
    return context ? Scripts(context)->Connect(ids, count) : 0;
}
int UdpOffsetFaces(int part, double distance, void* context)
{
    return context ? Scripts(context)->OffsetFaces(part, distance) : 0;
}
int UdpSection(int part, int plane, void* context)
{
    return context ? Scripts(context)->Section(part, plane) : -1;
}
// The unnamed third-party argument is accepted only to keep the signature; its value is never
// read, and the part count goes out through the pointer after it.
int UdpImportNativeBody(const char* path, int*, int* count, void* context)
{
    return context ? Scripts(context)->ImportNativeBody(path, count) : 0;
}
int UdpClone(int part, void* context)
{
    return context ? Scripts(context)->Clone(part) : -1;
}
int UdpCreateObjectFromFace(int face, void* context)
{
    return context ? Scripts(context)->CreateObjectFromFace(face) : 0;
}
int UdpCreateObjectFromEdge(int edge, void* context)
{
    return context ? Scripts(context)->CreateObjectFromEdge(edge) : 0;
}
int UdpFillet(UDPBlendTarget* target, UDPBlendOptions* options, void* context)
{
    return context ? Scripts(context)->Fillet(target, options) : 0;
}
int UdpChamfer(UDPBlendTarget* target, UDPBlendOptions* options, void* context)
{
    return context ? Scripts(context)->Chamfer(target, options) : 0;
}
int UdpDetachFaces(int count, int* faces, int* ids, void* context)
{
    return context ? Scripts(context)->DetachFaces(count, faces, ids) : 0;
}
int UdpDetachEdges(int count, int* edges, int* ids, void* context)
{
    return context ? Scripts(context)->DetachEdges(count, edges, ids) : 0;
}
int UdpSheetThicken(int part, double thickness, int bothSides, void* context)
{
    return context ? Scripts(context)->SheetThicken(part, thickness, bothSides) : 0;
}
// The distance comes after the ID array, in the same order as in the method.
int UdpSweepFacesAlongNormal(int count, int* faces, int* ids, double distance, void* context)
{
    return context ? Scripts(context)->SweepFacesAlongNormal(count, faces, ids, distance) : 0;
}
int UdpCoverSurfaces(int part, void* context)
{
    return context ? Scripts(context)->CoverSurfaces(part) : 0;
}
int UdpUncoverFaces(int count, int* faces, void* context)
{
    return context ? Scripts(context)->UncoverFaces(count, faces) : 0;
}
// Passes count straight through, so the plug-in sees the needed room written back when its array
// is too small.
int UdpSeparateBody(int part, int* count, int* ids, void* context)
{
    return context ? Scripts(context)->SeparateBody(part, count, ids) : 0;
}
int UdpMoveFaces(int count, int* faces, int alongNormal, double distance, UDPPosition* vector, void* context)
{
    return context ? Scripts(context)->MoveFaces(count, faces, alongNormal, distance, vector) : 0;
}
int UdpWrapSheet(int sheet, int target, void* context)
{
    return context ? Scripts(context)->WrapSheet(sheet, target) : 0;
}
int UdpImprint(int* blanks, int blankCount, int* tools, int toolCount, void* context)
{
    return context ? Scripts(context)->Imprint(blanks, blankCount, tools, toolCount) : 0;
}
int UdpImprintProjection(int blank, int* tools, int toolCount, int normal, UDPPosition* direction, double distance,
                         void* context)
{
    return context ? Scripts(context)->ImprintProjection(blank, tools, toolCount, normal, direction, distance) : 0;
}
}
} // namespace

// Writes only the modelling entries and leaves every other slot of the table as it was. A new
// callback needs both its function above and a line here, or its slot is never filled.
void CGeomScriptsManager::FillModellingEntries(UDPFunctionLib& table)
{
    // The cast to void* erases the signature, so the compiler cannot notice a function stored
    // under the wrong entry or one whose parameters have changed. Each function must match what
    // the plug-in side calls through that entry. The index is not checked against the size of the
    // table.
    auto set = [&table](int entry, auto* function) { table.entries[entry] = reinterpret_cast<void*>(function); };
    set(kUDPCreateSpiral, &UdpCreateSpiral);
    set(kUDPCreateHelix, &UdpCreateHelix);
    set(kUDPSweepAlongVector, &UdpSweepAlongVector);
    set(kUDPSweepAroundAxis, &UdpSweepAroundAxis);
    set(kUDPSweepAlongPath, &UdpSweepAlongPath);
    set(kUDPDuplicateAlongLine, &UdpDuplicateAlongLine);
    set(kUDPDuplicateAroundAxis, &UdpDuplicateAroundAxis);
    set(kUDPDuplicateMirror, &UdpDuplicateMirror);
    set(kUDPConnect, &UdpConnect);
    set(kUDPOffsetFaces, &UdpOffsetFaces);
    set(kUDPSection, &UdpSection);
    set(kUDPImportNativeBody, &UdpImportNativeBody);
    set(kUDPClone, &UdpClone);
    set(kUDPCreateObjectFromFace, &UdpCreateObjectFromFace);
    set(kUDPFillet, &UdpFillet);
    set(kUDPChamfer, &UdpChamfer);
    set(kUDPDetachFaces, &UdpDetachFaces);
    set(kUDPDetachEdges, &UdpDetachEdges);
    set(kUDPCreateObjectFromEdge, &UdpCreateObjectFromEdge);
    set(kUDPSheetThicken, &UdpSheetThicken);
    set(kUDPSweepFacesAlongNormal, &UdpSweepFacesAlongNormal);
    set(kUDPCoverSurfaces, &UdpCoverSurfaces);
    set(kUDPUncoverFaces, &UdpUncoverFaces);
    set(kUDPSeparateBody, &UdpSeparateBody);
    set(kUDPMoveFaces, &UdpMoveFaces);
    set(kUDPWrapSheet, &UdpWrapSheet);
    set(kUDPImprint, &UdpImprint);
    set(kUDPImprintProjection, &UdpImprintProjection);
}
