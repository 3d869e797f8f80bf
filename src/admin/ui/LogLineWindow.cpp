/*
 * Keeps one shared window that shows a single log line in full, created on first use and reused
 * after that. Its placement is restored on show and saved on close under "LogMemoForm".
 */
#include "admin/ui/LogLineWindow.h"

#include "core/DesktopLook.h"
#include "core/ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QPlainTextEdit>

TLogMemoForm *LogMemoForm = nullptr;

TLogMemoForm::TLogMemoForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("LogMemoForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Linjetekst = new QPlainTextEdit(this);
    Linjetekst->setObjectName(QStringLiteral("Linjetekst"));
    Linjetekst->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(Linjetekst);
    resize(600, 300);
}

TLogMemoForm::~TLogMemoForm()
{
    // Clearing the global lets the next ShowLogLine create a new window instead of using a deleted
    // one.
    if (LogMemoForm == this)
        LogMemoForm = nullptr;
}

void TLogMemoForm::formShow()
{
    RestoreWindowPlacement(this, QStringLiteral("LogMemoForm"), WindowModeName);
}

void TLogMemoForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("LogMemoForm"), WindowModeName);
}

void ShowLogLine(int position, const QString &text)
{
    if (!LogMemoForm)
        LogMemoForm = new TLogMemoForm;
    // The position is shown exactly as passed; the log viewer passes its 1-based list row.
    LogMemoForm->setWindowTitle(QStringLiteral("Linje nummer ") + QString::number(position));
    LogMemoForm->Linjetekst->setPlainText(text);
    ShowInFront(LogMemoForm);
}
