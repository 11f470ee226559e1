// The creators of the operations that edit a part's body in its history.
#include "brixel/IBody.h"
#include "brixel/INativeKernel.h"
#include "geomkernel/GeometryFunctions.h"
#include "halvane/Value.h"
#include "geomkernel/BlendParameters.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geomkernel/SweepParameters.h"
#include "geomkernel/UndoManager.h"
#include "geometrycore/BlendOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/NativeBodyOperation.h"
#include "geomkernel/DesktopMessageManager.h"
#include "geomkernel/NativeBodyParameters.h"
#include "halvane/Message.h"
#include "geometrycore/SplitOperation.h"
#include "geometrycore/SweepOperation.h"
#include "geometrycore/OperationEvaluationContext.h"
#include "geomkernel/SplitParameters.h"
#include "halvane/DeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"

bool CGeomOperationsManager::AppendEvaluatedOperation(CGeometryOperation* operation, int partID,
                                                      const std::function<IBody*()>& evaluate,
                                                      CGeometryDependencyObject* parent2)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    CPart* part = FindPart(partID, false);
    TAV_ASSERT_TEXT(part, "part");
    CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
    TAV_ASSERT_TEXT(last, "lastBodyOper");
    if (!last || !m_geomManager->GetMainInstance()) {
        delete operation;
        return false;
    }
    // Only an operation that made its body enters the history: a failed one
    // leaves the part with the body and history it had.
    if (!evaluate()) {
        m_geomManager->GetMainInstance()->ForgetObject(operation->GetID());
        delete operation;
        return false;
    }
    const bool appended = AddOperationToPart(operation, partID, last, parent2, nullptr);
    TAV_ASSERT_TEXT(appended, "bSuccess");
    return appended;
}

bool CGeomOperationsManager::Fillet(const CFilletParameters& parameters)
{
    auto* fillet = new CFilletOperation(FetchNextUniqueID(0), this, nullptr);
    return AppendEvaluatedOperation(fillet, parameters.GetPartID(),
                                    [&] { return fillet->EvaluateWithParameters(parameters); });
}

bool CGeomOperationsManager::Chamfer(const CChamferParameters& parameters)
{
    auto* chamfer = new CChamferOperation(FetchNextUniqueID(0), this, nullptr);
    return AppendEvaluatedOperation(chamfer, parameters.GetPartID(),
                                    [&] { return chamfer->EvaluateWithParameters(parameters); });
}

void CGeomOperationsManager::MovePartToOperands(int partID)
{
    CPart* part = FindPart(partID, false);
    if (!part)
        return;
    // The part stays in the model (as an operand): the record owns nothing.
    auto delta = std::make_unique<MapDeltaState<int, CPart>>(m_parts, false, false, &m_operandParts);
    delta->RecordItem(partID, part, false);
    delta->RedoIt();
    if (CGeometryTarvexCommandInfo* info = CommandInfo())
        info->AddDeletedElement(partID);
    if (IUndoManager* undo = UndoManager())
        undo->AddDeltaState(std::move(delta));
    UpdateAllObjectsList(true);
}

bool CGeomOperationsManager::SweepAlongVector(const CVectorSweepParameters& parameters)
{
    auto* sweep = new CVectorSweepOperation(FetchNextUniqueID(0), this, m_currentCS);
    return AppendEvaluatedOperation(
        sweep, parameters.GetProfileID(), [&] { return sweep->EvaluateWithParameters(parameters); }, m_currentCS);
}

bool CGeomOperationsManager::SweepAroundAxis(const CAxisSweepParameters& parameters)
{
    auto* sweep = new CAxisSweepOperation(FetchNextUniqueID(0), this, m_currentCS);
    return AppendEvaluatedOperation(
        sweep, parameters.GetProfileID(), [&] { return sweep->EvaluateWithParameters(parameters); }, m_currentCS);
}

