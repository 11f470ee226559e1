/*
 * Holds one kept body in m_body and builds evaluation, edits, renumbering and storage around it.
 * Evaluation clones it into the evaluating instance's kernel, while edits change a clone made by
 * CopyOfPartBody and hand it to SetBodyWithUndo, which swaps it in through a
 * CNativeBodyDeltaState. An edit that fails before the swap drops its clone and leaves m_body as
 * it was. Writing records the current IDs in the identity before the body goes to a file or into
 * the block; reading takes the body back, scales it to the model's units and puts those IDs onto
 * it.
 */
#include "geometrycore/NativeBodyOperation.h"

#include <filesystem>
#include <system_error>

#include "brixel/IBody.h"
#include "brixel/IEdge.h"
#include "brixel/IFace.h"
#include "brixel/INativeKernel.h"
#include "brixel/IVertex.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/ValidationOptions.h"
#include "geometrycore/Geom3dAlgorithms.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/NativeBodyDeltaState.h"
#include "geometrycore/NativeGeometryFiles.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "halvane/DataExchange.h"
#include "halvane/Files.h"
#include "halvane/Message.h"
#include "halvane/Units.h"

namespace {
// Passed as the version for work outside an evaluation; MakePrimitiveBody passes the version of
// its scope instead.
constexpr int kLatestVersion = -1;
constexpr int kNativeFilesGroup = 120065;
} // namespace

// ---- operation ----

CNativeBodyOperation::CNativeBodyOperation(long id, IOperationsManager* oprnsMgr, CCoordinateSystem* referenceCS)
    : CPrimitiveOperation(id, IGeometryOperationKinds::kNativeBody, oprnsMgr, referenceCS)
{
}

CNativeBodyOperation::~CNativeBodyOperation()
{
    // Only the body in use now is dropped; one swapped out by an edit belongs to its undo record.
    DropBody(m_body);
    m_body = nullptr;
}

INativeKernel* CNativeBodyOperation::MainKernel() const
{
    IGeometryCoreManager* mgr = GetGeometryManager();
    return mgr ? mgr->GetMainKernel() : nullptr;
}

COperationParameter* CNativeBodyOperation::CreateParameters()
{
    return new CNativeBodyParameters(GetGeometryManager(), AString());
}

CNativeBodyParameters* CNativeBodyOperation::GetNativeBodyParameters() const
{
    return ParametersAs<CNativeBodyParameters>("nativeBodyParameters");
}

long CNativeBodyOperation::GetBodyID() const
{
    TAV_ASSERT_TEXT(m_body, "m_body");
    return m_body ? m_body->GetID() : id::invalidID;
}

COperationIdentity* CNativeBodyOperation::MakeIdentity(IBody* body)
{
    // Without a body the new identity has no recorded IDs, so HasRecordedIDs is false and
    // RestampStoredBody leaves a body's IDs alone.
    auto* identity = new CNativeBodyOperationIdentity(m_oprnsMgr);
    if (body)
        identity->ApplyAfterEvaluation(body);
    return identity;
}

IBody* CNativeBodyOperation::MakePrimitiveBody(COperationEvaluationContext& context)
{
    if (!m_body)
        return nullptr;
    CPrimitiveBodyScope scope(*this, context);
    INativeKernel* kernel = context.GetNativeKernel();
    TAV_ASSERT_TEXT(kernel, "nativeKernel");
    if (!kernel)
        return nullptr;
    // The evaluating instance's kernel makes the copy, so each variation's
    // body lives in its own kernel.
    IBody* copy = kernel->CloneBody(m_body, 1, scope.Version());
    TAV_ASSERT_TEXT(copy, "clonedBody");
    return copy;
}

