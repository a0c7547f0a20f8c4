/*
 * Paints a power answer as two plots, one above the other: the central and noncentral densities
 * with their shaded tails, and the power against n. DrawAxes lays out each plot and returns a
 * TFrame, through which the curves, areas and marker lines turn values into positions. The widget
 * and the exported image share PaintPowerPlot, so they show the same drawing. It computes no
 * statistics: the data and finished labels come in with the picture.
 */
#include "power_plot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "axis_ticks.h"
#include "picture_files.h"
#include "widget_helpers.h"

namespace chi2 {

namespace {

const QColor kCentral(0x44, 0x55, 0x66), kNoncentral(0x1f, 0x6f, 0xb4);
// The last number is the opacity out of 255: the shades let each other show through where the two
// areas overlap.
const QColor kAlphaShade(0xd0, 0x3c, 0x3c, 110), kPowerShade(0x1f, 0x6f, 0xb4, 80);
const QColor kCritical(0xb0, 0x1c, 0x1c), kMarker(0x2e, 0x7d, 0x32);

// An axis frame: the values at the area's edges, and where a value lands.
struct TFrame {
    QRectF area;
    long double x_from, x_to, y_from, y_to;
    // Needs x_to above x_from. With an area from 50, 400 wide, and values 0 to 20, x = 5 lands at
    // 50 + 0.25 · 400 = 150. Unlike Y it does not clamp, so callers check the range or clip.
    qreal X(long double x) const {
        return area.left() + static_cast<qreal>((x - x_from) / (x_to - x_from)) * area.width();
    }
    // Clamping keeps a density that shoots up near 0 from giving huge coordinates. The 5 % beyond
    // each edge puts the cut part outside the clipped area, so it does not show as a flat line
    // along the top: at a height of 200, whatever is too high ends 10 above it.
    qreal Y(long double y) const {
        const long double t = std::clamp((y - y_from) / (y_to - y_from), -0.05L, 1.05L);
        return area.bottom() - static_cast<qreal>(t) * area.height();
    }
};

// Axes with round ticks on both; the area left for the plot inside them.
TFrame DrawAxes(QPainter& painter, const QRectF& rect, long double x_to, long double y_to,
                const QString& x_title, const QString& y_title, char separator) {
    const QFontMetricsF metrics(painter.font());
    const TTicks y_ticks = RoundTicks(0, y_to, 5), x_ticks = RoundTicks(0, x_to, 7);
    // The widest tick label is measured first, because the plot's left edge depends on it.
    qreal label_width = 0;
    for (long double y : y_ticks.at)
        label_width = std::max(
            label_width, metrics.horizontalAdvance(Text(TickLabel(y, y_ticks.step, separator))));
    const qreal h = metrics.height();
    // Leaves 1.5 text lines above for the y title and 2.5 below for the tick labels and the x
    // title. At a line height of 16 that is 24 above and 40 below, 64 in all.
    TFrame frame{QRectF(rect.left() + label_width + 8, rect.top() + h * 1.5,
                        rect.width() - label_width - 16, rect.height() - h * 4),
                 0, x_to, 0, y_to};
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(frame.area.bottomLeft(), frame.area.bottomRight());
    painter.drawLine(frame.area.bottomLeft(), frame.area.topLeft());
    for (long double y : y_ticks.at) {
        const qreal py = frame.Y(y);
        painter.drawLine(QPointF(frame.area.left() - 4, py), QPointF(frame.area.left(), py));
        painter.drawText(QRectF(rect.left(), py - h / 2, label_width + 2, h),
                         Qt::AlignRight | Qt::AlignVCenter,
                         Text(TickLabel(y, y_ticks.step, separator)));
    }
    for (long double x : x_ticks.at) {
        const qreal px = frame.X(x);
        painter.drawLine(QPointF(px, frame.area.bottom()), QPointF(px, frame.area.bottom() + 4));
        painter.drawText(QRectF(px - 60, frame.area.bottom() + 4, 120, h), Qt::AlignHCenter,
                         Text(TickLabel(x, x_ticks.step, separator)));
    }
    painter.drawText(QRectF(frame.area.left(), frame.area.bottom() + h + 4, frame.area.width(), h),
                     Qt::AlignHCenter, x_title);
    painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), h), Qt::AlignLeft, y_title);
    return frame;
}

