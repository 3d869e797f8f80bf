/*
 * Qt Test cases for the program's modal dialogs: the text input box, the yes/no question, the text
 * file editor and the connection check. Most cases give onNextModal a callback that receives the
 * dialog's window, reads its state and answers it by keys or clicks. The case then calls the
 * function that shows the dialog and checks its return value and the globals it leaves behind.
 * init gives each case fresh temporary settings, a fixed placement rectangle and the warning flag
 * off. cleanup hides the shared editor window before dropping the settings.
 */
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DialogPrompt.h"
#include "core/ui/InputDialog.h"
#include "core/ui/IpCheck.h"
#include "core/ui/ScreenKeyboard.h"
#include "core/ui/TextEditorWindow.h"
#include "core/ui/YesNoDialog.h"
#include "platform/TerminationSignals.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTcpServer>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <csignal>

// The slots run in declaration order, each wrapped by init and cleanup; the editor window and the
// temporary folder outlive single cases.
class TestDialogs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void inputMasking_data();
    void inputMasking();
    void inputStoresAndProposes();
    void cancelledInputKeepsTheLastOne();
    void passwordsAreNeverRemembered();
    void inputIsNumeric_data();
    void inputIsNumeric();
    void promptInterfaceUsesTheDialogs();
    void screenKeyboardTypesIntoTheBox();

    void yesNoAnswers_data();
    void yesNoAnswers();
    void yesNoWarningAndWidth();
    void endedWhileAQuestionIsUp();

    void breakXmlLines_data();
    void breakXmlLines();
    void editorKeepsEncoding_data();
    void editorKeepsEncoding();
    void editorAsksBeforeLosingCharacters();
    void editorOffersToSaveChanges();

    void connectionTest();

private:
    QString writeFile(const QString &name, const QByteArray &bytes);
    QByteArray readFile(const QString &path);

    // Recreated in init and released in cleanup, so a value stored by one case is never proposed
    // to the next.
    std::unique_ptr<TempSettings> m_settings;
    // Created with the test object and shared by every case; writeFile reuses names such as
    // tekst.txt, overwriting what an earlier row wrote.
    QTemporaryDir m_files;
};

void TestDialogs::init()
{
    m_settings = std::make_unique<TempSettings>();
    CurrentPlacement = QRect(0, 0, 800, 600);
    // AskYesNo clears this flag after one question, as yesNoWarningAndWidth checks, but a case
    // that fails before asking would leave it set for the next one.
    AskYesNoWarning = false;
}

void TestDialogs::cleanup()
{
    // EditorForm is a shared window that stays alive between cases, so it is only hidden here, not
    // destroyed.
    if (EditorForm) {
        // Marked unmodified first: EditTextFile offers to save a modified text before opening
        // another file, which would put an unexpected question in the next case.
        EditorForm->textBox()->document()->setModified(false);
        EditorForm->hide();
    }
    m_settings.reset();
}

