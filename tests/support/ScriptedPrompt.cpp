/*
 * Answers prompts from lists the test fills beforehand, and records each question, message,
 * caption, kind, cursor shape and detail in the order they came. It can also imitate a message box
 * taking the focus or running its own event loop.
 */
#include "ScriptedPrompt.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>
#include <QWidget>

bool ScriptedPrompt::askYesNo(const QString &question, bool defaultYes)
{
    questions << question;
    if (yesNoAnswers.isEmpty())
        return defaultYes;
    // Answers are consumed in order, one per question.
    return yesNoAnswers.takeFirst();
}

void ScriptedPrompt::showMessage(const QString &text, const QString &caption, MessageKind kind)
{
    messages << text;
    captions << caption;
    kinds << kind;
    if (messagesTakeFocus) {
        QPointer<QWidget> active = QApplication::activeWindow();
        QWidget box;
        box.setWindowModality(Qt::ApplicationModal);
        box.show();
        // A bare application-modal window takes the activation, so the focused control loses the
        // focus as it would to a real message box.
        QApplication::setActiveWindow(&box);
        QCoreApplication::processEvents();
        box.hide();
        if (active)
            QApplication::setActiveWindow(active);
        QCoreApplication::processEvents();
    }
    if (messagesRunEventLoop) {
        QEventLoop box;
        // The loop runs for 20 ms, so timers and deferred calls that are due get their turn during
        // the message.
        QTimer::singleShot(20, &box, &QEventLoop::quit);
        box.exec();
    }
}

bool ScriptedPrompt::inputText(const QString &, const QString &label, QString &value, bool)
{
    questions << label;
    if (inputAnswers.isEmpty())
        return false;
    const QString a = inputAnswers.takeFirst();
    // An escape answer cancels and leaves value untouched; an empty answer list also cancels.
    if (a == QLatin1String("\x1b"))
        return false;
    value = a;
    return true;
}

void ScriptedPrompt::setCursor(CursorShape shape)
{
    cursors << shape;
}

void ScriptedPrompt::showDetailedMessage(const QString &text, const QString &detail,
                                         const QString &caption, MessageKind kind)
{
    // The detail list gets an entry only for messages that had a detail.
    showMessage(text, caption, kind);
    details << detail;
}
