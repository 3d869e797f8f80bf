/*
 * Runs the item-line menu commands on the lines m.ItemsQuery holds. Most commands follow one
 * order: return when there are no lines, refuse read-only lines through RefuseReadOnlyItems, ask
 * through Prompt, then change. Changes go one of two ways. Dataset edits go through changeLines or
 * changeCurrentLine. SQL statements against the product table go through updateLinesByStatement,
 * which afterwards reads the lines again and saves them. A failure with an empty message stands
 * for the user's "no" or a silent stop.
 */
#include "trade/ItemsMenu.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/HeldLines.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "trade/OrderData.h"

#include <QVariantList>

#include <functional>

using namespace DataUnitWrites;

namespace {

// Passed to editEachRow and failedStep as the message when saving the lines fails.
const QString linesNotSaved = QStringLiteral("Kunne ikke lagre varelinjene.");

Field lineField(Dataset &line, const char *name)
{
    return line.fieldByName(QString::fromLatin1(name));
}

// Only the value 1 locks; any other rec_lock value counts as unlocked.
bool itemsMenuPriceLocked(Dataset &line)
{
    return lineField(line, "rec_lock").asInteger() == 1;
}

bool hasLines(Dataset *items)
{
    return items->isActive() && !items->isEmpty();
}

Result itemsMenuStopped()
{
    return Result::failure(QString());
}

// A line being typed is saved first, so the commands work on what the user sees.
Result browseFirst(Dataset *items)
{
    return items->checkBrowseMode() ? Result::success() : itemsMenuStopped();
}

// Every line that wanted() picks is changed by apply() and saved, in one transaction; the
// query stands on its last line afterwards.
Result changeLines(TDatabaseModule &m, const std::function<bool(Dataset &)> &wanted,
                   const std::function<void(Dataset &)> &apply)
{
    // With no lines this succeeds and changes nothing. The read-only check comes before
    // browseFirst, so a refused card gets no save of a line being typed.
    Dataset *items = m.ItemsQuery;
    if (!hasLines(items))
        return Result::success();
    if (const Result r = RefuseReadOnlyItems(m); !r)
        return r;
    if (const Result r = browseFirst(items); !r)
        return r;
    WaitCursor wait(CursorShape::SqlWait);
    return editEachRow(m.MyConnection, items, wanted, apply, linesNotSaved);
}

Result changeAllLines(TDatabaseModule &m, const std::function<void(Dataset &)> &apply)
{
    return changeLines(
            m, [](Dataset &) { return true; }, apply);
}

// There is no read-only check, question or transaction here. A line already being edited is
// changed as it stands, and post's result is returned.
Result changeCurrentLine(TDatabaseModule &m, const std::function<void(Dataset &)> &apply)
{
    Dataset *items = m.ItemsQuery;
    if (!hasLines(items))
        return Result::success();
    if (!items->isEditing() && !items->edit())
        return itemsMenuStopped();
    apply(*items);
    return items->post();
}

// The table of the stock location in use, quoted; refused unless it names a table of the
// database (the name comes from the settings).
Result productTable(TDatabaseModule &m, QString *quoted)
{
    // The name is checked as a plain identifier and as an existing table before it is quoted into
    // SQL text.
    const QString name = m.ProductTable->tableName();
    if (!SqlText::isPlainIdentifier(name) || !SqlText::tableExists(m.MyConnection, name))
        return notice(m.MyConnection,
                      QStringLiteral("Finner ikke varetabellen «%1» i databasen.").arg(name));
    *quoted = SqlText::quoteIdentifier(name);
    return Result::success();
}

// The lines take cost and price from the product register: without the read right on it
// nothing is asked or changed.
bool mayReadRegister(TDatabaseModule &m)
{
    return m.MayReadTable(m.ProductTable->tableName());
}

// The statements that fill one line from the product with its code; the line's own values
// decide which columns they touch.
struct LineStatement
{
    QString sql;
    QVariantList values;
};

// Cost, weight, EAN and from_pos are always taken; price only on an unlocked line; text and unit
// only where the line's own are empty. The two values bind, in order, the code in the subquery and
// the line id. A line with an empty code or no matching product is joined to nothing and left
// unchanged.
LineStatement registerUpdate(Dataset &line, const QString &table)
{
    QString set = QStringLiteral("items.cost=t.real_cost,");
    if (!itemsMenuPriceLocked(line))
        set += QStringLiteral("items.price=t.price,");
    set += QStringLiteral("items.weight=t.weight,items.EAN=t.EAN,items.from_pos=t.vendorid2");
    if (lineField(line, "producttext").asString().isEmpty())
        set += QStringLiteral(",items.producttext=t.producttext");
    if (lineField(line, "piece").asString().isEmpty())
        set += QStringLiteral(",items.piece=t.piece");
    return {QStringLiteral("UPDATE items INNER JOIN (SELECT real_cost,price,weight,EAN,vendorid2,"
                           "producttext,piece FROM ") +
                    table + QStringLiteral(" WHERE ") + table +
                    QStringLiteral(".productcode=?) t SET ") + set +
                    QStringLiteral(" WHERE (items.id=? AND items.productcode<>'')"),
            {lineField(line, "productcode").asString(), lineField(line, "id").asInteger()}};
}

LineStatement weightUpdate(Dataset &line, const QString &table)
{
    return {QStringLiteral("UPDATE items INNER JOIN (SELECT weight FROM ") + table +
                    QStringLiteral(" WHERE ") + table +
                    QStringLiteral(".productcode=?) t SET items.weight=t.weight "
                                   "WHERE (items.id=? AND items.productcode<>'')"),
            {lineField(line, "productcode").asString(), lineField(line, "id").asInteger()}};
}

struct WorkRates
{
    double price = 0;
    double cost = 0;
};

// Empty or non-numeric text, such as "abc", is refused with a notice before any statement runs.
Result readRate(TDatabaseModule &m, const QString &key, double *rate)
{
    const QString text = RegReadString(key).trimmed();
    if (text.isEmpty() || !TryParseNumber(text, rate))
        return notice(m.MyConnection,
                      QStringLiteral("Innstillingen «%1» må være et tall (nå: «%2»). Ingen "
                                     "varelinjer er endret.")
                              .arg(key, text));
    return Result::success();
}

Result readWorkRates(TDatabaseModule &m, WorkRates *rates)
{
    // The price rate is read first, and its failure returns before the cost rate is read.
    if (const Result r = readRate(m, QStringLiteral("Arbeid_Timepris"), &rates->price); !r)
        return r;
    return readRate(m, QStringLiteral("Arbeid_Kostpris"), &rates->cost);
}

// A locked line keeps its price: the work goes into its cost only.
LineStatement workUpdate(Dataset &line, const QString &table, const WorkRates &rates)
{
    // The values must follow the order of the ?s: code, cost rate, the price rate only when the
    // line is unlocked, then the id. With internalwork 2 and a cost rate of 400, cost becomes
    // real_cost + 800. The product text is always overwritten.
    QVariantList values = {lineField(line, "productcode").asString(), rates.cost};
    QString set = QStringLiteral("items.cost=t.real_cost+(t.internalwork*?)");
    if (!itemsMenuPriceLocked(line)) {
        set += QStringLiteral(",items.price=t.price+(t.internalwork*?)");
        values << rates.price;
    }
    set += QStringLiteral(",items.producttext=t.producttext");
    values << lineField(line, "id").asInteger();
    return {QStringLiteral("UPDATE items INNER JOIN (SELECT real_cost,price,producttext,"
                           "internalwork FROM ") +
                    table + QStringLiteral(" WHERE ") + table +
                    QStringLiteral(".productcode=?) t SET ") + set +
                    QStringLiteral(" WHERE items.id=?"),
            values};
}

using StatementOf = std::function<LineStatement(Dataset &, const QString &)>;

// Runs the statement of the current line (or of every line), reads the lines again and saves
// the lines touched, so that the row rules bring their sums up to date. A statement that fails
// is logged by ExecuteSQL; the line is saved all the same.
Result updateLinesByStatement(TDatabaseModule &m, bool all, const StatementOf &statementOf)
{
    // Checks run in order: lines, read-only, the read right, saving a typed line, then the product
    // table, each stopping the command on failure.
    Dataset *items = m.ItemsQuery;
    if (!hasLines(items))
        return Result::success();
    if (const Result r = RefuseReadOnlyItems(m); !r)
        return r;
    if (!mayReadRegister(m))
        return itemsMenuStopped();
    if (const Result r = browseFirst(items); !r)
        return r;
    QString table;
    if (const Result r = productTable(m, &table); !r)
        return r;
    WaitCursor wait(CursorShape::SqlWait);
    // In one transaction with the saves: the documents' totals are checked before it commits.
    if (!all) {
        // For one line: run its statement, read the lines again, then edit and post the line
        // unchanged so the row rules run on the new values.
        return runWrite(m.MyConnection, {items}, [&]() -> Result {
            const LineStatement s = statementOf(*items, table);
            m.ExecuteSQL(s.sql, s.values);
            if (!items->refresh())
                return itemsMenuStopped();
            if (!items->edit())
                return itemsMenuStopped();
            return items->post();
        });
    }
    // For every line there are two passes. The first runs each row's statement; the second, after
    // the lines are read again, edits and posts every row, so the posts carry the values the
    // statements wrote.
    return runWrite(m.MyConnection, {items}, [&]() -> Result {
        ControlsOff quiet(items);
        items->first();
        while (!items->eof()) {
            const LineStatement s = statementOf(*items, table);
            m.ExecuteSQL(s.sql, s.values);
            items->next();
        }
        if (const Result r = items->refresh(); !r)
            return r;
        items->first();
        while (!items->eof()) {
            if (!items->edit())
                return failedStep(linesNotSaved);
            const Result posted = items->post();
            if (!posted)
                return posted;
            items->next();
        }
        return Result::success();
    });
}

QString itemsMenuPercentText(double value)
{
    return FormatNumberTrim(value, 100, 2);
}

QString currentText(Dataset *items, const char *name)
{
    return hasLines(items) ? lineField(*items, name).asString() : QString();
}

// Replaces the text of a column on every line where it equals the current line's.
Result replaceWhereEqual(TDatabaseModule &m, const char *name, const QString &newText)
{
    Dataset *items = m.ItemsQuery;
    if (!hasLines(items))
        return Result::success();
    if (const Result r = browseFirst(items); !r)
        return r;
    const QString old = currentText(items, name);
    return changeLines(
            m, [&](Dataset &line) { return lineField(line, name).asString() == old; },
            [&](Dataset &line) { lineField(line, name).setAsString(newText); });
}

// A cancel or an empty answer stops the command; emptying the text is left to the Clear commands.
Result renameWhereEqual(TDatabaseModule &m, const char *name, const QString &prompt)
{
    Dataset *items = m.ItemsQuery;
    if (!hasLines(items))
        return Result::success();
    QString text = currentText(items, name);
    if (!Prompt::inputText(QString(), prompt, text) || text.isEmpty())
        return itemsMenuStopped();
    return replaceWhereEqual(m, name, text);
}

// Overwrites the to column on every line with the from column's text, in one transaction.
Result copyColumn(TDatabaseModule &m, const char *from, const char *to)
{
    return changeAllLines(m, [&](Dataset &line) {
        lineField(line, to).setAsString(lineField(line, from).asString());
    });
}

} // namespace