QString TestDialogs::writeFile(const QString &name, const QByteArray &bytes)
{
    const QString path = m_files.filePath(name);
    QFile f(path);
    // On a failed open nothing is written but the path is still returned; the case then fails when
    // it reads or opens the file.
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

QByteArray TestDialogs::readFile(const QString &path)
{
    QFile f(path);
    // An empty array on failure, which differs from every non-empty expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

static TInputForm *inputForm(QWidget *modal)
{
    // Null when the modal window is some other kind of window.
    return qobject_cast<TInputForm *>(modal);
}

void TestDialogs::inputMasking_data()
{
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<bool>("masked");
    // Masking follows the word "passord" inside the prompt, anywhere and in any letter case, as
    // the last three rows show.
    QTest::newRow("Passord") << "Passord" << true;
    QTest::newRow("Nytt passord") << "Nytt passord" << true;
    QTest::newRow("Bekreft passord") << "Bekreft passord" << true;
    QTest::newRow("any prompt with passord") << "Skriv inn passordet:" << true;
    QTest::newRow("capitals") << "PASSORD" << true;
    QTest::newRow("plain prompt") << "Filter på firma:" << false;
}

void TestDialogs::inputMasking()
{
    QFETCH(QString, prompt);
    QFETCH(bool, masked);
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    QString label;
    onNextModal([&](QWidget *modal) {
        echo = inputForm(modal)->edit()->echoMode();
        label = inputForm(modal)->promptLabel()->text();
        QTest::mouseClick(inputForm(modal)->cancelButton(), Qt::LeftButton);
    });
    // A cancelled box returns an empty string whatever the prompt.
    QCOMPARE(InputText(prompt, QString()), QString());
    QCOMPARE(echo, masked ? QLineEdit::Password : QLineEdit::Normal);
    QCOMPARE(label, prompt);
}

void TestDialogs::inputStoresAndProposes()
{
    onNextModal([](QWidget *modal) {
        QTest::keyClicks(inputForm(modal)->edit(), QStringLiteral("Blåbær"));
        QTest::mouseClick(inputForm(modal)->okButton(), Qt::LeftButton);
    });
    // Pressing OK returns the text and keeps it in two places: LastInput and the user setting
    // LastInputStr of section STANDARD.
    QCOMPARE(InputText(QStringLiteral("Filter på firma:"), QString()), QStringLiteral("Blåbær"));
    QCOMPARE(LastInput, QStringLiteral("Blåbær"));
    QCOMPARE(m_settings->userValue(QStringLiteral("STANDARD"), QStringLiteral("LastInputStr")),
             QStringLiteral("Blåbær"));
    // The settings store must sit on the expected file and section for the stored value to be read
    // back.
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
    QCOMPARE(CurrentIniSection, QStringLiteral("STANDARD"));

    QString proposed;
    bool allSelected = false;
    // With an empty default the box proposes the stored input, all of it selected, so typing
    // replaces it and Return accepts it.
    onNextModal([&](QWidget *modal) {
        proposed = inputForm(modal)->edit()->text();
        allSelected = inputForm(modal)->edit()->selectedText() == proposed;
        QTest::keyClick(inputForm(modal)->edit(), Qt::Key_Return);
    });
    QCOMPARE(InputText(QStringLiteral("Søk etter:"), QString()), QStringLiteral("Blåbær"));
    QCOMPARE(proposed, QStringLiteral("Blåbær"));
    QVERIFY(allSelected);

    // A non-empty default wins over the stored input: "egen" is proposed and returned.
    onNextModal([&](QWidget *modal) {
        proposed = inputForm(modal)->edit()->text();
        QTest::keyClick(inputForm(modal)->edit(), Qt::Key_Return);
    });
    QCOMPARE(InputText(QStringLiteral("Søk etter:"), QStringLiteral("egen")),
             QStringLiteral("egen"));
    QCOMPARE(proposed, QStringLiteral("egen"));
}

void TestDialogs::cancelledInputKeepsTheLastOne()
{
    onNextModal([](QWidget *modal) { QTest::keyClick(inputForm(modal)->edit(), Qt::Key_Return); });
    InputText(QStringLiteral("Søk:"), QStringLiteral("første"));

    // The text is changed before Escape to show that a cancelled answer is not stored: the call
    // returns empty and clears LastInput, while LastInputStr keeps "første".
    onNextModal([](QWidget *modal) {
        inputForm(modal)->edit()->setText(QStringLiteral("andre"));
        QTest::keyClick(inputForm(modal)->edit(), Qt::Key_Escape);
    });
    QCOMPARE(InputText(QStringLiteral("Søk:"), QString()), QString());
    QCOMPARE(LastInput, QString());
    QCOMPARE(m_settings->userValue(QStringLiteral("STANDARD"), QStringLiteral("LastInputStr")),
             QStringLiteral("første"));

    // Closing the window counts as cancelling, and the proposal is still "første" although
    // LastInput is now empty.
    QString proposed;
    onNextModal([&](QWidget *modal) {
        proposed = inputForm(modal)->edit()->text();
        modal->close();
    });
    QCOMPARE(InputText(QStringLiteral("Søk:"), QString()), QString());
    QCOMPARE(proposed, QStringLiteral("første"));
}

void TestDialogs::passwordsAreNeverRemembered()
{
    onNextModal([](QWidget *modal) { QTest::keyClick(inputForm(modal)->edit(), Qt::Key_Return); });
    InputText(QStringLiteral("Søk:"), QStringLiteral("synlig"));

    // Starts as "?" so an empty value proves the box was read and proposed nothing.
    QString proposed = QStringLiteral("?");
    onNextModal([&](QWidget *modal) {
        proposed = inputForm(modal)->edit()->text();
        QTest::keyClicks(inputForm(modal)->edit(), QStringLiteral("hemmelig"));
        QTest::keyClick(inputForm(modal)->edit(), Qt::Key_Return);
    });
    // A masked prompt neither proposes the stored input nor replaces it: LastInputStr still holds
    // "synlig" afterwards.
    QCOMPARE(InputText(QStringLiteral("Passord"), QString()), QStringLiteral("hemmelig"));
    QCOMPARE(proposed, QString());
    QCOMPARE(m_settings->userValue(QStringLiteral("STANDARD"), QStringLiteral("LastInputStr")),
             QStringLiteral("synlig"));
}

void TestDialogs::inputIsNumeric_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("numeric");
    // A decimal comma or point counts as numeric, as does an empty answer; a letter or a blank
    // inside does not.
    QTest::newRow("decimal comma") << "12,5" << true;
    QTest::newRow("decimal point") << "1.250" << true;
    QTest::newRow("empty") << "" << true;
    QTest::newRow("letter") << "12a" << false;
    QTest::newRow("blank") << "12 5" << false;
}

void TestDialogs::inputIsNumeric()
{
    QFETCH(QString, typed);
    QFETCH(bool, numeric);
    onNextModal([typed](QWidget *modal) {
        inputForm(modal)->edit()->setText(typed);
        QTest::mouseClick(inputForm(modal)->okButton(), Qt::LeftButton);
    });
    // The default "x" is replaced by the typed text, and InputIsNumeric is set from that answer.
    QCOMPARE(InputText(QStringLiteral("Antall:"), QStringLiteral("x")), typed);
    QCOMPARE(InputIsNumeric, numeric);
}

void TestDialogs::promptInterfaceUsesTheDialogs()
{
    // The handler lives on the stack, so it is installed only for this case and removed before it
    // goes out of scope.
    DialogPrompt handler;
    Prompt::install(&handler);
    QLineEdit::EchoMode echo = QLineEdit::Normal;
    onNextModal([&](QWidget *modal) {
        echo = inputForm(modal)->edit()->echoMode();
        inputForm(modal)->edit()->setText(QStringLiteral("kode"));
        QTest::keyClick(inputForm(modal)->edit(), Qt::Key_Return);
    });
    QString value;
    // The last argument asks for masking: the box shows a password edit, and the answer is not
    // stored in LastInputStr.
    QVERIFY(Prompt::inputText(QStringLiteral("Pålogging"), QStringLiteral("Kode:"), value, true));
    QCOMPARE(value, QStringLiteral("kode"));
    QCOMPARE(echo, QLineEdit::Password);
    QCOMPARE(m_settings->userValue(QStringLiteral("STANDARD"), QStringLiteral("LastInputStr")),
             QString());

    bool isJaNei = false;
    onNextModal([&](QWidget *modal) {
        isJaNei = qobject_cast<TJaNeiForm *>(modal) != nullptr;
        QTest::keyClick(modal, Qt::Key_J);
    });
    // Prompt::askYesNo goes through the same yes/no dialog, answered here by the J key.
    QVERIFY(Prompt::askYesNo(QStringLiteral("Fortsette?"), false));
    QVERIFY(isJaNei);
    Prompt::install(nullptr);
}

void TestDialogs::screenKeyboardTypesIntoTheBox()
{
    QString typed;
    bool shown = false;
    onNextModal([&](QWidget *modal) {
        TInputForm *form = inputForm(modal);
        // Clicking the keyboard picture shows the screen keyboard inside the input box.
        QTest::mouseClick(form->keyboardPicture(), Qt::LeftButton);
        shown = form->keyboard()->isVisible();
        form->edit()->setFocus();
        // The keys type into the edit one after another: "å", "å5", then the erase key leaves "å",
        // and "l" gives "ål".
        QTest::mouseClick(form->keyboard()->key(QStringLiteral("å")), Qt::LeftButton);
        QTest::mouseClick(form->keyboard()->key(QStringLiteral("5")), Qt::LeftButton);
        QTest::mouseClick(form->keyboard()->key(QStringLiteral("⌫")), Qt::LeftButton);
        QTest::mouseClick(form->keyboard()->key(QStringLiteral("l")), Qt::LeftButton);
        typed = form->edit()->text();
        // The enter key of the screen keyboard accepts the box, so InputText returns "ål".
        QTest::mouseClick(form->keyboard()->key(QStringLiteral("⏎")), Qt::LeftButton);
    });
    QCOMPARE(InputText(QStringLiteral("Navn:"), QStringLiteral("x")), QStringLiteral("ål"));
    QVERIFY(shown);
    QCOMPARE(typed, QStringLiteral("ål"));
}

void TestDialogs::yesNoAnswers_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("defaultAnswer");
    QTest::addColumn<bool>("answer");
    // Buttons, the J and N keys and Alt+J answer directly; Enter presses the focused button, which
    // is the default one; Escape always means Nei; closing the window gives the default.
    QTest::newRow("Ja button") << "ja" << false << true;
    QTest::newRow("Nei button") << "nei" << true << false;
    QTest::newRow("J key") << "J" << false << true;
    QTest::newRow("N key") << "N" << true << false;
    QTest::newRow("Alt+J") << "Alt+J" << false << true;
    QTest::newRow("Enter on the default yes") << "Enter" << true << true;
    QTest::newRow("Enter on the default no") << "Enter" << false << false;
    QTest::newRow("Escape presses Nei") << "Escape" << true << false;
    QTest::newRow("closed, default yes") << "close" << true << true;
    QTest::newRow("closed, default no") << "close" << false << false;
}

