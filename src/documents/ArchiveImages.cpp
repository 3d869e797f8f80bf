/*
 * Reads, scales, turns and encodes archive pictures with Qt's image reader and writer, with the
 * file's own orientation applied, so sizes and pixels are those of the upright picture. shownSize
 * and ReadPicture share one rule: a quarter-turn orientation swaps width and height. ReadPicture
 * is the decoding path that ScalePictureToWidth and ThumbnailBytes build on. Only names ending in
 * JPG, JPEG or PNG, in any case, count as scalable, and the format a picture is written in follows
 * the same name test.
 */
#include "documents/ArchiveImages.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>
#include <QTransform>

namespace {

QString archiveImagesExtensionOf(const QString &path)
{
    // The extension is whatever follows the last dot, upper-cased: "a.b.jpg" gives "JPG". A name
    // without a dot gives an empty string, which matches no format.
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : path.mid(dot + 1).toUpper();
}

bool isJpegName(const QString &path)
{
    const QString ext = archiveImagesExtensionOf(path);
    return ext == QLatin1String("JPG") || ext == QLatin1String("JPEG");
}

bool isScalableName(const QString &path)
{
    return isJpegName(path) || archiveImagesExtensionOf(path) == QLatin1String("PNG");
}

// The size as shown: a quarter turn of the orientation swaps width and height.
QSize shownSize(QImageReader &reader)
{
    // A file Qt cannot read or does not support gives an invalid size here, and every caller
    // treats that as failure.
    QSize size = reader.size();
    if (size.isValid() && (reader.transformation() & QImageIOHandler::TransformationRotate90))
        size.transpose();
    return size;
}

} // namespace

QString PictureUnreadableText(const QString &path)
{
    return QStringLiteral("Kan ikke lese bildet ") + QFileInfo(path).fileName() + QLatin1Char('.');
}

QImage ReadPicture(const QString &path, int width, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize shown = shownSize(reader);
    // A zero width is refused here too, so ScaledPictureHeight below never gets a zero file width
    // from this path.
    if (!shown.isValid() || shown.width() <= 0) {
        if (error)
            *error = PictureUnreadableText(path);
        return {};
    }
    if (width > 0) {
        // Worked example: a photo stored as 4000x3000 with a quarter-turn orientation shows as
        // 3000x4000. Width 1500 gives height 2000, and the target 1500x2000 is transposed to
        // 2000x1500 for the decoder. Turning that result gives the upright 1500x2000.
        QSize target(width, ScaledPictureHeight(width, shown.width(), shown.height()));
        // The decoder scales before it turns the picture.
        if (reader.transformation() & QImageIOHandler::TransformationRotate90)
            target.transpose();
        reader.setScaledSize(target);
    }
    QImage image = reader.read();
    if (image.isNull() && error)
        *error = PictureUnreadableText(path);
    return image;
}

int PictureFileWidth(const QString &path)
{
    if (path.isEmpty() || !isScalableName(path))
        return 0;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = shownSize(reader);
    return size.isValid() ? size.width() : 0;
}

int ScaledPictureHeight(int width, int fileWidth, int fileHeight)
{
    if (fileWidth <= 0)
        return 0;
    const qint64 twice = 2 * qint64(width) * fileHeight;
    // Rounds half up without floating point. Width 200 of a 3000x2000 file gives
    // (800000+3000)/6000 = 133, which is the exact 133.3 rounded. The 64-bit products keep a large
    // width times height from overflowing.
    return int((twice + fileWidth) / (2 * qint64(fileWidth)));
}

Result ScalePictureToWidth(const QString &path, int width)
{
    if (path.isEmpty() || !isScalableName(path) || width <= 0)
        return Result::success();
    QString error;
    // The picture is decoded at the given width even when the file is narrower, so a narrow
    // picture would be enlarged.
    const QImage image = ReadPicture(path, width, &error);
    if (image.isNull())
        return Result::failure(error, path);
    // QSaveFile writes beside the file and replaces it only on commit, so a failed encode or
    // commit leaves the original picture untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(PictureUnreadableText(path), file.errorString());
    QImageWriter writer(&file, isJpegName(path) ? "jpeg" : "png");
    if (isJpegName(path))
        writer.setQuality(90);
    if (!writer.write(image) || !file.commit())
        return Result::failure(QStringLiteral("Kan ikke lagre bildet ") +
                                       QFileInfo(path).fileName() + QLatin1Char('.'),
                               writer.errorString());
    return Result::success();
}

QImage RotatePicture90(const QImage &picture)
{
    // A positive angle turns clockwise in Qt's image coordinates, where y grows downwards.
    return picture.transformed(QTransform().rotate(90));
}

bool ThumbnailIsJpeg(const QString &path)
{
    return isJpegName(path);
}

QByteArray ThumbnailBytes(const QString &path, int width, QString *error)
{
    const QImage image = ReadPicture(path, width, error);
    if (image.isNull())
        return {};
    QByteArray bytes;
    // The picture is encoded into memory through a QBuffer, so making a thumbnail writes no file.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, isJpegName(path) ? "jpeg" : "png");
    if (isJpegName(path))
        writer.setQuality(90);
    if (!writer.write(image)) {
        if (error)
            *error = PictureUnreadableText(path);
        return {};
    }
    return bytes;
}
