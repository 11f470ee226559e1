/*
 * Converts script arguments into ScriptArgInfo objects and turns these, as well as plain lists of
 * texts or numbers, back into VARIANTs. Reading goes through ArgumentReader, a template over a
 * road: VariantRoad looks at VARIANTs, ValueRoad at values read through an IScriptValueSource, and
 * both offer the same small set of functions. Read decides between a block and a list of elements;
 * ReadBlock then fills a block in place and recurses through ReadSubBlock for nested ones. Writing
 * follows the same layout, with "NAME:" before a name and ":=" after a key.
 */
#include "solidra/ScriptArgVariant.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "solidra/SolidraCommand.h"

namespace {
// The outermost block has depth 0 and a depth above 32 is refused, so 32 levels of sub-blocks fit
// below it. This bounds the recursion of ReadBlock, which the script's data would otherwise
// determine.
constexpr size_t kMaxDepth = 32;
constexpr char kNamePrefix[] = "NAME:";
// sizeof counts the closing zero of the literal, so this is 6 - 1 = 5.
constexpr size_t kNamePrefixLength = sizeof kNamePrefix - 1;
constexpr uint32_t kKeySuffixLength = 2; // ":="

// The kinds to which both roads reduce their own types, so that the reader can switch on one set.
// kOther stands for whatever a script argument cannot hold.
enum class ValueKind { kText, kInt, kDouble, kBool, kList, kOther };

// The arguments as VARIANTs: texts are BSTRs, read as far as their first
// zero unit, on their UTF-16 units as they stand.
struct VariantRoad {
    using Value = const VARIANT*;
    // A view into the BSTR without a copy, good as long as the VARIANT keeps its text.
    struct Text {
        const OLECHAR* units = nullptr;
        size_t length = 0;
    };

    static ValueKind Kind(Value v)
    {
        // The types are matched exactly: a VT_I2 or VT_EMPTY value ends as kOther, and so does an
        // array type whose parray is null. Count and Item use parray unchecked, so they may be
        // called for kList values only.
        switch (v->vt) {
        case VT_BSTR: return ValueKind::kText;
        case VT_I4: return ValueKind::kInt;
        case VT_R8: return ValueKind::kDouble;
        case VT_BOOL: return ValueKind::kBool;
        default: return (v->vt & VT_ARRAY) && v->parray ? ValueKind::kList : ValueKind::kOther;
        }
    }
    static int Int(Value v) { return int(v->lVal); }
    static double Double(Value v) { return v->dblVal; }
    // VARIANT_TRUE is -1, but a script's 1 counts as true as well.
    static bool Bool(Value v) { return v->boolVal != VARIANT_FALSE; }
    // A null BSTR stands for an empty text, so it gets the length 0 and is not searched for a
    // zero.
    static Text TextOf(Value v) { return {v->bstrVal, v->bstrVal ? TerminatedLength(v->bstrVal) : 0}; }
    static size_t Count(Value v) { return v->parray->elements.size(); }
    static Value Item(Value v, size_t i) { return &v->parray->elements[i]; }

    static char32_t At(const Text& t, size_t i) { return t.units[i]; }
    static Text Part(const Text& t, size_t from, size_t length) { return {t.units + from, length}; }
    static void Assign(std::wstring& out, const Text& t) { AssignWideFromBstr(out, t.units, uint32_t(t.length)); }
    static bool Same(const std::wstring& text, const Text& t)
    {
        return SameWideAsBstr(text, t.units, uint32_t(t.length));
    }
};

// The arguments as the host's own values: each read once, its text as far
// as its first zero, as its BSTR would be read.
struct ValueRoad {
    // Keeps the handle next to what was read from it, because Item needs the handle to ask the
    // source for an element.
    struct Value {
        ScriptValueRef ref = nullptr;
        ScriptValue read;
    };
    using Text = ScriptText;

    const IScriptValueSource& source;

