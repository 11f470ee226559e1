#pragma once
// A torus from its centre, major and minor radius and axis.
#include "geomkernel/OperationParameter.h"

class CTorusParameters : public COperationParameter {
public:
    CTorusParameters(IBasicGeometryManager* manager, int units);
    CTorusParameters(const CTorusParameters& other);
    CTorusParameters& operator=(const CTorusParameters& other) { AssignFrom(other); return *this; }

    CTorusParameters* Clone() const override { return CreateCopy(); }
    CTorusParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120016; }
    AString GetBlockName() const override { return L"TorusParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majorRadius, Value& minorRadius,
                   int& whichAxis) const;
    void SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& majorRadius,
                   const Value& minorRadius, int whichAxis);

    Value GetXCenter() const { return m_xCenter; }
    void SetXCenter(const Value& value) { m_xCenter = value; }
    Value GetYCenter() const { return m_yCenter; }
    void SetYCenter(const Value& value) { m_yCenter = value; }
    Value GetZCenter() const { return m_zCenter; }
    void SetZCenter(const Value& value) { m_zCenter = value; }
    Value GetMajorRadius() const { return m_majorRadius; }
    void SetMajorRadius(const Value& value) { m_majorRadius = value; }
    Value GetMinorRadius() const { return m_minorRadius; }
    void SetMinorRadius(const Value& value) { m_minorRadius = value; }
    int GetWhichAxis() const { return m_whichAxis; }
    void SetWhichAxis(int axis) { m_whichAxis = axis; }
    // False once reading met an unknown axis word; every later Validate fails.
    bool IsValid() const { return m_isValid; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CTorusParameters& other);

    Value m_xCenter;
    Value m_yCenter;
    Value m_zCenter;
    Value m_majorRadius;
    Value m_minorRadius;
    int m_whichAxis = 2;
    bool m_isValid = true;
};
