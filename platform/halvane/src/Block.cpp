/*
 * Implements the tree of named items that script blocks are read into and written from: blocks,
 * function calls and vectors, and the items that hold them or a plain value. An item keeps its
 * value in a variant whose index is its kind, and typed reads go through Get, which refuses a kind
 * that does not fit. Lookups work on const blocks yet leave marks: items are marked found or
 * taken, and names looked up in vain are noted. AllFound and UnfoundKeys report from these marks,
 * and ResetFound clears or restores them, so a lookup changes what later calls return.
 */
#include "halvane/Block.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "halvane/CheckedInteger.h"
#include "halvane/TokenStream.h"

namespace io {

namespace {

bool SameBits(double a, double b) {
    uint64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

} // namespace

const wchar_t* ItemKindName(ItemKind kind) {
    switch (kind) {
    case ItemKind::kBool: return L"bool";
    case ItemKind::kInt: return L"int";
    case ItemKind::kShort: return L"short";
    case ItemKind::kLong: return L"long";
    case ItemKind::kDouble: return L"double";
    case ItemKind::kString: return L"string";
    case ItemKind::kValue: return L"value";
    case ItemKind::kBlock: return L"block";
    case ItemKind::kFunction: return L"function";
    case ItemKind::kVector: return L"vector";
    }
    return L"?";
}

// Two storages are the same only when number, text and units all agree; equal lengths written in
// different units are not.
bool SameStorage(const ValueStorage& a, const ValueStorage& b) {
    return a.isNumber == b.isNumber && a.isInteger == b.isInteger && SameBits(a.siValue, b.siValue) && a.text == b.text && a.units == b.units;
}

// ---------------------------------------------------------------- CBlock_item

CBlock_item::CBlock_item() : m_data(0) {}
CBlock_item::CBlock_item(const AString& name, bool v) : m_name(name), m_data(v) {}
CBlock_item::CBlock_item(const AString& name, int v) : m_name(name), m_data(v) {}
CBlock_item::CBlock_item(const AString& name, short v) : m_name(name), m_data(v) {}
// long and long long are both held as int64_t, so the two give items of the kind kLong.
CBlock_item::CBlock_item(const AString& name, long v) : m_name(name), m_data(int64_t(v)) {}
CBlock_item::CBlock_item(const AString& name, long long v) : m_name(name), m_data(int64_t(v)) {}
CBlock_item::CBlock_item(const AString& name, double v) : m_name(name), m_data(v) {}
CBlock_item::CBlock_item(const AString& name, const AString& v) : m_name(name), m_data(v) {}
// Takes over both texts without copying them; CBlock::AddString builds its items this way.
CBlock_item::CBlock_item(TakeTexts, AString&& name, AString&& v)
    : m_name(std::move(name)), m_data(std::move(v)) {}
CBlock_item::CBlock_item(const AString& name, const wchar_t* v) : m_name(name), m_data(AString(v)) {}
// Holds the value's storage, from which Get(Value&) builds a Value again.
CBlock_item::CBlock_item(const AString& name, const Value& v) : m_name(name), m_data(v.GetStorage()) {}
CBlock_item::CBlock_item(const AString& name, const ValueStorage& v) : m_name(name), m_data(v) {}
// The name goes into the vector, not into m_name. Items holding a block, function or vector have
// no name of their own, and Name() asks the held object.
CBlock_item::CBlock_item(const AString& name, const std::vector<int>& v)
    : m_data(DeepPtr<CBlock_vec>(std::make_unique<CBlock_vec>(name, v))) {}
CBlock_item::CBlock_item(const CBlock& block)
    : m_data(DeepPtr<CBlock>(std::make_unique<CBlock>(block))) {}
CBlock_item::CBlock_item(CBlock&& block)
    : m_data(DeepPtr<CBlock>(std::make_unique<CBlock>(std::move(block)))) {}
CBlock_item::CBlock_item(const CBlock_func& func)
    : m_data(DeepPtr<CBlock_func>(std::make_unique<CBlock_func>(func))) {}
CBlock_item::CBlock_item(CBlock_func&& func)
    : m_data(DeepPtr<CBlock_func>(std::make_unique<CBlock_func>(std::move(func)))) {}
CBlock_item::CBlock_item(const CBlock_vec& vec)
    : m_data(DeepPtr<CBlock_vec>(std::make_unique<CBlock_vec>(vec))) {}
CBlock_item::CBlock_item(CBlock_vec&& vec)
    : m_data(DeepPtr<CBlock_vec>(std::make_unique<CBlock_vec>(std::move(vec)))) {}

CBlock_item::CBlock_item(const CBlock_item&) = default;
// std::vector moves its elements when it grows only if the move cannot throw; without noexcept
// here each growth of an item list would copy whole subtrees.
CBlock_item::CBlock_item(CBlock_item&&) noexcept = default;
CBlock_item& CBlock_item::operator=(const CBlock_item&) = default;
CBlock_item& CBlock_item::operator=(CBlock_item&&) noexcept = default;
CBlock_item::~CBlock_item() = default;

// The reference may point into the held object, so it ends when the item's content is replaced.
const AString& CBlock_item::Name() const {
    switch (m_data.index()) {
    case size_t(ItemKind::kBlock): return std::get<DeepPtr<CBlock>>(m_data)->Name();
    case size_t(ItemKind::kFunction): return std::get<DeepPtr<CBlock_func>>(m_data)->Name();
    case size_t(ItemKind::kVector): return std::get<DeepPtr<CBlock_vec>>(m_data)->Name();
    default: return m_name.Get();
    }
}

// Renames the held object where there is one, the place Name() reads from; m_name would have no
// effect there.
void CBlock_item::SetName(const AString& name) {
    if (CBlock* b = GetIfBlock())
        b->SetName(name);
    else if (CBlock_func* f = GetIfFunction())
        f->SetName(name);
    else if (CBlock_vec* v = GetIfVector())
        v->SetName(name);
    else
        m_name = name;
}

// Saves the name of a held block, function or vector in m_name. It must run before the content is
// replaced, because the name would go with the held object. The comparison relies on kBlock and
// the kinds after it being the ones that hold their own name.
void CBlock_item::KeepHeldName() {
    if (Kind() >= ItemKind::kBlock)
        m_name = Name();
}

// Makes the item a string item if it is none and returns its text for the caller to write. A text
// already there is returned as it is, not emptied; the name is kept in both cases.
AString& CBlock_item::TextToFill() {
    if (AString* text = std::get_if<AString>(&m_data))
        return *text;
    KeepHeldName();
    return m_data.emplace<AString>();
}

// The variant's alternatives must stand in the order of ItemKind, since the index is cast without
// a table.
ItemKind CBlock_item::Kind() const { return static_cast<ItemKind>(m_data.index()); }

bool CBlock_item::IsInteger() const {
    ItemKind k = Kind();
    return k == ItemKind::kInt || k == ItemKind::kShort || k == ItemKind::kLong;
}

const bool* CBlock_item::GetIfBool() const { return std::get_if<bool>(&m_data); }
const int* CBlock_item::GetIfInt() const { return std::get_if<int>(&m_data); }
const short* CBlock_item::GetIfShort() const { return std::get_if<short>(&m_data); }
const int64_t* CBlock_item::GetIfLong() const { return std::get_if<int64_t>(&m_data); }
const double* CBlock_item::GetIfDouble() const { return std::get_if<double>(&m_data); }
const AString* CBlock_item::GetIfString() const { return std::get_if<AString>(&m_data); }
const ValueStorage* CBlock_item::GetIfValue() const { return std::get_if<ValueStorage>(&m_data); }
const CBlock* CBlock_item::GetIfBlock() const {
    auto p = std::get_if<DeepPtr<CBlock>>(&m_data);
    return p ? p->get() : nullptr;
}
CBlock* CBlock_item::GetIfBlock() {
    auto p = std::get_if<DeepPtr<CBlock>>(&m_data);
    return p ? p->get() : nullptr;
}
const CBlock_func* CBlock_item::GetIfFunction() const {
    auto p = std::get_if<DeepPtr<CBlock_func>>(&m_data);
    return p ? p->get() : nullptr;
}
CBlock_func* CBlock_item::GetIfFunction() {
    auto p = std::get_if<DeepPtr<CBlock_func>>(&m_data);
    return p ? p->get() : nullptr;
}
const CBlock_vec* CBlock_item::GetIfVector() const {
    auto p = std::get_if<DeepPtr<CBlock_vec>>(&m_data);
    return p ? p->get() : nullptr;
}
CBlock_vec* CBlock_item::GetIfVector() {
    auto p = std::get_if<DeepPtr<CBlock_vec>>(&m_data);
    return p ? p->get() : nullptr;
}

namespace {
// The item as an integer of type T: integers and bools, and doubles holding
// an integer exactly, when the type holds them.
template <class T>
std::optional<T> AsInteger(const CBlock_item& item) {
    // CheckedInteger gives no value when T cannot hold the number, so a long of 70000 does not
    // read into a short.
    if (auto p = item.GetIfInt())
        return CheckedInteger<T>(*p);
    if (auto p = item.GetIfShort())
        return CheckedInteger<T>(*p);
    if (auto p = item.GetIfLong())
        return CheckedInteger<T>(*p);
    if (auto p = item.GetIfBool())
        return CheckedInteger<T>(*p ? 1 : 0);
    if (auto p = item.GetIfDouble())
        return CheckedInteger<T>(*p);
    // Strings, values, blocks, functions and vectors are never turned into integers, not even a
    // text of digits.
    return std::nullopt;
}

template <class T>
ReadError GetInteger(const CBlock_item& item, T& out) {
    // `out` is written only after the check, so a refused read leaves the caller's default in
    // place.
    const std::optional<T> v = AsInteger<T>(item);
    if (!v)
        return kBadValue;
    out = *v;
    return kNoError;
}
} // namespace

// Any integer but 0 reads as true. A double is refused, though the integer reads accept one that
// holds a whole number.
ReadError CBlock_item::Get(bool& out) const {
    if (auto p = GetIfBool()) {
        out = *p;
        return kNoError;
    }
    if (IsInteger()) {
        // An int64_t holds every integer kind, so the fallback of value_or does not come into
        // play.
        out = AsInteger<int64_t>(*this).value_or(0) != 0;
        return kNoError;
    }
    return kBadValue;
}

ReadError CBlock_item::Get(int& out) const { return GetInteger(*this, out); }
ReadError CBlock_item::Get(short& out) const { return GetInteger(*this, out); }
ReadError CBlock_item::Get(long& out) const { return GetInteger(*this, out); }
ReadError CBlock_item::Get(long long& out) const { return GetInteger(*this, out); }

// Takes every number kind but not a bool, unlike the integer reads. A long that needs more than 53
// bits is rounded to the nearest double.
ReadError CBlock_item::Get(double& out) const {
    if (auto p = GetIfDouble())
        out = *p;
    else if (auto p = GetIfInt())
        out = *p;
    else if (auto p = GetIfShort())
        out = *p;
    else if (auto p = GetIfLong())
        out = double(*p);
    else
        return kBadValue;
    return kNoError;
}

// Only string items read as text; numbers and stored values are not formatted into one.
ReadError CBlock_item::Get(AString& out) const {
    if (auto p = GetIfString()) {
        out = *p;
        return kNoError;
    }
    return kBadValue;
}

// Reads stored values and texts; a plain number item is refused. For a text, `out` is input as
// well: its units before the call decide how the text is read, so the caller has to set them
// first.
ReadError CBlock_item::Get(Value& out) const {
    if (auto p = GetIfValue()) {
        out = Value::FromStorage(*p);
        return kNoError;
    }
    if (auto p = GetIfString()) {
        // Read in place: the same as a new value of the text in out's units.
        out.SetValueText(*p, out.GetUnits());
        return kNoError;
    }
    return kBadValue;
}

ReadError CBlock_item::Get(std::vector<int>& out) const {
    const CBlock_vec* v = GetIfVector();
    if (!v)
        return kBadValue;
    // Read into a local vector first, because GetInts empties its argument and may stop short of a
    // full result; `out` changes only on success.
    std::vector<int> values;
    if (!v->GetInts(values))
        return kBadValue;
    out = std::move(values);
    return kNoError;
}

ReadError CBlock_item::Get(std::vector<double>& out) const {
    const CBlock_vec* v = GetIfVector();
    if (!v)
        return kBadValue;
    // GetReals converts every element, so in practice this read fails only for an item that is no
    // vector.
    std::vector<double> values;
    if (!v->GetReals(values))
        return kBadValue;
    out = std::move(values);
    return kNoError;
}

ReadError CBlock_item::Get(CBlock& out) const {
    const CBlock* b = GetIfBlock();
    if (!b)
        return kBadValue;
    out = *b;
    // The marks left by earlier lookups in the source come along with the copy; clearing them lets
    // the reader's own lookups in `out` count from the start.
    out.ResetFound();
    return kNoError;
}

ReadError CBlock_item::Get(CBlock_func& out) const {
    const CBlock_func* f = GetIfFunction();
    if (!f)
        return kBadValue;
    out = *f;
    out.ResetFound();
    return kNoError;
}

ReadError CBlock_item::Get(CBlock_vec& out) const {
    const CBlock_vec* v = GetIfVector();
    if (!v)
        return kBadValue;
    out = *v;
    return kNoError;
}

// Kinds must agree before contents are compared, so an int 1 and a long 1 differ. This also makes
// the dereferences below valid, since both items hold the same alternative. Found marks are not
// compared.
bool CBlock_item::operator==(const CBlock_item& other) const {
    if (m_data.index() != other.m_data.index() || Name() != other.Name())
        return false;
    switch (Kind()) {
    case ItemKind::kBool: return *GetIfBool() == *other.GetIfBool();
    case ItemKind::kInt: return *GetIfInt() == *other.GetIfInt();
    case ItemKind::kShort: return *GetIfShort() == *other.GetIfShort();
    case ItemKind::kLong: return *GetIfLong() == *other.GetIfLong();
    case ItemKind::kDouble: return SameBits(*GetIfDouble(), *other.GetIfDouble());
    case ItemKind::kString: return *GetIfString() == *other.GetIfString();
    case ItemKind::kValue: return SameStorage(*GetIfValue(), *other.GetIfValue());
    case ItemKind::kBlock: return *GetIfBlock() == *other.GetIfBlock();
    case ItemKind::kFunction: return *GetIfFunction() == *other.GetIfFunction();
    case ItemKind::kVector: return *GetIfVector() == *other.GetIfVector();
    }
    return false;
}

// Builds the item's whole text in order to measure it, so the cost is that of writing the item.
size_t CBlock_item::BinarySize(const CToken_ostream& stream) const { return stream.TextOf(*this).size(); }

// ----------------------------------------------------------------- CBlock_vec

CBlock_vec::CBlock_vec(const AString& name, const std::vector<int>& values) : m_name(name) {
    m_elements.reserve(values.size());
    for (int v : values)
        m_elements.emplace_back(int64_t(v));
}

CBlock_vec::CBlock_vec(const AString& name, const std::vector<double>& values) : m_name(name) {
    m_elements.reserve(values.size());
    for (double v : values)
        m_elements.emplace_back(v);
}

// Reads integer elements only: a double element is refused even when it holds a whole number,
// which CBlock_item's integer reads would accept. GetInt, GetShort and GetBool all read through
// here and share this rule.
bool CBlock_vec::GetLong(size_t i, int64_t& out) const {
    if (i >= m_elements.size())
        return false;
    if (auto p = std::get_if<int64_t>(&m_elements[i])) {
        out = *p;
        return true;
    }
    return false;
}

bool CBlock_vec::GetInt(size_t i, int& out) const {
    int64_t v;
    // `v` is looked at only after GetLong has set it; a value outside the range of int gives no
    // result.
    const std::optional<int> checked = GetLong(i, v) ? CheckedInteger<int>(v) : std::nullopt;
    if (!checked)
        return false;
    out = *checked;
    return true;
}

bool CBlock_vec::GetShort(size_t i, short& out) const {
    int64_t v;
    const std::optional<short> checked = GetLong(i, v) ? CheckedInteger<short>(v) : std::nullopt;
    if (!checked)
        return false;
    out = *checked;
    return true;
}

bool CBlock_vec::GetBool(size_t i, bool& out) const {
    int64_t v;
    if (!GetLong(i, v))
        return false;
    out = v != 0;
    return true;
}

// Reads either form of element, so it fails only for an index past the end.
bool CBlock_vec::GetReal(size_t i, double& out) const {
    if (i >= m_elements.size())
        return false;
    if (auto p = std::get_if<double>(&m_elements[i]))
        out = *p;
    else
        out = double(std::get<int64_t>(m_elements[i]));
    return true;
}

// Elements that do not read as int are left out, not replaced: [1, 2.5, 3] gives {1, 3} and false.
// After a false result the positions in `out` no longer match those of the vector.
bool CBlock_vec::GetInts(std::vector<int>& out) const {
    out.clear();
    bool all = true;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        int v;
        if (GetInt(i, v))
            out.push_back(v);
        else
            all = false;
    }
    return all;
}

// The indexes stay in range, so each GetReal succeeds and `out` gets one number per element.
bool CBlock_vec::GetReals(std::vector<double>& out) const {
    out.clear();
    out.reserve(m_elements.size());
    for (size_t i = 0; i < m_elements.size(); ++i) {
        double v = 0;
        GetReal(i, v);
        out.push_back(v);
    }
    return true;
}

bool CBlock_vec::operator==(const CBlock_vec& other) const {
    if (m_name != other.m_name || m_elements.size() != other.m_elements.size())
        return false;
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Element& a = m_elements[i];
        const Element& b = other.m_elements[i];
        // An integer 1 and a real 1.0 are different elements, as they are different texts in a
        // block.
        if (a.index() != b.index())
            return false;
        if (a.index() == 0 ? std::get<0>(a) != std::get<0>(b) : !SameBits(std::get<1>(a), std::get<1>(b)))
            return false;
    }
    return true;
}

