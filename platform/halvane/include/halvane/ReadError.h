#pragma once
// Read statuses of stored blocks and how several of them combine.
//
// Every exchange of a block item answers an io::ReadError: 0 when it went
// well, a positive number for something a reader may live with (2: the key is
// absent and the value was left as it was), a negative number for a failure
// (the item was there but could not be used).
#include <cstdint>

namespace io {

using ReadError = int;

constexpr ReadError kNoError = 0;      // success
constexpr ReadError kPartlyRead = 1;   // the item was there, some of its parts did not read
constexpr ReadError kKeyNotFound = 2;  // the key is absent; the value was left untouched
constexpr ReadError kBadValue = -1;    // the item is there but not of a usable kind or value
constexpr ReadError kUnknownWord = -2; // a keyword or enumeration word that is not known
constexpr ReadError kBadFormat = -3;   // the stored text itself is damaged

// Exception request of an exchange: with kRequired an absent key throws the
// io::ReadError kKeyNotFound instead of returning it.
using TExcRq = int;
constexpr TExcRq kOptional = 0;
constexpr TExcRq kRequired = 1;

inline bool IsFailure(ReadError status) { return status < 0; }

// Combines the statuses of several exchanges into one.
//
// Rule: failures (negative statuses) and warnings (positive statuses) are
// summed separately. When any failure was added the result is the sum of the
// failures alone; otherwise it is the sum of the warnings. So:
//   - only zeros give 0;
//   - one status s alone gives s (a single -1 gives exactly -1);
//   - warnings alone stay positive (2 + 2 gives 4);
//   - a failure can never be cancelled by a warning: 1 + (-1) gives -1 and
//     2 + (-2) gives -2; the result is negative as soon as one failure was added;
//   - failures add up among themselves (-1 + -2 gives -3).
// Sums saturate instead of overflowing.
class CReadError {
public:
    CReadError() = default;
    CReadError(ReadError status) { Add(status); }

    CReadError& Add(ReadError status);
    CReadError& Add(const CReadError& other);
    CReadError& operator+=(ReadError status) { return Add(status); }
    CReadError& operator+=(const CReadError& other) { return Add(other); }

    // The combined status.
    ReadError GetError() const;
    operator ReadError() const { return GetError(); }

    bool IsOk() const { return m_failures == 0 && m_warnings == 0; }
    bool HasFailure() const { return m_failures < 0; }
    void Reset() { m_failures = 0; m_warnings = 0; }

private:
    int64_t m_failures = 0; // sum of the negative statuses
    int64_t m_warnings = 0; // sum of the positive statuses
};

inline CReadError operator+(CReadError a, ReadError b) { return a += b; }
inline CReadError operator+(CReadError a, const CReadError& b) { return a += b; }
inline CReadError operator+(ReadError a, const CReadError& b) { return CReadError(a) += b; }

} // namespace io
