/*
 * Defines the id of IScriptValueCalls, parsed from its text form.
 */
#include "com/ScriptValues.h"

const IID IID_IScriptValueCalls = MakeGUID(L"{6476F96A-324A-43AF-8EF7-EC4C16CAB382}");
