#include "halvane/NameServer.h"

#include <algorithm>
#include <climits>
#include <cwctype>

#include "halvane/Diagnostics.h"

namespace {
wchar_t Fold(wchar_t c)
{
    if (c >= L'A' && c <= L'Z')
        return static_cast<wchar_t>(c - L'A' + L'a');
    if (c >= 0 && c < 0x80) // the rest of ASCII folds to itself
        return c;
    return static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
}

bool IsDecimalDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
} // namespace

int TarvexNameServerCompare::Compare(const AString& a, const AString& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDecimalDigit(a[i]) && IsDecimalDigit(b[j])) {
            // Compare the digit runs by value, then the shorter run first, so
            // that only names equal up to case are equivalent.
            size_t ie = i, je = j;
            while (ie < a.size() && IsDecimalDigit(a[ie]))
                ++ie;
            while (je < b.size() && IsDecimalDigit(b[je]))
                ++je;
            size_t ia = i, jb = j;
            while (ia + 1 < ie && a[ia] == L'0')
                ++ia;
            while (jb + 1 < je && b[jb] == L'0')
                ++jb;
            const size_t la = ie - ia, lb = je - jb;
            if (la != lb)
                return la < lb ? -1 : 1;
            for (size_t k = 0; k < la; ++k)
                if (a[ia + k] != b[jb + k])
                    return a[ia + k] < b[jb + k] ? -1 : 1;
            if (ie - i != je - j)
                return (ie - i) < (je - j) ? -1 : 1;
            i = ie;
            j = je;
            continue;
        }
        const wchar_t ca = Fold(a[i]), cb = Fold(b[j]);
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

void TarvexNameServer::SetCharsToAllow(bool allowSpaces, bool allowDigits, bool allowUnderscore,
                                       bool allowLeadingDigit, const AString& extraChars)
{
    m_allowSpaces = allowSpaces;
    m_allowDigits = allowDigits;
    m_allowUnderscore = allowUnderscore;
    m_allowLeadingDigit = allowLeadingDigit;
    m_extraChars = extraChars;
}

bool TarvexNameServer::IsCharAllowed(wchar_t c, bool first) const
{
    if (m_asciiOnly && c > 127)
        return false;
    if (IsAsciiLetter(c))
        return true;
    if (IsDecimalDigit(c))
        return m_allowDigits && (!first || m_allowLeadingDigit);
    if (c == L'_')
        return m_allowUnderscore;
    if (c == L' ')
        return m_allowSpaces && !first;
    if (m_extraChars.find(c) != AString::npos)
        return true;
    // Letters beyond ASCII, when they are allowed at all.
    return c > 127 && !std::iswspace(static_cast<wint_t>(c)) && !std::iswcntrl(static_cast<wint_t>(c)) &&
           !(c >= 0xD800 && c <= 0xDFFF);
}

bool TarvexNameServer::IsNameValid(const AString& name) const
{
    AString reason;
    return IsNameValid(name, reason);
}

bool TarvexNameServer::IsNameValid(const AString& name, AString& reason) const
{
    reason.clear();
    if (name.empty()) {
        reason = L"The name is empty.";
        return false;
    }
    if (m_maxLength > 0 && name.size() > static_cast<size_t>(m_maxLength)) {
        reason = AString::Format(L"The name is longer than %d characters.", m_maxLength);
        return false;
    }
    if (m_asciiOnly && !name.IsASCII()) {
        reason = L"The name may contain ASCII characters only.";
        return false;
    }
    if (m_allowSpaces && name.back() == L' ') {
        reason = L"The name may not end with a blank.";
        return false;
    }
    for (size_t i = 0; i < name.size(); ++i) {
        const wchar_t c = name[i];
        if (IsCharAllowed(c, i == 0))
            continue;
        if (i == 0 && IsDecimalDigit(c) && m_allowDigits)
            reason = L"The name may not begin with a digit.";
        else if (i == 0 && c == L' ' && m_allowSpaces)
            reason = L"The name may not begin with a blank.";
        else if (c >= 32 && c < 127)
            reason = AString(L"The character '") + AString(1, c) + L"' is not allowed in a name.";
        else
            reason = AString::Format(L"The character U+%04X is not allowed in a name.", static_cast<unsigned>(c));
        return false;
    }
    for (const AString& word : m_keyWords) {
        if (name.CompareNoCase(word) == 0) {
            reason = L"'" + name + L"' is a reserved word.";
            return false;
        }
    }
    return true;
}

