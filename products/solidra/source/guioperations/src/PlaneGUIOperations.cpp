/*
 * Turns a two-point vector into either a model plane or a clip plane, and previews it as a
 * rectangle around the start point. Both operations share the base's point entry and preview and
 * differ in Commit: the model plane is validated and run as a hub command, while the clip plane
 * goes straight to the view's clip plane manager.
 */
#include "solidra/PlaneGUIOperations.h"

#include <cmath>

#include "solidra/ClipPlane3DDefinition.h"
#include "solidra/GUIOperationView.h"
#include "solidra/ISolidra.h"
#include "solidra/ISolidraDoc.h"
#include "solidra/ReferenceCommands.h"
#include "solidra/SolidraClipPlaneManager.h"
#include "solidra/SolidraManager.h"

CPlaneSquareGUIOperation::CPlaneSquareGUIOperation(CGUIOperationView* view) : CVectorGUIOperation(view)
{
    ShowStepPrompt();
}

void CPlaneSquareGUIOperation::DrawPreview(vgl_DrawFun& fun)
{
    const CPos3D base = GetFloatingStartPoint();
    const CVec3D v = GetFloatingEndPoint() - base;
    const double length = v.Length();
    // Points this close give no usable normal, and the division below would blow up.
    if (length < GetModelingTolerance())
        return;
    const CVec3D n = v / length;
    // The first in-plane axis: across the normal's smallest component.
    const double ax = std::abs(n.x()), ay = std::abs(n.y()), az = std::abs(n.z());
    // The axis with the smallest component cannot be parallel to the unit normal, so the cross
    // product is not zero. For n = (0,0,1) this picks X, giving u = (0,-1,0) and w = (1,0,0).
    const CVec3D across = ax <= ay && ax <= az ? CVec3D(1, 0, 0) : ay <= az ? CVec3D(0, 1, 0) : CVec3D(0, 0, 1);
    CVec3D u = across.Cross(n);
    u = u / u.Length();
    const CVec3D w = n.Cross(u);
    double dX = 1, dY = 1, dZ = 1;
    if (CGUIOperationView* view = GetView())
        view->GetGridSpacing(dX, dY, dZ);
    // Half a side is two grid spacings, so the preview measures 4 dX by 4 dY and is square when
    // the spacings agree. The spacing stays 1 without a view.
    const CVec3D halfU = u * (2 * dX), halfW = w * (2 * dY);
    const CPos3D corners[4] = {base - halfU - halfW, base + halfU - halfW, base + halfU + halfW, base - halfU + halfW};
    for (int i = 0; i < 4; ++i)
        DrawSegment(fun, corners[i], corners[(i + 1) % 4]);
}

// ---- model plane ----

std::unique_ptr<CGUIOperation> CPlaneGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CPlaneGUIOperation>(view);
    CopyStateTo(*clone);
    return clone;
}

bool CPlaneGUIOperation::Commit()
{
    CSolidraManager* hub = GetManager();
    if (!hub)
        return false;
    const CPos3D base = GetStartPoint();
    const CVec3D normal = GetEndPoint() - base;
    CPlaneData data(hub);
    data.SetBase(LengthToValue(base.x()), LengthToValue(base.y()), LengthToValue(base.z()));
    data.SetNormal(LengthToValue(normal.x()), LengthToValue(normal.y()), LengthToValue(normal.z()));
    if (!data.Validate(true))
        return false;
    // The hub reports a refusal (message 24552).
    return hub->RunCommand(new CCreatePlaneCmdEd(data, hub));
}

// ---- clip plane ----

std::unique_ptr<CGUIOperation> CClipPlaneGUIOperation::Clone(CGUIOperationView* view) const
{
    auto clone = std::make_unique<CClipPlaneGUIOperation>(view);
    CopyStateTo(*clone);
    return clone;
}

bool CClipPlaneGUIOperation::Commit()
{
    CGUIOperationView* view = GetView();
    CSolidraClipPlaneManager* clips = view ? view->GetClipPlaneManager() : nullptr;
    if (!clips)
        return false;
    const CPos3D root = GetGlobalStartPoint();
    // The normal runs from the end point back to the start: root (0,0,0) and end (0,0,5) give
    // (0,0,-1).
    CVec3D normal = root - GetGlobalEndPoint();
    normal = normal / normal.Length();
    CClipPlane3DDefinition definition;
    definition.SetPlane(root.x(), root.y(), root.z(), normal.x(), normal.y(), normal.z(), true);
    clips->AddClipPlane(definition);
    CSolidraManager* hub = GetManager();
    ISolidra* editor = hub ? hub->GetDesignContext() : nullptr;
    // The plane has been added by now, so a missing document skips the dialog refresh but not the
    // success result.
    if (ISolidraDoc* doc = editor ? editor->GetDoc() : nullptr)
        doc->RefreshClipPlaneDialog();
    return true;
}
