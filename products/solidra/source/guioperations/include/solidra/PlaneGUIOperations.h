#pragma once
// A plane by two points clicked or typed in the view: a point on the plane
// and a point along its normal. The rubber band shows the vector and a
// square of the plane (four grid spacings wide) at the first point.
//   CPlaneGUIOperation (drawing mode 29): a model plane, by the command the
//     script's CreateCutplane runs (base and normal as entered, the normal
//     not normalised).
//   CClipPlaneGUIOperation (mode 38, the active view only): a clip plane of
//     the view through the first point (global coordinates), its normal the
//     unit vector from the second point back to the first; no command.
#include "solidra/VectorGUIOperation.h"

class CPlaneSquareGUIOperation : public CVectorGUIOperation {
public:
    explicit CPlaneSquareGUIOperation(CGUIOperationView* view);

    bool IsDialogMode() const override { return false; }
    int GetOpTableRow() const override { return 70; }
    void DrawPreview(vgl_DrawFun& fun) override;
};

class CPlaneGUIOperation : public CPlaneSquareGUIOperation {
public:
    using CPlaneSquareGUIOperation::CPlaneSquareGUIOperation;
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    bool Commit() override;
};

class CClipPlaneGUIOperation : public CPlaneSquareGUIOperation {
public:
    using CPlaneSquareGUIOperation::CPlaneSquareGUIOperation;
    std::unique_ptr<CGUIOperation> Clone(CGUIOperationView* view) const override;
    bool Commit() override;
};
