#pragma once
// Modelling operations on the selection along a vector drawn with two
// points: CSweepVectorGUIOperation sweeps the selected profiles along it
// (drawing mode 28, "SweepAlongVector"), CMoveFacesGUIOperation moves the
// selected faces by it (mode 31, "MoveFaces") and CProjectGUIOperation
// imprints the selected tools on the selected blank along its direction
// (mode 39, "ImprintProjection").
//
// The sweep and the projection ask the document for their dialog once the
// vector is drawn; the dialog's record comes back through InitFromData
// (with mouse entry the drawn vector and the selection replace the
// record's; the sweep's draft values and the projection's distance are the
// dialog's) and its finish commits. Moving faces commits as soon as the
// vector is complete. A record from the dialog in dialog entry sets the
// vector from the origin.
#include <memory>

#include "solidra/FaceEdgeMoveCommands.h"
#include "solidra/ProjectCommand.h"
#include "solidra/SweepCommands.h"
#include "solidra/VectorGUIOperation.h"

class CSweepVectorGUIOperation : public CVectorGUIOperation {
public:
    explicit CSweepVectorGUIOperation(CGUIOperationView* view);

    // The points are not copied: a clone draws its vector again.
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void ShowPendingDialog() override;
    bool IsDialogPending() const override { return m_dialogPending; }
    int GetOpTableRow() const override { return 31; }
    bool IsComplete() const override { return false; }
    bool IsFinished() const override { return GetNumEntered() >= 2; }
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool Commit() override;

    const CSweepVectorData& GetRecord() const { return *m_record; }

private:
    std::unique_ptr<CSweepVectorData> m_record;
    bool m_dialogPending = true;
};

class CMoveFacesGUIOperation : public CVectorGUIOperation {
public:
    explicit CMoveFacesGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    int GetOpTableRow() const override { return 41; }
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    // One MoveFaces of the selected faces by end minus start; false, and
    // nothing runs, when no selected face belongs to a part.
    bool Commit() override;

    // The record takes the parts that own the selected faces (each once, in
    // the faces' order) and every face with its part, moved by a vector;
    // false when no selected face belongs to a part.
    static bool SelectFaces(CMoveFacesData& record, CSolidraManager* hub);
};

class CProjectGUIOperation : public CVectorGUIOperation {
public:
    explicit CProjectGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void ShowPendingDialog() override;
    bool IsDialogPending() const override { return m_dialogPending; }
    int GetOpTableRow() const override { return 29; }
    bool IsComplete() const override { return false; }
    bool IsFinished() const override { return GetNumEntered() >= 2; }
    // Only a projection record (else the assertion "data" and false).
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    // With mouse entry: false while the record agrees with the own one.
    bool CanInitFromData(const CGeometryData& data) const override;
    bool Commit() override;

    const CProjectData& GetRecord() const { return *m_record; }

private:
    std::unique_ptr<CProjectData> m_record;
    bool m_dialogPending = true;
};
