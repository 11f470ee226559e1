#include "qtdesktop/PropertyDialog.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "qtdesktop/PropertyPane.h"
#include "qtdesktop/PropertyPanel.h"
#include "qtdesktop/PropertySheet.h"

namespace qtdesktop {

PropertyDialog::PropertyDialog(QWidget* parent) : m_parent(parent), m_sheet(std::make_unique<PropertySheet>()) {}

PropertyDialog::~PropertyDialog() = default;

void PropertyDialog::BeginUpdate(IPropOwner* owner)
{
    m_sheet->BeginUpdate(owner);
}

bool PropertyDialog::IsOwner(IPropOwner* owner) const
{
    return m_sheet->IsOwner(owner);
}

void PropertyDialog::SetOwner(IPropOwner* owner)
{
    // A new run starts from no tabs: the servers of the last one are gone.
    m_sheet->BeginUpdate(owner);
}

bool PropertyDialog::HasTab(int type) const
{
    return m_sheet->HasTab(type);
}

void PropertyDialog::AddTab(const DocumentPropertyTab& tab)
{
    m_sheet->AddTab(tab);
}

IPropEditor* PropertyDialog::GetEditor()
{
    return m_sheet->GetEditor();
}

void PropertyDialog::RefreshOwnerTabs()
{
    if (m_panel)
        m_panel->ShowSheet();
}

void PropertyDialog::SetDesign(CDesign* design)
{
    m_sheet->SetDesign(design);
}

bool PropertyDialog::Run(int, int)
{
    if (m_dialog || m_sheet->GetTabCount() == 0)
        return false;
    QDialog dialog(m_parent);
    dialog.setObjectName(QStringLiteral("PropertyDialog"));
    dialog.setWindowTitle(QStringLiteral("Properties"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* panel = new PropertyPanel(*m_sheet, PropertyPanel::Mode::kKeepUntilOK, &dialog);
    layout->addWidget(panel, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    layout->addWidget(buttons);
    // OK takes in the fields typed into but not left yet, then applies what was kept.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, panel] {
        for (QLineEdit* field : panel->findChildren<QLineEdit*>())
            Q_EMIT field->editingFinished();
        if (panel->ApplyKeptEdits())
            dialog.accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    m_dialog = &dialog;
    m_panel = panel;
    panel->ShowSheet();
    dialog.resize(480, 420);
    if (m_shown)
        QTimer::singleShot(0, &dialog, [this, &dialog, panel] {
            if (m_shown)
                m_shown(dialog, *panel);
        });
    const bool accepted = dialog.exec() == QDialog::Accepted;
    m_dialog = nullptr;
    m_panel = nullptr;
    m_sheet->BeginUpdate(nullptr);
    return accepted;
}

} // namespace qtdesktop
