#pragma once
// What the document's commands read and change of a design's interactive
// state, in one place: the running GUI operation and its drawing mode, the
// selection type, the movement state and the polyline controls of a running
// polyline, and the command builders that run a command on the selection.
//
// CDocumentInteraction answers from the design's GUI manager: the running
// operation and its drawing mode, the selection type and the movement state
// are the GUI manager's. Operations start and end through the document (one
// path: it ends a running operation, shows the coordinate bar and sets the
// mode). Commands built from the selection run through the selection
// command builder and the data manager's edit commands. What it cannot
// reach (no design, no document, a command not built here) reports that the
// command is not available (the hub's command-not-run message), so that no
// command does nothing. Without a design the selection type is kept here.
#include <functional>
#include <memory>
#include <vector>

#include "halvane/AString.h"

class CMeasureData;
class CPolylineGUIOperation;
class CSolidraDoc;
class CSolidraGUIManager;
class CSolidraManager;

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

class CDocumentInteraction : public IDocumentInteraction {
public:
    // The hub is asked for each time (the document is made before its editor's hub).
    // Operations start and end through `doc` (none without one).
    explicit CDocumentInteraction(std::function<CSolidraManager*()> hub, CSolidraDoc* doc = nullptr);
    ~CDocumentInteraction() override;

    bool IsInGUIOperation(bool checkActiveView) const override;
    int GetDrawMode() const override;
    void StartDrawOperation(int mode) override;
    bool StartSelectionOperation(int mode) override;
    void EndGUIOperation(bool cancelled, bool hideMeasureDialog) override;
    bool IsMousePointEntry() const override;
    // Every running operation restarts.
    void OnEntryModeChanged(bool mouse) override;

    // Working cartesian values (the form the window's coordinate bar gives)
    // become every view's current position; with `finish` the running
    // operation takes the point. Other forms are not applied.
    void ApplyTypedPosition(int kind, const double values[3], bool finish) override;
    // The active view's operation takes the current position as a move, and
    // the reference point goes there.
    void RepeatCurrentPosition() override;
    void GetMeasureResults(std::vector<AString>& lines) override;

    // The polyline operation of every view (finishing ends the mode for all).
    void SetPolylineSegmentType(int type) override;
    void FinishPolyline() override;
    void ClosePolyline() override;
    bool CanClosePolyline() const override;
    void UndoPolylineSegment() override;
    void RedoPolylineSegment() override;
    bool CanUndoPolylineSegment() const override;
    bool CanRedoPolylineSegment() const override;

    short GetSelectionType() const override;
    short GetMultiSelectionTypes() const override;
    bool IsSingleSelectionType() const override;
    void SetSingleSelectionType(short type) override;
    void SetMultiSelectionMode() override;
    void SetMultiSelectionTypes(short mask) override;

    int GetMoveMode() const override;
    void SetMoveMode(int state) override;

    // "CUniteCmdEd", "CIntersectCmdEd" (the selection command builder),
    // "CDeleteCmdEd" and "CDeleteLastOperationCmdEd" (the data manager's
    // edit commands); the others are not available.
    bool RunSelectionCommand(int commandID, const char* command) override;
    void ReportNotAvailable(int commandID) override;
    int GetNotAvailableCount() const { return m_notAvailable; }

private:
    CSolidraManager* Hub() const { return m_hub ? m_hub() : nullptr; }
    CSolidraGUIManager* GUI() const;
    // The active view's polyline operation, or null.
    const CPolylineGUIOperation* ActivePolyline() const;

    std::function<CSolidraManager*()> m_hub;
    CSolidraDoc* m_doc;
    // Only without a design.
    short m_selectionType = 1;
    short m_multiTypes = 15;
    bool m_single = true;
    int m_notAvailable = 0;
    std::unique_ptr<CMeasureData> m_measureData;
};
