#pragma once
// A circular arc from its centre, a direction, its radius, its angle and the
// axis of its plane. Unlike the other primitives its axis is stored as an
// integer, not as a word.
#include "geomkernel/OperationParameter.h"

class CArcParameters : public COperationParameter {
public:
    CArcParameters(IBasicGeometryManager* manager, int units);
    CArcParameters(const CArcParameters& other);
    CArcParameters& operator=(const CArcParameters& other) { AssignFrom(other); return *this; }

    CArcParameters* Clone() const override { return CreateCopy(); }
    CArcParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120021; }
    AString GetBlockName() const override { return L"ArcParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& xDir, Value& yDir, Value& zDir,
                   Value& radius, Value& degree, int& whichAxis) const;
    void SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& xDir,
                   const Value& yDir, const Value& zDir, const Value& radius, const Value& degree, int whichAxis);

    Value GetXCenter() const { return m_xCenter; }
    void SetXCenter(const Value& value) { m_xCenter = value; }
    Value GetYCenter() const { return m_yCenter; }
    void SetYCenter(const Value& value) { m_yCenter = value; }
    Value GetZCenter() const { return m_zCenter; }
    void SetZCenter(const Value& value) { m_zCenter = value; }
    Value GetXDir() const { return m_xDir; }
    void SetXDir(const Value& value) { m_xDir = value; }
    Value GetYDir() const { return m_yDir; }
    void SetYDir(const Value& value) { m_yDir = value; }
    Value GetZDir() const { return m_zDir; }
    void SetZDir(const Value& value) { m_zDir = value; }
    Value GetRadius() const { return m_radius; }
    void SetRadius(const Value& value) { m_radius = value; }
    Value GetDegree() const { return m_degree; }
    void SetDegree(const Value& value) { m_degree = value; }
    int GetWhichAxis() const { return m_whichAxis; }
    void SetWhichAxis(int axis) { m_whichAxis = axis; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CArcParameters& other);

    Value m_xCenter;
    Value m_yCenter;
    Value m_zCenter;
    Value m_xDir;
    Value m_yDir;
    Value m_zDir;
    Value m_radius;
    Value m_degree;
    // Creators always set the axis; until then it is Z.
    int m_whichAxis = 2;
};
