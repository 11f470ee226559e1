// Wire parts rebuilt as primitives: each wire of a wire part becomes a
// circle, ellipse or polyline part (covered for a sheet, united for a
// polyline rebuild); a one-face sheet gets a history by uncovering it and
// covering the rebuilt boundary; and the naming of parts made from bodies.
#include <cmath>
#include <memory>
#include <vector>

#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/CircleParameters.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/EllipseParameters.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/LocalOperationParameters.h"
#include "geomkernel/PolylineParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Message.h"
#include "halvane/Units.h"

namespace {
constexpr double kFullTurn = 6.283185307179586;
constexpr double kConicTolerance = 1e-6;

// Without a message manager the message is dropped, so callers still signal failure through their
// own return value. The argument and the link to a part are both optional.
void PostWireMessage(int id, const AString* argument = nullptr, int partID = id::invalidID)
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(1, kGeometryMessageCatalog, id, -1, 6);
    if (argument)
        message.AddArg(*argument);
    if (partID != id::invalidID)
        SetMessageActionEntityID(message, partID);
    mm->AddMessage(message);
}

// A length in model units as a value of the model's unit.
Value ModelLength(double length, int units)
{
    return Value(Units::ConvertToSI(length, units), units);
}

int WireCount(const IBody& body)
{
    // The kernel fills eight counts of the same type by reference, so a swapped argument would
    // compile and yield another count.
    int lumps = 0, wires = 0, shells = 0, faces = 0, loops = 0, edges = 0, coedges = 0, vertices = 0;
    body.GetTopologyCounts(lumps, wires, shells, faces, loops, edges, coedges, vertices);
    return wires;
}
// The wire part's current body and the main instance with its kernel, each
// asserted; false when one is missing.
struct WireInputs {
    IBody* body = nullptr;
    IModelInstance* main = nullptr;
    INativeKernel* kernel = nullptr;
};

// A true result also means that the main instance is set, because the kernel is reached through
// it; the converters rely on this when they dereference in.main.
bool GetWireInputs(IGeometryCoreManager* mgr, IPart* wirePart, WireInputs& inputs)
{
    TAV_ASSERT_TEXT(wirePart, "wirePart");
    inputs.body = wirePart ? wirePart->GetCurrentBody() : nullptr;
    TAV_ASSERT_TEXT(!wirePart || inputs.body, "iWireBody");
    inputs.main = mgr->GetMainInstance();
    TAV_ASSERT_TEXT(inputs.main, "mgrInst");
    inputs.kernel = inputs.main ? inputs.main->GetNativeKernel() : nullptr;
    TAV_ASSERT_TEXT(!inputs.main || inputs.kernel, "nativeKernel");
    return inputs.body && inputs.kernel;
}

// The inverse of the coordinate system's transform in the instance (asserted
// "transf"); false when there is none or it cannot be inverted.
bool InverseCSTransform(const IModelInstance& main, int csID, CTransf3D& inverse)
{
    // The inverse is assigned even when the transform turns out not to be invertible, so callers
    // may use it only after a true result.
    const CTransf3D* transform = main.FindCSTransform(csID);
    TAV_ASSERT_TEXT(transform, "transf");
    bool invertible = false;
    if (transform)
        inverse = transform->Inverse(&invertible);
    return invertible;
}
} // namespace

// ---- one wire ----

