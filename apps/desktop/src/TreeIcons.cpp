#include "qtdesktop/TreeIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>

namespace qtdesktop {

namespace {
// A hue of its own for each icon resource (137 and 360 have no common
// factor: icons less than 360 apart never share one).
QColor TreeIconTint(int icon, int saturation = 150, int value = 210)
{
    return QColor::fromHsv((icon * 137) % 360, saturation, value);
}

void DrawTreeCube(QPainter& p, double s, const QColor& c)
{
    const QPointF front[4] = {{s * .15, s * .35}, {s * .65, s * .35}, {s * .65, s * .85}, {s * .15, s * .85}};
    const QPointF top[4] = {{s * .15, s * .35}, {s * .35, s * .15}, {s * .85, s * .15}, {s * .65, s * .35}};
    const QPointF side[4] = {{s * .65, s * .35}, {s * .85, s * .15}, {s * .85, s * .65}, {s * .65, s * .85}};
    p.setBrush(c);
    p.drawPolygon(front, 4);
    p.setBrush(c.lighter(130));
    p.drawPolygon(top, 4);
    p.setBrush(c.darker(130));
    p.drawPolygon(side, 4);
}

void DrawTreeAxes(QPainter& p, double s, const QColor& c)
{
    const QPointF o(s * .3, s * .7);
    p.setPen(QPen(Qt::red, s / 10));
    p.drawLine(o, QPointF(s * .9, s * .7));
    p.setPen(QPen(QColor(0, 150, 0), s / 10));
    p.drawLine(o, QPointF(s * .3, s * .1));
    p.setPen(QPen(Qt::blue, s / 10));
    p.drawLine(o, QPointF(s * .05, s * .95));
    p.setPen(Qt::NoPen);
    p.setBrush(c);
    p.drawEllipse(o, s * .12, s * .12);
}

void DrawTreeGear(QPainter& p, double s, const QColor& c, int icon)
{
    // Teeth from 5 to 8 by icon, so that shared tints still tell apart.
    const int teeth = 5 + icon % 4;
    QPainterPath path;
    const QPointF centre(s / 2, s / 2);
    for (int i = 0; i < teeth * 2; ++i) {
        const double angle = M_PI * i / teeth;
        const double r = (i % 2 ? .32 : .47) * s;
        const QPointF at = centre + QPointF(r * std::cos(angle), r * std::sin(angle));
        i ? path.lineTo(at) : path.moveTo(at);
    }
    path.closeSubpath();
    p.setBrush(c);
    p.drawPath(path);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, s * .13, s * .13);
}

void DrawTreeCross(QPainter& p, double s)
{
    p.setPen(QPen(Qt::red, s / 8));
    p.drawLine(QPointF(s * .55, s * .55), QPointF(s * .95, s * .95));
    p.drawLine(QPointF(s * .95, s * .55), QPointF(s * .55, s * .95));
}
} // namespace

QIcon TreeIcons::Get(IDesignHistoryTree& tree, int index)
{
    if (m_images.empty())
        for (int i = 0; i < tree.GetImageCount(); ++i)
            m_images.push_back(tree.GetImage(i));
    if (index < 0 || size_t(index) >= m_images.size())
        return {};
    const TreeImage& image = m_images[size_t(index)];
    if (image.kind == TreeImageKind::kNone || !image.icon)
        return {};
    auto found = m_byIcon.find(image.icon);
    if (found == m_byIcon.end())
        found = m_byIcon.emplace(image.icon, Draw(image)).first;
    return found->second;
}

QIcon TreeIcons::Draw(const TreeImage& image) const
{
    if (image.kind == TreeImageKind::kNone || !image.icon)
        return {};
    const double s = m_size;
    QPixmap pixmap(m_size, m_size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    const QColor tint = TreeIconTint(image.icon);
    switch (image.kind) {
    case TreeImageKind::kSolid:
        DrawTreeCube(p, s, tint);
        break;
    case TreeImageKind::kSheet:
        p.setBrush(tint);
        p.drawPolygon(QPolygonF({{s * .1, s * .7}, {s * .4, s * .25}, {s * .9, s * .3}, {s * .6, s * .8}}));
        break;
    case TreeImageKind::kLine:
        p.setPen(QPen(tint.darker(140), s / 7, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(s * .15, s * .85), QPointF(s * .85, s * .15));
        break;
    case TreeImageKind::kUnclassified:
        p.setBrush(tint);
        p.drawEllipse(QRectF(s * .15, s * .15, s * .7, s * .7));
        p.drawText(QRectF(0, 0, s, s), Qt::AlignCenter, QStringLiteral("?"));
        break;
    case TreeImageKind::kMaterialGroup:
        for (int i = 0; i < 3; ++i) {
            p.setBrush(TreeIconTint(image.icon + 40 * i));
            p.drawRect(QRectF(s * (.1 + .25 * i), s * (.55 - .2 * i), s * .3, s * .3));
        }
        break;
    case TreeImageKind::kFolder:
        p.setBrush(QColor(235, 200, 90));
        p.drawPolygon(QPolygonF({{s * .05, s * .25}, {s * .4, s * .25}, {s * .5, s * .35}, {s * .95, s * .35},
                                 {s * .95, s * .85}, {s * .05, s * .85}}));
        p.setBrush(tint);
        p.drawEllipse(QPointF(s * .5, s * .6), s * .13, s * .13);
        break;
    case TreeImageKind::kSegment: {
        p.setPen(QPen(tint.darker(130), s / 9));
        QPainterPath path(QPointF(s * .1, s * .8));
        path.cubicTo(QPointF(s * .3, s * (.1 + (image.icon % 3) * .2)), QPointF(s * .6, s * .9),
                     QPointF(s * .9, s * .2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        break;
    }
    case TreeImageKind::kList:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(s * .15, s * .1, s * .7, s * .8));
        p.setPen(QPen(tint.darker(130), s / 10));
        for (int i = 0; i < 3; ++i)
            p.drawLine(QPointF(s * .28, s * (.3 + .2 * i)), QPointF(s * .72, s * (.3 + .2 * i)));
        break;
    case TreeImageKind::kWorkingCS:
    case TreeImageKind::kInvalidCS:
        DrawTreeAxes(p, s, tint);
        if (image.kind == TreeImageKind::kInvalidCS)
            DrawTreeCross(p, s);
        else {
            p.setPen(QPen(Qt::black, 1));
            p.setBrush(QColor(250, 220, 0));
            p.drawEllipse(QPointF(s * .8, s * .2), s * .15, s * .15);
        }
        break;
    case TreeImageKind::kInvalidPlane:
        p.setBrush(tint);
        p.drawPolygon(QPolygonF({{s * .05, s * .75}, {s * .35, s * .25}, {s * .95, s * .25}, {s * .65, s * .75}}));
        DrawTreeCross(p, s);
        break;
    case TreeImageKind::kInvalidPoint:
        p.setBrush(tint);
        p.drawEllipse(QPointF(s * .4, s * .4), s * .2, s * .2);
        DrawTreeCross(p, s);
        break;
    case TreeImageKind::kOperation:
        DrawTreeGear(p, s, tint, image.icon);
        break;
    case TreeImageKind::kNone:
        break;
    }
    p.end();
    return QIcon(pixmap);
}

} // namespace qtdesktop
