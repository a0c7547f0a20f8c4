// The picture of the distribution window: the density curve (or its log10, in the log view),
// the question's probability shaded and written on it, markers at x (or a and b) and at the
// critical values, axes with round-number ticks. One painting function draws it on the screen,
// into PNG and SVG files and onto the clipboard, so that all of them look alike; the files and
// the clipboard carry a title line above it.
//
// The picture never lies about scale: a point the drawn range leaves out (density_curve.h) is
// a marker at the edge it lies beyond, with an arrow and its value; where the curve leaves the
// top (the density of df < 2 at 0), an arrow says that it goes on; each shaded stretch has its
// probability written where it neither covers the curve nor a marker, however thin it is.
//
// The x marker (and a and b) can be dragged with the mouse, or moved with the arrow keys while
// the picture has the focus: by a tenth of a tick (Shift: a hundredth), Page Up and Page Down
// by a whole tick; Space switches between a and b. Moves build on the ones not yet computed,
// and a drag keeps the axis it started on, so that the marker stays under the pointer.
#pragma once

#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <memory>
#include <vector>

#include "distribution.h"

namespace chi2 {

// What the picture shows.
struct TPlotPicture {
    std::shared_ptr<const TDistributionResults> results;  // none: an empty frame
    bool stale = false;  // the inputs have changed into something not computable
    char separator = '.';
    QStringList shade_labels;  // written on each shaded stretch, e.g. "P(χ² ≥ 3.84) = 0.0500435"
    QString description;       // the shaded probability in words, for the SVG's description
    QStringList marker_labels;  // one per marker, e.g. "x = 3.84"
    QStringList guide_labels;   // one per guide, e.g. "x′ = 0.710723"
    QString x_title = QStringLiteral("x"), y_title = QStringLiteral("f(x)");
    QString y_exponent_title = QStringLiteral("log10 f(x)");  // a log view beyond 10^±10^9
    bool log_view = false;  // log10 of the density, on a scale of powers of ten
    QString title;          // the line above an exported picture: question, df and result
};

// Where everything goes in a rectangle: computed once, painted, and read by the tests.
struct TPlotLayout {
    QRectF area;                         // the plot's area, inside the axes
    long double from = 0, to = 1;        // x at the area's left and right
    long double bottom = 0, top = 1;     // f (log view: log10 f) at its bottom and top
    std::vector<QRectF> tick_labels;     // every tick label's box, the y axis's first
    QStringList tick_texts;              // and its text
    std::vector<qreal> markers;          // per marker its x in pixels (NaN: not drawn)
    std::vector<QRectF> marker_labels;   // its label's box (null: none)
    QStringList marker_texts;            // and its text, with an arrow beyond an edge
    std::vector<QRectF> shade_labels;    // one per shaded stretch's probability
    QStringList shade_texts;             // each as written there, on one line or two
    std::vector<int> edge_markers;       // per marker: −1 or +1 beyond that edge, else 0
    std::vector<qreal> guides;           // per guide its x in pixels (NaN: not drawn)
    std::vector<QRectF> guide_labels;    // and its label's box
    std::vector<QPointF> shade_anchors;  // the point of its stretch each label is for
    std::vector<qreal> leaves_top;       // where the curve leaves the top (pixels)
    std::vector<QPolygonF> curve;        // the curve drawn, in pieces
};

// The layout of the picture in rect, drawn with the given font (without a title line).
TPlotLayout LayOutDensityPlot(const QRectF& rect, const QFont& font, const TPlotPicture& picture);

// Draws the picture into rect with the painter's font; with_title: its title line above.
void PaintDensityPlot(QPainter& painter, const QRectF& rect, const TPlotPicture& picture,
                      bool with_title = false);

// The picture as an image of the given size in device-independent pixels at a pixel ratio,
// with its title line.
QImage RenderDensityPlot(const TPlotPicture& picture, QSize size, qreal pixel_ratio,
                         const QFont& font);

// Writes a PNG file at twice the size, for sharp print; false with a reason where it cannot
// be written to the end, the file that was there left as it was.
bool SaveDensityPlotPng(const TPlotPicture& picture, QSize size, const QFont& font,
                        const QString& path, QString* reason);

// Writes an SVG file with the PNG's proportions, ticks and fonts; false with a reason where it
// cannot be written to the end, the file that was there left as it was.
bool SaveDensityPlotSvg(const TPlotPicture& picture, QSize size, const QFont& font,
                        const QString& path, const QString& title, QString* reason);

class TDensityPlot : public QWidget {
    Q_OBJECT

public:
    explicit TDensityPlot(QWidget* parent = nullptr);

    void SetPicture(TPlotPicture picture);
    const TPlotPicture& Picture() const { return picture_; }
    // The layout at the widget's size, as painted.
    TPlotLayout Layout() const;

    QSize sizeHint() const override { return {420, 300}; }
    QSize minimumSizeHint() const override { return {240, 160}; }

signals:
    // The user moved a marker: 0 is x, or a in an interval; 1 is b.
    void MarkerMoved(int marker, long double value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The x axis as drawn at the widget's size: its values, its pixels, its tick step.
    struct TAxis {
        long double from, to, step;
        qreal left, width;
    };
    TAxis Axis() const;
    bool Movable() const;
    long double ValueAt(const TAxis& axis, qreal pixel_x) const;
    long double Marker(int marker) const;  // where it is, or is about to be
    void MoveTo(const TAxis& axis, int marker, long double value);

    TPlotPicture picture_;
    int dragging_ = -1;
    long double drag_from_ = 0, drag_to_ = 1;  // the axis the drag started on
    int active_ = 0;                           // the marker the keys move in an interval
    std::vector<long double> pending_;         // moves sent but not yet drawn (NaN: none)
};

}  // namespace chi2
