/*
 * Holds the inputs of one ellipse as a record that can be copied, validated, converted between
 * length units and exchanged with a block. The inline setters store what they are given unchecked;
 * judging the values is left to Validate. DoDataExchange serves both directions, its flag choosing
 * between reading and writing.
 */
#pragma once
// An ellipse from its centre, major radius, ratio of minor to major radius and the axis normal to its plane.
#include "geomkernel/OperationParameter.h"

class CEllipseParameters : public COperationParameter {
public:
    CEllipseParameters(IBasicGeometryManager* manager, int units);
    CEllipseParameters(const CEllipseParameters& other);
    CEllipseParameters& operator=(const CEllipseParameters& other) { AssignFrom(other); return *this; }

    // Forwards to CreateCopy, so a class that overrides CreateCopy changes both.
    CEllipseParameters* Clone() const override { return CreateCopy(); }
    CEllipseParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    // The centre and major radius are lengths; the ratio is the same in every unit.
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120019; }
    AString GetBlockName() const override { return L"EllipseParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // The covered flag and number of segments are not among these arguments, so carrying an
    // ellipse over with GetValues and SetValues leaves them behind.
    void GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& majRadius, Value& ratio,
                   int& whichAxis) const;
    void SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& majRadius,
                   const Value& ratio, int whichAxis);

    // Returns a copy: editing it changes nothing here until it is passed to the setter.
    Value GetXCenter() const { return m_xCenter; }
    void SetXCenter(const Value& value) { m_xCenter = value; }
    Value GetYCenter() const { return m_yCenter; }
    void SetYCenter(const Value& value) { m_yCenter = value; }
    Value GetZCenter() const { return m_zCenter; }
    void SetZCenter(const Value& value) { m_zCenter = value; }
    Value GetMajRadius() const { return m_majRadius; }
    void SetMajRadius(const Value& value) { m_majRadius = value; }
    Value GetRatio() const { return m_ratio; }
    void SetRatio(const Value& value) { m_ratio = value; }
    int GetWhichAxis() const { return m_whichAxis; }
    void SetWhichAxis(int axis) { m_whichAxis = axis; }
    // False once reading met an unknown axis word; every later Validate fails.
    bool IsValid() const { return m_isValid; }
    bool GetIsCovered() const { return m_isCovered; }
    void SetIsCovered(bool covered) { m_isCovered = covered; }
    Value GetNumSegments() const { return m_numSegments; }
    void SetNumSegments(const Value& value) { m_numSegments = value; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CEllipseParameters& other);

    Value m_xCenter;
    Value m_yCenter;
    Value m_zCenter;
    Value m_majRadius;
    // A major radius of 10 with ratio 0.5 means a minor radius of 5.
    Value m_ratio;
    int m_whichAxis = 2;
    // SetWhichAxis does not touch this flag, so setting a good axis afterwards does not turn it
    // back to true.
    bool m_isValid = true;
    bool m_isCovered = true;
    Value m_numSegments;
};
