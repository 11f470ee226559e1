// Native bodies in the operations manager: parts made from the bodies of a
// CAD or kernel file, the direct edits of such bodies (heal, align, remove
// faces or an edge, defeature) with their common ending, and the purge of a
// part's history into a native body before such an edit.
#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <map>
#include <system_error>

#include "brixel/CadImportRecords.h"
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/GeometryMessageIds.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/NativeBodyParameters.h"
#include "geomkernel/PointParameters.h"
#include "geomkernel/SolidraIDMap.h"
#include "geomkernel/UndoManager.h"
#include "geomkernel/ValidationOptions.h"
#include "geomkernel/ISolidraUtilityFunctions.h"
#include "geometrycore/CadImportEnvironment.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/CustomGeometryOperationHelper.h"
#include "geometrycore/DependencyGraphDeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/GeometryMessages.h"
#include "geometrycore/ModelMapDeltaStates.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geometrycore/Part.h"
#include "geometrycore/ReferenceDefinitions.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"
#include "halvane/Message.h"
#include "halvane/Units.h"

namespace {
// The import has the kernel read a file into loose bodies, brings points, coordinate systems and
// bodies to the model's unit, and tries to make a part from each body. The direct edits work on
// the native body operation that ends a part's history; where allowed, a history that ends
// otherwise is first purged into one. A successful edit goes through FinishNativeBodyEdit, which
// records the change and regenerates the main instance, while a refused removal goes through
// RefuseRemoval. The import and these edits need a started command with IDs and return false
// without them.
constexpr int kImportGroup = 120065;
const wchar_t* const kImportText = L"Import Native Bodies";
// The CAD part and assembly types read through an outside reader.
constexpr int kCadPartType = 177;
constexpr int kCadAssemblyType = 178;
// The heal option that asks for healing.
constexpr int kHealRequested = 1;

// The file types the kernel reads through its file import.
bool IsImportableType(int type)
{
    // A type that is not listed is refused by the import before the kernel opens the file. The two
    // CAD types that need a prepared environment must therefore be listed here as well as handled
    // there.
    static const int types[] = {19, 55, 56, 58, 88, 89, 91, 92, 79, 80, 100, 81, 82, 84, 85, 96, 97, 175, 176,
                                99, 196, 197, 177, 178};
    return std::find(std::begin(types), std::end(types), type) != std::end(types);
}

// A part name made of letters, digits and underscores, not starting with a digit.
AString CorrectedPartName(const AString& name)
{
    // Characters are replaced one for one: "2nd bolt-a" becomes "2nd_bolt_a" and then, because of
    // its leading digit, "_2nd_bolt_a". An empty name stays empty. Which letters count as
    // alphanumeric depends on the C locale.
    AString corrected;
    for (wchar_t c : name)
        corrected += (std::iswalnum(c) || c == L'_') ? c : L'_';
    if (!corrected.empty() && std::iswdigit(corrected[0]))
        corrected = L"_" + corrected;
    return corrected;
}
} // namespace

// ---- import ----

