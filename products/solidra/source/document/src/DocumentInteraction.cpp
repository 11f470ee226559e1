/*
 * Passes a document's interactive commands (polyline edits, draw and selection modes, typed
 * points, selection types and commands chosen by name) on to the GUI manager, the document or a
 * command builder. The hub is looked up anew in the calls that need it, and the GUI manager is
 * reached through it, so both may be absent. Without a GUI manager, queries return a default or
 * locally kept state, and many actions do nothing. Starts and named commands that cannot run end
 * in ReportNotAvailable, which counts them and tells the hub.
 */
#include "solidra/DocumentInteraction.h"

#include <cstring>

#include "halvane/Diagnostics.h"
#include "solidra/ClipboardCommandBuilder.h"
#include "solidra/GUIOperationView.h"
#include "solidra/MeasureData.h"
#include "solidra/PolylineGUIOperation.h"
#include "solidra/RepairCommandBuilder.h"
#include "solidra/SelectionCommandBuilder.h"
#include "solidra/SnapMode.h"
#include "solidra/SolidraDataManager.h"
#include "solidra/SolidraDoc.h"
#include "solidra/SolidraGUIManager.h"
#include "solidra/SolidraManager.h"
#include "solidra/SolidraPreferences.h"

namespace {
// "Create > Object List" (the face list is the other command of the row).
constexpr int kCreateObjectListCommand = 47042;
} // namespace

// Keeps the lookup function, not its result, so a hub that appears or goes away later is noticed.
// The document may be null; the methods that use it test for that.
CDocumentInteraction::CDocumentInteraction(std::function<CSolidraManager*()> hub, CSolidraDoc* doc)
    : m_hub(std::move(hub)), m_doc(doc)
{
}

CDocumentInteraction::~CDocumentInteraction() = default;

CSolidraGUIManager* CDocumentInteraction::GUI() const
{
    // Null stands both for no hub and for a hub without a GUI manager, so callers need a single
    // test.
    CSolidraManager* hub = Hub();
    return hub ? hub->GetGUIManager() : nullptr;
}

// ---- the polyline being drawn ----

const CPolylineGUIOperation* CDocumentInteraction::ActivePolyline() const
{
    CSolidraGUIManager* gui = GUI();
    CGUIOperationView* view = gui ? gui->GetActiveViewManager() : nullptr;
    // The cast gives null when the active view runs some other operation, so a non-null result
    // also tells that a polyline is being drawn there.
    return view ? dynamic_cast<const CPolylineGUIOperation*>(view->GetGUIOperation()) : nullptr;
}

void CDocumentInteraction::SetPolylineSegmentType(int type)
{
    if (CSolidraGUIManager* gui = GUI())
        gui->ForEachPolylineOperation([type](CPolylineGUIOperation& op) { op.SetSegmentType(type); });
}

void CDocumentInteraction::FinishPolyline()
{
    // The first view's commit ends the mode, and the loop, for every view.
    if (CSolidraGUIManager* gui = GUI())
        gui->ForEachPolylineOperation([](CPolylineGUIOperation& op) { op.FinishOpen(); });
}

void CDocumentInteraction::ClosePolyline()
{
    // The active view's polyline decides whether closing is allowed; the close then goes to the
    // polyline operations of the other views as well.
    if (!CanClosePolyline())
        return;
    if (CSolidraGUIManager* gui = GUI())
        gui->ForEachPolylineOperation([](CPolylineGUIOperation& op) { op.FinishClosed(); });
}

bool CDocumentInteraction::CanClosePolyline() const
{
    const CPolylineGUIOperation* op = ActivePolyline();
    return op && op->CanClose();
}

void CDocumentInteraction::UndoPolylineSegment()
{
    if (CSolidraGUIManager* gui = GUI())
        gui->ForEachPolylineOperation([](CPolylineGUIOperation& op) {
            // Tested per operation, not once through the active view, so an operation with nothing
            // to undo is passed over while the others still step back.
            if (op.CanUndoSegment())
                op.UndoPreviousSegmentAndRedraw();
        });
}

