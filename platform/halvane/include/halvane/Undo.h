#pragma once
// Undo records: delta states, undoable objects and command info records.
#include "halvane/CommandInfo.h"
#include "halvane/DeltaState.h"
#include "halvane/UndoableObject.h"
