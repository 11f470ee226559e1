/*
 * Turns the parameters of a user-defined primitive, whose kinds, flags and descriptions are read
 * from its record, into property rows, and turns edited rows back into parameter values.
 * AddOperationProps and AddDataProps differ in where the record comes from and share
 * AddParameterProps; SetDataProp and ChangeProps likewise share ApplyRow, which converts through
 * RowToValue. SetDataProp edits its record in place, while ChangeProps works on a copy, validates
 * it and passes it to the operation in a change bracket. AddParameterProps and RowToValue are
 * inverses, so a parameter kind has to be handled in both, with the same row class.
 */
#include "solidra/UserDefinedPartOperationProperty.h"

#include <string>
#include <memory>

#include "geometrycore/UserDefinedPrimitiveOperation.h"
#include "geomkernel/UserDefinedPrimitiveParameters.h"
#include "halvane/Diagnostics.h"
#include "solidra/GeometryData.h"
#include "solidra/PropertyClients.h"

namespace {
constexpr const wchar_t* kUdpDllNameRow = L"DLL Name";
constexpr int kUdpSystemLibrary = 0;
constexpr int kUdpUserLibrary = 1;
constexpr int kUdpIntegerParameter = 13;
constexpr int kUdpFloatParameter = 1;

// These numbers are compared with the kinds that the parameter record reports, so they cannot be
// renumbered here alone.
enum UdpTypeCode { kUdpText = 0, kUdpMenu = 1, kUdpNumber = 2, kUdpValue = 3, kUdpFileName = 4 };

// Parallel arrays, indexed like the record's parameter list. Their lengths are not taken to be
// equal: the loops stop at the shortest of parameters, kinds and flags.
struct UdpDefinitions {
    std::vector<int> kinds;
    std::vector<int> flags;
    std::vector<AString> descriptions;
};

bool DefinitionsOf(const CUserDefinedPrimitiveParameters& record, UdpDefinitions& d)
{
    return record.GetParameterPropertyInfo(d.kinds, d.flags, d.descriptions);
}

// "current,choice1,choice2,...": the choices and the index of the current one.
// The text of a text parameter: its string, or the text of any other value.
AString ParameterText(const Value& value)
{
    return value.IsString() ? value.StringValue() : value.GetValueText();
}

// Splits a menu parameter's text. "b,a,b,c" returns the choices a, b, c with selected 1. The
// comparison ignores case and the first match wins; selected is -1 when the text is empty or the
// current choice is not among the others.
std::vector<AString> MenuChoicesOf(const AString& text, int& selected)
{
    std::vector<AString> pieces = text.TokenizeString(L",", false);
    selected = -1;
    if (pieces.empty())
        return pieces;
    // The search starts at 1 because piece 0 is the current choice itself, and the index is
    // lowered by one to fit the list once that piece is erased.
    for (size_t i = 1; i < pieces.size(); ++i)
        if (pieces[i].CompareNoCase(pieces[0]) == 0) {
            selected = int(i) - 1;
            break;
        }
    pieces.erase(pieces.begin());
    return pieces;
}
} // namespace

AString CUserDefinedPartOperationProperty::SplitFileNameValue(const AString& text, AString& filter)
{
    // Plug-ins write paths with either separator.
    const std::wstring& path = text;
    const size_t slash = path.find_last_of(L"/\\");
    const std::wstring name = slash == std::wstring::npos ? path : path.substr(slash + 1);
    // The dot is looked for only after the last separator, so the folder in "v1.2/part" yields no
    // filter. A name that ends in a dot yields none either.
    const size_t dot = name.rfind(L'.');
    filter.clear();
    if (dot != std::wstring::npos && dot + 1 < name.size()) {
        const AString ext(name.substr(dot + 1));
        filter = L"(*." + ext + L") |*." + ext + L"|";
    }
    return name.substr(0, dot) == L"*" ? AString() : text;
}

void CUserDefinedPartOperationProperty::AddOperationProps(PropList& list)
{
    auto* udp = dynamic_cast<IUserDefinedPrimitiveOperation*>(GetOperation());
    TAV_ASSERT_TEXT(udp, "iUDPOperation");
    if (udp && udp->GetParameters())
        AddParameterProps(*udp->GetParameters(), list);
}

void CUserDefinedPartOperationProperty::AddDataProps(PropList& list)
{
    auto* record = dynamic_cast<CUserDefinedPrimitiveParameters*>(GetDataParameters());
    TAV_ASSERT_TEXT(record, "pUDPParam");
    if (record)
        AddParameterProps(*record, list);
}

