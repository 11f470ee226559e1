// The data manager's reaction to a command's changes: the drawings and
// property servers of parts, coordinate systems, planes and points follow
// what the command (or its undo or redo) created, changed and deleted, and
// the viewing and picking data are marked out of date.
#include "solidra/SolidraDataManager.h"

#include <algorithm>

#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/Part.h"
#include "geometrycore/PolylineOperation.h"
#include "geomkernel/GeometryTarvexCommandInfo.h"
#include "halvane/Diagnostics.h"
#include "lumenta/Editor3D.h"
#include "solidra/CSDrawing.h"
#include "solidra/GeometryUIManager.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ISolidraGUIServices.h"
#include "solidra/PlaneDrawing.h"
#include "solidra/PointDrawing.h"
#include "solidra/PolylineSegmentProperty.h"
#include "solidra/SolidraManager.h"
#include "ventari/Command.h"

namespace {
// A bit of the record's subtype, not a whole value: ApplyCommandInfo tests it with &, so subtypes
// 4 and 5 both send the edited parts to OnPartsRebuilt, while subtype 3 sends them to
// OnPartsEdited.
constexpr int kRebuiltSubType = 4;
const wchar_t* const kBuildMessage = L"Initialize viewing and picking data...";
const wchar_t* const kClearMessage = L"Clear picking data..";

// The progress of a part handler: a monitor of the UI manager for the
// handler's work (one that a running operation holds is used as it is and
// left open), advanced in equal steps per item.
class HandlerProgress {
public:
    // Without a UI manager the monitor stays null and m_owned false: the handlers can use the
    // object as usual, nothing is shown, Aborted answers false and the destructor closes nothing.
    HandlerProgress(CGeometryUIManager* ui, bool refreshEventsFilter, const wchar_t* minor) : m_ui(ui)
    {
        if (!m_ui)
            return;
        m_monitor = m_ui->GetProgressMonitor();
        m_owned = !m_monitor;
        if (m_owned)
            m_monitor = m_ui->CreateProgressMonitor2(refreshEventsFilter);
        m_monitor->SetMajorMessage(L"Update UI data");
        m_monitor->SetMinorMessage(minor);
    }
    ~HandlerProgress()
    {
        if (m_owned)
            m_ui->EndOperation();
    }
    // A copy would carry m_owned along and end the same operation a second time.
    HandlerProgress(const HandlerProgress&) = delete;
    HandlerProgress& operator=(const HandlerProgress&) = delete;

    // Begins a new run from 0 to 100, so one object can serve several loops in turn. No items give
    // a step of 0 instead of a division by zero.
    void Restart(size_t items, const wchar_t* minor = nullptr)
    {
        m_done = 0;
        m_step = items ? 100.0 / double(items) : 0;
        if (!m_monitor)
            return;
        if (minor)
            m_monitor->SetMinorMessage(minor);
        m_monitor->SetProgress(0);
    }
    void Advance()
    {
        // The sum is kept as a double and cut to a whole number only for display. Eight items give
        // steps of 12.5, shown as 12, 25, 37 and so on up to 100; adding up cut steps of 12 would
        // stop at 96.
        m_done += m_step;
        if (m_monitor)
            m_monitor->SetProgress(int(m_done));
    }
    bool Aborted() const { return m_monitor && m_monitor->CheckForAbort(); }
    // The opposite sense of Aborted: true means go on, which is also the answer when there is no
    // monitor. The function captures the monitor pointer rather than this object, and must not be
    // called after the monitor is gone.
    std::function<bool()> KeepGoing() const
    {
        CProgressMonitor* monitor = m_monitor;
        return [monitor] { return !monitor || !monitor->CheckForAbort(); };
    }

private:
    CGeometryUIManager* m_ui;
    CProgressMonitor* m_monitor = nullptr;
    bool m_owned = false;
    double m_done = 0;
    double m_step = 0;
};

} // namespace

// An undo or redo that arrives while a GUI operation is running ends the document's drawing mode;
// a command run for the first time passes through untouched.
void CSolidraDataManager::OnUndoRedo(TarvexCommand* command)
{
    if (!command || !(command->IsUndo() || command->IsRedo()))
        return;
    ISolidraGUIServices* gui = m_hub->GetGUIServices();
    if (gui && gui->IsInGUIOperation(true))
        NotifyUndoRedoDuringGUIOperation();
}

