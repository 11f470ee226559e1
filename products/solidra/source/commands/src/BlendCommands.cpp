/*
 * Builds the records for edge fillets and chamfers and performs them part by part. A data object
 * keeps one parameter record per part: edges and vertices go to the record with the matching part
 * ID, while sizes such as the radius are written to all records alike. PerformOnPart then receives
 * one record and passes it to the geometry operations as the concrete type that
 * NewOperationParameters made.
 */
#include "solidra/BlendCommands.h"

#include "geomkernel/BlendParameters.h"
#include "geomkernel/OperationCommandTable.h"
#include "geometrycore/GeometryManager.h"
#include "geomkernel/IGeomOperationsManager.h"
#include "geometrycore/GeomOperationsManager.h"
#include "solidra/SolidraManager.h"

namespace {
// Rows of the shared operation command table, from which undo text and script name are both read;
// they must follow any renumbering there.
constexpr int kFilletRow = 53;
constexpr int kChamferRow = 54;
} // namespace

CBlendData::CBlendData(CSolidraManager* hub, IDesignEditorInstance* instance)
    : CEdgeSelectionsData(hub, instance, false, false, true)
{
}

// Without a hub there is no model to ask, so millimeters are used.
int CBlendData::ModelUnits() const
{
    return m_pManager ? m_pManager->GetModelLengthUnits() : Units::kMillimeter;
}

// The part's record must exist already, otherwise the edge is dropped silently. Repeats are not
// filtered here: adding 7 to edges 4 and 7 hands 4, 7, 7 to SetEdges.
void CBlendData::AddEdge(int edgeID, int partID)
{
    for (const auto& record : m_parameters)
        if (auto* blend = dynamic_cast<CBlendParameters*>(record.get()); blend && blend->GetPartID() == partID) {
            std::vector<int> edges = blend->GetEdges();
            edges.push_back(edgeID);
            blend->SetEdges(edges);
        }
}

// Follows the same rules as AddEdge: no record for the part means no change.
void CBlendData::AddVertex(int vertexID, int partID)
{
    for (const auto& record : m_parameters)
        if (auto* blend = dynamic_cast<CBlendParameters*>(record.get()); blend && blend->GetPartID() == partID) {
            std::vector<int> vertices = blend->GetVertices();
            vertices.push_back(vertexID);
            blend->SetVertices(vertices);
        }
}

// ---- fillet ----

std::unique_ptr<CGeometryData> CFilletData::NewInstance() const
{
    // The new record shares the hub and editor instance, but the values set on this one are not
    // passed on.
    return std::make_unique<CFilletData>(m_pManager, GetDesignEditorInstance());
}

std::unique_ptr<COperationParameter> CFilletData::NewOperationParameters(int partID) const
{
    return std::make_unique<CFilletParameters>(m_pManager ? m_pManager->GetGeometryManager() : nullptr, ModelUnits(),
                                               partID);
}

// With no part records yet the radius is stored nowhere, so the records have to be made first. The
// unchecked cast relies on each of them being a fillet record.
void CFilletData::SetRadius(const Value& radius)
{
    for (const auto& record : m_parameters)
        static_cast<CFilletParameters&>(*record).SetRadius(radius);
}

void CFilletData::SetSetback(const Value& setback)
{
    for (const auto& record : m_parameters)
        static_cast<CFilletParameters&>(*record).SetSetback(setback);
}

AString CFilletCmdEd::GetUndoString() const
{
    return OperationCommandCell(kFilletRow, kCommandColumnUndoText);
}

AString CFilletCmdEd::GetScriptCommand() const
{
    return OperationCommandCell(kFilletRow, kCommandColumnScriptName);
}

bool CFilletCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,
                                 std::vector<IPart*>& newParts)
{
    // Emptying the list reports that no new part came out of the fillet.
    newParts.clear();
    return operations.Fillet(static_cast<const CFilletParameters&>(parameters));
}

// ---- chamfer ----

std::unique_ptr<CGeometryData> CChamferData::NewInstance() const
{
    return std::make_unique<CChamferData>(m_pManager, GetDesignEditorInstance());
}

std::unique_ptr<COperationParameter> CChamferData::NewOperationParameters(int partID) const
{
    return std::make_unique<CChamferParameters>(m_pManager ? m_pManager->GetGeometryManager() : nullptr,
                                                ModelUnits(), partID);
}

// As with the fillet radius, the value reaches just the records present at the time of the call.
void CChamferData::SetLeftRange(const Value& range)
{
    for (const auto& record : m_parameters)
        static_cast<CChamferParameters&>(*record).SetLeftRange(range);
}

AString CChamferCmdEd::GetUndoString() const
{
    return OperationCommandCell(kChamferRow, kCommandColumnUndoText);
}

AString CChamferCmdEd::GetScriptCommand() const
{
    return OperationCommandCell(kChamferRow, kCommandColumnScriptName);
}

// The cast is unchecked, so this command must be given records made by CChamferData.
bool CChamferCmdEd::PerformOnPart(IGeomOperationsManager& operations, const COperationParameter& parameters,
                                  std::vector<IPart*>& newParts)
{
    newParts.clear();
    return operations.Chamfer(static_cast<const CChamferParameters&>(parameters));
}
