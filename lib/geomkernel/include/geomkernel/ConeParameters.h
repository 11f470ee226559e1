/*
 * Holds the inputs of one cone operation and carries them through copying, unit changes and block
 * exchange. DoDataExchange serves both directions, chosen by its reading flag, and a read that
 * meets an unknown axis word leaves a mark that Validate later reports as failure. Copies carry
 * every field, that mark included, so a copy behaves like its source.
 */
#pragma once
// A cone (or truncated cone) from the centre of its base, axis, height and two radii.
#include "geomkernel/OperationParameter.h"

class CConeParameters : public COperationParameter {
public:
    CConeParameters(IBasicGeometryManager* manager, int units);
    CConeParameters(const CConeParameters& other);
    // Delegates to the inherited AssignFrom instead of assigning member by member here.
    CConeParameters& operator=(const CConeParameters& other) { AssignFrom(other); return *this; }

    CConeParameters* Clone() const override { return CreateCopy(); }
    CConeParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    // Hands out pointers, not copies. A new Value field has to be considered here as well as in
    // CopyFields, ChangeUnits and DoDataExchange.
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120022; }
    AString GetBlockName() const override { return L"ConeParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void GetValues(Value& xCenter, Value& yCenter, Value& zCenter, int& whichAxis, Value& height,
                   Value& bottomRadius, Value& topRadius) const;
    // The axis sits between the centre and the height, and the bottom radius comes before the top
    // one. Both radii are of type Value, so the compiler accepts them swapped.
    void SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, int whichAxis,
                   const Value& height, const Value& bottomRadius, const Value& topRadius);

    Value GetXCenter() const { return m_xCenter; }
    void SetXCenter(const Value& value) { m_xCenter = value; }
    Value GetYCenter() const { return m_yCenter; }
    void SetYCenter(const Value& value) { m_yCenter = value; }
    Value GetZCenter() const { return m_zCenter; }
    void SetZCenter(const Value& value) { m_zCenter = value; }
    int GetWhichAxis() const { return m_whichAxis; }
    // Stores the number unchecked and leaves m_isValid alone, so a record whose read failed still
    // fails Validate afterwards.
    void SetWhichAxis(int axis) { m_whichAxis = axis; }
    Value GetHeight() const { return m_height; }
    void SetHeight(const Value& value) { m_height = value; }
    Value GetBottomRadius() const { return m_bottomRadius; }
    void SetBottomRadius(const Value& value) { m_bottomRadius = value; }
    Value GetTopRadius() const { return m_topRadius; }
    void SetTopRadius(const Value& value) { m_topRadius = value; }
    // False once reading met an unknown axis word; every later Validate fails.
    bool IsValid() const { return m_isValid; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CConeParameters& other);

    Value m_xCenter;
    Value m_yCenter;
    Value m_zCenter;
    int m_whichAxis = 2;
    Value m_height;
    Value m_bottomRadius;
    Value m_topRadius;
    // Has no setter here; a new record starts out valid.
    bool m_isValid = true;
};
