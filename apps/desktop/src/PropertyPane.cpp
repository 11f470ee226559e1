#include "qtdesktop/PropertyPane.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QPixmap>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "halvane/Block.h"
#include "qtdesktop/PropertySheet.h"

namespace qtdesktop {

namespace {
QString ToQt(const AString& text)
{
    return QString::fromStdWString(text);
}

QString ValueText(const Value* value)
{
    return value ? ToQt(value->GetValueText()) : QString();
}
} // namespace

PropertyPane::PropertyPane(QWidget* parent) : QTabWidget(parent) {}

QTableWidget* PropertyPane::GetTable(int page) const
{
    return qobject_cast<QTableWidget*>(widget(page));
}

QWidget* PropertyPane::FindValueWidget(int page, const QString& row) const
{
    QTableWidget* table = GetTable(page);
    for (int r = 0; table && r < table->rowCount(); ++r)
        if (table->item(r, 0) && table->item(r, 0)->text() == row)
            return table->cellWidget(r, 1);
    return nullptr;
}

void PropertyPane::ShowSheet(const PropertySheet* sheet)
{
    const QString current = currentIndex() >= 0 ? tabText(currentIndex()) : QString();
    // The pages go later: an edit that refills the sheet runs in a signal of one of their widgets.
    while (count() > 0) {
        QWidget* page = widget(0);
        removeTab(0);
        page->deleteLater();
    }
    if (!sheet)
        return;
    for (size_t tab = 0; tab < sheet->GetTabCount(); ++tab) {
        auto* table = new QTableWidget(this);
        FillTable(*table, tab, *sheet);
        addTab(table, ToQt(sheet->GetTabName(tab)));
        if (tabText(count() - 1) == current)
            setCurrentIndex(count() - 1);
    }
}

void PropertyPane::FillTable(QTableWidget& table, size_t tab, const PropertySheet& sheet)
{
    const PropList rows = sheet.GetRows(tab);
    table.setColumnCount(2);
    table.setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    table.horizontalHeader()->setStretchLastSection(true);
    table.verticalHeader()->setVisible(false);
    table.setRowCount(int(rows.size()));
    int r = 0;
    for (const auto& row : rows.GetProps()) {
        auto* name = new QTableWidgetItem(ToQt(row->PropertyName()));
        name->setFlags(Qt::ItemIsEnabled);
        name->setToolTip(ToQt(row->GetDescription()));
        table.setItem(r, 0, name);
        const AString rowName = row->PropertyName();
        const auto send = [this, tab, rowName](std::vector<AString> texts) {
            if (m_edit)
                m_edit(tab, rowName, texts);
        };
        QWidget* editor = nullptr;
        // A line edit that hands its text on once it was changed.
        const auto lineEdit = [&table](const QString& text, QWidget* parent) {
            auto* edit = new QLineEdit(text, parent ? parent : &table);
            edit->setProperty("shownText", text);
            return edit;
        };
        switch (row->GetKind()) {
        case Property::Kind::kText:
        case Property::Kind::kValue:
        case Property::Kind::kNumber: {
            QString text;
            if (row->GetKind() == Property::Kind::kText)
                text = ToQt(static_cast<const TextProp&>(*row).GetText());
            else if (row->GetKind() == Property::Kind::kValue)
                text = ValueText(static_cast<const ValueProp&>(*row).GetValueBase());
            else
                text = QString::number(static_cast<const NumberProp&>(*row).GetNumber(), 'g', 15);
            const auto* value = row->GetKind() == Property::Kind::kValue ? static_cast<const ValueProp*>(row.get())
                                                                           : nullptr;
            // A value with a chooser of its own (a material) gets a "..." button beside its field.
            const bool chooser = value && dynamic_cast<const IEditTextPropClient*>(value->GetClient());
            QWidget* fields = chooser ? new QWidget(&table) : nullptr;
            QLineEdit* edit = lineEdit(text, fields);
            connect(edit, &QLineEdit::editingFinished, edit, [edit, send] {
                if (edit->text() != edit->property("shownText").toString()) {
                    edit->setProperty("shownText", edit->text());
                    send({AString(edit->text().toStdWString())});
                }
            });
            editor = edit;
            if (fields) {
                auto* layout = new QHBoxLayout(fields);
                layout->setContentsMargins(0, 0, 0, 0);
                auto* choose = new QToolButton(fields);
                choose->setText(QStringLiteral("..."));
                connect(choose, &QToolButton::clicked, choose, [this, tab, rowName] {
                    if (m_button)
                        m_button(tab, rowName);
                });
                layout->addWidget(edit, 1);
                layout->addWidget(choose);
                editor = fields;
            }
            break;
        }
        case Property::Kind::kPoint: {
            const auto& point = static_cast<const V3DPointProp&>(*row);
            auto* fields = new QWidget(&table);
            auto* layout = new QHBoxLayout(fields);
            layout->setContentsMargins(0, 0, 0, 0);
            std::vector<QLineEdit*> edits;
            for (const Value* v : {&point.GetX(), &point.GetY(), &point.GetZ()}) {
                edits.push_back(lineEdit(ValueText(v), fields));
                layout->addWidget(edits.back());
            }
            for (QLineEdit* edit : edits)
                connect(edit, &QLineEdit::editingFinished, edit, [edit, edits, send] {
                    if (edit->text() == edit->property("shownText").toString())
                        return;
                    std::vector<AString> texts;
                    for (QLineEdit* e : edits) {
                        e->setProperty("shownText", e->text());
                        texts.emplace_back(e->text().toStdWString());
                    }
                    send(texts);
                });
            editor = fields;
            break;
        }
        case Property::Kind::kMenu: {
            const auto& menu = static_cast<const MenuProp&>(*row);
            auto* combo = new QComboBox(&table);
            for (const AString& choice : menu.GetChoices())
                combo->addItem(ToQt(choice));
            combo->setCurrentIndex(menu.GetMenuValue());
            connect(combo, &QComboBox::activated, combo, [combo, send](int) {
                send({AString(combo->currentText().toStdWString())});
            });
            editor = combo;
            break;
        }
        case Property::Kind::kCheckbox: {
            auto* check = new QCheckBox(&table);
            check->setChecked(static_cast<const CheckboxProp&>(*row).GetCheckboxValue());
            connect(check, &QCheckBox::clicked, check,
                    [send](bool on) { send({AString(on ? L"1" : L"0")}); });
            editor = check;
            break;
        }
        case Property::Kind::kButton: {
            const auto& buttonRow = static_cast<const ButtonProp&>(*row);
            auto* button = new QPushButton(ToQt(buttonRow.GetButtonText()), &table);
            // A colour row shows its colour beside the text.
            if (const IButtonPropClient* client = buttonRow.GetIButtonPropClient()) {
                io::CBlock arguments;
                client->GetScriptArgs(arguments);
                int rgb[3] = {};
                const wchar_t* keys[3] = {L"R", L"G", L"B"};
                bool colour = true;
                for (int i = 0; i < 3; ++i)
                    colour = colour && arguments.Find(keys[i]) && arguments.Find(keys[i])->Get(rgb[i]) == io::kNoError;
                if (colour) {
                    QPixmap swatch(16, 16);
                    swatch.fill(QColor(rgb[0], rgb[1], rgb[2]));
                    button->setIcon(QIcon(swatch));
                }
            }
            connect(button, &QPushButton::clicked, button, [this, tab, rowName] {
                if (m_button)
                    m_button(tab, rowName);
            });
            editor = button;
            break;
        }
        }
        if (row->IsReadOnly())
            editor->setEnabled(false);
        table.setCellWidget(r, 1, editor);
        ++r;
    }
    table.resizeColumnToContents(0);
}

} // namespace qtdesktop
