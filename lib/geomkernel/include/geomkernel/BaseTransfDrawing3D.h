#pragma once
// CBaseTransfDrawing3D: the base of drawings whose object may be moved by a
// transform that the view supplies: the transform is pushed around the
// drawing's own drawing and applied to its bounding boxes.
//
// The view and render contexts are reached through two small interfaces: the
// view context says whether object transforms are in force for the design
// (its option 52002) and gives the transform of an object; the render
// context pushes and pops a model transform around a drawing.
#include "halvane/Geometry3D.h"

class IDrawingViewContext {
public:
    virtual ~IDrawingViewContext() = default;
    // Whether the design has object transforms switched on.
    virtual bool AreObjectTransformsOn() const = 0;
    // The transform of an object; false when the view has none for it.
    virtual bool GetObjectTransform(int objectID, CTransf3D& transform) const = 0;
};

class IDrawingRenderContext {
public:
    virtual ~IDrawingRenderContext() = default;
    // Pushes the transform stack and loads the 4x4 matrix (row-major).
    virtual void PushTransform(const double matrix[16]) = 0;
    virtual void PopTransform() = 0;
};

class CBaseTransfDrawing3D {
public:
    virtual ~CBaseTransfDrawing3D() = default;

    // Draws inside the object's transform when one is in force.
    virtual bool Draw(IDrawingRenderContext* render, IDrawingViewContext* view, int flags);
    // The drawing's own box; the base has none.
    virtual bool GetBoundingBox(double low[3], double high[3]) { return false; }
    virtual bool GetSelectionBoundingBox(double low[3], double high[3]) { return GetBoundingBox(low, high); }
    bool GetGlobalBoundingBox(double low[3], double high[3], IDrawingViewContext* view);
    bool GetGlobalSelectionBoundingBox(double low[3], double high[3], IDrawingViewContext* view);

    virtual bool DrawInObjectSpace(IDrawingRenderContext* render, IDrawingViewContext* view, int flags) = 0;
    // The object the drawing shows, id::invalidID for none.
    virtual int GetObjectID() = 0;
    // Replaces the box by the axis-aligned box of its eight transformed corners.
    virtual void TransformBoundingBox(double low[3], double high[3], IDrawingViewContext* view);

protected:
    bool FindTransform(IDrawingViewContext* view, CTransf3D& transform);
};

// The axis-aligned box around the images of the box's eight corners.
void TransformBoxCorners(const CTransf3D& transform, double low[3], double high[3]);
