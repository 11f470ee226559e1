#pragma once
// One named script argument holding an array of unnamed integer elements, the
// form in which entity IDs travel in recorded scripts. (A small stand-in for
// the user-interface core's script-argument record, as far as entity IDs need it.)
#include <utility>
#include <vector>

#include "halvane/AString.h"

class ScriptArgInfo {
public:
    ScriptArgInfo(const AString& name, std::vector<int> elements) : m_name(name), m_elements(std::move(elements)) {}

    const AString& GetName() const { return m_name; }
    const std::vector<int>& GetIntElements() const { return m_elements; }

    bool operator==(const ScriptArgInfo& other) const = default;

private:
    AString m_name;
    std::vector<int> m_elements;
};
