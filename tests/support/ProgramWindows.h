#pragma once

#include <QList>

class QString;
class QWidget;

// The visible top-level windows of the program, those given left out (the main window, its
// side window).
QList<QWidget *> ShownWindows(const QList<const QWidget *> &leftOut);
// Deletes every top-level window but the one kept: the windows the cards' openers keep go
// before the data module they show.
void DeleteWindowsBut(const QWidget *kept);
// Types a text into a line edit, or an editable combo box's, over what it holds, and presses
// Enter, as the user does.
void TypeAndEnter(QWidget *field, const QString &text);