size_t CBlock_vec::BinarySize(const CToken_ostream& stream) const { return stream.TextOf(*this).size(); }

// ---------------------------------------------------------------- CBlock_func

void CBlock_func::AddUnnamed(const CBlock& block) { m_args.emplace_back(block); }
void CBlock_func::AddUnnamed(const CBlock_func& func) { m_args.emplace_back(func); }
void CBlock_func::AddUnnamed(const CBlock_vec& vec) { m_args.emplace_back(vec); }

// An argument counts as unnamed when Name() is empty; for a block, function or vector argument
// that is the held object's own name.
size_t CBlock_func::UnnamedCount() const {
    size_t n = 0;
    for (const CBlock_item& a : m_args)
        n += a.Name().empty() ? 1 : 0;
    return n;
}

// Counts unnamed arguments only: in f(a, x=1, b) index 1 skips x and gives b. Past the last one
// the result is null. Unlike FindNamed, this does not mark the argument as found.
const CBlock_item* CBlock_func::Unnamed(size_t i) const {
    for (const CBlock_item& a : m_args) {
        if (!a.Name().empty())
            continue;
        if (i == 0)
            return &a;
        --i;
    }
    return nullptr;
}

const CBlock_item* CBlock_func::FindNamed(const AString& key) const {
    // An empty key would match the first unnamed argument, so it finds nothing.
    if (key.empty())
        return nullptr;
    for (const CBlock_item& a : m_args) {
        if (a.Name() == key) {
            a.SetFound(true);
            return &a;
        }
    }
    return nullptr;
}