void CSolidraDataManager::NotifyUndoRedoDuringGUIOperation()
{
    ISolidra* editor = m_hub->GetDesignContext();
    if (ISolidraDoc* doc = editor ? editor->GetDoc() : nullptr)
        doc->EndDrawingMode(true, false);
}

// The flag is cleared first, so that the UI update InvalidateUIData may start already runs outside
// the command step.
void CSolidraDataManager::EndCommandStep()
{
    m_inCommandUpdate = false;
    InvalidateUIData();
}

// The data is marked before any update is tried, so the mark stands when there is no view to
// update. The drawing sort is requested in either case.
void CSolidraDataManager::InvalidateUIData()
{
    m_UIDataOutOfDate = true;
    IEditor* editor = m_hub->GetEditor();
    TAV_ASSERT_TEXT(editor, "editor");
    ISolidraGUIServices* gui = m_hub->GetGUIServices();
    // Headless (no view) the next picking probe rebuilds the data.
    if (CEditor3D* editor3D = Editor3D(); editor3D && editor3D->DoesEditorHaveAnyView())
        UpdateUI(false);
    if (gui)
        gui->RequestDrawingSort();
}

// ---- parts ----

bool CSolidraDataManager::ChangeParts(const std::vector<int>& partIDs, bool comingIn, bool refreshCS,
                                      bool refreshEventsFilter)
{
    // False tells ApplyCommandInfo that no part changed. Any list with entries gives true in the
    // end, even if no drawing was made or removed.
    if (partIDs.empty())
        return false;
    HandlerProgress progress(m_hub->GetUIManager(), refreshEventsFilter, comingIn ? kBuildMessage : kClearMessage);
    progress.Restart(partIDs.size());
    // The loop only collects; linking and unlinking follow once it is done, when the last item is
    // known. made owns its drawings until they are handed over, while gone borrows drawings the
    // manager still holds.
    std::vector<std::unique_ptr<CSolidraDrawing>> made;
    std::vector<CSolidraDrawing*> gone;
    for (int id : partIDs) {
        if (!comingIn) {
            // A part that leaves the model leaves the selection, and its
            // server goes with its drawing: one of each per part of the model.
            std::erase(m_SelectedParts, id);
            RemovePartProperty(id);
            // The search in gone keeps a part listed twice from entering its drawing twice; the
            // second removal would be given a pointer to a drawing already removed.
            if (CSolidraDrawing* drawing = FindDrawing(id); drawing && std::find(gone.begin(), gone.end(), drawing) == gone.end())
                gone.push_back(drawing);
            continue;
        }
        // A record may list a part twice; it gets one drawing.
        auto* part = dynamic_cast<CPart*>(m_hub->GetPart(id));
        // FindDrawing does not see drawings that still wait in made, hence the second test: for
        // ids {7, 7} the first pass puts a drawing in made and the second finds it there.
        if (!part || FindDrawing(id) ||
            std::any_of(made.begin(), made.end(), [&](const auto& d) { return d->GetPartIDDirect() == id; }))
            continue;
        RegisterHistory(*part, true, true, nullptr);
        auto drawing = std::make_unique<CSolidraDrawing>(id, m_hub, part);
        if (refreshCS)
            drawing->RefreshCSSymbol();
        made.push_back(std::move(drawing));
        progress.Advance();
        // An abort ends the making but not the method: if it comes after the third of ten parts,
        // those three drawings are still linked below.
        if (progress.Aborted())
            break;
    }
    // Only the last drawing linked (and the last removed) refreshes the views.
    for (size_t i = 0; i < made.size(); ++i)
        AddPartDrawing(std::move(made[i]), i + 1 == made.size(), 1);
    if (!gone.empty()) {
        progress.Restart(gone.size(), kClearMessage);
        // This loop has no abort test, since the drawing of a part that left the model must go;
        // only the purge of the probes is handed one.
        for (size_t i = 0; i < gone.size(); ++i) {
            RemovePartDrawing(gone[i], i + 1 == gone.size());
            progress.Advance();
        }
        if (ISolidraGUIServices* gui = m_hub->GetGUIServices())
            gui->PurgeProbes(progress.KeepGoing());
    }
    // The part's selection marks follow it onto its new drawing.
    SyncPartSelectionMarks();
    if (ISolidraGUIServices* gui = m_hub->GetGUIServices())
        gui->ResetSnap();
    return true;
}

