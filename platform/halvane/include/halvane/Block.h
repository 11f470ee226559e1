#pragma once
// Stored blocks: the named, ordered, nested records everything is stored as.
//
// An io::CBlock has a name and an ordered list of named items. Names may
// repeat; the order is kept. An item holds one of:
//   bool, int, short, long (64-bit), double, text (AString), Value,
//   a sub-block (io::CBlock), a block function (io::CBlock_func: a name with
//   unnamed and named arguments of any item kind) or a vector of numbers
//   (io::CBlock_vec: integers and reals).
//
// Found state: each item carries a flag that readers set when they look the
// item up, so a reader can tell which items were not consumed; the block also
// remembers the keys a reader asked for and did not find. Both can be noted
// (GetFoundState) and put back (ResetFound). The flags are bookkeeping of
// readers: they take no part in equality and may change on a const block.
// Reading in order (FindNext*, Query, io::DoDataExchange) takes items one by
// one: each takes the first item with the key not taken before, so repeated
// keys read in the order they were written. Plain lookups (Find*) mark what
// they find as found but take nothing, so looking an item up first does not
// hide it from a later exchange.
//
// Blocks have value semantics: copying a block copies its whole tree.
// Sub-blocks, functions and vectors live on the heap, so a reference returned
// by AddBlock/AddFunction/AddVector stays valid while more items are added.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

#include "halvane/AString.h"
#include "halvane/BlockName.h"
#include "halvane/ReadError.h"
#include "halvane/Value.h"

namespace io {

class CBlock;
class CBlock_func;
class CBlock_vec;
class CToken_ostream;

// The kind of one item.
enum class ItemKind : uint8_t {
    kBool,
    kInt,
    kShort,
    kLong,
    kDouble,
    kString,
    kValue,
    kBlock,
    kFunction,
    kVector
};
// A short word for the kind ("bool", "int", "short", "long", "double",
// "string", "value", "block", "function", "vector").
const wchar_t* ItemKindName(ItemKind kind);

// Owning pointer that copies what it points to (used for the nested parts).
template <class T>
class DeepPtr {
public:
    DeepPtr() = default;
    explicit DeepPtr(std::unique_ptr<T> p) : m_p(std::move(p)) {}
    DeepPtr(const DeepPtr& o) : m_p(o.m_p ? std::make_unique<T>(*o.m_p) : nullptr) {}
    DeepPtr(DeepPtr&&) noexcept = default;
    DeepPtr& operator=(const DeepPtr& o) {
        if (this != &o)
            m_p = o.m_p ? std::make_unique<T>(*o.m_p) : nullptr;
        return *this;
    }
    DeepPtr& operator=(DeepPtr&&) noexcept = default;
    T* get() const { return m_p.get(); }
    T& operator*() const { return *m_p; }
    T* operator->() const { return m_p.get(); }

private:
    std::unique_ptr<T> m_p;
};

// Exact equality of two stored values (doubles compared bit for bit).
bool SameStorage(const ValueStorage& a, const ValueStorage& b);

// One named item of a block, or one argument of a block function (an
// argument with an empty name is an unnamed argument). For a sub-block the
// item's name is the sub-block's name.
class CBlock_item {
public:
    CBlock_item(); // an int 0 with an empty name
    CBlock_item(const AString& name, bool v);
    CBlock_item(const AString& name, int v);
    CBlock_item(const AString& name, short v);
    CBlock_item(const AString& name, long v);
    CBlock_item(const AString& name, long long v);
    CBlock_item(const AString& name, double v);
    CBlock_item(const AString& name, const AString& v);
    // A text item that takes both texts instead of copying them.
    struct TakeTexts {};
    CBlock_item(TakeTexts, AString&& name, AString&& v);
    CBlock_item(const AString& name, const wchar_t* v);
    CBlock_item(const AString& name, const Value& v);
    CBlock_item(const AString& name, const ValueStorage& v);
    CBlock_item(const AString& name, const std::vector<int>& v); // an integer vector
    explicit CBlock_item(const CBlock& block);    // named after the block
    explicit CBlock_item(CBlock&& block);
    explicit CBlock_item(const CBlock_func& func); // named after the function
    explicit CBlock_item(CBlock_func&& func);
    explicit CBlock_item(const CBlock_vec& vec); // named after the vector
    explicit CBlock_item(CBlock_vec&& vec);

