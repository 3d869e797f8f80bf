/*
 * Turns file and database failures into short Norwegian phrases for the user's messages. ofErrno
 * and ofFile look up errno values in one table; ofFile matches Qt's error text against the C
 * library's text for each errno, because QFileDevice does not hand out the errno itself. ofServer
 * switches on the MySQL native code and pulls a quoted column, value or table out of the server's
 * English text where the message has one. serverDetail keeps the raw server text with its code,
 * and serverMessage joins a caller's sentence with ofServer's words.
 */
#include "platform/ErrorWords.h"

#include "platform/Dataset.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>

#include <cerrno>

namespace ErrorWords {

namespace {

// One errno and its phrase; the table is searched in order, and several errnos share a phrase,
// such as EACCES and EPERM.
struct ErrnoWords
{
    int err;
    const char *words;
};

// The failures a user meets with files, folders and devices.
const ErrnoWords Known[] = {
        {ENOENT, "finnes ikke"},
        {EACCES, "ingen tilgang"},
        {EPERM, "ingen tilgang"},
        {EROFS, "disken er skrivebeskyttet"},
        {EISDIR, "er en mappe"},
        {ENOTDIR, "en del av stien er ikke en mappe"},
        {EEXIST, "finnes fra før"},
        {ENOSPC, "disken er full"},
        {EDQUOT, "diskkvoten er brukt opp"},
        {ENAMETOOLONG, "navnet er for langt"},
        {EMFILE, "for mange åpne filer"},
        {ENFILE, "for mange åpne filer"},
        {EBUSY, "er i bruk"},
        {ETXTBSY, "er i bruk"},
        {ELOOP, "for mange symbolske lenker i stien"},
        {EIO, "lese- eller skrivefeil på disken"},
        {ENOMEM, "for lite minne"},
        {ENXIO, "enheten finnes ikke"},
        {ENODEV, "enheten finnes ikke"},
        {EBADF, "filen er ikke åpen"},
        {EINVAL, "ugyldig navn eller forespørsel"},
        {EAGAIN, "midlertidig utilgjengelig, prøv igjen"},
        {EINTR, "avbrutt"},
};

} // namespace

// A linear search; an errno that is not listed, such as 9999, gives "systemfeil nr. 9999".
QString ofErrno(int err)
{
    for (const ErrnoWords &k : Known) {
        if (k.err == err)
            return QString::fromUtf8(k.words);
    }
    return QStringLiteral("systemfeil nr. %1").arg(err);
}

// An empty string when the file reports no error. Failures from system calls are recognised by
// comparing their text with qt_error_string of each known errno.
QString ofFile(const QFileDevice &file)
{
    if (file.error() == QFileDevice::NoError)
        return QString();
    // Qt words a system failure as qt_error_string of its errno: the text tells the errno.
    const QString text = file.errorString();
    for (const ErrnoWords &k : Known) {
        if (text == qt_error_string(k.err))
            return QString::fromUtf8(k.words);
    }
    // Qt refuses a folder with a text of its own.
    if (file.error() == QFileDevice::OpenError && QFileInfo(file.fileName()).isDir())
        return ofErrno(EISDIR);
    // Without a recognised errno, the phrase follows Qt's kind of error.
    switch (file.error()) {
    case QFileDevice::ReadError:
    case QFileDevice::PositionError:
        return QStringLiteral("kan ikke leses");
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return QStringLiteral("kan ikke skrives");
    case QFileDevice::ResourceError:
        return QStringLiteral("for lite plass eller for mange åpne filer");
    case QFileDevice::OpenError:
        return QStringLiteral("kan ikke åpnes");
    case QFileDevice::AbortError:
        return QStringLiteral("avbrutt");
    case QFileDevice::TimeOutError:
        return QStringLiteral("tidsavbrudd");
    case QFileDevice::RemoveError:
        return QStringLiteral("kan ikke slettes");
    case QFileDevice::RenameError:
        return QStringLiteral("kan ikke få nytt navn");
    case QFileDevice::PermissionsError:
        return QStringLiteral("ingen tilgang");
    case QFileDevice::CopyError:
        return QStringLiteral("kan ikke kopieres");
    default:
        return QStringLiteral("ukjent feil");
    }
}

namespace {

// The first quoted name in the server's text ("... for column 'x' ..."), empty without.
QString quoted(const QString &text, const char *pattern)
{
    // The pattern must have one capture group; only the first match counts.
    const QRegularExpression re(QString::fromLatin1(pattern));
    const QRegularExpressionMatch m = re.match(text);
    return m.hasMatch() ? m.captured(1) : QString();
}

// words holds a %1 where the name goes: "feltet%1 må fylles ut" with "navn" gives "feltet «navn»
// må fylles ut", and with an empty name gives "feltet må fylles ut".
QString named(const QString &words, const QString &name)
{
    return words.arg(name.isEmpty() ? QString()
                                    : QStringLiteral(" «") + name + QStringLiteral("»"));
}

} // namespace

// A native code that is not a number becomes 0 and takes the default path. After the switch, a
// connection-type error still reads as a broken connection, and any other positive code is named
// by its number.
QString ofServer(const QSqlError &error)
{
    const QString text = error.databaseText();
    bool numbered = false;
    const int code = error.nativeErrorCode().toInt(&numbered);
    switch (code) {
    case 1044: // ER_DBACCESS_DENIED_ERROR
    case 1045: // ER_ACCESS_DENIED_ERROR
    case 1142: // ER_TABLEACCESS_DENIED_ERROR
    case 1143: // ER_COLUMNACCESS_DENIED_ERROR
    case 1227: // ER_SPECIFIC_ACCESS_DENIED_ERROR
    case 1370: // ER_PROCACCESS_DENIED_ERROR
    case 1410: // ER_CANT_CREATE_USER_WITH_GRANT
    case 1698: // ER_ACCESS_DENIED_NO_PASSWORD_ERROR
    {
        // The table as the user knows it, as every refusal names it.
        const QString table = quoted(text, "for table (?:[`'][^`']*[`']\\.)?[`']([^`']*)[`']");
        return table.isEmpty()
                ? QStringLiteral("databasebrukeren har ikke rettighet til dette")
                : QStringLiteral("databasebrukeren har ikke rettighet til dette i tabellen «%1»")
                          .arg(Dataset::tableCaption(table));
    }
    case 1062: // ER_DUP_ENTRY
    case 1586: // ER_DUP_ENTRY_WITH_KEY_NAME
        return named(QStringLiteral("verdien%1 finnes fra før, og den skal være unik"),
                     quoted(text, "entry '([^']*)'"));
    case 1406: // ER_DATA_TOO_LONG
        return named(QStringLiteral("verdien er for lang for feltet%1"),
                     quoted(text, "column '([^']*)'"));
    case 1264: // ER_WARN_DATA_OUT_OF_RANGE
    case 1690: // ER_DATA_OUT_OF_RANGE
        return named(QStringLiteral("tallet er utenfor det feltet%1 kan holde"),
                     quoted(text, "column '([^']*)'"));
    case 1048: // ER_BAD_NULL_ERROR
    case 1364: // ER_NO_DEFAULT_FOR_FIELD
        // Takes the first quoted text, since the two messages put the field name in different
        // words but it is the first quote in both.
        return named(QStringLiteral("feltet%1 må fylles ut"), quoted(text, "'([^']*)'"));
    case 1265: // WARN_DATA_TRUNCATED
    case 1292: // ER_TRUNCATED_WRONG_VALUE
    case 1366: // ER_TRUNCATED_WRONG_VALUE_FOR_FIELD
    case 1411: // ER_WRONG_VALUE_FOR_TYPE
        return named(QStringLiteral("verdien passer ikke i feltet%1"),
                     quoted(text, "column '([^']*)'"));
    case 1451: // ER_ROW_IS_REFERENCED_2
        return QStringLiteral("posten brukes av andre poster");
    case 1452: // ER_NO_REFERENCED_ROW_2
        return QStringLiteral("posten viser til en post som ikke finnes");
    case 1205: // ER_LOCK_WAIT_TIMEOUT
        return QStringLiteral("posten er låst av en annen arbeidsstasjon; prøv igjen litt senere");
    case 1213: // ER_LOCK_DEADLOCK
        return QStringLiteral("en annen arbeidsstasjon endret de samme postene samtidig; prøv "
                              "igjen");
    case 1146: // ER_NO_SUCH_TABLE
        return named(QStringLiteral("tabellen%1 finnes ikke i databasen"),
                     quoted(text, "Table '(?:[^'.]*\\.)?([^']*)'"));
    case 1054: // ER_BAD_FIELD_ERROR
        return named(QStringLiteral("feltet%1 finnes ikke i databasen"),
                     quoted(text, "column '([^']*)'"));
    case 1049: // ER_BAD_DB_ERROR
        return QStringLiteral("databasen finnes ikke");
    case 1064: // ER_PARSE_ERROR
    case 1149: // ER_SYNTAX_ERROR
        return QStringLiteral("SQL-setningen har en skrivefeil");
    case 1449: // ER_NO_SUCH_USER (a definer that is gone)
        return QStringLiteral("en utløser eller visning i databasen er laget av en databasebruker "
                              "som ikke finnes lenger");
    case 1396: // ER_CANNOT_USER
        return QStringLiteral("databasebrukeren kunne ikke opprettes eller endres");
    case 1470: // ER_WRONG_STRING_LENGTH
        return QStringLiteral("navnet er for langt");
    case 1290: // ER_OPTION_PREVENTS_STATEMENT (read only)
        return QStringLiteral("databasen tar ikke imot endringer nå");
    case 1040: // ER_CON_COUNT_ERROR
        return QStringLiteral("databaseserveren har for mange forbindelser");
    case 1644: // ER_SIGNAL_EXCEPTION
        return QStringLiteral("databasen avviste endringen");
    case 1969: // ER_STATEMENT_TIMEOUT
    case 3024: // ER_QUERY_TIMEOUT
        return QStringLiteral("spørringen tok for lang tid");
    case 1927: // ER_CONNECTION_KILLED
    case 2002: // CR_CONNECTION_ERROR
    case 2003: // CR_CONN_HOST_ERROR
    case 2006: // CR_SERVER_GONE_ERROR
    case 2013: // CR_SERVER_LOST
    case 2055: // CR_SERVER_LOST_EXTENDED
    case 4031: // ER_CLIENT_INTERACTION_TIMEOUT
        return QStringLiteral("forbindelsen med databasen er brutt");
    default:
        break;
    }
    if (error.type() == QSqlError::ConnectionError)
        return QStringLiteral("forbindelsen med databasen er brutt");
    // A code of 0, or one that is not a number, gives the sentence with no number.
    if (numbered && code > 0)
        return QStringLiteral("databaseserveren avviste det (feil nr. %1)").arg(code);
    return QStringLiteral("databaseserveren avviste det");
}

// Falls back to Qt's text like serverText in DbConnection, and appends the native code: "Duplicate
// entry … (1062)".
QString serverDetail(const QSqlError &error)
{
    QString text = error.databaseText().trimmed();
    if (text.isEmpty())
        text = error.text().trimmed();
    if (error.nativeErrorCode().isEmpty())
        return text;
    return text + QStringLiteral(" (") + error.nativeErrorCode() + QLatin1Char(')');
}

// A caller's sentence, a colon and ofServer's phrase with a full stop: "Kan ikke sette sql_mode på
// databaseforbindelsen: databaseserveren avviste det."
QString serverMessage(const QString &what, const QSqlError &error)
{
    return what + QStringLiteral(": ") + ofServer(error) + QLatin1Char('.');
}

} // namespace ErrorWords