void CDocumentInteraction::RedoPolylineSegment()
{
    if (CSolidraGUIManager* gui = GUI())
        gui->ForEachPolylineOperation([](CPolylineGUIOperation& op) {
            // The same per-operation test as for undo, here against the operation's own redo
            // state.
            if (op.CanRedoSegment())
                op.RedoPreviousSegmentAndRedraw();
        });
}

bool CDocumentInteraction::CanUndoPolylineSegment() const
{
    const CPolylineGUIOperation* op = ActivePolyline();
    return op && op->CanUndoSegment();
}

bool CDocumentInteraction::CanRedoPolylineSegment() const
{
    const CPolylineGUIOperation* op = ActivePolyline();
    return op && op->CanRedoSegment();
}

// ---- GUI operations ----

bool CDocumentInteraction::IsInGUIOperation(bool checkActiveView) const
{
    CSolidraGUIManager* gui = GUI();
    return gui && gui->IsInGUIOperation(checkActiveView);
}

int CDocumentInteraction::GetDrawMode() const
{
    CSolidraGUIManager* gui = GUI();
    // Without a GUI manager the answer is 0, which a caller cannot tell from a manager that
    // reports mode 0.
    return gui ? gui->GetDrawMode() : 0;
}

void CDocumentInteraction::StartDrawOperation(int mode)
{
    // The GUI manager tested here is the document's own, not the one found through the hub.
    if (!m_doc || !m_doc->GetGUIManager())
        ReportNotAvailable(mode);
    else
        m_doc->StartDrawOperation(mode, true);
}

bool CDocumentInteraction::StartSelectionOperation(int mode)
{
    // A missing document and a refused start are handled alike: both are reported and return
    // false.
    if (m_doc && m_doc->StartSelectionOperation(mode, true))
        return true;
    ReportNotAvailable(mode);
    return false;
}

void CDocumentInteraction::OnEntryModeChanged(bool)
{
    // The flag is ignored: the running operation is restarted whichever entry mode was chosen.
    if (CSolidraGUIManager* gui = GUI())
        gui->RestartGUIOperation();
}

void CDocumentInteraction::EndGUIOperation(bool cancelled, bool hideMeasureDialog)
{
    // The document goes first when there is one; the GUI manager is called directly only in its
    // absence. Both flags are passed on unchanged.
    if (m_doc)
        m_doc->EndGUIOperation(cancelled, hideMeasureDialog);
    else if (CSolidraGUIManager* gui = GUI())
        gui->EndDrawMode(cancelled, hideMeasureDialog);
}

bool CDocumentInteraction::IsMousePointEntry() const
{
    return CSolidraPreferences::GetInstance().GetPointEntryMode() == 1;
}

void CDocumentInteraction::ApplyTypedPosition(int kind, const double values[3], bool finish)
{
    CSolidraManager* hub = Hub();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    // Kind 0 is the one handled. The test below repeats the condition, so another kind changes
    // nothing even where the assertion lets execution go on.
    TAV_ASSERT_TEXT(kind == 0, "kind == 0");
    if (!gui || kind != 0 || !gui->GetActiveViewManager())
        return;
    // The array must hold three lengths in the order x, y, z. The hub turns them into Values
    // before the GUI manager sees them.
    const Value x = hub->LengthToValue(values[0]), y = hub->LengthToValue(values[1]),
                z = hub->LengthToValue(values[2]);
    // A finished entry is taken as a point of the operation; an unfinished one just moves the
    // position marker.
    if (finish)
        gui->TakeTypedPoint(x, y, z, true);
    else
        gui->SetCurrentPositionMarker(x, y, z, true);
}

void CDocumentInteraction::RepeatCurrentPosition()
{
    CSolidraManager* hub = Hub();
    CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr;
    if (!gui || !gui->GetActiveViewManager())
        return;
    // Held as a local object because it is needed again after TakePoint, when asking the manager
    // afresh could give another position.
    const CSnappedStatusData status = gui->GetSnappedPosition();
    gui->TakePoint(status, false);
    // The active view is asked for again because taking a point can end the operation; the
    // reference position is set only if a view is still active.
    if (gui->GetActiveViewManager())
        gui->SetReferencePosition(status.GetPosition(), true);
}

