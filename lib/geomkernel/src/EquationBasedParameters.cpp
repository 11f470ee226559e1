/*
 * Holds the equations and ranges of parametric curves and surfaces, and checks, copies, stores and
 * evaluates them. Both classes follow one pattern: the constructor sets up the values and then
 * reads storage, CopyFrom transfers them with the version, and DoDataExchange ties them to named
 * keys. Validate, and for curves EvaluateRange, go through MapExpressions, which turns the three
 * coordinate functions into kernel equations in the model's units. Loading has a fixed order,
 * because a block without a version has its functions rewritten after they are read.
 */
#include "geomkernel/EquationBasedParameters.h"

#include <cmath>
#include <memory>

#include "geomkernel/GeometryFunctions.h"
#include "geomkernel/IGeometryManager.h"
#include "geomkernel/KernelAccess.h"
#include "geomkernel/LegacyExpressionTranslator.h"
#include "geomkernel/ParameterRecordSupport.h"
#include "halvane/CheckedInteger.h"
#include "halvane/DataExchange.h"
#include "halvane/Diagnostics.h"
#include "halvane/Variables.h"

namespace {

// Step 3 and 4 of the exchange: "Version", and the rewriting of legacy functions.
void ExchangeVersion(io::CBlock& block, bool reading, int& version, IBasicGeometryManager* manager,
                     std::initializer_list<Value*> functions)
{
    // A block without this key counts as legacy: its functions, which the caller must have read
    // already, are converted in place with the model units, and the version becomes 1. Without a
    // manager there are no units to convert with, so neither step happens. The status stays local,
    // so a missing key is not passed on as a read error.
    const io::ReadError status = io::DoDataExchange(block, reading, L"Version", version);
    if (reading && status == io::kKeyNotFound && manager) {
        for (Value* f : functions)
            ConvertLegacyExpressionUnits(*f, manager->GetModelUnits());
        version = 1;
    }
}

bool MapThree(const Value& x, const Value& y, const Value& z, AString& ox, AString& oy, AString& oz, int kind,
              int units, bool report)
{
    // All three mappings run before the results are combined. Joining the calls with && would skip
    // y and z after a failure in x.
    const bool okX = geomfuncs::MapExpressionToKernelEquation(ox, kind, units, x, report);
    const bool okY = geomfuncs::MapExpressionToKernelEquation(oy, kind, units, y, report);
    const bool okZ = geomfuncs::MapExpressionToKernelEquation(oz, kind, units, z, report);
    return okX && okY && okZ;
}

} // namespace

// ---- curve

CEquationBasedCurveParameters::CEquationBasedCurveParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager), m_x(units), m_y(units), m_z(units), m_tStart(units), m_tEnd(units),
      m_numPoints(units)
{
    ReadUndoableFromStorage();
}

CEquationBasedCurveParameters* CEquationBasedCurveParameters::CreateCopy() const
{
    // kNoUnits just fills the constructor argument until AssignFrom runs. Nothing here keeps the
    // new object, so it belongs to the caller.
    auto* copy = new CEquationBasedCurveParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CEquationBasedCurveParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    // The base part is copied before the type check, so an object of another type leaves the
    // equations, range and version alone.
    COperationParameter::CopyFrom(other);
    const auto* ebcParams = dynamic_cast<const CEquationBasedCurveParameters*>(&other);
    TAV_ASSERT(ebcParams);
    if (!ebcParams)
        return;
    m_x = ebcParams->m_x;
    m_y = ebcParams->m_y;
    m_z = ebcParams->m_z;
    m_tStart = ebcParams->m_tStart;
    m_tEnd = ebcParams->m_tEnd;
    m_numPoints = ebcParams->m_numPoints;
    m_version = ebcParams->m_version;
}

bool CEquationBasedCurveParameters::MapExpressions(AString& x, AString& y, AString& z, int units, bool report) const
{
    return MapThree(m_x, m_y, m_z, x, y, z, 0, units, report);
}

bool CEquationBasedCurveParameters::Validate() const
{
    if (MissingManager())
        return false;
    // The strings are discarded, since success of the mapping is the whole result. Validate asks
    // for reporting, whereas EvaluateRange passes false.
    AString x, y, z;
    return MapExpressions(x, y, z, m_pBasicGeomManager->GetModelUnits(), true);
}

void CEquationBasedCurveParameters::GetValueList(std::vector<Value*>& values)
{
    for (Value* v : {&m_x, &m_y, &m_z, &m_tStart, &m_tEnd, &m_numPoints})
        values.push_back(v);
}

