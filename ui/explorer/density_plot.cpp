#include "density_plot.h"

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
#include "widget_helpers.h"

namespace chi2 {

namespace {

const QColor kCurve(0x1f, 0x4e, 0x9a);
const QColor kShade(0x5b, 0x9b, 0xd5, 110);
const QColor kMarker(0xc0, 0x39, 0x2b);
const QColor kCritical(0x6a, 0x3d, 0x9a);
const QColor kAxis(0x33, 0x33, 0x33);
const QColor kGrid(0xe3, 0xe3, 0xe3);

// Where things go within the rectangle: the plot's area and the scales.
struct TFrame {
    QRectF area;
    long double from = 0, to = 1, top = 1;
    TTicks x_ticks, y_ticks;
    qreal X(long double x) const {
        return area.left() + static_cast<qreal>((x - from) / (to - from)) * area.width();
    }
    qreal Y(long double f) const {
        const long double h = std::clamp(f / top, 0.0L, 1.0L);
        return area.bottom() - static_cast<qreal>(h) * area.height();
    }
};

TFrame FrameFor(const QRectF& rect, const QFontMetricsF& metrics, const TDensityCurve& curve,
                char separator) {
    TFrame frame;
    frame.from = curve.from;
    frame.to = curve.to;
    frame.top = curve.top * 1.1L;
    const qreal line = metrics.height();
    const qreal top = rect.top() + line * 2.6, bottom = rect.bottom() - line * 2.4;
    frame.y_ticks =
        RoundTicks(0, frame.top, std::max(2, static_cast<int>((bottom - top) / (line * 2.2))));
    qreal label_width = metrics.horizontalAdvance(QStringLiteral("0"));
    for (long double t : frame.y_ticks.at)
        label_width =
            std::max(label_width,
                     metrics.horizontalAdvance(Text(TickLabel(t, frame.y_ticks.step, separator))));
    const qreal left = rect.left() + label_width + line * 1.6, right = rect.right() - line;
    frame.area =
        QRectF(QPointF(left, top), QPointF(std::max(left + 1, right), std::max(top + 1, bottom)));
    // As many x ticks as their labels leave room for.
    int count = std::max(2, static_cast<int>(frame.area.width() / (line * 4)));
    for (int round = 0; round < 8; ++round) {
        frame.x_ticks = RoundTicks(frame.from, frame.to, count);
        qreal widest = 0;
        for (long double t : frame.x_ticks.at)
            widest = std::max(widest, metrics.horizontalAdvance(
                                          Text(TickLabel(t, frame.x_ticks.step, separator))));
        if (count <= 2 || (widest + line * 1.5) * frame.x_ticks.at.size() <= frame.area.width())
            break;
        count = std::max(2, count * 2 / 3);
    }
    return frame;
}

// The curve's value at x between samples, by straight lines as it is drawn.
long double CurveAt(const TDensityCurve& curve, long double x) {
    const auto& xs = curve.x;
    if (xs.empty()) return 0;
    if (x <= xs.front()) return curve.f.front();
    if (x >= xs.back()) return curve.f.back();
    const std::size_t i = std::upper_bound(xs.begin(), xs.end(), x) - xs.begin();
    const long double t = (x - xs[i - 1]) / (xs[i] - xs[i - 1]);
    const long double f0 = std::isfinite(curve.f[i - 1]) ? curve.f[i - 1] : curve.top * 2;
    return f0 + t * (curve.f[i] - f0);
}

void PaintShade(QPainter& painter, const TFrame& frame, const TDensityCurve& curve, TShade shade) {
    const long double from = std::max(shade.from, frame.from), to = std::min(shade.to, frame.to);
    if (!(to > from)) return;
    QPainterPath path;
    path.moveTo(frame.X(from), frame.Y(0));
    path.lineTo(frame.X(from), frame.Y(CurveAt(curve, from)));
    for (std::size_t i = 0; i < curve.x.size(); ++i)
        if (curve.x[i] > from && curve.x[i] < to)
            path.lineTo(frame.X(curve.x[i]), frame.Y(curve.f[i]));
    path.lineTo(frame.X(to), frame.Y(CurveAt(curve, to)));
    path.lineTo(frame.X(to), frame.Y(0));
    path.closeSubpath();
    painter.fillPath(path, kShade);
}

}  // namespace

void PaintDensityPlot(QPainter& painter, const QRectF& rect, const TPlotPicture& picture) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect, Qt::white);
    if (!picture.results) {
        painter.restore();
        return;
    }
    if (picture.stale) painter.setOpacity(0.4);
    const TDistributionResults& r = *picture.results;
    const TDensityCurve& curve = r.curve;
    const QFontMetricsF metrics(painter.font());
    const TFrame frame = FrameFor(rect, metrics, curve, picture.separator);
    const QRectF& area = frame.area;
    const qreal line = metrics.height();

    // Grid and ticks.
    painter.setPen(QPen(kGrid, 1));
    for (long double t : frame.y_ticks.at)
        painter.drawLine(QPointF(area.left(), frame.Y(t)), QPointF(area.right(), frame.Y(t)));
    for (long double t : frame.x_ticks.at)
        painter.drawLine(QPointF(frame.X(t), area.top()), QPointF(frame.X(t), area.bottom()));
    painter.setPen(kAxis);
    for (long double t : frame.y_ticks.at) {
        const QString label = Text(TickLabel(t, frame.y_ticks.step, picture.separator));
        const qreal y = frame.Y(t);
        painter.drawLine(QPointF(area.left() - 4, y), QPointF(area.left(), y));
        painter.drawText(
            QRectF(rect.left(), y - line / 2, area.left() - rect.left() - line * 0.5, line),
            Qt::AlignRight | Qt::AlignVCenter, label);
    }
    for (long double t : frame.x_ticks.at) {
        const QString label = Text(TickLabel(t, frame.x_ticks.step, picture.separator));
        const qreal x = frame.X(t);
        painter.drawLine(QPointF(x, area.bottom()), QPointF(x, area.bottom() + 4));
        painter.drawText(QRectF(x - 100, area.bottom() + 5, 200, line),
                         Qt::AlignHCenter | Qt::AlignTop, label);
    }
    painter.drawText(QRectF(area.left(), area.bottom() + line + 6, area.width(), line),
                     Qt::AlignHCenter | Qt::AlignTop, picture.x_title);
    painter.drawText(QRectF(rect.left() + 2, area.top() - line * 1.3, area.left(), line),
                     Qt::AlignLeft | Qt::AlignBottom, picture.y_title);

    // The shaded probability, then the curve over it.
    painter.save();
    painter.setClipRect(area.adjusted(0, -1, 0, 0));
    for (const TShade& shade : r.shades) PaintShade(painter, frame, curve, shade);
    QPainterPath path;
    bool started = false;
    for (std::size_t i = 0; i < curve.x.size(); ++i) {
        const long double f = std::isfinite(curve.f[i]) ? curve.f[i] : frame.top * 2;
        const QPointF p(frame.X(curve.x[i]), frame.Y(f));
        if (started)
            path.lineTo(p);
        else
            path.moveTo(p);
        started = true;
    }
    painter.setPen(QPen(kCurve, 2));
    painter.drawPath(path);
    painter.restore();
    painter.setPen(QPen(kAxis, 1));
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.drawLine(area.bottomLeft(), area.topLeft());

    // Markers: solid where the user put them, dashed at critical values.
    const bool critical = ReadsAlpha(r.input.question);
    for (std::size_t i = 0; i < r.markers.size(); ++i) {
        const long double m = r.markers[i];
        if (!std::isfinite(m) || m < frame.from || m > frame.to) continue;
        const qreal x = frame.X(m);
        const QColor color = critical ? kCritical : kMarker;
        painter.setPen(QPen(color, 2, critical ? Qt::DashLine : Qt::SolidLine));
        painter.drawLine(QPointF(x, area.top() - line * 0.2), QPointF(x, area.bottom()));
        if (!critical) {  // a handle to take hold of
            QPainterPath handle;
            handle.moveTo(x, area.bottom() - 1);
            handle.lineTo(x - 6, area.bottom() + 8);
            handle.lineTo(x + 6, area.bottom() + 8);
            handle.closeSubpath();
            painter.fillPath(handle, color);
        }
        if (i < static_cast<std::size_t>(picture.marker_labels.size())) {
            painter.setPen(color);
            const QString label = picture.marker_labels[i];
            const qreal w = metrics.horizontalAdvance(label) + 4;
            // Right of the line, or left where it would run out of the picture; two markers
            // take two rows so that their labels never overlap.
            const qreal lx = x + 4 + w <= rect.right() ? x + 4 : x - 4 - w;
            const qreal ly = area.top() - line * (i % 2 == 0 ? 1.2 : 2.3);
            painter.drawText(QRectF(lx, ly, w, line), Qt::AlignLeft | Qt::AlignVCenter, label);
        }
    }

    // Each stretch's probability, just above the curve over what is shown of it (or at the
    // edge it lies beyond), where the eye already is.
    for (std::size_t i = 0;
         i < r.shades.size() && i < static_cast<std::size_t>(picture.shade_labels.size()); ++i) {
        const QString& label = picture.shade_labels[i];
        const long double from = std::clamp(r.shades[i].from, frame.from, frame.to);
        const long double to = std::clamp(r.shades[i].to, frame.from, frame.to);
        const long double at = (from + to) / 2;
        const qreal w = metrics.horizontalAdvance(label) + 10;
        const qreal x = std::clamp(frame.X(at) - w / 2, area.left() + 2,
                                   std::max(area.left() + 2, area.right() - w));
        const qreal y = std::clamp(frame.Y(CurveAt(curve, at)) - line * 2.2,
                                   area.top() + line * 0.4, area.bottom() - line * 1.6);
        const QRectF box(x, y, w, line * 1.3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, 220));
        painter.drawRoundedRect(box, 3, 3);
        painter.setPen(kCurve.darker(130));
        painter.drawText(box, Qt::AlignCenter, label);
    }
    painter.restore();
}

