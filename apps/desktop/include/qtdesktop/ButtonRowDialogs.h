#pragma once
// The dialogs behind the button rows of the property window. A row's client
// tells what it holds by its script arguments: "R", "G" and "B" (a colour)
// go to the system's colour dialog, a "Value" (a transparency from 0 to 1)
// to TransparencyDialog, anything else (a material) to the client's own
// edit, which reaches the project's material chooser.
#include "halvane/AString.h"

#include <QDialog>

class Property;
class QDoubleSpinBox;
class QSlider;
class QWidget;

namespace qtdesktop {

// Changes the copy of a button row as the user answers its dialog; false
// when nothing was chosen (an empty reason: cancelled), or with the reason
// when the row is no button row.
bool ChangeButtonRow(Property& row, QWidget* parent, AString& error);

// A transparency from 0 (opaque) to 1 (invisible) by a spin box and a slider that follow each other.
class TransparencyDialog : public QDialog {
public:
    TransparencyDialog(double transparency, QWidget* parent);
    double GetTransparency() const;
    QDoubleSpinBox* GetSpinBox() const { return m_spin; }

private:
    QDoubleSpinBox* m_spin = nullptr;
    QSlider* m_slider = nullptr;
};

} // namespace qtdesktop
