// The order prints on a large business, drawn on A4 paper at 600 dpi into the engine's
// recording (no printer): an order of 1 000 lines with their detail lines, against a plain
// query reading those lines with their products; and the order list with totals of every
// order, against a plain query reading the order rows. Each figure is the median of three
// runs; the recording's size is what the drawing keeps in memory.
// The order print also stands beside a plain QPainter program drawing the texts, lines and
// boxes the print drew, in the same fonts and at the same places: into Qt's own recording
// (QPicture) beside the engine's recording, and into a PDF file beside the engine's PDF
// export. Those figures are five pairs, print and plain program one after the other, with the
// median of each and of the pairs' ratios.
// Starts a private MariaDB (scripts/dbserver.sh) unless BV_BENCH_DB_SOCKET names one.
//
//   bench_orderprint [orders] [lines]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "PaperRun.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "printing/PrintUnit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QPicture>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

using Bench::exec;

namespace {

const int repeats = 3;
const int pairs = 5;

bool fill(const QSqlDatabase &db, int orders, int lines)
{
    return exec(db,
                QStringLiteral("INSERT INTO company (id, companyname, streetaddress, postalcode, "
                               "city, country) SELECT seq, CONCAT('Kunde ', seq, ' AS'), "
                               "CONCAT('Gate ', seq), '5003', 'Bergen', 578 FROM seq_1_to_500")) &&
            exec(db,
                 QStringLiteral("INSERT INTO product (productcode, producttext, internaltext, "
                                "standard, piece, price, cost) SELECT CONCAT('P', seq), "
                                "CONCAT('Vare nummer ', seq), CONCAT('Intern tekst for vare ', "
                                "seq), IF(seq % 3 = 0, 'NEK 400', NULL), 'STK', seq % 90 + 10, "
                                "seq % 60 + 5 FROM seq_1_to_2000")) &&
            exec(db,
                 QStringLiteral("INSERT INTO orders (id, ordernumber, status, orderdate, "
                                "startdate, deliverydate, companyid, subject, persons, "
                                "ordertotal, ordercost, object_tag, pricelock) SELECT seq, 10000 "
                                "+ seq, 'Pågående', '2020-01-01' + INTERVAL (seq % 2400) DAY, "
                                "'2020-01-05' + INTERVAL (seq % 2400) DAY, '2020-02-01' + "
                                "INTERVAL (seq % 2400) DAY, seq % 500 + 1, CONCAT('Elektrisk "
                                "anlegg nr. ', seq), 'HS, IL', seq * 3.5, seq * 1.25, 0, 0 FROM "
                                "seq_1_to_%1")
                         .arg(orders)) &&
            exec(db,
                 QStringLiteral("INSERT INTO items (orderid, offerid, poid, invoiceid, mark, "
                                "productcode, producttext, piece, itemcount, itemremain, price, "
                                "cost, sum, sumcost, VATcode, weight, from_pos, serial) SELECT "
                                "1, 0, 0, 0, CONCAT('Avsnitt ', seq DIV 50), CONCAT('P', seq % "
                                "2000 + 1), CONCAT('Vare nummer ', seq % 2000 + 1), 'STK', seq "
                                "% 7 + 1, seq % 7 + 1, seq % 90 + 10, seq % 60 + 5, (seq % 7 + "
                                "1) * (seq % 90 + 10), (seq % 7 + 1) * (seq % 60 + 5), 1, 0.5, "
                                "CONCAT('M-', seq), IF(seq % 10 = 0, CONCAT('SN', seq), NULL) "
                                "FROM seq_1_to_%1")
                         .arg(lines));
}

double figure(const char *name, const std::function<QString()> &step)
{
    return Bench::figure(name, 58, repeats, step);
}

// Every value of every row, as a plain forward-only query reads them.
int rawRead(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        return -1;
    int rows = 0;
    const int columns = q.record().count();
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            q.value(c);
        ++rows;
    }
    return rows;
}

// What the recording keeps: its operations, their texts, and what polylines, pictures and
// barcodes carry; data shared between operations (a font's name) counts once.
qint64 recordingBytes(const PrintRecording &rec)
{
    qint64 bytes = 0;
    QSet<const void *> seen;
    const auto once = [&seen](const void *data) {
        if (seen.contains(data))
            return false;
        seen.insert(data);
        return true;
    };
    for (const PrintPage &page : rec.pages) {
        bytes += qint64(page.ops.capacity()) * qint64(sizeof(PrintOp));
        for (const PrintOp &op : page.ops) {
            if (once(op.text.constData()))
                bytes += op.text.capacity() * 2;
            if (once(op.font.name.constData()))
                bytes += op.font.name.capacity() * 2;
            if (op.shapes && once(op.shapes.get()))
                bytes += qint64(sizeof(PrintOpShapes)) + op.shapes->points.size() * 8 +
                        op.shapes->image.sizeInBytes() +
                        op.shapes->barcode.bars.size() * qint64(sizeof(QRectF));
        }
    }
    return bytes;
}

