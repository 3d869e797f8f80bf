#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The code sets of a deviation row (table "deviations") as the deviation card shows them and
// the deviation report prints them: status and severity texts, and the four check lists
// stored as one character per item.

// deviations.status; a deviation is open while its status is below DeviationFinished.
enum : int {
    DeviationRegistered = 1,
    DeviationInProgress = 3,
    DeviationFinished = 5,
    DeviationRejected = 10
};
// The status codes in the order the card offers them, and their texts.
extern const QList<int> DeviationStatusCodes;
// "Registrert", "Under behandling", "Ferdigstilt", "Avist"; empty for any other code.
QString DeviationStatusText(int status);

// deviations.grade 1 to 5: "Fullt akseptabelt" ... "Katastrofalt"; empty for any other value.
extern const QStringList DeviationGradeTexts;
QString DeviationGradeText(int grade);

// The four check lists, each stored in its own column.
enum class DeviationCheckList { Type, Cause, Impact, Corrective };
extern const QList<DeviationCheckList> DeviationCheckLists;
QString DeviationCheckListColumn(DeviationCheckList list); // "damagetype", "cause", ...
const QStringList &DeviationCheckListItems(DeviationCheckList list);

// The ticks of a stored check-list string: the string padded with blanks or cut to the
// list's length; item i is ticked when character i is anything but a blank.
QList<bool> ReadDeviationCheckList(DeviationCheckList list, const QString &stored);
// The ticked items' texts, in item order.
QStringList TickedDeviationItems(DeviationCheckList list, const QString &stored);
// The stored string of a check list from its ticks: position i holds the digit i when item i
// is ticked, else a blank; always exactly as long as the list (missing ticks are unticked).
QString DeviationCheckListString(DeviationCheckList list, const QList<bool> &ticks);
