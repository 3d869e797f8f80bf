/*
 * Reads vCard files into the contact register and writes the contacts in the current filter as a
 * vCard file or an Opera hotlist. Both exports walk the contact query through eachContact, add
 * text lines for each row, and write the whole text at once through writeText. A contact's company
 * name, fax and homepage are read by id, only when the user may read companies. The import decodes
 * the file's bytes, joins folded lines, and parses each line into a VCardLine and then into Card
 * records. It checks every card against the column lengths, and only then inserts all contacts in
 * one runWrite transaction, together with any companies looked up or created by ORG name.
 */
#include "registers/ContactImportExport.h"

#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/XmlWriter.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/TextEncoding.h"
#include "registers/ProductImport.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QSqlError>
#include <QStringDecoder>

namespace {

// Separates the lines of every written file, and is what an escaped \n becomes when a value is
// read.
const QString CrLf = QStringLiteral("\r\n");
const QString Two = QString(2, QChar(2)); // Opera's line break inside a value

// Gives an empty string when the dataset has no such field, so a missing column is written as an
// empty value instead of failing the export.
QString contactImportExportText(Dataset &ds, const char *name)
{
    const Field f = ds.findField(QString::fromLatin1(name));
    return f.isValid() ? f.asString() : QString();
}

// found stays false when the id is 0, when reading is not allowed, or when no row matches. The
// vCard export then leaves out ORG, fax and work URL, and the Opera export writes an empty FAX.
struct Company
{
    QString name;
    QString telefax;
    QString homepage;
    bool found = false;
};

// The companies of an export are read only by a user who may read them: without the right
// their lines are left out, as a card leaves the company blank, decided once for the file.
bool exportReadsCompanies()
{
    return RouteHeld(QStringLiteral("company=R;"), QStringLiteral("KONTAKTEKSPORT"));
}

// Returns an empty Company without querying when id is 0 or mayRead is false. A query that fails
// or finds nothing also gives found false instead of an error.
Company companyById(const QSqlDatabase &db, int id, bool mayRead)
{
    Company c;
    if (id == 0 || !mayRead)
        return c;
    SqlQuery q(db);
    q.prepare(QStringLiteral(
            "SELECT `companyname`, `telefax`, `homepage` FROM `company` WHERE `id`=?"));
    q.addBindValue(id);
    if (q.exec() && q.next()) {
        c.name = q.value(0).toString();
        c.telefax = q.value(1).toString();
        c.homepage = q.value(2).toString();
        c.found = true;
    }
    return c;
}

// QSaveFile writes to a temporary file and replaces path only on commit, so a failed write leaves
// any earlier file at path in place. The content is always written as UTF-8.
Result writeText(const QString &path, const QString &content)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return Result::failure(QStringLiteral("Kan ikke skrive filen ") + path, f.errorString());
    f.write(content.toUtf8());
    // An error during write() makes commit() fail, so one check here reports both.
    if (!f.commit())
        return Result::failure(QStringLiteral("Kan ikke skrive filen ") + path, f.errorString());
    return Result::success();
}

// Walks the contacts from the first with the grid frozen; the row stays where it was.
Result eachContact(TDatabaseModule &m, const ContactProgress &progress,
                   const std::function<void(Dataset &)> &write)
{
    // Rows the query still holds are written only for a user who may read them; the refusal
    // has been shown.
    if (!ContactExportAllowed(m))
        return Result::failure(QString());
    // The query's current filter decides which contacts are exported.
    Dataset *ds = m.ContactQuery;
    // A closed query is reopened once, and checked again because reopening can fail.
    if (!ds->isActive())
        m.ReopenContactQuery();
    if (!ds->isActive())
        return Result::failure(QStringLiteral("Kontaktene kan ikke leses."));
    // The freeze lasts until the function returns, so the grid is not repainted for each row.
    DataUnitWrites::ControlsOff frozen(ds);
    // The bookmark is taken before first() moves the cursor. When it is invalid, for example on an
    // empty dataset, the row is not restored.
    const QVariant here = ds->bookmark();
    // total is read before the walk, so progress reports 1..total. The name it gets is the one
    // from the row just written.
    const int total = ds->recordCount();
    int done = 0;
    for (ds->first(); !ds->eof(); ds->next()) {
        write(*ds);
        if (progress)
            progress(++done, total, contactImportExportText(*ds, "realname"));
    }
    if (here.isValid())
        ds->gotoBookmark(here);
    return Result::success();
}

