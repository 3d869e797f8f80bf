// The clip files in the temporary folder: item lines ("items.csv"), an order head
// ("orders.txt") and products ("product.csv"), moved between documents and registers.

#include "core/DataUnit.h"

#include "core/BasicRoutines.h"
#include "core/ClipFormat.h"
#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/ImportFile.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/ValueRanges.h"
#include "platform/Dataset.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"
#include "platform/TextEncoding.h"
#include "platform/TransactionScope.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace DataUnitRows;
using namespace DataUnitWrites;

bool ItemsCutToClipFile = false;
std::function<void()> ShowProductCardHook;

QString ItemsClipFilePath()
{
    return pluventopath(QStringLiteral("tmp")) + QStringLiteral("items.csv");
}

QString ProductClipFilePath()
{
    return pluventopath(QStringLiteral("tmp")) + QStringLiteral("product.csv");
}

QString OrderHeaderClipFilePath()
{
    return pluventopath(QStringLiteral("tmp")) + QStringLiteral("orders.txt");
}

namespace {

const char *const itemFieldNames[] = {
        "productcode", "producttext", "price",   "itemcount",   "piece",         "discount",
        "mark",        "cost",        "VATcode", "serial",      "weight",        "customerorder",
        "from_pos",    "from_pos",    "to_pos",  "to_location", "from_location", "rec_lock"};

// The fields of a pasted line that are numbers (0-based), the VAT code a whole one.
const int itemNumberFields[] = {2, 3, 5, 7, 10};
const int itemVatField = 8;
// Fields 17 and 18 (from_location, rec_lock) are not taken: a pasted line keeps the values a
// new line gets.
const int pastedItemFields = 16;

const char *const orderHeadFieldNames[] = {"companyid",         "external_contact", "subject",
                                           "deliveryaddress",   "payment",          "object_text",
                                           "deliverycondition", "department",       "projectid",
                                           "systemid",          "assetid",          "jobid",
                                           "transport",         "weight",           "volume",
                                           "pricelock",         "lockedprice",      "pricelocktext",
                                           "vatcode",           "currency"};
const int orderHeadFields = 20;

bool isMultiLineHeadField(int index)
{
    return index == 3 || index == 5; // deliveryaddress, object_text
}

QString itemRecord(Dataset &line)
{
    QStringList values;
    for (const char *name : itemFieldNames)
        values << ClipFormat::valueText(field(line, name));
    return ClipFormat::record(values);
}

Result writeLines(const QSqlDatabase &db, const QString &path, const QStringList &lines,
                  bool append)
{
    TextFile f;
    const int opened =
            append && QFile::exists(path) ? OpenTextAppend(f, path) : OpenTextRewrite(f, path);
    if (opened != 0)
        return Result::failure(QString()); // the text-file routine has shown it
    bool written = true;
    for (const QString &line : lines) {
        if (WriteTextLine(f, line) != 0) {
            written = false;
            break;
        }
    }
    // A file that could not be closed has been told of, its writing that failed with it too.
    if (CloseTextFile(f) != 0)
        return Result::failure(QString());
    if (!written)
        return report(db, Result::failure(QStringLiteral("Feil under skriving til ") + path));
    return Result::success();
}

bool dataUnitClipFilesHasCurrentRow(Dataset *ds)
{
    return ds->isActive() && !ds->isEmpty();
}

void showProductCard()
{
    if (ShowProductCardHook)
        ShowProductCardHook();
    else
        Prompt::notAvailableYet(); // the program installs the card at start-up
}

} // namespace

// ---------------------------------------------------------------- item lines

Result TDatabaseModule::CopyItemsToClipFile(bool all, bool append)
{
    QStringList lines;
    if (all) {
        if (ItemsQuery->isActive()) {
            const QVariant current = ItemsQuery->bookmark();
            ControlsOff quiet(ItemsQuery);
            ItemsQuery->first();
            while (!ItemsQuery->eof()) {
                lines << itemRecord(*ItemsQuery);
                ItemsQuery->next();
            }
            ItemsQuery->gotoBookmark(current);
        }
    } else {
        // No line, nothing to copy (a line of empty fields would paste as an empty line).
        if (!dataUnitClipFilesHasCurrentRow(ItemsQuery))
            return Result::success();
        lines << itemRecord(*ItemsQuery);
    }
    return writeLines(MyConnection, ItemsClipFilePath(), lines, append);
}

