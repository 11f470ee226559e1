#pragma once
// Parameters of the primitives defined by formulas: the equation-based curve
// x(t), y(t), z(t) over a range of t, and the equation-based surface
// x(u, v), y(u, v), z(u, v) over ranges of u and v. The functions are checked
// by translating them into the kernel's equation syntax; blocks without
// "Version" are legacy blocks whose functions are rewritten on reading.
#include <vector>

#include "geomkernel/OperationParameter.h"
#include "halvane/Geometry3D.h"

class IGeometryManager;
class VariableValues;

class CEquationBasedCurveParameters : public COperationParameter {
public:
    CEquationBasedCurveParameters(IBasicGeometryManager* manager, int units);
    CEquationBasedCurveParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Each function translated with messages 188 and 187 on failure.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    // The range t is unitless: a change of model units leaves the record as it is.
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"EquationBasedCurveParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    bool MapExpressions(AString& x, AString& y, AString& z, int units, bool report) const;
    // The curve's points for a rubber band; empty when a function does not translate.
    void EvaluateRange(std::vector<CPos3D>& points, IGeometryManager* manager, const VariableValues* values) const;

    AString GetXtFunction() const { return m_x.GetValueText(); }
    AString GetYtFunction() const { return m_y.GetValueText(); }
    AString GetZtFunction() const { return m_z.GetValueText(); }
    void SetXtFunction(const Value& v) { m_x = v; }
    void SetYtFunction(const Value& v) { m_y = v; }
    void SetZtFunction(const Value& v) { m_z = v; }
    Value GetTStart() const { return m_tStart; }
    Value GetTEnd() const { return m_tEnd; }
    Value GetNumOfPointsOnCurve() const { return m_numPoints; }
    void SetTStart(const Value& v) { m_tStart = v; }
    void SetTEnd(const Value& v) { m_tEnd = v; }
    void SetNumOfPointsOnCurve(const Value& v) { m_numPoints = v; }
    int GetVersion() const { return m_version; }

private:
    Value m_x, m_y, m_z;
    Value m_tStart, m_tEnd;
    Value m_numPoints;
    int m_version = 1;
};

class CEquationBasedSurfaceParameters : public COperationParameter {
public:
    CEquationBasedSurfaceParameters(IBasicGeometryManager* manager, int units);
    CEquationBasedSurfaceParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    // The ranges u and v are unitless: a change of model units leaves the record as it is.
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"EquationBasedSurfaceParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    bool MapExpressions(AString& x, AString& y, AString& z, int units, bool report) const;

    AString GetXuvFunction() const { return m_x.GetValueText(); }
    AString GetYuvFunction() const { return m_y.GetValueText(); }
    AString GetZuvFunction() const { return m_z.GetValueText(); }
    void SetXuvFunction(const Value& v) { m_x = v; }
    void SetYuvFunction(const Value& v) { m_y = v; }
    void SetZuvFunction(const Value& v) { m_z = v; }
    Value GetUStart() const { return m_uStart; }
    Value GetUEnd() const { return m_uEnd; }
    Value GetVStart() const { return m_vStart; }
    Value GetVEnd() const { return m_vEnd; }
    void SetURange(const Value& start, const Value& end) { m_uStart = start, m_uEnd = end; }
    void SetVRange(const Value& start, const Value& end) { m_vStart = start, m_vEnd = end; }
    int GetVersion() const { return m_version; }

private:
    Value m_x, m_y, m_z;
    Value m_uStart, m_uEnd, m_vStart, m_vEnd;
    int m_version = 1;
};