void TestDialogs::yesNoAnswers()
{
    QFETCH(QString, how);
    QFETCH(bool, defaultAnswer);
    QFETCH(bool, answer);
    QString title;
    bool focusOnDefault = false;
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TJaNeiForm *>(modal);
        title = form->windowTitle();
        // The focus starts on the button of the default answer, which is why Enter follows the
        // default.
        focusOnDefault = QApplication::focusWidget() ==
                (defaultAnswer ? static_cast<QWidget *>(form->yesButton())
                               : static_cast<QWidget *>(form->noButton()));
        if (how == QLatin1String("ja"))
            QTest::mouseClick(form->yesButton(), Qt::LeftButton);
        else if (how == QLatin1String("nei"))
            QTest::mouseClick(form->noButton(), Qt::LeftButton);
        else if (how == QLatin1String("J"))
            QTest::keyClick(modal, Qt::Key_J);
        else if (how == QLatin1String("N"))
            QTest::keyClick(modal, Qt::Key_N);
        else if (how == QLatin1String("Alt+J"))
            QTest::keyClick(modal, Qt::Key_J, Qt::AltModifier);
        else if (how == QLatin1String("Enter"))
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        else if (how == QLatin1String("Escape"))
            QTest::keyClick(modal, Qt::Key_Escape);
        else
            modal->close();
    });
    QCOMPARE(AskYesNo(QStringLiteral("Vil du slette denne posten?"), defaultAnswer), answer);
    // The title says what is asked.
    QCOMPARE(title, QStringLiteral("Vil du slette denne posten?"));
    QVERIFY(focusOnDefault);
}

