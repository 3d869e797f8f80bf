// The version-4 import of item lines: an order-line file (Windows-1252, æøå, decimal commas)
// through ImportItemLines into an empty items table, against the server reading the same file
// itself (LOAD DATA INFILE, fields enclosed by "'", numbers converted in its SET clause) into
// an empty copy of the table, in the same run; the median of three runs. Then "Importér Alt"
// twice over export files of as many rows each, every step beside the server's LOAD DATA of
// the same file into an empty copy of its table, taking turns; the median of `pairs` pairs,
// the tables emptied before each pair. Starts its own private MariaDB (scripts/dbserver.sh),
// which may read files from one folder only.
//
//   bench_v4import [lines, 0: none] [rows per file for "Importér Alt", 0: none] [pairs]

#include "BenchServer.h"
#include "BenchSupport.h"
#include "admin/Ravlo4Import.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

using Bench::exec;
using Bench::median;

namespace {

// The number of runs for each side in measureItemLines; the median of the three is reported.
const int repeats = 3;

// Answers yes to the import's question and keeps its messages off the screen.
class YesPrompt : public PromptHandler
{
public:
    // Always yes, so the import goes on without waiting for an answer.
    bool askYesNo(const QString &, bool) override { return true; }
    // Messages starting with "Antall dager" are dropped. Every other message goes to stderr, cut
    // to 300 characters, so a failing step still shows its text.
    void showMessage(const QString &text, const QString &, MessageKind) override
    {
        if (!text.startsWith(QStringLiteral("Antall dager")))
            std::fprintf(stderr, "melding: %s\n", qPrintable(text.left(300)));
    }
    bool inputText(const QString &, const QString &, QString &, bool) override { return false; }
    void setCursor(CursorShape) override { }
};

// Wraps each field in single quotes, joins the fields with commas and ends the line with CR LF, as
// the ENCLOSED BY and LINES TERMINATED BY of the LOAD DATA statements expect. A character below
// 256 becomes the one byte of its Latin-1 code, which for æ, ø and å is the same byte as in
// Windows-1252; any other character becomes '?'. Example: {"1","blå"} gives '1','blå' and CR LF,
// with å one byte.
QByteArray csvLine(const QStringList &fields)
{
    const QString line =
            QLatin1Char('\'') + fields.join(QStringLiteral("','")) + QStringLiteral("'\r\n");
    QByteArray bytes;
    for (QChar c : line)
        bytes += c.unicode() < 256 ? char(c.unicode()) : '?';
    return bytes;
}

// A row of count empty strings with the given 1-based positions filled in, so that each row lists
// only the fields it uses. Example: fields(3, {{2, "x"}}) gives "", "x", "".
QStringList fields(int count, const QList<std::pair<int, QString>> &values)
{
    QStringList f;
    for (int i = 0; i < count; ++i)
        f << QString();
    for (const auto &v : values)
        f[v.first - 1] = v.second;
    return f;
}

// An amount with a decimal comma and two decimals. Example: i = 12345 gives 12345 % 5000 = 2345
// and 12345 % 100 = 45, so "2345,45"; i = 7 gives "7,07".
QString money(int i)
{
    return QStringLiteral("%1,%2").arg(i % 5000).arg(i % 100, 2, 10, QLatin1Char('0'));
}

// Writes a header line of count empty fields first, which IGNORE 1 LINES skips on the server's
// side, then rows 1 to rows from row. The whole file is built in memory and written in one call,
// and the result is true only when every byte was written.
bool writeFile(const QString &path, int count, int rows, const std::function<QStringList(int)> &row)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray all = csvLine(fields(count, {}));
    for (int i = 1; i <= rows; ++i)
        all += csvLine(row(i));
    return f.write(all) == all.size();
}

// Field 1, i / 10 + 1, puts ten lines on each order number (i = 10 to 19 on 2). The date takes day
// 1 to 28 and month 1 to 12, so every date exists. Prices, cost and the weight "0,5" carry decimal
// commas.
QStringList itemLine(int i)
{
    return fields(22,
                  {{1, QString::number(i / 10 + 1)},
                   {2, QStringLiteral("V%1").arg(i % 9000)},
                   {3, QStringLiteral("Kabel på trommel, blå/grønn, særskilt nr %1").arg(i)},
                   {4, money(i)},
                   {5, QString::number(i % 7 + 1)},
                   {6, QString::number(i % 3 * 5)},
                   {8, money(i / 2)},
                   {14, QString::number(i % 2)},
                   {16, QStringLiteral("Å")},
                   {19, QStringLiteral("%1.%2.2024").arg(i % 28 + 1).arg(i % 12 + 1)},
                   {20, QStringLiteral("stk")},
                   {22, QStringLiteral("0,5")}});
}