// A backslash followed by n or N becomes CrLf; any other escaped character is kept without its
// backslash. A backslash at the very end is kept. Example: "a\,b\nc" becomes "a,b" CRLF "c".
QString unescape(const QString &v)
{
    QString out;
    out.reserve(v.size());
    for (qsizetype i = 0; i < v.size(); ++i) {
        const QChar c = v.at(i);
        if (c != QLatin1Char('\\') || i + 1 == v.size()) {
            out += c;
            continue;
        }
        const QChar n = v.at(++i);
        if (n == QLatin1Char('n') || n == QLatin1Char('N'))
            out += CrLf;
        else
            out += n;
    }
    return out;
}

// Each "=" followed by two hex digits becomes that byte. An "=" without two hex digits after it,
// or too near the end, is copied as it is. Example: "caf=C3=A9" gives the bytes c a f 0xC3 0xA9.
// The caller chooses the charset for the bytes.
QByteArray decodeQuotedPrintable(const QString &value)
{
    const QByteArray in = value.toLatin1();
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in.at(i) == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int b = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(b);
                i += 2;
                continue;
            }
        }
        out += in.at(i);
    }
    return out;
}

// types are upper-cased, and charset is kept as written.
struct Param
{
    QStringList types;
    bool quotedPrintable = false;
    QString charset;
};

// The parameters of a property: "TYPE=a,b", TYPE="a,b", bare 2.1 types, encoding and charset.
Param parseParams(const QStringList &params)
{
    // A bare parameter without "=" is taken as a type, except QUOTED-PRINTABLE, which sets the
    // flag. Example: TYPE="work,voice";PREF gives the types WORK, VOICE and PREF. A later ENCODING
    // replaces the flag set by an earlier one.
    Param p;
    for (const QString &raw : params) {
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? raw : raw.left(eq)).trimmed().toUpper();
        QString value = eq < 0 ? QString() : raw.mid(eq + 1).trimmed();
        // Quotes are stripped only when the value both starts and ends with one.
        if (value.startsWith(QLatin1Char('"')) && value.endsWith(QLatin1Char('"')) &&
            value.size() >= 2)
            value = value.mid(1, value.size() - 2);
        if (eq < 0) {
            if (key == QLatin1String("QUOTED-PRINTABLE"))
                p.quotedPrintable = true;
            else
                p.types << key;
        } else if (key == QLatin1String("TYPE")) {
            for (const QString &t : value.split(QLatin1Char(','), Qt::SkipEmptyParts))
                p.types << t.trimmed().toUpper();
        } else if (key == QLatin1String("ENCODING")) {
            p.quotedPrintable = value.toUpper() == QLatin1String("QUOTED-PRINTABLE");
        } else if (key == QLatin1String("CHARSET")) {
            p.charset = value;
        }
    }
    return p;
}

// The logical lines of a file: folded lines joined, quoted-printable soft breaks joined.
QStringList unfold(const QString &content)
{
    // CRLF and a lone CR both become LF first, so one split on LF handles all three kinds of line
    // end.
    QString t = content;
    t.replace(CrLf, QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QStringList physical = t.split(QLatin1Char('\n'));
    QStringList lines;
    bool softBreak = false;
    for (const QString &l : physical) {
        // After a soft break the next physical line is appended whole, leading whitespace
        // included.
        if (softBreak && !lines.isEmpty()) {
            lines.last() += l;
        } else if ((l.startsWith(QLatin1Char(' ')) || l.startsWith(QLatin1Char('\t'))) &&
                   !lines.isEmpty()) {
            // A line starting with a blank or tab continues the previous logical line, with that
            // one character dropped. On the very first line it starts a line of its own.
            lines.last() += l.mid(1);
        } else {
            lines << l;
        }
        const QString &cur = lines.last();
        // The check runs on the joined line, so a quoted-printable value spanning several breaks
        // keeps joining. Without a colon the head is empty and no soft break is found. Example:
        // "NOTE;ENCODING=QUOTED-PRINTABLE:abc=" followed by "def" gives
        // "NOTE;ENCODING=QUOTED-PRINTABLE:abcdef".
        softBreak = cur.endsWith(QLatin1Char('=')) &&
                cur.left(qMax<qsizetype>(0, cur.indexOf(QLatin1Char(':'))))
                        .toUpper()
                        .contains(QLatin1String("QUOTED-PRINTABLE"));
        // The trailing "=" is removed so that it is not taken as the start of an encoded byte.
        if (softBreak)
            lines.last().chop(1);
    }
    return lines;
}

// hasOrg tells a card with no ORG from one with an empty ORG. hasDepartment keeps the department
// column untouched when ORG has no second part. A card whose ended stays false is refused.
struct Card
{
    QString realname, title, email, homeEmail, internalphone, homephone, mobilephone, homepage,
            note, company, department;
    bool hasOrg = false;
    bool hasDepartment = false;
    bool ended = false;
};

// n counts the cards from 1.
QString refusal(int n, const QString &name, const QString &reason)
{
    return QStringLiteral("Kontakt nr. ") + QString::number(n) + QStringLiteral(" (") + name +
            QStringLiteral(") i filen kan ikke leses inn: ") + reason +
            QStringLiteral(". Ingen kontakter er lest inn.");
}

} // namespace