    Value Of(ScriptValueRef ref) const
    {
        Value v{ref, source.Read(ref)};
        // The units a, b, 0, c with a length of 4 become a text of length 2, so the functions
        // below need not look for a zero again.
        if (v.read.kind == ScriptValueKind::kText)
            v.read.text.length = TerminatedLength(v.read.text);
        return v;
    }
    static ValueKind Kind(const Value& v)
    {
        switch (v.read.kind) {
        case ScriptValueKind::kText: return ValueKind::kText;
        case ScriptValueKind::kInt: return ValueKind::kInt;
        case ScriptValueKind::kDouble: return ValueKind::kDouble;
        case ScriptValueKind::kBool: return ValueKind::kBool;
        case ScriptValueKind::kList: return ValueKind::kList;
        case ScriptValueKind::kNone: break;
        }
        return ValueKind::kOther;
    }
    static int Int(const Value& v) { return int(v.read.whole); }
    static double Double(const Value& v) { return v.read.number; }
    static bool Bool(const Value& v) { return v.read.truth; }
    static const Text& TextOf(const Value& v) { return v.read.text; }
    static size_t Count(const Value& v) { return v.read.count; }
    // Each call reads the element from the source anew and returns it by value.
    Value Item(const Value& v, size_t i) const { return Of(source.Item(v.ref, i)); }

    template <class Unit>
    static const Unit* Units(const Text& t)
    {
        return static_cast<const Unit*>(t.units);
    }
    static size_t TerminatedLength(const Text& t)
    {
        // memchr looks at bytes, so it serves width 1 only: in wider units a zero byte is part of
        // ordinary characters, as in 0x0041 for "A".
        if (t.width == 1) {
            const void* zero = std::memchr(t.units, 0, t.length);
            return zero ? size_t(static_cast<const char*>(zero) - static_cast<const char*>(t.units)) : t.length;
        }
        size_t n = 0;
        while (n < t.length && At(t, n) != 0)
            ++n;
        return n;
    }
    static char32_t At(const Text& t, size_t i)
    {
        // Unsigned units widen without a sign, so the byte 0xE9 gives 0xE9 and no huge value. Any
        // width other than 1 or 2 is read as 32-bit units.
        switch (t.width) {
        case 1: return Units<uint8_t>(t)[i];
        case 2: return Units<uint16_t>(t)[i];
        default: return Units<uint32_t>(t)[i];
        }
    }
    static Text Part(const Text& t, size_t from, size_t length)
    {
        // The offset is given in units but the pointer moves in bytes: skipping 5 units of width 2
        // moves it by 10.
        return {Units<uint8_t>(t) + from * t.width, length, t.width};
    }
    static void Assign(std::wstring& out, const Text& t)
    {
        // Each unit becomes one character of out, which Same relies on when it compares lengths. A
        // string that is filled again keeps its storage if the new text fits.
        out.resize(t.length);
        // One loop for each width.
        if (t.width == 1)
            std::copy_n(Units<uint8_t>(t), t.length, out.begin());
        else if (t.width == 2)
            std::copy_n(Units<uint16_t>(t), t.length, out.begin());
        else
            std::copy_n(Units<uint32_t>(t), t.length, out.begin());
    }
    static bool Same(const std::wstring& text, const Text& t)
    {
        // Besides settling most unequal texts early, this keeps the comparisons below from running
        // past the end of t.
        if (text.size() != t.length)
            return false;
        if (t.width == 1)
            return std::equal(text.begin(), text.end(), Units<uint8_t>(t),
                              [](wchar_t a, uint8_t b) { return a == wchar_t(b); });
        for (size_t i = 0; i < t.length; ++i)
            if (char32_t(text[i]) != At(t, i))
                return false;
        return true;
    }
};

// Reads one argument of either road into a ScriptArgInfo: the checks and
// the problem texts are the same for both.
template <class Road>
class ArgumentReader {
public:
    using Value = typename Road::Value;
    using Text = typename Road::Text;

    // The road is held by reference, so it has to outlive the reader.
    explicit ArgumentReader(const Road& road) : m_road(road) {}

    bool Read(const Value& value, ScriptArgInfo& argument, std::wstring& problem) const;

private:
    // Fills a block again in place, item by item: a key the item already has
    // is kept, a text keeps its storage, and the items left over at the end
    // are dropped. A block read afresh gets the same items as one read into
    // a new block; one read again, as the scripting object reads each call's
    // arguments, makes no new texts where the last call's fit.
    class BlockFiller {
    public:
        explicit BlockFiller(io::CBlock& block) : m_block(block) {}