bool CGeomOperationsManager::ImportNativeBodies(const CNativeBodyParameters& parameters, std::vector<IPart*>& parts,
                                                std::vector<int>& csIDs, CSolidraIDMap* idMap, bool keepBoundingBox)
{
    // Parts and coordinate system IDs are appended to the caller's lists, which are not cleared
    // first. A true result means that the file was read; a body that gave no part is skipped
    // without making the import fail.
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    INativeKernel* kernel = m_geomManager->GetMainKernel();
    const AString& file = parameters.sourceFile;
    std::error_code ec;
    // The overload with an error code answers false for a path it cannot query instead of
    // throwing. A directory is refused too, since only a regular file passes.
    if (file.empty() || !std::filesystem::is_regular_file(std::filesystem::path(file.ToUtf8()), ec)) {
        PostGeometryMessage(1, kMsgImportFileMissing, kImportGroup, {file});
        return false;
    }
    IProgressMonitor* monitor = m_geomManager->GetProgressMonitor();
    if (monitor) {
        monitor->SetMinorMessage(L"Reading file: " + file);
        monitor->SetProgress(0);
    }
    // A type given by the caller wins over the file's extension; the name is consulted only when
    // the type is unknown.
    const int type = parameters.fileType == filetype::kUnknown ? FileTypeFromName(file) : parameters.fileType;
    if (!IsImportableType(type)) {
        const AString extension = AString::FromUtf8(std::filesystem::path(file.ToUtf8()).extension().string());
        PostGeometryMessage(1, kMsgImportFileTypeUnknown, kImportGroup, {kImportText, extension});
        return false;
    }
    CadImportOptions options;
    options.fileType = type;
    options.checkModel = parameters.checkModel;
    options.heal = parameters.healOption == kHealRequested;
    options.maxStitchTolerance = parameters.maxStitchTol;
    options.importFreeSurfaces = parameters.importFreeSurfaces;
    options.modelLengthUnit = m_geomManager->GetModelUnits();
    CadImportResult result;
    bool read = false;
    {
        // Some readers find their components through the environment: it is
        // set for this read only and put back after it.
        CCadImportEnvironment environment;
        // May be null. The CAD types then get a default directory, and the part file type skips
        // its preparation, but the read is still tried.
        ISolidraUtilityFunctions* utilities = m_geomManager->GetUtilityFunctions();
        if (type == kCadPartType || type == kCadAssemblyType) {
            if (!environment.PrepareCatiaImportPath(utilities ? utilities->GetCadReaderDir() : AString()))
                return false;
        } else if (type == filetype::kPartFileC) {
            TAV_ASSERT_TEXT(utilities, "utilityFunctions");
            if (utilities)
                environment.PrepareParasolidSchemaPath(utilities->GetInstallDir());
        }
        // A missing kernel counts as a failed read and ends in the branch below, so the code after
        // that branch can use the kernel without testing it again.
        read = kernel && kernel->ImportCADFile(file.ToUtf8().c_str(), options, result);
    }
    std::vector<IBody*>& bodies = result.bodies;
    if (!read) {
        // A failed read can still have left bodies in the result. No part has taken them over yet,
        // so they are released here.
        for (IBody* body : bodies)
            if (body)
                body->ReleaseBody();
        PostGeometryMessage(1, kMsgImportFileUnreadable, kImportGroup, {kImportText, file});
        return false;
    }
    const int modelUnit = options.modelLengthUnit;
    // Turns lengths of the file into model lengths: a file in inches and a model in millimetres
    // give 0.0254 / 0.001 = 25.4. It stays 1 when the file names no unit, when the name maps to
    // the default length code, or when both units agree.
    double factor = 1;
    if (!result.unitName.empty()) {
        const int importUnit = geomfuncs::UnitCodeFromName(result.unitName);
        TAV_ASSERT_TEXT(importUnit != Units::kDefaultLength, "importUnit != Units::kDefaultLength");
        if (importUnit != Units::kDefaultLength && importUnit != modelUnit)
            factor = Units::ConvertToSI(1.0, importUnit) / Units::ConvertToSI(1.0, modelUnit);
    }
    // When the file has points, this call makes the global coordinate system the current one. The
    // current system also matters further down, because each imported part is created against it.
    CreateImportedPoints(result.points, factor);
    CreateImportedCoordinateSystems(result.coordinateSystems, factor, csIDs, idMap);
    // The first body stamped 0 is the file's bounding box.
    auto box = std::find_if(bodies.begin(), bodies.end(), [](IBody* b) { return b && b->GetID() == 0; });
    // A box that is kept stays in the list, so it is scaled and made into a part like the other
    // bodies. One that is not wanted is removed before the scaling and is not counted in the
    // progress.
    if (box != bodies.end()) {
        if (keepBoundingBox) {
            (*box)->SetName(L"bounding_box");
            (*box)->SetDisplayFlags((*box)->GetDisplayFlags() & ~0x20);
        } else {
            DropBody(*box);
            bodies.erase(box);
        }
    }
    // The bodies are scaled before parts are made from them, so no part sees a body in the file's
    // unit. One message covers the whole file.
    if (factor != 1 && !bodies.empty()) {
        if (monitor)
            monitor->SetMinorMessage(L"Scaling bodies to model units...");
        for (IBody* body : bodies)
            kernel->ScaleBody(body, CVec3D(factor, factor, factor), -1);
        PostGeometryMessage(2, kMsgImportedBodyScaled, kImportGroup, {kImportText});
    }
    // Four bodies give a step of 25. The sum is kept as a double and cut to an integer only for
    // display, so three bodies start with 33 and 66 without adding up rounding losses. An empty
    // list avoids the division by zero.
    const double step = bodies.empty() ? 0 : 100.0 / static_cast<double>(bodies.size());
    if (monitor && !bodies.empty())
        monitor->SetMinorMessage(L"Creating parts..");
    double total = 0;
    for (IBody* body : bodies) {
        if (CPart* part = CreatePartFromImportedBody(body, parameters, type == filetype::kNativeBody, idMap))
            parts.push_back(part);
        // Dropped whether or not a part was made. The name, flags and colour have been read from
        // the body by then.
        DropBody(body);
        total += step;
        if (monitor)
            monitor->SetProgress(static_cast<int>(total));
    }
    // The object list, the bounding box and the size check are brought up to date once, after the
    // last part exists, and not for each body.
    UpdateAllObjectsList(true);
    if (IModelInstance* main = m_geomManager->GetMainInstance())
        main->ResetModelBoundingBox();
    m_geomManager->CheckModelSize(nullptr);
    return true;
}

