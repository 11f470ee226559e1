#pragma once
// ScriptArgInfo: one named argument of a recorded script command. Either a
// block of named values (a command-data record's block: "NAME:<block name>"
// and its "<key>:=" values when recorded) or an array of unnamed elements
// (the form in which entity IDs travel).
#include <utility>
#include <vector>

#include "halvane/AString.h"
#include "halvane/Block.h"

class ScriptArgInfo {
public:
    ScriptArgInfo() = default;
    // The block form, named after the block.
    explicit ScriptArgInfo(io::CBlock block) : m_block(std::move(block)), m_isBlock(true) {}
    // An array of unnamed integers.
    ScriptArgInfo(const AString& name, std::vector<int> elements) : m_block(name), m_elements(std::move(elements)) {}

    const AString& GetName() const { return m_block.Name(); }
    bool IsBlock() const { return m_isBlock; }
    // The named values (empty for an array).
    const io::CBlock& GetBlock() const { return m_block; }
    // The elements of an array (empty for a block).
    const std::vector<int>& GetIntElements() const { return m_elements; }

    bool operator==(const ScriptArgInfo& other) const
    {
        return m_isBlock == other.m_isBlock && m_block == other.m_block && m_elements == other.m_elements;
    }

private:
    io::CBlock m_block;
    std::vector<int> m_elements;
    bool m_isBlock = false;
};