        // The next item, named by the key.
        io::CBlock_item& Next(const Text& key)
        {
            // An item from an earlier read is handed out with its old value still in it; AddValue
            // overwrites that at once.
            if (m_next < m_block.size()) {
                io::CBlock_item& item = m_block[m_next++];
                if (!Road::Same(item.Name(), key))
                    item.SetName(AString(Wide(key)));
                return item;
            }
            // Past the old items the block grows by one. The empty text is a placeholder that the
            // caller replaces.
            ++m_next;
            m_block.AddString(AString(Wide(key)), AString());
            return m_block[m_block.size() - 1];
        }
        // The next item as a sub-block to fill (which names the item).
        io::CBlock_item& NextBlock()
        {
            // An item that already is a block keeps its contents, for ReadBlock to fill over. One
            // of another kind is replaced by an empty block, so the caller can count on getting a
            // block in either case.
            if (m_next < m_block.size() && m_block[m_next].GetIfBlock())
                return m_block[m_next++];
            if (m_next < m_block.size())
                m_block[m_next] = io::CBlock_item(io::CBlock());
            else
                m_block.AddBlock(io::CBlock());
            return m_block[m_next++];
        }
        // If the last read left 5 items and this one filled 3, the items at 4 and then 3 are
        // removed. ReadBlock calls this on success only; after a failure Read drops the whole
        // argument.
        void Finish()
        {
            while (m_block.size() > m_next)
                m_block.RemoveAt(m_block.size() - 1);
        }

    private:
        io::CBlock& m_block;
        size_t m_next = 0;
    };

    static std::wstring Wide(const Text& t)
    {
        std::wstring out;
        Road::Assign(out, t);
        return out;
    }

    // The length of a text that ends in ":=" (a key; the suffix is ASCII);
    // 0 for any other value.
    uint32_t KeyTextLength(const Value& v) const
    {
        if (m_road.Kind(v) != ValueKind::kText)
            return 0;
        // VariantRoad returns the text by value, and the reference extends its life to the end of
        // the function; ValueRoad returns a reference into v.
        const Text& t = m_road.TextOf(v);
        const size_t n = t.length;
        // The length includes the suffix: "Size:=" gives 6. A bare ":=" gives 2, a key with an
        // empty name, and so stays distinct from the 0 for no key.
        return n >= 2 && Road::At(t, n - 2) == U':' && Road::At(t, n - 1) == U'=' ? uint32_t(n) : 0;
    }

    // The text after "NAME:" when the value is a list that begins with one
    // (the prefix is ASCII); false for any other value.
    bool NameAfterPrefix(const Value& v, Text& name) const
    {
        if (m_road.Kind(v) != ValueKind::kList || m_road.Count(v) == 0)
            return false;
        const Value first = m_road.Item(v, 0);
        if (m_road.Kind(first) != ValueKind::kText)
            return false;
        const Text& t = m_road.TextOf(first);
        if (t.length < kNamePrefixLength)
            return false;
        for (size_t k = 0; k < kNamePrefixLength; ++k)
            if (Road::At(t, k) != char32_t(kNamePrefix[k]))
                return false;
        // name points at the host's units and not into first, which ends with this function, so
        // the host has to keep the text alive until the reading is done. A bare "NAME:" gives an
        // empty name and still returns true.
        name = Road::Part(t, kNamePrefixLength, t.length - kNamePrefixLength);
        return true;
    }

    // This is the test that tells a sub-block from a plain list of values.
    bool StartsWithName(const Value& v) const
    {
        Text name;
        return NameAfterPrefix(v, name);
    }

    bool ReadBlock(const Value& v, io::CBlock& block, std::wstring& problem, size_t depth) const;

