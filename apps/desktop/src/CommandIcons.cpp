/*
 * Draws command icons at run time from the command's id and text, so no image files are needed.
 * CommandIcon sets a pen and brush in the id's tint, then runs the first painter in the IconWords
 * table whose word occurs in the text, or draws initials when none does. A small corner mark goes
 * on last. The painters share one convention: they get the icon's side length and place everything
 * as fractions of it, so a shape scales to whatever size is asked for. The two text helpers work
 * on their own and reduce a command's strings to a plain label and a tooltip.
 */
#include "qtdesktop/CommandIcons.h"

#include <functional>
#include <vector>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace qtdesktop {

namespace {
using IconPainter = std::function<void(QPainter&, double)>;

// Spreads neighbouring ids around the colour wheel: ids 1, 2 and 3 get hues 137, 274 and 51. As
// 137 and 360 share no factor, a hue comes back only after 360 ids. Expects an id that isn't
// negative.
QColor CommandTint(int commandID)
{
    return QColor::fromHsv((commandID * 137) % 360, 140, 220);
}

void PaintBox(QPainter& p, double s)
{
    p.drawRect(QRectF(s * .15, s * .35, s * .5, s * .5));
    // The back edges run from the front's top left corner round to its bottom right one; the
    // hidden edges are left out.
    p.drawPolyline(QPolygonF({{s * .15, s * .35}, {s * .35, s * .15}, {s * .85, s * .15}, {s * .85, s * .65},
                              {s * .65, s * .85}}));
    p.drawLine(QPointF(s * .65, s * .35), QPointF(s * .85, s * .15));
}

void PaintCylinder(QPainter& p, double s)
{
    p.drawEllipse(QRectF(s * .2, s * .1, s * .6, s * .2));
    p.drawLine(QPointF(s * .2, s * .2), QPointF(s * .2, s * .8));
    p.drawLine(QPointF(s * .8, s * .2), QPointF(s * .8, s * .8));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock.
    // Starting at 180 and spanning 180 degrees gives the lower half, the visible rim of the base.
    p.drawArc(QRectF(s * .2, s * .7, s * .6, s * .2), 180 * 16, 180 * 16);
}

void PaintCone(QPainter& p, double s)
{
    p.drawEllipse(QRectF(s * .15, s * .7, s * .7, s * .2));
    p.drawPolyline(QPolygonF({{s * .15, s * .8}, {s * .5, s * .1}, {s * .85, s * .8}}));
}

void PaintSphere(QPainter& p, double s)
{
    p.drawEllipse(QRectF(s * .12, s * .12, s * .76, s * .76));
    p.drawEllipse(QRectF(s * .12, s * .4, s * .76, s * .2));
}

void PaintTorus(QPainter& p, double s)
{
    p.drawEllipse(QRectF(s * .08, s * .25, s * .84, s * .5));
    // The hole is painted white over the ring, so it is not transparent like the icon's
    // background.
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(s * .35, s * .42, s * .3, s * .16));
}

void PaintHelix(QPainter& p, double s)
{
    p.setBrush(Qt::NoBrush);
    // Three turns with tops at .1, .35 and .6, each .25 high, so that each one touches the next.
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QRectF(s * .2, s * (.1 + .25 * i), s * .6, s * .25));
}

void PaintLine(QPainter& p, double s)
{
    p.drawLine(QPointF(s * .15, s * .85), QPointF(s * .85, s * .15));
    p.drawEllipse(QPointF(s * .15, s * .85), s * .06, s * .06);
    p.drawEllipse(QPointF(s * .85, s * .15), s * .06, s * .06);
}

void PaintArc(QPainter& p, double s)
{
    p.setBrush(Qt::NoBrush);
    // Only the upper half is drawn. The rectangle reaches down to 1.05, past the icon's edge, but
    // the arc ends at its middle, .65.
    p.drawArc(QRectF(s * .1, s * .25, s * .8, s * .8), 0, 180 * 16);
}