// The program ended (here by SIGTERM) while a question whose default is "Ja" was up: the
// question counts as answered "Nei". Taking its default, the backup question wrote a backup
// nobody had asked for.
void TestDialogs::endedWhileAQuestionIsUp()
{
    QuitOnTerminationSignals();
    bool shown = false;
    bool answer = true;
    // The callback raises SIGTERM while the question is up; after QuitOnTerminationSignals this
    // ends the event loop and exec returns.
    runOnNextModal([&](QWidget *w) {
        shown = qobject_cast<TJaNeiForm *>(w) != nullptr;
        std::raise(SIGTERM);
    });
    // AskYesNo is started from a zero timer so that it runs inside the event loop exec starts;
    // answer starts true, so only a returned false passes.
    QTimer::singleShot(0, this,
                       [&] { answer = AskYesNo(QStringLiteral("Ta sikkerhetskopi?"), true); });
    QCoreApplication::exec();
    QVERIFY(shown);
    QVERIFY(!answer);
}

void TestDialogs::yesNoWarningAndWidth()
{
    QColor panel;
    QColor text;
    int width = 0;
    int textWidth = 0;
    int screenLimit = 0;
    const QString longQuestion = QStringLiteral("Det ligger mange varelinjer i utklippsfilen som "
                                                "kan gå tapt, vil du avslutte programmet?");
    // Set for one question only: AskYesNo shows it with a red panel and white text and then clears
    // the flag.
    AskYesNoWarning = true;
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TJaNeiForm *>(modal);
        panel = form->questionPanel()->palette().color(QPalette::Window);
        text = form->questionLabel()->palette().color(QPalette::WindowText);
        width = form->width();
        textWidth = form->questionLabel()->fontMetrics().horizontalAdvance(longQuestion);
        // Integer arithmetic: with 1366 available pixels the limit is 12294 / 10 = 1229.
        screenLimit = form->screen()->availableGeometry().width() * 9 / 10;
        modal->close();
    });
    AskYesNo(longQuestion, false);
    QCOMPARE(panel, QColor(255, 0, 0));
    QCOMPARE(text, QColor(Qt::white));
    QVERIFY(!AskYesNoWarning);
    // As wide as the question, as far as the screen allows.
    QCOMPARE(width, qMin(textWidth + 50, screenLimit));

    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TJaNeiForm *>(modal);
        panel = form->questionPanel()->palette().color(QPalette::Window);
        text = form->questionLabel()->palette().color(QPalette::WindowText);
        width = form->width();
        modal->close();
    });
    AskYesNo(QStringLiteral("Kort?"), false);
    // A short question without the warning keeps the usual panel colour and black text, and the
    // box stays 520 wide rather than shrinking to its text plus 50.
    QCOMPARE(panel, colorFromNumber(5490171));
    QCOMPARE(text, QColor(Qt::black));
    QCOMPARE(width, 520);

    // A question wider than the screen wraps inside it.
    const QString huge = QStringLiteral("Posten er endret på en annen arbeidsstasjon mens du "
                                        "redigerte den (") +
            QStringLiteral("Antall, Sum, Kostsum, Rest, ").repeated(12) +
            QStringLiteral("). Vil du lagre dine endringer likevel?");
    int screenWidth = 0;
    bool wraps = false;
    int labelHeight = 0;
    int textHeight = 0;
    int lineHeight = 0;
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TJaNeiForm *>(modal);
        width = form->width();
        screenWidth = form->screen()->availableGeometry().width();
        wraps = form->questionLabel()->wordWrap();
        labelHeight = form->questionLabel()->contentsRect().height();
        // Measured on a label of its own: a label's height for a width is never below its
        // minimum height, which the box sets.
        QLabel text(form->questionLabel()->text());
        text.setFont(form->questionLabel()->font());
        text.setWordWrap(true);
        // Measured at the label's own contents width, the width at which the box wrapped it.
        textHeight = text.heightForWidth(form->questionLabel()->contentsRect().width());
        lineHeight = text.fontMetrics().lineSpacing();
        modal->close();
    });
    AskYesNo(huge, false);
    QVERIFY2(width <= screenWidth,
             qPrintable(QStringLiteral("%1 > %2").arg(width).arg(screenWidth)));
    QVERIFY(wraps);
    // Every wrapped line shows, and no more room than the lines need: the box is as tall as
    // the text at its width. The label had been measured at its width before the window was
    // laid out, and a two-line question got a box taller than the screen.
    QVERIFY2(labelHeight >= textHeight && labelHeight < textHeight + lineHeight,
             qPrintable(QStringLiteral("%1 for %2").arg(labelHeight).arg(textHeight)));

    // The box is centred at the size the question gives it, the size it shows with: it had
    // grown by the wrapped lines only once shown, and sat 8 pixels low.
    TJaNeiForm form;
    // setQuestion sizes the box before it is shown; the size is compared again once the window is
    // exposed.
    form.setQuestion(huge, false);
    const QSize placed = form.size();
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(form.size(), placed);

    // A question of three lines of its own, none wrapped, shows all three: the box kept the
    // label's least height of one line, and the first and last were cut.
    const QString lines =
            QStringLiteral("Posten er endret:\nordertext, companyname.\nVil du lagre likevel?");
    TJaNeiForm three;
    three.setQuestion(lines, false);
    three.show();
    QVERIFY(QTest::qWaitForWindowExposed(&three));
    QVERIFY(!three.questionLabel()->wordWrap());
    const QFontMetrics metrics = three.questionLabel()->fontMetrics();
    // Three lines need two full line spacings plus the height of the last line; with spacing 17
    // and height 16 that is 50.
    const int needed = metrics.lineSpacing() * 2 + metrics.height();
    QVERIFY2(three.questionLabel()->contentsRect().height() >= needed,
             qPrintable(QStringLiteral("%1 < %2")
                                .arg(three.questionLabel()->contentsRect().height())
                                .arg(needed)));
}

