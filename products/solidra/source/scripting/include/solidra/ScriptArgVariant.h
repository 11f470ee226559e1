#pragma once
// Script arguments as automation values. A block argument travels as an
// array of VARIANTs: "NAME:<block name>", then for each item "<key>:=" and
// its value (a BSTR text, a 32-bit integer, a double, a boolean, an array of
// numbers for an integer vector, or an array that begins with "NAME:" for a
// sub-block; a sub-block may also stand in the array without a key). An
// element argument travels as an array of its elements, with "NAME:<name>"
// first when it is named. This is the form in which the host records a
// command's script line, so a recorded line passes its arguments back
// unchanged. A host may hand the same values over without VARIANTs
// (com/ScriptValues.h); they are read by the same rules, into the same
// arguments, with the same problems.
#include <string>

#include "com/Automation.h"
#include "com/ScriptValues.h"
#include "ventari/ScriptArgInfo.h"

// Reads a VARIANT (a VT_ARRAY array of VARIANTs; a VT_BSTR alone is an
// unnamed element array of one text). False, with the reason, for anything
// else, for an array that is neither a block nor elements, and for a number
// that is not finite.
bool ScriptArgFromVariant(const VARIANT& variant, ScriptArgInfo& argument, std::wstring& problem);
// One argument as the scripting object is given it: a VARIANT, or a value
// of the host read through its source.
struct ScriptArgument {
    const VARIANT* variant = nullptr;
    const IScriptValueSource* source = nullptr;
    ScriptValueRef value = nullptr;

    ScriptArgument(const VARIANT& given) : variant(&given) {}
    ScriptArgument(const IScriptValueSource& from, ScriptValueRef given) : source(&from), value(given) {}
};
// Reads either as ScriptArgFromVariant reads the VARIANT.
bool ScriptArgFrom(const ScriptArgument& given, ScriptArgInfo& argument, std::wstring& problem);
// ScriptArgFromVariant, with the reason posted as a message of the running script command.
bool ScriptArgFromVariantReported(const VARIANT& variant, ScriptArgInfo& argument);
// A double that is a whole number within the range of int, as an int.
bool WholeInt(double value, int& whole);
// The argument as a new VARIANT array (the caller clears it).
VARIANT ScriptArgToVariant(const ScriptArgInfo& argument);
// An array VARIANT of the texts / numbers (the caller clears it).
VARIANT VariantOfStrings(const std::vector<AString>& texts);
VARIANT VariantOfNumbers(const std::vector<double>& numbers);
