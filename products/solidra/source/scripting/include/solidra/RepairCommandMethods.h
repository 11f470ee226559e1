#pragma once
// The scripting object's methods of the commands that make parts of the
// entities and pieces of parts (DetachFaces, DetachFace, DetachEdges,
// DetachEdge, CreateObjectFromFaces, CreateObjectFromFace,
// CreateObjectFromEdges, CreateObjectFromEdge, SeparateBody,
// SweepFacesAlongNormal), of the commands that rework parts in place
// (ThickenSheet, Defeature, WrapSheet, CustomGeometryOperation) and of the
// healing commands (HealObject, RemoveBadFaces, RemoveBadEdges,
// RemoveBadVertices, AlignFaces). Each reads the recorded arguments
// back into the command's record (515 when they do not fit), runs the same
// command (514 when the design reports it failed) and answers the names of
// the new parts, the first one for the single-entity forms, or nothing.
#include <vector>

#include "solidra/EditCommandMethods.h"

// In the order of the interface.
const std::vector<CScriptMethodEntry>& RepairCommandScriptMethods();
