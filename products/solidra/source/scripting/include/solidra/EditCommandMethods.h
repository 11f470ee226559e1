#pragma once
// The scripting object's methods of the editing and reference-geometry
// commands: the local edits (Fillet, Chamfer, CoverLines, CoverSurfaces,
// UncoverFaces, MoveFaces, MoveEdges, OffsetFaces), the joins (Connect,
// Stitch), the curve sweeps (CreateHelix, CreateSpiral), the model-level commands
// (SetModelUnits, SetWCS, RenamePart, Delete, DeleteOperation,
// DeleteLastOperation, AssignMaterial, GenerateHistory, PurgeHistory,
// SetModelValidationSettings, UpgradeVersion, Copy, Paste,
// ImportFromClipboard, ImportDXFOrGDSII, ImportDXFOrGDSII2) and the reference objects (CreateCutplane,
// CreatePoint, CreateEntityList, EditEntityList, CreateRelativeCS,
// EditRelativeCS, CreateFaceCS, EditFaceCS), and AnimateVariable. Each reads the command's
// recorded arguments back into its record (515 with the messages of the
// reading and the validation when they do not fit), runs the same command
// through the design (514 when the design reports it failed) and answers
// what the command's row says: nothing, or the names of the parts it made.
#include <cstddef>
#include <vector>

#include "com/Automation.h"

class CSolidraComInterface;

struct CScriptMethodEntry {
    const wchar_t* name;
    size_t argumentCount;
    // The arguments in declaration order; the result VARIANT may be null.
    HRESULT (*handler)(CSolidraComInterface& object, const std::vector<const VARIANT*>& arguments, VARIANT* result);
};

// In the order of the interface.
const std::vector<CScriptMethodEntry>& EditCommandScriptMethods();