// The server's own reading of an item-line file. The fields go into @f variables or straight into
// columns, and num strips the spaces and turns the decimal comma into a point before SET stores
// the value. link names the one id column that field 1 fills and the other three get 0, so "poid"
// gives orderid=0, poid=@f1, offerid=0, invoiceid=0. The %d.%m.%Y has no digit after %, so arg
// leaves it alone. Worked sum: price 10, discount 5 and itemcount 2 give (10 - 10/100*5) * 2 = 19.
QString loadDataSql(const QString &path, const QString &table = QStringLiteral("items_copy"),
                    const QString &link = QStringLiteral("orderid"))
{
    auto num = [](const char *v) {
        return QStringLiteral("REPLACE(REPLACE(%1,' ',''),',','.')").arg(QLatin1String(v));
    };
    QStringList ids;
    for (const char *c : {"orderid", "poid", "offerid", "invoiceid"})
        ids << QLatin1String(c) +
                        (link == QLatin1String(c) ? QStringLiteral("=@f1") : QStringLiteral("=0"));
    return QStringLiteral(
                   "LOAD DATA INFILE '%1' INTO TABLE %8 CHARACTER SET latin1 FIELDS "
                   "TERMINATED BY ',' ENCLOSED BY '\\'' LINES TERMINATED BY '\\r\\n' IGNORE 1 "
                   "LINES (@f1,productcode,producttext,@f4,@f5,@f6,@f7,@f8,@f9,@f10,@f11,@f12,"
                   "@f13,@f14,@f15,mark,@f17,@f18,@f19,piece,@f21,@f22) SET %9, projectid=0, "
                   "subprojectid=0, assetid=0, "
                   "usertag=0, price=%2, itemcount=%3, discount=%4, cost=%5, itemdelivered=%6, "
                   "weight=%7, date=STR_TO_DATE(@f19,'%d.%m.%Y'), "
                   "sum=(price-price/100*discount)*itemcount, sumcost=cost*itemcount, "
                   "itemremain=itemcount-itemdelivered")
            .arg(path, num("@f4"), num("@f5"), num("@f6"), num("@f8"), num("@f14"), num("@f22"),
                 table, ids.join(QStringLiteral(", ")));
}

// The server's own reading of one export file into an empty copy of its table: the fields
// the import stores, converted in the SET clause. N() a number with a decimal comma, I() a
// whole number (empty 0), D() a date, T() a date with time.
struct Anchor
{
    // The file's name in the folder; measureImportAll also finds the import's step for this file
    // by this name.
    const char *file;
    // The table the import fills; the anchor loads into a copy named with _anchor after it.
    const char *table;
    // The number of fields on a line; anchorSql names them @f1 up to this count.
    int fields;
    // The SET clause with the N, I, D and T shorthands. It is null for the item-line files, which
    // loadDataSql reads instead.
    const char *set;
};

// Shared by the four order-head files. Field 1 gives both id and ordernumber, and the delivery
// address joins fields 16 to 19 with CR LF between lines.
const char *const headSet =
        "id=@f1, ordernumber=@f1, status=@f3, subject=@f4, ordercost=N(@f5), department=@f6, "
        "companyid=I(@f15), deliveryaddress=CONCAT(@f16,'\\r\\n',@f17,'\\r\\n',@f18,' ',@f19), "
        "deliverydate=T(@f20), orderdate=D(@f21), payment=@f23, lockedprice=N(@f37), "
        "pricelocktext=@f38, pricelock=IF(@f39='True',1,0), currency=@f44, "
        "deliverycondition=@f45";