// ---------------------------------------------------------------- locks

Result RefuseReadOnlyItems(TDatabaseModule &m, bool shownReadOnly)
{
    // Success only when the lines can be modified, HeldLinesRefusal gives no refusal and
    // shownReadOnly is false. Every other path ends in notice with the refusal or the general
    // read-only text.
    QString refusal;
    // A card shown read-only because its document was closed says why.
    if (m.ItemsQuery->canModify()) {
        const Result read =
                HeldLinesRefusal(m.MyConnection, false, &refusal, HeldDocumentReadStatus(m));
        if (!read)
            return report(m.MyConnection, read);
        if (refusal.isEmpty() && !shownReadOnly)
            return Result::success();
        TradeKind kind = TradeKind::Order;
        int id = 0;
        // When the refusal is the document-gone text of the held document, DocumentGone is told
        // its kind and id before the notice.
        if (HeldLinesDocument(&kind, &id) && refusal == DocumentGoneText(kind))
            m.DocumentGone(kind, id);
    }
    // Lines read-only for want of the write right on them say so, naming the table.
    if (refusal.isEmpty() && !m.ItemsQuery->canModify())
        refusal = MissingRightRefusal(QStringLiteral("items=W;"));
    return notice(m.MyConnection, refusal.isEmpty() ? ReadOnlyLinesText() : refusal);
}

