/*
 * Joins all selected parts through a single stitch record, where other selection commands keep one
 * record per part. SetSelections collects the part IDs into that record, the tolerance is set on
 * it afterwards, and PerformOnPart passes it to the operations manager.
 */
#include "solidra/StitchCommand.h"

#include "geomkernel/ConnectParameters.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/OperationCommandTable.h"
#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "solidra/SolidraManager.h"

namespace {
constexpr int kStitchCommandRow = 48;
} // namespace

CStitchData::CStitchData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CSelectionsData(hub, instance, false, false, true, false)
{
}

// Names that match no part are left out of the record: of three names with one unknown, two IDs
// remain. The record is added even when the ID list is empty.
bool CStitchData::SetSelections(const std::vector<AString>& names)
{
    const bool counted = CGeometryData::SetSelections(names);
    ClearParameters();
    std::vector<int> parts;
    for (const AString& name : m_selections)
        if (IHistoryPart* part = m_pManager ? m_pManager->FindPartByName(name) : nullptr)
            parts.push_back(part->GetID());
    std::unique_ptr<COperationParameter> record = NewOperationParameters(id::invalidID);
    static_cast<CStitchParameters&>(*record).SetInputParts(parts);
    AddParameters(std::move(record));
    return counted;
}

std::unique_ptr<CGeometryData> CStitchData::NewInstance() const
{
    return std::make_unique<CStitchData>(m_pManager, GetDesignEditorInstance());
}

std::unique_ptr<COperationParameter> CStitchData::NewOperationParameters(int) const
{
    return std::make_unique<CStitchParameters>(GeometryManager());
}

// Writes to existing records only, so it has to follow SetSelections, which drops the old record
// and its tolerance.
void CStitchData::SetMaxTolerance(double tolerance)
{
    for (const auto& record : m_parameters) {
        auto* stitch = dynamic_cast<CStitchParameters*>(record.get());
        TAV_ASSERT_TEXT(stitch, "pStitchParams");
        if (stitch)
            stitch->SetMaxTolerance(tolerance);
    }
}

double CStitchData::GetMaxTolerance() const
{
    const CStitchParameters* first = FirstRecord<CStitchParameters>();
    // -1.0 tells the caller that there is no record to read from.
    return first ? first->GetMaxTolerance() : -1.0;
}

AString CStitchCmdEd::GetUndoString() const
{
    return OperationCommandCell(kStitchCommandRow, kCommandColumnUndoText);
}

AString CStitchCmdEd::GetScriptCommand() const
{
    return OperationCommandCell(kStitchCommandRow, kCommandColumnScriptName);
}

bool CStitchCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                 std::vector<IPart*>& newParts)
{
    // The list stays empty because a stitch reports no new parts, so the shared DoIt skips its
    // naming and selecting steps.
    newParts.clear();
    const auto* stitch = dynamic_cast<const CStitchParameters*>(&record);
    TAV_ASSERT_TEXT(stitch, "pStitchParams");
    return stitch && operations.Stitch(*stitch);
}