// The files in the order the report prints them; a file's index here is also its index into every
// timing list in measureImportAll. The four item-line files share the items table and so share
// items_anchor. The list is built on the first call and kept.
const QList<Anchor> &anchors()
{
    static const QList<Anchor> list = {
            {"ansatt_.csv", "users", 31,
             "initials=@f1, usertag=I(@f2), realname=@f3, streetaddress=@f4, postalcode=@f5, "
             "city=@f6, homephone=@f7, mobilephone=@f8, title=@f10, activ=IF(@f24='True',1,0), "
             "usergroup=IF(@f24='True',100,149), defaultgroup=IF(@f24='True',100,149), "
             "email=@f31"},
            {"kontakt_.csv", "contact", 10,
             "companyid=NULLIF(@f1,''), realname=@f2, internalphone=@f3, mobilephone=@f4, "
             "telefax=@f5, email=@f6, department=@f7, title=@f8, homephone=@f10"},
            {"lever_.csv", "company", 32,
             "companyname=@f1, streetaddress=@f2, postaladdress=@f3, postalcode=@f4, city=@f5, "
             "phone=@f7, telefax=@f8, id=I(@f10), custno=@f11, "
             "partner=IF(@f12='True' OR @f15='True',1,0), blacklisted=IF(@f13='True',1,0), "
             "tax=IF(@f14='True',1,0), orgnumber=@f16, object_text=@f17, "
             "customer=IF(@f18='True',1,0), vendor=IF(@f19='True',1,0), "
             "equipvendor=IF(@f20='True',1,0), branch=@f21, email=@f27, bankaccount=@f28, "
             "homepage=@f29, companyfolder=@f30, accountnr=I(@f32)"},
            {"kontoer_.csv", "accounts", 11,
             "account=NULLIF(@f1,''), id=@f1, accountname=@f2, sum=N(@f3), budget=N(@f4), "
             "vattype=NULLIF(@f5,''), credit=N(@f6), bankaccountnumber=@f8, mortage=N(@f9), "
             "bankaccount=IF(@f11='True',1,0)"},
            {"utstyr_.csv", "asset", 35,
             "assetnumber=@f1, assetname=@f4, location=@f5, vendor=NULLIF(@f7,''), "
             "installed=D(@f9), runhourdate=D(@f11), runhours=NULLIF(@f12,''), price=N(@f13), "
             "sparepart=@f14, priority=NULLIF(@f15,''), service=IF(@f22='True',1,0), "
             "object_text=@f23, model=@f32, serial=@f33, watt=I(@f35)"},
            {"prosjekt_.csv", "project", 36,
             "projectnumber=@f1, projectname=@f2, projectcompany=I(@f3), object_text=@f5, "
             "projectlocation=CONCAT(@f6,'\\r\\n',@f7,' ',@f8), startdate=D(@f30), "
             "enddate=D(@f31), projectstatus=CASE I(@f36) WHEN 0 THEN 5 WHEN 1 THEN 10 WHEN 2 "
             "THEN 20 ELSE I(@f36) END"},
            {"systemer_.csv", "subproject", 22,
             "systemnumber=@f1, systemname=@f2, startdate=D(@f3), enddate=D(@f4), "
             "object_text=@f15, project=I(@f22)"},
            {"poster_.csv", "entries", 15,
             "entryno=@f1, entrydate=D(@f2), companyid=NULLIF(@f3,''), sum=N(@f5), "
             "to_account=I(@f6), from_account=I(@f7), subassetid=I(@f11), invoiceno=@f13, "
             "entrytext=@f14, vatcode=IF(@f15='25%',0,4)"},
            {"i99_.csv", "po", 59, headSet},
            {"o99_.csv", "orders", 59, headSet},
            {"t99_.csv", "offer", 59, headSet},
            {"f99_.csv", "invoice", 59, headSet},
            {"timer_.csv", "calendar", 25,
             "time_from=STR_TO_DATE(CONCAT(@f2,' ',@f3),'%d.%m.%Y %H:%i'), "
             "time_to=STR_TO_DATE(CONCAT(@f2,' ',@f4),'%d.%m.%Y %H:%i'), subject=@f5, "
             "hours=N(@f7), hours_50=N(@f8), hours_100=N(@f9), orderid=I(@f11), "
             "subassetid=I(@f13), job=I(@f14), object_text=@f15, timetype=I(@f16), "
             "external_company=I(@f19), priority=IF(@f22='Ja',3,5)"},
            {"iv99_.csv", "items", 22, nullptr},
            {"fv99_.csv", "items", 22, nullptr},
            {"tv99_.csv", "items", 22, nullptr},
            {"ov99_.csv", "items", 22, nullptr},
            {"varer_.csv", "product", 40,
             "productcode=@f1, vendorid=@f2, producttext=@f3, vendor=NULLIF(@f5,''), "
             "cost=N(@f7), discount=N(@f8), freight=N(@f9), direct_cost=N(@f10), "
             "instock=N(@f12), piece=@f13, addpercent=IF(@f16='True',N(@f15),0), "
             "addsum=IF(@f16='False',N(@f15),0), minstock=N(@f19), insale=N(@f20), "
             "locationpos=@f21, productgroup=@f22, lastorder=D(@f23), lastsale=D(@f24), "
             "object_text=@f32, ownproduction=IF(@f34='True',1,0), inorder=N(@f38), "
             "internaltext=@f40"},
    };
    return list;
}

// Example: items gives items_anchor. The seven characters of "_anchor" are chopped off again when
// the row counts are compared.
QString anchorTable(const Anchor &a)
{
    return QLatin1String(a.table) + QStringLiteral("_anchor");
}