// Goes through changeCurrentLine, so no read-only check or question comes first.
Result SetItemPriceLock(TDatabaseModule &m, bool locked)
{
    return changeCurrentLine(m, [locked](Dataset &line) {
        lineField(line, "rec_lock").setAsInteger(locked ? 1 : 0);
    });
}

Result SetAllItemsPriceLock(TDatabaseModule &m, bool locked)
{
    return changeAllLines(m, [locked](Dataset &line) {
        lineField(line, "rec_lock").setAsInteger(locked ? 1 : 0);
    });
}

// ---------------------------------------------------------------- sections and line codes

Result RenameCurrentItemMark(TDatabaseModule &m)
{
    return renameWhereEqual(m, "mark", QStringLiteral("Ny tekst:"));
}

Result ClearCurrentItemMark(TDatabaseModule &m)
{
    return replaceWhereEqual(m, "mark", QString());
}

Result CopyItemMarksToLineCodes(TDatabaseModule &m)
{
    return copyColumn(m, "mark", "customerorder");
}

Result CopyItemMarksToExtraText(TDatabaseModule &m)
{
    return copyColumn(m, "mark", "from_location");
}

Result ItemMarksFromExtraText(TDatabaseModule &m)
{
    return copyColumn(m, "from_location", "mark");
}