void CGeomOperationsManager::CreateImportedPoints(const std::vector<ImportedPoint>& points, double factor)
{
    if (points.empty())
        return;
    // The file's positions are global ones.
    SetCurrentCoordinateSystem(kGlobalCSID);
    const int units = m_geomManager->GetModelUnits();
    // A Value takes its number in SI units, so the scaled length is converted first. In a
    // millimetre model with factor 25.4, a file value of 2 becomes 50.8 and is stored as 0.0508.
    auto length = [units, factor](double fileValue) { return Value(Units::ConvertToSI(fileValue * factor, units), units); };
    for (const ImportedPoint& imported : points) {
        // The name is decided before the point takes a default name of its own.
        AString name = imported.name;
        if (!name.empty() && !IsNameUnique(name)) {
            GetUniqueName(name, imported.name);
            PostGeometryMessage(2, kMsgImportedPointRenamed, -1, {imported.name, name});
        }
        CPointParameters parameters(m_geomManager, units);
        parameters.SetValues(length(imported.x), length(imported.y), length(imported.z));
        IPoint3DDefinition* point = CreatePoint(parameters);
        // A point that cannot be created is skipped, and the rest are still imported.
        if (!point)
            continue;
        if (!name.empty())
            point->SetName(name);
        // The colour is packed with red in the high byte: 0xFF8000 gives 255, 128, 0.
        point->SetColor((imported.color >> 16) & 0xff, (imported.color >> 8) & 0xff, imported.color & 0xff);
    }
}

void CGeomOperationsManager::CreateImportedCoordinateSystems(const std::vector<ImportedCoordinateSystem>& systems,
                                                             double factor, std::vector<int>& csIDs,
                                                             CSolidraIDMap* idMap)
{
    for (const ImportedCoordinateSystem& imported : systems) {
        CTransf3D transform = imported.transform;
        // Only the translation column is a length. The other columns hold the orientation, which
        // must not change with the unit, so an offset of 2 with factor 25.4 becomes 50.8 while the
        // axes stay as they are.
        for (int row = 0; row < 3; ++row)
            transform(row, 3) *= factor;
        const int newCSID = CreateRelativeCSFromTransform(transform);
        TAV_ASSERT_TEXT(newCSID != id::invalidID, "newCSID != id::invalidID");
        CCoordinateSystem* cs = FindCoordinateSystem(newCSID);
        if (!cs)
            continue;
        csIDs.push_back(newCSID);
        AString name = imported.name;
        if (!name.empty() && !IsNameUnique(name)) {
            GetUniqueName(name, imported.name);
            // Only a changed name is recorded, so that a reference to the name in the file can be
            // led to the new one.
            if (idMap)
                idMap->AddCoordinateSystemName(imported.name, name);
            PostGeometryMessage(2, kMsgImportedCSRenamed, -1, {imported.name, L"a duplicate", name});
        }
        if (!name.empty())
            cs->SetName(name);
    }
}

