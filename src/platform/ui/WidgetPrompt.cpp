/*
 * Shows the prompts as Qt dialogs over the active window, titled with the application's display
 * name unless a caption is given. Each call to setCursor undoes the override it set before, so the
 * application holds at most one override from this handler.
 */
#include "platform/ui/WidgetPrompt.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

bool WidgetPrompt::askYesNo(const QString &question, bool defaultYes)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), question,
                    QMessageBox::NoButton, QApplication::activeWindow());
    QPushButton *yes = box.addButton(QStringLiteral("&Ja"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Nei"), QMessageBox::NoRole);
    box.setDefaultButton(defaultYes ? yes : no);
    // Escape or closing the box counts as Nei, since only the Ja button makes the result true.
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}

void WidgetPrompt::showMessage(const QString &text, const QString &caption, MessageKind kind)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    if (kind == MessageKind::Warning)
        icon = QMessageBox::Warning;
    else if (kind == MessageKind::Error)
        icon = QMessageBox::Critical;
    QMessageBox box(icon, caption.isEmpty() ? QApplication::applicationDisplayName() : caption,
                    text, QMessageBox::Ok, QApplication::activeWindow());
    box.exec();
}

bool WidgetPrompt::inputText(const QString &caption, const QString &label, QString &value,
                             bool masked)
{
    bool ok = false;
    const QString v =
            QInputDialog::getText(QApplication::activeWindow(), caption, label,
                                  masked ? QLineEdit::Password : QLineEdit::Normal, value, &ok);
    // On cancel, value keeps the text it came in with.
    if (ok)
        value = v;
    return ok;
}

void WidgetPrompt::setCursor(CursorShape shape)
{
    // Restoring first keeps Qt's override cursor stack at one entry from this handler, however
    // often the shape changes.
    if (m_overridden) {
        QApplication::restoreOverrideCursor();
        m_overridden = false;
    }
    if (shape == CursorShape::Default)
        return;
    // SqlWait shows the busy cursor and any other non-default shape shows the wait cursor.
    QApplication::setOverrideCursor(shape == CursorShape::SqlWait ? Qt::BusyCursor
                                                                  : Qt::WaitCursor);
    m_overridden = true;
}
