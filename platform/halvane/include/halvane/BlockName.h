#pragma once
// io::CBlockName: the name of a stored block, item, block function or vector.
//
// Stored blocks repeat a few hundred keys ("ID", "Operation", "NumFaces")
// hundreds of thousands of times. Such a name is held once for the whole
// process, and a block name is a pointer to it; any other name (a name with
// a digit, a long one, or any name once the shared table is full) is the
// block name's own copy. Either way Get() answers the text, which lives as
// long as the block name (a shared text lives to the end of the process).
// Block names are values: copying one copies an own text, and two compare
// equal when their texts are equal.
#include <cstdint>

#include "halvane/AString.h"

namespace io {

class CBlockName {
public:
    CBlockName() noexcept;
    CBlockName(const AString& name);
    CBlockName(AString&& name);
    CBlockName(const wchar_t* name) : CBlockName(AString(name)) {}
    CBlockName(const CBlockName& other);
    CBlockName(CBlockName&& other) noexcept;
    CBlockName& operator=(const CBlockName& other);
    CBlockName& operator=(CBlockName&& other) noexcept;
    ~CBlockName();

    const AString& Get() const { return *reinterpret_cast<const AString*>(m_text & ~kOwn); }
    bool operator==(const CBlockName& other) const { return m_text == other.m_text || Get() == other.Get(); }
    bool operator!=(const CBlockName& other) const { return !(*this == other); }

    // Whether a name is held once for the process (for tests).
    bool IsShared() const { return (m_text & kOwn) == 0; }

private:
    // The address of the text; the low bit set when the text is this
    // name's own (allocated for it).
    static constexpr uintptr_t kOwn = 1;
    uintptr_t m_text;
};

} // namespace io
