#include "qtdesktop/HotKeyDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QPushButton>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "lumenta/EditorFactory.h"
#include "mfc/Afx.h"
#include "mfc/Menu.h"
#include "winsys/Menu.h"

namespace qtdesktop {

namespace {

// The text a hot-key list shows of an item: no mnemonic, no key text.
QString HotKeyItemText(const std::wstring& text)
{
    QString shown = QString::fromStdWString(text.substr(0, text.find(L'\t')));
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    shown.remove(QLatin1Char('&'));
    shown.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return shown;
}

// Every command of the menu at any depth (the lists' own texts say where
// an item of a pop-up lives).
void CollectHotKeyItems(const winsys::Menu& menu, std::vector<std::pair<int, QString>>& into)
{
    for (size_t i = 0; i < menu.GetItemCount(); ++i) {
        const winsys::Menu::Item& item = menu.GetItem(i);
        if (const winsys::Menu* popup = menu.GetSubMenu(i))
            CollectHotKeyItems(*popup, into);
        else if (item.id > 0)
            into.emplace_back(item.id, HotKeyItemText(item.text));
    }
}

} // namespace

HotKeyDialog::HotKeyDialog(IEditorFactory& factory, std::map<int, QKeySequence> keys, QWidget* parent)
    : QDialog(parent), m_keys(std::move(keys))
{
    setWindowTitle(QStringLiteral("Keyboard Shortcuts"));
    const std::pair<int, const char*> types[] = {{1, "Edit"}, {2, "View"}, {4, "Draw"}, {5, "Modeler"}, {8, "Options"}};
    {
        AFX_MANAGE_STATE(AfxGetStaticModuleState());
        for (const auto& [type, title] : types) {
            CMenu* menu = nullptr;
            if (!factory.GetHotKeyMenu(type, menu) || !menu || !menu->m_hMenu)
                continue;
            List list{QString::fromLatin1(title), {}};
            for (size_t i = 0; i < menu->m_hMenu->GetItemCount(); ++i)
                if (const winsys::Menu* popup = menu->m_hMenu->GetSubMenu(i))
                    CollectHotKeyItems(*popup, list.commands);
            m_listsShown.push_back(std::move(list));
        }
    }
    auto* layout = new QVBoxLayout(this);
    m_lists = new QComboBox(this);
    for (const List& list : m_listsShown)
        m_lists->addItem(list.title);
    layout->addWidget(m_lists);
    m_commands = new QTreeWidget(this);
    m_commands->setColumnCount(2);
    m_commands->setHeaderLabels({QStringLiteral("Command"), QStringLiteral("Key")});
    m_commands->setRootIsDecorated(false);
    m_commands->header()->setStretchLastSection(true);
    layout->addWidget(m_commands);
    auto* row = new QHBoxLayout;
    m_keyField = new QKeySequenceEdit(this);
    m_assign = new QPushButton(QStringLiteral("&Assign"), this);
    m_remove = new QPushButton(QStringLiteral("&Remove"), this);
    row->addWidget(m_keyField);
    row->addWidget(m_assign);
    row->addWidget(m_remove);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_lists, &QComboBox::currentIndexChanged, this, [this](int index) { ShowList(index); });
    connect(m_assign, &QPushButton::clicked, this, [this] { Assign(); });
    connect(m_remove, &QPushButton::clicked, this, [this] { Remove(); });
    resize(520, 560);
    ShowList(0);
}

void HotKeyDialog::ShowList(int index)
{
    m_commands->clear();
    if (index < 0 || index >= int(m_listsShown.size()))
        return;
    for (const auto& [id, text] : m_listsShown[size_t(index)].commands) {
        auto* item = new QTreeWidgetItem(m_commands);
        item->setText(0, text);
        item->setData(0, Qt::UserRole, id);
        const auto found = m_keys.find(id);
        item->setText(1, found == m_keys.end() ? QString() : found->second.toString(QKeySequence::NativeText));
    }
}

int HotKeyDialog::ChosenCommand() const
{
    const QTreeWidgetItem* item = m_commands->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : 0;
}

void HotKeyDialog::Assign()
{
    const int id = ChosenCommand();
    const QKeySequence key = m_keyField->keySequence();
    if (id <= 0 || key.isEmpty())
        return;
    // One command per key.
    std::erase_if(m_keys, [&](const auto& entry) { return entry.second == key; });
    m_keys[id] = key;
    const int shown = m_commands->indexOfTopLevelItem(m_commands->currentItem());
    ShowList(m_lists->currentIndex());
    m_commands->setCurrentItem(m_commands->topLevelItem(shown));
}

void HotKeyDialog::Remove()
{
    const int id = ChosenCommand();
    if (id <= 0 || !m_keys.erase(id))
        return;
    const int shown = m_commands->indexOfTopLevelItem(m_commands->currentItem());
    ShowList(m_lists->currentIndex());
    m_commands->setCurrentItem(m_commands->topLevelItem(shown));
}

QString HotKeyDialog::ToText(const std::map<int, QKeySequence>& keys)
{
    QStringList entries;
    for (const auto& [id, key] : keys)
        entries.push_back(QString::number(id) + QLatin1Char('=') + key.toString(QKeySequence::PortableText));
    return entries.join(QLatin1Char(';'));
}

std::map<int, QKeySequence> HotKeyDialog::FromText(const QString& text)
{
    std::map<int, QKeySequence> keys;
    for (const QString& entry : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype at = entry.indexOf(QLatin1Char('='));
        bool number = false;
        const int id = at > 0 ? entry.left(at).toInt(&number) : 0;
        const QKeySequence key = at > 0 ? QKeySequence::fromString(entry.mid(at + 1), QKeySequence::PortableText)
                                        : QKeySequence();
        if (number && id > 0 && !key.isEmpty())
            keys[id] = key;
    }
    return keys;
}

} // namespace qtdesktop
