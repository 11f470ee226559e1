#pragma once
// The regular polygon (drawing mode 32) and the regular polyhedron (mode
// 33, a prism on a regular polygon). They take their points as the circle
// (centre, first vertex) and the cylinder (base centre, first vertex,
// height) do; the number of sides comes from the mode's dialog, which the
// document shows once the points are in. The dialog's record re-initialises
// the preview when its side count changes, and its finish commits.
#include <memory>

#include "solidra/CircleGUIOperation.h"
#include "solidra/CylGUIOperation.h"
#include "solidra/PrimitiveCommands.h"

class CRegularPolygonGUIOperation : public CCircleGUIOperation {
public:
    explicit CRegularPolygonGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    void ShowPendingDialog() override;
    bool IsDialogPending() const override { return m_dialogPending; }
    bool IsComplete() const override { return false; }
    bool IsFinished() const override { return m_numEntered >= 2; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool CanInitFromData(const CGeometryData& data) const override;

    bool AreSidesKnown() const { return m_sidesKnown; }
    const CRightPolygonData& GetRecord() const { return *m_record; }

private:
    bool m_sidesKnown = false;
    bool m_dialogPending = true;
    std::unique_ptr<CRightPolygonData> m_record;
};

class CPolyhedronGUIOperation : public CCylGUIOperation {
public:
    explicit CPolyhedronGUIOperation(CGUIOperationView* view);

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    void Restart() override;
    void ShowPendingDialog() override;
    bool IsDialogPending() const override { return m_dialogPending; }
    bool IsComplete() const override { return false; }
    bool IsFinished() const override { return m_numEntered >= 3; }
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
    bool CanInitFromData(const CGeometryData& data) const override;

    bool AreSidesKnown() const { return m_sidesKnown; }
    const CPolyhedronData& GetRecord() const { return *m_record; }

private:
    bool m_sidesKnown = false;
    bool m_dialogPending = true;
    std::unique_ptr<CPolyhedronData> m_record;
};
