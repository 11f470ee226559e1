/*
 * Holds the inputs of one cylinder operation: Value fields for position, size and side count, plus
 * a plain axis number. Clone goes through CreateCopy, while the copy constructor and CopyFrom
 * share CopyFields, so a field added there reaches both. Reading through DoDataExchange can mark
 * the record invalid, which Validate then honours.
 */
#pragma once
// A cylinder from the centre of its base, radius, height and axis; NumSides above 2 makes it faceted.
#include "geomkernel/OperationParameter.h"

class CCylinderParameters : public COperationParameter {
public:
    CCylinderParameters(IBasicGeometryManager* manager, int units);
    CCylinderParameters(const CCylinderParameters& other);
    CCylinderParameters& operator=(const CCylinderParameters& other) { AssignFrom(other); return *this; }

    CCylinderParameters* Clone() const override { return CreateCopy(); }
    CCylinderParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    // The list holds pointers, so it must not outlive the Values it points to.
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120013; }
    AString GetBlockName() const override { return L"CylinderParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius, Value& height,
                   int& whichAxis) const;
    // The radius comes before the height and the axis is last, unlike the cone record, where the
    // axis precedes the height. A radius of 2 and a height of 5 are passed as 2, 5, axis.
    void SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& radius,
                   const Value& height, int whichAxis);

    Value GetXCenter() const { return m_xCenter; }
    void SetXCenter(const Value& value) { m_xCenter = value; }
    Value GetYCenter() const { return m_yCenter; }
    void SetYCenter(const Value& value) { m_yCenter = value; }
    Value GetZCenter() const { return m_zCenter; }
    void SetZCenter(const Value& value) { m_zCenter = value; }
    Value GetRadius() const { return m_radius; }
    void SetRadius(const Value& value) { m_radius = value; }
    Value GetHeight() const { return m_height; }
    void SetHeight(const Value& value) { m_height = value; }
    int GetWhichAxis() const { return m_whichAxis; }
    void SetWhichAxis(int axis) { m_whichAxis = axis; }
    // False once reading met an unknown axis word; every later Validate fails.
    bool IsValid() const { return m_isValid; }
    Value GetNumSides() const { return m_numSides; }
    void SetNumSides(const Value& value) { m_numSides = value; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CCylinderParameters& other);

    Value m_xCenter;
    Value m_yCenter;
    Value m_zCenter;
    Value m_radius;
    Value m_height;
    int m_whichAxis = 2;
    bool m_isValid = true;
    // A count kept as a Value: 6 gives a faceted cylinder, 2 does not. GetValues and SetValues
    // have no parameter for it, so code that moves a cylinder through them must carry it
    // separately with GetNumSides and SetNumSides.
    Value m_numSides;
};
