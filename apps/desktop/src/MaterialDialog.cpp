#include "qtdesktop/MaterialDialog.h"

#include <cmath>

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QVBoxLayout>

#include "desktop/DesignObjects.h"
#include "desktop/MaterialLibrary.h"

namespace qtdesktop {

namespace {
QString MaterialNumber(double value)
{
    return std::isinf(value) ? QStringLiteral("infinite") : QString::number(value, 'g', 4);
}
} // namespace

MaterialDialog::MaterialDialog(const std::vector<AString>& names, const AString& start, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("MaterialDialog"));
    setWindowTitle(QStringLiteral("Select Material"));
    auto* layout = new QVBoxLayout(this);
    m_table = new QTableWidget(int(names.size()), 4, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Relative permittivity"),
                                        QStringLiteral("Loss tangent"), QStringLiteral("Conductivity (S/m)")});
    m_table->verticalHeader()->setVisible(false);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (int r = 0; r < int(names.size()); ++r) {
        m_table->setItem(r, 0, new QTableWidgetItem(QString::fromStdWString(names[size_t(r)])));
        // A material the project added itself has no library figures.
        if (const HostMaterial* known = FindHostLibraryMaterial(names[size_t(r)].c_str())) {
            m_table->setItem(r, 1, new QTableWidgetItem(MaterialNumber(known->relativePermittivity)));
            m_table->setItem(r, 2, new QTableWidgetItem(MaterialNumber(known->lossTangent)));
            m_table->setItem(r, 3, new QTableWidgetItem(MaterialNumber(known->conductivity)));
        }
    }
    m_table->resizeColumnsToContents();
    layout->addWidget(m_table, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!GetChosen().empty())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept(); });
    Select(start);
    resize(560, 380);
}

AString MaterialDialog::GetChosen() const
{
    const QList<QTableWidgetItem*> selected = m_table->selectedItems();
    for (QTableWidgetItem* item : selected)
        if (item->column() == 0)
            return AString(item->text().toStdWString());
    return AString();
}

bool MaterialDialog::Select(const AString& name)
{
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->item(r, 0)->text().toStdWString() == name) {
            m_table->selectRow(r);
            return true;
        }
    return false;
}

void MaterialDialog::InstallAsChooser(CMaterialDatabase& materials, QWidget* parent)
{
    QPointer<QWidget> owner(parent);
    materials.SetChooser([&materials, owner](const AString& start, AString& chosen) {
        if (!owner)
            return false;
        MaterialDialog dialog(materials.GetMaterialNames(), start, owner);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        chosen = dialog.GetChosen();
        return !chosen.empty();
    });
}

} // namespace qtdesktop
