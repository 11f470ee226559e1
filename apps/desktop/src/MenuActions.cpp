#include "qtdesktop/MenuActions.h"

#include <QAction>
#include <QMenu>

#include "winsys/Menu.h"
#include "winsys/WinTypes.h"

namespace qtdesktop {

void AddWindowMenuItems(QMenu& into, const winsys::Menu& from, MenuCheckMarks checkMarks,
                        const std::function<void(int id, QAction& action)>& connectItem)
{
    for (size_t i = 0; i < from.GetItemCount(); ++i) {
        const winsys::Menu::Item& item = from.GetItem(i);
        if (item.flags & MF_SEPARATOR) {
            into.addSeparator();
        } else if (item.popup) {
            AddWindowMenuItems(*into.addMenu(QString::fromStdWString(item.text)), *item.popup, checkMarks,
                               connectItem);
        } else {
            QAction* action = into.addAction(QString::fromStdWString(item.text));
            action->setEnabled(!(item.flags & (MF_GRAYED | MF_DISABLED)));
            if (checkMarks == MenuCheckMarks::kFromMenu) {
                action->setCheckable((item.flags & MF_CHECKED) != 0);
                action->setChecked((item.flags & MF_CHECKED) != 0);
            }
            connectItem(item.id, *action);
        }
    }
}

} // namespace qtdesktop