// CRLF is first collapsed to LF so that a Windows line break yields a single \n, and any remaining
// CR is dropped. Example: "A;B" CRLF "C" becomes "A\;B\nC".
QString VCardEscape(const QString &value)
{
    QString out;
    out.reserve(value.size() + 8);
    QString v = value;
    v.replace(CrLf, QStringLiteral("\n"));
    for (const QChar c : std::as_const(v)) {
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';'))
            out += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            out += QStringLiteral("\\n");
        else if (c != QLatin1Char('\r'))
            out += c;
    }
    return out;
}

// Splits at the last blank: "Anne Marie Berg" gives family "Berg" and given "Anne Marie". A name
// without a blank is all family, and given is cleared. The parts keep their escapes, since they go
// straight into N.
void SplitRealName(const QString &escapedName, QString *family, QString *given)
{
    const qsizetype i = escapedName.lastIndexOf(QLatin1Char(' '));
    if (i < 0) {
        *family = escapedName;
        given->clear();
        return;
    }
    *family = escapedName.mid(i + 1);
    *given = escapedName.left(i);
}

// Counts UTF-8 bytes. The first line holds up to 75; each continuation holds 74 plus its leading
// blank, so no physical line exceeds 75 octets as vCard requires.
QStringList VCardFold(const QString &line)
{
    const QByteArray bytes = line.toUtf8();
    QStringList out;
    qsizetype start = 0;
    int room = 75;
    while (bytes.size() - start > room) {
        qsizetype cut = start + room;
        // Never inside a character: back to the start of a UTF-8 sequence.
        while (cut > start && (uchar(bytes.at(cut)) & 0xC0) == 0x80)
            --cut;
        // Never between a backslash and the character it escapes.
        qsizetype slashes = 0;
        // An odd run of backslashes just before the cut means the last one escapes the byte at the
        // cut, so the cut moves back one. Example: "ab\" before the cut gives one slash, and the
        // cut moves back. "a\\" gives two, and it stays.
        while (cut - 1 - slashes >= start && bytes.at(cut - 1 - slashes) == '\\')
            ++slashes;
        if (slashes % 2 == 1)
            --cut;
        // Continuation lines start with a blank, which unfold removes again.
        out << (start == 0 ? QString() : QStringLiteral(" ")) +
                        QString::fromUtf8(bytes.mid(start, cut - start));
        start = cut;
        room = 74;
    }
    // The rest is always emitted, so a short line gives a single element.
    out << (start == 0 ? QString() : QStringLiteral(" ")) + QString::fromUtf8(bytes.mid(start));
    return out;
}

void VCardWriteField(QStringList &lines, const QString &name, const QString &value)
{
    // ";;;;;;" is the ADR built by ExportVCard when all its parts are empty: two, one, two and one
    // separators, six in all.
    if (value.isEmpty() || value == QLatin1String(";;;;;;"))
        return;
    lines << VCardFold(name + value);
}