Result ClearAllItemMarks(TDatabaseModule &m)
{
    return changeAllLines(m, [](Dataset &line) { lineField(line, "mark").setAsString(QString()); });
}

Result RenameCurrentLineCode(TDatabaseModule &m)
{
    return renameWhereEqual(m, "customerorder", QStringLiteral("Ny tekst på linjekode:"));
}

Result ClearCurrentLineCode(TDatabaseModule &m)
{
    return replaceWhereEqual(m, "customerorder", QString());
}

Result NumberLineCodes(TDatabaseModule &m)
{
    int number = 0;
    return changeAllLines(m, [&number](Dataset &line) {
        lineField(line, "customerorder").setAsString(QString::number(++number));
    });
}

// ---------------------------------------------------------------- colours

Result ClearItemColours(TDatabaseModule &m)
{
    return changeAllLines(m,
                          [](Dataset &line) { lineField(line, "user_favorite").setAsInteger(0); });
}

// Steps 0 to 1 and on to 4; 4 and anything out of range, such as 7 or -1, give 0.
int NextColourNumber(int colour)
{
    return colour > 3 || colour < 0 ? 0 : colour + 1;
}

Result StepItemColour(TDatabaseModule &m)
{
    return changeCurrentLine(m, [](Dataset &line) {
        Field colour = lineField(line, "user_favorite");
        colour.setAsInteger(NextColourNumber(colour.asInteger()));
    });
}

// ---------------------------------------------------------------- the product register

Result UpdateItemFromRegister(TDatabaseModule &m)
{
    return updateLinesByStatement(m, false, registerUpdate);
}