CPart* CGeomOperationsManager::ConvertWireToConic(IPart* wirePart, bool& notAligned, int wireIndex)
{
    // Cleared first, because a null result has two readings. With notAligned false the caller may
    // still try a polyline; with it true the wire is a full conic that fits no coordinate system
    // axis, and ConvertWirePiece gives up on it.
    notAligned = false;
    WireInputs in;
    if (!GetWireInputs(m_geomManager, wirePart, in))
        return nullptr;
    CPos3D centre;
    CVec3D majorAxis;
    double ratio = 0, start = 0, end = 0;
    CUnitVector3D normal(-10, -10, -10);
    int segments = 0;
    if (!in.kernel->GetWireConicData(in.body, centre, majorAxis, ratio, start, end, normal, segments, wireIndex))
        return nullptr;
    // A partial arc is left to the polyline route: a span from 0 to pi misses the full turn by pi
    // and returns here. The inner fabs lets a conic that runs backwards, from 2 pi to 0, pass like
    // a forward one.
    if (std::fabs(std::fabs(end - start) - kFullTurn) > kConicTolerance)
        return nullptr;
    const bool circle = std::fabs(ratio - 1) < kConicTolerance;
    int axis = 3;
    int majorIndex = 3;
    const CVec3D majorDirection = CUnitVector3D(majorAxis).Vec();
    // A circle needs only its normal along an axis. An ellipse must match with its major direction
    // as well, and the index of that second axis decides below which radius is stored.
    const int csID = circle ? FindCurrentCSAxis(normal.Vec(), axis)
                            : FindCurrentCSAxis(normal.Vec(), axis, &majorDirection, &majorIndex);
    if (csID == id::invalidID) {
        PostWireMessage(kMsgConicNotAligned);
        notAligned = true;
        return nullptr;
    }
    ICoordinateSystem* cs = GetCoordinateSystem(csID);
    TAV_ASSERT_TEXT(cs, "ics");
    CTransf3D inverse;
    if (!cs || !InverseCSTransform(*in.main, csID, inverse))
        return nullptr;
    // The parameters are relative to the coordinate system handed to CreateCircle or
    // CreateEllipse, so the centre has to go through the inverse transform first.
    const CPos3D local = inverse * centre;
    const int units = m_geomManager->GetModelUnits();
    double radius = majorAxis.Length();
    const Value count(segments, Units::kNoUnits);
    if (circle) {
        CCircleParameters parameters(m_geomManager, units);
        parameters.SetValues(ModelLength(local.x(), units), ModelLength(local.y(), units),
                             ModelLength(local.z(), units), ModelLength(radius, units), axis);
        parameters.SetIsCovered(false);
        parameters.SetNumSegments(count);
        IPart* made = CreateCircle(parameters, cs);
        return made ? FindPart(made->GetID()) : nullptr;
    }
    // The ellipse's record holds the radius along the axis after the normal;
    // a major axis along the other one is given as that radius and the
    // inverse ratio.
    if ((axis + 1) % 3 != majorIndex) {
        TAV_ASSERT_TEXT(ratio <= 1, "radiusRatio <= 1");
        // With the normal on axis 2 the stored radius runs along axis (2 + 1) % 3 = 0. A major
        // radius of 10 along axis 1 with ratio 0.5 becomes radius 5 and ratio 2, the same ellipse.
        // The radius must be scaled before the ratio is inverted.
        radius *= ratio;
        ratio = 1 / ratio;
    }
    CEllipseParameters parameters(m_geomManager, units);
    parameters.SetValues(ModelLength(local.x(), units), ModelLength(local.y(), units), ModelLength(local.z(), units),
                         ModelLength(radius, units), Value(ratio, Units::kNoUnits), axis);
    parameters.SetIsCovered(false);
    parameters.SetNumSegments(count);
    IPart* made = CreateEllipse(parameters, cs);
    return made ? FindPart(made->GetID()) : nullptr;
}