void CNativeBodyOperation::StampFreshIDs(IBody* body, bool withBodyID) const
{
    if (!body)
        return;
    // The order matters: names and duplicate IDs are cleared before the numbering looks at the
    // body, then the IDs are allocated, and only then written onto it. The numbering object is
    // local, so m_operationIdentity is not changed here; a caller that needs it to follow calls
    // ReplaceIdentity.
    COperationIdentity::ClearNames(body);
    Geom3dAlgorithms::ClearDuplicateEntityIDs(body);
    CTemplateBodyOperationIdentity numbering(m_oprnsMgr, withBodyID);
    numbering.ApplyAfterEvaluation(body);
    numbering.AllocateIDs();
    numbering.ApplyNamesAndIDs(body);
}

IBody* CNativeBodyOperation::AdoptBody(const CNativeBodyParameters& parameters, IBody* body, bool assignIDs)
{
    TAV_ASSERT_TEXT(body, "body");
    INativeKernel* kernel = MainKernel();
    if (!body || !kernel)
        return nullptr;
    // Cloned before m_body is dropped, so a failed clone leaves the operation as it was, and the
    // body passed in may even be the kept one.
    IBody* copy = kernel->CloneBody(body, 1, kLatestVersion);
    if (!copy)
        return nullptr;
    if (assignIDs) {
        // StampFreshIDs by itself clears only duplicates; without this reset the clone's other
        // entities would enter the numbering with the source's IDs.
        geomfuncs::ResetEntityIDs(copy, true);
        StampFreshIDs(copy, true);
    }
    DropBody(m_body);
    m_body = copy;
    return EvaluateWithParameters(&parameters);
}

void CNativeBodyOperation::ReassignID(ISolidraIDMap& map, TarvexRangedIDServerManager& idSource)
{
    CGeometryOperation::ReassignID(map, idSource);
    INativeKernel* kernel = MainKernel();
    if (!m_body || !kernel)
        return;
    // The kept body numbered afresh from the source; the map learns old -> new
    // by position.
    IBody* before = kernel->CloneBody(m_body, 1, kLatestVersion);
    geomfuncs::ResetEntityIDs(m_body, true);
    // The numbers must come from idSource, whereas StampFreshIDs draws them from m_oprnsMgr, so
    // the steps are repeated here.
    CTemplateBodyOperationIdentity numbering(&idSource, true);
    numbering.ApplyAfterEvaluation(m_body);
    numbering.AllocateIDs();
    numbering.ApplyNamesAndIDs(m_body);
    if (auto* cmap = dynamic_cast<CSolidraIDMap*>(&map); cmap && before)
        cmap->AddBodyMapping(before, m_body);
    DropBody(before);
    // The identity still describes the old IDs at this point and is made again from the renumbered
    // body.
    ReplaceIdentity(m_body);
}

void CNativeBodyOperation::RestampStoredBody()
{
    auto* stored = dynamic_cast<CNativeBodyOperationIdentity*>(m_operationIdentity.get());
    // An identity of another class, or one without recorded IDs, leaves the body with the IDs it
    // was read with.
    if (!m_body || !stored || !stored->HasRecordedIDs())
        return;
    geomfuncs::ResetEntityIDs(m_body, true);
    // If 6 faces were recorded and the body has 7, nothing is stamped. The body was reset just
    // above, so it would be left without its IDs if the fallback did not number it.
    if (!stored->StampRecordedIDs(m_body)) {
        // A body of other counts than recorded: numbered afresh.
        StampFreshIDs(m_body, true);
        RecordError(io::kPartlyRead);
    }
    // Comes last, since stored points at the identity that is replaced here.
    ReplaceIdentity(m_body);
}

// ---- edits ----

bool CNativeBodyOperation::SetBodyWithUndo(IBody* newBody)
{
    if (!newBody)
        return false;
    IGeometryCoreManager* mgr = GetGeometryManager();
    IUndoManager* undo = mgr ? mgr->GetUndoManager() : nullptr;
    TAV_ASSERT_TEXT(undo, "m_undoMgr");
    // The false flag leaves the body ID alone, so the part keeps its ID through an edit.
    StampFreshIDs(newBody, false);
    // The record starts as not applied and RedoIt does the first swap. With kept body A and edited
    // body B, the operation then holds B and the record owns A. A record destroyed before RedoIt
    // would release B instead.
    auto record = std::make_unique<CNativeBodyDeltaState>(this, false);
    record->Record(m_body, newBody);
    record->RedoIt();
    if (undo)
        undo->AddDeltaState(std::move(record));
    // Without an undo manager the applied record goes now and releases the old body.
    return true;
}

