#pragma once
// CDocumentInteraction: the document's answer to IDocumentInteraction (the
// design's interactive state as its commands see it), from the design's GUI
// manager: the running operation and its drawing mode, the selection type
// and the movement state are the GUI manager's. Operations start and end
// through the document (one path: it ends a running operation, shows the
// coordinate bar and sets the mode). Commands built from the selection run through the selection
// command builder and the data manager's edit commands. What it cannot
// reach (no design, no document, a command not built here) reports that the
// command is not available (the hub's command-not-run message), so that no
// command does nothing. Without a design the selection type is kept here.
#include <functional>
#include <memory>
#include <vector>

#include "halvane/AString.h"
#include "solidra/IDocumentInteraction.h"

class CMeasureData;
class CPolylineGUIOperation;
class CSolidraDoc;
class CSolidraGUIManager;
class CSolidraManager;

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