io::ReadError CEquationBasedCurveParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    // The key strings are part of the stored format, so renaming one would leave existing data
    // unread.
    status += ExchangeValues(block, reading,
                             {{L"XtFunction", &m_x}, {L"YtFunction", &m_y}, {L"ZtFunction", &m_z},
                              {L"tStart", &m_tStart}, {L"tEnd", &m_tEnd}, {L"NumOfPointsOnCurve", &m_numPoints}});
    ExchangeVersion(block, reading, m_version, m_pBasicGeomManager, {&m_x, &m_y, &m_z});
    RecordError(status);
    return status;
}

void CEquationBasedCurveParameters::EvaluateRange(std::vector<CPos3D>& points, IGeometryManager* manager,
                                                  const VariableValues* values) const
{
#if SOLIDRA_GEOMKERNEL_HAS_KERNEL
    if (!manager)
        return;
    // Created before the first GetValue and held until the function returns, so the range, the
    // point count and the mapping are all handled while the context exists.
    std::unique_ptr<VariableValuesContext> context;
    if (values)
        context = std::make_unique<VariableValuesContext>(*values);
    const double tStart = m_tStart.GetValue();
    const double tEnd = m_tEnd.GetValue();
    const double count = m_numPoints.GetValue();
    // The count is truncated toward zero, so 100.9 gives 100 points. A NaN or a magnitude of 1e7
    // or more fails the comparison and gives 0.
    const int numPoints = std::fabs(count) < 1e7 ? io::CheckedInteger<int>(std::trunc(count)).value_or(0) : 0;
    AString x, y, z;
    if (!MapExpressions(x, y, z, manager->GetModelUnits(), false))
        return;
    if (INativeKernelFactory* factory = manager->GetNativeKernelFactory())
        factory->EvaluateEquationCurve(points, x, y, z, tStart, tEnd, numPoints);
#endif
}

// ---- surface

CEquationBasedSurfaceParameters::CEquationBasedSurfaceParameters(IBasicGeometryManager* manager, int units)
    : COperationParameter(manager), m_x(units), m_y(units), m_z(units), m_uStart(units), m_uEnd(units),
      m_vStart(units), m_vEnd(units)
{
    ReadUndoableFromStorage();
}

CEquationBasedSurfaceParameters* CEquationBasedSurfaceParameters::CreateCopy() const
{
    auto* copy = new CEquationBasedSurfaceParameters(m_pBasicGeomManager, Units::kNoUnits);
    copy->AssignFrom(*this);
    return copy;
}

void CEquationBasedSurfaceParameters::CopyFrom(const MUndoableObject& other)
{
    if (&other == this)
        return;
    COperationParameter::CopyFrom(other);
    const auto* ebsParams = dynamic_cast<const CEquationBasedSurfaceParameters*>(&other);
    TAV_ASSERT(ebsParams);
    if (!ebsParams)
        return;
    m_x = ebsParams->m_x;
    m_y = ebsParams->m_y;
    m_z = ebsParams->m_z;
    m_uStart = ebsParams->m_uStart;
    m_uEnd = ebsParams->m_uEnd;
    m_vStart = ebsParams->m_vStart;
    m_vEnd = ebsParams->m_vEnd;
    m_version = ebsParams->m_version;
}

bool CEquationBasedSurfaceParameters::MapExpressions(AString& x, AString& y, AString& z, int units,
                                                     bool report) const
{
    // Kind 1 requests the surface mapping, where the curve class passes 0.
    return MapThree(m_x, m_y, m_z, x, y, z, 1, units, report);
}

bool CEquationBasedSurfaceParameters::Validate() const
{
    if (MissingManager())
        return false;
    AString x, y, z;
    return MapExpressions(x, y, z, m_pBasicGeomManager->GetModelUnits(), true);
}

void CEquationBasedSurfaceParameters::GetValueList(std::vector<Value*>& values)
{
    for (Value* v : {&m_x, &m_y, &m_z, &m_uStart, &m_uEnd, &m_vStart, &m_vEnd})
        values.push_back(v);
}

io::ReadError CEquationBasedSurfaceParameters::DoDataExchange(io::CBlock& block, bool reading)
{
    io::CReadError status = ExchangeBaseItems(block, reading);
    status += ExchangeValues(block, reading,
                             {{L"XuvFunction", &m_x}, {L"YuvFunction", &m_y}, {L"ZuvFunction", &m_z},
                              {L"uStart", &m_uStart}, {L"uEnd", &m_uEnd}, {L"vStart", &m_vStart}, {L"vEnd", &m_vEnd}});
    ExchangeVersion(block, reading, m_version, m_pBasicGeomManager, {&m_x, &m_y, &m_z});
    RecordError(status);
    return status;
}
