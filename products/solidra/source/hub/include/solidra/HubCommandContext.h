#pragma once
// What a command of the hub and its argument record take from the hub: the
// design, editor and design-editor instance they act on, the geometry core's
// operations manager, and the report of a script argument that does not fit.
#include "halvane/AString.h"
#include "ventari/Command.h"

class CGeomOperationsManager;
class CSolidraManager;
class IDesignEditorInstance;
class IDesignInstance;

// The design, editor and design-editor instance a command of the hub acts on.
TarvexCommandContext MakeCommandContext(CSolidraManager* hub, IDesignEditorInstance* instance = nullptr);
// The editor's instance that shows the design instance (null for none).
IDesignEditorInstance* EditorInstanceOf(CSolidraManager* hub, IDesignInstance* instance);
// The hub's operations manager (null without a hub or geometry manager).
CGeomOperationsManager* OperationsManagerOf(CSolidraManager* hub);
// A script argument that does not fit (not `ok`) posts the problem as a
// message of the running script command; answers `ok`.
bool ReportScriptArgumentProblem(bool ok, const AString& problem);
