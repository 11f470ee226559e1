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
class IViewContextSource;
namespace winsys {
class Menu;
class TreeModel;
class Window;
struct TreeItem;
} // namespace winsys
using HTREEITEM = winsys::TreeItem*;

// What a picture of the history tree stands for; a host draws its own
// picture of each kind, and tells images of one kind apart by their icon.
enum class TreeImageKind {
    kNone,               // no picture
    kWorkingCS,          // a coordinate system while it is the working one
    kInvalidCS,          // a coordinate system that cannot be evaluated
    kSolid,              // solid part, "Solids" folder
    kSheet,              // sheet part, "Sheets" folder, assignment group
    kLine,               // line part, "Lines" folder
    kUnclassified,       // part of no known body kind, its folder
    kMaterialGroup,
    kFolder,             // the folders of coordinate systems, planes, points, lists
    kSegment,            // a polyline segment
    kList,               // an entity list
    kInvalidPlane,
    kInvalidPoint,
    kOperation,          // an operation (coordinate systems, planes and points too)
};

struct TreeImage {
    TreeImageKind kind = TreeImageKind::kNone;
    // The module's icon resource of the image (0: none); images that share
    // one are the same picture.
    int icon = 0;
};

// The design's history tree, kept up to date with the model while it lives.
// The host passes on what the user does in its picture of the tree; the
// handles are those of the model, and a handle that is no item (any more)
// does nothing.
class IDesignHistoryTree {
public:
    virtual ~IDesignHistoryTree() = default;
    // The tree's items (texts, images, children, expanded and selected states).
    virtual const winsys::TreeModel& GetModel() = 0;
    // The pictures the items' image indices name (index 0 to count - 1).
    virtual int GetImageCount() = 0;
    virtual TreeImage GetImage(int index) = 0;
    // A left click on the item: alone it becomes the selection, with Control
    // it is added or taken away; the design's selection follows.
    virtual void Click(HTREEITEM item, bool control) = 0;
    // The selection moved to the item by a key (the arrows): as a click.
    virtual void KeyTo(HTREEITEM item) = 0;
    // A right click: the item is selected unless it is already; the context
    // menu of the selection, or null when the tree shows none. The menu
    // stays the tree's until the next right click.
    virtual const winsys::Menu* RightClick(HTREEITEM item) = 0;
    // A double click (on the expand button: no more than the expansion):
    // the properties of the selection are opened for editing.
    virtual void DoubleClick(HTREEITEM item, bool onButton) = 0;
    // The item opened (its children filled first) or closed.
    virtual void Expand(HTREEITEM item, bool open) = 0;
    // A command of the tree's context menu; false when the tree has no such
    // command (it goes to the design window then).
    virtual bool RunCommand(int id) = 0;
    // The enabled state of a command of the context menu; false when the
    // tree has no handler for it.
    virtual bool UpdateCommand(int id, bool& enabled) = 0;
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
    // The label of a field for the bar's coordinate kind and mode ("X:",
    // "dX:", "R:", "Phi:", "Rho:", "Theta:" ...).
    virtual AString GetLabel(int index) = 0;
    // The selectors, combo boxes of the window system: 0 absolute or
    // relative ("Absolute", "Relative"), 1 the kind of coordinates
    // ("Cartesian", "Cylindrical", "Spherical"); null for other indices.
    virtual winsys::Window* GetSelector(int index) = 0;
    // A selector's item was chosen (its selection set first): the bar
    // relabels its fields and shows its point in the new form.
    virtual void OnSelectorChanged(int index) = 0;
    // The model's length unit, in which the bar's lengths are (angles in degrees).
    virtual AString GetUnitText() = 0;
};

class IDesignWindows {
public:
    virtual ~IDesignWindows() = default;
    // Opens (or activates) the design window of the instance and makes it
    // the active one; its 3D view, or null when no window could be opened.
    // The view's window takes the size the host gives it.
    virtual BasicDocBased3DView* ShowWindow(IDesignInstance* instance) = 0;
    // Opens (or activates) the window that shows the view context of the
    // source (a solution of the design, say) on the source's design
    // instance, and makes it the active one; its 3D view, or null. Unless
    // the design lets such windows open alone, the instance's own window is
    // opened first.
    virtual BasicDocBased3DView* ShowContextWindow(IViewContextSource& source) = 0;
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
    // The design window's coordinate bar as the host shows it. The bar is the
    // document's: it shows it in the desktop's status bar (its panes are the
    // document's there) while a drawing takes points; otherwise it has no
    // fields or selectors.
    virtual std::unique_ptr<IDesignCoordinateBar> CreateCoordinateBar() = 0;
    // The host's property window the document fills with the selection's
    // properties (null: none; the document lets go of the last one).
    virtual void SetPropertyWindow(IDocumentPropertyWindow* window) = 0;
    // The host's property dialog that "&Properties..." fills with the
    // selection's properties and runs (null: none; the command reports that
    // it is not available).
    virtual void SetPropertyDialog(IDocumentPropertyWindow* dialog) = 0;
    // Fills the property window with the properties of the selection now,
    // and has the status bar count the selection (unless a drawing's
    // prompt stands there).
    virtual void ShowSelectionProperties() = 0;
};
