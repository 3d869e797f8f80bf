/*
 * Draws the project list and the project report through the print engine's cursor-based text
 * calls. The list hands the project dataset, with its head and row routines, to PrintPlainList.
 * The report reads the list's current row into a ReportRecord and reads the project's parts with
 * its own query. It then lays out dates, people, customer, notes, calculation and account plan in
 * that order. Part pages go through printProjectsG_part, which PrintProjectReport fills before
 * each call to PrintProjectPartPage and clears after the last one.
 */
#include "printing/PrintProjects.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "printing/PrintEngine.h"
#include "printing/PrintLists.h"
#include "printing/PrintReads.h"
#include "printing/PrintUnit.h"

#include <QDateTime>
#include <QVariant>

// Report options, read each time PrintProjectReport or PrintProjectPartPage draws; nothing here
// resets them after a print.
bool PrintProjectData = false;
bool PrintProjectStatus = false;
bool PrintSystemData = false;

namespace {

// Rows drawn since the last list head. PrintProjectListHead sets it to 0, so the extra space after
// every fifth row counts from the top of each page.
int printProjectsG_rowsOnPage = 0;

// What the report prints of a project or a part, read from the project list's row or by the
// report's own query.
struct ReportRecord
{
    int id = 0;
    QString number;
    QString name;
    QDate start;
    QDate end;
    int status = 0;
    // responsible, company and contact are row ids resolved through PrintLookUpById when drawn; an
    // id below 1 leaves that value out, because the lookup refuses it.
    int responsible = 0;
    QString department;
    QString persons;
    int company = 0;
    int contact = 0;
    // location and adminAddress are filled only from the project row; readReportRow leaves them
    // empty for parts.
    QString location;
    QString adminAddress;
    QString note;
    double calcHours = 0;
    double accHours = 0;
    double calcCost = 0;
    double accCost = 0;
};

ReportRecord printProjectsG_part; // the part PrintProjectPartPage prints

QSqlDatabase printProjectsConnection()
{
    return DatabaseModule ? DatabaseModule->MyConnection : QSqlDatabase();
}

QString statusText(int status)
{
    // Maps the stored status code to its printed text. Any code other than 5, 10, 15 or 20, such
    // as 0 on an unset status, prints an empty text after the label.
    switch (status) {
    case 5:
        return QStringLiteral("Ikke startet");
    case 10:
        return QStringLiteral("Pågående");
    case 15:
        return QStringLiteral("Midlertidig stoppet");
    case 20:
        return QStringLiteral("Ferdigstilt");
    default:
        return QString();
    }
}

QString printProjectsDateText(const QDate &date)
{
    // An invalid date, which the date lambda in projectOf returns for a missing or null field,
    // prints as an empty text instead of being passed to DateText.
    return date.isValid() ? DateText(date) : QString();
}

QString hoursText(double hours)
{
    return FormatNumber(hours, 100, 1);
}

QString printProjectsPercentText(double base, double part)
{
    return FormatNumber(PercentOf(base, part), 100, 1);
}

void bodyFont(int size)
{
    const QString name = RegReadString(QStringLiteral("Skriver_Font"));
    PrintSetFont(name, size);
}

void printResponsible(const ReportRecord &r)
{
    QStringList user;
    // PrintLookUpById refuses ids below 1 and counts users as left out when the read right is
    // missing. Either way the responsible text is skipped, but the line feed below still runs, so
    // the block keeps its height.
    if (PrintLookUpById(QStringLiteral("users"), QStringLiteral("initials, realname, mobilephone"),
                        r.responsible, &user))
        PrintTextAt(0,
                    QStringLiteral("Ansvarlig: ") + user.at(0) + QStringLiteral("  ") + user.at(1) +
                            QStringLiteral(", ") + user.at(2));
    PrintLinesDown(1);
    PrintTextAt(0, QStringLiteral("Avdeling: ") + r.department);
    PrintLinesDown(1);
    PrintTextAt(0, QStringLiteral("Involverte: ") + r.persons);
    PrintLinesDown(2);
}

bool companyName(int id, QString *name)
{
    QStringList v;
    // False for an id below 1, for a missing read right on company (counted as left out) or when
    // no row matches; name is written only on success.
    if (!PrintLookUpById(QStringLiteral("company"), QStringLiteral("companyname"), id, &v))
        return false;
    *name = v.at(0);
    return true;
}

bool contactLine(int id, QString *line)
{
    QStringList v;
    // The columns come back in the order listed, so v.at(0) is the name and v.at(1) the mobile
    // number.
    if (!PrintLookUpById(QStringLiteral("contact"), QStringLiteral("realname, mobilephone"), id,
                         &v))
        return false;
    *line = v.at(0) + QStringLiteral(", ") + v.at(1);
    return true;
}

void printDates(const ReportRecord &r)
{
    PrintTextAt(0, QStringLiteral("Startdato: ") + printProjectsDateText(r.start));
    PrintLinesDown(1);
    PrintTextAt(0, QStringLiteral("Sluttdato: ") + printProjectsDateText(r.end));
    PrintLinesDown(1);
    PrintTextAt(0, QStringLiteral("Status: ") + statusText(r.status));
    PrintLinesDown(2);
}

// A title and the note's lines, split at its line breaks and wrapped at the printable width;
// a line that leaves too little room turns the page (no page head).
void printNoteBlock(const QString &title, const QString &note)
{
    PrintLine(title);
    // The wrap width is the printable width less 3 mm, which leaves room for the 2 mm indent of
    // every line.
    for (const QString &line : WrapPrintText(note, PrintWidthMM() - 3)) {
        PrintTextAt(2, line);
        PrintLinesDown(1);
        // The check after each line keeps at least two lines free below the cursor. The new page
        // gets no head, so the text simply continues at the top.
        if (PrintNoRoomFor(2))
            PrintNewPage();
    }
}

void printCalculation(const ReportRecord &r)
{
    // Bold is switched on here and is still on when the block ends.
    PrintSetBold(true);
    PrintTextAt(0, QStringLiteral("Kalkulasjon:"));
    PrintLinesDown(1);
    PrintSetFontStyle(PrintUnderline);
    // The column heads are right-aligned at 40, 80 and 100 mm, the same right edges the value rows
    // use below.
    PrintTextRight(40, QStringLiteral("Kalkulert"));
    PrintTextRight(80, QStringLiteral("Registrert"));
    PrintTextRight(100, QStringLiteral("%"));
    PrintSetFontStyle(0);
    PrintLinesDown(1);
    PrintTextAt(0, QStringLiteral("Timer:"));
    PrintTextRight(40, hoursText(r.calcHours));
    PrintTextRight(80, hoursText(r.accHours));
    // PercentOf takes the calculated figure as base and the registered one as part; the costs row
    // uses the same order.
    PrintTextRight(100, printProjectsPercentText(r.calcHours, r.accHours));
    PrintLinesDown(1);
    PrintTextAt(0, QStringLiteral("Kostnader:"));
    PrintTextRight(40, PrintAmount(r.calcCost));
    PrintTextRight(80, PrintAmount(r.accCost));
    PrintTextRight(100, printProjectsPercentText(r.calcCost, r.accCost));
}

struct AccountRow
{
    // One of the project's accounts as printAccountPlan reads it.
    int account = 0;
    QString name;
    double budget = 0;
};

// The accounts of the printed project with a subtotal after each thousand (the threshold
// follows the next account, so a jump in numbers does not split one thousand in two), and
// the profit.
void printAccountPlan(int projectId)
{
    PrintLinesDown(2);
    PrintSetBold(true);
    PrintTextAt(0, QStringLiteral("KONTOPLAN:"));
    PrintLinesDown(2);
    PrintSetFontStyle(PrintUnderline);
    PrintTextAt(0, QStringLiteral("Konto"));
    PrintTextRight(80, QStringLiteral("Budsjett"));
    PrintSetFontStyle(0);
    PrintLinesDown(1);

    // Accounts come ordered by number and then id, and the grouping below depends on it: a
    // subtotal closes a thousand only once the next account lies above it.
    QList<AccountRow> accounts;
    SqlQuery q(printProjectsConnection());
    q.prepare(QStringLiteral("SELECT account, accountname, budget FROM `accounts` WHERE "
                             "projectid=? ORDER BY account, id"));
    q.addBindValue(projectId);
    // A failed query leaves the list empty; the head, a zero subtotal and the profit line are
    // still drawn.
    if (q.exec()) {
        while (q.next())
            accounts.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toDouble()});
    }
    // Every account up to 3999 counts as income and belongs to one group. From 4000 up, each
    // thousand that has accounts gets its own subtotal.
    int threshold = 3999;
    double income = 0;
    double costs = 0;
    double group = 0;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        const AccountRow &a = accounts.at(i);
        PrintTextAt(0, QString::number(a.account) + QLatin1Char(' ') + a.name);
        PrintTextRight(80, PrintAmount(a.budget));
        if (a.account <= 3999)
            income += a.budget;
        else
            costs += a.budget;
        group += a.budget;
        // A cost account shows its budget as a percentage of the income summed so far. Income
        // accounts sort first, so that is all the income.
        if (a.account > 3999)
            PrintTextRight(100, printProjectsPercentText(income, a.budget));
        PrintLinesDown(1);
        // Worked example with accounts 3000, 3100, 4000, 4500 and 7200. After 3100 the next
        // account (4000) passes 3999, so the income subtotal prints and the threshold becomes
        // 4999. After 4500 the next account (7200) passes that, so the 4000 group closes and the
        // threshold becomes 7999. The 7200 group then gets the final subtotal after the loop.
        if (i + 1 < accounts.size() && accounts.at(i + 1).account > threshold) {
            const int next = accounts.at(i + 1).account;
            PrintSetBold(true);
            PrintTextRight(80, PrintAmount(group));
            // Only a subtotal that is followed by cost accounts gets a percentage, so the income
            // group's subtotal has none.
            if (next > 3999)
                PrintTextRight(100, printProjectsPercentText(income, group));
            PrintSetBold(false);
            PrintLinesDown(2);
            // Integer division rounds the next account down to its thousand: 7200 / 1000 * 1000 +
            // 999 = 7999.
            threshold = next / 1000 * 1000 + 999;
            group = 0;
        }
    }
    // The last group's subtotal is drawn after the loop and always with a percentage of income,
    // even when that group is the income group.
    PrintSetBold(true);
    PrintTextRight(80, PrintAmount(group));
    PrintTextRight(100, printProjectsPercentText(income, group));
    PrintSetBold(false);
    PrintLinesDown(2);
    // Profit is income minus costs over all accounts, shown with its share of income; for example,
    // income 100 000 and costs 80 000 print 20 000.
    PrintTextAt(40, QStringLiteral("Fortjeneste"));
    PrintTextRight(80, PrintAmount(income - costs));
    PrintTextRight(100, printProjectsPercentText(income, income - costs));
}

