/*
 * Lists the settings keys and check-box captions of the project resource plan's ten boolean
 * options, in the options window's order; the list is built on the first call and then returned by
 * reference.
 */
#include "projects/ProjectPlanPrint.h"

const QList<ProjectPlanOption> &ProjectPlanOptions()
{
    static const QList<ProjectPlanOption> options = {
            {"PRP_OrderList", "Ordrer"},
            {"PRP_PO", "Innkjøp"},
            {"PRP_ProgressBar", "System fremdriftslinje"},
            {"PRP_Calendar", "Resurser"},
            {"PRP_Hours", "Timer"},
            {"PRP_MainBar", "Hovedlinje prosjekt"},
            {"PRP_Systems", "Systemer"},
            {"PRP_ProjectText", "Prosjektnotat"},
            {"PRP_SystemText", "Systemnotat"},
            {"PRP_HideBlanks", "Vis kun prosjekt og system innenfor tidsperiode"},
    };
    return options;
}
