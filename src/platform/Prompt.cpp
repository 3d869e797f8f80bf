/*
 * Sends every question, message, input and cursor change through one installed handler pointer,
 * with stderr and default answers when there is none. PromptRelay remembers the handler installed
 * when it is built, installs itself, forwards to that handler and puts it back when destroyed.
 * MessageHold is a relay that queues messages and replays them once the previous handler is back.
 * Warnings and errors are dropped while StatementGate reports a refusal as already told.
 * WaitCursor sets a shape on construction and Default on destruction.
 */
#include "platform/Prompt.h"

#include "platform/StatementGate.h"

#include <cstdio>

namespace {
// The one installed handler; it is not owned here.
PromptHandler *g_handler = nullptr;
}

namespace Prompt {

void install(PromptHandler *handler)
{
    g_handler = handler;
}

PromptHandler *installed()
{
    return g_handler;
}

bool askYesNo(const QString &question, bool defaultYes)
{
    if (g_handler)
        return g_handler->askYesNo(question, defaultYes);
    // With no handler the question is only printed, and the default answer is returned without
    // reading input.
    std::fprintf(stderr, "%s [%s]\n", qPrintable(question), defaultYes ? "Ja" : "Nei");
    return defaultYes;
}

void message(const QString &text, const QString &caption, MessageKind kind)
{
    // The refusal the gate told is the action's one box: what its routine says of the
    // statement that was not sent adds nothing.
    if (kind != MessageKind::Information && StatementGate::refusalTold())
        return;
    if (g_handler) {
        g_handler->showMessage(text, caption, kind);
        return;
    }
    if (caption.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(text));
    else
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
}

void refuse(const QString &text)
{
    message(text, QString(), MessageKind::Warning);
}

void error(const QString &text, const QString &caption)
{
    message(text, caption, MessageKind::Error);
}

void failure(const Result &result)
{
    // A success, or a failure whose message is empty, shows nothing.
    if (result.ok() || result.message().isEmpty())
        return;
    if (result.isRefusal())
        refuse(result.message());
    else
        error(result.message());
}

void errorWithDetail(const QString &text, const QString &detail, const QString &caption)
{
    // Every detailed message is an error, so a told refusal always suppresses it.
    if (StatementGate::refusalTold())
        return;
    if (g_handler) {
        g_handler->showDetailedMessage(text, detail, caption, MessageKind::Error);
        return;
    }
    std::fprintf(stderr, "%s: %s\n%s\n", qPrintable(caption), qPrintable(text), qPrintable(detail));
}

bool inputText(const QString &caption, const QString &label, QString &value, bool masked)
{
    if (g_handler)
        return g_handler->inputText(caption, label, value, masked);
    // With no handler, input counts as cancelled and value is left as it was.
    return false;
}

void setCursor(CursorShape shape)
{
    if (g_handler)
        g_handler->setCursor(shape);
}

QString notAvailableYetText()
{
    return QStringLiteral("Denne funksjonen er ikke tilgjengelig ennå.");
}

void notAvailableYet()
{
    message(notAvailableYetText());
}

} // namespace Prompt

// Each relay saves the handler it replaces, so nested relays chain; they must be destroyed in
// reverse order of construction, since each puts back the one it saw.
PromptRelay::PromptRelay() : m_previous(Prompt::installed())
{
    Prompt::install(this);
}

PromptRelay::~PromptRelay()
{
    restore();
}

bool PromptRelay::askYesNo(const QString &question, bool defaultYes)
{
    return m_previous ? m_previous->askYesNo(question, defaultYes) : defaultYes;
}

void PromptRelay::showMessage(const QString &text, const QString &caption, MessageKind kind)
{
    showDetailedMessage(text, QString(), caption, kind);
}

void PromptRelay::showDetailedMessage(const QString &text, const QString &detail,
                                      const QString &caption, MessageKind kind)
{
    if (m_previous) {
        if (detail.isEmpty())
            m_previous->showMessage(text, caption, kind);
        else
            m_previous->showDetailedMessage(text, detail, caption, kind);
        return;
    }
    // Without a handler of the program's the message goes where Prompt sends it then.
    Prompt::install(nullptr);
    if (detail.isEmpty())
        Prompt::message(text, caption, kind);
    else
        Prompt::message(text + QLatin1Char('\n') + detail, caption, kind);
    Prompt::install(this);
}

bool PromptRelay::inputText(const QString &caption, const QString &label, QString &value,
                            bool masked)
{
    return m_previous && m_previous->inputText(caption, label, value, masked);
}

void PromptRelay::setCursor(CursorShape shape)
{
    if (m_previous)
        m_previous->setCursor(shape);
}

MessageHold::~MessageHold()
{
    // Restoring first makes replayed messages reach the previous handler instead of this hold's
    // own queue.
    restore();
    for (const Held &h : std::as_const(m_held)) {
        // Plain messages pass through Prompt::message again, so the refusal check applies at
        // replay; detailed ones go straight to the previous handler.
        if (h.detail.isEmpty())
            Prompt::message(h.text, h.caption, h.kind);
        else if (previous())
            previous()->showDetailedMessage(h.text, h.detail, h.caption, h.kind);
        else
            Prompt::message(h.text + QLatin1Char('\n') + h.detail, h.caption, h.kind);
    }
}

void MessageHold::showMessage(const QString &text, const QString &caption, MessageKind kind)
{
    // An empty detail marks a plain message when it is replayed.
    m_held.append({text, caption, kind, QString()});
}

void MessageHold::showDetailedMessage(const QString &text, const QString &detail,
                                      const QString &caption, MessageKind kind)
{
    m_held.append({text, caption, kind, detail});
}

WaitCursor::WaitCursor(CursorShape shape)
{
    Prompt::setCursor(shape);
}

WaitCursor::~WaitCursor()
{
    // Always resets to Default, whatever shape was shown before this object.
    Prompt::setCursor(CursorShape::Default);
}
