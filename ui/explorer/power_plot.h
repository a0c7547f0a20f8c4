// The power page's picture: above, the central density (df) and the noncentral one (df, λ) with
// the critical value marked, α shaded under the central curve right of it and the power under
// the noncentral one; below, the power against n, with the chosen n and the n of 80 % and 90 %
// power marked. One painting function for the screen, the clipboard and the PNG file.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

#include "power_picture.h"

namespace chi2 {

// What is drawn, with the texts the page writes on it.
struct TPowerPlotPicture {
    std::shared_ptr<const TPowerPicture> data;  // none: empty frames
    bool stale = false;
    char separator = '.';
    QString central_label, noncentral_label;     // the two curves' names in the legend
    QString alpha_label, power_label;            // written on the shaded areas
    QString critical_label;                      // beside the critical value's line
    QString n_title, power_title;                // the lower plot's axes
    QString chosen_label, n80_label, n90_label;  // beside the lower plot's markers
    QString title;                               // the line above an exported picture
};

void PaintPowerPlot(QPainter& painter, const QRectF& rect, const TPowerPlotPicture& picture,
                    bool with_title = false);

// The picture as an image of that size (device-independent pixels) with its title line.
QImage RenderPowerPlot(const TPowerPlotPicture& picture, QSize size, qreal pixel_ratio,
                       const QFont& font);

class TPowerPlot : public QWidget {
    Q_OBJECT

public:
    explicit TPowerPlot(QWidget* parent = nullptr);
    void SetPicture(TPowerPlotPicture picture);
    const TPowerPlotPicture& Picture() const { return picture_; }
    QSize sizeHint() const override { return {420, 420}; }
    QSize minimumSizeHint() const override { return {240, 240}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TPowerPlotPicture picture_;
};

}  // namespace chi2
