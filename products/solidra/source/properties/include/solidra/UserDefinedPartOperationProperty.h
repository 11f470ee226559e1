#pragma once
// CUserDefinedPartOperationProperty: the operation server of a part made
// by a user-defined-primitive plug-in, and in create mode the parameter tab
// of such a part being prepared. After the common rows it shows the
// plug-in ("DLL Name", editable unless the plug-in is a system one; "DLL
// Location", the library kind; "DLL Version") and one row per plug-in
// parameter, of the kind the plug-in declares:
//
// | type | row                                                              |
// | 0    | text                                                             |
// | 1    | menu: the value "current,choice1,choice2,..."                    |
// | 2    | number (whole when the flag word is 2 or the value an integer)   |
// | 3    | value with units or an expression                                |
// | 4    | file name button; a stored "*.ext" gives only the filter         |
//
// Flag bit 0x1 makes a parameter row read-only. An edit of an existing part
// lays the rows over a copy of its record (an edited "DLL Name" names a
// plug-in of the user library) and hands it over in one change when the
// plug-in accepts the values; otherwise nothing changes.
#include "solidra/OperationProperty.h"

class CUserDefinedPrimitiveParameters;
class Value;

class CUserDefinedPartOperationProperty : public COperationProperty {
public:
    using COperationProperty::COperationProperty;

    void AddOperationProps(PropList& list) override;
    void AddDataProps(PropList& list) override;
    bool SetDataProp(const Property* property, int tabType) override;
    bool ChangeProps(TarvexCommand* command, const std::vector<const Property*>& properties, int tabType) override;

    // The file name of a file-name parameter's text; `filter` gets "(*.ext) |*.ext|" for a text with an extension.
    static AString SplitFileNameValue(const AString& text, AString& filter);
    // Writes the row into the value as the parameter's type code and flag word read it; false for a mismatch.
    static bool RowToValue(const Property& row, int typeCode, int flagWord, Value& value);

private:
    void AddParameterProps(const CUserDefinedPrimitiveParameters& record, PropList& list) const;
    // The row laid over the record: "DLL Name" or the parameters of the row's name.
    static bool ApplyRow(const Property& row, CUserDefinedPrimitiveParameters& record);
};
