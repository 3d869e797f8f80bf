#pragma once

#include <QSqlDatabase>
#include <QStringList>

namespace Bench {

// The size of the large business the trade benchmarks share.
struct BusinessSize
{
    int products = 100000;
    int companies = 5000;
    int orders = 50000;
    int lines = 500000;
};

// The size on a benchmark's command line "products companies orders lines", else the default.
BusinessSize businessSizeFrom(const QStringList &args);

// Two users, the companies, products and orders, and the order lines; order 1 holds the first
// 1 000 lines, the other orders share the rest. Through MariaDB's sequence engine.
bool fillBusiness(const QSqlDatabase &db, const BusinessSize &n);
// One more open order, of `lines` lines, with the given id (above the orders made so far).
bool addOrder(const QSqlDatabase &db, int id, int lines, const BusinessSize &n);

} // namespace Bench
