#pragma once
// CCustomGeometryOperationParameters: one application of a kernel-side
// operation chosen by name: the selected parts, faces, edges and vertices,
// and the operation's named numbers and named points (plain doubles: no unit
// change, no design variables), held in its CustomGeometryOperationData part,
// which is what the kernel reads. CustomGeometryOperationResult carries what
// the kernel answers.
#include <map>
#include <vector>

#include "geomkernel/CustomGeometryOperationData.h"
#include "geomkernel/OperationParameter.h"
#include "halvane/Geometry3D.h"

class CCustomGeometryOperationParameters : public COperationParameter, public CustomGeometryOperationData {
public:
    explicit CCustomGeometryOperationParameters(IBasicGeometryManager* manager);
    CCustomGeometryOperationParameters(const CCustomGeometryOperationParameters&) = delete;
    CCustomGeometryOperationParameters& operator=(const CCustomGeometryOperationParameters&) = delete;

    CCustomGeometryOperationParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int, int, bool, double) override {}
    // Parts, faces, edges and vertices through their maps, in place.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"CustomGeometryOperationParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

private:
    io::ReadError ExchangeIDFunction(io::CBlock& block, bool reading, const AString& key, std::vector<int>& ids);
};

class CustomGeometryOperationResult {
public:
    AString text;
    // Per map: the text for an ID (the output is left as it is when absent) and its setter.
    bool GetText(int map, int id, AString& out) const;
    void SetText(int map, int id, const AString& value);

private:
    std::map<int, AString> m_maps[4];
};
