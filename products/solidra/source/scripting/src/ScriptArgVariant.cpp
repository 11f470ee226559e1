#include "solidra/ScriptArgVariant.h"

#include <cmath>
#include <utility>

#include "solidra/SolidraCommand.h"

namespace {
constexpr size_t kMaxDepth = 32;
const std::wstring kNamePrefix = L"NAME:";
constexpr uint32_t kKeySuffixLength = 2; // ":="

bool IsArray(const VARIANT& v)
{
    return (v.vt & VT_ARRAY) && v.parray;
}

// The length of a text that ends in ":=" (a key), read on its UTF-16 units
// as they stand (the suffix is ASCII); 0 for any other value.
uint32_t KeyTextLength(const VARIANT& v)
{
    if (v.vt != VT_BSTR || !v.bstrVal)
        return 0;
    uint32_t n = 0;
    while (v.bstrVal[n])
        ++n;
    return n >= 2 && v.bstrVal[n - 2] == OLECHAR(L':') && v.bstrVal[n - 1] == OLECHAR(L'=') ? n : 0;
}

bool StartsWithName(const VARIANT& v, std::wstring* name)
{
    if (!IsArray(v) || v.parray->elements.empty())
        return false;
    // The prefix is ASCII, so it is matched on the UTF-16 units as they
    // stand, and only the name after it is widened (when asked for).
    const VARIANT& first = v.parray->elements.front();
    if (first.vt != VT_BSTR || !first.bstrVal)
        return false;
    for (size_t k = 0; k < kNamePrefix.size(); ++k)
        if (first.bstrVal[k] != OLECHAR(kNamePrefix[k]))
            return false;
    if (name)
        *name = WideFromBstr(first.bstrVal + kNamePrefix.size());
    return true;
}

bool ReadBlock(const VARIANT& v, io::CBlock& block, std::wstring& problem, size_t depth);

// One value of a key into the block (the key is taken when it is added).
bool AddValue(io::CBlock& block, std::wstring& key, const VARIANT& value, std::wstring& problem, size_t depth)
{
    switch (value.vt) {
    case VT_BSTR: block.AddString(AString(std::move(key)), AString(WideFromBstr(value.bstrVal))); return true;
    case VT_I4: block.Add(AString(std::move(key)), int(value.lVal)); return true;
    case VT_R8:
        if (!std::isfinite(value.dblVal)) {
            problem = L"the value of \"" + key + L"\" is a number that is not finite";
            return false;
        }
        block.Add(AString(key), value.dblVal);
        return true;
    case VT_BOOL: block.Add(AString(key), value.boolVal != VARIANT_FALSE); return true;
    default: break;
    }
    if (!IsArray(value)) {
        problem = L"the value of \"" + key + L"\" is of no type a script argument takes";
        return false;
    }
    if (StartsWithName(value, nullptr)) {
        io::CBlock sub;
        if (!ReadBlock(value, sub, problem, depth + 1))
            return false;
        block.AddBlock(std::move(sub));
        return true;
    }
    std::vector<int> numbers;
    for (const VARIANT& e : value.parray->elements) {
        if (e.vt == VT_I4)
            numbers.push_back(e.lVal);
        else if (int whole = 0; e.vt == VT_R8 && WholeInt(e.dblVal, whole))
            numbers.push_back(whole);
        else {
            problem = L"the list of \"" + key + L"\" holds something other than integers";
            return false;
        }
    }
    block.Add(AString(key), numbers);
    return true;
}

bool ReadBlock(const VARIANT& v, io::CBlock& block, std::wstring& problem, size_t depth)
{
    if (depth > kMaxDepth) {
        problem = L"the argument nests blocks deeper than 32";
        return false;
    }
    std::wstring name;
    StartsWithName(v, &name);
    block = io::CBlock(AString(name));
    const std::vector<VARIANT>& items = v.parray->elements;
    // A key and its value for each item after the name (sub-blocks take one).
    block.Reserve(items.size() / 2);
    for (size_t i = 1; i < items.size(); ++i) {
        if (StartsWithName(items[i], nullptr)) {
            io::CBlock sub;
            if (!ReadBlock(items[i], sub, problem, depth + 1))
                return false;
            block.AddBlock(std::move(sub));
            continue;
        }
        // The key is widened once, without its suffix.
        const uint32_t keyLength = KeyTextLength(items[i]);
        if (!keyLength) {
            problem = L"block \"" + name + L"\": item " + std::to_wstring(i) +
                      L" is no key (a text ending in \":=\") where one is expected";
            return false;
        }
        std::wstring key = WideFromBstr(items[i].bstrVal, keyLength - kKeySuffixLength);
        if (i + 1 >= items.size()) {
            problem = L"block \"" + name + L"\": the key \"" + key + L"\" has no value";
            return false;
        }
        if (!AddValue(block, key, items[++i], problem, depth))
            return false;
    }
    return true;
}

VARIANT Text(const AString& text)
{
    return MakeVariantString(std::wstring(text.begin(), text.end()));
}

VARIANT BlockToVariant(const io::CBlock& block);

VARIANT ItemToVariant(const io::CBlock_item& item)
{
    if (const bool* b = item.GetIfBool())
        return MakeVariantBool(*b);
    if (const int* i = item.GetIfInt())
        return MakeVariantInt(*i);
    if (const short* s = item.GetIfShort())
        return MakeVariantInt(*s);
    if (const int64_t* l = item.GetIfLong())
        return *l >= INT32_MIN && *l <= INT32_MAX ? MakeVariantInt(int32_t(*l)) : MakeVariantDouble(double(*l));
    if (const double* d = item.GetIfDouble())
        return MakeVariantDouble(*d);
    if (const AString* s = item.GetIfString())
        return Text(*s);
    if (item.GetIfValue()) {
        Value v;
        item.Get(v);
        return Text(v.GetValueText());
    }
    if (const io::CBlock* b = item.GetIfBlock())
        return BlockToVariant(*b);
    std::vector<int> ints;
    // An ID list (a function of integers) travels as the list a script passes.
    const io::CBlock_func* func = item.GetIfFunction();
    if (func ? func->QueryUnamedValues(ints) : item.Get(ints) == io::kNoError) {
        std::vector<VARIANT> values;
        for (int i : ints)
            values.push_back(MakeVariantInt(i));
        VARIANT out = MakeVariantArray(values);
        for (VARIANT& v : values)
            VariantClear(&v);
        return out;
    }
    return VARIANT();
}

VARIANT ArrayOf(std::vector<VARIANT>& values)
{
    VARIANT out = MakeVariantArray(values);
    for (VARIANT& v : values)
        VariantClear(&v);
    return out;
}

VARIANT BlockToVariant(const io::CBlock& block)
{
    std::vector<VARIANT> values;
    values.push_back(Text(L"NAME:" + block.Name()));
    for (const io::CBlock_item& item : block) {
        values.push_back(Text(item.Name() + L":="));
        values.push_back(ItemToVariant(item));
    }
    return ArrayOf(values);
}
} // namespace