void CDocumentInteraction::GetMeasureResults(std::vector<AString>& lines)
{
    CSolidraManager* hub = Hub();
    // The design's measure output takes the measure mode's positions.
    if (CSolidraGUIManager* gui = hub ? hub->GetGUIManager() : nullptr) {
        gui->GetMeasureData().GetResults(lines);
        return;
    }
    // Reached without a GUI manager. The object is built on the first such call and kept for later
    // ones.
    if (!m_measureData)
        m_measureData = std::make_unique<CMeasureData>(hub);
    m_measureData->GetResults(lines);
}

// ---- selection type ----

short CDocumentInteraction::GetSelectionType() const
{
    CSolidraGUIManager* gui = GUI();
    // While there is no GUI manager, m_selectionType, m_multiTypes and m_single hold the selection
    // state. Once there is one, the getters read the manager instead.
    return gui ? short(gui->GetSelectionType()) : m_selectionType;
}

short CDocumentInteraction::GetMultiSelectionTypes() const
{
    CSolidraGUIManager* gui = GUI();
    return gui ? short(gui->GetMultiSelectionTypes()) : m_multiTypes;
}

bool CDocumentInteraction::IsSingleSelectionType() const
{
    CSolidraGUIManager* gui = GUI();
    return gui ? gui->IsSingleSelectionType() : m_single;
}

void CDocumentInteraction::SetSingleSelectionType(short type)
{
    if (CSolidraGUIManager* gui = GUI()) {
        // The cast to unsigned keeps the bit pattern when the value is widened: a short of -1
        // arrives as 65535 and not as a negative number.
        gui->SetSelectionType(static_cast<unsigned short>(type));
        return;
    }
    m_selectionType = type;
    m_single = true;
}

void CDocumentInteraction::SetMultiSelectionMode()
{
    if (CSolidraGUIManager* gui = GUI()) {
        gui->SelectMultipleTypes();
        return;
    }
    // The current type becomes the whole mask. With m_multiTypes at 6, m_selectionType turns to 6
    // and single mode ends.
    m_selectionType = m_multiTypes;
    m_single = false;
}

void CDocumentInteraction::SetMultiSelectionTypes(short mask)
{
    if (CSolidraGUIManager* gui = GUI()) {
        gui->SetMultiSelectionTypes(static_cast<unsigned short>(mask));
        return;
    }
    m_multiTypes = mask;
    // In multiple mode the current type follows the mask; in single mode the mask is just stored
    // for later. With single type 2, a new mask of 12 leaves m_selectionType at 2 until
    // SetMultiSelectionMode makes it 12.
    if (!m_single)
        m_selectionType = mask;
}

// ---- movement state ----

int CDocumentInteraction::GetMoveMode() const
{
    CSolidraGUIManager* gui = GUI();
    return gui ? gui->GetMovementMode() : 0;
}

void CDocumentInteraction::SetMoveMode(int state)
{
    if (CSolidraGUIManager* gui = GUI())
        gui->SetMovementModeState(state);
}

// ---- commands built from the selection ----

