#pragma once
// Records of the split pair: the To record names the part split, the plane
// and the side kept; the From record, without fields of its own, heads the
// new part of the other side (and serves the split's edit operation).
#include "geomkernel/OperationParameter.h"

class CSplitToParameters : public COperationParameter {
public:
    // Sides kept; stored by name ("Both", "PositiveOnly", "NegativeOnly").
    enum Side { kBothSides = 0, kPositiveOnly = 1, kNegativeOnly = 2 };

    CSplitToParameters(IBasicGeometryManager* manager, int sourcePartID);
    CSplitToParameters(const CSplitToParameters&) = delete;
    CSplitToParameters& operator=(const CSplitToParameters&) = delete;

    CSplitToParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Message 9999 without a plane; false without a source part.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"SplitToParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetSourcePartID() const { return m_sourcePartID; }
    void SetSourcePartID(int partID) { m_sourcePartID = partID; }
    // 0 XY, 1 YZ, 2 ZX; 3 until set.
    int GetSplitPlane() const { return m_splitPlane; }
    void SetSplitPlane(int plane) { m_splitPlane = plane; }
    int GetWhichSide() const { return m_whichSide; }
    void SetWhichSide(int side) { m_whichSide = side; }
    bool GetSplitCrossingObjectsOnly() const { return m_splitCrossingObjectsOnly; }
    void SetSplitCrossingObjectsOnly(bool only) { m_splitCrossingObjectsOnly = only; }

private:
    int m_sourcePartID;
    int m_splitPlane = 3;
    int m_whichSide = kBothSides;
    bool m_splitCrossingObjectsOnly = false;
};

class CSplitFromParameters : public COperationParameter {
public:
    explicit CSplitFromParameters(IBasicGeometryManager* manager);
    CSplitFromParameters(const CSplitFromParameters&) = delete;
    CSplitFromParameters& operator=(const CSplitFromParameters&) = delete;

    CSplitFromParameters* CreateCopy() const override;
    bool Validate() const override { return true; }
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"SplitFromParameters"; }
    // The block is empty: not even "KernelVersion" is stored.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override { return io::kNoError; }
};
