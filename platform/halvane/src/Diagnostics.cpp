/*
 * Routes failed assertions to a replaceable handler and debug lines to a replaceable sink, and
 * times scopes through the same debug output. The handler, the sink, the levels per tag and the
 * list of ignored sites are function statics guarded by one mutex. Handler and sink are copied
 * under that mutex and called after it is released. AssertCapture swaps in a recording handler for
 * its lifetime, and TavProfileScope logs its duration when it ends.
 */
#include "halvane/Diagnostics.h"

#include <cstdio>
#include <cwchar>
#include <map>
#include <mutex>

// While this is true, failures return before the handler is looked up, so an AssertCapture records
// nothing either.
bool IgnoreAllAsserts_G = false;

namespace {

// This and the accessors below build their object on first use, so code running in another file's
// static initialisers finds it ready.
std::mutex& DiagMutex()
{
    static std::mutex m;
    return m;
}

AssertHandler& Handler()
{
    static AssertHandler h;
    return h;
}

TavDebugSink& Sink()
{
    static TavDebugSink s;
    return s;
}

std::map<std::wstring, int>& Levels()
{
    static std::map<std::wstring, int> l;
    return l;
}

// The flags of the sites a handler chose to ignore, so that a reset finds them.
std::vector<bool*>& IgnoredSites()
{
    static std::vector<bool*> sites;
    return sites;
}

} // namespace

void ProcessAssertFailure_G(const char* file, int line, const char* expression, bool& ignoreSite)
{
    if (IgnoreAllAsserts_G || ignoreSite)
        return;
    AssertFailure failure{file ? file : "", line, expression ? expression : ""};
    // Calling a copy without the lock lets a handler call SetAssertHandler or log a line;
    // std::mutex cannot be locked twice by one thread.
    AssertHandler handler;
    {
        std::lock_guard<std::mutex> lock(DiagMutex());
        handler = Handler();
    }
    if (handler) {
        if (handler(failure)) {
            std::lock_guard<std::mutex> lock(DiagMutex());
            ignoreSite = true;
            // The address is kept until the next reset, so the flag must live at least that long.
            IgnoredSites().push_back(&ignoreSite);
        }
        return;
    }
    std::fprintf(stderr, "Assertion failed: %s (%s line %d)\n", failure.expression.c_str(),
                 failure.file.c_str(), failure.line);
}

AssertHandler SetAssertHandler(AssertHandler handler)
{
    std::lock_guard<std::mutex> lock(DiagMutex());
    AssertHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void ResetIgnoredAssertSites()
{
    std::lock_guard<std::mutex> lock(DiagMutex());
    for (bool* site : IgnoredSites())
        *site = false;
    IgnoredSites().clear();
}

// Sites ignored earlier are reactivated first, or their failures would not reach the capture. The
// handler holds this, so the object must stay in place, and nested captures must end in reverse
// order to restore the right handler.
AssertCapture::AssertCapture()
{
    ResetIgnoredAssertSites();
    m_previous = SetAssertHandler([this](const AssertFailure& f) {
        m_failures.push_back(f);
        // False keeps the site active, so a repeated failure is recorded again.
        return false;
    });
}

AssertCapture::~AssertCapture()
{
    SetAssertHandler(std::move(m_previous));
}

bool AssertCapture::Contains(const std::string& expression) const
{
    for (const auto& f : m_failures)
        if (f.expression == expression)
            return true;
    return false;
}

namespace {

// Whether a line would be written; the caller holds the mutex.
bool DebugEnabledLocked(const wchar_t* tag, int level)
{
    if (!Sink())
        return false;
    auto it = Levels().find(tag ? tag : L"");
    // A tag without an entry counts as level 0: with a sink set, its level 0 lines pass and its
    // level 1 lines do not.
    return level <= (it == Levels().end() ? 0 : it->second);
}

} // namespace

bool TavDebugEnabled(const wchar_t* tag, int level)
{
    std::lock_guard<std::mutex> lock(DiagMutex());
    return DebugEnabledLocked(tag, level);
}

void TavDebugV(const wchar_t* tag, int level, const wchar_t* format, va_list args)
{
    TavDebugSink sink;
    {
        std::lock_guard<std::mutex> lock(DiagMutex());
        if (!DebugEnabledLocked(tag, level))
            return;
        sink = Sink();
    }
    std::wstring text;
    std::vector<wchar_t> buffer(256);
    for (;;) {
        va_list copy;
        // vswprintf uses up the list it is given, so each try needs a fresh copy.
        va_copy(copy, args);
        int n = std::vswprintf(buffer.data(), buffer.size(), format ? format : L"", copy);
        va_end(copy);
        // When room runs out vswprintf returns a negative number, not the length needed, so the
        // buffer grows blindly: 256, 1024, 4096 and so on.
        if (n >= 0 && static_cast<size_t>(n) < buffer.size()) {
            text.assign(buffer.data(), static_cast<size_t>(n));
            break;
        }
        if (buffer.size() > (1u << 24)) // a format that cannot be expanded: log it raw
        {
            text = format ? format : L"";
            break;
        }
        buffer.resize(buffer.size() * 4);
    }
    sink(tag ? tag : L"", level, text);
}

void TavDebug(const wchar_t* tag, int level, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    TavDebugV(tag, level, format, args);
    va_end(args);
}

// Returns the old sink so that a caller can put it back; an empty sink turns the output off.
TavDebugSink TavSetDebugStream(TavDebugSink sink)
{
    std::lock_guard<std::mutex> lock(DiagMutex());
    TavDebugSink previous = std::move(Sink());
    Sink() = std::move(sink);
    return previous;
}

void TavSetDebugLevel(const std::wstring& tag, int level)
{
    std::lock_guard<std::mutex> lock(DiagMutex());
    Levels()[tag] = level;
}

TavProfileScope::TavProfileScope(const wchar_t* name)
    : m_name(name ? name : L""), m_start(std::chrono::steady_clock::now())
{
}

double TavProfileScope::ElapsedSeconds() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
}

// Writes only when a sink is set and the tag "Profile" has level 1 or higher.
TavProfileScope::~TavProfileScope()
{
    TavDebug(L"Profile", 1, L"%ls: %.6f s", m_name.c_str(), ElapsedSeconds());
}