    CBlock_item(const CBlock_item&);
    CBlock_item(CBlock_item&&) noexcept;
    CBlock_item& operator=(const CBlock_item&);
    CBlock_item& operator=(CBlock_item&&) noexcept;
    ~CBlock_item();

    // For a sub-block, function or vector: the name of what it holds.
    const AString& Name() const;
    // Renames the item (and the sub-block, function or vector it holds).
    void SetName(const AString& name);
    // Replaces what the item holds, keeping its name (a reader that fills a
    // block again in place keeps the items' storage).
    void Set(bool v) { KeepHeldName(); m_data = v; }
    void Set(int v) { KeepHeldName(); m_data = v; }
    void Set(double v) { KeepHeldName(); m_data = v; }
    // The text a text item holds, to be filled in place (its storage kept);
    // an item of another kind becomes an empty text first.
    AString& TextToFill();
    ItemKind Kind() const;
    bool IsScalar() const { return Kind() <= ItemKind::kValue; }
    bool IsInteger() const; // int, short or long

    // Direct access; null when the item is of another kind.
    const bool* GetIfBool() const;
    const int* GetIfInt() const;
    const short* GetIfShort() const;
    const int64_t* GetIfLong() const;
    const double* GetIfDouble() const;
    const AString* GetIfString() const;
    const ValueStorage* GetIfValue() const;
    const CBlock* GetIfBlock() const;
    CBlock* GetIfBlock();
    const CBlock_func* GetIfFunction() const;
    CBlock_func* GetIfFunction();
    const CBlock_vec* GetIfVector() const;
    CBlock_vec* GetIfVector();

    // Reads the item as the asked type, converting where sensible:
    //   bool   <- bool, or an integer (non-zero is true)
    //   int, short, long <- any integer or bool in range, or a double that
    //                       holds an integer exactly
    //   double <- double or any integer
    //   AString <- text only
    //   Value  <- a value, or a text taken as an expression in the unit of
    //             the Value being read into (script arguments give texts)
    //   std::vector<int> <- a vector of integers only (in int range)
    //   std::vector<double> <- a vector (integers convert)
    //   CBlock, CBlock_func, CBlock_vec <- the same kind only (a copy)
    // Answers kNoError, or kBadValue with `out` untouched.
    ReadError Get(bool& out) const;
    ReadError Get(int& out) const;
    ReadError Get(short& out) const;
    ReadError Get(long& out) const;
    ReadError Get(long long& out) const;
    ReadError Get(double& out) const;
    ReadError Get(AString& out) const;
    ReadError Get(Value& out) const;
    ReadError Get(std::vector<int>& out) const;
    ReadError Get(std::vector<double>& out) const;
    ReadError Get(CBlock& out) const;
    ReadError Get(CBlock_func& out) const;
    ReadError Get(CBlock_vec& out) const;

    // Found flag (see the file comment).
    bool IsFound() const { return m_found; }
    void SetFound(bool found) const {
        m_found = found;
        if (!found)
            m_taken = false;
    }
    // Taken by a read in order (implies found).
    bool IsTaken() const { return m_taken; }
    void SetTaken() const { m_found = m_taken = true; }

    // Deep, exact equality of name and content; found flags are ignored.
    bool operator==(const CBlock_item& other) const;
    bool operator!=(const CBlock_item& other) const { return !(*this == other); }

    // Bytes this item takes when written by the given stream.
    size_t BinarySize(const CToken_ostream& stream) const;

private:
    // Before a sub-block, function or vector is replaced by a scalar: the
    // item takes the name it held.
    void KeepHeldName();

    using Data = std::variant<bool, int, short, int64_t, double, AString, ValueStorage, DeepPtr<CBlock>,
                              DeepPtr<CBlock_func>, DeepPtr<CBlock_vec>>;
    CBlockName m_name; // empty for a sub-block, function or vector (named by what it holds)
    Data m_data;
    mutable bool m_found = false;
    mutable bool m_taken = false;
};

// A named item that holds one value: the scalar kinds of CBlock_item.
using CBlock_named_value = CBlock_item;

// A named vector of numbers, each an integer (64-bit) or a real.
class CBlock_vec {
public:
    using Element = std::variant<int64_t, double>;

    CBlock_vec() = default;
    explicit CBlock_vec(const AString& name) : m_name(name) {}
    CBlock_vec(const AString& name, const std::vector<int>& values);
    CBlock_vec(const AString& name, const std::vector<double>& values);

