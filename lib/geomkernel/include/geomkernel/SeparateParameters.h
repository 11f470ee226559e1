#pragma once
// Records of the separate pair: the To record names the part whose lumps are
// separated; each From record says which lump (from 0, among those that leave
// the source part) its new part takes.
#include "geomkernel/OperationParameter.h"

class CSeparateToParameters : public COperationParameter {
public:
    CSeparateToParameters(IBasicGeometryManager* manager, int separatedPartID);
    CSeparateToParameters(const CSeparateToParameters&) = delete;
    CSeparateToParameters& operator=(const CSeparateToParameters&) = delete;

    CSeparateToParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // True when the part is set; no message.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"SeparateToParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetSeparatedPartID() const { return m_separatedPartID; }
    void SetSeparatedPartID(int partID) { m_separatedPartID = partID; }

private:
    int m_separatedPartID;
};

class CSeparateFromParameters : public COperationParameter {
public:
    CSeparateFromParameters(IBasicGeometryManager* manager, int whichBody);
    CSeparateFromParameters(const CSeparateFromParameters&) = delete;
    CSeparateFromParameters& operator=(const CSeparateFromParameters&) = delete;

    CSeparateFromParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    int GetMessageContextCode() const override { return -1; }
    AString GetBlockName() const override { return L"SeparateFromParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    int GetWhichBody() const { return m_whichBody; }
    void SetWhichBody(int which) { m_whichBody = which; }

private:
    int m_whichBody;
};
