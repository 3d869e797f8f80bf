/*
 * Sends a recorded print to a receipt printer as raw bytes. rasterPages renders each page, crops
 * it below its lowest dark dot and reduces it to a one-bit image WidthDots wide. escPosStream
 * packs those images into "GS v 0" bands with a cut sequence between pages, and decodeEscPos reads
 * such a stream back into images. The bytes go either straight to a character device through
 * writeToDevice or through lp to a raw queue. printerChoices lists the queue names followed by
 * /dev/usb devices, and isDeviceName tells the two apart by a leading slash.
 */
#include "printing/ReceiptPrinter.h"

#include "core/FileErrors.h"
#include "printing/PrintCanvas.h"
#include "printing/PrintEngine.h"

#include <QDir>
#include <QProcess>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ReceiptPrinter {

namespace {

// Rows per "GS v 0" band: small enough for the input buffer of the cheapest printers.
constexpr int BandRows = 128;
// Each raster row packs eight dots into a byte.
constexpr int RowBytes = WidthDots / 8;

bool isDark(QRgb pixel)
{
    // A grey of exactly 128 or lighter prints as white.
    return qGray(pixel) < 128;
}

QString notAPrinter(const QString &name)
{
    return QStringLiteral("Kvitteringsskriveren ") + name +
            QStringLiteral(" er ikke en skriverenhet.");
}

} // namespace

QStringList printerChoices()
{
    QStringList names = PrintEngine::printerNames();
    const QDir usb(QStringLiteral("/dev/usb"));
    for (const QString &device :
         usb.entryList({QStringLiteral("lp*")}, QDir::System | QDir::Files, QDir::Name))
        names << usb.filePath(device);
    return names;
}

bool isDeviceName(const QString &name)
{
    return name.startsWith(QLatin1Char('/'));
}

QList<QImage> rasterPages(const PrintRecording &recording)
{
    QList<QImage> result;
    for (const QImage &page : PrintEngine::renderPages(recording)) {
        const QImage rgb = page.convertToFormat(QImage::Format_RGB32);
        const int width = std::min(WidthDots, rgb.width());
        int lowest = -1;
        // The scan runs up from the bottom and stops at the first row with a dark dot within the
        // printable width.
        for (int y = rgb.height() - 1; y >= 0 && lowest < 0; --y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (isDark(line[x])) {
                    lowest = y;
                    break;
                }
            }
        }
        // A blank page stays in the list as a null image, so it adds no bands but still takes its
        // place for the cut.
        if (lowest < 0) {
            result << QImage();
            continue;
        }
        // Cropping at the lowest dark row keeps trailing white from feeding paper, and index 0 is
        // white, so fill(0) clears the image.
        QImage mono(WidthDots, lowest + 1, QImage::Format_Mono);
        mono.setColor(0, qRgb(255, 255, 255));
        mono.setColor(1, qRgb(0, 0, 0));
        mono.fill(0);
        for (int y = 0; y <= lowest; ++y) {
            const auto *line = reinterpret_cast<const QRgb *>(rgb.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (isDark(line[x]))
                    mono.setPixel(x, y, 1);
            }
        }
        result << mono;
    }
    return result;
}

QByteArray escPosStream(const QList<QImage> &pages, bool formFeed)
{
    static const QByteArray cut("\x1d\x56\x42\x00", 4);
    QByteArray out("\x1b\x40", 2);
    for (int p = 0; p < pages.size(); ++p) {
        const QImage &page = pages.at(p);
        for (int top = 0; top < page.height(); top += BandRows) {
            // Tall pages are split into bands: for example, 300 rows give bands of 128, 128 and 44
            // rows.
            const int rows = std::min(BandRows, page.height() - top);
            out.append("\x1d\x76\x30\x00", 4);
            // Byte width and row count are each written low byte first, then high byte.
            out.append(char(RowBytes & 0xff)).append(char(RowBytes >> 8));
            out.append(char(rows & 0xff)).append(char(rows >> 8));
            for (int y = top; y < top + rows; ++y) {
                QByteArray row(RowBytes, '\0');
                for (int x = 0; x < std::min(WidthDots, page.width()); ++x) {
                    // A bit is set only where the pixel's index maps to black, with dot x landing
                    // MSB-first in byte x/8: x = 10 sets mask 0x20 in byte 1.
                    if (page.pixelIndex(x, y) == 1 && page.color(1) == qRgb(0, 0, 0))
                        row[x / 8] = char(uchar(row.at(x / 8)) | (0x80 >> (x % 8)));
                }
                out.append(row);
            }
        }
        // Without formFeed, only the last page is followed by a cut, and an empty list still gets
        // one cut.
        if (formFeed || p == pages.size() - 1)
            out.append(cut);
    }
    if (pages.isEmpty())
        out.append(cut);
    return out;
}

