#include "density_plot.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "axis_ticks.h"
#include "picture_files.h"
#include "widget_helpers.h"

namespace chi2 {

namespace {

const QColor kCurve(0x1f, 0x4e, 0x9a);
const QColor kShade(0x5b, 0x9b, 0xd5, 110);
const QColor kMarker(0xc0, 0x39, 0x2b);
const QColor kCritical(0x6a, 0x3d, 0x9a);
const QColor kAxis(0x33, 0x33, 0x33);
const QColor kGrid(0xe3, 0xe3, 0xe3);

const TDensityCurve& CurveOf(const TPlotPicture& picture) {
    return picture.log_view ? picture.results->log_curve : picture.results->curve;
}

// The scales of the plot's area.
struct TFrame {
    QRectF area;
    long double from = 0, to = 1, bottom = 0, top = 1;
    TTicks x_ticks, y_ticks;
    QStringList x_labels, y_labels;  // one per tick
    qreal X(long double x) const {
        return area.left() + static_cast<qreal>((x - from) / (to - from)) * area.width();
    }
    // Above the top (the density of df < 2 at 0, +∞) is clamped to just above the area, below
    // the bottom (log10 of 0, −∞) to the bottom.
    qreal Y(long double f) const {
        long double h = (f - bottom) / (top - bottom);
        if (std::isnan(h)) h = 0;  // no value: at the bottom
        h = std::clamp(h, 0.0L, 1.02L);
        return area.bottom() - static_cast<qreal>(h) * area.height();
    }
};

// Whether a log view's ticks are labelled by their exponents: where those need E notation
// themselves (beyond 10^±10^9), "1E-2E4928" would nest one in the other; the axis is then
// titled as log10 f(x) instead.
bool ExponentTicks(const TFrame& frame, bool log_view) {
    return log_view && std::max(std::fabs(frame.bottom), std::fabs(frame.top)) >= 1e9L;
}

QString YTickLabel(const TFrame& frame, bool log_view, long double t, char separator) {
    const bool powers = log_view && !ExponentTicks(frame, log_view);
    return Text(powers ? PowerTickLabel(t, frame.y_ticks.step, separator)
                       : TickLabel(t, frame.y_ticks.step, separator));
}

TFrame FrameFor(const QRectF& rect, const QFontMetricsF& metrics, const TDensityCurve& curve,
                bool log_view, char separator) {
    TFrame frame;
    frame.from = curve.from;
    frame.to = curve.to;
    frame.bottom = curve.bottom;
    frame.top = curve.top;
    const qreal line = metrics.height();
    const qreal top = rect.top() + line * 2.6, bottom = rect.bottom() - line * 2.4;
    const int y_count = std::max(2, static_cast<int>((bottom - top) / (line * 2.2)));
    frame.y_ticks = RoundTicks(frame.bottom, frame.top, y_count);
    if (log_view && frame.y_ticks.step < 1) {  // powers of ten only: whole exponents
        frame.y_ticks.step = 1;
        frame.y_ticks.at.clear();
        for (long double e = std::ceil(frame.bottom); e <= frame.top; e += 1)
            frame.y_ticks.at.push_back(e);
    }
    qreal label_width = metrics.horizontalAdvance(QStringLiteral("0"));
    for (long double t : frame.y_ticks.at) {
        frame.y_labels << YTickLabel(frame, log_view, t, separator);
        label_width = std::max(label_width, metrics.horizontalAdvance(frame.y_labels.back()));
    }
    const qreal left = rect.left() + label_width + line * 1.6;
    qreal right = rect.right() - line;
    // As many x ticks as their labels leave room for; the last label's half stays inside.
    int count = std::max(2, static_cast<int>((right - left) / (line * 4)));
    for (int round = 0; round < 8; ++round) {
        frame.x_ticks = RoundTicks(frame.from, frame.to, count);
        frame.x_labels.clear();
        qreal widest = 0;
        for (long double t : frame.x_ticks.at) {
            frame.x_labels << Text(TickLabel(t, frame.x_ticks.step, separator));
            widest = std::max(widest, metrics.horizontalAdvance(frame.x_labels.back()));
        }
        if (count <= 2 || (widest + line * 1.5) * frame.x_ticks.at.size() <= right - left) break;
        count = std::max(2, count * 2 / 3);
    }
    frame.area =
        QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
    return frame;
}

// The curve's value at x between samples, by straight lines as it is drawn.
long double CurveAt(const TDensityCurve& curve, const TFrame& frame, long double x) {
    const auto& xs = curve.x;
    if (xs.empty()) return frame.bottom;
    auto value = [&](std::size_t i) {
        const long double f = curve.f[i];
        return std::isnan(f) ? frame.bottom
                             : std::clamp(f, frame.bottom, 2 * frame.top - frame.bottom);
    };
    if (x <= xs.front()) return value(0);
    if (x >= xs.back()) return value(xs.size() - 1);
    const std::size_t i = std::upper_bound(xs.begin(), xs.end(), x) - xs.begin();
    const long double t = (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
    return value(i - 1) + t * (value(i) - value(i - 1));
}

QPainterPath ShadePath(const TFrame& frame, const TDensityCurve& curve, TShade shade) {
    QPainterPath path;
    const long double from = std::max(shade.from, frame.from), to = std::min(shade.to, frame.to);
    if (!(to > from)) return path;
    path.moveTo(frame.X(from), frame.area.bottom());
    path.lineTo(frame.X(from), frame.Y(CurveAt(curve, frame, from)));
    for (std::size_t i = 0; i < curve.x.size(); ++i)
        if (curve.x[i] > from && curve.x[i] < to)
            path.lineTo(frame.X(curve.x[i]), frame.Y(curve.f[i]));
    path.lineTo(frame.X(to), frame.Y(CurveAt(curve, frame, to)));
    path.lineTo(frame.X(to), frame.area.bottom());
    path.closeSubpath();
    return path;
}

// The curve's height range in each pixel column of the area, for asking quickly whether a box
// meets it: a label's place is sought among a few thousand boxes.
class TCurveColumns {
public:
    TCurveColumns(const QRectF& area, const std::vector<QPolygonF>& curve)
        : left_(std::floor(area.left())),
          low_(static_cast<std::size_t>(area.width()) + 3, qInf()),
          high_(low_.size(), -qInf()) {
        for (const QPolygonF& piece : curve)
            for (int i = 1; i < piece.size(); ++i) {
                const QPointF a = piece[i - 1], b = piece[i];
                const qreal x0 = std::min(a.x(), b.x()), x1 = std::max(a.x(), b.x());
                for (long c = Column(x0); c <= Column(x1); ++c) {
                    // The segment's height over the column [c, c + 1).
                    auto y_at = [&](qreal x) {
                        x = std::clamp(x, x0, x1);
                        return x1 == x0 ? a.y()
                                        : a.y() + (x - a.x()) / (b.x() - a.x()) * (b.y() - a.y());
                    };
                    const qreal from = left_ + c, ya = y_at(from), yb = y_at(from + 1);
                    const qreal lo = x1 == x0 ? std::min(a.y(), b.y()) : std::min(ya, yb);
                    const qreal hi = x1 == x0 ? std::max(a.y(), b.y()) : std::max(ya, yb);
                    low_[c] = std::min(low_[c], lo);
                    high_[c] = std::max(high_[c], hi);
                }
            }
    }
    bool Meets(const QRectF& box) const {
        for (long c = Column(box.left()); c <= Column(box.right()); ++c)
            if (high_[c] >= box.top() && low_[c] <= box.bottom()) return true;
        return false;
    }

private:
    long Column(qreal x) const {
        return std::clamp(static_cast<long>(std::floor(x - left_)), 0L,
                          static_cast<long>(low_.size()) - 1);
    }
    qreal left_;
    std::vector<qreal> low_, high_;
};

void FillTriangle(QPainter& painter, QPointF a, QPointF b, QPointF c, const QColor& color) {
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    painter.fillPath(path, color);
}

// Whether a box, with a margin of 3 pixels, meets the curve or a vertical line.
bool Meets(const QRectF& box, const TCurveColumns& curve, const std::vector<qreal>& lines) {
    for (qreal x : lines)
        if (x >= box.left() - 3 && x <= box.right() + 3) return true;
    return curve.Meets(box.adjusted(-3, -3, 3, 3));
}

}  // namespace

namespace {

// Where everything goes within the frame's rectangle.
TPlotLayout LayOut(const QRectF& rect, const QFontMetricsF& metrics, const TPlotPicture& picture,
                   const TFrame& frame) {
    TPlotLayout layout;
    const TDistributionResults& r = *picture.results;
    const TDensityCurve& curve = CurveOf(picture);
    const QRectF& area = frame.area;
    const qreal line = metrics.height();
    layout.area = area;
    layout.from = frame.from;
    layout.to = frame.to;
    layout.bottom = frame.bottom;
    layout.top = frame.top;

    // Tick labels: the y ones right-aligned left of the axis, the x ones centred under their
    // ticks but kept within the rectangle at its ends.
    for (std::size_t i = 0; i < frame.y_ticks.at.size(); ++i) {
        const QString& text = frame.y_labels[static_cast<int>(i)];
        const qreal w = metrics.horizontalAdvance(text);
        layout.tick_labels.push_back(
            QRectF(area.left() - line * 0.5 - w, frame.Y(frame.y_ticks.at[i]) - line / 2, w, line));
        layout.tick_texts << text;
    }
    for (std::size_t i = 0; i < frame.x_ticks.at.size(); ++i) {
        const QString& text = frame.x_labels[static_cast<int>(i)];
        const qreal w = metrics.horizontalAdvance(text);
        // Within the rectangle, and clear of the y labels' column at the corner.
        const qreal x = std::clamp(frame.X(frame.x_ticks.at[i]) - w / 2,
                                   area.left() - line * 0.5 + 1, rect.right() - 1 - w);
        layout.tick_labels.push_back(QRectF(x, area.bottom() + 5, w, line));
        layout.tick_texts << text;
    }

    // The curve, in pieces where it is finite; where it passes the top, the arrow's place.
    QPolygonF piece;
    bool above = false;
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
        const long double f = curve.f[i];
        const bool now_above = f > frame.top;
        if (i > 0 && now_above != above) {
            // Where the line from the previous sample crosses the top.
            const long double f0 = curve.f[i - 1];
            const long double t = !std::isfinite(f0)  ? 0
                                  : !std::isfinite(f) ? 1
                                                      : (frame.top - f0) / (f - f0);
            layout.leaves_top.push_back(
                frame.X(curve.x[i - 1] + t * (curve.x[i] - curve.x[i - 1])));
        } else if (i == 0 && now_above) {
            layout.leaves_top.push_back(frame.X(curve.x[0]));
        }
        above = now_above;
        if (std::isnan(f)) {
            if (piece.size() > 1) layout.curve.push_back(piece);
            piece.clear();
            continue;
        }
        piece << QPointF(frame.X(curve.x[i]), frame.Y(f));
    }
    if (piece.size() > 1) layout.curve.push_back(piece);
    // The arrows of adjacent crossings (a steep start) are one.
    std::sort(layout.leaves_top.begin(), layout.leaves_top.end());
    layout.leaves_top.erase(std::unique(layout.leaves_top.begin(), layout.leaves_top.end(),
                                        [](qreal a, qreal b) { return std::fabs(a - b) < 12; }),
                            layout.leaves_top.end());