QString anchorSql(const QString &folder, const Anchor &a)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(a.file);
    // For item-line files the first letter of the name picks the column that field 1 fills: i
    // gives poid, f invoiceid, t offerid, and the rest, here ov99_.csv, orderid.
    if (!a.set) {
        const QChar letter = QLatin1Char(a.file[0]);
        const QString link = letter == QLatin1Char('i') ? QStringLiteral("poid")
                : letter == QLatin1Char('f')            ? QStringLiteral("invoiceid")
                : letter == QLatin1Char('t')            ? QStringLiteral("offerid")
                                                        : QStringLiteral("orderid");
        return loadDataSql(path, anchorTable(a), link);
    }
    QString set = QString::fromLatin1(a.set);
    // The shorthands are expanded by regular expression, with the captured variable put in for \1.
    // Example: N(@f5) becomes IFNULL(NULLIF(REPLACE(REPLACE(@f5,' ',''),',','.'),''),0), so "1
    // 234,50" is stored as 1234.50 and an empty field as 0. I() gives 0 for anything that is not
    // an optionally negative whole number, and D() and T() give NULL for an empty field.
    static const QList<std::pair<QRegularExpression, QString>> macros = {
            {QRegularExpression(QStringLiteral(R"(N\((@f\d+)\))")),
             QStringLiteral("IFNULL(NULLIF(REPLACE(REPLACE(\\1,' ',''),',','.'),''),0)")},
            {QRegularExpression(QStringLiteral(R"(I\((@f\d+)\))")),
             QStringLiteral("IF(\\1 REGEXP '^ *-?[0-9]+$',\\1,0)")},
            {QRegularExpression(QStringLiteral(R"(D\((@f\d+)\))")),
             QStringLiteral("IF(\\1='',NULL,STR_TO_DATE(\\1,'%d.%m.%Y'))")},
            {QRegularExpression(QStringLiteral(R"(T\((@f\d+)\))")),
             QStringLiteral("IF(\\1='',NULL,STR_TO_DATE(\\1,'%d.%m.%Y %H:%i'))")},
    };
    for (const auto &m : macros)
        set.replace(m.first, m.second);
    // Every field gets a variable, used or not, so the column list has as many entries as a line
    // has fields.
    QStringList vars;
    for (int i = 1; i <= a.fields; ++i)
        vars << QStringLiteral("@f%1").arg(i);
    return QStringLiteral("LOAD DATA INFILE '%1' INTO TABLE `%2` CHARACTER SET latin1 FIELDS "
                          "TERMINATED BY ',' ENCLOSED BY '\\'' LINES TERMINATED BY '\\r\\n' "
                          "IGNORE 1 LINES (%3) SET ")
                   .arg(path, anchorTable(a), vars.join(QLatin1Char(','))) +
            set;
}

// The statement with which a step clears what the run before it left, as the import sends it
// (the item lines with the kept sums left to the import, as it leaves them); empty where the
// step finds nothing of its own left, the first item-line step having emptied the table.
QString clearingSql(const Anchor &a)
{
    // Users are kept where they have a user name or are the logged-on user, as in
    // emptyImportedTables. Among the item-line files only iv99_.csv, the first in the list, clears
    // items; the other three get an empty statement and so no time.
    const QLatin1String file(a.file);
    if (file == QLatin1String("ansatt_.csv"))
        return QStringLiteral("DELETE FROM users WHERE (username IS NULL OR username='') AND "
                              "id<>%1")
                .arg(CurrentUserId);
    if (!a.set)
        return file == QLatin1String("iv99_.csv") ? QStringLiteral("DELETE FROM items") : QString();
    return QStringLiteral("DELETE FROM `%1`").arg(QLatin1String(a.table));
}

// The time of that statement on the rows a second run finds, undone afterwards: the part of
// the second run that the first does not have to do.
double timeClearing(const QSqlDatabase &db, const Anchor &a)
{
    const QString sql = clearingSql(a);
    if (sql.isEmpty())
        return 0;
    // The session variable is set only around the timed DELETE and reset to NULL afterwards, so no
    // later statement in the session sees it.
    exec(db, QStringLiteral("SET @bv_itemsums_by_writer=1"));
    // Run inside a transaction and rolled back, so the rows stay in place for the second run this
    // DELETE is timed for.
    exec(db, QStringLiteral("START TRANSACTION"));
    QElapsedTimer t;
    t.start();
    const bool ok = exec(db, sql);
    const double ms = t.nsecsElapsed() / 1e6;
    exec(db, QStringLiteral("ROLLBACK"));
    exec(db, QStringLiteral("SET @bv_itemsums_by_writer=NULL"));
    // -1 marks a DELETE that failed; 0 stands for a step with nothing to clear.
    return ok ? ms : -1;
}

