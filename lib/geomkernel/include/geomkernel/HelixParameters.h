/*
 * Carries the user's input for curved wires from dialogs, scripts or stored blocks to the
 * operations manager, as Value objects that can be copied, checked, converted to other units and
 * exchanged with a block. Both records answer the same set of COperationParameter overrides, so
 * generic code handles them without knowing the shape. Once filled, a record goes by const
 * reference to CreateHelix or CreateBondWire. Nothing is shared between records beyond the manager
 * pointer given at construction.
 */
#pragma once
// Parameters of curved wire-like geometry: the helix and the spiral (one
// record, switched by its spiral flag), and the bond wire.
#include "geomkernel/OperationParameter.h"

class CHelixParameters : public COperationParameter {
public:
    CHelixParameters(IBasicGeometryManager* manager, int units);
    CHelixParameters(const CHelixParameters& other);

    // The covariant return type lets a caller holding this type copy it without a cast. Clone only
    // forwards, so copying has one implementation to keep in step when a field is added.
    CHelixParameters* Clone() const override { return CreateCopy(); }
    CHelixParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    // The profile part through MapPartID.
    void RemapIDs(const ISolidraIDMap& map) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return -1; }
    // The name follows the flag at the moment of the call: a record with the default false answers
    // HelixParameters, and after SetSpiral(true) it answers SpiralParameters. Set the flag before
    // using the name to find or write a block.
    AString GetBlockName() const override { return m_isSpiral ? L"SpiralParameters" : L"HelixParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Nine Value arguments stand in a row, so the compiler cannot notice two that are swapped.
    // Note that radiusIncrement comes before thread and numThread, which differs from the order of
    // the fields below.
    void SetValues(int partID, const Value& xCenter, const Value& yCenter, const Value& zCenter,
                   const Value& xStartDir, const Value& yStartDir, const Value& zStartDir,
                   const Value& radiusIncrement, const Value& thread, const Value& numThread, bool rightHand,
                   const Value& numSegmentsPerTurn, bool isSpiral);
    int GetPartID() const { return m_partID; }
    void SetPartID(int partID) { m_partID = partID; }
    bool IsSpiral() const { return m_isSpiral; }
    void SetSpiral(bool spiral) { m_isSpiral = spiral; }
    // The getters return references into the record: they end with it and show later changes made
    // through the setters.
    const Value& GetThread() const { return m_thread; }
    const Value& GetNumThread() const { return m_numThread; }
    const Value& GetRadiusIncrement() const { return m_radiusIncrement; }
    bool GetRightHand() const { return m_rightHand; }
    const Value& GetNumSegmentsPerTurn() const { return m_numSegmentsPerTurn; }
    void SetNumSegmentsPerTurn(const Value& v) { m_numSegmentsPerTurn = v; }
    void SetThread(const Value& v) { m_thread = v; }
    void SetNumThread(const Value& v) { m_numThread = v; }
    void SetRadiusIncrement(const Value& v) { m_radiusIncrement = v; }
    void SetRightHand(bool rightHand) { m_rightHand = rightHand; }
    void SetXCenter(const Value& v) { m_xCenter = v; }
    void SetYCenter(const Value& v) { m_yCenter = v; }
    void SetZCenter(const Value& v) { m_zCenter = v; }
    void SetXStartDir(const Value& v) { m_xStartDir = v; }
    void SetYStartDir(const Value& v) { m_yStartDir = v; }
    void SetZStartDir(const Value& v) { m_zStartDir = v; }
    const Value& GetXCenter() const { return m_xCenter; }
    const Value& GetYCenter() const { return m_yCenter; }
    const Value& GetZCenter() const { return m_zCenter; }
    const Value& GetXStartDir() const { return m_xStartDir; }
    const Value& GetYStartDir() const { return m_yStartDir; }
    const Value& GetZStartDir() const { return m_zStartDir; }

private:
    // It has no initializer here, unlike the two flags below, so each constructor has to give it a
    // value.
    int m_partID;
    Value m_xCenter, m_yCenter, m_zCenter;
    Value m_xStartDir, m_yStartDir, m_zStartDir;
    Value m_thread;
    Value m_numThread;
    bool m_rightHand = true;
    Value m_numSegmentsPerTurn;
    bool m_isSpiral = false;
    Value m_radiusIncrement;
};

class CBondwireParameters : public COperationParameter {
public:
    // The numbers are written out because the record keeps and hands out the type as a plain int:
    // GetWireType answering 1 means kJEDEC5Points.
    enum WireType { kJEDEC4Points = 0, kJEDEC5Points = 1, kLow = 2 };

    CBondwireParameters(IBasicGeometryManager* manager, int units);
    CBondwireParameters(const CBondwireParameters& other);

    CBondwireParameters* Clone() const override { return CreateCopy(); }
    CBondwireParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    // The wire diameter, pad position, distance and heights follow the unit change.
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120013; }
    AString GetBlockName() const override { return L"BondwireParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetWireType() const { return m_wireType; }
    void SetWireType(int type) { m_wireType = type; }
    int GetAxis() const { return m_axis; }
    void SetAxis(int axis) { m_axis = axis; }
    // Reads the stored flag and computes nothing; Validate is the separate virtual check.
    bool IsValid() const { return m_isValid; }

    // These values are public and are changed in place, without a setter that could react to the
    // change.
    Value wireDiameter;
    Value numSides;
    Value xPadPos, yPadPos, zPadPos;
    Value xDir, yDir, zDir;
    Value distance;
    Value h1, h2;
    Value alpha, beta;

private:
    int m_wireType = kJEDEC4Points;
    int m_axis = 2;
    bool m_isValid = true;
};