// Rebuilds one wire from the points and segments the kernel lists for it. With useCurrentCS false
// the points are used as they come and the part is created in the global system.
CPart* CGeomOperationsManager::ConvertWireToPolylinePart(IPart* wirePart, bool useCurrentCS, int wireIndex)
{
    WireInputs in;
    if (!GetWireInputs(m_geomManager, wirePart, in))
        return nullptr;
    std::vector<CPos3D> points;
    std::vector<std::pair<int, int>> segments;
    std::vector<int> counts;
    bool closed = false;
    if (!in.kernel->GetWirePolylineData(in.body, points, segments, closed, counts, wireIndex)) {
        PostWireMessage(kMsgNoPolylineFromWire);
        return nullptr;
    }
    ICoordinateSystem* cs = GetCoordinateSystem(kGlobalCSID);
    if (useCurrentCS) {
        cs = GetCurrentCoordinateSystem();
        TAV_ASSERT_TEXT(cs, "ics");
        CTransf3D inverse;
        if (!cs || !m_currentCS || !InverseCSTransform(*in.main, m_currentCS->GetID(), inverse))
            return nullptr;
        // The points are converted in place before the record is built, so that they agree with
        // the coordinate system given to CreatePolyline; changing one without the other would
        // shift the part.
        for (CPos3D& point : points)
            point = inverse * point;
    }
    const int units = m_geomManager->GetModelUnits();
    CPolylineParameters parameters(m_geomManager, units);
    if (!CPolylineParameters::CreateFromPoints(parameters, units, points, segments, &counts)) {
        PostWireMessage(kMsgNoPolylineFromWire);
        return nullptr;
    }
    parameters.SetClosed(closed);
    parameters.SetCovered(false);
    IPart* made = CreatePolyline(parameters, cs);
    return made ? FindPart(made->GetID()) : nullptr;
}

// ---- whole wire parts ----

bool CGeomOperationsManager::CheckWirePart(int partID)
{
    CPart* part = FindPart(partID, false);
    if (!part)
        return false;
    IBody* body = part->GetCurrentBody();
    // A part without a body falls through to the same message as a body of another kind. A wire
    // that fails the check is instead named in its message and linked to the part.
    if (body && body->GetKind() == IBody::kWire) {
        if (!body->FailsWireCheck())
            return true;
        const AString name = part->GetName();
        PostWireMessage(kMsgWireCheckFailed, &name, partID);
        return false;
    }
    PostWireMessage(kMsgNotAWire);
    return false;
}

// On a null result body may not have been written, so callers test the returned part before they
// use the body.
CPart* CGeomOperationsManager::WirePartToRebuild(int partID, IBody*& body)
{
    if (!CheckWirePart(partID))
        return nullptr;
    CPart* wirePart = FindPart(partID, false);
    TAV_ASSERT_TEXT(wirePart, "wirePart");
    body = wirePart ? wirePart->GetCurrentBody() : nullptr;
    TAV_ASSERT_TEXT(!wirePart || body, "iWireBody");
    return body ? wirePart : nullptr;
}

// Tries a circle or ellipse first and falls back to a polyline unless the conic failed on
// alignment. The piece takes over the source part's attributes here, before the rebuild methods
// subtract or unite it.
CPart* CGeomOperationsManager::ConvertWirePiece(CPart* wirePart, bool useCurrentCS, int wireIndex)
{
    bool notAligned = false;
    CPart* made = ConvertWireToConic(wirePart, notAligned, wireIndex);
    if (!made && !notAligned)
        made = ConvertWireToPolylinePart(wirePart, useCurrentCS, wireIndex);
    TAV_ASSERT_TEXT(made, "newCPart");
    if (made)
        made->AssignAttributes(*wirePart);
    return made;
}

