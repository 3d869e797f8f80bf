#pragma once

#include <QString>

class QFileDevice;

// A failure with a file told as the user reads it: Norwegian words ("finnes ikke", "ingen
// tilgang") in the message, the system's own text, in the system's language, in the log
// ("SYSTEMFEIL: ", the file's name and that text).

// The words for the failure the device reports; logs it.
QString FileErrorWords(const QFileDevice &file);
// The words for an errno value met on the path; logs it.
QString ErrnoErrorWords(int err, const QString &path);
