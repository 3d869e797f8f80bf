#include "platform/Prompt.h"

#include <cstdio>

namespace {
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
    std::fprintf(stderr, "%s [%s]\n", qPrintable(question), defaultYes ? "Ja" : "Nei");
    return defaultYes;
}

void message(const QString &text, const QString &caption, MessageKind kind)
{
    if (g_handler) {
        g_handler->showMessage(text, caption, kind);
        return;
    }
    if (caption.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(text));
    else
        std::fprintf(stderr, "%s: %s\n", qPrintable(caption), qPrintable(text));
}

void error(const QString &text, const QString &caption)
{
    message(text, caption, MessageKind::Error);
}

void errorWithDetail(const QString &text, const QString &detail, const QString &caption)
{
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

WaitCursor::WaitCursor(CursorShape shape)
{
    Prompt::setCursor(shape);
}

WaitCursor::~WaitCursor()
{
    Prompt::setCursor(CursorShape::Default);
}
