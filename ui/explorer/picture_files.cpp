#include "picture_files.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QSaveFile>

namespace chi2 {

namespace {

// The texts of this file for Qt Linguist, which finds a class's tr() calls.
class PictureFiles {
    Q_DECLARE_TR_FUNCTIONS(PictureFiles)
};

}  // namespace

TPicturePath AskPicturePath(QWidget* parent, const QString& title, const QString& name,
                            const QString& filters, const QStringList& suffixes) {
    QString filter;
    // The dialog does not ask whether to replace a file: the suffix may still change which
    // file is written, and that one is asked about below.
    QString path = QFileDialog::getSaveFileName(parent, title, name, filters, &filter,
                                                QFileDialog::DontConfirmOverwrite);
    if (path.isEmpty()) return {};
    QString suffix = QFileInfo(path).suffix().toLower();
    if (!suffixes.contains(suffix)) {
        suffix = suffixes.front();
        for (const QString& s : suffixes)
            if (filter.contains(QLatin1String("*.") + s)) {
                suffix = s;
                break;
            }
        path += QLatin1Char('.') + suffix;
    }
    const QFileInfo target(path);
    if (target.exists()) {
        if (!target.isFile()) return {path, suffix, PictureFiles::tr("not a regular file")};
        const auto answer =
            QMessageBox::question(parent, PictureFiles::tr("Replace file"),
                                  PictureFiles::tr("%1 already exists. Replace it?").arg(path),
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return {};
    }
    return {path, suffix, {}};
}

QImage RenderPicture(QSize size, qreal pixel_ratio, const QFont& font,
                     const std::function<void(QPainter&, const QRectF&)>& paint) {
    QImage image(size * pixel_ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixel_ratio);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(size)));
    return image;
}

// The image writers may leave a failed write in the device's error state alone, so that is
// looked at before the commit, which looks again.
bool WritePictureFile(const QString& path, QString* reason,
                      const std::function<bool(QSaveFile&)>& write) {
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && write(file) && file.error() == QFileDevice::NoError &&
        file.commit())
        return true;
    *reason = file.errorString();
    return false;  // the temporary file goes with file
}

}  // namespace chi2
