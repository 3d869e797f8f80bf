#pragma once

// Suppliers' price lists and discount lists: plain text files with fixed columns, cut by
// 1-based positions and character counts, applied to the product table of the current stock
// location.

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>

class TDatabaseModule;

// A field's place in a line: pos counts from 1 (0: the field is absent), len characters.
struct ImportField
{
    int pos = 0;
    int len = 0;
};

// The texts typed into a field's "Pos." and "Lengd" boxes.
struct ImportFieldText
{
    QString label; // the field's name without ":" ("Varenummer")
    QString pos;
    QString len;
    int maxLen = 0; // the longest value its column holds
};

// Checks the texts and gives the field: whole numbers, not negative, the length no longer
// than maxLen; otherwise the message the window shows.
Result ParseImportField(const ImportFieldText &text, ImportField *field);
// The longest text a column of the table holds (characters), 30 for a number column.
int ImportColumnLength(const QSqlDatabase &db, const QString &table, const QString &column);

struct PriceListOptions
{
    int mode = 0; // 0 update prices, 1 update and add new, 2 insert all
    bool updateText = false;
    bool updateGroup = false;
    bool textConvert = false;
    bool onlyPrice = false;
    bool useVendor = false;
    int vendorId = 0;
    ImportField code {5, 10};
    ImportField text {19, 52};
    ImportField price {74, 9};
    ImportField discount {0, 0};
    ImportField unit {71, 3};
    ImportField group {83, 7};
};

// One line's fields as they go into the statement (texts unquoted, numbers cleaned).
struct PriceListLine
{
    QString code;
    QString text;
    QString price;
    QString unit;
    QString group;
    QString discount;
    bool hasDiscount = false;
    int lineNumber = 0; // in the file, 1-based
    // Why the line is refused, empty when it can be read: a NUL character, or a price or
    // discount that is no number (a text running over into its columns) or does not fit.
    QString problem;
};

// The line without its outer blanks, its DOS letters repaired when asked, "'" made "´", and
// the fields cut; the preview and the import both cut this way.
PriceListLine CutPriceListLine(const QString &line, const PriceListOptions &options);
// The one statement of a line on the table, its texts quoted.
QString PriceListStatement(const PriceListLine &line, const PriceListOptions &options,
                           const QString &table);

struct ImportCounts
{
    int read = 0; // lines whose statement ran
    int failed = 0; // lines whose statement failed (logged)
    int skipped = 0; // lines without price under "Ikke hent varer uten pris", empty lines
    QStringList refused; // "Linje <n>: <reason>" of lines refused unread (among failed)
};
// "<n> linjer lest inn, <m> feilet.", then the refused lines.
QString ImportCountsText(const ImportCounts &counts);
// The refused lines, each on a line of its own after a line break (the first 20).
QString RefusedLinesText(const ImportCounts &counts);

// Progress of a run: lines done and lines in all; the window keeps itself responsive here.
using ImportProgress = std::function<void(int done, int total)>;

// The price list into the product table of the current stock location, line by line in file
// order as if each line's statement ran alone (a later line wins), in batches within one
// transaction; the products it adds get their sales prices. In test mode nothing is written.
// Outside test mode the rights come first, before the file is looked at: the write right on
// the products, and for modes 1 and 2 the insert right too; refused once, nothing read.
// A missing file does nothing. With VerboseLog every line's statement is logged. The whole
// file is checked first: a line that cannot be read (its problem, or a last line cut short
// before its price ends) refuses the file by its number, shown, and nothing is written; so
// does a line whose statement the server refuses.
Result ImportPriceList(TDatabaseModule &m, const QString &path, const PriceListOptions &options,
                       bool test, const ImportProgress &progress, ImportCounts *counts);

struct DiscountListOptions
{
    ImportField code {7, 8};
    ImportField discount {15, 5};
    ImportField type {21, 1};
    ImportField group {7, 8};
    // "Oppdater database med 2 sekunds intervall": called after each line.
    std::function<void()> pause;
};

// The statement of one discount line ("," read as "."): type "G" sets the group's discount,
// anything else the product's.
QString DiscountListStatement(const QString &line, const DiscountListOptions &options,
                              const QString &table);
// Why a line of a discount list is refused, empty when it can be read.
QString DiscountListLineProblem(const QString &line, const DiscountListOptions &options);
// The discount list, then the prices recomputed, in one transaction; without the write right
// on the products refused once before the file is read. An unreadable file has
// been told by the file routines; a line that cannot be read or stored refuses the file by
// its number and nothing is written.
Result ImportDiscountList(TDatabaseModule &m, const QString &path,
                          const DiscountListOptions &options, const ImportProgress &progress,
                          ImportCounts *counts);
