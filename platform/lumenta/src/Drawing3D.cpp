#include "lumenta/Drawing3D.h"

// Out of line, so that the interfaces' type information is made once.
IDrawing3D::~IDrawing3D() = default;
INamedDrawing3D::~INamedDrawing3D() = default;
CModelDrawing3D::~CModelDrawing3D() = default;

bool DrawDrawings3D(IDraw3DDevice* device, ILumentaContext* context, const std::vector<INamedDrawing3D*>& drawings)
{
    bool all = true;
    for (int pass = 0; pass < 2; ++pass)
        for (INamedDrawing3D* drawing : drawings)
            if (drawing && drawing->IsVisible())
                all = drawing->Draw(device, context, pass) && all;
    return all;
}
