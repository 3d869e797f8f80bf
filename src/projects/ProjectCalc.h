#pragma once

// The project calculation: the hours registered and the cost of the item lines booked on a
// project and on each of its parts in a period, set against the calculated figures.

#include "platform/Result.h"

#include <QDate>
#include <QList>
#include <QString>

class TDatabaseModule;

struct ProjectFigures
{
    int id = 0; // the project's or the part's
    QString number; // the part's number (empty for the project)
    double calcHours = 0;
    double accHours = 0;
    double calcCost = 0;
    double accCost = 0;
};

struct ProjectCalculation
{
    ProjectFigures project;
    QList<ProjectFigures> parts; // by part number
    bool stored = false; // written to project and subproject
};

// The figures of the project over the period (both days whole): the hours of every calendar
// row of the project (all statuses and time types) lying inside the period, and the cost of
// its item lines dated in the period that belong to no offer and no invoice, to an order only
// withOrders and to a purchase order only withPurchases. With the write right on "project"
// they are stored in one transaction as the registered figures of the project and its parts
// (ProjectTable and SubProjectTable read again); without it (on either) they are only
// returned, and the user is told ("Du har ikke skriverett til prosjektene. Tallene er ikke
// lagret."), or with tellUnstored false (the run as the window opens) only the log is. A read
// right missing on any of the four tables refuses the whole: told once, or with tellUnstored
// false only logged.
Result RecalcProjectFigures(TDatabaseModule &m, int projectId, const QDate &from, const QDate &to,
                            bool withOrders, bool withPurchases, ProjectCalculation *out,
                            bool tellUnstored = true);
// PeriodFrom and PeriodTo ("yyyy.mm.dd") as dates (invalid for a text that is none).
QDate ProjectPeriodDate(const QString &periodText);
inline const QString ProjectCalcNoWriteRight =
        QStringLiteral("Du har ikke skriverett til prosjektene. Tallene er ikke lagret.");
