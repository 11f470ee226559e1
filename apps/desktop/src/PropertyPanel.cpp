#include "qtdesktop/PropertyPanel.h"

#include <memory>

#include <QLabel>
#include <QVBoxLayout>

#include "qtdesktop/ButtonRowDialogs.h"
#include "qtdesktop/PropertyPane.h"
#include "ventari/Property.h"

namespace qtdesktop {

PropertyPanel::PropertyPanel(PropertySheet& sheet, Mode mode, QWidget* parent)
    : QWidget(parent), m_sheet(sheet), m_mode(mode)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pane = new PropertyPane(this);
    m_reason = new QLabel(this);
    m_reason->setObjectName(QStringLiteral("PropertyReason"));
    m_reason->setWordWrap(true);
    m_reason->setStyleSheet(QStringLiteral("color: #b00000"));
    m_reason->hide();
    layout->addWidget(m_pane, 1);
    layout->addWidget(m_reason);
    m_pane->SetEditHandler([this](size_t tab, const AString& row, const std::vector<AString>& texts) {
        OnEdit({tab, row, PropertySheet::TextsChange(texts)});
    });
    m_pane->SetButtonHandler([this](size_t tab, const AString& name) {
        // The dialog runs once, on a copy of the row; the edit hands on what was chosen.
        std::unique_ptr<Property> row = m_sheet.FindRow(tab, name);
        if (!row)
            return;
        AString error;
        if (row->GetKind() == Property::Kind::kValue) {
            // The value's own chooser, starting at the value shown; what it gives is typed in.
            auto* client = dynamic_cast<IEditTextPropClient*>(static_cast<ValueProp&>(*row).GetClient());
            const Value* shown = static_cast<ValueProp&>(*row).GetValueBase();
            AString text = shown ? shown->GetValueText() : AString();
            if (client && client->EditText(text))
                OnEdit({tab, name, PropertySheet::TextsChange({text})});
            return;
        }
        if (!ChangeButtonRow(*row, this, error)) {
            if (!error.empty())
                ShowReason(error);
            return;
        }
        std::shared_ptr<const Property> chosen(row.release());
        OnEdit({tab, name, [chosen](Property& shown, AString& why) {
                    auto* button = shown.GetKind() == Property::Kind::kButton ? static_cast<ButtonProp*>(&shown) : nullptr;
                    const auto* from = static_cast<const ButtonProp*>(chosen.get());
                    if (!button || !button->GetIButtonPropClient() || !from->GetIButtonPropClient()) {
                        why = L"The row " + shown.PropertyName() + L" is no button";
                        return false;
                    }
                    button->GetIButtonPropClient()->CopyFrom(*from->GetIButtonPropClient());
                    return true;
                }});
    });
}

void PropertyPanel::ShowSheet()
{
    m_pane->ShowSheet(&m_sheet);
}

void PropertyPanel::Clear()
{
    m_pane->ShowSheet(nullptr);
}

QString PropertyPanel::GetReason() const
{
    return m_reason->isVisible() ? m_reason->text() : QString();
}

void PropertyPanel::ShowReason(const AString& reason)
{
    m_reason->setText(QString::fromStdWString(reason));
    m_reason->setVisible(!reason.empty());
}

void PropertyPanel::OnEdit(const PropertySheet::RowEdit& edit)
{
    AString error;
    if (m_mode == Mode::kKeepUntilOK) {
        if (m_sheet.CheckEdit(edit, error))
            m_kept.push_back(edit);
        ShowReason(error);
        return;
    }
    const bool ok = m_sheet.ApplyEdits({edit}, error);
    ShowReason(ok ? AString() : error);
    if (m_applied)
        m_applied(ok, error);
}

bool PropertyPanel::ApplyKeptEdits()
{
    AString error;
    const bool ok = m_kept.empty() || m_sheet.ApplyEdits(m_kept, error);
    m_kept.clear();
    ShowReason(ok ? AString() : error);
    if (m_applied && !ok)
        m_applied(false, error);
    return ok;
}

} // namespace qtdesktop