// Undoing a creation takes the parts out, while a redo brings them in just like the first run.
// OnPartsDeleted is the mirror image and asks for fresh coordinate system symbols, which
// ChangeParts heeds only for parts coming in.
bool CSolidraDataManager::OnPartsCreated(const std::vector<int>& partIDs, bool isUndo)
{
    return ChangeParts(partIDs, !isUndo, false, !isUndo);
}

bool CSolidraDataManager::OnPartsDeleted(const std::vector<int>& partIDs, bool isUndo)
{
    return ChangeParts(partIDs, isUndo, true, isUndo);
}

// Works in passes: the listeners of the old drawings are told and the probes purged first, then
// the symbols and operation servers are brought up to date, and the drawings are replaced last,
// when all that is ready.
bool CSolidraDataManager::OnPartsRebuilt(const std::vector<int>& partIDs)
{
    if (partIDs.empty())
        return false;
    HandlerProgress progress(m_hub->GetUIManager(), false, kClearMessage);
    progress.Restart(partIDs.size());
    for (int id : partIDs) {
        if (CSolidraDrawing* drawing = FindDrawing(id))
            drawing->NotifyListeners();
        progress.Advance();
    }
    ISolidraGUIServices* gui = m_hub->GetGUIServices();
    if (gui)
        gui->PurgeProbes(progress.KeepGoing());
    progress.Restart(partIDs.size(), kBuildMessage);
    std::vector<CSolidraDrawing*> rebuilt;
    for (int id : partIDs) {
        if (CSolidraDrawing* drawing = FindDrawing(id)) {
            rebuilt.push_back(drawing);
            drawing->RefreshCSSymbol();
            progress.Advance();
            if (progress.Aborted())
                break;
        }
        // The last two operations of the history may be new to the part.
        if (auto* part = dynamic_cast<CPart*>(m_hub->GetPart(id))) {
            std::vector<IGeometryOperation*> history;
            part->GetOperations(history);
            if (!history.empty())
                AddOperationProperty(history.back());
            // The size is tested first because it is unsigned: for a history of one operation,
            // size() - 2 would wrap to a huge index.
            if (history.size() >= 2)
                AddOperationProperty(history[history.size() - 2]);
        }
    }
    // Each drawing is passed as both the old and the new one, so no new object is made and the
    // pointers collected above stay good. Only the last call passes true.
    for (size_t i = 0; i < rebuilt.size(); ++i)
        ReplaceDrawing(rebuilt[i], rebuilt[i], i + 1 == rebuilt.size());
    if (gui)
        gui->ResetSnap();
    return true;
}

// True for any list with entries, even if none of the parts has a drawing. ApplyCommandInfo does
// not use this answer, so a plain edit does not count there as a change of parts.
bool CSolidraDataManager::OnPartsEdited(const std::vector<int>& partIDs)
{
    for (int id : partIDs) {
        CSolidraDrawing* drawing = FindDrawing(id);
        if (!drawing)
            continue;
        drawing->UpdateCSSymbol();
        ReplaceDrawing(drawing, drawing, true);
        // Hiding comes after the replacement, so that an invisible part ends up hidden whatever
        // the replacement did to the views.
        if (CEditor3D* editor = Editor3D(); editor && drawing->GetPart() && !drawing->GetPart()->IsVisible())
            editor->HideInAllViews(drawing);
    }
    return !partIDs.empty();
}

// One segment server is enough to reach its polyline, whose servers are then synced together.
// Operations that have no segment server yet are passed over. The search loop is left before the
// sync, which may change the very list being searched.
void CSolidraDataManager::OnOperationsEdited(const std::vector<int>& operationIDs)
{
    for (int id : operationIDs) {
        CPolylineSegmentProperty* server = nullptr;
        for (const auto& p : m_SegmentProperties)
            if (p->GetOperationID() == id) {
                server = p.get();
                break;
            }
        if (IPolylineOperation* polyline = server ? server->GetPolylineOperation() : nullptr)
            SyncSegmentProperties(polyline);
    }
}

