#pragma once
// Accelerator helpers of the user-interface core.
#include "winsys/Menu.h"

namespace Ventari {
// Appends the entries of `source` to `target` (nothing when either is null);
// the merged table reacts to the keys of both, the target's first.
void AppendAccelerators(HACCEL target, HACCEL source);
} // namespace Ventari