// Makes one covered part per wire and takes the one with the largest face as the outer boundary.
// The others are subtracted from it and so become holes. The source part itself is left to the
// caller.
CPart* CGeomOperationsManager::RebuildWireAsCoveredSheet(int partID, bool useCurrentCS)
{
    IBody* body = nullptr;
    CPart* wirePart = WirePartToRebuild(partID, body);
    if (!wirePart)
        return nullptr;
    const int n = WireCount(*body);
    std::vector<CPart*> newParts;
    size_t mainIndex = 0;
    double maxArea = 0;
    for (int i = 0; i < n; ++i) {
        CPart* made = ConvertWirePiece(wirePart, useCurrentCS, i);
        if (!made)
            return nullptr;
        // Covering has to come before the measurement below, which reads the area of the face it
        // creates.
        CoverLines(CLocalOperationParameters(m_geomManager, made->GetID()));
        newParts.push_back(made);
        if (n == 1)
            continue;
        IBody* newBody = made->GetCurrentBody();
        TAV_ASSERT_TEXT(newBody, "newBody");
        if (!newBody)
            continue;
        std::vector<FaceHandle> faces;
        newBody->GetFaceHandles(faces);
        if (faces.size() != 1)
            continue;
        TAV_ASSERT_TEXT(faces.front(), "face");
        const double area = faces.front() ? faces.front()->GetArea() : 0;
        // Areas of 4, 100 and 9 leave mainIndex at 0, move it to 1 and keep it there, so parts 0
        // and 2 become the tools. The strict comparison keeps the first of equal areas, and part 0
        // stays the blank when no area was found.
        if (area > maxArea) {
            maxArea = area;
            mainIndex = newParts.size() - 1;
        }
    }
    if (newParts.empty())
        return nullptr;
    TAV_ASSERT_TEXT(mainIndex < newParts.size(), "maxAreaPartIndex < newParts.size()");
    if (newParts.size() > 1) {
        CSubtractParameters subtract(m_geomManager, m_geomManager->GetModelUnits(), false,
                                     newParts[mainIndex]->GetID());
        for (size_t i = 0; i < newParts.size(); ++i)
            if (i != mainIndex)
                subtract.AddToolPart(newParts[i]->GetID());
        Subtract(subtract);
    }
    return newParts[mainIndex];
}

// Both rebuilds call this after the optional delete; called earlier, it would still find the
// source holding the name.
void CGeomOperationsManager::TakeOverSourceName(CPart* newPart, const AString& sourceName)
{
    // The source's name passes on only when it is free: a kept source keeps
    // it, and the new part its own unique name.
    if (newPart && IsPartNameUnused(sourceName))
        newPart->SetName(sourceName);
}

// Rebuilds the wires one by one and joins the pieces: the piece from wire 0 becomes the blank,
// later ones its tools. A single wire needs no Unite.
CPart* CGeomOperationsManager::RebuildWireAsPolylines(int partID, bool deleteWire, bool useCurrentCS,
                                                      CSolidraIDMap* idMap)
{
    IBody* body = nullptr;
    CPart* wirePart = WirePartToRebuild(partID, body);
    if (!wirePart)
        return nullptr;
    const int n = WireCount(*body);
    CUniteParameters unite(m_geomManager, m_geomManager->GetModelUnits(), false, id::invalidID);
    for (int i = 0; i < n; ++i) {
        CPart* made = ConvertWirePiece(wirePart, useCurrentCS, i);
        if (!made)
            return nullptr;
        if (i == 0)
            unite.SetBlankPartID(made->GetID());
        else
            unite.AddToolPart(made->GetID());
    }
    if (n > 1)
        Unite(unite);
    CPart* blank = FindPart(unite.GetBlankPartID(), false);
    TAV_ASSERT_TEXT(blank, "newCPart");
    if (!blank)
        return nullptr;
    blank->AssignAttributes(*wirePart);
    // The map pairs the wire's body with the new one, so it is built before DeletePart can remove
    // the source.
    if (idMap)
        Geom3dAlgorithms::BuildIDMapForEquivalentBodies(body, blank->GetCurrentBody(), idMap);
    const AString wireName = wirePart->GetName();
    if (deleteWire)
        DeletePart(partID);
    TakeOverSourceName(blank, wireName);
    return blank;
}

// ---- interface calls ----

CPart* CGeomOperationsManager::ConvertWireToPolyline(int partID, bool deleteWire, bool useCurrentCS)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return nullptr;
    return RebuildWireAsPolylines(partID, deleteWire, useCurrentCS, nullptr);
}

