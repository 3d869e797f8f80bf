#pragma once

#include <QList>

class QWidget;

// The visible top-level windows of the program, those given left out (the main window, its
// side window).
QList<QWidget *> ShownWindows(const QList<const QWidget *> &leftOut);
// Deletes every top-level window but the one kept: the windows the cards' openers keep go
// before the data module they show.
void DeleteWindowsBut(const QWidget *kept);
