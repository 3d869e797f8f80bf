/*
 * Saves and restores a grid's column order and widths in the user settings file, section
 * "DBGRIDS", keyed by grid and field name. ReadGridLayout reorders a given column list by the
 * positions WriteGridLayout stored. Both switch back to the main file and default section before
 * returning.
 */
#include "core/GridLayout.h"

#include "core/SettingsStore.h"

// For grid "Orders" and field "Name" this gives "Orders_Name_Width".
static QString key(const QString &grid, const QString &fieldName, const char *what)
{
    return grid + QLatin1Char('_') + fieldName + QLatin1Char('_') + QString::fromLatin1(what);
}

void WriteGridLayout(const QString &gridName, const QList<GridColumnLayout> &columns)
{
    RegUseUserIni();
    RegSetSection(QStringLiteral("DBGRIDS"));
    RegWriteInt(gridName + QStringLiteral("_VERSION"), 2);
    RegWriteInt(gridName + QStringLiteral("_FIELDCOUNT"), int(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        const GridColumnLayout &c = columns[i];
        RegWriteInt(key(gridName, c.fieldName, "Width"), c.width);
        RegWriteInt(key(gridName, c.fieldName, "Index"), i);
        RegWriteString(key(gridName, c.fieldName, "Caption"), c.caption);
    }
    RegDefaultSection();
    RegUseMainIni();
}

QList<GridColumnLayout> ReadGridLayout(const QString &gridName,
                                       const QList<GridColumnLayout> &columns)
{
    QList<GridColumnLayout> result = columns;
    RegUseUserIni();
    RegSetSection(QStringLiteral("DBGRIDS"));
    // Without a stored version of 2, the given columns come back unchanged.
    if (RegReadInt(gridName + QStringLiteral("_VERSION")) == 2) {
        // Only the first n columns take part; later ones keep their given order and width.
        const int n =
                qMin(RegReadInt(gridName + QStringLiteral("_FIELDCOUNT")), int(result.size()));
        // Each pass moves the column whose stored Index is p to position p: stored A=2, B=0, C=1
        // turns A, B, C into B, C, A.
        for (int p = 0; p < n; ++p) {
            for (int j = 0; j < n; ++j) {
                const QString field = result[j].fieldName;
                if (RegReadInt(key(gridName, field, "Index")) != p)
                    continue;
                result[j].width = RegReadInt(key(gridName, field, "Width"));
                result.move(j, p);
            }
        }
    }
    RegDefaultSection();
    RegUseMainIni();
    return result;
}
