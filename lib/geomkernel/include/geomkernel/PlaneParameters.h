#pragma once
// A reference plane: its parameters (a base point and a normal of any
// non-zero length) and its attributes (name and display colour).
#include "geomkernel/NamedColorAttributes.h"
#include "geomkernel/OperationParameter.h"
#include "halvane/Geometry3D.h"

class CPlaneParameters : public COperationParameter {
public:
    CPlaneParameters(IBasicGeometryManager* manager, int units);
    CPlaneParameters(const CPlaneParameters&) = delete;
    CPlaneParameters& operator=(const CPlaneParameters&) = delete;

    CPlaneParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 5 for a value that is no number; message 28 for a zero normal.
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120036; }
    AString GetBlockName() const override { return L"PlaneParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void SetValues(const Value& baseX, const Value& baseY, const Value& baseZ, const Value& normalX,
                   const Value& normalY, const Value& normalZ);
    // Each Value set to the coordinate as an SI number.
    void SetBase(const CPos3D_T<double>& base);
    void SetNormal(const CVec3D_T<double>& normal);
    CPos3D_T<double> GetBase() const;
    CVec3D_T<double> GetNormal() const;

    Value GetPlaneBaseX() const { return m_planeBaseX; }
    Value GetPlaneBaseY() const { return m_planeBaseY; }
    Value GetPlaneBaseZ() const { return m_planeBaseZ; }
    Value GetPlaneNormalX() const { return m_planeNormalX; }
    Value GetPlaneNormalY() const { return m_planeNormalY; }
    Value GetPlaneNormalZ() const { return m_planeNormalZ; }

private:
    Value m_planeBaseX;
    Value m_planeBaseY;
    Value m_planeBaseZ;
    Value m_planeNormalX;
    Value m_planeNormalY;
    Value m_planeNormalZ;
};

class CPlaneAttributes : public CNamedColorAttributes {
public:
    CPlaneAttributes() { ReadUndoableFromStorage(); }
    CPlaneAttributes(const CPlaneAttributes& other) = default;
    CPlaneAttributes& operator=(const CPlaneAttributes& other) = default;

    CPlaneAttributes* Clone() const override { return new CPlaneAttributes(*this); }
    void CopyFrom(const MUndoableObject& other) override { CopyFromSameClass(other, "planeAttribs"); }
};
