/*
 * Item-line commands for the document card, each acting through the module on ItemsQuery, the clip
 * file or the card's item routines. Most of them succeed without doing anything when there is no
 * module or no line, and they check RefuseReadOnlyItems before changing lines. They ask before a
 * step that deletes or overwrites, and a "Nei" answer becomes a failure with an empty message.
 * ItemsCutToClipFile tells whether the clip file holds cut lines: copying one line or emptying the
 * file asks first when it does, and clears the flag afterwards.
 */
#include "trade/ItemsFrame.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"
#include "trade/ItemsMenu.h"

#include <QList>
#include <QStringList>

#include <cmath>
#include <functional>

using namespace DataUnitWrites;

namespace ItemLineCommands {

namespace {

Field itemsFrameCol(Dataset &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

// Also false for a null module, so commands guarded by this may dereference m afterwards.
bool hasLine(const TDatabaseModule *m)
{
    return m && m->ItemsQuery->isActive() && !m->ItemsQuery->isEmpty();
}

bool itemsFramePriceLocked(Dataset &line)
{
    // Only the value 1 locks a price; 0, 2 or any other value leaves it changeable.
    return itemsFrameCol(line, "rec_lock").asInteger() == 1;
}

Result refuseReadOnly(TDatabaseModule *m)
{
    return RefuseReadOnlyItems(*m);
}

// Every declined question ends the command this way, as a failure that carries no text to show.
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

} // namespace

Result deleteCurrentLine(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    // The current line is deleted without a question, once the lines are shown to be writable.
    return m->ItemsQuery->deleteRecord();
}

Result cutAllLines(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    // Asked only when "Ja" may cut: cutting deletes the lines.
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    if (!DeleteAllowed(*m->ItemsQuery))
        return Result::failure(QString());
    if (!Prompt::askYesNo(QStringLiteral("Vil du klippe ut alle varelinjene?"), false))
        return answeredNo();
    return m->CutItemsToClipFile();
}

Result copyLineToNewClipFile(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    // The question is asked only when the file holds cut lines, and it defaults to Nei.
    if (ItemsCutToClipFile &&
        !Prompt::askYesNo(QStringLiteral("Det er utklipp av mange varelinjer i utklippsfilen, vil "
                                         "du slette alt og kopiere denne varelinjen?"),
                          false))
        return answeredNo();
    // From the callers: the first flag takes all lines instead of the current one, and the second
    // appends instead of starting a new file.
    const Result r = m->CopyItemsToClipFile(false, false);
    // The cut lines are gone from the file now: nothing is left to warn about at exit.
    if (r)
        ItemsCutToClipFile = false;
    return r;
}

Result pasteLines(TDatabaseModule *m)
{
    // Only the module is checked: pasting into a document without lines is allowed.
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
    // Cleared once the file is deleted, whether or not a question was asked.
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
    // Without a module this succeeds with nothing done, like the register commands below.
    return m ? RecalcOpenDocument(*m) : Result::success();
}

Result setPricesToZero(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    if (!Prompt::askYesNo(QStringLiteral("Vil du sette utprisen til 0,- på alle varelinjer?"),
                          false))
        return answeredNo();
    // Locked lines keep their price: of three lines, one with rec_lock 1, two get price 0.
    return changeEveryLine(
            m, [](Dataset &line) { return !itemsFramePriceLocked(line); },
            [](Dataset &line) { itemsFrameCol(line, "price").setAsFloat(0); });
}

// The toolbar's price and register buttons are the card's menu commands.
Result setSameDiscount(TDatabaseModule *m)
{
    return m ? SetSameItemDiscount(*m) : Result::success();
}

Result roundUpPrices(TDatabaseModule *m)
{
    return m ? RoundItemPrices(*m) : Result::success();
}

Result updateLineFromRegister(TDatabaseModule *m)
{
    return m ? UpdateItemFromRegister(*m) : Result::success();
}

Result updateAllLinesFromRegister(TDatabaseModule *m)
{
    return m ? UpdateAllItemsFromRegister(*m) : Result::success();
}

Result mergeEqualLines(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    // Merging deletes the lines it adds to others.
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    if (!DeleteAllowed(*m->ItemsQuery))
        return Result::failure(QString());
    // Ja, the default, keeps merges within a section, so the flag passed is the negation and means
    // merging across sections.
    const bool withinSection = Prompt::askYesNo(
            QStringLiteral("Slå sammen varelinjer bare innenfor samme avsnitt?"), true);
    return m->MergeItemLines(!withinSection);
}

Result stepLineColor(TDatabaseModule *m)
{
    if (!hasLine(m))
        return Result::success();
    const Result writable = refuseReadOnly(m);
    if (!writable)
        return writable;
    return StepItemColour(*m);
}

void showOwnLinesOnly(TDatabaseModule *m, bool ownOnly)
{
    // The flag is set even without a module, so the next reopen of the lines uses it.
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
    // The walk runs with controls off and returns to this bookmark, so the card keeps its line.
    const QVariant current = items->bookmark();
    {
        ControlsOff quiet(items);
        items->first();
        while (!items->eof()) {
            // std::rint rounds a half to the even number.
            const double count = std::rint(itemsFrameCol(*items, "itemcount").asFloat());
            lines << itemsFrameCol(*items, "productcode").asString() + separator +
                            QString::number(qint64(count));
            items->next();
        }
        items->gotoBookmark(current);
    }
    // One "code<separator>count" per line, such as "A100;3", with no newline after the last.
    return lines.join(QLatin1Char('\n'));
}

} // namespace ItemLineCommands