    const AString& Name() const { return m_name.Get(); }
    void SetName(const AString& name) { m_name = name; }

    size_t size() const { return m_elements.size(); }
    bool empty() const { return m_elements.empty(); }
    void reserve(size_t n) { m_elements.reserve(n); }
    void clear() { m_elements.clear(); }

    void push_back(int v) { m_elements.emplace_back(int64_t(v)); }
    void push_back(long v) { m_elements.emplace_back(int64_t(v)); }
    void push_back(long long v) { m_elements.emplace_back(int64_t(v)); }
    void push_back(double v) { m_elements.emplace_back(v); }
    void AddInt(int64_t v) { m_elements.emplace_back(v); }
    void AddReal(double v) { m_elements.emplace_back(v); }

    const std::vector<Element>& Elements() const { return m_elements; }
    bool IsInteger(size_t i) const { return i < m_elements.size() && m_elements[i].index() == 0; }

    // One element; false when the index is past the end or the element does
    // not read as asked (integers in range for int/short/bool; reals only
    // from reals or integers).
    bool GetInt(size_t i, int& out) const;
    bool GetShort(size_t i, short& out) const;
    bool GetLong(size_t i, int64_t& out) const;
    bool GetBool(size_t i, bool& out) const;
    bool GetReal(size_t i, double& out) const;

    // All elements in order; the elements that read are appended to `out`
    // (after clearing it); the result tells whether every element read.
    bool GetInts(std::vector<int>& out) const;
    bool GetReals(std::vector<double>& out) const;

    bool operator==(const CBlock_vec& other) const;
    bool operator!=(const CBlock_vec& other) const { return !(*this == other); }

    size_t BinarySize(const CToken_ostream& stream) const;

private:
    CBlockName m_name;
    std::vector<Element> m_elements;
};

// A block function: a name with arguments in order. An argument with an empty
// name is unnamed; a named argument has its key. Arguments may be of any item
// kind, also sub-blocks, functions and vectors (which are named after
// themselves).
class CBlock_func {
public:
    CBlock_func() = default;
    explicit CBlock_func(const AString& name) : m_name(name) {}

    const AString& Name() const { return m_name.Get(); }
    void SetName(const AString& name) { m_name = name; }

    // Arguments in order.
    size_t size() const { return m_args.size(); }
    bool empty() const { return m_args.empty(); }
    const std::vector<CBlock_item>& Arguments() const { return m_args; }
    const CBlock_item& operator[](size_t i) const { return m_args[i]; }
    std::vector<CBlock_item>::const_iterator begin() const { return m_args.begin(); }
    std::vector<CBlock_item>::const_iterator end() const { return m_args.end(); }
    void clear() { m_args.clear(); }

    // Unnamed arguments.
    template <class T>
    void AddUnnamed(const T& v) { m_args.emplace_back(AString(), v); }
    void AddUnnamed(const wchar_t* v) { m_args.emplace_back(AString(), v); }
    void AddUnnamed(const CBlock& block); // kept under its own name
    void AddUnnamed(const CBlock_func& func);
    void AddUnnamed(const CBlock_vec& vec);
    // Named arguments.
    template <class T>
    void AddNamed(const AString& key, const T& v) { m_args.emplace_back(key, v); }
    void AddNamed(const AString& key, const wchar_t* v) { m_args.emplace_back(key, v); }
    // Any prepared item (its name decides named or unnamed).
    void AddItem(const CBlock_item& item) { m_args.push_back(item); }
    void AddItem(CBlock_item&& item) { m_args.push_back(std::move(item)); }

    size_t UnnamedCount() const;
    // The i-th unnamed argument; null when there are fewer.
    const CBlock_item* Unnamed(size_t i) const;
    // The first named argument with the key; null when none. Marks it found.
    const CBlock_item* FindNamed(const AString& key) const;

    // The named argument as T (conversions as CBlock_item::Get); false when
    // absent or not readable as T, with `out` untouched.
    template <class T>
    bool QueryNamedValue(const AString& key, T& out) const;
    // The i-th unnamed argument as T.
    template <class T>
    bool QueryUnamedValue(size_t i, T& out) const;
    // Takes the next unnamed argument not yet taken (each call takes one, in
    // order); false when none is left or it does not read as T (it is taken
    // all the same).
    template <class T>
    bool QueryNextUnamedValue(T& out) const;
    // Appends to `out` every unnamed argument that reads as T, in order;
    // true when every unnamed argument did.
    template <class T>
    bool QueryUnamedValues(std::vector<T>& out) const;

