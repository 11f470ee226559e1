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
    for (int i = 0; i < 3; ++i) {
        layout->addWidget(new QLabel(QString::fromLatin1(labels[i]), this));
        m_edits[i] = new QLineEdit(this);
        m_edits[i]->setMaximumWidth(90);
        layout->addWidget(m_edits[i]);
        connect(m_edits[i], &QLineEdit::textEdited, this, [this, i](const QString& text) { OnEdited(i, text); });
        connect(m_edits[i], &QLineEdit::returnPressed, this, [this, i] { OnEnter(i); });
    }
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
        if (!m_edits[i]->hasFocus() && m_edits[i]->text() != text)
            m_edits[i]->setText(text);
    }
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
    for (QLineEdit* edit : m_edits)
        edit->clearFocus();
    Refresh();
    if (m_changed)
        m_changed();
}

} // namespace qtdesktop
