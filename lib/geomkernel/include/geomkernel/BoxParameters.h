/*
 * Describes a box by six Values, three for a corner and three for the sizes along X, Y and Z. The
 * values are set one by one or together, checked by Validate, and streamed as a block or as a
 * script line. Copy construction and CopyFrom share one field-copying helper, and Clone forwards
 * to CreateCopy, so both ways of duplicating give the same record.
 */
#pragma once
// A box from its corner position and its three sizes.
#include "geomkernel/OperationParameter.h"

class CBoxParameters : public COperationParameter {
public:
    CBoxParameters(IBasicGeometryManager* manager, int units);
    CBoxParameters(const CBoxParameters& other);
    CBoxParameters& operator=(const CBoxParameters& other) { AssignFrom(other); return *this; }

    CBoxParameters* Clone() const override { return CreateCopy(); }
    CBoxParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120001; }
    AString GetBlockName() const override { return L"BoxParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
    // Its six values, whatever they are.
    bool HasFixedScriptKeys() const override { return true; }
    bool WriteScriptLineBlock(io::CScriptLineWriter& writer) override;

    void GetValues(Value& xPosition, Value& yPosition, Value& zPosition, Value& xSize, Value& ySize,
                   Value& zSize) const;
    // Positions come first, then sizes: 1, 2, 3, 10, 20, 30 means the corner (1, 2, 3) and an X
    // size of 10. All six share one type, so the compiler does not notice swapped arguments.
    void SetValues(const Value& xPosition, const Value& yPosition, const Value& zPosition, const Value& xSize,
                   const Value& ySize, const Value& zSize);

    Value GetXPosition() const { return m_xPosition; }
    void SetXPosition(const Value& value) { m_xPosition = value; }
    Value GetYPosition() const { return m_yPosition; }
    void SetYPosition(const Value& value) { m_yPosition = value; }
    Value GetZPosition() const { return m_zPosition; }
    void SetZPosition(const Value& value) { m_zPosition = value; }
    Value GetXSize() const { return m_xSize; }
    void SetXSize(const Value& value) { m_xSize = value; }
    Value GetYSize() const { return m_ySize; }
    void SetYSize(const Value& value) { m_ySize = value; }
    Value GetZSize() const { return m_zSize; }
    void SetZSize(const Value& value) { m_zSize = value; }

private:
    // Takes every field of the other record (copy constructor and CopyFrom).
    void CopyFields(const CBoxParameters& other);

    // A Value added here must also go into CopyFields, or copies silently lose it.
    Value m_xPosition;
    Value m_yPosition;
    Value m_zPosition;
    Value m_xSize;
    Value m_ySize;
    Value m_zSize;
};
