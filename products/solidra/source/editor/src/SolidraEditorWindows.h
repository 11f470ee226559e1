#pragma once
// The editor's windows as its window hooks and the view library's image
// export see them (private to the editor's sources).
#include "lumenta/DocBased3DView.h"
#include "solidra/EditorWindows.h"
#include "solidra/SolidraEditor.h"

class CSolidraEditor::WindowsForHooks : public ISolidraDocumentWindows {
public:
    explicit WindowsForHooks(CSolidraEditor& editor) : m_editor(editor) {}
    std::vector<ISolidraView3D*> GetViews() const override;
    ISolidraFrame* CreateFrame(IDesignInstance* instance) override;
    void ShowFrame(ISolidraFrame* frame) override;
    ISolidraFrame* OpenWindow(IDesignInstance* instance, bool hidden) override;
    AString GetWindowTitleText() const override;
    void SetWindowTitle(const AString& title) override { m_editor.SetWindowText(title); }

private:
    CSolidraEditor& m_editor;
};
