#pragma once
// Posting the geometry core's messages (catalog 7) to the desktop's message
// window; without a message manager nothing is posted.
#include <initializer_list>
#include <vector>

#include "halvane/AString.h"

// The message with its text arguments in order; the listed entities (parts)
// are what the user can select from it.
void PostGeometryMessage(int severity, int messageID, int group, std::initializer_list<AString> args,
                         const std::vector<int>& entities = {});
