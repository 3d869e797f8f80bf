/*
 * GUI test helpers: one lists the visible top-level windows, one deletes the parentless top-level
 * windows but one, and one types text into a field and presses Enter as the user does.
 */
#include "ProgramWindows.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWidget>

QList<QWidget *> ShownWindows(const QList<const QWidget *> &leftOut)
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !leftOut.contains(w))
            shown << w;
    }
    return shown;
}

void DeleteWindowsBut(const QWidget *kept)
{
    QList<QPointer<QWidget>> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        // Only parentless windows are deleted directly; QPointer turns into null for any window an
        // earlier delete in the loop already destroyed.
        if (!w->parentWidget() && w != kept)
            windows.append(w);
    }
    for (const QPointer<QWidget> &w : std::as_const(windows))
        delete w.data();
}

void TypeAndEnter(QWidget *field, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(field);
    // Any other field must be an editable combo box, whose line edit takes the text.
    if (!edit)
        edit = qobject_cast<QComboBox *>(field)->lineEdit();
    edit->setFocus();
    // Selecting everything first makes the typed text replace what the field held.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}
