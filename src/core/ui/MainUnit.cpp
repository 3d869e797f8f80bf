/*
 * Defines the global main-window pointer and gives the main window its name, title and size.
 */
#include "core/ui/MainUnit.h"

TMainForm6 *MainForm6 = nullptr;

TMainForm6::TMainForm6(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainForm6"));
    setWindowTitle(QStringLiteral("Brevandolin 6"));
    resize(1024, 700);
}