// Clears the marks of the arguments and of everything nested in them; vectors have no items inside
// to clear.
void CBlock_func::ResetFound() const {
    for (const CBlock_item& a : m_args) {
        a.SetFound(false);
        if (const CBlock* b = a.GetIfBlock())
            b->ResetFound();
        else if (const CBlock_func* f = a.GetIfFunction())
            f->ResetFound();
    }
}

// Arguments are compared in order, so the same named arguments in another order make a different
// call.
bool CBlock_func::operator==(const CBlock_func& other) const {
    return m_name == other.m_name && m_args == other.m_args;
}

size_t CBlock_func::BinarySize(const CToken_ostream& stream) const { return stream.TextOf(*this).size(); }

// --------------------------------------------------------------------- CBlock

CBlock::CBlock(const CBlock&) = default;
CBlock::CBlock(CBlock&&) noexcept = default;
CBlock& CBlock::operator=(const CBlock&) = default;
CBlock& CBlock::operator=(CBlock&&) noexcept = default;
CBlock::~CBlock() = default;

// Each Add appends and never replaces: adding a key twice leaves two items, and Find returns the
// earlier one. Use Remove first to replace a value.
void CBlock::Add(const AString& key, bool v) { m_items.emplace_back(key, v); }
void CBlock::Add(const AString& key, int v) { m_items.emplace_back(key, v); }
void CBlock::Add(const AString& key, short v) { m_items.emplace_back(key, v); }
void CBlock::Add(const AString& key, long v) { m_items.emplace_back(key, v); }
void CBlock::Add(const AString& key, long long v) { m_items.emplace_back(key, v); }
void CBlock::Add(const AString& key, double v) { m_items.emplace_back(key, v); }
void CBlock::Add(const AString& key, const AString& v) { m_items.emplace_back(key, v); }
// Both texts are taken by value and moved on, so a caller that gives up its strings pays for no
// copy.
void CBlock::AddString(AString key, AString text) {
    m_items.emplace_back(CBlock_item::TakeTexts{}, std::move(key), std::move(text));
}
void CBlock::Add(const AString& key, const wchar_t* v) { m_items.emplace_back(key, v); }
void CBlock::Add(const AString& key, const Value& v) { m_items.emplace_back(key, v); }
void CBlock::Add(const AString& key, const std::vector<int>& v) { m_items.emplace_back(key, v); }
void CBlock::AddItem(const CBlock_item& item) { m_items.push_back(item); }
void CBlock::AddItem(CBlock_item&& item) { m_items.push_back(std::move(item)); }