ReportRecord readReportRow(const SqlQuery &q)
{
    ReportRecord r;
    // The column positions follow the SELECT in printProjectsReadParts one by one; location and
    // adminAddress stay empty because that query reads neither.
    r.id = q.value(0).toInt();
    r.number = q.value(1).toString();
    r.name = q.value(2).toString();
    r.start = q.value(3).toDate();
    r.end = q.value(4).toDate();
    r.status = q.value(5).toInt();
    r.responsible = q.value(6).toInt();
    r.department = q.value(7).toString();
    r.persons = q.value(8).toString();
    r.company = q.value(9).toInt();
    r.contact = q.value(10).toInt();
    r.note = q.value(11).toString();
    r.calcHours = q.value(12).toDouble();
    r.accHours = q.value(13).toDouble();
    r.calcCost = q.value(14).toDouble();
    r.accCost = q.value(15).toDouble();
    return r;
}

// The report draws the project's parts and accounts only for a user with the read right on
// them, and otherwise counts them among what it left out.
QList<ReportRecord> printProjectsReadParts(int projectId)
{
    QList<ReportRecord> out;
    // Without the read right on subproject the list is empty and the table counts as left out, so
    // both the parts list and the part pages are skipped.
    if (!PrintMayRead(QStringLiteral("subproject")))
        return out;
    SqlQuery q(printProjectsConnection());
    q.setForwardOnly(true);
    q.prepare(
            QStringLiteral("SELECT id, systemnumber, systemname, startdate, enddate, "
                           "systemstatus, internalcontact, department, persons, systemcompany, "
                           "systemcontact, object_text, calc_hours, acc_hours, calc_cost, "
                           "acc_cost FROM `subproject` WHERE project=? ORDER BY systemnumber, id"));
    q.addBindValue(projectId);
    // A failed query gives no parts, and the table is not counted as left out.
    if (!q.exec())
        return out;
    while (q.next())
        out << readReportRow(q);
    return out;
}