Result UpdateAllItemsFromRegister(TDatabaseModule &m)
{
    // The checks come before the question, so a refused card is not asked; updateLinesByStatement
    // runs them again.
    if (!hasLines(m.ItemsQuery))
        return Result::success();
    if (const Result r = RefuseReadOnlyItems(m); !r)
        return r;
    if (!mayReadRegister(m))
        return itemsMenuStopped();
    if (!Prompt::askYesNo(QStringLiteral("Vil du oppdatere pris på alle varelinjer?"), false))
        return itemsMenuStopped();
    return updateLinesByStatement(m, true, registerUpdate);
}

// RecalcOpenDocument runs whether the update ran, was declined or there were no lines. Its result
// is returned only when the update succeeded; otherwise the stop or failure of the update is
// returned.
Result UpdateItemWeightsFromRegister(TDatabaseModule &m)
{
    Result result = itemsMenuStopped();
    if (hasLines(m.ItemsQuery)) {
        // A refusal leaves the document as it was, its totals too.
        if (const Result r = RefuseReadOnlyItems(m); !r)
            return r;
        if (!mayReadRegister(m))
            return itemsMenuStopped();
        if (Prompt::askYesNo(QStringLiteral("Vil du oppdatere vekt på alle varelinjer?"), false))
            result = updateLinesByStatement(m, true, weightUpdate);
    }
    const Result recalculated = RecalcOpenDocument(m);
    return result ? recalculated : result;
}

Result TransferItemEansToRegister(TDatabaseModule &m)
{
    Dataset *items = m.ItemsQuery;
    if (!hasLines(items))
        return Result::success();
    // Only the product table is written here, so the write right on "product" is checked instead
    // of the lines' own read-only state.
    if (!WriteAllowed(QStringLiteral("product")))
        return Result::failure(QString());
    if (!Prompt::askYesNo(QStringLiteral("Vil du oppdatere/overføre EAN til vareregisteret?"),
                          false))
        return itemsMenuStopped();
    if (const Result r = browseFirst(items); !r)
        return r;
    QString table;
    if (const Result r = productTable(m, &table); !r)
        return r;
    WaitCursor wait(CursorShape::SqlWait);
    return runWrite(m.MyConnection, {items}, [&]() -> Result {
        ControlsOff quiet(items);
        items->first();
        while (!items->eof()) {
            const QString ean = lineField(*items, "EAN").asString();
            const QString code = lineField(*items, "productcode").asString();
            // Lines missing the EAN or the code are skipped. The lines themselves are not saved
            // again.
            if (!ean.isEmpty() && !code.isEmpty())
                m.ExecuteSQL(QStringLiteral("UPDATE ") + table +
                                     QStringLiteral(" SET EAN=? WHERE productcode=?"),
                             {ean, code});
            items->next();
        }
        return Result::success();
    });
}

// The rates are read before anything changes, so a bad setting leaves every line as it was.
static Result addWork(TDatabaseModule &m, bool all)
{
    if (!hasLines(m.ItemsQuery))
        return Result::success();
    if (const Result r = RefuseReadOnlyItems(m); !r)
        return r;
    if (!mayReadRegister(m))
        return itemsMenuStopped();
    WorkRates rates;
    if (const Result r = readWorkRates(m, &rates); !r)
        return r;
    return updateLinesByStatement(m, all, [&rates](Dataset &line, const QString &table) {
        return workUpdate(line, table, rates);
    });
}

Result AddWorkToCurrentItem(TDatabaseModule &m)
{
    return addWork(m, false);
}

Result AddWorkToAllItems(TDatabaseModule &m)
{
    return addWork(m, true);
}

// ---------------------------------------------------------------- prices and discounts

Result RoundItemPrices(TDatabaseModule &m)
{
    if (!hasLines(m.ItemsQuery))
        return Result::success();
    if (const Result r = RefuseReadOnlyItems(m); !r)
        return r;
    if (!Prompt::askYesNo(QStringLiteral("Rund opp utpriser på alle varelinjer?"), true))
        return itemsMenuStopped();
    // Locked lines are passed over; every other line's price is replaced by RoundUpToWhole of it.
    return changeLines(
            m, [](Dataset &line) { return !itemsMenuPriceLocked(line); },
            [](Dataset &line) {
                Field price = lineField(line, "price");
                price.setAsFloat(RoundUpToWhole(price.asFloat()));
            });
}

