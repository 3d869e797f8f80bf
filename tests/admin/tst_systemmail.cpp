#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/Setup.h"
#include "core/SendMail.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Sending through "Standardprogram for operativsystemet": the desktop's helper (xdg-email)
// hands the message on to the mail program; when it finds none it ends with its error 3, and
// the user hears of it once, as of a mail program that is not installed.
class TestSystemMail : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void helperAnswer_data();
    void helperAnswer();

private:
    std::unique_ptr<TempSettings> m_settings;
    QTemporaryDir m_bin;
    QByteArray m_oldPath;
};

void TestSystemMail::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_oldPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(m_bin.path()));
    MailSettings s = ReadMailSettings();
    s.externalProgram = true;
    s.mailProgram = QStringLiteral("Standardprogram for operativsystemet");
    WriteMailSettings(s);
}

void TestSystemMail::cleanup()
{
    qputenv("PATH", m_oldPath);
    m_settings.reset();
}

void TestSystemMail::helperAnswer_data()
{
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("messages");
    const QString none = QStringLiteral("Finner ikke noe e-postprogram for operativsystemet. "
                                        "Installer et e-postprogram, eller velg et annet i "
                                        "epostoppsettet.");
    QTest::newRow("no mail program") << 3 << QStringList {none};
    QTest::newRow("the request failed") << 4 << QStringList {none};
    QTest::newRow("handed on") << 0 << QStringList {};
}

void TestSystemMail::helperAnswer()
{
    QFETCH(int, exitCode);
    QFETCH(QStringList, messages);
    const QString done = m_bin.filePath(QStringLiteral("done"));
    QFile::remove(done);
    QFile stub(m_bin.filePath(QStringLiteral("xdg-email")));
    QVERIFY(stub.open(QIODevice::WriteOnly | QIODevice::Truncate));
    stub.write("#!/bin/sh\necho 'xdg-email: no method available' >&2\n: > '" +
               QFile::encodeName(done) + "'\nexit " + QByteArray::number(exitCode) + "\n");
    stub.close();
    QVERIFY(stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    ScriptedPrompt prompt;
    SendMail(QStringLiteral("ola@fjordbygg.no"), QStringLiteral("Hei"), QString(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(done), 10000);
    // The helper's end is heard by the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(prompt.messages, messages, 10000);
    QTest::qWait(500);
    QCOMPARE(prompt.messages, messages);
}

QTEST_MAIN(TestSystemMail)
#include "tst_systemmail.moc"
