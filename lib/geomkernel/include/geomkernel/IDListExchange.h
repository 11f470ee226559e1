#pragma once
// The stored forms of lists of IDs in parameter blocks.
#include <vector>

#include "halvane/AString.h"
#include "halvane/Block.h"
#include "halvane/ReadError.h"

// One vector item of integers under the key. Writing adds the IDs in list
// order. Reading: when the item is present the list is cleared and refilled
// with every element that reads as an integer (an element that does not makes
// the status 1 and is skipped); when it is absent the status is 2, thrown as
// an io::ReadError instead when `required` is set. An item that is not a
// vector is a bad value (-1) and leaves the list untouched.
io::ReadError DoDataExchangeIDList(io::CBlock& block, bool reading, const AString& key, std::vector<int>& ids,
                                   bool required = false);

// What the function form does with an invalid ID read from a script block.
enum class InvalidIDPolicy { kKeep, kDrop };

// The script-argument form: a function item under the key whose unnamed
// arguments are the IDs (reading also takes a list of integers, the form a
// script passes). Writing adds one argument per ID. Reading answers 2
// when the item is absent; otherwise every argument that reads as an integer
// is appended to the list (which is not cleared first); an invalid ID reports
// the assertion `invalidAssertText` and is kept or dropped by `policy`.
io::ReadError ExchangeIDFunction(io::CBlock& block, bool reading, const AString& key, std::vector<int>& ids,
                                 InvalidIDPolicy policy, const char* invalidAssertText);