    void ResetFound() const;

    bool operator==(const CBlock_func& other) const;
    bool operator!=(const CBlock_func& other) const { return !(*this == other); }

    size_t BinarySize(const CToken_ostream& stream) const;

private:
    CBlockName m_name;
    std::vector<CBlock_item> m_args;
};

// Counts of a block's content: SizeOf's report.
struct CBlockSize {
    size_t blocks = 0;     // sub-blocks
    size_t functions = 0;  // block functions
    size_t vectors = 0;    // vectors
    size_t values = 0;     // scalar items, function arguments and vector elements
    size_t characters = 0; // characters of names and texts
    size_t Total() const { return blocks + functions + vectors + values + characters; }
    bool operator==(const CBlockSize&) const = default;
};

class CBlock {
public:
    // Noted found state (GetFoundState / ResetFound).
    struct FoundState {
        std::vector<bool> found;
        std::vector<bool> taken;
        std::vector<AString> missing;
    };

    CBlock() = default;
    explicit CBlock(const AString& name) : m_name(name) {}
    explicit CBlock(const wchar_t* name) : m_name(name) {}
    CBlock(const CBlock&);
    CBlock(CBlock&&) noexcept;
    CBlock& operator=(const CBlock&);
    CBlock& operator=(CBlock&&) noexcept;
    ~CBlock();

    const AString& Name() const { return m_name.Get(); }
    void Name(const AString& name) { m_name = name; }
    const AString& GetName() const { return m_name.Get(); }
    void SetName(const AString& name) { m_name = name; }

    // ---- adding (always at the end) ----
    // Room for `count` items in all, so that a block whose size is about known
    // grows without moving its items.
    void Reserve(size_t count) { m_items.reserve(count); }
    void Add(const AString& key, bool v);
    void Add(const AString& key, int v);
    void Add(const AString& key, short v);
    void Add(const AString& key, long v);
    void Add(const AString& key, long long v);
    void Add(const AString& key, double v);
    void Add(const AString& key, const AString& v);
    // Add(key, text), taking both texts instead of copying them.
    void AddString(AString key, AString text);
    void Add(const AString& key, const wchar_t* v);
    void Add(const AString& key, const Value& v);
    void Add(const AString& key, const std::vector<int>& v); // an integer vector
    void AddItem(const CBlock_item& item);
    void AddItem(CBlock_item&& item);
    // A new empty sub-block, function or vector; the reference stays valid.
    CBlock& AddBlock(const AString& name);
    CBlock_func& AddFunction(const AString& name);
    CBlock_vec& AddVector(const AString& name);
    // Copies (or moves) a prepared one in; answers the stored one.
    CBlock& AddBlock(const CBlock& block);
    CBlock& AddBlock(CBlock&& block);
    CBlock_func& AddFunction(const CBlock_func& func);
    CBlock_vec& AddVector(const CBlock_vec& vec);
    // Appends a copy of the sub-block / function / vector / item.
    CBlock& operator<<(const CBlock& block);
    CBlock& operator<<(const CBlock_func& func);
    CBlock& operator<<(const CBlock_vec& vec);
    CBlock& operator<<(const CBlock_item& item);

    // ---- items in order ----
    size_t size() const { return m_items.size(); }
    size_t Count() const { return m_items.size(); }
    bool empty() const { return m_items.empty(); }
    const CBlock_item& operator[](size_t i) const { return m_items[i]; }
    CBlock_item& operator[](size_t i) { return m_items[i]; }
    const std::vector<CBlock_item>& Items() const { return m_items; }
    std::vector<CBlock_item>::const_iterator begin() const { return m_items.begin(); }
    std::vector<CBlock_item>::const_iterator end() const { return m_items.end(); }
    std::vector<CBlock_item>::iterator begin() { return m_items.begin(); }
    std::vector<CBlock_item>::iterator end() { return m_items.end(); }