void CUserDefinedPartOperationProperty::AddParameterProps(const CUserDefinedPrimitiveParameters& record,
                                                          PropList& list) const
{
    const PropFlag readOnly{PropFlag::kReadOnly};
    AString dll;
    int libraryKind = 0;
    record.GetLibrary(dll, libraryKind);
    // The name of a system library is shown but cannot be edited. Editing this row for another
    // library makes ApplyRow load the entered name as a user library.
    list.AddTextProp(kUdpDllNameRow, dll, libraryKind == kUdpSystemLibrary ? readOnly : PropFlag());
    list.AddTextProp(L"DLL Location", CUserDefinedPrimitiveParameters::LibraryTypeToName(libraryKind), readOnly);
    UDPPrimitiveTypeInfo info{};
    // The version pointer can be null even when the call succeeds, and must not reach FromUtf8
    // then; the row shows an empty text instead.
    const bool hasInfo = record.GetPrimitiveTypeInfo(info) && info.version;
    list.AddTextProp(L"DLL Version", hasInfo ? AString::FromUtf8(info.version) : AString(), readOnly);

    UdpDefinitions d;
    const bool ok = DefinitionsOf(record, d);
    TAV_ASSERT_TEXT(ok, "ok");
    if (!ok)
        return;
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
    record.GetParameters(pairs);
    for (size_t i = 0; i < pairs.size() && i < d.kinds.size() && i < d.flags.size(); ++i) {
        const auto& [name, value] = pairs[i];
        PropFlag flags{PropFlag::kEditable};
        // The flag word is read as bits here: 0x1 makes the row read-only and 0x4 marks a
        // dimension, so 5 sets both.
        if (d.flags[i] & 0x1)
            flags.Set(PropFlag::kReadOnly);
        if (d.flags[i] & 0x4)
            flags.Set(PropFlag::kDimension);
        Property* row = nullptr;
        switch (d.kinds[i]) {
        case kUdpText: row = list.AddTextProp(name, ParameterText(value), flags); break;
        case kUdpMenu: {
            int selected = -1;
            std::vector<AString> choices = MenuChoicesOf(ParameterText(value), selected);
            row = list.AddMenuProp(name, std::move(choices), selected, flags);
            break;
        }
        case kUdpNumber: {
            const bool integer = value.GetParameterType() == kUdpIntegerParameter;
            row = list.AddNumberProp(name, integer ? value.GetIntValue() : value.GetValue(), d.flags[i] == 2,
                                     Units::kNoUnits, flags);
            break;
        }
        case kUdpValue: row = list.AddValueProp(name, CopyValue(value, 5), flags); break;
        case kUdpFileName: {
            AString filter;
            const AString file = SplitFileNameValue(ParameterText(value), filter);
            // The file name travels in the button's client, which is where RowToValue looks for it
            // when the row is applied.
            row = list.AddButtonProp(name, std::make_unique<CFileNameButtonClient>(GetOwner(), file, filter),
                                     AString(), PropFlag());
            break;
        }
        default: break;
        }
        TAV_ASSERT_TEXT(row, "pProp");
        // There may be fewer descriptions than parameters; the rows beyond them go without one.
        if (row && i < d.descriptions.size())
            row->SetDescription(d.descriptions[i]);
    }
}

// On entry, value holds the parameter's current value, whose type and units steer the number
// conversion. It is changed only when the result is true. False means that the row's class does
// not fit the kind, or that the kind or number type is not known.
bool CUserDefinedPartOperationProperty::RowToValue(const Property& row, int typeCode, int flagWord, Value& value)
{
    switch (typeCode) {
    case kUdpText:
        if (auto* text = dynamic_cast<const TextProp*>(&row)) {
            value.SetStringValue(text->GetText());
            return true;
        }
        break;
    case kUdpMenu:
        if (auto* menu = dynamic_cast<const MenuProp*>(&row)) {
            // Rebuilds the form that MenuChoicesOf reads, so the list of choices survives the
            // edit: with b selected among a, b and c, the text is "b,a,b,c".
            AString text = menu->GetSelectedText();
            for (const AString& choice : menu->GetChoices())
                text += L"," + choice;
            value.SetStringValue(text);
            return true;
        }
        break;
    case kUdpNumber:
        if (auto* number = dynamic_cast<const NumberProp*>(&row)) {
            // A flag word of exactly 2 stores an integer even if the parameter held a float. The
            // cast drops the fraction, so 3.7 becomes 3.
            if (value.GetParameterType() == kUdpIntegerParameter || flagWord == 2) {
                value = Value::MakeInteger(int(number->GetNumber()));
                return true;
            }
            if (value.GetParameterType() == kUdpFloatParameter) {
                value = Value(number->GetNumber(), value.GetUnits());
                return true;
            }
            TAV_ASSERT_TEXT(false, "Unknown Parameter Type!");
        }
        break;
    case kUdpValue:
        if (auto* v = dynamic_cast<const ValueProp*>(&row)) {
            // A row without an entered value counts as handled and leaves the parameter as it was.
            if (const Value* entered = v->GetValueBase())
                value = CopyValue(*entered, 5);
            return true;
        }
        break;
    case kUdpFileName:
        if (auto* button = dynamic_cast<const ButtonProp*>(&row))
            if (auto* file = dynamic_cast<const CFileNameButtonClient*>(button->GetIButtonPropClient())) {
                value.SetStringValue(file->GetFileName());
                return true;
            }
        break;
    default: TAV_ASSERT_TEXT(false, "Unknown UDP Property type!"); return false;
    }
    return false;
}

