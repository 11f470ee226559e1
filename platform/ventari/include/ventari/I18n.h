#pragma once
// Text conversions of the user-interface core: i18n::CStr gives an AString
// in the form the window system's calls take (a C string of its character
// type) for as long as the CStr lives.
#include "halvane/AString.h"

namespace i18n {
class CStr {
public:
    explicit CStr(const AString& text) : m_text(text) {}
    operator const wchar_t*() const { return m_text.c_str(); }
    const wchar_t* c_str() const { return m_text.c_str(); }

private:
    AString m_text;
};
} // namespace i18n