// Points that are not finite are left out and their neighbours joined, as at x = 0 for df below 2,
// where the central density is infinite. f needs at least as many values as x.
QPolygonF Curve(const TFrame& frame, const std::vector<long double>& x,
                const std::vector<long double>& f) {
    QPolygonF polygon;
    for (std::size_t i = 0; i < x.size(); ++i)
        if (std::isfinite(f[i])) polygon << QPointF(frame.X(x[i]), frame.Y(f[i]));
    return polygon;
}

// The area under a curve right of c.
QPainterPath AreaRightOf(const TFrame& frame, const std::vector<long double>& x,
                         const std::vector<long double>& f, long double c) {
    QPainterPath path;
    // Written with a negation so that a NaN also gives the empty path, as a c at or beyond the
    // right edge does.
    if (!(c < frame.x_to)) return path;
    path.moveTo(frame.X(c), frame.Y(0));
    for (std::size_t i = 0; i < x.size(); ++i)
        if (x[i] >= c && std::isfinite(f[i])) path.lineTo(frame.X(x[i]), frame.Y(f[i]));
    path.lineTo(frame.X(frame.x_to), frame.Y(0));
    path.closeSubpath();
    return path;
}

// A dashed line at x with its label on the given row, right of it (left: left of it) unless
// that leaves the area.
void VerticalLine(QPainter& painter, const TFrame& frame, long double x, const QColor& color,
                  const QString& label, int row, bool left_of = false) {
    // A value off the axis, or a NaN, draws neither line nor label.
    if (!(x >= frame.x_from && x <= frame.x_to)) return;
    const qreal px = frame.X(x);
    painter.setPen(QPen(color, 1.5, Qt::DashLine));
    painter.drawLine(QPointF(px, frame.area.top()), QPointF(px, frame.area.bottom()));
    const QFontMetricsF metrics(painter.font());
    const qreal width = metrics.horizontalAdvance(label);
    qreal left = left_of ? px - 4 - width : px + 4;
    // In an area from 50 to 450, a label 60 wide at a line at 430 would end at 494, so it moves to
    // the left and starts at 366. The left edge is checked last and wins where neither side has
    // room.
    if (left + width > frame.area.right()) left = px - 4 - width;
    if (left < frame.area.left()) left = px + 4;
    painter.setPen(color);
    painter.drawText(QPointF(left, frame.area.top() + metrics.ascent() + row * metrics.height()),
                     label);
}

}  // namespace