// Writes every file that anchors() lists, each with the same number of rows, into the given
// folder. The && chain stops at the first file that fails.
bool writeExportFiles(const QString &folder, int rows)
{
    auto file = [&](const char *name, int count, const std::function<QStringList(int)> &row) {
        return writeFile(folder + QLatin1Char('/') + QLatin1String(name), count, rows, row);
    };
    // Order heads: field 1 is i, so the heads are numbered 1 to rows, and each points at company i
    // % 1000 + 1.
    auto head = [](int i) {
        return fields(59,
                      {{1, QString::number(i)},
                       {3, QStringLiteral("Ikke startet")},
                       {4, QStringLiteral("Oppdrag %1 på Årstad").arg(i)},
                       {7, QStringLiteral("Kontakt %1").arg(i % 500)},
                       {8, QStringLiteral("HS")},
                       {15, QString::number(i % 1000 + 1)},
                       {20, QStringLiteral("05.03.2024 10:00")},
                       {21, QStringLiteral("01.03.2024")},
                       {26, QStringLiteral("P%1").arg(i % 100)}});
    };
    auto lines = [](int i) {
        QStringList f = itemLine(i);
        f[0] = QString::number(i % 1000 + 1);
        return f;
    };
    return file("ansatt_.csv", 31,
                [](int i) {
                    return fields(31,
                                  {{1, QStringLiteral("A%1").arg(i)},
                                   {3, QStringLiteral("Ansatt Ødegård %1").arg(i)},
                                   {24, QStringLiteral("True")}});
                }) &&
            file("kontakt_.csv", 10,
                 [](int i) {
                     return fields(10,
                                   {{1, QString::number(i % 1000 + 1)},
                                    {2, QStringLiteral("Kontakt %1").arg(i)}});
                 }) &&
            file("lever_.csv", 32,
                 [](int i) {
                     return fields(32,
                                   {{1, QStringLiteral("Firma %1 AS").arg(i)},
                                    {6, QStringLiteral("Person %1").arg(i)},
                                    {10, QString::number(i)},
                                    {18, QStringLiteral("True")}});
                 }) &&
            file("kontoer_.csv", 11,
                 [](int i) {
                     return fields(11,
                                   {{1, QString::number(i + 1000)},
                                    {2, QStringLiteral("Konto %1").arg(i)},
                                    {3, money(i)}});
                 }) &&
            file("utstyr_.csv", 35,
                 [](int i) {
                     return fields(35,
                                   {{1, QStringLiteral("U%1").arg(i)},
                                    {4, QStringLiteral("Varmepumpe %1").arg(i)},
                                    {9, QStringLiteral("01.02.2020")}});
                 }) &&
            file("prosjekt_.csv", 36,
                 [](int i) {
                     return fields(36,
                                   {{1, QStringLiteral("P%1").arg(i)},
                                    {2, QStringLiteral("Prosjekt %1").arg(i)},
                                    {30, QStringLiteral("01.03.2024")},
                                    {33, QStringLiteral("HS")},
                                    {36, QStringLiteral("1")}});
                 }) &&
            file("systemer_.csv", 22,
                 [](int i) {
                     return fields(22,
                                   {{1, QStringLiteral("S%1").arg(i)},
                                    {2, QStringLiteral("System %1").arg(i)},
                                    {22, QString::number(i % 100 + 1)}});
                 }) &&
            file("poster_.csv", 15,
                 [](int i) {
                     return fields(15,
                                   {{1, QString::number(i)},
                                    {2, QStringLiteral("02.01.2024")},
                                    {5, money(i)},
                                    {8, QStringLiteral("P%1").arg(i % 100)},
                                    {15, QStringLiteral("25%")}});
                 }) &&
            file("timer_.csv", 25,
                 [](int i) {
                     return fields(25,
                                   {{2, QStringLiteral("%1.02.2024").arg(i % 28 + 1)},
                                    {3, QStringLiteral("08:00")},
                                    {4, QStringLiteral("15:30")},
                                    {5, QStringLiteral("Arbeid %1").arg(i)},
                                    {6, QStringLiteral("HS")},
                                    {10, QStringLiteral("P%1").arg(i % 100)},
                                    {11, QStringLiteral("S%1").arg(i % 100)}});
                 }) &&
            file("varer_.csv", 40,
                 [](int i) {
                     return fields(40,
                                   {{1, QStringLiteral("V%1").arg(i)},
                                    {3, QStringLiteral("Vare %1 blå").arg(i)},
                                    {7, money(i)},
                                    {15, QStringLiteral("20")},
                                    {16, QStringLiteral("True")}});
                 }) &&
            file("i99_.csv", 59, head) && file("o99_.csv", 59, head) &&
            file("t99_.csv", 59, head) && file("f99_.csv", 59, head) &&
            file("iv99_.csv", 22, lines) && file("ov99_.csv", 22, lines) &&
            file("tv99_.csv", 22, lines) && file("fv99_.csv", 22, lines);
}

