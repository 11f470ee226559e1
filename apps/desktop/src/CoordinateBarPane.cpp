/*
 * Shows a coordinate bar as Qt widgets: three labelled edit fields, two selectors and a unit text
 * in one row. Refresh copies the bar's state into the widgets, while OnEdited, OnEnter and
 * OnSelector carry the user's input back to it. SetBar keeps a plain pointer, so the owner must
 * call it with null before destroying the bar; null empties and disables the inputs.
 */
#include "qtdesktop/CoordinateBarPane.h"

#include <QHBoxLayout>
#include <QLabel>

#include "desktop/IDesignWindows.h"
#include "winsys/Events.h"

namespace qtdesktop {

CoordinateBarPane::CoordinateBarPane(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const char* const labels[3] = {"X:", "Y:", "Z:"};
    const char* const tips[3] = {"X Coordinate", "Y Coordinate", "Z Coordinate"};
    for (int i = 0; i < 3; ++i) {
        m_labels[i] = new QLabel(QString::fromLatin1(labels[i]), this);
        m_labels[i]->setMinimumWidth(35);
        m_labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        layout->addWidget(m_labels[i]);
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setMaximumWidth(90);
        m_edits[i]->setToolTip(QString::fromLatin1(tips[i]));
        layout->addWidget(m_edits[i]);
        // textEdited fires for the user's typing and not for setText, so the text Refresh writes
        // is not sent back to the bar as input.
        connect(m_edits[i], &QLineEdit::textEdited, this, [this, i](const QString& text) { OnEdited(i, text); });
        connect(m_edits[i], &QLineEdit::returnPressed, this, [this, i] { OnEnter(i); });
    }
    const char* const selectorNames[2] = {"InputMode", "CoordinateKind"};
    const char* const selectorTips[2] = {"Absolute/Relative Input", "Coordinate System"};
    for (int i = 0; i < 2; ++i) {
        m_selectors[i] = new QComboBox(this);
        m_selectors[i]->setObjectName(QString::fromLatin1(selectorNames[i]));
        m_selectors[i]->setToolTip(QString::fromLatin1(selectorTips[i]));
        m_selectors[i]->setFocusPolicy(Qt::ClickFocus);
        m_selectors[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        layout->addWidget(m_selectors[i]);
        connect(m_selectors[i], &QComboBox::activated, this, [this, i](int item) { OnSelector(i, item); });
    }
    m_unit = new QLabel(this);
    m_unit->setObjectName(QStringLiteral("Units"));
    m_unit->setToolTip(QStringLiteral("Units"));
    layout->addWidget(m_unit);
    SetBar(nullptr);
}

void CoordinateBarPane::SetBar(IDesignCoordinateBar* bar)
{
    m_bar = bar;
    Refresh();
}

void CoordinateBarPane::Refresh()
{
    for (int i = 0; i < 3; ++i) {
        winsys::Window* field = m_bar ? m_bar->GetField(i) : nullptr;
        m_edits[i]->setEnabled(field != nullptr);
        const QString text = field ? QString::fromStdWString(field->GetText()) : QString();
        // A field with the focus is left alone, or a refresh during typing would replace the
        // half-typed value and move the cursor.
        if (!m_edits[i]->hasFocus() && m_edits[i]->text() != text)
            m_edits[i]->setText(text);
        const QString label = m_bar ? QString::fromStdWString(m_bar->GetLabel(i)) : QString();
        // An empty label from the bar keeps the text already shown, so without a bar the last
        // labels stay.
        if (!label.isEmpty() && m_labels[i]->text() != label)
            m_labels[i]->setText(label);
    }
    for (int i = 0; i < 2; ++i) {
        winsys::Window* selector = m_bar ? m_bar->GetSelector(i) : nullptr;
        QComboBox* shown = m_selectors[i];
        const QSignalBlocker quiet(shown);
        shown->setEnabled(selector != nullptr);
        QStringList items;
        if (selector)
            for (const std::wstring& item : selector->GetItems())
                items.push_back(QString::fromStdWString(item));
        QStringList current;
        for (int k = 0; k < shown->count(); ++k)
            current.push_back(shown->itemText(k));
        // The items are replaced just when the list differs; the selection below is set either
        // way, with -1 for none.
        if (current != items) {
            shown->clear();
            shown->addItems(items);
        }
        shown->setCurrentIndex(selector ? selector->GetSelection() : -1);
    }
    m_unit->setText(m_bar ? QString::fromStdWString(m_bar->GetUnitText()) : QString());
}

void CoordinateBarPane::OnSelector(int index, int item)
{
    winsys::Window* selector = m_bar ? m_bar->GetSelector(index) : nullptr;
    if (!selector)
        return;
    // The selection is stored before the bar is told, so its handler reads the new choice. Refresh
    // follows because that choice may change labels, fields and units.
    selector->SetSelection(item);
    m_bar->OnSelectorChanged(index);
    Refresh();
    if (m_changed)
        m_changed();
}

void CoordinateBarPane::OnEdited(int index, const QString& text)
{
    if (winsys::Window* field = m_bar ? m_bar->GetField(index) : nullptr)
        winsys::EventQueue::Dispatch(winsys::Event::Text(field, text.toStdWString()));
}

void CoordinateBarPane::OnEnter(int index)
{
    if (!m_bar)
        return;
    // Every field as it reads now, then the point.
    for (int i = 0; i < 3; ++i)
        OnEdited(i, m_edits[i]->text());
    m_bar->Accept();
    // The focus is dropped before Refresh, which skips a focused field; otherwise the field where
    // Enter was pressed would keep its typed text.
    for (QLineEdit* edit : m_edits)
        edit->clearFocus();
    Refresh();
    if (m_changed)
        m_changed();
}

} // namespace qtdesktop
