/*
 * Builds a shell stub that appends each argument, NUL-terminated, to a side file and renames that
 * file onto the record only at the end, and reads such a record back once it exists.
 */
#include "MailStubs.h"

#include <QFile>
#include <QStandardPaths>
#include <QtTest>

namespace MailStubs {

bool writeRecordingStub(const QString &folder, const QString &name, const QString &record)
{
    const QByteArray mv = QFile::encodeName(QStandardPaths::findExecutable(QStringLiteral("mv")));
    if (mv.isEmpty())
        return false;
    const QByteArray out = "'" + QFile::encodeName(record) + "'";
    const QByteArray part = "'" + QFile::encodeName(record) + ".part'";
    QFile script(folder + QLatin1Char('/') + name);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    // printf '%s\\0' keeps arguments with spaces or newlines apart, and mv runs last, so the
    // record appears whole.
    script.write("#!/bin/sh\n: > " + part + "\nfor a in \"$@\"; do printf '%s\\0' \"$a\" >> " +
                 part + "; done\n" + mv + " " + part + " " + out + "\n");
    script.close();
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

QStringList recordedArguments(const QString &record)
{
    if (!QTest::qWaitFor([&] { return QFile::exists(record); }, 10000))
        return {QStringLiteral("<not started>")};
    QFile f(record);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Each argument ends in NUL, so "a\0b\0" splits into a, b and one empty piece.
    QList<QByteArray> parts = f.readAll().split('\0');
    parts.removeLast(); // after the last NUL
    QStringList args;
    for (const QByteArray &a : std::as_const(parts))
        args << QString::fromUtf8(a);
    return args;
}

} // namespace MailStubs