// Declared ahead because measure, which comes before its definition, calls it.
int measureItemLines(const QSqlDatabase &db, const QString &folder, TRavlo4Import &imp, int lines);

// The tables "Importér Alt" fills, emptied before each pair so that its first run is a first
// run: made anew, as in a new business, so that the server is not still clearing away the rows
// of the pair before while the run goes on. The rows of database accounts stay, as the import
// leaves them.
bool emptyImportedTables(const QSqlDatabase &db)
{
    // Truncated rather than deleted, so each table is made anew. users is not in the list and is
    // thinned by DELETE instead, so the logged-on user and the accounts with a user name stay.
    for (const char *t :
         {"contact", "company", "accounts", "asset", "project", "subproject", "entries", "po",
          "orders", "offer", "invoice", "calendar", "items", "itemsums", "product"})
        if (!exec(db, QStringLiteral("TRUNCATE TABLE `%1`").arg(QLatin1String(t))))
            return false;
    return exec(db,
                QStringLiteral("DELETE FROM users WHERE (username IS NULL OR username='') AND "
                               "id<>%1")
                        .arg(CurrentUserId));
}

// "Importér Alt" twice beside the server's LOAD DATA of each file, `pairs` times; each step
// is the time from the opening of its file to the opening of the next.
int measureImportAll(const QSqlDatabase &db, const QString &folder, TRavlo4Import &imp,
                     int rowsPerFile, int pairs)
{
    // The files are written first, and the anchor copies are made once, with each table's own
    // layout, before any pair.
    if (!writeExportFiles(folder, rowsPerFile))
        return 1;
    const QList<Anchor> &list = anchors();
    QSet<QString> made;
    for (const Anchor &a : list) {
        // made keeps items_anchor from being created once for each of the four item-line files; a
        // second CREATE of the same table would fail.
        if (made.contains(anchorTable(a)))
            continue;
        made.insert(anchorTable(a));
        if (!exec(db,
                  QStringLiteral("CREATE TABLE `%1` LIKE `%2`")
                          .arg(anchorTable(a), QLatin1String(a.table))))
            return 1;
    }
    const qsizetype n = list.size();
    // One list per anchor, with one entry per pair: the anchor load, the first run, the second
    // run, and the clearing DELETE timed before the second run.
    QList<QList<double>> anchorMs(n), firstMs(n), secondMs(n), clearMs(n);
    // Statements sent per step in the first run of the first pair.
    QList<qint64> statements(n, -1);
    QStringList failed;
    QList<std::pair<QString, double>> steps;
    QList<qint64> questions;
    QElapsedTimer t;
    // Called by the import as its status changes. A new entry is made only when the current file
    // name differs from the last one, and it holds the file's start in ms since t.start and the
    // session's Questions counter at that moment. The lambda holds steps, questions and t by
    // reference.
    imp.statusChanged = [&] {
        const QString name = QFileInfo(imp.currentFileName()).fileName();
        if (!name.isEmpty() && (steps.isEmpty() || steps.last().first != name)) {
            steps.append({name, t.nsecsElapsed() / 1e6});
            questions << Bench::sessionCounter(db, "Questions");
        }
    };
    // Each pair empties the imported tables and then runs the import twice: the first run on empty
    // tables, the second on what the first left, after the clearing DELETEs have been timed on
    // those rows.
    for (int pair = 0; pair < pairs; ++pair) {
        if (!emptyImportedTables(db))
            return 1;
        for (int run = 0; run < 2; ++run) {
            if (run == 1)
                for (qsizetype i = 0; i < n; ++i)
                    clearMs[i] << timeClearing(db, list[i]);
            steps.clear();
            questions.clear();
            t.start();
            const bool ok = imp.runImportAll();
            const double total = t.nsecsElapsed() / 1e6;
            const qint64 lastQuestions = Bench::sessionCounter(db, "Questions");
            if (!ok)
                failed << QStringLiteral("par %1 kjøring %2").arg(pair + 1).arg(run + 1);
            for (qsizetype i = 0; i < n; ++i) {
                // The step whose name matches this file; a file the import never reported is
                // skipped for this run.
                const qsizetype at = [&] {
                    for (qsizetype j = 0; j < steps.size(); ++j)
                        if (steps[j].first == QLatin1String(list[i].file))
                            return j;
                    return qsizetype(-1);
                }();
                if (at < 0)
                    continue;
                // A step lasts until the next file opens, and the last step lasts until the run
                // ends. Example: steps opening at 0, 120 and 300 ms with a total of 450 ms give
                // 120, 180 and 150 ms.
                const double end = at + 1 < steps.size() ? steps[at + 1].second : total;
                (run == 0 ? firstMs : secondMs)[i] << end - steps[at].second;
                // Statements are counted only on the first run of the first pair: the Questions
                // difference to the next step's reading, or to the reading after the run, less
                // one. Example: 100 at this step and 1101 at the next give 1000; over 1000 rows
                // that prints 1.00 per row.
                if (pair == 0 && run == 0)
                    statements[i] =
                            (at + 1 < questions.size() ? questions[at + 1] : lastQuestions) -
                            questions[at] - 1;
            }
        }
        // Each anchor is loaded after both import runs into its own emptied copy. items_anchor is
        // truncated before each item-line file, so it ends with the rows of the last one loaded.
        for (qsizetype i = 0; i < n; ++i) {
            if (!exec(db, QStringLiteral("TRUNCATE TABLE `%1`").arg(anchorTable(list[i]))))
                return 1;
            QElapsedTimer a;
            a.start();
            if (!exec(db, anchorSql(folder, list[i])))
                return 1;
            anchorMs[i] << a.nsecsElapsed() / 1e6;
        }
    }
    // Dropped before steps, questions and t, which the callback holds by reference, go out of
    // scope.
    imp.statusChanged = nullptr;
    std::printf("\n\"Importér Alt\", %d rader per fil (%lld filer), median av %d par; "
                "anker: LOAD DATA INFILE av samme fil i tom kopi av tabellen\n",
                rowsPerFile, qlonglong(n), pairs);
    std::printf("2. kjøring må først slette det 1. la inn; \"slett ms\" er den samme "
                "DELETE alene (angret etterpå)\n");
    std::printf("%-14s %9s %9s %9s %9s %7s %7s %7s %11s %9s\n", "fil", "anker ms", "1. ms", "2. ms",
                "slett ms", "1./ank", "2./ank", "2./1.", "(2.-sl)/1.", "setn/rad");
    double sums[4] = {0, 0, 0, 0};
    for (qsizetype i = 0; i < n; ++i) {
        const double a = median(anchorMs[i]), f = median(firstMs[i]), s = median(secondMs[i]),
                     c = median(clearMs[i]);
        sums[0] += a;
        sums[1] += f;
        sums[2] += s;
        sums[3] += c;
        // A ratio prints as 0 when its divisor's median is 0. setn/rad is statements per row, and
        // -1 where no count was taken.
        std::printf("%-14s %9.1f %9.1f %9.1f %9.1f %7.2f %7.2f %7.2f %11.2f %9.2f\n", list[i].file,
                    a, f, s, c, a > 0 ? f / a : 0, a > 0 ? s / a : 0, f > 0 ? s / f : 0,
                    f > 0 ? (s - c) / f : 0,
                    statements[i] < 0 ? -1.0 : double(statements[i]) / rowsPerFile);
    }
    std::printf("%-14s %9.1f %9.1f %9.1f %9.1f   (mål: hvert trinn <= 10x ankeret, 2. <= 1.)\n",
                "I alt", sums[0], sums[1], sums[2], sums[3]);
    // The same rows on both sides, or the figures compare nothing.
    for (const QString &table : std::as_const(made)) {
        QSqlQuery q(db);
        // chopped(7) takes "_anchor" off to get the imported table's name. items is left out
        // because items_anchor holds only the lines of the last item-line file loaded. A note is
        // printed only when the imported table has fewer rows than its anchor.
        const QString source = table.chopped(7);
        if (q.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM `%1`), (SELECT COUNT(*) FROM `%2`)")
                           .arg(source, table)) &&
            q.next() && q.value(0).toLongLong() < q.value(1).toLongLong() &&
            source != QLatin1String("items"))
            std::printf("merk: %s har %lld rader, ankeret %lld\n", qPrintable(source),
                        q.value(0).toLongLong(), q.value(1).toLongLong());
    }
    // Any failed run makes the result 1, but only after the whole table has been printed.
    if (!failed.isEmpty()) {
        std::printf("FEILET: %s\n", qPrintable(failed.join(QStringLiteral(", "))));
        return 1;
    }
    return 0;
}