QList<QImage> decodeEscPos(const QByteArray &stream)
{
    QList<QImage> pages;
    QList<QByteArray> rows; // of the page being read
    int rowBytes = 0;
    auto finishPage = [&]() {
        const int width = rowBytes * 8;
        QImage page(width, int(rows.size()), QImage::Format_Mono);
        page.setColor(0, qRgb(255, 255, 255));
        page.setColor(1, qRgb(0, 0, 0));
        page.fill(0);
        for (int y = 0; y < rows.size(); ++y) {
            for (int x = 0; x < width; ++x) {
                if (uchar(rows.at(y).at(x / 8)) & (0x80 >> (x % 8)))
                    page.setPixel(x, y, 1);
            }
        }
        pages << page;
        rows.clear();
    };
    int i = 0;
    const int n = int(stream.size());
    while (i < n) {
        // A band header is read only when all eight of its bytes are present, and rows are read
        // only while a whole row remains.
        if (stream.mid(i, 4) == QByteArray("\x1d\x76\x30\x00", 4) && i + 8 <= n) {
            const int x = uchar(stream.at(i + 4)) | (uchar(stream.at(i + 5)) << 8);
            const int y = uchar(stream.at(i + 6)) | (uchar(stream.at(i + 7)) << 8);
            i += 8;
            rowBytes = x;
            for (int r = 0; r < y && i + x <= n; ++r, i += x)
                rows << stream.mid(i, x);
        } else if (stream.mid(i, 3) == QByteArray("\x1d\x56\x42", 3)) {
            // The cut is skipped as four bytes, and a cut with no rows before it still yields a
            // page of height 0, its width taken from the last band read.
            i += 4;
            finishPage();
        } else {
            ++i;
        }
    }
    // Rows left after the last cut make one more page.
    if (!rows.isEmpty())
        finishPage();
    return pages;
}

Result writeToDevice(const QString &device, const QByteArray &bytes)
{
    const QByteArray path = device.toLocal8Bit();
    struct stat st;
    // Server-kept settings can name any path: only a printer's device is ever written.
    if (::stat(path.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return Result::failure(notAPrinter(device));
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A refused open gets its own message, naming the «lp» group.
        if (error == EACCES || error == EPERM)
            return Result::failure(QStringLiteral("Du har ikke lov til å skrive til ") + device +
                                   QStringLiteral(". Brukeren må være med i gruppen «lp»."));
        return Result::failure(QStringLiteral("Kan ikke åpne ") + device + QStringLiteral(": ") +
                               ErrnoErrorWords(error, device));
    }
    qsizetype written = 0;
    // write may take fewer bytes than asked, so the loop continues from where it stopped and
    // retries on EINTR.
    while (written < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            ::close(fd);
            return Result::failure(QStringLiteral("Kan ikke skrive til ") + device +
                                   QStringLiteral(": ") + ErrnoErrorWords(error, device));
        }
        written += w;
    }
    // A failing close is reported as a write failure, because the written data may not have
    // reached the device.
    if (::close(fd) != 0)
        return Result::failure(QStringLiteral("Kan ikke skrive til ") + device);
    return Result::success();
}

Result sendToRawQueue(const QString &queue, const QByteArray &bytes)
{
    QProcess lp;
    // The raw option passes the bytes to the queue unchanged.
    lp.start(QStringLiteral("lp"),
             {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")});
    if (!lp.waitForStarted(10000))
        return Result::failure(
                QStringLiteral("Programmet lp finnes ikke (pakken cups-client må installeres)."),
                lp.errorString());
    lp.write(bytes);
    lp.closeWriteChannel();
    // lp gets a minute to finish and is then killed.
    if (!lp.waitForFinished(60000)) {
        lp.kill();
        lp.waitForFinished(1000);
        return Result::failure(QStringLiteral("lp svarte ikke."));
    }
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        // lp's error output, when it has any, is appended to the message.
        const QString said = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        return Result::failure(
                QStringLiteral("lp meldte en feil") +
                (said.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + said));
    }
    return Result::success();
}

} // namespace ReceiptPrinter
