#pragma once
// The link from the factory's "&Modeler Options..." item to the modeller
// options sheet: whoever builds the sheet sets the opener once, and the
// factory's command target calls it with the sheet's caption. The opener
// is process-wide; SetModelerOptionsOpener(nullptr) forgets it (tests).
#include <functional>

#include "halvane/AString.h"

// Shows the sheet modally with the caption, its first page selected.
using ModelerOptionsOpener = std::function<void(const AString& caption)>;
void SetModelerOptionsOpener(ModelerOptionsOpener opener);
// Runs the opener; false when none is set.
bool OpenModelerOptions(const AString& caption);