Result TDatabaseModule::CutItemsToClipFile()
{
    if (!ItemsQuery->isActive())
        return Result::success();
    if (!ItemsQuery->checkBrowseMode())
        return Result::failure(QString());
    // Cutting deletes: without the right nothing goes into the file either.
    if (!DeleteAllowed(*ItemsQuery))
        return Result::failure(QString());
    // A line whose text the clip file's code page cannot hold would come back changed: it
    // stays in the document.
    QStringList lines;
    QSet<qint64> cut;
    QStringList kept;
    {
        ControlsOff quiet(ItemsQuery);
        ItemsQuery->first();
        while (!ItemsQuery->eof()) {
            const QString line = itemRecord(*ItemsQuery);
            bool lossless = true;
            TextEncoding::encode(line, TextEncoding::Codec::Windows1252, &lossless);
            if (lossless) {
                lines << line;
                cut.insert(ItemsQuery->bookmark().toLongLong());
            } else {
                kept << field(*ItemsQuery, "productcode").asString() + QLatin1Char(' ') +
                                field(*ItemsQuery, "producttext").asString();
            }
            ItemsQuery->next();
        }
    }
    // Nothing to cut leaves the file alone: it may hold lines cut earlier.
    const Result written = lines.isEmpty()
            ? Result::success()
            : writeLines(MyConnection, ItemsClipFilePath(), lines, false);
    if (!written)
        return written;
    Result removed;
    if (!cut.isEmpty()) {
        FlagGuard noQuestion(ConfirmItemDelete, false);
        removed = runWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
            ControlsOff quiet(ItemsQuery);
            ItemsQuery->first();
            while (!ItemsQuery->eof()) {
                if (!cut.contains(ItemsQuery->bookmark().toLongLong())) {
                    ItemsQuery->next();
                    continue;
                }
                const Result r = ItemsQuery->deleteRecord();
                if (!r)
                    return r;
            }
            return Result::success();
        });
    }
    if (!removed)
        return removed;
    if (!cut.isEmpty())
        ItemsCutToClipFile = true;
    if (!kept.isEmpty() && !TransactionScope::inTransaction(MyConnection))
        Prompt::message(QStringLiteral("Disse varelinjene har tegn som ikke kan lagres i "
                                       "utklippsfilen, og ble ikke klippet ut:\n") +
                                kept.join(QLatin1Char('\n')),
                        QString(), MessageKind::Warning);
    return Result::success();
}

