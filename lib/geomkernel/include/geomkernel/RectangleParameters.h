/*
 * Keeps the five Values, an axis number and a covered flag as one operation record that can be
 * copied, checked, converted between units and exchanged with a block. The setters store what they
 * are given, so checking is left to Validate, which is const and cannot correct a field.
 */
#pragma once
// A rectangle from its start corner, width and height, in the plane normal to its axis.
#include "geomkernel/OperationParameter.h"

class CRectangleParameters : public COperationParameter {
public:
    CRectangleParameters(IBasicGeometryManager* manager, int units);
    CRectangleParameters(const CRectangleParameters& other);
    // Goes through the inherited AssignFrom, not the implicit memberwise assignment.
    CRectangleParameters& operator=(const CRectangleParameters& other) { AssignFrom(other); return *this; }

    CRectangleParameters* Clone() const override { return CreateCopy(); }
    CRectangleParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120018; }
    AString GetBlockName() const override { return L"RectangleParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // The covered flag is not among the arguments here or in SetValues; it has its own accessors.
    void GetValues(Value& xStart, Value& yStart, Value& zStart, Value& width, Value& height,
                   int& whichAxis) const;
    void SetValues(const Value& xStart, const Value& yStart, const Value& zStart, const Value& width,
                   const Value& height, int whichAxis);

    // The getters return copies, so changing a result leaves the record as it was until the
    // matching setter is called.
    Value GetXStart() const { return m_xStart; }
    void SetXStart(const Value& value) { m_xStart = value; }
    Value GetYStart() const { return m_yStart; }
    void SetYStart(const Value& value) { m_yStart = value; }
    Value GetZStart() const { return m_zStart; }
    void SetZStart(const Value& value) { m_zStart = value; }
    Value GetWidth() const { return m_width; }
    void SetWidth(const Value& value) { m_width = value; }
    Value GetHeight() const { return m_height; }
    void SetHeight(const Value& value) { m_height = value; }
    int GetWhichAxis() const { return m_whichAxis; }
    void SetWhichAxis(int axis) { m_whichAxis = axis; }
    bool GetIsCovered() const { return m_isCovered; }
    void SetIsCovered(bool covered) { m_isCovered = covered; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CRectangleParameters& other);

    // A new field must also be added to CopyFields, because the hand-written copy constructor does
    // not pick it up by itself.
    Value m_xStart;
    Value m_yStart;
    Value m_zStart;
    Value m_width;
    Value m_height;
    // Holds unless a constructor sets another axis; SetWhichAxis accepts any int without a range
    // check.
    int m_whichAxis = 2;
    bool m_isCovered = true;
};
