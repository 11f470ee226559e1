/*
 * Holds the data records and commands for three edits: thickening sheets, removing features from
 * parts, and sweeping faces along their normals. Each data class supplies NewOperationParameters,
 * which makes the kernel parameter record for one part. The command's PerformOnPart receives such
 * a record as the base type, casts it to the kind it needs and hands it to the geometry
 * operations. The setters written out here walk m_parameters and so reach only records that
 * already exist, which means records have to be made before values are set.
 */
#include "solidra/ThickenDefeatureCommands.h"

#include "geomkernel/DetachFacesParameters.h"
#include "geomkernel/HealingParameters.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/OperationCommandTable.h"
#include "geomkernel/SheetThickenParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "halvane/Diagnostics.h"
#include "solidra/RepairCalls.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
// Rows of the operation command table. Thickening takes both its undo text and its script name
// from its row, the sweep only its undo text, so changing the sweep's row leaves its script name
// as it is.
constexpr int kThickenRow = 80;
constexpr int kSweepAlongNormalRow = 81;
constexpr int kSweepAlongNormalUnits = 90;
} // namespace

// ---- thicken ----

SOLIDRA_SELECTION_RECORD(CSheetThickenData, CPerPartData)

std::unique_ptr<COperationParameter> CSheetThickenData::NewOperationParameters(int partID) const
{
    return std::make_unique<CSheetThickenParameters>(GeometryManager(), partID, ModelLengthUnits());
}

SOLIDRA_SET_EACH(CSheetThickenData, CSheetThickenParameters, SetThickness, const Value&, p.SetThickness(v))
SOLIDRA_SET_EACH(CSheetThickenData, CSheetThickenParameters, SetBothSides, bool, p.SetBothSides(v))

AString CSheetThickenCmdEd::GetUndoString() const
{
    return OperationCommandCell(kThickenRow, kCommandColumnUndoText);
}

AString CSheetThickenCmdEd::GetScriptCommand() const
{
    return OperationCommandCell(kThickenRow, kCommandColumnScriptName);
}

// A record of another type casts to null, and the && then answers false without calling the
// kernel. The list of new parts is not used.
bool CSheetThickenCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                       std::vector<IPart*>&)
{
    const auto* thicken = dynamic_cast<const CSheetThickenParameters*>(&record);
    return thicken && operations.ThickenSheet(*thicken);
}

// ---- defeature ----

SOLIDRA_SELECTION_RECORD(CDefeatureData, CPerPartData)

std::unique_ptr<COperationParameter> CDefeatureData::NewOperationParameters(int partID) const
{
    return std::make_unique<DefeatureParameters>(GeometryManager(), partID);
}

// Gives the records the same tolerances and removal options. A record that is not a
// DefeatureParameters fails the asserted condition and is skipped, so the records after it still
// get their values.
void CDefeatureData::SetDefeatureOptions(const FeatureTolerances& tolerances, const FeatureRemovalOptions& options)
{
    for (const auto& record : m_parameters) {
        auto* defeature = dynamic_cast<DefeatureParameters*>(record.get());
        TAV_ASSERT_TEXT(defeature, "param");
        if (!defeature)
            continue;
        defeature->SetFeatureTolerances(tolerances);
        defeature->SetFeatureRemovalOptions(options);
    }
}

bool CDefeatureCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                    std::vector<IPart*>& newParts)
{
    // Cleared before the cast, so the list is empty even when the record is refused.
    newParts.clear();
    const auto* defeature = dynamic_cast<const DefeatureParameters*>(&record);
    TAV_ASSERT_TEXT(defeature, "defeatureParam");
    if (!defeature)
        return false;
    // The part's answer is the command's: a part the kernel could not
    // defeature is no success (nothing changed, nothing to undo).
    const bool changed = RepairCalls::Defeature(*m_pManager, operations, *defeature);
    // Runs whether or not the part changed, so the answer has to be held in a variable until this
    // is done.
    RepairCalls::DropGoneFromSelection(*m_pManager);
    return changed;
}