// A vCard's bytes as text. The old program wrote vCards in Windows-1252 with the Norwegian
// letters as their UTF-8 pairs: for this kind a file holding both UTF-8 sequences and other
// bytes is read in the code page it names, and the pairs become letters again.
static QString vCardText(const QByteArray &bytes)
{
    // When readText neither refuses nor reports the code page, its text is used as it is.
    const TextEncoding::Decoded d = TextEncoding::readText(bytes, TextEncoding::Codec::Windows1252);
    if (!d.refused() && d.found != TextEncoding::Found::CodePage)
        return d.text;
    // Otherwise the UTF-8 pairs are turned back into letters. On refusal the bytes are first
    // decoded plainly as Windows-1252.
    return Utf8PairsToLetters(
            d.refused() ? TextEncoding::decode(bytes, TextEncoding::Codec::Windows1252) : d.text);
}

// Example: item1.TEL;TYPE="work,voice":+47 22 12 34 56 gives name TEL, types WORK and VOICE, and
// the value after the colon. The group before the last dot is dropped.
VCardLine ParseVCardLine(const QString &line)
{
    VCardLine l;
    // The value starts after the first colon outside a quoted parameter.
    bool quoted = false;
    qsizetype colon = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line.at(i);
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        else if (c == QLatin1Char(':') && !quoted) {
            colon = i;
            break;
        }
    }
    const QString head = colon < 0 ? line : line.left(colon);
    // Without a colon the whole line is the head and the value is empty.
    l.value = colon < 0 ? QString() : line.mid(colon + 1);
    QStringList parts;
    QString cur;
    quoted = false;
    // Semicolons inside quotes do not split, and the quotes stay in the parts for parseParams to
    // strip.
    for (const QChar c : head) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char(';') && !quoted) {
            parts << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << cur;
    // parts always holds at least one entry, so takeFirst cannot run on an empty list.
    QString name = parts.takeFirst().trimmed().toUpper();
    if (const qsizetype dot = name.lastIndexOf(QLatin1Char('.')); dot >= 0)
        name = name.mid(dot + 1);
    l.name = name;
    const Param p = parseParams(parts);
    l.types = p.types;
    // The value is left escaped here, since callers unescape it. The bytes are decoded by the
    // named charset when it is not UTF-8 and QStringDecoder knows it. Otherwise vCardText decodes
    // them, which also handles UTF-8 and the code page.
    if (p.quotedPrintable) {
        const QByteArray raw = decodeQuotedPrintable(l.value);
        const QString cs = p.charset.toUpper();
        QStringDecoder named(p.charset.toLatin1().constData());
        if (!cs.isEmpty() && cs != QLatin1String("UTF-8") && named.isValid())
            l.value = named.decode(raw);
        else
            l.value = vCardText(raw);
    }
    return l;
}

