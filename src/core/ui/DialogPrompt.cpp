#include "core/ui/DialogPrompt.h"

#include "core/ProgramLog.h"
#include "core/ui/InputDialog.h"
#include "core/ui/WindowPlacement.h"
#include "core/ui/YesNoDialog.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

namespace {

// A message box takes its final size as it shows (its text wrapped), after it was centred by
// the size before: it is centred again at the size it has.
void execCentred(QMessageBox &box)
{
    QTimer::singleShot(0, &box, [&box] { centreOnOwner(&box); });
    box.exec();
}

} // namespace

bool DialogPrompt::askYesNo(const QString &question, bool defaultYes)
{
    return AskYesNo(question, defaultYes);
}

void DialogPrompt::showMessage(const QString &text, const QString &caption, MessageKind kind)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == MessageKind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == MessageKind::Error)
        icon = QMessageBox::Critical;
    QMessageBox box(icon, caption.isEmpty() ? QApplication::applicationDisplayName() : caption,
                    text, QMessageBox::Ok, QApplication::activeWindow());
    execCentred(box);
}

void DialogPrompt::showDetailedMessage(const QString &text, const QString &detail,
                                       const QString &caption, MessageKind kind)
{
    QMessageBox box(
            kind == MessageKind::Information
                    ? QMessageBox::Information
                    : (kind == MessageKind::Warning ? QMessageBox::Warning : QMessageBox::Critical),
            caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
            QMessageBox::Ok, QApplication::activeWindow());
    // The detail is the server's or the system's own words, in English: the log has them, the
    // box only the Norwegian message.
    if (!detail.isEmpty())
        LogLine(QStringLiteral("FEIL: ") + text + QStringLiteral(" (") + detail + QLatin1Char(')'));
    execCentred(box);
}

bool DialogPrompt::inputText(const QString &caption, const QString &label, QString &value,
                             bool masked)
{
    return RunInputDialog(caption, label, value, masked);
}

void DialogPrompt::setCursor(CursorShape shape)
{
    if (m_overridden) {
        QApplication::restoreOverrideCursor();
        m_overridden = false;
    }
    if (shape == CursorShape::Default)
        return;
    QApplication::setOverrideCursor(shape == CursorShape::SqlWait ? Qt::BusyCursor
                                                                  : Qt::WaitCursor);
    m_overridden = true;
}
