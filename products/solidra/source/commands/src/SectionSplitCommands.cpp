#include "solidra/SectionSplitCommands.h"

#include "geomkernel/CloneParameters.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geomkernel/SplitParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"
#include "solidrautils/EntityID.h"

namespace {
constexpr int kNoPlane = 3;
}

// ---- section ----

SOLIDRA_SELECTION_RECORD(CSectionData, CPerPartData)

std::unique_ptr<COperationParameter> CSectionData::NewOperationParameters(int partID) const
{
    return std::make_unique<CSectionToParameters>(GeometryManager(), partID, kNoPlane);
}

void CSectionData::SetSectionPlane(int plane)
{
    ForEachRecord<CSectionToParameters>([&](CSectionToParameters& p) { p.SetSectionPlane(plane); });
}

int CSectionCmdEd::GetSourcePartID(const COperationParameter& record) const
{
    const auto* section = dynamic_cast<const CSectionToParameters*>(&record);
    return section ? section->GetClonedPartID() : id::invalidID;
}

IPart* CSectionCmdEd::GetSourcePart(const COperationParameter& record) const
{
    return m_pManager->GetPart(GetSourcePartID(record));
}

bool CSectionCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& record,
                                  std::vector<IPart*>& newParts)
{
    newParts.clear();
    const auto* section = dynamic_cast<const CSectionToParameters*>(&record);
    IPart* made = section ? operations.Section(*section) : nullptr;
    if (made)
        newParts.push_back(made);
    return made != nullptr;
}

// ---- split ----

SOLIDRA_SELECTION_RECORD(CSplitData, CPerPartData)

std::unique_ptr<COperationParameter> CSplitData::NewOperationParameters(int partID) const
{
    auto record = std::make_unique<CSplitToParameters>(GeometryManager(), partID);
    record->SetSplitPlane(kNoPlane);
    record->SetWhichSide(CSplitToParameters::kBothSides);
    record->SetSplitCrossingObjectsOnly(false);
    return record;
}

void CSplitData::SetSplitPlane(int plane)
{
    ForEachRecord<CSplitToParameters>([&](CSplitToParameters& p) { p.SetSplitPlane(plane); });
}

void CSplitData::SetKeepSide(int side)
{
    ForEachRecord<CSplitToParameters>([&](CSplitToParameters& p) { p.SetWhichSide(side); });
}

void CSplitData::SetSplitCrossingObjectsOnly(bool only)
{
    ForEachRecord<CSplitToParameters>([&](CSplitToParameters& p) { p.SetSplitCrossingObjectsOnly(only); });
}

bool CSplitCmdEd::DoIt()
{
    auto& data = static_cast<CSplitData&>(*m_pData);
    if (!data.ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    CCommandBracket bracket(*this, hub);
    CGeomOperationsManager& operations = bracket.Operations();
    bool split = false;
    bool selected = false;
    for (const auto& record : data.GetParameterList()) {
        const auto* parameters = dynamic_cast<const CSplitToParameters*>(record.get());
        if (!parameters)
            continue;
        std::vector<IPart*> newParts;
        // The one-part form tells whether the part was split at all.
        split = operations.Split(*parameters, newParts) || split;
        for (IPart* part : newParts) {
            auto* made = dynamic_cast<CPart*>(part);
            if (!made)
                continue;
            CSelectionsCmdEd::NameNewPart(*made, data.GetDefaultPartName(parameters->GetSourcePartID()));
            if (made->GetCurrentBody()) {
                CBodyEntityID body(made->GetID());
                AddNewSelection(GetEditor(), body.Clone());
                selected = true;
            }
        }
    }
    bracket.Close();
    if (!selected)
        hub.GetDataManager()->RecordNewSelection(this);
    // Nothing split is no success: there is nothing to undo and nothing to record.
    return split;
}