QImage RenderDensityPlot(const TPlotPicture& picture, QSize size, qreal pixel_ratio,
                         const QFont& font) {
    QImage image(size * pixel_ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixel_ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    PaintDensityPlot(painter, QRectF(QPointF(0, 0), QSizeF(size)), picture);
    return image;
}

namespace {

// Writes a file by write(file) into a temporary file beside it, which takes the file's place
// only once all of it is written: a failure (a full disk) leaves what was there. False with the
// reason where it cannot be written to the end. The image writers may leave a failed write in
// the device's error state alone, so that is looked at before the commit, which looks again.
bool WriteFile(const QString& path, QString* reason, const std::function<bool(QSaveFile&)>& write) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && write(file) && file.error() == QFileDevice::NoError &&
        file.commit())
        return true;
    *reason = file.errorString();
    return false;  // the temporary file goes with file
}

}  // namespace

bool SaveDensityPlotPng(const TPlotPicture& picture, QSize size, const QFont& font,
                        const QString& path, QString* reason) {
    return WriteFile(path, reason, [&](QSaveFile& file) {
        return RenderDensityPlot(picture, size, 2, font).save(&file, "PNG");
    });
}

bool SaveDensityPlotSvg(const TPlotPicture& picture, QSize size, const QFont& font,
                        const QString& path, const QString& title, QString* reason) {
    return WriteFile(path, reason, [&](QSaveFile& file) {
        QSvgGenerator svg;
        svg.setOutputDevice(&file);
        svg.setSize(size);
        svg.setViewBox(QRect(QPoint(0, 0), size));
        svg.setTitle(title);
        svg.setDescription(picture.description);
        QPainter painter(&svg);
        painter.setFont(font);
        PaintDensityPlot(painter, QRectF(QPointF(0, 0), QSizeF(size)), picture);
        return painter.end();  // writes the document's end
    });
}

TDensityPlot::TDensityPlot(QWidget* parent) : QWidget(parent) {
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

TDensityPlot::TAxis TDensityPlot::Axis() const {
    const TFrame frame = FrameFor(QRectF(rect()), QFontMetricsF(font()), picture_.results->curve,
                                  picture_.separator);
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
    drag_from_ = picture_.results->curve.from;
    drag_to_ = picture_.results->curve.to;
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
