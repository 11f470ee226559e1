/*
 * Stores the figure as eight Values and a plain integer axis, with a flag that remembers whether
 * the axis could be read. The setters only store; judging the figure is left to Validate, so a
 * record may hold unusable values in between. Copies may be made by construction, assignment,
 * Clone or CreateCopy, and the flag has to travel with the fields in each case.
 */
#pragma once
// A regular polyhedron (prism) from the centre of its base, a start vertex, its height, number of sides and axis.
#include "geomkernel/OperationParameter.h"

class CPolyhedronParameters : public COperationParameter {
public:
    CPolyhedronParameters(IBasicGeometryManager* manager, int units);
    CPolyhedronParameters(const CPolyhedronParameters& other);
    // Goes through AssignFrom rather than calling CopyFields directly, the same path that
    // AssignedCopy uses to fill a new record.
    CPolyhedronParameters& operator=(const CPolyhedronParameters& other) { AssignFrom(other); return *this; }

    // Hands over to CreateCopy, so the two cannot drift apart; the return type spares callers a
    // cast.
    CPolyhedronParameters* Clone() const override { return CreateCopy(); }
    CPolyhedronParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120013; }
    AString GetBlockName() const override { return L"PolyhedronParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Has no result that could carry m_isValid, so a caller that depends on the axis after a read
    // must ask IsValid as well.
    void GetValues(Value& xCenter, Value& yCenter, Value& zCenter, Value& xStart, Value& yStart,
                   Value& zStart, Value& height, Value& numSides, int& whichAxis) const;
    void SetValues(const Value& xCenter, const Value& yCenter, const Value& zCenter, const Value& xStart,
                   const Value& yStart, const Value& zStart, const Value& height, const Value& numSides,
                   int whichAxis);

    Value GetXCenter() const { return m_xCenter; }
    void SetXCenter(const Value& value) { m_xCenter = value; }
    Value GetYCenter() const { return m_yCenter; }
    void SetYCenter(const Value& value) { m_yCenter = value; }
    Value GetZCenter() const { return m_zCenter; }
    void SetZCenter(const Value& value) { m_zCenter = value; }
    Value GetXStart() const { return m_xStart; }
    void SetXStart(const Value& value) { m_xStart = value; }
    Value GetYStart() const { return m_yStart; }
    void SetYStart(const Value& value) { m_yStart = value; }
    Value GetZStart() const { return m_zStart; }
    void SetZStart(const Value& value) { m_zStart = value; }
    Value GetHeight() const { return m_height; }
    void SetHeight(const Value& value) { m_height = value; }
    Value GetNumSides() const { return m_numSides; }
    // Stores the Value as given: a count of 2 is accepted here just as 6 is.
    void SetNumSides(const Value& value) { m_numSides = value; }
    int GetWhichAxis() const { return m_whichAxis; }
    // No range check, and m_isValid is left alone: setting a good axis after a failed read does
    // not make the record valid again.
    void SetWhichAxis(int axis) { m_whichAxis = axis; }
    // False once reading met an unknown axis word; every later Validate fails.
    bool IsValid() const { return m_isValid; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CPolyhedronParameters& other);

    Value m_xCenter;
    Value m_yCenter;
    Value m_zCenter;
    Value m_xStart;
    Value m_yStart;
    Value m_zStart;
    Value m_height;
    Value m_numSides;
    int m_whichAxis = 2;
    // Belongs to the fields that CopyFields takes over, so a copy of a record with an unknown axis
    // word fails Validate too.
    bool m_isValid = true;
};
