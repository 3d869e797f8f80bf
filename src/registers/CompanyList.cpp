/*
 * Builds the search and menu filters, row colours and clipboard address of the company register,
 * and imports a semicolon-separated company file. The import works in two passes. First every line
 * is checked and split into rows, so a bad line refuses the file before anything is written. Then
 * all rows are inserted inside one TransactionScope that commits only when every insert succeeded.
 * CompanyTable supplies the clipboard address and is refreshed after an import that succeeded.
 */
#include "registers/CompanyList.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/ImportFile.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"
#include "registers/CompanySelect.h"

#include <QFile>
#include <QSqlError>
#include <QUrl>

// The one pattern from SqlText::likePattern goes into a condition for each of the seven columns,
// joined by OR, so a match in any column keeps the row: seven "column like pattern" parts with six
// " OR " between them.
QString CompanySearchFilter(const QString &typed)
{
    const QString pattern = SqlText::likePattern(typed);
    static const char *const columns[] = {"companyname", "postaladdress",  "streetaddress", "city",
                                          "object_text", "company_domain", "postalcode"};
    QStringList parts;
    for (const char *column : columns)
        parts << QString::fromLatin1(column) + QStringLiteral(" like ") + pattern;
    return parts.join(QStringLiteral(" OR "));
}

QString CompanyFilterText(CompanyFilter filter)
{
    // CompanyFilter::All gives an empty string, meaning no condition at all.
    switch (filter) {
    case CompanyFilter::Customers:
        return QStringLiteral("customer=1");
    case CompanyFilter::Vendors:
        return QStringLiteral("vendor=1");
    case CompanyFilter::EquipmentVendors:
        return QStringLiteral("equipvendor=1");
    case CompanyFilter::Partners:
        return QStringLiteral("partner=1");
    case CompanyFilter::Blacklisted:
        return QStringLiteral("blacklisted=1");
    case CompanyFilter::All:
        break;
    }
    return QString();
}

// Only the exact value 1 counts; a partner that is also blacklisted gets red, because the
// blacklisted test runs last and overwrites.
QColor CompanyRowColor(int partner, int equipvendor, int blacklisted)
{
    QColor color;
    if (partner == 1)
        color = QColor(Qt::darkGreen);
    if (equipvendor == 1)
        color = QColor(Qt::blue);
    if (blacklisted == 1)
        color = QColor(Qt::red);
    return color;
}

QString CompanyClipboardAddress(TDatabaseModule &module)
{
    Dataset *ds = module.CompanyTable;
    // With no active table or no row, the result is empty instead of fields read from a missing
    // row.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return QString();
    auto v = [ds](const char *name) {
        return ds->fieldByName(QString::fromLatin1(name)).asString();
    };
    return CompanyAddressLines(v("companyname"), v("streetaddress"), v("postalcode"), v("city"));
}

namespace {

// One field of the import file: its company column, the Norwegian title used in a refusal, and the
// longest value accepted.
struct CordelColumn
{
    const char *column;
    const char *title;
    int length;
};

// In the order of the file's fields; lengths as in the table.
const CordelColumn cordelColumns[] = {
        {"custno", "Kundenr.", 40}, {"companyname", "Firmanavn", 80}, {"postalcode", "Postnr.", 6},
        {"city", "Poststed", 50},   {"phone", "Telefon", 20},         {"telefax", "Telefax", 20},
        {"branch", "Bransje", 128},
};

} // namespace

