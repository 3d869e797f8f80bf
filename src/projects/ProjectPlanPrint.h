#pragma once

// The options of the project resource plan, kept in the current section of the settings.

#include <QList>
#include <QString>

struct ProjectPlanOption
{
    const char *key; // "PRP_OrderList", ...
    const char *caption; // the check box's caption
};
// The ten boolean options in the order of the options window.
const QList<ProjectPlanOption> &ProjectPlanOptions();
// The plan's first day as typed ("PRP_Startdate"; blank means today).
inline const QString ProjectPlanStartKey = QStringLiteral("PRP_Startdate");
