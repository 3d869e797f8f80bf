/*
 * Supplies the fixed texts of deviation status, grade and the four check lists, and converts each
 * check list between its stored string and a list of ticks. The stored string holds one character
 * per item. Reading pads or cuts it to the list's length and counts any non-blank as a tick;
 * writing puts the item's position digit at each ticked place. TickedDeviationItems pairs the item
 * texts with the read ticks, so stored strings are tied to item order: an item inserted mid-list
 * shifts every stored tick after it.
 */
#include "core/DeviationCodes.h"

const QList<int> DeviationStatusCodes = {DeviationRegistered, DeviationInProgress,
                                         DeviationFinished, DeviationRejected};

QString DeviationStatusText(int status)
{
    switch (status) {
    case DeviationRegistered:
        return QStringLiteral("Registrert");
    case DeviationInProgress:
        return QStringLiteral("Under behandling");
    case DeviationFinished:
        return QStringLiteral("Ferdigstilt");
    case DeviationRejected:
        return QStringLiteral("Avist");
    default:
        return QString();
    }
}

const QStringList DeviationGradeTexts = {
        QStringLiteral("Fullt akseptabelt"), QStringLiteral("Kan forbedres"),
        QStringLiteral("Kan aksepteres"),    QStringLiteral("Ikke akseptabelt"),
        QStringLiteral("Katastrofalt"),
};

QString DeviationGradeText(int grade)
{
    // Grades start at 1: grade 1 gives the first text and 5 the last. Zero, negatives and anything
    // above the list size give an empty string.
    if (grade < 1 || grade > DeviationGradeTexts.size())
        return QString();
    return DeviationGradeTexts.at(grade - 1);
}

const QList<DeviationCheckList> DeviationCheckLists = {
        DeviationCheckList::Type, DeviationCheckList::Cause, DeviationCheckList::Impact,
        DeviationCheckList::Corrective};

QString DeviationCheckListColumn(DeviationCheckList list)
{
    switch (list) {
    case DeviationCheckList::Type:
        return QStringLiteral("damagetype");
    case DeviationCheckList::Cause:
        return QStringLiteral("cause");
    case DeviationCheckList::Impact:
        return QStringLiteral("impact");
    case DeviationCheckList::Corrective:
        return QStringLiteral("corrective");
    }
    // Reached only for a value outside the four enumerators, such as one cast from an int.
    return QString();
}

const QStringList &DeviationCheckListItems(DeviationCheckList list)
{
    // Each list is built once, on the first call, and returned by reference, so the reference
    // stays valid while the program runs.
    static const QStringList type = {
            QStringLiteral("Feil fra leverandør"),   QStringLiteral("Feil til kunde"),
            QStringLiteral("Feil i egen utførelse"), QStringLiteral("Materiell skade"),
            QStringLiteral("Produksjonsfeil"),       QStringLiteral("Transportskade"),
            QStringLiteral("Nestenulykke"),          QStringLiteral("Personkonflikt"),
            QStringLiteral("Personskade"),           QStringLiteral("Død")};
    static const QStringList cause = {QStringLiteral("Manglende verneutstyr"),
                                      QStringLiteral("Mekanisk svikt"),
                                      QStringLiteral("Menneskelig svikt"),
                                      QStringLiteral("Prosedyrefeil"),
                                      QStringLiteral("Systemfeil"),
                                      QStringLiteral("Uvøren adferd"),
                                      QStringLiteral("Vær og vind"),
                                      QStringLiteral("Utenforliggende årsak"),
                                      QStringLiteral("Ukjent")};
    static const QStringList impact = {
            QStringLiteral("Sikkerhet"),   QStringLiteral("Miljø"),
            QStringLiteral("Helse"),       QStringLiteral("Fremdrift"),
            QStringLiteral("Kvalitet"),    QStringLiteral("Økonomi"),
            QStringLiteral("Personlige"),  QStringLiteral("Sykmelding"),
            QStringLiteral("Eget renomé"), QStringLiteral("Tap av data")};
    static const QStringList corrective = {
            QStringLiteral("Erstatning til kunde"), QStringLiteral("Erstatning fra leverandør"),
            QStringLiteral("Kreditering"),          QStringLiteral("Sikring av utstyr"),
            QStringLiteral("Reperasjon"),           QStringLiteral("Korreks til ansvarlig")};
    switch (list) {
    case DeviationCheckList::Type:
        return type;
    case DeviationCheckList::Cause:
        return cause;
    case DeviationCheckList::Impact:
        return impact;
    case DeviationCheckList::Corrective:
        // Corrective breaks out to the return below, so any other value also gets the corrective
        // list.
        break;
    }
    return corrective;
}

QList<bool> ReadDeviationCheckList(DeviationCheckList list, const QString &stored)
{
    const qsizetype n = DeviationCheckListItems(list).size();
    // Truncation makes the text exactly n characters long. For the six corrective items, "0 2"
    // becomes "0 2" plus three blanks and ticks the first and third items; a longer text is cut.
    const QString fitted = stored.leftJustified(n, QLatin1Char(' '), true);
    QList<bool> ticks;
    ticks.reserve(n);
    for (qsizetype i = 0; i < n; ++i)
        ticks << (fitted.at(i) != QLatin1Char(' '));
    return ticks;
}

QStringList TickedDeviationItems(DeviationCheckList list, const QString &stored)
{
    const QStringList &items = DeviationCheckListItems(list);
    const QList<bool> ticks = ReadDeviationCheckList(list, stored);
    QStringList ticked;
    // ticks has exactly as many entries as items, since both come from the same list, so at(i)
    // stays in range.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (ticks.at(i))
            ticked << items.at(i);
    }
    return ticked;
}

QString DeviationCheckListString(DeviationCheckList list, const QList<bool> &ticks)
{
    const qsizetype n = DeviationCheckListItems(list).size();
    QString stored(n, QLatin1Char(' '));
    // Ticks beyond the list are ignored, and missing ones stay blank. Position i gets '0' plus i,
    // so for the ten type items the last place holds '9'. Ticks {true,false,true} on the cause
    // list give "0 2" followed by six blanks.
    for (qsizetype i = 0; i < n && i < ticks.size(); ++i) {
        if (ticks.at(i))
            stored[i] = QChar(u'0' + char16_t(i));
    }
    return stored;
}
