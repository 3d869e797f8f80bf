/*
 * Holds the ids and settings that quick item entry works with, and turns its two Enter steps into
 * ItemsAddStep results. TakeItemsAddIds fills the global ids from the open document's head, and
 * they are read later. ItemsAddEnterNumber either closes on "00", hands over to the count step,
 * or, with skipCount, finds the product by EAN and adds one unit. ItemsAddEnterCount parses the
 * count and adds either the current product or the one with the number. Both steps set
 * CurrentItemMark before adding, and both add through addCurrentProduct, which sends the product
 * to a package's parts or to the document lines.
 */
#include "trade/ItemsAdd.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/FileErrors.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DatasetSeek.h"
#include "platform/Prompt.h"
#include "platform/TextEncoding.h"
#include "trade/ItemsMenu.h"
#include "trade/ProductSelect.h"

#include <QFile>

int ItemsAddMode = 0;
int ItemsAddProjectId = 0;
int ItemsAddSubProjectId = 0;
int ItemsAddOrderId = 0;

namespace {

// Key of the skip-count flag, which is read and written only while the per-user settings file is
// selected.
const QString SkipCountKey = QStringLiteral("ItemsSkipCount");

// Also false for a null dataset, so callers may read fields whenever this is true.
bool itemsAddHasRow(Dataset *ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

int intValue(Dataset *ds, const char *name)
{
    return ds->fieldByName(QString::fromLatin1(name)).asInteger();
}

// A head without a row leaves the ids as they were; its "systemid" becomes the project part.
void takeProject(Dataset *head)
{
    if (!itemsAddHasRow(head))
        return;
    ItemsAddProjectId = intValue(head, "projectid");
    ItemsAddSubProjectId = intValue(head, "systemid");
}

// Gives only Added or Refused; a packageId above 0 wins over any open lines.
ItemsAddStep addCurrentProduct(TDatabaseModule *m, double count, int packageId)
{
    // Opened for a package's parts, the product becomes a part, whatever lines are open.
    if (packageId > 0)
        return m->AddProductToPackage(count, packageId) ? ItemsAddStep::Added
                                                        : ItemsAddStep::Refused;
    // The read-only check is made only when lines are open; with ItemsQuery closed the add is
    // tried directly.
    if (m->ItemsQuery->isActive() && !RefuseReadOnlyItems(*m))
        return ItemsAddStep::Refused;
    return m->AddProductToItems(count, true) ? ItemsAddStep::Added : ItemsAddStep::Refused;
}

} // namespace

// All three ids are reset first, so a null module or a head without a row leaves 0. When several
// Current ids are set, later heads overwrite earlier ones: an invoice's project wins over an
// order's. Only a purchase order gives ItemsAddOrderId.
void TakeItemsAddIds(TDatabaseModule *m)
{
    ItemsAddProjectId = 0;
    ItemsAddSubProjectId = 0;
    ItemsAddOrderId = 0;
    if (!m)
        return;
    if (CurrentOrderId > 0)
        takeProject(m->OrderTable);
    if (CurrentOfferId > 0)
        takeProject(m->OfferTable);
    if (CurrentPOId > 0) {
        takeProject(m->POTable);
        if (itemsAddHasRow(m->POTable))
            ItemsAddOrderId = intValue(m->POTable, "orderid");
    }
    if (CurrentInvoiceId > 0)
        takeProject(m->InvoiceTable);
}

QString CurrentProductCode(TDatabaseModule *m)
{
    if (!m || !itemsAddHasRow(m->ProductTable))
        return QString();
    return m->ProductTable->fieldByName(QStringLiteral("productcode")).asString();
}

bool ReadItemsSkipCount()
{
    // The user file is selected only around the read, and the main file is restored afterwards;
    // other settings reads expect the main file.
    RegUseUserIni();
    const bool skip = RegReadBool(SkipCountKey);
    RegUseMainIni();
    return skip;
}

void WriteItemsSkipCount(bool skipCount)
{
    RegUseUserIni();
    RegWriteBool(SkipCountKey, skipCount);
    RegUseMainIni();
}

QString ItemsAddMarkFile()
{
    // The file name is appended directly to EtcFolder, with no separator added.
    return EtcFolder + QStringLiteral("RAVLO.TXV");
}

QStringList ReadItemsAddMarks()
{
    const QString path = ItemsAddMarkFile();
    QFile file(path);
    // A missing file is no error and shows no message; an unreadable one shows an error and also
    // returns an empty list.
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        Prompt::error(QStringLiteral("Kan ikke lese filen ") + path + QStringLiteral(" (") +
                      FileErrorWords(file) + QLatin1Char(')'));
        return {};
    }
    // The text editor keeps the file in the encoding it found: UTF-8 or Windows-1252.
    const TextEncoding::Decoded d =
            TextEncoding::readText(file.readAll(), TextEncoding::Codec::Windows1252);
    if (d.refused()) {
        Prompt::refuse(d.refusal(path));
        return {};
    }
    QStringList marks;
    // Splitting on '\n' and then dropping a trailing '\r' handles both line endings: "A\r\n \r\nB"
    // gives "A" and "B". Kept lines are not trimmed.
    const QStringList lines = d.text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (!line.trimmed().isEmpty())
            marks << line;
    }
    return marks;
}

void ClearProductFilter(TDatabaseModule *m)
{
    if (!m)
        return;
    Dataset *products = m->ProductTable;
    WaitCursor wait(CursorShape::SqlWait);
    // Reading the list again starts at its first product: the product chosen in the list (the
    // one a count is for) must stay the current one.
    // One read, from that product on.
    const QVariant current = products->isActive() ? products->bookmark() : QVariant();
    // A closed list is opened without a filter; an open list without a filter is left alone.
    if (!products->isActive()) {
        products->setFilterSql(QString());
        m->TableOpen(products, false, false);
    } else if (!products->filterSql().isEmpty()) {
        SetFilterAt(products, QString(), current);
    }
}

ItemsAddStep ItemsAddEnterNumber(TDatabaseModule *m, const QString &number, bool skipCount,
                                 const QString &mark, int packageId)
{
    // " 00 " closes too. This is checked before the mark is set, so closing leaves CurrentItemMark
    // unchanged.
    if (number.trimmed() == QLatin1String("00"))
        return ItemsAddStep::Close;
    CurrentItemMark = mark;
    // Without skipCount the number is not looked up here; in mode 1 the count step does the
    // lookup.
    if (!skipCount)
        return ItemsAddStep::ToCount;
    if (!m)
        return ItemsAddStep::Refused;
    // A scan finds every product, as the check box promises, whatever filter the product list
    // was given meanwhile; the list is cleared by the read that puts it on the product found.
    if (!LocateAnyProductByEan(m, number))
        return ItemsAddStep::NotFound;
    return addCurrentProduct(m, 1, packageId);
}

ItemsAddStep ItemsAddEnterCount(TDatabaseModule *m, const QString &number, const QString &countText,
                                const QString &mark, int packageId)
{
    CurrentItemMark = mark;
    double count = 0;
    // A bad count is refused before the module is checked, so its message shows even without a
    // module.
    if (!TryParseNumber(countText, &count)) {
        Prompt::refuse(QStringLiteral("Antall må være et tall."));
        return ItemsAddStep::BadCount;
    }
    if (!m)
        return ItemsAddStep::Refused;
    // Mode 0 ignores the number; any other mode looks the product up by code.
    if (ItemsAddMode == 0)
        return addCurrentProduct(m, count, packageId);
    if (!LocateProductByCode(m, number))
        return ItemsAddStep::NotFound;
    return addCurrentProduct(m, count, packageId);
}