void PaintSpline(QPainter& p, double s)
{
    QPainterPath path(QPointF(s * .1, s * .8));
    path.cubicTo(QPointF(s * .35, s * .0), QPointF(s * .65, s * 1.0), QPointF(s * .9, s * .2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void PaintCircle(QPainter& p, double s)
{
    p.drawEllipse(QRectF(s * .15, s * .15, s * .7, s * .7));
}

void PaintEllipse(QPainter& p, double s)
{
    p.drawEllipse(QRectF(s * .08, s * .28, s * .84, s * .44));
}

void PaintRectangle(QPainter& p, double s)
{
    p.drawRect(QRectF(s * .12, s * .25, s * .76, s * .5));
}

void PaintPolygon(QPainter& p, double s)
{
    QPolygonF polygon;
    // Six corners 60 degrees apart on a circle of radius .38 about the centre; the first lies at
    // (.88, .5), the next near (.69, .83).
    for (int i = 0; i < 6; ++i)
        polygon << QPointF(s * (.5 + .38 * std::cos(M_PI * i / 3)), s * (.5 + .38 * std::sin(M_PI * i / 3)));
    p.drawPolygon(polygon);
}

// Kind 0 shows the union, 1 the first circle less the second, and any other value the
// intersection.
void PaintBoolean(QPainter& p, double s, int kind)
{
    const QRectF a(s * .08, s * .2, s * .55, s * .55), b(s * .37, s * .2, s * .55, s * .55);
    QPainterPath first, second;
    first.addEllipse(a);
    second.addEllipse(b);
    const QPainterPath shown = kind == 0 ? first.united(second) : kind == 1 ? first.subtracted(second)
                                                                            : first.intersected(second);
    // Both circles are outlined without fill first, so the parts the operation drops stay visible
    // as lines; then the tint comes back to fill the result.
    const QBrush brush = p.brush();
    p.setBrush(Qt::NoBrush);
    p.drawPath(first);
    p.drawPath(second);
    p.setBrush(brush);
    p.drawPath(shown);
}

// The angle is in degrees and turns clockwise on the screen, so -45 points up and to the right.
// The origin moves to the centre first, so the arrow turns about the middle of the icon. The
// restore matters: the corner mark is drawn later with the same painter and would be shifted and
// turned too.
void PaintArrow(QPainter& p, double s, double angle)
{
    p.save();
    p.translate(s / 2, s / 2);
    p.rotate(angle);
    p.drawLine(QPointF(-s * .35, 0), QPointF(s * .35, 0));
    p.drawPolygon(QPolygonF({{s * .4, 0}, {s * .2, -s * .12}, {s * .2, s * .12}}));
    p.restore();
}

void PaintRotate(QPainter& p, double s)
{
    p.setBrush(Qt::NoBrush);
    // Runs counter-clockwise from 30 to 310 degrees, which leaves a gap on the right; the
    // arrowhead sits at the 30 degree end.
    p.drawArc(QRectF(s * .15, s * .15, s * .7, s * .7), 30 * 16, 280 * 16);
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({{s * .8, s * .25}, {s * .86, s * .48}, {s * .62, s * .4}}));
}

void PaintMirror(QPainter& p, double s)
{
    p.drawLine(QPointF(s * .5, s * .05), QPointF(s * .5, s * .95));
    p.drawPolygon(QPolygonF({{s * .1, s * .7}, {s * .4, s * .3}, {s * .4, s * .7}}));
    p.setBrush(Qt::NoBrush);
    // The left triangle reflected about x = .5 (.1 becomes .9, .4 becomes .6), hollow to tell the
    // image from the original.
    p.drawPolygon(QPolygonF({{s * .9, s * .7}, {s * .6, s * .3}, {s * .6, s * .7}}));
}

void PaintDuplicate(QPainter& p, double s)
{
    p.drawRect(QRectF(s * .1, s * .1, s * .5, s * .5));
    p.drawRect(QRectF(s * .4, s * .4, s * .5, s * .5));
}

void PaintSnap(QPainter& p, double s)
{
    p.setBrush(Qt::NoBrush);
    QPen pen = p.pen();
    // The thick line makes the body of the magnet: 4 pixels in an icon of 24. The pen is left
    // changed, which does no harm as CommandIcon sets its own before it draws again.
    pen.setWidthF(s / 6);
    p.setPen(pen);
    p.drawArc(QRectF(s * .2, s * .1, s * .6, s * .6), 180 * 16, 180 * 16);
    p.drawLine(QPointF(s * .2, s * .4), QPointF(s * .2, s * .15));
    p.drawLine(QPointF(s * .8, s * .4), QPointF(s * .8, s * .15));
}

void PaintGrid(QPainter& p, double s)
{
    for (int i = 1; i < 4; ++i) {
        p.drawLine(QPointF(s * .25 * i, s * .1), QPointF(s * .25 * i, s * .9));
        p.drawLine(QPointF(s * .1, s * .25 * i), QPointF(s * .9, s * .25 * i));
    }
}

void PaintAxes(QPainter& p, double s)
{
    p.drawLine(QPointF(s * .3, s * .7), QPointF(s * .9, s * .7));
    p.drawLine(QPointF(s * .3, s * .7), QPointF(s * .3, s * .1));
    p.drawLine(QPointF(s * .3, s * .7), QPointF(s * .05, s * .95));
}

void PaintPlane(QPainter& p, double s)
{
    p.drawPolygon(QPolygonF({{s * .05, s * .75}, {s * .35, s * .25}, {s * .95, s * .25}, {s * .65, s * .75}}));
}

void PaintPoint(QPainter& p, double s)
{
    p.drawLine(QPointF(s * .2, s * .5), QPointF(s * .8, s * .5));
    p.drawLine(QPointF(s * .5, s * .2), QPointF(s * .5, s * .8));
    p.drawEllipse(QPointF(s * .5, s * .5), s * .12, s * .12);
}

void PaintCursor(QPainter& p, double s)
{
    p.drawPolygon(QPolygonF({{s * .2, s * .1}, {s * .2, s * .8}, {s * .38, s * .62}, {s * .52, s * .9},
                             {s * .62, s * .85}, {s * .48, s * .58}, {s * .72, s * .58}}));
}

void PaintWrench(QPainter& p, double s)
{
    QPen pen = p.pen();
    pen.setWidthF(s / 7);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.drawLine(QPointF(s * .25, s * .75), QPointF(s * .65, s * .35));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(s * .55, s * .1, s * .35, s * .35), 200 * 16, 250 * 16);
}

void PaintBlend(QPainter& p, double s)
{
    QPainterPath path(QPointF(s * .15, s * .15));
    path.lineTo(QPointF(s * .15, s * .55));
    // The control point is where the two straight lines would meet, so the curve leaves and joins
    // them without a kink.
    path.quadTo(QPointF(s * .15, s * .85), QPointF(s * .45, s * .85));
    path.lineTo(QPointF(s * .85, s * .85));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
}

void PaintSheet(QPainter& p, double s)
{
    p.drawPolygon(QPolygonF({{s * .1, s * .7}, {s * .4, s * .25}, {s * .9, s * .3}, {s * .6, s * .8}}));
}

// The first painter whose word the command's text holds (case ignored).
struct IconWord {
    // Must be in lower case, because it is compared with the lowered text.
    const char* word;
    IconPainter paint;
};

// The order decides when a text holds several words: "Snap to grid" gets the magnet since "snap"
// comes before "grid", and "spline" has to come before "line", which it contains. The table is
// built on the first call and kept, so pointers to its entries stay valid.
const std::vector<IconWord>& IconWords()
{
    static const std::vector<IconWord> words = {
        {"unite", [](QPainter& p, double s) { PaintBoolean(p, s, 0); }},
        {"subtract", [](QPainter& p, double s) { PaintBoolean(p, s, 1); }},
        {"intersect", [](QPainter& p, double s) { PaintBoolean(p, s, 2); }},
        {"snap", PaintSnap},
        {"box", PaintBox},
        {"cylinder", PaintCylinder},
        {"cone", PaintCone},
        {"sphere", PaintSphere},
        {"torus", PaintTorus},
        {"helix", PaintHelix},
        {"spiral", PaintHelix},
        {"polyhedron", PaintPolygon},
        {"polygon", PaintPolygon},
        {"rectangle", PaintRectangle},
        {"ellipse", PaintEllipse},
        {"circle", PaintCircle},
        {"arc", PaintArc},
        {"spline", PaintSpline},
        {"curve", PaintSpline},
        {"line", PaintLine},
        {"bondwire", PaintSpline},
        {"mirror", PaintMirror},
        {"rotate", PaintRotate},
        {"around", PaintRotate},
        {"move", [](QPainter& p, double s) { PaintArrow(p, s, 0); }},
        {"offset", [](QPainter& p, double s) { PaintArrow(p, s, -45); }},
        {"duplicate", PaintDuplicate},
        {"along", PaintDuplicate},
        {"copy", PaintDuplicate},
        {"fillet", PaintBlend},
        {"chamfer", PaintBlend},
        {"blend", PaintBlend},
        {"grid", PaintGrid},
        {"coordinate", PaintAxes},
        {" cs", PaintAxes},
        {"plane", PaintPlane},
        {"point", PaintPoint},
        {"select", PaintCursor},
        {"heal", PaintWrench},
        {"remove", PaintWrench},
        {"align", PaintWrench},
        {"sheet", PaintSheet},
        {"surface", PaintSheet},
        {"cover", PaintSheet},
    };
    return words;
}
} // namespace

