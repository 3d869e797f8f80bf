#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QImage>
#include <QString>

// Pictures of the archive: read upright (the camera's orientation applied), scaled, turned
// and made into thumbnails through Qt's image readers and writers.

// "Kan ikke lese bildet <navn>."
QString PictureUnreadableText(const QString &path);

// The picture upright; with width > 0 decoded straight at that width (height in proportion),
// so a large photo is never held whole. A null image when Qt cannot read it or it is larger
// than the reader allows.
QImage ReadPicture(const QString &path, int width = 0, QString *error = nullptr);

// Width in pixels of a JPG/JPEG or PNG file as it is shown (a photo turned by its
// orientation gives its height); 0 for any other file, an empty path or an unreadable one.
int PictureFileWidth(const QString &path);

// The height of a picture of the given size scaled to width, to the nearest pixel.
int ScaledPictureHeight(int width, int fileWidth, int fileHeight);

// A JPG/JPEG or PNG file scaled to the width and written back in its own format (JPEG
// quality 90). Other files and an empty path are left as they are (success).
Result ScalePictureToWidth(const QString &path, int width);

// A quarter turn clockwise.
QImage RotatePicture90(const QImage &picture);

// The thumbnail of a picture file at the width: JPEG for a JPEG, PNG for anything else.
// Empty (the error set) when the picture cannot be read.
QByteArray ThumbnailBytes(const QString &path, int width, QString *error = nullptr);
// The file name a thumbnail of the named picture gets: a JPEG keeps its name, other
// formats are PNG whatever their name says.
bool ThumbnailIsJpeg(const QString &path);
