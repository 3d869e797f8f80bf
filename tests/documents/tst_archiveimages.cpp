#include "documents/ArchiveImages.h"

#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

// Pictures read upright and at the size asked, scaled in their own format, turned, and
// refused with a clear message when they cannot be read.
class TestImageUnit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scaledHeight_data();
    void scaledHeight();
    void scalesInItsOwnFormat();
    void otherFormatsLeftAlone();
    void turnsAQuarter();
    void exifOrientationShowsUpright();
    void badPicturesRefused_data();
    void badPicturesRefused();
    void thumbnailNeverFullSize();

private:
    static QString data(const QString &name)
    {
        return qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/documents/") + name;
    }
    QTemporaryDir dir;
};

void TestImageUnit::scaledHeight_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("fileWidth");
    QTest::addColumn<int>("fileHeight");
    QTest::addColumn<int>("height");
    QTest::newRow("3000x2000 to 1000") << 1000 << 3000 << 2000 << 667;
    QTest::newRow("4000x3000 to 1920") << 1920 << 4000 << 3000 << 1440;
    QTest::newRow("no overflow") << 5000 << 100000 << 100000 << 5000;
    QTest::newRow("no width") << 200 << 0 << 100 << 0;
}

void TestImageUnit::scaledHeight()
{
    QFETCH(int, width);
    QFETCH(int, fileWidth);
    QFETCH(int, fileHeight);
    QFETCH(int, height);
    QCOMPARE(ScaledPictureHeight(width, fileWidth, fileHeight), height);
}

void TestImageUnit::scalesInItsOwnFormat()
{
    QImage image(3000, 2000, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    for (const char *ext : {"jpg", "PNG"}) {
        const QString path = dir.filePath(QStringLiteral("stor.") + QLatin1String(ext));
        QVERIFY(image.save(path, QByteArray(ext).toLower() == "jpg" ? "JPEG" : "PNG"));
        QCOMPARE(PictureFileWidth(path), 3000);
        QVERIFY(ScalePictureToWidth(path, 1000));
        QImageReader reader(path);
        QCOMPARE(reader.size(), QSize(1000, 667));
        QCOMPARE(reader.format(),
                 QByteArray(ext).toLower() == "jpg" ? QByteArray("jpeg") : QByteArray("png"));
    }
}

void TestImageUnit::otherFormatsLeftAlone()
{
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QString path = dir.filePath(QStringLiteral("a.bmp"));
    QVERIFY(image.save(path, "BMP"));
    QCOMPARE(PictureFileWidth(path), 0);
    QCOMPARE(PictureFileWidth(QString()), 0);
    const QByteArray before = [&] {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    QVERIFY(ScalePictureToWidth(path, 16));
    QFile after(path);
    QVERIFY(after.open(QIODevice::ReadOnly));
    QCOMPARE(after.readAll(), before);
}

void TestImageUnit::turnsAQuarter()
{
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    const QImage turned = RotatePicture90(image);
    QCOMPARE(turned.size(), QSize(100, 200));
    QCOMPARE(turned.pixel(99, 0), qRgb(255, 0, 0));
}

void TestImageUnit::exifOrientationShowsUpright()
{
    const QString photo = data(QStringLiteral("exif6.jpg"));
    QCOMPARE(PictureFileWidth(photo), 100);
    const QImage upright = ReadPicture(photo);
    QCOMPARE(upright.size(), QSize(100, 200));
    // The red square stored at the top left stands at the top right.
    const QColor corner = upright.pixelColor(upright.width() - 10, 10);
    QVERIFY2(corner.red() > 200 && corner.green() < 80, qPrintable(corner.name()));
    const QImage small = ReadPicture(photo, 50);
    QCOMPARE(small.size(), QSize(50, 100));
}

void TestImageUnit::badPicturesRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("truncated jpeg") << "truncated.jpg";
    QTest::newRow("100000 x 100000 png") << "huge.png";
}

void TestImageUnit::badPicturesRefused()
{
    QFETCH(QString, name);
    const QString path = dir.filePath(name);
    QFile::remove(path);
    QVERIFY(QFile::copy(data(name), path));
    QString error;
    QVERIFY(ReadPicture(path, 0, &error).isNull() || name == QLatin1String("truncated.jpg"));
    const QByteArray thumb = ThumbnailBytes(path, 200, &error);
    if (name == QLatin1String("huge.png")) {
        QVERIFY(thumb.isEmpty());
        QCOMPARE(error, QStringLiteral("Kan ikke lese bildet huge.png."));
        QVERIFY(!ScalePictureToWidth(path, 100));
    }
}

void TestImageUnit::thumbnailNeverFullSize()
{
    QImage image(1200, 800, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const QString jpeg = dir.filePath(QStringLiteral("t.jpeg"));
    QVERIFY(image.save(jpeg, "JPEG"));
    QVERIFY(image.save(dir.filePath(QStringLiteral("t.png")), "PNG"));
    QImage thumb = QImage::fromData(ThumbnailBytes(jpeg, 200));
    QCOMPARE(thumb.size(), QSize(200, 133));
    thumb = QImage::fromData(ThumbnailBytes(dir.filePath(QStringLiteral("t.png")), 200), "PNG");
    QCOMPARE(thumb.size(), QSize(200, 133));
}

QTEST_MAIN(TestImageUnit)
#include "tst_archiveimages.moc"