void TestDialogs::breakXmlLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("breaks");
    // The return value counts the splits: one line turned into three counts 2.
    QTest::newRow("three elements on one line")
            << QStringList {"<a>1</a><b>2</b><c>3</c>"}
            << QStringList {"<a>1</a>", "<b>2</b>", "<c>3</c>"} << 2;
    // An element holding only text, like <s>x</s>, stays on one line; the declaration and plain
    // text lines are left as they are.
    QTest::newRow("nested, over several lines")
            << QStringList {"<?xml?>", "<r><s>x</s></r>", "tekst"}
            << QStringList {"<?xml?>", "<r>", "<s>x</s>", "</r>", "tekst"} << 2;
    QTest::newRow("nothing to break")
            << QStringList {"<a>", "</a>"} << QStringList {"<a>", "</a>"} << 0;
}

void TestDialogs::breakXmlLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, expected);
    QFETCH(int, breaks);
    QCOMPARE(TEditorForm::breakXmlLines(lines), breaks);
    QCOMPARE(lines, expected);
}

void TestDialogs::editorKeepsEncoding_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("edited");
    // Hex escapes \x62 and \x42 stand for a letter that would otherwise follow an escape and be
    // read as one more hex digit of it.
    QTest::newRow("UTF-8") << QByteArray("Bl\xC3\xA5\x62\xC3\xA6r\r\nAS\r\n")
                           << int(TEditorForm::Encoding::Utf8) << QByteArray("\xC3\x86rlig\r\n");
    QTest::newRow("Windows-1252") << QByteArray("Bl\xE5\x62\xE6r\r\nAS\r\n")
                                  << int(TEditorForm::Encoding::Windows1252)
                                  << QByteArray("\xC6rlig\r\n");
    QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF\x42l\xC3\xA5\x62\xC3\xA6r\nAS\n")
            << int(TEditorForm::Encoding::Utf8Bom) << QByteArray("\xEF\xBB\xBF\xC3\x86rlig\n");
    // Explicit lengths, since the UTF-16 bytes contain zeros that would end a plain C string.
    QTest::newRow("UTF-16 LE") << QByteArray("\xFF\xFE\x42\0l\0\xE5\0\x62\0\xE6\0r\0\r\0\n\0", 18)
                               << int(TEditorForm::Encoding::Utf16LE)
                               << QByteArray("\xFF\xFE\xC6\0r\0l\0i\0g\0\r\0\n\0", 16);
}