CBlock& CBlock::AddBlock(const AString& name) { return AddBlock(CBlock(name)); }
// Stores a copy and returns that copy, so further items go into the returned block; later changes
// to the argument do not reach the tree.
CBlock& CBlock::AddBlock(const CBlock& block) {
    m_items.emplace_back(block);
    return *m_items.back().GetIfBlock();
}
CBlock& CBlock::AddBlock(CBlock&& block) {
    m_items.emplace_back(std::move(block));
    return *m_items.back().GetIfBlock();
}
CBlock_func& CBlock::AddFunction(const AString& name) { return AddFunction(CBlock_func(name)); }
CBlock_func& CBlock::AddFunction(const CBlock_func& func) {
    m_items.emplace_back(func);
    return *m_items.back().GetIfFunction();
}
CBlock_vec& CBlock::AddVector(const AString& name) { return AddVector(CBlock_vec(name)); }
CBlock_vec& CBlock::AddVector(const CBlock_vec& vec) {
    m_items.emplace_back(vec);
    return *m_items.back().GetIfVector();
}

// Returns this block, not the added one, so a chain of << adds siblings and does not nest.
CBlock& CBlock::operator<<(const CBlock& block) {
    AddBlock(block);
    return *this;
}
CBlock& CBlock::operator<<(const CBlock_func& func) {
    AddFunction(func);
    return *this;
}
CBlock& CBlock::operator<<(const CBlock_vec& vec) {
    AddVector(vec);
    return *this;
}
CBlock& CBlock::operator<<(const CBlock_item& item) {
    AddItem(item);
    return *this;
}