// The logon globals are set before the module and the importer are made. The yes-prompt stays
// installed through both measurements and is removed, together with DatabaseModule, before the
// prompt and the module go out of scope. Each part returns 0 or 1, so the bitwise or is 1 when
// either part failed.
int measure(const QSqlDatabase &db, const QString &folder, int lines, int rowsPerFile, int pairs)
{
    ResetDataUnitState();
    CurrentUserId = 1;
    CurrentGroupId = 147;
    UserInitials = QStringLiteral("HS");
    IsAdministrator = true;
    ConnectionState = 1;
    YesPrompt prompt;
    Prompt::install(&prompt);
    TDatabaseModule module(db);
    DatabaseModule = &module;
    TRavlo4Import imp(&module);
    imp.importFolder = folder;
    imp.quick = true;
    // A count of 0 skips that part and counts as success.
    const int code = lines > 0 ? measureItemLines(db, folder, imp, lines) : 0;
    const int allCode = rowsPerFile > 0 ? measureImportAll(db, folder, imp, rowsPerFile, pairs) : 0;
    Prompt::install(nullptr);
    DatabaseModule = nullptr;
    return code | allCode;
}

// Writes ov99_.csv with the given number of lines; when both parts run, writeExportFiles later
// overwrites this file with its own rows.
int measureItemLines(const QSqlDatabase &db, const QString &folder, TRavlo4Import &imp, int lines)
{
    const QString path = folder + QStringLiteral("/ov99_.csv");
    if (!writeFile(path, 22, lines, itemLine) ||
        !exec(db, QStringLiteral("CREATE TABLE items_copy LIKE items")))
        return 1;
    // prepare, which empties the table, runs outside the timer. The first failure of either step
    // returns -1 at once; otherwise the result is the median of the repeated times.
    auto timed = [](const std::function<bool()> &prepare, const std::function<bool()> &run) {
        QList<double> ms;
        for (int i = 0; i < repeats; ++i) {
            if (!prepare())
                return -1.0;
            QElapsedTimer t;
            t.start();
            if (!run())
                return -1.0;
            ms << t.nsecsElapsed() / 1e6;
        }
        return median(ms);
    };
    // LOAD DATA is timed first, into items_copy, and then the import, into items; each table is
    // emptied before each of its own runs.
    const double load = timed([&] { return exec(db, QStringLiteral("DELETE FROM items_copy")); },
                              [&] { return exec(db, loadDataSql(path)); });
    const double import = timed([&] { return exec(db, QStringLiteral("DELETE FROM items")); },
                                [&] { return bool(imp.ImportItemLines(QLatin1Char('o'), false)); });
    // The row counts and rounded line sums of both tables, so the printout shows whether both
    // sides stored the same lines.
    QSqlQuery check(db);
    check.exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM items), (SELECT COUNT(*) FROM "
                              "items_copy), (SELECT ROUND(SUM(sum),2) FROM items), "
                              "(SELECT ROUND(SUM(sum),2) FROM items_copy)"));
    check.next();
    std::printf("%d varelinjer (ov99_.csv, Windows-1252); median av %d kjøringer\n", lines,
                repeats);
    std::printf("%-52s %9s\n", "", "ms");
    std::printf("%-52s %9.1f  %d rader\n", "LOAD DATA INFILE i tom kopi av items", load,
                check.value(1).toInt());
    std::printf("%-52s %9.1f  %d rader\n", "ImportItemLines i tom items", import,
                check.value(0).toInt());
    std::printf("%-52s %9.2f  (mål <= 3)\n", "Forhold import / LOAD DATA",
                load > 0 ? import / load : 0);
    std::printf("%-52s %s / %s\n", "Sum av linjene (import / LOAD DATA)",
                qPrintable(check.value(2).toString()), qPrintable(check.value(3).toString()));
    // Fails when either side failed or when the import did not store exactly as many lines as were
    // written.
    return load < 0 || import < 0 || check.value(0).toInt() != lines ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    Bench::preferOffscreen();
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The defaults are 100000 lines, 10000 rows per file and 5 pairs. A count of 0 skips that
    // part, and pairs is at least 1.
    const int lines = args.size() > 1 ? args[1].toInt() : 100000;
    const int rowsPerFile = args.size() > 2 ? args[2].toInt() : 10000;
    const int pairs = args.size() > 3 ? qMax(1, args[3].toInt()) : 5;

    QTemporaryDir home;
    Bench::useSettingsHome(home.path());

    Bench::Server server;
    // Set before the server is handed to runOnFilledBusiness, since the LOAD DATA anchors read the
    // files that measure writes into server.fileFolder(). The fill step returns true and adds no
    // rows.
    server.allowServerFiles();
    return Bench::runOnFilledBusiness(
            server, [](QSqlDatabase &) { return true; },
            [&](QSqlDatabase &db, double) {
                return measure(db, server.fileFolder(), lines, rowsPerFile, pairs);
            });
}
