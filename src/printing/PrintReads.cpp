/*
 * Keeps a registry of each layout's own tables and the list of areas a drawing left out. Static
 * PrintLayoutTables arrays in the layout files fill the registry at program start. The engine
 * calls mayDrawInstalledLayout before a print and beginDrawing at each drawing, and both empty
 * g_leftOut. While drawing, PrintMayRead and PrintLookUpById add each refused area, and
 * tellLeftOut reports the list and empties it.
 */
#include "printing/PrintReads.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "core/RecordLookup.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"

#include <algorithm>

namespace {

// The own tables of every layout, as the files of layouts name them when they are loaded.
QList<std::pair<TPrintLayoutProc, QStringList>> &layoutTables()
{
    // A function-local static is built on first use, so arrays in other files can register during
    // static initialisation in whatever order those files are initialised.
    static QList<std::pair<TPrintLayoutProc, QStringList>> tables;
    return tables;
}

// The tables the drawing under way left out (areas, in the order met).
QStringList g_leftOut;

QString areaOf(const QString &table)
{
    // The product table's name depends on the stock location in use, so it is mapped back to the
    // "product" area that the rights name.
    if (DatabaseModule && table == DatabaseModule->ProductTable->tableName())
        return QStringLiteral("product");
    return table;
}

// The table a refusal names: the stock location in use for "product", as TableOpen names it.
QString tableOf(const QString &area)
{
    if (DatabaseModule && area == QLatin1String("product"))
        return DatabaseModule->ProductTable->tableName();
    return area;
}

} // namespace

PrintLayoutTables::PrintLayoutTables(TPrintLayoutProc layout,
                                     std::initializer_list<const char *> tables)
{
    QStringList areas;
    for (const char *table : tables)
        areas << QString::fromLatin1(table);
    layoutTables().append({layout, areas});
}

bool PrintMayRead(const QString &table)
{
    const QString area = areaOf(table);
    if (HasReadRight(area))
        return true;
    // Each area is recorded once, so a refusal met on every row is reported once.
    if (!g_leftOut.contains(area))
        g_leftOut << area;
    return false;
}

bool PrintLookUpById(const QString &table, const QString &columns, int id, QStringList *values)
{
    // An id below 1 returns false before the right is checked, so an empty reference never counts
    // its table as left out.
    if (!DatabaseModule || id <= 0 || !PrintMayRead(table))
        return false;
    return LookUpById(*DatabaseModule, table, columns, id, values);
}

namespace PrintReads {

QStringList ownTables(TPrintLayoutProc layout)
{
    for (const auto &[named, tables] : std::as_const(layoutTables())) {
        // The first registration for a layout wins. A layout that was never named gets an empty
        // list, so the checks below never refuse it.
        if (named == layout)
            return tables;
    }
    return {};
}

bool mayDrawInstalledLayout()
{
    g_leftOut.clear();
    QStringList tables;
    for (const QString &area : ownTables(PrintLayoutProc))
        tables << tableOf(area);
    // With a database module, the check and its message go through MayReadTables, which receives
    // table names rather than areas.
    if (DatabaseModule)
        return DatabaseModule->MayReadTables(tables);
    return std::all_of(tables.cbegin(), tables.cend(),
                       [](const QString &table) { return HasReadRight(areaOf(table)); });
}

bool beginDrawing()
{
    g_leftOut.clear();
    const QStringList areas = ownTables(PrintLayoutProc);
    return std::all_of(areas.cbegin(), areas.cend(),
                       [](const QString &area) { return HasReadRight(area); });
}

QStringList leftOut()
{
    QStringList names;
    for (const QString &area : std::as_const(g_leftOut))
        names << TableCaption(area);
    return names;
}

void tellLeftOut()
{
    const QStringList names = leftOut();
    if (names.isEmpty())
        return;
    // The log names the areas and the message names their captions. The list is emptied before the
    // message is shown, so a second call says nothing.
    LogLine(QStringLiteral("PRINT: Uten lesetilgang til ") + g_leftOut.join(QStringLiteral(", ")));
    g_leftOut.clear();
    Prompt::message(QStringLiteral("Ikke med i utskriften (ingen lesetilgang): ") +
                            names.join(QStringLiteral(", ")) + QLatin1Char('.'),
                    QString(), MessageKind::Information);
}

} // namespace PrintReads