bool TarvexNameServer::IsNameUnique(const AString& name) const
{
    std::vector<AString> names;
    CollectNames(names);
    for (const AString& n : names)
        if (TarvexNameServerCompare::Compare(n, name) == 0)
            return false;
    return true;
}

AString TarvexNameServer::CorrectInvalidName(const AString& name) const
{
    if (IsNameValid(name))
        return name;
    AString out;
    for (wchar_t c : name) {
        if (IsCharAllowed(c, out.empty()) || (IsDecimalDigit(c) && m_allowDigits && !out.empty()))
            out += c;
        else if (IsDecimalDigit(c) && m_allowDigits && out.empty())
            out += AString(m_allowUnderscore ? L"_" : L"N") + AString(1, c);
        else if (m_allowUnderscore)
            out += L'_';
    }
    while (!out.empty() && out.back() == L' ')
        out.pop_back();
    if (out.empty())
        out = L"Name";
    if (m_maxLength > 0 && out.size() > static_cast<size_t>(m_maxLength))
        out.resize(static_cast<size_t>(m_maxLength));
    if (!IsNameValid(out)) {
        // Left: a reserved word. A digit makes it an ordinary name.
        const AString digit = m_allowDigits ? AString(L"1") : (m_allowUnderscore ? AString(L"_") : AString(L"x"));
        if (m_maxLength > 0 && out.size() + digit.size() > static_cast<size_t>(m_maxLength))
            out.resize(static_cast<size_t>(m_maxLength) - digit.size());
        out += digit;
    }
    return out;
}

AString TarvexNameServer::GetUniqueName(const AString& base, int numberingMode) const
{
    const AString corrected = CorrectInvalidName(base);
    if (numberingMode == kKeepBaseIfUnique && IsNameValid(corrected) && IsNameUnique(corrected))
        return corrected;

    // Stem and start number: trailing digits (without a leading zero) are the
    // start number.
    AString stem = corrected;
    long long start = 1;
    size_t d = stem.size();
    while (d > 0 && IsDecimalDigit(stem[d - 1]))
        --d;
    const size_t runLength = stem.size() - d;
    if (runLength > 0 && runLength <= 9 && stem[d] != L'0' && (d > 0 || m_allowLeadingDigit)) {
        start = std::stoll(std::wstring(stem.substr(d)));
        stem.resize(d);
    }
    if (m_allowDigits) {
        // While the stem and the number fit the length limit the candidates
        // are the stem and each number in turn; a subclass that keeps its
        // names in order finds the first free one without listing them all.
        long long n = start;
        for (int guard = 0; guard < 64 && n >= 0 && n <= INT_MAX; ++guard, ++n) {
            n = FindFreeNumber(stem, n);
            if (n < 0 || n > INT_MAX)
                break;
            const AString candidate = stem + AString::Format(L"%lld", n);
            if (m_maxLength > 0 && candidate.size() > static_cast<size_t>(m_maxLength))
                break;
            if (IsNameValid(candidate) && IsNameUnique(candidate))
                return candidate;
        }
    }
    std::vector<AString> used;
    CollectNames(used);
    // Among this many valid names one is free: every other is in use or reserved.
    const long long tries = static_cast<long long>(used.size() + m_keyWords.size()) + 2;
    // The stem numbered n; empty when the number alone reaches the length limit.
    auto numbered = [&](long long n) -> AString {
        const AString number = AString::Format(L"%lld", n);
        AString s = stem;
        if (m_maxLength > 0 && s.size() + number.size() > static_cast<size_t>(m_maxLength)) {
            if (number.size() >= static_cast<size_t>(m_maxLength))
                return AString();
            s.resize(static_cast<size_t>(m_maxLength) - number.size());
        }
        return s + number;
    };
    if (m_allowDigits) {
        // The numbers that names in use carry already are passed over without
        // asking for each candidate whether it is unique: numbering n names
        // one after the other no longer costs n squared look-ups.
        std::vector<char> taken(static_cast<size_t>(tries), 0); // by n - start
        for (const AString& u : used) {
            size_t e = u.size();
            while (e > 0 && IsDecimalDigit(u[e - 1]))
                --e;
            const size_t run = u.size() - e;
            if (run == 0 || run > 18 || u[e] == L'0')
                continue;
            long long n = 0;
            for (size_t k = e; k < u.size(); ++k)
                n = n * 10 + (u[k] - L'0');
            if (n < start || n >= start + tries)
                continue;
            if (m_maxLength <= 0 || stem.size() + run <= static_cast<size_t>(m_maxLength)) {
                // The candidate is the stem and these very digits: the name is
                // it when the part before the digits is the stem up to case.
                bool same = e == stem.size();
                for (size_t k = 0; same && k < e; ++k)
                    same = Fold(u[k]) == Fold(stem[k]);
                if (same)
                    taken[static_cast<size_t>(n - start)] = 1;
                continue;
            }
            const AString candidate = numbered(n);
            if (!candidate.empty() && TarvexNameServerCompare::Compare(candidate, u) == 0)
                taken[static_cast<size_t>(n - start)] = 1;
        }
        for (long long n = start; n < start + tries && n <= INT_MAX; ++n) {
            if (taken[static_cast<size_t>(n - start)])
                continue;
            const AString candidate = numbered(n);
            if (candidate.empty())
                break;
            if (IsNameValid(candidate) && IsNameUnique(candidate))
                return candidate;
        }
    }
    AString name = GetUniqueTailName(stem, tries);
    TAV_ASSERT_TEXT(!name.empty(), "every name the rules allow is in use");
    return name;
}