IBody* CNativeBodyOperation::CopyOfPartBody(int partID) const
{
    INativeKernel* kernel = MainKernel();
    IGeometryCoreManager* mgr = GetGeometryManager();
    IModelInstance* main = mgr ? mgr->GetMainInstance() : nullptr;
    // An invalid ID selects the kept body, which is in the reference coordinate system's frame;
    // another ID selects the main instance's evaluated body, whose result the caller must bring
    // back into that frame before keeping it. A non-null result also proves that the geometry
    // manager and the main kernel exist, and the edits use both unchecked after it.
    IBody* source = partID == id::invalidID ? m_body : (main ? main->GetPartBody(partID) : nullptr);
    TAV_ASSERT_TEXT(source, "oldBody");
    IBody* copy = source && kernel ? kernel->CloneBody(source, 1, kLatestVersion) : nullptr;
    TAV_ASSERT_TEXT(!source || copy, "newBody");
    return copy;
}

bool CNativeBodyOperation::HealBody(int level, const MendParameters& parameters)
{
    IBody* copy = CopyOfPartBody(id::invalidID);
    if (!copy)
        return false;
    const MendOptions options = parameters.GetMendOptions();
    MainKernel()->HealBody(level, copy, &options);
    IGeometryCoreManager* mgr = GetGeometryManager();
    IProgressMonitor* monitor = mgr ? mgr->GetProgressMonitor() : nullptr;
    // Asked after the healing and before the swap, so an abort costs only the clone and leaves no
    // undo record.
    if (monitor && monitor->IsAbortRequested()) {
        DropBody(copy);
        return false;
    }
    return SetBodyWithUndo(copy);
}

bool CNativeBodyOperation::RemoveFaces(const std::vector<int>& faceIDs)
{
    TAV_ASSERT_TEXT(!faceIDs.empty(), "0");
    m_removalRefusal.clear();
    if (faceIDs.empty())
        return false;
    // The kept body carries the same IDs as the part's evaluated body.
    IBody* copy = CopyOfPartBody(id::invalidID);
    if (!copy)
        return false;
    IModelInstance* main = GetGeometryManager()->GetMainInstance();
    std::vector<FaceHandle> handles;
    std::vector<IFace*> faces;
    for (int id : faceIDs) {
        // Faces are looked up in the clone, since the kernel edits the clone. An ID that is not
        // found is skipped: with three IDs and one unknown, the other two are still removed.
        FaceHandle face(main ? main->FindFaceInBody(id, copy) : nullptr);
        TAV_ASSERT_TEXT(face, "0");
        if (!face)
            continue;
        // The raw pointer goes to the kernel, while the handle moved into the list holds the face
        // until the call is over.
        faces.push_back(face.get());
        handles.push_back(std::move(face));
    }
    // The kernel's answer decides: a removal that did not happen keeps the
    // body (the edited copy replacing it anyway would report a change that
    // was not made).
    const bool removed = !faces.empty() && MainKernel()->RemoveFaces(copy, faces);
    // Released before the clone can be dropped, because the handles refer to its faces.
    handles.clear();
    if (!removed) {
        m_removalRefusal =
            faces.empty() ? AString(L"no face to remove is on the body") : MainKernel()->GetLastFailureReason();
        DropBody(copy);
        return false;
    }
    return SetBodyWithUndo(copy);
}

