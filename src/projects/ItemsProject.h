#pragma once

// Item withdrawals on projects and the consumption of a project: item lines taken from stock
// for a project or a part without an order (orderid, invoiceid, poid and offerid 0, usertag
// 0), their move onto an order, and what a project consumed per product.

#include "platform/Result.h"

#include <QString>

class TDatabaseModule;

// Appended to every withdrawal filter.
inline const QString WithdrawalCondition =
        QStringLiteral(" AND orderid=0 AND invoiceid=0 AND poid=0 AND offerid=0 and usertag=0");

// ItemsWhere for the withdrawals of a project, of one of its parts (partId > 0), or of a part
// alone ("subprojectid=" S, byPartOnly).
QString WithdrawalWhere(int projectId, int partId, bool byPartOnly = false);

// "Overfør til ordre": every line ItemsQuery shows (read again first) is moved onto the order
// OrderTable stands on, in one transaction, after the question "Vil du overføre alle varene
// til ordre <number>?"; the order's totals are summed again and ItemsQuery shows the
// withdrawals left. Refused without an order ("Velg ordren varene skal overføres til.") and
// for a closed order ("Ordren er avsluttet, varene kan ikke overføres."); a "Nei" changes
// nothing. moved, when given, is the number of lines moved.
Result TransferWithdrawalsToOrder(TDatabaseModule &m, int *moved = nullptr);
inline const QString TransferNoOrder = QStringLiteral("Velg ordren varene skal overføres til.");
inline const QString TransferClosedOrder =
        QStringLiteral("Ordren er avsluttet, varene kan ikke overføres.");

// The grids of the consumption window.
enum class ConsumptionGrid { AllLines, Purchases, Orders, Withdrawals };
// The combo's column: 0 "itemcount" ("Alle varer"), 1 "itemdelivered" ("Leverte varer"),
// 2 "itemremain" ("Varer i rest").
QString ConsumptionColumn(int comboIndex);
// The statement of a grid for the project, the part (0: the whole project) and the column:
// per product code its text and unit from its line with the lowest id, the sum of the column
// over the lines where it is above 0, and the number of lines; ordered by unit and code. The
// ids stand in it as numbers, so it is sent as it is, without a prepare.
QString ConsumptionStatement(ConsumptionGrid grid, const QString &column, int projectId,
                             int partId);
