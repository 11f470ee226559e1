/*
 * Keeps each coordinate of a point as a Value, set whole through SetValues or from plain SI
 * numbers through SetPoint. The parameter record cannot be copy-constructed or assigned, so a
 * duplicate comes from CreateCopy and existing records are filled through CopyFrom. The attributes
 * are ordinary copyable objects, and their Clone rests on the copy constructor.
 */
#pragma once
// A reference point: its parameters (three coordinates) and its attributes
// (name and display colour).
#include "geomkernel/NamedColorAttributes.h"
#include "geomkernel/OperationParameter.h"
#include "halvane/Geometry3D.h"

class CPointParameters : public COperationParameter {
public:
    CPointParameters(IBasicGeometryManager* manager, int units);
    CPointParameters(const CPointParameters&) = delete;
    CPointParameters& operator=(const CPointParameters&) = delete;

    CPointParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 5 when a coordinate is no number.
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120038; }
    AString GetBlockName() const override { return L"PointParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    CPos3D_T<double> GetPoint() const;
    // Each Value set to the coordinate as an SI number.
    void SetPoint(const CPos3D_T<double>& point);
    void SetValues(const Value& x, const Value& y, const Value& z);

    // These getters answer copies, so changing a result does not change the record.
    Value GetPointX() const { return m_pointX; }
    Value GetPointY() const { return m_pointY; }
    Value GetPointZ() const { return m_pointZ; }

private:
    Value m_pointX;
    Value m_pointY;
    Value m_pointZ;
};

class CPointAttributes : public CNamedColorAttributes {
public:
    // The read runs in this constructor's body, once the base part is built, so virtual calls made
    // from it reach this class's overrides. Clone goes through the copy constructor and does not
    // repeat this call.
    CPointAttributes() { ReadUndoableFromStorage(); }
    CPointAttributes(const CPointAttributes& other) = default;
    CPointAttributes& operator=(const CPointAttributes& other) = default;

    CPointAttributes* Clone() const override { return new CPointAttributes(*this); }
    void CopyFrom(const MUndoableObject& other) override { CopyFromSameClass(other, "pointAttribs"); }
};
