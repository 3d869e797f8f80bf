#pragma once

#include <QString>

class QFileDevice;

// What went wrong with a file or a device, in the Norwegian words a user reads ("finnes
// ikke", "ingen tilgang"). The system's own text (strerror, QFileDevice::errorString) is in
// the system's language and stays technical: it goes to the log, never to the user alone.
namespace ErrorWords {

// The words for an errno value.
QString ofErrno(int err);
// The words for the failure the device reports (its error() and its errorString()); empty
// without a failure.
QString ofFile(const QFileDevice &file);

} // namespace ErrorWords