bool CNativeBodyOperation::RemoveEdge(int edgeID)
{
    m_removalRefusal.clear();
    IBody* copy = CopyOfPartBody(id::invalidID);
    if (!copy)
        return false;
    IModelInstance* main = GetGeometryManager()->GetMainInstance();
    EdgeHandle edge(main ? main->FindEdgeInBody(edgeID, copy) : nullptr);
    const bool found = bool(edge);
    const bool removed = found && MainKernel()->RemoveEdge(copy, edge.get());
    // Lets go of the edge before its body is dropped or swapped in.
    edge = EdgeHandle();
    if (!removed) {
        m_removalRefusal = AString::Format(L"edge %d", edgeID);
        // For edge 12 the text is "edge 12 is not on the body" when the lookup failed, or "edge
        // 12: " followed by the kernel's reason when the kernel refused.
        m_removalRefusal += found ? L": " + MainKernel()->GetLastFailureReason() : std::wstring(L" is not on the body");
        DropBody(copy);
        return false;
    }
    return SetBodyWithUndo(copy);
}

bool CNativeBodyOperation::Defeature(const DefeatureParameters& parameters)
{
    IBody* copy = CopyOfPartBody(id::invalidID);
    if (!copy)
        return false;
    const FeatureTolerances tolerances = parameters.GetFeatureTolerances();
    const FeatureRemovalOptions options = parameters.GetFeatureRemovalOptions();
    // A refusal here leaves m_removalRefusal untouched, so GetRemovalRefusal still speaks of the
    // last face or edge removal.
    if (!MainKernel()->DefeatureBody(copy, &tolerances, &options)) {
        DropBody(copy);
        return false;
    }
    return SetBodyWithUndo(copy);
}

bool CNativeBodyOperation::AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snappedFaceIDs,
                                      const std::vector<int>& relativeOrientations)
{
    TAV_ASSERT_TEXT(baseFaceIDs.size() == snappedFaceIDs.size(), "baseFaceIDs.size() == snappedFaceIDs.size()");
    TAV_ASSERT_TEXT(baseFaceIDs.size() == relativeOrientations.size(),
                    "baseFaceIDs.size() == relativeOrientations.size()");
    TAV_ASSERT_TEXT(!baseFaceIDs.empty(), "nFaces > 0");
    const size_t n = baseFaceIDs.size();
    // The three lists are read by index: entry i pairs one base face with one snapped face and
    // their orientation, so unequal lengths cannot be matched.
    if (n == 0 || snappedFaceIDs.size() != n || relativeOrientations.size() != n)
        return false;
    IModelInstance* main = GetGeometryManager()->GetMainInstance();
    if (!main)
        return false;
    const int partID = main->GetBodyIDOfFace(snappedFaceIDs.front());
    // A single clone is moved, so the snapped faces must all be on one part.
    for (int id : snappedFaceIDs)
        if (main->GetBodyIDOfFace(id) != partID) {
            TAV_ASSERT_TEXT(false, "snappedPartID == currSnappedPartID");
            return false;
        }
    // The part's evaluated body (in global coordinates) is copied; the
    // kernel moves the body of the snapped faces (the copy) onto the base faces.
    IBody* copy = CopyOfPartBody(partID);
    if (!copy)
        return false;
    std::vector<FaceHandle> handles;
    std::vector<IFace*> moving, targets;
    for (size_t i = 0; i < n; ++i) {
        // The snapped face is taken from the clone, which will move; the base face is taken from
        // its part's body in the main instance, which serves only as the target.
        FaceHandle own(main->FindFaceInBody(snappedFaceIDs[i], copy));
        const int baseOwner = main->GetBodyIDOfFace(baseFaceIDs[i]);
        FaceHandle other(main->FindFaceInBody(baseFaceIDs[i], main->GetPartBody(baseOwner)));
        TAV_ASSERT_TEXT(other, "baseBody");
        // One missing face ends the whole alignment, unlike in RemoveFaces, because the remaining
        // pairs would describe a different placement.
        if (!own || !other) {
            handles.clear();
            DropBody(copy);
            return false;
        }
        moving.push_back(own.get());
        targets.push_back(other.get());
        handles.push_back(std::move(own));
        handles.push_back(std::move(other));
    }
    const bool aligned = MainKernel()->AlignFaces(targets, moving, relativeOrientations);
    handles.clear();
    // Back into the frame of the reference coordinate system.
    CTransf3D frame;
    // Evaluation places the kept body in the reference coordinate system, so a clone left in
    // global coordinates would be placed twice. With a frame shifted by 10 along x, a point at x =
    // 15 is kept as x = 5.
    if (aligned && m_referenceCS && main->GetCoordinateSystemTransformCopy(m_referenceCS->GetID(), frame) &&
        !frame.IsIdentity())
        MainKernel()->TransformBody(copy, frame.Inverse(), kLatestVersion);
    if (!aligned) {
        DropBody(copy);
        return false;
    }
    return SetBodyWithUndo(copy);
}

