/*
 * Wraps a sheet body onto a target body and, when asked, imprints the sheet on the target
 * afterwards. SetSelections sorts two selected parts into sheet and target and stores their IDs in
 * the parameter record the data owns. DoIt validates the data, runs the kernel calls inside a
 * command bracket and then records the resulting part as the new selection.
 */
#include "solidra/WrapSheetCommand.h"

#include "brixel/IBody.h"
#include "geomkernel/BooleanParameters.h"
#include "geomkernel/ConnectParameters.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/Part.h"
#include "halvane/Diagnostics.h"
#include "solidra/SelectionsData.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"
#include "solidrautils/EntityID.h"

namespace {
constexpr int kWrapImprintUnits = 90;
}

CWrapSheetData::CWrapSheetData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CGeometryData(hub, instance, false, false, true),
      m_pWrapParameters(std::make_unique<CWrapSheetParameters>(hub ? hub->GetGeometryManager() : nullptr))
{
}

CWrapSheetData::~CWrapSheetData() = default;

const COperationParameter* CWrapSheetData::GetParameters() const
{
    return m_pWrapParameters.get();
}

COperationParameter* CWrapSheetData::GetParameters()
{
    return m_pWrapParameters.get();
}

bool CWrapSheetData::SetSelections(const std::vector<AString>& names)
{
    const bool counted = CGeometryData::SetSelections(names);
    std::vector<IPart*> parts;
    GetSelectedParts(parts);
    // Sheet and target keep their earlier IDs unless exactly two parts are found; the base class's
    // answer is returned in each case.
    if (parts.size() != 2 || !parts[0] || !parts[1])
        return counted;
    const auto isSheet = [](IPart* part) {
        IBody* body = part->GetCurrentBody();
        return body && body->GetKind() == IBody::kSheet;
    };
    // The second part is the sheet only when it alone has a sheet body. Solid then sheet gives 1,
    // with the target at 1 - 1 = 0; sheet then solid, two sheets or no sheet give 0, so the first
    // part is taken as the sheet.
    const size_t sheet = !isSheet(parts[0]) && isSheet(parts[1]) ? 1 : 0;
    SetSheetBody(parts[sheet]->GetID());
    SetTargetBody(parts[1 - sheet]->GetID());
    return counted;
}

std::unique_ptr<CGeometryData> CWrapSheetData::NewInstance() const
{
    return std::make_unique<CWrapSheetData>(m_pManager, GetDesignEditorInstance());
}

void CWrapSheetData::SetSheetBody(int partID)
{
    m_pWrapParameters->SetSheetPart(partID);
}

void CWrapSheetData::SetTargetBody(int partID)
{
    m_pWrapParameters->SetTargetPart(partID);
}

void CWrapSheetData::SetImprinted(bool imprinted)
{
    m_pWrapParameters->SetImprinted(imprinted);
}

bool CWrapSheetCmdEd::DoIt()
{
    auto* data = dynamic_cast<CWrapSheetData*>(m_pData.get());
    TAV_ASSERT_TEXT(data, "data");
    if (!data || !data->ValidatePartAttributes(false, true))
        return false;
    CSolidraManager& hub = *m_pManager;
    CCommandBracket bracket(*this, hub);
    CGeomOperationsManager& operations = bracket.Operations();
    const CWrapSheetParameters& wrap = data->Wrap();
    bool result = operations.WrapSheet(wrap);
    // Runs only after a successful wrap, and its answer then becomes the command's.
    if (result && wrap.GetImprinted()) {
        CImprintParameters imprint(hub.GetGeometryManager(), kWrapImprintUnits, false, id::invalidID);
        imprint.SetBlankPartID(wrap.GetTargetPart());
        imprint.AddToolPart(wrap.GetSheetPart());
        imprint.SetKeepOriginals(CSolidraPreferences::GetInstance().GetCloneBeforeImprint() == 1);
        result = operations.Imprint(imprint);
    }
    bracket.Close();
    // With an imprint the target is selected, otherwise the sheet. The part must be in the hub and
    // have a body in the design instance; failing that, a null selection is passed.
    const int outcome = wrap.GetImprinted() ? wrap.GetTargetPart() : wrap.GetSheetPart();
    if (result && hub.GetPart(outcome) && hub.GetBody(data->GetDesignInstance(), outcome)) {
        CBodyEntityID selected(outcome);
        AddNewSelection(GetEditor(), selected.Clone());
    } else {
        AddNewSelection(GetEditor(), nullptr);
    }
    return result;
}