Result TDatabaseModule::PasteItemsFromClipFile()
{
    // Pasting adds lines: refused once, before the file is read.
    if (!InsertAllowed(*ItemsQuery))
        return Result::failure(QString());
    const QString path = ItemsClipFilePath();
    if (!QFile::exists(path))
        return notice(MyConnection, QStringLiteral("Det er ingenting å lime inn"));
    QString text;
    const Result read = ClipFormat::readFile(path, &text);
    if (!read)
        return read;
    // Every line is checked before the first is added: a bad file adds nothing.
    QList<QStringList> pasted;
    const QStringList records = ClipFormat::records(text);
    for (int i = 0; i < records.size(); ++i) {
        auto refused = [&](const QString &why) {
            return report(
                    MyConnection,
                    Result::failure(
                            QStringLiteral("Linje %1 i utklippsfilen: %2").arg(i + 1).arg(why)));
        };
        if (TextEncoding::hasNul(records[i]))
            return refused(QStringLiteral("linjen har NUL-tegn."));
        QStringList f = ClipFormat::split(records[i]);
        // Every record is written whole with its line end: a last one without it, and short
        // of fields, was cut off.
        if (i == records.size() - 1 && f.size() < pastedItemFields &&
            !text.endsWith(QLatin1Char('\n')) && !text.endsWith(QLatin1Char('\r')))
            return refused(ImportCutProblem() + QStringLiteral(". Ingenting er lagret."));
        while (f.size() < pastedItemFields)
            f << QString();
        QList<int> numbers(std::begin(itemNumberFields), std::end(itemNumberFields));
        numbers << itemVatField;
        double values[pastedItemFields] = {};
        for (int index : std::as_const(numbers)) {
            const QString number = f.at(index);
            double &value = values[index];
            const bool ok = number.trimmed().isEmpty() || TryParseNumber(number, &value);
            if (!ok)
                return refused(QStringLiteral("'%1' er ikke et gyldig tall.").arg(number));
            if (index == itemVatField && !ValueRanges::fitsTinyInt(value))
                return refused(ValueRanges::outOfRangeText(QStringLiteral("Mva-koden"), number) +
                               QLatin1Char('.'));
        }
        const QString range = ValueRanges::itemLineProblem(values[2], values[3], values[5],
                                                           values[7], values[10]);
        if (!range.isEmpty())
            return refused(range + QLatin1Char('.'));
        // The server would refuse an over-long text in words of its own.
        for (int index = 0; index < pastedItemFields && ItemsQuery->isActive(); ++index) {
            const Field target = field(*ItemsQuery, itemFieldNames[index]);
            if (target.size() > 0 && f.at(index).size() > target.size())
                return refused(QStringLiteral("feltet %1 er lengre enn %2 tegn.")
                                       .arg(target.name())
                                       .arg(target.size()));
        }
        pasted << f;
    }
    const Result result = runWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
        for (const QStringList &f : std::as_const(pasted)) {
            if (!ItemsQuery->insert())
                return failedInsert(*ItemsQuery,
                                    QStringLiteral("Kan ikke legge til en ny varelinje."));
            for (int i = 0; i < pastedItemFields; ++i) {
                Field target = field(*ItemsQuery, itemFieldNames[i]);
                const QString value = f.at(i);
                if (target.type() == FieldType::String || target.type() == FieldType::Memo) {
                    target.setAsString(value);
                } else if (value.trimmed().isEmpty()) {
                    target.clear();
                } else if (i == itemVatField) {
                    target.setValue(ParseNumber(value)); // never cut to 32 bits before the check
                } else {
                    target.setAsFloat(ParseNumber(value));
                }
            }
            const Result r = ItemsQuery->post();
            if (!r)
                return r;
        }
        return Result::success();
    });
    if (result)
        ItemsCutToClipFile = false;
    return result;
}

void TDatabaseModule::OpenItemsClipFile()
{
    StartProgram(ItemsClipFilePath(), QString(), QString());
}

void TDatabaseModule::DeleteItemsClipFile()
{
    QFile::remove(ItemsClipFilePath());
}

// ---------------------------------------------------------------- order head

Result TDatabaseModule::CopyOrderHeader()
{
    if (!dataUnitClipFilesHasCurrentRow(OrderTable))
        return Result::success();
    QStringList values;
    for (int i = 0; i < orderHeadFields; ++i) {
        QString value = ClipFormat::valueText(field(*OrderTable, orderHeadFieldNames[i]));
        if (isMultiLineHeadField(i))
            value = ClipFormat::breaksToTags(value);
        values << value;
    }
    return writeLines(MyConnection, OrderHeaderClipFilePath(), {ClipFormat::record(values)}, false);
}

