#pragma once
// Parameters of the boolean operations (unite, subtract, intersect, imprint):
// one blank part, an ordered list of tool parts without duplicates, and
// whether the originals are kept. The base does all checking, streaming and
// ID remapping; the concrete records name their block.
#include <vector>

#include "geomkernel/OperationParameter.h"

class CBooleanParameters : public COperationParameter {
public:
    CBooleanParameters(IBasicGeometryManager* manager, bool keepOriginals, int blankPartID);
    CBooleanParameters(const CBooleanParameters&) = delete;
    CBooleanParameters& operator=(const CBooleanParameters&) = delete;

    void CopyFrom(const MUndoableObject& other) override;
    // 286 without a blank, 287 without tools, 93 when the blank is also a tool.
    bool Validate() const override;
    bool HasLengthValues() const override { return false; }
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override {}
    // The blank and every tool part through MapPartID, in place and in order.
    void RemapIDs(const ISolidraIDMap& map) override;
    int GetMessageContextCode() const override { return -1; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    bool GetKeepOriginals() const { return m_keepOriginals; }
    void SetKeepOriginals(bool keep) { m_keepOriginals = keep; }
    int GetBlankPartID() const { return m_blankPartID; }
    void SetBlankPartID(int partID) { m_blankPartID = partID; }
    const std::vector<int>& GetToolParts() const { return m_toolParts; }
    // Appends the part unless the list holds it already.
    void AddToolPart(int partID);
    bool HasToolPart(int partID) const;
    void ClearToolParts() { m_toolParts.clear(); }

protected:
    bool m_keepOriginals;
    int m_blankPartID;
    std::vector<int> m_toolParts;
};

// The concrete records name their block and make copies of themselves; the
// unit code is taken for uniformity with the other records and not used.
class CUniteParameters : public CBooleanParameters {
public:
    CUniteParameters(IBasicGeometryManager* manager, int units, bool keepOriginals, int blankPartID);
    CUniteParameters* CreateCopy() const override;
    AString GetBlockName() const override { return L"UniteParameters"; }
};

class CSubtractParameters : public CBooleanParameters {
public:
    CSubtractParameters(IBasicGeometryManager* manager, int units, bool keepOriginals, int blankPartID);
    CSubtractParameters* CreateCopy() const override;
    AString GetBlockName() const override { return L"SubtractParameters"; }
};

class CIntersectParameters : public CBooleanParameters {
public:
    CIntersectParameters(IBasicGeometryManager* manager, int units, bool keepOriginals, int blankPartID);
    CIntersectParameters* CreateCopy() const override;
    AString GetBlockName() const override { return L"IntersectParameters"; }
};

class CImprintParameters : public CBooleanParameters {
public:
    CImprintParameters(IBasicGeometryManager* manager, int units, bool keepOriginals, int blankPartID);
    CImprintParameters* CreateCopy() const override;
    AString GetBlockName() const override { return L"ImprintParameters"; }
};
