#pragma once
// HotKeyDialog: the window's "Keyboard Shortcuts" dialog. It shows the
// hot-key lists the module's editor factory gives (Edit, View, Draw,
// Modeler, Options: each command with the text its list gives it, so that
// "Coordinate System Large" says where it lives) with the key each command
// has. Assign gives the chosen command the key typed in the key field (a
// key another command had is taken from it), Remove takes the chosen
// command's key away; OK keeps the keys, Cancel drops the changes.
//
// The window keeps the keys among the desktop's preferences, as the text
// that ToText makes ("47096=Ctrl+Shift+W;33001=Ctrl+Shift+F").
#include <map>
#include <utility>
#include <vector>

#include <QDialog>
#include <QKeySequence>
#include <QString>

class IEditorFactory;
class QComboBox;
class QKeySequenceEdit;
class QPushButton;
class QTreeWidget;

namespace qtdesktop {

class HotKeyDialog : public QDialog {
public:
    HotKeyDialog(IEditorFactory& factory, std::map<int, QKeySequence> keys, QWidget* parent = nullptr);

    const std::map<int, QKeySequence>& GetKeys() const { return m_keys; }
    QComboBox* GetListChooser() const { return m_lists; }
    QTreeWidget* GetCommands() const { return m_commands; }
    QKeySequenceEdit* GetKeyField() const { return m_keyField; }
    QPushButton* GetAssignButton() const { return m_assign; }
    QPushButton* GetRemoveButton() const { return m_remove; }

    static QString ToText(const std::map<int, QKeySequence>& keys);
    // Entries that do not read as an id and a key are left out.
    static std::map<int, QKeySequence> FromText(const QString& text);

private:
    struct List {
        QString title;
        std::vector<std::pair<int, QString>> commands;
    };
    void ShowList(int index);
    int ChosenCommand() const;
    void Assign();
    void Remove();

    std::vector<List> m_listsShown;
    std::map<int, QKeySequence> m_keys;
    QComboBox* m_lists;
    QTreeWidget* m_commands;
    QKeySequenceEdit* m_keyField;
    QPushButton* m_assign;
    QPushButton* m_remove;
};

} // namespace qtdesktop
