#pragma once

#include <QSqlDatabase>

namespace Bench {

// A business's calendar over four years (2023-2026): `rows` time registrations by 40 users
// (ids 1-40), on 200 projects with 4 parts each, 2 000 orders (order 1 holds 2 000 rows) and
// every time type; users, projects, parts and orders are made too. Through MariaDB's
// sequence engine.
bool fillCalendar(const QSqlDatabase &db, int rows);

} // namespace Bench
