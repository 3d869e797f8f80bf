#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

// The equipment register's rules that its windows share: the list's filters, the picker's
// filter, the code lists of the card and the colours of the list.
//
// Equipment numbers may follow the TFM structure: a location "+B1", a system "+B1=320.001"
// (with ".") and a component "+B1=320.001-AB01T" (with "-").

// The filter list of the equipment list, in order.
enum AssetListFilter {
    AssetFilterAll,
    AssetFilterAvailable,
    AssetFilterService,
    AssetFilterAtService,
    AssetFilterLent,
    AssetFilterText,
    AssetFilterHighPriority,
    AssetFilterMine,
    AssetFilterLocations,
    AssetFilterSystems,
    AssetFilterComponents,
};
QStringList AssetListFilterNames();
// The SQL filter of a position of the list (empty for "Alle" and "Filter ....").
QString AssetListFilterText(int position, int userId, const QString &initials);
// The list's search: the text anywhere in name, model, number, serial, identity, note, spare
// parts or location; empty for an empty text.
QString AssetSearchFilter(const QString &typed);
// "Vis undernivå": every number that holds the given one, matched literally.
QString AssetSubLevelFilter(const QString &number);
// The picker's filter: available equipment, the text in name or number, and the user's own
// ("Mine": the user has it) or involved ones (the initials among the persons).
QString AssetSelectFilter(const QString &typed, bool mine, bool involved, int userId,
                          const QString &initials);

// The card's lists in code order (the code is the position).
QStringList AssetTypeNames();
QStringList AssetPriorityNames();
// The menu's entries of the same lists where they are named otherwise.
QStringList AssetTypeMenuNames();
QStringList AssetStatusMenuNames();

// A number holding both "+" and "-": a component, drawn indented under its system.
bool IsAssetComponentNumber(const QString &number);
// The "Nummer" cell of a component is left blank while the list is ordered by number alone.
bool AssetNumberHidden(const QString &orderFields, const QString &number);
// The frame and number colour of a priority; invalid for a value outside 0 to 5.
QColor AssetPriorityColor(int priority);
// The text colour of a row by its status; a service agreement draws it green.
QColor AssetStatusColor(int status, bool service);
