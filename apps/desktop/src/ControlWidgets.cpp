#include "qtdesktop/ControlWidgets.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QHeaderView>
#include <QSlider>
#include <QTabBar>
#include <QTableWidget>
#include <QTreeWidget>

#include "winsys/Events.h"
#include "winsys/Model.h"
#include "winsys/Window.h"

namespace qtdesktop {

namespace {

using winsys::ControlKind;
using winsys::ModelChangeKind;

constexpr const char* kControlBindingName = "qtdesktop-control";
// A combo box takes typed text unless its style makes it a drop-down list
// (as the window system's combo boxes do: only the list style has no field;
// the module's templates give their value boxes no style bits).
constexpr unsigned kComboStyleMask = 0x3, kComboDropDownList = 0x3;

bool IsTypedCombo(const winsys::Window& control)
{
    return (control.GetStyle() & kComboStyleMask) != kComboDropDownList;
}

QString ToQt(const std::wstring& text)
{
    return QString::fromStdWString(text);
}

// One control model shown by one widget; a child of the widget, so it goes with it.
class ControlBinding : public QObject, public winsys::IModelObserver {
public:
    ControlBinding(winsys::Window& control, QWidget& widget, bool placed, std::function<void()> afterInput)
        : QObject(&widget), m_control(&control), m_widget(widget), m_placed(placed), m_after(std::move(afterInput))
    {
        setObjectName(QString::fromLatin1(kControlBindingName));
        control.AddObserver(this);
        Show(ModelChangeKind::kText);
    }
    ~ControlBinding() override
    {
        if (m_control)
            m_control->RemoveObserver(this);
    }

    winsys::Window* GetControl() const { return m_control; }

    void OnModelChanged(const winsys::ModelChange& change) override
    {
        if (change.model != m_control)
            return;
        if (change.kind == ModelChangeKind::kDestroyed) {
            m_control = nullptr;
            m_widget.setEnabled(false);
            // A placed control that goes (a grid's cell) leaves no trace.
            if (m_placed)
                m_widget.hide();
            return;
        }
        Show(change.kind);
    }

    // Hands an event to the model as the user's, then what it posted.
    void Send(const winsys::Event& event)
    {
        if (!m_control)
            return;
        winsys::EventQueue::Dispatch(event);
        winsys::EventQueue::PumpAll();
        if (m_after)
            m_after();
    }

