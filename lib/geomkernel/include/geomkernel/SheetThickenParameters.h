#pragma once
// Records that stand apart from the larger families: sheet thicken (a sheet
// part becomes a solid of a thickness), imprint projection (a boolean-style
// record that projects the tools onto the blank first) and the argument
// record of deleting history operations.
#include <map>
#include <vector>

#include "geomkernel/BooleanParameters.h"
#include "geomkernel/LocalOperationParameters.h"

class CSheetThickenParameters : public CLocalOperationParameters {
public:
    CSheetThickenParameters(IBasicGeometryManager* manager, int partID, int units);
    CSheetThickenParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override { values.push_back(&m_thickness); }
    AString GetBlockName() const override { return L"SheetThickenParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    const Value& GetThickness() const { return m_thickness; }
    void SetThickness(const Value& thickness) { m_thickness = thickness; }
    bool GetBothSides() const { return m_bothSides; }
    void SetBothSides(bool both) { m_bothSides = both; }

private:
    Value m_thickness;
    bool m_bothSides = false;
};

class CProjectParameters : public CBooleanParameters {
public:
    CProjectParameters(IBasicGeometryManager* manager, int units, bool keepOriginals, int blankPartID,
                       bool normalProjection);
    CProjectParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Along a direction: 282 for a zero distance, 283 for a zero direction;
    // then the boolean checks.
    bool Validate() const override;
    bool HasLengthValues() const override { return true; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    AString GetBlockName() const override { return L"ImprintProjectionParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    void SetDirection(const Value& x, const Value& y, const Value& z);
    void GetDirection(Value& x, Value& y, Value& z) const;
    const Value& GetDistance() const { return m_distance; }
    void SetDistance(const Value& distance) { m_distance = distance; }
    bool GetNormalProjection() const { return m_normalProjection; }
    void SetNormalProjection(bool normal) { m_normalProjection = normal; }

private:
    bool m_normalProjection;
    Value m_directionX, m_directionY, m_directionZ;
    Value m_distance;
};

class CDeleteOperationParameters : public COperationParameter {
public:
    explicit CDeleteOperationParameters(IBasicGeometryManager* manager);
    CDeleteOperationParameters(const CDeleteOperationParameters&) = delete;
    CDeleteOperationParameters& operator=(const CDeleteOperationParameters&) = delete;

    CDeleteOperationParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // True when at least one part is named; no message.
    bool Validate() const override { return !m_partOperations.empty(); }
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"DeleteOperationParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Appends the operation to the part's list (a repeated ID is appended again).
    void AddOperation(int partID, int operationID) { m_partOperations[partID].push_back(operationID); }
    const std::map<int, std::vector<int>>& GetPartOperations() const { return m_partOperations; }

private:
    std::map<int, std::vector<int>> m_partOperations;
};
