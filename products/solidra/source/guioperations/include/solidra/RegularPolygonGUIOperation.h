#pragma once
// The regular polygon (drawing mode 32) and the regular polyhedron (mode
// 33, a prism on a regular polygon). They take their points as the circle
// (centre, first vertex) and the cylinder (base centre, first vertex,
// height) do; the number of sides comes from the mode's dialog, which the
// document shows once the points are in. The dialog's record re-initialises
// the preview when its side count changes, and its finish commits.
//
// CSidedShapeGUIOperation is what both add to the shape they build on: the
// owned record, whether its side count is known, the dialog shown once the
// `Points` points are in, and the record filled from the points taken.
#include <memory>

#include "solidra/CircleGUIOperation.h"
#include "solidra/CylGUIOperation.h"
#include "solidra/PrimitiveCommands.h"

template <class Shape, class Data, int Points, int DialogMode>
class CSidedShapeGUIOperation : public Shape {
public:
    explicit CSidedShapeGUIOperation(CGUIOperationView* view);

    void Restart() override;
    void ShowPendingDialog() override;
    bool IsDialogPending() const override { return m_dialogPending; }
    bool IsComplete() const override { return false; }
    bool IsFinished() const override { return this->m_numEntered >= Points; }
    bool CanInitFromData(const CGeometryData& data) const override;

    bool AreSidesKnown() const { return m_sidesKnown; }
    const Data& GetRecord() const { return *m_record; }

protected:
    // The shape's state, the side flag and a copy of the record into a clone.
    void CopySidedStateTo(CSidedShapeGUIOperation& clone) const;
    // With mouse point entry: the record takes the centre and the first
    // vertex as entered, the grid plane's axis and the dialog's side count.
    // False, with the record untouched, for dialog entry.
    template <class Parameters>
    bool FillFromPointsTaken(const Parameters& given);

    bool m_sidesKnown = false;
    bool m_dialogPending = true;
    std::unique_ptr<Data> m_record;
};

class CRegularPolygonGUIOperation : public CSidedShapeGUIOperation<CCircleGUIOperation, CRightPolygonData, 2, 32> {
public:
    using CSidedShapeGUIOperation::CSidedShapeGUIOperation;

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
};

class CPolyhedronGUIOperation : public CSidedShapeGUIOperation<CCylGUIOperation, CPolyhedronData, 3, 33> {
public:
    using CSidedShapeGUIOperation::CSidedShapeGUIOperation;

    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    bool DrawRubberBand(vgl_DrawFun& fun) override;
    bool Commit() override;
    bool InitFromData(const CGeometryData& data, bool interactive) override;
};
