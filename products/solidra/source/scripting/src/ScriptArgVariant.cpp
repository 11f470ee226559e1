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

// The text after "NAME:" when the value is an array that begins with one
// (the prefix is ASCII, so it is matched on the UTF-16 units as they stand);
// null for any other value.
const OLECHAR* NameAfterPrefix(const VARIANT& v)
{
    if (!IsArray(v) || v.parray->elements.empty())
        return nullptr;
    const VARIANT& first = v.parray->elements.front();
    if (first.vt != VT_BSTR || !first.bstrVal)
        return nullptr;
    for (size_t k = 0; k < kNamePrefix.size(); ++k)
        if (first.bstrVal[k] != OLECHAR(kNamePrefix[k]))
            return nullptr;
    return first.bstrVal + kNamePrefix.size();
}

bool StartsWithName(const VARIANT& v)
{
    return NameAfterPrefix(v) != nullptr;
}

// Fills a block again in place, item by item: a key the item already has
// is kept, a text keeps its storage, and the items left over at the end are
// dropped. A block read afresh gets the same items as one read into a new
// block; one read again, as the scripting object reads each call's
// arguments, makes no new texts where the last call's fit.
class BlockFiller {
public:
    explicit BlockFiller(io::CBlock& block) : m_block(block) {}

    // The next item, named by the key's units.
    io::CBlock_item& Next(const OLECHAR* key, uint32_t length)
    {
        if (m_next < m_block.size()) {
            io::CBlock_item& item = m_block[m_next++];
            if (!SameWideAsBstr(item.Name(), key, length))
                item.SetName(AString(WideFromBstr(key, length)));
            return item;
        }
        ++m_next;
        m_block.AddString(AString(WideFromBstr(key, length)), AString());
        return m_block[m_block.size() - 1];
    }
    // The next item as a sub-block to fill (which names the item).
    io::CBlock_item& NextBlock()
    {
        if (m_next < m_block.size() && m_block[m_next].GetIfBlock())
            return m_block[m_next++];
        if (m_next < m_block.size())
            m_block[m_next] = io::CBlock_item(io::CBlock());
        else
            m_block.AddBlock(io::CBlock());
        return m_block[m_next++];
    }
    void Finish()
    {
        while (m_block.size() > m_next)
            m_block.RemoveAt(m_block.size() - 1);
    }

private:
    io::CBlock& m_block;
    size_t m_next = 0;
};

bool ReadBlock(const VARIANT& v, io::CBlock& block, std::wstring& problem, size_t depth);

// A sub-block into the next item.
bool ReadSubBlock(const VARIANT& value, BlockFiller& filler, std::wstring& problem, size_t depth)
{
    io::CBlock_item& item = filler.NextBlock();
    io::CBlock& sub = *item.GetIfBlock();
    if (!ReadBlock(value, sub, problem, depth))
        return false;
    if (item.Name() != sub.Name())
        item.SetName(AString(sub.Name()));
    return true;
}

// One value of a key (its units without the suffix) into the next item.
bool AddValue(BlockFiller& filler, const OLECHAR* key, uint32_t keyLength, const VARIANT& value,
              std::wstring& problem, size_t depth)
{
    const auto keyText = [&] { return WideFromBstr(key, keyLength); };
    switch (value.vt) {
    case VT_BSTR: {
        const OLECHAR* text = value.bstrVal;
        AssignWideFromBstr(filler.Next(key, keyLength).TextToFill(), text, text ? TerminatedLength(text) : 0);
        return true;
    }
    case VT_I4: filler.Next(key, keyLength).Set(int(value.lVal)); return true;
    case VT_R8:
        if (!std::isfinite(value.dblVal)) {
            problem = L"the value of \"" + keyText() + L"\" is a number that is not finite";
            return false;
        }
        filler.Next(key, keyLength).Set(value.dblVal);
        return true;
    case VT_BOOL: filler.Next(key, keyLength).Set(value.boolVal != VARIANT_FALSE); return true;
    default: break;
    }
    if (!IsArray(value)) {
        problem = L"the value of \"" + keyText() + L"\" is of no type a script argument takes";
        return false;
    }
    if (StartsWithName(value))
        return ReadSubBlock(value, filler, problem, depth + 1);
    std::vector<int> numbers;
    for (const VARIANT& e : value.parray->elements) {
        if (e.vt == VT_I4)
            numbers.push_back(e.lVal);
        else if (int whole = 0; e.vt == VT_R8 && WholeInt(e.dblVal, whole))
            numbers.push_back(whole);
        else {
            problem = L"the list of \"" + keyText() + L"\" holds something other than integers";
            return false;
        }
    }
    io::CBlock_item& item = filler.Next(key, keyLength);
    item = io::CBlock_item(item.Name(), numbers);
    return true;
}

// Reads a block array into `block`, in place (see BlockFiller).
bool ReadBlock(const VARIANT& v, io::CBlock& block, std::wstring& problem, size_t depth)
{
    if (depth > kMaxDepth) {
        problem = L"the argument nests blocks deeper than 32";
        return false;
    }
    const OLECHAR* name = NameAfterPrefix(v);
    const uint32_t nameLength = TerminatedLength(name);
    if (!SameWideAsBstr(block.Name(), name, nameLength))
        block.SetName(AString(WideFromBstr(name, nameLength)));
    const std::vector<VARIANT>& items = v.parray->elements;
    // A key and its value for each item after the name (sub-blocks take one).
    block.Reserve(items.size() / 2);
    BlockFiller filler(block);
    for (size_t i = 1; i < items.size(); ++i) {
        if (StartsWithName(items[i])) {
            if (!ReadSubBlock(items[i], filler, problem, depth + 1))
                return false;
            continue;
        }
        const uint32_t keyLength = KeyTextLength(items[i]);
        if (!keyLength) {
            problem = L"block \"" + block.Name() + L"\": item " + std::to_wstring(i) +
                      L" is no key (a text ending in \":=\") where one is expected";
            return false;
        }
        const OLECHAR* key = items[i].bstrVal;
        const uint32_t bareLength = keyLength - kKeySuffixLength;
        if (i + 1 >= items.size()) {
            problem = L"block \"" + block.Name() + L"\": the key \"" + WideFromBstr(key, bareLength) + L"\" has no value";
            return false;
        }
        if (!AddValue(filler, key, bareLength, items[++i], problem, depth))
            return false;
    }
    filler.Finish();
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
    const OLECHAR* name = NameAfterPrefix(variant);
    const bool named = name != nullptr;
    // A block when a key follows the name (or the name stands alone); what
    // it is made of is widened when it is read.
    const bool block = named && (items.size() == 1 || KeyTextLength(items[1]) != 0 || StartsWithName(items[1]));
    if (block) {
        // A block argument is read over the one it holds (an argument
        // that is read again keeps its items' storage), as found by no one.
        if (argument.IsBlock())
            argument.GetBlock().ResetFound();
        else
            argument = ScriptArgInfo(io::CBlock());
        if (!ReadBlock(variant, argument.GetBlock(), problem, 0)) {
            argument = ScriptArgInfo();
            return false;
        }
        return true;
    }
    argument = ScriptArgInfo(ScriptArgInfo::kElements, AString(named ? WideFromBstr(name) : std::wstring()));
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
