#pragma once
// io::DoDataExchange: one routine that writes a value into a block or reads it
// back, so a class writes a single exchange for both directions.
//
// Writing appends one item under the key and answers kNoError.
// Reading takes the first item with the key that no reader has taken yet
// (so repeated keys read in the order they were written), marks it found and
// converts it into the value (see CBlock_item::Get for the conversions).
// It answers:
//   kNoError      the value was read;
//   kKeyNotFound  (2) no such item is left; the value is untouched;
//   kBadValue     (-1) the item is not of a usable kind; the value is untouched.
// With request kRequired an absent key throws the io::ReadError kKeyNotFound
// instead of returning it.
#include <vector>

#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/ReadError.h"
#include "halvane/Value.h"

namespace io {

ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, bool& value, TExcRq request = kOptional);
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, int& value, TExcRq request = kOptional);
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, short& value, TExcRq request = kOptional);
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, long& value, TExcRq request = kOptional);
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, long long& value,
                         TExcRq request = kOptional);
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, double& value, TExcRq request = kOptional);
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, AString& value, TExcRq request = kOptional);
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, Value& value, TExcRq request = kOptional);
// An integer vector item.
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, std::vector<int>& value,
                         TExcRq request = kOptional);
// A real vector item (reading accepts integers too).
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, std::vector<double>& value,
                         TExcRq request = kOptional);
// An ID (id::ID) held in a long: written as a long; reading answers kBadValue
// and leaves `value` untouched when the stored number is no ID's.
ReadError DoDataExchangeID(CBlock& block, bool reading, const AString& key, long& value, TExcRq request = kOptional);
// A sub-block named by the key: writing appends a copy of `value` under the
// key's name; reading copies the sub-block (named by the key) into `value`.
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, CBlock& value, TExcRq request = kOptional);
// A block function named by the key (same rules as a sub-block).
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, CBlock_func& value,
                         TExcRq request = kOptional);
// A vector named by the key.
ReadError DoDataExchange(CBlock& block, bool reading, const AString& key, CBlock_vec& value,
                         TExcRq request = kOptional);

// An enumeration stored as a word of a fixed table; `value` is the index of
// the word. Writing writes the word (an index outside the table writes
// nothing and answers kBadValue). Reading compares the word without regard to
// letter case: a known word sets `value` to its index; an unknown word
// answers kUnknownWord, an item that is not a text kBadValue, an absent key
// kKeyNotFound, leaving `value` untouched in all three cases.
ReadError DoDataExchangeEnum(CBlock& block, bool reading, const AString& key, int& value,
                             const wchar_t* const* words, int wordCount, TExcRq request = kOptional);
ReadError DoDataExchangeEnum(CBlock& block, bool reading, const AString& key, int& value,
                             const std::vector<AString>& words, TExcRq request = kOptional);
template <size_t N>
ReadError DoDataExchangeEnum(CBlock& block, bool reading, const AString& key, int& value,
                             const wchar_t* const (&words)[N], TExcRq request = kOptional) {
    return DoDataExchangeEnum(block, reading, key, value, words, int(N), request);
}
template <size_t N>
ReadError DoDataExchangeEnum(CBlock& block, bool reading, const AString& key, int& value,
                             const AString (&words)[N], TExcRq request = kOptional) {
    return DoDataExchangeEnum(block, reading, key, value, std::vector<AString>(words, words + N), request);
}

} // namespace io