void TestDialogs::editorKeepsEncoding()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, encoding);
    QFETCH(QByteArray, edited);
    const QString path = writeFile(QStringLiteral("tekst.txt"), bytes);
    // EditTextFile shows the shared editor, remembers the path in EditorFileName and detects the
    // encoding from the bytes.
    EditTextFile(path);
    QVERIFY(EditorForm->isVisible());
    QCOMPARE(EditorFileName, path);
    QCOMPARE(EditorForm->captionPanel()->caption(), path);
    QVERIFY(EditorForm->textBox()->toPlainText().startsWith(QStringLiteral("Blåbær")));
    QCOMPARE(int(EditorForm->encoding()), encoding);

    // Saving an unchanged text writes back exactly the bytes read, byte order mark and line
    // endings included.
    QVERIFY(EditorForm->saveFile());
    QCOMPARE(readFile(path), bytes);

    EditorForm->textBox()->setPlainText(QStringLiteral("Ærlig\n"));
    // The expected bytes show the edit written in the file's encoding, with its byte order mark
    // and its own line ending for "\n".
    EditorForm->runCommand(116);
    QCOMPARE(readFile(path), edited);
}

void TestDialogs::editorAsksBeforeLosingCharacters()
{
    ScriptedPrompt prompt;
    // A Windows-1252 file; the arrow and omega typed in below have no byte in that encoding.
    const QByteArray original("Bl\xE5\x62\xE6r\r\n");
    const QString path = writeFile(QStringLiteral("ansi.txt"), original);
    EditTextFile(path);
    EditorForm->textBox()->setPlainText(QStringLiteral("Blåbær → Ω\n"));

    // ScriptedPrompt answers yes/no questions from this list and records each question asked.
    prompt.yesNoAnswers = {false};
    // Answering Nei to the one question makes the save fail and leaves the file as it was.
    QVERIFY(!EditorForm->saveFile());
    QCOMPARE(readFile(path), original);
    QCOMPARE(prompt.questions.size(), 1);

    prompt.yesNoAnswers = {true};
    // Answering Ja saves as UTF-8 instead, keeps the file's CRLF line ending and switches the
    // editor's encoding.
    QVERIFY(EditorForm->saveFile());
    QCOMPARE(readFile(path), QStringLiteral("Blåbær → Ω\r\n").toUtf8());
    QCOMPARE(EditorForm->encoding(), TEditorForm::Encoding::Utf8);
}

