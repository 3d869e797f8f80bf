/*
 * Fills the calendar benchmark's tables in one chain of INSERT ... SELECT statements over
 * MariaDB's sequence tables. The chain stops at the first failure. It makes 40 users, 200
 * projects, 800 subprojects and 2000 orders first, then `rows` calendar entries. Each entry's
 * columns are derived from seq, so users, hours, time types and links cycle evenly.
 */
#include "CalendarFill.h"

#include "BenchServer.h"
#include "BenchSupport.h"

#include <QString>

namespace Bench {

bool fillCalendar(const QSqlDatabase &db, int rows)
{
    // Rows are spread over about 1460 days, e.g. 100000 rows give 100000 / 1460 = 68 per day; qMax
    // keeps seq DIV perDay from dividing by zero when rows < 1460.
    const int perDay = qMax(1, rows / (4 * 365));
    // An entry starts on day seq DIV perDay at 07:00 + seq % 8 hours and ends two hours later;
    // e.g. seq 10 with perDay 68 runs 09:00 to 11:00 on 2023-01-01. Only seq % 8 of 3 or 4 links a
    // project, and only 4 also links a subproject; seq up to 2000 links order 1.
    return exec(db,
                QStringLiteral("INSERT INTO users (id, username, realname, initials) SELECT seq, "
                               "CONCAT('bruker', seq), CONCAT('Bruker ', seq), "
                               "CONCAT('B', seq) FROM seq_1_to_40")) &&
            exec(db,
                 QStringLiteral("INSERT INTO project (id, projectnumber, projectname) SELECT seq, "
                                "CONCAT('P-', seq), CONCAT('Prosjekt ', seq) FROM seq_1_to_200")) &&
            exec(db,
                 QStringLiteral("INSERT INTO subproject (id, systemnumber) SELECT seq, "
                                "CONCAT('S', seq) FROM seq_1_to_800")) &&
            exec(db,
                 QStringLiteral("INSERT INTO orders (id, ordernumber, status, subject) SELECT "
                                "seq, 5000 + seq, 'Pågående', CONCAT('Ordre ', seq) FROM "
                                "seq_1_to_2000")) &&
            exec(db,
                 QStringLiteral(
                         "INSERT INTO calendar (user, usergroup, rwx_all, userid, time_from, "
                         "time_to, subject, status, read_order, timetype, timetype2, hours, "
                         "hours_50, hours_100, projectid, systemid, orderid, event_type) SELECT "
                         "seq % 40 + 1, 147, 0, seq % 40 + 1, "
                         "'2023-01-01 07:00:00' + INTERVAL (seq DIV %2) DAY + INTERVAL (seq % 8) "
                         "HOUR, '2023-01-01 08:00:00' + INTERVAL (seq DIV %2) DAY + INTERVAL "
                         "(seq % 8 + 1) HOUR, CONCAT('Arbeid ', seq), IF(seq % 3 = 0, 0, 20), "
                         "IF(seq % 4 = 0, 1, 0), ELT(seq % 8 + 1, 1, 1, 1, 2, 3, 7, 9, 16), "
                         "IF(seq % 8 = 7, 17, 0), 1 + seq % 7, seq % 3, seq % 2, "
                         "IF(seq % 8 IN (3, 4), seq % 200 + 1, 0), IF(seq % 8 = 4, seq % 800 + 1, "
                         "0), IF(seq <= 2000, 1, IF(seq % 8 < 3, seq % 2000 + 1, 0)), 0 FROM "
                         "seq_1_to_%1")
                         .arg(rows)
                         .arg(perDay));
}

} // namespace Bench
