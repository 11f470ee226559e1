#pragma once
// A property row as the texts of its fields: what a window or a dialog
// shows of a row (SetPropertyFromTexts writes what the user typed back).
// A point has three fields, every other row one: a check box is "1" or
// "0", a menu its choice's text.
#include <vector>

#include "halvane/AString.h"
#include "ventari/Property.h"

// The texts of the row's fields (empty for a button).
std::vector<AString> PropertyTexts(const Property& row);
