#include "qtdesktop/HistoryTreePane.h"

#include <QString>

#include "winsys/TreeModel.h"

namespace qtdesktop {

namespace {
void AddTreeItems(const winsys::TreeModel& model, HTREEITEM parent, QTreeWidgetItem* into, QTreeWidget* tree)
{
    for (HTREEITEM item = model.GetChildItem(parent); item; item = model.GetNextSiblingItem(item)) {
        auto* shown = into ? new QTreeWidgetItem(into) : new QTreeWidgetItem(tree);
        shown->setText(0, QString::fromStdWString(model.GetItemText(item)));
        AddTreeItems(model, item, shown, tree);
        shown->setExpanded(model.GetItemState(item, TVIS_EXPANDED) != 0);
    }
}
} // namespace

HistoryTreePane::HistoryTreePane(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
}

void HistoryTreePane::ShowModel(const winsys::TreeModel* model)
{
    clear();
    if (model)
        AddTreeItems(*model, nullptr, nullptr, this);
}

} // namespace qtdesktop
