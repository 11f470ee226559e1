#pragma once
// Parameters of the transforms that move one part in place: translate,
// rotate, scale and mirror. The base holds the transformed part; each record
// adds the quantities of its transform as Values.
#include "geomkernel/OperationParameter.h"
#include "halvane/Geometry3D.h"

class CTransformationParameters : public COperationParameter {
public:
    CTransformationParameters(IBasicGeometryManager* manager, int partID);
    CTransformationParameters(const CTransformationParameters&) = delete;
    CTransformationParameters& operator=(const CTransformationParameters&) = delete;

    void CopyFrom(const MUndoableObject& other) override;
    // Message 29 when the part is not set.
    bool Validate() const override;
    // The part through MapPartID, also when it is invalid.
    void RemapIDs(const ISolidraIDMap& map) override;
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetPartID() const { return m_PartID; }
    void SetPartID(int partID) { m_PartID = partID; }

protected:
    int m_PartID;
};

class CTranslateParameters : public CTransformationParameters {
public:
    CTranslateParameters(IBasicGeometryManager* manager, int units, int partID);

    CTranslateParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120028; }
    AString GetBlockName() const override { return L"TranslateParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    Value GetTranslateVectorX() const { return m_translateVectorX; }
    Value GetTranslateVectorY() const { return m_translateVectorY; }
    Value GetTranslateVectorZ() const { return m_translateVectorZ; }
    void SetTranslateVectorX(const Value& v) { m_translateVectorX = v; }
    void SetTranslateVectorY(const Value& v) { m_translateVectorY = v; }
    void SetTranslateVectorZ(const Value& v) { m_translateVectorZ = v; }
    void SetTranslateVector(const Value& x, const Value& y, const Value& z);

private:
    Value m_translateVectorX;
    Value m_translateVectorY;
    Value m_translateVectorZ;
};

class CRotateParameters : public CTransformationParameters {
public:
    // The angle is made in the angle unit whatever unit is given.
    CRotateParameters(IBasicGeometryManager* manager, int units, int partID);

    CRotateParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120029; }
    AString GetBlockName() const override { return L"RotateParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // 0 X, 1 Y, 2 Z; 3 until set.
    int GetRotateAxis() const { return m_rotateAxis; }
    void SetRotateAxis(int axis) { m_rotateAxis = axis; }
    Value GetRotateAngle() const { return m_rotateAngle; }
    void SetRotateAngle(const Value& angle) { m_rotateAngle = angle; }

private:
    int m_rotateAxis = 3;
    Value m_rotateAngle;
};

class CScaleParameters : public CTransformationParameters {
public:
    // The factors are made without unit whatever unit is given.
    CScaleParameters(IBasicGeometryManager* manager, int units, int partID);

    CScaleParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 5 for a factor that is no number; message 147 for each zero factor.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120031; }
    AString GetBlockName() const override { return L"ScaleParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    Value GetScaleX() const { return m_scaleX; }
    Value GetScaleY() const { return m_scaleY; }
    Value GetScaleZ() const { return m_scaleZ; }
    void SetScaleX(const Value& v) { m_scaleX = v; }
    void SetScaleY(const Value& v) { m_scaleY = v; }
    void SetScaleZ(const Value& v) { m_scaleZ = v; }
    void SetScale(const Value& x, const Value& y, const Value& z);

private:
    Value m_scaleX;
    Value m_scaleY;
    Value m_scaleZ;
};

class CMirrorParameters : public CTransformationParameters {
public:
    CMirrorParameters(IBasicGeometryManager* manager, int units, int partID);

    CMirrorParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 5 for a value that is no number; message 28 for a zero normal.
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120030; }
    AString GetBlockName() const override { return L"MirrorParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // A point of the mirror plane and its normal, from the Values' numbers.
    CPos3D_T<double> GetMirrorBase() const;
    CVec3D_T<double> GetMirrorNormal() const;
    // Each Value set to the coordinate as an SI number.
    void SetMirrorBase(const CPos3D_T<double>& base);
    void SetMirrorNormal(const CVec3D_T<double>& normal);

    Value GetMirrorBaseX() const { return m_mirrorBaseX; }
    Value GetMirrorBaseY() const { return m_mirrorBaseY; }
    Value GetMirrorBaseZ() const { return m_mirrorBaseZ; }
    Value GetMirrorNormalX() const { return m_mirrorNormalX; }
    Value GetMirrorNormalY() const { return m_mirrorNormalY; }
    Value GetMirrorNormalZ() const { return m_mirrorNormalZ; }
    void SetMirrorBase(const Value& x, const Value& y, const Value& z);
    void SetMirrorNormal(const Value& x, const Value& y, const Value& z);

private:
    Value m_mirrorBaseX;
    Value m_mirrorBaseY;
    Value m_mirrorBaseZ;
    Value m_mirrorNormalX;
    Value m_mirrorNormalY;
    Value m_mirrorNormalZ;
};
