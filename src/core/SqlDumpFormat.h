#pragma once

#include <QSqlDatabase>
#include <QString>

// The lines by which the full backup's writer and its restore find their way in the file.
// Only comments: the mariadb client passes over them.
namespace SqlDump::Format {

inline constexpr char Header[] = "-- Brevandolin 6: sikkerhetskopi av databasen ";
inline constexpr char MarkNotice[] = "-- Siste linje gir lengden og SHA-256-summen av alt "
                                     "foran den; uten den er filen ikke hel.";
inline constexpr char SwapSection[] = "-- Brevandolin 6: tabellene byttes inn";
inline constexpr char AfterSection[] = "-- Brevandolin 6: visninger og brukere";
// "-- tabell `company` fra `bv_ny_company`: 12 rader"
inline constexpr char TableLine[] = "-- tabell ";
inline constexpr char EndMark[] = "-- Brevandolin 6: hel sikkerhetskopi, ";

// Tables filled by the script before the swap, and the replaced ones the mariadb client drops
// after it; either is left behind only by a run that stopped, and neither is business data.
inline constexpr char NewPrefix[] = "bv_ny_";
inline constexpr char OldPrefix[] = "bv_gml_";

inline bool isLeftOver(const QString &table)
{
    return table.startsWith(QLatin1String(NewPrefix)) || table.startsWith(QLatin1String(OldPrefix));
}

// The prefixed name, or the prefix and the table's place when that would pass the server's
// 64 characters.
inline QString stagedName(const char *prefix, const QString &table, int index)
{
    const QString name = QLatin1String(prefix) + table;
    return name.size() <= 64 ? name : QLatin1String(prefix) + QString::number(index);
}

struct StagedTable
{
    QString name;
    QString staged; // the name under which the script fills it
    qint64 rows = 0;
};

// Runs the statement on the session; false with the server's text in error.
bool run(const QSqlDatabase &db, const QString &sql, QString *error = nullptr);

} // namespace SqlDump::Format
