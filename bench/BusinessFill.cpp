#include "BusinessFill.h"

#include "BenchServer.h"

#include <QString>

namespace Bench {

BusinessSize businessSizeFrom(const QStringList &args)
{
    BusinessSize n;
    if (args.size() > 4) {
        n.products = args[1].toInt();
        n.companies = args[2].toInt();
        n.orders = args[3].toInt();
        n.lines = args[4].toInt();
    }
    return n;
}

bool fillBusiness(const QSqlDatabase &db, const BusinessSize &n)
{
    const int bigOrder = 1;
    const int bigOrderLines = 1000;
    const int otherLines = n.lines - bigOrderLines;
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
            exec(db,
                 QStringLiteral("INSERT INTO orders (id, ordernumber, status, orderdate, "
                                "companyid, userid, subject, projectid, systemid, assetid, "
                                "jobid, object_tag, pricelock, vatcode, usertag) SELECT seq, "
                                "10000 + seq, IF(seq = 1 OR seq % 3 <> 0, 'Ikke startet', "
                                "'Ferdig'), '2020-01-01' + INTERVAL (seq % 2400) DAY, "
                                "seq % %1 + 1, seq % 2 + 1, CONCAT('Anlegg nr. ', seq), 0, 0, "
                                "0, 0, 0, 0, 0, 0 FROM seq_1_to_%2")
                         .arg(n.companies)
                         .arg(n.orders)) &&
            exec(db,
                 QStringLiteral("INSERT INTO items (orderid, offerid, poid, invoiceid, usertag, "
                                "productcode, EAN, producttext, price, itemcount, discount, "
                                "VATcode, cost, weight, itemdelivered, mark, customerid) SELECT "
                                "IF(seq <= %1, %2, 2 + seq % (%3 - 1)), 0, 0, 0, 0, "
                                "CONCAT('V', seq % %4 + 1), CONCAT('70', LPAD(seq % %4 + 1, "
                                "11, '0')), CONCAT('Vare nummer ', seq % %4 + 1), "
                                "10 + seq % 997 + 0.5, 1 + seq % 7, IF(seq % 5 = 0, 10, 0), "
                                "seq % 5, 5 + seq % 501, (seq % 40) / 10, 0, '', 0 FROM "
                                "seq_1_to_%5")
                         .arg(bigOrderLines)
                         .arg(bigOrder)
                         .arg(n.orders)
                         .arg(n.products)
                         .arg(bigOrderLines + otherLines));
}

} // namespace Bench
