#pragma once
// CSolidraEditorHooks: the design editor's work after every command, undo
// and redo (AfterCommand), and its variable-server kind. An undo or redo
// with geometry changes regenerates what its command info names inside one
// geometry operation and records "Undo" or "Redo" for replay; the data
// manager, the views and the history trees are brought up to date; a working
// coordinate system that is gone gives way to the global one. The geometry
// manager and the services are not owned and outlive the hooks.
#include "solidra/EditorServices.h"

class CGeometryManager;

struct SolidraEditorServices {
    IGeometryUIOperations* ui = nullptr;
    ISolidraGUIManager* gui = nullptr;
    ISolidraManager* hub = nullptr;
    ISolidraDataManager* data = nullptr;
    ISolidraViews* views = nullptr;
};

class CSolidraEditorHooks {
public:
    // Every service must be given.
    CSolidraEditorHooks(CGeometryManager& geometry, const SolidraEditorServices& services);

    // True.
    bool AfterCommand(const SolidraCommand& command);
    // Sets the kind to 8 and answers it.
    static int GetVariableServerKind(int& kind);

    // The info kinds that make an undo or redo without geometry info regenerate.
    static constexpr int kRegenerateInfoKindA = 15;
    static constexpr int kRegenerateInfoKindB = 16;
    static constexpr int kViewInfoKind = 2;
    static constexpr int kShowCurrentCSCode = 32;
    static constexpr int kFitAllCode = 1;

private:
    CGeometryManager& m_geometry;
    SolidraEditorServices m_services;
};
