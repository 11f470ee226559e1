#pragma once
// The state the round primitives (circle, cylinder, cone, sphere, torus)
// share: the centre and the first radius point as clicked or typed (their
// coordinate Values as entered and their working points) and the radius
// taken from them. CRoundShapeGUIOperation carries it beside the staged
// points and copies it into clones.
#include "halvane/Geometry3D.h"
#include "halvane/Value.h"
#include "solidra/GUIOperation.h"
#include "solidra/SnapMode.h"

struct CRoundShapePoints {
    Value xCenter, yCenter, zCenter;
    Value xRadiusPoint, yRadiusPoint, zRadiusPoint;
    Value radius;
    CPos3D centerPoint{0, 0, 0}, radiusPoint{0, 0, 0};
    // The entry records of the two points (their form decides how a radius is measured).
    CSnapPosition centerPosition, radiusPosition;

    // Every Value becomes `zero` (a length of 0 in the model's unit).
    void Reset(const Value& zero)
    {
        xCenter = yCenter = zCenter = zero;
        xRadiusPoint = yRadiusPoint = zRadiusPoint = zero;
        radius = zero;
    }
    void TakeCentre(const CSnappedStatusData& status, const CPos3D& p)
    {
        status.GetPosition().GetValues1(xCenter, yCenter, zCenter);
        centerPoint = p;
        centerPosition = status.GetPosition();
    }
    void TakeRadiusPoint(const CSnappedStatusData& status, const CPos3D& p)
    {
        status.GetPosition().GetValues1(xRadiusPoint, yRadiusPoint, zRadiusPoint);
        radiusPoint = p;
        radiusPosition = status.GetPosition();
    }
};

template <int N>
class CRoundShapeGUIOperation : public CStagedGUIOperation<N> {
public:
    explicit CRoundShapeGUIOperation(CGUIOperationView* view) : CStagedGUIOperation<N>(view)
    {
        m_round.Reset(this->LengthToValue(0));
    }

protected:
    // The staged points and the round state into a clone.
    void CopyRoundStateTo(CRoundShapeGUIOperation& clone) const
    {
        this->CopyStagesTo(clone);
        clone.m_round = m_round;
    }
    // No point taken any more; the prompt of the first one.
    void RestartStages(int firstPrompt)
    {
        this->m_numEntered = 0;
        this->m_stage = 0;
        this->ShowPrompt(firstPrompt);
    }

    CRoundShapePoints m_round;
};
