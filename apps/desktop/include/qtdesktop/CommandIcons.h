#pragma once
// CommandIcons: the pictures of the toolbar buttons, drawn here as small
// vector icons from what the command does (its menu text or tooltip): a
// box, a cylinder, a sphere, a line, an arc, two overlapping discs for the
// booleans, arrows for moves and rotations, a magnet for snapping, a grid
// and so on. A command whose text names none of these gets a tile of a
// colour of its own with the first letters of its text. Every command's
// picture differs from every other's: the drawing carries a mark of the
// command id.
#include <QIcon>
#include <QString>

namespace qtdesktop {

// The text of a button: "&Box...\tCtrl+B" becomes "Box"; a string of the
// module ("status text\ntooltip") gives its tooltip.
QString PlainCommandText(QString text);
QString TooltipOfCommandString(const QString& text);

QIcon CommandIcon(int commandID, const QString& text, int size);

} // namespace qtdesktop