    // Markers: within the range on their x, beyond it at the edge they lie beyond.
    for (std::size_t i = 0; i < r.markers.size(); ++i) {
        const long double m = r.markers[i];
        int edge = 0;
        if (std::isfinite(m) && m < frame.from) edge = -1;
        if (std::isfinite(m) && m > frame.to) edge = 1;
        layout.edge_markers.push_back(edge);
        const qreal x = edge < 0 ? area.left() : edge > 0 ? area.right() : frame.X(m);
        layout.markers.push_back(std::isfinite(m) ? x : qQNaN());
        if (!std::isfinite(m) || i >= static_cast<std::size_t>(picture.marker_labels.size())) {
            layout.marker_labels.push_back(QRectF());
            layout.marker_texts << QString();
            continue;
        }
        QString label = picture.marker_labels[static_cast<int>(i)];
        if (edge < 0) label = QStringLiteral("← ") + label;
        if (edge > 0) label += QStringLiteral(" →");
        layout.marker_texts << label;
        const qreal w = metrics.horizontalAdvance(label) + 4;
        // Right of the line, or left where it would run out of the picture (an edge marker
        // on the right: always left of it); of two, the first left of its line and the second
        // right of its own, on a second row only where they would still meet.
        const bool first_of_two = r.markers.size() == 2 && i == 0;
        qreal lx = (x + 4 + w <= rect.right() && edge <= 0 && !first_of_two) ||
                           (first_of_two && x - 4 - w < rect.left())
                       ? x + 4
                       : x - 4 - w;
        lx = std::clamp(lx, rect.left() + 1, rect.right() - 1 - w);
        QRectF box(lx, area.top() - line * 1.2, w, line);
        for (const QRectF& other : layout.marker_labels)
            if (!other.isNull() && box.intersects(other.adjusted(-4, 0, 4, 0)))
                box.moveTop(area.top() - line * 2.3);
        layout.marker_labels.push_back(box);
    }
    // Guides: points the question implies (the mirrored end of a two-sided p-value), a thin
    // line and a label on the second row.
    for (std::size_t i = 0; i < r.guides.size(); ++i) {
        const long double g = r.guides[i];
        const bool shown = std::isfinite(g) && g >= frame.from && g <= frame.to &&
                           i < static_cast<std::size_t>(picture.guide_labels.size());
        layout.guides.push_back(shown ? frame.X(g) : qQNaN());
        if (!shown) {
            layout.guide_labels.push_back(QRectF());
            continue;
        }
        const qreal x = frame.X(g);
        const qreal w = metrics.horizontalAdvance(picture.guide_labels[static_cast<int>(i)]) + 4;
        const qreal lx = std::clamp(x + 4 + w <= rect.right() ? x + 4 : x - 4 - w, rect.left() + 1,
                                    rect.right() - 1 - w);
        layout.guide_labels.push_back(QRectF(lx, area.top() - line * 2.3, w, line));
    }