QString printProjectsRowText(Dataset *t, const char *name)
{
    return FieldText(t->findField(QString::fromLatin1(name)));
}

ReportRecord projectOf(Dataset *t)
{
    ReportRecord r;
    // A field that is missing or null gives an invalid date, which prints as an empty text.
    auto date = [t](const char *name) {
        const Field f = t->findField(QString::fromLatin1(name));
        return f.isValid() && !f.isNull() ? f.asDate() : QDate();
    };
    auto integer = [t](const char *name) {
        return FieldInteger(t->findField(QString::fromLatin1(name)));
    };
    auto number = [t](const char *name) {
        return FieldNumber(t->findField(QString::fromLatin1(name)));
    };
    r.id = integer("id");
    r.number = printProjectsRowText(t, "projectnumber");
    r.name = printProjectsRowText(t, "projectname");
    r.start = date("startdate");
    r.end = date("enddate");
    r.status = integer("projectstatus");
    r.responsible = integer("internalcontact");
    r.department = printProjectsRowText(t, "department");
    r.persons = printProjectsRowText(t, "persons");
    r.company = integer("projectcompany");
    r.contact = integer("projectcontact");
    r.location = printProjectsRowText(t, "projectlocation");
    r.adminAddress = printProjectsRowText(t, "adminaddress");
    r.note = printProjectsRowText(t, "object_text");
    r.calcHours = number("calc_hours");
    r.accHours = number("acc_hours");
    r.calcCost = number("calc_cost");
    r.accCost = number("acc_cost");
    return r;
}

} // namespace

