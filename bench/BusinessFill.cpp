/*
 * Builds the test business shared by the trade benchmarks with INSERT ... SELECT over MariaDB's
 * seq_a_to_b tables, so the server generates the rows itself. businessSizeFrom takes the four
 * counts from the command line. fillBusiness inserts users, companies, products, orders and lines
 * in that order. addOrder appends one open order through the same two helpers. An order line
 * computes its product code, EAN and text with the same seq expressions as the product rows, so
 * each line names an existing product; its price uses the line's own seq instead.
 */
#include "BusinessFill.h"

#include "BenchServer.h"

#include <QString>

namespace Bench {

BusinessSize businessSizeFrom(const QStringList &args)
{
    BusinessSize n;
    // The size is only read when all four counts follow the program name; with fewer, every
    // default is kept, and a non-numeric argument becomes 0.
    if (args.size() > 4) {
        n.products = args[1].toInt();
        n.companies = args[2].toInt();
        n.orders = args[3].toInt();
        n.lines = args[4].toInt();
    }
    return n;
}

namespace {

// Orders' head rows: ids from `first` on, `count` of them, numbered 10000 + id; unless all
// are open, every third order from the second on is finished.
bool insertOrders(const QSqlDatabase &db, int first, int count, int companies, bool allOpen)
{
    // The SQL modulo is written "% " with a space, so QString::arg replaces only %1 to %4
    // (companies, first, last, allOpen). Companies cycle from 1 to companies, users alternate
    // between 1 and 2, and dates cycle over 2400 days from 2020-01-01. Unless allOpen is set, ids
    // that are multiples of 3 get 'Ferdig'. For example, first=50001 and count=1 read
    // seq_50001_to_50001.
    return exec(db,
                QStringLiteral("INSERT INTO orders (id, ordernumber, status, orderdate, "
                               "companyid, userid, subject, projectid, systemid, assetid, "
                               "jobid, object_tag, pricelock, vatcode, usertag) SELECT seq, "
                               "10000 + seq, IF(%4 OR seq = 1 OR seq % 3 <> 0, 'Ikke startet', "
                               "'Ferdig'), '2020-01-01' + INTERVAL (seq % 2400) DAY, "
                               "seq % %1 + 1, seq % 2 + 1, CONCAT('Anlegg nr. ', seq), 0, 0, "
                               "0, 0, 0, 0, 0, 0 FROM seq_%2_to_%3")
                        .arg(companies)
                        .arg(first)
                        .arg(first + count - 1)
                        .arg(allOpen ? 1 : 0));
}

// `count` order lines, each for the order that `orderOf` (an expression of seq, 1 to count)
// gives, of the products in turn.
bool insertLines(const QSqlDatabase &db, const QString &orderOf, int count, int products)
{
    // seq runs from 1 to count; orderOf is pasted in as an SQL expression. A line's product is k =
    // seq % products + 1, every fifth line has a discount of 10, and the item count cycles from 1
    // to 7.
    return exec(db,
                QStringLiteral("INSERT INTO items (orderid, offerid, poid, invoiceid, usertag, "
                               "productcode, EAN, producttext, price, itemcount, discount, "
                               "VATcode, cost, weight, itemdelivered, mark, customerid) SELECT "
                               "%1, 0, 0, 0, 0, "
                               "CONCAT('V', seq % %2 + 1), CONCAT('70', LPAD(seq % %2 + 1, "
                               "11, '0')), CONCAT('Vare nummer ', seq % %2 + 1), "
                               "10 + seq % 997 + 0.5, 1 + seq % 7, IF(seq % 5 = 0, 10, 0), "
                               "seq % 5, 5 + seq % 501, (seq % 40) / 10, 0, '', 0 FROM "
                               "seq_1_to_%3")
                        .arg(orderOf)
                        .arg(products)
                        .arg(count));
}

} // namespace

bool fillBusiness(const QSqlDatabase &db, const BusinessSize &n)
{
    const int bigOrder = 1;
    const int bigOrderLines = 1000;
    // Line seq 1..1000 goes to order 1, and later lines go to 2 + seq % (orders - 1), which covers
    // orders 2 to orders; for example, with 50000 orders, seq 1001 goes to order 1003.
    return exec(db,
                QStringLiteral(
                        "INSERT INTO users (id, username, realname, initials) VALUES "
                        "(1,'hakon','Håkon Sæther','HS'),(2,'ingrid','Ingrid Løvås','IL')")) &&
            exec(db,
                 QStringLiteral("INSERT INTO company (id, companyname) SELECT seq, "
                                "CONCAT('Kunde ', seq, ' AS') FROM seq_1_to_%1")
                         .arg(n.companies)) &&
            exec(db,
                 QStringLiteral("INSERT INTO product (productcode, EAN, producttext, price, cost, "
                                "real_cost, vatcode, weight, instock, piece) SELECT "
                                "CONCAT('V', seq), CONCAT('70', LPAD(seq, 11, '0')), "
                                "CONCAT('Vare nummer ', seq), 10 + seq % 997 + 0.5, "
                                "5 + seq % 501, 5 + seq % 501, seq % 5, (seq % 40) / 10, "
                                "seq % 100, 'stk' FROM seq_1_to_%1")
                         .arg(n.products)) &&
            insertOrders(db, 1, n.orders, n.companies, false) &&
            insertLines(db,
                        QStringLiteral("IF(seq <= %1, %2, 2 + seq % (%3 - 1))")
                                .arg(bigOrderLines)
                                .arg(bigOrder)
                                .arg(n.orders),
                        n.lines, n.products);
}

bool addOrder(const QSqlDatabase &db, int id, int lines, const BusinessSize &n)
{
    // allOpen forces the open status whatever the id, and every line's order expression is the
    // constant id; for example, addOrder(db, 50001, 20, n) adds order 50001 with 20 lines.
    return insertOrders(db, id, 1, n.companies, true) &&
            insertLines(db, QString::number(id), lines, n.products);
}

} // namespace Bench
