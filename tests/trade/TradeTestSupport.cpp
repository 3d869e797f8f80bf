/*
 * Helpers that write rows straight into the test database through the fixture's connection, with
 * every value bound rather than spliced into the SQL, and read single values back by table, id and
 * column. insertLine builds an item line on top of insertRow: it fills the amount columns by
 * position and sets every document link column, so a line is tied to one document only. openOn
 * reopens a module dataset on one row, setSetting changes the current settings section, and
 * fileBytes and writeFile move whole files.
 */
#include "TradeTestSupport.h"

#include "DataModuleFixture.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/IniFile.h"
#include "platform/SqlText.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace TradeTest {

void setSetting(const QString &key, const QString &text)
{
    // "-" deletes the key, so the setting reads as never stored; any other text, empty included,
    // is written as it stands.
    if (text == QLatin1String("-"))
        SettingsIni->removeKey(CurrentIniSection, key);
    else
        RegWriteString(key, text);
}

int insertRow(DataModuleFixture &f, const QString &table, const QVariantMap &columns)
{
    // Both loops walk the same map in its key order, so the n-th quoted name always meets the n-th
    // bound value.
    QStringList names;
    QStringList marks;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it) {
        names << SqlText::quoteIdentifier(it.key());
        marks << QStringLiteral("?");
    }
    QSqlQuery q(f.db());
    q.prepare(QStringLiteral("INSERT INTO ") + SqlText::quoteIdentifier(table) +
              QStringLiteral(" (") + names.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
              marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        q.addBindValue(it.value());
    // A failed insert is only warned about; 0 comes back as "no row", and the caller's test goes
    // on.
    if (!q.exec()) {
        qWarning("insert into %s: %s", qPrintable(table), qPrintable(q.lastError().text()));
        return 0;
    }
    return q.lastInsertId().toInt();
}

int insertLine(DataModuleFixture &f, const QString &linkColumn, int documentId,
               const QList<double> &amounts, const QVariantMap &more)
{
    QVariantMap c = more;
    // Amounts fill these columns by position and any beyond six are ignored: {100, 1, 0, 0, 50, 0}
    // gives price 100, itemcount 1 and cost 50.
    static const char *const names[] = {"price",   "itemcount", "discount",
                                        "VATcode", "cost",      "weight"};
    for (int i = 0; i < amounts.size() && i < 6; ++i)
        c.insert(QString::fromLatin1(names[i]), amounts[i]);
    // Each link column not given in more is set to 0, so the line belongs to no other document; a
    // link given in more is kept.
    for (const char *link : {"offerid", "orderid", "poid", "invoiceid"}) {
        if (!c.contains(QString::fromLatin1(link)))
            c.insert(QString::fromLatin1(link), 0);
    }
    // Set last, so it overrides a same-named entry in more; an empty name adds no link of its own.
    if (!linkColumn.isEmpty())
        c.insert(linkColumn, documentId);
    return insertRow(f, QStringLiteral("items"), c);
}

void openOn(TDatabaseModule *m, Dataset *ds, int id)
{
    // Closed first so that the replaced filter is the one the reopen uses.
    ds->close();
    ds->setFilterSql(QStringLiteral("id=") + QString::number(id));
    m->TableOpen(ds, false, false);
}

QVariant value(DataModuleFixture &f, const QString &table, int id, const QString &column)
{
    return f.scalar(QStringLiteral("SELECT ") + SqlText::quoteIdentifier(column) +
                    QStringLiteral(" FROM ") + SqlText::quoteIdentifier(table) +
                    QStringLiteral(" WHERE id=") + QString::number(id));
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as an empty array, the same as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // When the file cannot be opened, nothing is written and nothing is reported.
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

} // namespace TradeTest