// Notes each name once, in the order of the first failed lookup. The list changes on a const
// block, and a single entry is enough to make AllFound false.
void CBlock::NoteMissing(const AString& key) const {
    for (const AString& k : m_missing)
        if (k == key)
            return;
    m_missing.push_back(key);
}

// Gives the first item of that name whatever its kind, and the same one on every call. To walk
// through items of one name use FindNext or FindAll.
const CBlock_item* CBlock::Find(const AString& name) const {
    for (const CBlock_item& item : m_items) {
        if (item.Name() == name) {
            item.SetFound(true);
            return &item;
        }
    }
    NoteMissing(name);
    return nullptr;
}

CBlock_item* CBlock::Find(const AString& name) {
    // The item belongs to this non-const block, so casting away const is allowed.
    return const_cast<CBlock_item*>(static_cast<const CBlock*>(this)->Find(name));
}

// Gives each item of that name once: the taken mark makes the next call go on to the following
// one. The call that finds none left returns null and also notes the name as missing, so a loop
// that runs until null leaves that note behind for AllFound.
const CBlock_item* CBlock::FindNext(const AString& name) const {
    for (const CBlock_item& item : m_items) {
        if (!item.IsTaken() && item.Name() == name) {
            item.SetTaken();
            return &item;
        }
    }
    NoteMissing(name);
    return nullptr;
}