bool CGeomOperationsManager::SweepAlongPath(const CPathSweepParameters& parameters)
{
    CPart* path = FindPart(parameters.GetPathID(), false);
    if (!path || parameters.GetPathID() == parameters.GetProfileID())
        return false;
    CGeometryDependencyObject* pathLast = path->GetLastBodyOperation();
    auto* sweep = new CPathSweepOperation(FetchNextUniqueID(0), this);
    if (!AppendEvaluatedOperation(
            sweep, parameters.GetProfileID(), [&] { return sweep->EvaluateWithParameters(parameters); }, pathLast))
        return false;
    MovePartToOperands(parameters.GetPathID());
    return true;
}

namespace {
void PostRenameMessage(int messageID, const AString& name, const AString* reason, const AString& candidate)
{
    IMessageManager* mm = GetDesktopMessageManager();
    if (!mm)
        return;
    TarvexMessage message(2, 7, messageID, -1, 6);
    message.AddArg(name);
    if (reason)
        message.AddArg(*reason);
    message.AddArg(candidate);
    mm->AddMessage(message);
}
} // namespace

CPart* CGeomOperationsManager::CreatePartFromNativeBody(const CNativeBodyParameters& parameters, IBody* body,
                                                        bool recordRenames)
{
    TAV_ASSERT_TEXT(m_currentCS, "cs");
    if (!body || !m_currentCS || !CommandInfo())
        return nullptr;
    AString name = body->GetName();
    if (name.empty()) {
        name = m_nameServer.GetUniqueName(L"Unnamed_");
        body->SetName(name);
    }
    const AString corrected = m_nameServer.CorrectInvalidName(name);
    // Decided before the new part takes a name.
    const bool free = IsPartNameUnused(corrected);

    auto* operation = new CNativeBodyOperation(FetchNextUniqueID(0), this, m_currentCS);
    if (!operation->AdoptBody(parameters, body, 1)) {
        m_geomManager->GetMainInstance()->ForgetObject(operation->GetID());
        delete operation;
        return nullptr;
    }
    CPart* part = nullptr;
    AddPartWithUndo(operation, m_currentCS, part, nullptr, -1);
    TAV_ASSERT_TEXT(part, "newPart");
    if (!part)
        return nullptr;
    const AString previous = part->GetName();
    part->TakeAttributesFromBody(body);
    SetNameWithUndo(previous, part->GetName());
    part->SetPartCoordinateSystemID(kGlobalCSID);

    AString candidate = free ? corrected : m_nameServer.GetUniqueName(corrected + L"_");
    // The name server may already have numbered the reserved word away.
    if (candidate.EqualsNoCase(L"background") || name.EqualsNoCase(L"background")) {
        candidate = m_nameServer.GetUniqueName(L"bounding_box");
        const AString reserved = L"reserved";
        PostRenameMessage(183, name, &reserved, candidate);
    } else if (corrected.CompareNoCase(name) != 0) {
        if (recordRenames && body->GetID() != 0)
            PostRenameMessage(170, name, nullptr, candidate);
    } else if (!free) {
        const AString duplicate = L"a duplicate";
        PostRenameMessage(183, name, &duplicate, candidate);
    }
    if (candidate.CompareNoCase(name) != 0)
        part->SetName(candidate);
    return part;
}

bool CGeomOperationsManager::HasExtension(const AString& fileName, const AString& extension)
{
    std::wstring name = fileName.c_str();
    for (int round = 0; round < 2; ++round) {
        const size_t dot = name.rfind(L'.');
        if (dot == std::wstring::npos)
            return false;
        if (AString(name.substr(dot).c_str()).EqualsNoCase(extension))
            return true;
        name.erase(dot);
    }
    return false;
}

