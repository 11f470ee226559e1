#pragma once
// ScriptArgInfo: one argument of a recorded script command. Two kinds:
//   - kBlock: a block of named values (a command-data record's block; in a
//     script "NAME:<block name>" followed by "<key>:=" and each value);
//   - kElements: an array of unnamed elements (integers, reals, texts and
//     truth values), optionally named (the form in which entity IDs travel,
//     ["NAME:Face", 1, 10], and in which queries answer lists).
// A record (io::CStreamio_block_object) is turned into an argument by
// writing its block in scripting mode (FromObject) and filled from one by
// reading it back (GetData).
#include <utility>
#include <variant>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Block.h"

namespace io {
class CStreamio_block_object;
}

class ScriptArgInfo {
public:
    enum Kind { kElements = 0, kBlock = 1 };
    using Element = std::variant<int, double, AString, bool>;

    ScriptArgInfo() = default;
    // The block form, named after the block.
    explicit ScriptArgInfo(io::CBlock block) : m_block(std::move(block)), m_kind(kBlock) {}
    // An element array of a kind (kElements; kBlock gives an empty block of the name).
    ScriptArgInfo(int kind, const AString& name) : m_block(name), m_kind(kind == kBlock ? kBlock : kElements) {}
    // An array of unnamed integers.
    ScriptArgInfo(const AString& name, const std::vector<int>& elements);

    // The record's block written in scripting mode; false (and the argument
    // as far as it was written) when the record did not write.
    static ScriptArgInfo FromObject(io::CStreamio_block_object& object, bool* written = nullptr);

    int ArgType() const { return m_kind; }
    const AString& GetName() const { return m_block.Name(); }
    bool IsBlock() const { return m_kind == kBlock; }
    // The named values (empty for an element array).
    const io::CBlock& GetBlock() const { return m_block; }
    io::CBlock& GetBlock() { return m_block; }

    // Elements of an element array (none for a block).
    void AddElement(int value) { m_elements.emplace_back(value); }
    void AddElement(double value) { m_elements.emplace_back(value); }
    void AddElement(const AString& value) { m_elements.emplace_back(value); }
    void AddElement(const wchar_t* value) { m_elements.emplace_back(AString(value)); }
    void AddElement(bool value) { m_elements.emplace_back(value); }
    const std::vector<Element>& GetElements() const { return m_elements; }
    // The integer elements, in order (the others are left out).
    std::vector<int> GetIntElements() const;

    // Reads the block into the record in scripting mode. True only when the
    // argument is a block of the record's name (or of no name), every item
    // the record records (in its own script block) was there and read, and
    // the block holds no item the record did not ask for, and no value text
    // names a variable the scope in force lacks or fails to parse; otherwise
    // false, with what went wrong in `problem` ("XSize" missing, "XSizee" not
    // known, "Undefined variable 'zz'", ...).
    bool GetData(io::CStreamio_block_object& object, AString* problem = nullptr) const;

    bool operator==(const ScriptArgInfo& other) const
    {
        return m_kind == other.m_kind && m_block == other.m_block && m_elements == other.m_elements;
    }

private:
    io::CBlock m_block;
    std::vector<Element> m_elements;
    int m_kind = kElements;
};
