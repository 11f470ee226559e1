#pragma once
// CHelixGUIOperation: the helix (drawing mode 6) and the spiral (mode 11).
// Two points give the axis (start and direction); then the mode's dialog
// opens and edits the pitch, turns, hand and radius change. While the
// dialog's record is valid, the path each selected profile would take is
// drawn in the view; the dialog's finish sweeps the profiles (one
// CHelixCmdEd). The record is validated before any path is drawn, also for
// a record whose points were typed in the dialog.
//
// A profile's path starts at its reference point (the middle of a wire's
// end vertices, the point its first face reports for other bodies) and
// winds about the axis, 36 segments a turn.
#include <memory>
#include <vector>

#include "solidra/HelixCommands.h"
#include "solidra/VectorGUIOperation.h"

class CHelixGUIOperation : public CVectorGUIOperation {
public:
    CHelixGUIOperation(CGUIOperationView* view, bool spiral);
    ~CHelixGUIOperation() override;

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    // The paths' extent in global coordinates (answered false: not to be
    // mapped from working coordinates); empty without a valid preview.
    bool GetBoundingBox(CBox3D& box) const override;
    void ShowPendingDialog() override;
    bool IsDialogPending() const override { return m_dialogPending; }
    bool AffectsParts() const override { return true; }
    int GetOpTableRow() const override { return m_isSpiral ? 14 : 5; }
    bool IsComplete() const override { return false; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool report) override;
    bool CanInitFromData(const CGeometryData& data) const override;
    bool IsFinished() const override { return GetNumEntered() >= 2; }
    void DrawExtra(vgl_DrawFun& fun) override;

    // The names of the selected parts a helix can sweep: not the region
    // part, with a body; in selection order.
    static std::vector<AString> GetProfileNames(CSolidraManager* hub);

    bool IsSpiral() const { return m_isSpiral; }
    bool IsPreviewValid() const { return m_previewValid; }
    const CHelixData& GetRecord() const { return *m_helixData; }

    // The path of one profile about the axis, in global coordinates.
    struct Path {
        CPos3D start;       // the profile's reference point
        CPos3D axisPoint;   // its foot on the axis
        CVec3D axis;        // unit axis direction
        CVec3D radial;      // unit direction from the axis towards the start
        double radius = 0;  // of the start
    };
    // The paths of the selected profiles (skipped ones left out); none for
    // an axis without length.
    std::vector<Path> GetPaths() const;
    // The n + 1 points of a path with the record's pitch, turns, radius
    // change and hand; none for no turns.
    std::vector<CPos3D> GetPathPoints(const Path& path) const;

private:
    std::unique_ptr<CHelixData> m_helixData;
    bool m_previewValid = false;
    bool m_dialogPending = true;
    bool m_isSpiral;
};
