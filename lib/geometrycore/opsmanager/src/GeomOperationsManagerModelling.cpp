// The creators of the operations that edit a part's body in its history.
#include <algorithm>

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
#include "geometrycore/SweepOperation.h"
#include "halvane/DeltaState.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "halvane/Files.h"

// Each modelling creator builds a history operation and passes it, with its evaluation as a
// callback, to AppendEvaluatedOperation. That method checks the command, the part and its last
// body operation before it evaluates, and deletes the operation when a check or the evaluation
// fails. An operation that made its body is added after the part's last one. A sweep along a path
// also turns the path part into an operand once the sweep is in the history. The export picks the
// file type from the name and so decides whether the bodies are written as they are or in the
// current coordinate system.
bool CGeomOperationsManager::AppendEvaluatedOperation(CGeometryOperation* operation, int partID,
                                                      const std::function<IBody*()>& evaluate,
                                                      CGeometryDependencyObject* parent2)
{
    TAV_ASSERT_TEXT(m_geomManager->IsStartOperationCalled(), "m_geomManager->IsStartOperationCalled() == true");
    if (!HasIDsForCommand()) {
        delete operation;
        return false;
    }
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
        // The ID is read from the operation, so the instance has to forget it before the delete.
        m_geomManager->GetMainInstance()->ForgetObject(operation->GetID());
        delete operation;
        return false;
    }
    // The first parent is the last body operation found before the evaluation ran. The second is
    // an extra dependency, such as the coordinate system of a vector sweep or the last operation
    // of a path, and may be null.
    const bool appended = AddOperationToPart(operation, partID, last, parent2, nullptr);
    TAV_ASSERT_TEXT(appended, "bSuccess");
    return appended;
}

bool CGeomOperationsManager::Fillet(const CFilletParameters& parameters)
{
    // With a null third argument and no second parent, a fillet depends on the part's history
    // alone and not on the current coordinate system, unlike the vector and axis sweeps. The
    // callback may capture locals by reference because it runs before this call returns.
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
    auto delta = std::make_unique<CPartMapDeltaState>(m_parts, false, false, &m_operandParts);
    delta->RecordItem(partID, part, false);
    // The record itself carries out the move, so the first move and a later redo take the same
    // path. It has to run before the record is handed to the undo manager; without one, the move
    // still stands and the record is simply dropped.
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
    // A part cannot be swept along itself. This is settled before an operation ID is fetched, so a
    // refusal here leaves nothing to clean up.
    if (!path || parameters.GetPathID() == parameters.GetProfileID())
        return false;
    // Taken before the evaluation, so the sweep depends on the path as it stood when it was swept.
    CGeometryDependencyObject* pathLast = path->GetLastBodyOperation();
    auto* sweep = new CPathSweepOperation(FetchNextUniqueID(0), this);
    if (!AppendEvaluatedOperation(
            sweep, parameters.GetProfileID(), [&] { return sweep->EvaluateWithParameters(parameters); }, pathLast))
        return false;
    // The path leaves the top-level parts only after the sweep has entered the history; a failed
    // sweep leaves it where it was.
    MovePartToOperands(parameters.GetPathID());
    return true;
}

bool CGeomOperationsManager::HasExtension(const AString& fileName, const AString& extension)
{
    std::wstring name = fileName.c_str();
    // Two rounds let a numbered suffix follow the real extension. For "block.abc.3" and ".abc",
    // the first round compares ".3" and cuts it off, and the second compares ".abc" and matches.
    // The extension must be given with its dot.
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

int CGeomOperationsManager::FileTypeFromName(const AString& fileName)
{
    const std::wstring name = fileName.c_str();
    const size_t dot = name.rfind(L'.');
    const int type = dot == std::wstring::npos ? filetype::kUnknown
                                               : GetFileTypeFromExtension(AString(name.substr(dot).c_str()));
    if (type != filetype::kUnknown)
        return type;
    // Reached when the last suffix alone names no known type. HasExtension looks one suffix
    // further in, so a part file whose name ends in a version number is still recognised.
    for (int partType : {filetype::kPartFileA, filetype::kPartFileB})
        if (HasExtension(fileName, GetFileExtension(partType)))
            return partType;
    return filetype::kUnknown;
}

bool CGeomOperationsManager::ExportNativeBodies(const AString& fileName, const VariableValues* variation)
{
    IModelInstance* main = m_geomManager->GetMainInstance();
    INativeKernel* kernel = main ? main->GetNativeKernel() : nullptr;
    // A current coordinate system is required for every format, even for the exchange formats that
    // are written without its transform.
    if (m_parts.empty() || !kernel || !m_currentCS)
        return false;
    // Each body carries its part's name, colour and flags into the file.
    std::vector<IBody*> bodies;
    for (const auto& [id, part] : m_parts) {
        IBody* body = part->GetBody(variation);
        if (!body)
            continue;
        // Name, colour and flags are set on the body itself, not on a copy, so they stay there
        // after the export.
        body->SetName(part->GetName());
        short r = 0, g = 0, b = 0;
        part->GetColor(r, g, b);
        body->SetColor(r, g, b);
        body->SetDisplayFlags(static_cast<int>(part->GetDisplayFlags()));
        bodies.push_back(body);
    }
    const int units = m_geomManager->GetModelUnits();
    // The number in a Value is in SI units, so 1.0 is one metre; for a model in millimetres this
    // gives 1000.
    const double unitsPerMeter = m_geomManager->ConvertToModelUnits(Value(1.0, units));
    const AString unitName = geomfuncs::UnitNameFromCode(units);
    const std::string path = fileName.ToUtf8();
    // The exchange formats take the bodies as they are, in the model's unit;
    // the others in the current coordinate system. The kernel answers for
    // an empty list too.
    static constexpr int kExchangeTypes[] = {filetype::kStep, filetype::kStp, filetype::kIges, filetype::kIgs,
                                             filetype::kObj,  filetype::kPly, filetype::kOff,  filetype::k3mf};
    // Tested before the transform is looked up, so an exchange file is written even when the
    // coordinate system has no transform.
    if (std::ranges::find(kExchangeTypes, FileTypeFromName(fileName)) != std::end(kExchangeTypes))
        return kernel->ExportBodiesToFile(path.c_str(), 0, 0, 0, bodies, 0, unitName, unitsPerMeter, CTransf3D(), 0, 0);
    const CTransf3D* transform = main->FindCSTransform(m_currentCS->GetID());
    // No place for the bodies: nothing is written, and that is no failure.
    if (!transform)
        return true;
    const int mode = m_geomManager->GetModelerType() == 1 ? 0 : 2;
    return kernel->ExportBodiesToFile(path.c_str(), 0, 0, 0, bodies, mode, unitName, unitsPerMeter, *transform, 0, 0);
}