CPart* CGeomOperationsManager::CreatePartFromImportedBody(IBody* body, const CNativeBodyParameters& parameters,
                                                          bool nativeType, CSolidraIDMap* idMap)
{
    if (!body)
        return nullptr;
    // Kept unchanged while the name below is corrected and made unique; the messages and the ID
    // map compare against it.
    const AString brought = body->GetName();
    AString name = brought;
    if (name.empty()) {
        GetUniqueName(name, L"Unnamed_");
    } else {
        // Free: no part, top-level or operand, has the name (other objects
        // may). One message at most per body, the first rule that matches.
        const AString corrected = CorrectedPartName(name);
        // Tested on the corrected name, as two different names can become the same one. "Gear-1"
        // becomes "Gear_1", and if a part already has that name, a unique one is made from
        // "Gear_1_".
        const bool free = IsPartNameUnused(corrected);
        name = corrected;
        if (!free)
            GetUniqueName(name, corrected + L"_");
        // The reserved name is matched in any letter case. It comes first in the chain, so its
        // message replaces the ones for a corrected or a duplicate name.
        if (name.CompareNoCase(L"background") == 0) {
            GetUniqueName(name, L"bounding_box");
            PostGeometryMessage(2, kMsgPartRenamed, -1, {brought, L"reserved", name});
        } else if (corrected.CompareNoCase(brought) != 0) {
            // A corrected name is reported for native body files only; for other types the
            // correction is silent. A name that was both corrected and taken ends in this branch
            // too, so no duplicate message follows.
            if (nativeType)
                PostGeometryMessage(2, kMsgBodyNameCorrected, -1, {brought, name});
        } else if (!free) {
            PostGeometryMessage(2, kMsgPartRenamed, -1, {brought, L"a duplicate", name});
        }
    }
    auto* operation = new CNativeBodyOperation(FetchNextUniqueID(0), this, m_currentCS);
    // Adopting may fail after the instance has learned of the operation, so its ID is forgotten
    // before the operation is deleted.
    if (!operation->AdoptBody(parameters, body, true)) {
        if (IModelInstance* main = m_geomManager->GetMainInstance())
            main->ForgetObject(operation->GetID());
        delete operation;
        return nullptr;
    }
    CPart* part = nullptr;
    // Bit 0x8 of the body's display flags makes the part a non-model one from its creation on.
    const int flags = (body->GetDisplayFlags() & 0x8) ? CPartAttributes::kNonModel : 0;
    AddPartWithUndo(operation, m_currentCS, part, nullptr, flags);
    TAV_ASSERT_TEXT(part, "newPart");
    if (!part)
        return nullptr;
    // Set after the part has been added, so the imported name, colour and flags replace what it
    // was given when it was created.
    part->SetName(name);
    part->TakeColorAndFlagsFromBody(body);
    part->SetPartCoordinateSystemID(kGlobalCSID);
    // The map gets an entry only for native body files, and only when a body that had a name ended
    // up with another one.
    if (idMap && nativeType && name != brought && !brought.empty())
        idMap->AddPartName(brought, name);
    return part;
}

// ---- edits ----

CNativeBodyOperation* CGeomOperationsManager::GetNativeBodyOperationForEdit(int partID, bool allowPurge)
{
    CPart* part = FindPart(partID, false);
    if (!part || part->GetOperationList().empty()) {
        PostGeometryMessage(1, kMsgNoNativeBodyOperation, -1, {part ? part->GetName() : AString()});
        return nullptr;
    }
    // Only the last operation counts. A native body further back, with other operations after it,
    // cannot be edited directly, and the part needs a purge first.
    if (auto* native = dynamic_cast<CNativeBodyOperation*>(part->GetOperationList().back()))
        return native;
    if (allowPurge && PurgePartHistory(part)) {
        PostGeometryMessage(0, kMsgHistoryPurgedForEdit, -1, {part->GetName()});
        // The purge has replaced the history, so its last operation is fetched anew.
        return dynamic_cast<CNativeBodyOperation*>(part->GetOperationList().back());
    }
    PostGeometryMessage(1, kMsgNoNativeBodyOperation, -1, {part->GetName()});
    return nullptr;
}

