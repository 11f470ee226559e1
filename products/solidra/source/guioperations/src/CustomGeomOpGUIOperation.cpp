/*
 * Collects the named positions that a custom operation's definition asks for, then opens a dialog
 * for its parameters. TakePoint fills m_positions one name at a time, ShowPendingDialog acts once
 * the count is complete, and InitFromData combines those positions with the dialog's parameters
 * and the current selection into m_record. Commit runs the command only if that record has been
 * set and still validates. The definition must therefore be given before any point is taken or
 * data is applied.
 */
#include "solidra/CustomGeomOpGUIOperation.h"

#include <iterator>
#include <vector>

#include "geometrycore/IHistoryPart.h"
#include "halvane/Diagnostics.h"
#include "solidra/CustomGeometryOperationDefinition.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraManager.h"

namespace {
ISolidraDoc* CustomOpDocOf(CSolidraManager* hub)
{
    ISolidra* editor = hub ? hub->GetDesignContext() : nullptr;
    return editor ? editor->GetDoc() : nullptr;
}
} // namespace

CCustomGeomOpGUIOperation::CCustomGeomOpGUIOperation(CGUIOperationView* view)
    : CGUIOperation(view), m_record(std::make_unique<CCustomGeometryOperationData>(GetManager()))
{
}

CCustomGeomOpGUIOperation::~CCustomGeomOpGUIOperation() = default;

void CCustomGeomOpGUIOperation::SetDefinition(const CustomGeometryOperationDefinition* definition)
{
    // The pointer is kept, not a copy of the definition, and Clone passes the same pointer on, so
    // the definition has to outlive them all.
    m_definition = definition;
    if (m_definition && m_definition->GetPositionCount() > 0)
        ShowPositionPrompt();
}

// The index is a rank in the map's key order, not the order in which the definition listed its
// positions. If the keys sort as Base, Tip, then index 1 gives Tip.
AString CCustomGeomOpGUIOperation::PositionName(int index) const
{
    std::map<AString, CPos3D> positions;
    if (m_definition)
        m_definition->GetPositions(positions);
    if (index < 0 || index >= int(positions.size()))
        return AString();
    return std::next(positions.begin(), index)->first;
}

void CCustomGeomOpGUIOperation::ShowPositionPrompt() const
{
    ISolidraGUIServices* gui = GetGUIManager();
    // Only the operation in the active view may write the status text, so clones in other views do
    // not overwrite it.
    if (!gui || gui->GetActiveViewManager() != GetView())
        return;
    if (ISolidraDoc* doc = CustomOpDocOf(GetManager()))
        doc->SetStatusText(L"Enter " + PositionName(m_count));
}

std::unique_ptr<CGUIOperation> CCustomGeomOpGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CCustomGeomOpGUIOperation>(view);
    CopyBaseStateTo(*clone);
    clone->m_definition = m_definition;
    clone->m_count = m_count;
    clone->m_positions = m_positions;
    std::unique_ptr<CGeometryData> record = m_record->Clone();
    if (auto* custom = dynamic_cast<CCustomGeometryOperationData*>(record.get())) {
        // The release follows a successful cast, so a record of another type is still freed and
        // the clone keeps the one its constructor made.
        record.release();
        clone->m_record.reset(custom);
    }
    clone->m_recordSet = m_recordSet;
    return clone;
}

bool CCustomGeomOpGUIOperation::IsFinished() const
{
    // A definition without positions counts as finished at once, since 0 >= 0; without a
    // definition the operation never finishes.
    return m_definition && m_count >= m_definition->GetPositionCount();
}

void CCustomGeomOpGUIOperation::TakePoint(const CSnappedStatusData& status, bool click)
{
    TAV_ASSERT_TEXT(m_definition, "m_pCustomGeomOpDefinition");
    if (!m_definition)
        return;
    const CPos3D point = GetWorkingPoint(status);
    if (click) {
        SetReferencePoint(status);
        // The name is looked up before the count goes up, because m_count is the index of the
        // position now being entered. Each name may be filled only once.
        const AString name = PositionName(m_count);
        TAV_ASSERT_TEXT(!m_positions.count(name), "m_positions.find(posName) == m_positions.end()");
        m_positions[name] = point;
        ++m_count;
    }
    if (m_count < m_definition->GetPositionCount())
        ShowPositionPrompt();
}

