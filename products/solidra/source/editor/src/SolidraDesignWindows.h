#pragma once
// CSolidraDesignWindows: the editor's windows as a host window shows them
// (IDesignWindows): the active design window's 3D view, history trees and
// coordinate bars made for the host, and the document's property window.
#include "desktop/IDesignWindows.h"

class CSolidraEditor;

class CSolidraDesignWindows : public IDesignWindows {
public:
    explicit CSolidraDesignWindows(CSolidraEditor& editor) : m_editor(editor) {}

    BasicDocBased3DView* ShowWindow(IDesignInstance* instance) override;
    BasicDocBased3DView* ShowContextWindow(IViewContextSource& source) override;
    AString GetToolTip(BasicDocBased3DView* view) override;
    AString GetModeTitle() override;
    void SetMenusChangedHandler(std::function<void()> handler) override;
    std::unique_ptr<IDesignHistoryTree> CreateHistoryTree() override;
    std::unique_ptr<IDesignCoordinateBar> CreateCoordinateBar() override;
    void SetPropertyWindow(IDocumentPropertyWindow* window) override;
    void SetPropertyDialog(IDocumentPropertyWindow* dialog) override;
    void ShowSelectionProperties() override;

private:
    CSolidraEditor& m_editor;
};