bool CGeomOperationsManager::PurgePartHistory(CPart* part)
{
    IModelInstance* main = m_geomManager->GetMainInstance();
    // The purge keeps the part's present body as its new history, so a part without a body in the
    // main instance has nothing to be purged into.
    if (!main || !part || !FindPart(part->GetID(), false) || !main->GetPartBody(part->GetID()))
        return false;
    PurgeHistory({part->GetID()});
    // Success is judged by the outcome: the history must now end in a native body operation, which
    // is what the caller goes on to edit.
    return !part->GetOperationList().empty() &&
           dynamic_cast<CNativeBodyOperation*>(part->GetOperationList().back()) != nullptr;
}

bool CGeomOperationsManager::FinishNativeBodyEdit(CNativeBodyOperation* operation, int partID)
{
    CPart* part = FindPart(partID, false);
    TAV_ASSERT_TEXT(part, "part");
    IModelInstance* main = m_geomManager->GetMainInstance();
    // Has to come before the regeneration below, which could otherwise still find the result from
    // before the edit under this ID.
    if (main && operation)
        main->ForgetObject(operation->GetID());
    CGeometryTarvexCommandInfo* info = CommandInfo();
    TAV_ASSERT_TEXT(info, "cmdInfo");
    if (info && operation) {
        info->AddInfoType(1);
        info->AddInfoSubType(4);
        info->AddChangedOperationID(operation->GetID());
        info->AddEditedElement(partID);
    }
    if (part)
        m_geomManager->NotifyPartChanged(4, part);
    // Runs last, once the command info holds the change and the part's listeners have been told.
    RegenerateInstance(main, true);
    return true;
}

bool CGeomOperationsManager::HealObject(int mode, const MendParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    const int partID = parameters.GetPartID();
    CNativeBodyOperation* operation = GetNativeBodyOperationForEdit(partID, true);
    if (!operation || !operation->HealBody(mode, parameters))
        return false;
    FinishNativeBodyEdit(operation, partID);
    // The body is looked up again because the regeneration may have replaced it. A part left
    // without a body makes the call return false, although the edit has already been recorded.
    IModelInstance* main = m_geomManager->GetMainInstance();
    IBody* body = main ? main->GetPartBody(partID) : nullptr;
    if (!body)
        return false;
    IProgressMonitor* monitor = m_geomManager->GetProgressMonitor();
    if (monitor) {
        if (monitor->IsAbortRequested())
            return false;
        monitor->SetMinorMessage(AString::Format(L"Analyzing %ls ...", body->GetName().c_str()));
    }
    return true;
}

bool CGeomOperationsManager::AlignFaces(const std::vector<int>& baseFaceIDs, const std::vector<int>& snappedFaceIDs,
                                        const std::vector<int>& relativeOrientations)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    TAV_ASSERT_TEXT(baseFaceIDs.size() == snappedFaceIDs.size(), "baseFaceIDs.size() == snappedFaceIDs.size()");
    TAV_ASSERT_TEXT(baseFaceIDs.size() == relativeOrientations.size(),
                    "baseFaceIDs.size() == relativeOrientations.size()");
    TAV_ASSERT_TEXT(!baseFaceIDs.empty(), "nFaces > 0");
    IModelInstance* main = m_geomManager->GetMainInstance();
    const size_t n = baseFaceIDs.size();
    if (!main)
        return false;
    // Lists of different lengths pair no face reliably: nothing is aligned.
    if (n == 0 || snappedFaceIDs.size() != n || relativeOrientations.size() != n) {
        PostGeometryMessage(1, kMsgAlignFacesFailed, -1, {});
        return false;
    }
    struct Group {
        std::vector<int> base, snapped, orientations;
    };
    std::map<int, Group> groups;
    for (size_t i = 0; i < n; ++i) {
        // Pairs are grouped by the body that owns the snapped face, and each keeps its base face
        // and orientation. With base faces 1, 2, 3 and snapped faces 10, 20, 11, where 10 and 11
        // belong to part 5 and 20 to part 6, part 5 gets the pairs 1-10 and 3-11, and part 6 gets
        // 2-20.
        Group& g = groups[main->GetBodyIDOfFace(snappedFaceIDs[i])];
        g.base.push_back(baseFaceIDs[i]);
        g.snapped.push_back(snappedFaceIDs[i]);
        g.orientations.push_back(relativeOrientations[i]);
    }
    bool result = true;
    for (const auto& [partID, g] : groups) {
        // No purge is allowed here, unlike in the other edits: a part whose history ends in
        // another kind of operation fails and keeps its history.
        CNativeBodyOperation* operation = GetNativeBodyOperationForEdit(partID, false);
        if (operation && operation->AlignFaces(g.base, g.snapped, g.orientations))
            FinishNativeBodyEdit(operation, partID);
        else
            result = false;
    }
    // One failed part makes the whole answer false, but the parts that could be aligned stay
    // aligned.
    if (!result)
        PostGeometryMessage(1, kMsgAlignFacesFailed, -1, {});
    return result;
}

