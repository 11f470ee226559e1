/*
 * Holds a centre and a radius as four Values in one operation record, which the operation code
 * handles through the overridden base methods. Clone and CreateCopy yield a separate record, while
 * CopyFrom overwrites an existing one.
 */
#pragma once
// A sphere from its centre and radius.
#include "geomkernel/OperationParameter.h"

class CSphereParameters : public COperationParameter {
public:
    CSphereParameters(IBasicGeometryManager* manager, int units);
    CSphereParameters(const CSphereParameters& other);
    CSphereParameters& operator=(const CSphereParameters& other) { AssignFrom(other); return *this; }

    // The covariant return type lets a caller that holds a sphere record copy it without a cast.
    CSphereParameters* Clone() const override { return CreateCopy(); }
    CSphereParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    // Constant, because the centre coordinates and the radius are all lengths whatever their
    // current values.
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120015; }
    AString GetBlockName() const override { return L"SphereParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius) const;
    void SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& radius);

    Value GetXCenter() const { return m_xCenter; }
    void SetXCenter(const Value& value) { m_xCenter = value; }
    Value GetYCenter() const { return m_yCenter; }
    void SetYCenter(const Value& value) { m_yCenter = value; }
    Value GetZCenter() const { return m_zCenter; }
    void SetZCenter(const Value& value) { m_zCenter = value; }
    Value GetRadius() const { return m_radius; }
    // Stores the value unchecked: a radius of -1 is kept as -1, and judging it is left to
    // Validate.
    void SetRadius(const Value& value) { m_radius = value; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CSphereParameters& other);

    // Fields added here need a line in CopyFields too, or copies will miss them.
    Value m_xCenter;
    Value m_yCenter;
    Value m_zCenter;
    Value m_radius;
};
