/*
 * Applies the transform that a view gives to a part, either to a bounding box or to what is drawn
 * while a scope object lives. The transform is looked up through the view context, and where there
 * is none both uses leave things as they are. The scope pushes the matrix when constructed and
 * pops it when destroyed, so drawing meant to move with the part has to happen within its
 * lifetime.
 */
#include "solidra/CoordinateSystemTransformScope.h"

#include "desktop/IViewContext.h"
#include "drellix/vgl_DrawFun.h"
#include "lumenta/Draw3DDevice.h"
#include "solidra/SolidraViewContext.h"

// False for a context of another kind, including null, and for a part ID of zero or less.
bool GetViewObjectTransform(ILumentaContext* context, int partID, CTransf3D& transform)
{
    const auto* view = dynamic_cast<ISolidraViewContext*>(context);
    const IObjectTransformationContext* objects = view ? view->GetObjectTransformationContext() : nullptr;
    return partID > 0 && objects && objects->GetObjectTransform(partID, transform);
}

void TransformBoxInView(ILumentaContext* context, int partID, double low[3], double high[3])
{
    CTransf3D transform;
    if (!GetViewObjectTransform(context, partID, transform))
        return;
    const CBox3D moved = CBox3D(CPos3D(low[0], low[1], low[2]), CPos3D(high[0], high[1], high[2])).Transformed(transform);
    for (int a = 0; a < 3; ++a) {
        low[a] = moved.Min()[a];
        high[a] = moved.Max()[a];
    }
}

CoordinateSystemTransformScope::CoordinateSystemTransformScope(IDraw3DDevice* device, ILumentaContext* context,
                                                               int partID)
{
    CTransf3D transform;
    vgl_DrawFun* df = device ? device->GetDrawFun() : nullptr;
    if (!df || !GetViewObjectTransform(context, partID, transform))
        return;
    // The draw function takes row vectors: the transpose, translation in row 3.
    float m[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[c][r] = float(transform(r, c));
    df->XfmPush();
    df->XfmMult(m);
    // Remembered only after the push, so the destructor pops exactly when there is something to
    // pop.
    m_pushed = df;
}

CoordinateSystemTransformScope::~CoordinateSystemTransformScope()
{
    if (m_pushed)
        m_pushed->XfmPop();
}