    // Each stretch's probability, near the stretch and above the curve where the eye already
    // is, in the first place that neither touches the curve nor a marker's line nor another
    // label; at the edge a stretch lies beyond, where none of it is drawn.
    const TCurveColumns columns(area, layout.curve);
    std::vector<qreal> lines;
    for (const std::vector<qreal>* xs : {&layout.markers, &layout.guides})
        for (qreal x : *xs)
            if (!std::isnan(x)) lines.push_back(x);
    for (std::size_t i = 0;
         i < r.shades.size() && i < static_cast<std::size_t>(picture.shade_labels.size()); ++i) {
        const long double from = std::clamp(r.shades[i].from, frame.from, frame.to);
        const long double to = std::clamp(r.shades[i].to, frame.from, frame.to);
        const long double at = (from + to) / 2;
        const qreal want_y = frame.Y(CurveAt(curve, frame, at)) - line * 2.2;
        // On one line, or where that finds no room, on two ("P(χ² ≥ 1E6)" over "= 0.4996"),
        // or the value alone.
        const QString& label = picture.shade_labels[static_cast<int>(i)];
        const qsizetype split = label.lastIndexOf(QStringLiteral(" = "));
        QStringList forms{label};
        if (split > 0)  // then the value alone, which the markers' labels leave plain
            forms << label.left(split) + QLatin1Char('\n') + label.mid(split + 1)
                  << label.mid(split + 3);
        QRectF best;
        QString text = forms.back();
        for (const QString& form : forms) {
            const QStringList rows = form.split(QLatin1Char('\n'));
            qreal w = 0;
            for (const QString& row : rows) w = std::max(w, metrics.horizontalAdvance(row));
            w = std::min(w + 10, area.width() - 4);
            const qreal h = line * (rows.size() + 0.3);
            const qreal want_x = frame.X(at) - w / 2;
            const qreal min_x = area.left() + 2, max_x = std::max(min_x, area.right() - w - 2);
            const qreal min_y = area.top() + line * 0.3,
                        max_y = std::max(min_y, area.bottom() - h - 2);
            if (best.isNull())  // where nothing is free: near the stretch, within the area
                best = QRectF(std::clamp(want_x, min_x, max_x), std::clamp(want_y, min_y, max_y), w,
                              h);
            qreal best_cost = -1;
            for (qreal y = min_y; y <= max_y; y += line * 0.5)
                for (qreal x = min_x; x <= max_x; x += std::max<qreal>(4, area.width() / 64)) {
                    const QRectF box(x, y, w, h);
                    bool taken = Meets(box, columns, lines);
                    for (const QRectF& other : layout.shade_labels)
                        taken = taken || box.intersects(other.adjusted(-4, -4, 4, 4));
                    if (taken) continue;
                    const qreal cost = 2 * std::fabs(x - want_x) + std::fabs(y - want_y);
                    if (best_cost < 0 || cost < best_cost) {
                        best_cost = cost;
                        best = box;
                    }
                }
            if (best_cost >= 0) {
                text = form;
                break;
            }
        }
        layout.shade_labels.push_back(best);
        layout.shade_texts.push_back(text);
        // The stretch's middle, halfway up to the curve (at its edge where it lies beyond).
        layout.shade_anchors.push_back(
            QPointF(frame.X(at), (area.bottom() + frame.Y(CurveAt(curve, frame, at))) / 2));
    }
    return layout;
}

}  // namespace

TPlotLayout LayOutDensityPlot(const QRectF& rect, const QFont& font, const TPlotPicture& picture) {
    if (!picture.results) return {};
    const QFontMetricsF metrics(font);
    return LayOut(rect, metrics, picture,
                  FrameFor(rect, metrics, CurveOf(picture), picture.log_view, picture.separator));
}

void PaintDensityPlot(QPainter& painter, const QRectF& whole, const TPlotPicture& picture,
                      bool with_title) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(whole, Qt::white);
    QRectF rect = whole;
    const QFontMetricsF metrics(painter.font());
    const qreal line = metrics.height();
    if (with_title && !picture.title.isEmpty()) {
        painter.setPen(kAxis);
        const QRectF band(whole.left() + line * 0.5, whole.top() + line * 0.4, whole.width() - line,
                          line * 1.2);
        painter.drawText(band, Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(picture.title, Qt::ElideRight, band.width()));
        rect.setTop(band.bottom());
    }
    if (!picture.results) {
        painter.restore();
        return;
    }
    if (picture.stale) painter.setOpacity(0.4);
    const TDistributionResults& r = *picture.results;
    const TDensityCurve& curve = CurveOf(picture);
    const TFrame frame = FrameFor(rect, metrics, curve, picture.log_view, picture.separator);
    const TPlotLayout layout = LayOut(rect, metrics, picture, frame);
    const QRectF& area = layout.area;

