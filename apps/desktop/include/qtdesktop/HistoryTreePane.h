#pragma once
// HistoryTreePane: the design's history tree shown live as a Qt tree. It
// watches the tree model the module's history tree view fills and brings
// its items up to date when the model changed (items kept, so that the
// scroll position and Qt's state stay); the items' images are the
// module's image list drawn by TreeIcons. What the user does goes to the
// module's tree: a click or Control+click selects (the design's selection
// follows), a right click shows the module's context menu, whose command
// runs in the tree or else in the design window, a double click opens the
// selection's properties, opening or closing an item is the tree's
// expansion (an operand subtree is filled then). The arrow keys move the
// selection; other keys go where the window sends keys (the accelerators,
// then the 3D view).
#include <functional>
#include <map>
#include <memory>
#include <unordered_map>

#include <QTreeWidget>

#include "winsys/Model.h"

class IDesignHistoryTree;
class QMenu;
namespace winsys {
class Menu;
class TreeModel;
struct TreeItem;
} // namespace winsys

namespace qtdesktop {

class TreeIcons;

class HistoryTreePane : public QTreeWidget, private winsys::IModelObserver {
public:
    explicit HistoryTreePane(QWidget* parent = nullptr);
    ~HistoryTreePane() override;

    // Shows the tree (null: none). Not owned; the pane lets go of it first.
    void ShowTree(IDesignHistoryTree* tree);
    // Brings the items up to date when the model changed since the last time.
    void Refresh();

    // The shown item of a model item, and back (null: none).
    QTreeWidgetItem* ShownItem(const winsys::TreeItem* item) const;
    winsys::TreeItem* ModelItem(const QTreeWidgetItem* shown) const;
    // The first shown item with that text, or null.
    QTreeWidgetItem* FindShownItem(const QString& text) const;

    // The context menu shown by the last right click (null: none), its
    // actions the module's commands.
    QMenu* GetContextMenu() const { return m_menu.get(); }
    // Runs a command chosen in the context menu (the tree's, else the window's).
    void SetCommandHandler(std::function<void(int)> handler) { m_command = std::move(handler); }
    // Called after a click, key or expansion was handed to the module.
    void SetChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }
    // A double click: after the module opened the properties, the window shows its property pane.
    void SetDoubleClickHandler(std::function<void()> handler) { m_doubleClick = std::move(handler); }
    // Keys the tree does not take itself; true when they were taken.
    void SetKeyHandler(std::function<bool(QKeyEvent*)> handler) { m_key = std::move(handler); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void OnModelChanged(const winsys::ModelChange& change) override;
    void Detach();
    // Items of the model under `parent` shown under `shown`, recursively.
    void SyncChildren(winsys::TreeItem* parent, QTreeWidgetItem* shown);
    void SyncSelection();
    void ShowContextMenu(const winsys::Menu& menu, const QPoint& at);
    bool OnExpandButton(const QPoint& at, QTreeWidgetItem* item) const;
    void OnExpansion(QTreeWidgetItem* item, bool open);
    void Changed();

    IDesignHistoryTree* m_tree = nullptr;
    const winsys::TreeModel* m_model = nullptr;
    std::unique_ptr<TreeIcons> m_icons;
    // Shown items by the serial number of their model item.
    std::unordered_map<int, QTreeWidgetItem*> m_shown;
    std::unordered_map<const QTreeWidgetItem*, winsys::TreeItem*> m_items;
    // While the items are brought up to date: the shown items not taken over yet.
    std::unordered_map<int, QTreeWidgetItem*>* m_reuse = nullptr;
    bool m_itemsChanged = true;
    bool m_selectionChanged = true;
    // Set while the items are brought up to date: Qt's signals are not the user's.
    bool m_syncing = false;
    std::unique_ptr<QMenu> m_menu;
    std::function<void(int)> m_command;
    std::function<void()> m_changed;
    std::function<void()> m_doubleClick;
    std::function<bool(QKeyEvent*)> m_key;
};

} // namespace qtdesktop
