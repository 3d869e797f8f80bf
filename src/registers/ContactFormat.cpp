/*
 * Text rules for names, cities and phone numbers, and RunCleanup, which applies them to every row
 * of the contact query or the company table. RunCleanup first works out the new values from the
 * fetched rows. It keeps only fields whose value differs, keyed by row id. It then writes them in
 * one transaction with one UPDATE per row, and refreshes the dataset whether the write succeeded
 * or not.
 */
#include "registers/ContactFormat.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/PostalCodes.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/TransactionScope.h"

#include <QSqlError>

QString RemoveBlanks(const QString &text)
{
    QString s = text;
    return s.remove(QLatin1Char(' '));
}

QString RemoveHyphens(const QString &text)
{
    QString s = text;
    return s.remove(QLatin1Char('-'));
}

// A text starting with "0" is returned untouched. After "+" the first three characters, such as
// "+47", are kept as a prefix. Blanks are inserted from the back so earlier positions do not
// shift: "22334455" becomes "22 33 44 55", and in mobile style "91234567" becomes "912 34 567".
// qMin keeps each insert within a short text.
QString FormatPhoneNumber(const QString &text, bool mobileStyle)
{
    if (text.isEmpty() || text.startsWith(QLatin1Char('0')))
        return text;
    QString s = RemoveBlanks(RemoveHyphens(text));
    QString prefix;
    if (s.startsWith(QLatin1Char('+'))) {
        prefix = s.left(3);
        s = s.mid(3);
    }
    // Positions count from 1, the blank going before the character there.
    const QList<int> positions = mobileStyle ? QList<int> {6, 4} : QList<int> {7, 5, 3};
    for (const int p : positions)
        s.insert(qMin(p - 1, int(s.size())), QLatin1Char(' '));
    return prefix.isEmpty() ? s : prefix + QLatin1Char(' ') + s;
}

QString AddNorwegianPrefix(const QString &text)
{
    // Texts of four characters or fewer, or starting with "+" or "0", are unchanged; "22334455"
    // becomes "+47 22334455".
    if (text.size() <= 4 || text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('0')))
        return text;
    return QStringLiteral("+47 ") + text;
}

// "+47" is cut first and then a single leading blank, so "+47 22 33" becomes "22 33".
QString RemoveNorwegianPrefix(const QString &text)
{
    QString s = text;
    if (s.startsWith(QLatin1String("+47")))
        s.remove(0, 3);
    if (s.startsWith(QLatin1Char(' ')))
        s.remove(0, 1);
    return s;
}

QString FormatCompanyName(const QString &name)
{
    QString s = CapitalizeWords(name);
    // The suffix is tested on the input; the last two characters are then set to "AS", whatever
    // case CapitalizeWords left them in.
    if (name.right(3).toUpper() == QLatin1String(" AS"))
        s.replace(s.size() - 2, 2, QStringLiteral("AS"));
    return s;
}

QString RemoveDoubleBlanks(const QString &text)
{
    QString s = text;
    // One replace pass only halves each run of blanks, so the loop repeats: four blanks become
    // two, then one.
    while (s.contains(QLatin1String("  ")))
        s.replace(QLatin1String("  "), QLatin1String(" "));
    return s;
}

namespace {

struct TargetColumns
{
    Dataset *dataset;
    QString table;
    QString name;
    QStringList phones;
    QString mobile; // the phone formatted in mobile style
};

// Any target other than Contacts gets the company columns; their empty mobile matches no phone
// field, so every company phone is formatted in normal style.
TargetColumns columnsOf(TDatabaseModule &m, CleanupTarget target)
{
    if (target == CleanupTarget::Contacts)
        return {m.ContactQuery,
                QStringLiteral("contact"),
                QStringLiteral("realname"),
                {QStringLiteral("internalphone"), QStringLiteral("homephone"),
                 QStringLiteral("mobilephone")},
                QStringLiteral("mobilephone")};
    return {m.CompanyTable,
            QStringLiteral("company"),
            QStringLiteral("companyname"),
            {QStringLiteral("phone"), QStringLiteral("telefax")},
            QString()};
}

// A field the dataset lacks reads as empty.
QString contactFormatText(Dataset *ds, int row, const QString &field)
{
    const Field f = ds->findField(field);
    return f.isValid() ? ds->valueAt(row, f.index()).toString() : QString();
}

} // namespace