    // Grid and ticks.
    painter.setPen(QPen(kGrid, 1));
    for (long double t : frame.y_ticks.at)
        painter.drawLine(QPointF(area.left(), frame.Y(t)), QPointF(area.right(), frame.Y(t)));
    for (long double t : frame.x_ticks.at)
        painter.drawLine(QPointF(frame.X(t), area.top()), QPointF(frame.X(t), area.bottom()));
    painter.setPen(kAxis);
    for (long double t : frame.y_ticks.at)
        painter.drawLine(QPointF(area.left() - 4, frame.Y(t)), QPointF(area.left(), frame.Y(t)));
    for (long double t : frame.x_ticks.at)
        painter.drawLine(QPointF(frame.X(t), area.bottom()),
                         QPointF(frame.X(t), area.bottom() + 4));
    // The y labels first, right-aligned; then the x labels, centred.
    for (std::size_t i = 0; i < layout.tick_labels.size(); ++i)
        painter.drawText(layout.tick_labels[i],
                         i < frame.y_ticks.at.size() ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignHCenter | Qt::AlignTop,
                         layout.tick_texts[static_cast<int>(i)]);
    painter.drawText(QRectF(area.left(), area.bottom() + line + 6, area.width(), line),
                     Qt::AlignHCenter | Qt::AlignTop, picture.x_title);
    painter.drawText(
        QRectF(rect.left() + 2, area.top() - line * 1.3 - line * 1.1, rect.width() / 2, line),
        Qt::AlignLeft | Qt::AlignBottom,
        ExponentTicks(frame, picture.log_view) ? picture.y_exponent_title : picture.y_title);

