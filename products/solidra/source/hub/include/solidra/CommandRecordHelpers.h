#pragma once
// Helpers of the command records: their messages, their "Selections" texts
// and their reading from script arguments.
#include <initializer_list>
#include <vector>

#include "halvane/AString.h"
#include "solidra/HubCommandContext.h"
#include "ventari/ScriptArgInfo.h"

namespace io {
class CStreamio_block_object;
}

// Posts one message of the geometry catalog (7) with its arguments.
void PostCommandMessage(int id, int severity, int group, std::initializer_list<AString> args);
// The names of a "Selections" text: split at every blank and comma.
std::vector<AString> SplitSelectionNames(const AString& text);
// The names joined by "," with no blank.
AString JoinSelectionNames(const std::vector<AString>& names);
// Reads a record's block from a script argument; when it does not fit, the
// reason ("block \"Attributes\" has no \"Name\"", ...) is posted as message
// 301, so that the script's error text says what was wrong.
bool ReadScriptArgument(const ScriptArgInfo& argument, io::CStreamio_block_object& record);