bool CGeomOperationsManager::ExportNativeBodies(const AString& fileName, const VariableValues* variation)
{
    CGeometryManagerInstance* main = m_geomManager->GetMainInstance();
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    if (m_parts.empty() || !kernel || !m_currentCS)
        return false;
    std::vector<IBody*> bodies;
    for (const auto& [id, part] : m_parts) {
        IBody* body = part->GetBody(variation);
        if (!body)
            continue;
        body->SetName(part->GetName());
        short r = 0, g = 0, b = 0;
        part->GetColor(r, g, b);
        body->SetColor(r, g, b);
        bodies.push_back(body);
    }
    const CTransf3D* transform = main->FindCSTransform(m_currentCS->GetID());
    // Nothing to write, or nowhere to place it: the answer says so.
    if (bodies.empty() || !transform)
        return false;
    const int units = m_geomManager->GetModelUnits();
    const double unitsPerMeter = m_geomManager->ConvertToModelUnits(Value(1.0, units));
    const int mode = m_geomManager->GetModelerType() == 1 ? 0 : 2;
    return kernel->ExportBodiesToFile(fileName.ToUtf8().c_str(), 0, 0, 0, bodies, mode,
                                      geomfuncs::UnitNameFromCode(units), unitsPerMeter, *transform, 0, 0);
}

bool CGeomOperationsManager::ImportNativeBodies(const AString& fileName, std::vector<CPart*>* newParts)
{
    CGeometryManagerInstance* main = m_geomManager->GetMainInstance();
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    if (!kernel)
        return false;
    std::vector<IBody*> bodies;
    AString unitName;
    if (!kernel->ImportBodiesFromFile(fileName.ToUtf8().c_str(), bodies, unitName))
        return false;
    const CNativeBodyParameters parameters(m_geomManager, fileName);
    for (IBody* body : bodies) {
        CPart* part = CreatePartFromNativeBody(parameters, body, false);
        if (part && newParts)
            newParts->push_back(part);
        // The parts hold copies: the read bodies go.
        body->DetachBody();
        body->ReleaseBody();
    }
    return true;
}

CPart* CGeomOperationsManager::Split(const CSplitToParameters& parameters, bool* succeeded)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (succeeded)
        *succeeded = false;
    CGeometryManagerInstance* main = m_geomManager->GetMainInstance();
    CPart* part = FindPart(parameters.GetSourcePartID(), false);
    CGeometryDependencyObject* last = part ? part->GetLastBodyOperation() : nullptr;
    if (!main || !m_currentCS || !last || !parameters.Validate())
        return nullptr;
    const bool both = parameters.GetWhichSide() == CSplitToParameters::kBothSides;
    auto splitTo = std::make_unique<CSplitToOperation>(FetchNextUniqueID(0), this, m_currentCS);
    const long fromID = both ? FetchNextUniqueID(0) : id::invalidID;
    auto edit = std::make_unique<CSplitEditOperation>(FetchNextUniqueID(0), this, splitTo->GetID(), fromID, nullptr);
    std::unique_ptr<CSplitFromOperation> from;
    if (both)
        from = std::make_unique<CSplitFromOperation>(fromID, this, splitTo->GetID());
    splitTo->TakeParametersFrom(&parameters);
    splitTo->SetParentPart(part);

    COperationEvaluationContext context(main, false, false, true, true);
    CSplitFromParameters editParameters(m_geomManager);
    // Both halves are made before anything enters the model: a split that
    // fails leaves the part with its history and body.
    const bool edited = edit->GetBaseBody(&editParameters, context, splitTo.get()) != nullptr;
    const bool fromMade = edited && from && from->EvaluateFrom(context, splitTo.get()) != nullptr;
    if (!edited) {
        main->ForgetObject(edit->GetID());
        return nullptr;
    }
    const int partID = part->GetID();
    CSplitToOperation* splitToRaw = splitTo.release();
    AddOperationToPart(splitToRaw, partID, nullptr, nullptr, nullptr);
    AddOperationToPart(edit.release(), partID, last, splitToRaw, nullptr);
    if (succeeded)
        *succeeded = true;
    if (!from)
        return nullptr;
    if (!fromMade) {
        main->ForgetObject(from->GetID());
        return nullptr;
    }
    CPart* newPart = nullptr;
    const int flags = (part->GetFlags() & ~1) | ((m_geomManager->GetUIManager() &&
                                                  m_geomManager->GetUIManager()->GetNewPartsModelFlag())
                                                     ? 1
                                                     : 0);
    AddPartWithUndo(from.release(), last, newPart, splitToRaw, flags);
    if (newPart)
        newPart->CopyAttributesFrom(*part);
    return newPart;
}
