#pragma once

#include <QString>
#include <QStringList>

// Stand-ins for the mail programs: a script that records the arguments it gets in a file,
// written whole (under another name first) so that a reader never sees half of it.
namespace MailStubs {

// Writes the script name in folder; its arguments go to record. Names what it uses by full
// path, so it runs with a path that holds the stubs only.
bool writeRecordingStub(const QString &folder, const QString &name, const QString &record);
// The arguments a stub recorded, once it has run (waits for it); "<not started>" when it
// did not run.
QStringList recordedArguments(const QString &record);

} // namespace MailStubs
