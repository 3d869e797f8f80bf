#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>

// How the logic layer talks to the user: questions, messages, text input and the mouse
// cursor. The program's windows install the real handler at start-up; tests install a
// scripted one. Without a handler questions take their default answer and messages go to
// the standard error stream, so a routine never blocks on a window that is not there.

enum class MessageKind { Information, Warning, Error };
enum class CursorShape { Default, Hourglass, SqlWait };

class PromptHandler
{
public:
    virtual ~PromptHandler() = default;
    virtual bool askYesNo(const QString &question, bool defaultYes) = 0;
    virtual void showMessage(const QString &text, const QString &caption, MessageKind kind) = 0;
    // Returns false when the user cancels; value holds the proposal on entry.
    virtual bool inputText(const QString &caption, const QString &label, QString &value,
                           bool masked) = 0;
    virtual void setCursor(CursorShape shape) = 0;
    // A message with a technical detail (the server's own text): the detail goes to the log,
    // never into the box; by default it is left out.
    virtual void showDetailedMessage(const QString &text, const QString &detail,
                                     const QString &caption, MessageKind kind)
    {
        Q_UNUSED(detail);
        showMessage(text, caption, kind);
    }
};

namespace Prompt {

// The handler is not owned; pass nullptr to remove it.
void install(PromptHandler *handler);
PromptHandler *installed();

bool askYesNo(const QString &question, bool defaultYes = true);
void message(const QString &text, const QString &caption = QString(),
             MessageKind kind = MessageKind::Information);
// The one box of a refusal: a right the user lacks, a value or a file a rule will not take,
// an action the row's state does not allow. Every refusal shows the same way, whichever
// window or routine refuses.
void refuse(const QString &text);
// The plain "FEIL" box of the file routines and the print engine.
void error(const QString &text, const QString &caption = QStringLiteral("FEIL"));
// The message of a failed result, once: a refusal as refuse() shows it, any other failure as
// error(); a failure without a message (told already) shows nothing.
void failure(const Result &result);
// An error whose detail (the server's text) goes to the log; the box shows the message.
void errorWithDetail(const QString &text, const QString &detail,
                     const QString &caption = QStringLiteral("FEIL"));
bool inputText(const QString &caption, const QString &label, QString &value, bool masked = false);
void setCursor(CursorShape shape);

// The one message for commands whose window or routine is not built yet.
void notAvailableYet();
QString notAvailableYetText();

} // namespace Prompt

// A handler put in front of the installed one for its lifetime: questions, messages, input
// and the cursor pass through to the handler it replaced (with none, they go where Prompt
// sends them then) unless a subclass takes them.
class PromptRelay : public PromptHandler
{
public:
    PromptRelay();
    ~PromptRelay() override;
    PromptRelay(const PromptRelay &) = delete;
    PromptRelay &operator=(const PromptRelay &) = delete;

    bool askYesNo(const QString &question, bool defaultYes) override;
    void showMessage(const QString &text, const QString &caption, MessageKind kind) override;
    bool inputText(const QString &caption, const QString &label, QString &value,
                   bool masked) override;
    void setCursor(CursorShape shape) override;
    void showDetailedMessage(const QString &text, const QString &detail, const QString &caption,
                             MessageKind kind) override;

protected:
    PromptHandler *previous() const { return m_previous; }
    // Puts the replaced handler back (a subclass that shows something as it goes does it
    // first).
    void restore() { Prompt::install(m_previous); }

private:
    PromptHandler *m_previous;
};

// Holds the messages shown while it lives and shows them, in their order and with their
// detail, when it goes: a step that a message box would break into (a row half made, a page
// half drawn, a transaction open) says what it has to say once it is done.
class MessageHold : public PromptRelay
{
public:
    MessageHold() = default;
    ~MessageHold() override;

    void showMessage(const QString &text, const QString &caption, MessageKind kind) override;
    void showDetailedMessage(const QString &text, const QString &detail, const QString &caption,
                             MessageKind kind) override;

private:
    struct Held
    {
        QString text;
        QString caption;
        MessageKind kind;
        QString detail;
    };
    QList<Held> m_held;
};

// Shows a wait cursor for its lifetime and restores the default cursor afterwards, also
// when the work in between fails or throws.
class WaitCursor
{
public:
    explicit WaitCursor(CursorShape shape = CursorShape::Hourglass);
    ~WaitCursor();
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};
