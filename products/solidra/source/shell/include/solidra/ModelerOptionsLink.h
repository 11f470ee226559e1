#pragma once
// The link from the factory's "&Modeler Options..." item to the modeller
// options sheet: the factory's command target opens the sheet, or calls
// the opener set in its place with the sheet's caption (tests). The
// opener is process-wide; SetModelerOptionsOpener(nullptr) gives the
// sheet back.
#include <functional>

#include "halvane/AString.h"

// Shows the sheet modally with the caption, its first page selected.
using ModelerOptionsOpener = std::function<void(const AString& caption)>;
void SetModelerOptionsOpener(ModelerOptionsOpener opener);
// Runs the opener set, or shows the sheet.
void OpenModelerOptions(const AString& caption);