// The pointers lead into the block's item list and hold only until items are added or removed.
std::vector<const CBlock_item*> CBlock::FindAll(const AString& name) const {
    std::vector<const CBlock_item*> found;
    for (const CBlock_item& item : m_items) {
        if (item.Name() == name) {
            item.SetFound(true);
            found.push_back(&item);
        }
    }
    if (found.empty())
        NoteMissing(name);
    return found;
}

// A plain question: it neither marks the item nor notes a name that is absent, so testing for an
// optional key does not affect AllFound.
bool CBlock::Has(const AString& name) const {
    for (const CBlock_item& item : m_items)
        if (item.Name() == name)
            return true;
    return false;
}

namespace {
// The search shared by the typed lookups. `get` gives the held object or null, so an item of the
// right name but another kind is passed over and left unmarked. With a string "Box" before a block
// "Box", Find gives the string and FindBlock the block. `take` selects the walking form, which
// skips taken items and marks the one it returns as taken.
template <class T, class Getter>
const T* FindKind(const std::vector<CBlock_item>& items, const AString& name, bool take, Getter get) {
    for (const CBlock_item& item : items) {
        if (item.Name() != name || (take && item.IsTaken()))
            continue;
        if (const T* p = get(item)) {
            if (take)
                item.SetTaken();
            else
                item.SetFound(true);
            return p;
        }
    }
    return nullptr;
}
} // namespace

