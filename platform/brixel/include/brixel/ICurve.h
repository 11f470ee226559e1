#pragma once
// A curve made by the kernel factory (line, arc, circle, ellipse, spline).
// The caller owns it and gives it back with Release (or the factory's
// ReleaseCurve). Positions are in model units; directions are unit vectors
// in the curve's running direction.
#include <vector>

#include "brixel/BrixelApi.h"
#include "halvane/Geometry3D.h"

class BRIXEL_INTERFACE ICurve {
public:
    virtual ~ICurve() = default;

    virtual CPos3D GetStartPoint() const = 0;
    virtual CPos3D GetEndPoint() const = 0;
    // The point at the middle of the curve's parameter range.
    virtual CPos3D GetMiddlePoint() const = 0;
    virtual CVec3D GetStartTangent() const = 0;
    virtual CVec3D GetEndTangent() const = 0;
    virtual bool IsClosed() const = 0;
    virtual double GetLength() const = 0;
    // Replaces the curve by n straight pieces (chords) between n + 1 points
    // evenly spaced in its parameter range, appended to `pieces` as new
    // curves; false (nothing appended) when n < 1.
    virtual bool SplitIntoSegments(std::vector<ICurve*>& pieces, int n) const = 0;
    virtual void Release() = 0;

protected:
    ICurve() = default;
};
