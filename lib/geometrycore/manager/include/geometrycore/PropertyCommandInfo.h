#pragma once
// The design variables that the running command's property records
// (ventari/PropertyCommandInfo.h) name as edited.
#include <vector>

#include "halvane/AString.h"
#include "ventari/PropertyCommandInfo.h"

class IUndoManager;

// The names of the design variables in the running command's property infos
// (keys 15, then 16) whose flags have a bit of `mask`; `valueEdited` tells
// whether any of them has the value bit.
std::vector<AString> CollectEditedVariables(IUndoManager* undo, long mask, bool& valueEdited);
