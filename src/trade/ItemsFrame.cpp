#include "trade/ItemsFrame.h"

#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/zb_basic.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"
#include "trade/TradeKinds.h"

#include <QList>
#include <QStringList>

#include <cmath>
#include <functional>

using namespace DataUnitWrites;

namespace ItemLineCommands {

namespace {

Field col(Dataset &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

bool hasLine(const TDatabaseModule *m)
{
    return m && m->ItemsQuery->isActive() && !m->ItemsQuery->isEmpty();
}

bool priceLocked(Dataset &line)
{
    return col(line, "rec_lock").asInteger() == 1;
}

// Lines of an invoiced document, or of a user without write right on them, are only shown.
Result refuseReadOnly(TDatabaseModule *m)
{
    if (m->ItemsQuery->canModify())
        return Result::success();
    return notice(m->MyConnection,
                  QStringLiteral("Varelinjene er skrivebeskyttet og kan ikke endres."));
}

Result answeredNo()
{
    return Result::failure(QString());
}

// Edits and posts every line that wanted() picks, in one transaction.
Result changeEveryLine(TDatabaseModule *m, const std::function<bool(Dataset &)> &wanted,
                       const std::function<void(Dataset &)> &change)
{
    return editEachRow(m->MyConnection, m->ItemsQuery, wanted, change,
                       QStringLiteral("Kan ikke endre varelinjen."));
}

struct RegisterUpdate
{
    qint64 id;
    QString code;
    bool priceLocked;
    bool textEmpty;
    bool unitEmpty;
};

RegisterUpdate registerUpdateOf(Dataset &line)
{
    return {line.bookmark().toLongLong(), col(line, "productcode").asString(), priceLocked(line),
            col(line, "producttext").asString().isEmpty(), col(line, "piece").asString().isEmpty()};
}

// One statement per line: what the register holds replaces the line's cost, weight, EAN and
// producer's number; the price unless it is locked; text and unit only where the line has
// none. A code the register lacks leaves the line as it is (the join finds nothing). A
// failing statement is only logged, as every ExecuteSQL.
void updateFromRegister(TDatabaseModule *m, const RegisterUpdate &line)
{
    const QString products = SqlText::quoteIdentifier(m->ProductTable->tableName());
    QString sets = QStringLiteral("items.cost=t.real_cost,");
    if (!line.priceLocked)
        sets += QStringLiteral("items.price=t.price,");
    sets += QStringLiteral("items.weight=t.weight,items.EAN=t.EAN,items.from_pos=t.vendorid2");
    if (line.textEmpty)
        sets += QStringLiteral(",items.producttext=t.producttext");
    if (line.unitEmpty)
        sets += QStringLiteral(",items.piece=t.piece");
    m->ExecuteSQL(QStringLiteral("UPDATE items INNER JOIN (SELECT real_cost,price,weight,EAN,"
                                 "vendorid2,producttext,piece FROM ") +
                          products + QStringLiteral(" WHERE ") + products +
                          QStringLiteral(".productcode=?) t SET ") + sets +
                          QStringLiteral(" WHERE (items.id=? AND items.productcode<>'')"),
                  {line.code, line.id});
}

// The lines read again after the statements, then saved once more so that the row rules
// compute their sums from the new prices.
Result saveAgain(TDatabaseModule *m, const QList<qint64> &ids)
{
    Dataset *items = m->ItemsQuery;
    const Result read = items->refresh();
    if (!read)
        return read;
    ControlsOff quiet(items);
    for (qint64 id : ids) {
        if (!items->gotoBookmark(id))
            continue;
        if (!items->edit())
            return failedStep(QStringLiteral("Kan ikke endre varelinjen."));
        const Result r = items->post();
        if (!r)
            return r;
    }
    return Result::success();
}

} // namespace

Result deleteCurrentLine(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    return m->ItemsQuery->deleteRecord();
}

Result cutAllLines(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    if (!Prompt::askYesNo(QStringLiteral("Vil du klippe ut alle varelinjene?"), false))
        return answeredNo();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    return m->CutItemsToClipFile();
}

Result copyLineToNewClipFile(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    if (ItemsCutToClipFile &&
        !Prompt::askYesNo(QStringLiteral("Det er utklipp av mange varelinjer i utklippsfilen, vil "
                                         "du slette alt og kopiere denne varelinjen?"),
                          false))
        return answeredNo();
    const Result r = m->CopyItemsToClipFile(false, false);
    // The cut lines are gone from the file now: nothing is left to warn about at exit.
    if (r)
        ItemsCutToClipFile = false;
    return r;
}

Result pasteLines(TDatabaseModule *m)
{
    if (!m)
        return Result::success();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    return m->PasteItemsFromClipFile();
}

Result emptyClipFile(TDatabaseModule *m)
{
    if (!m)
        return Result::success();
    if (ItemsCutToClipFile &&
        !Prompt::askYesNo(QStringLiteral("Vil du slette alt innhold i utklippsfilen?"), false))
        return answeredNo();
    m->DeleteItemsClipFile();
    ItemsCutToClipFile = false;
    return Result::success();
}

Result appendLineToClipFile(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    return m->CopyItemsToClipFile(false, true);
}

Result appendAllLinesToClipFile(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    return m->CopyItemsToClipFile(true, true);
}

Result recalcOpenDocument(TDatabaseModule *m)
{
    if (!m)
        return Result::success();
    TradeKind kind;
    if (CurrentTradeKind(&kind))
        return m->RecalcTotals(kind);
    m->ReopenItemsQuery();
    return Result::success();
}

Result setPricesToZero(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    if (!Prompt::askYesNo(QStringLiteral("Vil du sette utprisen til 0,- på alle varelinjer?"),
                          false))
        return answeredNo();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    return changeEveryLine(
            m, [](Dataset &line) { return !priceLocked(line); },
            [](Dataset &line) { col(line, "price").setAsFloat(0); });
}

Result setSameDiscount(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    const double discount = col(*m->ItemsQuery, "discount").asFloat();
    if (!Prompt::askYesNo(QStringLiteral("Sett ") + FormatNumberTrim(discount, 100, 2) +
                                  QStringLiteral("% rabatt på alle varelinjer?"),
                          true))
        return answeredNo();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    return changeEveryLine(
            m, [](Dataset &line) { return !priceLocked(line); },
            [discount](Dataset &line) { col(line, "discount").setAsFloat(discount); });
}

Result roundUpPrices(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    if (!Prompt::askYesNo(QStringLiteral("Rund opp utpriser på alle varelinjer?"), true))
        return answeredNo();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    return changeEveryLine(
            m, [](Dataset &line) { return !priceLocked(line); },
            [](Dataset &line) {
                col(line, "price").setAsFloat(RoundUpToWhole(col(line, "price").asFloat()));
            });
}

Result updateLineFromRegister(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    Dataset *items = m->ItemsQuery;
    if (!items->checkBrowseMode())
        return Result::failure(QString());
    const RegisterUpdate line = registerUpdateOf(*items);
    return runWrite(m->MyConnection, {items}, [&]() -> Result {
        updateFromRegister(m, line);
        return saveAgain(m, {line.id});
    });
}

Result updateAllLinesFromRegister(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    if (!Prompt::askYesNo(QStringLiteral("Vil du oppdatere pris på alle varelinjer?"), false))
        return answeredNo();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    Dataset *items = m->ItemsQuery;
    if (!items->checkBrowseMode())
        return Result::failure(QString());
    QList<RegisterUpdate> lines;
    {
        ControlsOff quiet(items);
        items->first();
        while (!items->eof()) {
            lines << registerUpdateOf(*items);
            items->next();
        }
    }
    return runWrite(m->MyConnection, {items}, [&]() -> Result {
        QList<qint64> ids;
        for (const RegisterUpdate &line : std::as_const(lines)) {
            updateFromRegister(m, line);
            ids << line.id;
        }
        return saveAgain(m, ids);
    });
}

Result mergeEqualLines(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    const bool withinSection = Prompt::askYesNo(
            QStringLiteral("Slå sammen varelinjer bare innenfor samme avsnitt?"), true);
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    return m->MergeItemLines(!withinSection);
}

int nextLineColor(int userFavorite)
{
    return userFavorite >= 0 && userFavorite < 4 ? userFavorite + 1 : 0;
}

Result stepLineColor(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    Dataset *items = m->ItemsQuery;
    if (!items->edit())
        return Result::failure(QString());
    Field color = col(*items, "user_favorite");
    color.setAsInteger(nextLineColor(color.asInteger()));
    return items->post();
}

void showOwnLinesOnly(TDatabaseModule *m, bool ownOnly)
{
    ItemsOwnOnly = ownOnly;
    if (m)
        m->ReopenItemsQuery();
}

QString itemListText(TDatabaseModule *m, QChar separator)
{
    if (!hasLine(m))
        return QString();
    Dataset *items = m->ItemsQuery;
    QStringList lines;
    const QVariant current = items->bookmark();
    {
        ControlsOff quiet(items);
        items->first();
        while (!items->eof()) {
            // std::rint rounds a half to the even number.
            const double count = std::rint(col(*items, "itemcount").asFloat());
            lines << col(*items, "productcode").asString() + separator +
                            QString::number(qint64(count));
            items->next();
        }
        items->gotoBookmark(current);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace ItemLineCommands
