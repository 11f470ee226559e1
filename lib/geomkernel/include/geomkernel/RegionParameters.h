#pragma once
// CRegionParameters: the record of the region, a box part that encloses the
// model with a padding on each of its six sides. Each padding is a percentage
// (type 0), an absolute offset (type 1) or an absolute position (type 2).
#include <utility>

#include "geomkernel/OperationParameter.h"

class CRegionParameters : public COperationParameter {
public:
    using Padding = std::pair<int, Value>; // type, padding
    enum { kPercentageOffset = 0, kAbsoluteOffset = 1, kAbsolutePosition = 2 };

    CRegionParameters(IBasicGeometryManager* manager, int units);
    CRegionParameters(const CRegionParameters& other);

    CRegionParameters* Clone() const override { return CreateCopy(); }
    CRegionParameters* CreateCopy() const override;
    void CopyFrom(const MUndoableObject& other) override;
    // Messages 5 (a padding is no number), 245 (unknown type), 19 (negative percentage).
    bool Validate() const override;
    bool HasLengthValues() const override;
    void ChangeUnits(int fromUnits, int toUnits, bool rescale, double factor) override;
    void GetValueList(std::vector<Value*>& values) override;
    int GetMessageContextCode() const override { return 120086; }
    AString GetBlockName() const override { return L"RegionParameters"; }
    io::ReadError DoDataExchange(io::CBlock& block, bool reading) override;

    // In the order +X, -X, +Y, -Y, +Z, -Z.
    void GetPaddings(Padding (&paddings)[6]) const;
    void SetPaddings(const Padding (&paddings)[6]);
    static AString PaddingTypeToName(int type);
    // Case-insensitive; an unknown name gives 3 after an assertion.
    static int PaddingTypeFromName(const AString& name);
    static void GetPaddingTypeNames(std::vector<AString>& names);

private:
    Value m_paddings[6];
    int m_types[6] = {0, 0, 0, 0, 0, 0};
};