// Each save has its restore, on the early return too, so the caller's painter keeps its pen, clip
// and opacity.
void PaintPowerPlot(QPainter& painter, const QRectF& whole, const TPowerPlotPicture& picture,
                    bool with_title) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(whole, Qt::white);
    QRectF rect = whole.adjusted(4, 4, -4, -4);
    const QFontMetricsF metrics(painter.font());
    if (with_title && !picture.title.isEmpty()) {
        painter.setPen(Qt::black);
        painter.drawText(QRectF(rect.left(), rect.top(), rect.width(), metrics.height()),
                         Qt::AlignLeft, picture.title);
        rect.setTop(rect.top() + metrics.height() * 1.5);
    }
    // At a height of 500 the upper plot gets 275 and, after a gap of 4, the lower one 221.
    const QRectF upper(rect.left(), rect.top(), rect.width(), rect.height() * 0.55);
    const QRectF lower(rect.left(), upper.bottom() + 4, rect.width(),
                       rect.bottom() - upper.bottom() - 4);
    const TPowerPicture* data = picture.data.get();
    const char sep = picture.separator;
    // Without an answer yet, empty axes from 0 to 1 hold the place of both plots.
    if (!data) {
        DrawAxes(painter, upper, 1, 1, QStringLiteral("x"), QStringLiteral("f(x)"), sep);
        DrawAxes(painter, lower, 1, 1, picture.n_title, picture.power_title, sep);
        painter.restore();
        return;
    }
    // Fades what is drawn from here on; the background and the title are already painted at full
    // strength.
    if (picture.stale) painter.setOpacity(0.45);
    // The densities: the shaded areas first, the curves over them.
    const TFrame top = DrawAxes(painter, upper, data->x_to, data->top, QStringLiteral("x"),
                                QStringLiteral("f(x)"), sep);
    const long double c = data->answer.critical_value;
    painter.save();
    // Cuts off what Y lets run past the edges; the restore below lifts the clip before the line
    // and the legend are drawn.
    painter.setClipRect(top.area);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPowerShade);
    painter.drawPath(AreaRightOf(top, data->x, data->noncentral, c));
    painter.setBrush(kAlphaShade);
    painter.drawPath(AreaRightOf(top, data->x, data->central, c));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(kCentral, 2));
    painter.drawPolyline(Curve(top, data->x, data->central));
    painter.setPen(QPen(kNoncentral, 2));
    painter.drawPolyline(Curve(top, data->x, data->noncentral));
    painter.restore();
    VerticalLine(painter, top, c, kCritical, picture.critical_label, 0);
    // The legend, top right, with the shaded areas' values.
    const QStringList legend = {picture.central_label, picture.noncentral_label,
                                picture.alpha_label, picture.power_label};
    // In the order of the legend's texts: the first two are curves, shown as lines, and the other
    // two areas, shown as filled boxes.
    const QColor colors[] = {kCentral, kNoncentral, kAlphaShade, kPowerShade};
    qreal legend_width = 0;
    for (const QString& line : legend)
        legend_width = std::max(legend_width, metrics.horizontalAdvance(line));
    // The 24 is 14 for the swatch, 6 between it and the text, and 4 to the edge.
    const qreal lx = top.area.right() - legend_width - 24;
    for (int i = 0; i < legend.size(); ++i) {
        const qreal ly = top.area.top() + metrics.height() * (i + 1.2);
        const QRectF swatch(lx, ly - metrics.ascent() / 2 - 4, 14, 8);
        if (i < 2) {
            painter.setPen(QPen(colors[i], 2));
            painter.drawLine(swatch.topLeft() + QPointF(0, 4), swatch.topRight() + QPointF(0, 4));
        } else {
            painter.fillRect(swatch, colors[i]);
        }
        painter.setPen(Qt::black);
        painter.drawText(QPointF(lx + 20, ly), legend[i]);
    }

    // The power against n.
    const TFrame bottom =
        DrawAxes(painter, lower, data->n_to, 1, picture.n_title, picture.power_title, sep);
    painter.save();
    // Two pixels wider than the area, so that the curve keeps its full thickness where the power
    // is close to 0 or 1.
    painter.setClipRect(bottom.area.adjusted(-2, -2, 2, 2));
    painter.setPen(QPen(kNoncentral, 2));
    painter.drawPolyline(Curve(bottom, data->n, data->power));
    painter.restore();
    // 80 % lies left of the others: its label too, so that the lines do not cross it.
    VerticalLine(painter, bottom, data->n80, kMarker, picture.n80_label, 1, true);
    // The three lines use rows 0, 1 and 2, so their labels do not overlap even when the values of
    // n lie close together.
    VerticalLine(painter, bottom, data->n90, kMarker, picture.n90_label, 2);
    VerticalLine(painter, bottom, data->answer.n, kCritical, picture.chosen_label, 0);
    // The chosen n's point on the curve.
    if (data->answer.n <= data->n_to) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(kCritical);
        painter.drawEllipse(QPointF(bottom.X(data->answer.n), bottom.Y(data->answer.power)), 4, 4);
    }
    painter.restore();
}

QImage RenderPowerPlot(const TPowerPlotPicture& picture, QSize size, qreal pixel_ratio,
                       const QFont& font) {
    return RenderPicture(size, pixel_ratio, font, [&](QPainter& painter, const QRectF& rect) {
        PaintPowerPlot(painter, rect, picture, true);
    });
}

TPowerPlot::TPowerPlot(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// update only schedules a repaint, so several changes in a row can end in a single painting.
void TPowerPlot::SetPicture(TPowerPlotPicture picture) {
    picture_ = std::move(picture);
    update();
}

void TPowerPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintPowerPlot(painter, rect(), picture_);
}

}  // namespace chi2
