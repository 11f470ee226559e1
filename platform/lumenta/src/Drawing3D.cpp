#include "lumenta/Drawing3D.h"

bool DrawDrawings3D(IDraw3DDevice* device, ILumentaContext* context, const std::vector<INamedDrawing3D*>& drawings)
{
    bool all = true;
    for (int pass = 0; pass < 2; ++pass)
        for (INamedDrawing3D* drawing : drawings)
            if (drawing && drawing->IsVisible())
                all = drawing->Draw(device, context, pass) && all;
    return all;
}
