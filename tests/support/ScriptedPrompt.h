#pragma once

#include "platform/Prompt.h"
#include "platform/StatementGate.h"

#include <QList>
#include <QString>
#include <QStringList>

// A prompt handler that answers as the test says and records what was asked and shown.
class ScriptedPrompt : public PromptHandler
{
public:
    // A refusal an earlier test had the gate tell is not this test's.
    ScriptedPrompt()
    {
        StatementGate::forgetRefusalTold();
        Prompt::install(this);
    }
    ~ScriptedPrompt() override { Prompt::install(nullptr); }

    // Answers given in order; when none is left the question's default is taken.
    QList<bool> yesNoAnswers;
    QStringList inputAnswers; // an answer of "\x1b" cancels
    QStringList questions;
    QStringList messages;
    QStringList captions;
    QList<MessageKind> kinds; // the icon of each message
    QList<CursorShape> cursors;
    QStringList details; // the detail of each message that had one
    // Each message runs an event loop of its own while it is "shown", as a modal message box
    // does: what the event loop does meanwhile (timers, deferred calls) happens then.
    bool messagesRunEventLoop = false;
    // Each message takes the focus as a message box does: a window of its own is activated
    // while it is "shown" (the focused control loses the focus to another window), and the
    // window that was active gets it back afterwards.
    bool messagesTakeFocus = false;

    bool askYesNo(const QString &question, bool defaultYes) override;
    void showMessage(const QString &text, const QString &caption, MessageKind kind) override;
    bool inputText(const QString &caption, const QString &label, QString &value,
                   bool masked) override;
    void setCursor(CursorShape shape) override;
    void showDetailedMessage(const QString &text, const QString &detail, const QString &caption,
                             MessageKind kind) override;
};