// ---- coordinate systems, planes and points ----

void CSolidraDataManager::AddCoordinateSystems(const std::vector<int>& ids)
{
    // An id that already has a drawing gets no second one, so the call can be repeated. Planes and
    // points are handled the same way.
    for (int id : ids) {
        AddCSProperty(id);
        if (!FindCSDrawing(id))
            CreateCSDrawing(id);
    }
}

void CSolidraDataManager::RemoveCoordinateSystems(const std::vector<int>& ids)
{
    CGeometryManager* manager = m_hub->GetGeometryManager();
    for (int id : ids) {
        // The working coordinate system gives way to the global one before its drawing goes.
        if (manager && manager->GetCurrentCoordSystemID() == id)
            m_hub->SetWorkingCS(manager->GetGlobalCoordinateSystemID(), false, false);
        if (CCSDrawing* drawing = FindCSDrawing(id)) {
            HideReferenceDrawing(drawing);
            RemoveCSDrawing(drawing);
        }
        // The server is removed even if the system had no drawing.
        RemoveCSProperty(id);
    }
}

void CSolidraDataManager::AddPlanes(const std::vector<int>& ids)
{
    for (int id : ids) {
        AddPlaneProperty(id);
        if (!FindPlaneDrawing(id))
            CreatePlaneDrawing(id);
    }
}

void CSolidraDataManager::RemovePlanes(const std::vector<int>& ids)
{
    for (int id : ids) {
        if (CPlaneDrawing* drawing = FindPlaneDrawing(id)) {
            HideReferenceDrawing(drawing);
            RemovePlaneDrawing(drawing);
        }
        RemovePlaneProperty(id);
    }
}

void CSolidraDataManager::AddPoints(const std::vector<int>& ids)
{
    for (int id : ids) {
        AddPointProperty(id);
        if (!FindPointDrawing(id))
            CreatePointDrawing(id);
    }
}

void CSolidraDataManager::RemovePoints(const std::vector<int>& ids)
{
    for (int id : ids) {
        if (CPointDrawing* drawing = FindPointDrawing(id)) {
            HideReferenceDrawing(drawing);
            RemovePointDrawing(drawing);
        }
        RemovePointProperty(id);
    }
}

// Entity lists get a property server only; unlike the objects above they have no drawing to create
// here.
void CSolidraDataManager::AddEntityLists(const std::vector<int>& ids)
{
    for (int id : ids)
        AddEntityListProperty(id);
}

// The pattern of this and the next five handlers: undoing a creation removes, undoing a deletion
// adds, and a redo arrives with isUndo false and so acts like the first run.
void CSolidraDataManager::OnCoordinateSystemsCreated(const std::vector<int>& ids, bool isUndo)
{
    isUndo ? RemoveCoordinateSystems(ids) : AddCoordinateSystems(ids);
}

void CSolidraDataManager::OnCoordinateSystemsDeleted(const std::vector<int>& ids, bool isUndo)
{
    isUndo ? AddCoordinateSystems(ids) : RemoveCoordinateSystems(ids);
}

void CSolidraDataManager::OnPlanesCreated(const std::vector<int>& ids, bool isUndo)
{
    isUndo ? RemovePlanes(ids) : AddPlanes(ids);
}

void CSolidraDataManager::OnPlanesDeleted(const std::vector<int>& ids, bool isUndo)
{
    isUndo ? AddPlanes(ids) : RemovePlanes(ids);
}

void CSolidraDataManager::OnPointsCreated(const std::vector<int>& ids, bool isUndo)
{
    isUndo ? RemovePoints(ids) : AddPoints(ids);
}

void CSolidraDataManager::OnPointsDeleted(const std::vector<int>& ids, bool isUndo)
{
    isUndo ? AddPoints(ids) : RemovePoints(ids);
}

