#pragma once
// The script methods of the modelling commands that work on selected parts:
// Unite, Subtract, Intersect, Imprint, Move, Rotate, Scale, Mirror,
// DuplicateAlongLine, DuplicateAroundAxis, DuplicateMirror,
// SweepAroundAxis, SweepAlongVector, SweepAlongPath, Section and Split.
//
// Each takes the recorded arguments: the record's own block (the selected
// names: "Selections", or "Blank Parts" and "Tool Parts"), its parameter
// block, which applies to every selected part, and for the duplicates the
// host design's own argument third. It answers nothing, or the new parts'
// names (Section, Split, DuplicateAlongLine, DuplicateAroundAxis) or the
// first one (DuplicateMirror); 515 for arguments that do not fit, 514 for a
// command that failed.
#include <memory>
#include <string>
#include <vector>

#include "com/Automation.h"

class CGeometryData;
class CSolidraComInterface;
class CSolidraManager;
class IDesignEditorInstance;
class TarvexCommand;

struct ModellingScriptMethod {
    enum Result { kNothing, kFirstName, kNames };
    const wchar_t* name;
    size_t argumentCount;
    std::unique_ptr<CGeometryData> (*makeData)(CSolidraManager* hub, IDesignEditorInstance* instance);
    TarvexCommand* (*makeCommand)(const CGeometryData& data, CSolidraManager* hub);
    Result result;
    // The design's variables are in force while the arguments are read.
    bool variables;
};

using ModellingScriptHandler = HRESULT (*)(CSolidraComInterface& object, const std::vector<const VARIANT*>& arguments,
                                           VARIANT* result);
struct ModellingScriptEntry {
    std::wstring name;
    size_t argumentCount;
    ModellingScriptHandler handler;
};
// The methods for the scripting object's table.
const std::vector<ModellingScriptEntry>& ModellingScriptMethods();
