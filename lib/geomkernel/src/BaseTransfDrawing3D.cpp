#include "geomkernel/BaseTransfDrawing3D.h"

#include <algorithm>

#include "halvane/Ids.h"

void TransformBoxCorners(const CTransf3D& transform, double low[3], double high[3])
{
    double newLow[3], newHigh[3];
    for (int corner = 0; corner < 8; ++corner) {
        const CPos3D p(corner & 1 ? high[0] : low[0], corner & 2 ? high[1] : low[1], corner & 4 ? high[2] : low[2]);
        const CPos3D image = transform.Transform(p);
        for (int i = 0; i < 3; ++i) {
            newLow[i] = corner == 0 ? image[i] : std::min(newLow[i], image[i]);
            newHigh[i] = corner == 0 ? image[i] : std::max(newHigh[i], image[i]);
        }
    }
    for (int i = 0; i < 3; ++i) {
        low[i] = newLow[i];
        high[i] = newHigh[i];
    }
}

bool CBaseTransfDrawing3D::FindTransform(IDrawingViewContext* view, CTransf3D& transform)
{
    return view && view->AreObjectTransformsOn() && view->GetObjectTransform(GetObjectID(), transform);
}

bool CBaseTransfDrawing3D::Draw(IDrawingRenderContext* render, IDrawingViewContext* view, int flags)
{
    CTransf3D transform;
    const bool pushed = render && GetObjectID() != id::invalidID && FindTransform(view, transform);
    if (pushed) {
        double matrix[16];
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                matrix[r * 4 + c] = transform(r, c);
        render->PushTransform(matrix);
    }
    struct PopOnExit {
        IDrawingRenderContext* render;
        bool active;
        ~PopOnExit()
        {
            if (active)
                render->PopTransform();
        }
    } pop{render, pushed};
    return DrawInObjectSpace(render, view, flags);
}

void CBaseTransfDrawing3D::TransformBoundingBox(double low[3], double high[3], IDrawingViewContext* view)
{
    CTransf3D transform;
    if (FindTransform(view, transform))
        TransformBoxCorners(transform, low, high);
}

bool CBaseTransfDrawing3D::GetGlobalBoundingBox(double low[3], double high[3], IDrawingViewContext* view)
{
    const bool result = GetBoundingBox(low, high);
    TransformBoundingBox(low, high, view);
    return result;
}

bool CBaseTransfDrawing3D::GetGlobalSelectionBoundingBox(double low[3], double high[3], IDrawingViewContext* view)
{
    const bool result = GetSelectionBoundingBox(low, high);
    TransformBoundingBox(low, high, view);
    return result;
}
