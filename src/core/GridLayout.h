#pragma once

#include <QList>
#include <QString>

// The column layout of a data grid, kept per user in section "DBGRIDS" of the per-user
// settings file (the business's file in cloud mode) under keys built from the grid's name G
// and each column's field name F: G_VERSION (2), G_FIELDCOUNT, G_F_Width, G_F_Index and
// G_F_Caption (written, never read back). The grid windows use SaveGridLayout and
// LoadGridLayout (core/ui/GridLayoutUi.h); this is their settings side.

struct GridColumnLayout
{
    QString fieldName;
    int width = 0; // pixels
    QString caption;
};

// Writes the columns in their current order.
void WriteGridLayout(const QString &gridName, const QList<GridColumnLayout> &columns);

// The columns (given in their current order) in the order and with the widths the saved
// layout gives them. For each position p of the first n columns (n: the saved count, at most
// the grid's), the first n columns are scanned in their order of the moment and one whose
// saved position is p takes its saved width and moves to p; a column without saved keys reads
// position 0 and width 0. A grid saved in another version, or never, comes back unchanged.
QList<GridColumnLayout> ReadGridLayout(const QString &gridName,
                                       const QList<GridColumnLayout> &columns);
