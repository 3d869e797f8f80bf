#pragma once

#include <QString>

class QFileDevice;
class QSqlError;

// What went wrong with a file or a device, in the Norwegian words a user reads ("finnes
// ikke", "ingen tilgang"). The system's own text (strerror, QFileDevice::errorString) is in
// the system's language and stays technical: it goes to the log, never to the user alone.
namespace ErrorWords {

// The words for an errno value.
QString ofErrno(int err);
// The words for the failure the device reports (its error() and its errorString()); empty
// without a failure.
QString ofFile(const QFileDevice &file);

// The words for what the database server refused or why it did not answer (a missing right, a
// value too long, a duplicate, a lost connection), by the server's error number: never the
// server's own text, which is English; that goes to the log (serverDetail). A value or column
// the server names is quoted as it named it.
QString ofServer(const QSqlError &error);
// The server's own text and error number, for the log and a Result's detail.
QString serverDetail(const QSqlError &error);

// The message a user reads for a failed database step: what failed ("Posten kunne ikke lagres
// i Firma") and the words for the server's answer, as "<what>: <words>.".
QString serverMessage(const QString &what, const QSqlError &error);

} // namespace ErrorWords
