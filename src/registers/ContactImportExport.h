#pragma once

// Contact persons to and from address books and phones: vCard 3.0 and Opera Hotlist 2.0 out
// (UTF-8, CR LF), vCard 2.1, 3.0 and 4.0 in.

#include "platform/Result.h"

#include <QString>
#include <QStringList>

#include <functional>

class Dataset;
class TDatabaseModule;

// A value as vCard text: backslash, "," and ";" escaped, a line break as "\n".
QString VCardEscape(const QString &value);
// The escaped name split at its last blank: the family name after it, the given names
// before it; without a blank the whole is the family name.
void SplitRealName(const QString &escapedName, QString *family, QString *given);
// Appends "name" + value, folded, unless the value is empty or ";;;;;;".
void VCardWriteField(QStringList &lines, const QString &name, const QString &value);
// A content line folded at 75 octets, never inside a character or an escape pair; later
// lines begin with a blank.
QStringList VCardFold(const QString &line);

// One content line of a card, unfolded: its name (upper case, without group), the TYPE
// values (upper case, from all three versions' forms) and the value as written.
struct VCardLine
{
    QString name;
    QStringList types;
    QString value;
};
VCardLine ParseVCardLine(const QString &line);
// The value's components (split at unescaped ";"), each unescaped; a lone backslash at the
// end stays.
QStringList VCardValue(const QString &value);

// Progress of an export or import: the contact done (from 1) and the number in all, and the
// name of the contact (the window's caption shows it).
using ContactProgress = std::function<void(int done, int total, const QString &name)>;

// Every contact ContactQuery holds, from the first; each contact's company read by its id.
// Without the read right on contacts: refused (shown), a failure with no message, no file.
Result ExportVCard(TDatabaseModule &m, const QString &path, const ContactProgress &progress);
Result ExportOperaHotlist(TDatabaseModule &m, const QString &path, const ContactProgress &progress);

// The id of the company named (without regard to case), made when createCompany; 0 for an
// empty name or when none is made. -1 when the server failed.
int CompanyFromOrg(TDatabaseModule &m, const QString &name, bool createCompany);

// The cards of a file as new contacts, in one transaction with the companies made for them;
// a card that cannot be read refuses the whole file with its number and name. Gives the
// number of contacts read in.
Result ImportVCard(TDatabaseModule &m, const QString &path, bool createCompany,
                   const ContactProgress &progress, int *imported = nullptr);
// The rights an export and an import need, refused once: asked before a file is chosen.
bool ContactExportAllowed(TDatabaseModule &m);
bool ContactImportAllowed(TDatabaseModule &m, bool createCompany);