Result TDatabaseModule::PasteOrderHeader()
{
    // The head's fields change the order: refused before the file is read.
    if (!WriteAllowed(TableArea(OrderTable)))
        return Result::failure(QString());
    const QString path = OrderHeaderClipFilePath();
    QString text;
    const Result read = ClipFormat::readFile(path, &text);
    if (!read)
        return read;
    const QStringList records = ClipFormat::records(text);
    if (records.isEmpty())
        return notice(MyConnection, QStringLiteral("Det er ingenting å lime inn"));
    if (!OrderTable->isActive())
        return Result::failure(QString());
    QStringList f = ClipFormat::split(records.first(), orderHeadFields);
    // The head is written whole with its line end: one without it, short of fields, was cut.
    if (records.size() == 1 && f.size() < orderHeadFields && !text.endsWith(QLatin1Char('\n')) &&
        !text.endsWith(QLatin1Char('\r')))
        return report(MyConnection,
                      Result::failure(QStringLiteral("Feil i utklippsfilen ") + path +
                                      QStringLiteral(": ") + ImportCutProblem() +
                                      QStringLiteral(". Ingenting er lagret.")));
    while (f.size() < orderHeadFields)
        f << QString();
    const bool began = !OrderTable->isEditing();
    if (!OrderTable->edit())
        return Result::failure(QString());
    try {
        if (TextEncoding::hasNul(records.first()))
            throw ConvertError(QStringLiteral("linjen har NUL-tegn"));
        for (int i = 0; i < orderHeadFields; ++i) {
            const QString value =
                    isMultiLineHeadField(i) ? ClipFormat::tagsToBreaks(f.at(i)) : f.at(i);
            Field target = field(*OrderTable, orderHeadFieldNames[i]);
            target.setAsString(value);
            const bool weight = i == 13 || i == 14;
            if (target.type() == FieldType::Float && !target.isNull() &&
                !(weight ? ValueRanges::fitsWeight(target.asFloat())
                         : ValueRanges::fitsAmount(target.asFloat())))
                throw ConvertError(ValueRanges::outOfRangeText(
                        QString::fromLatin1(orderHeadFieldNames[i]), value));
        }
    } catch (const ConvertError &e) {
        if (began)
            OrderTable->cancel();
        return report(MyConnection,
                      Result::failure(QStringLiteral("Feil i utklippsfilen ") + path +
                                      QStringLiteral(": ") + e.message()));
    }
    return OrderTable->post();
}

// ---------------------------------------------------------------- products

Result TDatabaseModule::CopyProductToClipFile(bool newFile)
{
    if (!dataUnitClipFilesHasCurrentRow(ProductTable))
        return Result::success();
    QStringList lines;
    for (int i = 0; i < ProductTable->fieldCount(); ++i) {
        const Field f = ProductTable->field(i);
        if (f.kind() != FieldKind::Data)
            continue;
        const QString value = f.isNull() ? QStringLiteral("NULL")
                                         : ClipFormat::breaksToTags(ClipFormat::valueText(f));
        lines << f.name() + QStringLiteral(":=") + value;
    }
    return writeLines(MyConnection, ProductClipFilePath(), lines, !newFile);
}

namespace {

// One value of a product in the product clip file, checked against the product table.
struct ProductValue
{
    QString name;
    QString value;
};

QString clipFileError(const QString &path, qsizetype line, const QString &what)
{
    return QStringLiteral("Feil i utklippsfilen %1, linje %2: %3 Ingen varer er lagt inn.")
            .arg(path)
            .arg(line + 1)
            .arg(what);
}

// The values of the product whose lines start at first, each converted once as its field
// would take it, so that a bad value stops the paste before anything is written.
Result readClipProduct(Dataset *table, const QStringList &lines, qsizetype first, int count,
                       bool sameCode, const QString &path, QList<ProductValue> *values)
{
    for (qsizetype at = first; at < first + count && at < lines.size(); ++at) {
        QString line = TrimBlanks(lines.at(at));
        if (TextEncoding::hasNul(line))
            return Result::failure(clipFileError(path, at, QStringLiteral("linjen har NUL-tegn.")));
        const qsizetype sep = line.indexOf(QLatin1String(":="));
        if (sep < 0)
            return Result::failure(clipFileError(
                    path, at,
                    QStringLiteral("«%1» er ingen linje av formen felt:=verdi.")
                            .arg(line.size() > 40 ? line.left(40) + QStringLiteral("…") : line)));
        const QString name = line.left(sep);
        if (name == QLatin1String("id"))
            continue;
        if (name == QLatin1String("productcode") && !sameCode)
            line += QStringLiteral("-Kopi");
        const QString value = line.mid(sep + 2);
        if (value == QLatin1String("NULL"))
            continue;
        const Field target = table->findField(name);
        if (!target.isValid() || target.kind() != FieldKind::Data || target.isReadOnly())
            continue;
        const QString text = ClipFormat::tagsToBreaks(value);
        try {
            const QVariant converted = DatasetValues::convert(text, target.type(), target.name());
            if (target.type() == FieldType::Float && !ValueRanges::fitsAmount(converted.toDouble()))
                throw ConvertError(ValueRanges::outOfRangeText(QStringLiteral("Tallet"), text));
            const bool isText =
                    target.type() == FieldType::String || target.type() == FieldType::Memo;
            if (isText && target.size() > 0 && text.size() > target.size())
                throw ConvertError(
                        QStringLiteral("teksten er lengre enn %1 tegn").arg(target.size()));
        } catch (const ConvertError &e) {
            return Result::failure(
                    clipFileError(path, at, QStringLiteral("%1: %2").arg(name, e.message())));
        }
        values->append({name, text});
    }
    return Result::success();
}

// Fills a product inserted into table; a value its rules refuse cancels the insert.
Result setClipProduct(Dataset *table, const QList<ProductValue> &values)
{
    try {
        for (const ProductValue &v : values)
            table->findField(v.name).setAsString(v.value);
    } catch (const ConvertError &e) {
        table->cancel();
        return Result::failure(e.message());
    }
    return Result::success();
}

} // namespace

