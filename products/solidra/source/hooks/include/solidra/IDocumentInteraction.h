#pragma once
// IDocumentInteraction: what the document's commands, the views and the
// editor-mode policies read and change of a design's interactive state, in
// one place: the running GUI operation and its drawing mode, the selection
// type, the movement state and the polyline controls of a running polyline,
// and the command builders that run a command on the selection. The
// document answers it (CDocumentInteraction, over the design's GUI manager).
#include <vector>

#include "halvane/AString.h"

class IDocumentInteraction {
public:
    virtual ~IDocumentInteraction() = default;

    // ---- GUI operations ----
    virtual bool IsInGUIOperation(bool checkActiveView) const = 0;
    virtual int GetDrawMode() const = 0;
    // A creating operation of the drawing mode (box 1, cylinder 2, ...).
    virtual void StartDrawOperation(int mode) = 0;
    // Any other operation of the mode; whether it started.
    virtual bool StartSelectionOperation(int mode) = 0;
    virtual void EndGUIOperation(bool cancelled, bool hideMeasureDialog) = 0;
    // The mouse enters points (true) or the command's dialog takes them.
    virtual bool IsMousePointEntry() const = 0;
    // The entry mode changed while an operation runs: the operations of the
    // views start again in the new mode (with dialog entry they take the
    // command data of the operation-in-dialog mode).
    virtual void OnEntryModeChanged(bool mouse) = 0;

    // A point typed in the coordinate bar (entry kind 0 Cartesian, 1
    // cylindrical, 2 spherical; working coordinates) goes to the running
    // operation, finishing its step with `finish`.
    virtual void ApplyTypedPosition(int kind, const double values[3], bool finish) = 0;
    // The current position goes to the active view's operation again.
    virtual void RepeatCurrentPosition() = 0;
    // The lines of the measure results.
    virtual void GetMeasureResults(std::vector<AString>& lines) = 0;

    // ---- the polyline that is being drawn ----
    virtual void SetPolylineSegmentType(int type) = 0;
    virtual void FinishPolyline() = 0;
    virtual void ClosePolyline() = 0;
    virtual bool CanClosePolyline() const = 0;
    virtual void UndoPolylineSegment() = 0;
    virtual void RedoPolylineSegment() = 0;
    virtual bool CanUndoPolylineSegment() const = 0;
    virtual bool CanRedoPolylineSegment() const = 0;

    // ---- selection type: 1 object, 2 face, 4 edge, 8 vertex, OR-ed in multi mode ----
    virtual short GetSelectionType() const = 0;
    virtual short GetMultiSelectionTypes() const = 0;
    virtual bool IsSingleSelectionType() const = 0;
    // One type at a time.
    virtual void SetSingleSelectionType(short type) = 0;
    // Multi mode: the current type becomes the mask.
    virtual void SetMultiSelectionMode() = 0;
    // Stores the mask; in multi mode the current type follows it.
    virtual void SetMultiSelectionTypes(short mask) = 0;

    // ---- movement state 0 to 9 ----
    virtual int GetMoveMode() const = 0;
    virtual void SetMoveMode(int state) = 0;

    // ---- commands built from the selection ----
    // Builds and runs the named command (for instance "CUniteCmdEd") on
    // the current selection; whether it ran.
    virtual bool RunSelectionCommand(int commandID, const char* command) = 0;
    // A command whose work is not here yet; reports so.
    virtual void ReportNotAvailable(int commandID) = 0;
};