    // The shaded probability, then the curve over it.
    painter.save();
    painter.setClipRect(area.adjusted(0, -2, 0, 0));
    for (const TShade& shade : r.shades) painter.fillPath(ShadePath(frame, curve, shade), kShade);
    painter.setPen(QPen(kCurve, 2));
    for (const QPolygonF& piece : layout.curve) painter.drawPolyline(piece);
    painter.restore();
    painter.setPen(QPen(kAxis, 1));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());
    // The curve goes on above the top: an arrow up where it leaves.
    for (qreal x : layout.leaves_top)
        FillTriangle(painter, {x, area.top() - 9}, {x - 5, area.top() - 2}, {x + 5, area.top() - 2},
                     kCurve);

    // Markers: solid where the user put them, dashed at critical values; one beyond the range
    // an arrow at its edge.
    const bool critical = ReadsAlpha(r.input.question);
    const QColor color = critical ? kCritical : kMarker;
    for (std::size_t i = 0; i < layout.markers.size(); ++i) {
        const qreal x = layout.markers[i];
        if (std::isnan(x)) continue;
        const int edge = layout.edge_markers[i];
        if (edge != 0) {
            const qreal y = area.bottom() - line * 0.8;
            FillTriangle(painter, {x + edge * 2, y}, {x - edge * 9, y - 6}, {x - edge * 9, y + 6},
                         color);
        } else {
            painter.setPen(QPen(color, 2, critical ? Qt::DashLine : Qt::SolidLine));
            painter.drawLine(QPointF(x, area.top() - line * 0.2), QPointF(x, area.bottom()));
            if (!critical)  // a handle to take hold of, above the axis and its labels
                FillTriangle(painter, {x, area.bottom() - 10}, {x - 6, area.bottom() - 1},
                             {x + 6, area.bottom() - 1}, color);
        }
        if (!layout.marker_labels[i].isNull()) {
            painter.setPen(color);
            painter.drawText(layout.marker_labels[i], Qt::AlignLeft | Qt::AlignVCenter,
                             layout.marker_texts[static_cast<int>(i)]);
        }
    }

    for (std::size_t i = 0; i < layout.guides.size(); ++i) {
        if (std::isnan(layout.guides[i])) continue;
        painter.setPen(QPen(kCritical, 1, Qt::DashLine));
        painter.drawLine(QPointF(layout.guides[i], area.top() - line * 1.2),
                         QPointF(layout.guides[i], area.bottom()));
        painter.setPen(kCritical);
        painter.drawText(layout.guide_labels[i], Qt::AlignLeft | Qt::AlignVCenter,
                         picture.guide_labels[static_cast<int>(i)]);
    }

    // Each stretch's probability, with a thin line to its stretch where it had to go far.
    for (std::size_t i = 0; i < layout.shade_labels.size(); ++i) {
        const QRectF& box = layout.shade_labels[i];
        const QPointF anchor = layout.shade_anchors[i];
        if (!box.adjusted(-line, -line, line, line).contains(anchor)) {
            const QPointF from(std::clamp(anchor.x(), box.left(), box.right()),
                               std::clamp(anchor.y(), box.top(), box.bottom()));
            painter.setPen(QPen(kCurve.darker(130), 1));
            painter.drawLine(from, anchor);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(kCurve.darker(130));
        painter.drawText(box, Qt::AlignCenter, layout.shade_texts[static_cast<int>(i)]);
    }
    painter.restore();
}

