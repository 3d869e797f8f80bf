/*
 * Builds the contact register's WHERE texts and changes ContactQuery's current row. The typed
 * search becomes one LIKE pattern and one exact literal, both made by SqlText. The two row
 * changes, password scrambling and linking to CompanyTable's current company, each put the dataset
 * in edit, set fields and post. Each returns success without touching anything when a dataset it
 * needs is missing, closed or empty.
 */
#include "registers/ContactList.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"

QString ContactSearchWhere(const QString &typed)
{
    // The same typed text is used twice: as a pattern for the "like" columns and as a quoted
    // literal for the two columns compared with "=".
    const QString like = SqlText::likePattern(typed);
    const QString exact = SqlText::quote(typed);
    return QStringLiteral("realname like ") + like + QStringLiteral(" OR department like ") + like +
            QStringLiteral(" OR contact.homepage like ") + like +
            QStringLiteral(" OR contact.city like ") + like +
            QStringLiteral(" OR contact.homepage like ") + like +
            QStringLiteral(" OR contact.object_text like ") + like +
            QStringLiteral(" OR contact.SQL_hostname=") + exact +
            QStringLiteral(" OR contact.SQL_database=") + exact +
            QStringLiteral(" OR contact.email like ") + like;
}

QString ContactWithCompanyWhere()
{
    return QStringLiteral("companyid<>0");
}

QString ContactWithoutCompanyWhere()
{
    return QStringLiteral("companyid=0");
}

bool IsScrambledPassword(const QString &value)
{
    // The scrambled form is recognised by its first and last characters matching those
    // ScramblePassword gives for an empty text. A value shorter than two characters never counts
    // as scrambled.
    const QString probe = ScramblePassword(QString());
    return value.size() >= 2 && value.front() == probe.front() && value.back() == probe.back();
}

Result ScrambleContactPasswords(TDatabaseModule &module)
{
    Dataset *ds = module.ContactQuery;
    if (!ds || !ds->isActive() || ds->isEmpty())
        return Result::success();
    const QString passwd = ds->fieldByName(QStringLiteral("passwd")).asString();
    const QString sqlPasswd = ds->fieldByName(QStringLiteral("sql_passwd")).asString();
    // Both lengths are checked before edit(), so a refused row is never put in edit.
    if (passwd.size() < 2 || sqlPasswd.size() < 2) {
        const Result r = Result::refusal(QStringLiteral("Begge passord må legges inn."));
        Prompt::refuse(r.message());
        return r;
    }
    // Each password is tested on its own, so a row with one scrambled and one plain value ends
    // with both scrambled, and a second run changes nothing.
    auto scrambled = [](const QString &v) {
        return IsScrambledPassword(v) ? v : ScramblePassword(v);
    };
    if (!ds->edit())
        return Result::failure(QString());
    ds->fieldByName(QStringLiteral("passwd")).setAsString(scrambled(passwd));
    ds->fieldByName(QStringLiteral("sql_passwd")).setAsString(scrambled(sqlPasswd));
    const Result r = ds->post();
    // Cancelling takes the dataset out of edit with its old values, while the failed result is
    // still returned.
    if (!r.ok())
        ds->cancel();
    return r;
}

Result AttachContactToCompany(TDatabaseModule &module)
{
    Dataset *company = module.CompanyTable;
    Dataset *contact = module.ContactQuery;
    if (!company || !company->isActive() || company->isEmpty() || !contact ||
        !contact->isActive() || contact->isEmpty())
        return Result::success();
    if (!contact->edit())
        return Result::failure(QString());
    contact->fieldByName(QStringLiteral("companyid"))
            .setAsInteger(company->fieldByName(QStringLiteral("id")).asInteger());
    const Result r = contact->post();
    // The contact query is refreshed only after a successful post, so it shows the stored company.
    if (r.ok())
        contact->refresh();
    return r;
}
