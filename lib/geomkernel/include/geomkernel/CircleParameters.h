/*
 * Describes a circle or regular polygon by centre, radius and normal axis, with a cover flag and a
 * segment count beside them. Besides its data the record carries a validity flag that remembers a
 * failed read, so that Validate can refuse the record later. CopyFields takes that flag along too,
 * which means a copy of a badly read record is refused as well.
 */
#pragma once
// A circle from its centre, radius and the axis normal to its plane; NumSegments above 2 makes it a polygon.
#include "geomkernel/OperationParameter.h"

class CCircleParameters : public COperationParameter {
public:
    CCircleParameters(IBasicGeometryManager* manager, int units);
    CCircleParameters(const CCircleParameters& other);
    CCircleParameters& operator=(const CCircleParameters& other) { AssignFrom(other); return *this; }

    CCircleParameters* Clone() const override { return CreateCopy(); }
    CCircleParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120020; }
    AString GetBlockName() const override { return L"CircleParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& radius, int& whichAxis) const;
    // Covers only centre, radius and axis; the cover flag and the segment count have to be set
    // through their own setters.
    void SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& radius,
                   int whichAxis);

    Value GetXCenter() const { return m_xCenter; }
    void SetXCenter(const Value& value) { m_xCenter = value; }
    Value GetYCenter() const { return m_yCenter; }
    void SetYCenter(const Value& value) { m_yCenter = value; }
    Value GetZCenter() const { return m_zCenter; }
    void SetZCenter(const Value& value) { m_zCenter = value; }
    Value GetRadius() const { return m_radius; }
    void SetRadius(const Value& value) { m_radius = value; }
    int GetWhichAxis() const { return m_whichAxis; }
    // Stores the axis alone and leaves the validity flag as it is, so a good axis set after a
    // failed read does not make the record valid.
    void SetWhichAxis(int axis) { m_whichAxis = axis; }
    // False once reading met an unknown axis word; every later Validate fails.
    bool IsValid() const { return m_isValid; }
    bool GetIsCovered() const { return m_isCovered; }
    void SetIsCovered(bool covered) { m_isCovered = covered; }
    Value GetNumSegments() const { return m_numSegments; }
    void SetNumSegments(const Value& value) { m_numSegments = value; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CCircleParameters& other);

    Value m_xCenter;
    Value m_yCenter;
    Value m_zCenter;
    Value m_radius;
    // 2 stands for Z, the same default as in CArcParameters.
    int m_whichAxis = 2;
    bool m_isValid = true;
    bool m_isCovered = true;
    // With 2 the shape is still a true circle; 3 gives a triangle and 6 a hexagon.
    Value m_numSegments;
};
