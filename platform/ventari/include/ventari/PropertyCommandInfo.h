#pragma once
// PropertyCommandInfo: the host's record of the properties a command edited
// (design variables among them), kept by the command under the info keys 15
// (project variables) and 16 (design variables). Each entry names the
// property and carries the host's flag word of the edit.
#include <vector>

#include "halvane/AString.h"
#include "halvane/CommandInfo.h"

// The info keys of the records.
inline constexpr int kProjectPropertyInfoKey = 15;
inline constexpr int kDesignPropertyInfoKey = 16;

class PropertyCommandInfo : public TarvexCommandInfo {
public:
    // Flag bits that mark the edit of a design variable's value (bit 15) or
    // of its other settings (bits 21 and 22).
    static constexpr long kVariableValueEdited = 0x8000;
    static constexpr long kVariableEditedBit21 = 0x200000;
    static constexpr long kVariableEditedBit22 = 0x400000;
    static constexpr long kVariableEditMask = kVariableValueEdited | kVariableEditedBit21 | kVariableEditedBit22;

    struct Property {
        AString name;
        long flags = 0;
    };

    void AddProperty(const AString& name, long flags) { m_properties.push_back({name, flags}); }
    const std::vector<Property>& GetProperties() const { return m_properties; }
    bool IsAnyPropertyEdited() const { return !m_properties.empty(); }
    void MergeInfo(const TarvexCommandInfo& other) override;

private:
    std::vector<Property> m_properties;
};

