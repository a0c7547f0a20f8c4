// A page's picture as an image and as a file, for every page that has one: where it goes (the
// file dialog, then the question whether to replace the file that will really be written), the
// image, and the writing, which leaves the file that was there as it was unless all is written.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>

class QFont;
class QPainter;
class QSaveFile;
class QWidget;

namespace chi2 {

// Where to save: a path whose suffix is one of `suffixes` (the chosen filter's added where the
// name has none of them, so the file is then asked about by its whole name), and that suffix;
// the path empty where the user cancels or will not replace the file; refusal the reason where
// the path is no regular file (a device or a FIFO would be replaced, not written to).
struct TPicturePath {
    QString path, suffix, refusal;
};
TPicturePath AskPicturePath(QWidget* parent, const QString& title, const QString& name,
                            const QString& filters, const QStringList& suffixes);

// paint(painter, rect) on a white image of size (in device-independent pixels) at pixel_ratio.
QImage RenderPicture(QSize size, qreal pixel_ratio, const QFont& font,
                     const std::function<void(QPainter&, const QRectF&)>& paint);

// Writes a file by write(file) into a temporary file beside it, which takes the file's place
// only once all of it is written: a failure (a full disk) leaves what was there. False with the
// reason where it cannot be written to the end.
bool WritePictureFile(const QString& path, QString* reason,
                      const std::function<bool(QSaveFile&)>& write);

}  // namespace chi2