const CBlock* CBlock::FindBlock(const AString& name) const {
    auto p = FindKind<CBlock>(m_items, name, false, [](const CBlock_item& i) { return i.GetIfBlock(); });
    // The name is noted also when items carry it but none of them is a block.
    if (!p)
        NoteMissing(name);
    return p;
}
CBlock* CBlock::FindBlock(const AString& name) {
    return const_cast<CBlock*>(static_cast<const CBlock*>(this)->FindBlock(name));
}
// Successive calls walk through the blocks of that name, sharing the taken marks with FindNext and
// operator>>.
const CBlock* CBlock::FindNextBlock(const AString& name) const {
    auto p = FindKind<CBlock>(m_items, name, true, [](const CBlock_item& i) { return i.GetIfBlock(); });
    if (!p)
        NoteMissing(name);
    return p;
}
// Marks and returns every block of that name, taken ones included; items of other kinds are
// skipped.
std::vector<const CBlock*> CBlock::FindBlocks(const AString& name) const {
    std::vector<const CBlock*> found;
    for (const CBlock_item& item : m_items) {
        if (item.Name() == name && item.GetIfBlock()) {
            item.SetFound(true);
            found.push_back(item.GetIfBlock());
        }
    }
    if (found.empty())
        NoteMissing(name);
    return found;
}
const CBlock_func* CBlock::FindFunction(const AString& name) const {
    auto p = FindKind<CBlock_func>(m_items, name, false, [](const CBlock_item& i) { return i.GetIfFunction(); });
    if (!p)
        NoteMissing(name);
    return p;
}
CBlock_func* CBlock::FindFunction(const AString& name) {
    return const_cast<CBlock_func*>(static_cast<const CBlock*>(this)->FindFunction(name));
}
// Like FindNextBlock, but steps over blocks of the same name without taking them, so the two walks
// do not disturb each other.
const CBlock_func* CBlock::FindNextFunction(const AString& name) const {
    auto p = FindKind<CBlock_func>(m_items, name, true, [](const CBlock_item& i) { return i.GetIfFunction(); });
    if (!p)
        NoteMissing(name);
    return p;
}
const CBlock_vec* CBlock::FindVector(const AString& name) const {
    auto p = FindKind<CBlock_vec>(m_items, name, false, [](const CBlock_item& i) { return i.GetIfVector(); });
    if (!p)
        NoteMissing(name);
    return p;
}
CBlock_vec* CBlock::FindVector(const AString& name) {
    return const_cast<CBlock_vec*>(static_cast<const CBlock*>(this)->FindVector(name));
}
const CBlock_vec* CBlock::FindNextVector(const AString& name) const {
    auto p = FindKind<CBlock_vec>(m_items, name, true, [](const CBlock_item& i) { return i.GetIfVector(); });
    if (!p)
        NoteMissing(name);
    return p;
}

// The name `out` already has selects the block to read. Each call takes the next one, so repeated
// reads go through blocks of the same name in order; when none is left `out` stays as it was.
bool CBlock::operator>>(CBlock& out) const {
    const CBlock* b = FindNextBlock(out.Name());
    if (!b)
        return false;
    out = *b;
    out.ResetFound();
    return true;
}

// Removes the first item of that name only and tells whether there was one; RemoveAll takes every
// one and returns how many.
bool CBlock::Remove(const AString& name) {
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].Name() == name) {
            m_items.erase(m_items.begin() + i);
            return true;
        }
    }
    return false;
}

size_t CBlock::RemoveAll(const AString& name) {
    size_t before = m_items.size();
    std::erase_if(m_items, [&](const CBlock_item& i) { return i.Name() == name; });
    return before - m_items.size();
}