// A wire part goes straight to the polyline rebuild. A sheet is uncovered for a while, its
// boundary rebuilt and covered as a new part, and the source then restored or, on request,
// deleted.
CPart* CGeomOperationsManager::GenerateHistory(int partID, bool deleteSource, bool useCurrentCS,
                                               CSolidraIDMap* idMap)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return nullptr;
    CPart* part = FindPart(partID, false);
    TAV_ASSERT_TEXT(part, "part");
    IBody* body = part ? part->GetCurrentBody() : nullptr;
    TAV_ASSERT_TEXT(!part || body, "iBody");
    IModelInstance* main = m_geomManager->GetMainInstance();
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    if (!body || !kernel || !CommandInfo())
        return nullptr;
    if (body->GetKind() == IBody::kWire)
        return RebuildWireAsPolylines(partID, deleteSource, useCurrentCS, idMap);

    // Only a planar face is rebuilt from its boundary and covered again.
    int faceID = id::invalidID;
    // faceID doubles as the verdict. It stays invalid for a body of another kind, a sheet with
    // several faces and a face that is not planar, and these cases all end at the message below.
    if (body->GetKind() == IBody::kSheet) {
        std::vector<FaceHandle> faces;
        body->GetFaceHandles(faces);
        if (faces.size() == 1 && kernel->IsPlanarFace(faces.front().get()))
            faceID = faces.front()->GetID();
    }
    if (faceID == id::invalidID) {
        PostWireMessage(kMsgNotASheetOfOneFace);
        return nullptr;
    }
    // Keeps the sheet as it was before the uncovering, for the ID map to compare with the new
    // body. The copy belongs to this method, so a return added between here and its release at the
    // end would leak it.
    IBody* oldBody = body->Copy();
    TAV_ASSERT_TEXT(oldBody, "iClonedOldBody");
    if (!oldBody)
        return nullptr;

    CUncoverFacesParameters uncover(m_geomManager, partID);
    uncover.AddFace(faceID);
    CPart* newPart = nullptr;
    // The uncovering turns the source part's body into a wire, which CheckWirePart demands at the
    // start of the rebuild.
    if (UncoverFaces(uncover)) {
        newPart = RebuildWireAsCoveredSheet(partID, useCurrentCS);
        // The uncovering only served the rebuild: the source gets its sheet back.
        CGeometryDependencyObject* last = part->GetLastBodyOperation();
        // The removal runs even when the rebuild returned null, so a failure does not leave the
        // source uncovered. Index 0 is the part's initial operation and -1 means not found; the
        // test below keeps both from being removed.
        const int index = last ? part->GetOperationIndex(last) : 0;
        if (index > 0 && RemoveOperationFromPart(last, part, static_cast<size_t>(index)))
            RegenerateInstance(main, false);
    }
    if (newPart) {
        newPart->AssignAttributes(*part);
        if (idMap)
            Geom3dAlgorithms::BuildIDMapForEquivalentBodies(oldBody, newPart->GetCurrentBody(), idMap);
        const AString sourceName = part->GetName();
        if (deleteSource)
            DeletePart(partID);
        TakeOverSourceName(newPart, sourceName);
    }
    oldBody->DetachBody();
    oldBody->ReleaseBody();
    return newPart;
}

// A named body supplies the name, colour and flags. For an unnamed one both the attributes and the
// name come from the source part.
void CGeomOperationsManager::NamePartFromBody(CPart* newPart, const CPart* sourcePart, const IBody* body)
{
    TAV_ASSERT_TEXT(newPart, "newPart");
    TAV_ASSERT_TEXT(body, "newBody");
    TAV_ASSERT_TEXT(sourcePart, "originalPart");
    if (!newPart || !body || !sourcePart)
        return;
    AString name = body->GetName();
    if (name.empty()) {
        newPart->AssignAttributes(*sourcePart);
        name = sourcePart->GetName();
    } else {
        newPart->TakeColorAndFlagsFromBody(body);
    }
    // A name in use, or one the name server refuses, is made unique from it.
    if (!IsPartNameUnused(name) || !m_nameServer.IsNameValid(name))
        name = m_nameServer.GetUniqueName(name + L"_");
    // If Box1 is already in use, the name that arrives here is the one the server built from
    // Box1_.
    newPart->SetName(name);
}