bool CDocumentInteraction::RunSelectionCommand(int commandID, const char* command)
{
    CSolidraManager* hub = Hub();
    CSolidraDataManager* data = hub ? hub->GetDataManager() : nullptr;
    // A null command matches no name, so it falls through all the branches to the report at the
    // end.
    const auto is = [command](const char* name) { return command && std::strcmp(command, name) == 0; };
    // The data manager is required for the whole dispatch, including the branches that use just
    // the hub.
    if (data) {
        CSelectionCommandBuilder builder(*hub);
        if (is("CUniteCmdEd") || is("CIntersectCmdEd")) {
            const bool unite = is("CUniteCmdEd");
            // An accelerator reaches the command while it does not apply: reported below.
            if (builder.IsEnabled(unite ? CSelectionCommandBuilder::kUnite : CSelectionCommandBuilder::kIntersect)) {
                unite ? builder.ExecuteUnite() : builder.ExecuteIntersect();
                return true;
            }
        }
        // The local edits and joins run on what is selected when it fits them.
        const struct {
            const char* name;
            int builderID;
            // The member pointer lets a row name its method, so a further command of this kind
            // needs a new row and no new branch.
            void (CSelectionCommandBuilder::*run)();
        } onSelection[] = {
            {"CConnectCmdEd", CSelectionCommandBuilder::kConnect, &CSelectionCommandBuilder::ExecuteConnect},
            {"CCoverLinesCmdEd", CSelectionCommandBuilder::kCoverLines, &CSelectionCommandBuilder::ExecuteCoverLines},
            {"CCoverFacesCmdEd", CSelectionCommandBuilder::kCoverSurfaces,
             &CSelectionCommandBuilder::ExecuteCoverSurfaces},
        };
        // Runs without an IsEnabled test, unlike the commands in the table above.
        if (is("CProjectCmdEd")) {
            builder.ExecuteImprintProjectionAlongNormal();
            return true;
        }
        // A row that matches by name but is not enabled does not return; no later branch has its
        // name, so it ends in the report.
        for (const auto& entry : onSelection)
            if (is(entry.name) && builder.IsEnabled(entry.builderID)) {
                (builder.*entry.run)();
                return true;
            }
        const struct {
            const char* name;
            void (CClipboardCommandBuilder::*run)();
        } clipboard[] = {
            {"CCopyCmdEd", &CClipboardCommandBuilder::ExecuteCopy},
            {"CPasteCmdEd", &CClipboardCommandBuilder::ExecutePaste},
            {"CPasteOverCmdEd", &CClipboardCommandBuilder::ExecutePasteOver},
        };
        for (const auto& entry : clipboard)
            if (is(entry.name)) {
                // Built only once a row has matched, so other commands do not create a clipboard
                // builder.
                CClipboardCommandBuilder copier(*hub);
                (copier.*entry.run)();
                // True means that the command was found and started; the outcome of the run is not
                // passed back.
                return true;
            }
        if (is("CDeleteCmdEd")) {
            data->DeleteSelection();
            return true;
        }
        if (is("CEntityListCmdEd")) {
            // Two commands share this name and are told apart by ID: 47042 passes true for the
            // object list, another ID passes false.
            data->CreateEntityList(commandID == kCreateObjectListCommand);
            return true;
        }
        const struct {
            const char* name;
            void (CSolidraDataManager::*run)();
        } onData[] = {
            {"CDeleteLastOperationCmdEd", &CSolidraDataManager::DeleteLastOperation},
            {"CPurgeHistoryCmdEd", &CSolidraDataManager::PurgeHistory},
            {"CGenerateHistoryCmdEd", &CSolidraDataManager::GenerateHistory},
            {"CUpgradeVersionCmdEd", &CSolidraDataManager::UpgradeVersion},
        };
        // These methods belong to the data manager itself, which was tested above, so no builder
        // is needed.
        for (const auto& entry : onData)
            if (is(entry.name)) {
                (data->*entry.run)();
                return true;
            }
        const struct {
            const char* name;
            void (CRepairCommandBuilder::*run)();
        } repairs[] = {
            {"CSeparateBodyCmdEd", &CRepairCommandBuilder::ExecuteSeparateBody},
            {"CWrapSheetCmdEd", &CRepairCommandBuilder::ExecuteWrapSheet},
        };
        for (const auto& entry : repairs)
            if (is(entry.name)) {
                CRepairCommandBuilder repair(*hub);
                (repair.*entry.run)();
                return true;
            }
    }
    // Reached without a data manager, with a null or unknown name, or when a unite, intersect,
    // connect or cover command is not enabled.
    ReportNotAvailable(commandID);
    return false;
}

void CDocumentInteraction::ReportNotAvailable(int)
{
    // The count goes up even without a hub to tell. The ID is not used.
    ++m_notAvailable;
    if (CSolidraManager* hub = Hub())
        hub->ReportCommandFailure();
}
