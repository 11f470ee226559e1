#pragma once
// CoordinateSystemTransformScope: draws what follows, for as long as it
// lives, with the transform the view's object-transformation context gives
// the part (a solution's motion of the part, say), so that a part, its
// selection and its highlight show where the view shows the part. With no
// such context, or none for the part, it does nothing.
#include "halvane/Geometry3D.h"

class ILumentaContext;
class IDraw3DDevice;
class vgl_DrawFun;

// The transform with which the view of `context` shows the part, model to
// view coordinates; false when it shows the part where the model has it.
bool GetViewObjectTransform(ILumentaContext* context, int partID, CTransf3D& transform);
// Moves the box (minimum and maximum corner) by that transform: the box of
// its eight corners moved; nothing without a transform.
void TransformBoxInView(ILumentaContext* context, int partID, double low[3], double high[3]);

class CoordinateSystemTransformScope {
public:
    CoordinateSystemTransformScope(IDraw3DDevice* device, ILumentaContext* context, int partID);
    ~CoordinateSystemTransformScope();
    CoordinateSystemTransformScope(const CoordinateSystemTransformScope&) = delete;
    CoordinateSystemTransformScope& operator=(const CoordinateSystemTransformScope&) = delete;

    bool IsTransformed() const { return m_pushed != nullptr; }

private:
    vgl_DrawFun* m_pushed = nullptr;
};
