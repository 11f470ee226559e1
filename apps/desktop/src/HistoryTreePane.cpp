#include "qtdesktop/HistoryTreePane.h"

#include <unordered_set>
#include <vector>

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QString>

#include "desktop/IDesignWindows.h"
#include "qtdesktop/MenuActions.h"
#include "qtdesktop/TreeIcons.h"
#include "winsys/Menu.h"
#include "winsys/TreeModel.h"

namespace qtdesktop {

namespace {
// Keys that move through the tree or open and close items: the tree's own.
bool IsTreeNavigationKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}
} // namespace

HistoryTreePane::HistoryTreePane(QWidget* parent) : QTreeWidget(parent), m_icons(std::make_unique<TreeIcons>())
{
    setHeaderHidden(true);
    setColumnCount(1);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setExpandsOnDoubleClick(false);
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) { OnExpansion(item, true); });
    connect(this, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) { OnExpansion(item, false); });
}

HistoryTreePane::~HistoryTreePane()
{
    Detach();
}

void HistoryTreePane::Detach()
{
    if (m_model)
        const_cast<winsys::TreeModel*>(m_model)->RemoveObserver(this);
    m_model = nullptr;
    m_tree = nullptr;
}

void HistoryTreePane::ShowTree(IDesignHistoryTree* tree)
{
    if (tree == m_tree)
        return;
    Detach();
    m_menu.reset();
    m_syncing = true;
    clear();
    m_syncing = false;
    m_shown.clear();
    m_items.clear();
    m_icons = std::make_unique<TreeIcons>();
    m_tree = tree;
    if (m_tree) {
        m_model = &m_tree->GetModel();
        const_cast<winsys::TreeModel*>(m_model)->AddObserver(this);
    }
    m_itemsChanged = m_selectionChanged = true;
    Refresh();
}

void HistoryTreePane::OnModelChanged(const winsys::ModelChange& change)
{
    if (change.kind == winsys::ModelChangeKind::kDestroyed) {
        m_model = nullptr;
        m_tree = nullptr;
        m_itemsChanged = true;
        return;
    }
    if (change.kind == winsys::ModelChangeKind::kSelection)
        m_selectionChanged = true;
    else
        m_itemsChanged = m_selectionChanged = true;
}

void HistoryTreePane::Refresh()
{
    if (!m_itemsChanged && !m_selectionChanged)
        return;
    m_syncing = true;
    if (m_itemsChanged) {
        m_itemsChanged = false;
        if (!m_model) {
            clear();
            m_shown.clear();
            m_items.clear();
        } else {
            m_items.clear();
            std::unordered_map<int, QTreeWidgetItem*> before;
            before.swap(m_shown);
            // Every item still in the model is taken over from `before`.
            std::unordered_map<int, QTreeWidgetItem*>* reuse = &before;
            m_reuse = reuse;
            SyncChildren(nullptr, invisibleRootItem());
            m_reuse = nullptr;
            // What is left is gone from the model: delete the topmost only
            // (a shown item's children go with it).
            std::unordered_set<QTreeWidgetItem*> gone;
            for (const auto& entry : before)
                gone.insert(entry.second);
            std::vector<QTreeWidgetItem*> topmost;
            for (QTreeWidgetItem* item : gone)
                if (!item->parent() || !gone.count(item->parent()))
                    topmost.push_back(item);
            for (QTreeWidgetItem* item : topmost) {
                if (QTreeWidgetItem* parent = item->parent())
                    parent->removeChild(item);
                else if (const int at = indexOfTopLevelItem(item); at >= 0)
                    takeTopLevelItem(at);
                delete item;
            }
        }
    }
    m_selectionChanged = false;
    SyncSelection();
    m_syncing = false;
}

