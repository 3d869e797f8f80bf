#pragma once

#include "platform/Prompt.h"

// The window side of the prompt interface: questions through the yes/no window, input
// through the input window, messages in message boxes, and the wait cursor.
class DialogPrompt : public PromptHandler
{
public:
    bool askYesNo(const QString &question, bool defaultYes) override;
    void showMessage(const QString &text, const QString &caption, MessageKind kind) override;
    bool inputText(const QString &caption, const QString &label, QString &value,
                   bool masked) override;
    void setCursor(CursorShape shape) override;
    void showDetailedMessage(const QString &text, const QString &detail, const QString &caption,
                             MessageKind kind) override;

private:
    bool m_overridden = false;
};