// ---- sweep faces along their normals ----

CSweepFacesAlongNormalData::CSweepFacesAlongNormalData(CSolidraManager* hub, bool hasPartAttributes)
    : CSweepFacesAlongNormalData(hub, nullptr, hasPartAttributes)
{
}

// The shorter constructor delegates here with a null instance, so InitPartAttributes runs once
// whichever of the two is used.
CSweepFacesAlongNormalData::CSweepFacesAlongNormalData(CSolidraManager* hub, IDesignEditorInstance* instance,
                                                       bool hasPartAttributes)
    : CFaceSelectionsData(hub, instance, hasPartAttributes, false, true)
{
    InitPartAttributes();
}

// With part attributes, zero names or two names mark the record invalid and never reach the base
// class, while one name goes on to it. Without part attributes any number of names goes on.
bool CSweepFacesAlongNormalData::SetSelections(const std::vector<AString>& names)
{
    // With part attributes the one new part comes from one part.
    if (HasPartAttributes() && names.size() != 1) {
        m_isValid = false;
        return false;
    }
    return CFaceSelectionsData::SetSelections(names);
}

std::unique_ptr<CGeometryData> CSweepFacesAlongNormalData::NewInstance() const
{
    return std::make_unique<CSweepFacesAlongNormalData>(m_pManager, GetDesignEditorInstance(), HasPartAttributes());
}

std::unique_ptr<COperationParameter> CSweepFacesAlongNormalData::NewOperationParameters(int partID) const
{
    // Without a hub the record is still made, with a null geometry manager.
    return std::make_unique<CSweepFaceAlongNormalToParameters>(m_pManager ? m_pManager->GetGeometryManager() : nullptr,
                                                               partID, kSweepAlongNormalUnits);
}

// Adds the face to the sweep record of its own part. With records for parts 4 and 9, face 12 of
// part 9 goes into the second record only; a face whose part has no record is dropped without a
// report.
void CSweepFacesAlongNormalData::AddSelectedEntity(int faceID, int partID)
{
    for (const auto& record : m_parameters)
        if (auto* sweep = dynamic_cast<CSweepFaceAlongNormalToParameters*>(record.get());
            sweep && sweep->GetPartID() == partID)
            sweep->AddFace(faceID);
}

void CSweepFacesAlongNormalData::SetLengthOfSweep(const Value& length)
{
    for (const auto& record : m_parameters)
        if (auto* sweep = dynamic_cast<CSweepFaceAlongNormalToParameters*>(record.get()))
            sweep->SetLengthOfSweep(length);
}

AString CSweepFacesAlongNormalCmdEd::GetUndoString() const
{
    return OperationCommandCell(kSweepAlongNormalRow, kCommandColumnUndoText);
}

// The singular name goes with part attributes, where SetSelections accepts exactly one name.
AString CSweepFacesAlongNormalCmdEd::GetScriptCommand() const
{
    return m_pData->HasPartAttributes() ? L"SweepFaceAlongNormal" : L"SweepFacesAlongNormal";
}

int CSweepFacesAlongNormalCmdEd::GetSourcePartID(const COperationParameter& parameters) const
{
    const auto* sweep = dynamic_cast<const CSweepFaceAlongNormalToParameters*>(&parameters);
    return sweep ? sweep->GetPartID() : id::invalidID;
}

// Unlike the thicken and defeature commands, this one passes newParts on to the kernel call. The
// list is left untouched when the cast fails.
bool CSweepFacesAlongNormalCmdEd::PerformOnPart(IGeomOperationsManager& operations,
                                                const COperationParameter& parameters,
                                                std::vector<IPart*>& newParts)
{
    const auto* sweep = dynamic_cast<const CSweepFaceAlongNormalToParameters*>(&parameters);
    return sweep && operations.SweepFaceAlongNormal(*sweep, newParts);
}