AString TarvexNameServer::GetUniqueTailName(const AString& stem, long long tries) const
{
    // Numbers no longer fit (or are not allowed): the stem's end gives way to
    // a tail of digits and letters, shortest tails first. With a length limit
    // the names are of that length.
    static const wchar_t kTail[] = L"0123456789abcdefghijklmnopqrstuvwxyz";
    constexpr size_t kTailChars = 36, kFirstLetter = 10;
    const size_t limit = m_maxLength > 0 ? static_cast<size_t>(m_maxLength) : stem.size() + 8;
    for (size_t length = 1; length <= limit; ++length) {
        const AString head = stem.substr(0, std::min(stem.size(), limit - length));
        // A tail character at a position: letters only where a digit may not stand.
        auto first = [&](size_t position) {
            return (!m_allowDigits || (position == 0 && head.empty() && !m_allowLeadingDigit)) ? kFirstLetter : 0;
        };
        std::vector<size_t> tail(length);
        for (size_t i = 0; i < length; ++i)
            tail[i] = first(i);
        // The names of one length are all different: among `tries` of them
        // one is free, unless there are fewer.
        for (long long left = tries;;) {
            AString candidate = head;
            for (size_t t : tail)
                candidate += kTail[t];
            if (IsNameValid(candidate)) {
                if (IsNameUnique(candidate))
                    return candidate;
                if (--left <= 0)
                    break;
            }
            size_t i = length;
            while (i > 0) {
                --i;
                if (++tail[i] < kTailChars)
                    break;
                tail[i] = first(i);
                if (i == 0) {
                    i = length + 1; // every tail of this length is taken
                    break;
                }
            }
            if (i == length + 1)
                break;
        }
    }
    return AString();
}

void CTarvexCachedNameServer::AddName(const AString& name)
{
    if (name.empty())
        return;
    auto it = m_names.lower_bound(name);
    if (it != m_names.end() && TarvexNameServerCompare::Compare(it->first, name) == 0) {
        ++it->second;
        return;
    }
    it = m_names.emplace_hint(it, name, 1);
    m_unique.insert(&it->first);
}

