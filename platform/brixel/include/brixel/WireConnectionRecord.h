#pragma once
// What a connection of wires hands back besides its body: two maps the
// kernel may fill (its own bookkeeping); callers pass an empty record and
// discard it after the call.
#include <map>

struct WireConnectionRecord {
    std::map<int, int> first;
    std::map<int, int> second;
};
