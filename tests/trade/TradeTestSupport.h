#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

class Dataset;
class DataModuleFixture;
class TDatabaseModule;

// Rows written straight into the seed business for the trade tests, with bound values.
namespace TradeTest {

// INSERT INTO table (the map's columns) VALUES (...); the new id (the map's "id" when given).
int insertRow(DataModuleFixture &f, const QString &table, const QVariantMap &columns);
// An item line: price, itemcount, discount, VATcode, cost, weight in that order, and further
// columns.
int insertLine(DataModuleFixture &f, const QString &linkColumn, int documentId,
               const QList<double> &amounts, const QVariantMap &more = {});
// Opens the dataset on the one row with the id (its filter replaced).
void openOn(TDatabaseModule *m, Dataset *ds, int id);
// One column of a row, read straight from the database.
QVariant value(DataModuleFixture &f, const QString &table, int id, const QString &column);
// A setting of the current section written as text, or taken away when the text is "-" (a
// workstation that never stored it).
void setSetting(const QString &key, const QString &text);
// Whole file contents.
QByteArray fileBytes(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

} // namespace TradeTest
