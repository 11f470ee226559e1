// The surface mesher's questions: parts that are still plain boxes,
// rectangles or circles, and the corners of such a box.
#include <iterator>

#include "geomkernel/BoxParameters.h"
#include "geometrycore/BoxOperation.h"
#include "geometrycore/CoordinateSystem.h"
#include "geometrycore/GeometryManager.h"
#include "geometrycore/GeometryManagerInstance.h"
#include "geometrycore/LocalOperation.h"
#include "geometrycore/Part.h"
#include "geometrycore/PlaceHolderPartOperation.h"
#include "halvane/Diagnostics.h"
#include "halvane/Units.h"
#include "halvane/Variables.h"

// A part is plain when its first operation has the given type and each later one is a placeholder
// or a cover-line operation. A kBox followed by one placeholder passes, a kBox followed by any
// other operation fails, and so does an unknown part or an empty operation list.
bool CGeometryManager::IsPlainPrimitive(int partID, int operationType) const
{
    const CPart* part = m_operationsManager->FindPart(partID, false);
    if (!part || part->GetOperationList().empty())
        return false;
    const auto& operations = part->GetOperationList();
    const CGeometryDependencyObject* first = operations.front();
    TAV_ASSERT_TEXT(first, "firstOper");
    if (!first || first->GetOperationType() != operationType)
        return false;
    for (auto it = std::next(operations.begin()); it != operations.end(); ++it) {
        TAV_ASSERT_TEXT(*it, "currOper");
        if (!dynamic_cast<const CPlaceHolderPartOperation*>(*it) && !dynamic_cast<const CCoverLineOperation*>(*it))
            return false;
    }
    return true;
}

bool CGeometryManager::IsUnmodifiedBox(int partID) const
{
    return IsPlainPrimitive(partID, IGeometryOperation::kBox);
}

bool CGeometryManager::IsUnmodifiedCircle(int partID) const
{
    return IsPlainPrimitive(partID, IGeometryOperation::kCircle);
}

bool CGeometryManager::IsUnmodifiedRectangle(int partID) const
{
    return IsPlainPrimitive(partID, IGeometryOperation::kRectangle);
}

namespace {
// `plain` must come from the IsPlainPrimitive test of the same part: it ensures that the operation
// list has a first entry for front() to return. A part that is not plain gives invalidID, after
// the assert.
int PlainPrimitiveCoordinateSystemID(const CGeomOperationsManager& ops, bool plain, int partID)
{
    const CPart* part = plain ? ops.FindPart(partID, false) : nullptr;
    const ICoordinateSystem* cs = part ? part->GetOperationList().front()->GetReferenceCoordinateSystemConst() : nullptr;
    TAV_ASSERT_TEXT(cs, "0");
    return cs ? cs->GetID() : id::invalidID;
}
} // namespace

int CGeometryManager::GetBoxCoordinateSystemID(int partID) const
{
    return PlainPrimitiveCoordinateSystemID(*m_operationsManager, IsUnmodifiedBox(partID), partID);
}

int CGeometryManager::GetCircleCoordinateSystemID(int partID) const
{
    return PlainPrimitiveCoordinateSystemID(*m_operationsManager, IsUnmodifiedCircle(partID), partID);
}

int CGeometryManager::GetRectangleCoordinateSystemID(int partID) const
{
    return PlainPrimitiveCoordinateSystemID(*m_operationsManager, IsUnmodifiedRectangle(partID), partID);
}

bool CGeometryManager::GetBoxExtent(CPos3D& corner1, CPos3D& corner2, int partID,
                                    const VariableValues* variation) const
{
    // Each lookup hands its null on to the next, so a part that is no plain box, a missing
    // parameter record and a missing instance all end at the one check below, with the corners
    // untouched.
    const CPart* part = IsUnmodifiedBox(partID) ? m_operationsManager->FindPart(partID, false) : nullptr;
    const auto* box = part ? dynamic_cast<const CBoxOperation*>(part->GetOperationList().front()) : nullptr;
    const auto* params = box ? dynamic_cast<const CBoxParameters*>(box->GetParameterRecord()) : nullptr;
    TAV_ASSERT_TEXT(!box || params, "boxParams");
    const CGeometryManagerInstance* instance = params ? GetInstanceImpl(variation) : nullptr;
    TAV_ASSERT_TEXT(instance, "0");
    if (!instance)
        return false;
    // Not named again: it works through its lifetime and has to stay in scope while the parameters
    // are read, so that they are evaluated with this instance's values.
    VariableValuesContext values(instance->GetVariableValues());
    // Parameter values are in SI units and the corners in the model unit: 0.005 in a millimetre
    // model becomes 5.
    auto inModelUnits = [this](const Value& v) { return Units::ConvertFromSI(v.GetValue(), m_modelUnits.m_unit); };
    const double p[3] = {inModelUnits(params->GetXPosition()), inModelUnits(params->GetYPosition()),
                         inModelUnits(params->GetZPosition())};
    const double s[3] = {inModelUnits(params->GetXSize()), inModelUnits(params->GetYSize()),
                         inModelUnits(params->GetZSize())};
    double low[3], high[3];
    for (int axis = 0; axis < 3; ++axis) {
        // A size may be negative, so the corners are sorted on each axis. Position 5 with size -3
        // gives low 2 and high 5; size 0 gives 5 for both.
        low[axis] = s[axis] > 0 ? p[axis] : p[axis] + s[axis];
        high[axis] = s[axis] > 0 ? p[axis] + s[axis] : p[axis];
    }
    corner1 = CPos3D(low[0], low[1], low[2]);
    corner2 = CPos3D(high[0], high[1], high[2]);
    return true;
}
