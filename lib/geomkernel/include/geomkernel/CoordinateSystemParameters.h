#pragma once
// Parameter records of the local coordinate systems: the common base, the
// relative coordinate system (origin and two axis vectors), the face
// coordinate system (attached to a face of a part) with the record of the
// system that takes its frame from it, the one global coordinate system, and
// the attributes record that carries a coordinate system's name.
#include "geomkernel/GeometryPosition.h"
#include "geomkernel/OperationParameter.h"

class CCoordinateSystemParameters : public COperationParameter {
public:
    CCoordinateSystemParameters(IBasicGeometryManager* manager, int units);
    CCoordinateSystemParameters(const CCoordinateSystemParameters&) = delete;
    CCoordinateSystemParameters& operator=(const CCoordinateSystemParameters&) = delete;

    // Checks the source is a coordinate-system record; copies nothing itself.
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    void RemapIDs(const ISolidraIDMap& map) override {}
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;
};

class CRelativeCSParameters : public CCoordinateSystemParameters {
public:
    CRelativeCSParameters(IBasicGeometryManager* manager, int units);

    CRelativeCSParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // 5 for a value that is no number, 28 for a zero axis, 96 for parallel axes.
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120039; }
    AString GetBlockName() const override { return L"RelativeCSParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void SetOrigin(const Value& x, const Value& y, const Value& z);
    void SetXAxis(const Value& x, const Value& y, const Value& z);
    void SetYAxis(const Value& x, const Value& y, const Value& z);
    // Origin x, y, z; X axis x, y, z; Y axis x, y, z.
    void SetValues(const Value (&values)[9]);
    const Value& GetValue(int i) const { return m_values[i]; }
    static const wchar_t* const kKeys[9];

private:
    Value m_values[9];
};

class CFaceCSParameters : public CCoordinateSystemParameters {
public:
    CFaceCSParameters(IBasicGeometryManager* manager, int units);

    CFaceCSParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 13 for an axis other than X, Y, Z.
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    // Face, part and both positions through the map.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return 120040; }
    AString GetBlockName() const override { return L"FaceCSParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void SetFaceID(int faceID) { m_faceID = faceID; }
    int GetFaceID() const { return m_faceID; }
    void SetPartID(int partID) { m_partID = partID; }
    int GetPartID() const { return m_partID; }
    void SetOriginPosition(const CGeometryPosition& position) { m_origin = position; }
    CGeometryPosition GetOriginPosition() const { return m_origin; }
    void SetAxisPosition(const CGeometryPosition& position, int whichAxis);
    CGeometryPosition GetAxisPosition() const { return m_axis; }
    int GetWhichAxis() const { return m_whichAxis; }

private:
    CGeometryPosition m_origin;
    CGeometryPosition m_axis;
    int m_whichAxis = 0;
    int m_faceID;
    int m_partID;
};

class CFaceCSFromParameters : public CCoordinateSystemParameters {
public:
    CFaceCSFromParameters(IBasicGeometryManager* manager, int units);
    CFaceCSFromParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    int GetMessageContextCode() const override { return 120040; }
    AString GetBlockName() const override { return L"FaceCSFromParameters"; }
};

class CGlobalCSParameters : public CCoordinateSystemParameters {
public:
    explicit CGlobalCSParameters(IBasicGeometryManager* manager, int units = Units::kNoUnits);
    CGlobalCSParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    int GetMessageContextCode() const override { return 120041; }
    AString GetBlockName() const override { return L"GlobalCSParameters"; }
};

// The name of a coordinate system, stored as the block "Attributes".
class CCoordinateSystemAttributes : public MUndoableObject, public io::CStreamio_block_object {
public:
    CCoordinateSystemAttributes() { ReadUndoableFromStorage(); }
    CCoordinateSystemAttributes(const CCoordinateSystemAttributes& other);
    CCoordinateSystemAttributes& operator=(const CCoordinateSystemAttributes& other);

    CCoordinateSystemAttributes* Clone() const override { return new CCoordinateSystemAttributes(*this); }
    void CopyFrom(const MUndoableObject& other) override;
    AString GetBlockName() const override { return L"Attributes"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const AString& GetName() const { return m_name; }
    void SetName(const AString& name) { m_name = name; }

private:
    AString m_name;
};
