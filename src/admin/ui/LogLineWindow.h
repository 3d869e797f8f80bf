#pragma once

#include "core/ui/BvWindow.h"

class QPlainTextEdit;

// One log line whole.
class TLogMemoForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TLogMemoForm(QWidget *parent = nullptr);
    ~TLogMemoForm() override;
    QPlainTextEdit *Linjetekst;

protected:
    void formShow() override;
    void formClose() override;
};

extern TLogMemoForm *LogMemoForm;
// Shows the line, not modally, with the caption "Linje nummer <position>".
void ShowLogLine(int position, const QString &text);