bool CTarvexCachedNameServer::RemoveName(const AString& name)
{
    auto it = m_names.find(name);
    if (it == m_names.end())
        return false;
    if (--it->second <= 0) {
        m_unique.erase(&it->first);
        m_names.erase(it);
        // A freed number of a run ends it there: the numbers before stay in use.
        for (auto& [stem, run] : m_runs) {
            bool ofRun = run.to > run.from && name.size() > stem.size() && name.size() - stem.size() <= 18 &&
                         name[stem.size()] != L'0';
            for (size_t k = 0; ofRun && k < name.size(); ++k)
                ofRun = k < stem.size() ? Fold(name[k]) == Fold(stem[k]) : IsDecimalDigit(name[k]);
            if (!ofRun)
                continue;
            long long n = 0;
            for (size_t k = stem.size(); k < name.size(); ++k)
                n = n * 10 + (name[k] - L'0');
            if (n >= run.from && n < run.to)
                run.to = n;
        }
    }
    return true;
}

bool CTarvexCachedNameServer::IsNameUnique(const AString& name) const
{
    return !m_unique.count(&name);
}

size_t CTarvexCachedNameServer::FoldedHash::operator()(const AString* name) const
{
    size_t hash = 14695981039346656037ull;
    for (wchar_t c : *name)
        hash = (hash ^ static_cast<size_t>(Fold(c))) * 1099511628211ull;
    return hash;
}

// Equivalent names (TarvexNameServerCompare gives 0) are equal letter by letter after folding.
bool CTarvexCachedNameServer::FoldedEqual::operator()(const AString* a, const AString* b) const
{
    return a->size() == b->size() &&
           std::equal(a->begin(), a->end(), b->begin(), [](wchar_t x, wchar_t y) { return Fold(x) == Fold(y); });
}

long long CTarvexCachedNameServer::FindFreeNumber(const AString& stem, long long start) const
{
    if (m_runs.size() > 16 && !m_runs.count(stem))
        m_runs.clear();
    Run& run = m_runs[stem];
    const bool inRun = start >= run.from && start < run.to;
    const long long first = inRun ? run.to : start;
    AString candidate = stem + AString::Format(L"%lld", first);
    long long n = first;
    auto it = m_names.lower_bound(candidate);
    while (it != m_names.end()) {
        const int order = TarvexNameServerCompare::Compare(it->first, candidate);
        if (order > 0)
            break; // the candidate is not in use
        if (order == 0) {
            // Taken: the next number, its digits counted up in place.
            ++n;
            size_t k = candidate.size();
            while (k > stem.size() && candidate[k - 1] == L'9')
                candidate[--k] = L'0';
            if (k > stem.size())
                ++candidate[k - 1];
            else
                candidate.insert(stem.size(), 1, L'1');
        }
        ++it; // names between two numbers ("Box1a") are passed over
    }
    if (!inRun)
        run = Run{start, n};
    else
        run.to = n;
    return n;
}

void CTarvexCachedNameServer::CollectNames(std::vector<AString>& names) const
{
    for (const auto& kv : m_names)
        names.push_back(kv.first);
}

AString CTarvexCachedNameServer::AddUniqueName(const AString& base, int numberingMode)
{
    AString name = GetUniqueName(base, numberingMode);
    AddName(name);
    return name;
}

// ---- Exchange with a block --------------------------------------------------
//
// The names are the unnamed text arguments of the function "Names" in the
// sub-block "NameServer"; a name registered n times is written n times.

#include "halvane/Block.h"

io::ReadError CTarvexCachedNameServer::DoDataExchange(io::CBlock& block, bool reading)
{
    if (!reading) {
        io::CBlock& server = block.AddBlock(L"NameServer");
        io::CBlock_func& names = server.AddFunction(L"Names");
        for (const auto& kv : m_names)
            for (int i = 0; i < kv.second; ++i)
                names.AddUnnamed(kv.first);
        return io::kNoError;
    }
    const io::CBlock* server = block.FindBlock(L"NameServer");
    if (!server)
        return io::kKeyNotFound;
    const io::CBlock_func* names = server->FindFunction(L"Names");
    if (!names)
        return io::kKeyNotFound;
    std::vector<AString> read;
    if (!names->QueryUnamedValues(read))
        return io::kBadValue;
    RemoveAllNames();
    for (const AString& n : read)
        AddName(n);
    return io::kNoError;
}