    // A click on a radio button: the window system unchecks the other
    // buttons of its group (the radio buttons next to it in the dialog's
    // order), as an automatic radio button does.
    void ClickRadio()
    {
        if (!m_control)
            return;
        if (winsys::Window* parent = m_control->GetParent()) {
            const std::vector<winsys::Window*>& siblings = parent->GetChildren();
            const auto at = std::find(siblings.begin(), siblings.end(), m_control);
            auto first = at, last = at;
            while (first != siblings.begin() && (*(first - 1))->GetKind() == ControlKind::kRadioButton)
                --first;
            while (last + 1 != siblings.end() && (*(last + 1))->GetKind() == ControlKind::kRadioButton)
                ++last;
            for (auto it = first; it != siblings.end() && it <= last; ++it)
                if (*it != m_control)
                    (*it)->SetCheck(BST_UNCHECKED);
        }
        Send(winsys::Event::Click(m_control));
    }

private:
    void Show(ModelChangeKind kind)
    {
        if (!m_control)
            return;
        const QSignalBlocker quiet(&m_widget);
        const winsys::Window& c = *m_control;
        if (m_placed) {
            const winsys::Rect& r = c.GetRect();
            int height = std::max(1, r.bottom - r.top);
            // A tab strip frames the pages below it; it takes only the height of its tabs.
            if (qobject_cast<QTabBar*>(&m_widget))
                height = std::min(height, std::max(1, m_widget.sizeHint().height()));
            m_widget.setGeometry(r.left, r.top, std::max(1, r.right - r.left), height);
        }
        m_widget.setEnabled(c.IsEnabled());
        if (!c.GetFont().empty() && m_widget.font().family() != ToQt(c.GetFont())) {
            QFont font = m_widget.font();
            font.setFamily(ToQt(c.GetFont()));
            m_widget.setFont(font);
        }
        if (m_placed && kind != ModelChangeKind::kInvalidate)
            m_widget.setVisible(c.IsVisible());
        if (auto* label = qobject_cast<QLabel*>(&m_widget))
            label->setText(ToQt(c.GetText()));
        else if (auto* edit = qobject_cast<QLineEdit*>(&m_widget)) {
            if (edit->text() != ToQt(c.GetText()))
                edit->setText(ToQt(c.GetText()));
        } else if (auto* lines = qobject_cast<QPlainTextEdit*>(&m_widget)) {
            // The model ends its lines with a carriage return and a line feed.
            const QString text = ToQt(c.GetText()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            if (lines->toPlainText() != text)
                lines->setPlainText(text);
        } else if (auto* check = qobject_cast<QCheckBox*>(&m_widget)) {
            check->setText(ToQt(c.GetText()));
            check->setCheckState(c.GetCheck() == BST_CHECKED         ? Qt::Checked
                                 : c.GetCheck() == BST_INDETERMINATE ? Qt::PartiallyChecked
                                                                     : Qt::Unchecked);
        } else if (auto* radio = qobject_cast<QRadioButton*>(&m_widget)) {
            radio->setText(ToQt(c.GetText()));
            radio->setChecked(c.GetCheck() == BST_CHECKED);
        } else if (auto* button = qobject_cast<QPushButton*>(&m_widget)) {
            button->setText(ToQt(c.GetText()));
            // The dialog's default push button (the one Enter presses) by its style.
            button->setDefault(c.GetKind() == ControlKind::kButton && (c.GetStyle() & BS_DEFPUSHBUTTON) != 0);
        } else if (auto* combo = qobject_cast<QComboBox*>(&m_widget)) {
            ShowItems(*combo);
        } else if (auto* list = qobject_cast<QListWidget*>(&m_widget)) {
            ShowItems(*list);
        } else if (auto* table = qobject_cast<QTableWidget*>(&m_widget)) {
            ShowRows(*table);
        } else if (auto* slider = qobject_cast<QSlider*>(&m_widget)) {
            slider->setRange(c.GetRangeMin(), c.GetRangeMax());
            slider->setValue(c.GetPosition());
        } else if (auto* group = qobject_cast<QGroupBox*>(&m_widget)) {
            group->setTitle(ToQt(c.GetText()));
        } else if (auto* tabs = qobject_cast<QTabBar*>(&m_widget)) {
            ShowItems(*tabs);
        }
    }

    void ShowItems(QTabBar& tabs)
    {
        const std::vector<std::wstring>& items = m_control->GetItems();
        while (tabs.count() > int(items.size()))
            tabs.removeTab(tabs.count() - 1);
        for (size_t i = 0; i < items.size(); ++i)
            if (int(i) < tabs.count())
                tabs.setTabText(int(i), ToQt(items[i]));
            else
                tabs.addTab(ToQt(items[i]));
        tabs.setCurrentIndex(m_control->GetSelection());
    }

    void ShowItems(QComboBox& combo)
    {
        // A list by its style, which a control made inside a shown window
        // (a sheet's page) gets after its widget.
        if (const bool typed = IsTypedCombo(*m_control); combo.isEditable() != typed) {
            combo.setEditable(typed);
            if (typed)
                combo.setCompleter(nullptr);
        }
        const std::vector<std::wstring>& items = m_control->GetItems();
        bool same = combo.count() == int(items.size());
        for (int i = 0; same && i < combo.count(); ++i)
            same = combo.itemText(i) == ToQt(items[size_t(i)]);
        if (!same) {
            combo.clear();
            for (const std::wstring& item : items)
                combo.addItem(ToQt(item));
        }
        combo.setCurrentIndex(m_control->GetSelection());
        if (combo.isEditable() && combo.currentText() != ToQt(m_control->GetText()) && m_control->GetSelection() < 0)
            combo.setEditText(ToQt(m_control->GetText()));
    }

    // A grid: its titles, widths, cells and selected rows as the model has them.
    void ShowRows(QTableWidget& table)
    {
        const winsys::Window& c = *m_control;
        const QSignalBlocker quietHeader(table.horizontalHeader());
        const QSignalBlocker quietSelection(table.selectionModel());
        const int columns = c.GetColumnCount();
        table.setColumnCount(columns);
        QStringList titles;
        for (const std::wstring& title : c.GetColumnTitles())
            titles << ToQt(title);
        table.setHorizontalHeaderLabels(titles);
        for (int column = 0; column < columns; ++column)
            if (table.columnWidth(column) != c.GetColumnWidth(column))
                table.setColumnWidth(column, c.GetColumnWidth(column));
        table.setRowCount(c.GetRowCount());
        for (int row = 0; row < c.GetRowCount(); ++row)
            for (int column = 0; column < columns; ++column) {
                const QString text = ToQt(c.GetCellText(row, column));
                QTableWidgetItem* item = table.item(row, column);
                if (!item) {
                    item = new QTableWidgetItem(text);
                    item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                    table.setItem(row, column, item);
                } else if (item->text() != text) {
                    item->setText(text);
                }
            }
        for (int row = 0; row < c.GetRowCount(); ++row)
            for (int column = 0; column < columns; ++column)
                table.item(row, column)->setSelected(c.IsItemSelected(row));
        if (c.GetSortColumn() >= 0)
            table.horizontalHeader()->setSortIndicator(c.GetSortColumn(),
                                                       c.IsSortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    }

    void ShowItems(QListWidget& list)
    {
        const std::vector<std::wstring>& items = m_control->GetItems();
        bool same = list.count() == int(items.size());
        for (int i = 0; same && i < list.count(); ++i)
            same = list.item(i)->text() == ToQt(items[size_t(i)]);
        if (!same) {
            list.clear();
            for (const std::wstring& item : items)
                list.addItem(ToQt(item));
        }
        if (m_control->IsExtendedSelection()) {
            for (int i = 0; i < list.count(); ++i)
                list.item(i)->setSelected(m_control->IsItemSelected(i));
            return;
        }
        list.setCurrentRow(m_control->GetSelection());
    }

    winsys::Window* m_control;
    QWidget& m_widget;
    bool m_placed;
    std::function<void()> m_after;
};

QWidget* MakeWidgetOfKind(const winsys::Window& control, QWidget* parent)
{
    switch (control.GetKind()) {
    case ControlKind::kStatic:
        return new QLabel(parent);
    case ControlKind::kEdit: {
        if ((control.GetStyle() & ES_MULTILINE) == 0)
            return new QLineEdit(parent);
        auto* lines = new QPlainTextEdit(parent);
        lines->setReadOnly((control.GetStyle() & ES_READONLY) != 0);
        return lines;
    }
    case ControlKind::kButton: {
        // The model says which button is the default one: a button taking
        // the focus does not become it.
        auto* button = new QPushButton(parent);
        button->setAutoDefault(false);
        return button;
    }
    case ControlKind::kCheckBox:
        return new QCheckBox(parent);
    case ControlKind::kRadioButton: {
        auto* radio = new QRadioButton(parent);
        // The model says which button of a group is checked.
        radio->setAutoExclusive(false);
        return radio;
    }
    case ControlKind::kComboBox: {
        auto* combo = new QComboBox(parent);
        combo->setEditable(IsTypedCombo(control));
        // The field holds what is typed: no completion from the list, which the model would not see.
        if (combo->isEditable())
            combo->setCompleter(nullptr);
        return combo;
    }
    case ControlKind::kListBox: {
        auto* list = new QListWidget(parent);
        if (control.IsExtendedSelection())
            list->setSelectionMode(QAbstractItemView::ExtendedSelection);
        return list;
    }
    case ControlKind::kGrid: {
        // The model sorts; the table shows the rows in the model's order.
        auto* table = new QTableWidget(parent);
        table->setSelectionBehavior(QAbstractItemView::SelectRows);
        table->setSelectionMode(QAbstractItemView::ExtendedSelection);
        table->setEditTriggers(QAbstractItemView::NoEditTriggers);
        table->verticalHeader()->hide();
        table->horizontalHeader()->setSectionsClickable(true);
        table->horizontalHeader()->setSortIndicatorShown(true);
        return table;
    }
    case ControlKind::kSlider:
        return new QSlider(Qt::Horizontal, parent);
    case ControlKind::kTree: {
        auto* tree = new QTreeWidget(parent);
        tree->setHeaderHidden(true);
        return tree;
    }
    case ControlKind::kGroupBox:
        return new QGroupBox(parent);
    case ControlKind::kTab: {
        auto* tabs = new QTabBar(parent);
        tabs->setExpanding(false);
        return tabs;
    }
    case ControlKind::kWindow:
        // A window inside a window (a property sheet, its pages): a plain
        // place that holds the widgets of its own children.
        return new QWidget(parent);
    case ControlKind::kCustom:
        break;
    }
    // A control of an outside library: a framed place of its size.
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    return frame;
}

// Hands the rows the user chose in a list of several (or a grid) to its
// model: one row alone as a plain choice, else each row whose state changed
// as a Ctrl-click. The rows are read before the first is handed over,
// because showing each step redraws the widget.
void SendChosenRows(ControlBinding& binding, const std::vector<int>& rows, int count)
{
    winsys::Window* c = binding.GetControl();
    if (!c || rows == c->GetSelectedItems())
        return;
    if (rows.size() == 1) {
        binding.Send(winsys::Event::Select(c, rows.front()));
        return;
    }
    for (int row = 0; row < count; ++row)
        if (binding.GetControl() && (std::find(rows.begin(), rows.end(), row) != rows.end()) !=
                                        binding.GetControl()->IsItemSelected(row))
            binding.Send(winsys::Event::Select(binding.GetControl(), row, MK_CONTROL_HELD));
}

void ConnectInput(QWidget& widget, ControlBinding& binding)
{
    if (auto* edit = qobject_cast<QLineEdit*>(&widget)) {
        QObject::connect(edit, &QLineEdit::textEdited, &binding, [&binding](const QString& text) {
            if (winsys::Window* c = binding.GetControl())
                binding.Send(winsys::Event::Text(c, text.toStdWString()));
        });
    } else if (auto* lines = qobject_cast<QPlainTextEdit*>(&widget); lines && !lines->isReadOnly()) {
        QObject::connect(lines, &QPlainTextEdit::textChanged, &binding, [&binding, lines] {
            QString text = lines->toPlainText();
            if (winsys::Window* c = binding.GetControl())
                binding.Send(winsys::Event::Text(c, text.replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdWString()));
        });
    } else if (auto* radio = qobject_cast<QRadioButton*>(&widget)) {
        QObject::connect(radio, &QRadioButton::clicked, &binding, [&binding] { binding.ClickRadio(); });
    } else if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        QObject::connect(button, &QAbstractButton::clicked, &binding, [&binding] {
            if (winsys::Window* c = binding.GetControl())
                binding.Send(winsys::Event::Click(c));
        });
    } else if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
        QObject::connect(combo, &QComboBox::activated, &binding, [&binding](int index) {
            if (winsys::Window* c = binding.GetControl()) {
                // The box's text is the chosen item's when its handler reads it.
                if (index >= 0 && size_t(index) < c->GetItems().size())
                    c->SetText(c->GetItems()[size_t(index)]);
                binding.Send(winsys::Event::Select(c, index));
            }
        });
        if (combo->isEditable())
            QObject::connect(combo->lineEdit(), &QLineEdit::textEdited, &binding, [&binding](const QString& text) {
                if (winsys::Window* c = binding.GetControl())
                    binding.Send(winsys::Event::Text(c, text.toStdWString()));
            });
    } else if (auto* table = qobject_cast<QTableWidget*>(&widget)) {
        // Rows chosen as in a list of several; a title clicked sorts; a
        // column's width dragged.
        QObject::connect(table, &QTableWidget::itemSelectionChanged, &binding, [&binding, table] {
            std::vector<int> rows;
            for (int row = 0; row < table->rowCount(); ++row)
                if (table->selectionModel()->isRowSelected(row, QModelIndex()))
                    rows.push_back(row);
            SendChosenRows(binding, rows, table->rowCount());
        });
        QObject::connect(table->horizontalHeader(), &QHeaderView::sectionClicked, &binding, [&binding](int column) {
            if (winsys::Window* c = binding.GetControl())
                binding.Send(winsys::Event::ColumnClick(c, column));
        });
        QObject::connect(table->horizontalHeader(), &QHeaderView::sectionResized, &binding,
                         [&binding](int column, int, int width) {
                             if (winsys::Window* c = binding.GetControl(); c && width > 0 && width != c->GetColumnWidth(column))
                                 binding.Send(winsys::Event::ColumnWidth(c, column, width));
                         });
    } else if (auto* many = qobject_cast<QListWidget*>(&widget);
               many && many->selectionMode() == QAbstractItemView::ExtendedSelection) {
        QObject::connect(many, &QListWidget::itemSelectionChanged, &binding, [&binding, many] {
            std::vector<int> rows;
            for (int row = 0; row < many->count(); ++row)
                if (many->item(row)->isSelected())
                    rows.push_back(row);
            SendChosenRows(binding, rows, many->count());
        });
    } else if (auto* list = qobject_cast<QListWidget*>(&widget)) {
        QObject::connect(list, &QListWidget::currentRowChanged, &binding, [&binding](int row) {
            if (winsys::Window* c = binding.GetControl(); c && row != c->GetSelection())
                binding.Send(winsys::Event::Select(c, row));
        });
    } else if (auto* slider = qobject_cast<QSlider*>(&widget)) {
        QObject::connect(slider, &QSlider::valueChanged, &binding, [&binding](int position) {
            if (winsys::Window* c = binding.GetControl(); c && position != c->GetPosition())
                binding.Send(winsys::Event::Position(c, position));
        });
    } else if (auto* tabs = qobject_cast<QTabBar*>(&widget)) {
        QObject::connect(tabs, &QTabBar::currentChanged, &binding, [&binding, tabs](int index) {
            winsys::Window* c = binding.GetControl();
            if (!c || index == c->GetSelection())
                return;
            binding.Send(winsys::Event::Select(c, index));
            // The window's owner may keep the tab in front (a page refused to go).
            if (binding.GetControl() && tabs->currentIndex() != binding.GetControl()->GetSelection()) {
                const QSignalBlocker quiet(tabs);
                tabs->setCurrentIndex(binding.GetControl()->GetSelection());
            }
        });
    }
}

// The children of a window inside a window, drawn as they come.
class ChildrenBinding : public QObject, public winsys::IModelObserver {
public:
    ChildrenBinding(winsys::Window& window, QWidget& widget, std::function<void()> afterInput)
        : QObject(&widget), m_window(&window), m_widget(widget), m_after(std::move(afterInput))
    {
        window.AddObserver(this);
        MakeChildWidgets(window, m_widget, m_made, m_after);
    }
    ~ChildrenBinding() override
    {
        if (m_window)
            m_window->RemoveObserver(this);
    }
    void OnModelChanged(const winsys::ModelChange& change) override
    {
        if (change.model != m_window)
            return;
        if (change.kind == ModelChangeKind::kDestroyed)
            m_window = nullptr;
        else if (change.kind == ModelChangeKind::kChildren)
            MakeChildWidgets(*m_window, m_widget, m_made, m_after);
    }

private:
    winsys::Window* m_window;
    QWidget& m_widget;
    std::function<void()> m_after;
    std::set<const winsys::Window*> m_made;
};

} // namespace

QWidget* MakeControlWidget(winsys::Window& control, QWidget* parent, bool placed, std::function<void()> afterInput)
{
    QWidget* widget = MakeWidgetOfKind(control, parent);
    // Windows inside windows and the outside library's controls (a grid's
    // cells are its children) hold the widgets of their children.
    if (control.GetKind() == ControlKind::kWindow || control.GetKind() == ControlKind::kCustom)
        new ChildrenBinding(control, *widget, afterInput);
    auto* binding = new ControlBinding(control, *widget, placed, std::move(afterInput));
    ConnectInput(*widget, *binding);
    return widget;
}

void MakeChildWidgets(winsys::Window& window, QWidget& parent, std::set<const winsys::Window*>& made,
                      const std::function<void()>& afterInput,
                      const std::function<void(winsys::Window&, QWidget*)>& madeOne)
{
    // Group boxes first: they lie behind the controls they frame.
    std::vector<winsys::Window*> children = window.GetChildren();
    std::stable_partition(children.begin(), children.end(),
                          [](const winsys::Window* c) { return c->GetKind() == ControlKind::kGroupBox; });
    for (winsys::Window* child : children) {
        if (!made.insert(child).second)
            continue;
        QWidget* shown = MakeControlWidget(*child, &parent, true, afterInput);
        if (madeOne)
            madeOne(*child, shown);
    }
}

winsys::Window* ControlOfWidget(const QWidget* widget)
{
    const auto* binding =
        widget ? widget->findChild<ControlBinding*>(QString::fromLatin1(kControlBindingName), Qt::FindDirectChildrenOnly)
               : nullptr;
    return binding ? binding->GetControl() : nullptr;
}

} // namespace qtdesktop
