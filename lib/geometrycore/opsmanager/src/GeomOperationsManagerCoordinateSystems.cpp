// Coordinate systems made from transforms, and the axis of the current
// coordinate system that a direction follows.
#include <cmath>

#include "geomkernel/CoordinateSystemParameters.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeomOperationsManager.h"
#include "geometrycore/IGeometryCoreManager.h"
#include "geometrycore/IModelInstance.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Value.h"

namespace {
// Axis `i` of the transform's system in global coordinates, as a unit vector.
CVec3D AxisOf(const CTransf3D& transform, int i)
{
    CVec3D unit(i == 0 ? 1 : 0, i == 1 ? 1 : 0, i == 2 ? 1 : 0);
    CVec3D axis = transform.TransformVector(unit);
    const double length = axis.Length();
    return length > 0 ? axis * (1.0 / length) : axis;
}

bool Parallel(const CVec3D& a, const CVec3D& b)
{
    const double la = a.Length();
    const double lb = b.Length();
    if (!(la > 0) || !(lb > 0))
        return false;
    const CVec3D cross = (a * (1.0 / la)).Cross(b * (1.0 / lb));
    return cross.x() * cross.x() + cross.y() * cross.y() + cross.z() * cross.z() < 1e-12;
}
} // namespace

int CGeomOperationsManager::CreateRelativeCSFromTransform(const CTransf3D& transform)
{
    SetCurrentCoordinateSystem(kGlobalCSID);
    const int units = m_geomManager->GetModelUnits();
    auto length = [units](double modelValue) { return Value(Units::ConvertToSI(modelValue, units), units); };
    // The origin is the image of the local origin, the axes the images of
    // the local unit axes, all in model units.
    const CPos3D origin = transform.Transform(CPos3D(0, 0, 0));
    const CVec3D x = AxisOf(transform, 0);
    const CVec3D y = AxisOf(transform, 1);
    CRelativeCSParameters parameters(m_geomManager, units);
    const Value values[9] = {length(origin.x()), length(origin.y()), length(origin.z()),
                             length(x.x()),      length(x.y()),      length(x.z()),
                             length(y.x()),      length(y.y()),      length(y.z())};
    parameters.SetValues(values);
    auto* cs = dynamic_cast<CCoordinateSystem*>(CreateRelativeCS(parameters));
    TAV_ASSERT_TEXT(cs, "iCS");
    if (!cs)
        return id::invalidID;
    AString name;
    GetUniqueName(name, L"PurgedCS1");
    cs->SetName(name);
    return cs->GetID();
}

int CGeomOperationsManager::FindCurrentCSAxis(const CVec3D& direction, int& axis, const CVec3D* second,
                                              int* secondAxis) const
{
    TAV_ASSERT_TEXT(m_currentCS, "ics");
    IModelInstance* main = m_geomManager->GetMainInstance();
    const CTransf3D* transform = m_currentCS && main ? main->FindCSTransform(m_currentCS->GetID()) : nullptr;
    TAV_ASSERT_TEXT(transform, "transf");
    if (!transform)
        return id::invalidID;
    for (int i = 0; i < 3; ++i) {
        if (!Parallel(direction, AxisOf(*transform, i)))
            continue;
        axis = i;
        if (!second)
            return m_currentCS->GetID();
        for (int j : {(i + 1) % 3, (i + 2) % 3})
            if (Parallel(*second, AxisOf(*transform, j))) {
                if (secondAxis)
                    *secondAxis = j;
                return m_currentCS->GetID();
            }
    }
    return id::invalidID;
}
