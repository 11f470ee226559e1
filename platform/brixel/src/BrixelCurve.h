/*
 * Ties a shared geometry handle to the two parameters that bound it. All three are set in the
 * constructor and no method changes them, so another range means another object.
 */
#pragma once
// The kernel factory's curve: a 3D curve over a parameter range.
#include <Geom_Curve.hxx>

#include "brixel/ICurve.h"

namespace brixel {

class CBrixelCurve final : public ICurve {
public:
    CBrixelCurve(const Handle(Geom_Curve)& curve, double first, double last)
        : m_curve(curve), m_first(first), m_last(last)
    {
    }
    // Null for a null pointer and for another implementation of ICurve.
    static const CBrixelCurve* From(const ICurve* c) { return dynamic_cast<const CBrixelCurve*>(c); }

    const Handle(Geom_Curve)& Curve() const { return m_curve; }
    double First() const { return m_first; }
    double Last() const { return m_last; }

    CPos3D GetStartPoint() const override;
    CPos3D GetEndPoint() const override;
    CPos3D GetMiddlePoint() const override;
    CVec3D GetStartTangent() const override;
    CVec3D GetEndTangent() const override;
    bool IsClosed() const override;
    double GetLength() const override;
    bool SplitIntoSegments(std::vector<ICurve*>& pieces, int n) const override;
    // Ends the object's life, so it must have been created with new and not be used afterwards.
    void Release() override { delete this; }

private:
    CVec3D TangentAt(double u) const;
    bool Split(std::vector<ICurve*>& pieces, int n) const;

    Handle(Geom_Curve) m_curve;
    double m_first;
    double m_last;
};

} // namespace brixel
