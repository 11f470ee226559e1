/*
 * Moves named values between a block and variables, with one call serving both directions:
 * `reading` picks whether the variable is filled or stored. Most overloads pass straight through
 * Exchange to ReadInto or Store, while ids, Value and enumerations add checks of their own.
 * Reading takes items as it goes, so calls that share a key receive its items one after another,
 * and their order matters. Only a missing required key throws here; the other refusals come back
 * as a status that the caller has to look at.
 */
#include "halvane/DataExchange.h"

#include "halvane/CheckedInteger.h"
#include "halvane/Diagnostics.h"
#include "halvane/Ids.h"
#include "halvane/ValueUnitKind.h"

namespace io {

namespace {

// Any request other than kRequired gets the status back with the variable unchanged, so a default
// set before the call stands.
ReadError Absent(TExcRq request) {
    if (request == kRequired)
        throw ReadError(kKeyNotFound);
    return kKeyNotFound;
}

// Takes the first item with the key not yet taken and reads it; a failed
// read leaves `value` untouched (CBlock_item::Get assigns only on success).
template <class T>
ReadError ReadInto(CBlock& block, const AString& key, T& value, TExcRq request) {
    const CBlock_item* item = block.FindNext(key);
    if (!item)
        return Absent(request);
    // An item that is present but cannot be read gives a status even under kRequired; the throw is
    // for absence alone.
    return item->Get(value);
}

// Writes the value under the key: a scalar or an integer list as an item, a
// real list as a vector, and a sub-block, function or vector as a copy that
// takes the key as its name.
template <class T>
void Store(CBlock& block, const AString& key, const T& value) { block.Add(key, value); }
// These plain overloads win over the template for their exact types. Without this one a list of
// doubles would go to block.Add like a scalar.
void Store(CBlock& block, const AString& key, const std::vector<double>& value) {
    block.AddVector(CBlock_vec(key, value));
}
// The key is set on what the block returns from adding, so the caller's object keeps its own name.
void Store(CBlock& block, const AString& key, const CBlock& value) { block.AddBlock(value).SetName(key); }
void Store(CBlock& block, const AString& key, const CBlock_func& value) { block.AddFunction(value).SetName(key); }
void Store(CBlock& block, const AString& key, const CBlock_vec& value) { block.AddVector(value).SetName(key); }

// `request` matters only when reading; storing always reports kNoError.
template <class T>
ReadError Exchange(CBlock& block, bool reading, const AString& key, T& value, TExcRq request) {
    if (reading)
        return ReadInto(block, key, value, request);
    Store(block, key, value);
    return kNoError;
}

} // namespace

ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, bool& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, int& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, short& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, long& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, long long& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
// An id travels as a long but has to fit id::ID. The check is made on reading only; writing stores
// the long as it is.
ReadError DoDataExchangeID(CBlock& block, bool reading, const AString& key, long& value, TExcRq request) {
    if (!reading)
        return Exchange(block, false, key, value, request);
    // Read into a local first, so that a number refused by the range check never reaches `value`.
    long stored = value;
    const ReadError status = ReadInto(block, key, stored, request);
    if (status != kNoError)
        return status;
    if (!CheckedInteger<id::ID>(stored))
        return kBadValue;
    value = stored;
    return kNoError;
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, double& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, AString& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
// Unlike the other overloads, this one accepts an item holding text as well as one holding a
// stored value.
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, Value& value, TExcRq request) {
    if (!reading)
        return Exchange(block, reading, key, value, request);
    const CBlock_item* item = block.FindNext(key);
    if (!item)
        return Absent(request);
    const AString* text = item->GetIfString();
    // Items that are not text, and blank texts, take the ordinary route, where Get decides the
    // status.
    if (!text || text->Trimmed().empty())
        return item->Get(value);
    // A text (a script's) is read in the value's unit: one that does not
    // read, or that measures something else ("30deg" for a length), is
    // refused rather than taken as another number.
    const int units = value.GetUnits();
    AString error;
    // `units` was taken before the text is parsed, so the kind check compares the result with the
    // unit the caller's value came in with. The check runs only if the parse succeeded, and both
    // report through `error`.
    if (!value.SetValueText(*text, units, error) || !IsOfUnitKind(value, units, error)) {
        // With no reason given, the text itself is quoted: key Width and text abc give Width:
        // "abc" does not read.
        SetValueReadProblem(key + L": " + (error.empty() ? L"\"" + *text + L"\" does not read" : error));
        return kBadValue;
    }
    return kNoError;
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, std::vector<int>& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, std::vector<double>& value,
                         TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, CBlock& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, CBlock_func& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, CBlock_vec& value, TExcRq request) {
    return Exchange(block, reading, key, value, request);
}

// The block holds the word, the variable its index in `words`. With the words Left and Right, 1 is
// written as Right, and RIGHT reads back as 1. Reordering the table therefore changes the integers
// but not the meaning of stored blocks.
ReadError DoDataExchangeEnum(CBlock& block, bool reading, const AString& key, int& value,
                             const std::vector<AString>& words, TExcRq request) {
    if (!reading) {
        // Valid indexes run from 0 to words.size() - 1; with two words, 2 and -1 are both refused
        // and nothing is added to the block.
        if (value < 0 || size_t(value) >= words.size()) {
            TAV_ASSERT_TEXT(false, "enumeration value outside its word table");
            return kBadValue;
        }
        block.Add(key, words[size_t(value)]);
        return kNoError;
    }
    const CBlock_item* item = block.FindNext(key);
    if (!item)
        return Absent(request);
    AString word;
    // Whatever status Get gives, the caller sees kBadValue, which keeps an unreadable item
    // distinct from a readable word that is not in the table.
    if (item->Get(word) != kNoError)
        return kBadValue;
    for (size_t i = 0; i < words.size(); ++i) {
        // Case is ignored and the first match wins, so words in one table must differ by more than
        // case to read back as the same index.
        if (words[i].CompareNoCase(word) == 0) {
            value = int(i);
            return kNoError;
        }
    }
    // `value` still holds what the caller passed in.
    return kUnknownWord;
}

// Copies the first `wordCount` entries into a vector and hands over to the overload above. A count
// of zero gives an empty table, with which every write is refused and every word read is unknown.
ReadError DoDataExchangeEnum(CBlock& block, bool reading, const AString& key, int& value,
                             const wchar_t* const* words, int wordCount, TExcRq request) {
    std::vector<AString> table;
    for (int i = 0; i < wordCount; ++i)
        table.emplace_back(words[i]);
    return DoDataExchangeEnum(block, reading, key, value, table, request);
}

} // namespace io