bool WholeInt(double value, int& whole)
{
    if (!(value >= -2147483648.0 && value <= 2147483647.0) || value != std::floor(value))
        return false;
    whole = int(value);
    return true;
}

bool ScriptArgFromVariant(const VARIANT& variant, ScriptArgInfo& argument, std::wstring& problem)
{
    if (variant.vt == VT_BSTR) {
        argument = ScriptArgInfo(ScriptArgInfo::kElements, AString());
        argument.AddElement(AString(WideFromBstr(variant.bstrVal)));
        return true;
    }
    if (!IsArray(variant)) {
        problem = L"the argument is no list (a block [\"NAME:<block>\", \"<key>:=\", value, ...] or a list of values)";
        return false;
    }
    const std::vector<VARIANT>& items = variant.parray->elements;
    const bool named = StartsWithName(variant, nullptr);
    // A block when a key follows the name (or the name stands alone); what
    // it is made of is widened when it is read.
    const bool block =
        named && (items.size() == 1 || KeyTextLength(items[1]) != 0 || StartsWithName(items[1], nullptr));
    if (block) {
        io::CBlock b;
        if (!ReadBlock(variant, b, problem, 0))
            return false;
        argument = ScriptArgInfo(std::move(b));
        return true;
    }
    std::wstring name;
    StartsWithName(variant, &name);
    argument = ScriptArgInfo(ScriptArgInfo::kElements, AString(name));
    for (size_t i = named ? 1 : 0; i < items.size(); ++i) {
        const VARIANT& e = items[i];
        switch (e.vt) {
        case VT_I4: argument.AddElement(int(e.lVal)); break;
        case VT_R8:
            if (!std::isfinite(e.dblVal)) {
                problem = L"element " + std::to_wstring(i) + L" of the list is a number that is not finite";
                return false;
            }
            argument.AddElement(e.dblVal);
            break;
        case VT_BOOL: argument.AddElement(e.boolVal != VARIANT_FALSE); break;
        case VT_BSTR: argument.AddElement(AString(WideFromBstr(e.bstrVal))); break;
        default:
            problem = L"element " + std::to_wstring(i) + L" of the list is no number, text or truth value";
            return false;
        }
    }
    return true;
}

VARIANT ScriptArgToVariant(const ScriptArgInfo& argument)
{
    if (argument.IsBlock())
        return BlockToVariant(argument.GetBlock());
    std::vector<VARIANT> values;
    // An unnamed list whose first text begins with "NAME:" gets an empty
    // name, so that the text is not read back as the name.
    const auto& elements = argument.GetElements();
    const AString* first = elements.empty() ? nullptr : std::get_if<AString>(&elements.front());
    if (!argument.GetName().empty() || (first && first->rfind(L"NAME:", 0) == 0))
        values.push_back(Text(L"NAME:" + argument.GetName()));
    for (const ScriptArgInfo::Element& e : argument.GetElements()) {
        if (const int* i = std::get_if<int>(&e))
            values.push_back(MakeVariantInt(*i));
        else if (const double* d = std::get_if<double>(&e))
            values.push_back(MakeVariantDouble(*d));
        else if (const AString* s = std::get_if<AString>(&e))
            values.push_back(Text(*s));
        else
            values.push_back(MakeVariantBool(std::get<bool>(e)));
    }
    return ArrayOf(values);
}

VARIANT VariantOfStrings(const std::vector<AString>& texts)
{
    std::vector<VARIANT> values;
    for (const AString& t : texts)
        values.push_back(Text(t));
    return ArrayOf(values);
}

VARIANT VariantOfNumbers(const std::vector<double>& numbers)
{
    std::vector<VARIANT> values;
    for (double d : numbers)
        values.push_back(MakeVariantDouble(d));
    return ArrayOf(values);
}

bool ScriptArgFromVariantReported(const VARIANT& variant, ScriptArgInfo& argument)
{
    std::wstring problem;
    // The reason exists only once the conversion ran (argument order is unspecified).
    const bool ok = ScriptArgFromVariant(variant, argument, problem);
    return ReportScriptArgumentProblem(ok, AString(problem));
}
