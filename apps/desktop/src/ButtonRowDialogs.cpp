/*
 * Lets the user edit a button row of a property list with a dialog that suits the value behind it.
 * ChangeButtonRow asks the row's client for its script arguments, picks the dialog by the keys
 * found in them, and hands the choice back to the same client under those keys. TransparencyDialog
 * keeps a slider and a number field in step, and its result is read once it is accepted.
 */
#include "qtdesktop/ButtonRowDialogs.h"

#include <algorithm>
#include <cmath>

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "halvane/Block.h"
#include "ventari/Property.h"
#include "winsys/SystemDialogs.h"
#include "winsys/WinTypes.h"

namespace qtdesktop {

namespace {
constexpr int kTransparencySteps = 100;

// False both when the key is absent and when its value can't be read as an int, so the caller can
// treat the two alike.
bool ReadIntArgument(const io::CBlock& arguments, const wchar_t* key, int& value)
{
    const io::CBlock_item* item = arguments.Find(key);
    return item && item->Get(value) == io::kNoError;
}
} // namespace

TransparencyDialog::TransparencyDialog(double transparency, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TransparencyDialog"));
    setWindowTitle(QStringLiteral("Transparency"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(0, kTransparencySteps);
    m_spin = new QDoubleSpinBox(this);
    m_spin->setRange(0.0, 1.0);
    m_spin->setDecimals(2);
    m_spin->setSingleStep(0.05);
    row->addWidget(new QLabel(QStringLiteral("Opaque"), this));
    row->addWidget(m_slider, 1);
    row->addWidget(new QLabel(QStringLiteral("Invisible"), this));
    row->addWidget(m_spin);
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Each control blocks the other's signals while setting it, so one change doesn't bounce back.
    // Step 35 shows as 0.35.
    connect(m_slider, &QSlider::valueChanged, this, [this](int step) {
        const QSignalBlocker quiet(m_spin);
        m_spin->setValue(double(step) / kTransparencySteps);
    });
    connect(m_spin, &QDoubleSpinBox::valueChanged, this, [this](double value) {
        const QSignalBlocker quiet(m_slider);
        // Rounded, not cut: 0.29 * 100 can come out just under 29, and a plain cast would put the
        // slider on 28.
        m_slider->setValue(int(std::lround(value * kTransparencySteps)));
    });
    // A value that isn't finite has no place in the range and starts as opaque. The range and
    // decimals are set earlier because they limit what setValue keeps.
    m_spin->setValue(std::isfinite(transparency) ? std::clamp(transparency, 0.0, 1.0) : 0.0);
    m_slider->setValue(int(std::lround(m_spin->value() * kTransparencySteps)));
}

double TransparencyDialog::GetTransparency() const
{
    return m_spin->value();
}

// False with an empty error means that the user cancelled or the client did not take the value; a
// text is set only when the row has no client.
bool ChangeButtonRow(Property& row, QWidget* parent, AString& error)
{
    error.clear();
    IButtonPropClient* client =
        row.GetKind() == Property::Kind::kButton ? static_cast<ButtonProp&>(row).GetIButtonPropClient() : nullptr;
    if (!client) {
        error = L"The row " + row.PropertyName() + L" has nothing to choose";
        return false;
    }
    io::CBlock arguments;
    client->GetScriptArgs(arguments);
    int red = 0, green = 0, blue = 0;
    // All three parts must be readable for the colour dialog. This test comes first, so a block
    // that also held a "Value" would still be edited as a colour.
    if (ReadIntArgument(arguments, L"R", red) && ReadIntArgument(arguments, L"G", green) &&
        ReadIntArgument(arguments, L"B", blue)) {
        COLORREF colour = RGB(red, green, blue);
        if (!winsys::ShowColorDialog({colour, 0}, colour))
            return false;
        io::CBlock chosen;
        chosen.Add(L"R", int(GetRValue(colour)));
        chosen.Add(L"G", int(GetGValue(colour)));
        chosen.Add(L"B", int(GetBValue(colour)));
        return client->SetFromScriptArgs(chosen);
    }
    if (const io::CBlock_item* value = arguments.Find(L"Value")) {
        double transparency = 0.0;
        value->Get(transparency);
        TransparencyDialog dialog(transparency, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        io::CBlock chosen;
        chosen.Add(L"Value", dialog.GetTransparency());
        return client->SetFromScriptArgs(chosen);
    }
    // The client's own edit (the material chooser); it changes itself when accepted.
    return client->EditValue(parent) != nullptr;
}

} // namespace qtdesktop