Result RunCleanup(TDatabaseModule &module, CleanupTarget target, const CleanupOptions &o,
                  const std::function<void(int, int)> &progress)
{
    const TargetColumns c = columnsOf(module, target);
    Dataset *ds = c.dataset;
    // An inactive dataset counts as success with nothing done.
    if (!ds || !ds->isActive())
        return Result::success();
    if (!ds->checkBrowseMode())
        return Result::failure(QString());
    // Refused before the postal file is read or a row is formatted.
    if (!WriteAllowed(c.table))
        return Result::refusal(QString());
    PostalFile postal;
    // One message for the whole run, before any row changes.
    if (o.updatePostalPlace && !postal.load())
        return Result::failure(QString());

    ds->fetchAll();
    const int total = ds->fetchedCount();
    QList<std::pair<qint64, QVariantMap>> changes;
    // Every field is compared with its fetched value, so a row gets an entry only when at least
    // one of its fields actually changes. The city is taken from the postal code before it is put
    // in upper case.
    for (int row = 0; row < total; ++row) {
        if (progress)
            progress(row + 1, total);
        QVariantMap set;
        auto change = [&](const QString &field, const QString &oldValue, const QString &value) {
            if (value != oldValue)
                set.insert(field, value);
        };
        QString name = contactFormatText(ds, row, c.name);
        const QString oldName = name;
        if (o.formatName)
            name = target == CleanupTarget::Companies ? FormatCompanyName(name)
                                                      : CapitalizeWords(name);
        QString city = contactFormatText(ds, row, QStringLiteral("city"));
        const QString oldCity = city;
        if (o.updatePostalPlace)
            city = postal.place(contactFormatText(ds, row, QStringLiteral("postalcode")));
        if (o.upperCaseCity)
            city = city.toUpper();
        for (const QString &phoneField : c.phones) {
            const QString old = contactFormatText(ds, row, phoneField);
            QString phone = old;
            if (o.removeHyphens)
                phone = RemoveHyphens(phone);
            if (o.removeBlanks)
                phone = RemoveBlanks(phone);
            if (o.formatPhone)
                phone = FormatPhoneNumber(phone, phoneField == c.mobile);
            if (o.addPrefix)
                phone = AddNorwegianPrefix(phone);
            if (o.removePrefix)
                phone = RemoveNorwegianPrefix(phone);
            change(phoneField, old, phone);
        }
        // Double blanks are removed only for companies, after the name formatting.
        if (o.removeDoubleBlanks && target == CleanupTarget::Companies)
            name = RemoveDoubleBlanks(name);
        change(c.name, oldName, name);
        change(QStringLiteral("city"), oldCity, city);
        if (!set.isEmpty())
            changes.append({ds->idAt(row), set});
    }
    if (changes.isEmpty())
        return Result::success();

    QSqlDatabase db = ds->database();
    Result result = Result::success();
    {
        TransactionScope scope(db);
        if (!scope.isActive())
            return Result::failure(QStringLiteral("Kunne ikke starte transaksjon."),
                                   scope.startError());
        // Assignments and bound values both walk the same map in the same order, so each "?" meets
        // its own value; the id is bound last for "WHERE id=?".
        for (const auto &[id, set] : changes) {
            QStringList assignments;
            for (auto it = set.cbegin(); it != set.cend(); ++it)
                assignments << QLatin1Char('`') + it.key() + QStringLiteral("`=?");
            SqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE `") + c.table + QStringLiteral("` SET ") +
                      assignments.join(QLatin1Char(',')) + QStringLiteral(" WHERE id=?"));
            for (const QVariant &v : set)
                q.addBindValue(v);
            q.addBindValue(id);
            if (!q.exec()) {
                result = Result::failure(
                        QStringLiteral("Endringene kunne ikke lagres. Ingenting er endret."),
                        q.lastError().text());
                // The first failed update stops the loop, and the commit is skipped.
                break;
            }
        }
        if (result.ok())
            result = scope.commit();
    }
    // The refresh runs on failure too, and the message is shown only when it has text.
    ds->refresh();
    if (!result.ok() && !result.message().isEmpty())
        Prompt::error(result.message());
    return result;
}
