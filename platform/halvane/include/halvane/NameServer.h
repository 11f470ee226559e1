#pragma once
// Name servers: hand out names that follow configurable rules (allowed
// characters, maximum length, ASCII only, reserved key words) and that are
// unique. Names are compared without regard to letter case.
#include <cstddef>
#include <map>
#include <unordered_set>
#include <vector>

#include "halvane/AString.h"
#include "halvane/ReadError.h"

namespace io {
class CBlock;
}

// Orders names without regard to case, and runs of digits by their value
// ("Box2" before "Box10"). Two names are equivalent exactly when they are
// equal ignoring case.
struct TarvexNameServerCompare {
    bool operator()(const AString& a, const AString& b) const { return Compare(a, b) < 0; }
    // <0, 0, >0.
    static int Compare(const AString& a, const AString& b);
};

// The rules of names and the making of unique names. The names in use come
// from CollectNames, which a subclass supplies.
class TarvexNameServer {
public:
    // Numbering modes of GetUniqueName.
    enum NumberingMode {
        kKeepBaseIfUnique = 0,  // the base itself when it is free, else numbered
        kAlwaysNumber = 1       // always base + number: "Box1", "Box2", ...
    };

    TarvexNameServer() = default;
    virtual ~TarvexNameServer() = default;

    // Characters allowed besides letters: blanks, digits, underscores, and
    // whether a name may begin with a digit; `extraChars` lists further
    // allowed characters. The default allows digits and underscores only.
    void SetCharsToAllow(bool allowSpaces, bool allowDigits, bool allowUnderscore, bool allowLeadingDigit,
                         const AString& extraChars = AString());
    // Maximum number of characters; 0 or less means no limit (the default).
    void SetMaxNameLength(int maxLength) { m_maxLength = maxLength; }
    int GetMaxNameLength() const { return m_maxLength; }
    // Names must be 7-bit ASCII.
    void AllowASCIICharsOnly(bool asciiOnly = true) { m_asciiOnly = asciiOnly; }
    // Reserved words, which no name may be (compared without case).
    void SetKeyWordList(const std::vector<AString>& keyWords) { m_keyWords = keyWords; }
    const std::vector<AString>& GetKeyWordList() const { return m_keyWords; }

    // Whether the name obeys the rules; otherwise `reason` says why.
    bool IsNameValid(const AString& name, AString& reason) const;
    bool IsNameValid(const AString& name) const;
    // Whether no name in use equals the name (ignoring case).
    virtual bool IsNameUnique(const AString& name) const;
    // A valid name, unused, made from the base: an invalid base is first
    // corrected (CorrectInvalidName), then numbered by the mode. In the
    // numbering the base's trailing digits are taken as its start number
    // ("PurgedCS1" gives "PurgedCS1", "PurgedCS2", ...), otherwise numbers
    // start at 1. The number is never cut off by the length limit: the stem
    // is shortened instead. When numbers no longer fit the limit (or digits
    // are not allowed), the end of the stem gives way to a tail of digits and
    // letters ("Bo0", "Boa", "B0a", ...). Empty only when every such name
    // is in use, which is reported as a failed assertion.
    AString GetUniqueName(const AString& base, int numberingMode = kAlwaysNumber) const;
    // The name made valid: characters that are not allowed become "_", a name
    // that may not begin with its first character gets a leading "_" (or "N"
    // when underscores are not allowed), an empty name becomes "Name", a
    // reserved word gets "1" appended, and the length is cut to the limit.
    AString CorrectInvalidName(const AString& name) const;

    // The names in use; a subclass appends them.
    virtual void CollectNames(std::vector<AString>& names) const {}

protected:
    bool IsCharAllowed(wchar_t c, bool first) const;
    // The first number from `start` on with which the stem makes a name not
    // in use, for a subclass that can tell without listing every name; -1
    // (the default) when it cannot.
    virtual long long FindFreeNumber(const AString& stem, long long start) const { return -1; }

private:
    // A valid unused name: the stem's end replaced by a tail of digits and
    // letters; empty when all are taken. `tries`: more than the names in use.
    AString GetUniqueTailName(const AString& stem, long long tries) const;

private:
    bool m_allowSpaces = false;
    bool m_allowDigits = true;
    bool m_allowUnderscore = true;
    bool m_allowLeadingDigit = false;
    AString m_extraChars;
    int m_maxLength = 0;
    bool m_asciiOnly = false;
    std::vector<AString> m_keyWords;
};

// A name server that keeps the names in use itself. A name added twice must be
// removed twice before it is free again.
class CTarvexCachedNameServer : public TarvexNameServer {
public:
    CTarvexCachedNameServer() = default;
    // The uniqueness index points into the server's own names.
    CTarvexCachedNameServer(const CTarvexCachedNameServer&) = delete;
    CTarvexCachedNameServer& operator=(const CTarvexCachedNameServer&) = delete;

    // Registers a name as used (empty names are ignored).
    void AddName(const AString& name);
    // Releases one registration of the name; false when it is not registered.
    bool RemoveName(const AString& name);
    void RemoveAllNames()
    {
        m_unique.clear();
        m_names.clear();
        m_runs.clear();
    }
    bool IsNameUnique(const AString& name) const override;
    void CollectNames(std::vector<AString>& names) const override;
    // A unique name from the base, registered at once (nothing is registered
    // when the answer is empty: see GetUniqueName).
    AString AddUniqueName(const AString& base, int numberingMode = kAlwaysNumber);
    size_t GetNameCount() const { return m_names.size(); }

    // Writes the registered names into the block or reads them back (reading
    // replaces the registered names). Returns 0 on success, 2 when the block
    // holds no names, a negative value when they cannot be read.
    io::ReadError DoDataExchange(io::CBlock& block, bool reading);

private:
    long long FindFreeNumber(const AString& stem, long long start) const override;

    // The registration count of each name (as first registered), keyed
    // without case. The names in use are ordered with their numbers by value
    // ("Box9" before "Box10"): the names of one stem and consecutive numbers
    // are walked in order.
    std::map<AString, int, TarvexNameServerCompare> m_names;
    // The same names hashed without case, so that a name is looked up in one
    // step; the entries are the keys of m_names (a map node never moves).
    struct FoldedHash {
        size_t operator()(const AString* name) const;
    };
    struct FoldedEqual {
        bool operator()(const AString* a, const AString* b) const;
    };
    std::unordered_set<const AString*, FoldedHash, FoldedEqual> m_unique;
    // The numbers last found in use one after the other, by stem: naming
    // parts one after the other starts where the last search ended. Names
    // added since only add to a run; a removed name of a run ends it there.
    struct Run {
        long long from = 0;
        long long to = 0; // [from, to) in use
    };
    mutable std::map<AString, Run> m_runs; // a few stems at most
};