void TestDialogs::editorOffersToSaveChanges()
{
    ScriptedPrompt prompt;
    const QString first = writeFile(QStringLiteral("en.txt"), "en\n");
    const QString second = writeFile(QStringLiteral("to.txt"), "to\n");
    EditTextFile(first);
    EditorForm->textBox()->selectAll();
    EditorForm->textBox()->insertPlainText(QStringLiteral("en endret\n"));

    // Another file while the editor is open: the changes are offered for saving first.
    prompt.yesNoAnswers = {true};
    // The one answer, Ja, saves the first file before the second is read in.
    EditTextFile(second);
    QCOMPARE(readFile(first), QByteArray("en endret\n"));
    QCOMPARE(EditorForm->textBox()->toPlainText(), QStringLiteral("to\n"));

    EditorForm->textBox()->selectAll();
    EditorForm->textBox()->insertPlainText(QStringLiteral("to endret\n"));
    prompt.yesNoAnswers = {false};
    // With Nei the editor closes without writing, leaving to.txt as it was; the two questions are
    // this one and the one asked when opening to.txt.
    EditorForm->runCommand(9);
    QVERIFY(!EditorForm->isVisible());
    QCOMPARE(readFile(second), QByteArray("to\n"));
    QCOMPARE(prompt.questions.size(), 2);
}

void TestDialogs::connectionTest()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const int open = server.serverPort();
    // An open port returns 0 and the check window stays hidden.
    QCOMPARE(TestConnection(QStringLiteral("127.0.0.1"), open, true), 0);
    QVERIFY(!IPTestForm->isVisible());

    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const int refused = closed.serverPort();
    // Nothing listens on this port after close, so a connection to it fails.
    closed.close();
    // The last argument decides whether a failure is shown: with false the call returns -1 and the
    // window stays hidden.
    QCOMPARE(TestConnection(QStringLiteral("127.0.0.1"), refused, false), -1);
    QVERIFY(!IPTestForm->isVisible());

    QCOMPARE(TestConnection(QStringLiteral("127.0.0.1"), refused, true), -1);
    // With true the window stays up, telling the address and port that failed, until its OK button
    // is clicked; the panel colour differs between those two states.
    QVERIFY(IPTestForm->isVisible());
    QCOMPARE(IPTestForm->panelColor(), 10526960);
    QCOMPARE(IPTestForm->statusLabel()->text(),
             QStringLiteral("Kan ikke koble til: 127.0.0.1:") + QString::number(refused));
    QVERIFY(IPTestForm->okButton()->isVisible());
    QTest::mouseClick(IPTestForm->okButton(), Qt::LeftButton);
    QVERIFY(!IPTestForm->isVisible());
    QCOMPARE(IPTestForm->panelColor(), 15777984);

    // A port above 65535 also gives -1.
    QCOMPARE(TestConnection(QStringLiteral("127.0.0.1"), 70000, false), -1);
}

// Creates the application, runs every slot of TestDialogs and returns the number of failures.
QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