PrintRecording paper(TPrintLayoutProc layout)
{
    return Bench::paperRun(layout);
}

QString describe(const PrintRecording &rec)
{
    int ops = 0;
    for (const PrintPage &page : rec.pages)
        ops += page.ops.size();
    return QStringLiteral("%1 sider, %2 tegneoperasjoner, opptak %3 MB")
            .arg(rec.pages.size())
            .arg(ops)
            .arg(recordingBytes(rec) / 1048576.0, 0, 'f', 1);
}

// What a plain QPainter program is given to draw: the print's texts with their fonts and
// places, its lines and its boxes, page by page.
struct PlainOp
{
    PrintOpKind kind = PrintOpKind::Text;
    int font = -1; // index into PlainPrint::fonts
    QColor colour;
    QRect rect;
    QLine line;
    QString text;
};

struct PlainPrint
{
    QList<QFont> fonts;
    QList<QList<PlainOp>> pages;
};

PlainPrint plainFrom(const PrintRecording &rec)
{
    PlainPrint plain;
    QHash<QString, int> fontIndex;
    for (const PrintPage &page : rec.pages) {
        QList<PlainOp> ops;
        for (const PrintOp &op : page.ops) {
            PlainOp p;
            p.kind = op.kind;
            p.rect = op.rect;
            if (op.kind == PrintOpKind::Text) {
                const QFont f = PrintQFont(op.font, op.pixelSize);
                const QString key = f.toString();
                if (!fontIndex.contains(key)) {
                    fontIndex.insert(key, plain.fonts.size());
                    plain.fonts << f;
                }
                p.font = fontIndex.value(key);
                p.colour = op.font.color;
                p.rect.translate(0, op.ascent); // drawn on its base line
                p.text = op.text;
            } else if (op.kind == PrintOpKind::Line) {
                p.colour = op.penColor;
                p.line = QLine(op.from, op.to);
            } else if (op.kind == PrintOpKind::Rectangle) {
                p.colour = op.penColor;
            } else {
                continue; // the order print draws no other kind
            }
            ops << p;
        }
        plain.pages << ops;
    }
    return plain;
}

// The plain program: a font or pen set when it changes, each text drawn at its place.
void paintPlain(QPainter &painter, const PlainPrint &plain, const QList<PlainOp> &ops)
{
    int font = -1;
    QColor pen;
    painter.setBrush(Qt::NoBrush);
    for (const PlainOp &op : ops) {
        if (op.colour != pen) {
            pen = op.colour;
            painter.setPen(pen);
        }
        switch (op.kind) {
        case PrintOpKind::Text:
            if (op.font != font) {
                font = op.font;
                painter.setFont(plain.fonts.at(font));
            }
            painter.drawText(op.rect.topLeft(), op.text);
            break;
        case PrintOpKind::Line:
            painter.drawLine(op.line);
            break;
        default:
            painter.drawRect(op.rect);
            break;
        }
    }
}

int plainToPicture(const PlainPrint &plain)
{
    QList<QPicture> pictures;
    for (const QList<PlainOp> &ops : plain.pages) {
        QPicture picture;
        QPainter painter(&picture);
        paintPlain(painter, plain, ops);
        painter.end();
        pictures << picture;
    }
    return int(pictures.size());
}