Result SetItemMarkup(TDatabaseModule &m)
{
    if (!hasLines(m.ItemsQuery))
        return Result::success();
    if (const Result r = RefuseReadOnlyItems(m); !r)
        return r;
    // The last answer is offered again. A new one is stored before the confirmation, so it is kept
    // even when the user then says no.
    QString answer = RegReadString(QStringLiteral("LastPriceAdd"));
    if (!Prompt::inputText(QString(), QStringLiteral("Fast påslag på alle varer:"), answer))
        return itemsMenuStopped();
    double percent = 0;
    // An empty or non-numeric answer stops without a message.
    if (answer.isEmpty() || !isNumericInput(answer) || !TryParseNumber(answer, &percent))
        return itemsMenuStopped();
    RegWriteString(QStringLiteral("LastPriceAdd"), answer);
    if (!Prompt::askYesNo(QStringLiteral("Sett ") + itemsMenuPercentText(percent) +
                                  QStringLiteral("% påslag på alle varelinjer?"),
                          true))
        return itemsMenuStopped();
    return changeLines(
            m,
            [](Dataset &line) {
                return !itemsMenuPriceLocked(line) && lineField(line, "cost").asFloat() > 0;
            },
            [percent](Dataset &line) {
                // A markup of 25 on a cost of 80 gives a price of 80 * 125/100 = 100. Lines with a
                // cost of 0 or less, or a locked price, keep their price.
                lineField(line, "price")
                        .setAsFloat(lineField(line, "cost").asFloat() * ((percent + 100) / 100));
            });
}

Result SetSameItemDiscount(TDatabaseModule &m)
{
    Dataset *items = m.ItemsQuery;
    if (!hasLines(items))
        return Result::success();
    // The discount is read from the current line and then set on every unlocked line, the current
    // one included.
    const double discount = lineField(*items, "discount").asFloat();
    if (const Result r = RefuseReadOnlyItems(m); !r)
        return r;
    if (!Prompt::askYesNo(QStringLiteral("Sett ") + itemsMenuPercentText(discount) +
                                  QStringLiteral("% rabatt på alle varelinjer?"),
                          true))
        return itemsMenuStopped();
    return changeLines(
            m, [](Dataset &line) { return !itemsMenuPriceLocked(line); },
            [discount](Dataset &line) { lineField(line, "discount").setAsFloat(discount); });
}

Result ZeroItemPrices(TDatabaseModule &m)
{
    if (!hasLines(m.ItemsQuery))
        return Result::success();
    if (const Result r = RefuseReadOnlyItems(m); !r)
        return r;
    if (!Prompt::askYesNo(QStringLiteral("Vil du sette utpriser til 0 (untatt der kostpris er 0)?"),
                          false))
        return itemsMenuStopped();
    return changeLines(
            m,
            [](Dataset &line) {
                // Like the question says, lines with a cost of 0 or less keep their price, as do
                // locked lines.
                return !itemsMenuPriceLocked(line) && lineField(line, "cost").asFloat() > 0;
            },
            [](Dataset &line) { lineField(line, "price").setAsFloat(0); });
}

Result FormatItemsAsTender(TDatabaseModule &m)
{
    // The read-only check runs only on an open query; the question is asked even when it holds no
    // lines.
    if (m.ItemsQuery->isActive()) {
        if (const Result r = RefuseReadOnlyItems(m); !r)
            return r;
    }
    if (!Prompt::askYesNo(QStringLiteral("Vil du formatere og kalkulere som anbud?"), false))
        return itemsMenuStopped();
    if (m.ItemsQuery->isActive() && !m.ItemsQuery->checkBrowseMode())
        return itemsMenuStopped();
    return m.RecalcTenderHeaders();
}

// ---------------------------------------------------------------- the list

Result ReadWorkRate(TDatabaseModule &m, const QString &key, double *rate)
{
    return readRate(m, key, rate);
}