bool CGeomOperationsManager::RemoveFaces(const std::vector<int>& faceIDs)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    IModelInstance* main = m_geomManager->GetMainInstance();
    if (!main)
        return false;
    std::map<int, std::vector<int>> byPart;
    // A kernel removal works on one body at a time, so the faces are sorted by owning part first.
    // An empty list of faces gives no part and so the answer false.
    for (int id : faceIDs)
        byPart[main->GetBodyIDOfFace(id)].push_back(id);
    // Each part's removal reports the kernel's answer.
    bool result = !byPart.empty();
    for (const auto& [partID, faces] : byPart) {
        CNativeBodyOperation* operation = GetNativeBodyOperationForEdit(partID, true);
        if (operation && operation->RemoveFaces(faces)) {
            FinishNativeBodyEdit(operation, partID);
        } else {
            // Without an operation, the lookup has already posted its own message; only a removal
            // that was tried and refused is reported here.
            if (operation)
                RefuseRemoval(operation, partID);
            result = false;
        }
    }
    return result;
}

bool CGeomOperationsManager::Defeature(const DefeatureParameters& parameters)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    const int partID = parameters.GetPartID();
    CNativeBodyOperation* operation = GetNativeBodyOperationForEdit(partID, true);
    // Either failure returns before the common ending, so no change is entered in the command
    // info.
    if (!operation || !operation->Defeature(parameters))
        return false;
    return FinishNativeBodyEdit(operation, partID);
}

bool CGeomOperationsManager::RemoveEdge(int edgeID)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand())
        return false;
    IModelInstance* main = m_geomManager->GetMainInstance();
    const int partID = main ? main->GetBodyIDOfEdge(edgeID) : id::invalidID;
    CNativeBodyOperation* operation = GetNativeBodyOperationForEdit(partID, true);
    if (!operation)
        return false;
    // An edge belongs to one part, so a refusal ends the call here, whereas RemoveFaces goes on
    // with its remaining parts.
    if (!operation->RemoveEdge(edgeID)) {
        RefuseRemoval(operation, partID);
        return false;
    }
    return FinishNativeBodyEdit(operation, partID);
}

void CGeomOperationsManager::RefuseRemoval(CNativeBodyOperation* operation, int partID)
{
    // The operation may be new, from a purge that the refusal takes back:
    // its body leaves the instance now, before the part's own is made again
    // with the same IDs.
    if (IModelInstance* main = m_geomManager->GetMainInstance())
        main->ForgetObject(operation->GetID());
    CPart* part = FindPart(partID, false);
    // The reason is read from the operation after its object has left the instance. This works
    // because only the instance's object was forgotten; the operation itself must still be alive.
    PostGeometryMessage(1, kMsgRemovalRefused, -1, {part ? part->GetName() : AString(), operation->GetRemovalRefusal()},
                        {partID});
}

// ---- custom geometry operations ----

bool CGeomOperationsManager::CreateCustomGeometryOperation(const CustomOperationPosition& position,
                                                           const CCustomGeometryOperationParameters& parameters)
{
    // The helper lives for this one run, and its answer is passed on unchanged.
    CustomGeometryOperationHelper helper(this);
    return helper.Run(position, &parameters);
}