Result ImportCordelFile(TDatabaseModule &module, const QString &path,
                        const std::function<void(const QString &)> &progress)
{
    // Without insert right on company, nothing is read and the result is a failure with an empty
    // message.
    if (!InsertAllowed(QStringLiteral("company")))
        return Result::failure(QString());
    ImportFile file;
    if (!ReadImportFile(path, &file))
        return Result::failure(QString()); // the text-file routines have told the user
    const QStringList &lines = file.lines;

    // Each row keeps its 1-based line number, so the write pass can name the line in a failure and
    // hand the original text to progress.
    QList<std::pair<int, QStringList>> rows;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        // Lines that are empty or only blanks are skipped, not refused.
        if (line.trimmed().isEmpty())
            continue;
        // Number, name, postal code and city make a record: a last one with fewer, and no line
        // end, was cut off. A NUL character (UTF-16 without its mark) refuses the line first.
        if (const QString problem = ImportLineProblem(file, i, SemicolonFieldCount(line) >= 4);
            !problem.isEmpty()) {
            const Result r = Result::refusal(ImportRefusal(i + 1, problem));
            Prompt::refuse(r.message());
            return r;
        }
        QStringList values;
        // Field f+1 is read for column f; only the customer number is trimmed, and the length is
        // checked after trimming, e.g. a 41-character number is refused as "Kundenr. er lengre enn
        // 40 tegn".
        for (int f = 0; f < int(std::size(cordelColumns)); ++f) {
            QString value = GetSemicolonField(line, f + 1);
            if (f == 0)
                value = TrimBlanks(value);
            if (value.size() > cordelColumns[f].length) {
                const Result r = Result::refusal(
                        ImportRefusal(i + 1,
                                      QString::fromUtf8(cordelColumns[f].title) +
                                              QStringLiteral(" er lengre enn ") +
                                              QString::number(cordelColumns[f].length) +
                                              QStringLiteral(" tegn")));
                Prompt::refuse(r.message());
                return r;
            }
            values << value;
        }
        rows.append({i + 1, values});
    }

    // The seven file columns come first and then the four defaults, in the same order the values
    // are bound below: seven file values, CurrentGroupId, CurrentUserId, 0 and 578, giving eleven
    // placeholders.
    QStringList columns;
    for (const CordelColumn &c : cordelColumns)
        columns << QString::fromLatin1(c.column);
    // The defaults a new company gets in the card.
    columns << QStringLiteral("usergroup") << QStringLiteral("user") << QStringLiteral("rwx_all")
            << QStringLiteral("country");
    const QString statement = QStringLiteral("INSERT INTO company (") +
            columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
            QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
            QLatin1Char(')');

    QSqlDatabase db = module.MyConnection;
    Result result;
    {
        TransactionScope scope(db);
        // A transaction that did not start leaves result failed, so the loop body and the commit
        // never run.
        if (!scope.isActive()) {
            result = Result::failure(QStringLiteral("Kunne ikke starte transaksjon."),
                                     scope.startError());
        }
        // The loop stops at the first failed insert; the block is then left without commit.
        for (int r = 0; result.ok() && r < rows.size(); ++r) {
            const auto &[lineNumber, values] = rows.at(r);
            // The line number is 1-based, so lineNumber - 1 finds the original text in lines.
            if (progress)
                progress(lines.at(lineNumber - 1));
            SqlQuery q(db);
            q.prepare(statement);
            for (const QString &v : values)
                q.addBindValue(v);
            q.addBindValue(CurrentGroupId);
            q.addBindValue(CurrentUserId);
            q.addBindValue(0);
            q.addBindValue(578);
            if (!q.exec())
                result = Result::failure(
                        ImportRefusal(lineNumber, QStringLiteral("linjen kunne ikke lagres")),
                        q.lastError().text());
        }
        if (result.ok())
            result = scope.commit();
    }
    // On failure the table is not refreshed.
    if (!result.ok()) {
        Prompt::failure(result);
        return result;
    }
    if (module.CompanyTable->isActive())
        module.CompanyTable->refresh();
    return result;
}

bool IsWebAddress(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
            (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString NotWebAddressText(const QString &address)
{
    return QStringLiteral("Adressen ") + address +
            QStringLiteral(" åpnes ikke: bare http og https.");
}

QString MissingFolderText(const QString &folder)
{
    return QStringLiteral("Mappen ") + folder + QStringLiteral(" finnes ikke.");
}