Result DeleteAllItemsAsked(TDatabaseModule &m)
{
    if (!hasLines(m.ItemsQuery))
        return Result::success();
    // A refused delete returns a silent failure.
    if (!DeleteAllowed(*m.ItemsQuery))
        return Result::failure(QString());
    if (!Prompt::askYesNo(QStringLiteral("Vil du slette alle varelinjene?"), false))
        return itemsMenuStopped();
    return m.DeleteAllItems();
}

// ---------------------------------------------------------------- the grid

bool IsTenderHeaderText(int tag, const QString &productCode, const QString &lineCode)
{
    // Tag 1 and either no product code but a line code, or equal codes; "A" and "A" is a header,
    // and so is an empty code with an empty line code.
    return tag == 1 && ((productCode.isEmpty() && !lineCode.isEmpty()) || productCode == lineCode);
}

QColor ItemLineTextColor(int colour, bool greyed)
{
    // 0 is black, or grey when greyed; 1 to 4 are green, blue, red and white; any other number
    // gives an invalid QColor.
    switch (colour) {
    case 0:
        return greyed ? QColor(0x80, 0x80, 0x80) : QColor(Qt::black);
    case 1:
        return QColor(0x00, 0x80, 0x00);
    case 2:
        return QColor(0x00, 0x00, 0xFF);
    case 3:
        return QColor(0xFF, 0x00, 0x00);
    case 4:
        return QColor(Qt::white);
    default:
        return QColor();
    }
}

QColor LockedPriceColor()
{
    return QColor(0xA6, 0xCA, 0xF0);
}

QString ItemsOrderForColumn(const QString &fieldName)
{
    // The match is case-insensitive. Any column other than these two gets the full three-key
    // order, whichever column it is.
    if (fieldName.compare(QLatin1String("mark"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("mark");
    if (fieldName.compare(QLatin1String("customerorder"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("mark,customerorder");
    return QStringLiteral("mark,customerorder,productcode");
}

QString DocumentItemsOrderForColumn(const QString &fieldName)
{
    if (fieldName.compare(QLatin1String("mark"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("mark");
    if (fieldName.compare(QLatin1String("customerorder"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("mark,customerorder,productcode");
    // Unlike ItemsOrderForColumn, other columns sort by themselves within mark, so sections stay
    // grouped.
    return QStringLiteral("mark,") + fieldName;
}

Result FillItemFromProduct(TDatabaseModule &m, const QString &productCode)
{
    Dataset *items = m.ItemsQuery;
    if (!items->isActive() || productCode.isEmpty())
        return itemsMenuStopped();
    // The code and what the product gives it are saved together or not at all.
    if (!mayReadRegister(m))
        return itemsMenuStopped();
    if (!items->isEditing() && !items->edit())
        return itemsMenuStopped();
    // The code is posted first, outside the transaction below, and the line's id is read after
    // that post.
    lineField(*items, "productcode").setAsString(productCode);
    if (const Result r = items->post(); !r)
        return r;
    const int id = lineField(*items, "id").asInteger();
    // In one transaction with the save: the documents' totals are checked before it commits.
    return runWrite(m.MyConnection, {items}, [&]() -> Result {
        m.UpdateItemFromProduct(id, productCode, 1, CurrentItemMark, QString());
        if (const Result r = items->refresh(); !r)
            return r;
        // If reading again moved the query off the line, it is found again by its id; failing
        // that, the command stops.
        if (lineField(*items, "id").asInteger() != id && !items->gotoBookmark(id))
            return itemsMenuStopped();
        if (!items->edit())
            return itemsMenuStopped();
        return items->post();
    });
}

// 0 when no trade kind is current or that kind's head table is closed or empty.
int OpenDocumentProjectId(TDatabaseModule &m)
{
    TradeKind kind;
    if (!CurrentTradeKind(&kind))
        return 0;
    Dataset *head = m.HeadTable(kind);
    if (!head->isActive() || head->isEmpty())
        return 0;
    return head->fieldByName(QStringLiteral("projectid")).asInteger();
}
