#pragma once
// Parameters of the operations that build one body from several parts:
// connect (skins a surface through wire parts), stitch (joins sheet parts
// within a tolerance) and wrap sheet (wraps a sheet part onto a target).
// None holds a Value.
#include <vector>

#include "geomkernel/OperationParameter.h"

class CConnectParameters : public COperationParameter {
public:
    explicit CConnectParameters(IBasicGeometryManager* manager);
    CConnectParameters(const CConnectParameters&) = delete;
    CConnectParameters& operator=(const CConnectParameters&) = delete;

    CConnectParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    // Every part through MapPartID, in place and in order.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return 120043; }
    AString GetBlockName() const override { return L"ConnectParameters"; }
    // Outside script blocks "NumConnectParts" and the function "ConnectParts".
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // Appends the part unless it is listed already.
    void AddPart(int partID);
    bool HasPart(int partID) const;
    void ClearParts() { m_skinWires.clear(); }
    const std::vector<int>& GetParts() const { return m_skinWires; }

private:
    std::vector<int> m_skinWires;
};

class CStitchParameters : public COperationParameter {
public:
    explicit CStitchParameters(IBasicGeometryManager* manager);
    CStitchParameters(const CStitchParameters&) = delete;
    CStitchParameters& operator=(const CStitchParameters&) = delete;

    CStitchParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // At least two input parts, each holding a sheet body (message 272 otherwise).
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    // The input parts through MapPartID.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"StitchParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    double GetMaxTolerance() const { return m_maxTolerance; }
    void SetMaxTolerance(double tolerance) { m_maxTolerance = tolerance; }
    const std::vector<int>& GetInputParts() const { return m_inputParts; }
    void SetInputParts(const std::vector<int>& parts) { m_inputParts = parts; }

private:
    double m_maxTolerance = 0.0;
    std::vector<int> m_inputParts;
};

class CWrapSheetParameters : public COperationParameter {
public:
    explicit CWrapSheetParameters(IBasicGeometryManager* manager);
    CWrapSheetParameters(const CWrapSheetParameters&) = delete;
    CWrapSheetParameters& operator=(const CWrapSheetParameters&) = delete;

    CWrapSheetParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // 286 without a sheet part, 287 without a target part.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    // Both parts through MapPartID.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"WrapSheetParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetSheetPart() const { return m_sheetPart; }
    void SetSheetPart(int partID) { m_sheetPart = partID; }
    int GetTargetPart() const { return m_targetPart; }
    void SetTargetPart(int partID) { m_targetPart = partID; }
    bool GetImprinted() const { return m_imprinted; }
    void SetImprinted(bool imprinted) { m_imprinted = imprinted; }
    // Whether the wrap leaves the target part in the model, consuming a
    // clone of it instead (the default); not stored.
    bool GetKeepTarget() const { return m_keepTarget; }
    void SetKeepTarget(bool keep) { m_keepTarget = keep; }

private:
    int m_sheetPart;
    int m_targetPart;
    bool m_imprinted = false;
    bool m_keepTarget = true;
};
