#include "halvane/ReadError.h"

#include <limits>

namespace io {

namespace {
// Keeps the sums far from overflow; any status fits many times over.
constexpr int64_t kLimit = std::numeric_limits<int>::max();

int64_t Saturate(int64_t v) { return v > kLimit ? kLimit : (v < -kLimit ? -kLimit : v); }
} // namespace

CReadError& CReadError::Add(ReadError status) {
    if (status < 0)
        m_failures = Saturate(m_failures + status);
    else if (status > 0)
        m_warnings = Saturate(m_warnings + status);
    return *this;
}

CReadError& CReadError::Add(const CReadError& other) {
    m_failures = Saturate(m_failures + other.m_failures);
    m_warnings = Saturate(m_warnings + other.m_warnings);
    return *this;
}

ReadError CReadError::GetError() const {
    return static_cast<ReadError>(m_failures < 0 ? m_failures : m_warnings);
}

} // namespace io