void CNativeBodyOperation::RecordParameterChange(int fromUnits, int toUnits, bool rescale, double factor)
{
    CGeometryDependencyObject::RecordParameterChange(fromUnits, toUnits, rescale, factor);
    // A zero factor has no inverse, so it is turned away before the division below. A factor of 2
    // scales the kept body by 0.5.
    if (!m_body || rescale || factor == 0)
        return;
    IBody* copy = CopyOfPartBody(id::invalidID);
    if (!copy)
        return;
    MainKernel()->ScaleBody(copy, CVec3D(1 / factor, 1 / factor, 1 / factor), kLatestVersion);
    SetBodyWithUndo(copy);
}

// ---- storage ----

bool CNativeBodyOperation::GetNativeGeometryFilesFolder(AString& folder, const CDataExchangeContext& context,
                                                       bool forWriting)
{
    // A false answer makes WriteBody store the body inside the block. Reading does not look at the
    // method, so a body file named in the block is still searched for.
    if (forWriting && context.GetDataExchangeMethod() == 0)
        return false;
    AString external;
    if (!context.GetDirectoryForReferencedExternalFiles(external))
        return false;
    folder = NativeGeometryFiles::GetFolder(external);
    return true;
}

io::ReadError CNativeBodyOperation::WriteBody(io::CBlock& block, CDataExchangeContext& context) const
{
    io::CReadError status;
    IGeometryCoreManager* mgr = GetGeometryManager();
    INativeKernel* kernel = MainKernel();
    const int unit = mgr ? mgr->GetModelUnits() : Units::kMillimeter;
    const AString unitName = geomfuncs::UnitNameFromCode(unit);
    // For a model in millimetres this is 1000.
    const double unitsPerMeter = Units::ConvertFromSI(1.0, unit);
    io::CBlock sub(L"BodyBlock");
    TAV_ASSERT_TEXT(m_body, "m_body");
    const std::vector<IBody*> bodies = m_body ? std::vector<IBody*>{m_body} : std::vector<IBody*>{};
    AString folder;
    if (m_body && kernel && GetNativeGeometryFilesFolder(folder, context, true)) {
        std::error_code ec;
        const std::filesystem::path dir(folder.ToUtf8());
        // The existence test comes first because create_directories returns false for a folder
        // that is already there, which would look like a failure. The error code overloads report
        // problems without throwing.
        if (!std::filesystem::is_directory(dir, ec) && !std::filesystem::create_directories(dir, ec)) {
            PostGeometryMessage(1, kMsgNativeFilesFolderMissing, kNativeFilesGroup, {folder});
            status += io::kKeyNotFound;
        } else {
            // The body ID, padded to seven digits, makes the name: ID 42 gives 0000042 and the
            // native body extension.
            AString name =
                AString::Format(L"%07d%ls", static_cast<int>(m_body->GetID()),
                                GetFileExtension(filetype::kNativeBody).c_str());
            io::DoDataExchange(sub, false, L"BodyFileName", name);
            const std::string path = (dir / name.ToUtf8()).string();
            if (!kernel->ExportBodiesToFile(path.c_str(), -1, -1, 1, bodies, 1, unitName, unitsPerMeter,
                                            CTransf3D(), 2, 0))
                status += io::kUnknownWord;
        }
    } else if (kernel && !bodies.empty()) {
        if (!kernel->SaveBodiesToFile(sub, bodies, 1, unitName, unitsPerMeter))
            status += io::kUnknownWord;
    }
    block.AddBlock(sub);
    return status;
}

