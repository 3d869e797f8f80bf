#pragma once

#include "platform/Prompt.h"

// The window side of the prompt interface: message boxes, questions, input and the wait
// cursor on the screen.
class WidgetPrompt : public PromptHandler
{
public:
    bool askYesNo(const QString &question, bool defaultYes) override;
    void showMessage(const QString &text, const QString &caption, MessageKind kind) override;
    bool inputText(const QString &caption, const QString &label, QString &value,
                   bool masked) override;
    void setCursor(CursorShape shape) override;

private:
    bool m_overridden = false;
};