// ---------------------------------------------------------------- project list

void PrintProjectListHead()
{
    PrintSetFontStyle(PrintBold | PrintUnderline);
    PrintTextAt(2, QStringLiteral("Prosjektnr."));
    PrintTextAt(20, QStringLiteral("Tekst"));
    PrintLinesDown(1);
    PrintSetFontStyle(0);
    printProjectsG_rowsOnPage = 0;
}

bool PrintProjectListRow()
{
    // Reads whichever row the list engine has made current. There is no null check because
    // PrintProjectList runs the list only when DatabaseModule exists.
    Dataset *t = DatabaseModule->ProjectTable;
    ++printProjectsG_rowsOnPage;
    PrintTextAt(2, printProjectsRowText(t, "projectnumber"));
    PrintTextAt(20, PrintFitText(printProjectsRowText(t, "projectname"), PrintWidthMM() - 21));
    PrintLinesDown(1);
    if (printProjectsG_rowsOnPage % 5 == 0)
        PrintLinesDown(0.75);
    // Room is checked after the row is drawn: false tells the list engine that fewer than two
    // lines remain below this row.
    return !PrintNoRoomFor(2);
}

void PrintProjectList()
{
    // Without a database module nothing is drawn, not even a page head.
    if (DatabaseModule)
        PrintPlainList(DatabaseModule->ProjectTable, QStringLiteral("Prosjektliste"),
                       PrintProjectListHead, PrintProjectListRow);
}

// ---------------------------------------------------------------- project report