    // A sub-block into the next item.
    bool ReadSubBlock(const Value& value, BlockFiller& filler, std::wstring& problem, size_t depth) const
    {
        io::CBlock_item& item = filler.NextBlock();
        // NextBlock returns an item that holds a block, so the pointer is not null. Both
        // references stay good during ReadBlock, which fills sub and does not touch the enclosing
        // block.
        io::CBlock& sub = *item.GetIfBlock();
        if (!ReadBlock(value, sub, problem, depth))
            return false;
        // The item's name mirrors the name of its block, which ReadBlock has just set.
        if (item.Name() != sub.Name())
            item.SetName(AString(sub.Name()));
        return true;
    }

    bool AddValue(BlockFiller& filler, const Text& key, const Value& value, std::wstring& problem, size_t depth) const;

    const Road& m_road;
};

// One value of a key (without the suffix) into the next item.
template <class Road>
bool ArgumentReader<Road>::AddValue(BlockFiller& filler, const Text& key, const Value& value,
                                    std::wstring& problem, size_t depth) const
{
    switch (m_road.Kind(value)) {
    case ValueKind::kText: Road::Assign(filler.Next(key).TextToFill(), m_road.TextOf(value)); return true;
    case ValueKind::kInt: filler.Next(key).Set(m_road.Int(value)); return true;
    case ValueKind::kDouble: {
        const double number = m_road.Double(value);
        // Infinities and NaN are refused before Next is called, so a bad number takes no item.
        if (!std::isfinite(number)) {
            problem = L"the value of \"" + Wide(key) + L"\" is a number that is not finite";
            return false;
        }
        filler.Next(key).Set(number);
        return true;
    }
    case ValueKind::kBool: filler.Next(key).Set(m_road.Bool(value)); return true;
    case ValueKind::kOther:
        problem = L"the value of \"" + Wide(key) + L"\" is of no type a script argument takes";
        return false;
    case ValueKind::kList: break;
    }
    // The key is dropped for a sub-block: "Base:=" followed by ["NAME:Sub", ...] gives an item
    // named Sub. BlockToVariant writes nested blocks in this form, with a key in front.
    if (StartsWithName(value))
        return ReadSubBlock(value, filler, problem, depth + 1);
    std::vector<int> numbers;
    const size_t count = m_road.Count(value);
    for (size_t i = 0; i < count; ++i) {
        const Value e = m_road.Item(value, i);
        const ValueKind kind = m_road.Kind(e);
        // Doubles pass when they are whole and in the range of int: 3.0 goes in as 3, while 2.5
        // fails the whole list, as does a truth value or a text. An empty list passes and gives an
        // item with no numbers.
        if (kind == ValueKind::kInt)
            numbers.push_back(m_road.Int(e));
        else if (int whole = 0; kind == ValueKind::kDouble && WholeInt(m_road.Double(e), whole))
            numbers.push_back(whole);
        else {
            problem = L"the list of \"" + Wide(key) + L"\" holds something other than integers";
            return false;
        }
    }
    io::CBlock_item& item = filler.Next(key);
    // Next has settled the name. The new item is built with a copy of it before the assignment
    // replaces the old one, value and all.
    item = io::CBlock_item(item.Name(), numbers);
    return true;
}

// Reads a block list into `block`, in place (see BlockFiller).
template <class Road>
bool ArgumentReader<Road>::ReadBlock(const Value& v, io::CBlock& block, std::wstring& problem, size_t depth) const
{
    if (depth > kMaxDepth) {
        problem = L"the argument nests blocks deeper than 32";
        return false;
    }
    // Callers come here only with a list that starts with a name, so the answer is not looked at.
    Text name;
    NameAfterPrefix(v, name);
    if (!Road::Same(block.Name(), name))
        block.SetName(AString(Wide(name)));
    const size_t count = m_road.Count(v);
    // A key and its value for each item after the name (sub-blocks take one).
    block.Reserve(count / 2);
    BlockFiller filler(block);
    // For ["NAME:Box", "X:=", 1, ["NAME:Sub"]] the loop takes the key at 1, moves i on to 2 for
    // its value, and finds at 3 a sub-block, which needs no key.
    for (size_t i = 1; i < count; ++i) {
        const Value item = m_road.Item(v, i);
        if (StartsWithName(item)) {
            if (!ReadSubBlock(item, filler, problem, depth + 1))
                return false;
            continue;
        }
        const uint32_t keyLength = KeyTextLength(item);
        if (!keyLength) {
            problem = L"block \"" + block.Name() + L"\": item " + std::to_wstring(i) +
                      L" is no key (a text ending in \":=\") where one is expected";
            return false;
        }
        // "X:=" has length 3, which leaves the one unit X. The key is a view, so no string is made
        // unless a name has changed or a message needs it.
        const Text key = Road::Part(m_road.TextOf(item), 0, keyLength - kKeySuffixLength);
        // Without this test the step to the value below would index past the last element.
        if (i + 1 >= count) {
            problem = L"block \"" + block.Name() + L"\": the key \"" + Wide(key) + L"\" has no value";
            return false;
        }
        if (!AddValue(filler, key, m_road.Item(v, ++i), problem, depth))
            return false;
    }
    filler.Finish();
    return true;
}

template <class Road>
bool ArgumentReader<Road>::Read(const Value& value, ScriptArgInfo& argument, std::wstring& problem) const
{
    const ValueKind kind = m_road.Kind(value);
    // A lone text is read as a list without a name that holds this one text.
    if (kind == ValueKind::kText) {
        argument = ScriptArgInfo(ScriptArgInfo::kElements, AString());
        argument.AddElement(AString(Wide(m_road.TextOf(value))));
        return true;
    }
    if (kind != ValueKind::kList) {
        problem = L"the argument is no list (a block [\"NAME:<block>\", \"<key>:=\", value, ...] or a list of values)";
        return false;
    }
    const size_t count = m_road.Count(value);
    Text name;
    // ["NAME:A", "X:=", 1] and ["NAME:A"] are blocks, while ["NAME:A", "Box1", "Box2"] is a list
    // named A with two elements. The test for a count of 1 comes first, so that item 1 is looked
    // at only when it exists.
    const bool named = NameAfterPrefix(value, name);
    // A block when a key follows the name (or the name stands alone); what
    // it is made of is widened when it is read.
    const bool block = named && (count == 1 || KeyTextLength(m_road.Item(value, 1)) != 0 ||
                                 StartsWithName(m_road.Item(value, 1)));
    if (block) {
        // A block argument is read over the one it holds (an argument
        // that is read again keeps its items' storage), as found by no one.
        if (argument.IsBlock())
            argument.GetBlock().ResetFound();
        else
            argument = ScriptArgInfo(io::CBlock());
        if (!ReadBlock(value, argument.GetBlock(), problem, 0)) {
            // By now the block can hold a mix of new items and items from the earlier read, so
            // none of it is kept.
            argument = ScriptArgInfo();
            return false;
        }
        return true;
    }
    argument = ScriptArgInfo(ScriptArgInfo::kElements, AString(named ? Wide(name) : std::wstring()));
    // i counts the name too, so the messages call the first value element 1 in a named list and
    // element 0 in an unnamed one.
    for (size_t i = named ? 1 : 0; i < count; ++i) {
        const Value e = m_road.Item(value, i);
        // Elements keep their own types, unlike in a list under a key: 2.5, a text and a truth
        // value may stand side by side. A nested list is refused.
        switch (m_road.Kind(e)) {
        case ValueKind::kInt: argument.AddElement(m_road.Int(e)); break;
        case ValueKind::kDouble: {
            const double number = m_road.Double(e);
            if (!std::isfinite(number)) {
                problem = L"element " + std::to_wstring(i) + L" of the list is a number that is not finite";
                return false;
            }
            argument.AddElement(number);
            break;
        }
        case ValueKind::kBool: argument.AddElement(m_road.Bool(e)); break;
        case ValueKind::kText: argument.AddElement(AString(Wide(m_road.TextOf(e)))); break;
        default:
            problem = L"element " + std::to_wstring(i) + L" of the list is no number, text or truth value";
            return false;
        }
    }
    return true;
}

VARIANT Text(const AString& text)
{
    return MakeVariantString(std::wstring(text.begin(), text.end()));
}

// Declared ahead because it and ItemToVariant call each other for nested blocks.
VARIANT BlockToVariant(const io::CBlock& block);

VARIANT ItemToVariant(const io::CBlock_item& item)
{
    if (const bool* b = item.GetIfBool())
        return MakeVariantBool(*b);
    if (const int* i = item.GetIfInt())
        return MakeVariantInt(*i);
    // The reader takes VT_I4 as its one integer type, so a short is widened to it.
    if (const short* s = item.GetIfShort())
        return MakeVariantInt(*s);
    // VT_I4 holds 32 bits, so a larger value travels as a double: 5 stays an integer, 3000000000
    // becomes 3000000000.0. Beyond 2^53 a double no longer holds every whole number exactly.
    if (const int64_t* l = item.GetIfLong())
        return *l >= INT32_MIN && *l <= INT32_MAX ? MakeVariantInt(int32_t(*l)) : MakeVariantDouble(double(*l));
    if (const double* d = item.GetIfDouble())
        return MakeVariantDouble(*d);
    if (const AString* s = item.GetIfString())
        return Text(*s);
    // A Value travels as its text, so reading it back gives a text item.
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
    // An item of none of these kinds becomes an empty VARIANT, which AddValue refuses as kOther
    // when it is read back.
    return VARIANT();
}

// Uses the values up: they are cleared once the array is made, so that the texts and nested arrays
// in them are released. The array has to hold copies of its own for this, and callers may not use
// the values afterwards.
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
    // The name goes in even when it is empty, since the reader knows a block by this first text.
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
    // The range test is negated so that NaN, for which both comparisons are false, is refused. It
    // comes before the conversion because turning a double outside the range into an int is
    // undefined. 7.0 gives 7; 7.5 differs from its floor 7 and is refused, with whole left as it
    // was.
    if (!(value >= -2147483648.0 && value <= 2147483647.0) || value != std::floor(value))
        return false;
    whole = int(value);
    return true;
}