namespace {

// The font in pixels as the screen has it: PNG and SVG then measure text alike, whatever
// resolution each device claims.
QFont PixelFont(const QFont& font) {
    QFont pixels(font);
    pixels.setPixelSize(QFontInfo(font).pixelSize());
    return pixels;
}

}  // namespace

QImage RenderDensityPlot(const TPlotPicture& picture, QSize size, qreal pixel_ratio,
                         const QFont& font) {
    return RenderPicture(size, pixel_ratio, PixelFont(font),
                         [&](QPainter& painter, const QRectF& rect) {
                             PaintDensityPlot(painter, rect, picture, true);
                         });
}

bool SaveDensityPlotPng(const TPlotPicture& picture, QSize size, const QFont& font,
                        const QString& path, QString* reason) {
    return WritePictureFile(path, reason, [&](QSaveFile& file) {
        return RenderDensityPlot(picture, size, 2, font).save(&file, "PNG");
    });
}

bool SaveDensityPlotSvg(const TPlotPicture& picture, QSize size, const QFont& font,
                        const QString& path, const QString& title, QString* reason) {
    return WritePictureFile(path, reason, [&](QSaveFile& file) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        svg.setDescription(picture.description);
        QPainter painter(&svg);
        painter.setFont(PixelFont(font));
        PaintDensityPlot(painter, QRectF(QPointF(0, 0), QSizeF(size)), picture, true);
        return painter.end();  // writes the document's end
    });
}

TDensityPlot::TDensityPlot(QWidget* parent) : QWidget(parent) {
    // One face for its numbers, Latin and Greek (χ²) alike, in every language: the
    // desktop's face only for what DejaVu Sans lacks (Japanese).
    QFont face = font();
    face.setFamilies({QStringLiteral("DejaVu Sans"), face.family()});
    setFont(face);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setAttribute(Qt::WA_OpaquePaintEvent);  // it fills its whole area: nothing beneath is drawn
}