void PrintProjectPartPage()
{
    // Draws the record PrintProjectReport copied in before the call; called at any other time it
    // draws the empty record left after the report.
    const ReportRecord &r = printProjectsG_part;
    PrintPageHeader(PrintTitle, true);
    PrintSetBold(true);
    PrintSetFontSize(14);
    PrintTextAtRightMargin(0, r.number + QLatin1Char(' ') + r.name);
    PrintSetBold(false);
    PrintSetFontSize(8);
    PrintLinesDown(1.5);
    printDates(r);
    printResponsible(r);
    QString text;
    if (companyName(r.company, &text)) {
        PrintTextAt(0, QStringLiteral("Kunde:"));
        PrintLinesDown(1);
        PrintTextAt(0, text);
        PrintLinesDown(1);
    }
    // text is reused. After a failed contact lookup it still holds the company name, but it is
    // printed only inside the branch for a successful lookup.
    if (contactLine(r.contact, &text)) {
        PrintTextAt(0, QStringLiteral("Kontakt:"));
        PrintLinesDown(1);
        PrintTextAt(0, text);
    }
    PrintLinesDown(2);
    // Only the part's note is drawn under PrintProjectData, because readReportRow fills no
    // addresses for parts.
    if (PrintProjectData && !r.note.isEmpty())
        printNoteBlock(QStringLiteral("Notat:"), r.note);
    PrintLinesDown(1);
    if (PrintProjectStatus)
        printCalculation(r);
}

void PrintProjectReport()
{
    Dataset *t = DatabaseModule ? DatabaseModule->ProjectTable : nullptr;
    WaitCursor wait;
    PrintAutoLineFeed = true;
    PrintPageHeader(PrintTitle, true);
    // The page header comes before this check, so a closed or empty project list still gives a
    // titled page.
    if (!t || !t->isActive() || t->isEmpty())
        return;
    const ReportRecord project = projectOf(t);
    bodyFont(8);
    PrintSetBold(true);
    PrintSetFontSize(14);
    PrintTextAtRightMargin(0, project.name);
    PrintSetBold(false);
    PrintSetFontSize(8);
    PrintLinesDown(3);
    printDates(project);
    printResponsible(project);
    PrintSetFontStyle(PrintUnderline);
    PrintTextAt(0, QStringLiteral("Kunde:"));
    PrintSetFontStyle(0);
    PrintLinesDown(1);
    QString text;
    if (companyName(project.company, &text))
        PrintTextAt(0, text);
    PrintLinesDown(1);
    if (contactLine(project.contact, &text))
        PrintTextAt(0, text);
    PrintLinesDown(2);

    // Parts are read once, before any option is checked, and serve both the parts list and the
    // part pages. The read also records subproject as left out when the right is missing,
    // whichever options are on.
    const QList<ReportRecord> parts = printProjectsReadParts(project.id);
    if (PrintProjectData) {
        if (!project.location.isEmpty())
            printNoteBlock(QStringLiteral("Prosjektadresse:"), project.location);
        if (!project.adminAddress.isEmpty())
            printNoteBlock(QStringLiteral("Administrasjonsadresse:"), project.adminAddress);
        if (!project.note.isEmpty())
            printNoteBlock(QStringLiteral("Notat:"), project.note);
        if (!parts.isEmpty()) {
            PrintLinesDown(1);
            PrintSetFontStyle(PrintUnderline);
            PrintTextAt(0, QStringLiteral("Prosjektsystemer:"));
            PrintLinesDown(1);
            PrintSetFontStyle(0);
            for (const ReportRecord &part : parts) {
                PrintTextAt(0, part.number + QLatin1Char(' ') + part.name);
                PrintLinesDown(1);
            }
        }
    }
    PrintLinesDown(1);
    if (PrintProjectStatus)
        printCalculation(project);
    // The account plan needs both the settings key and the read right on accounts. Because &&
    // stops at a false key, accounts counts as left out only when the key is on.
    if (RegReadBool(QStringLiteral("PrintProjectAccount")) &&
        PrintMayRead(QStringLiteral("accounts")))
        printAccountPlan(project.id);
    if (PrintSystemData) {
        for (const ReportRecord &part : parts) {
            // PrintProjectPartPage takes no arguments, so each part is handed over through
            // printProjectsG_part, and every part starts a new page.
            printProjectsG_part = part;
            PrintNewPage();
            PrintProjectPartPage();
        }
        // Cleared after the loop so that a later call does not draw the last part again.
        printProjectsG_part = ReportRecord();
    }
}

// The tables the prints of this file are made of (what else they read, they read as the
// user may).
static const PrintLayoutTables printProjectsTables[] = {
        {PrintProjectList, {"project"}},
        {PrintProjectReport, {"project"}},
};
