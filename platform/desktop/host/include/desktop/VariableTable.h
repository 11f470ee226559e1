#pragma once
// A design's variables by name: an open-addressed table of the variables
// themselves, keyed by their own names (a variable keeps its name for its
// life), so that no name is held twice and an entry is one pointer. With at
// most three slots in four taken, a variable costs 11 bytes here in a table
// made for its count (16 at most as it grows), where a node-based set took
// 32.
#include <cstddef>
#include <memory>
#include <string_view>

class Variable;

class CVariableTable {
public:
    CVariableTable() = default;
    CVariableTable(const CVariableTable&) = delete;
    CVariableTable& operator=(const CVariableTable&) = delete;

    // The variable of that name (exact spelling), or null.
    Variable* Find(std::wstring_view name) const;
    // Adds a variable whose name the table does not hold yet.
    void Insert(Variable* variable);
    // Takes the variable out; false when the table does not hold it.
    bool Erase(const Variable* variable);
    // Room for `count` variables in all without growing.
    void Reserve(size_t count);
    size_t Size() const { return m_size; }

private:
    // The slots for `count` entries.
    static size_t SlotsFor(size_t count);
    // The slot where the search for `name` begins.
    size_t HomeOf(std::wstring_view name) const;
    // The slot holding `name`, or the empty slot where it would go.
    size_t SlotOf(std::wstring_view name) const;
    void Rehash(size_t slots);

    std::unique_ptr<Variable*[]> m_slots;
    size_t m_slotCount = 0;
    size_t m_size = 0;
};
