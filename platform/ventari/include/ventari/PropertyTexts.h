#pragma once
// A property row as the texts of its fields and back: what a window or a
// dialog shows of a row and how it writes what the user typed into a copy
// of it. A point has three fields, every other row one: a check box is
// "1" or "0", a menu its choice's text.
#include <vector>

#include "halvane/AString.h"

class Property;

// The texts of the row's fields (empty for a button).
std::vector<AString> PropertyTexts(const Property& row);
// The row with the texts the user gave its fields; false, with the reason
// and the row unchanged, for a text that does not read or a row not edited by text.
bool SetPropertyFromTexts(Property& row, const std::vector<AString>& texts, AString& error);
