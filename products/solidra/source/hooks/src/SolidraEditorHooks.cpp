/*
 * Runs the follow-up of a command as one fixed sequence: regenerate for an undo or redo, hand the
 * change record to the data manager, then bring the views, the working coordinate system, the
 * history trees and the analysis results into line. Whether the command carries geometry info
 * picks the path; without it, only an undo or redo with one of two info kinds regenerates. Later
 * steps look at the model the regeneration left, so the order matters.
 */
#include "solidra/SolidraEditorHooks.h"

#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "geometrycore/GeomCoreReplayRecorder.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "halvane/Diagnostics.h"

CSolidraEditorHooks::CSolidraEditorHooks(CGeometryManager& geometry, const SolidraEditorServices& services)
    : m_geometry(geometry), m_services(services)
{
    TAV_ASSERT_TEXT(services.ui && services.gui && services.hub && services.data && services.views, "services");
}

int CSolidraEditorHooks::GetVariableServerKind(int& kind)
{
    kind = 8;
    return kind;
}

bool CSolidraEditorHooks::AfterCommand(const SolidraCommand& command)
{
    const bool undoOrRedo = command.isUndo || command.isRedo;
    CGeometryTarvexCommandInfo* info = command.geometryInfo;
    if (undoOrRedo && m_services.gui->IsInGUIOperation(true))
        m_services.data->NotifyUndoRedoDuringGUIOperation();
    if (info) {
        if (undoOrRedo) {
            IProgressMonitor* monitor = m_services.ui->BeginOperation(AString(), false);
            // The replay record is written before the regeneration, and both lie between
            // StartOperation and EndOperation; the monitor from BeginOperation is handed back
            // last.
            m_geometry.StartOperation(monitor, false);
            CGeomCoreReplayRecorderInstanceInterface* recorder = GetReplayRecorder(&m_geometry);
            if (command.isRedo)
                recorder->RecordRedo();
            else
                recorder->RecordUndo();
            m_geometry.RegenerateAfterUndoRedo(info, command.isRedo);
            m_geometry.EndOperation();
            m_services.ui->EndOperation(monitor);
        }
        if (m_services.data->ApplyCommandInfo(info, command.command))
            m_services.views->RefreshAllViews();
    } else if (undoOrRedo &&
               (command.HasInfoKind(kRegenerateInfoKindA) || command.HasInfoKind(kRegenerateInfoKindB))) {
        // There is no info to name the changes, so null is passed; this path opens no operation
        // and records nothing for replay.
        m_geometry.RegenerateAfterUndoRedo(nullptr, command.isRedo);
    }
    m_services.data->EndCommandStep();
    if (command.HasInfoKind(kViewInfoKind)) {
        if (command.viewInfoCode == kShowCurrentCSCode)
            m_services.views->ShowCurrentCoordinateSystemInHistoryTrees();
        else if (command.viewInfoCode == kFitAllCode)
            m_services.views->FitAllViews();
    }
    // A working coordinate system that the command took away gives way to
    // the global one.
    CGeometryManagerInstance* main = m_geometry.GetMainInstance();
    const int working = m_services.hub->GetWorkingCS();
    // Looked up only after the regeneration, which can change what exists; without a main instance
    // the working system stays as it is.
    if (main && !main->FindCoordinateSystemTransform(working)) {
        m_services.hub->SetWorkingCS(m_geometry.GetGlobalCoordinateSystemID(), false, true);
        m_services.views->ShowCurrentCoordinateSystemInHistoryTrees();
    }
    if (info)
        m_services.views->UpdateHistoryTrees(true);
    else if (command.concernsDesign)
        m_services.views->UpdateHistoryTrees(false);
    // The set of touched elements is made only where results are kept.
    if (info && m_services.views->KeepsAnalysisResults()) {
        // A set, so an element in several lists counts once: new {4, 5}, edited {5} and deleted
        // {9} give {4, 5, 9}.
        std::set<int> touched;
        for (const auto* ids : {&info->GetNewElements(), &info->GetEditedElements(), &info->GetDeletedElements()})
            touched.insert(ids->begin(), ids->end());
        m_services.views->DropAnalysisResults(touched);
    }
    return true;
}