void CSolidraDataManager::OnCoordinateSystemsEdited(const std::vector<int>& ids)
{
    for (int id : ids)
        if (CCSDrawing* drawing = FindCSDrawing(id)) {
            drawing->RefreshName();
            ReplaceDrawing(drawing, drawing, true);
        }
    // The parts' symbols stand in their coordinate systems.
    if (ids.empty())
        return;
    // Every part drawing is updated, as nothing here tells which parts stand in an edited system.
    // The return above spares commands that edit no coordinate system this walk.
    for (const auto& drawing : m_PartDrawings)
        drawing->UpdateCSSymbol();
}

void CSolidraDataManager::OnPlanesEdited(const std::vector<int>& ids)
{
    for (int id : ids)
        if (CPlaneDrawing* drawing = FindPlaneDrawing(id)) {
            // Marked before the replacement, so that the drawing already counts as out of date
            // when it is put back.
            drawing->MarkDirty();
            ReplaceDrawing(drawing, drawing, true);
        }
}

void CSolidraDataManager::OnPointsEdited(const std::vector<int>& ids)
{
    for (int id : ids)
        if (CPointDrawing* drawing = FindPointDrawing(id))
            ReplaceDrawing(drawing, drawing, true);
}

// ---- a command's record ----

bool CSolidraDataManager::ApplyCommandInfo(const CGeometryTarvexCommandInfo* info, TarvexCommand* command)
{
    // True is the answer only when no part was created, deleted or rebuilt. A missing record or
    // command also gives false, with nothing changed.
    if (!info || !command)
        return false;
    // Lives until the function returns and so spans all the steps below, several of which can
    // alter the selection.
    const SelectionChange change(*this);
    // One buffer serves all the getters below, so each of them has to replace its contents; ids
    // left over from the planes would otherwise reach the handler of the points.
    std::vector<int> ids;
    bool partsChanged = OnPartsDeleted(info->GetDeletedElements(), command->IsUndo());
    info->GetDeletedPlaneIDs(ids);
    OnPlanesDeleted(ids, command->IsUndo());
    info->GetDeletedPointIDs(ids);
    OnPointsDeleted(ids, command->IsUndo());
    info->GetDeletedCoordinateSystemIDs(ids);
    OnCoordinateSystemsDeleted(ids, command->IsUndo());
    // The call stands on the left of || on purpose: the other way round, a deletion that had
    // already set partsChanged would keep the creation handler from running at all.
    partsChanged = OnPartsCreated(info->GetNewElements(), command->IsUndo()) || partsChanged;
    if (command->IsUndo())
        RemoveOperationProperties(info->GetNewOperationIDs());
    else
        AddOperationProperties(info->GetNewOperationIDs());
    if (command->IsUndo())
        AddOperationProperties(info->GetDeletedOperationIDs());
    else
        RemoveOperationProperties(info->GetDeletedOperationIDs());
    info->GetNewCoordinateSystemIDs(ids);
    OnCoordinateSystemsCreated(ids, command->IsUndo());
    info->GetNewPlaneIDs(ids);
    OnPlanesCreated(ids, command->IsUndo());
    info->GetNewPointIDs(ids);
    OnPointsCreated(ids, command->IsUndo());
    // Entity lists made by any command (or brought back by an undo) get their server.
    if (!command->IsUndo()) {
        info->GetNewObjectListIDs(ids);
        AddEntityLists(ids);
        info->GetNewFaceListIDs(ids);
        AddEntityLists(ids);
    } else {
        info->GetDeletedObjectListIDs(ids);
        AddEntityLists(ids);
        info->GetDeletedFaceListIDs(ids);
        AddEntityLists(ids);
    }
    if (info->GetSubType() & kRebuiltSubType)
        partsChanged = OnPartsRebuilt(info->GetEditedElements()) || partsChanged;
    else
        OnPartsEdited(info->GetEditedElements());
    OnOperationsEdited(info->GetChangedOperationIDs());
    info->GetChangedCoordinateSystemIDs(ids);
    OnCoordinateSystemsEdited(ids);
    info->GetChangedPlaneIDs(ids);
    OnPlanesEdited(ids);
    info->GetChangedPointIDs(ids);
    OnPointsEdited(ids);
    // Only the mark is set here; the update itself is started by InvalidateUIData, which
    // EndCommandStep calls.
    m_UIDataOutOfDate = true;
    return !partsChanged;
}