void CBlock::RemoveAt(size_t index) {
    // An index past the end is ignored.
    if (index < m_items.size())
        m_items.erase(m_items.begin() + index);
}

// Records the marks by position, so the state fits only while no item is added, removed or moved.
// Marks inside nested blocks and functions are not recorded.
CBlock::FoundState CBlock::GetFoundState() const {
    FoundState s;
    s.found.reserve(m_items.size());
    s.taken.reserve(m_items.size());
    for (const CBlock_item& item : m_items) {
        s.found.push_back(item.IsFound());
        s.taken.push_back(item.IsTaken());
    }
    s.missing = m_missing;
    return s;
}

// Puts back the marks of a saved state, for instance after a trial read. Nested items keep their
// present marks, and items beyond the end of the state end up unmarked.
void CBlock::ResetFound(const FoundState& state) const {
    for (size_t i = 0; i < m_items.size(); ++i) {
        m_items[i].SetFound(false);
        // A taken item gets its taken mark back instead of the weaker found mark; otherwise
        // FindNext would return it a second time.
        if (i < state.taken.size() && state.taken[i])
            m_items[i].SetTaken();
        else if (i < state.found.size() && state.found[i])
            m_items[i].SetFound(true);
    }
    m_missing = state.missing;
}

// Clears the marks of the whole tree below this block, and this block's list of names looked up in
// vain.
void CBlock::ResetFound() const {
    for (const CBlock_item& item : m_items) {
        item.SetFound(false);
        if (const CBlock* b = item.GetIfBlock())
            b->ResetFound();
        else if (const CBlock_func* f = item.GetIfFunction())
            f->ResetFound();
    }
    m_missing.clear();
}

// Lists this block's own items only; a name appears once for each unmarked item that carries it.
std::vector<AString> CBlock::UnfoundKeys() const {
    std::vector<AString> keys;
    for (const CBlock_item& item : m_items)
        if (!item.IsFound())
            keys.push_back(item.Name());
    return keys;
}

// True when every item was looked up and every lookup succeeded. Nested blocks have to be asked
// themselves.
bool CBlock::AllFound() const {
    if (!m_missing.empty())
        return false;
    for (const CBlock_item& item : m_items)
        if (!item.IsFound())
            return false;
    return true;
}

namespace {
// Declared ahead because CountItem and CountFunction call each other for nested calls.
void CountItem(const CBlock_item& item, bool recursive, CBlockSize& size);

void CountFunction(const CBlock_func& f, bool recursive, CBlockSize& size) {
    for (const CBlock_item& a : f)
        CountItem(a, recursive, size);
}

void CountItem(const CBlock_item& item, bool recursive, CBlockSize& size) {
    // Names count as characters for every kind. A block "Box" holding an int "X" adds 4
    // characters, 1 block and 1 value when counted recursively, but only 3 characters and 1 block
    // when not.
    size.characters += item.Name().size();
    switch (item.Kind()) {
    case ItemKind::kBlock:
        ++size.blocks;
        if (recursive)
            for (const CBlock_item& inner : *item.GetIfBlock())
                CountItem(inner, recursive, size);
        break;
    case ItemKind::kFunction:
        ++size.functions;
        if (recursive)
            CountFunction(*item.GetIfFunction(), recursive, size);
        break;
    case ItemKind::kVector:
        ++size.vectors;
        // Each element counts as a value, with or without recursion; only the vector's name adds
        // characters.
        size.values += item.GetIfVector()->size();
        break;
    case ItemKind::kString:
        ++size.values;
        size.characters += item.GetIfString()->size();
        break;
    case ItemKind::kValue:
        ++size.values;
        size.characters += item.GetIfValue()->text.size();
        break;
    // Bools and numbers count as one value, with no characters beyond the name.
    default: ++size.values; break;
    }
}
} // namespace

// Counts what is in the block; the block itself and its own name are not included.
CBlockSize CBlock::SizeOf(bool recursive) const {
    CBlockSize size;
    for (const CBlock_item& item : m_items)
        CountItem(item, recursive, size);
    return size;
}

size_t CBlock::BinarySize(const CToken_ostream& stream) const { return stream.TextOf(*this).size(); }

// Items are compared in order. Found marks and noted names play no part, so a block that has been
// read still equals an unread copy.
bool CBlock::operator==(const CBlock& other) const {
    return m_name == other.m_name && m_items == other.m_items;
}

} // namespace io
