#pragma once
// HistoryTreePane: the design's history tree (the tree model the module's
// history tree view fills) shown as a Qt tree, rebuilt when asked.
#include <QTreeWidget>

namespace winsys {
class TreeModel;
}

namespace qtdesktop {

class HistoryTreePane : public QTreeWidget {
public:
    explicit HistoryTreePane(QWidget* parent = nullptr);
    // Shows the model's items (null: none); expanded as the model has them.
    void ShowModel(const winsys::TreeModel* model);
};

} // namespace qtdesktop
