#pragma once
// Assertions, debug logging and profiling scopes.
//
// A failed assertion goes to ProcessAssertFailure_G with the file, line and
// expression text and the program carries on. Each assertion site has its own
// "ignore" flag (set once a handler chooses to ignore that site), and the
// global switch IgnoreAllAsserts_G silences every site. Tests install a
// handler to capture failures.
#include <chrono>
#include <cstdarg>
#include <functional>
#include <string>
#include <vector>

// Global switch: when true no assertion is reported.
extern bool IgnoreAllAsserts_G;

// Reports one failed assertion. `ignoreSite` is the site's own flag; a handler
// may set it so that the site is not reported again.
void ProcessAssertFailure_G(const char* file, int line, const char* expression, bool& ignoreSite);

struct AssertFailure {
    std::string file;
    int line = 0;
    std::string expression;
};

// Handler of failed assertions. It returns true to ignore the site from now on.
// The default handler writes one line to standard error.
using AssertHandler = std::function<bool(const AssertFailure&)>;
// Installs a handler and returns the previous one; an empty handler restores the default.
AssertHandler SetAssertHandler(AssertHandler handler);

// Makes every site that a handler chose to ignore report again (for tests:
// the sites' flags are process-wide state).
void ResetIgnoredAssertSites();

// Captures every failed assertion while it lives (for tests). Sites ignored
// before it was made report again.
class AssertCapture {
public:
    AssertCapture();
    ~AssertCapture();
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;
    const std::vector<AssertFailure>& Failures() const { return m_failures; }
    bool Contains(const std::string& expression) const;
    void Clear() { m_failures.clear(); }
private:
    std::vector<AssertFailure> m_failures;
    AssertHandler m_previous;
};

#define TAV_ASSERT(expr)                                                        \
    do {                                                                        \
        static bool tav_ignore_site_ = false;                                   \
        if (!(expr) && !tav_ignore_site_ && !IgnoreAllAsserts_G)                \
            ProcessAssertFailure_G(__FILE__, __LINE__, #expr, tav_ignore_site_); \
    } while (0)

// Reports a failure whose text is given explicitly (e.g. TAV_ASSERT_TEXT("ibgm")).
#define TAV_ASSERT_TEXT(cond, text)                                             \
    do {                                                                        \
        static bool tav_ignore_site_ = false;                                   \
        if (!(cond) && !tav_ignore_site_ && !IgnoreAllAsserts_G)                \
            ProcessAssertFailure_G(__FILE__, __LINE__, text, tav_ignore_site_); \
    } while (0)

// Debug log. Lines are written to the sink when the tag's level allows them:
// a line is written when `level` is at most the level enabled for its tag
// (TavSetDebugLevel, default 0 for every tag: only level 0 and below).
using TavDebugSink = std::function<void(const std::wstring& tag, int level, const std::wstring& text)>;
void TavDebug(const wchar_t* tag, int level, const wchar_t* format, ...);
void TavDebugV(const wchar_t* tag, int level, const wchar_t* format, va_list args);
// Whether a line of the tag at this level would be written (a sink is set and
// the tag's level allows it): work done only to feed a debug line can be
// skipped when it would not be.
bool TavDebugEnabled(const wchar_t* tag, int level);
// Sets where debug lines go; an empty sink discards them (the default).
TavDebugSink TavSetDebugStream(TavDebugSink sink);
void TavSetDebugLevel(const std::wstring& tag, int level);

// Measures the time of a scope and logs it under the tag "Profile" at level 1.
class TavProfileScope {
public:
    explicit TavProfileScope(const wchar_t* name);
    ~TavProfileScope();
    TavProfileScope(const TavProfileScope&) = delete;
    TavProfileScope& operator=(const TavProfileScope&) = delete;
    double ElapsedSeconds() const;
private:
    std::wstring m_name;
    std::chrono::steady_clock::time_point m_start;
};