io::ReadError CNativeBodyOperation::ReadBody(const io::CBlock& block, CDataExchangeContext& context)
{
    const io::CBlock* found = block.FindBlock(L"BodyBlock");
    if (!found)
        return io::kKeyNotFound;
    io::CBlock sub = *found;
    INativeKernel* kernel = MainKernel();
    if (!kernel)
        return io::kBadValue;
    io::CReadError status;
    AString name;
    io::DoDataExchange(sub, true, L"BodyFileName", name);
    std::vector<IBody*> bodies;
    AString unitName;
    // The file name decides where the body is: without one it is restored from the block,
    // otherwise it is imported from the folder.
    if (name.empty()) {
        std::map<id::ID, IBody*> byID;
        std::vector<id::ID> ids;
        double unitsPerMeter = 0;
        status += kernel->RestoreBodiesFromFile(sub, bodies, byID, ids, unitName, unitsPerMeter);
    } else {
        AString folder, external, path;
        std::error_code ec;
        if (!GetNativeGeometryFilesFolder(folder, context, false) ||
            !std::filesystem::is_directory(std::filesystem::path(folder.ToUtf8()), ec)) {
            PostGeometryMessage(1, kMsgNativeFilesFolderMissing, kNativeFilesGroup, {folder});
            return io::kKeyNotFound;
        }
        // Only a plain file name inside the folder is taken.
        context.GetDirectoryForReferencedExternalFiles(external);
        if (!NativeGeometryFiles::GetBodyFilePath(external, name, path) ||
            !kernel->ImportBodiesFromFile(path.ToUtf8().c_str(), bodies, unitName))
            return io::kUnknownWord;
    }
    // Bodies of another length unit are brought into the model's.
    IGeometryCoreManager* mgr = GetGeometryManager();
    const int modelUnit = mgr ? mgr->GetModelUnits() : Units::kMillimeter;
    if (!unitName.empty() && !bodies.empty()) {
        const int importUnit = geomfuncs::UnitCodeFromName(unitName);
        if (importUnit != Units::kDefaultLength && importUnit != modelUnit) {
            // A body in inches in a millimetre model gives 0.0254 / 0.001 = 25.4. No scaling is
            // done when the units agree or the name maps to kDefaultLength.
            const double factor = Units::ConvertToSI(1.0, importUnit) / Units::ConvertToSI(1.0, modelUnit);
            for (IBody* body : bodies)
                if (body)
                    kernel->ScaleBody(body, CVec3D(factor, factor, factor), kLatestVersion);
            PostGeometryMessage(2, kMsgImportedBodyScaled, kNativeFilesGroup, {L"Native Body " + bodies.front()->GetName()},
                                {static_cast<int>(bodies.front()->GetID())});
        }
    }
    // Exactly one body: none or several is a damaged store, and nothing is kept.
    if (bodies.size() != 1 || !bodies.front()) {
        for (IBody* body : bodies)
            DropBody(body);
        status += io::kBadValue;
        return status;
    }
    // Up to here each failing return leaves the present kept body in place. The replacement makes
    // no undo record, and a status with lesser problems is passed on along with the body.
    DropBody(m_body);
    m_body = bodies.front();
    // Needs m_body already set, as it stamps the kept body.
    RestampStoredBody();
    return status;
}

io::ReadError CNativeBodyOperation::DoDataExchange(io::CBlock& block, bool reading, CDataExchangeContext& context)
{
    // The stored IDs are those of the kept body as it is now (edits change it
    // without a new identity).
    if (!reading && m_body)
        if (auto* identity = dynamic_cast<CNativeBodyOperationIdentity*>(m_operationIdentity.get()))
            identity->RecordIDsOf(m_body);
    // The base exchange comes after the IDs are recorded when writing, and before ReadBody when
    // reading, because RestampStoredBody takes the recorded IDs from m_operationIdentity.
    io::CReadError err = CGeometryOperation::DoDataExchange(block, reading, context);
    err += reading ? ReadBody(block, context) : WriteBody(block, context);
    RecordError(err);
    return err;
}