void CCustomGeomOpGUIOperation::ShowPendingDialog()
{
    if (!m_definition || m_count < m_definition->GetPositionCount())
        return;
    if (ISolidraDoc* doc = CustomOpDocOf(GetManager()))
        doc->ShowCommandDialog(kDialogType);
}

// With a record already set, only a change in the parameter values calls for a new initialisation:
// the maps are compared exactly, and selections and positions play no part. Data of another type
// is let through here and refused by InitFromData.
bool CCustomGeomOpGUIOperation::CanInitFromData(const CGeometryData& data) const
{
    ISolidraGUIServices* gui = GetGUIManager();
    TAV_ASSERT_TEXT(gui && gui->IsMousePointEntry(), "IsMousePointEntry()");
    if (!gui || !gui->IsMousePointEntry() || !m_recordSet)
        return true;
    const auto* given = dynamic_cast<const CCustomGeometryOperationData*>(&data);
    if (!given)
        return true;
    std::map<AString, double> theirs, ours;
    given->GetParameterMap(theirs);
    m_record->GetParameterMap(ours);
    return theirs != ours;
}

bool CCustomGeomOpGUIOperation::InitFromData(const CGeometryData& data, bool interactive)
{
    ISolidraGUIServices* gui = GetGUIManager();
    TAV_ASSERT_TEXT(gui && gui->IsMousePointEntry(), "IsMousePointEntry()");
    const auto* given = dynamic_cast<const CCustomGeometryOperationData*>(&data);
    TAV_ASSERT_TEXT(given, "customGeomOpData");
    CSolidraManager* hub = GetManager();
    // Leaving here keeps the previous record and its m_recordSet flag untouched.
    if (!gui || !gui->IsMousePointEntry() || !given || !hub || !m_definition)
        return false;
    std::vector<AString> names;
    std::vector<IPart*> parts;
    CSolidraDataManager* selection = hub->GetDataManager();
    if (selection)
        selection->GetSelectedParts(parts, false);
    // The region part is no operand: selected after its creation, it does
    // not make the operation's selection refused.
    const int region = hub->GetRegionPartID();
    for (IPart* part : parts)
        if (part->GetID() != region)
            names.push_back(part->GetName());
    // A fresh record each time: faces, edges or vertices no longer selected go.
    m_record = std::make_unique<CCustomGeometryOperationData>(hub);
    m_record->SetSelections(names);
    if (selection) {
        std::vector<int> ids;
        selection->GetSelectedFaces(ids, false);
        if (!ids.empty())
            m_record->SetFaceIDs(ids);
        // One vector serves all three kinds; clearing it keeps face IDs out of the edge list and
        // edge IDs out of the vertex list.
        ids.clear();
        selection->GetSelectedEdges(ids, false);
        if (!ids.empty())
            m_record->SetEdgeIDs(ids);
        ids.clear();
        selection->GetSelectedVertices(ids, false);
        if (!ids.empty())
            m_record->SetVertexIDs(ids);
    }
    TAV_ASSERT_TEXT(!m_definition->GetName().empty(), "!customGeomOpName.IsEmpty()");
    m_record->SetOperationName(m_definition->GetName());
    m_record->SetPositions(m_positions);
    std::map<AString, double> values;
    given->GetParameterMap(values);
    m_record->SetParameterMap(values);
    // A failed validation clears the flag although the new record is already in place, and Commit
    // then refuses it.
    m_recordSet = m_record->ValidatePartAttributes(interactive, true);
    return m_recordSet;
}

bool CCustomGeomOpGUIOperation::Commit()
{
    TAV_ASSERT_TEXT(m_recordSet, "m_bDataSet");
    CSolidraManager* hub = GetManager();
    // The record is validated again because the model may have changed since the dialog data was
    // applied. The first argument is true here, whatever InitFromData was given.
    if (!m_recordSet || !hub || !m_record->ValidatePartAttributes(true, true))
        return false;
    return hub->RunCommand(new CCustomGeometryOperationCmdEd(*m_record, hub));
}