void HistoryTreePane::SyncChildren(winsys::TreeItem* parent, QTreeWidgetItem* shown)
{
    std::vector<QTreeWidgetItem*> wanted;
    for (HTREEITEM item = m_model->GetChildItem(parent); item; item = m_model->GetNextSiblingItem(item)) {
        QTreeWidgetItem* row = nullptr;
        if (const auto found = m_reuse->find(item->serial); found != m_reuse->end()) {
            row = found->second;
            m_reuse->erase(found);
        } else {
            row = new QTreeWidgetItem();
        }
        const QString text = QString::fromStdWString(item->text);
        if (row->text(0) != text)
            row->setText(0, text);
        if (m_tree && row->data(0, Qt::UserRole).toInt() != item->image + 1) {
            row->setIcon(0, m_icons->Get(*m_tree, item->image));
            row->setData(0, Qt::UserRole, item->image + 1);
        }
        m_shown.emplace(item->serial, row);
        m_items.emplace(row, item);
        wanted.push_back(row);
    }
    // The rows in the model's order; left alone when they stand so already.
    bool same = shown->childCount() == int(wanted.size());
    for (int i = 0; same && i < shown->childCount(); ++i)
        same = shown->child(i) == wanted[size_t(i)];
    if (!same) {
        const std::unordered_set<QTreeWidgetItem*> keep(wanted.begin(), wanted.end());
        for (int i = shown->childCount() - 1; i >= 0; --i)
            if (keep.count(shown->child(i)))
                shown->takeChild(i);
        QList<QTreeWidgetItem*> rows(wanted.begin(), wanted.end());
        shown->insertChildren(0, rows);
    }
    size_t i = 0;
    for (HTREEITEM item = m_model->GetChildItem(parent); item; item = m_model->GetNextSiblingItem(item), ++i) {
        QTreeWidgetItem* row = wanted[i];
        SyncChildren(item, row);
        const bool open = (item->state & TVIS_EXPANDED) != 0 && item->firstChild;
        if (row->isExpanded() != open)
            row->setExpanded(open);
        row->setChildIndicatorPolicy(item->firstChild ? QTreeWidgetItem::ShowIndicator
                                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    }
}

void HistoryTreePane::SyncSelection()
{
    // Qt's items learn their selected state from the selection model's signals.
    QItemSelectionModel* selection = selectionModel();
    clearSelection();
    if (!m_model)
        return;
    for (HTREEITEM item : m_model->GetSelectedItems())
        if (QTreeWidgetItem* row = ShownItem(item))
            row->setSelected(true);
    if (QTreeWidgetItem* focus = ShownItem(m_model->GetFocusItem()))
        selection->setCurrentIndex(indexFromItem(focus), QItemSelectionModel::NoUpdate);
    viewport()->update();
}

QTreeWidgetItem* HistoryTreePane::ShownItem(const winsys::TreeItem* item) const
{
    if (!item || !m_model || !m_model->IsItem(const_cast<winsys::TreeItem*>(item)))
        return nullptr;
    const auto found = m_shown.find(item->serial);
    return found == m_shown.end() ? nullptr : found->second;
}

winsys::TreeItem* HistoryTreePane::ModelItem(const QTreeWidgetItem* shown) const
{
    const auto found = m_items.find(shown);
    if (found == m_items.end() || !m_model || !m_model->IsItem(found->second))
        return nullptr;
    return found->second;
}

QTreeWidgetItem* HistoryTreePane::FindShownItem(const QString& text) const
{
    const QList<QTreeWidgetItem*> found = findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.front();
}

void HistoryTreePane::Changed()
{
    Refresh();
    if (m_changed)
        m_changed();
}

bool HistoryTreePane::OnExpandButton(const QPoint& at, QTreeWidgetItem* item) const
{
    // The branch mark stands in the indentation left of the item's own rectangle.
    return item && at.x() < visualItemRect(item).left();
}

void HistoryTreePane::OnExpansion(QTreeWidgetItem* item, bool open)
{
    if (m_syncing || !m_tree)
        return;
    if (winsys::TreeItem* handle = ModelItem(item)) {
        m_tree->Expand(handle, open);
        Changed();
    }
}

void HistoryTreePane::mousePressEvent(QMouseEvent* event)
{
    Refresh();
    QTreeWidgetItem* row = itemAt(event->position().toPoint());
    winsys::TreeItem* item = ModelItem(row);
    if (!m_tree || !item) {
        event->accept();
        return;
    }
    if (OnExpandButton(event->position().toPoint(), row)) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    if (event->button() == Qt::LeftButton) {
        m_tree->Click(item, (event->modifiers() & Qt::ControlModifier) != 0);
        Changed();
    } else if (event->button() == Qt::RightButton) {
        const winsys::Menu* menu = m_tree->RightClick(item);
        Changed();
        if (menu)
            ShowContextMenu(*menu, event->position().toPoint());
    }
    event->accept();
}

void HistoryTreePane::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void HistoryTreePane::mouseMoveEvent(QMouseEvent* event)
{
    // No rubber band: the selection is the module's.
    event->accept();
}

void HistoryTreePane::mouseDoubleClickEvent(QMouseEvent* event)
{
    Refresh();
    QTreeWidgetItem* row = itemAt(event->position().toPoint());
    winsys::TreeItem* item = ModelItem(row);
    if (!m_tree || !item || event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const bool onButton = OnExpandButton(event->position().toPoint(), row);
    if (onButton) {
        QTreeWidget::mouseDoubleClickEvent(event);
        return;
    }
    m_tree->DoubleClick(item, false);
    Changed();
    if (m_doubleClick)
        m_doubleClick();
    event->accept();
}

void HistoryTreePane::keyPressEvent(QKeyEvent* event)
{
    Refresh();
    if (!m_tree) {
        QTreeWidget::keyPressEvent(event);
        return;
    }
    if (!IsTreeNavigationKey(event->key())) {
        if (m_key && m_key(event)) {
            event->accept();
            Changed();
        } else {
            event->ignore();
        }
        return;
    }
    QTreeWidgetItem* before = currentItem();
    QTreeWidget::keyPressEvent(event);
    QTreeWidgetItem* after = currentItem();
    if (after && after != before)
        if (winsys::TreeItem* item = ModelItem(after))
            m_tree->KeyTo(item);
    // Qt's own selection gives way to the model's.
    m_selectionChanged = true;
    Changed();
}

void HistoryTreePane::contextMenuEvent(QContextMenuEvent* event)
{
    // A right click showed its menu already; the menu key shows that of the current item.
    if (event->reason() == QContextMenuEvent::Keyboard && m_tree)
        if (QTreeWidgetItem* row = currentItem())
            if (winsys::TreeItem* item = ModelItem(row)) {
                const winsys::Menu* menu = m_tree->RightClick(item);
                Changed();
                if (menu)
                    ShowContextMenu(*menu, visualItemRect(row).center());
            }
    event->accept();
}

void HistoryTreePane::ShowContextMenu(const winsys::Menu& menu, const QPoint& at)
{
    m_menu = std::make_unique<QMenu>(this);
    AddWindowMenuItems(*m_menu, menu, MenuCheckMarks::kFromMenu, [this](int id, QAction& action) {
        bool enabled = true;
        if (m_tree && m_tree->UpdateCommand(id, enabled))
            action.setEnabled(enabled);
        connect(&action, &QAction::triggered, this, [this, id] {
            // The tree may go with the command (a design closed): nothing of it is used after.
            if (m_tree && m_tree->RunCommand(id)) {
                Changed();
            } else if (m_command) {
                m_command(id);
            }
        });
    });
    m_menu->popup(viewport()->mapToGlobal(at));
}

} // namespace qtdesktop
