#pragma once
// CRegionOperationProperty: the operation server of the region. For each
// side the editor shows (+X, -X, +Y, -Y in a 2D XY editor; +R, -R, +Z, -Z
// in a 2D XZ editor; all six in a 3D editor; +R, -R before an editor has
// set its mode) a padding type row ("Percentage Offset", "Absolute Offset",
// "Absolute Position") and a padding data row, then always the six
// percentage rows. +R and -R stand for the +X and -X paddings. The type
// rows are read-only when the host asks for the rows with its flag set
// (GetProps); the tab's own rows (GetPropsForTab) may be edited.
//
// A new padding type converts the side's value: to a plain number for a
// percentage (5mm becomes 5), to the model's length unit for an offset or
// a position (5 becomes 5mm). Edits lay the rows over a copy of the
// region's record, in the order given (the later row of a side wins), and
// hand it over when it validates.
#include "solidra/OperationProperty.h"

class Value;

class CRegionOperationProperty : public COperationProperty {
public:
    using COperationProperty::COperationProperty;

    void FillAllProps(PropList& list, int flag) override;
    void FillProps(PropList& list) override { FillAllProps(list, 0); }
    void AddOperationProps(PropList& list) override { AddRegionRows(list, false); }
    bool ChangeProps(TarvexCommand* command, const std::vector<const Property*>& properties, int tabType) override;
    // The side's value for a padding of the new type.
    Value ConvertPaddingValue(int type, const Value& value) const;

private:
    void AddRegionRows(PropList& list, bool readOnlyTypes) const;
};