// The page as the engine's PDF export sets it up.
void setUpPdf(QPdfWriter &writer)
{
    writer.setResolution(600);
    writer.setPageLayout(
            QPageLayout(QPageSize(QSizeF(PaperWidthMM, PaperHeightMM), QPageSize::Millimeter),
                        QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    writer.setTitle(PrintTitle);
    writer.setCreator(QStringLiteral("Brevandolin 6"));
}

qint64 plainToPdf(const PlainPrint &plain, const QString &fileName)
{
    {
        QPdfWriter writer(fileName);
        setUpPdf(writer);
        QPainter painter(&writer);
        for (int i = 0; i < plain.pages.size(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPlain(painter, plain, plain.pages.at(i));
        }
    }
    return QFileInfo(fileName).size();
}

QString kilobytes(qint64 bytes)
{
    return QStringLiteral("%1 kB").arg(bytes / 1024);
}

// The print and its plain program one after the other, `pairs` times: the median of each and
// of the pairs' ratios.
void pairFigures(const char *name, const char *anchorName, const std::function<QString()> &print,
                 const std::function<QString()> &plain, double goal)
{
    QList<double> printMs, plainMs, ratios;
    QString printNote, plainNote;
    for (int i = 0; i < pairs; ++i) {
        QElapsedTimer t;
        t.start();
        printNote = print();
        printMs << t.nsecsElapsed() / 1e6;
        t.restart();
        plainNote = plain();
        plainMs << t.nsecsElapsed() / 1e6;
        ratios << printMs.last() / plainMs.last();
    }
    std::printf("%-58s %9.1f  %s\n", name, Bench::median(printMs), qPrintable(printNote));
    std::printf("%-58s %9.1f  %s\n", anchorName, Bench::median(plainMs), qPrintable(plainNote));
    std::printf("%-58s %9.2f  (mål ≤ %.1f)\n", "  forhold (median av parene)",
                Bench::median(ratios), goal);
}

int measure(const QSqlDatabase &db, int lines)
{
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    TDatabaseModule module(db);
    DatabaseModule = &module;
    for (const TDatabaseModule::LookupStep &step : module.LogonLookupSteps())
        step.query->open();
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);

    const double rawLines = figure("Rå lesing: ordrelinjene med varene", [&db] {
        return QStringLiteral("%1 rader")
                .arg(rawRead(
                        db,
                        QStringLiteral("SELECT i.*, p.internaltext, p.standard FROM items i LEFT "
                                       "JOIN product p ON p.productcode=i.productcode WHERE "
                                       "i.orderid=1")));
    });
    Dataset *orders = module.OrderTable;
    orders->setFilterSql(QStringLiteral("id=1"));
    module.TableOpen(orders, false, false);
    ProductPrintDetails = true;
    UseVendorProductCode = true;
    ItemPrintWeightLine = true;
    PrintTotalLine = true;
    PrintRecording rec;
    const double order = figure("Ordreutskrift med detaljlinjer", [&rec] {
        rec = paper(PrintOrder);
        return describe(rec);
    });
    std::printf("%-58s %9.2f  (mål ≤ 2)\n", "  forhold til rå lesing", order / rawLines);

    std::printf("\n%d par, utskrift og et rent QPainter-program etter hverandre:\n", pairs);
    const PlainPrint plain = plainFrom(rec);
    pairFigures(
            "Ordreutskrift med detaljlinjer, til opptaket",
            "  rent QPainter-program: samme tekster til QPicture",
            [&rec] {
                rec = paper(PrintOrder);
                return describe(rec);
            },
            [&plain] { return QStringLiteral("%1 sider").arg(plainToPicture(plain)); }, 1.5);
    QTemporaryDir pdfDir;
    const QString printPdf = pdfDir.filePath(QStringLiteral("ordre.pdf"));
    const QString plainPdf = pdfDir.filePath(QStringLiteral("rent.pdf"));
    pairFigures(
            "Ordreutskrift med detaljlinjer, til PDF",
            "  rent QPainter-program: samme tekster til PDF",
            [&printPdf] {
                PrintLayoutProc = PrintOrder;
                const Result r = PrintEngine::printToPdf(printPdf);
                return r ? kilobytes(QFileInfo(printPdf).size()) : r.message();
            },
            [&plain, &plainPdf] { return kilobytes(plainToPdf(plain, plainPdf)); }, 1.5);
    std::printf("\n");
    figure("  derav: summene regnet om (linjene lest og stemplet)", [] {
        DatabaseModule->RecalcOrderTotals();
        return QStringLiteral("%1 linjer").arg(DatabaseModule->ItemsQuery->recordCount());
    });
    Q_UNUSED(lines)

    const double rawOrders = figure("Rå lesing: alle ordrerader", [&db] {
        return QStringLiteral("%1 rader").arg(rawRead(db, QStringLiteral("SELECT * FROM orders")));
    });
    orders->close();
    orders->setFilterSql(QString());
    module.TableOpen(orders, false, false);
    PrintOrderTotal = true;
    const double list = figure("Ordreliste med ordretotal", [&rec] {
        DatabaseModule->OrderTable->refresh();
        rec = paper(PrintOrderList);
        return describe(rec);
    });
    std::printf("%-58s %9.2f  (mål ≤ 2.5)\n", "  forhold til rå lesing", list / rawOrders);
    rec = PrintRecording();
    DatabaseModule = nullptr;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int orders = args.size() > 1 ? args[1].toInt() : 50000;
    const int lines = args.size() > 2 ? args[2].toInt() : 1000;

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    return Bench::runOnFilledBusiness(
            [&](QSqlDatabase &db) { return fill(db, orders, lines); },
            [&](QSqlDatabase &db, double fillSeconds) {
                std::printf("%d ordrer, ordre 1 med %d linjer, fylt på %.1f s; median av %d "
                            "kjøringer\n\n",
                            orders, lines, fillSeconds, repeats);
                std::printf("%-58s %9s\n", "", "ms");
                return measure(db, lines);
            });
}