// Turns a menu text into a bare label: "&Open...\tCtrl+O" becomes "Open". The part after the tab
// goes first, or the dots would not be at the end when they are looked for.
QString PlainCommandText(QString text)
{
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QLatin1Char('&'));
    if (text.endsWith(QStringLiteral("...")))
        text.chop(3);
    return text.trimmed();
}

// The second line of the string is the tip; without one, or with a blank one, the first line
// serves instead.
QString TooltipOfCommandString(const QString& text)
{
    const QString tip = text.section(QLatin1Char('\n'), 1, 1).trimmed();
    return tip.isEmpty() ? text.section(QLatin1Char('\n'), 0, 0).trimmed() : tip;
}

QIcon CommandIcon(int commandID, const QString& text, int size)
{
    const double s = size;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor tint = CommandTint(commandID);
    // The outline grows with the icon, 2 pixels at size 32, but never gets thinner than one pixel.
    p.setPen(QPen(tint.darker(220), std::max(1.0, s / 16)));
    p.setBrush(tint);
    // The space in front lets the table's " cs" match at the start of the text as well, while a
    // "cs" inside or at the end of a word does not count.
    const QString words = QLatin1Char(' ') + text.toLower();
    const IconWord* found = nullptr;
    for (const IconWord& word : IconWords())
        if (words.contains(QLatin1String(word.word))) {
            found = &word;
            break;
        }
    if (found) {
        // A painter may leave the pen and brush changed, since both are set again for the mark,
        // but it must leave the painter's transformation as it was.
        found->paint(p, s);
    } else {
        p.drawRoundedRect(QRectF(1, 1, s - 2, s - 2), s / 6, s / 6);
        QFont font = p.font();
        font.setPixelSize(int(s * .42));
        font.setBold(true);
        p.setFont(font);
        p.setPen(Qt::black);
        QString letters;
        for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            if (letters.size() < 2 && part[0].isLetterOrNumber())
                letters += part[0].toUpper();
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, letters);
    }
    // The command's own mark: its tint in a corner chosen by the id, so that
    // commands of one shape whose tints repeat (ids 360 apart) still differ.
    const int corner = (commandID / 360) % 4;
    const double m = s / 5;
    p.setPen(Qt::NoPen);
    p.setBrush(tint.darker(160));
    // Corners 0 to 3 are bottom right, bottom left, top right and top left. Ids 40 and 400 share
    // hue 80, but the first has its mark at the bottom right and the second at the bottom left.
    // Tint and corner together repeat after 1440 ids.
    p.drawRect(QRectF(corner % 2 ? 0 : s - m, corner / 2 ? 0 : s - m, m, m));
    // Painting has to end before the pixmap is handed to the icon, as the painter would otherwise
    // still be active on it.
    p.end();
    return QIcon(pixmap);
}

} // namespace qtdesktop
