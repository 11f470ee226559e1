#pragma once
// What a window of the host shows of a design editor, so that any window
// toolkit can present the module: the 3D view of the design window (a view
// of the 3D view framework, painted from its picture and driven by the
// window system's events), the history tree and the coordinate bar (models
// of the window system), and the property window the document fills. The
// editor's menus come from IEditor::GetMenu and the editor factory's. The
// module implements these; IDesignEditor::GetDesignWindows gives them.
#include <functional>
#include <memory>

#include "halvane/AString.h"

class BasicDocBased3DView;
class IDesignInstance;
class IDocumentPropertyWindow;
class IStatusBar;
namespace winsys {
class TreeModel;
class Window;
} // namespace winsys

// The design's history tree, kept up to date with the model while it lives.
class IDesignHistoryTree {
public:
    virtual ~IDesignHistoryTree() = default;
    // The tree's items (texts, children, expanded and selected states).
    virtual const winsys::TreeModel& GetModel() = 0;
};

// A coordinate bar whose fields take the points the editor's commands ask for.
class IDesignCoordinateBar {
public:
    virtual ~IDesignCoordinateBar() = default;
    // The field of a coordinate (0, 1, 2): an edit window of the window
    // system, whose text events the bar reads; null for other indices.
    virtual winsys::Window* GetField(int index) = 0;
    // Enter: the point the fields hold goes to the command waiting for one;
    // false when they hold none (a field empty or not a number).
    virtual bool Accept() = 0;
};

class IDesignWindows {
public:
    virtual ~IDesignWindows() = default;
    // Opens (or activates) the design window of the instance and makes it
    // the active one; its 3D view, or null when no window could be opened.
    // The view's window takes the size the host gives it.
    virtual BasicDocBased3DView* ShowWindow(IDesignInstance* instance) = 0;
    // The tip of the view for what the cursor rests on (empty: none shown).
    virtual AString GetToolTip(BasicDocBased3DView* view) = 0;
    // The title of the editor's current mode ("3D Modeler", "2D Modeler"):
    // the owner of its toolbars in the desktop's toolbar service.
    virtual AString GetModeTitle() = 0;
    // Called when the editor's menus are to be asked for again (a plug-in
    // came or went); null: no one.
    virtual void SetMenusChangedHandler(std::function<void()> handler) = 0;
    // A history tree of the design.
    virtual std::unique_ptr<IDesignHistoryTree> CreateHistoryTree() = 0;
    // A coordinate bar of the design window; its prompts go to the status bar.
    virtual std::unique_ptr<IDesignCoordinateBar> CreateCoordinateBar(IStatusBar* statusBar) = 0;
    // The host's property window the document fills with the selection's
    // properties (null: none; the document lets go of the last one).
    virtual void SetPropertyWindow(IDocumentPropertyWindow* window) = 0;
    // The host's property dialog that "&Properties..." fills with the
    // selection's properties and runs (null: none; the command reports that
    // it is not available).
    virtual void SetPropertyDialog(IDocumentPropertyWindow* dialog) = 0;
    // Fills the property window with the properties of the selection now.
    virtual void ShowSelectionProperties() = 0;
};