void TDensityPlot::SetPicture(TPlotPicture picture) {
    picture_ = std::move(picture);
    pending_.clear();
    if (picture_.results && active_ >= static_cast<int>(picture_.results->markers.size()))
        active_ = 0;
    update();
}

long double TDensityPlot::Marker(int marker) const {
    if (marker < static_cast<int>(pending_.size()) && !std::isnan(pending_[marker]))
        return pending_[marker];
    return picture_.results->markers[marker];
}

void TDensityPlot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setFont(font());
    PaintDensityPlot(painter, QRectF(rect()), picture_);
    if (hasFocus()) {
        QPen pen(palette().color(QPalette::Highlight), 1, Qt::DotLine);
        painter.setPen(pen);
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

bool TDensityPlot::Movable() const {
    return picture_.results && !picture_.stale && !ReadsAlpha(picture_.results->input.question);
}

TPlotLayout TDensityPlot::Layout() const {
    return LayOutDensityPlot(QRectF(rect()), font(), picture_);
}

TDensityPlot::TAxis TDensityPlot::Axis() const {
    const TFrame frame = FrameFor(QRectF(rect()), QFontMetricsF(font()), CurveOf(picture_),
                                  picture_.log_view, picture_.separator);
    const long double step =
        frame.x_ticks.step > 0 ? frame.x_ticks.step : (frame.to - frame.from) / 10;
    return {frame.from, frame.to, step, frame.area.left(), frame.area.width()};
}

long double TDensityPlot::ValueAt(const TAxis& axis, qreal pixel_x) const {
    const long double from = dragging_ >= 0 ? drag_from_ : axis.from,
                      to = dragging_ >= 0 ? drag_to_ : axis.to;
    const qreal t = std::clamp((pixel_x - axis.left) / axis.width, 0.0, 1.0);
    return from + static_cast<long double>(t) * (to - from);
}

void TDensityPlot::MoveTo(const TAxis& axis, int marker, long double value) {
    const long double grid = axis.step / 100;
    value = std::round(value / grid) * grid;
    if (value < 0) value = 0;
    const std::size_t count = picture_.results->markers.size();
    // a stays below b.
    if (count == 2) {
        if (marker == 0 && value >= Marker(1)) return;
        if (marker == 1 && value <= Marker(0)) return;
    }
    if (value == Marker(marker)) return;
    pending_.resize(count, std::numeric_limits<long double>::quiet_NaN());
    pending_[marker] = value;
    emit MarkerMoved(marker, value);
}

void TDensityPlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !Movable()) return QWidget::mousePressEvent(event);
    const TAxis axis = Axis();
    const long double value = ValueAt(axis, event->position().x());
    dragging_ = 0;
    if (picture_.results->markers.size() == 2)
        dragging_ = std::fabs(value - Marker(0)) <= std::fabs(value - Marker(1)) ? 0 : 1;
    drag_from_ = CurveOf(picture_).from;
    drag_to_ = CurveOf(picture_).to;
    active_ = dragging_;
    MoveTo(axis, dragging_, value);
}

void TDensityPlot::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_ < 0 || !Movable()) return;
    const TAxis axis = Axis();
    MoveTo(axis, dragging_, ValueAt(axis, event->position().x()));
}

void TDensityPlot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) dragging_ = -1;
}

void TDensityPlot::keyPressEvent(QKeyEvent* event) {
    if (!Movable()) return QWidget::keyPressEvent(event);
    const TAxis axis = Axis();
    const long double tick = axis.step;
    long double step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down: step = -tick / 10; break;
    case Qt::Key_Right:
    case Qt::Key_Up: step = tick / 10; break;
    case Qt::Key_PageDown: step = -tick; break;
    case Qt::Key_PageUp: step = tick; break;
    case Qt::Key_Space:
        if (picture_.results->markers.size() == 2) active_ = 1 - active_;
        return;
    default: return QWidget::keyPressEvent(event);
    }
    if (event->modifiers() & Qt::ShiftModifier && std::fabs(step) < tick) step /= 10;
    const long double now = Marker(active_);
    // To the next multiple of the step in that direction: 3.84 goes to 3.9 or 3.8.
    const long double grid = std::fabs(step);
    long double next = step > 0 ? std::floor(now / grid + 1e-9L) * grid + grid
                                : std::ceil(now / grid - 1e-9L) * grid - grid;
    next = std::round(next / (grid / 10)) * (grid / 10);
    MoveTo(axis, active_, next);
}

}  // namespace chi2