Result TDatabaseModule::PasteProductsFromClipFile(bool all, bool sameCode)
{
    const QString path = ProductClipFilePath();
    // The products are added through the product table, which opens for writing only with
    // W: refused once, before the file is read (also for a list a change of user closed).
    if (!RouteAllowed(QStringLiteral("product=RIW;")) || !ProductTable->isActive())
        return Result::failure(QString());
    // Every product, then the new ones, each shown in the product card.
    AnnounceViewChange(ProductTable);
    if (!ProductTable->filterSql().isEmpty())
        ProductTable->setFilterSql(QString());
    QString text;
    const Result read = ClipFormat::readFile(path, &text);
    if (!read)
        return read;
    QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    int dataFields = 0;
    for (int i = 0; i < ProductTable->fieldCount(); ++i) {
        if (ProductTable->field(i).kind() == FieldKind::Data)
            ++dataFields;
    }
    // Every product to paste is read and checked before the first is inserted: a bad file
    // adds nothing.
    QList<QList<ProductValue>> products;
    for (qsizetype first = 0; first < lines.size() && dataFields > 0; first += dataFields) {
        QList<ProductValue> values;
        const Result checked =
                readClipProduct(ProductTable, lines, first, dataFields, sameCode, path, &values);
        if (!checked)
            return report(MyConnection, checked);
        products << values;
        if (!all)
            break;
    }
    if (products.isEmpty())
        return Result::success();
    if (!all) {
        if (!ProductTable->insert())
            return Result::failure(QString());
        Result posted = report(MyConnection, setClipProduct(ProductTable, products.first()));
        if (posted)
            posted = ProductTable->post();
        // The card shows the product also when it could not be saved (a code that exists).
        showProductCard();
        return posted;
    }
    QList<QVariant> added;
    const Result result = runWrite(MyConnection, {ProductTable}, [&]() -> Result {
        for (const QList<ProductValue> &values : std::as_const(products)) {
            if (!ProductTable->insert())
                return failedInsert(*ProductTable,
                                    QStringLiteral("Kan ikke legge til en ny vare."));
            const Result set = setClipProduct(ProductTable, values);
            if (!set)
                return set;
            const Result posted = ProductTable->post();
            if (!posted)
                return posted;
            added << ProductTable->fieldByName(QStringLiteral("id")).value();
        }
        return Result::success();
    });
    if (!result)
        return result;
    // Each card once all are saved: none is open while the paste's transaction is.
    for (const QVariant &id : std::as_const(added)) {
        ProductTable->locate(QStringLiteral("id"), id);
        showProductCard();
    }
    return result;
}
