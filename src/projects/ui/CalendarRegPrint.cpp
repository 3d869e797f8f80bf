/*
 * Options window for printing time sheets: one checkbox per entry of SheetOptions, made in the
 * constructor through member pointers, loaded from the settings on each show and saved when
 * printing goes ahead. BitBtn1Click requires at least one section that prints, sets the title,
 * layout procedure and orientation on the base window, then previews or prints and closes. A
 * single window is kept in CalendarRegPrintForm, made on demand.
 */
#include "projects/ui/CalendarRegPrint.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/ui/PrinterFrame.h"
#include "projects/PrintTimeSheet.h"

#include <QBoxLayout>
#include <QCheckBox>

// The single print window, reset by the destructor and the quit hook.
TCalendarRegPrintForm *CalendarRegPrintForm = nullptr;

namespace {

// Ties a checkbox member to its object name, settings key and caption, so the constructor,
// formShow and BitBtn1Click handle all seven boxes in one loop each.
struct SheetOption
{
    QCheckBox *TCalendarRegPrintForm::*box;
    const char *name;
    const char *key;
    const char *caption;
};
const SheetOption SheetOptions[] = {
        {&TCalendarRegPrintForm::Details, "Details", "PrintCalendarDetails", "Timeregistreringer"},
        {&TCalendarRegPrintForm::MinorDetails, "MinorDetails", "PrintCalendarMinorDetails",
         "Detaljer (tekst og koder på timeregistreringer)"},
        {&TCalendarRegPrintForm::Project, "Project", "PrintCalendarProject", "Prosjektfordeling"},
        {&TCalendarRegPrintForm::Order, "Order", "PrintCalendarOrder", "Ordrefordeling"},
        {&TCalendarRegPrintForm::YearSum, "YearSum", "PrintCalendarYearSum", "Sumskjema"},
        {&TCalendarRegPrintForm::SumHours, "SumHours", "PrintCalendarSumHours",
         "Timelistekontroll"},
        {&TCalendarRegPrintForm::Absence, "Absence", "PrintCalendarAbsence", "Detaljert fråvær"},
};

} // namespace

TCalendarRegPrintForm::TCalendarRegPrintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("CalendarRegPrintForm"),
                        QStringLiteral("Utskrift av timer"),
                        QStringLiteral("Utskrift av timeregistreringer"),
                        QStringLiteral("Forhåndsvisning"), false)
{
    for (const SheetOption &o : SheetOptions) {
        auto *box = new QCheckBox(QString::fromUtf8(o.caption), this);
        box->setObjectName(QString::fromLatin1(o.name));
        // Stores the new box in the member the entry points to, so the named members such as
        // Details are set by this loop alone.
        this->*o.box = box;
        optionsLayout()->addWidget(box);
    }
    finishOptions();
}

TCalendarRegPrintForm::~TCalendarRegPrintForm()
{
    if (CalendarRegPrintForm == this)
        CalendarRegPrintForm = nullptr;
}

void TCalendarRegPrintForm::formShow()
{
    showFrame();
    paintPanel(PrinterFrame1->MainPanel, DesktopColorTopPanel);
    for (const SheetOption &o : SheetOptions)
        (this->*o.box)->setChecked(RegReadBool(QString::fromLatin1(o.key)));
}

void TCalendarRegPrintForm::BitBtn1Click()
{
    // The sheet reads the time registrations itself.
    if (DatabaseModule && !DatabaseModule->MayReadTable(QStringLiteral("calendar")))
        return;
    // "Detaljer" and "Detaljert fråvær" only shape the registrations; without a section that
    // prints, the sheet would be its head alone.
    if (!Details->isChecked() && !SumHours->isChecked() && !YearSum->isChecked() &&
        !Project->isChecked() && !Order->isChecked()) {
        // Warns and prints nothing; the settings are not saved either.
        Prompt::message(QStringLiteral("Velg hva som skal skrives ut: Timeregistreringer, "
                                       "Timelistekontroll, Prosjektfordeling, Ordrefordeling "
                                       "eller Sumskjema."),
                        QString(), MessageKind::Warning);
        return;
    }
    // Choices are saved only once the read check and the section check have passed.
    for (const SheetOption &o : SheetOptions)
        RegWriteBool(QString::fromLatin1(o.key), (this->*o.box)->isChecked());
    PrintTitle = QStringLiteral("Timeliste");
    // E.g. "Timeliste" becomes "Timeliste" followed by a space and the user's initials while only
    // the user's own registrations are chosen.
    if (CalendarOnlyMine)
        PrintTitle += QLatin1Char(' ') + UserInitials;
    PrintLayoutProc = PrintTimeSheet;
    // A landscape list printed before must not turn the sheet.
    PrintForceLandscape = false;
    // The window closes after the preview or print.
    previewOrPrint();
    close();
}

TCalendarRegPrintForm *EnsureCalendarRegPrintForm()
{
    if (!CalendarRegPrintForm) {
        CalendarRegPrintForm = new TCalendarRegPrintForm;
        DeleteAtQuit(CalendarRegPrintForm, [] { CalendarRegPrintForm = nullptr; });
    }
    return CalendarRegPrintForm;
}

void ShowCalendarRegPrint()
{
    // The print lists the registrations: refused before its options are chosen.
    if (DatabaseModule && !DatabaseModule->MayReadTable(QStringLiteral("calendar")))
        return;
    // Brings the single print window to the front, making it on first use.
    ShowInFront(EnsureCalendarRegPrintForm());
}