// An escaped pair is carried whole until unescape, so "\;" does not split. Example: "Firma\;
// AS;Salg" gives "Firma; AS" and "Salg". A trailing lone backslash is kept.
QStringList VCardValue(const QString &value)
{
    QStringList parts;
    QString cur;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value.at(i);
        if (c == QLatin1Char('\\') && i + 1 < value.size()) {
            cur += c;
            cur += value.at(++i);
        } else if (c == QLatin1Char(';')) {
            parts << unescape(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    parts << unescape(cur);
    return parts;
}

Result ExportVCard(TDatabaseModule &m, const QString &path, const ContactProgress &progress)
{
    // The company right is decided once, before the walk.
    const bool companies = exportReadsCompanies();
    QStringList lines;
    const Result r = eachContact(m, progress, [&](Dataset &ds) {
        // The name is escaped before it is split, so the N parts carry the same escapes as FN. FN
        // and N are written even when the name is empty.
        const QString name = VCardEscape(contactImportExportText(ds, "realname"));
        QString family, given;
        SplitRealName(name, &family, &given);
        lines << QStringLiteral("BEGIN:VCARD") << QStringLiteral("VERSION:3.0");
        lines << VCardFold(QStringLiteral("FN:") + name);
        // N has five parts: family, given and three empty ones.
        lines << VCardFold(QStringLiteral("N:") + family + QLatin1Char(';') + given +
                           QStringLiteral(";;;"));
        VCardWriteField(lines, QStringLiteral("NICKNAME:"),
                        VCardEscape(contactImportExportText(ds, "initials")));
        VCardWriteField(lines, QStringLiteral("TITLE:"),
                        VCardEscape(contactImportExportText(ds, "title")));
        VCardWriteField(lines, QStringLiteral("EMAIL;TYPE=INTERNET;TYPE=WORK:"),
                        VCardEscape(contactImportExportText(ds, "email")));
        VCardWriteField(lines, QStringLiteral("EMAIL;TYPE=INTERNET;TYPE=HOME:"),
                        VCardEscape(contactImportExportText(ds, "home_email")));
        VCardWriteField(lines, QStringLiteral("TEL;TYPE=WORK:"),
                        VCardEscape(contactImportExportText(ds, "internalphone")));
        VCardWriteField(lines, QStringLiteral("TEL;TYPE=CELL:"),
                        VCardEscape(contactImportExportText(ds, "mobilephone")));
        VCardWriteField(lines, QStringLiteral("TEL;TYPE=HOME:"),
                        VCardEscape(contactImportExportText(ds, "homephone")));
        VCardWriteField(lines, QStringLiteral("URL:"),
                        VCardEscape(contactImportExportText(ds, "homepage")));
        // The parts follow the vCard ADR order: post office box, extended, street, locality,
        // region, code, country. postaladdress goes in the box slot, and extended, region and
        // country stay empty.
        VCardWriteField(
                lines, QStringLiteral("ADR;TYPE=HOME:"),
                VCardEscape(contactImportExportText(ds, "postaladdress")) + QStringLiteral(";;") +
                        VCardEscape(contactImportExportText(ds, "streetaddress")) +
                        QLatin1Char(';') + VCardEscape(contactImportExportText(ds, "city")) +
                        QStringLiteral(";;") +
                        VCardEscape(contactImportExportText(ds, "postalcode")) + QLatin1Char(';'));
        VCardWriteField(lines, QStringLiteral("NOTE:"),
                        VCardEscape(contactImportExportText(ds, "object_text")));
        // UID is always written, unescaped.
        lines << QStringLiteral("UID:BV6-") + contactImportExportText(ds, "id");
        const Company c = companyById(m.MyConnection,
                                      contactImportExportText(ds, "companyid").toInt(), companies);
        if (c.found) {
            QString org = VCardEscape(c.name);
            // The department becomes the second ORG part only when it is not empty. ImportVCard
            // reads it back through VCardValue.
            if (!contactImportExportText(ds, "department").isEmpty())
                org += QLatin1Char(';') + VCardEscape(contactImportExportText(ds, "department"));
            VCardWriteField(lines, QStringLiteral("ORG:"), org);
            VCardWriteField(lines, QStringLiteral("TEL;TYPE=WORK;TYPE=FAX:"),
                            VCardEscape(c.telefax));
            VCardWriteField(lines, QStringLiteral("URL;TYPE=WORK:"), VCardEscape(c.homepage));
        }
        lines << QStringLiteral("END:VCARD");
    });
    // When the walk fails nothing is written, and any existing file stays.
    if (!r)
        return r;
    // No contacts give an empty file. Otherwise every line, the last included, ends in CRLF.
    return writeText(path, lines.isEmpty() ? QString() : lines.join(CrLf) + CrLf);
}

Result ExportOperaHotlist(TDatabaseModule &m, const QString &path, const ContactProgress &progress)
{
    const bool companies = exportReadsCompanies();
    QStringList lines {QStringLiteral("Opera Hotlist version 2.0"),
                       QStringLiteral("Options: encoding = utf8, version=3")};
    const Result r = eachContact(m, progress, [&](Dataset &ds) {
        // Takes a copy and returns it changed. Only the description goes through it.
        auto plain = [](QString v) { return v.replace(CrLf, Two); };
        QString mail = contactImportExportText(ds, "email");
        // The home address follows a Two only when there is one.
        if (!contactImportExportText(ds, "home_email").isEmpty())
            mail += Two + contactImportExportText(ds, "home_email");
        // Empty parts leave runs of markers between the parts that are present.
        QString address = contactImportExportText(ds, "postaladdress") + Two +
                contactImportExportText(ds, "streetaddress") + Two +
                contactImportExportText(ds, "postalcode") + QLatin1Char(' ') +
                contactImportExportText(ds, "city");
        const QString three(3, QChar(2));
        // Each pass turns three markers into two, until no run of three is left. Example: empty
        // post and street addresses give four markers before "1234 By". One pass leaves three and
        // the next leaves two, so one Two remains in front.
        while (address.contains(three))
            address.replace(three, Two);
        const Company c = companyById(m.MyConnection,
                                      contactImportExportText(ds, "companyid").toInt(), companies);
        // Each contact is preceded by an empty line and "#CONTACT". Values are written unescaped.
        lines << QString() << QStringLiteral("#CONTACT")
              << QStringLiteral("\tID=") + contactImportExportText(ds, "id")
              << QStringLiteral("\tNAME=") + contactImportExportText(ds, "realname")
              << QStringLiteral("\tURL=") + contactImportExportText(ds, "homepage")
              << QStringLiteral("\tCREATED=")
              << QStringLiteral("\tDESCRIPTION=") +
                        plain(contactImportExportText(ds, "object_text"))
              << QStringLiteral("\tSHORTNAME=") + contactImportExportText(ds, "initials")
              << QStringLiteral("\tACTIVE=YES") << QStringLiteral("\tMAIL=") + mail
              << QStringLiteral("\tPHONE=") + contactImportExportText(ds, "mobilephone")
              << QStringLiteral("\tFAX=") + c.telefax
              << QStringLiteral("\tPOSTALADDRESS=") + address << QStringLiteral("\tPICTUREURL=")
              << QStringLiteral("\tICON=") << QStringLiteral("\tM2INDEXID=");
    });
    if (!r)
        return r;
    // The header is written even when no contact is exported.
    return writeText(path, lines.join(CrLf) + CrLf);
}

// Returns the id of the company whose name matches ignoring case, or 0 for an empty name or when
// none matches and createCompany is false. It returns -1 when the query, the table, the insert or
// the post fails. A created company has only companyname set, and its id is read from the posted
// row.
int CompanyFromOrg(TDatabaseModule &m, const QString &name, bool createCompany)
{
    if (name.isEmpty())
        return 0;
    SqlQuery q(m.MyConnection);
    // LOWER on both sides makes the match ignore case. ORDER BY id LIMIT 1 picks the lowest id
    // among duplicates.
    q.prepare(QStringLiteral("SELECT `id` FROM `company` WHERE LOWER(`companyname`)=LOWER(?) "
                             "ORDER BY `id` LIMIT 1"));
    q.addBindValue(name);
    if (!q.exec())
        return -1;
    if (q.next())
        return q.value(0).toInt();
    if (!createCompany)
        return 0;
    Dataset *companies = m.CompanyTable;
    if (!companies->isActive())
        m.TableOpen(companies, false, false);
    // The company table is left on the new company: a company card keeps its own row.
    AnnounceViewChange(companies);
    if (!companies->isActive() || !companies->insert())
        return -1;
    companies->fieldByName(QStringLiteral("companyname")).setAsString(name);
    if (!companies->post())
        return -1;
    return companies->fieldByName(QStringLiteral("id")).asInteger();
}

bool ContactExportAllowed(TDatabaseModule &m)
{
    // Exporting needs only the read right on contacts.
    return m.MayReadTable(QStringLiteral("contact"));
}

bool ContactImportAllowed(TDatabaseModule &m, bool createCompany)
{
    // A card's company is looked up among the companies by name, and added when asked.
    return InsertAllowed(QStringLiteral("contact")) && m.MayReadTable(QStringLiteral("company")) &&
            (!createCompany || InsertAllowed(QStringLiteral("company")));
}

Result ImportVCard(TDatabaseModule &m, const QString &path, bool createCompany,
                   const ContactProgress &progress, int *imported)
{
    DataUnitWrites::LostConnectionMessage lost(
            QStringLiteral("Kontaktene ble ikke importert, og kontaktregisteret er som før."));
    // Reset first, so every early return reports zero imported.
    if (imported)
        *imported = 0;
    if (!ContactImportAllowed(m, createCompany))
        return Result::failure(QString());
    QFile file(path);
    // A file that cannot be opened is shown as an error and returned.
    if (!file.open(QIODevice::ReadOnly)) {
        const Result r = Result::failure(QStringLiteral("Finner ikke filen ") + path);
        Prompt::error(r.message());
        return r;
    }
    const QString content = vCardText(file.readAll());
    auto refuse = [&](const QString &text) {
        Prompt::refuse(text);
        return Result::refusal(text);
    };
    // NUL characters are searched for in the lines split at LF and numbered from 1, before any
    // parsing. A single NUL stops the whole import.
    const QStringList physical = content.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < physical.size(); ++i) {
        if (TextEncoding::hasNul(physical.at(i)))
            return refuse(QStringLiteral("Linje %1 i filen har NUL-tegn og kan ikke leses. Ingen "
                                         "kontakter er lest inn.")
                                  .arg(i + 1));
    }

    // Every card is read and checked before anything is written.
    QList<Card> cards;
    bool inCard = false;
    for (const QString &raw : unfold(content)) {
        const VCardLine l = ParseVCardLine(raw);
        const QString upper = raw.trimmed().toUpper();
        if (upper == QLatin1String("BEGIN:VCARD")) {
            // A second BEGIN while a card is open stops reading. The open card keeps ended false,
            // so the checks below refuse the file and nothing is imported.
            if (inCard)
                break; // the open card has no end: refused below
            cards << Card();
            inCard = true;
            continue;
        }
        // Lines outside any card are skipped.
        if (!inCard)
            continue;
        Card &c = cards.last();
        if (upper == QLatin1String("END:VCARD")) {
            c.ended = true;
            inCard = false;
            continue;
        }
        // Unescaped once here. ORG instead splits the raw value, so an escaped semicolon in a
        // company name stays in the name.
        const QString value = unescape(l.value);
        const QSet<QString> types(l.types.begin(), l.types.end());
        if (l.name == QLatin1String("FN")) {
            c.realname = value;
        } else if (l.name == QLatin1String("ORG")) {
            const QStringList parts = VCardValue(l.value);
            c.hasOrg = true;
            c.company = parts.value(0);
            c.hasDepartment = parts.size() > 1;
            c.department = parts.value(1);
        } else if (l.name == QLatin1String("TITLE")) {
            c.title = value;
        } else if (l.name == QLatin1String("EMAIL")) {
            (types.contains(QStringLiteral("HOME")) ? c.homeEmail : c.email) = value;
        } else if (l.name == QLatin1String("TEL")) {
            // Fax numbers are dropped, including the company fax ExportVCard writes.
            if (types.contains(QStringLiteral("FAX")))
                continue;
            QString number = value;
            // A "tel:" prefix is removed in any case, so "tel:+4722123456" becomes "+4722123456".
            if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
                number = number.mid(4);
            // A TEL with several types fills each matching field. One with none of WORK, HOME or
            // CELL is dropped.
            if (types.contains(QStringLiteral("WORK")))
                c.internalphone = number;
            if (types.contains(QStringLiteral("HOME")))
                c.homephone = number;
            if (types.contains(QStringLiteral("CELL")))
                c.mobilephone = number;
        } else if (l.name == QLatin1String("URL")) {
            // Only the first URL is kept. ExportVCard writes the contact's URL before the
            // company's URL;TYPE=WORK, so a re-import keeps the contact's own homepage.
            if (c.homepage.isEmpty())
                c.homepage = value;
        } else if (l.name == QLatin1String("NOTE")) {
            c.note = value;
        }
    }
    if (cards.isEmpty())
        return refuse(QStringLiteral("Filen %1 har ingen kontakter (ingen linje BEGIN:VCARD). "
                                     "Ingen kontakter er lest inn.")
                              .arg(QFileInfo(path).fileName()));

    // Pairs each column with its Card member, so one loop checks every length.
    struct Limit
    {
        const char *column;
        QString Card::*member;
    };
    const Limit limits[] = {{"realname", &Card::realname},
                            {"title", &Card::title},
                            {"email", &Card::email},
                            {"home_email", &Card::homeEmail},
                            {"internalphone", &Card::internalphone},
                            {"homephone", &Card::homephone},
                            {"mobilephone", &Card::mobilephone},
                            {"homepage", &Card::homepage},
                            {"object_text", &Card::note},
                            {"department", &Card::department}};
    // Lengths are read once for the import, not once for each card.
    QHash<QString, int> lengths;
    for (const Limit &l : limits)
        lengths.insert(QString::fromLatin1(l.column),
                       ImportColumnLength(m.MyConnection, QStringLiteral("contact"),
                                          QString::fromLatin1(l.column)));
    const int companyLength = ImportColumnLength(m.MyConnection, QStringLiteral("company"),
                                                 QStringLiteral("companyname"));
    // The first card that fails refuses the whole file. A missing END comes before any length, and
    // only the first reason found is kept.
    for (int i = 0; i < cards.size(); ++i) {
        const Card &c = cards[i];
        QString reason;
        if (!c.ended)
            reason = QStringLiteral("kortet mangler END:VCARD");
        for (const Limit &l : limits) {
            const int max = lengths.value(QString::fromLatin1(l.column));
            if (reason.isEmpty() && (c.*(l.member)).size() > max)
                reason = QStringLiteral("feltet ") + QString::fromLatin1(l.column) +
                        QStringLiteral(" er lengre enn ") + QString::number(max) +
                        QStringLiteral(" tegn");
        }
        if (reason.isEmpty() && c.company.size() > companyLength)
            reason = QStringLiteral("firmanavnet er lengre enn ") + QString::number(companyLength) +
                    QStringLiteral(" tegn");
        if (!reason.isEmpty())
            return refuse(refusal(i + 1, c.realname, reason));
    }

    Dataset *contacts = m.ContactQuery;
    if (!contacts->isActive())
        m.ReopenContactQuery();
    // The contacts are left on the last one imported: a contact card keeps its own row.
    AnnounceViewChange(contacts);
    // done counts posted contacts. It numbers the card in a failure message and becomes *imported.
    int done = 0;
    Result r = Result::success();
    {
        // The freeze ends with this block, before the query is refreshed.
        DataUnitWrites::ControlsOff frozen(contacts);
        // The failure names the card; runWrite shows it once the work is rolled back.
        r = DataUnitWrites::runWrite(m.MyConnection, {contacts, m.CompanyTable}, [&]() -> Result {
            for (const Card &c : std::as_const(cards)) {
                auto failed = [&](const QString &reason, const QString &detail = QString()) {
                    return Result::failure(refusal(done + 1, c.realname, reason), detail);
                };
                // -2 marks a card without ORG, and its companyid is left as the insert gives it. A
                // 0 from CompanyFromOrg is written, so an ORG naming an unknown company, when
                // companies are not created, stores companyid 0.
                int companyId = -2;
                if (c.hasOrg) {
                    companyId = CompanyFromOrg(m, c.company, createCompany);
                    // When the company table reports the insert refused, the failure has an empty
                    // message. Otherwise it names the card.
                    if (companyId < 0)
                        return m.CompanyTable->insertRefused()
                                ? Result::failure(QString())
                                : failed(QStringLiteral("firmaet kan ikke lagres"));
                }
                if (!contacts->insert())
                    return DataUnitWrites::failedInsert(
                            *contacts,
                            refusal(done + 1, c.realname,
                                    QStringLiteral("kontakten kan ikke legges til")));
                auto set = [contacts](const char *name, const QString &v) {
                    contacts->fieldByName(QString::fromLatin1(name)).setAsString(v);
                };
                set("realname", c.realname);
                set("title", c.title);
                set("email", c.email);
                set("home_email", c.homeEmail);
                set("internalphone", c.internalphone);
                set("homephone", c.homephone);
                set("mobilephone", c.mobilephone);
                set("homepage", c.homepage);
                set("object_text", c.note);
                // Without a second ORG part the department is left as the insert gives it.
                if (c.hasDepartment)
                    set("department", c.department);
                if (companyId >= 0)
                    contacts->fieldByName(QStringLiteral("companyid")).setAsInteger(companyId);
                // The post's detail is carried into the failure.
                if (const Result posted = contacts->post(); !posted)
                    return failed(QStringLiteral("kontakten kan ikke lagres"), posted.detail());
                ++done;
                if (progress)
                    progress(done, int(cards.size()), c.realname);
            }
            return Result::success();
        });
    }
    // On failure *imported stays 0, since runWrite rolls back the rows posted before it.
    if (!r)
        return r;
    // The query is read again so it holds the new contacts.
    contacts->refresh();
    if (imported)
        *imported = done;
    return Result::success();
}