bool ScriptArgFromVariant(const VARIANT& variant, ScriptArgInfo& argument, std::wstring& problem)
{
    // The temporary road lives to the end of the full expression and so through Read, although the
    // reader holds just a reference to it.
    return ArgumentReader<VariantRoad>(VariantRoad()).Read(&variant, argument, problem);
}

bool ScriptArgFrom(const ScriptArgument& given, ScriptArgInfo& argument, std::wstring& problem)
{
    // A VARIANT takes precedence. Without one the source is dereferenced unchecked, so one of the
    // two has to be set.
    if (given.variant)
        return ScriptArgFromVariant(*given.variant, argument, problem);
    // The road needs a name here because it is used twice, by the reader and to read the outermost
    // value.
    const ValueRoad road{*given.source};
    return ArgumentReader<ValueRoad>(road).Read(road.Of(given.value), argument, problem);
}

VARIANT ScriptArgToVariant(const ScriptArgInfo& argument)
{
    if (argument.IsBlock())
        return BlockToVariant(argument.GetBlock());
    std::vector<VARIANT> values;
    // An unnamed list whose first text begins with "NAME:" gets an empty
    // name, so that the text is not read back as the name.
    const auto& elements = argument.GetElements();
    // The unnamed elements "NAME:x" and "y" come out as ["NAME:", "NAME:x", "y"], which Read takes
    // as a list with an empty name and the same two elements.
    const AString* first = elements.empty() ? nullptr : std::get_if<AString>(&elements.front());
    if (!argument.GetName().empty() || (first && first->rfind(L"NAME:", 0) == 0))
        values.push_back(Text(L"NAME:" + argument.GetName()));
    for (const ScriptArgInfo::Element& e : argument.GetElements()) {
        // The last branch takes bool. An alternative added to Element without a branch of its own
        // would end there, and std::get would throw.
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

// No texts give an empty array; RunModellingCommand answers with that when a kNames method has
// made no part.
VARIANT VariantOfStrings(const std::vector<AString>& texts)
{
    std::vector<VARIANT> values;
    for (const AString& t : texts)
        values.push_back(Text(t));
    return ArrayOf(values);
}

// Whole numbers go out as VT_R8 too, so a script gets 4.0 and no integer for 4.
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
    // The problem text is empty when ok is true. Callers go by what the report returns.
    return ReportScriptArgumentProblem(ok, AString(problem));
}