bool CUserDefinedPartOperationProperty::ApplyRow(const Property& row, CUserDefinedPrimitiveParameters& record)
{
    // The library row is not one of the plug-in's parameters, so it is recognised by name before
    // the parameters are searched.
    if (row.PropertyName().CompareNoCase(kUdpDllNameRow) == 0) {
        auto* text = dynamic_cast<const TextProp*>(&row);
        TAV_ASSERT_TEXT(text, "textProp");
        if (!text)
            return false;
        // A plug-in that does not load leaves the record as it was, so that
        // the other rows still find their parameters.
        std::unique_ptr<CUserDefinedPrimitiveParameters> trial(record.CreateCopy());
        if (!trial->SetLibrary(kUdpUserLibrary, text->GetText()))
            return false;
        record.AssignFrom(*trial);
        return true;
    }
    // The definitions are read anew for each row, because a library row earlier in the same edit
    // may have changed which parameters the record has.
    UdpDefinitions d;
    if (!DefinitionsOf(record, d))
        return false;
    std::vector<CUserDefinedPrimitiveParameters::NameValuePair> pairs;
    record.GetParameters(pairs);
    bool ok = true;
    // The loop goes on after a match, so parameters that share a name all take the row's value.
    // One that cannot be converted keeps its old value and makes the result false. A name found
    // nowhere changes no value and returns true.
    for (size_t i = 0; i < pairs.size() && i < d.kinds.size() && i < d.flags.size(); ++i) {
        if (pairs[i].first != row.PropertyName())
            continue;
        Value value = pairs[i].second;
        if (RowToValue(row, d.kinds[i], d.flags[i], value))
            pairs[i].second = value;
        else
            ok = false;
    }
    record.SetParameters(pairs);
    return ok;
}

// Applies one row straight to the data record, with no copy and no validation step, so accepted
// values are in the record as soon as this returns.
bool CUserDefinedPartOperationProperty::SetDataProp(const Property* property, int tabType)
{
    auto* record = dynamic_cast<CUserDefinedPrimitiveParameters*>(GetDataParameters());
    TAV_ASSERT_TEXT(record, "pUDPParam");
    PropFlag flags;
    if (tabType != kCommandTab || !record || !property || !MatchProp(*property, tabType, flags))
        return false;
    return ApplyRow(*property, *record);
}

bool CUserDefinedPartOperationProperty::ChangeProps(TarvexCommand* command,
                                                    const std::vector<const Property*>& properties, int tabType)
{
    if (tabType != kCommandTab)
        return false;
    auto* udp = dynamic_cast<IUserDefinedPrimitiveOperation*>(GetOperationForEdit());
    const CUserDefinedPrimitiveParameters* current = udp ? udp->GetParameters() : nullptr;
    if (!current)
        return false;
    // A copy of the whole record, so that what no row shows stays.
    std::unique_ptr<CUserDefinedPrimitiveParameters> copy(current->CreateCopy());
    // Stays false for an empty list, so that no change bracket is opened without an edit.
    bool applied = false;
    // The rows go into the copy in list order, so a refused one can end the edit with the
    // operation still as it was, even when earlier rows were accepted.
    for (const Property* property : properties) {
        PropFlag flags;
        if (!property || !MatchProp(*property, tabType, flags) || flags.Has(PropFlag::kReadOnly))
            return false;
        if (!ApplyRow(*property, *copy))
            return false;
        applied = true;
    }
    // The plug-in's own check posts why it refuses.
    if (!applied || !copy->Validate())
        return false;
    // The copy remains owned here and is freed on return, so SetParameters gets a borrowed
    // pointer.
    return InChangeBracket(command, [&] { return udp->SetParameters(copy.get()); });
}