    // ---- finding (names compare exactly) ----
    // Each lookup that finds an item marks it found; a lookup that finds
    // nothing records the key as missing.
    // The first item with the name.
    const CBlock_item* Find(const AString& name) const;
    CBlock_item* Find(const AString& name);
    // Takes the first item with the name not yet taken (repeated names read
    // in order).
    const CBlock_item* FindNext(const AString& name) const;
    // Every item with the name, in order.
    std::vector<const CBlock_item*> FindAll(const AString& name) const;
    bool Has(const AString& name) const; // does not touch the found state
    // The first sub-block / function / vector with the name (other kinds
    // with that name are passed over).
    const CBlock* FindBlock(const AString& name) const;
    CBlock* FindBlock(const AString& name);
    const CBlock* FindNextBlock(const AString& name) const;
    std::vector<const CBlock*> FindBlocks(const AString& name) const;
    const CBlock_func* FindFunction(const AString& name) const;
    CBlock_func* FindFunction(const AString& name);
    const CBlock_func* FindNextFunction(const AString& name) const;
    const CBlock_vec* FindVector(const AString& name) const;
    CBlock_vec* FindVector(const AString& name);
    const CBlock_vec* FindNextVector(const AString& name) const;
    // Takes the first sub-block not yet taken that is named like `out` and
    // copies it into `out`; false (and `out` untouched) when there is none.
    bool operator>>(CBlock& out) const;

    // Takes the first not-yet-taken item with the key and reads it as T
    // (conversions as CBlock_item::Get). kKeyNotFound when no such item
    // is left, kBadValue when it does not read as T; `out` is untouched then.
    template <class T>
    ReadError Query(const AString& key, T& out) const;

    // ---- removing ----
    bool Remove(const AString& name); // the first item with the name
    size_t RemoveAll(const AString& name);
    void RemoveAt(size_t index);
    void Clear() { m_items.clear(); m_missing.clear(); }

    // ---- found state ----
    FoundState GetFoundState() const;
    // Puts back a noted state (items added since then become not found).
    void ResetFound(const FoundState& state) const;
    // Every item (also in sub-blocks and functions) not found, nothing missing.
    void ResetFound() const;
    // Keys asked for and not found since the last ResetFound.
    const std::vector<AString>& MissingKeys() const { return m_missing; }
    // Names of the items of this block that were not found.
    std::vector<AString> UnfoundKeys() const;
    bool AllFound() const;

    // Counts of names, values, sub-blocks, functions and vectors; with
    // `recursive` the content of sub-blocks and functions counts too.
    CBlockSize SizeOf(bool recursive) const;
    // Bytes this block takes when written by the given stream.
    size_t BinarySize(const CToken_ostream& stream) const;

    // Deep, exact equality of names and items (doubles bit for bit); found
    // state is ignored.
    bool operator==(const CBlock& other) const;
    bool operator!=(const CBlock& other) const { return !(*this == other); }

private:
    void NoteMissing(const AString& key) const;

    CBlockName m_name;
    std::vector<CBlock_item> m_items;
    mutable std::vector<AString> m_missing;
};

using CBlockPtr = std::shared_ptr<CBlock>;
using CBlock_ptr = CBlockPtr;
using CBlockFuncPtr = std::shared_ptr<CBlock_func>;
using CBlockVecPtr = std::shared_ptr<CBlock_vec>;

// ---- template members ----

template <class T>
bool CBlock_func::QueryNamedValue(const AString& key, T& out) const {
    const CBlock_item* item = FindNamed(key);
    return item && item->Get(out) == kNoError;
}

template <class T>
bool CBlock_func::QueryUnamedValue(size_t i, T& out) const {
    const CBlock_item* item = Unnamed(i);
    if (!item)
        return false;
    item->SetFound(true);
    return item->Get(out) == kNoError;
}

template <class T>
bool CBlock_func::QueryNextUnamedValue(T& out) const {
    for (const CBlock_item& a : m_args) {
        if (a.Name().empty() && !a.IsTaken()) {
            a.SetTaken();
            return a.Get(out) == kNoError;
        }
    }
    return false;
}

template <class T>
bool CBlock_func::QueryUnamedValues(std::vector<T>& out) const {
    bool all = true;
    for (const CBlock_item& a : m_args) {
        if (!a.Name().empty())
            continue;
        a.SetFound(true);
        T v{};
        if (a.Get(v) == kNoError)
            out.push_back(std::move(v));
        else
            all = false;
    }
    return all;
}

template <class T>
ReadError CBlock::Query(const AString& key, T& out) const {
    const CBlock_item* item = FindNext(key);
    if (!item)
        return kKeyNotFound;
    return item->Get(out);
}

} // namespace io
